#pragma once

#include "cubits/cubit.h"
#include "cubits/session/authentication_state.h"
#include "network/service/authentication_service.h"
#include "network/service/secure_storage_service.h"

#include <memory>

// The session: who is signed in. One instance for the whole process.
class AuthenticationCubit : public Cubit<AuthenticationState> {
    Q_OBJECT
public:
    // The process-wide instance, created (and its stored-session check
    // started) at first use.
    static std::shared_ptr<AuthenticationCubit> authCubit();
    // Drops the process-wide instance so that the next authCubit() starts afresh.
    static void resetForTesting();

    // A separate instance over the given service and store; starts the check.
    static std::shared_ptr<AuthenticationCubit> create(std::shared_ptr<AuthenticationService> service,
                                                       std::shared_ptr<SecureStorageService> storage);

    // The stored-session check. A backend that cannot be reached (see
    // isBackendUnreachable) ends in BackendUnreachableState with the sign-in
    // kept; a refused token, or any other failure, in LoggedOutState.
    QCoro::Task<> checkIfLoggedin();
    // Checks the stored sign-in again; only from BackendUnreachableState.
    QCoro::Task<> retry();
    // "Sign in again" from BackendUnreachableState: forgets the stored
    // sign-in and shows the login screen.
    void signInAgain();
    // Whether the backend says, asked now, that the signed-in user's token
    // no longer holds; false when it says it holds or cannot be asked.
    QCoro::Task<bool> tokenRefused();
    QCoro::Task<QString> emailSignInAuth(QString email, QString password);
    // The signed-in user; WrongStateError when nobody is signed in.
    User getUser() const;
    void signOut();

private:
    AuthenticationCubit(std::shared_ptr<AuthenticationService> service, std::shared_ptr<SecureStorageService> storage);

    std::shared_ptr<AuthenticationService> service_;
    std::shared_ptr<SecureStorageService> storage_;
};
