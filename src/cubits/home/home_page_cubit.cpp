#include "cubits/home/home_page_cubit.h"

#include "cubits/detached.h"
#include "network/service/secure_storage_service.h"

namespace {
const QString selectedGymKey = QStringLiteral("selectedGym");
} // namespace

HomePageCubit::HomePageCubit(std::shared_ptr<AuthenticationCubit> authCubit,
                             std::shared_ptr<SecureStorageService> storage, std::shared_ptr<HomePageService> service)
    : PageCubit(HomePageInitialState{}, std::move(authCubit)), storage_(std::move(storage)),
      service_(service ? std::move(service) : std::make_shared<HomePageService>()) {}

std::shared_ptr<HomePageCubit> HomePageCubit::create(std::shared_ptr<AuthenticationCubit> authCubit,
                                                     std::shared_ptr<SecureStorageService> storage,
                                                     std::shared_ptr<HomePageService> service) {
    return std::shared_ptr<HomePageCubit>(
        new HomePageCubit(std::move(authCubit), std::move(storage), std::move(service)));
}

HomePageLoadedState HomePageCubit::freshLoadedState(std::shared_ptr<TextController> selectedGym, QList<Gym> gyms,
                                                    QList<GymEvent> events) const {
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

void HomePageCubit::publishFailure(const std::exception&) {
    emitState(HomePageErrorState{serverNotResponding});
}

void HomePageCubit::storeSelectedGym(const QString& gymId) {
    startDetached(storage_->deleteValue(selectedGymKey), "forgetting the chosen gym", storage_);
    startDetached(storage_->save(selectedGymKey, gymId), "storing the chosen gym", storage_);
}

QCoro::Task<> HomePageCubit::fetchData() {
    auto self = sharedFromThis<HomePageCubit>();
    enum class Failure { none, tokenRefused, unreachable, other };
    Failure failure = Failure::none;
    try {
        const User user = authCubit_->getUser();
        QString chosen = (co_await storage_->getValue(selectedGymKey)).value_or(QString());
        QList<Gym> gyms = co_await service_->getMyGymsList(user);
        if (chosen.isEmpty()) {
            chosen = gyms.isEmpty() ? QString() : gyms.first().id;
            co_await storage_->save(selectedGymKey, chosen);
        }
        QList<GymEvent> events = co_await service_->getSelectedGymEventsList(user, chosen);
        emitState(freshLoadedState(std::make_shared<TextController>(chosen), std::move(gyms), std::move(events)));
    } catch (const std::exception& error) {
        // Written out: a refused token signs out, the rest keep the sign-in.
        qDebug().noquote() << "loading the home page failed:" << errorText(error);
        if (isTokenRefused(error) || dynamic_cast<const WrongStateError*>(&error))
            failure = Failure::tokenRefused;
        else
            failure = isBackendUnreachable(error) ? Failure::unreachable : Failure::other;
    }
    if (failure == Failure::none)
        co_return;
    // Only a refused token signs out. A backend out of reach, a server
    // fault or a reply that does not read keep the sign-in, and the error
    // view offers "Refresh" and "Sign out". For a reply that is neither,
    // the token check says whether the token still holds.
    if (failure == Failure::other) {
        const bool refused = co_await authCubit_->tokenRefused();
        if (refused)
            failure = Failure::tokenRefused;
    }
    if (failure == Failure::tokenRefused)
        co_await logout();
    else
        emitState(HomePageErrorState{serverNotResponding});
}

void HomePageCubit::reloadPage() {
    fetchData();
    emitState(HomePageInitialState{});
}

void HomePageCubit::retry() {
    emitState(HomePageInitialState{});
    fetchData();
}

void HomePageCubit::setSelectedGym(QString gymId) {
    const auto* loaded = as<HomePageLoadedState>();
    if (!loaded)
        return;
    storeSelectedGym(gymId);
    emitState(freshLoadedState(std::make_shared<TextController>(gymId), loaded->gyms, loaded->events));
}

QCoro::Task<> HomePageCubit::getSelectedGymEventsList(QString gymId) {
    auto self = sharedFromThis<HomePageCubit>();
    if (!is<HomePageLoadedState>())
        co_return;
    co_await guarded("loading the events", [&](const User& user) -> QCoro::Task<> {
        QList<GymEvent> events = co_await service_->getSelectedGymEventsList(user, gymId);
        // The state may have moved on while the request ran.
        if (const auto* loaded = as<HomePageLoadedState>())
            emitState(freshLoadedState(loaded->selectedGymController, loaded->gyms, std::move(events)));
    });
}

QCoro::Task<std::optional<Gym>> HomePageCubit::getGymData(QString gymId) {
    auto self = sharedFromThis<HomePageCubit>();
    std::optional<Gym> gym;
    if (is<HomePageLoadedState>()) {
        co_await guarded("reading the gym", [&](const User& user) -> QCoro::Task<> {
            gym = co_await service_->getMyGymData(user, gymId);
        });
    }
    co_return gym;
}

QCoro::Task<ChangeResult> HomePageCubit::updateGym(QString gymId, GymInput gym) {
    auto self = sharedFromThis<HomePageCubit>();
    ChangeResult outcome;
    co_await guarded("saving the gym", [&](const User& user) -> QCoro::Task<> {
        const SuccessTextResponse reply = co_await service_->updateGymResponse(user, gymId, gym);
        if (!successAccepted(reply.success)) {
            outcome = {ChangeOutcome::refused, reply.message};
            co_return;
        }
        outcome.outcome = ChangeOutcome::done;
        reloadPage();
    });
    co_return outcome;
}

QCoro::Task<ChangeResult> HomePageCubit::addNewGym(GymInput gym) {
    auto self = sharedFromThis<HomePageCubit>();
    ChangeResult outcome;
    if (!is<HomePageLoadedState>())
        co_return outcome;
    co_await guarded("adding the gym", [&](const User& user) -> QCoro::Task<> {
        const AddNewGymResponse added = co_await service_->addGymResponse(user, gym);
        if (added.refused) {
            outcome = {ChangeOutcome::refused, added.message};
            co_return;
        }
        outcome.outcome = ChangeOutcome::done;
        // The reload opens on the new gym.
        storeSelectedGym(added.gymId);
        reloadPage();
    });
    co_return outcome;
}

QCoro::Task<ChangeResult> HomePageCubit::deleteGym(QString gymId) {
    auto self = sharedFromThis<HomePageCubit>();
    ChangeResult outcome;
    co_await guarded("deleting the gym", [&](const User& user) -> QCoro::Task<> {
        const SuccessTextResponse reply = co_await service_->deleteGymResponse(user, gymId);
        if (!successAccepted(reply.success)) {
            // The gym is still there, and still the chosen one.
            outcome = {ChangeOutcome::refused, reply.message};
            co_return;
        }
        outcome.outcome = ChangeOutcome::done;
        startDetached(storage_->deleteValue(selectedGymKey), "forgetting the chosen gym", storage_);
        clearTextFields();
        reloadPage();
    });
    co_return outcome;
}

QCoro::Task<> HomePageCubit::createEvent(bool duplicate) {
    auto self = sharedFromThis<HomePageCubit>();
    co_await guarded("creating an event", [&](const User& user) -> QCoro::Task<> {
        const QString gymId = (co_await storage_->getValue(selectedGymKey)).value_or(QString());
        if (!is<HomePageLoadedState>())
            co_return;
        if (duplicate)
            co_await service_->duplicateLastEventResponse(user, gymId);
        else
            co_await service_->addBlankEventResponse(user, gymId);
        reloadPage();
    });
}

QCoro::Task<> HomePageCubit::addBlankEvent() {
    return createEvent(false);
}

QCoro::Task<> HomePageCubit::duplicateLastEvent() {
    return createEvent(true);
}

QCoro::Task<PasswordChange> HomePageCubit::changePassword(QString oldPassword, QString newPassword) {
    auto self = sharedFromThis<HomePageCubit>();
    const ChangePasswordResponse reply =
        co_await service_->updatePassword(authCubit_->getUser(), oldPassword, newPassword);
    co_return PasswordChange{reply.success, reply.message};
}

QCoro::Task<> HomePageCubit::logout() {
    auto self = sharedFromThis<HomePageCubit>();
    try {
        emitState(HomePageInitialState{});
        authCubit_->signOut();
        startDetached(storage_->deleteValue(selectedGymKey), "forgetting the chosen gym", storage_);
    } catch (const std::exception& error) {
        // Written out: signing out is no load, yet its failure shows as the home error view.
        emitState(HomePageErrorState{errorText(error)});
    }
    co_return;
}

void HomePageCubit::clearTextFields() {
    const auto* loaded = as<HomePageLoadedState>();
    if (!loaded)
        return;
    emitState(freshLoadedState(std::make_shared<TextController>(loaded->selectedGymController->text()), loaded->gyms,
                               loaded->events));
}
