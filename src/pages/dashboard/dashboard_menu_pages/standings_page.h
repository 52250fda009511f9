#pragma once

#include "BO/event_details.h"
#include "cubits/dashboard/standings/standings_page_state.h"
#include "pages/common_widgets/focus_memory.h"
#include "pages/dashboard/widgets/results_output.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class PageScaffold;
class QLineEdit;
class ParticipantListView;
class ResultsSelector;
class StandingsPageCubit;

// The standings page of the event dashboard, on black. It starts its state
// holder's load once, when made.
class StandingsPage : public QWidget {
    Q_OBJECT
public:
    StandingsPage(std::shared_ptr<StandingsPageCubit> cubit, EventDetails eventDetails, QWidget* parent = nullptr);

    const std::shared_ptr<StandingsPageCubit>& cubit() const { return cubit_; }

    // The dialogs behind the "Export CSV" and "Print" buttons.
    void setOutput(ResultsOutput output) { output_ = std::move(output); }
    const ResultsOutput& output() const { return output_; }

private:
    std::shared_ptr<StandingsPageCubit> cubit_;
    ResultsOutput output_ = ResultsOutput::native();
};

// Chooses the view by state: the loading view, the error view with the
// state's text and "Refresh", or the standings in an area that scrolls
// sideways: 800 wide in a window narrower than 1000, else the window's
// width less 200.
class StandingsPageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWindow = 1000;
    static constexpr int kNarrowWidth = 800;
    static constexpr int kWideMargin = 200;

    StandingsPageWidget(std::shared_ptr<StandingsPageCubit> cubit, EventDetails eventDetails,
                        QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<StandingsPageCubit> cubit_;
    EventDetails eventDetails_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> content_;
    FocusMemory focus_;
    QString filter_; // what "Find a participant" holds
};

// One loaded state: "Select a category", the category selector with
// "Export CSV" and "Print" beside it, and a row per participant (no header
// row). A click on a row opens the participant.
class StandingsScreen : public QWidget {
    Q_OBJECT
public:
    StandingsScreen(const StandingsPageLoadedState& state, std::shared_ptr<StandingsPageCubit> cubit, QString eventName,
                    QWidget* parent = nullptr);

    ResultsSelector* selector() const { return selector_; }
    ParticipantListView* list() const { return list_; }
    // "Find a participant" above the list.
    QLineEdit* filterBox() const { return filter_; }

private:
    ResultsSelector* selector_ = nullptr;
    ParticipantListView* list_ = nullptr;
    QLineEdit* filter_ = nullptr;
};
