#include "desk_store.h"

#include <cstdint>
#include <string_view>

namespace topout::server {

int64_t seatsOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (n > (INT64_MAX - 9) / 10)
            return INT64_MAX;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

bool DeskStore::eventEnded(int64_t eventId) {
    // Event dates are kept to the minute.
    const std::string now = localText().substr(0, 16);
    return db_.queryInt("SELECT 1 FROM events WHERE id = ? AND end_date < ?", eventId, now).has_value();
}

std::optional<DeskStore::Category> DeskStore::category(int64_t categoryId, int64_t userId) {
    Stmt s(db_, "SELECT x.event_id, x.name, x.seats, "
                "(SELECT COUNT(*) FROM registrations r WHERE r.category_id = x.id) "
                "FROM categories x JOIN events e ON e.id = x.event_id JOIN gyms g ON g.id = e.gym_id "
                "WHERE x.id = ? AND g.user_id = ?");
    s.with(categoryId, userId);
    if (!s.step())
        return std::nullopt;
    return Category{s.integer(0), s.text(1), seatsOf(s.text(2)), s.integer(3)};
}

std::optional<DeskStore::SamePerson> DeskStore::samePerson(int64_t eventId, const std::string& name,
                                                           const std::string& email) {
    Stmt s(db_, "SELECT p.name, x.name, CASE WHEN lower(trim(p.name)) = lower(trim(?1)) THEN 1 ELSE 0 END "
                "FROM registrations r "
                "JOIN participants p ON p.id = r.participant_id "
                "JOIN categories x ON x.id = r.category_id "
                "WHERE r.event_id = ?2 AND lower(p.email) = lower(?3) "
                "ORDER BY CASE WHEN lower(trim(p.name)) = lower(trim(?1)) THEN 1 ELSE 0 END DESC, r.id LIMIT 1");
    s.bind(1, name).bind(2, eventId).bind(3, email);
    if (!s.step())
        return std::nullopt;
    return SamePerson{s.text(0), s.text(1), s.integer(2) != 0};
}

int64_t DeskStore::addParticipant(int64_t eventId, int64_t categoryId, const std::string& name,
                                  const std::string& email, const std::string& phone) {
    // A participant of our own for each registration: participants are not
    // shared between accounts. Whoever signs up at the desk is there, so the
    // registration counts as checked in.
    const int64_t participantId = *db_.queryInt(
        "INSERT INTO participants (name, email, phone) VALUES (?, ?, ?) RETURNING id", name, email, phone);
    db_.run("INSERT INTO registrations (event_id, participant_id, category_id, checked_in, registered_at) "
            "VALUES (?, ?, ?, 1, ?)",
            eventId, participantId, categoryId, localText());
    return participantId;
}

std::optional<DeskStore::Registration> DeskStore::registration(int64_t eventId, int64_t participantId) {
    Stmt s(db_, "SELECT r.id, r.category_id, r.disqualified, p.name, x.name FROM registrations r "
                "JOIN participants p ON p.id = r.participant_id JOIN categories x ON x.id = r.category_id "
                "WHERE r.event_id = ? AND r.participant_id = ?");
    s.with(eventId, participantId);
    if (!s.step())
        return std::nullopt;
    return Registration{s.integer(0), s.integer(1), s.integer(2) != 0, s.text(3), s.text(4)};
}

bool DeskStore::registeredWith(int64_t participantId, int64_t userId) {
    return db_
        .queryInt("SELECT 1 FROM registrations r JOIN events e ON e.id = r.event_id "
                  "JOIN gyms g ON g.id = e.gym_id WHERE r.participant_id = ? AND g.user_id = ?",
                  participantId, userId)
        .has_value();
}

std::optional<DeskStore::Route> DeskStore::route(int64_t routeId, int64_t categoryId, int64_t userId) {
    // A route without categories is open to all, as participant_details lists them.
    Stmt s(db_, "SELECT rt.event_id, rt.name, "
                "CASE WHEN NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id) "
                "OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id AND rc.category_id = ?) "
                "THEN 1 ELSE 0 END "
                "FROM routes rt JOIN events e ON e.id = rt.event_id JOIN gyms g ON g.id = e.gym_id "
                "WHERE rt.id = ? AND g.user_id = ?");
    s.with(categoryId, routeId, userId);
    if (!s.step())
        return std::nullopt;
    return Route{s.integer(0), s.text(1), s.integer(2) != 0};
}

void DeskStore::logAscent(int64_t participantId, int64_t routeId, const std::string& status,
                          std::optional<int64_t> judgeCodeId) {
    // The entry's time, as ascents keep it (local time with seconds). An
    // entry that changes nothing keeps the ascent's time: typing a card
    // again does not move when its milestones were reached. The line keeps
    // the judge code that set it last, none when anyone else did.
    db_.run("INSERT INTO ascents (participant_id, route_id, status, logged_at, judge_code_id) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (participant_id, route_id) DO UPDATE SET status = excluded.status, "
            "logged_at = CASE WHEN ascents.status <> excluded.status THEN excluded.logged_at "
            "ELSE ascents.logged_at END, judge_code_id = excluded.judge_code_id "
            "WHERE ascents.status <> excluded.status "
            "OR COALESCE(ascents.judge_code_id, 0) <> COALESCE(excluded.judge_code_id, 0)",
            participantId, routeId, status, localText(), judgeCodeId);
}

void DeskStore::liftRejection(int64_t participantId, int64_t routeId) {
    db_.run("DELETE FROM rejections WHERE participant_id = ? AND route_id = ?", participantId, routeId);
}

void DeskStore::removeAscent(int64_t participantId, int64_t routeId) {
    db_.run("DELETE FROM ascents WHERE participant_id = ? AND route_id = ?", participantId, routeId);
}

std::optional<std::string> DeskStore::ascentTime(int64_t participantId, int64_t routeId) {
    return db_.queryText("SELECT logged_at FROM ascents WHERE participant_id = ? AND route_id = ?", participantId,
                         routeId);
}

} // namespace topout::server
