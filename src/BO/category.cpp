/*
 * Converts a category between its JSON object and the struct, using the same six keys both ways.
 */
#include "BO/category.h"

#include "BO/json_read.h"

Category Category::fromJson(const QJsonObject& json) {
    Category category;
    // All six keys must hold strings, or a FormatError is thrown. An empty text passes, and fee
    // and seats are not checked for being numbers.
    category.id = requireString(json, QStringLiteral("id"));
    category.eventId = requireString(json, QStringLiteral("event_id"));
    category.name = requireString(json, QStringLiteral("name"));
    category.description = requireString(json, QStringLiteral("description"));
    category.fee = requireString(json, QStringLiteral("fee"));
    category.seats = requireString(json, QStringLiteral("seats"));
    return category;
}

OrderedJsonObject Category::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("event_id"), eventId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("description"), description)
        .add(QStringLiteral("fee"), fee)
        .add(QStringLiteral("seats"), seats);
}

QString Category::toString() const {
    // One arg call fills all places in a single pass, so a "%1" inside a name stays as typed.
    return QStringLiteral("Category(id: %1, eventId: %2, name: %3, description: %4, fee: %5, seats: %6)")
        .arg(id, eventId, name, description, fee, seats);
}
