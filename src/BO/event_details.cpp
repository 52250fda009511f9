#include "BO/event_details.h"

#include "BO/json_read.h"
#include "global_variables.h"

#include <QJsonArray>
#include <QJsonDocument>

EventRoute EventRoute::fromJson(const QJsonObject& json) {
    return {stringOr(json, QStringLiteral("color")),
            stringOr(json, QStringLiteral("route_count"), QStringLiteral("0"))};
}

QJsonObject EventRoute::toJson() const {
    return {{QStringLiteral("color"), color}, {QStringLiteral("route_count"), routeCount}};
}

EventCategory EventCategory::fromJson(const QJsonObject& json) {
    return {stringOr(json, QStringLiteral("category_name")),
            stringOr(json, QStringLiteral("participant_count"))};
}

QJsonObject EventCategory::toJson() const {
    return {{QStringLiteral("category_name"), categoryName},
            {QStringLiteral("participant_count"), participantCount}};
}

EventDetails EventDetails::fromJson(const QJsonObject& json) {
    EventDetails details;
    details.startDate = requireDate(json, QStringLiteral("start_date"));
    details.endDate = requireDate(json, QStringLiteral("end_date"));
    details.name = stringOr(json, QStringLiteral("name"));
    details.requiresCheckin = json.value(QStringLiteral("requires_checkin")) == QJsonValue(QStringLiteral("1"));
    details.published = requireString(json, QStringLiteral("published"));
    details.categories = readObjectList<EventCategory>(requireArray(json, QStringLiteral("categories")),
                                                       QStringLiteral("categories"), &EventCategory::fromJson);
    details.routes = readObjectList<EventRoute>(requireArray(json, QStringLiteral("routes")),
                                                QStringLiteral("routes"), &EventRoute::fromJson);
    details.scoringType = requireString(json, QStringLiteral("scoring_type"));
    details.scoringTypeName = stringOr(json, QStringLiteral("scoring_type_name"));
    return details;
}

QJsonObject EventDetails::toJson() const {
    QJsonArray categoryList;
    for (const auto& category : categories)
        categoryList.append(category.toJson());
    QJsonArray routeList;
    for (const auto& route : routes)
        routeList.append(route.toJson());
    return {{QStringLiteral("name"), name},
            {QStringLiteral("start_date"), writeDate(startDate)},
            {QStringLiteral("end_date"), writeDate(endDate)},
            {QStringLiteral("requires_checkin"), requiresCheckin ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("published"), published},
            {QStringLiteral("categories"), categoryList},
            {QStringLiteral("routes"), routeList},
            {QStringLiteral("scoring_type"), scoringType},
            {QStringLiteral("scoring_type_name"), scoringTypeName}};
}

QString EventDetails::toString() const {
    return QStringLiteral("EventDetails") +
           QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}
