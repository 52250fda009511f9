#pragma once

#include "BO/route.h"
#include "cubits/row_edit.h"

#include <variant>

struct RoutesPageInitialState {
    QString eventId;
    bool operator==(const RoutesPageInitialState&) const = default;
};

struct RoutesPageLoadingState {
    bool operator==(const RoutesPageLoadingState&) const = default;
};

// The event's routes, one RowStatus each, the event's categories and the
// hold colours, in the orders of the replies. The table writes typed text
// into the routes in place. The colours take no part in the comparison.
struct RoutesPageLoadedState {
    QString eventId;
    EditableRows<RouteModel> rows;
    QList<RouteCategory> categories;
    QList<ColorModel> colors;

    QList<RowStatus>& rowStatus() const { return rows.rowStatus(); }
    QList<RouteModel>& routes() const { return rows.records(); }
    bool operator==(const RoutesPageLoadedState& other) const {
        return eventId == other.eventId && rows == other.rows && categories == other.categories;
    }
};

// A load or an add failed: the failure's text; "Refresh" loads again.
struct RoutesPageErrorState {
    QString message;
    QString eventId;
    bool operator==(const RoutesPageErrorState&) const = default;
};

using RoutesPageState =
    std::variant<RoutesPageInitialState, RoutesPageLoadingState, RoutesPageLoadedState, RoutesPageErrorState>;
