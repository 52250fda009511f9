#include "milestones_reached_page.h"

#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/participant_handlers.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_selector.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MilestonesReachedPage::MilestonesReachedPage(std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent)
    : ResultsPage(
          cubit, QStringLiteral("milestonesReachedPage"), QStringLiteral("milestonesReachedScrollArea"),
          [cubit](const MilestonesReachedPageLoadedState& loaded) {
              return new MilestonesReachedScreen(loaded, cubit);
          },
          parent) {}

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
        QStringLiteral("Milestone"), QStringLiteral("Milestones"), state.milestone.name, names, {50, 10},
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
        const ResultsTable table =
            ResultsTable::ofMilestone(loaded->eventDetails.name, loaded->milestone, loaded->standings)
                .madeAtTime(QDateTime::currentDateTime(), loaded->eventDetails.endDate);
        return rowsShownBy(*screen->list_, table);
    };
    QPointer<QWidget> self = this;
    const auto output = [self] { return ResultsPageFrame::outputFor(self); };
    column->addLayout(selectorRow(selector_, resultsOutputButtons(shown, output, !state.standings.isEmpty(), this)));
    column->addSpacing(6);
    column->addWidget(freshnessLabel(state.freshness, QStringLiteral("milestones reached"), this));
    column->addSpacing(8);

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
