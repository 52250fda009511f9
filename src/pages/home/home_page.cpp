#include "home_page.h"
#include "home_screen.h"

#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/home/running_events.h"
#include "event_card.h"
#include "gym_dropdown.h"
#include "gym_editor_dialog.h"
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_logo.h"
#include "pages/common_widgets/change_password_dialog.h"
#include "pages/common_widgets/focus_memory.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/pick_list_dialog.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "user_menu.h"

#include <QCoroTask>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QString shortestDecimal(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

PasswordChangeActions passwordChangeActions(const std::shared_ptr<HomePageCubit>& cubit) {
    return {[cubit](QString oldPassword, QString newPassword) {
                return cubit->changePassword(std::move(oldPassword), std::move(newPassword));
            },
            [cubit] { return cubit->logout(); }};
}

QString coordinatesText(double latitude, double longitude) {
    return shortestDecimal(latitude) + QStringLiteral(", ") + shortestDecimal(longitude);
}

// ---------------------------------------------------------------------------
// HomePageWidget

HomePageWidget::HomePageWidget(std::shared_ptr<HomePageCubit> cubit, QWidget* page, QWidget* parent)
    : PageFrame(QStringLiteral("homePageWidget"), parent), cubit_(std::move(cubit)), page_(page) {
    scroll_ = new QScrollArea;
    setUpPageScrollArea(scroll_, QStringLiteral("homeScrollArea"), Qt::Horizontal);
    paintBlack(scroll_);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!restoringScroll_)
            cubit_->setHorizontalScroll(value);
    });

    connect(cubit_.get(), &CubitBase::stateChanged, this, &HomePageWidget::redraw);
    redraw();
}

void HomePageWidget::redraw() {
    // A gym chosen with the keyboard keeps the focus on the drop-down.
    rememberFocus();
    std::visit(overloaded{
                   [&](const HomePageInitialState&) { showLoading(); },
                   [&](const HomePageErrorState& error) {
                       // Nothing is lost by a failed load: the sign-in stays, and
                       // signing out is still at hand.
                       std::weak_ptr<HomePageCubit> weak = cubit_;
                       const auto signOut = [weak] {
                           if (auto cubit = weak.lock())
                               cubit->logout();
                       };
                       showError(error.errorMessage,
                                 [weak] {
                                     if (auto cubit = weak.lock())
                                         cubit->retry();
                                 },
                                 {{QStringLiteral("Sign out"), QStringLiteral("signOutLink"), signOut}});
                   },
                   [&](const HomePageLoadedState& loaded) { showScreen(loaded); },
               },
               cubit_->state());
}

void HomePageWidget::showScreen(const HomePageLoadedState& loaded) {
    // The old screen may be running the handler that led here: hide it now
    // and delete it later.
    restoringScroll_ = true;
    if (QWidget* previous = scroll_->takeWidget()) {
        previous->hide();
        previous->deleteLater();
    }
    auto* screen = new HomeScreen(cubit_, loaded, page_);
    screen->setMinimumWidth(kMinWidth);
    connect(screen, &HomeScreen::eventOpened, this, &HomePageWidget::eventOpened);
    scroll_->setWidget(screen);
    showContent(scroll_);
    scroll_->horizontalScrollBar()->setValue(cubit_->horizontalScroll());
    restoringScroll_ = false;
}

// ---------------------------------------------------------------------------
// HomePage

HomePage::HomePage(std::shared_ptr<HomePageCubit> cubit, QWidget* parent) : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("homePage"));
    paintBlack(this);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    widget_ = new HomePageWidget(cubit_, this, this);
    stack_->addWidget(widget_);
    connect(widget_, &HomePageWidget::eventOpened, this, &HomePage::eventOpened);
    connect(widget_, &HomePageWidget::eventOpened, this, &HomePage::openDashboard);
    cubit_->fetchData();
}

void HomePage::openDashboard(const QString& eventId) {
    if (dashboard_) // one dashboard at a time
        return;
    dashboard_ = new Dashboard(DashboardHomePageCubit::create(eventId, cubit_->authCubit()), this);
    connect(dashboard_, &Dashboard::closed, this, &HomePage::closeDashboard);
    stack_->addWidget(dashboard_);
    stack_->setCurrentWidget(dashboard_);
}

void HomePage::closeDashboard() {
    // The dashboard may be running the handler that closed it: hide it now,
    // delete it later.
    QPointer<Dashboard> closing = dashboard_;
    dashboard_ = nullptr;
    stack_->setCurrentWidget(widget_);
    if (closing) {
        stack_->removeWidget(closing);
        closing->hide();
        closing->deleteLater();
    }
    cubit_->reloadPage();
}

Dashboard* HomePage::dashboard() const {
    return dashboard_;
}
