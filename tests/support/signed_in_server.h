#pragma once

#include "cubits/session/authentication_cubit.h"
#include "queued_memory_storage.h"
#include "server_process.h"

#include <memory>

// topout-server on a temporary database (PostgreSQL under
// TOPOUT_TEST_STORE=postgresql, else SQLite) and a session signed in to it
// through the app's own sign-in: the start of every end-to-end test.
//
//     SignedInServer e2e;
//     QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));
//     auto page = CategoriesPageCubit::create("1", e2e.session);
//
// A test that builds a screen on the session before it signs in (the main
// window opens on the login screen) calls start(), builds it, then signIn().
class SignedInServer {
public:
    // The demo account with its gyms and events ("1" is its running event).
    SignedInServer();
    // One account with nothing in it yet.
    SignedInServer(const QString& email, const QString& password);

    // The server listens and the session has read the empty store: signed
    // out. False with failure() saying why.
    bool start();
    // start() when not done yet, then signs in as the account. False with
    // failure() saying why.
    bool signIn();
    QString failure() const { return failure_; }

    QString email() const;
    QString password() const { return password_; }
    User user() const { return session->getUser(); }

    ServerProcess server;
    std::shared_ptr<QueuedMemoryStorage> storage = std::make_shared<QueuedMemoryStorage>();
    std::shared_ptr<AuthenticationCubit> session;

private:
    QString email_; // empty for the demo account, whose e-mail the server prints
    QString password_;
    QString failure_;
    bool started_ = false;
};
