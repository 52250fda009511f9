#pragma once

#include <QJsonObject>
#include <QString>

// One entry of a gym's event list ("gym_events").
struct GymEvent {
    QString id;
    QString name;
    QString startDate; // as sent, not parsed
    QString endDate;
    QString url;
    QString scoringType;
    QString published;
    QString badge; // full URL of the badge image

    static GymEvent fromJson(const QJsonObject& json);
    QString toString() const;
    bool operator==(const GymEvent&) const = default;
};
