#include "participant_actions_widget.h"

#include "cubits/detached.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/outline_button.h"
#include "pages/dashboard/widgets/participant_detail_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace participant_detail {
namespace {

// A caption over a value, as the actions panel shows category, points and
// ranking.
QVBoxLayout* captioned(const QString& caption, const QString& objectName) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        styledLabel(caption, roboto(12, QFont::Bold), AppColors::grey, objectName + QStringLiteral("Caption")));
    return column;
}

} // namespace
} // namespace participant_detail

Category ActionsWidget::initialCategory(const QList<Category>& categories, const QString& categoryName) {
    const auto named = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& category) { return category.name == categoryName; });
    if (named != categories.end())
        return *named;
    if (!categories.isEmpty())
        return categories.first();
    Category only;
    only.name = categoryName;
    return only;
}

ActionsWidget::ActionsWidget(QPointer<QWidget> dialog, const ParticipantDialogInputs& shown, QWidget* parent)
    : QWidget(parent), dialog_(std::move(dialog)), categories_(shown.categories),
      participantName_(shown.participant.participantName), participantId_(shown.participant.userId),
      onChangeCategory_(shown.actions.changeCategory), onMoveQuestion_(shown.actions.moveQuestion),
      onDisqualify_(shown.actions.disqualify), onReinstate_(shown.actions.reinstate),
      selectedCategory_(initialCategory(categories_, shown.detail.categoryName)),
      rankingToDisplay_(shown.detail.scoreboard.ranking.value_or(QStringLiteral("N/A"))) {
    const QString totalPoints = shown.detail.scoreboard.totalPoints.value_or(QStringLiteral("0"));
    // Named one by one in this block: a source of a unity build shares its
    // file scope with the sources beside it.
    using participant_detail::captioned;
    using participant_detail::kDisqualifyFrame;
    using participant_detail::kSide;
    using participant_detail::OutlineButton;
    using participant_detail::scaledAsset;
    setObjectName(QStringLiteral("actionsWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSide, 30, kSide, 20);
    column->setSpacing(0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* move = new OutlineButton(QStringLiteral("Move to another category"), AppColors::grey, AppColors::grey, {}, 0,
                                   [this] { toggleChangeCategory(); });
    move->setObjectName(QStringLiteral("moveCategoryButton"));
    moveButton_ = move;
    auto* disqualify = new OutlineButton(QStringLiteral("Disqualify"), kDisqualifyFrame, AppColors::grey,
                                         scaledAsset(QStringLiteral("assets/icons/close.png"), 14), 14, [this] {
                                             if (!onDisqualify_)
                                                 return;
                                             QCoro::Task<> run = onDisqualify_(dialog_, participantId_);
                                             startDetached(std::move(run), "disqualifying a participant");
                                         });
    disqualify->setObjectName(QStringLiteral("disqualifyButton"));
    disqualifyButton_ = disqualify;
    disqualifiedBadge_ = styledLabel(QStringLiteral("Disqualified"), roboto(14, QFont::Bold), AppColors::accent,
                                     QStringLiteral("disqualifiedBadge"));
    disqualifiedBadge_->setAccessibleName(QStringLiteral("Disqualified"));
    auto* undo =
        new OutlineButton(QStringLiteral("Undo disqualification"), AppColors::grey, AppColors::grey, {}, 0, [this] {
            QCoro::Task<> run = undoDisqualification();
            startDetached(std::move(run), "undoing a disqualification");
        });
    undo->setObjectName(QStringLiteral("undoDisqualificationButton"));
    undoButton_ = undo;
    buttons->addWidget(move);
    buttons->addStretch(1);
    buttons->addWidget(disqualifiedBadge_);
    buttons->addSpacing(12);
    buttons->addWidget(undo);
    buttons->addWidget(disqualify);
    column->addLayout(buttons);
    undoNote_ = styledLabel(QString(), roboto(12), AppColors::grey, QStringLiteral("undoDisqualificationNote"));
    undoNote_->setWordWrap(true);
    undoNote_->setAlignment(Qt::AlignRight);
    undoNote_->hide();
    column->addWidget(undoNote_);
    column->addSpacing(20);

    auto* values = new QHBoxLayout;
    values->setContentsMargins(0, 0, 0, 0);
    categoryColumn_ = captioned(QStringLiteral("Category"), QStringLiteral("category"));
    categoryName_ = elidedLabel(QString(), roboto(20), AppColors::lightGrey, QStringLiteral("categoryValue"));
    categoryName_->setFixedWidth(CategoryDropdownWidget::kWidth);
    categoryName_->setMinimumHeight(CategoryDropdownWidget::kHeight);
    categoryColumn_->addWidget(categoryName_);
    categoryColumn_->addStretch(1);
    values->addLayout(categoryColumn_);
    values->addStretch(1);
    auto* pointsColumn = captioned(QStringLiteral("Points"), QStringLiteral("points"));
    points_ = styledLabel(totalPoints, roboto(20), AppColors::lightGrey, QStringLiteral("pointsValue"));
    pointsColumn->addWidget(points_);
    pointsColumn->addStretch(1);
    values->addLayout(pointsColumn);
    values->addStretch(1);
    auto* rankingColumn = captioned(QStringLiteral("Ranking"), QStringLiteral("ranking"));
    ranking_ = styledLabel(rankingToDisplay_, roboto(20), AppColors::lightGrey, QStringLiteral("rankingValue"));
    rankingColumn->addWidget(ranking_);
    rankingColumn->addStretch(1);
    values->addLayout(rankingColumn);
    column->addLayout(values);
    showCategory();
    setDisqualified(shown.detail.disqualified);
}

void ActionsWidget::setDisqualified(bool disqualified) {
    disqualified_ = disqualified;
    disqualifyButton_->setVisible(!disqualified);
    disqualifiedBadge_->setVisible(disqualified);
    undoButton_->setVisible(disqualified);
    if (!disqualified)
        undoNote_->hide();
}

QCoro::Task<> ActionsWidget::undoDisqualification() {
    QPointer<ActionsWidget> self = this;
    if (!onReinstate_)
        co_return;
    const Reinstate handler = onReinstate_;
    const ChangeResult result = co_await handler(dialog_, participantId_);
    if (!self || result.outcome != ChangeOutcome::unsupported)
        co_return;
    undoNote_->setText(result.reason);
    undoNote_->show();
}

QString ActionsWidget::totalPoints() const {
    return points_->text();
}

void ActionsWidget::setTotalPoints(const QString& points) {
    points_->setText(points);
}

void ActionsWidget::setRanking(const QString& ranking) {
    rankingToDisplay_ = ranking;
    ranking_->setText(ranking);
}

void ActionsWidget::toggleChangeCategory() {
    changeCategoryActive_ = !changeCategoryActive_;
    showCategory();
}

void ActionsWidget::showCategory() {
    auto* move = static_cast<participant_detail::OutlineButton*>(moveButton_);
    const QColor look = changeCategoryActive_ ? AppColors::darkBlueGrey : AppColors::grey;
    move->setColors(look, look);
    ranking_->setText(rankingToDisplay_);
    categoryName_->setFullText(selectedCategory_.name);
    categoryName_->setVisible(!changeCategoryActive_);
    if (!changeCategoryActive_) {
        if (picker_) {
            // The picker may be the one calling back into this panel.
            picker_->hide();
            picker_->deleteLater();
            picker_ = nullptr;
            emit pickerClosed();
        }
        return;
    }
    if (picker_)
        return;
    QPointer<ActionsWidget> self = this;
    auto change = [self](PopupLayer* list, Category category) {
        if (!self)
            return;
        QPointer<PopupLayer> open = list;
        QCoro::Task<> run = self->moveTo(open, category);
        startDetached(std::move(run), "moving a participant to another category");
    };
    auto cancel = [self](bool) {
        if (!self || !self->changeCategoryActive_)
            return;
        self->changeCategoryActive_ = false;
        self->showCategory();
    };
    picker_ = new CategoryDropdownWidget(selectedCategory_, categories_, change, cancel, participantName_, this,
                                         onMoveQuestion_);
    categoryColumn_->insertWidget(categoryColumn_->indexOf(categoryName_) + 1, picker_);
    picker_->show();
}

QCoro::Task<> ActionsWidget::moveTo(QPointer<PopupLayer> list, Category category) {
    QPointer<ActionsWidget> self = this;
    if (!onChangeCategory_)
        co_return;
    const ChangeCategory handler = onChangeCategory_;
    // A failed request ends here: the picker stays as it is.
    const QString ranking = co_await handler(list, category);
    if (!self)
        co_return;
    changeCategoryActive_ = false;
    selectedCategory_ = category;
    rankingToDisplay_ = ranking;
    showCategory();
}
