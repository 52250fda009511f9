#include "climber_store.h"

#include "desk_store.h"

#include <cstdio>

namespace topout::server {

namespace {

std::optional<std::string> rgbText(const Stmt& s, int col) {
    if (s.isNull(col))
        return std::nullopt;
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<unsigned>(s.integer(col) & 0xff),
                  static_cast<unsigned>(s.integer(col + 1) & 0xff), static_cast<unsigned>(s.integer(col + 2) & 0xff));
    return std::string(out);
}

std::string nowMinute() {
    return localText().substr(0, 16);
}

} // namespace

// ---- accounts ------------------------------------------------------------

std::optional<ClimberStore::Credentials> ClimberStore::byEmail(const std::string& email) {
    Stmt s(db_, "SELECT id, name, email, participant_id, password_hash FROM climbers WHERE lower(email) = lower(?)");
    s.with(email);
    if (!s.step())
        return std::nullopt;
    return Credentials{Climber{s.integer(0), s.text(1), s.text(2), s.integer(3)}, s.text(4)};
}

bool ClimberStore::emailTaken(const std::string& email) {
    return db_.queryInt("SELECT 1 FROM climbers WHERE lower(email) = lower(?)", email).has_value();
}

Climber ClimberStore::create(const std::string& name, const std::string& email, const std::string& passwordHash) {
    // A participant of the climber's own: never one the desk registered with
    // the same e-mail, which may be a parent's or a friend's.
    const auto participant =
        db_.queryInt("INSERT INTO participants (name, email, phone) VALUES (?, ?, '') RETURNING id", name, email);
    if (!participant)
        throw DbError("no id for the new participant");
    const auto id = db_.queryInt("INSERT INTO climbers (email, name, password_hash, participant_id, created_at) "
                                 "VALUES (?, ?, ?, ?, ?) RETURNING id",
                                 email, name, passwordHash, *participant, utcText());
    if (!id)
        throw DbError("no id for the new climber");
    return Climber{*id, name, email, *participant};
}

// ---- sessions ------------------------------------------------------------

void ClimberStore::addSession(const std::string& tokenHash, int64_t climberId, Clock::time_point expiresAt) {
    db_.run("INSERT INTO climber_sessions (token_hash, climber_id, expires_at) VALUES (?, ?, ?)", tokenHash, climberId,
            utcText(expiresAt));
}

std::optional<Climber> ClimberStore::session(const std::string& tokenHash, Clock::time_point now) {
    Stmt s(db_, "SELECT c.id, c.name, c.email, c.participant_id FROM climber_sessions t "
                "JOIN climbers c ON c.id = t.climber_id WHERE t.token_hash = ? AND t.expires_at > ?");
    s.with(tokenHash, utcText(now));
    if (!s.step())
        return std::nullopt;
    return Climber{s.integer(0), s.text(1), s.text(2), s.integer(3)};
}

void ClimberStore::endSession(const std::string& tokenHash) {
    db_.run("DELETE FROM climber_sessions WHERE token_hash = ?", tokenHash);
}

void ClimberStore::dropExpiredSessions(Clock::time_point now) {
    db_.run("DELETE FROM climber_sessions WHERE expires_at <= ?", utcText(now));
}

// ---- events --------------------------------------------------------------

namespace {

constexpr const char* kEventColumns =
    "SELECT e.id, e.name, e.description, e.start_date, e.end_date, e.badge, e.requires_checkin, "
    "CASE WHEN e.end_date < ?1 THEN 1 ELSE 0 END, CASE WHEN e.start_date <= ?1 THEN 1 ELSE 0 END, "
    "g.id, g.name, g.address, g.city, g.country, e.results_visibility, COALESCE(e.results_hidden_until, ''), "
    "CASE WHEN e.results_visibility = 'hidden' OR (e.results_visibility = 'hidden_until' "
    "AND ?1 < COALESCE(e.results_hidden_until, '')) THEN 1 ELSE 0 END "
    "FROM events e JOIN gyms g ON g.id = e.gym_id ";

ClimberStore::Event eventOf(const Stmt& s) {
    ClimberStore::Event e;
    e.id = s.integer(0);
    e.name = s.text(1);
    e.description = s.text(2);
    e.start = s.text(3).substr(0, 16);
    e.end = s.text(4).substr(0, 16);
    e.badge = s.text(5);
    e.requiresCheckIn = s.integer(6) != 0;
    e.ended = s.integer(7) != 0;
    e.started = s.integer(8) != 0;
    e.gym = ClimberStore::Gym{s.integer(9), s.text(10), s.text(11), s.text(12), s.text(13)};
    e.resultsVisibility = s.text(14);
    e.resultsHiddenUntil = s.text(15);
    e.resultsHidden = s.integer(16) != 0;
    return e;
}

} // namespace

std::vector<ClimberStore::Event> ClimberStore::openEvents() {
    std::vector<Event> out;
    Stmt s(db_, std::string(kEventColumns) +
                    "WHERE e.published <> 0 AND e.end_date >= ?1 ORDER BY lower(g.name), g.id, e.start_date, e.id");
    s.bind(1, nowMinute());
    while (s.step())
        out.push_back(eventOf(s));
    return out;
}

std::optional<ClimberStore::Event> ClimberStore::publishedEvent(int64_t eventId) {
    Stmt s(db_, std::string(kEventColumns) + "WHERE e.id = ?2 AND e.published <> 0");
    s.bind(1, nowMinute()).bind(2, eventId);
    if (!s.step())
        return std::nullopt;
    return eventOf(s);
}

std::optional<ClimberStore::Event> ClimberStore::anyEvent(int64_t eventId) {
    Stmt s(db_, std::string(kEventColumns) + "WHERE e.id = ?2");
    s.bind(1, nowMinute()).bind(2, eventId);
    if (!s.step())
        return std::nullopt;
    return eventOf(s);
}

namespace {
constexpr const char* kCategoryColumns =
    "SELECT x.id, x.name, x.description, x.fee, x.seats, "
    "(SELECT COUNT(*) FROM registrations r WHERE r.category_id = x.id) FROM categories x ";

ClimberStore::Category categoryOf(const Stmt& s) {
    return ClimberStore::Category{s.integer(0), s.text(1), s.text(2), s.text(3), seatsOf(s.text(4)), s.integer(5)};
}
} // namespace

std::vector<ClimberStore::Category> ClimberStore::categories(int64_t eventId) {
    std::vector<Category> out;
    Stmt s(db_, std::string(kCategoryColumns) + "WHERE x.event_id = ? ORDER BY x.id");
    s.with(eventId);
    while (s.step())
        out.push_back(categoryOf(s));
    return out;
}

std::optional<ClimberStore::Category> ClimberStore::category(int64_t eventId, int64_t categoryId) {
    Stmt s(db_, std::string(kCategoryColumns) + "WHERE x.event_id = ? AND x.id = ?");
    s.with(eventId, categoryId);
    if (!s.step())
        return std::nullopt;
    return categoryOf(s);
}

// ---- the climber in an event ---------------------------------------------

std::optional<ClimberStore::Registration> ClimberStore::registration(int64_t eventId, int64_t participantId) {
    Stmt s(db_, "SELECT r.id, r.category_id, x.name, r.checked_in, r.disqualified FROM registrations r "
                "JOIN categories x ON x.id = r.category_id WHERE r.event_id = ? AND r.participant_id = ?");
    s.with(eventId, participantId);
    if (!s.step())
        return std::nullopt;
    return Registration{s.integer(0), s.integer(1), s.text(2), s.integer(3) != 0, s.integer(4) != 0};
}

void ClimberStore::addRegistration(int64_t eventId, int64_t participantId, int64_t categoryId, bool checkedIn) {
    db_.run("INSERT INTO registrations (event_id, participant_id, category_id, checked_in, registered_at) "
            "VALUES (?, ?, ?, ?, ?)",
            eventId, participantId, categoryId, checkedIn ? 1 : 0, localText());
}

void ClimberStore::checkIn(int64_t registrationId) {
    db_.run("UPDATE registrations SET checked_in = 1 WHERE id = ?", registrationId);
}

namespace {

// ?1 event, ?2 participant, ?3 category; the caller adds the route filter.
constexpr const char* kLineColumns = R"SQL(
SELECT rt.id, rt.name, rt.color_name, h.red, h.green, h.blue, rt.points, rt.points_when_flashed,
       COALESCE(a.status, ''),
       CASE WHEN j.route_id IS NULL THEN 0 ELSE 1 END,
       CASE WHEN NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id)
              OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id AND rc.category_id = ?3)
            THEN 1 ELSE 0 END AS is_open,
       rt.judged
FROM routes rt
LEFT JOIN hold_colors h ON lower(h.name) = lower(rt.color_name)
LEFT JOIN ascents a ON a.route_id = rt.id AND a.participant_id = ?2
LEFT JOIN rejections j ON j.route_id = rt.id AND j.participant_id = ?2
WHERE rt.event_id = ?1 )SQL";

ClimberStore::Line lineOf(const Stmt& s) {
    ClimberStore::Line l;
    l.id = s.integer(0);
    l.name = s.text(1);
    l.colorName = s.text(2);
    l.rgb = rgbText(s, 3);
    l.points = s.integer(6);
    l.flashPoints = s.integer(7);
    l.status = s.text(8);
    l.rejected = s.integer(9) != 0;
    l.open = s.integer(10) != 0;
    l.judged = s.integer(11) != 0;
    return l;
}

} // namespace

std::vector<ClimberStore::Line> ClimberStore::card(int64_t eventId, int64_t participantId, int64_t categoryId) {
    std::vector<Line> out;
    Stmt s(db_, std::string(kLineColumns) +
                    "AND (a.id IS NOT NULL OR j.route_id IS NOT NULL "
                    "OR NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id) "
                    "OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id AND rc.category_id = ?3)) "
                    "ORDER BY is_open DESC, rt.id");
    s.bind(1, eventId).bind(2, participantId).bind(3, categoryId);
    while (s.step())
        out.push_back(lineOf(s));
    return out;
}

std::optional<ClimberStore::Line> ClimberStore::line(int64_t eventId, int64_t routeId, int64_t participantId,
                                                     int64_t categoryId) {
    Stmt s(db_, std::string(kLineColumns) + "AND rt.id = ?4");
    s.bind(1, eventId).bind(2, participantId).bind(3, categoryId).bind(4, routeId);
    if (!s.step())
        return std::nullopt;
    return lineOf(s);
}

// ---- entries from phones -------------------------------------------------

std::optional<ClimberStore::Entry> ClimberStore::entry(int64_t participantId, const std::string& entryId) {
    Stmt s(db_, "SELECT status, reply FROM phone_entries WHERE participant_id = ? AND entry_id = ?");
    s.with(participantId, entryId);
    if (!s.step())
        return std::nullopt;
    return Entry{static_cast<int>(s.integer(0)), s.text(1)};
}

void ClimberStore::keepEntry(int64_t participantId, const std::string& entryId, const Entry& entry) {
    db_.run("INSERT INTO phone_entries (participant_id, entry_id, status, reply, taken_at) VALUES (?, ?, ?, ?, ?)",
            participantId, entryId, static_cast<int64_t>(entry.status), entry.reply, utcText());
}

} // namespace topout::server
