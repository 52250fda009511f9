#include "participant_detail_view.h"

#include "BO/dates.h"
#include "cubits/dashboard/participant/participant_detail_cubit.h"
#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "cubits/detached.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/milestone_tiles.h"
#include "pages/dashboard/widgets/participant_actions_widget.h"
#include "pages/dashboard/widgets/participant_detail_section.h"
#include "pages/dashboard/widgets/participant_detail_style.h"
#include "pages/dashboard/widgets/route_card_row.h"
#include "pages/dashboard/widgets/scorecard_choice.h"
#include "pages/dashboard/widgets/waiting_lines.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace participant_detail {
namespace {

// Runs one of the page's handlers; when it has finished and the dialog is
// still shown, reloads the participant. A failed handler reloads nothing.
QCoro::Task<> reloadAfter(QCoro::Task<> handler, QPointer<QWidget> dialog,
                          std::shared_ptr<ParticipantDetailCubit> cubit) {
    co_await std::move(handler);
    if (dialog && dialog->isVisible())
        cubit->fetchData();
}

// The same for a handler with a result (an undo's outcome, a move's new
// ranking), which it hands on.
template <class Result>
QCoro::Task<Result> reloadAfterResult(QCoro::Task<Result> handler, QPointer<QWidget> dialog,
                                      std::shared_ptr<ParticipantDetailCubit> cubit) {
    const Result result = co_await std::move(handler);
    if (dialog && dialog->isVisible())
        cubit->fetchData();
    co_return result;
}

// Gives a card line's keyboard to its choice when the line is pressed
// anywhere its controls leave the press to it (its name, its time).
class TakesFocusOnPress : public QObject {
public:
    TakesFocusOnPress(ScorecardChoice* choice, QObject* parent) : QObject(parent), choice_(choice) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && choice_)
            choice_->takeFocus();
        return false;
    }

private:
    QPointer<ScorecardChoice> choice_;
};

} // namespace

ParticipantDetailView::ParticipantDetailView(ParticipantDialogInputs inputs,
                                             std::shared_ptr<ParticipantDetailCubit> cubit,
                                             std::shared_ptr<ScorecardCubit> card, QWidget* window)
    : inputs_(std::move(inputs)), cubit_(std::move(cubit)), card_(std::move(card)) {
    setObjectName(QStringLiteral("participantDetailView"));
    windowSize_ = window ? window->size() : QSize(kPanelWidth, kMinPanelHeight + kWindowMargin);
    connect(cubit_.get(), &CubitBase::stateChanged, this, [this] { render(); });
    connect(card_.get(), &CubitBase::stateChanged, this, [this] { showCard(); });
    const auto changed = inputs_.actions.cardChanged;
    connect(card_.get(), &ScorecardCubit::cardChanged, this, [this, changed] {
        // The card's total is now newer than the detail's.
        cardTotalNewer_ = true;
        showCard();
        if (changed)
            changed();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

ParticipantDetailView::~ParticipantDetailView() {
    // The children go after this body, and a focused one hands the focus on
    // as it goes: followFocus would run on what is left of this view.
    disconnect(qApp, nullptr, this, nullptr);
}

QWidget* ParticipantDetailView::firstCardControl() const {
    if (cardRows_.isEmpty() || !cardRows_.first())
        return nullptr;
    return cardRows_.first()->button(cardRows_.first()->shownStatus());
}

void ParticipantDetailView::attach(QPointer<QWidget> dialog) {
    dialog_ = std::move(dialog);
    followWindowSize(this, [this](const QSize& size) {
        windowSize_ = size;
        fitSize();
    });
    render();
}

void ParticipantDetailView::mousePressEvent(QMouseEvent* event) {
    // Over the failure's text only: a click beside it closes the dialog.
    event->accept();
    if (error_ && error_->isVisible() && !error_->geometry().contains(event->position().toPoint()) && dialog_)
        dialog_->close();
}

void ParticipantDetailView::fitSize() {
    if (error_ && error_->isVisible()) {
        setFixedSize(windowSize_);
        // The text takes only the room it needs, so that a click beside
        // it is a click outside.
        const int room = std::max(1, width() - 2 * kSide);
        const int textWidth = std::min(error_->fontMetrics().horizontalAdvance(error_->text()) + 2, room);
        const QSize text(textWidth, std::min(error_->heightForWidth(textWidth), height()));
        error_->setGeometry(QRect(QPoint((width() - text.width()) / 2, (height() - text.height()) / 2), text));
        if (errorClose_)
            errorClose_->move(width() - kSide - errorClose_->width(), kSide);
        return;
    }
    const int height = std::max(windowSize_.height() - kWindowMargin, kMinPanelHeight);
    setFixedSize(kPanelWidth, height);
    if (panel_)
        panel_->setFixedSize(kPanelWidth, height);
}

void ParticipantDetailView::render() {
    std::visit(overloaded{
                   [&](const ParticipantDetailLoadingState&) { showPanel(inputs_.detail); },
                   [&](const ParticipantDetailLoadedState& s) { showPanel(s.participantDetail); },
                   [&](const ParticipantDetailErrorState& s) { showError(s.message); },
               },
               cubit_->state());
}

void ParticipantDetailView::showError(const QString& message) {
    if (panel_) {
        // The panel and its actions' state end here.
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
        // A panel made again shows its detail anew.
        shown_.reset();
    }
    if (!error_) {
        error_ = new QLabel(this);
        error_->setObjectName(QStringLiteral("detailErrorText"));
        error_->setFont(roboto(16));
        error_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kErrorRed.name()));
        error_->setAlignment(Qt::AlignCenter);
        error_->setWordWrap(true);
    }
    if (!errorClose_) {
        // A close control in the corner, where the panel had its own: a
        // click beside the text closes too, but nothing says so.
        QPointer<QWidget> dialog = dialog_;
        errorClose_ = closeButton(CloseCross::asset, 15, 23, QStringLiteral("detailErrorCloseButton"), [dialog] {
            if (dialog)
                dialog->close();
        });
        errorClose_->setParent(this);
    }
    error_->setText(message);
    error_->show();
    errorClose_->show();
    errorClose_->setFocus(Qt::OtherFocusReason);
    fitSize();
}

void ParticipantDetailView::showPanel(const ParticipantDetail& detail) {
    if (!panel_)
        buildPanel();
    if (shown_ && *shown_ == detail)
        return;
    // The ranking stays as the panel has it but when the disqualification
    // was made or undone: "DQ" and a rank are not the same participant's.
    const bool standingChanged = actions_->disqualified() != detail.disqualified;
    shown_ = detail;
    QList<QString> statuses;
    for (const RouteParticipantDetail& route : detail.scoreboard.routes)
        statuses << route.status;
    loadedProgress_ = CardProgress::of(statuses, detail.scoreboard.totalPoints.value_or(QStringLiteral("0")));
    cardTotalNewer_ = false;
    actions_->setTotalPoints(detail.scoreboard.totalPoints.value_or(QStringLiteral("0")));
    actions_->setDisqualified(detail.disqualified);
    if (standingChanged)
        actions_->setRanking(detail.scoreboard.ranking.value_or(QStringLiteral("N/A")));
    card_->showRoutes(detail.scoreboard.routes);
    // The focus stays on the same control of the new body.
    QWidget* focused = QApplication::focusWidget();
    const QString focusName = body_ && focused && body_->isAncestorOf(focused) ? focused->objectName() : QString();
    QWidget* next = buildBody(detail);
    if (body_) {
        content_->replaceWidget(body_, next);
        body_->hide();
        body_->deleteLater();
    } else {
        // Before the stretch that takes the room left below.
        content_->insertWidget(content_->count() - 1, next);
    }
    body_ = next;
    showCard();
    if (!focusName.isEmpty())
        if (QWidget* again = body_->findChild<QWidget*>(focusName))
            again->setFocus(Qt::OtherFocusReason);
}

void ParticipantDetailView::buildPanel() {
    panel_ = new DialogBox(kPanelWidth, kMinPanelHeight, DialogBox::Look{15, true, false}, this);
    panel_->setObjectName(QStringLiteral("participantDetailPanel"));
    panel_->move(0, 0);
    auto* frame = new QVBoxLayout(panel_);
    frame->setContentsMargins(1, 1, 1, 1);
    auto* area = new QScrollArea;
    area_ = area;
    setUpPageScrollArea(area, QStringLiteral("participantDetailScroll"), Qt::Vertical);
    area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content_ = new QVBoxLayout(content);
    content_->setContentsMargins(0, 0, 0, 20);
    content_->setSpacing(0);
    content_->addWidget(buildHeader());
    const QPointer<QWidget> dialog = dialog_;
    const std::shared_ptr<ParticipantDetailCubit> cubit = cubit_;
    const auto change = inputs_.actions.changeCategory;
    const auto disqualify = inputs_.actions.disqualify;
    ActionsWidget::ChangeCategory onChange = [change, dialog, cubit](QPointer<PopupLayer> list,
                                                                     Category category) -> QCoro::Task<QString> {
        QCoro::Task<QString> run = change(list, category);
        return reloadAfterResult(std::move(run), dialog, cubit);
    };
    ActionsWidget::Disqualify onDisqualify = [disqualify, cubit](QPointer<QWidget> shown, QString id) -> QCoro::Task<> {
        QCoro::Task<> run = disqualify(shown, id);
        return reloadAfter(std::move(run), shown, cubit);
    };
    const auto reinstate = inputs_.actions.reinstate;
    ActionsWidget::Reinstate onReinstate = [reinstate, cubit](QPointer<QWidget> shown,
                                                              QString id) -> QCoro::Task<ChangeResult> {
        QCoro::Task<ChangeResult> run = reinstate(shown, id);
        return reloadAfterResult(std::move(run), shown, cubit);
    };
    // The panel's actions reload the dialog when they have run.
    ParticipantDialogInputs shown = inputs_;
    shown.actions.changeCategory = change ? onChange : nullptr;
    shown.actions.disqualify = disqualify ? onDisqualify : nullptr;
    shown.actions.reinstate = reinstate ? onReinstate : nullptr;
    actions_ = new ActionsWidget(dialog_, shown);
    // After a move the keyboard goes back to the card, to type on, unless
    // it is on a line of the card already.
    connect(actions_, &ActionsWidget::pickerClosed, this, [this] {
        const QWidget* focused = QApplication::focusWidget();
        for (const QPointer<ScorecardChoice>& line : cardRows_)
            if (line && focused && line->isAncestorOf(focused))
                return;
        if (QWidget* first = firstCardControl())
            first->setFocus(Qt::OtherFocusReason);
    });
    content_->addWidget(actions_);
    // Over the body, so that the card's rows fit in it.
    cardNote_ = styledLabel(QString(), roboto(12), AppColors::grey, QStringLiteral("scorecardNote"));
    cardNote_->setContentsMargins(kSide, 0, kSide, 12);
    cardNote_->setWordWrap(true);
    content_->addWidget(cardNote_);
    content_->addStretch(1);
    area->setWidget(content);
    content->setAutoFillBackground(false);
    frame->addWidget(area);
    panel_->show();
    fitSize();
}

QWidget* ParticipantDetailView::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("detailHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(kSide, 0, kSide - 4, 0);
    top->addWidget(
        elidedLabel(inputs_.eventName, roboto(16, QFont::Medium), Qt::white, QStringLiteral("detailEventName")), 1);
    QPointer<QWidget> dialog = dialog_;
    auto* close = closeButton(CloseCross::asset, 15, 23, QStringLiteral("detailCloseButton"), [dialog] {
        if (dialog)
            dialog->close();
    });
    top->addWidget(close);
    column->addLayout(top);
    column->addSpacing(18);
    auto* name = styledLabel(inputs_.participant.participantName, roboto(20), AppColors::accent,
                             QStringLiteral("detailParticipantName"));
    name->setContentsMargins(kSide, 0, 0, 8);
    column->addWidget(name);
    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("detailDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, AppColors::lightGrey);
    divider->setPalette(palette);
    auto* dividerLine = new QHBoxLayout;
    dividerLine->setContentsMargins(kSide, 0, 0, 0);
    dividerLine->addWidget(divider);
    column->addLayout(dividerLine);
    return header;
}

QWidget* ParticipantDetailView::buildBody(const ParticipantDetail& detail) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("detailBody"));
    const auto& routes = detail.scoreboard.routes;
    body->setFixedHeight(participantDetailBodyHeight(int(routes.size()), int(detail.milestones.size())));
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(20);
    choices_.clear();
    cardRows_.clear();
    cardLines_.clear();
    tiles_.clear();
    times_.clear();
    rejects_.clear();
    icons_.clear();
    judges_.clear();
    const QString participantId = inputs_.participant.userId;
    const auto reject = inputs_.actions.reject;
    const std::shared_ptr<ParticipantDetailCubit> cubit = cubit_;
    const RouteCardWidths widths = RouteCardWidths::of(routes);
    for (int row = 0; row < routes.size(); ++row) {
        const QString routeId = routes[row].id;
        const QPointer<QWidget> dialog = dialog_;
        auto onReject = [reject, dialog, routeId, participantId, cubit] {
            if (!reject)
                return;
            QCoro::Task<> run = reject(dialog, routeId, participantId);
            QCoro::Task<> task = reloadAfter(std::move(run), dialog, cubit);
            startDetached(std::move(task), "rejecting a route");
        };
        auto* choice = new ScorecardChoice(routes[row].name, row);
        const QString routeName = routes[row].name;
        const std::shared_ptr<ScorecardCubit> card = card_;
        connect(choice, &ScorecardChoice::chosen, choice,
                [card, routeId, routeName](const QString& status) { card->setStatus(routeId, routeName, status); });
        connect(choice, &ScorecardChoice::moveRequested, this,
                [this, row](ScorecardChoice::Move move) { moveOnCard(row, move); });
        choices_.insert(routeId, choice);
        cardRows_.append(choice);
        QWidget* line = routeCardRow(routes[row], row, widths, choice, onReject);
        // The line being typed stands out: a band with a gold edge.
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("#%1[typing=\"true\"] { background: %2; border-left: 3px solid %3; }")
                                .arg(line->objectName(), AppColors::darkBlueGrey.name(), AppColors::accent.name()));
        line->installEventFilter(new TakesFocusOnPress(choice, line));
        cardLines_.append(line);
        times_.insert(routeId, line->findChild<ElidedLabel*>(QStringLiteral("routeTime") + QString::number(row)));
        rejects_.insert(routeId, line->findChild<RejectCell*>(QStringLiteral("rejectButton") + QString::number(row)));
        icons_.insert(routeId, line->findChild<QLabel*>(QStringLiteral("statusIcon") + QString::number(row)));
        judges_.insert(routeId, line->findChild<ElidedLabel*>(QStringLiteral("routeLoggedBy") + QString::number(row)));
        rowColumn->addWidget(line);
    }
    rowColumn->addStretch(1);
    columns->addLayout(sectionColumn(body, QStringLiteral("Scoreboard"), QStringLiteral("scoreboardSection"), rows), 7);
    columns->addSpacing(20);

    auto* tiles = new QWidget;
    auto* tileColumn = new QVBoxLayout(tiles);
    tileColumn->setContentsMargins(kSide, 0, kSide, 0);
    auto* flow = new TileFlow;
    flow->setObjectName(QStringLiteral("milestoneTiles"));
    for (int i = 0; i < detail.milestones.size(); ++i) {
        auto* tile = new MilestoneTile(detail.milestones[i], i);
        tiles_.append(tile);
        flow->add(tile);
    }
    tileColumn->addWidget(flow);
    tileColumn->addStretch(1);
    columns->addLayout(sectionColumn(body, QStringLiteral("Milestones"), QStringLiteral("milestonesSection"), tiles),
                       3);
    return body;
}

void ParticipantDetailView::showCard() {
    const ScorecardState& card = card_->state();
    QString unsaved;
    for (auto at = choices_.constBegin(); at != choices_.constEnd(); ++at) {
        if (!at.value())
            continue;
        const ScorecardEntry entry = card.entries.value(at.key());
        at.value()->showEntry(entry);
        // A line a judge set says so, until the desk sets it.
        if (const QPointer<ElidedLabel> judge = judges_.value(at.key())) {
            const QString text = ScorecardCubit::loggedByText(entry);
            judge->setFullText(text);
            judge->setVisible(!text.isEmpty());
        }
        // A saved entry's time, and whether there is an ascent to reject.
        if (entry.saving == ScorecardEntry::Saving::saved) {
            if (const QPointer<ElidedLabel> time = times_.value(at.key()))
                time->setFullText(shownDate(entry.timestamp));
            if (const QPointer<RejectCell> reject = rejects_.value(at.key()))
                reject->setLogged(!entry.savedStatus.isEmpty());
            if (const QPointer<QLabel> icon = icons_.value(at.key()))
                showRouteStatus(icon, entry.savedStatus);
        }
        if (entry.saving == ScorecardEntry::Saving::failed)
            unsaved = QStringLiteral("%1 was not saved: %2").arg(at.value()->accessibleName(), entry.message);
    }
    if (cardNote_) {
        QStringList said;
        if (!card.waiting.isEmpty())
            said << waitingLinesText(card.waiting);
        if (!unsaved.isEmpty())
            said << unsaved;
        const bool quiet = said.isEmpty();
        cardNote_->setText(quiet ? QStringLiteral("Scorecard: T top, F flash, 0 not climbed, Space the next; Up and "
                                                  "Down move between routes, Page Up and Page Down by a screen, "
                                                  "Home and End to the first and the last.")
                                 : said.join(u'\n'));
        cardNote_->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg((quiet ? AppColors::grey : kErrorRed).name()));
    }
    if (actions_ && cardTotalNewer_ && !card.totalPoints.isEmpty())
        actions_->setTotalPoints(card.totalPoints);
    if (actions_ && !card.ranking.isEmpty())
        actions_->setRanking(card.ranking);
    if (shown_)
        showMilestonesReached(*shown_);
}

void ParticipantDetailView::showMilestonesReached(const ParticipantDetail& detail) {
    const ScorecardState& card = card_->state();
    // The card's choices as typed (lines on their way included), and the
    // total of the last line the backend took since the detail came.
    QList<QString> statuses;
    for (const RouteParticipantDetail& route : detail.scoreboard.routes)
        statuses << (card.entries.contains(route.id) ? card.entries.value(route.id).status : route.status);
    const QString points = cardTotalNewer_ && !card.totalPoints.isEmpty()
                               ? card.totalPoints
                               : detail.scoreboard.totalPoints.value_or(QStringLiteral("0"));
    // A disqualified participant reaches nothing, whatever the card says:
    // the backend's answer stands.
    const CardProgress now = detail.disqualified ? loadedProgress_ : CardProgress::of(statuses, points);
    for (const QPointer<MilestoneTile>& tile : tiles_)
        if (tile)
            tile->setReached(shownReached(tile->milestone(), loadedProgress_, now));
}

void ParticipantDetailView::moveOnCard(int row, ScorecardChoice::Move move) {
    const int last = int(cardRows_.size()) - 1;
    // A screen: the rows that fit in the card's visible height.
    const int page = area_ ? std::max(1, area_->viewport()->height() / (kRowHeight + 20)) : 1;
    int to = row;
    switch (move) {
    case ScorecardChoice::Move::up:
        to = row - 1;
        break;
    case ScorecardChoice::Move::down:
        to = row + 1;
        break;
    case ScorecardChoice::Move::pageUp:
        to = std::max(0, row - page);
        break;
    case ScorecardChoice::Move::pageDown:
        to = std::min(last, row + page);
        break;
    case ScorecardChoice::Move::first:
        to = 0;
        break;
    case ScorecardChoice::Move::last:
        to = last;
        break;
    }
    if (to >= 0 && to <= last && cardRows_[to])
        cardRows_[to]->takeFocus();
}

void ParticipantDetailView::followFocus(QWidget* focused) {
    QWidget* line = nullptr;
    for (const QPointer<QWidget>& candidate : cardLines_)
        if (candidate && focused && candidate->isAncestorOf(focused))
            line = candidate;
    if (line == typedLine_)
        return;
    for (QWidget* mark : {typedLine_.data(), line}) {
        if (!mark)
            continue;
        mark->setProperty("typing", mark == line);
        mark->style()->unpolish(mark);
        mark->style()->polish(mark);
        mark->update();
    }
    typedLine_ = line;
    // The whole line in sight, with the gap around it: in its column's
    // area, in the panel's, and in the window's when the panel is taller.
    for (QWidget* outer = line ? line->parentWidget() : nullptr; outer; outer = outer->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            area->ensureWidgetVisible(line, 0, 20);
}

} // namespace participant_detail
