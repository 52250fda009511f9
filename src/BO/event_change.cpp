#include "BO/event_change.h"

#include "BO/json_read.h"

EventChange EventChange::fromJson(const QJsonObject& json) {
    EventChange change;
    change.id = requireString(json, QStringLiteral("id"));
    change.at = requireString(json, QStringLiteral("at"));
    change.actorKind = stringOr(json, QStringLiteral("actor_kind"));
    change.actor = stringOr(json, QStringLiteral("actor"));
    change.action = stringOr(json, QStringLiteral("action"));
    change.participantId = stringOr(json, QStringLiteral("participant_id"));
    change.participantName = stringOr(json, QStringLiteral("participant_name"));
    change.routeId = stringOr(json, QStringLiteral("route_id"));
    change.routeName = stringOr(json, QStringLiteral("route_name"));
    change.before = stringOr(json, QStringLiteral("before"));
    change.after = stringOr(json, QStringLiteral("after"));
    return change;
}
