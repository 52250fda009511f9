/*
 * Every state of the overview page carries the event id, so a failure or a reload can take it from
 * whichever state is current, without asking which one that is.
 */
#pragma once

#include "BO/event_details.h"

#include <variant>

struct DashboardPageInitialState {
    QString eventId;
    bool operator==(const DashboardPageInitialState&) const = default;
};
struct DashboardPageLoadedState {
    QString eventId;
    EventDetails eventDetails;
    // Compares the details too, so a differing summary is signalled.
    bool operator==(const DashboardPageLoadedState&) const = default;
};
// The summary could not be loaded: the failure's text, shown with "Refresh".
struct DashboardPageErrorState {
    QString eventId;
    QString errorMessage;
    bool operator==(const DashboardPageErrorState&) const = default;
};

using DashboardPageState = std::variant<DashboardPageInitialState, DashboardPageLoadedState, DashboardPageErrorState>;
