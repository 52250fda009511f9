#pragma once

#include "BO/category.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ElidedLabel;
class PopupLayer;

// What the category picker shows: the participant's category and the ones it
// offers instead. Categories are told apart by name: every category bearing
// the selected one's name is left out of the offer.
struct CategoryDropdownWidgetState {
    Category selectedCategory;
    QList<Category> filteredCategories; // in the caller's order

    static CategoryDropdownWidgetState of(const Category& selected, const QList<Category>& all);
};

// The box with which the administrator moves a participant to another
// category of the event: a 260 x 32 black box with a grey border showing the
// current category and a down arrow. A click, Enter or Space opens the list
// of the other categories over the box. Choosing one asks for confirmation
// once (in the words `questionFor` gives, when it gives any, as for a full
// category); on "Yes" the box shows the new category at once and `onChange` gets the
// open list (its pop-up layer, which the caller closes when done; hold it in
// a QPointer, it also closes on Escape or a click outside) and the category.
// The picker neither waits for `onChange` nor closes the list itself: the
// list stays as it was until closed. On "No" `onCancel` gets the answer and
// the list closes.
//
// The offer is worked out once, here; the caller rebuilds the picker to show
// another participant's category.
class CategoryDropdownWidget : public QWidget {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(PopupLayer* list, Category category)>;
    using CancelAction = std::function<void(bool answer)>;
    // The first line to ask instead of "Do you really want to move ...",
    // or none for that one.
    using QuestionFor = std::function<QCoro::Task<std::optional<QString>>(Category category)>;

    static constexpr int kWidth = 260;
    static constexpr int kHeight = 32;
    static constexpr int kListWidth = 200;
    static constexpr int kRowHeight = 40;
    static constexpr int kRowPitch = 41; // a row and the gap below it
    static constexpr int kMaxListHeight = 400;

    CategoryDropdownWidget(Category selected, QList<Category> categories, ChangeAction onChange, CancelAction onCancel,
                           QString participantName, QWidget* parent = nullptr, QuestionFor questionFor = {});

    const CategoryDropdownWidgetState& state() const { return state_; }

    // Opens the list as a click on the box does; does nothing while it is
    // open or when there is no other category.
    void openList();
    // The open list, or null.
    PopupLayer* list() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> choose(Category category);
    void showSelected();

    QList<Category> categories_; // all of the event's, to offer again after a change
    CategoryDropdownWidgetState state_;
    ChangeAction onChange_;
    CancelAction onCancel_;
    QuestionFor questionFor_;
    QString participantName_;
    ElidedLabel* name_ = nullptr;
    QPointer<PopupLayer> list_;
};
