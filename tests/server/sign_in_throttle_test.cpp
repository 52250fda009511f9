// The window of SignInThrottle, on a clock the test moves, on the store the
// suite runs on.
#include "sign_in_throttle.h"

#include "db.h"
#include "test_store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace topout::server;
using namespace std::chrono_literals;

class SignInThrottleTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<Db> db;
    const SignInThrottle::Clock::time_point start = std::chrono::sys_days(std::chrono::year{2030} / 6 / 15) + 12h;

    void fail(SignInThrottle& throttle, const char* email, const char* address, SignInThrottle::Clock::time_point at) {
        Transaction tx(*db);
        throttle.failed(email, address, at);
        tx.commit();
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        db.reset();
        const QString folder = dir.filePath(QTest::currentTestFunction());
        QVERIFY(QDir().mkpath(folder));
        store = std::make_unique<TestStore>(folder.toStdString());
        db = store->open();
        migrate(*db);
    }

    void refusesWhileTenFailuresAreInTheWindow() {
        SignInThrottle throttle(*db, {.perEmail = 10, .perAddress = 100, .window = 15min});
        using R = SignInThrottle::Refusal;
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(throttle.refuses("a@example.com", "192.0.2.1", start + i * 1min), R::None);
            fail(throttle, "a@example.com", "192.0.2.1", start + i * 1min);
        }
        QCOMPARE(throttle.refuses("A@EXAMPLE.COM", "192.0.2.9", start + 10min), R::Email);
        QCOMPARE(throttle.refuses("b@example.com", "192.0.2.1", start + 10min), R::None);
        // Refused attempts do not count: the first failure leaves the window
        // 15 minutes after it, and then one more attempt is allowed.
        QCOMPARE(throttle.refuses("a@example.com", "", start + 15min - 1s), R::Email);
        QCOMPARE(throttle.refuses("a@example.com", "", start + 15min), R::None);
        fail(throttle, "a@example.com", "", start + 15min);
        QCOMPARE(throttle.refuses("a@example.com", "", start + 15min + 1s), R::Email);
        QCOMPARE(throttle.refuses("a@example.com", "", start + 16min), R::None);
    }

    // Guessing one password at many e-mails from one address stops too.
    void refusesAnAddressAtItsOwnLimit() {
        SignInThrottle throttle(*db, {.perEmail = 3, .perAddress = 5, .window = 15min});
        using R = SignInThrottle::Refusal;
        for (int i = 0; i < 5; ++i)
            fail(throttle, ("x" + std::to_string(i) + "@example.com").c_str(), "2001:db8::1", start);
        QCOMPARE(throttle.refuses("new@example.com", "2001:db8::1", start + 1s), R::Address);
        QCOMPARE(throttle.refuses("new@example.com", "2001:db8::2", start + 1s), R::None);
        QCOMPARE(throttle.refuses("new@example.com", "2001:db8::1", start + 15min), R::None);
    }

    void successClearsTheCount() {
        SignInThrottle throttle(*db, {.perEmail = 3, .perAddress = 100, .window = 15min});
        fail(throttle, "a@example.com", "", start);
        fail(throttle, "a@example.com", "", start);
        throttle.succeeded("A@example.com");
        fail(throttle, "a@example.com", "", start);
        fail(throttle, "a@example.com", "", start);
        QCOMPARE(throttle.refuses("a@example.com", "", start), SignInThrottle::Refusal::None);
        fail(throttle, "a@example.com", "", start);
        QCOMPARE(throttle.refuses("a@example.com", "", start), SignInThrottle::Refusal::Email);
    }
};

QTEST_GUILESS_MAIN(SignInThrottleTest)
#include "sign_in_throttle_test.moc"
