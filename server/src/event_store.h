#pragma once

// Gyms and their events, and who owns them.

#include "db.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace topout::server {

struct GymDetails {
    std::string name, address, city, country;
    double latitude = 0, longitude = 0;
};

struct Gym {
    int64_t id = 0;
    GymDetails details;
};

// An event as the gym's list shows it.
struct EventListEntry {
    int64_t id = 0;
    std::string name, startDate, endDate, url, scoringType;
    int64_t published = 0; // the stored flag, as stored
    std::string badge;     // file name
};

struct CategoryCount {
    std::string name;
    int64_t participants = 0;
};

struct ColorCount {
    std::string color;
    int64_t routes = 0;
};

struct EventSummary {
    std::string name, startDate, endDate;
    bool requiresCheckin = false, published = false;
    std::string scoringType, scoringTypeName;
    std::string resultsVisibility = "shown", resultsHiddenUntil; // "" when none
    std::vector<CategoryCount> categories;                       // in the order they were added
    std::vector<ColorCount> routes;                              // per hold colour, in the colours' order
};

// What the event's settings page edits. Dates are local times, "yyyy-MM-dd HH:mm".
struct EventSettings {
    int64_t gymId = 0;
    std::string name, startDate, endDate, url, description, termsAndConditions;
    std::string badge = "default_badge.png";
    std::string scoringType = "points";
    bool requiresCheckin = false;
};

struct EventFull {
    int64_t id = 0;
    EventSettings settings;
    bool published = false;
    // The gym's place.
    std::string address, city, country;
    double latitude = 0, longitude = 0;
};

struct ScoringType {
    int64_t id = 0;
    std::string strId, name, description;
};

class EventStore {
public:
    using Clock = std::chrono::system_clock;

    explicit EventStore(Db& db) : db_(db) {}

    // Ownership: the row's gym or event when it belongs to userId's gyms.
    bool ownsGym(int64_t userId, int64_t gymId);
    std::optional<int64_t> eventGym(int64_t userId, int64_t eventId);
    std::optional<int64_t> routeEvent(int64_t userId, int64_t routeId);
    std::optional<int64_t> categoryEvent(int64_t userId, int64_t categoryId);
    std::optional<int64_t> milestoneEvent(int64_t userId, int64_t milestoneId);
    std::optional<int64_t> registration(int64_t eventId, int64_t participantId);

    // Gyms.
    std::vector<Gym> gyms(int64_t userId); // in the order added
    std::optional<Gym> gym(int64_t gymId);
    bool gymExists(int64_t gymId);
    int64_t gymCount(int64_t userId);
    int64_t addGym(int64_t userId, const GymDetails& gym);
    void saveGym(int64_t gymId, const GymDetails& gym);
    bool gymHasParticipants(int64_t gymId);
    void deleteGym(int64_t gymId);

    // Events.
    std::vector<EventListEntry> events(int64_t gymId); // latest start first
    std::optional<EventSummary> summary(int64_t eventId);
    // visibility: "shown", "hidden_until" (hiddenUntil "yyyy-MM-dd HH:mm") or "hidden".
    void setResultsVisibility(int64_t eventId, const std::string& visibility,
                              const std::optional<std::string>& hiddenUntil);
    std::optional<EventFull> full(int64_t eventId);
    std::optional<std::string> name(int64_t eventId);
    std::optional<std::string> scoringType(int64_t eventId);
    std::optional<int64_t> lastEvent(int64_t gymId); // the one added last
    int64_t addEvent(const EventSettings& event, bool published);
    void save(int64_t eventId, const EventSettings& event);
    void setPublished(int64_t eventId, bool published);
    // Drops the ascents of participants no longer registered, adds every
    // registration's total up anew from its ascents and stamps the event.
    void recalculate(int64_t eventId, Clock::time_point at = serverNow());
    bool hasParticipants(int64_t eventId);
    void deleteEvent(int64_t eventId);
    // A copy of the event (unpublished, under newName) with its categories,
    // routes (in the same categories) and milestones; no participants.
    int64_t duplicate(int64_t eventId, const std::string& newName);

    std::vector<ScoringType> scoringTypes();
    bool scoringTypeExists(const std::string& strId);

    // Badges: the built-in ones (no owner) and the account's own uploads.
    std::vector<std::string> badges(int64_t userId); // built-in first, then the latest upload first
    bool badgeAvailable(int64_t userId, const std::string& fileName);
    int64_t ownBadgeCount(int64_t userId);
    void addBadge(int64_t userId, const std::string& fileName); // throws DbError when the file name is taken

private:
    Db& db_;
};

// The demo data's own writes (seed.cpp): participants with their
// registrations and ascents, made without going through the desk.
class DemoStore {
public:
    explicit DemoStore(Db& db) : db_(db) {}

    void addBadgeUnlessKnown(int64_t userId, const std::string& fileName);

    int64_t addCategory(int64_t eventId, const std::string& name, const std::string& description,
                        const std::string& fee, const std::string& seats);
    int64_t addRoute(int64_t eventId, const std::string& name, const std::string& colorName, int64_t points,
                     int64_t pointsWhenFlashed);
    void addRouteCategory(int64_t routeId, int64_t categoryId, int64_t position);
    void addMilestone(int64_t eventId, int64_t milestoneTypeId, const std::string& name, int64_t parameter);
    int64_t addParticipant(const std::string& name, const std::string& email, const std::string& phone);
    // registeredAt and loggedAt: local times, "yyyy-MM-dd HH:mm:ss".
    void addCheckedInRegistration(int64_t eventId, int64_t participantId, int64_t categoryId,
                                  const std::string& registeredAt);
    void addAscent(int64_t participantId, int64_t routeId, bool flashed, const std::string& loggedAt);
    void disqualifyLastRegistered(int64_t eventId);

private:
    Db& db_;
};

// A time text "yyyy-MM-dd HH:mm:ss" moved as its clock reads: by whole hours,
// minutes or days of the wall clock, whatever the time zone does meanwhile.
std::string shiftedTimeText(std::string_view text, std::chrono::seconds by);

} // namespace topout::server
