#include "signed_in_server.h"

#include "await_task.h"

#include <QTest>

namespace {
const QString kDemoPassword = QStringLiteral("Crimp-Jug-Sloper-4");
}

SignedInServer::SignedInServer()
    : server(QString(), kDemoPassword, ServerProcess::Data::demo), password_(kDemoPassword) {}

SignedInServer::SignedInServer(const QString& email, const QString& password)
    : server(email, password), email_(email), password_(password) {}

QString SignedInServer::email() const {
    return email_.isEmpty() ? server.demoEmail() : email_;
}

bool SignedInServer::start() {
    if (started_)
        return true;
    if (!server.started()) {
        failure_ = QStringLiteral("topout-server did not start:\n") + server.output();
        return false;
    }
    session = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
    if (!QTest::qWaitFor([this] { return session->is<LoggedOutState>(); })) {
        failure_ = QStringLiteral("the session did not settle signed out");
        return false;
    }
    started_ = true;
    return true;
}

bool SignedInServer::signIn() {
    if (!start())
        return false;
    const QString said = awaitTask(session->emailSignInAuth(email(), password_));
    if (!session->is<LoggedInState>()) {
        failure_ = QStringLiteral("the sign-in failed: ") + said;
        return false;
    }
    return true;
}
