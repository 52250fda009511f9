/*
 * Converts an event summary, with its lists of route and category counts, from and to JSON.
 * EventDetails::fromJson hands each list element to the reader of its own type, and toJson
 * collects the elements' objects in the same way. Counts stay texts throughout.
 */
#include "BO/event_details.h"

#include "BO/json_read.h"
#include "global_variables.h"

EventRoute EventRoute::fromJson(const QJsonObject& json) {
    // A missing or null count becomes "0" here, whereas EventCategory leaves its count empty.
    return {stringOr(json, QStringLiteral("color")),
            stringOr(json, QStringLiteral("route_count"), QStringLiteral("0"))};
}

OrderedJsonObject EventRoute::toJson() const {
    return OrderedJsonObject().add(QStringLiteral("color"), color).add(QStringLiteral("route_count"), routeCount);
}

EventCategory EventCategory::fromJson(const QJsonObject& json) {
    return {stringOr(json, QStringLiteral("category_name")), stringOr(json, QStringLiteral("participant_count"))};
}

OrderedJsonObject EventCategory::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("category_name"), categoryName)
        .add(QStringLiteral("participant_count"), participantCount);
}

EventDetails EventDetails::fromJson(const QJsonObject& json) {
    EventDetails details;
    details.startDate = requireDate(json, QStringLiteral("start_date"));
    details.endDate = requireDate(json, QStringLiteral("end_date"));
    details.name = stringOr(json, QStringLiteral("name"));
    // Only the string "1" gives true. A missing key, null, "0" or the number 1 gives false without
    // an error, unlike the required keys around it.
    details.requiresCheckin = json.value(QStringLiteral("requires_checkin")) == QJsonValue(QStringLiteral("1"));
    details.published = requireString(json, QStringLiteral("published"));
    // The list itself is required but may be empty; one element that is not an object makes the
    // whole summary fail.
    details.categories = readObjectList<EventCategory>(requireArray(json, QStringLiteral("categories")),
                                                       QStringLiteral("categories"), &EventCategory::fromJson);
    details.routes = readObjectList<EventRoute>(requireArray(json, QStringLiteral("routes")), QStringLiteral("routes"),
                                                &EventRoute::fromJson);
    details.scoringType = requireString(json, QStringLiteral("scoring_type"));
    details.scoringTypeName = stringOr(json, QStringLiteral("scoring_type_name"));
    return details;
}

OrderedJsonObject EventDetails::toJson() const {
    // The lists are built first, keeping their order, because add takes each as one finished
    // value.
    QList<OrderedJsonObject> categoryList;
    for (const auto& category : categories)
        categoryList.append(category.toJson());
    QList<OrderedJsonObject> routeList;
    for (const auto& route : routes)
        routeList.append(route.toJson());
    return OrderedJsonObject()
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("start_date"), writeDate(startDate))
        .add(QStringLiteral("end_date"), writeDate(endDate))
        .add(QStringLiteral("requires_checkin"), requiresCheckin ? QStringLiteral("1") : QStringLiteral("0"))
        .add(QStringLiteral("published"), published)
        .add(QStringLiteral("categories"), categoryList)
        .add(QStringLiteral("routes"), routeList)
        .add(QStringLiteral("scoring_type"), scoringType)
        .add(QStringLiteral("scoring_type_name"), scoringTypeName);
}

QString EventDetails::toString() const {
    // Built from toJson, so a field added there shows up here too.
    return QStringLiteral("EventDetails") + toJson().toText();
}
