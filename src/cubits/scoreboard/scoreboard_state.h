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
    // While the organisers hide the results, what the board says in their
    // place (scoreboardHiddenNote), and no category or standings are held;
    // empty while they are shown.
    QString hiddenNote;

    // The standings are shown a page at a time: `rowsPerPage` rows (as many
    // as the screen holds; 0 while that is not known, when one page holds
    // them all), page `page` of pageCount() (from 0).
    int rowsPerPage = 0;
    int page = 0;

    // At least 1, also with no standings.
    int pageCount() const {
        if (rowsPerPage < 1 || standings.isEmpty())
            return 1;
        return int((standings.size() + rowsPerPage - 1) / rowsPerPage);
    }
    // The shown page's rows: from firstRow() (from 0), pageRowCount() of them.
    int firstRow() const { return rowsPerPage < 1 ? 0 : page * rowsPerPage; }
    int pageRowCount() const {
        const int left = int(standings.size()) - firstRow();
        return qMax(0, rowsPerPage < 1 ? left : qMin(left, rowsPerPage));
    }

    bool operator==(const ScoreboardState&) const = default;
};
