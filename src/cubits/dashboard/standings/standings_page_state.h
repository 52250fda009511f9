#pragma once

#include "BO/category.h"
#include "BO/participant.h"
#include "cubits/dashboard/results_freshness.h"

#include <QList>
#include <QString>

#include <variant>

struct StandingsPageInitialState {
    QString eventId;
    bool operator==(const StandingsPageInitialState&) const = default;
};

// The event's categories and the shown category's standings, both in the
// backend's order. The selected category is the stored record when it
// belongs to the event (with the name it had when stored), else the first.
// `freshness` says when the standings were taken.
struct StandingsPageLoadedState {
    QList<Category> categories;
    Category selectedCategory;
    QList<Participant> participants;
    ResultsFreshness freshness;
    bool operator==(const StandingsPageLoadedState&) const = default;
};

// The event has no category ("Add a category first!", a setup hint), or a
// load failed (the failure's text, which "Refresh" loads again after).
struct StandingsPageErrorState {
    QString eventId;
    QString message;
    bool setupHint = false;
    bool operator==(const StandingsPageErrorState&) const = default;
};

using StandingsPageState = std::variant<StandingsPageInitialState, StandingsPageLoadedState, StandingsPageErrorState>;
