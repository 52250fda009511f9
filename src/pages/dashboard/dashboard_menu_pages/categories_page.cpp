/*
 * Shows an event's categories as an editable table and turns clicks on it into calls on a shared
 * state holder. CategoriesPage passes the holder to CategoriesPageWidget, which redraws on
 * stateChanged and builds a new CategoriesScreen for each loaded state. The screen makes its
 * columns and cells from the one list in fields(), writes typed text back into the state's
 * records, and passes saves and deletes as tasks to helpers together with a callback for the
 * holder. Since a redraw can replace the screen, those callbacks capture copies and never the
 * screen itself.
 */
#include "categories_page.h"

#include "BO/number_fields.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace categories_table {

// These keys tie three places together: the field list, the names of the cells, and the lookup of
// the inputs when a row is saved. A key used in only one of them would make inputText() return an
// empty string for that field.
const QString nameKey = QStringLiteral("name");
const QString descriptionKey = QStringLiteral("description");
const QString feeKey = QStringLiteral("fee");
const QString seatsKey = QStringLiteral("seats");

// The table's columns, with the field each shows, the record member a
// typed change goes to, and for the number cells what they keep while
// typing and why the backend would refuse a value.
struct Field {
    QString key;
    RowEditColumn column;
    // A pointer to member lets one loop both read the shown text and write the typed text, so a
    // new text column needs an entry in fields() and, to be saved, a place in the CategoryInput
    // built by the save action.
    QString Category::*member;
    RowTextFilter keep;
    RowTextCheck check;
};
// The list is built on the first call and then shared. Its order is the order of the columns and
// of the cells in a row, because the screen walks it once for each. Name and Description have an
// empty filter and check; Fee and Seats supply both.
const QList<Field>& fields() {
    static const QList<Field> all{
        {nameKey, {QStringLiteral("Name"), 140, 140}, &Category::name, {}, {}},
        {descriptionKey, {QStringLiteral("Description"), 150, 150}, &Category::description, {}, {}},
        {feeKey,
         {QStringLiteral("Entry Fee"), 90, 90},
         &Category::fee,
         &number_fields::keepAmount,
         [](const QString& text) { return number_fields::amountProblem(text, QStringLiteral("Fee")); }},
        {seatsKey,
         {QStringLiteral("Seats"), 50, 50},
         &Category::seats,
         &number_fields::keepWholeNumber,
         [](const QString& text) { return number_fields::wholeNumberProblem(text, QStringLiteral("Seats"), true); }},
    };
    return all;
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
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("categoriesPage"));
    paintBlack(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CategoriesPageWidget(cubit_, this));
}

CategoriesPage* CategoriesPage::of(const QWidget* widget) {
    return enclosingWidget<CategoriesPage>(widget);
}

CategoriesPageWidget::CategoriesPageWidget(std::shared_ptr<CategoriesPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("categoriesPageWidget"));
    scaffold_ = new PageScaffold(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
    // Connected before the first redraw, so that a state change set off by the load that redraw
    // may start is not missed.
    connect(cubit_.get(), &CubitBase::stateChanged, this, &CategoriesPageWidget::redraw);
    redraw();
}

void CategoriesPageWidget::redraw() {
    // Row switches pass through the loading view: the rebuilt table takes
    // the focus back.
    if (content_ && scaffold_->current() == content_)
        focus_.remember(content_);
    // The initial state is the one that starts a load, so a holder that has not loaded yet needs
    // no separate call from outside.
    std::visit(overloaded{
                   [&](const CategoriesPageInitialState&) {
                       scaffold_->showLoading();
                       cubit_->fetchData();
                   },
                   [&](const CategoriesPageLoadingState&) { scaffold_->showLoading(); },
                   [&](const CategoriesPageErrorState& error) {
                       // The button's callback holds the state holder weakly and does nothing once
                       // it is gone. The event id is copied out of the error state, which may have
                       // been replaced by the time of the click.
                       std::weak_ptr<CategoriesPageCubit> weak = cubit_;
                       scaffold_->showError(error.message, [weak, eventId = error.eventId] {
                           if (auto holder = weak.lock())
                               holder->reloadPage(eventId);
                       });
                   },
                   [&](const CategoriesPageLoadedState& loaded) {
                       // Each loaded state gets a new screen, so pointers to the table or its
                       // inputs must not be kept across state changes.
                       auto* screen = new CategoriesScreen(loaded, cubit_);
                       content_ = rowEditPageArea(screen, QStringLiteral("categoriesScrollArea"), kNarrowWindow,
                                                  kNarrowWidth, kWideMargin);
                       // The scroll keeper outlives the screens. It is given the row count and
                       // whether the last row is in edit, both from the state just drawn.
                       place_.show(qobject_cast<QScrollArea*>(content_.data()), screen->table(), loaded.rows.size(),
                                   loaded.rows.isEditing(loaded.rows.size() - 1));
                       scaffold_->showContent(content_);
                       // Comes after showContent, since the rebuilt inputs can take the focus only
                       // once they are in the shown view.
                       focus_.restore(content_);
                   },
               },
               cubit_->state());
}

CategoriesScreen::CategoriesScreen(const CategoriesPageLoadedState& state, std::shared_ptr<CategoriesPageCubit> cubit,
                                   QWidget* parent)
    : QWidget(parent), state_(state), cubit_(std::move(cubit)) {
    using namespace categories_table;
    setObjectName(QStringLiteral("categoriesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(0);
    layout->addSpacing(30);
    // The button keeps a weak reference, so a click does nothing if the holder no longer exists.
    std::weak_ptr<CategoriesPageCubit> weak = cubit_;
    newButton_ = new IconTextButton(QStringLiteral("New"), 120, 32, AppColors::grey, AppIcon::Add, [weak] {
        if (auto holder = weak.lock())
            holder->addNewCategory();
    });
    newButton_->setObjectName(QStringLiteral("newCategoryButton"));
    layout->addWidget(newButton_, 0, Qt::AlignLeft);
    layout->addSpacing(30);
    layout->addWidget(styledLabel(mandatoryNote, appFont(QStringLiteral("Roboto"), 11), AppColors::lightGrey,
                                  QStringLiteral("mandatoryNote"), this));
    layout->addSpacing(6);

    QList<RowEditColumn> columns;
    for (const Field& field : fields())
        columns.append(field.column);
    // With four fields this makes five columns, while addRow below gets four cells and, apart from
    // them, the two actions that fill the last column.
    columns.append(RowEditColumn{}); // the buttons
    table_ = new RowEditTable(columns, {}, this);
    // The row index is the identity of a row throughout: it selects the status, the category, the
    // inputs and the target of the holder's calls. All of them must therefore come from the same
    // state.
    for (int row = 0; row < state_.rows.size(); ++row) {
        const RowStatus status = state_.rowStatus()[row];
        QList<QWidget*> cells;
        for (const Field& field : fields()) {
            // Typed text goes straight into the category of the state's list.
            auto write = [rows = state_.rows, row, member = field.member](const QString& text) {
                // The callback has its own handle on the rows and can run after the list has
                // changed, so the index is checked before it is used.
                if (rows.contains(row))
                    rows.records()[row].*member = text;
            };
            // Stays null unless rowTextCell makes an input. The cell's object name joins key and
            // row, so the fee in row 2 is "feeCell2".
            QLineEdit* input = nullptr;
            cells.append(rowTextCell(
                status, state_.categories()[row].*field.member, rowControlName(field.column.header, row),
                QStringLiteral("%1Cell%2").arg(field.key).arg(row), write, &input, field.keep, field.check));
            if (input)
                controllers_[row][field.key] = input;
        }
        RowActions actions;
        // The two action slots change meaning with the status: save and cancel for a row in edit,
        // otherwise start editing and delete.
        if (status == RowStatus::edit) {
            actions.first = [this, row] {
                // A value the backend would refuse is not sent: its cell is marked.
                if (QLineEdit* marked = firstMarkedInput(table_->rowWidget(row))) {
                    marked->setFocus();
                    return;
                }
                // The page stays while screens are rebuilt under it, so it is what the helper gets
                // to work over. The QPointer turns null if the page is destroyed before the task
                // ends.
                const QPointer<QWidget> page = CategoriesPage::of(this);
                const Category category = state_.categories()[row];
                // The order must match the members of CategoryInput, which is filled by position:
                // name, description, fee, seats. All four are strings, so a swap would still
                // compile.
                const CategoryInput typed{inputText(row, nameKey), inputText(row, descriptionKey),
                                          inputText(row, feeKey), inputText(row, seatsKey)};
                QCoro::Task<ChangeResult> saving = cubit_->saveCategory(category, typed);
                // Holds the state holder, the rows and the category by value, so it can still run
                // when this screen has been replaced. The shared pointer also keeps the holder
                // alive until then.
                const std::function<void()> saved = [cubit = cubit_, rows = state_.rows, row, category] {
                    cubit->rowSaved(rows, row, category);
                };
                // The task is moved because a QCoro task cannot be copied; from here the helper
                // owns it.
                finishRowSave(page, std::move(saving), saved);
            };
            actions.second = [this, row] { cubit_->cancelRow(row); };
        } else {
            actions.first = [this, row] { cubit_->changeRowStatus(row); };
            actions.second = [this, row] {
                const QPointer<QWidget> page = CategoriesPage::of(this);
                // The event id is copied here so that the reload does not need this screen or its
                // state later.
                const QString eventId = state_.categories()[row].eventId;
                QCoro::Task<ChangeResult> deleting = cubit_->deleteCategory(state_.categories()[row].id);
                const std::function<void()> reload = [cubit = cubit_, eventId] { cubit->reloadPage(eventId); };
                const AlertContent notice = deleteNotice();
                finishRowDelete(page, std::move(deleting), reload, notice);
            };
        }
        table_->addRow(row, status, cells, std::move(actions));
    }
    layout->addWidget(table_, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

QLineEdit* CategoriesScreen::input(int row, const QString& field) const {
    // An unknown row yields an empty inner hash and an unknown field a null pointer, so neither
    // case needs its own check.
    return controllers_.value(row).value(field);
}

QString CategoriesScreen::inputText(int row, const QString& field) const {
    const QLineEdit* found = input(row, field);
    return found ? found->text() : QString();
}
