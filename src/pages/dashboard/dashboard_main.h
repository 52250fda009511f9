#pragma once

#include "cubits/dashboard/frame/dashboard_home_page_state.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

class Dashboard;
class DashboardHomePageCubit;
class PageScaffold;
class QLabel;
class ElidedLabel;

// Builds the page of one side-menu entry for a loaded dashboard state.
using DashboardPageBuilder = std::function<QWidget*(const DashboardHomePageLoadedState& state)>;

// One entry of the side menu: 180 x 32, its label 18 from the left in
// "Roboto" 14, gold while its page is shown and light grey otherwise. A tap
// (click, Enter, Space or the accessibility press) runs `choose`.
class SideMenuEntry : public QWidget {
    Q_OBJECT
public:
    SideMenuEntry(DashboardMenuItem item, std::function<void()> choose, QWidget* parent = nullptr);

    DashboardMenuItem item() const { return item_; }
    QString label() const { return label_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Gold when selected, light grey otherwise.
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardMenuItem item_;
    QString label_;
    bool selected_ = false;
};

// The dashboard's side menu, 180 wide on #031A21: the logo (144 wide), the
// "Dashboard" entry, the "Event Settings" group, a gap of 32 and the
// "Results" group.
class SideMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 180;
    static constexpr int kEntryHeight = 32;
    static constexpr int kInset = 18;
    static constexpr int kLogoWidth = 144;
    static constexpr int kGroupGap = 32;

    SideMenu(DashboardMenuItem selected, std::function<void(DashboardMenuItem)> choose, QWidget* parent = nullptr);

    void setSelected(DashboardMenuItem item);
    SideMenuEntry* entry(DashboardMenuItem item) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<DashboardMenuItem, SideMenuEntry*> entries_;
};

// The loaded dashboard: the side menu (while open) beside the content
// column, which holds the header (menu button, event name, close control,
// page title), a divider and the selected page, as high as the window less
// 106.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 90;
    static constexpr int kDividerHeight = 16;
    static constexpr int kAboveThePage = kHeaderHeight + kDividerHeight; // 106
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

// The event dashboard, a full-window page on black. It holds the dashboard
// state holder, which the pages below it reach through Dashboard::of, and
// starts fetchData when built.
//
// closed() is emitted once, from the close control or after the event was
// deleted; whoever opened the dashboard removes it then.
class Dashboard : public QWidget {
    Q_OBJECT
public:
    explicit Dashboard(std::shared_ptr<DashboardHomePageCubit> cubit, QWidget* parent = nullptr);

    const std::shared_ptr<DashboardHomePageCubit>& cubit() const { return cubit_; }
    DashboardWidget* content() const { return widget_; }

    // The dashboard that `widget` is shown in, or null.
    static Dashboard* of(const QWidget* widget);

    // Replaces how the page of `item` is built. The overview is built by
    // default; the entries whose pages are not built yet show the loading
    // view.
    void setPageBuilder(DashboardMenuItem item, DashboardPageBuilder build);
    // The event was saved under a name and with a start and an end (each
    // kept as it was when not valid): the header shows the name, and the
    // pages built from now on get all three (an export says "Final" from
    // the end as saved).
    void eventSaved(const QString& name, const QDateTime& start = {}, const QDateTime& end = {});
    QWidget* buildPage(const DashboardHomePageLoadedState& state) const;

    // Closes the dashboard: emits closed() the first time.
    void closeDashboard();
    bool isClosing() const { return closing_; }

    // The ways the user leaves the shown page. Each first asks a page with
    // unsaved edits (a LeaveGuard) and goes on only when it lets go.
    // Another side-menu entry; the entry of the shown page only opens the
    // menu.
    QCoro::Task<> choosePage(DashboardMenuItem item);
    // The close control: closes the dashboard.
    QCoro::Task<> requestClose();
    // True when the shown page may be taken away. While one question is
    // open, any other way of leaving is refused.
    QCoro::Task<bool> mayLeavePage();

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window is one more way of leaving the page.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> closeWindowWhenLeft(QPointer<QWidget> window);

    std::shared_ptr<DashboardHomePageCubit> cubit_;
    std::map<DashboardMenuItem, DashboardPageBuilder> builders_;
    DashboardWidget* widget_ = nullptr;
    bool closing_ = false;
    bool asking_ = false;         // a page is asking whether it may go
    bool windowMayClose_ = false; // the page let go: the window's close goes through
    QPointer<QWidget> watchedWindow_;
};
