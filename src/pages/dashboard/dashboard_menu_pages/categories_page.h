#pragma once

#include "cubits/dashboard/categories/categories_page_state.h"
#include "pages/common_widgets/row_edit_page.h"

#include <QWidget>

#include <memory>

class CategoriesPageCubit;
class CategoriesScreen;
class IconTextButton;
class QLineEdit;

// The categories page of the event dashboard: the table in an area that
// scrolls sideways, 600 wide in a window narrower than 800, else the
// window's width less 200 (see RowEditPage).
class CategoriesPage : public RowEditPage<CategoriesPageCubit, CategoriesScreen> {
    Q_OBJECT
public:
    explicit CategoriesPage(std::shared_ptr<CategoriesPageCubit> cubit, QWidget* parent = nullptr);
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
    CategoriesPageLoadedState state_;
    std::shared_ptr<CategoriesPageCubit> cubit_;
    IconTextButton* newButton_ = nullptr;
    RowEditTable* table_ = nullptr;
};
