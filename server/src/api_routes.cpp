#include "api_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace topout::server {

namespace {
constexpr size_t kNameMax = 200, kCategoryDescriptionMax = 2000, kShortMax = 100;
constexpr int64_t kPointsMax = 1000000;
constexpr int64_t kMaxRowsPerEvent = 2000;

std::string rgbText(Stmt& s, int col) {
    if (s.isNull(col))
        return "128,128,128";
    return str(s.integer(col)) + "," + str(s.integer(col + 1)) + "," + str(s.integer(col + 2));
}

void limitRows(Ctx& c, const char* table, int64_t eventId) {
    auto n = c.db.queryInt(std::string("SELECT COUNT(*) FROM ") + table + " WHERE event_id = ?", eventId);
    if (n.value_or(0) >= kMaxRowsPerEvent)
        throw Invalid{"The event has too many entries of this kind."};
}
} // namespace

// ---- records -------------------------------------------------------------

json routeJson(Db& db, int64_t routeId) {
    Stmt s(db, "SELECT id, event_id, name, difficulty, color_name, v_scale, font_scale, points, "
               "points_when_flashed, picture FROM routes WHERE id = ?");
    s.with(routeId);
    if (!s.step())
        return nullptr;
    auto optional = [&](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
    json categories = json::array();
    Stmt rc(db, "SELECT x.id, x.name FROM route_categories rc JOIN categories x ON x.id = rc.category_id "
                "WHERE rc.route_id = ? ORDER BY rc.position");
    rc.with(routeId);
    while (rc.step())
        categories.push_back(json{{"id", str(rc.integer(0))}, {"name", rc.text(1)}});
    // Who logged it: the app asks before changing the points under them.
    Stmt logged(db, "SELECT COUNT(*), COALESCE(SUM(status = 'flashed'), 0) FROM ascents WHERE route_id = ?");
    logged.with(routeId);
    const bool counted = logged.step();
    return json{{"id", str(s.integer(0))},
                {"event_id", str(s.integer(1))},
                {"name", s.text(2)},
                {"difficulty", optional(3)},
                {"color_name", s.text(4)},
                {"v_scale", optional(5)},
                {"font_scale", optional(6)},
                {"points", str(s.integer(7))},
                {"points_when_flashed", str(s.integer(8))},
                {"picture", optional(9)},
                {"categories", categories},
                {"logged_by", str(counted ? logged.integer(0) : 0)},
                {"flashed_by", str(counted ? logged.integer(1) : 0)}};
}

json categoryJson(Db& db, int64_t categoryId) {
    Stmt s(db, "SELECT id, event_id, name, description, fee, seats FROM categories WHERE id = ?");
    s.with(categoryId);
    if (!s.step())
        return nullptr;
    return json{{"id", str(s.integer(0))}, {"event_id", str(s.integer(1))},
                {"name", s.text(2)},       {"description", s.text(3)},
                {"fee", s.text(4)},        {"seats", s.text(5)}};
}

json milestoneJson(Db& db, int64_t milestoneId) {
    Stmt s(db, "SELECT id, event_id, milestone_type_id, name, parameter FROM milestones WHERE id = ?");
    s.with(milestoneId);
    if (!s.step())
        return nullptr;
    return json{{"id", str(s.integer(0))},
                {"event_id", str(s.integer(1))},
                {"milestone_type_id", s.isNull(2) ? json(nullptr) : json(str(s.integer(2)))},
                {"name", s.text(3)},
                {"parameter", str(s.integer(4))}};
}

namespace {

// ---- colours and routes --------------------------------------------------

json colors(Ctx& c) {
    json list = json::array();
    Stmt s(c.db, "SELECT name, red, green, blue, color_order FROM hold_colors ORDER BY color_order, id");
    while (s.step()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)),
                      static_cast<int>(s.integer(3)));
        list.push_back(
            json{{"name", s.text(0)}, {"rgb", rgbText(s, 1)}, {"hex", hex}, {"color_order", str(s.integer(4))}});
    }
    return json{{"success", "true"}, {"data", list}};
}

json routesOf(Db& db, int64_t eventId, const std::string& colorName = {}) {
    json list = json::array();
    Stmt s(db, colorName.empty() ? "SELECT id FROM routes WHERE event_id = ? ORDER BY id"
                                 : "SELECT id FROM routes WHERE event_id = ? AND color_name = ? COLLATE NOCASE "
                                   "ORDER BY id");
    s.bind(1, eventId);
    if (!colorName.empty())
        s.bind(2, colorName);
    while (s.step())
        list.push_back(routeJson(db, s.integer(0)));
    return list;
}

json getRoutes(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    return json{{"success", "true"}, {"data", routesOf(c.db, eventId)}};
}

json addRoute(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    limitRows(c, "routes", eventId);
    const int64_t n = c.db.queryInt("SELECT COUNT(*) FROM routes WHERE event_id = ?", eventId).value_or(0);
    const std::string color =
        c.db.queryText("SELECT name FROM hold_colors ORDER BY color_order, id LIMIT 1").value_or("Unknown");
    c.db.run("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) VALUES (?, ?, ?, 0, 0)",
             eventId, "Route " + str(n + 1), color);
    return json{{"success", "true"}, {"msg", "Route added."}, {"data", routeJson(c.db, c.db.lastInsertId())}};
}

std::string knownColor(Ctx& c, const std::string& name) {
    auto canonical = c.db.queryText("SELECT name FROM hold_colors WHERE name = ?", name);
    if (!canonical)
        throw Invalid{"Unknown hold colour."};
    return *canonical;
}

json saveRoute(Ctx& c) {
    const int64_t routeId = c.id("id");
    const int64_t eventId = routeEvent(c, routeId);
    if (c.opt("event_id", str(eventId)) != str(eventId))
        forbidden();
    const std::string name = checkedText(c, "name", "Name", kNameMax, true);
    const std::string color = knownColor(c, c.need("color_name"));
    const int64_t points = checkedNumber(c.need("points"), "Points", kPointsMax);
    const int64_t flash = checkedNumber(c.need("points_when_flashed"), "Flash points", kPointsMax);

    // Category identifiers, comma separated, each a category of the route's event.
    std::vector<int64_t> categories;
    const std::string list = c.opt("categories");
    size_t pos = 0;
    while (pos < list.size()) {
        size_t comma = list.find(',', pos);
        std::string piece = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? list.size() : comma + 1;
        const int64_t id = checkedNumber(piece, "Category", INT64_MAX / 10);
        if (categoryEvent(c, id) != eventId)
            throw Invalid{"A category of another event was given."};
        if (std::find(categories.begin(), categories.end(), id) == categories.end())
            categories.push_back(id);
    }

    // The table sends these four empty on every save; empty keeps what is stored.
    std::vector<std::pair<const char*, std::string>> extras;
    for (const char* key : {"difficulty", "v_scale", "font_scale", "picture"}) {
        std::string v = c.opt(key);
        checkText(v, key, kShortMax * 10, false);
        if (!v.empty())
            extras.emplace_back(key, v);
    }
    c.db.run("UPDATE routes SET name = ?, color_name = ?, points = ?, points_when_flashed = ? WHERE id = ?", name,
             color, points, flash, routeId);
    for (const auto& [key, v] : extras)
        c.db.run(std::string("UPDATE routes SET ") + key + " = ? WHERE id = ?", v, routeId);
    c.db.run("DELETE FROM route_categories WHERE route_id = ?", routeId);
    for (size_t i = 0; i < categories.size(); ++i)
        c.db.run("INSERT INTO route_categories (route_id, category_id, position) VALUES (?, ?, ?)", routeId,
                 categories[i], static_cast<int64_t>(i));
    return ok("Route saved.");
}

json deleteRoute(Ctx& c) {
    const int64_t routeId = c.id("id");
    routeEvent(c, routeId);
    if (c.db.queryInt("SELECT 1 FROM ascents WHERE route_id = ? LIMIT 1", routeId))
        return refuse("Participants logged this route; it cannot be deleted.");
    c.db.run("DELETE FROM routes WHERE id = ?", routeId);
    return ok("Route deleted.");
}

json routePointsForColor(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const std::string color = knownColor(c, c.need("color"));
    const int64_t points = checkedNumber(c.need("points_top"), "Points", kPointsMax);
    const int64_t flash = checkedNumber(c.need("points_flash"), "Flash points", kPointsMax);
    c.db.run("UPDATE routes SET points = ?, points_when_flashed = ? WHERE event_id = ? AND color_name = ?", points,
             flash, eventId, color);
    return json{{"success", "true"}, {"data", routesOf(c.db, eventId, color)}};
}

// ---- categories ----------------------------------------------------------

json getCategories(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    json list = json::array();
    Stmt s(c.db, "SELECT id FROM categories WHERE event_id = ? ORDER BY id");
    s.with(eventId);
    while (s.step())
        list.push_back(categoryJson(c.db, s.integer(0)));
    return json{{"success", "true"}, {"data", list}};
}

json addCategory(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    limitRows(c, "categories", eventId);
    c.db.run("INSERT INTO categories (event_id, name, description, fee, seats) VALUES (?, 'New category', '', '0', "
             "'0')",
             eventId);
    return json{{"success", "true"}, {"msg", "Category added."}, {"data", categoryJson(c.db, c.db.lastInsertId())}};
}

json saveCategory(Ctx& c) {
    const int64_t categoryId = c.id("id");
    const int64_t eventId = categoryEvent(c, categoryId);
    if (c.opt("event_id", str(eventId)) != str(eventId))
        forbidden();
    const std::string name = checkedText(c, "name", "Name", kNameMax, true);
    const std::string description = checkedText(c, "description", "Description", kCategoryDescriptionMax, false, true);
    const std::string fee = checkedText(c, "fee", "Fee", kShortMax, false);
    if (!fee.empty())
        checkAmount(fee, "Fee");
    const std::string seats = c.need("seats");
    if (!seats.empty())
        checkedNumber(seats, "Seats", 1000000);
    c.db.run("UPDATE categories SET name = ?, description = ?, fee = ?, seats = ? WHERE id = ?", name, description, fee,
             seats, categoryId);
    return ok("Category saved.");
}

json deleteCategory(Ctx& c) {
    const int64_t categoryId = c.id("id");
    categoryEvent(c, categoryId);
    if (c.db.queryInt("SELECT 1 FROM route_categories WHERE category_id = ? LIMIT 1", categoryId))
        return refuse("Routes use this category; it cannot be deleted.");
    if (c.db.queryInt("SELECT 1 FROM registrations WHERE category_id = ? LIMIT 1", categoryId))
        return refuse("Participants are registered in this category; it cannot be deleted.");
    c.db.run("DELETE FROM categories WHERE id = ?", categoryId);
    return ok("Category deleted.");
}

// ---- milestones ----------------------------------------------------------

json milestoneTypes(Ctx& c) {
    json list = json::array();
    Stmt s(c.db, "SELECT id, str_id, name FROM milestone_types ORDER BY id");
    while (s.step())
        list.push_back(json{{"id", str(s.integer(0))}, {"str_id", s.text(1)}, {"name", s.text(2)}});
    return json{{"success", "true"}, {"data", list}};
}

json getMilestones(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    json list = json::array();
    Stmt s(c.db, "SELECT id FROM milestones WHERE event_id = ? ORDER BY id");
    s.with(eventId);
    while (s.step())
        list.push_back(milestoneJson(c.db, s.integer(0)));
    return json{{"success", "true"}, {"data", list}};
}

json addMilestone(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    limitRows(c, "milestones", eventId);
    c.db.run("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) VALUES (?, 1, 'New milestone', "
             "100)",
             eventId);
    return json{{"success", "true"}, {"msg", "Milestone added."}, {"data", milestoneJson(c.db, c.db.lastInsertId())}};
}

json saveMilestone(Ctx& c) {
    const int64_t milestoneId = c.id("milestone_id");
    milestoneEvent(c, milestoneId);
    std::string type = c.need("milestone_type_id");
    if (type.empty() || type == "null")
        type = "1"; // the rule shown for a milestone without one
    const int64_t typeId = checkedNumber(type, "Rule", 1000);
    if (!c.db.queryInt("SELECT 1 FROM milestone_types WHERE id = ?", typeId))
        throw Invalid{"Unknown rule."};
    const std::string name = checkedText(c, "name", "Name", kNameMax, true);
    const int64_t max = typeId == 1 ? 999999 : 99;
    const int64_t parameter = checkedNumber(c.need("parameter"), "Parameter", max);
    c.db.run("UPDATE milestones SET milestone_type_id = ?, name = ?, parameter = ? WHERE id = ?", typeId, name,
             parameter, milestoneId);
    return ok("Milestone saved.");
}

json deleteMilestone(Ctx& c) {
    const int64_t milestoneId = c.id("milestone_id");
    milestoneEvent(c, milestoneId);
    c.db.run("DELETE FROM milestones WHERE id = ?", milestoneId);
    return ok("Milestone deleted.");
}

} // namespace

void addRouteOperations(OperationTable& t) {
    t.emplace("get_colors", Operation{.fn = colors, .changes = Changes::Nothing});
    t.emplace("get_routes", Operation{.fn = getRoutes, .changes = Changes::Nothing});
    t.emplace("add_route", Operation{.fn = addRoute});
    t.emplace("save_route", Operation{.fn = saveRoute, .answersSuccess = true});
    t.emplace("delete_route", Operation{.fn = deleteRoute, .answersSuccess = true});
    t.emplace("update_route_points_for_color", Operation{.fn = routePointsForColor});
    t.emplace("get_categories", Operation{.fn = getCategories, .changes = Changes::Nothing});
    t.emplace("add_category", Operation{.fn = addCategory});
    t.emplace("save_category", Operation{.fn = saveCategory, .answersSuccess = true});
    t.emplace("delete_category", Operation{.fn = deleteCategory, .answersSuccess = true});
    t.emplace("get_milestone_types", Operation{.fn = milestoneTypes, .changes = Changes::Nothing});
    t.emplace("get_milestones", Operation{.fn = getMilestones, .changes = Changes::Nothing});
    t.emplace("add_milestone", Operation{.fn = addMilestone});
    t.emplace("save_milestone", Operation{.fn = saveMilestone, .answersSuccess = true});
    t.emplace("delete_milestone", Operation{.fn = deleteMilestone, .answersSuccess = true});
}

} // namespace topout::server
