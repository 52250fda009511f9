#pragma once

#include <QJsonObject>
#include <QString>

#include "BO/ordered_json.h"

// A participant category of an event. The categories table writes the typed
// texts straight into name, description, fee and seats while a row is edited.
struct Category {
    QString id;
    QString eventId;
    QString name;
    QString description;
    QString fee;
    QString seats;

    static Category fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Category&) const = default;
};
