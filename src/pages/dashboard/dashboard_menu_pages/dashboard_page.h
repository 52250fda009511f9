#pragma once

#include "cubits/dashboard/overview/dashboard_page_state.h"
#include "pages/common_widgets/date_time_pickers.h"
#include "pages/common_widgets/focus_memory.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DashboardPageCubit;
class PageScaffold;

// Chooses the overview's view by state through a PageScaffold: the loading
// view, the error view with "Refresh", or the DashboardContentScreen in a
// horizontally scrolling area (always-visible scrollbar) where it is 600
// wide in a window narrower than 800, else the window's width less 200.
class DashboardContentWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWindow = 800;
    static constexpr int kNarrowWidth = 600;
    static constexpr int kWideMargin = 200;

    DashboardContentWidget(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<DashboardPageCubit> cubit_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> shown_;
    FocusMemory focus_;
};

// The overview page of the event dashboard, on black. Holds its state
// holder and starts fetchData when built; its actions go to the dashboard it
// is shown in.
class DashboardContent : public QWidget {
    Q_OBJECT
public:
    explicit DashboardContent(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

    const std::shared_ptr<DashboardPageCubit>& cubit() const { return cubit_; }

    // The overview around `widget`, or null.
    static DashboardContent* of(const QWidget* widget);
    // The picker of the results' "hidden until" time (tests give another).
    void setTimePicker(TimePicker picker) { timePicker_ = std::move(picker); }
    const TimePicker& timePicker() const { return timePicker_; }

private:
    std::shared_ptr<DashboardPageCubit> cubit_;
    TimePicker timePicker_ = showTimePickerFunction;
};
