#pragma once

#include "cubits/dashboard/overview/dashboard_page_state.h"

#include <QWidget>

#include <memory>

class DashboardPageCubit;

// The event at a glance with its actions, among them the climbers' link
// and the live results, each as a link with its QR code (link_with_qr_code.h).
class EventContent : public QWidget {
    Q_OBJECT
public:
    EventContent(const DashboardPageLoadedState& state, std::shared_ptr<DashboardPageCubit> cubit,
                 QWidget* parent = nullptr);
};
