#pragma once

// The change record of an event: who changed a line of a card or a
// participant's registration, when, and from what to what. Each row is
// written in the transaction of the change it records, so the record holds
// exactly the changes that were kept. It names people by name only: never
// an e-mail or a phone of a participant.

#include "db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace topout::server {

// Who made a change: kind "administrator", "desk", "climber" or "judge", and
// the name the record shows.
struct ChangeActor {
    std::string kind, name;

    static ChangeActor desk() { return {"desk", "Desk"}; }
    static ChangeActor climber(std::string name) { return {"climber", std::move(name)}; }
    static ChangeActor judge(std::string codeName) { return {"judge", std::move(codeName)}; }
};

class ChangeStore {
public:
    explicit ChangeStore(Db& db) : db_(db) {}

    struct Change {
        int64_t id = 0;
        std::string at; // local time, "yyyy-MM-dd HH:mm:ss"
        std::string actorKind, actor, action;
        int64_t participantId = 0;
        std::string participantName;
        std::optional<int64_t> routeId;
        std::string routeName, before, after;
    };

    // The texts of a line as the record shows them.
    static constexpr const char* kNotClimbed = "Not climbed";
    static constexpr const char* kTop = "Top";
    static constexpr const char* kFlash = "Flash";
    static constexpr const char* kRejected = "Rejected";
    static constexpr const char* kDisqualified = "Disqualified";
    static constexpr const char* kCheckedIn = "Checked in";
    // The text of a stored ascent status: "flashed", "completed", or "" for none.
    static std::string lineText(std::string_view status);

    // The administrator of the account: its name, else its e-mail.
    ChangeActor administrator(int64_t userId);

    // One row: action is "line", "register", "check_in", "disqualify",
    // "reinstate", "move" or "reject". The participant's and the route's
    // names are those of the moment.
    void record(int64_t eventId, const ChangeActor& actor, std::string_view action, int64_t participantId,
                std::optional<int64_t> routeId, const std::string& before, const std::string& after);

    // The participant's line of the route as it stands: "Rejected" while the
    // organisers' rejection holds, else the ascent's text.
    std::string line(int64_t participantId, int64_t routeId);
    // Records the line's change from `before` (what line() said before the
    // change) to what it is now; nothing when it did not change. Every
    // writer of a line calls it: the desk, the administrators, the climbers'
    // and the judges' APIs.
    void recordLine(int64_t eventId, const ChangeActor& actor, int64_t participantId, int64_t routeId,
                    const std::string& before);

    // The event's rows with an id above afterId, oldest first, at most limit.
    std::vector<Change> list(int64_t eventId, int64_t afterId, int64_t limit);

private:
    Db& db_;
};

} // namespace topout::server
