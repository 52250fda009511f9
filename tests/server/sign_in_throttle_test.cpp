// The window of SignInThrottle, on a clock the test moves.
#include "sign_in_throttle.h"

#include <QTest>

using topout::server::SignInThrottle;
using namespace std::chrono_literals;

class SignInThrottleTest : public QObject {
    Q_OBJECT

private slots:
    void refusesWhileTenFailuresAreInTheWindow() {
        SignInThrottle throttle(10, 15min);
        // A day after the clock's epoch, so that going back 15 minutes stays above zero.
        const auto start = SignInThrottle::Clock::time_point{} + 24h;
        // Failures at minutes 0 to 9. Each attempt is checked before it is recorded, so the tenth
        // is still allowed.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(!throttle.refuses("a@example.com", start + i * 1min));
            throttle.failed("a@example.com", start + i * 1min);
        }
        // Letter case does not make a different account, while another address has its own count.
        QVERIFY(throttle.refuses("A@EXAMPLE.COM", start + 10min));
        QVERIFY(!throttle.refuses("b@example.com", start + 10min));
        // Refused attempts do not count: the first failure leaves the window
        // 15 minutes after it, and then one more attempt is allowed.
        QVERIFY(throttle.refuses("a@example.com", start + 15min - 1s));
        // At exactly 15 minutes the failure of minute 0 no longer counts, leaving nine. The one
        // recorded next makes ten again, until that of minute 1 leaves at minute 16.
        QVERIFY(!throttle.refuses("a@example.com", start + 15min));
        throttle.failed("a@example.com", start + 15min);
        QVERIFY(throttle.refuses("a@example.com", start + 15min + 1s));
        QVERIFY(!throttle.refuses("a@example.com", start + 16min));
    }

    void successClearsTheCount() {
        SignInThrottle throttle(3, 15min);
        const auto now = SignInThrottle::Clock::time_point{} + 24h;
        throttle.failed("a@example.com", now);
        throttle.failed("a@example.com", now);
        // Without the clearing, the two failures that follow would make four, over the limit of
        // three.
        throttle.succeeded("A@example.com");
        throttle.failed("a@example.com", now);
        throttle.failed("a@example.com", now);
        QVERIFY(!throttle.refuses("a@example.com", now));
        throttle.failed("a@example.com", now);
        QVERIFY(throttle.refuses("a@example.com", now));
    }
};

QTEST_GUILESS_MAIN(SignInThrottleTest)
#include "sign_in_throttle_test.moc"
