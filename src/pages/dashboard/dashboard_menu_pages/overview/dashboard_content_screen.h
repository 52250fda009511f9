#pragma once

#include "cubits/dashboard/overview/dashboard_page_state.h"

#include <QScrollArea>

#include <memory>

class DashboardPageCubit;

// A vertically scrolling column: the new-event guide when the event's name
// contains "NewEvent", else the event at a glance.
class DashboardContentScreen : public QScrollArea {
    Q_OBJECT
public:
    DashboardContentScreen(const DashboardPageLoadedState& state, std::shared_ptr<DashboardPageCubit> cubit,
                           QWidget* parent = nullptr);
};
