#include "judge_store.h"

#include <cstdio>

namespace topout::server {

namespace {

std::string nowMinute() {
    return localText().substr(0, 16);
}

std::optional<std::string> rgbText(const Stmt& s, int col) {
    if (s.isNull(col))
        return std::nullopt;
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<unsigned>(s.integer(col) & 0xff),
                  static_cast<unsigned>(s.integer(col + 1) & 0xff), static_cast<unsigned>(s.integer(col + 2) & 0xff));
    return std::string(out);
}

constexpr const char* kCodeColumns =
    "SELECT j.id, j.event_id, j.name, j.created_at, substr(e.end_date, 1, 16), "
    "CASE WHEN j.revoked_at IS NULL THEN 0 ELSE 1 END FROM judge_codes j JOIN events e ON e.id = j.event_id ";

JudgeStore::Code codeOf(const Stmt& s) {
    return JudgeStore::Code{s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4), s.integer(5) != 0};
}

constexpr const char* kRouteColumns =
    "SELECT rt.id, rt.name, rt.color_name, h.red, h.green, h.blue, rt.points, rt.points_when_flashed FROM routes rt "
    "LEFT JOIN hold_colors h ON lower(h.name) = lower(rt.color_name) WHERE rt.event_id = ? AND rt.judged <> 0 ";

JudgeStore::Route routeOf(const Stmt& s) {
    return JudgeStore::Route{s.integer(0), s.text(1), s.text(2), rgbText(s, 3), s.integer(6), s.integer(7)};
}

} // namespace

int64_t JudgeStore::codesMade(int64_t eventId) {
    return db_.queryInt("SELECT COUNT(*) FROM judge_codes WHERE event_id = ?", eventId).value_or(0);
}

int64_t JudgeStore::add(int64_t eventId, const std::string& name, const std::string& codeHash) {
    return *db_.queryInt("INSERT INTO judge_codes (event_id, name, code_hash, created_at) VALUES (?, ?, ?, ?) "
                         "RETURNING id",
                         eventId, name, codeHash, localText());
}

std::vector<JudgeStore::Code> JudgeStore::codes(int64_t eventId) {
    std::vector<Code> out;
    Stmt s(db_, std::string(kCodeColumns) + "WHERE j.event_id = ? ORDER BY j.id");
    s.with(eventId);
    while (s.step())
        out.push_back(codeOf(s));
    return out;
}

std::optional<JudgeStore::Code> JudgeStore::code(int64_t codeId) {
    Stmt s(db_, std::string(kCodeColumns) + "WHERE j.id = ?");
    s.with(codeId);
    if (!s.step())
        return std::nullopt;
    return codeOf(s);
}

void JudgeStore::revoke(int64_t codeId) {
    db_.run("UPDATE judge_codes SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL", localText(), codeId);
}

std::optional<JudgeStore::Code> JudgeStore::usable(const std::string& codeHash) {
    Stmt s(db_, std::string(kCodeColumns) + "WHERE j.code_hash = ? AND j.revoked_at IS NULL AND e.end_date >= ?");
    s.with(codeHash, nowMinute());
    if (!s.step())
        return std::nullopt;
    return codeOf(s);
}

std::vector<JudgeStore::Route> JudgeStore::judgedRoutes(int64_t eventId) {
    std::vector<Route> out;
    Stmt s(db_, std::string(kRouteColumns) + "ORDER BY rt.id");
    s.with(eventId);
    while (s.step())
        out.push_back(routeOf(s));
    return out;
}

std::optional<JudgeStore::Route> JudgeStore::judgedRoute(int64_t eventId, int64_t routeId) {
    Stmt s(db_, std::string(kRouteColumns) + "AND rt.id = ?");
    s.with(eventId, routeId);
    if (!s.step())
        return std::nullopt;
    return routeOf(s);
}

std::vector<JudgeStore::Climber> JudgeStore::climbers(int64_t eventId, int64_t routeId) {
    std::vector<Climber> out;
    Stmt s(db_, R"SQL(
SELECT r.participant_id, p.name, r.category_id, x.name, COALESCE(a.status, ''),
       CASE WHEN NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = ?2)
              OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = ?2 AND rc.category_id = r.category_id)
            THEN 1 ELSE 0 END,
       r.checked_in, r.disqualified
FROM registrations r
JOIN participants p ON p.id = r.participant_id
JOIN categories x ON x.id = r.category_id
LEFT JOIN ascents a ON a.participant_id = r.participant_id AND a.route_id = ?2
WHERE r.event_id = ?1
ORDER BY lower(p.name), p.id)SQL");
    s.bind(1, eventId).bind(2, routeId);
    while (s.step()) {
        Climber c;
        c.participantId = s.integer(0);
        c.name = s.text(1);
        c.categoryId = s.integer(2);
        c.categoryName = s.text(3);
        c.status = s.text(4);
        c.open = s.integer(5) != 0;
        c.checkedIn = s.integer(6) != 0;
        c.disqualified = s.integer(7) != 0;
        out.push_back(std::move(c));
    }
    return out;
}

std::optional<JudgeStore::Entry> JudgeStore::entry(int64_t codeId, const std::string& entryId) {
    Stmt s(db_, "SELECT status, reply FROM judge_entries WHERE judge_code_id = ? AND entry_id = ?");
    s.with(codeId, entryId);
    if (!s.step())
        return std::nullopt;
    return Entry{static_cast<int>(s.integer(0)), s.text(1)};
}

void JudgeStore::keepEntry(int64_t codeId, const std::string& entryId, const Entry& entry) {
    db_.run("INSERT INTO judge_entries (judge_code_id, entry_id, status, reply, taken_at) VALUES (?, ?, ?, ?, ?)",
            codeId, entryId, static_cast<int64_t>(entry.status), entry.reply, utcText());
}

} // namespace topout::server
