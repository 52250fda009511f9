#pragma once

#include <QJsonObject>
#include <QString>

// One row of the server's record of who changed what in an event
// (get_event_changes): when ("at", the server's local time
// "yyyy-MM-dd HH:mm:ss"), who ("actor_kind": "administrator", "desk",
// "climber" or "judge", and "actor", a name to show), what ("action":
// "line", "register", "check_in", "disqualify", "reinstate", "move",
// "reject"), to whom and on which route, and the texts before and after
// ("" where none). Ids are texts; "route_id" is "" for a change of no route.
struct EventChange {
    QString id;
    QString at;
    QString actorKind;
    QString actor;
    QString action;
    QString participantId;
    QString participantName;
    QString routeId;
    QString routeName;
    QString before;
    QString after;

    // "id" and "at" are required; the other texts are "" when absent or null.
    static EventChange fromJson(const QJsonObject& json);
    bool operator==(const EventChange&) const = default;
};
