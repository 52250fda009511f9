#pragma once

#include "cubits/cubit.h"
#include "cubits/dashboard/results_freshness.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_frame.h"
#include "pages/dashboard/widgets/results_output.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <variant>

class QLabel;
class QLineEdit;
class QListView;

// The line over a results list that says how fresh it is: "Updated
// HH:MM:SS" in grey, or "Connection lost — showing the `what` of HH:MM:SS"
// in the accent colour when the last reload failed.
QString freshnessText(const ResultsFreshness& freshness, const QString& what);
QLabel* freshnessLabel(const ResultsFreshness& freshness, const QString& what, QWidget* parent);

// The frame of a results page (the standings, the milestones reached), on
// black: one face at a time of the loading view, the setup hint or the error
// view with "Refresh", or the page's screen in an area that scrolls
// sideways (PageFrame::kWidePageWidths). Across redraws it keeps the keyboard focus and what "Find a
// participant" holds. ResultsPage draws a state holder's states in it.
class ResultsPageFrame : public PageFrame {
    Q_OBJECT
public:
    // The dialogs behind the "Export CSV" and "Print" buttons.
    void setOutput(ResultsOutput output) { output_ = std::move(output); }
    const ResultsOutput& output() const { return output_; }
    // The dialogs of the page that holds `widget`; the platform's own when
    // none does.
    static ResultsOutput outputFor(const QWidget* widget);

protected:
    // `areaName` names the sideways area.
    ResultsPageFrame(const QString& objectName, QString areaName, QWidget* parent);

    // A setup hint ("Add a category first!") says what the page needs;
    // another failure has "Refresh", which runs `refresh`.
    void showFailure(const QString& message, bool setupHint, std::function<void()> refresh);
    // Shows `screen`, its filter box `filter` holding what was typed there
    // before, and its list `list` scrolled to where the list shown before
    // was.
    void showScreen(QWidget* screen, QLineEdit* filter, QListView* list);
    // Runs `refresh` every resultsRefreshInterval while the page is shown
    // with nothing open over it (a dialog or a pop-up waits for the next
    // turn), and when the last scorecard line of `eventId` that had to wait
    // for the server is in; one at a time, so that a slow reload is not
    // overtaken by the next turn and dropped.
    void refreshWhileShown(const QString& eventId, std::function<QCoro::Task<>()> refresh);

private:
    QString areaName_;
    QPointer<QListView> list_; // the list shown, while it is
    bool refreshing_ = false;
    QString filter_; // what "Find a participant" holds
    ResultsOutput output_ = ResultsOutput::native();
};

// A results page: holds its state holder, draws each of its states, at
// once and after every change, and starts the holder's load once, when
// built (`Cubit::fetchData`). The initial state shows the loading view;
// the error state its hint or its failure with "Refresh" (`Cubit::reload`);
// the loaded state the page's `Screen`, made by `buildScreen`, which has a
// `filterBox()` and a `list()`. While shown, the page loads again by itself
// (`Cubit::refresh`, for the holder's `eventId()`).
template <class Cubit, class Screen> class ResultsPage : public ResultsPageFrame {
public:
    using BuildScreen = std::function<Screen*(const typename Cubit::LoadedState&)>;

    const std::shared_ptr<Cubit>& cubit() const { return cubit_; }

protected:
    // `buildScreen` is called from the first redraw on, while the page is
    // still being built: it must not reach into the page's own members.
    ResultsPage(std::shared_ptr<Cubit> cubit, const QString& objectName, QString areaName, BuildScreen buildScreen,
                QWidget* parent)
        : ResultsPageFrame(objectName, std::move(areaName), parent), cubit_(std::move(cubit)),
          buildScreen_(std::move(buildScreen)) {
        connect(cubit_.get(), &CubitBase::stateChanged, this, &ResultsPage::redraw);
        redraw();
        cubit_->fetchData();
        std::weak_ptr<Cubit> weak = cubit_;
        refreshWhileShown(cubit_->eventId(), [weak]() -> QCoro::Task<> {
            if (auto holder = weak.lock())
                co_await holder->refresh();
        });
    }

private:
    void redraw() {
        rememberFocus();
        std::visit(overloaded{
                       [this](const typename Cubit::InitialState&) { showLoading(); },
                       [this](const typename Cubit::ErrorState& error) {
                           std::weak_ptr<Cubit> weak = cubit_;
                           showFailure(error.message, error.setupHint, [weak] {
                               if (auto holder = weak.lock())
                                   holder->reload();
                           });
                       },
                       [this](const typename Cubit::LoadedState& loaded) {
                           Screen* screen = buildScreen_(loaded);
                           showScreen(screen, screen->filterBox(), screen->list());
                       },
                   },
                   cubit_->state());
    }

    std::shared_ptr<Cubit> cubit_;
    BuildScreen buildScreen_;
};
