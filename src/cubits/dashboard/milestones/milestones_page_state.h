#pragma once

#include "BO/milestone.h"
#include "BO/milestone_type.h"
#include "cubits/row_edit.h"

#include <variant>

struct MilestonesPageInitialState {
    QString eventId;
    bool operator==(const MilestonesPageInitialState&) const = default;
};

struct MilestonesPageLoadingState {
    bool operator==(const MilestonesPageLoadingState&) const = default;
};

// The event's milestones in the backend's order, one RowStatus each, and
// every rule kind. The table writes typed text into the milestones in place.
struct MilestonesPageLoadedState {
    EditableRows<Milestone> rows;
    QString eventId;
    QList<MilestoneType> milestoneTypes;

    QList<RowStatus>& rowStatus() const { return rows.rowStatus(); }
    QList<Milestone>& milestones() const { return rows.records(); }
    bool operator==(const MilestonesPageLoadedState&) const = default;
};

// A load or an add failed: the failure's text; "Refresh" loads the event's
// milestones again.
struct MilestonesPageErrorState {
    QString message;
    QString eventId;
    bool operator==(const MilestonesPageErrorState&) const = default;
};

using MilestonesPageState = std::variant<MilestonesPageInitialState, MilestonesPageLoadingState,
                                         MilestonesPageLoadedState, MilestonesPageErrorState>;
