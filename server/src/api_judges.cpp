// The organisers' operations on their judges' codes. A code is shown once,
// in the reply that makes it; the database keeps only its SHA-256.

#include "api_internal.h"

#include "crypto.h"
#include "desk_store.h"
#include "judge_store.h"

namespace topout::server {
namespace {

constexpr size_t kJudgeNameMax = 40;
// 24 random bytes (192 bits): 32 characters of base64url.
constexpr size_t kCodeBytes = 24;

json createJudgeCode(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    std::string name = c.opt("name"); // missing or empty: "Judge N"
    checkText(name, "Name", kJudgeNameMax, false);
    if (DeskStore(c.db).eventEnded(eventId))
        return refuse("The event has ended: judges can no longer log routes.");
    JudgeStore judges(c.db);
    if (name.find_first_not_of(" \t") == std::string::npos)
        name = "Judge " + std::to_string(judges.codesMade(eventId) + 1);
    const std::string code = crypto::randomBase64Url(kCodeBytes);
    const int64_t id = judges.add(eventId, name, crypto::sha256Hex(code));
    const auto made = judges.code(id);
    return json{{"success", "true"},
                {"data",
                 {{"id", str(id)},
                  {"name", name},
                  {"code", code},
                  // After "#": the code never reaches a server's log or a Referer.
                  {"link", c.req.publicBase + "/judge#" + code},
                  {"expires_at", made ? made->expiresAt : std::string()}}}};
}

json judgeCodes(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    json list = json::array();
    for (const JudgeStore::Code& j : JudgeStore(c.db).codes(eventId))
        list.push_back(json{{"id", str(j.id)},
                            {"name", j.name},
                            {"created_at", j.createdAt},
                            {"expires_at", j.expiresAt},
                            {"revoked", j.revoked ? "1" : "0"}});
    return json{{"success", "true"}, {"data", list}};
}

json revokeJudgeCode(Ctx& c) {
    const int64_t eventId = c.id("event_id");
    eventGym(c, eventId);
    const int64_t codeId = c.id("judge_code_id");
    JudgeStore judges(c.db);
    const auto code = judges.code(codeId);
    if (!code || code->eventId != eventId)
        forbidden();
    judges.revoke(codeId);
    return ok("Judge code revoked");
}

} // namespace

void addJudgeOperations(OperationTable& t) {
    t.emplace("create_judge_code", Operation{.fn = createJudgeCode, .answersSuccess = true});
    t.emplace("get_judge_codes", Operation{.fn = judgeCodes, .changes = Changes::Nothing});
    t.emplace("revoke_judge_code", Operation{.fn = revokeJudgeCode, .answersSuccess = true});
}

} // namespace topout::server
