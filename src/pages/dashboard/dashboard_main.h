#pragma once

#include "cubits/dashboard/dashboard_home/dashboard_home_page_state.h"
#include "pages/dashboard/dashboard_screen.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

class DashboardHomePageCubit;

// Builds the page of one side-menu entry for a loaded dashboard state.
using DashboardPageBuilder = std::function<QWidget*(const DashboardHomePageLoadedState& state)>;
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
