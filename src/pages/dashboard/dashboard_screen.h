#pragma once

#include "cubits/dashboard/dashboard_home/dashboard_home_page_state.h"
#include "pages/dashboard/side_menu.h"

#include <QPointer>
#include <QWidget>

class Dashboard;
class ElidedLabel;
class PageScaffold;
class QLabel;

// The loaded dashboard: the side menu (while open) beside the content
// column, which holds the header (menu button, event name, close control,
// page title), a divider and the selected page, as high as the window less
// 106.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 90;
    static constexpr int kDividerHeight = 16;
    static constexpr int kNameMargin = 270;
    static constexpr int kCloseWidth = 15;

    DashboardScreen(Dashboard* dashboard, const DashboardHomePageLoadedState& state, QWidget* parent = nullptr);

    // A new loaded state. Opening or closing the menu changes widths only:
    // the shown page, its state holder and what was typed on it stay. Another
    // entry builds its page anew.
    void apply(const DashboardHomePageLoadedState& state);

    SideMenu* sideMenu() const { return menu_; }
    QWidget* page() const { return page_; }
    QWidget* pageBox() const { return pageBox_; }

private:
    // The pieces the screen is built from, in their order.
    SideMenu* buildSideMenu(const DashboardHomePageLoadedState& state);
    QWidget* buildHeader(const DashboardHomePageLoadedState& state, QWidget* parent);
    static QWidget* buildDivider(QWidget* parent);
    static QWidget* buildPageBox(QWidget* parent);
    void showPage(const DashboardHomePageLoadedState& state);
    void followWindow(const QSize& window);

    QPointer<Dashboard> dashboard_;
    SideMenu* menu_ = nullptr;
    ElidedLabel* name_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* pageBox_ = nullptr;
    QPointer<QWidget> page_;
    DashboardMenuItem shownItem_ = DashboardMenuItem::dashboard;
};

// Chooses the dashboard's view by state through a PageScaffold: the loading
// view; the error view with "Refresh" (a reload) under a bar that keeps the
// close control; or the DashboardScreen, kept across loaded states.
class DashboardWidget : public QWidget {
    Q_OBJECT
public:
    explicit DashboardWidget(Dashboard* dashboard, QWidget* parent = nullptr);

    DashboardScreen* screen() const { return screen_; }

private:
    void redraw();

    QPointer<Dashboard> dashboard_;
    PageScaffold* scaffold_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QPointer<DashboardScreen> screen_;
};
