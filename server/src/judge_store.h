#pragma once

// The judges of an event: the codes the organisers give them (kept only as
// the SHA-256 of each code), the judged routes and the climbers a judge sees,
// and the entries taken from judges' phones, by judge code and entry id.

#include "db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace topout::server {

class JudgeStore {
public:
    explicit JudgeStore(Db& db) : db_(db) {}

    struct Code {
        int64_t id = 0, eventId = 0;
        std::string name, createdAt, expiresAt; // expiresAt: the event's end, "yyyy-MM-dd HH:mm"
        bool revoked = false;
    };
    // How many codes the event has had, revoked ones too.
    int64_t codesMade(int64_t eventId);
    // A new code of the event, by the hash of the code; its id.
    int64_t add(int64_t eventId, const std::string& name, const std::string& codeHash);
    std::vector<Code> codes(int64_t eventId); // in the order made
    std::optional<Code> code(int64_t codeId);
    void revoke(int64_t codeId);
    // The code with this hash when it may be used now: not revoked, and its
    // event has not ended.
    std::optional<Code> usable(const std::string& codeHash);

    // A judged route of the event.
    struct Route {
        int64_t id = 0;
        std::string name, colorName;
        std::optional<std::string> rgb; // "#rrggbb"; none when the hold colour is not in the list
        int64_t points = 0, flashPoints = 0;
    };
    std::vector<Route> judgedRoutes(int64_t eventId); // in route order (by id)
    std::optional<Route> judgedRoute(int64_t eventId, int64_t routeId);

    // A registration of the event as a judge sees it on a route.
    struct Climber {
        int64_t participantId = 0, categoryId = 0;
        std::string name, categoryName;
        std::string status; // "flashed", "completed", or empty
        bool open = false;  // the route is on the climber's category
        bool checkedIn = false, disqualified = false;
    };
    // Every registration of the event, by name (whatever its case), then participant.
    std::vector<Climber> climbers(int64_t eventId, int64_t routeId);

    // ---- entries taken from judges: the reply given to an entry id
    struct Entry {
        int status = 200;
        std::string reply;
    };
    std::optional<Entry> entry(int64_t codeId, const std::string& entryId);
    void keepEntry(int64_t codeId, const std::string& entryId, const Entry& entry);

private:
    Db& db_;
};

} // namespace topout::server
