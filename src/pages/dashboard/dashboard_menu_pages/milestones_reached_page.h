#pragma once

#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "pages/dashboard/widgets/results_page.h"

#include <QWidget>

#include <memory>

class MilestonesReachedScreen;
class QLineEdit;
class ParticipantListView;
class ResultsSelector;

// The milestones reached page of the event dashboard (see ResultsPage). It
// starts its state holder's load once, when made.
class MilestonesReachedPage : public ResultsPage<MilestonesReachedPageCubit, MilestonesReachedScreen> {
    Q_OBJECT
public:
    explicit MilestonesReachedPage(std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent = nullptr);
};

// One loaded state: "Select a milestone", the milestone selector with
// "Export CSV" and "Print" beside it, and a row per participant who reached
// it, with the time instead of the points.
class MilestonesReachedScreen : public QWidget {
    Q_OBJECT
public:
    MilestonesReachedScreen(const MilestonesReachedPageLoadedState& state,
                            std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent = nullptr);

    ResultsSelector* selector() const { return selector_; }
    ParticipantListView* list() const { return list_; }
    // "Find a participant" above the list.
    QLineEdit* filterBox() const { return filter_; }

private:
    ResultsSelector* selector_ = nullptr;
    ParticipantListView* list_ = nullptr;
    QLineEdit* filter_ = nullptr;
};
