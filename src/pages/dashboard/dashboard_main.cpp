#include "dashboard_main.h"

#include "cubits/dashboard/activity/activity_page_cubit.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "network/service/secure_storage_service.h"
#include "pages/common_widgets/leave_guard.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/activity_page.h"
#include "pages/dashboard/dashboard_menu_pages/categories_page.h"
#include "pages/dashboard/dashboard_menu_pages/dashboard_page.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_page.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_reached_page.h"
#include "pages/dashboard/dashboard_menu_pages/routes_page.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/waiting_lines.h"

#include <QCloseEvent>
#include <QVBoxLayout>

Dashboard::Dashboard(std::shared_ptr<DashboardHomePageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("dashboard"));
    paintBlack(this);
    builders_[DashboardMenuItem::dashboard] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new DashboardContent(DashboardPageCubit::create(state.eventId, cubit_->authCubit()));
    };
    builders_[DashboardMenuItem::general] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new GeneralPage(
            GeneralPageCubit::create(state.eventId, cubit_->authCubit(), SecureStorageService::instance()));
    };
    builders_[DashboardMenuItem::categories] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new CategoriesPage(CategoriesPageCubit::create(state.eventId, cubit_->authCubit()));
    };
    builders_[DashboardMenuItem::routes] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new RoutesPage(
            RoutesPageCubit::create(state.eventId, cubit_->authCubit(), SecureStorageService::instance()));
    };
    builders_[DashboardMenuItem::milestones] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new MilestonesPage(MilestonesPageCubit::create(state.eventId, cubit_->authCubit()));
    };
    builders_[DashboardMenuItem::standings] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new StandingsPage(
            StandingsPageCubit::create(state.eventId, cubit_->authCubit(), SecureStorageService::instance()),
            state.eventDetails);
    };
    builders_[DashboardMenuItem::milestones_reached] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new MilestonesReachedPage(
            MilestonesReachedPageCubit::create(state.eventId, state.eventDetails, cubit_->authCubit()));
    };
    builders_[DashboardMenuItem::activity] = [this](const DashboardHomePageLoadedState& state) -> QWidget* {
        return new ActivityPage(ActivityPageCubit::create(state.eventId, ActivityLog::instance(), cubit_->authCubit()),
                                state.eventDetails.name);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    widget_ = new DashboardWidget(this, this);
    layout->addWidget(widget_);
    cubit_->fetchData();
}

Dashboard* Dashboard::of(const QWidget* widget) {
    // Walks up the parents, so it works from any depth inside a page; null for a widget that is
    // not inside a dashboard.
    return enclosingWidget<Dashboard>(widget);
}

void Dashboard::eventSaved(const QString& name, const QDateTime& start, const QDateTime& end) {
    cubit_->eventSaved(name, start, end);
}

void Dashboard::setPageBuilder(DashboardMenuItem item, DashboardPageBuilder build) {
    // Takes effect the next time a page for `item` is built; a page already shown stays. An empty
    // function brings up the loading view.
    builders_[item] = std::move(build);
}

QWidget* Dashboard::buildPage(const DashboardHomePageLoadedState& state) const {
    const auto found = builders_.find(state.selectedMenuItem);
    // The page stays null in three cases, all handled alike below: the item has no builder, its
    // builder is an empty function, or the builder returned null. The caller thus gets a widget it
    // can put in the layout without a check.
    QWidget* page = found != builders_.end() && found->second ? found->second(state) : nullptr;
    if (!page) {
        // Not built yet: the loading view stands in.
        page = new LoadingWidget;
        page->setObjectName(QStringLiteral("pendingPage"));
    }
    return page;
}

void Dashboard::closeDashboard() {
    if (closing_)
        return;
    // Set before the signal, so that a call made from a slot of `closed` returns at once instead
    // of sending it twice. It also tells eventFilter to let the window close without a question.
    closing_ = true;
    emit closed();
}

// Answers whether the shown page can be left, and waits for the page's own answer when it has
// unsaved edits. It leaves the page as it is; what follows a yes is up to the caller.
QCoro::Task<bool> Dashboard::mayLeavePage() {
    // One question at a time: a request made while another waits is answered with no. A second
    // click on the close control therefore does nothing, and the first answer still counts.
    if (asking_)
        co_return false;
    DashboardScreen* screen = widget_ ? widget_->screen() : nullptr;
    // LeaveGuard is an interface beside QWidget, hence the dynamic_cast; a page that does not
    // implement it gives null and can be left freely.
    auto* guard = screen ? dynamic_cast<LeaveGuard*>(screen->page()) : nullptr;
    if (!guard || !guard->hasUnsavedEdits())
        co_return true;
    QPointer<Dashboard> self = this;
    // Set before the wait and cleared after it whatever the answer; left set, it would turn every
    // later request into a no.
    asking_ = true;
    const bool mayLeave = co_await guard->mayLeave();
    // The dashboard may have been deleted during the wait, so its member is touched only after
    // this check. The answer itself lives in the coroutine and can still be returned.
    if (self)
        asking_ = false;
    co_return mayLeave;
}

QCoro::Task<> Dashboard::choosePage(DashboardMenuItem item) {
    QPointer<Dashboard> self = this;
    // A copy of its own, which keeps the cubit alive through the wait even if the dashboard is
    // deleted.
    const std::shared_ptr<DashboardHomePageCubit> cubit = cubit_;
    const auto* shown = cubit->as<DashboardHomePageLoadedState>();
    if (!shown)
        co_return;
    // Choosing the page already shown asks nothing, since that page is not left. The choice still
    // goes on to the cubit below.
    if (shown->selectedMenuItem != item) {
        const bool mayLeave = co_await mayLeavePage();
        // Also checks the dashboard: a yes that arrives after its deletion changes nothing.
        if (!mayLeave || !self)
            co_return;
    }
    // The state may have moved on while the page was asking.
    if (const auto* loaded = cubit->as<DashboardHomePageLoadedState>())
        cubit->changeSelectedMenuItem(item, loaded->eventDetails, loaded->eventId);
}

QCoro::Task<> Dashboard::requestClose() {
    QPointer<Dashboard> self = this;
    const bool mayLeave = co_await mayLeavePage();
    if (!mayLeave || !self)
        co_return;
    // Scorecard lines of this event that wait for the server go on after
    // the dashboard closes; the desk is told before.
    const QList<WaitingCardLine> waiting = ScorecardOutbox::instance()->waitingLines(cubit_->eventId());
    const QPointer<QWidget> context = this;
    const bool mayClose = co_await mayCloseWithWaitingLines(context, waiting);
    if (mayClose && self)
        closeDashboard();
}

void Dashboard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    // The top-level window is looked up on each show, since the dashboard may have been placed in
    // another one since the last. The filter moves along, so just one window is watched. A
    // dashboard that is its own window installs none.
    if (top != this && top != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
}

bool Dashboard::eventFilter(QObject* watched, QEvent* event) {
    // Holds back the closing of the window only while the dashboard is visible and not closing
    // itself. windowMayClose_ marks the close that closeWindowWhenLeft sends after a yes, which
    // has to pass.
    if (watched == watchedWindow_ && event->type() == QEvent::Close && !windowMayClose_ && isVisible() && !closing_) {
        DashboardScreen* screen = widget_ ? widget_->screen() : nullptr;
        auto* guard = screen ? dynamic_cast<LeaveGuard*>(screen->page()) : nullptr;
        if (guard && guard->hasUnsavedEdits()) {
            // The window stays until the page lets go.
            event->ignore();
            // An event filter must answer at once and cannot wait for the page, so the close is
            // refused now and sent again later if the page agrees. Closing the window twice while
            // the question is open asks once: the second attempt gets a no from mayLeavePage, and
            // the first goes on waiting.
            closeWindowWhenLeft(watchedWindow_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the window as a QPointer, because it too may be deleted before the page has answered.
QCoro::Task<> Dashboard::closeWindowWhenLeft(QPointer<QWidget> window) {
    QPointer<Dashboard> self = this;
    const bool mayLeave = co_await mayLeavePage();
    if (!mayLeave || !self || !window)
        co_return;
    // Without this the close below would meet eventFilter again, and a page that still counts its
    // edits as unsaved would be asked a second time.
    windowMayClose_ = true;
    window->close();
    // Closing the window can lead to the deletion of the dashboard, so it is checked once more.
    // The mark covers this one close only: if the window stays or is shown again, its next closing
    // asks anew.
    if (self)
        windowMayClose_ = false;
}
