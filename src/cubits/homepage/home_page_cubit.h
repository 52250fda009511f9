#pragma once

#include "cubits/cubit.h"
#include "cubits/homepage/home_page_state.h"
#include "network/service/homepage_service.h"

#include <optional>

class AuthenticationCubit;
class SecureStorageService;

// The home screen's state holder: the account's gyms, the chosen gym and its
// events, and the gym, event and password operations.
class HomePageCubit : public Cubit<HomePageState> {
    Q_OBJECT
public:
    static inline const QString serverNotResponding =
        QStringLiteral("We are sorry,\n our server is not responding");

    static std::shared_ptr<HomePageCubit> create(std::shared_ptr<AuthenticationCubit> authCubit,
                                                 std::shared_ptr<SecureStorageService> storage,
                                                 std::shared_ptr<HomePageService> service = {});

    QCoro::Task<> fetchData();
    void reloadPage();
    void setSelectedGym(QString gymId);
    QCoro::Task<> getSelectedGymEventsList(QString gymId);
    QCoro::Task<std::optional<Gym>> getGymData(QString gymId);
    QCoro::Task<> updateGym(QString gymId, GymInput gym);
    QCoro::Task<> addNewGym(GymInput gym);
    QCoro::Task<> deleteGym(QString gymId);
    QCoro::Task<> addBlankEvent();
    QCoro::Task<> duplicateLastEvent();
    // Failures of the request reach the caller.
    QCoro::Task<bool> changePassword(ShowRefusal showRefusal, QString oldPassword, QString newPassword);
    QCoro::Task<> logout();
    void clearTextFields();

    // The home screen's horizontal scroll position, kept across states.
    int horizontalScroll() const { return horizontalScroll_; }
    void setHorizontalScroll(int position) { horizontalScroll_ = position; }

private:
    HomePageCubit(std::shared_ptr<AuthenticationCubit> authCubit,
                  std::shared_ptr<SecureStorageService> storage, std::shared_ptr<HomePageService> service);

    HomePageLoadedState freshLoadedState(std::shared_ptr<TextController> selectedGym, QList<Gym> gyms,
                                         QList<GymEvent> events) const;
    void publishError();
    // Reads the chosen gym and runs create_new_event or duplicate_last_event.
    QCoro::Task<> createEvent(bool duplicate);

    std::shared_ptr<AuthenticationCubit> authCubit_;
    std::shared_ptr<SecureStorageService> storage_;
    std::shared_ptr<HomePageService> service_;
    int horizontalScroll_ = 0;
};
