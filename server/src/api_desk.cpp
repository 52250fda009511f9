// The registration desk of a competition run on paper: climbers sign up at
// the desk, tick their tops and flashes on a card, and staff type the cards in.

#include "api_internal.h"

namespace topout::server {
namespace {

constexpr size_t kNameMax = 200, kPhoneMax = 100;

// An administrator's "yes" to a question the desk asked: "1", else not given.
bool confirmed(const Ctx& c, std::string_view field) {
    const std::string value = c.opt(field);
    if (value != "" && value != "0" && value != "1")
        throw Invalid{std::string(field) + " must be \"1\" or \"0\"."};
    return value == "1";
}

// A refusal the administrator may overrule: the app asks with "msg" and sends
// the same form again with `field` set to "1".
json refuseUnless(std::string msg, std::string_view field) {
    json reply = refuse(std::move(msg));
    reply["confirm_field"] = std::string(field);
    return reply;
}

json registerParticipant(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const int64_t categoryId = c.id("category_id");
    const std::string name = checkedText(c, "name", "Name", kNameMax, true);
    // Children often come with a parent's e-mail, or none at all.
    const std::string email = checkedText(c, "email", "E-mail", kEmailMax, false);
    if (!email.empty() && !isEmailAddress(email))
        throw Invalid{email + " is not an e-mail address."};
    const std::string phone = checkedText(c, "phone", "Phone", kPhoneMax, false);
    const bool overCapacity = confirmed(c, "over_capacity");
    const bool sharedEmail = confirmed(c, "shared_email");

    // Event dates are local times to the minute, as the seed and the settings write them.
    if (c.db.queryInt("SELECT end_date < strftime('%Y-%m-%d %H:%M', 'now', 'localtime') FROM events WHERE id = ?",
                      eventId)
            .value_or(0))
        throw Invalid{"The event has ended; no one can register any more."};

    // A category of another account answers as one that does not exist.
    Stmt category(c.db, "SELECT x.event_id, x.name, CAST(x.seats AS INTEGER), "
                        "(SELECT COUNT(*) FROM registrations r WHERE r.category_id = x.id) "
                        "FROM categories x JOIN events e ON e.id = x.event_id JOIN gyms g ON g.id = e.gym_id "
                        "WHERE x.id = ? AND g.user_id = ?");
    category.with(categoryId, c.userId);
    if (!category.step())
        throw Invalid{"Unknown category."};
    if (category.integer(0) != eventId)
        throw Invalid{"The category is not one of this event."};
    const std::string categoryName = category.text(1);
    const int64_t seats = category.integer(2), taken = category.integer(3);

    // The same person twice (name and e-mail, whatever their case) is a
    // card typed twice; a family sharing an e-mail is asked about.
    Stmt same(c.db, "SELECT p.name, x.name, trim(p.name) = trim(?) COLLATE NOCASE FROM registrations r "
                    "JOIN participants p ON p.id = r.participant_id "
                    "JOIN categories x ON x.id = r.category_id "
                    "WHERE r.event_id = ? AND p.email = ? COLLATE NOCASE "
                    "ORDER BY trim(p.name) = trim(?) COLLATE NOCASE DESC, r.id LIMIT 1");
    same.with(name, eventId, email, name);
    if (same.step()) {
        if (same.integer(2) != 0) {
            if (email.empty())
                throw Invalid{same.text(0) + " is already registered in " + same.text(1) + " without an e-mail."};
            throw Invalid{email + " is already registered in " + same.text(1) + "."};
        }
        if (!email.empty() && !sharedEmail)
            return refuseUnless(email + " is already registered for " + same.text(0) + " in " + same.text(1) + ".",
                                "shared_email");
    }
    // Seats "0" (or empty) is a category without a limit.
    if (seats > 0 && taken >= seats && !overCapacity)
        return refuseUnless(categoryName + " has no seats left (" + str(taken) + " of " + str(seats) + ").",
                            "over_capacity");

    // A participant of our own for each registration: participants are not
    // shared between accounts. Whoever signs up at the desk is there, so the
    // registration counts as checked in.
    c.db.run("INSERT INTO participants (name, email, phone) VALUES (?, ?, ?)", name, email, phone);
    const int64_t participantId = c.db.lastInsertId();
    c.db.run("INSERT INTO registrations (event_id, participant_id, category_id, checked_in, registered_at) "
             "VALUES (?, ?, ?, 1, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))",
             eventId, participantId, categoryId);
    return json{{"success", "true"}, {"msg", "Participant registered"}, {"data", str(participantId)}};
}

json logRoute(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const int64_t participantId = c.id("participant_id");
    const int64_t routeId = c.id("route_id");
    const std::string status = c.need("status");
    if (status != "flashed" && status != "completed" && !status.empty())
        throw Invalid{"The status must be \"flashed\", \"completed\" or empty (no ascent)."};

    // Participants and routes of another account answer as unknown ones.
    Stmt reg(c.db, "SELECT r.id, r.category_id, r.disqualified, p.name, x.name FROM registrations r "
                   "JOIN participants p ON p.id = r.participant_id JOIN categories x ON x.id = r.category_id "
                   "WHERE r.event_id = ? AND r.participant_id = ?");
    reg.with(eventId, participantId);
    if (!reg.step()) {
        if (c.db.queryInt("SELECT 1 FROM registrations r JOIN events e ON e.id = r.event_id "
                          "JOIN gyms g ON g.id = e.gym_id WHERE r.participant_id = ? AND g.user_id = ?",
                          participantId, c.userId))
            throw Invalid{"The participant is not registered in this event."};
        throw Invalid{"Unknown participant."};
    }
    const int64_t registrationId = reg.integer(0), categoryId = reg.integer(1);
    const bool disqualified = reg.integer(2) != 0;
    const std::string participantName = reg.text(3), categoryName = reg.text(4);

    Stmt route(c.db, "SELECT rt.event_id, rt.name, "
                     "NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id) "
                     "OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id AND rc.category_id = ?) "
                     "FROM routes rt JOIN events e ON e.id = rt.event_id JOIN gyms g ON g.id = e.gym_id "
                     "WHERE rt.id = ? AND g.user_id = ?");
    route.with(categoryId, routeId, c.userId);
    if (!route.step())
        throw Invalid{"Unknown route."};
    if (route.integer(0) != eventId)
        throw Invalid{"The route is not one of this event."};
    if (disqualified)
        throw Invalid{participantName + " is disqualified."};
    // As participant_details lists them: a route without categories is open to all.
    if (route.integer(2) == 0)
        throw Invalid{route.text(1) + " is not open to " + categoryName + "."};

    // The database's triggers move the registration's total with the ascent;
    // milestones are read from the ascents in the order of their times, so
    // all of it holds once this call's transaction commits.
    if (status.empty()) {
        c.db.run("DELETE FROM ascents WHERE participant_id = ? AND route_id = ?", participantId, routeId);
    } else {
        // The entry's time, as ascents keep it (local time with seconds). An
        // entry that changes nothing keeps the ascent's time: typing a card
        // again does not move when its milestones were reached.
        c.db.run("INSERT INTO ascents (participant_id, route_id, status, logged_at) "
                 "VALUES (?, ?, ?, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')) "
                 "ON CONFLICT (participant_id, route_id) DO UPDATE SET status = excluded.status, "
                 "logged_at = excluded.logged_at WHERE status <> excluded.status",
                 participantId, routeId, status);
    }
    const std::string loggedAt =
        c.db.queryText("SELECT logged_at FROM ascents WHERE participant_id = ? AND route_id = ?", participantId,
                       routeId)
            .value_or("");
    const Standing standing = standingOf(c.db, registrationId);
    return json{{"success", "true"},
                {"msg", "Route saved"},
                {"data",
                 {{"status", status},
                  {"timestamp", minutes(loggedAt)},
                  {"total_points", standing.totalPoints},
                  {"ranking", standing.ranking}}}};
}

} // namespace

void addDeskOperations(OperationTable& t) {
    t.emplace("register_participant", Operation{.fn = registerParticipant, .answersSuccess = true});
    t.emplace("log_route", Operation{.fn = logRoute, .answersSuccess = true});
}

} // namespace topout::server
