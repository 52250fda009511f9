#pragma once

// The results as the database keeps them: standings, milestones reached,
// a participant's card, and what staff do to a participant's registration.

#include "db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace topout::server {

class ResultsStore {
public:
    explicit ResultsStore(Db& db) : db_(db) {}

    // One line of the standings: a category can hold thousands, so it holds
    // just what the list shows.
    struct StandingRow {
        int64_t participantId = 0;
        std::string name, email, phone;
        int64_t points = 0;
        int64_t rank = 0; // ties share a rank: one more than the rows with more points; 0 when disqualified
    };
    struct Standings {
        std::vector<StandingRow> ranked;       // most points first; ties by name (whatever its case), then id
        std::vector<StandingRow> disqualified; // in the same order
    };
    struct MilestoneRule {
        int64_t id = 0;
        int64_t type = 1; // 1 points, 2 tops, 3 flashes (a milestone without a rule counts points)
        int64_t parameter = 0;
        std::string name;
        std::string kind; // str_id of the rule, names its pictures
    };
    struct Reached {
        int64_t participantId = 0;
        std::string at; // the time of the ascent that reached it, as ascents keep it
    };
    struct Person {
        std::string name, email, phone;
    };
    struct RegistrationCategory {
        int64_t categoryId = 0;
        std::string categoryName;
        bool disqualified = false;
    };
    struct Rgb {
        int64_t red = 0, green = 0, blue = 0;
    };
    // A route on a participant's card, with their ascent if any.
    struct CardRoute {
        int64_t id = 0;
        std::string name, colorName;
        std::optional<Rgb> color; // none when the hold colour is not in the list
        std::string status;       // "flashed", "completed", or empty: not logged
        int64_t points = 0, flashPoints = 0;
        std::optional<std::string> loggedAt;
        std::string loggedBy; // the name of the judge code that set the line; "" when no judge did
    };
    // A registration's total, and its rank in the category (0 when disqualified).
    struct Place {
        int64_t points = 0;
        bool disqualified = false;
        int64_t rank = 0;
    };

    Standings standings(int64_t eventId, int64_t categoryId);
    // The event's milestones by id, or only the one given.
    std::vector<MilestoneRule> milestoneRules(int64_t eventId, std::optional<int64_t> only = std::nullopt);
    // Who of the event (not disqualified) reached the rule, and when; or only participant.
    std::vector<Reached> reached(int64_t eventId, const MilestoneRule& rule,
                                 std::optional<int64_t> participant = std::nullopt);
    // The participants of ids, in that order (empty texts for an unknown one).
    std::vector<Person> people(const std::vector<int64_t>& ids);

    std::optional<RegistrationCategory> registrationCategory(int64_t registrationId);
    // The routes of the category (a route without categories is open to all)
    // and any other route of the event the participant logged, by id.
    std::vector<CardRoute> card(int64_t eventId, int64_t participantId, int64_t categoryId);
    std::optional<Place> place(int64_t registrationId);

    bool disqualify(int64_t registrationId); // false: was disqualified already
    bool reinstate(int64_t registrationId);  // false: was not disqualified
    void moveToCategory(int64_t registrationId, int64_t categoryId);
    // Removes the ascent and keeps the rejection; false: had not logged it.
    bool rejectRoute(int64_t participantId, int64_t routeId);

private:
    Db& db_;
};

} // namespace topout::server
