// Sign-in against the reference backend: a refused and an accepted sign-in,
// then a restart that skips the login screen and a sign-out.
#include "await_task.h"
#include "cubits/session/authentication_cubit.h"
#include "signed_in_server.h"

#include <QtTest>

class TestLoginEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void signInSurvivesRestart() {
        SignedInServer e2e("ana@gym.test", "Crimp-Jug-42");
        QVERIFY2(e2e.start(), qPrintable(e2e.failure()));
        const QString refused = awaitTask(e2e.session->emailSignInAuth("ana@gym.test", "wrong"));
        QVERIFY(!refused.isEmpty());
        QVERIFY(e2e.session->is<LoggedOutState>());

        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));
        QVERIFY(e2e.storage->values.contains("user"));

        // The next start finds the stored user and the backend still accepts it.
        auto restarted = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), e2e.storage);
        QTRY_VERIFY(restarted->is<LoggedInState>());
        QCOMPARE(restarted->getUser(), e2e.user());

        restarted->signOut();
        QTRY_VERIFY(!e2e.storage->values.contains("user"));
        auto third = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), e2e.storage);
        QTRY_VERIFY(third->is<LoggedOutState>());
    }
};

QTEST_GUILESS_MAIN(TestLoginEndToEnd)
#include "test_login_e2e.moc"
