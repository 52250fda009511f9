#include "dashboard_screen.h"

#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The close control: "assets/icons/close.png", 15 wide, tinted white, in a
// box with room for the focus ring.
QToolButton* closeControl(Dashboard* dashboard) {
    QPointer<Dashboard> guard = dashboard;
    return closeButton(CloseCross::asset, DashboardScreen::kCloseWidth, DashboardScreen::kCloseWidth + 12,
                       QStringLiteral("dashboardCloseButton"), [guard] {
                           if (guard)
                               guard->requestClose();
                       });
}

} // namespace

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
    auto* menuButton = iconButton(AppIcon::Menu, Qt::white, 24, QSize(36, 36), QStringLiteral("Menu"),
                                  QStringLiteral("menuButton"), [weak] {
                                      auto holder = weak.lock();
                                      if (!holder)
                                          return;
                                      if (const auto* loaded = holder->as<DashboardHomePageLoadedState>())
                                          holder->changeMenuStatus(loaded->isMenuOpen);
                                  });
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
