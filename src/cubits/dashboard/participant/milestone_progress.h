#pragma once

#include "BO/participant.h"

#include <QList>
#include <QString>

#include <optional>

// How far a participant has come, as the milestones count it.
struct CardProgress {
    int tops = 0; // routes topped, flashes included
    int flashes = 0;
    std::optional<qint64> points; // none when the total is not a whole number

    // From each route's status ("flashed", "completed", anything else not
    // climbed) and the total points as text.
    static CardProgress of(const QList<QString>& statuses, const QString& totalPoints);
    bool operator==(const CardProgress&) const = default;
};

enum class MilestoneRule { points, tops, flashes };

// The rule of a milestone kind: "2" routes topped, "3" routes flashed, any
// other (also "" and "null", where the default kind stands in) points scored.
MilestoneRule milestoneRuleOf(const QString& milestoneTypeId);
// "Points scored", "Routes topped", "Routes flashed".
QString milestoneRuleName(MilestoneRule rule);

// Whether `progress` meets the threshold of `milestone`; none when that
// cannot be told (a threshold that is not a whole number, points unknown).
std::optional<bool> meetsThreshold(const MilestoneParticipantDetail& milestone, const CardProgress& progress);

// Whether the backend counts `milestone` as reached: its picture is the lit
// one, not the "disabled" one.
bool reachedByBackend(const MilestoneParticipantDetail& milestone);

// Whether the dialog shows `milestone` as reached once the card has gone
// from `loaded` (as the backend sent it) to `now`: the backend's answer,
// unless the lines typed since changed whether the threshold is met - then
// that, at once, without waiting for a reload. Where the backend's answer
// and the loaded card disagree (a participant the backend leaves out, a
// rule it counts otherwise), the backend's answer holds.
bool shownReached(const MilestoneParticipantDetail& milestone, const CardProgress& loaded, const CardProgress& now);
