#include "categories_dropdown.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "app_icons.h"
#include "confirm_dialog.h"
#include "elided_label.h"
#include "field_frame.h"
#include "pick_list_panel.h"
#include "popup_layer.h"
#include "tap_filter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTextLeft = 10;
constexpr int kArrowSize = 24;
constexpr int kArrowRight = 6;
constexpr int kRowNameWidth = 185;
// The list over the box: from 5 above its top, or, with no room below,
// upwards ending at its top.
constexpr QPoint kListOffset{0, -5};

// One category of the open list, a pop-up entry: 10 from the left, the
// name in white "Roboto" 15, cut at 185.
class CategoryRow : public PopupEntry {
public:
    CategoryRow(const QString& name, std::function<void()> choose, QWidget* parent)
        : PopupEntry(name, std::move(choose), QAccessible::MenuItem, parent) {
        setObjectName(QStringLiteral("categoryRow"));
        setFixedHeight(CategoryDropdownWidget::kRowHeight);
        auto* label = elidedLabel(name, roboto(15), Qt::white, QStringLiteral("categoryRowName"), this);
        label->setMaximumWidth(kRowNameWidth);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kTextLeft, 0, 4, 0);
        row->setSpacing(0);
        row->addWidget(label, 1);
        row->addStretch(0);
    }
};

QString boxName(const Category& category) {
    return QStringLiteral("Category: ") + category.name;
}

} // namespace

CategoryDropdownWidgetState CategoryDropdownWidgetState::of(const Category& selected, const QList<Category>& all) {
    CategoryDropdownWidgetState state{selected, {}};
    // Goes by name alone, so with A selected from A, B, A, C the offer is B, C.
    std::copy_if(all.begin(), all.end(), std::back_inserter(state.filteredCategories),
                 [&](const Category& category) { return category.name != selected.name; });
    return state;
}

CategoryDropdownWidget::CategoryDropdownWidget(Category selected, QList<Category> categories, ChangeAction onChange,
                                               CancelAction onCancel, QString participantName, QWidget* parent,
                                               QuestionFor questionFor)
    : QWidget(parent), categories_(std::move(categories)),
      state_(CategoryDropdownWidgetState::of(selected, categories_)), onChange_(std::move(onChange)),
      onCancel_(std::move(onCancel)), questionFor_(std::move(questionFor)),
      participantName_(std::move(participantName)) {
    setObjectName(QStringLiteral("categoryDropdown"));
    setFixedSize(kWidth, kHeight);
    onTap(this, [this] { openList(); });

    name_ = elidedLabel(QString(), roboto(14), Qt::white, QStringLiteral("selectedCategoryName"), this);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTextLeft, 0, kArrowRight + kArrowSize + 4, 0);
    row->addWidget(name_, 1);
    showSelected();
}

void CategoryDropdownWidget::showSelected() {
    name_->setFullText(state_.selectedCategory.name);
    setAccessibleName(boxName(state_.selectedCategory));
}

PopupLayer* CategoryDropdownWidget::list() const {
    return list_;
}

void CategoryDropdownWidget::openList() {
    if (list_ || state_.filteredCategories.isEmpty())
        return;
    // Black, a thin grey border, corners rounded 10; the border shows beside
    // the rows.
    const int rows = int(state_.filteredCategories.size());
    auto* panel =
        new PickListPanel(QStringLiteral("categoryListPanel"), QStringLiteral("Categories"),
                          QSize(kListWidth, std::min(rows * kRowPitch, kMaxListHeight)),
                          QStringLiteral("categoryListScroll"), {Qt::black, AppColors::grey, 10, {1, 0, 1, 0}});
    panel->column()->setSpacing(kRowPitch - kRowHeight);
    for (const Category& category : state_.filteredCategories)
        panel->column()->addWidget(new CategoryRow(
            category.name, [this, category] { choose(category); }, panel->content()));
    panel->column()->addStretch(1);

    list_ = new PopupLayer(this, panel);
    list_->setObjectName(QStringLiteral("categoryList"));
    list_->placeOver(this, kListOffset);
    list_->open();
}

QCoro::Task<> CategoryDropdownWidget::choose(Category category) {
    // The picker, its list and its actions may all be gone once answered.
    QPointer<CategoryDropdownWidget> self = this;
    QPointer<PopupLayer> list = list_;
    const CancelAction onCancel = onCancel_;
    QString question = QStringLiteral("Do you really want to move ") + participantName_ +
                       QStringLiteral(" to the category ") + category.name + QStringLiteral("?");
    // One question, also before a move into a full category: then the
    // caller's words take the first line.
    if (questionFor_) {
        const QuestionFor questionFor = questionFor_;
        const std::optional<QString> instead = co_await questionFor(category);
        if (!self)
            co_return;
        if (instead)
            question = *instead;
    }
    const QString note = QStringLiteral("All the points will be preserved");
    const QString about = participantAbout(participantName_, state_.selectedCategory.name);
    const bool yes = co_await confirmDialogDoubleText(this, question, note, 300, 200, about);
    if (!yes) {
        if (onCancel)
            onCancel(false);
        if (self && list)
            list->close();
        co_return;
    }
    if (!self)
        co_return;
    state_ = CategoryDropdownWidgetState::of(category, categories_);
    showSelected();
    if (!isVisible() || !onChange_)
        co_return;
    // A copy: the action may well delete the picker.
    const ChangeAction onChange = onChange_;
    onChange(list, category);
}

void CategoryDropdownWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFieldFrame(painter, rect(), hasFocus());
    const QRectF arrow(width() - kArrowRight - kArrowSize, (height() - kArrowSize) / 2.0, kArrowSize, kArrowSize);
    paintAppIcon(painter, AppIcon::ArrowDropDown, arrow, AppColors::grey);
}
