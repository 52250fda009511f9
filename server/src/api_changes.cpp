// The change record of an event as the administrators' app reads it: who
// changed which line or registration, when, from what to what.

#include "api_internal.h"

#include "change_store.h"

namespace topout::server {
namespace {

constexpr int64_t kChangesPerCall = 5000;

json eventChanges(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    // The app asks again from the last id it has, until a call answers fewer
    // rows than the most a call gives. Absent, empty or "0": from the start.
    const std::string after = c.opt("after_id");
    const int64_t afterId = after.empty() || after == "0" ? 0 : c.id("after_id");
    json out = json::object();
    out["success"] = "true";
    json& list = out["data"] = json::array();
    for (auto& r : ChangeStore(c.db).list(eventId, afterId, kChangesPerCall)) {
        json& row = list.emplace_back(json::object());
        row["id"] = str(r.id);
        row["at"] = std::move(r.at);
        row["actor_kind"] = std::move(r.actorKind);
        row["actor"] = std::move(r.actor);
        row["action"] = std::move(r.action);
        row["participant_id"] = str(r.participantId);
        row["participant_name"] = std::move(r.participantName);
        row["route_id"] = r.routeId ? str(*r.routeId) : "";
        row["route_name"] = std::move(r.routeName);
        row["before"] = std::move(r.before);
        row["after"] = std::move(r.after);
    }
    return out;
}

} // namespace

void addChangeOperations(OperationTable& t) {
    t.emplace("get_event_changes", Operation{.fn = eventChanges, .changes = Changes::Nothing});
}

} // namespace topout::server
