#include "change_store.h"

namespace topout::server {

std::string ChangeStore::lineText(std::string_view status) {
    if (status == "flashed")
        return kFlash;
    if (status == "completed")
        return kTop;
    return kNotClimbed;
}

ChangeActor ChangeStore::administrator(int64_t userId) {
    Stmt s(db_, "SELECT name, email FROM users WHERE id = ?");
    s.with(userId);
    if (!s.step())
        return {"administrator", ""};
    std::string name = s.text(0);
    return {"administrator", name.empty() ? s.text(1) : std::move(name)};
}

void ChangeStore::record(int64_t eventId, const ChangeActor& actor, std::string_view action, int64_t participantId,
                         std::optional<int64_t> routeId, const std::string& before, const std::string& after) {
    Stmt s(db_, "INSERT INTO changes (event_id, at, actor_kind, actor, action, participant_id, participant_name, "
                "route_id, route_name, before, after) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, COALESCE((SELECT name FROM participants WHERE id = ?6), ''), "
                "?7, COALESCE((SELECT name FROM routes WHERE id = ?7), ''), ?8, ?9)");
    s.bind(1, eventId)
        .bind(2, localText())
        .bind(3, actor.kind)
        .bind(4, actor.name)
        .bind(5, action)
        .bind(6, participantId)
        .bind(7, routeId)
        .bind(8, before)
        .bind(9, after);
    s.run();
}

std::string ChangeStore::line(int64_t participantId, int64_t routeId) {
    Stmt s(db_, "SELECT CASE WHEN EXISTS (SELECT 1 FROM rejections WHERE participant_id = ?1 AND route_id = ?2) "
                "THEN 1 ELSE 0 END, "
                "COALESCE((SELECT status FROM ascents WHERE participant_id = ?1 AND route_id = ?2), '')");
    s.bind(1, participantId).bind(2, routeId);
    s.step();
    if (s.integer(0) != 0)
        return kRejected;
    return lineText(s.text(1));
}

void ChangeStore::recordLine(int64_t eventId, const ChangeActor& actor, int64_t participantId, int64_t routeId,
                             const std::string& before) {
    const std::string after = line(participantId, routeId);
    if (after != before)
        record(eventId, actor, "line", participantId, routeId, before, after);
}

std::vector<ChangeStore::Change> ChangeStore::list(int64_t eventId, int64_t afterId, int64_t limit) {
    std::vector<Change> out;
    Stmt s(db_, "SELECT id, at, actor_kind, actor, action, participant_id, participant_name, route_id, route_name, "
                "before, after FROM changes WHERE event_id = ? AND id > ? ORDER BY id LIMIT ?");
    s.with(eventId, afterId, limit);
    while (s.step()) {
        Change c;
        c.id = s.integer(0);
        c.at = s.text(1);
        c.actorKind = s.text(2);
        c.actor = s.text(3);
        c.action = s.text(4);
        c.participantId = s.integer(5);
        c.participantName = s.text(6);
        if (!s.isNull(7))
            c.routeId = s.integer(7);
        c.routeName = s.text(8);
        c.before = s.text(9);
        c.after = s.text(10);
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace topout::server
