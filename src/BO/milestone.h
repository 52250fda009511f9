#pragma once

#include <QJsonObject>
#include <QString>

#include "BO/ordered_json.h"

// A goal of an event: a name, a rule kind and the rule's threshold. The
// milestones table writes the typed name and parameter straight into the
// record of its row, and the parameter check caps it in place.
struct Milestone {
    QString id;
    QString eventId;
    QString milestoneTypeId; // "" when the backend gives none
    QString name;
    // The threshold as text: the reply's JSON value written out (25 gives
    // "25", a text itself, null "null").
    QString parameter;

    // "id", "event_id" and "name" are required texts.
    static Milestone fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    QString toString() const;
    // A new record of the rule kind `typeId`, the rest copied.
    Milestone copyWith(const QString& typeId) const;
    bool operator==(const Milestone&) const = default;
};
