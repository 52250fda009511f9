#pragma once

#include "cubits/dashboard/routes/routes_page_state.h"
#include "pages/common_widgets/row_edit_page.h"

#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class IconTextButton;
class PopupLayer;
class QLineEdit;
class RoutesPageCubit;
class RoutesScreen;

// The routes page of the event dashboard: the table in an area that scrolls
// sideways, 600 wide in a window narrower than 800, else the window's width
// less 200 (see RowEditPage).
class RoutesPage : public RowEditPage<RoutesPageCubit, RoutesScreen> {
    Q_OBJECT
public:
    explicit RoutesPage(std::shared_ptr<RoutesPageCubit> cubit, QWidget* parent = nullptr);
};

// The table of one loaded state: "New" and "Batch fill points", then a row
// per route with name, colour, top and flash points, whether it is judged
// and categories. Rows in
// edit have one input per text field ("name", "points",
// "points_when_flashed"), each starting from the route and writing every
// change into it; their colour swatch and categories cell open pickers. The
// category picker stays open while categories are ticked ("All categories"
// at its top) and hands the ticks to the route when it closes.
class RoutesScreen : public QWidget {
    Q_OBJECT
public:
    RoutesScreen(const RoutesPageLoadedState& state, std::shared_ptr<RoutesPageCubit> cubit, QWidget* parent = nullptr);

    IconTextButton* newButton() const { return newButton_; }
    IconTextButton* batchFillButton() const { return batchFillButton_; }
    RowEditTable* table() const { return table_; }
    // The input of `field` in row `row`, or null when the row is not in edit.
    QLineEdit* input(int row, const QString& field) const;

    // The colour picker beside a row's swatch and the category picker beside
    // its categories cell; the open pop-up.
    PopupLayer* openColorPicker(int row);
    PopupLayer* openCategoryPicker(int row);

private:
    // The save of a row in edit: asks first when the route has no category,
    // 0 points, or points that change the totals of climbers who logged it;
    // then `save`, when every answer was yes and the table is still shown.
    QCoro::Task<> askThenSave(int row, std::function<void()> save);
    QWidget* colorCell(int row, RowStatus status);
    // Whether judges log the route: a tick in read, a box that turns over
    // in edit ("Judged, row 2", checked or not).
    QWidget* judgedCell(int row, RowStatus status);
    QWidget* categoriesCell(int row, RowStatus status);

    RoutesPageLoadedState state_;
    std::shared_ptr<RoutesPageCubit> cubit_;
    IconTextButton* newButton_ = nullptr;
    IconTextButton* batchFillButton_ = nullptr;
    RowEditTable* table_ = nullptr;
};
