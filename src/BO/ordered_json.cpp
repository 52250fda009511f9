#include "BO/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The compact text of one JSON value, escaped by Qt's own writer.
QByteArray compactText(const QJsonValue& value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2); // without "[" and "]"
}
} // namespace

OrderedJsonObject& OrderedJsonObject::addText(const QString& key, const QByteArray& text, const QJsonValue& value) {
    if (!text_.isEmpty())
        text_ += ',';
    text_ += compactText(key) + ':' + text;
    object_.insert(key, value);
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value) {
    return addText(key, compactText(value), value);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const OrderedJsonObject& object) {
    return addText(key, object.toText().toUtf8(), object.toObject());
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QList<OrderedJsonObject>& objects) {
    QByteArray text = "[";
    QJsonArray array;
    for (const OrderedJsonObject& object : objects) {
        if (text.size() > 1)
            text += ',';
        text += object.toText().toUtf8();
        array.append(object.toObject());
    }
    text += ']';
    return addText(key, text, array);
}

QString OrderedJsonObject::toText() const {
    return QString::fromUtf8('{' + text_ + '}');
}
