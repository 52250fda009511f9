/*
 * Reads an entry of an event list into plain texts, renaming event_name to name on the way.
 */
#include "BO/gym_event.h"

#include "BO/json_read.h"

GymEvent GymEvent::fromJson(const QJsonObject& json) {
    GymEvent event;
    event.id = requireString(json, QStringLiteral("id"));
    event.name = requireString(json, QStringLiteral("event_name"));
    // Any string is accepted as a date here, so a malformed one does not make reading fail.
    event.startDate = requireString(json, QStringLiteral("start_date"));
    event.endDate = requireString(json, QStringLiteral("end_date"));
    // The one optional key: absent or null leaves url empty, while the others throw a FormatError.
    event.url = stringOr(json, QStringLiteral("url"));
    event.scoringType = requireString(json, QStringLiteral("scoring_type"));
    event.published = requireString(json, QStringLiteral("published"));
    event.badge = requireString(json, QStringLiteral("badge"));
    return event;
}

QString GymEvent::toString() const {
    return QStringLiteral("GymEvent(id: %1, name: %2, startDate: %3, endDate: %4, url: %5, "
                          "scoringType: %6, published: %7, badge: %8)")
        .arg(id, name, startDate, endDate, url, scoringType, published, badge);
}
