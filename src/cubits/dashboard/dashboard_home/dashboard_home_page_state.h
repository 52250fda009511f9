#pragma once

#include "BO/event_details.h"
#include "cubits/dashboard/dashboard_home/dashboard_menu_item.h"

#include <variant>

struct DashboardHomePageInitialState {
    QString eventId;
    bool operator==(const DashboardHomePageInitialState&) const = default;
};

// The event record and id change only by way of the initial state, but for
// the event's name, which a save on the settings page changes; so a loaded
// state compares by the menu's two values and that name.
struct DashboardHomePageLoadedState {
    // Whether the side menu shows: the dashboard's screen draws it from this,
    // and changeMenuStatus flips it.
    bool isMenuOpen = true;
    DashboardMenuItem selectedMenuItem = DashboardMenuItem::dashboard;
    EventDetails eventDetails;
    QString eventId;
    bool operator==(const DashboardHomePageLoadedState& other) const {
        return isMenuOpen == other.isMenuOpen && selectedMenuItem == other.selectedMenuItem &&
               eventDetails.name == other.eventDetails.name;
    }
};

// The summary could not be loaded: the failure's text. The dashboard shows
// it with "Refresh" and keeps its close control.
struct DashboardHomePageErrorState {
    QString eventId;
    QString errorMessage;
    bool operator==(const DashboardHomePageErrorState&) const = default;
};

using DashboardHomePageState =
    std::variant<DashboardHomePageInitialState, DashboardHomePageLoadedState, DashboardHomePageErrorState>;
