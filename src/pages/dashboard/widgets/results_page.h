#pragma once

#include "cubits/cubit.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_frame.h"
#include "pages/dashboard/widgets/results_output.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <variant>

class QLineEdit;

// The frame of a results page (the standings, the milestones reached), on
// black: one face at a time of the loading view, the setup hint or the error
// view with "Refresh", or the page's screen in an area that scrolls
// sideways: 800 wide in a window narrower than 1000, else the window's width
// less 200. Across redraws it keeps the keyboard focus and what "Find a
// participant" holds. ResultsPage draws a state holder's states in it.
class ResultsPageFrame : public PageFrame {
    Q_OBJECT
public:
    static constexpr int kNarrowWindow = 1000;
    static constexpr int kNarrowWidth = 800;
    static constexpr int kWideMargin = 200;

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
    // before.
    void showScreen(QWidget* screen, QLineEdit* filter);

private:
    QString areaName_;
    QString filter_; // what "Find a participant" holds
    ResultsOutput output_ = ResultsOutput::native();
};

// A results page: holds its state holder and draws each of its states, at
// once and after every change. The initial state shows the loading view;
// the error state its hint or its failure with "Refresh" (`Cubit::retry`);
// the loaded state the page's `Screen` (see buildScreen), which has a
// `filterBox()`.
template <class Cubit, class Screen> class ResultsPage : public ResultsPageFrame {
public:
    const std::shared_ptr<Cubit>& cubit() const { return cubit_; }

protected:
    ResultsPage(std::shared_ptr<Cubit> cubit, const QString& objectName, QString areaName, QWidget* parent)
        : ResultsPageFrame(objectName, std::move(areaName), parent), cubit_(std::move(cubit)) {}

    // Draws the state now and after each change, then starts the holder's
    // load, once: the last step of the page's constructor.
    void start() {
        connect(cubit_.get(), &CubitBase::stateChanged, this, &ResultsPage::redraw);
        redraw();
        cubit_->fetchData();
    }
    virtual Screen* buildScreen(const typename Cubit::LoadedState& loaded) = 0;

private:
    void redraw() {
        rememberFocus();
        std::visit(overloaded{
                       [this](const typename Cubit::InitialState&) { showLoading(); },
                       [this](const typename Cubit::ErrorState& error) {
                           std::weak_ptr<Cubit> weak = cubit_;
                           showFailure(error.message, error.setupHint, [weak] {
                               if (auto holder = weak.lock())
                                   holder->retry();
                           });
                       },
                       [this](const typename Cubit::LoadedState& loaded) {
                           Screen* screen = buildScreen(loaded);
                           showScreen(screen, screen->filterBox());
                       },
                   },
                   cubit_->state());
    }

    std::shared_ptr<Cubit> cubit_;
};
