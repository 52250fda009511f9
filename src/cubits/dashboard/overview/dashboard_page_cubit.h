#pragma once

#include "cubits/dashboard/overview/dashboard_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/dashboard_home_page_service.h"
#include "network/service/routes_page_service.h"

// The event's page in the climbers' web app, which the backend serves:
// "https://" + host + "/events/" + the event id as one path segment, e.g.
// "https://127.0.0.1:8443/events/42".
QString climbersEventLink(const QString& backendHost, const QString& eventId);

// The overview page's state holder: loads the event summary for the page,
// and the hold colours its routes are drawn in.
class DashboardPageCubit : public PageCubit<DashboardPageState> {
    Q_OBJECT
public:
    static std::shared_ptr<DashboardPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                      std::shared_ptr<DashboardHomePageService> service = {},
                                                      std::shared_ptr<RoutesPageService> colorsService = {});

    // Loads the summary, then, when the event has routes, the hold colours;
    // acts only in the initial state. A failed summary publishes the error
    // state; colours that do not load are logged and leave the list empty,
    // so that the overview still shows (its routes in the unknown colour's
    // grey).
    QCoro::Task<> fetchData();
    // From the error view: the initial state, then fetchData.
    void reloadPage();

protected:
    void publishFailure(const std::exception& error) override;

private:
    DashboardPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                       std::shared_ptr<DashboardHomePageService> service,
                       std::shared_ptr<RoutesPageService> colorsService);

    std::shared_ptr<DashboardHomePageService> service_;
    std::shared_ptr<RoutesPageService> colorsService_;
};
