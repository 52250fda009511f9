#pragma once

#include "cubits/dashboard/content/dashboard_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/dashboard_home_page_service.h"

// The overview page's state holder: loads the event summary for the page.
class DashboardPageCubit : public PageCubit<DashboardPageState> {
    Q_OBJECT
public:
    static std::shared_ptr<DashboardPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                      std::shared_ptr<DashboardHomePageService> service = {});

    // Loads the summary; acts only in the initial state.
    QCoro::Task<> fetchData();
    // From the error view: the initial state, then fetchData.
    void reloadPage();

protected:
    void publishFailure(const std::exception& error) override;

private:
    DashboardPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                       std::shared_ptr<DashboardHomePageService> service);

    std::shared_ptr<DashboardHomePageService> service_;
};
