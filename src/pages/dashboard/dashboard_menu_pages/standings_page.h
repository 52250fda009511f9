#pragma once

#include "BO/event_details.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "pages/dashboard/widgets/results_page.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class ParticipantListView;
class ResultsSelector;
class StandingsScreen;

// The standings page of the event dashboard (see ResultsPage). It starts
// its state holder's load once, when made.
class StandingsPage : public ResultsPage<StandingsPageCubit, StandingsScreen> {
    Q_OBJECT
public:
    StandingsPage(std::shared_ptr<StandingsPageCubit> cubit, EventDetails eventDetails, QWidget* parent = nullptr);
};

// One loaded state: "Select a category", the category selector with
// "Export CSV" and "Print" beside it, the list's time with "Export all
// categories" at its right end, and a row per participant (no header row). A click on a row opens the participant.
// What goes out is stamped final once `eventEnd` has passed.
class StandingsScreen : public QWidget {
    Q_OBJECT
public:
    StandingsScreen(const StandingsPageLoadedState& state, std::shared_ptr<StandingsPageCubit> cubit, QString eventName,
                    QDateTime eventEnd = {}, QWidget* parent = nullptr);

    ResultsSelector* selector() const { return selector_; }
    ParticipantListView* list() const { return list_; }
    // "Find a participant" above the list.
    QLineEdit* filterBox() const { return filter_; }

private:
    ResultsSelector* selector_ = nullptr;
    ParticipantListView* list_ = nullptr;
    QLineEdit* filter_ = nullptr;
};
