#pragma once

#include "BO/category.h"
#include "cubits/row_edit.h"

#include <variant>

struct CategoriesPageInitialState {
    QString eventId;
    bool operator==(const CategoriesPageInitialState&) const = default;
};

struct CategoriesPageLoadingState {
    bool operator==(const CategoriesPageLoadingState&) const = default;
};

// The event's categories in the order of the reply, one RowStatus each. The
// table writes typed text into the categories in place.
struct CategoriesPageLoadedState {
    QString eventId;
    EditableRows<Category> rows;

    QList<RowStatus>& rowStatus() const { return rows.rowStatus(); }
    QList<Category>& categories() const { return rows.records(); }
    bool operator==(const CategoriesPageLoadedState&) const = default;
};

// A load or an add failed: the failure's text; "Refresh" loads the event's
// categories again.
struct CategoriesPageErrorState {
    QString message;
    QString eventId;
    bool operator==(const CategoriesPageErrorState&) const = default;
};

using CategoriesPageState = std::variant<CategoriesPageInitialState, CategoriesPageLoadingState,
                                         CategoriesPageLoadedState, CategoriesPageErrorState>;
