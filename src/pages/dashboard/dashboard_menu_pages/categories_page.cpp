#include "categories_page.h"

#include "BO/number_fields.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace categories_table {

// These keys tie three places together: the field list, the names of the cells, and the lookup of
// the inputs when a row is saved. A key used in only one of them would make inputText() return an
// empty string for that field.
const QString nameKey = QStringLiteral("name");
const QString descriptionKey = QStringLiteral("description");
const QString feeKey = QStringLiteral("fee");
const QString seatsKey = QStringLiteral("seats");

// The table's columns, each a text field of the categories: the number
// fields keep only what they may hold while typing, and are marked where the
// backend would refuse a value.
QList<RowEditCellColumn> columns(const EditableRows<Category>& rows) {
    return {
        rowTextColumn(rows, {nameKey, QStringLiteral("Name"), &Category::name}, 140),
        rowTextColumn(rows, {descriptionKey, QStringLiteral("Description"), &Category::description}, 150),
        rowTextColumn(rows,
                      {feeKey, QStringLiteral("Entry Fee"), &Category::fee, &number_fields::keepAmount,
                       [](const QString& text) { return number_fields::amountProblem(text, QStringLiteral("Fee")); }},
                      90),
        rowTextColumn(rows,
                      {seatsKey, QStringLiteral("Seats"), &Category::seats, &number_fields::keepWholeNumber,
                       [](const QString& text) {
                           return number_fields::wholeNumberProblem(text, QStringLiteral("Seats"), true);
                       }},
                      50),
    };
}

// The notice of a delete that was not done, whatever made it fail.
AlertContent deleteNotice() {
    return deleteRefusedNotice(QStringLiteral("deleteCategory"), QStringLiteral("Delete category"),
                               QStringLiteral("You can't delete this category now."),
                               QStringLiteral("There are routes assigned to this category.  Please, delete remove "
                                              "the routes first"));
}

} // namespace categories_table

CategoriesPage::CategoriesPage(std::shared_ptr<CategoriesPageCubit> cubit, QWidget* parent)
    : RowEditPage(std::move(cubit), QStringLiteral("categoriesPage"), {QStringLiteral("categoriesScrollArea")},
                  parent) {}

CategoriesScreen::CategoriesScreen(const CategoriesPageLoadedState& state, std::shared_ptr<CategoriesPageCubit> cubit,
                                   QWidget* parent)
    : QWidget(parent), state_(state), cubit_(std::move(cubit)) {
    using namespace categories_table;
    setObjectName(QStringLiteral("categoriesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(0);
    layout->addSpacing(30);
    std::weak_ptr<CategoriesPageCubit> weak = cubit_;
    newButton_ = new IconTextButton(QStringLiteral("New"), 120, 32, AppColors::grey, AppIcon::Add, [weak] {
        if (auto holder = weak.lock())
            holder->addNewCategory();
    });
    newButton_->setObjectName(QStringLiteral("newCategoryButton"));
    layout->addWidget(newButton_, 0, Qt::AlignLeft);
    layout->addSpacing(30);
    layout->addWidget(
        styledLabel(mandatoryNote, roboto(11), AppColors::lightGrey, QStringLiteral("mandatoryNote"), this));
    layout->addSpacing(6);

    table_ = new RowEditTable(columns(state_.rows), {}, this);
    const AlertContent notice = deleteNotice();
    for (int row = 0; row < state_.rows.size(); ++row)
        table_->addRow(row, state_.rowStatus()[row], rowEditActions(this, table_, cubit_, state_.rows, row, notice));
    layout->addWidget(table_, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

QLineEdit* CategoriesScreen::input(int row, const QString& field) const {
    return table_->input(row, field);
}
