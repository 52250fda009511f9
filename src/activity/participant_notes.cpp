#include "participant_notes.h"

void ParticipantNotes::remember(const QString& participantId, const ParticipantDetail& detail) {
    if (!detail.categoryName.isEmpty())
        categoryOf_.insert(participantId, detail.categoryName);
    for (const RouteParticipantDetail& route : detail.scoreboard.routes)
        if (!route.name.isEmpty())
            routeNames_.insert(route.id, route.name);
}

void ParticipantNotes::rememberName(const QString& participantId, const QString& name) {
    if (!name.isEmpty())
        names_.insert(participantId, name);
}

QString ParticipantNotes::nameOf(const QString& participantId) const {
    return names_.value(participantId);
}

QString ParticipantNotes::routeText(const QString& routeId) const {
    const QString name = routeNames_.value(routeId);
    return name.isEmpty() ? QStringLiteral("route #") + routeId : name;
}

QString ParticipantNotes::moveText(const QString& participantId, const QString& toCategory,
                                   const QString& fallbackFrom) const {
    const QString from = categoryOf_.value(participantId, fallbackFrom);
    if (from.isEmpty() || from == toCategory)
        return toCategory;
    return from + QStringLiteral(" \u2192 ") + toCategory;
}
