#include "api_internal.h"

#include "event_store.h"

#include <chrono>

namespace topout::server {
namespace {

constexpr size_t kGymNameMax = 200, kAddressMax = 500, kPlaceMax = 200;
constexpr int64_t kMaxGymsPerUser = 1000;

json gymJson(const Gym& g) {
    const GymDetails& d = g.details;
    return json{{"id", str(g.id)}, {"name", d.name},       {"adress", d.address},
                {"city", d.city},  {"country", d.country}, {"location", formatLocation(d.latitude, d.longitude)}};
}

json myGyms(Ctx& c) {
    json list = json::array();
    for (const Gym& g : EventStore(c.db).gyms(c.userId))
        list.push_back(gymJson(g));
    return json{{"success", "true"}, {"data", list}};
}

json gymEvents(Ctx& c) {
    json list = json::array();
    const std::string raw = c.need("gym_id");
    // An account without gyms asks with an empty id; a gym deleted meanwhile has no events either.
    if (raw.empty())
        return json{{"success", "true"}, {"data", list}};
    const int64_t gymId = c.id("gym_id");
    EventStore events(c.db);
    if (events.gymExists(gymId))
        ownGym(c, gymId);
    for (const EventListEntry& e : events.events(gymId)) {
        list.push_back(json{{"id", str(e.id)},
                            {"event_name", e.name},
                            {"start_date", e.startDate},
                            {"end_date", e.endDate},
                            {"url", e.url},
                            {"scoring_type", e.scoringType},
                            {"published", str(e.published)},
                            {"badge", c.req.publicBase + "/app/uploads/events/" + e.badge}});
    }
    return json{{"success", "true"}, {"data", list}};
}

json getGym(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    const std::optional<Gym> gym = EventStore(c.db).gym(gymId);
    if (!gym)
        forbidden();
    return json{{"success", "true"}, {"data", gymJson(*gym)}};
}

GymDetails gymFields(Ctx& c) {
    GymDetails f;
    f.name = checkedText(c, "name", "Name", kGymNameMax, true);
    f.address = checkedText(c, "address", "Address", kAddressMax, false);
    f.city = checkedText(c, "city", "City", kPlaceMax, false);
    f.country = checkedText(c, "country", "Country", kPlaceMax, false);
    std::tie(f.latitude, f.longitude) = checkedLocation(c.need("location"));
    return f;
}

json saveGym(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    const GymDetails f = gymFields(c);
    EventStore(c.db).saveGym(gymId, f);
    return ok("Gym saved.");
}

json addNewGym(Ctx& c) {
    const GymDetails f = gymFields(c);
    EventStore events(c.db);
    if (events.gymCount(c.userId) >= kMaxGymsPerUser)
        throw Invalid{"This account has too many gyms."};
    const int64_t gymId = events.addGym(c.userId, f);
    return json{{"success", "true"}, {"msg", "Gym added."}, {"data", {{"gym_id", str(gymId)}}}};
}

json deleteGym(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    EventStore events(c.db);
    if (events.gymHasParticipants(gymId))
        return refuse("The gym has events with participants; it cannot be deleted.");
    events.deleteGym(gymId);
    return ok("Gym deleted.");
}

json createNewEvent(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    // A day's competition a week from today, from nine to six.
    const std::string day = shiftedTimeText(localText(), std::chrono::days(7)).substr(0, 10);
    EventSettings event;
    event.gymId = gymId;
    event.name = "NewEvent";
    event.startDate = day + " 09:00";
    event.endDate = day + " 18:00";
    const int64_t eventId = EventStore(c.db).addEvent(event, /*published=*/false);
    return json{{"success", "true"}, {"msg", "Event created."}, {"data", {{"event_id", eventId}}}};
}

json duplicateLastEvent(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    EventStore events(c.db);
    const std::optional<int64_t> last = events.lastEvent(gymId);
    if (!last)
        throw Invalid{"This gym has no event to duplicate."};
    std::string name = events.name(*last).value_or("");
    if (name.size() < 190)
        name += " (copy)";
    const int64_t to = events.duplicate(*last, name);
    return json{{"success", "true"}, {"msg", "Event duplicated."}, {"data", {{"event_id", to}, {"name", name}}}};
}

} // namespace

void addHomeOperations(OperationTable& t) {
    t.emplace("my_gyms", Operation{.fn = myGyms, .changes = Changes::Nothing});
    t.emplace("gym_events", Operation{.fn = gymEvents, .changes = Changes::Nothing});
    t.emplace("get_gym", Operation{.fn = getGym, .changes = Changes::Nothing});
    t.emplace("save_gym", Operation{.fn = saveGym, .answersSuccess = true});
    t.emplace("add_new_gym", Operation{.fn = addNewGym});
    t.emplace("delete_gym", Operation{.fn = deleteGym, .answersSuccess = true});
    t.emplace("create_new_event", Operation{.fn = createNewEvent});
    t.emplace("duplicate_last_event", Operation{.fn = duplicateLastEvent});
}

} // namespace topout::server
