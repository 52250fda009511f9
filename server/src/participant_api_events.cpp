// The climbers' API: the published events, and the signed-in climber's part
// in one: registration, check-in, the card and its entries. A climber reads
// and writes only their own participant's rows: no request names one.

#include "participant_api_internal.h"

#include "desk_store.h"
#include "results_store.h"

#include <chrono>

namespace topout::server::web {

namespace {

const char* const kNoEvent = "No such event.";
const char* const kCheckInPrefix = "TOPOUT-CI";

} // namespace

ClimberStore::Event publishedEvent(Db& db, int64_t eventId) {
    auto event = ClimberStore(db).publishedEvent(eventId);
    if (!event)
        throw Refusal{404, kNoEvent};
    return *event;
}

namespace {

json picture(const WebRequest& req, const std::string& folder, const std::string& name) {
    if (name.empty())
        return nullptr;
    return req.publicBase + "/app/uploads/" + folder + "/" + name;
}

json meJson(const std::optional<ClimberStore::Registration>& r, int64_t participantId) {
    if (!r)
        return json{{"registered", false}};
    return json{{"registered", true},
                {"participantId", participantId},
                {"category", {{"id", r->categoryId}, {"name", r->categoryName}}},
                {"checkedIn", r->checkedIn},
                {"disqualified", r->disqualified}};
}

} // namespace

std::string statusOf(const std::string& stored) {
    return stored == "flashed" ? "flash" : stored == "completed" ? "top" : "none";
}

json lineJson(const ClimberStore::Line& l) {
    return json{{"id", l.id},
                {"name", l.name},
                {"color", {{"name", l.colorName}, {"rgb", l.rgb ? json(*l.rgb) : json(nullptr)}}},
                {"points", l.points},
                {"flashPoints", l.flashPoints},
                {"status", statusOf(l.status)},
                {"rejected", l.rejected},
                {"judged", l.judged}};
}

json hiddenJson(const ClimberStore::Event& e) {
    if (!e.resultsHidden)
        return false;
    return json{{"until", e.resultsVisibility == "hidden_until" ? json(e.resultsHiddenUntil) : json(nullptr)}};
}

// The total and rank of a registration, as the standings give them; while
// the results are hidden, the total without the rank.
void addPlace(Db& db, const ClimberStore::Event& e, int64_t registrationId, json& out) {
    const auto place = ResultsStore(db).place(registrationId);
    out["total"] = place ? place->points : 0;
    out["rank"] = place && !place->disqualified && !e.resultsHidden ? json(place->rank) : json(nullptr);
    out["hidden"] = hiddenJson(e);
}

WebReply events(Api& api, const WebRequest& req) {
    json list = json::array();
    api.inTransaction(false, [&](Db& db) {
        for (const auto& e : ClimberStore(db).openEvents())
            list.push_back(json{{"id", e.id},
                                {"name", e.name},
                                {"start", e.start},
                                {"end", e.end},
                                {"picture", picture(req, "events", e.badge)},
                                {"gym", {{"id", e.gym.id}, {"name", e.gym.name}, {"city", e.gym.city}}}});
    });
    return replyOf(200, json{{"events", list}});
}

WebReply event(Api& api, const WebRequest& req, int64_t eventId) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const ClimberStore::Event e = publishedEvent(db, eventId);
        json categories = json::array();
        for (const auto& x : ClimberStore(db).categories(eventId))
            categories.push_back(
                json{{"id", x.id},
                     {"name", x.name},
                     {"description", x.description},
                     {"fee", x.fee},
                     {"seats", x.seats},
                     {"seatsLeft", x.seats > 0 ? json(std::max<int64_t>(0, x.seats - x.taken)) : json(nullptr)}});
        out = json{{"id", e.id},
                   {"name", e.name},
                   {"description", e.description},
                   {"start", e.start},
                   {"end", e.end},
                   {"picture", picture(req, "events", e.badge)},
                   {"requiresCheckIn", e.requiresCheckIn},
                   {"ended", e.ended},
                   {"gym",
                    {{"id", e.gym.id},
                     {"name", e.gym.name},
                     {"address", e.gym.address},
                     {"city", e.gym.city},
                     {"country", e.gym.country}}},
                   {"categories", categories}};
    });
    return replyOf(200, out);
}

WebReply myRegistration(Api& api, const WebRequest& req, int64_t eventId) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const Climber climber = signedIn(db, req);
        publishedEvent(db, eventId);
        out = meJson(ClimberStore(db).registration(eventId, climber.participantId), climber.participantId);
    });
    return replyOf(200, out, true);
}

WebReply registerIn(Api& api, const WebRequest& req, int64_t eventId) {
    const int64_t categoryId = idMember(requestBody(req), "categoryId");
    json out;
    api.inTransaction(true, [&](Db& db) {
        const Climber climber = signedIn(db, req);
        const ClimberStore::Event e = publishedEvent(db, eventId);
        ClimberStore climbers(db);
        const auto category = climbers.category(eventId, categoryId);
        if (!category)
            throw Refusal{404, "This category is not one of this event."};
        if (const auto r = climbers.registration(eventId, climber.participantId))
            throw Refusal{409, "You are registered in " + r->categoryName + " already."};
        if (e.ended)
            throw Refusal{409, "This event has ended."};
        if (category->seats > 0 && category->taken >= category->seats)
            throw Refusal{409, "This category is full."};
        // Without a check-in at the event, whoever registers takes part.
        climbers.addRegistration(eventId, climber.participantId, categoryId, !e.requiresCheckIn);
        out = json{{"msg", "Registered in " + category->name}};
        out.update(meJson(climbers.registration(eventId, climber.participantId), climber.participantId));
    });
    return replyOf(200, out, true);
}

namespace {

// The event id and minute of a check-in code, "TOPOUT-CI" + "yyyy-MM-dd HH:mm"
// + "%" + event id + "&"; nothing when it is not one.
struct CheckInCode {
    std::string minute;
    int64_t eventId = 0;
};

std::optional<CheckInCode> checkInCode(const std::string& payload) {
    const std::string_view prefix = kCheckInPrefix;
    if (payload.size() > 100 || !payload.starts_with(prefix) || !payload.ends_with("&"))
        return std::nullopt;
    const std::string_view rest = std::string_view(payload).substr(prefix.size());
    const size_t percent = rest.find('%');
    if (percent != 16)
        return std::nullopt;
    CheckInCode out;
    try {
        out.minute = checkedDate(std::string(rest.substr(0, 16)), "Check-in");
    } catch (const Invalid&) {
        return std::nullopt;
    }
    const std::string_view id = rest.substr(17, rest.size() - 18);
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    out.eventId = std::stoll(std::string(id));
    return out;
}

} // namespace

WebReply checkIn(Api& api, const WebRequest& req, int64_t eventId) {
    const std::string payload = textMember(requestBody(req), "payload");
    const auto code = checkInCode(payload);
    if (!code)
        throw Refusal{400, "This is not a Topout check-in code."};
    // The screen shows a new code every minute; the one before still counts,
    // for a scan at the turn of the minute.
    const auto now = serverNow();
    const bool current = code->minute == localText(now).substr(0, 16) ||
                         code->minute == localText(now - std::chrono::minutes(1)).substr(0, 16);
    json out;
    api.inTransaction(true, [&](Db& db) {
        const Climber climber = signedIn(db, req);
        publishedEvent(db, eventId);
        if (code->eventId != eventId)
            throw Refusal{409, "This code is not from this event."};
        ClimberStore climbers(db);
        const auto registration = climbers.registration(eventId, climber.participantId);
        if (!registration)
            throw Refusal{409, "Register before you check in."};
        if (!current)
            throw Refusal{409, "This code has expired. Scan the code on the screen now."};
        if (!registration->checkedIn)
            climbers.checkIn(registration->id);
        out = json{{"msg", "Checked in"}};
        out.update(meJson(climbers.registration(eventId, climber.participantId), climber.participantId));
    });
    return replyOf(200, out, true);
}

WebReply card(Api& api, const WebRequest& req, int64_t eventId) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const Climber climber = signedIn(db, req);
        const ClimberStore::Event e = publishedEvent(db, eventId);
        ClimberStore climbers(db);
        const auto registration = climbers.registration(eventId, climber.participantId);
        if (!registration)
            throw Refusal{409, "Register before you log routes."};
        json routes = json::array();
        for (const auto& l : climbers.card(eventId, climber.participantId, registration->categoryId))
            routes.push_back(lineJson(l));
        out = json{{"routes", routes}};
        addPlace(db, e, registration->id, out);
        out["disqualified"] = registration->disqualified;
        out["checkedIn"] = registration->checkedIn;
        out["requiresCheckIn"] = e.requiresCheckIn;
        ResultsStore results(db);
        json milestones = json::array();
        for (const auto& m : results.milestoneRules(eventId)) {
            const auto hit = registration->disqualified ? std::vector<ResultsStore::Reached>{}
                                                        : results.reached(eventId, m, climber.participantId);
            const bool done = !hit.empty();
            milestones.push_back(
                json{{"id", m.id},
                     {"name", m.name},
                     {"picture", picture(req, "milestones", m.kind + (done ? ".png" : "_disabled.png"))},
                     {"reachedAt", done ? json(minutes(hit.front().at)) : json(nullptr)}});
        }
        out["milestones"] = milestones;
    });
    return replyOf(200, out, true);
}

bool isEntryId(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char ch : id)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-'))
            return false;
    return true;
}

namespace {

// One entry of the phone's, under the rules of the desk's log_route and
// the organisers' rejections. Refusals are replies, kept like the rest.
ClimberStore::Entry takeEntry(Db& db, const Climber& climber, int64_t eventId, int64_t routeId,
                              const std::string& status) {
    const auto refused = [](int code, const std::string& msg) {
        return ClimberStore::Entry{code, body(json{{"msg", msg}})};
    };
    const ClimberStore::Event e = publishedEvent(db, eventId);
    ClimberStore climbers(db);
    const auto registration = climbers.registration(eventId, climber.participantId);
    if (!registration)
        return refused(409, "Register before you log routes.");
    if (e.requiresCheckIn && !registration->checkedIn)
        return refused(409, "Check in before you log routes.");
    if (!e.started)
        return refused(409, "The event has not started yet.");
    if (e.ended)
        return refused(409, "The event has ended.");
    if (registration->disqualified)
        return refused(409, "You are disqualified.");
    const auto line = climbers.line(eventId, routeId, climber.participantId, registration->categoryId);
    if (!line)
        return refused(404, "This route is not on your card.");
    if (!line->open)
        return refused(409, "This route is not on your card.");
    if (line->judged)
        return refused(409, "This route is judged: a judge logs it.");
    if (line->rejected)
        return refused(409, "Rejected by the organisers");

    DeskStore desk(db);
    if (status == "none")
        desk.removeAscent(climber.participantId, routeId);
    else
        desk.logAscent(climber.participantId, routeId, status == "flash" ? "flashed" : "completed");
    json out =
        json{{"route", lineJson(*climbers.line(eventId, routeId, climber.participantId, registration->categoryId))}};
    addPlace(db, e, registration->id, out);
    return ClimberStore::Entry{200, body(out)};
}

} // namespace

WebReply logEntry(Api& api, const WebRequest& req, int64_t eventId) {
    const json b = requestBody(req);
    const std::string entryId = textMember(b, "entryId");
    if (!isEntryId(entryId))
        throw Refusal{400, "entryId must be 1 to 64 letters, digits or dashes."};
    const int64_t routeId = idMember(b, "routeId");
    const std::string status = textMember(b, "status");
    if (status != "none" && status != "top" && status != "flash")
        throw Refusal{400, "status must be \"none\", \"top\" or \"flash\"."};

    ClimberStore::Entry entry;
    api.inTransaction(true, [&](Db& db) {
        const Climber climber = signedIn(db, req);
        ClimberStore climbers(db);
        // A repeat (the phone did not hear the answer) is answered as the
        // first time and changes nothing, whatever changed since.
        if (const auto taken = climbers.entry(climber.participantId, entryId)) {
            entry = *taken;
            return;
        }
        entry = takeEntry(db, climber, eventId, routeId, status);
        climbers.keepEntry(climber.participantId, entryId, entry);
    });
    WebReply out;
    out.status = entry.status;
    out.body = entry.reply;
    out.personal = true;
    return out;
}

namespace {

// Each category's standings, ranked as the administrators' are; none of the
// rows while the results are hidden. With ids: each row's participant.
json categoryStandings(Db& db, const ClimberStore::Event& e, bool withIds) {
    json categories = json::array();
    ResultsStore results(db);
    for (const auto& x : ClimberStore(db).categories(e.id)) {
        json list = json::array();
        if (!e.resultsHidden) {
            ResultsStore::Standings rows = results.standings(e.id, x.id);
            const auto add = [&](ResultsStore::StandingRow& r, bool disqualified) {
                json& row = list.emplace_back(json::object());
                if (withIds)
                    row["participantId"] = r.participantId;
                row["rank"] = disqualified ? json(nullptr) : json(r.rank);
                row["name"] = std::move(r.name);
                row["points"] = r.points;
                row["disqualified"] = disqualified;
            };
            for (auto& r : rows.ranked)
                add(r, false);
            for (auto& r : rows.disqualified)
                add(r, true);
        }
        categories.push_back(json{{"id", x.id}, {"name", x.name}, {"rows", std::move(list)}});
    }
    return categories;
}

} // namespace

WebReply standings(Api& api, const WebRequest&, int64_t eventId) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const ClimberStore::Event e = publishedEvent(db, eventId);
        out = json{{"hidden", hiddenJson(e)}, {"categories", categoryStandings(db, e, true)}};
    });
    return replyOf(200, out);
}

WebReply live(Api& api, const WebRequest&, int64_t eventId) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const ClimberStore::Event e = publishedEvent(db, eventId);
        out = json{{"event",
                    {{"id", e.id},
                     {"name", e.name},
                     {"start", e.start},
                     {"end", e.end},
                     {"gym", {{"name", e.gym.name}, {"city", e.gym.city}}}}},
                   {"hidden", hiddenJson(e)},
                   {"categories", categoryStandings(db, e, false)}};
    });
    WebReply reply = replyOf(200, out);
    reply.sharedFor = kLiveSeconds;
    return reply;
}

} // namespace topout::server::web
