#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// A JSON object that keeps its keys in the order they were added, for texts
// whose key order others read (QJsonObject sorts its keys).
class OrderedJsonObject {
public:
    OrderedJsonObject& add(const QString& key, const QJsonValue& value);
    OrderedJsonObject& add(const QString& key, const OrderedJsonObject& object);
    OrderedJsonObject& add(const QString& key, const QList<OrderedJsonObject>& objects);

    // Compact JSON text with the keys in the order added.
    QString toText() const;
    // A list of such objects as compact JSON text, each keeping its order.
    static QString listText(const QList<OrderedJsonObject>& objects);
    // The same object as a QJsonObject (keys sorted).
    QJsonObject toObject() const { return object_; }

private:
    OrderedJsonObject& addText(const QString& key, const QByteArray& text, const QJsonValue& value);

    QByteArray text_; // the members written so far, without the braces
    QJsonObject object_;
};
