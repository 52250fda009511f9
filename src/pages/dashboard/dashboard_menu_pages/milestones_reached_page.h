#pragma once

#include "cubits/dashboard/milestones_reached/milestones_reached_page_state.h"
#include "pages/common_widgets/focus_memory.h"
#include "pages/dashboard/widgets/results_output.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class MilestonesReachedPageCubit;
class PageScaffold;
class QLineEdit;
class ParticipantListView;
class ResultsSelector;

// The milestones reached page of the event dashboard, on black. It starts
// its state holder's load once, when made.
class MilestonesReachedPage : public QWidget {
    Q_OBJECT
public:
    explicit MilestonesReachedPage(std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent = nullptr);

    const std::shared_ptr<MilestonesReachedPageCubit>& cubit() const { return cubit_; }

    // The dialogs behind the "Export CSV" and "Print" buttons.
    void setOutput(ResultsOutput output) { output_ = std::move(output); }
    const ResultsOutput& output() const { return output_; }

private:
    std::shared_ptr<MilestonesReachedPageCubit> cubit_;
    ResultsOutput output_ = ResultsOutput::native();
};

// Chooses the view by state: the loading view, the error view with the
// state's text and "Refresh", or the screen in the standings' sideways area.
class MilestonesReachedPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit MilestonesReachedPageWidget(std::shared_ptr<MilestonesReachedPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<MilestonesReachedPageCubit> cubit_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> content_;
    FocusMemory focus_;
    QString filter_; // what "Find a participant" holds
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
