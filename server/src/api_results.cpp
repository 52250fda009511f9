#include "api_internal.h"

#include "results_sql.h"

#include <map>

namespace topout::server {
namespace {

std::string pointsText(int64_t n) {
    return str(n) + (n == 1 ? " point" : " points");
}

struct MilestoneRule {
    int64_t id;
    int64_t type;
    int64_t parameter;
    std::string name;
    std::string kind; // str_id of the rule, names its pictures
};

std::vector<MilestoneRule> milestonesOf(Db& db, int64_t eventId, std::optional<int64_t> only = std::nullopt) {
    std::vector<MilestoneRule> out;
    Stmt s(db, "SELECT m.id, COALESCE(m.milestone_type_id, 1), m.parameter, m.name, COALESCE(t.str_id, 'points') "
               "FROM milestones m LEFT JOIN milestone_types t ON t.id = COALESCE(m.milestone_type_id, 1) "
               "WHERE m.event_id = ? AND (? IS NULL OR m.id = ?) ORDER BY m.id");
    s.bind(1, eventId);
    if (only)
        s.bind(2, *only).bind(3, *only);
    else
        s.bindNull(2).bindNull(3);
    while (s.step())
        out.push_back({s.integer(0), s.integer(1), s.integer(2), s.text(3), s.text(4)});
    return out;
}

// Participant id → when the milestone was reached.
std::vector<std::pair<int64_t, std::string>> reached(Db& db, int64_t eventId, const MilestoneRule& m,
                                                     std::optional<int64_t> participant = std::nullopt) {
    std::vector<std::pair<int64_t, std::string>> out;
    Stmt s(db, sql::kMilestoneReached);
    s.bind(1, eventId).bind(2, m.type).bind(3, m.parameter);
    if (participant)
        s.bind(4, *participant);
    else
        s.bindNull(4);
    while (s.step())
        out.emplace_back(s.integer(0), s.text(1));
    return out;
}

json standings(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const int64_t categoryId = c.id("category_id");
    if (categoryEvent(c, categoryId) != eventId)
        throw Invalid{"The category is not one of this event."};
    // Rows are built field by field: a category can hold thousands of
    // participants, and a braced list would copy every value once more.
    json out = json::object();
    out["success"] = "true";
    json& list = out["data"] = json::array();
    Stmt s(c.db, sql::kStandings);
    s.bind(1, eventId).bind(2, categoryId);
    int64_t rank = 0, position = 0, previous = -1;
    while (s.step()) {
        const int64_t points = s.integer(4);
        ++position;
        if (points != previous)
            rank = position;
        previous = points;
        json& row = list.emplace_back(json::object());
        row["ranking"] = str(rank);
        row["user_id"] = str(s.integer(0));
        row["participant_name"] = s.text(1);
        row["participant_email"] = s.text(2);
        row["participant_phone"] = s.text(3);
        row["total_points_verbose"] = pointsText(points);
    }
    // The disqualified stay in sight at the end, marked, so that the list
    // holds everyone the event's counts hold.
    Stmt dq(c.db, sql::kDisqualifiedStandings);
    dq.bind(1, eventId).bind(2, categoryId);
    while (dq.step()) {
        json& row = list.emplace_back(json::object());
        row["ranking"] = "DQ";
        row["user_id"] = str(dq.integer(0));
        row["participant_name"] = dq.text(1);
        row["participant_email"] = dq.text(2);
        row["participant_phone"] = dq.text(3);
        row["total_points_verbose"] = pointsText(dq.integer(4));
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
    auto rules = milestonesOf(c.db, eventId, milestoneId);
    auto list = reached(c.db, eventId, rules.at(0));
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    json out = json::array();
    Stmt p(c.db, "SELECT name, email, phone FROM participants WHERE id = ?");
    for (size_t i = 0; i < list.size(); ++i) {
        // Participants who got there at the same minute share a rank.
        size_t rank = i + 1;
        while (rank > 1 && minutes(list[rank - 2].second) == minutes(list[i].second))
            --rank;
        p.reset();
        p.bind(1, list[i].first);
        p.step();
        out.push_back(json{{"ranking", str(static_cast<int64_t>(rank))},
                           {"user_id", str(list[i].first)},
                           {"participant_name", p.text(0)},
                           {"participant_email", p.text(1)},
                           {"participant_phone", p.text(2)},
                           {"milestone_id", str(milestoneId)},
                           {"timestamp", minutes(list[i].second)}});
    }
    return json{{"success", "true"}, {"data", out}};
}

json participantDetails(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t participantId = c.id("participant_id");
    const int64_t reg = registration(c, eventId, participantId);

    Stmt r(c.db, "SELECT x.id, x.name, r.disqualified FROM registrations r JOIN categories x ON x.id = r.category_id "
                 "WHERE r.id = ?");
    r.with(reg);
    r.step();
    const int64_t categoryId = r.integer(0);
    const std::string categoryName = r.text(1);
    const bool disqualified = r.integer(2) != 0;

    const Standing standing = standingOf(c.db, reg);

    // The routes of the participant's category (routes without categories are open to all),
    // and any other route of the event the participant logged.
    json routes = json::array();
    Stmt s(c.db, R"SQL(
SELECT rt.id, rt.name, h.red, h.green, h.blue, rt.color_name, a.status, rt.points, rt.points_when_flashed, a.logged_at
FROM routes rt
LEFT JOIN hold_colors h ON h.name = rt.color_name
LEFT JOIN ascents a ON a.route_id = rt.id AND a.participant_id = ?2
WHERE rt.event_id = ?1 AND (a.id IS NOT NULL
       OR EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id AND rc.category_id = ?3)
       OR NOT EXISTS (SELECT 1 FROM route_categories rc WHERE rc.route_id = rt.id))
ORDER BY rt.id)SQL");
    s.bind(1, eventId).bind(2, participantId).bind(3, categoryId);
    while (s.step()) {
        const std::string status = s.isNull(6) ? "" : s.text(6);
        const std::string color =
            s.isNull(2) ? "128,128,128" : str(s.integer(2)) + "," + str(s.integer(3)) + "," + str(s.integer(4));
        const int64_t scored = status == "flashed" ? s.integer(8) : status == "completed" ? s.integer(7) : 0;
        routes.push_back(json{{"id", str(s.integer(0))},
                              {"name", s.text(1)},
                              {"color", color},
                              {"color_name", s.text(5)},
                              {"status", status},
                              {"points_scored", status.empty() ? "" : str(scored)},
                              {"points_scored_verbose", status.empty() ? "-" : pointsText(scored)},
                              {"timestamp", s.isNull(9) ? "" : minutes(s.text(9))}});
    }

    json milestones = json::array();
    for (const auto& m : milestonesOf(c.db, eventId)) {
        auto hit = disqualified ? decltype(reached(c.db, eventId, m)){} : reached(c.db, eventId, m, participantId);
        const bool done = !hit.empty();
        milestones.push_back(json{{"milestone_id", str(m.id)},
                                  {"milestone_name", m.name},
                                  {"milestone_type_id", str(m.type)},
                                  {"parameter", str(m.parameter)},
                                  {"timestamp", done ? minutes(hit.front().second) : ""},
                                  {"image", m.kind + (done ? ".png" : "_disabled.png")}});
    }

    json data = {
        {"category_id", str(categoryId)},
        {"category_name", categoryName},
        {"disqualified", disqualified ? "1" : "0"},
        {"scoreboard", {{"ranking", standing.ranking}, {"total_points", standing.totalPoints}, {"routes", routes}}},
        {"milestones", milestones}};
    return json{{"success", "true"}, {"data", data}};
}

json disqualify(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t reg = registration(c, eventId, c.id("participant_id"));
    c.db.run("UPDATE registrations SET disqualified = 1 WHERE id = ?", reg);
    return ok("Participant disqualified.");
}

// Undoes a disqualification: the participant is ranked again with the
// points they had, which the ascents kept all along.
json reinstate(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t reg = registration(c, eventId, c.id("participant_id"));
    if (c.db.run("UPDATE registrations SET disqualified = 0 WHERE id = ? AND disqualified <> 0", reg) == 0)
        return refuse("The participant is not disqualified.");
    return ok("Disqualification undone.");
}

json updateCategory(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    const int64_t reg = registration(c, eventId, c.id("participant_user_id"));
    const int64_t categoryId = c.id("category_id");
    if (categoryEvent(c, categoryId) != eventId)
        return refuse("The category is not one of this event.");
    // Ascents belong to the participant and the route, so they move along.
    c.db.run("UPDATE registrations SET category_id = ? WHERE id = ?", categoryId, reg);
    return ok("Category changed.");
}

json rejectRoute(Ctx& c) {
    const int64_t routeId = c.id("route_id");
    const int64_t eventId = routeEvent(c, routeId);
    const int64_t participantId = c.id("participant_id");
    registration(c, eventId, participantId);
    if (c.db.run("DELETE FROM ascents WHERE participant_id = ? AND route_id = ?", participantId, routeId) == 0)
        return refuse("The participant has not logged this route.");
    return ok("Route rejected.");
}

} // namespace

Standing standingOf(Db& db, int64_t registrationId) {
    Stmt r(db, "SELECT event_id, category_id, disqualified, total_points FROM registrations WHERE id = ?");
    r.with(registrationId);
    if (!r.step())
        return {};
    const int64_t points = r.integer(3);
    if (r.integer(2) != 0)
        return {str(points), "DQ"};
    // The rank the standings give: one more than those of the category ahead.
    const int64_t ahead = db.queryInt("SELECT COUNT(*) FROM registrations WHERE event_id = ? AND category_id = ? "
                                      "AND disqualified = 0 AND total_points > ?",
                                      r.integer(0), r.integer(1), points)
                              .value_or(0);
    return {str(points), str(1 + ahead)};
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
