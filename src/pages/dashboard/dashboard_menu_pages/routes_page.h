#pragma once

#include "cubits/dashboard/routes/routes_page_state.h"
#include "pages/common_widgets/focus_memory.h"
#include "pages/common_widgets/row_edit_table.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class IconTextButton;
class PageScaffold;
class PopupLayer;
class QLineEdit;
class RoutesPageCubit;
class RowEditTable;

// The routes page of the event dashboard, on black: holds its state holder,
// which everything drawn beneath reaches through RoutesPage::of.
class RoutesPage : public QWidget {
    Q_OBJECT
public:
    explicit RoutesPage(std::shared_ptr<RoutesPageCubit> cubit, QWidget* parent = nullptr);

    static RoutesPage* of(const QWidget* widget);
    const std::shared_ptr<RoutesPageCubit>& cubit() const { return cubit_; }

private:
    std::shared_ptr<RoutesPageCubit> cubit_;
};

// Chooses the view by state: the loading view (the initial state also starts
// a load each time it is drawn), the error view with "Refresh", or the table
// in an area that scrolls sideways: 600 wide in a window narrower than 800,
// else the window's width less 200.
class RoutesPageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWindow = 800;
    static constexpr int kNarrowWidth = 600;
    static constexpr int kWideMargin = 200;

    explicit RoutesPageWidget(std::shared_ptr<RoutesPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<RoutesPageCubit> cubit_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> content_;
    FocusMemory focus_;
    RowEditScrollKeeper place_;
};

// The table of one loaded state: "New" and "Batch fill points", then a row
// per route with name, colour, top and flash points and categories. Rows in
// edit have one input per text field ("name", "points",
// "points_when_flashed"), each starting from the route and writing every
// change into it; their colour swatch and categories cell open pickers.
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
    QWidget* colorCell(int row, RowStatus status);
    QWidget* categoriesCell(int row, RowStatus status);
    QString inputText(int row, const QString& field) const;

    RoutesPageLoadedState state_;
    std::shared_ptr<RoutesPageCubit> cubit_;
    IconTextButton* newButton_ = nullptr;
    IconTextButton* batchFillButton_ = nullptr;
    RowEditTable* table_ = nullptr;
    QHash<int, QHash<QString, QLineEdit*>> controllers_;
};
