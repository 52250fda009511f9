#include "cubits/session/authentication_cubit.h"

#include "cubits/detached.h"

#include <QDebug>

namespace {
const QString userKey = QStringLiteral("user");

std::shared_ptr<AuthenticationCubit>& instanceSlot() {
    static std::shared_ptr<AuthenticationCubit> instance;
    return instance;
}

// Removes the stored user. A store that refuses the removal gets an empty
// value instead, so that the next start cannot sign the old user back in.
QCoro::Task<> forgetStoredUser(std::shared_ptr<SecureStorageService> storage) {
    bool removed = false;
    try {
        co_await storage->deleteValue(userKey);
        removed = true;
    } catch (const std::exception& error) {
        // Written out: an entry that cannot be removed is emptied instead.
        qWarning().noquote() << "removing the stored user failed:" << errorText(error);
    }
    if (!removed)
        co_await storage->save(userKey, QString());
}
} // namespace

AuthenticationCubit::AuthenticationCubit(std::shared_ptr<AuthenticationService> service,
                                         std::shared_ptr<SecureStorageService> storage)
    : Cubit(LoggedOutState{}), service_(std::move(service)), storage_(std::move(storage)) {}

std::shared_ptr<AuthenticationCubit> AuthenticationCubit::create(std::shared_ptr<AuthenticationService> service,
                                                                 std::shared_ptr<SecureStorageService> storage) {
    std::shared_ptr<AuthenticationCubit> cubit(new AuthenticationCubit(std::move(service), std::move(storage)));
    cubit->checkIfLoggedin(); // runs on; the holder keeps itself alive
    return cubit;
}

std::shared_ptr<AuthenticationCubit> AuthenticationCubit::authCubit() {
    auto& instance = instanceSlot();
    if (!instance)
        instance = create(std::make_shared<AuthenticationService>(), SecureStorageService::instance());
    return instance;
}

void AuthenticationCubit::resetForTesting() {
    instanceSlot().reset();
}

QCoro::Task<> AuthenticationCubit::checkIfLoggedin() {
    auto self = sharedFromThis<AuthenticationCubit>();
    // Checking: the loading screen meanwhile.
    emitState(LoadingState{});
    try {
        // The stored sign-in, if any.
        const std::optional<QString> stored = co_await storage_->getValue(userKey);
        if (!stored || stored->isEmpty()) {
            qDebug() << "no stored user";
            emitState(LoggedOutState{});
        } else {
            // Read back the stored user.
            const User user = User::deserialize(*stored);
            // Ask the backend whether its token still holds.
            const bool valid = co_await service_->isTokenValidService(user);
            if (valid) {
                // Accepted: signed in.
                qDebug().noquote() << "stored sign-in accepted for" << user.toString();
                emitState(LoggedInState{user});
            } else {
                // Refused: forget it and ask for a sign-in.
                qDebug() << "stored sign-in refused by the backend";
                startDetached(forgetStoredUser(storage_), "forgetting the stored user");
                emitState(LoggedOutState{});
            }
        }
    } catch (const std::exception& error) {
        // The stored entry stays, so the next start (or a retry) tries
        // again. A backend out of reach is said as such: the sign-in was not
        // refused, only not checked.
        qDebug().noquote() << "stored sign-in could not be checked:" << errorText(error);
        if (isBackendUnreachable(error))
            emitState(BackendUnreachableState{service_->networkService().host(), errorText(error)});
        else
            emitState(LoggedOutState{});
    }
}

QCoro::Task<> AuthenticationCubit::retry() {
    auto self = sharedFromThis<AuthenticationCubit>();
    if (!is<BackendUnreachableState>())
        co_return;
    co_await checkIfLoggedin();
}

void AuthenticationCubit::signInAgain() {
    if (is<BackendUnreachableState>())
        signOut();
}

QCoro::Task<bool> AuthenticationCubit::tokenRefused() {
    auto self = sharedFromThis<AuthenticationCubit>();
    try {
        const bool valid = co_await service_->isTokenValidService(getUser());
        co_return !valid;
    } catch (const std::exception& error) {
        // Written out: only a refused token says the sign-in no longer holds.
        if (isTokenRefused(error))
            co_return true;
        qDebug().noquote() << "the token could not be checked:" << errorText(error);
    }
    co_return false;
}

QCoro::Task<QString> AuthenticationCubit::emailSignInAuth(QString email, QString password) {
    auto self = sharedFromThis<AuthenticationCubit>();
    try {
        // Send the e-mail and password.
        const UserResponse response = co_await service_->emailSignInService(email, password);
        if (!response.user) {
            // Refused: nothing stays stored.
            co_await storage_->deleteValue(userKey);
            emitState(LoggedOutState{});
        } else {
            // Accepted: stored, and signed in.
            co_await storage_->save(userKey, response.user->serialize());
            qDebug().noquote() << "signed in as" << response.user->toString();
            emitState(LoggedInState{*response.user});
        }
        // What the backend said, for the login screen.
        co_return response.responseText;
    } catch (const std::exception& error) {
        // No answer: its text, for the login screen.
        co_return QStringLiteral("Error: ") + errorText(error);
    }
}

User AuthenticationCubit::getUser() const {
    if (const auto* signedIn = as<LoggedInState>())
        return signedIn->user;
    throw WrongStateError(QStringLiteral("getUser called while nobody is signed in"));
}

void AuthenticationCubit::signOut() {
    startDetached(forgetStoredUser(storage_), "forgetting the stored user");
    emitState(LoggedOutState{});
}
