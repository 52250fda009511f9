// Sign-in against the reference backend: a refused and an accepted sign-in,
// then a restart that skips the login screen and a sign-out.
#include "await_task.h"
#include "cubits/session/authentication_cubit.h"
#include "server_process.h"

#include <QtTest>

class TestLoginEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void signInSurvivesRestart() {
        ServerProcess server("ana@gym.test", "Crimp-Jug-42");
        QVERIFY2(server.started(), qPrintable(server.output()));
        auto storage = std::make_shared<MemorySecureStorage>();

        auto session = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(session->is<LoggedOutState>());
        const QString refused = awaitTask(session->emailSignInAuth("ana@gym.test", "wrong"));
        QVERIFY(!refused.isEmpty());
        QVERIFY(session->is<LoggedOutState>());

        const QString accepted = awaitTask(session->emailSignInAuth("ana@gym.test", "Crimp-Jug-42"));
        QVERIFY2(session->is<LoggedInState>(), qPrintable(accepted));
        QVERIFY(storage->values.contains("user"));

        // The next start finds the stored user and the backend still accepts it.
        auto restarted = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(restarted->is<LoggedInState>());
        QCOMPARE(restarted->getUser(), session->getUser());

        restarted->signOut();
        QTRY_VERIFY(!storage->values.contains("user"));
        auto third = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(third->is<LoggedOutState>());
    }
};

QTEST_GUILESS_MAIN(TestLoginEndToEnd)
#include "test_login_e2e.moc"
