#pragma once

#include "BO/category.h"
#include "BO/event_details.h"
#include "BO/milestone.h"
#include "BO/participant.h"
#include "cubits/dashboard/results_freshness.h"

#include <QList>
#include <QString>

#include <variant>

// The event record is carried through every state;
// `milestone` is the one to show, blank (all fields "") for the event's first.
struct MilestonesReachedPageInitialState {
    QString eventId;
    EventDetails eventDetails;
    Milestone milestone;
    bool operator==(const MilestonesReachedPageInitialState&) const = default;
};

// The selected milestone, every milestone and category of the event, and
// who reached the selected one, all in the backend's order; `freshness`
// says when they were taken.
struct MilestonesReachedPageLoadedState {
    EventDetails eventDetails;
    QString eventId;
    Milestone milestone;
    QList<Milestone> milestones;
    QList<MilestoneStanding> standings;
    QList<Category> categories;
    ResultsFreshness freshness;
    bool operator==(const MilestonesReachedPageLoadedState&) const = default;
};

// No milestone or no category (a setup hint), or a failed load (the
// failure's text, which "Refresh" loads `milestone` again after).
struct MilestonesReachedPageErrorState {
    QString eventId;
    EventDetails eventDetails;
    QString message;
    Milestone milestone;
    bool setupHint = false;
    bool operator==(const MilestonesReachedPageErrorState&) const = default;
};

using MilestonesReachedPageState =
    std::variant<MilestonesReachedPageInitialState, MilestonesReachedPageLoadedState, MilestonesReachedPageErrorState>;
