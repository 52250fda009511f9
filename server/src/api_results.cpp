#include "api_internal.h"

#include "change_store.h"
#include "results_store.h"

#include <algorithm>

namespace topout::server {
namespace {

std::string pointsText(int64_t n) {
    return str(n) + (n == 1 ? " point" : " points");
}

json standings(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const int64_t categoryId = c.id("category_id");
    if (categoryEvent(c, categoryId) != eventId)
        throw Invalid{"The category is not one of this event."};
    ResultsStore::Standings rows = ResultsStore(c.db).standings(eventId, categoryId);
    // Rows are built field by field: a category can hold thousands of
    // participants, and a braced list would copy every value once more.
    json out = json::object();
    out["success"] = "true";
    json& list = out["data"] = json::array();
    for (auto& r : rows.ranked) {
        json& row = list.emplace_back(json::object());
        row["ranking"] = str(r.rank);
        row["user_id"] = str(r.participantId);
        row["participant_name"] = std::move(r.name);
        row["participant_email"] = std::move(r.email);
        row["participant_phone"] = std::move(r.phone);
        row["total_points_verbose"] = pointsText(r.points);
    }
    // The disqualified stay in sight at the end, marked, so that the list
    // holds everyone the event's counts hold.
    for (auto& r : rows.disqualified) {
        json& row = list.emplace_back(json::object());
        row["ranking"] = "DQ";
        row["user_id"] = str(r.participantId);
        row["participant_name"] = std::move(r.name);
        row["participant_email"] = std::move(r.email);
        row["participant_phone"] = std::move(r.phone);
        row["total_points_verbose"] = pointsText(r.points);
        row["disqualified"] = "1";
    }
    return out;
}

json milestoneStandings(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const int64_t milestoneId = c.id("milestone_id");
    if (milestoneEvent(c, milestoneId) != eventId)
        throw Invalid{"The milestone is not one of this event."};
    ResultsStore store(c.db);
    auto rules = store.milestoneRules(eventId, milestoneId);
    auto list = store.reached(eventId, rules.at(0));
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    std::vector<int64_t> ids;
    ids.reserve(list.size());
    for (const auto& r : list)
        ids.push_back(r.participantId);
    const auto people = store.people(ids);

    json out = json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        // Participants who got there at the same minute share a rank.
        size_t rank = i + 1;
        while (rank > 1 && minutes(list[rank - 2].at) == minutes(list[i].at))
            --rank;
        out.push_back(json{{"ranking", str(static_cast<int64_t>(rank))},
                           {"user_id", str(list[i].participantId)},
                           {"participant_name", people[i].name},
                           {"participant_email", people[i].email},
                           {"participant_phone", people[i].phone},
                           {"milestone_id", str(milestoneId)},
                           {"timestamp", minutes(list[i].at)}});
    }
    return json{{"success", "true"}, {"data", out}};
}

json participantDetails(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t participantId = c.id("participant_id");
    const int64_t reg = registration(c, eventId, participantId);

    ResultsStore store(c.db);
    const auto category = store.registrationCategory(reg).value_or(ResultsStore::RegistrationCategory{});
    const Standing standing = standingOf(c.db, reg);

    json routes = json::array();
    for (const auto& r : store.card(eventId, participantId, category.categoryId)) {
        const std::string color =
            r.color ? str(r.color->red) + "," + str(r.color->green) + "," + str(r.color->blue) : "128,128,128";
        const int64_t scored = r.status == "flashed" ? r.flashPoints : r.status == "completed" ? r.points : 0;
        routes.push_back(json{{"id", str(r.id)},
                              {"name", r.name},
                              {"color", color},
                              {"color_name", r.colorName},
                              {"status", r.status},
                              {"points_scored", r.status.empty() ? "" : str(scored)},
                              {"points_scored_verbose", r.status.empty() ? "-" : pointsText(scored)},
                              {"timestamp", r.loggedAt ? minutes(*r.loggedAt) : ""},
                              {"logged_by", r.loggedBy}});
    }

    json milestones = json::array();
    for (const auto& m : store.milestoneRules(eventId)) {
        const auto hit =
            category.disqualified ? std::vector<ResultsStore::Reached>{} : store.reached(eventId, m, participantId);
        const bool done = !hit.empty();
        milestones.push_back(json{{"milestone_id", str(m.id)},
                                  {"milestone_name", m.name},
                                  {"milestone_type_id", str(m.type)},
                                  {"parameter", str(m.parameter)},
                                  {"timestamp", done ? minutes(hit.front().at) : ""},
                                  {"image", m.kind + (done ? ".png" : "_disabled.png")}});
    }

    json data = {
        {"category_id", str(category.categoryId)},
        {"category_name", category.categoryName},
        {"disqualified", category.disqualified ? "1" : "0"},
        {"scoreboard", {{"ranking", standing.ranking}, {"total_points", standing.totalPoints}, {"routes", routes}}},
        {"milestones", milestones}};
    return json{{"success", "true"}, {"data", data}};
}

// Disqualifying the disqualified again answers as the first time and
// changes nothing.
json disqualify(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t participantId = c.id("participant_id");
    const int64_t reg = registration(c, eventId, participantId);
    if (ResultsStore(c.db).disqualify(reg)) {
        ChangeStore changes(c.db);
        changes.record(eventId, changes.administrator(c.userId), "disqualify", participantId, std::nullopt, "",
                       ChangeStore::kDisqualified);
    }
    return ok("Participant disqualified.");
}

// Undoes a disqualification: the participant is ranked again with the
// points they had, which the ascents kept all along.
json reinstate(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t participantId = c.id("participant_id");
    const int64_t reg = registration(c, eventId, participantId);
    if (!ResultsStore(c.db).reinstate(reg))
        return refuse("The participant is not disqualified.");
    ChangeStore changes(c.db);
    changes.record(eventId, changes.administrator(c.userId), "reinstate", participantId, std::nullopt,
                   ChangeStore::kDisqualified, "");
    return ok("Disqualification undone.");
}

json updateCategory(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t participantId = c.id("participant_user_id");
    const int64_t reg = registration(c, eventId, participantId);
    const int64_t categoryId = c.id("category_id");
    if (categoryEvent(c, categoryId) != eventId)
        return refuse("The category is not one of this event.");
    ResultsStore store(c.db);
    const auto from = store.registrationCategory(reg);
    store.moveToCategory(reg, categoryId);
    const auto to = store.registrationCategory(reg);
    // A move to the category the participant is in changes nothing.
    if (from && to && from->categoryId != to->categoryId) {
        ChangeStore changes(c.db);
        changes.record(eventId, changes.administrator(c.userId), "move", participantId, std::nullopt,
                       from->categoryName, to->categoryName);
    }
    return ok("Category changed.");
}

json rejectRoute(Ctx& c) {
    const int64_t routeId = c.id("route_id");
    const int64_t eventId = routeEvent(c, routeId);
    const int64_t participantId = c.id("participant_id");
    registration(c, eventId, participantId);
    ChangeStore changes(c.db);
    const std::string before = changes.line(participantId, routeId);
    if (!ResultsStore(c.db).rejectRoute(participantId, routeId))
        return refuse("The participant has not logged this route.");
    changes.record(eventId, changes.administrator(c.userId), "reject", participantId, routeId, before,
                   ChangeStore::kRejected);
    return ok("Route rejected.");
}

} // namespace

Standing standingOf(Db& db, int64_t registrationId) {
    const auto place = ResultsStore(db).place(registrationId);
    if (!place)
        return {};
    return {str(place->points), place->disqualified ? "DQ" : str(place->rank)};
}

void addResultOperations(OperationTable& t) {
    t.emplace("standings", Operation{.fn = standings, .changes = Changes::Nothing});
    t.emplace("milestone_standings", Operation{.fn = milestoneStandings, .changes = Changes::Nothing});
    t.emplace("participant_details", Operation{.fn = participantDetails, .changes = Changes::Nothing});
    t.emplace("disqualify_participant", Operation{.fn = disqualify, .answersSuccess = true});
    t.emplace("reinstate_participant", Operation{.fn = reinstate, .answersSuccess = true});
    t.emplace("update_participant_category", Operation{.fn = updateCategory, .answersSuccess = true});
    t.emplace("reject_route", Operation{.fn = rejectRoute, .answersSuccess = true});
}

} // namespace topout::server
