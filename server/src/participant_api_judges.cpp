// The judges' API (docs/results_and_judges.md): a judge on a phone sets the
// lines of the event's judged routes for the climbers in front of them. The
// judge code, sent as "Authorization: Bearer CODE", is the only credential:
// a climber's session is none, and a judge code is no climber's session.

#include "participant_api_internal.h"

#include "crypto.h"
#include "desk_store.h"
#include "judge_store.h"
#include "results_store.h"

#include <cctype>

namespace topout::server::web {

namespace {

constexpr size_t kCodeMax = 100;
const char* const kNotValid = "This judge code is not valid (revoked or expired).";
const char* const kNoRoute = "No such route.";

// The judge code of the request, when it may be used now; 401 otherwise.
JudgeStore::Code judgeOf(Db& db, const WebRequest& req) {
    const std::string& header = req.authorization;
    constexpr std::string_view scheme = "bearer ";
    bool bearer = header.size() > scheme.size();
    for (size_t i = 0; bearer && i < scheme.size(); ++i)
        bearer = std::tolower(static_cast<unsigned char>(header[i])) == scheme[i];
    std::string code = bearer ? header.substr(scheme.size()) : std::string();
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    if (code.empty() || code.size() > kCodeMax)
        throw Refusal{401, kNotValid};
    auto found = JudgeStore(db).usable(crypto::sha256Hex(code));
    if (!found)
        throw Refusal{401, kNotValid};
    return *found;
}

json routeJson(const JudgeStore::Route& r) {
    return json{{"id", r.id},
                {"name", r.name},
                {"color", {{"name", r.colorName}, {"rgb", r.rgb ? json(*r.rgb) : json(nullptr)}}},
                {"points", r.points},
                {"flashPoints", r.flashPoints}};
}

ClimberStore::Event eventOf(Db& db, const JudgeStore::Code& code) {
    auto e = ClimberStore(db).anyEvent(code.eventId);
    if (!e) // the code's event is gone with its codes; not seen inside one transaction
        throw Refusal{401, kNotValid};
    return *e;
}

// One line a judge sets, under the rules of the climbers' log; a rejection
// of the line is lifted, as the desk's log_route does. Refusals are replies,
// kept like the rest.
JudgeStore::Entry takeEntry(Db& db, const JudgeStore::Code& code, int64_t participantId, int64_t routeId,
                            const std::string& status) {
    const auto refused = [](int status, const std::string& msg) {
        return JudgeStore::Entry{status, body(json{{"msg", msg}})};
    };
    const ClimberStore::Event e = eventOf(db, code);
    if (!JudgeStore(db).judgedRoute(e.id, routeId))
        return refused(404, kNoRoute);
    ClimberStore climbers(db);
    const auto registration = climbers.registration(e.id, participantId);
    if (!registration)
        return refused(404, "This climber is not registered in this event.");
    if (e.requiresCheckIn && !registration->checkedIn)
        return refused(409, "This climber has not checked in.");
    if (!e.started)
        return refused(409, "The event has not started yet.");
    if (e.ended)
        return refused(409, "The event has ended.");
    if (registration->disqualified)
        return refused(409, "This climber is disqualified.");
    const auto line = climbers.line(e.id, routeId, participantId, registration->categoryId);
    if (!line || !line->open)
        return refused(409, "This route is not on this climber's card.");

    DeskStore desk(db);
    desk.liftRejection(participantId, routeId);
    if (status == "none")
        desk.removeAscent(participantId, routeId);
    else
        desk.logAscent(participantId, routeId, status == "flash" ? "flashed" : "completed", code.id);
    const auto place = ResultsStore(db).place(registration->id);
    json out = json{{"route", lineJson(*climbers.line(e.id, routeId, participantId, registration->categoryId))},
                    {"participantId", participantId},
                    {"total", place ? place->points : 0}};
    return JudgeStore::Entry{200, body(out)};
}

} // namespace

WebReply judgeMe(Api& api, const WebRequest& req) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const JudgeStore::Code code = judgeOf(db, req);
        const ClimberStore::Event e = eventOf(db, code);
        json routes = json::array();
        for (const auto& r : JudgeStore(db).judgedRoutes(e.id))
            routes.push_back(routeJson(r));
        out = json{{"judge", {{"id", code.id}, {"name", code.name}}},
                   {"event",
                    {{"id", e.id},
                     {"name", e.name},
                     {"start", e.start},
                     {"end", e.end},
                     {"requiresCheckIn", e.requiresCheckIn}}},
                   {"routes", routes}};
    });
    return replyOf(200, out, true);
}

WebReply judgeRoute(Api& api, const WebRequest& req, int64_t routeId) {
    json out;
    api.inTransaction(false, [&](Db& db) {
        const JudgeStore::Code code = judgeOf(db, req);
        JudgeStore judges(db);
        const auto route = judges.judgedRoute(code.eventId, routeId);
        if (!route)
            throw Refusal{404, kNoRoute};
        json list = json::array();
        for (const auto& c : judges.climbers(code.eventId, routeId))
            list.push_back(json{{"participantId", c.participantId},
                                {"name", c.name},
                                {"category", {{"id", c.categoryId}, {"name", c.categoryName}}},
                                {"status", statusOf(c.status)},
                                {"open", c.open},
                                {"checkedIn", c.checkedIn},
                                {"disqualified", c.disqualified}});
        out = json{{"route", routeJson(*route)}, {"climbers", list}};
    });
    return replyOf(200, out, true);
}

WebReply judgeLog(Api& api, const WebRequest& req) {
    const json b = requestBody(req);
    const std::string entryId = textMember(b, "entryId");
    if (!isEntryId(entryId))
        throw Refusal{400, "entryId must be 1 to 64 letters, digits or dashes."};
    const int64_t participantId = idMember(b, "participantId");
    const int64_t routeId = idMember(b, "routeId");
    const std::string status = textMember(b, "status");
    if (status != "none" && status != "top" && status != "flash")
        throw Refusal{400, "status must be \"none\", \"top\" or \"flash\"."};

    JudgeStore::Entry entry;
    api.inTransaction(true, [&](Db& db) {
        // A revoked or expired code is refused at once, repeats too.
        const JudgeStore::Code code = judgeOf(db, req);
        JudgeStore judges(db);
        // A repeat (the phone did not hear the answer) is answered as the
        // first time and changes nothing, whatever changed since.
        if (const auto taken = judges.entry(code.id, entryId)) {
            entry = *taken;
            return;
        }
        entry = takeEntry(db, code, participantId, routeId, status);
        judges.keepEntry(code.id, entryId, entry);
    });
    WebReply out;
    out.status = entry.status;
    out.body = entry.reply;
    out.personal = true;
    return out;
}

} // namespace topout::server::web
