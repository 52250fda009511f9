#include "event_store.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <utility>

namespace topout::server {

namespace {

int64_t newId(std::optional<int64_t> id, const char* what) {
    if (!id)
        throw DbError(std::string("no id for the new ") + what);
    return *id;
}

std::vector<int64_t> ids(Db& db, std::string_view sql, int64_t key) {
    std::vector<int64_t> out;
    Stmt s(db, sql);
    s.with(key);
    while (s.step())
        out.push_back(s.integer(0));
    return out;
}

} // namespace

// ---- ownership -----------------------------------------------------------

bool EventStore::ownsGym(int64_t userId, int64_t gymId) {
    return db_.queryInt("SELECT 1 FROM gyms WHERE id = ? AND user_id = ?", gymId, userId).has_value();
}

std::optional<int64_t> EventStore::eventGym(int64_t userId, int64_t eventId) {
    return db_.queryInt("SELECT e.gym_id FROM events e JOIN gyms g ON g.id = e.gym_id "
                        "WHERE e.id = ? AND g.user_id = ?",
                        eventId, userId);
}

std::optional<int64_t> EventStore::routeEvent(int64_t userId, int64_t routeId) {
    return db_.queryInt("SELECT r.event_id FROM routes r JOIN events e ON e.id = r.event_id "
                        "JOIN gyms g ON g.id = e.gym_id WHERE r.id = ? AND g.user_id = ?",
                        routeId, userId);
}

std::optional<int64_t> EventStore::categoryEvent(int64_t userId, int64_t categoryId) {
    return db_.queryInt("SELECT x.event_id FROM categories x JOIN events e ON e.id = x.event_id "
                        "JOIN gyms g ON g.id = e.gym_id WHERE x.id = ? AND g.user_id = ?",
                        categoryId, userId);
}

std::optional<int64_t> EventStore::milestoneEvent(int64_t userId, int64_t milestoneId) {
    return db_.queryInt("SELECT m.event_id FROM milestones m JOIN events e ON e.id = m.event_id "
                        "JOIN gyms g ON g.id = e.gym_id WHERE m.id = ? AND g.user_id = ?",
                        milestoneId, userId);
}

std::optional<int64_t> EventStore::registration(int64_t eventId, int64_t participantId) {
    return db_.queryInt("SELECT id FROM registrations WHERE event_id = ? AND participant_id = ?", eventId,
                        participantId);
}

// ---- gyms ----------------------------------------------------------------

namespace {
constexpr std::string_view kGymColumns = "SELECT id, name, address, city, country, latitude, longitude FROM gyms ";

Gym gymOf(const Stmt& s) {
    return Gym{s.integer(0), GymDetails{s.text(1), s.text(2), s.text(3), s.text(4), s.real(5), s.real(6)}};
}
} // namespace

std::vector<Gym> EventStore::gyms(int64_t userId) {
    std::vector<Gym> out;
    Stmt s(db_, std::string(kGymColumns) + "WHERE user_id = ? ORDER BY id");
    s.with(userId);
    while (s.step())
        out.push_back(gymOf(s));
    return out;
}

std::optional<Gym> EventStore::gym(int64_t gymId) {
    Stmt s(db_, std::string(kGymColumns) + "WHERE id = ?");
    s.with(gymId);
    if (!s.step())
        return std::nullopt;
    return gymOf(s);
}

bool EventStore::gymExists(int64_t gymId) {
    return db_.queryInt("SELECT 1 FROM gyms WHERE id = ?", gymId).has_value();
}

int64_t EventStore::gymCount(int64_t userId) {
    return db_.queryInt("SELECT COUNT(*) FROM gyms WHERE user_id = ?", userId).value_or(0);
}

int64_t EventStore::addGym(int64_t userId, const GymDetails& g) {
    return newId(db_.queryInt("INSERT INTO gyms (user_id, name, address, city, country, latitude, longitude) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
                              userId, g.name, g.address, g.city, g.country, g.latitude, g.longitude),
                 "gym");
}

void EventStore::saveGym(int64_t gymId, const GymDetails& g) {
    db_.run("UPDATE gyms SET name = ?, address = ?, city = ?, country = ?, latitude = ?, longitude = ? WHERE id = ?",
            g.name, g.address, g.city, g.country, g.latitude, g.longitude, gymId);
}

bool EventStore::gymHasParticipants(int64_t gymId) {
    return db_
        .queryInt("SELECT 1 FROM registrations r JOIN events e ON e.id = r.event_id WHERE e.gym_id = ? LIMIT 1", gymId)
        .has_value();
}

void EventStore::deleteGym(int64_t gymId) {
    db_.run("DELETE FROM gyms WHERE id = ?", gymId);
}

// ---- events --------------------------------------------------------------

std::vector<EventListEntry> EventStore::events(int64_t gymId) {
    std::vector<EventListEntry> out;
    Stmt s(db_, "SELECT id, name, start_date, end_date, url, scoring_type, published, badge FROM events "
                "WHERE gym_id = ? ORDER BY start_date DESC, id DESC");
    s.with(gymId);
    while (s.step())
        out.push_back(EventListEntry{s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.integer(6),
                                     s.text(7)});
    return out;
}

void EventStore::setResultsVisibility(int64_t eventId, const std::string& visibility,
                                      const std::optional<std::string>& hiddenUntil) {
    db_.run("UPDATE events SET results_visibility = ?, results_hidden_until = ? WHERE id = ?", visibility, hiddenUntil,
            eventId);
}

std::optional<EventSummary> EventStore::summary(int64_t eventId) {
    EventSummary out;
    {
        Stmt e(db_, "SELECT e.name, e.start_date, e.end_date, e.requires_checkin, e.published, e.scoring_type, "
                    "s.name, e.results_visibility, COALESCE(e.results_hidden_until, '') "
                    "FROM events e JOIN scoring_types s ON s.str_id = e.scoring_type WHERE e.id = ?");
        e.with(eventId);
        if (!e.step())
            return std::nullopt;
        out.name = e.text(0);
        out.startDate = e.text(1);
        out.endDate = e.text(2);
        out.requiresCheckin = e.integer(3) != 0;
        out.published = e.integer(4) != 0;
        out.scoringType = e.text(5);
        out.scoringTypeName = e.text(6);
        out.resultsVisibility = e.text(7);
        out.resultsHiddenUntil = e.text(8);
    }
    {
        Stmt s(db_, "SELECT x.name, (SELECT COUNT(*) FROM registrations r WHERE r.category_id = x.id) "
                    "FROM categories x WHERE x.event_id = ? ORDER BY x.id");
        s.with(eventId);
        while (s.step())
            out.categories.push_back(CategoryCount{s.text(0), s.integer(1)});
    }
    {
        // A colour without a place in the hold colours' order comes first.
        Stmt s(db_, "SELECT r.color_name, COUNT(*) FROM routes r LEFT JOIN hold_colors h "
                    "ON lower(h.name) = lower(r.color_name) WHERE r.event_id = ? GROUP BY r.color_name "
                    "ORDER BY CASE WHEN MIN(h.color_order) IS NULL THEN 0 ELSE 1 END, MIN(h.color_order), "
                    "r.color_name");
        s.with(eventId);
        while (s.step())
            out.routes.push_back(ColorCount{s.text(0), s.integer(1)});
    }
    return out;
}

std::optional<EventFull> EventStore::full(int64_t eventId) {
    Stmt s(db_, "SELECT e.id, e.name, e.start_date, e.end_date, e.url, e.scoring_type, e.description, "
                "e.terms_and_conditions, e.badge, e.requires_checkin, e.published, g.id, g.address, g.city, "
                "g.country, g.latitude, g.longitude FROM events e JOIN gyms g ON g.id = e.gym_id WHERE e.id = ?");
    s.with(eventId);
    if (!s.step())
        return std::nullopt;
    EventFull out;
    out.id = s.integer(0);
    out.settings.name = s.text(1);
    out.settings.startDate = s.text(2);
    out.settings.endDate = s.text(3);
    out.settings.url = s.text(4);
    out.settings.scoringType = s.text(5);
    out.settings.description = s.text(6);
    out.settings.termsAndConditions = s.text(7);
    out.settings.badge = s.text(8);
    out.settings.requiresCheckin = s.integer(9) != 0;
    out.published = s.integer(10) != 0;
    out.settings.gymId = s.integer(11);
    out.address = s.text(12);
    out.city = s.text(13);
    out.country = s.text(14);
    out.latitude = s.real(15);
    out.longitude = s.real(16);
    return out;
}

std::optional<std::string> EventStore::name(int64_t eventId) {
    return db_.queryText("SELECT name FROM events WHERE id = ?", eventId);
}

std::optional<std::string> EventStore::scoringType(int64_t eventId) {
    return db_.queryText("SELECT scoring_type FROM events WHERE id = ?", eventId);
}

std::optional<int64_t> EventStore::lastEvent(int64_t gymId) {
    return db_.queryInt("SELECT id FROM events WHERE gym_id = ? ORDER BY id DESC LIMIT 1", gymId);
}

int64_t EventStore::addEvent(const EventSettings& e, bool published) {
    return newId(db_.queryInt("INSERT INTO events (gym_id, name, description, terms_and_conditions, url, start_date, "
                              "end_date, scoring_type, requires_checkin, published, badge) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                              e.gymId, e.name, e.description, e.termsAndConditions, e.url, e.startDate, e.endDate,
                              e.scoringType, e.requiresCheckin ? 1 : 0, published ? 1 : 0, e.badge),
                 "event");
}

void EventStore::save(int64_t eventId, const EventSettings& e) {
    db_.run("UPDATE events SET gym_id = ?, name = ?, start_date = ?, end_date = ?, url = ?, description = ?, "
            "terms_and_conditions = ?, badge = ?, scoring_type = ?, requires_checkin = ? WHERE id = ?",
            e.gymId, e.name, e.startDate, e.endDate, e.url, e.description, e.termsAndConditions, e.badge, e.scoringType,
            e.requiresCheckin ? 1 : 0, eventId);
}

void EventStore::setPublished(int64_t eventId, bool published) {
    db_.run("UPDATE events SET published = ? WHERE id = ?", published ? 1 : 0, eventId);
}

void EventStore::recalculate(int64_t eventId, Clock::time_point at) {
    // The database keeps the totals up to date; adding them up again also
    // mends a total edited by hand. Milestones are computed from the ascents
    // on every read.
    db_.run("DELETE FROM ascents WHERE route_id IN (SELECT id FROM routes WHERE event_id = ?1) "
            "AND participant_id NOT IN (SELECT participant_id FROM registrations WHERE event_id = ?1)",
            eventId);
    db_.run("UPDATE registrations SET total_points = COALESCE((SELECT SUM(CASE a.status WHEN 'flashed' "
            "THEN rt.points_when_flashed ELSE rt.points END) FROM ascents a JOIN routes rt ON rt.id = a.route_id "
            "WHERE a.participant_id = registrations.participant_id AND rt.event_id = ?1), 0) WHERE event_id = ?1",
            eventId);
    db_.run("UPDATE events SET recalculated_at = ? WHERE id = ?", utcText(at), eventId);
}

bool EventStore::hasParticipants(int64_t eventId) {
    return db_.queryInt("SELECT 1 FROM registrations WHERE event_id = ? LIMIT 1", eventId).has_value();
}

void EventStore::deleteEvent(int64_t eventId) {
    db_.run("DELETE FROM events WHERE id = ?", eventId);
}

int64_t EventStore::duplicate(int64_t from, const std::string& newName) {
    const int64_t to =
        newId(db_.queryInt("INSERT INTO events (gym_id, name, description, terms_and_conditions, url, start_date, "
                           "end_date, scoring_type, requires_checkin, published, badge) "
                           "SELECT gym_id, CAST(? AS TEXT), description, terms_and_conditions, url, start_date, "
                           "end_date, scoring_type, requires_checkin, 0, badge FROM events WHERE id = ? RETURNING id",
                           newName, from),
              "event");

    std::map<int64_t, int64_t> categoryIds;
    for (int64_t category : ids(db_, "SELECT id FROM categories WHERE event_id = ? ORDER BY id", from))
        categoryIds[category] =
            newId(db_.queryInt("INSERT INTO categories (event_id, name, description, fee, seats) "
                               "SELECT CAST(? AS BIGINT), name, description, fee, seats FROM categories WHERE id = ? "
                               "RETURNING id",
                               to, category),
                  "category");

    for (int64_t route : ids(db_, "SELECT id FROM routes WHERE event_id = ? ORDER BY id", from)) {
        const int64_t copy = newId(
            db_.queryInt("INSERT INTO routes (event_id, name, difficulty, color_name, v_scale, font_scale, points, "
                         "points_when_flashed, picture) SELECT CAST(? AS BIGINT), name, difficulty, color_name, "
                         "v_scale, font_scale, points, points_when_flashed, picture FROM routes WHERE id = ? "
                         "RETURNING id",
                         to, route),
            "route");
        std::vector<std::pair<int64_t, int64_t>> placed; // category, position
        {
            Stmt s(db_, "SELECT category_id, position FROM route_categories WHERE route_id = ?");
            s.with(route);
            while (s.step())
                placed.emplace_back(s.integer(0), s.integer(1));
        }
        for (const auto& [category, position] : placed)
            db_.run("INSERT INTO route_categories (route_id, category_id, position) VALUES (?, ?, ?)", copy,
                    categoryIds.at(category), position);
    }
    db_.run("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) "
            "SELECT CAST(? AS BIGINT), milestone_type_id, name, parameter FROM milestones WHERE event_id = ? "
            "ORDER BY id",
            to, from);
    return to;
}

std::vector<ScoringType> EventStore::scoringTypes() {
    std::vector<ScoringType> out;
    Stmt s(db_, "SELECT id, str_id, name, description FROM scoring_types ORDER BY id");
    while (s.step())
        out.push_back(ScoringType{s.integer(0), s.text(1), s.text(2), s.text(3)});
    return out;
}

bool EventStore::scoringTypeExists(const std::string& strId) {
    return db_.queryInt("SELECT 1 FROM scoring_types WHERE str_id = ?", strId).has_value();
}

// ---- badges --------------------------------------------------------------

std::vector<std::string> EventStore::badges(int64_t userId) {
    std::vector<std::string> out;
    Stmt s(db_, "SELECT file_name FROM badges WHERE user_id IS NULL OR user_id = ? "
                "ORDER BY CASE WHEN user_id IS NULL THEN 0 ELSE 1 END, id DESC");
    s.with(userId);
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

bool EventStore::badgeAvailable(int64_t userId, const std::string& fileName) {
    return db_
        .queryInt("SELECT 1 FROM badges WHERE file_name = ? AND (user_id IS NULL OR user_id = ?)", fileName, userId)
        .has_value();
}

int64_t EventStore::ownBadgeCount(int64_t userId) {
    return db_.queryInt("SELECT COUNT(*) FROM badges WHERE user_id = ?", userId).value_or(0);
}

void EventStore::addBadge(int64_t userId, const std::string& fileName) {
    db_.run("INSERT INTO badges (user_id, file_name) VALUES (?, ?)", userId, fileName);
}

// ---- demo data -----------------------------------------------------------

void DemoStore::addBadgeUnlessKnown(int64_t userId, const std::string& fileName) {
    db_.run("INSERT INTO badges (user_id, file_name) VALUES (?, ?) ON CONFLICT (file_name) DO NOTHING", userId,
            fileName);
}

int64_t DemoStore::addCategory(int64_t eventId, const std::string& name, const std::string& description,
                               const std::string& fee, const std::string& seats) {
    return newId(db_.queryInt("INSERT INTO categories (event_id, name, description, fee, seats) "
                              "VALUES (?, ?, ?, ?, ?) RETURNING id",
                              eventId, name, description, fee, seats),
                 "category");
}

int64_t DemoStore::addRoute(int64_t eventId, const std::string& name, const std::string& colorName, int64_t points,
                            int64_t pointsWhenFlashed) {
    return newId(db_.queryInt("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) "
                              "VALUES (?, ?, ?, ?, ?) RETURNING id",
                              eventId, name, colorName, points, pointsWhenFlashed),
                 "route");
}

void DemoStore::addRouteCategory(int64_t routeId, int64_t categoryId, int64_t position) {
    db_.run("INSERT INTO route_categories (route_id, category_id, position) VALUES (?, ?, ?)", routeId, categoryId,
            position);
}

void DemoStore::addMilestone(int64_t eventId, int64_t milestoneTypeId, const std::string& name, int64_t parameter) {
    db_.run("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) VALUES (?, ?, ?, ?)", eventId,
            milestoneTypeId, name, parameter);
}

int64_t DemoStore::addParticipant(const std::string& name, const std::string& email, const std::string& phone) {
    return newId(
        db_.queryInt("INSERT INTO participants (name, email, phone) VALUES (?, ?, ?) RETURNING id", name, email, phone),
        "participant");
}

void DemoStore::addCheckedInRegistration(int64_t eventId, int64_t participantId, int64_t categoryId,
                                         const std::string& registeredAt) {
    db_.run("INSERT INTO registrations (event_id, participant_id, category_id, checked_in, registered_at) "
            "VALUES (?, ?, ?, 1, ?)",
            eventId, participantId, categoryId, registeredAt);
}

void DemoStore::addAscent(int64_t participantId, int64_t routeId, bool flashed, const std::string& loggedAt) {
    db_.run("INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, ?, ?)", participantId,
            routeId, flashed ? "flashed" : "completed", loggedAt);
}

void DemoStore::disqualifyLastRegistered(int64_t eventId) {
    db_.run("UPDATE registrations SET disqualified = 1 WHERE event_id = ? AND participant_id = "
            "(SELECT MAX(participant_id) FROM registrations WHERE event_id = ?)",
            eventId, eventId);
}

// ---- times ---------------------------------------------------------------

std::string shiftedTimeText(std::string_view text, std::chrono::seconds by) {
    using namespace std::chrono;
    auto field = [&](size_t pos, size_t len) {
        int out = 0;
        if (pos + len <= text.size())
            std::from_chars(text.data() + pos, text.data() + pos + len, out);
        return out;
    };
    // The wall-clock reading taken as a count of seconds, moved, and read back.
    const year_month_day date{year{field(0, 4)}, month{static_cast<unsigned>(field(5, 2))},
                              day{static_cast<unsigned>(field(8, 2))}};
    const sys_seconds moved = sys_days(date) + hours(field(11, 2)) + minutes(field(14, 2)) + seconds(field(17, 2)) + by;
    const sys_days movedDay = floor<days>(moved);
    const year_month_day d(movedDay);
    const hh_mm_ss clock(moved - movedDay);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return out;
}

} // namespace topout::server
