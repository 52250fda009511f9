// The registration desk of a competition run on paper: climbers sign up at
// the desk, tick their tops and flashes on a card, and staff type the cards in.

#include "api_internal.h"

#include "change_store.h"
#include "desk_store.h"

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

    DeskStore store(c.db);
    if (store.eventEnded(eventId))
        throw Invalid{"The event has ended; no one can register any more."};

    // A category of another account answers as one that does not exist.
    const auto category = store.category(categoryId, c.userId);
    if (!category)
        throw Invalid{"Unknown category."};
    if (category->eventId != eventId)
        throw Invalid{"The category is not one of this event."};

    // The same person twice (name and e-mail, whatever their case) is a
    // card typed twice; a family sharing an e-mail is asked about.
    if (const auto same = store.samePerson(eventId, name, email)) {
        if (same->sameName) {
            if (email.empty())
                throw Invalid{same->participantName + " is already registered in " + same->categoryName +
                              " without an e-mail."};
            throw Invalid{email + " is already registered in " + same->categoryName + "."};
        }
        if (!email.empty() && !sharedEmail)
            return refuseUnless(email + " is already registered for " + same->participantName + " in " +
                                    same->categoryName + ".",
                                "shared_email");
    }
    // Seats "0" (or empty) is a category without a limit.
    const int64_t seats = category->seats, taken = category->taken;
    if (seats > 0 && taken >= seats && !overCapacity)
        return refuseUnless(category->name + " has no seats left (" + str(taken) + " of " + str(seats) + ").",
                            "over_capacity");

    const int64_t participantId = store.addParticipant(eventId, categoryId, name, email, phone);
    ChangeStore(c.db).record(eventId, ChangeActor::desk(), "register", participantId, std::nullopt, "", category->name);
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
    // The desk's scorecard says so; any other caller is the administrator.
    const bool viaDesk = c.opt("via") == "desk";

    // Participants and routes of another account answer as unknown ones.
    DeskStore store(c.db);
    const auto reg = store.registration(eventId, participantId);
    if (!reg) {
        if (store.registeredWith(participantId, c.userId))
            throw Invalid{"The participant is not registered in this event."};
        throw Invalid{"Unknown participant."};
    }
    const auto route = store.route(routeId, reg->categoryId, c.userId);
    if (!route)
        throw Invalid{"Unknown route."};
    if (route->eventId != eventId)
        throw Invalid{"The route is not one of this event."};
    if (reg->disqualified)
        throw Invalid{reg->participantName + " is disqualified."};
    // As participant_details lists them: a route without categories is open to all.
    if (!route->open)
        throw Invalid{route->name + " is not open to " + reg->categoryName + "."};

    // The database's triggers move the registration's total with the ascent;
    // milestones are read from the ascents in the order of their times, so
    // all of it holds once this call's transaction commits.
    ChangeStore changes(c.db);
    const std::string before = changes.line(participantId, routeId);
    store.liftRejection(participantId, routeId);
    if (status.empty())
        store.removeAscent(participantId, routeId);
    else
        store.logAscent(participantId, routeId, status);
    changes.recordLine(eventId, viaDesk ? ChangeActor::desk() : changes.administrator(c.userId), participantId, routeId,
                       before);
    const std::string loggedAt = store.ascentTime(participantId, routeId).value_or("");
    const Standing standing = standingOf(c.db, reg->id);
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
