#include "api_internal.h"

#include "crypto.h"
#include "images.h"
#include "tls_material.h"

namespace topout::server {
namespace {

constexpr size_t kEventNameMax = 200, kLongTextMax = 20000, kUrlMax = 2000;
constexpr int64_t kMaxBadgesPerUser = 500;

json eventSummary(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    Stmt e(c.db, "SELECT e.name, e.start_date, e.end_date, e.requires_checkin, e.published, e.scoring_type, "
                 "s.name FROM events e JOIN scoring_types s ON s.str_id = e.scoring_type WHERE e.id = ?");
    e.with(eventId);
    e.step();
    json categories = json::array();
    {
        Stmt s(c.db, "SELECT x.name, (SELECT COUNT(*) FROM registrations r WHERE r.category_id = x.id) "
                     "FROM categories x WHERE x.event_id = ? ORDER BY x.id");
        s.with(eventId);
        while (s.step())
            categories.push_back(json{{"category_name", s.text(0)}, {"participant_count", str(s.integer(1))}});
    }
    json routes = json::array();
    {
        Stmt s(c.db, "SELECT r.color_name, COUNT(*) FROM routes r LEFT JOIN hold_colors h ON h.name = r.color_name "
                     "WHERE r.event_id = ? GROUP BY r.color_name ORDER BY MIN(h.color_order), r.color_name");
        s.with(eventId);
        while (s.step())
            routes.push_back(json{{"color", s.text(0)}, {"route_count", str(s.integer(1))}});
    }
    json data = {{"name", e.text(0)},
                 {"start_date", e.text(1)},
                 {"end_date", e.text(2)},
                 {"requires_checkin", e.integer(3) ? "1" : "0"},
                 {"published", e.integer(4) ? "1" : "0"},
                 {"categories", categories},
                 {"routes", routes},
                 {"scoring_type", e.text(5)},
                 {"scoring_type_name", e.text(6)}};
    return json{{"success", "true"}, {"data", data}};
}

json publishEvent(Ctx& c) {
    const int64_t eventId = c.id("id");
    eventGym(c, eventId);
    const std::string status = c.need("published_status");
    if (status != "0" && status != "1")
        return refuse("published_status must be \"1\" or \"0\".");
    c.db.run("UPDATE events SET published = ? WHERE id = ?", status == "1" ? 1 : 0, eventId);
    return ok(status == "1" ? "Event published." : "Event unpublished.");
}

json recalculateEvent(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    // Drop what cannot count (ascents of participants no longer registered),
    // add every registration's total up again from its ascents (the database
    // keeps them up to date; this also mends a total edited by hand), and
    // stamp the event. Milestones are computed from the ascents on every read.
    c.db.run("DELETE FROM ascents WHERE route_id IN (SELECT id FROM routes WHERE event_id = ?1) "
             "AND participant_id NOT IN (SELECT participant_id FROM registrations WHERE event_id = ?1)",
             eventId);
    c.db.run("UPDATE registrations SET total_points = COALESCE((SELECT SUM(CASE a.status WHEN 'flashed' "
             "THEN rt.points_when_flashed ELSE rt.points END) FROM ascents a JOIN routes rt ON rt.id = a.route_id "
             "WHERE a.participant_id = registrations.participant_id AND rt.event_id = ?1), 0) WHERE event_id = ?1",
             eventId);
    c.db.run("UPDATE events SET recalculated_at = strftime('%Y-%m-%d %H:%M:%S', 'now') WHERE id = ?", eventId);
    return ok("Scores recalculated.");
}

json deleteEvent(Ctx& c) {
    const int64_t eventId = c.id("id");
    eventGym(c, eventId);
    if (c.db.queryInt("SELECT 1 FROM registrations WHERE event_id = ? LIMIT 1", eventId))
        return refuse("The event has participants; it cannot be deleted.");
    c.db.run("DELETE FROM events WHERE id = ?", eventId);
    return ok("Event deleted.");
}

json eventFull(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    Stmt s(c.db, "SELECT e.id, e.name, e.start_date, e.end_date, e.url, e.scoring_type, e.description, "
                 "e.terms_and_conditions, e.badge, e.requires_checkin, e.published, g.id, g.address, g.city, "
                 "g.country, g.latitude, g.longitude FROM events e JOIN gyms g ON g.id = e.gym_id WHERE e.id = ?");
    s.with(eventId);
    s.step();
    json data = {{"id", str(s.integer(0))},
                 {"name", s.text(1)},
                 {"start_date", s.text(2)},
                 {"end_date", s.text(3)},
                 {"url", s.text(4)},
                 {"scoring_type", s.text(5)},
                 {"description", s.text(6)},
                 {"terms_and_conditions", s.text(7)},
                 {"badge", s.text(8)},
                 {"requires_checkin", s.integer(9) ? "1" : "0"},
                 {"published", s.integer(10) ? "1" : "0"},
                 {"gym_id", str(s.integer(11))},
                 {"address", s.text(12)},
                 {"city", s.text(13)},
                 {"country", s.text(14)},
                 {"location", formatLocation(s.real(15), s.real(16))}};
    return json{{"success", "true"}, {"data", data}};
}

json saveEvent(Ctx& c) {
    const int64_t eventId = c.id("id");
    int64_t gymId = eventGym(c, eventId);

    const std::string name = checkedText(c, "name", "Name", kEventNameMax, true);
    const std::string start = checkedDate(c.need("start_date"), "Start");
    const std::string end = checkedDate(c.need("end_date"), "End");
    if (end < start)
        return refuse("The event ends before it starts.");
    const std::string url = checkedText(c, "url", "Web page", kUrlMax, false);
    const std::string description = checkedText(c, "description", "Description", kLongTextMax, false, true);
    const std::string terms = checkedText(c, "terms_and_conditions", "Terms and conditions", kLongTextMax, false, true);

    std::string badge = c.opt("badge");
    if (badge.empty())
        badge = "default_badge.png";
    if (!c.db.queryInt("SELECT 1 FROM badges WHERE file_name = ? AND (user_id IS NULL OR user_id = ?)", badge,
                       c.userId))
        return refuse("Unknown badge.");

    std::string scoring = c.opt("scoring_type");
    if (scoring.empty())
        scoring = c.db.queryText("SELECT scoring_type FROM events WHERE id = ?", eventId).value_or("points");
    if (!c.db.queryInt("SELECT 1 FROM scoring_types WHERE str_id = ?", scoring))
        return refuse("Unknown scoring type.");

    const std::string checkin = c.opt("requires_checkin", "0");
    if (checkin != "0" && checkin != "1")
        return refuse("requires_checkin must be \"1\" or \"0\".");

    // The event may move to another gym of the same account.
    const std::string newGym = c.opt("gym_id");
    if (!newGym.empty() && newGym != str(gymId)) {
        gymId = c.id("gym_id");
        ownGym(c, gymId);
    }
    c.db.run("UPDATE events SET gym_id = ?, name = ?, start_date = ?, end_date = ?, url = ?, description = ?, "
             "terms_and_conditions = ?, badge = ?, scoring_type = ?, requires_checkin = ? WHERE id = ?",
             gymId, name, start, end, url, description, terms, badge, scoring, checkin == "1" ? 1 : 0, eventId);
    return json{{"success", "true"}, {"msg", "Event saved."}, {"data", {{"id", str(eventId)}}}};
}

json scoringTypes(Ctx& c) {
    json list = json::array();
    Stmt s(c.db, "SELECT id, str_id, name, description FROM scoring_types ORDER BY id");
    while (s.step())
        list.push_back(
            json{{"id", str(s.integer(0))}, {"str_id", s.text(1)}, {"name", s.text(2)}, {"description", s.text(3)}});
    return json{{"success", "true"}, {"data", list}};
}

json badges(Ctx& c) {
    json list = json::array();
    Stmt s(c.db, "SELECT file_name FROM badges WHERE user_id IS NULL OR user_id = ? "
                 "ORDER BY user_id IS NOT NULL, id DESC");
    s.with(c.userId);
    while (s.step())
        list.push_back(s.text(0));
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
    if (c.db.queryInt("SELECT COUNT(*) FROM badges WHERE user_id = ?", c.userId).value_or(0) >= kMaxBadgesPerUser)
        return failed("This account has too many pictures.");

    // Stored under a name of our own; the client's file name is not used.
    const std::string name = "ev_" + crypto::randomHex(12) + "." + *type;
    c.db.run("INSERT INTO badges (user_id, file_name) VALUES (?, ?)", c.userId, name);
    tls::writeFile(c.api.uploadsDir() / "events" / name, file->content);
    return json{{"success", true}, {"msg", "Picture uploaded."}, {"data", json::array({name})}};
}

} // namespace

void addEventOperations(OperationTable& t) {
    t.emplace("get_event_summary", Operation{.fn = eventSummary, .changes = Changes::Nothing});
    t.emplace("publish_event", Operation{.fn = publishEvent, .answersSuccess = true});
    t.emplace("recalculate_event", Operation{.fn = recalculateEvent, .answersSuccess = true});
    t.emplace("delete_event", Operation{.fn = deleteEvent, .answersSuccess = true});
    t.emplace("get_event_full", Operation{.fn = eventFull, .changes = Changes::Nothing});
    t.emplace("save_event", Operation{.fn = saveEvent, .answersSuccess = true});
    t.emplace("get_scoring_types", Operation{.fn = scoringTypes, .changes = Changes::Nothing});
    t.emplace("get_gym_event_badges", Operation{.fn = badges, .changes = Changes::Nothing});
    t.emplace("upload_event_image", Operation{.fn = uploadEventImage});
}

} // namespace topout::server
