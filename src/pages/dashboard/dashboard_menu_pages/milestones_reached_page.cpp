#include "milestones_reached_page.h"

#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/participant_handlers.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_selector.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

MilestonesReachedPage::MilestonesReachedPage(std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("milestonesReachedPage"));
    paintBlack(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MilestonesReachedPageWidget(cubit_, this));
    cubit_->fetchData();
}

MilestonesReachedPageWidget::MilestonesReachedPageWidget(std::shared_ptr<MilestonesReachedPageCubit> cubit,
                                                         QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("milestonesReachedPageWidget"));
    scaffold_ = new PageScaffold(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
    connect(cubit_.get(), &CubitBase::stateChanged, this, &MilestonesReachedPageWidget::redraw);
    redraw();
}

void MilestonesReachedPageWidget::redraw() {
    if (content_ && scaffold_->current() == content_)
        focus_.remember(content_);
    std::visit(overloaded{
                   [&](const MilestonesReachedPageInitialState&) { scaffold_->showLoading(); },
                   [&](const MilestonesReachedPageErrorState& error) {
                       if (error.setupHint) {
                           scaffold_->showHint(error.message);
                           return;
                       }
                       std::weak_ptr<MilestonesReachedPageCubit> weak = cubit_;
                       scaffold_->showError(error.message, [weak] {
                           if (auto holder = weak.lock())
                               holder->retry();
                       });
                   },
                   [&](const MilestonesReachedPageLoadedState& loaded) {
                       auto* screen = new MilestonesReachedScreen(loaded, cubit_);
                       // The filter stays as typed when the list is loaded again.
                       screen->filterBox()->setText(filter_);
                       connect(screen->filterBox(), &QLineEdit::textChanged, this,
                               [this](const QString& text) { filter_ = text; });
                       content_ = sidewaysPageArea(screen, QStringLiteral("milestonesReachedScrollArea"),
                                                   StandingsPageWidget::kNarrowWindow,
                                                   StandingsPageWidget::kNarrowWidth, StandingsPageWidget::kWideMargin);
                       scaffold_->showContent(content_);
                       focus_.restore(content_);
                   },
               },
               cubit_->state());
}

MilestonesReachedScreen::MilestonesReachedScreen(const MilestonesReachedPageLoadedState& state,
                                                 std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("milestonesReachedScreen"));
    auto* column = new QVBoxLayout(this);
    // 20 of margin at both sides, as every page has; the rows keep 10 of
    // their own on the right.
    column->setContentsMargins(20, 0, 20 - ParticipantRowDelegate::kRightSpace, 0);
    column->setSpacing(0);

    QStringList names;
    for (const Milestone& milestone : state.milestones)
        names << milestone.name;
    std::weak_ptr<MilestonesReachedPageCubit> weak = cubit;
    const QList<Milestone> milestones = state.milestones;
    selector_ = new ResultsSelector(
        QStringLiteral("Milestone"), QStringLiteral("Milestones"), state.milestone.name, names, {50, 10, 10},
        [weak, milestones](int index) {
            if (auto holder = weak.lock())
                holder->setSelectedMilestone(milestones.at(index));
        },
        this);
    selector_->setObjectName(QStringLiteral("milestoneSelector"));
    column->addSpacing(30);
    column->addWidget(selectorCaption(QStringLiteral("Select a milestone"), selector_, this));
    column->addSpacing(5);

    // The list as the page shows it at the moment of a press, and the
    // dialogs of the page this screen is in.
    const auto shown = [weak, screen = QPointer<MilestonesReachedScreen>(this)] {
        auto holder = weak.lock();
        const auto* loaded = holder ? holder->as<MilestonesReachedPageLoadedState>() : nullptr;
        if (!loaded || !screen || !screen->list_)
            return ResultsTable{};
        return rowsShownBy(*screen->list_,
                           ResultsTable::ofMilestone(loaded->eventDetails.name, loaded->milestone, loaded->standings));
    };
    QPointer<QWidget> self = this;
    const auto output = [self] {
        const MilestonesReachedPage* page = self ? enclosingWidget<MilestonesReachedPage>(self) : nullptr;
        return page ? page->output() : ResultsOutput::native();
    };
    column->addLayout(selectorRow(selector_, resultsOutputButtons(shown, output, !state.standings.isEmpty(), this)));
    column->addSpacing(20);

    QPointer<QWidget> page = this;
    const QString eventName = state.eventDetails.name;
    list_ = new ParticipantListView(
        200,
        [page, weak, eventName](int row) {
            auto holder = weak.lock();
            const auto* loaded = holder ? holder->as<MilestonesReachedPageLoadedState>() : nullptr;
            if (!loaded || row < 0 || row >= loaded->standings.size())
                return;
            const MilestoneStanding& standing = loaded->standings.at(row);
            Participant participant;
            participant.ranking = standing.ranking;
            participant.userId = standing.userId;
            participant.participantName = standing.participantName;
            openParticipant(page, holder, participant, eventName);
        },
        this);
    list_->setObjectName(QStringLiteral("milestonesReachedList"));
    list_->setAccessibleName(QStringLiteral("Reached by"));
    list_->rows()->setRows(ResultsTable::ofMilestone(eventName, state.milestone, state.standings).rows);
    list_->setEmptyText(QStringLiteral("No one has reached this milestone yet."));
    filter_ = participantFilterBox(list_, this);
    addParticipantList(column, filter_, list_, this);
}
