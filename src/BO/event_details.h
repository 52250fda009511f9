#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "BO/ordered_json.h"

// Number of routes of one hold colour in an event.
struct EventRoute {
    QString color;
    QString routeCount;

    static EventRoute fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    bool operator==(const EventRoute&) const = default;
};

// Number of participants of one category in an event.
struct EventCategory {
    QString categoryName;
    QString participantCount;

    static EventCategory fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    bool operator==(const EventCategory&) const = default;
};

// The summary of one event ("get_event_summary"; the check-in window's argument).
struct EventDetails {
    QString name;
    QDateTime startDate;
    QDateTime endDate;
    bool requiresCheckin = false;
    QString published; // "1" published, "0" draft
    QList<EventCategory> categories;
    QList<EventRoute> routes;
    QString scoringType;
    QString scoringTypeName;
    // Whether the climbers and the scoreboard see the results: "shown",
    // "hidden_until" (until resultsHiddenUntil, in the gym's local time) or
    // "hidden". A summary without these keys (a backend from before them)
    // reads as "shown"; an unknown value too.
    QString resultsVisibility = QStringLiteral("shown");
    QDateTime resultsHiddenUntil; // invalid unless "hidden_until"

    static EventDetails fromJson(const QJsonObject& json);
    OrderedJsonObject toJson() const;
    QString toString() const;
    bool operator==(const EventDetails&) const = default;
};

// The results are hidden at `now`: "hidden", or "hidden_until" and `now` is
// before its time. A "hidden_until" without a readable time stays hidden, as
// the organisers asked to hide them.
bool resultsHiddenAt(const EventDetails& details, const QDateTime& now);
