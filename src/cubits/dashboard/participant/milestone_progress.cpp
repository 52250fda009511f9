#include "cubits/dashboard/participant/milestone_progress.h"

CardProgress CardProgress::of(const QList<QString>& statuses, const QString& totalPoints) {
    CardProgress progress;
    for (const QString& status : statuses) {
        const bool flashed = status == QLatin1String("flashed");
        if (flashed || status == QLatin1String("completed"))
            ++progress.tops;
        if (flashed)
            ++progress.flashes;
    }
    bool whole = false;
    const qint64 points = totalPoints.trimmed().toLongLong(&whole);
    if (whole)
        progress.points = points;
    return progress;
}

MilestoneRule milestoneRuleOf(const QString& milestoneTypeId) {
    if (milestoneTypeId == QLatin1String("2"))
        return MilestoneRule::tops;
    if (milestoneTypeId == QLatin1String("3"))
        return MilestoneRule::flashes;
    return MilestoneRule::points;
}

QString milestoneRuleName(MilestoneRule rule) {
    switch (rule) {
    case MilestoneRule::tops:
        return QStringLiteral("Routes topped");
    case MilestoneRule::flashes:
        return QStringLiteral("Routes flashed");
    case MilestoneRule::points:
        break;
    }
    return QStringLiteral("Points scored");
}

std::optional<bool> meetsThreshold(const MilestoneParticipantDetail& milestone, const CardProgress& progress) {
    bool whole = false;
    const qint64 threshold = milestone.parameter.trimmed().toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    switch (milestoneRuleOf(milestone.milestoneTypeId)) {
    case MilestoneRule::tops:
        return progress.tops >= threshold;
    case MilestoneRule::flashes:
        return progress.flashes >= threshold;
    case MilestoneRule::points:
        break;
    }
    if (!progress.points)
        return std::nullopt;
    return *progress.points >= threshold;
}

bool reachedByBackend(const MilestoneParticipantDetail& milestone) {
    return !milestone.image.contains(QLatin1String("disabled"));
}

bool shownReached(const MilestoneParticipantDetail& milestone, const CardProgress& loaded, const CardProgress& now) {
    const bool backend = reachedByBackend(milestone);
    const std::optional<bool> before = meetsThreshold(milestone, loaded);
    const std::optional<bool> after = meetsThreshold(milestone, now);
    if (!before || !after || *before != backend)
        return backend;
    return *after;
}
