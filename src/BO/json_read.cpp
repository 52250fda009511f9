#include "BO/json_read.h"

#include "BO/dates.h"

#include <QJsonDocument>

#include <cmath>

namespace {
[[noreturn]] void wrongType(const QString& key, const char* expected) {
    throw FormatError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

// The readers look a key up once and read the member where it lies (the
// const reference constFind gives) rather than through QJsonValue copies:
// a list of a few hundred records asks thousands of questions.

// The string at `key`; nothing when the key is absent or null.
std::optional<QString> presentString(const QJsonObject& object, const QString& key) {
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        return std::nullopt;
    const QJsonValueConstRef value = found.value();
    const QJsonValue::Type type = value.type();
    if (type == QJsonValue::Null)
        return std::nullopt;
    if (type != QJsonValue::String)
        wrongType(key, "a string");
    return value.toString();
}

// The member at `key`, which must be of `type`.
QJsonValueConstRef member(const QJsonObject& object, const QString& key, QJsonValue::Type type, const char* what) {
    const auto found = object.constFind(key);
    if (found == object.constEnd() || found.value().type() != type)
        wrongType(key, what);
    return found.value();
}
} // namespace

QString requireString(const QJsonObject& object, const QString& key) {
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        throw FormatError(QStringLiteral("required key \"%1\" is missing").arg(key));
    const QJsonValueConstRef value = found.value();
    if (!value.isString())
        wrongType(key, "a string");
    return value.toString();
}

QString stringOr(const QJsonObject& object, const QString& key, const QString& fallback) {
    std::optional<QString> text = presentString(object, key);
    return text ? std::move(*text) : fallback;
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key) {
    return presentString(object, key);
}

QJsonArray requireArray(const QJsonObject& object, const QString& key) {
    return member(object, key, QJsonValue::Array, "a list").toArray();
}

QJsonObject requireObject(const QJsonObject& object, const QString& key) {
    return member(object, key, QJsonValue::Object, "an object").toObject();
}

QDateTime requireDate(const QJsonObject& object, const QString& key) {
    const QString text = requireString(object, key);
    QDateTime date = readDate(text);
    if (!date.isValid())
        throw FormatError(
            QStringLiteral("\"%1\" is not a date of the form %2: %3").arg(key, QLatin1String(dateFormat), text));
    return date;
}

QString valueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Only a whole number within qint64 may be cast to it.
        if (number >= -0x1p63 && number < 0x1p63 && number == std::trunc(number))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}
