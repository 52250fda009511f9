#include "api_internal.h"

#include "setup_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace topout::server {

namespace {
constexpr size_t kNameMax = 200, kCategoryDescriptionMax = 2000, kShortMax = 100;
constexpr int64_t kPointsMax = 1000000;
// Counted per table: an event can hold 2000 routes and also 2000 categories and 2000 milestones.
constexpr int64_t kMaxRowsPerEvent = 2000;

void limitRows(int64_t count) {
    if (count >= kMaxRowsPerEvent)
        throw Invalid{"The event has too many entries of this kind."};
}

json optionalText(const std::optional<std::string>& v) {
    return v ? json(*v) : json(nullptr);
}

json routeRecord(const SetupStore::Route& r) {
    json categories = json::array();
    for (const auto& x : r.categories)
        categories.push_back(json{{"id", str(x.id)}, {"name", x.name}});
    // Who logged it: the app asks before changing the points under them.
    return json{{"id", str(r.id)},
                {"event_id", str(r.eventId)},
                {"name", r.name},
                {"difficulty", optionalText(r.difficulty)},
                {"color_name", r.colorName},
                {"v_scale", optionalText(r.vScale)},
                {"font_scale", optionalText(r.fontScale)},
                {"points", str(r.points)},
                {"points_when_flashed", str(r.flashPoints)},
                {"picture", optionalText(r.picture)},
                {"categories", categories},
                {"logged_by", str(r.loggedBy)},
                {"flashed_by", str(r.flashedBy)},
                {"judged", r.judged ? "1" : "0"}};
}

json categoryRecord(const SetupStore::Category& x) {
    return json{{"id", str(x.id)}, {"event_id", str(x.eventId)},
                {"name", x.name},  {"description", x.description},
                {"fee", x.fee},    {"seats", x.seats}};
}

json milestoneRecord(const SetupStore::Milestone& m) {
    return json{{"id", str(m.id)},
                {"event_id", str(m.eventId)},
                {"milestone_type_id", m.typeId ? json(str(*m.typeId)) : json(nullptr)},
                {"name", m.name},
                {"parameter", str(m.parameter)}};
}
} // namespace

// ---- records -------------------------------------------------------------

json routeJson(Db& db, int64_t routeId) {
    auto r = SetupStore(db).route(routeId);
    return r ? routeRecord(*r) : json(nullptr);
}

json categoryJson(Db& db, int64_t categoryId) {
    auto x = SetupStore(db).category(categoryId);
    return x ? categoryRecord(*x) : json(nullptr);
}

json milestoneJson(Db& db, int64_t milestoneId) {
    auto m = SetupStore(db).milestone(milestoneId);
    return m ? milestoneRecord(*m) : json(nullptr);
}

namespace {

// ---- colours and routes --------------------------------------------------

json colors(Ctx& c) {
    json list = json::array();
    for (const auto& h : SetupStore(c.db).holdColors()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", h.red, h.green, h.blue);
        list.push_back(json{{"name", h.name},
                            {"rgb", str(h.red) + "," + str(h.green) + "," + str(h.blue)},
                            {"hex", hex},
                            {"color_order", str(h.order)}});
    }
    return json{{"success", "true"}, {"data", list}};
}

json routesOf(Db& db, int64_t eventId, const std::optional<std::string>& colorName = std::nullopt) {
    json list = json::array();
    for (const auto& r : SetupStore(db).routes(eventId, colorName))
        list.push_back(routeRecord(r));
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
    SetupStore store(c.db);
    const int64_t n = store.routeCount(eventId);
    limitRows(n);
    const std::string color = store.firstHoldColorName().value_or("Unknown");
    const int64_t routeId = store.addRoute(eventId, "Route " + str(n + 1), color);
    return json{{"success", "true"}, {"msg", "Route added."}, {"data", routeJson(c.db, routeId)}};
}

std::string knownColor(SetupStore& store, const std::string& name) {
    auto canonical = store.holdColorName(name);
    if (!canonical)
        throw Invalid{"Unknown hold colour."};
    return *canonical;
}

json saveRoute(Ctx& c) {
    const int64_t routeId = c.id("id");
    const int64_t eventId = routeEvent(c, routeId);
    if (c.opt("event_id", str(eventId)) != str(eventId))
        forbidden();
    SetupStore store(c.db);
    SetupStore::RouteEdit edit;
    edit.name = checkedText(c, "name", "Name", kNameMax, true);
    edit.colorName = knownColor(store, c.need("color_name"));
    edit.points = checkedNumber(c.need("points"), "Points", kPointsMax);
    edit.flashPoints = checkedNumber(c.need("points_when_flashed"), "Flash points", kPointsMax);

    // Category identifiers, comma separated, each a category of the route's event.
    const std::string list = c.opt("categories");
    size_t pos = 0;
    while (pos < list.size()) {
        size_t comma = list.find(',', pos);
        std::string piece = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? list.size() : comma + 1;
        const int64_t id = checkedNumber(piece, "Category", INT64_MAX / 10);
        if (categoryEvent(c, id) != eventId)
            throw Invalid{"A category of another event was given."};
        if (std::find(edit.categories.begin(), edit.categories.end(), id) == edit.categories.end())
            edit.categories.push_back(id);
    }

    // The table sends these four empty on every save; empty keeps what is stored.
    for (auto [key, value] : {std::pair{"difficulty", &edit.difficulty}, std::pair{"v_scale", &edit.vScale},
                              std::pair{"font_scale", &edit.fontScale}, std::pair{"picture", &edit.picture}}) {
        std::string v = c.opt(key);
        checkText(v, key, kShortMax * 10, false);
        if (!v.empty())
            *value = std::move(v);
    }
    // Sent only when the user changed it; without it the route keeps its value.
    if (const std::string judged = c.opt("judged"); !judged.empty()) {
        if (judged != "0" && judged != "1")
            throw Invalid{"judged must be \"1\" or \"0\"."};
        edit.judged = judged == "1";
    }
    store.saveRoute(routeId, edit);
    return ok("Route saved.");
}

json deleteRoute(Ctx& c) {
    const int64_t routeId = c.id("id");
    routeEvent(c, routeId);
    SetupStore store(c.db);
    if (store.routeLogged(routeId))
        return refuse("Participants logged this route; it cannot be deleted.");
    store.deleteRoute(routeId);
    return ok("Route deleted.");
}

json routePointsForColor(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    SetupStore store(c.db);
    const std::string color = knownColor(store, c.need("color"));
    const int64_t points = checkedNumber(c.need("points_top"), "Points", kPointsMax);
    const int64_t flash = checkedNumber(c.need("points_flash"), "Flash points", kPointsMax);
    store.setColorPoints(eventId, color, points, flash);
    return json{{"success", "true"}, {"data", routesOf(c.db, eventId, color)}};
}

// ---- categories ----------------------------------------------------------

json getCategories(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    json list = json::array();
    for (const auto& x : SetupStore(c.db).categories(eventId))
        list.push_back(categoryRecord(x));
    return json{{"success", "true"}, {"data", list}};
}

json addCategory(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    SetupStore store(c.db);
    limitRows(store.categoryCount(eventId));
    const int64_t categoryId = store.addCategory(eventId);
    return json{{"success", "true"}, {"msg", "Category added."}, {"data", categoryJson(c.db, categoryId)}};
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
    SetupStore(c.db).saveCategory(categoryId, name, description, fee, seats);
    return ok("Category saved.");
}

json deleteCategory(Ctx& c) {
    const int64_t categoryId = c.id("id");
    categoryEvent(c, categoryId);
    SetupStore store(c.db);
    if (store.categoryHasRoutes(categoryId))
        return refuse("Routes use this category; it cannot be deleted.");
    if (store.categoryHasRegistrations(categoryId))
        return refuse("Participants are registered in this category; it cannot be deleted.");
    store.deleteCategory(categoryId);
    return ok("Category deleted.");
}

// ---- milestones ----------------------------------------------------------

// The largest parameter of a milestone of rule kind `typeId`: points scored
// (1, which a milestone without a kind is saved as) up to 999999, routes
// topped or flashed (2, 3) up to 99; no other kind is saved. The
// administrators' app caps what is typed by the same rule
// (MilestoneType::parameterCap); the two change together.
int64_t milestoneParameterCap(int64_t typeId) {
    return typeId == 1 ? 999999 : 99;
}

json milestoneTypes(Ctx& c) {
    json list = json::array();
    for (const auto& t : SetupStore(c.db).milestoneTypes())
        list.push_back(json{{"id", str(t.id)}, {"str_id", t.strId}, {"name", t.name}});
    return json{{"success", "true"}, {"data", list}};
}

json getMilestones(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    json list = json::array();
    for (const auto& m : SetupStore(c.db).milestones(eventId))
        list.push_back(milestoneRecord(m));
    return json{{"success", "true"}, {"data", list}};
}

json addMilestone(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    SetupStore store(c.db);
    limitRows(store.milestoneCount(eventId));
    const int64_t milestoneId = store.addMilestone(eventId);
    return json{{"success", "true"}, {"msg", "Milestone added."}, {"data", milestoneJson(c.db, milestoneId)}};
}

json saveMilestone(Ctx& c) {
    const int64_t milestoneId = c.id("milestone_id");
    milestoneEvent(c, milestoneId);
    std::string type = c.need("milestone_type_id");
    if (type.empty() || type == "null")
        type = "1"; // the rule shown for a milestone without one
    const int64_t typeId = checkedNumber(type, "Rule", 1000);
    SetupStore store(c.db);
    if (!store.milestoneTypeExists(typeId))
        throw Invalid{"Unknown rule."};
    const std::string name = checkedText(c, "name", "Name", kNameMax, true);
    const int64_t parameter = checkedNumber(c.need("parameter"), "Parameter", milestoneParameterCap(typeId));
    store.saveMilestone(milestoneId, typeId, name, parameter);
    return ok("Milestone saved.");
}

json deleteMilestone(Ctx& c) {
    const int64_t milestoneId = c.id("milestone_id");
    milestoneEvent(c, milestoneId);
    SetupStore(c.db).deleteMilestone(milestoneId);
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
