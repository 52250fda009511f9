#pragma once

#include "BO/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A hold colour the backend offers for routes. "rgb" is "red,green,blue".
struct ColorModel {
    QString name;
    QString rgb;
    QString hex;
    QString colorOrder;

    static ColorModel fromJson(const QJsonObject& json);
    bool operator==(const ColorModel&) const = default;
};

// A category attached to a route; the same category as another when the
// identifiers are equal.
struct RouteCategory {
    QString id;
    QString name;

    static RouteCategory fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    QString toString() const;
    bool operator==(const RouteCategory&) const = default;
};

// One route of an event. Points are text, held and sent as typed. The
// routes table and the batch fill dialog write typed text straight into
// name, points and pointsWhenFlashed.
struct RouteModel {
    QString id;
    QString eventId;
    QString name;
    std::optional<QString> difficulty;
    QString colorName = QStringLiteral("Unknown");
    std::optional<QString> vScale;
    std::optional<QString> fontScale;
    QString points;            // for a top
    QString pointsWhenFlashed; // for a flash
    std::optional<QString> picture;
    QList<RouteCategory> categories;
    // How many climbers logged the route, and how many of them flashed it,
    // when the backend says ("logged_by", "flashed_by"); kept out of toJson.
    std::optional<int> loggedBy;
    std::optional<int> flashedBy;
    // Logged by judges on their phones, not by the climbers ("judged" "1");
    // false when the backend does not say. Kept out of toJson.
    bool judged = false;

    static RouteModel fromJson(const QJsonObject& json);
    // All eleven keys in order; absent values as null.
    OrderedJsonObject toJson() const;
    // A copy with the given categories or colour name in place of this one's.
    RouteModel copyWith(std::optional<QList<RouteCategory>> categories = std::nullopt,
                        std::optional<QString> colorName = std::nullopt) const;
    bool operator==(const RouteModel&) const = default;
};
