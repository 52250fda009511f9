#pragma once

#include "cubits/dashboard/overview/dashboard_page_state.h"
#include "pages/check_in/check_in_page_qr_code.h"
#include "pages/common_widgets/date_time_pickers.h"
#include "pages/common_widgets/page_frame.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DashboardPageCubit;
class PageScaffold;

// The event's overview (see PageFrame): the loading view, the error view
// with "Refresh", or the DashboardContentScreen in an area that scrolls
// sideways, never narrower than 600.
class DashboardContentWidget : public PageFrame {
    Q_OBJECT
public:
    DashboardContentWidget(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<DashboardPageCubit> cubit_;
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
