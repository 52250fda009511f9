// The stores below the operations, on a throwaway database: sessions against
// a given clock (what expiry and signing out keep and drop), e-mail look-ups
// whatever the letter case, and the wall-clock arithmetic of the times the
// server writes (a new event's dates, the demo data).
#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of these headers
#include "account_store.h"
#include "db.h"
#include "event_store.h"
#include "test_store.h"
#endif

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace topout::server;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::string)

class ServerStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<Db> db;
    const AccountStore::Clock::time_point noon = std::chrono::sys_days(std::chrono::year{2030} / 6 / 15) + 12h;

    int64_t account(const std::string& email) {
        AccountStore accounts(*db);
        if (auto id = accounts.idByEmail(email))
            return *id;
        return accounts.create(email, "Someone", "hash of " + email);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        store = std::make_unique<TestStore>(dir.path().toStdString());
        db = store->open();
        migrate(*db);
    }

    void emailFoundWhateverTheCase() {
        const int64_t id = account("Climber@Example.com");
        AccountStore accounts(*db);
        for (const std::string typed : {"Climber@Example.com", "climber@example.com", "CLIMBER@EXAMPLE.COM"}) {
            const auto found = accounts.byEmail(typed);
            QVERIFY2(found.has_value(), typed.c_str());
            QCOMPARE(found->id, id);
            QCOMPARE(found->email, std::string("Climber@Example.com")); // as stored
            QCOMPARE(accounts.idByEmail(typed), std::optional<int64_t>(id));
        }
        QVERIFY(!accounts.byEmail("climber@example.org"));
        QVERIFY(!accounts.byEmail("climber@example.co"));
    }

    void sessionValidUntilItsExpiry_data() {
        QTest::addColumn<int>("secondsFromExpiry");
        QTest::addColumn<bool>("otherAccount");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a day before") << -86400 << false << true;
        QTest::newRow("a second before") << -1 << false << true;
        QTest::newRow("at the expiry") << 0 << false << false;
        QTest::newRow("after") << 1 << false << false;
        QTest::newRow("another account's token") << -86400 << true << false;
    }
    void sessionValidUntilItsExpiry() {
        QFETCH(int, secondsFromExpiry);
        QFETCH(bool, otherAccount);
        QFETCH(bool, valid);
        const int64_t owner = account("owner@example.com"), other = account("other@example.com");
        AccountStore accounts(*db);
        const std::string hash = "expiry " + std::string(QTest::currentDataTag());
        accounts.addSession(hash, owner, noon);
        QCOMPARE(
            accounts.sessionValid(hash, otherAccount ? other : owner, noon + std::chrono::seconds(secondsFromExpiry)),
            valid);
    }

    void expiredAndOtherSessionsEnd() {
        const int64_t owner = account("sessions@example.com"), other = account("bystander@example.com");
        AccountStore accounts(*db);
        accounts.addSession("old", owner, noon - 1s);
        accounts.addSession("this", owner, noon + 24h);
        accounts.addSession("elsewhere", owner, noon + 24h);
        accounts.addSession("bystander", other, noon + 24h);

        accounts.dropExpiredSessions(noon);
        QCOMPARE(accounts.sessionValid("old", owner, noon - 2s), false); // gone, not merely expired
        QCOMPARE(accounts.sessionValid("this", owner, noon), true);

        accounts.endOtherSessions(owner, "this");
        QCOMPARE(accounts.sessionValid("this", owner, noon), true);
        QCOMPARE(accounts.sessionValid("elsewhere", owner, noon), false);
        QCOMPARE(accounts.sessionValid("bystander", other, noon), true);

        accounts.endSessions(owner);
        QCOMPARE(accounts.sessionValid("this", owner, noon), false);
        QCOMPARE(accounts.sessionValid("bystander", other, noon), true);
    }

    // As the clock on the wall reads: an hour on is the next hour even
    // where the time zone changes meanwhile.
    void timesShiftAsTheWallClockReads_data() {
        QTest::addColumn<std::string>("from");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<std::string>("to");
        const auto row = [](const char* name, const char* from, int minutes, const char* to) {
            QTest::newRow(name) << std::string(from) << minutes << std::string(to);
        };
        row("within the day", "2030-06-15 12:00:00", 6 * 60, "2030-06-15 18:00:00");
        row("seconds kept", "2030-06-15 12:34:56", -5, "2030-06-15 12:29:56");
        row("into the next day", "2030-06-15 22:30:00", 2 * 60, "2030-06-16 00:30:00");
        row("back into the last month", "2030-03-01 01:00:00", -2 * 60, "2030-02-28 23:00:00");
        row("onto a leap day", "2028-02-28 23:00:00", 60, "2028-02-29 00:00:00");
        row("into the new year", "2030-12-31 20:00:00", 6 * 60, "2031-01-01 02:00:00");
        row("a week on, over a clock change", "2030-03-28 02:30:00", 7 * 24 * 60, "2030-04-04 02:30:00");
        row("a month on", "2030-06-15 12:00:00", 720 * 60, "2030-07-15 12:00:00");
        row("nothing", "2030-06-15 12:00:00", 0, "2030-06-15 12:00:00");
    }
    void timesShiftAsTheWallClockReads() {
        QFETCH(std::string, from);
        QFETCH(int, minutes);
        QFETCH(std::string, to);
        QCOMPARE(shiftedTimeText(from, std::chrono::minutes(minutes)), to);
    }
};

QTEST_GUILESS_MAIN(ServerStoreTest)
#include "server_store_test.moc"
