#pragma once

#include "BO/format_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Strict readers for reply objects. Each raises a FormatError naming the key.

QString requireString(const QJsonObject& object, const QString& key);
// `fallback` when the key is absent or null; otherwise the value must be a string.
QString stringOr(const QJsonObject& object, const QString& key, const QString& fallback = {});
// Nothing when the key is absent or null; otherwise the value must be a string.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key);
QJsonArray requireArray(const QJsonObject& object, const QString& key);
QJsonObject requireObject(const QJsonObject& object, const QString& key);
// A required string that begins with a date in dateFormat.
QDateTime requireDate(const QJsonObject& object, const QString& key);
// The text form of any JSON value (17 -> "17", absent -> "null").
QString valueText(const QJsonValue& value);

// Every element must be an object; one bad element fails the whole list.
template <class T, class Reader> QList<T> readObjectList(const QJsonArray& array, const QString& what, Reader read) {
    QList<T> records;
    records.reserve(array.size());
    // Each element read where it lies, without a QJsonValue copy.
    for (auto element = array.constBegin(); element != array.constEnd(); ++element) {
        if (!element->isObject())
            throw FormatError(QStringLiteral("an element of \"%1\" is not an object").arg(what));
        records.append(read(element->toObject()));
    }
    return records;
}
