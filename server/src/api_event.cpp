#include "api_internal.h"

#include "crypto.h"
#include "event_store.h"
#include "images.h"
#include "picture_store.h"
#include "tls_material.h"

namespace topout::server {
namespace {

constexpr size_t kEventNameMax = 200, kLongTextMax = 20000, kUrlMax = 2000;
constexpr int64_t kMaxBadgesPerUser = 500;

json eventSummary(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const std::optional<EventSummary> e = EventStore(c.db).summary(eventId);
    if (!e)
        forbidden();
    json categories = json::array();
    for (const CategoryCount& x : e->categories)
        categories.push_back(json{{"category_name", x.name}, {"participant_count", str(x.participants)}});
    json routes = json::array();
    for (const ColorCount& x : e->routes)
        routes.push_back(json{{"color", x.color}, {"route_count", str(x.routes)}});
    json data = {{"name", e->name},
                 {"start_date", e->startDate},
                 {"end_date", e->endDate},
                 {"requires_checkin", e->requiresCheckin ? "1" : "0"},
                 {"published", e->published ? "1" : "0"},
                 {"categories", categories},
                 {"routes", routes},
                 {"scoring_type", e->scoringType},
                 {"scoring_type_name", e->scoringTypeName},
                 {"results_visibility", e->resultsVisibility},
                 {"results_hidden_until", e->resultsHiddenUntil}};
    return json{{"success", "true"}, {"data", data}};
}

// Whether the climbers and the public see the results: always, not until a
// time (the gym's local time, as the event's dates), or not until shown.
json setResultsVisibility(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const std::string visibility = c.need("visibility");
    std::optional<std::string> until;
    if (visibility == "hidden_until") {
        const std::string given = c.opt("hidden_until");
        if (given.empty())
            return refuse("Hidden until needs a time as yyyy-MM-dd HH:mm.");
        until = checkedDate(given, "Hidden until");
    } else if (visibility != "shown" && visibility != "hidden") {
        return refuse("visibility must be \"shown\", \"hidden_until\" or \"hidden\".");
    }
    EventStore(c.db).setResultsVisibility(eventId, visibility, until);
    return ok("Results settings saved");
}

json publishEvent(Ctx& c) {
    const int64_t eventId = c.id("id");
    eventGym(c, eventId);
    const std::string status = c.need("published_status");
    if (status != "0" && status != "1")
        return refuse("published_status must be \"1\" or \"0\".");
    EventStore(c.db).setPublished(eventId, status == "1");
    return ok(status == "1" ? "Event published." : "Event unpublished.");
}

json recalculateEvent(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    EventStore(c.db).recalculate(eventId);
    return ok("Scores recalculated.");
}

json deleteEvent(Ctx& c) {
    const int64_t eventId = c.id("id");
    eventGym(c, eventId);
    EventStore events(c.db);
    if (events.hasParticipants(eventId))
        return refuse("The event has participants; it cannot be deleted.");
    events.deleteEvent(eventId);
    return ok("Event deleted.");
}

json eventFull(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const std::optional<EventFull> e = EventStore(c.db).full(eventId);
    if (!e)
        forbidden();
    const EventSettings& s = e->settings;
    json data = {{"id", str(e->id)},
                 {"name", s.name},
                 {"start_date", s.startDate},
                 {"end_date", s.endDate},
                 {"url", s.url},
                 {"scoring_type", s.scoringType},
                 {"description", s.description},
                 {"terms_and_conditions", s.termsAndConditions},
                 {"badge", s.badge},
                 {"requires_checkin", s.requiresCheckin ? "1" : "0"},
                 {"published", e->published ? "1" : "0"},
                 {"gym_id", str(s.gymId)},
                 {"address", e->address},
                 {"city", e->city},
                 {"country", e->country},
                 {"location", formatLocation(e->latitude, e->longitude)}};
    return json{{"success", "true"}, {"data", data}};
}

json saveEvent(Ctx& c) {
    const int64_t eventId = c.id("id");
    EventSettings event;
    event.gymId = eventGym(c, eventId);

    event.name = checkedText(c, "name", "Name", kEventNameMax, true);
    event.startDate = checkedDate(c.need("start_date"), "Start");
    event.endDate = checkedDate(c.need("end_date"), "End");
    if (event.endDate < event.startDate)
        return refuse("The event ends before it starts.");
    event.url = checkedText(c, "url", "Web page", kUrlMax, false);
    event.description = checkedText(c, "description", "Description", kLongTextMax, false, true);
    event.termsAndConditions =
        checkedText(c, "terms_and_conditions", "Terms and conditions", kLongTextMax, false, true);

    EventStore events(c.db);
    event.badge = c.opt("badge");
    if (event.badge.empty())
        event.badge = "default_badge.png";
    if (!events.badgeAvailable(c.userId, event.badge))
        return refuse("Unknown badge.");

    event.scoringType = c.opt("scoring_type");
    if (event.scoringType.empty())
        event.scoringType = events.scoringType(eventId).value_or("points");
    if (!events.scoringTypeExists(event.scoringType))
        return refuse("Unknown scoring type.");

    const std::string checkin = c.opt("requires_checkin", "0");
    if (checkin != "0" && checkin != "1")
        return refuse("requires_checkin must be \"1\" or \"0\".");
    event.requiresCheckin = checkin == "1";

    // The event may move to another gym of the same account.
    const std::string newGym = c.opt("gym_id");
    if (!newGym.empty() && newGym != str(event.gymId)) {
        event.gymId = c.id("gym_id");
        ownGym(c, event.gymId);
    }
    events.save(eventId, event);
    return json{{"success", "true"}, {"msg", "Event saved."}, {"data", {{"id", str(eventId)}}}};
}

json scoringTypes(Ctx& c) {
    json list = json::array();
    for (const ScoringType& t : EventStore(c.db).scoringTypes())
        list.push_back(json{{"id", str(t.id)}, {"str_id", t.strId}, {"name", t.name}, {"description", t.description}});
    return json{{"success", "true"}, {"data", list}};
}

json badges(Ctx& c) {
    json list = json::array();
    for (const std::string& name : EventStore(c.db).badges(c.userId))
        list.push_back(name);
    return json{{"success", "true"}, {"data", list}};
}

json uploadEventImage(Ctx& c) {
    auto failed = [](std::string msg) {
        return json{{"success", false}, {"msg", std::move(msg)}, {"data", json::array()}};
    };
    const UploadedFile* file = nullptr;
    for (const auto& f : c.req.files)
        if (f.field == "eventImage")
            file = &f;
    if (!file)
        return failed("No picture was sent (file field eventImage).");
    if (file->content.empty())
        return failed("The picture is empty.");
    if (file->content.size() > Api::kMaxUploadBytes)
        return failed("The picture is larger than 2 MB.");
    auto type = images::sniffType(file->content);
    if (!type)
        return failed("The file is not a PNG, JPEG, GIF or BMP picture.");
    EventStore events(c.db);
    if (events.ownBadgeCount(c.userId) >= kMaxBadgesPerUser)
        return failed("This account has too many pictures.");

    // Stored under a name of our own; the client's file name is not used.
    const std::string name = "ev_" + crypto::randomHex(12) + "." + *type;
    events.addBadge(c.userId, name);
    PictureStore(c.db).addIfMissing("events", name, file->content);
    return json{{"success", true}, {"msg", "Picture uploaded."}, {"data", json::array({name})}};
}

} // namespace

void addEventOperations(OperationTable& t) {
    t.emplace("get_event_summary", Operation{.fn = eventSummary, .changes = Changes::Nothing});
    t.emplace("publish_event", Operation{.fn = publishEvent, .answersSuccess = true});
    t.emplace("set_results_visibility", Operation{.fn = setResultsVisibility, .answersSuccess = true});
    t.emplace("recalculate_event", Operation{.fn = recalculateEvent, .answersSuccess = true});
    t.emplace("delete_event", Operation{.fn = deleteEvent, .answersSuccess = true});
    t.emplace("get_event_full", Operation{.fn = eventFull, .changes = Changes::Nothing});
    t.emplace("save_event", Operation{.fn = saveEvent, .answersSuccess = true});
    t.emplace("get_scoring_types", Operation{.fn = scoringTypes, .changes = Changes::Nothing});
    t.emplace("get_gym_event_badges", Operation{.fn = badges, .changes = Changes::Nothing});
    t.emplace("upload_event_image", Operation{.fn = uploadEventImage});
}

} // namespace topout::server
