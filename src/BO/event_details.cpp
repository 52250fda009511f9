#include "BO/event_details.h"

#include "BO/dates.h"
#include "BO/json_read.h"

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
    details.requiresCheckin = json.value(QStringLiteral("requires_checkin")) == QJsonValue(QStringLiteral("1"));
    details.published = requireString(json, QStringLiteral("published"));
    details.categories = readObjectList<EventCategory>(requireArray(json, QStringLiteral("categories")),
                                                       QStringLiteral("categories"), &EventCategory::fromJson);
    details.routes = readObjectList<EventRoute>(requireArray(json, QStringLiteral("routes")), QStringLiteral("routes"),
                                                &EventRoute::fromJson);
    details.scoringType = requireString(json, QStringLiteral("scoring_type"));
    details.scoringTypeName = stringOr(json, QStringLiteral("scoring_type_name"));
    const QString visibility = stringOr(json, QStringLiteral("results_visibility"));
    if (visibility == QLatin1String("hidden") || visibility == QLatin1String("hidden_until"))
        details.resultsVisibility = visibility;
    if (details.resultsVisibility == QLatin1String("hidden_until"))
        details.resultsHiddenUntil = readDate(stringOr(json, QStringLiteral("results_hidden_until")));
    return details;
}

OrderedJsonObject EventDetails::toJson() const {
    QList<OrderedJsonObject> categoryList;
    for (const auto& category : categories)
        categoryList.append(category.toJson());
    QList<OrderedJsonObject> routeList;
    for (const auto& route : routes)
        routeList.append(route.toJson());
    OrderedJsonObject json =
        OrderedJsonObject()
            .add(QStringLiteral("name"), name)
            .add(QStringLiteral("start_date"), writeDate(startDate))
            .add(QStringLiteral("end_date"), writeDate(endDate))
            .add(QStringLiteral("requires_checkin"), requiresCheckin ? QStringLiteral("1") : QStringLiteral("0"))
            .add(QStringLiteral("published"), published)
            .add(QStringLiteral("categories"), categoryList)
            .add(QStringLiteral("routes"), routeList)
            .add(QStringLiteral("scoring_type"), scoringType)
            .add(QStringLiteral("scoring_type_name"), scoringTypeName);
    // Only when hidden: the text of a shown event stays as it was before
    // the keys were there.
    if (resultsVisibility != QLatin1String("shown")) {
        json.add(QStringLiteral("results_visibility"), resultsVisibility);
        json.add(QStringLiteral("results_hidden_until"),
                 resultsHiddenUntil.isValid() ? writeDate(resultsHiddenUntil) : QString());
    }
    return json;
}

bool resultsHiddenAt(const EventDetails& details, const QDateTime& now) {
    if (details.resultsVisibility == QLatin1String("hidden"))
        return true;
    if (details.resultsVisibility != QLatin1String("hidden_until"))
        return false;
    return !details.resultsHiddenUntil.isValid() || now < details.resultsHiddenUntil;
}

QString EventDetails::toString() const {
    // Built from toJson, so a field added there shows up here too.
    return QStringLiteral("EventDetails") + toJson().toText();
}
