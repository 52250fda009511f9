#pragma once

// What the registration desk reads and writes: the categories climbers sign
// up in, their registrations, and the ascents typed in from their cards.

#include "db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace topout::server {

// Seats as a category keeps them: the number its text starts with (blanks
// before it aside); "", "0", or anything else that is not a positive number,
// is no limit.
int64_t seatsOf(std::string_view text);

class DeskStore {
public:
    explicit DeskStore(Db& db) : db_(db) {}

    struct Category {
        int64_t eventId = 0;
        std::string name;
        int64_t seats = 0; // 0: no limit
        int64_t taken = 0; // registrations in it
    };
    // A registration of the event with the same e-mail (whatever its case);
    // one of the same name first.
    struct SamePerson {
        std::string participantName, categoryName;
        bool sameName = false; // the names match, blanks around and case aside
    };
    struct Registration {
        int64_t id = 0, categoryId = 0;
        bool disqualified = false;
        std::string participantName, categoryName;
    };
    struct Route {
        int64_t eventId = 0;
        std::string name;
        bool open = false; // open to the category asked about
    };

    // The event ended before the present minute (local time, as event dates are kept).
    bool eventEnded(int64_t eventId);
    // The category, when it belongs to one of userId's gyms.
    std::optional<Category> category(int64_t categoryId, int64_t userId);
    std::optional<SamePerson> samePerson(int64_t eventId, const std::string& name, const std::string& email);
    // A new participant registered (and checked in) in the category now; returns the participant's id.
    int64_t addParticipant(int64_t eventId, int64_t categoryId, const std::string& name, const std::string& email,
                           const std::string& phone);

    std::optional<Registration> registration(int64_t eventId, int64_t participantId);
    // The participant is registered in some event of userId's gyms.
    bool registeredWith(int64_t participantId, int64_t userId);
    // The route, when it belongs to one of userId's gyms; open tells whether
    // categoryId may climb it.
    std::optional<Route> route(int64_t routeId, int64_t categoryId, int64_t userId);

    // Logs status ("flashed" or "completed") now; logging what is logged
    // already keeps the ascent's time.
    // judgeCodeId: the judge code that sets the line; none for anyone else.
    void logAscent(int64_t participantId, int64_t routeId, const std::string& status,
                   std::optional<int64_t> judgeCodeId = std::nullopt);
    void removeAscent(int64_t participantId, int64_t routeId);
    // The organisers' rejection of the route for the participant ends (the
    // desk set the line).
    void liftRejection(int64_t participantId, int64_t routeId);
    std::optional<std::string> ascentTime(int64_t participantId, int64_t routeId);

private:
    Db& db_;
};

} // namespace topout::server
