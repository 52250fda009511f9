#pragma once

#include "cubits/dashboard/categories/categories_page_state.h"
#include "pages/common_widgets/focus_memory.h"
#include "pages/common_widgets/row_edit_table.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class CategoriesPageCubit;
class IconTextButton;
class PageScaffold;
class QLineEdit;
class RowEditTable;

// The categories page of the event dashboard, on black: holds its state
// holder, which everything drawn beneath reaches through
// CategoriesPage::of.
class CategoriesPage : public QWidget {
    Q_OBJECT
public:
    explicit CategoriesPage(std::shared_ptr<CategoriesPageCubit> cubit, QWidget* parent = nullptr);

    static CategoriesPage* of(const QWidget* widget);
    const std::shared_ptr<CategoriesPageCubit>& cubit() const { return cubit_; }

private:
    std::shared_ptr<CategoriesPageCubit> cubit_;
};

// Chooses the view by state: the loading view (the initial state also starts
// a load each time it is drawn), the error view with "Refresh", or the
// table in an area that scrolls sideways: 600 wide in a window narrower
// than 800, else the window's width less 200.
class CategoriesPageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWindow = 800;
    static constexpr int kNarrowWidth = 600;
    static constexpr int kWideMargin = 200;

    explicit CategoriesPageWidget(std::shared_ptr<CategoriesPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<CategoriesPageCubit> cubit_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> content_; // the shown table, while it is shown
    FocusMemory focus_;
    RowEditScrollKeeper place_;
};

// The table of one loaded state: "New", the note on mandatory fields, and a
// row per category with name, description, entry fee and seats. Rows in
// edit have one input per field ("name", "description", "fee", "seats"),
// each starting from the category and writing every change into it.
class CategoriesScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString mandatoryNote = QStringLiteral("Name and Entry fee are mandatory fields");

    CategoriesScreen(const CategoriesPageLoadedState& state, std::shared_ptr<CategoriesPageCubit> cubit,
                     QWidget* parent = nullptr);

    IconTextButton* newButton() const { return newButton_; }
    RowEditTable* table() const { return table_; }
    // The input of `field` in row `row`, or null when the row is not in edit.
    QLineEdit* input(int row, const QString& field) const;

private:
    // The current text of a row's input; empty for a missing one.
    QString inputText(int row, const QString& field) const;

    CategoriesPageLoadedState state_;
    std::shared_ptr<CategoriesPageCubit> cubit_;
    IconTextButton* newButton_ = nullptr;
    RowEditTable* table_ = nullptr;
    QHash<int, QHash<QString, QLineEdit*>> controllers_;
};
