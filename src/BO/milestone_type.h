#pragma once

#include <QJsonObject>
#include <QString>

#include "BO/ordered_json.h"

// A rule kind of a milestone, as the backend offers them: what a participant
// must reach (points scored, routes topped, ...).
struct MilestoneType {
    QString id;
    QString strId; // short text key of the rule kind
    QString name;  // the label users see

    // The rule kind that stands in for a milestone whose kind matches none
    // of the loaded ones: "1", "points", "POINTS SCORED".
    static MilestoneType defaultType();

    // All three keys are required texts.
    static MilestoneType fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    QString toString() const;
    bool operator==(const MilestoneType&) const = default;
};
