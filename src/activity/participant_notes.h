#pragma once

#include "BO/participant.h"

#include <QHash>
#include <QString>

// What a results page learned of its participants from their details, kept
// so that its activity records can name what an action touched: the
// participant, the route by its name, a move by the category it left. Fed
// with every participant detail the page fetches, and the name the page's
// list gave when it was fetched.
class ParticipantNotes {
public:
    void remember(const QString& participantId, const ParticipantDetail& detail);
    // An empty name forgets nothing.
    void rememberName(const QString& participantId, const QString& name);
    // The name remembered, or empty.
    QString nameOf(const QString& participantId) const;

    // The route's name, or "route #ID" for a route no detail named.
    QString routeText(const QString& routeId) const;
    // The route's name; empty for a route no detail named.
    QString routeName(const QString& routeId) const { return routeNames_.value(routeId); }
    // The participant's category as the last detail said; empty when none did.
    QString categoryOf(const QString& participantId) const { return categoryOf_.value(participantId); }
    // "Women → Men"; only the new category's name when the participant's
    // category is not known (nor `fallbackFrom` given), or is the same.
    QString moveText(const QString& participantId, const QString& toCategory,
                     const QString& fallbackFrom = QString()) const;

private:
    QHash<QString, QString> routeNames_;
    QHash<QString, QString> categoryOf_;
    QHash<QString, QString> names_;
};
