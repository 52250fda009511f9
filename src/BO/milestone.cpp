/*
 * Converts a milestone between JSON and the struct, and makes copies with another type id.
 */
#include "BO/milestone.h"

#include "BO/json_read.h"

Milestone Milestone::fromJson(const QJsonObject& json) {
    Milestone milestone;
    milestone.id = requireString(json, QStringLiteral("id"));
    milestone.eventId = requireString(json, QStringLiteral("event_id"));
    milestone.milestoneTypeId = stringOr(json, QStringLiteral("milestone_type_id"));
    milestone.name = requireString(json, QStringLiteral("name"));
    // Accepts any JSON type: 17 becomes "17", and a missing key becomes the text "null". toJson
    // then writes the text, so a number comes back as a string.
    milestone.parameter = valueText(json.value(QStringLiteral("parameter")));
    return milestone;
}

OrderedJsonObject Milestone::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("event_id"), eventId)
        .add(QStringLiteral("milestone_type_id"), milestoneTypeId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("parameter"), parameter);
}

QString Milestone::toString() const {
    return QStringLiteral("Milestone(id: %1, eventId: %2, milestoneTypeId: %3, name: %4, parameter: %5)")
        .arg(id, eventId, milestoneTypeId, name, parameter);
}

Milestone Milestone::copyWith(const QString& typeId) const {
    // Works on a copy: this milestone stays unchanged, and all fields but the type id carry over.
    Milestone copy = *this;
    copy.milestoneTypeId = typeId;
    return copy;
}
