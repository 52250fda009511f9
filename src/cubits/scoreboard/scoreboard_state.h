#pragma once

#include "BO/category.h"
#include "BO/participant.h"

#include <QDateTime>
#include <QList>

#include <optional>

// What the scoreboard shows. It has one state and never a blank one: a
// failed load keeps the last good standings and only raises
// `connectionLost`.
struct ScoreboardState {
    QString eventName;
    QString badge; // the badge's full URL
    // The shown category and its place among the event's categories (from 1);
    // none before the first good load.
    std::optional<Category> category;
    int categoryNumber = 0;
    int categoryCount = 0;
    // The event has no category at its last good load.
    bool noCategories = false;
    QList<Participant> standings; // of `category`, in the backend's order
    QDateTime lastUpdated;        // when `standings` were loaded; invalid before
    bool connectionLost = false;  // the last load failed

    bool operator==(const ScoreboardState&) const = default;
};
