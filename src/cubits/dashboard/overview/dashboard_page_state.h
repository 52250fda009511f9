#pragma once

#include "BO/event_details.h"
#include "BO/route.h"

#include <variant>

struct DashboardPageInitialState {
    QString eventId;
    bool operator==(const DashboardPageInitialState&) const = default;
};
struct DashboardPageLoadedState {
    QString eventId;
    EventDetails eventDetails;
    // The hold colours, for drawing the routes' colours as the routes page
    // does; empty when the event has no routes or the list did not load.
    QList<ColorModel> colors;
    // The event's address in the climbers' web app (climbersEventLink).
    QString climbersLink;
    // The event's public live results (liveResultsLink).
    QString liveResultsLink;
    bool operator==(const DashboardPageLoadedState&) const = default;
};
// The summary could not be loaded: the failure's text, shown with "Refresh".
struct DashboardPageErrorState {
    QString eventId;
    QString errorMessage;
    bool operator==(const DashboardPageErrorState&) const = default;
};

using DashboardPageState = std::variant<DashboardPageInitialState, DashboardPageLoadedState, DashboardPageErrorState>;
