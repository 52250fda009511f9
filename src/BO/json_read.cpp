#include "BO/json_read.h"

#include "global_variables.h"

#include <QJsonDocument>

namespace {
[[noreturn]] void wrongType(const QString& key, const char* expected) {
    throw FormatError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}
} // namespace

QString requireString(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throw FormatError(QStringLiteral("required key \"%1\" is missing").arg(key));
    if (!value.isString())
        wrongType(key, "a string");
    return value.toString();
}

QString stringOr(const QJsonObject& object, const QString& key, const QString& fallback) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        wrongType(key, "a string");
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return stringOr(object, key);
}

QJsonArray requireArray(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        wrongType(key, "a list");
    return value.toArray();
}

QJsonObject requireObject(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        wrongType(key, "an object");
    return value.toObject();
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
        if (number == static_cast<double>(static_cast<qint64>(number)))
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
