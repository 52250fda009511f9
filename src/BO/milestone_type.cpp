/*
 * Turns one rule kind between the backend's JSON and its record, and builds the fixed fallback
 * kind without any JSON.
 */
#include "BO/milestone_type.h"

#include "BO/json_read.h"

MilestoneType MilestoneType::defaultType() {
    return {QStringLiteral("1"), QStringLiteral("points"), QStringLiteral("POINTS SCORED")};
}

MilestoneType MilestoneType::fromJson(const QJsonObject& json) {
    MilestoneType type;
    type.id = requireString(json, QStringLiteral("id"));
    type.strId = requireString(json, QStringLiteral("str_id"));
    type.name = requireString(json, QStringLiteral("name"));
    return type;
}

OrderedJsonObject MilestoneType::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("str_id"), strId)
        .add(QStringLiteral("name"), name);
}

QString MilestoneType::toString() const {
    // One arg call fills the three places together, so a name holding "%1" stays as it is; chained
    // calls would replace it.
    return QStringLiteral("MilestoneType(id: %1, strId: %2, name: %3)").arg(id, strId, name);
}
