#pragma once

#include <QJsonObject>
#include <QString>

#include "BO/ordered_json.h"

#include <optional>

// A rule kind of a milestone, as the backend offers them: what a participant
// must reach (points scored, routes topped, ...).
struct MilestoneType {
    QString id;
    QString strId; // short text key of the rule kind
    QString name;  // the label users see

    // The rule kind that stands in for a milestone whose kind matches none
    // of the loaded ones: "1", "points", "POINTS SCORED".
    static MilestoneType defaultType();

    // The largest parameter a milestone of rule kind `typeId` takes: points
    // scored ("1", and a milestone without a kind, "" or "null", which the
    // backend saves as "1") up to kPointsCap; routes topped or flashed ("2",
    // "3") up to kCountCap. Nothing for a kind this app does not know: the
    // backend decides. topout-server's save_milestone holds the same rule
    // (milestoneParameterCap); the two change together.
    static constexpr qint64 kPointsCap = 999999;
    static constexpr qint64 kCountCap = 99;
    static std::optional<qint64> parameterCap(const QString& typeId);
    // `parameter` lowered to the cap of `typeId` when the number it reads as
    // (decimals count) is over it; any other text as it is, for the backend
    // to take or refuse.
    static QString cappedParameter(const QString& typeId, const QString& parameter);

    // All three keys are required texts.
    static MilestoneType fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    QString toString() const;
    bool operator==(const MilestoneType&) const = default;
};
