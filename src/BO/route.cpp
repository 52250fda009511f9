#include "BO/route.h"

#include "BO/json_read.h"

ColorModel ColorModel::fromJson(const QJsonObject& json) {
    // The braces fill the fields by position, so the order of the reads must follow the struct:
    // name, rgb, hex, colorOrder.
    return {requireString(json, QStringLiteral("name")), requireString(json, QStringLiteral("rgb")),
            requireString(json, QStringLiteral("hex")), requireString(json, QStringLiteral("color_order"))};
}

RouteCategory RouteCategory::fromJson(const QJsonObject& json) {
    return {requireString(json, QStringLiteral("id")), requireString(json, QStringLiteral("name"))};
}

OrderedJsonObject RouteCategory::toJson() const {
    return OrderedJsonObject().add(QStringLiteral("id"), id).add(QStringLiteral("name"), name);
}

QString RouteCategory::toString() const {
    return QStringLiteral("RouteCategory(id: %1, name: %2)").arg(id, name);
}

namespace {
// A count sent as text; absent when missing or anything but a whole number
// from 0 up (a backend that does not count leaves it out, and the route
// still reads).
std::optional<int> optionalCount(const QJsonObject& json, const QString& key) {
    const QJsonValue value = json.value(key);
    bool ok = false;
    const int count = value.isString() ? value.toString().toInt(&ok) : 0;
    return ok && count >= 0 ? std::optional(count) : std::nullopt;
}
} // namespace

RouteModel RouteModel::fromJson(const QJsonObject& json) {
    RouteModel route;
    route.id = requireString(json, QStringLiteral("id"));
    route.eventId = requireString(json, QStringLiteral("event_id"));
    route.name = requireString(json, QStringLiteral("name"));
    route.difficulty = optionalString(json, QStringLiteral("difficulty"));
    route.colorName = stringOr(json, QStringLiteral("color_name"), QStringLiteral("Unknown"));
    route.vScale = optionalString(json, QStringLiteral("v_scale"));
    route.fontScale = optionalString(json, QStringLiteral("font_scale"));
    route.points = stringOr(json, QStringLiteral("points"));
    route.pointsWhenFlashed = stringOr(json, QStringLiteral("points_when_flashed"));
    route.picture = optionalString(json, QStringLiteral("picture"));
    route.categories = readObjectList<RouteCategory>(requireArray(json, QStringLiteral("categories")),
                                                     QStringLiteral("categories"), &RouteCategory::fromJson);
    route.loggedBy = optionalCount(json, QStringLiteral("logged_by"));
    route.flashedBy = optionalCount(json, QStringLiteral("flashed_by"));
    route.judged = stringOr(json, QStringLiteral("judged")) == QLatin1String("1");
    return route;
}

namespace {
// An empty text is a value and stays ""; only an unset optional becomes null. The key is written
// either way.
QJsonValue textOrNull(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

OrderedJsonObject RouteModel::toJson() const {
    // The categories are gathered as ordered objects, not as a QJsonArray, so that their "id"
    // stays before "name" in the text.
    QList<OrderedJsonObject> attached;
    for (const RouteCategory& category : categories)
        attached.append(category.toJson());
    return OrderedJsonObject()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("event_id"), eventId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("difficulty"), textOrNull(difficulty))
        .add(QStringLiteral("color_name"), colorName)
        .add(QStringLiteral("v_scale"), textOrNull(vScale))
        .add(QStringLiteral("font_scale"), textOrNull(fontScale))
        .add(QStringLiteral("points"), points)
        .add(QStringLiteral("points_when_flashed"), pointsWhenFlashed)
        .add(QStringLiteral("picture"), textOrNull(picture))
        .add(QStringLiteral("categories"), attached);
}

// An unset argument means "leave as it is". A given empty list is not the same: it clears the
// categories of the copy.
RouteModel RouteModel::copyWith(std::optional<QList<RouteCategory>> categories,
                                std::optional<QString> colorName) const {
    RouteModel copy = *this;
    // The parameter is this call's own copy, so its list can be moved out without touching the
    // caller's.
    if (categories)
        copy.categories = std::move(*categories);
    if (colorName)
        copy.colorName = std::move(*colorName);
    return copy;
}
