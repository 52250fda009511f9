#pragma once

#include "BO/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Results as the backend reports them: ranks, points and times arrive as
// display text and are shown as they come.

// One line of a category's standings. E-mail and phone may be missing.
// Disqualified participants ("disqualified" "1") close the list, ranked
// "DQ"; a backend that leaves them out simply never sends one.
struct Participant {
    QString ranking;
    QString userId;
    QString participantName;
    QString participantEmail;
    QString participantPhone;
    QString totalPointsVerbose;
    bool disqualified = false;

    static Participant fromJson(const QJsonObject& json);
    bool operator==(const Participant&) const = default;
};

// One route of the event as a participant logged it. `color` is
// "red,green,blue"; `status` is "flashed", "completed" or anything else
// (not completed). `loggedBy` names the judge who set the line ("Judge 2"),
// "" when no judge did or the backend does not say.
struct RouteParticipantDetail {
    QString id;
    QString name;
    QString color;
    QString colorName;
    QString status;
    QString pointsScored;
    QString pointsScoredVerbose;
    QString timestamp;
    QString loggedBy;

    static RouteParticipantDetail fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    bool operator==(const RouteParticipantDetail&) const = default;
};

// One milestone of the event seen from a participant; an `image` whose name
// contains "disabled" is drawn greyed. `milestoneTypeId` is the rule kind
// ("" when the backend does not say; the default kind stands in).
struct MilestoneParticipantDetail {
    QString milestoneId;
    QString milestoneName;
    QString milestoneTypeId;
    QString parameter;
    QString timestamp;
    QString image;

    static MilestoneParticipantDetail fromJson(const QJsonObject& json);
    bool operator==(const MilestoneParticipantDetail&) const = default;
};

// A participant's route card: rank, total and a line per route. The name is
// the reply's "scoreboard" key; the projector's scoreboard window is another thing.
struct Scoreboard {
    std::optional<QString> ranking;
    std::optional<QString> totalPoints;
    QList<RouteParticipantDetail> routes;

    static Scoreboard fromJson(const QJsonObject& json);
    bool operator==(const Scoreboard&) const = default;
};

// One participant's result in an event; `disqualified` when the backend
// says "disqualified" "1".
struct ParticipantDetail {
    QString categoryId;
    QString categoryName;
    Scoreboard scoreboard;
    QList<MilestoneParticipantDetail> milestones;
    bool disqualified = false;

    static ParticipantDetail fromJson(const QJsonObject& json);
    bool operator==(const ParticipantDetail&) const = default;
};

// One participant who reached a milestone. Every field is required.
struct MilestoneStanding {
    QString ranking;
    QString userId;
    QString participantName;
    QString participantEmail;
    QString participantPhone;
    QString milestoneId;
    QString timestamp;

    static MilestoneStanding fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    bool operator==(const MilestoneStanding&) const = default;
};
