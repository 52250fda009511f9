#pragma once

#include <QJsonObject>
#include <QString>

// A gym of the signed-in account ("my_gyms" list entries, "get_gym").
struct Gym {
    QString id;
    QString name;
    QString adress; // the backend spells the key so
    QString city;
    QString country;
    double latitude = 0.0;
    double longitude = 0.0;

    static Gym fromJson(const QJsonObject& json);
    QString toString() const;
    bool operator==(const Gym&) const = default;
};

// Reads "lat,lng" (blanks around the numbers allowed, further pieces ignored).
// Returns false for a text without a comma or with a piece that is not a number.
bool parseLocation(const QString& text, double& latitude, double& longitude);
