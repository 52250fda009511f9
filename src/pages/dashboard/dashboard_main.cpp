#include "dashboard_main.h"

#include "cubits/dashboard/activity/activity_page_cubit.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "cubits/dashboard/frame/dashboard_home_page_cubit.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "network/service/secure_storage_service.h"
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/app_logo.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/leave_guard.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/tap_filter.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A control drawn as one picture (the menu icon), with a
// white ring while it has the keyboard focus.
class PictureControl : public QWidget {
public:
    PictureControl(const QPixmap& picture, QSize size, const QString& name, const QString& objectName,
                   std::function<void()> action, QWidget* parent)
        : QWidget(parent), picture_(picture) {
        setObjectName(objectName);
        setAccessibleName(name);
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        onTap(this, std::move(action));
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF shown = QSizeF(picture_.size()) / picture_.devicePixelRatio();
        const QPointF topLeft((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        painter.drawPixmap(QRectF(topLeft, shown), picture_, QRectF(picture_.rect()));
        if (hasFocus()) {
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    QPixmap picture_;
};

// The close control: "assets/icons/close.png", 15 wide, tinted white, in a
// box with room for the focus ring.
QWidget* closeControl(Dashboard* dashboard) {
    QPointer<Dashboard> guard = dashboard;
    return closeButton(CloseCross::asset, DashboardScreen::kCloseWidth, DashboardScreen::kCloseWidth + 12,
                       QStringLiteral("dashboardCloseButton"), [guard] {
                           if (guard)
                               guard->requestClose();
                       });
}

QWidget* groupHeader(const QString& text, const QString& objectName, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(objectName);
    bar->setFixedSize(SideMenu::kWidth, SideMenu::kEntryHeight);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlueGrey);
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(SideMenu::kInset, 0, 0, 0);
    row->addWidget(
        styledLabel(text, roboto(11, QFont::Bold), AppColors::lightGrey, objectName + QStringLiteral("Text"), bar));
    return bar;
}

QString entryObjectName(DashboardMenuItem item) {
    return QStringLiteral("menuEntry_") + dashboardMenuItemName(item);
}

} // namespace

// ---------------------------------------------------------------------------
// SideMenuEntry

SideMenuEntry::SideMenuEntry(DashboardMenuItem item, std::function<void()> choose, QWidget* parent)
    : QWidget(parent), item_(item), label_(dashboardMenuItemLabel(item)) {
    setObjectName(entryObjectName(item));
    setAccessibleName(label_);
    setFixedSize(SideMenu::kWidth, SideMenu::kEntryHeight);
    setCursor(Qt::PointingHandCursor);
    setFont(roboto(14, item == DashboardMenuItem::dashboard ? QFont::Medium : QFont::Normal));
    onTap(this, std::move(choose), QAccessible::MenuItem);
    setFocusPolicy(Qt::TabFocus);
}

void SideMenuEntry::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QColor SideMenuEntry::textColor() const {
    return selected_ ? AppColors::accent : AppColors::lightGrey;
}

void SideMenuEntry::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
    }
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect().adjusted(SideMenu::kInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

// ---------------------------------------------------------------------------
// SideMenu

SideMenu::SideMenu(DashboardMenuItem selected, std::function<void(DashboardMenuItem)> choose, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sideMenu"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto add = [&](DashboardMenuItem item) {
        auto* entry = new SideMenuEntry(
            item, [choose, item] { choose(item); }, this);
        entries_[item] = entry;
        column->addWidget(entry);
    };

    column->addSpacing(16);
    column->addWidget(new AppLogo(kLogoWidth, this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    add(DashboardMenuItem::dashboard);
    column->addWidget(groupHeader(QStringLiteral("Event Settings"), QStringLiteral("eventSettingsHeader"), this));
    add(DashboardMenuItem::general);
    add(DashboardMenuItem::categories);
    add(DashboardMenuItem::routes);
    add(DashboardMenuItem::milestones);
    column->addSpacing(kGroupGap);
    column->addWidget(groupHeader(QStringLiteral("Results"), QStringLiteral("resultsHeader"), this));
    add(DashboardMenuItem::standings);
    add(DashboardMenuItem::milestones_reached);
    add(DashboardMenuItem::activity);
    column->addStretch(1);
    setSelected(selected);
}

void SideMenu::setSelected(DashboardMenuItem item) {
    for (auto& [value, entry] : entries_)
        entry->setSelected(value == item);
}

SideMenuEntry* SideMenu::entry(DashboardMenuItem item) const {
    const auto found = entries_.find(item);
    return found == entries_.end() ? nullptr : found->second;
}

void SideMenu::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::panel);
}

// ---------------------------------------------------------------------------
// DashboardScreen

DashboardScreen::DashboardScreen(Dashboard* dashboard, const DashboardHomePageLoadedState& state, QWidget* parent)
    : QWidget(parent), dashboard_(dashboard), shownItem_(state.selectedMenuItem) {
    setObjectName(QStringLiteral("dashboardScreen"));
    paintBlack(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    menu_ = buildSideMenu(state);
    row->addWidget(menu_);

    // Beside the menu: the header, the divider and the page below them.
    auto* contentColumn = new QWidget(this);
    contentColumn->setObjectName(QStringLiteral("dashboardContent"));
    row->addWidget(contentColumn, 1);
    auto* column = new QVBoxLayout(contentColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(state, contentColumn));
    column->addWidget(buildDivider(contentColumn));
    pageBox_ = buildPageBox(contentColumn);
    // The page takes what the header and the divider leave: the window's
    // height less 106. A fixed height from the window's would make the
    // window grow whenever the header came out taller.
    column->addWidget(pageBox_, 1);

    menu_->setVisible(state.isMenuOpen);
    showPage(state);
    followWindowSize(this, [this](const QSize& window) { followWindow(window); });
}

SideMenu* DashboardScreen::buildSideMenu(const DashboardHomePageLoadedState& state) {
    QPointer<Dashboard> owner = dashboard_;
    return new SideMenu(
        state.selectedMenuItem,
        [owner](DashboardMenuItem item) {
            if (owner)
                owner->choosePage(item);
        },
        this);
}

QWidget* DashboardScreen::buildHeader(const DashboardHomePageLoadedState& state, QWidget* parent) {
    // The first line: menu button, event name, close control; then the page
    // title.
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("dashboardHeader"));
    header->setFixedHeight(kHeaderHeight);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(8, 10, 20, 10);
    headerColumn->setSpacing(4);
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    std::weak_ptr<DashboardHomePageCubit> weak = dashboard_->cubit();
    auto* menuButton = new PictureControl(
        appIconPixmap(AppIcon::Menu, Qt::white, 24, devicePixelRatioF()), QSize(36, 36), QStringLiteral("Menu"),
        QStringLiteral("menuButton"),
        [weak] {
            auto holder = weak.lock();
            if (!holder)
                return;
            if (const auto* loaded = holder->as<DashboardHomePageLoadedState>())
                holder->changeMenuStatus(loaded->isMenuOpen);
        },
        header);
    firstLine->addWidget(menuButton);
    name_ = elidedLabel(state.eventDetails.name, roboto(16, QFont::Medium), Qt::white,
                        QStringLiteral("dashboardEventName"), header);
    firstLine->addWidget(name_);
    firstLine->addStretch(1);
    firstLine->addWidget(closeControl(dashboard_));
    headerColumn->addLayout(firstLine);
    title_ = styledLabel(dashboardMenuItemLabel(state.selectedMenuItem), roboto(20), AppColors::accent,
                         QStringLiteral("dashboardPageTitle"), header);
    title_->setContentsMargins(10, 0, 0, 0);
    headerColumn->addWidget(title_);
    headerColumn->addStretch(1);
    return header;
}

QWidget* DashboardScreen::buildDivider(QWidget* parent) {
    // A light grey line in the middle of 16.
    auto* divider = new QWidget(parent);
    divider->setObjectName(QStringLiteral("dashboardDivider"));
    divider->setFixedHeight(kDividerHeight);
    auto* dividerLayout = new QVBoxLayout(divider);
    dividerLayout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QWidget(divider);
    line->setObjectName(QStringLiteral("dashboardDividerLine"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, AppColors::lightGrey);
    line->setPalette(linePalette);
    dividerLayout->addWidget(line, 0, Qt::AlignVCenter);
    return divider;
}

QWidget* DashboardScreen::buildPageBox(QWidget* parent) {
    // As wide as the column; showPage puts the page in.
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("dashboardPageBox"));
    auto* pageLayout = new QVBoxLayout(box);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    return box;
}

void DashboardScreen::followWindow(const QSize& window) {
    // At most, not exactly: a name that must be this wide beside the menu
    // button would make the window grow, and with it the name, without end.
    name_->setMaximumWidth(qMax(0, window.width() - kNameMargin));
}

void DashboardScreen::apply(const DashboardHomePageLoadedState& state) {
    menu_->setVisible(state.isMenuOpen);
    name_->setFullText(state.eventDetails.name);
    if (state.selectedMenuItem != shownItem_ || !page_) {
        shownItem_ = state.selectedMenuItem;
        menu_->setSelected(state.selectedMenuItem);
        title_->setText(dashboardMenuItemLabel(state.selectedMenuItem));
        showPage(state);
    }
}

void DashboardScreen::showPage(const DashboardHomePageLoadedState& state) {
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    page_ = dashboard_ ? dashboard_->buildPage(state) : new LoadingWidget;
    pageBox_->layout()->addWidget(page_);
}

// ---------------------------------------------------------------------------
// DashboardWidget

DashboardWidget::DashboardWidget(Dashboard* dashboard, QWidget* parent) : QWidget(parent), dashboard_(dashboard) {
    setObjectName(QStringLiteral("dashboardWidget"));
    paintBlack(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Over the error view: the header's close control, where the loaded
    // header has it, so the user can leave as well as retry.
    errorBar_ = new QWidget(this);
    errorBar_->setObjectName(QStringLiteral("dashboardErrorBar"));
    errorBar_->setFixedHeight(DashboardScreen::kHeaderHeight);
    auto* barRow = new QHBoxLayout(errorBar_);
    barRow->setContentsMargins(8, 10, 20, 10);
    barRow->addStretch(1);
    barRow->addWidget(closeControl(dashboard), 0, Qt::AlignTop);
    errorBar_->hide();
    column->addWidget(errorBar_);

    scaffold_ = new PageScaffold(this);
    column->addWidget(scaffold_, 1);
    connect(dashboard->cubit().get(), &CubitBase::stateChanged, this, &DashboardWidget::redraw);
    redraw();
}

void DashboardWidget::redraw() {
    if (!dashboard_)
        return;
    const auto& cubit = dashboard_->cubit();
    std::visit(overloaded{
                   [&](const DashboardHomePageInitialState&) {
                       screen_ = nullptr;
                       errorBar_->hide();
                       scaffold_->showLoading();
                   },
                   [&](const DashboardHomePageErrorState& error) {
                       screen_ = nullptr;
                       errorBar_->show();
                       std::weak_ptr<DashboardHomePageCubit> weak = cubit;
                       scaffold_->showError(error.errorMessage, [weak] {
                           if (auto holder = weak.lock())
                               holder->reloadPage();
                       });
                   },
                   [&](const DashboardHomePageLoadedState& loaded) {
                       errorBar_->hide();
                       if (screen_) {
                           screen_->apply(loaded);
                       } else {
                           screen_ = new DashboardScreen(dashboard_, loaded);
                           scaffold_->showContent(screen_);
                       }
                   },
               },
               cubit->state());
}

// ---------------------------------------------------------------------------
// Dashboard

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
    return enclosingWidget<Dashboard>(widget);
}

void Dashboard::eventSaved(const QString& name, const QDateTime& start, const QDateTime& end) {
    cubit_->eventSaved(name, start, end);
}

void Dashboard::setPageBuilder(DashboardMenuItem item, DashboardPageBuilder build) {
    builders_[item] = std::move(build);
}

QWidget* Dashboard::buildPage(const DashboardHomePageLoadedState& state) const {
    const auto found = builders_.find(state.selectedMenuItem);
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
    closing_ = true;
    emit closed();
}

QCoro::Task<bool> Dashboard::mayLeavePage() {
    if (asking_)
        co_return false;
    DashboardScreen* screen = widget_ ? widget_->screen() : nullptr;
    auto* guard = screen ? dynamic_cast<LeaveGuard*>(screen->page()) : nullptr;
    if (!guard || !guard->hasUnsavedEdits())
        co_return true;
    QPointer<Dashboard> self = this;
    asking_ = true;
    const bool mayLeave = co_await guard->mayLeave();
    if (self)
        asking_ = false;
    co_return mayLeave;
}

QCoro::Task<> Dashboard::choosePage(DashboardMenuItem item) {
    QPointer<Dashboard> self = this;
    const std::shared_ptr<DashboardHomePageCubit> cubit = cubit_;
    const auto* shown = cubit->as<DashboardHomePageLoadedState>();
    if (!shown)
        co_return;
    if (shown->selectedMenuItem != item) {
        const bool mayLeave = co_await mayLeavePage();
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
    if (top != this && top != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
}

bool Dashboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Close && !windowMayClose_ && isVisible() && !closing_) {
        DashboardScreen* screen = widget_ ? widget_->screen() : nullptr;
        auto* guard = screen ? dynamic_cast<LeaveGuard*>(screen->page()) : nullptr;
        if (guard && guard->hasUnsavedEdits()) {
            // The window stays until the page lets go.
            event->ignore();
            closeWindowWhenLeft(watchedWindow_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> Dashboard::closeWindowWhenLeft(QPointer<QWidget> window) {
    QPointer<Dashboard> self = this;
    const bool mayLeave = co_await mayLeavePage();
    if (!mayLeave || !self || !window)
        co_return;
    windowMayClose_ = true;
    window->close();
    if (self)
        windowMayClose_ = false;
}
