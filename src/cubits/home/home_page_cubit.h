#pragma once

#include "cubits/home/home_page_state.h"
#include "cubits/home/password_change.h"
#include "cubits/page_cubit.h"
#include "network/service/home_page_service.h"

#include <optional>

class SecureStorageService;

// The home screen's state holder: the account's gyms, the chosen gym and its
// events, and the gym, event and password operations.
class HomePageCubit : public PageCubit<HomePageState> {
    Q_OBJECT
public:
    static inline const QString serverNotResponding = QStringLiteral("We are sorry,\n our server is not responding");

    static std::shared_ptr<HomePageCubit> create(std::shared_ptr<AuthenticationCubit> authCubit,
                                                 std::shared_ptr<SecureStorageService> storage,
                                                 std::shared_ptr<HomePageService> service = {});

    QCoro::Task<> fetchData();
    void reloadPage();
    // "Refresh" on the error view: the loading view, then the load.
    void retry();
    void setSelectedGym(QString gymId);
    QCoro::Task<> getSelectedGymEventsList(QString gymId);
    QCoro::Task<std::optional<Gym>> getGymData(QString gymId);
    // A change the backend refuses leaves the page as it is (no reload), so
    // that the screen can say so, with the reply's "msg", and keep what the
    // user typed. A failed request publishes the error state.
    QCoro::Task<ChangeResult> updateGym(QString gymId, GymInput gym);
    QCoro::Task<ChangeResult> addNewGym(GymInput gym);
    QCoro::Task<ChangeResult> deleteGym(QString gymId);
    QCoro::Task<> addBlankEvent();
    QCoro::Task<> duplicateLastEvent();
    // Failures of the request reach the caller.
    QCoro::Task<PasswordChange> changePassword(QString oldPassword, QString newPassword);
    QCoro::Task<> logout();
    void clearTextFields();

    // The home screen's horizontal scroll position, kept across states.
    int horizontalScroll() const { return horizontalScroll_; }
    void setHorizontalScroll(int position) { horizontalScroll_ = position; }

protected:
    void publishFailure(const std::exception& error) override;

private:
    HomePageCubit(std::shared_ptr<AuthenticationCubit> authCubit, std::shared_ptr<SecureStorageService> storage,
                  std::shared_ptr<HomePageService> service);

    HomePageLoadedState freshLoadedState(std::shared_ptr<TextController> selectedGym, QList<Gym> gyms,
                                         QList<GymEvent> events) const;
    // Forgets the stored choice and stores `gymId`, both started at once and
    // not awaited; the store runs them in that order.
    void storeSelectedGym(const QString& gymId);
    // Reads the chosen gym and runs create_new_event or duplicate_last_event.
    QCoro::Task<> createEvent(bool duplicate);

    std::shared_ptr<SecureStorageService> storage_;
    std::shared_ptr<HomePageService> service_;
    int horizontalScroll_ = 0;
};
