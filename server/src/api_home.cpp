#include "api_internal.h"

#include <map>

namespace topout::server {
namespace {

constexpr size_t kGymNameMax = 200, kAddressMax = 500, kPlaceMax = 200;

json gymJson(Stmt& s) {
    return json{{"id", str(s.integer(0))}, {"name", s.text(1)},    {"adress", s.text(2)},
                {"city", s.text(3)},       {"country", s.text(4)}, {"location", formatLocation(s.real(5), s.real(6))}};
}

constexpr const char* kGymColumns = "SELECT id, name, address, city, country, latitude, longitude FROM gyms ";

json myGyms(Ctx& c) {
    json list = json::array();
    Stmt s(c.db, std::string(kGymColumns) + "WHERE user_id = ? ORDER BY id");
    s.with(c.userId);
    while (s.step())
        list.push_back(gymJson(s));
    return json{{"success", "true"}, {"data", list}};
}

json gymEvents(Ctx& c) {
    json list = json::array();
    const std::string raw = c.need("gym_id");
    // An account without gyms asks with an empty id; a gym deleted meanwhile has no events either.
    if (raw.empty())
        return json{{"success", "true"}, {"data", list}};
    const int64_t gymId = c.id("gym_id");
    if (c.db.queryInt("SELECT 1 FROM gyms WHERE id = ?", gymId))
        ownGym(c, gymId);
    Stmt s(c.db, "SELECT id, name, start_date, end_date, url, scoring_type, published, badge FROM events "
                 "WHERE gym_id = ? ORDER BY start_date DESC, id DESC");
    s.with(gymId);
    while (s.step()) {
        list.push_back(json{{"id", str(s.integer(0))},
                            {"event_name", s.text(1)},
                            {"start_date", s.text(2)},
                            {"end_date", s.text(3)},
                            {"url", s.text(4)},
                            {"scoring_type", s.text(5)},
                            {"published", str(s.integer(6))},
                            {"badge", c.req.publicBase + "/app/uploads/events/" + s.text(7)}});
    }
    return json{{"success", "true"}, {"data", list}};
}

json getGym(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    Stmt s(c.db, std::string(kGymColumns) + "WHERE id = ?");
    s.with(gymId);
    s.step();
    return json{{"success", "true"}, {"data", gymJson(s)}};
}

struct GymFields {
    std::string name, address, city, country;
    double lat, lng;
};

GymFields gymFields(Ctx& c) {
    GymFields f;
    f.name = checkedText(c, "name", "Name", kGymNameMax, true);
    f.address = checkedText(c, "address", "Address", kAddressMax, false);
    f.city = checkedText(c, "city", "City", kPlaceMax, false);
    f.country = checkedText(c, "country", "Country", kPlaceMax, false);
    std::tie(f.lat, f.lng) = checkedLocation(c.need("location"));
    return f;
}

json saveGym(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    GymFields f = gymFields(c);
    c.db.run("UPDATE gyms SET name = ?, address = ?, city = ?, country = ?, latitude = ?, longitude = ? "
             "WHERE id = ?",
             f.name, f.address, f.city, f.country, f.lat, f.lng, gymId);
    return ok("Gym saved.");
}

json addNewGym(Ctx& c) {
    GymFields f = gymFields(c);
    if (c.db.queryInt("SELECT COUNT(*) FROM gyms WHERE user_id = ?", c.userId).value_or(0) >= 1000)
        throw Invalid{"This account has too many gyms."};
    c.db.run("INSERT INTO gyms (user_id, name, address, city, country, latitude, longitude) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             c.userId, f.name, f.address, f.city, f.country, f.lat, f.lng);
    return json{{"success", "true"}, {"msg", "Gym added."}, {"data", {{"gym_id", str(c.db.lastInsertId())}}}};
}

json deleteGym(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    if (c.db.queryInt("SELECT 1 FROM registrations r JOIN events e ON e.id = r.event_id WHERE e.gym_id = ? LIMIT 1",
                      gymId))
        return refuse("The gym has events with participants; it cannot be deleted.");
    c.db.run("DELETE FROM gyms WHERE id = ?", gymId);
    return ok("Gym deleted.");
}

json createNewEvent(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    c.db.run("INSERT INTO events (gym_id, name, start_date, end_date, scoring_type) VALUES "
             "(?, 'NewEvent', strftime('%Y-%m-%d 09:00', 'now', 'localtime', '+7 days'), "
             "strftime('%Y-%m-%d 18:00', 'now', 'localtime', '+7 days'), 'points')",
             gymId);
    const int64_t eventId = c.db.lastInsertId();
    return json{{"success", "true"}, {"msg", "Event created."}, {"data", {{"event_id", eventId}}}};
}

json duplicateLastEvent(Ctx& c) {
    const int64_t gymId = c.id("gym_id");
    ownGym(c, gymId);
    auto last = c.db.queryInt("SELECT id FROM events WHERE gym_id = ? ORDER BY id DESC LIMIT 1", gymId);
    if (!last)
        throw Invalid{"This gym has no event to duplicate."};
    const int64_t from = *last;
    std::string name = c.db.queryText("SELECT name FROM events WHERE id = ?", from).value_or("");
    if (name.size() < 190)
        name += " (copy)";
    c.db.run("INSERT INTO events (gym_id, name, description, terms_and_conditions, url, start_date, end_date, "
             "scoring_type, requires_checkin, published, badge) "
             "SELECT gym_id, ?, description, terms_and_conditions, url, start_date, end_date, scoring_type, "
             "requires_checkin, 0, badge FROM events WHERE id = ?",
             name, from);
    const int64_t to = c.db.lastInsertId();

    std::map<int64_t, int64_t> categoryIds;
    {
        Stmt s(c.db, "SELECT id FROM categories WHERE event_id = ? ORDER BY id");
        s.with(from);
        while (s.step()) {
            c.db.run("INSERT INTO categories (event_id, name, description, fee, seats) "
                     "SELECT ?, name, description, fee, seats FROM categories WHERE id = ?",
                     to, s.integer(0));
            categoryIds[s.integer(0)] = c.db.lastInsertId();
        }
    }
    {
        Stmt s(c.db, "SELECT id FROM routes WHERE event_id = ? ORDER BY id");
        s.with(from);
        while (s.step()) {
            const int64_t oldRoute = s.integer(0);
            c.db.run("INSERT INTO routes (event_id, name, difficulty, color_name, v_scale, font_scale, points, "
                     "points_when_flashed, picture) SELECT ?, name, difficulty, color_name, v_scale, font_scale, "
                     "points, points_when_flashed, picture FROM routes WHERE id = ?",
                     to, oldRoute);
            const int64_t newRoute = c.db.lastInsertId();
            Stmt rc(c.db, "SELECT category_id, position FROM route_categories WHERE route_id = ?");
            rc.with(oldRoute);
            while (rc.step())
                c.db.run("INSERT INTO route_categories (route_id, category_id, position) VALUES (?, ?, ?)", newRoute,
                         categoryIds.at(rc.integer(0)), rc.integer(1));
        }
    }
    c.db.run("INSERT INTO milestones (event_id, milestone_type_id, name, parameter) "
             "SELECT ?, milestone_type_id, name, parameter FROM milestones WHERE event_id = ? ORDER BY id",
             to, from);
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
