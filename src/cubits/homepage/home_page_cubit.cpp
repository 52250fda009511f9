#include "cubits/homepage/home_page_cubit.h"

#include "cubits/generalAuth/authentication_cubit.h"
#include "network/service/secure_storage_service.h"

#include <QDebug>

namespace {
const QString selectedGymKey = QStringLiteral("selectedGym");

// Store writes nobody waits for; they report no failure.
QCoro::Task<> unawaited(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qDebug().noquote() << "store access failed:" << errorText(error);
    }
}

// Removes and then writes the chosen gym, in that order, without anyone waiting.
QCoro::Task<> replaceSelectedGym(std::shared_ptr<SecureStorageService> storage, QString gymId) {
    co_await unawaited(storage->deleteValue(selectedGymKey));
    co_await unawaited(storage->save(selectedGymKey, gymId));
}
} // namespace

HomePageCubit::HomePageCubit(std::shared_ptr<AuthenticationCubit> authCubit,
                             std::shared_ptr<SecureStorageService> storage,
                             std::shared_ptr<HomePageService> service)
    : Cubit(HomePageInitialState{}), authCubit_(std::move(authCubit)), storage_(std::move(storage)),
      service_(service ? std::move(service) : std::make_shared<HomePageService>()) {}

std::shared_ptr<HomePageCubit> HomePageCubit::create(std::shared_ptr<AuthenticationCubit> authCubit,
                                                     std::shared_ptr<SecureStorageService> storage,
                                                     std::shared_ptr<HomePageService> service) {
    return std::shared_ptr<HomePageCubit>(
        new HomePageCubit(std::move(authCubit), std::move(storage), std::move(service)));
}

HomePageLoadedState HomePageCubit::freshLoadedState(std::shared_ptr<TextController> selectedGym,
                                                    QList<Gym> gyms, QList<GymEvent> events) const {
    return {std::move(selectedGym),
            authCubit_->getUser().userName,
            std::move(gyms),
            std::move(events),
            std::make_shared<TextController>(),
            std::make_shared<TextController>(),
            std::make_shared<TextController>(),
            std::make_shared<TextController>(),
            std::make_shared<TextController>(QStringLiteral("0.0, 0.0"))};
}

void HomePageCubit::publishError() { emitState(HomePageErrorState{serverNotResponding}); }

QCoro::Task<> HomePageCubit::fetchData() {
    auto self = sharedFromThis<HomePageCubit>();
    bool failed = false;
    try {
        // 1.
        const User user = authCubit_->getUser();
        // 2.
        QString chosen = (co_await storage_->getValue(selectedGymKey)).value_or(QString());
        // 3.
        QList<Gym> gyms = co_await service_->getMyGymsList(user.authToken, user.userId);
        // 4.
        if (chosen.isEmpty()) {
            chosen = gyms.isEmpty() ? QString() : gyms.first().id;
            co_await storage_->save(selectedGymKey, chosen);
        }
        // 5.
        QList<GymEvent> events =
            co_await service_->getSelectedGymEventsList(user.authToken, user.userId, chosen);
        // 6.
        emitState(freshLoadedState(std::make_shared<TextController>(chosen), std::move(gyms),
                                   std::move(events)));
    } catch (const std::exception& error) {
        // 7. A home that cannot load ends signed out.
        qDebug().noquote() << "home could not load:" << errorText(error);
        failed = true;
    }
    if (failed) {
        publishError();
        co_await logout();
    }
}

void HomePageCubit::reloadPage() {
    // Unlike the standings page's load, fetchData does not look at the current state, so it may
    // start before the initial state goes out.
    fetchData();
    emitState(HomePageInitialState{});
}

void HomePageCubit::setSelectedGym(QString gymId) {
    const auto* loaded = as<HomePageLoadedState>();
    if (!loaded)
        return;
    replaceSelectedGym(storage_, gymId);
    emitState(freshLoadedState(std::make_shared<TextController>(gymId), loaded->gyms, loaded->events));
}

QCoro::Task<> HomePageCubit::getSelectedGymEventsList(QString gymId) {
    auto self = sharedFromThis<HomePageCubit>();
    if (!is<HomePageLoadedState>())
        co_return;
    try {
        const User user = authCubit_->getUser();
        QList<GymEvent> events = co_await service_->getSelectedGymEventsList(user.authToken, user.userId, gymId);
        // The state may have moved on while the request ran.
        const auto* loaded = as<HomePageLoadedState>();
        if (!loaded)
            co_return;
        emitState(freshLoadedState(loaded->selectedGymController, loaded->gyms, std::move(events)));
    } catch (const std::exception& error) {
        qDebug().noquote() << "events could not load:" << errorText(error);
        publishError();
    }
}

QCoro::Task<std::optional<Gym>> HomePageCubit::getGymData(QString gymId) {
    auto self = sharedFromThis<HomePageCubit>();
    if (!is<HomePageLoadedState>())
        co_return std::nullopt;
    try {
        const User user = authCubit_->getUser();
        co_return co_await service_->getMyGymData(user.authToken, user.userId, gymId);
    } catch (const std::exception& error) {
        qDebug().noquote() << "gym could not load:" << errorText(error);
        publishError();
        co_return std::nullopt;
    }
}

QCoro::Task<> HomePageCubit::updateGym(QString gymId, GymInput gym) {
    auto self = sharedFromThis<HomePageCubit>();
    try {
        const User user = authCubit_->getUser();
        co_await service_->updateGymResponse(user.authToken, user.userId, gymId, gym);
        reloadPage();
    } catch (const std::exception& error) {
        qDebug().noquote() << "gym could not be saved:" << errorText(error);
        publishError();
    }
}

QCoro::Task<> HomePageCubit::addNewGym(GymInput gym) {
    auto self = sharedFromThis<HomePageCubit>();
    if (!is<HomePageLoadedState>())
        co_return;
    try {
        const User user = authCubit_->getUser();
        const QString gymId = co_await service_->addGymResponse(user.authToken, user.userId, gym);
        replaceSelectedGym(storage_, gymId);
        reloadPage();
    } catch (const std::exception& error) {
        qDebug().noquote() << "gym could not be added:" << errorText(error);
        publishError();
    }
}

QCoro::Task<> HomePageCubit::deleteGym(QString gymId) {
    auto self = sharedFromThis<HomePageCubit>();
    try {
        const User user = authCubit_->getUser();
        co_await service_->deleteGymResponse(user.authToken, user.userId, gymId);
        unawaited(storage_->deleteValue(selectedGymKey));
        clearTextFields();
        reloadPage();
    } catch (const std::exception& error) {
        qDebug().noquote() << "gym could not be deleted:" << errorText(error);
        publishError();
    }
}

QCoro::Task<> HomePageCubit::createEvent(bool duplicate) {
    auto self = sharedFromThis<HomePageCubit>();
    try {
        const QString gymId = (co_await storage_->getValue(selectedGymKey)).value_or(QString());
        if (!is<HomePageLoadedState>())
            co_return;
        const User user = authCubit_->getUser();
        if (duplicate)
            co_await service_->duplicateLastEventResponse(user.authToken, user.userId, gymId);
        else
            co_await service_->addBlankEventResponse(user.authToken, user.userId, gymId);
        reloadPage();
    } catch (const std::exception& error) {
        qDebug().noquote() << "event could not be created:" << errorText(error);
        publishError();
    }
}

QCoro::Task<> HomePageCubit::addBlankEvent() { return createEvent(false); }

QCoro::Task<> HomePageCubit::duplicateLastEvent() { return createEvent(true); }

QCoro::Task<bool> HomePageCubit::changePassword(ShowRefusal showRefusal, QString oldPassword,
                                                QString newPassword) {
    auto self = sharedFromThis<HomePageCubit>();
    const User user = authCubit_->getUser();
    // Started in a statement of its own: GCC 12 may destroy a std::function
    // argument twice when it is built inside the co_await expression.
    auto change = service_->updatePassword(std::move(showRefusal), user.userId, user.authToken,
                                           oldPassword, newPassword);
    co_return co_await std::move(change);
}

QCoro::Task<> HomePageCubit::logout() {
    auto self = sharedFromThis<HomePageCubit>();
    try {
        emitState(HomePageInitialState{});
        authCubit_->signOut();
        unawaited(storage_->deleteValue(selectedGymKey));
    } catch (const std::exception& error) {
        emitState(HomePageErrorState{errorText(error)});
    }
    co_return;
}

void HomePageCubit::clearTextFields() {
    const auto* loaded = as<HomePageLoadedState>();
    if (!loaded)
        return;
    emitState(freshLoadedState(std::make_shared<TextController>(loaded->selectedGymController->text()),
                               loaded->gyms, loaded->events));
}
