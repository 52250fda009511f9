#pragma once

#include "cubits/dashboard/dashboard_home/dashboard_home_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/dashboard_home_page_service.h"

// The event dashboard's state holder: the event summary, the selected page,
// whether the side menu is open, and the event-wide actions (publish,
// recalculate, delete).
class DashboardHomePageCubit : public PageCubit<DashboardHomePageState> {
    Q_OBJECT
public:
    static std::shared_ptr<DashboardHomePageCubit> create(QString eventId,
                                                          std::shared_ptr<AuthenticationCubit> authCubit,
                                                          std::shared_ptr<DashboardHomePageService> service = {});

    const QString& eventId() const { return eventId_; }

    // Loads the summary; acts only in the initial state.
    QCoro::Task<> fetchData();
    // The initial state, then fetchData.
    void reloadPage();
    // In the loaded state: the side menu open or closed, the rest kept.
    void changeMenuStatus(bool isMenuOpen);
    void changeSelectedMenuItem(DashboardMenuItem item, EventDetails eventDetails, QString eventId);
    // In the loaded state: the event saved under `name`, from `start` to
    // `end` (a date that is not valid leaves the one known); the shown page
    // stays.
    void eventSaved(const QString& name, const QDateTime& start = {}, const QDateTime& end = {});
    // Sends "1" for a draft ("0") and "0" for anything else, then loads the
    // summary again whatever the answer.
    QCoro::Task<> changePublishedStatus();
    // True when the backend recalculated the scores; false on any failure.
    QCoro::Task<bool> recalculateEvent();
    // Done when the backend deleted the event; refused with the reply's
    // "msg"; failed with the failure's text.
    QCoro::Task<ChangeResult> deleteEvent(QString eventId);
    User getUserData() const;

protected:
    void publishFailure(const std::exception& error) override;

private:
    DashboardHomePageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                           std::shared_ptr<DashboardHomePageService> service);

    QString eventId_;
    std::shared_ptr<DashboardHomePageService> service_;
};
