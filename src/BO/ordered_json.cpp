/*
 * Builds a JSON object in two forms at once: text_ keeps the order of the add calls, object_
 * serves callers that need a QJsonObject. The add overloads prepare both forms of a value and meet
 * in addText, which keeps the two in step.
 */
#include "BO/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The compact text of one JSON value, escaped by Qt's own writer.
QByteArray compactText(const QJsonValue& value) {
    // QJsonDocument holds only an array or an object, so a single value is wrapped in an array
    // first: "a" is written as ["a"].
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2); // without "[" and "]"
}
} // namespace

OrderedJsonObject& OrderedJsonObject::addText(const QString& key, const QByteArray& text, const QJsonValue& value) {
    if (!text_.isEmpty())
        text_ += ',';
    // Add each key once: a repeated key would stand twice in the text, while object_ keeps just
    // the last value.
    text_ += compactText(key) + ':' + text;
    object_.insert(key, value);
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value) {
    return addText(key, compactText(value), value);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const OrderedJsonObject& object) {
    // The nested text goes in as written; taking it from the QJsonObject would sort the inner
    // keys.
    return addText(key, object.toText().toUtf8(), object.toObject());
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QList<OrderedJsonObject>& objects) {
    QJsonArray array;
    for (const OrderedJsonObject& object : objects)
        array.append(object.toObject());
    return addText(key, listText(objects).toUtf8(), array);
}

// An empty list gives "[]".
QString OrderedJsonObject::listText(const QList<OrderedJsonObject>& objects) {
    QStringList texts;
    for (const OrderedJsonObject& object : objects)
        texts << object.toText();
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString OrderedJsonObject::toText() const {
    return QString::fromUtf8('{' + text_ + '}');
}
