#pragma once

#include "cubits/change_result.h"
#include "cubits/dashboard/check_in/clock.h"
#include "cubits/dashboard/overview/dashboard_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/dashboard_home_page_service.h"
#include "network/service/routes_page_service.h"

// The event's page in the climbers' web app, which the backend serves:
// "https://" + host + "/events/" + the event id as one path segment, e.g.
// "https://127.0.0.1:8443/events/42".
QString climbersEventLink(const QString& backendHost, const QString& eventId);
// The event's public live results, which the backend serves to anybody:
// "https://" + host + "/live/" + the event id as one path segment.
QString liveResultsLink(const QString& backendHost, const QString& eventId);

// The day and time the results stay hidden until when the organisers pick
// `chosen` at `now` (seconds dropped). Kept simple: an event of one day
// takes its own day, whenever it is set; any other event the next time the
// clock shows `chosen`, today while it is still ahead, else tomorrow (a
// time set in the evening for the next morning of a two-day event).
QDateTime resultsHiddenUntilFor(const EventDetails& details, QTime chosen, const QDateTime& now);

// The overview page's state holder: loads the event summary for the page,
// and the hold colours its routes are drawn in.
class DashboardPageCubit : public PageCubit<DashboardPageState> {
    Q_OBJECT
public:
    static std::shared_ptr<DashboardPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                      std::shared_ptr<DashboardHomePageService> service = {},
                                                      std::shared_ptr<RoutesPageService> colorsService = {},
                                                      std::shared_ptr<Clock> clock = systemClock());

    // Loads the summary, then, when the event has routes, the hold colours;
    // acts only in the initial state. A failed summary publishes the error
    // state; colours that do not load are logged and leave the list empty,
    // so that the overview still shows (its routes in the unknown colour's
    // grey).
    QCoro::Task<> fetchData();
    // From the error view: the initial state, then fetchData.
    void reloadPage();

    // In the loaded state: has the backend show ("shown") or hide ("hidden")
    // the results. Done: the loaded state carries the new value. Refused
    // (with the reply's "msg") or failed (with the failure's text): the
    // state keeps the stored value. Anything else than the three values,
    // or another state, fails and sends nothing.
    QCoro::Task<ChangeResult> setResultsVisibility(QString visibility);
    // The same for "hidden until" the time `chosen`, on the day that
    // resultsHiddenUntilFor gives at the clock's now.
    QCoro::Task<ChangeResult> setResultsHiddenUntil(QTime chosen);

protected:
    void publishFailure(const std::exception& error) override;

private:
    DashboardPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                       std::shared_ptr<DashboardHomePageService> service,
                       std::shared_ptr<RoutesPageService> colorsService, std::shared_ptr<Clock> clock);

    QCoro::Task<ChangeResult> saveResultsVisibility(QString visibility, QDateTime hiddenUntil);

    std::shared_ptr<DashboardHomePageService> service_;
    std::shared_ptr<RoutesPageService> colorsService_;
    std::shared_ptr<Clock> clock_;
};
