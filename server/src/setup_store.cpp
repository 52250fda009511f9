#include "setup_store.h"

#include <unordered_map>

namespace topout::server {

namespace {

constexpr const char* kRouteColumns = "SELECT id, event_id, name, difficulty, color_name, v_scale, font_scale, "
                                      "points, points_when_flashed, picture, judged FROM routes ";

SetupStore::Route routeRow(const Stmt& s) {
    SetupStore::Route r;
    r.id = s.integer(0);
    r.eventId = s.integer(1);
    r.name = s.text(2);
    r.difficulty = s.optText(3);
    r.colorName = s.text(4);
    r.vScale = s.optText(5);
    r.fontScale = s.optText(6);
    r.points = s.integer(7);
    r.flashPoints = s.integer(8);
    r.picture = s.optText(9);
    r.judged = s.integer(10) != 0;
    return r;
}

SetupStore::Category categoryRow(const Stmt& s) {
    return {s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4), s.text(5)};
}

SetupStore::Milestone milestoneRow(const Stmt& s) {
    return {s.integer(0), s.integer(1), s.isNull(2) ? std::nullopt : std::optional<int64_t>(s.integer(2)), s.text(3),
            s.integer(4)};
}

} // namespace

// ---- hold colours ----------------------------------------------------------

std::vector<SetupStore::HoldColor> SetupStore::holdColors() {
    std::vector<HoldColor> out;
    Stmt s(db_, "SELECT name, red, green, blue, color_order FROM hold_colors ORDER BY color_order, id");
    while (s.step())
        out.push_back({s.text(0), static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)),
                       static_cast<int>(s.integer(3)), s.integer(4)});
    return out;
}

std::optional<std::string> SetupStore::holdColorName(const std::string& name) {
    return db_.queryText("SELECT name FROM hold_colors WHERE lower(name) = lower(?)", name);
}

std::optional<std::string> SetupStore::firstHoldColorName() {
    return db_.queryText("SELECT name FROM hold_colors ORDER BY color_order, id LIMIT 1");
}

// ---- routes ----------------------------------------------------------------

void SetupStore::fillRoute(Route& r) {
    Stmt rc(db_, "SELECT x.id, x.name FROM route_categories rc JOIN categories x ON x.id = rc.category_id "
                 "WHERE rc.route_id = ? ORDER BY rc.position");
    rc.with(r.id);
    while (rc.step())
        r.categories.push_back({rc.integer(0), rc.text(1)});
    Stmt logged(db_, "SELECT COUNT(*), COALESCE(SUM(CASE WHEN status = 'flashed' THEN 1 ELSE 0 END), 0) "
                     "FROM ascents WHERE route_id = ?");
    logged.with(r.id);
    if (logged.step()) {
        r.loggedBy = logged.integer(0);
        r.flashedBy = logged.integer(1);
    }
}

std::optional<SetupStore::Route> SetupStore::route(int64_t routeId) {
    Stmt s(db_, std::string(kRouteColumns) + "WHERE id = ?");
    s.with(routeId);
    if (!s.step())
        return std::nullopt;
    Route r = routeRow(s);
    fillRoute(r);
    return r;
}

std::vector<SetupStore::Route> SetupStore::routes(int64_t eventId, const std::optional<std::string>& colorName) {
    std::vector<Route> out;
    std::unordered_map<int64_t, size_t> byId;
    {
        Stmt s(db_, std::string(kRouteColumns) +
                        (colorName ? "WHERE event_id = ? AND lower(color_name) = lower(?) ORDER BY id"
                                   : "WHERE event_id = ? ORDER BY id"));
        s.bind(1, eventId);
        if (colorName)
            s.bind(2, *colorName);
        while (s.step()) {
            byId.emplace(s.integer(0), out.size());
            out.push_back(routeRow(s));
        }
    }
    // The event's categories of routes and counts of ascents, each in one
    // statement rather than one a route: an event has dozens of routes.
    const auto of = [&](int64_t routeId) -> Route* {
        auto it = byId.find(routeId);
        return it == byId.end() ? nullptr : &out[it->second];
    };
    Stmt rc(db_, "SELECT rc.route_id, x.id, x.name FROM route_categories rc "
                 "JOIN categories x ON x.id = rc.category_id JOIN routes rt ON rt.id = rc.route_id "
                 "WHERE rt.event_id = ? ORDER BY rc.route_id, rc.position");
    rc.with(eventId);
    while (rc.step())
        if (Route* r = of(rc.integer(0)))
            r->categories.push_back({rc.integer(1), rc.text(2)});
    Stmt logged(db_, "SELECT a.route_id, COUNT(*), SUM(CASE WHEN a.status = 'flashed' THEN 1 ELSE 0 END) "
                     "FROM routes rt JOIN ascents a ON a.route_id = rt.id WHERE rt.event_id = ? GROUP BY a.route_id");
    logged.with(eventId);
    while (logged.step())
        if (Route* r = of(logged.integer(0))) {
            r->loggedBy = logged.integer(1);
            r->flashedBy = logged.integer(2);
        }
    return out;
}

int64_t SetupStore::routeCount(int64_t eventId) {
    return db_.queryInt("SELECT COUNT(*) FROM routes WHERE event_id = ?", eventId).value_or(0);
}

int64_t SetupStore::addRoute(int64_t eventId, const std::string& name, const std::string& colorName) {
    return *db_.queryInt("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) "
                         "VALUES (?, ?, ?, 0, 0) RETURNING id",
                         eventId, name, colorName);
}

void SetupStore::saveRoute(int64_t routeId, const RouteEdit& e) {
    db_.run("UPDATE routes SET name = ?, color_name = ?, points = ?, points_when_flashed = ?, "
            "difficulty = COALESCE(?, difficulty), v_scale = COALESCE(?, v_scale), "
            "font_scale = COALESCE(?, font_scale), picture = COALESCE(?, picture), judged = COALESCE(?, judged) "
            "WHERE id = ?",
            e.name, e.colorName, e.points, e.flashPoints, e.difficulty, e.vScale, e.fontScale, e.picture,
            e.judged ? std::optional<int64_t>(*e.judged ? 1 : 0) : std::nullopt, routeId);
    db_.run("DELETE FROM route_categories WHERE route_id = ?", routeId);
    for (size_t i = 0; i < e.categories.size(); ++i)
        db_.run("INSERT INTO route_categories (route_id, category_id, position) VALUES (?, ?, ?)", routeId,
                e.categories[i], static_cast<int64_t>(i));
}

bool SetupStore::routeLogged(int64_t routeId) {
    return db_.queryInt("SELECT 1 FROM ascents WHERE route_id = ? LIMIT 1", routeId).has_value();
}

void SetupStore::deleteRoute(int64_t routeId) {
    db_.run("DELETE FROM routes WHERE id = ?", routeId);
}

void SetupStore::setColorPoints(int64_t eventId, const std::string& colorName, int64_t points, int64_t flashPoints) {
    db_.run("UPDATE routes SET points = ?, points_when_flashed = ? WHERE event_id = ? AND color_name = ?", points,
            flashPoints, eventId, colorName);
}

// ---- categories ------------------------------------------------------------

std::optional<SetupStore::Category> SetupStore::category(int64_t categoryId) {
    Stmt s(db_, "SELECT id, event_id, name, description, fee, seats FROM categories WHERE id = ?");
    s.with(categoryId);
    if (!s.step())
        return std::nullopt;
    return categoryRow(s);
}

std::vector<SetupStore::Category> SetupStore::categories(int64_t eventId) {
    std::vector<Category> out;
    Stmt s(db_, "SELECT id, event_id, name, description, fee, seats FROM categories WHERE event_id = ? ORDER BY id");
    s.with(eventId);
    while (s.step())
        out.push_back(categoryRow(s));
    return out;
}

int64_t SetupStore::categoryCount(int64_t eventId) {
    return db_.queryInt("SELECT COUNT(*) FROM categories WHERE event_id = ?", eventId).value_or(0);
}

int64_t SetupStore::addCategory(int64_t eventId) {
    return *db_.queryInt("INSERT INTO categories (event_id, name, description, fee, seats) "
                         "VALUES (?, 'New category', '', '0', '0') RETURNING id",
                         eventId);
}

void SetupStore::saveCategory(int64_t categoryId, const std::string& name, const std::string& description,
                              const std::string& fee, const std::string& seats) {
    db_.run("UPDATE categories SET name = ?, description = ?, fee = ?, seats = ? WHERE id = ?", name, description, fee,
            seats, categoryId);
}

bool SetupStore::categoryHasRoutes(int64_t categoryId) {
    return db_.queryInt("SELECT 1 FROM route_categories WHERE category_id = ? LIMIT 1", categoryId).has_value();
}

bool SetupStore::categoryHasRegistrations(int64_t categoryId) {
    return db_.queryInt("SELECT 1 FROM registrations WHERE category_id = ? LIMIT 1", categoryId).has_value();
}

void SetupStore::deleteCategory(int64_t categoryId) {
    db_.run("DELETE FROM categories WHERE id = ?", categoryId);
}

// ---- milestones ------------------------------------------------------------

std::vector<SetupStore::MilestoneType> SetupStore::milestoneTypes() {
    std::vector<MilestoneType> out;
    Stmt s(db_, "SELECT id, str_id, name FROM milestone_types ORDER BY id");
    while (s.step())
        out.push_back({s.integer(0), s.text(1), s.text(2)});
    return out;
}

bool SetupStore::milestoneTypeExists(int64_t typeId) {
    return db_.queryInt("SELECT 1 FROM milestone_types WHERE id = ?", typeId).has_value();
}

std::optional<SetupStore::Milestone> SetupStore::milestone(int64_t milestoneId) {
    Stmt s(db_, "SELECT id, event_id, milestone_type_id, name, parameter FROM milestones WHERE id = ?");
    s.with(milestoneId);
    if (!s.step())
        return std::nullopt;
    return milestoneRow(s);
}

std::vector<SetupStore::Milestone> SetupStore::milestones(int64_t eventId) {
    std::vector<Milestone> out;
    Stmt s(db_, "SELECT id, event_id, milestone_type_id, name, parameter FROM milestones WHERE event_id = ? "
                "ORDER BY id");
    s.with(eventId);
    while (s.step())
        out.push_back(milestoneRow(s));
    return out;
}

int64_t SetupStore::milestoneCount(int64_t eventId) {
    return db_.queryInt("SELECT COUNT(*) FROM milestones WHERE event_id = ?", eventId).value_or(0);
}

int64_t SetupStore::addMilestone(int64_t eventId) {
    return *db_.queryInt("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) "
                         "VALUES (?, 1, 'New milestone', 100) RETURNING id",
                         eventId);
}

void SetupStore::saveMilestone(int64_t milestoneId, int64_t typeId, const std::string& name, int64_t parameter) {
    db_.run("UPDATE milestones SET milestone_type_id = ?, name = ?, parameter = ? WHERE id = ?", typeId, name,
            parameter, milestoneId);
}

void SetupStore::deleteMilestone(int64_t milestoneId) {
    db_.run("DELETE FROM milestones WHERE id = ?", milestoneId);
}

} // namespace topout::server
