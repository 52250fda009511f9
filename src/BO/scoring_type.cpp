/*
 * Reads a scoring type, whose four texts are all required, and describes it in one line.
 */
#include "BO/scoring_type.h"

#include "BO/json_read.h"

ScoringType ScoringType::fromJson(const QJsonObject& json) {
    // The reads fill the fields by position, so their order must match the struct.
    return {requireString(json, QStringLiteral("id")), requireString(json, QStringLiteral("str_id")),
            requireString(json, QStringLiteral("name")), requireString(json, QStringLiteral("description"))};
}

QString ScoringType::toString() const {
    return QStringLiteral("id: ") + id + QStringLiteral(", strId: ") + strId + QStringLiteral(", name: ") + name +
           QStringLiteral(", description: ") + description;
}
