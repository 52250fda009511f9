#pragma once

// The climbers of the web app: their accounts and sessions, and what each
// reads and writes of their own in an event (registration, check-in, card,
// the entries taken from their phone). Every method about an event's
// registration takes the climber's participant, never one a request names.

#include "db.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace topout::server {

struct Climber {
    int64_t id = 0;
    std::string name, email;
    int64_t participantId = 0; // their own participant row, made at sign-up
};

class ClimberStore {
public:
    using Clock = std::chrono::system_clock;

    explicit ClimberStore(Db& db) : db_(db) {}

    // ---- accounts: e-mails match whatever their letter case
    struct Credentials {
        Climber climber;
        std::string passwordHash;
    };
    std::optional<Credentials> byEmail(const std::string& email);
    bool emailTaken(const std::string& email);
    // A new climber with a participant of their own.
    Climber create(const std::string& name, const std::string& email, const std::string& passwordHash);

    // ---- sessions, kept by the hash of their token
    void addSession(const std::string& tokenHash, int64_t climberId, Clock::time_point expiresAt);
    std::optional<Climber> session(const std::string& tokenHash, Clock::time_point now = serverNow());
    void endSession(const std::string& tokenHash);
    void dropExpiredSessions(Clock::time_point now = serverNow());

    // ---- events as the public sees them (published ones only)
    struct Gym {
        int64_t id = 0;
        std::string name, address, city, country;
    };
    struct Event {
        int64_t id = 0;
        std::string name, description, start, end, badge; // dates "yyyy-MM-dd HH:mm"
        bool requiresCheckIn = false, ended = false, started = false;
        Gym gym;
        // The results as the organisers show them: hidden now when 'hidden',
        // or 'hidden_until' a time still to come.
        std::string resultsVisibility = "shown", resultsHiddenUntil; // "" when none
        bool resultsHidden = false;
    };
    struct Category {
        int64_t id = 0;
        std::string name, description, fee;
        int64_t seats = 0; // 0: no limit
        int64_t taken = 0;
    };
    // Published events that have not ended, by gym name, then start.
    std::vector<Event> openEvents();
    std::optional<Event> publishedEvent(int64_t eventId);
    // The event whether published or not (for its judges).
    std::optional<Event> anyEvent(int64_t eventId);
    std::vector<Category> categories(int64_t eventId); // by id
    std::optional<Category> category(int64_t eventId, int64_t categoryId);

    // ---- the climber in an event
    struct Registration {
        int64_t id = 0, categoryId = 0;
        std::string categoryName;
        bool checkedIn = false, disqualified = false;
    };
    std::optional<Registration> registration(int64_t eventId, int64_t participantId);
    void addRegistration(int64_t eventId, int64_t participantId, int64_t categoryId, bool checkedIn);
    void checkIn(int64_t registrationId);

    // A line of the climber's card.
    struct Line {
        int64_t id = 0;
        std::string name, colorName;
        std::optional<std::string> rgb; // "#rrggbb"; none when the hold colour is not in the list
        int64_t points = 0, flashPoints = 0;
        std::string status; // "flashed", "completed", or empty
        bool rejected = false;
        bool open = false;   // open to the climber's category
        bool judged = false; // a judge logs it, not the climber
    };
    // Routes open to the category by id, then the event's other routes the
    // participant has a line on (an ascent or a rejection).
    std::vector<Line> card(int64_t eventId, int64_t participantId, int64_t categoryId);
    // One route of the event as a line of the card; none for a route of another event.
    std::optional<Line> line(int64_t eventId, int64_t routeId, int64_t participantId, int64_t categoryId);

    // ---- entries taken from phones: the reply given to an entry id
    struct Entry {
        int status = 200;
        std::string reply;
    };
    std::optional<Entry> entry(int64_t participantId, const std::string& entryId);
    void keepEntry(int64_t participantId, const std::string& entryId, const Entry& entry);

private:
    Db& db_;
};

} // namespace topout::server
