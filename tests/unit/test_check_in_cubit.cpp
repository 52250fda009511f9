#include "cubits/dashboard/check_in/check_in_page_cubit.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The text must carry milliseconds, as in "2025-03-05 10:00:59.900". One that does not match the
// format gives an invalid QDateTime and no failure here, so a mistyped row only shows up in later
// checks.
QDateTime at(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

EventDetails eventBetween(const QDateTime& start, const QDateTime& end) {
    EventDetails event;
    event.name = QStringLiteral("Spring Cup");
    event.startDate = start;
    event.endDate = end;
    return event;
}

// An event that runs all of the day the tests' clocks stand in.
EventDetails allDayEvent() {
    return eventBetween(at("2025-03-05 00:00:00.000"), at("2025-03-06 00:00:00.000"));
}

// Gives a default state when the cubit holds another kind, so a comparison fails with readable
// values instead of following a null pointer. The fallback is static because a reference to it is
// returned.
const CheckInPageLoadedState& loaded(const CheckInPageCubit& cubit) {
    static const CheckInPageLoadedState none;
    const auto* state = cubit.as<CheckInPageLoadedState>();
    return state ? *state : none;
}

QString payloadAt(const QString& minute, const QString& eventId = QStringLiteral("42")) {
    // The "%" before "%2" has no digit after it, so arg() leaves it in the text: minute "10:01"
    // gives "TOPOUT-CI2025-03-05 10:01%42&". The day is fixed, so a row that passes midnight has
    // to spell out its payload.
    return QStringLiteral("TOPOUT-CI2025-03-05 %1%%2&").arg(minute, eventId);
}

// Runs a timer's tick now, as if its interval had passed.
void fire(QTimer* timer) {
    // A failed QVERIFY returns from this helper only; the calling test runs on with the failure
    // recorded.
    QVERIFY(timer);
    // Called by name because QTimer::timeout is a private signal that code outside the class
    // cannot emit. The connected slots run before this returns when they live in the same thread,
    // so callers can check the new state on the next line.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

} // namespace

class TestCheckInCubit : public QObject {
    Q_OBJECT
private slots:
    void timeLeftLabelOfOngoingEvent_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("no minute left") << qint64(0) << "0 m";
        QTest::newRow("one minute") << qint64(1) << "1 m";
        QTest::newRow("59 minutes") << qint64(59) << "59 m";
        QTest::newRow("whole hour") << qint64(60) << "1 h";
        QTest::newRow("hour and a half") << qint64(90) << "1 h 30 m";
        QTest::newRow("two hours") << qint64(120) << "2 h";
        QTest::newRow("last minute of a day") << qint64(1439) << "23 h 59 m";
        // From one day up the label changes to days and hours, and a zero hour count stays, unlike
        // the zero minutes that "1 h" leaves out.
        QTest::newRow("one day") << qint64(1440) << "1 day 0 hours";
        QTest::newRow("one day one hour") << qint64(1500) << "1 day 1 hours";
        QTest::newRow("two days") << qint64(2880) << "2 days 0 hours";
        // 4319 = 2 * 1440 + 1439, one minute short of three days; the 59 minutes beyond 23 hours
        // are dropped, not rounded up.
        QTest::newRow("two days 23 hours") << qint64(4319) << "2 days 23 hours";
        QTest::newRow("three days") << qint64(4320) << "3 days";
        // 6060 minutes are 4 days 5 hours, but from three days up the hours are no longer shown.
        QTest::newRow("four days and some") << qint64(4 * 1440 + 300) << "4 days";
    }
    void timeLeftLabelOfOngoingEvent() {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(timeLeftLabel(EventStatus::onGoing, minutes), text);
    }

    void timeLeftLabelOutsideTheEvent_data() {
        QTest::addColumn<EventStatus>("status");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        // 5000 minutes would read "3 days" for an ongoing event; outside the event the status
        // alone decides the text.
        QTest::newRow("not started") << EventStatus::notStarted << qint64(5000) << "Not Started";
        QTest::newRow("closed") << EventStatus::eventClosed << qint64(-30) << "Event closed";
    }
    void timeLeftLabelOutsideTheEvent() {
        QFETCH(EventStatus, status);
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(timeLeftLabel(status, minutes), text);
    }

    void statusText_data() {
        QTest::addColumn<EventStatus>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("not started") << EventStatus::notStarted << "EventStatus.notStarted";
        QTest::newRow("on going") << EventStatus::onGoing << "EventStatus.onGoing";
        QTest::newRow("closed") << EventStatus::eventClosed << "EventStatus.eventClosed";
    }
    void statusText() {
        QFETCH(EventStatus, status);
        QFETCH(QString, text);
        QCOMPARE(eventStatusText(status), text);
    }

    // Status and minutes left as the refresh works them out from the clock;
    // the minutes are truncated toward zero.
    void refreshAgainstTheEvent_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<EventStatus>("status");
        QTest::addColumn<qint64>("minutesLeft");
        QTest::addColumn<QString>("text");
        // The event runs from 10:00 to 12:00.
        QTest::newRow("just before the start")
            << "2025-03-05 09:59:59.999" << EventStatus::notStarted << qint64(120) << "Not Started";
        // The start belongs to the event: one millisecond earlier is still notStarted, with the
        // same 120 minutes, since these are counted to the end and not to the start.
        QTest::newRow("exactly the start") << "2025-03-05 10:00:00.000" << EventStatus::onGoing << qint64(120) << "2 h";
        QTest::newRow("119 s before the end")
            << "2025-03-05 11:58:01.000" << EventStatus::onGoing << qint64(1) << "1 m";
        QTest::newRow("under a minute before the end")
            << "2025-03-05 11:59:00.500" << EventStatus::onGoing << qint64(0) << "0 m";
        // The end belongs to the event too; closing takes at least one millisecond more, as the
        // next row shows.
        QTest::newRow("exactly the end") << "2025-03-05 12:00:00.000" << EventStatus::onGoing << qint64(0) << "0 m";
        QTest::newRow("just after the end")
            << "2025-03-05 12:00:00.001" << EventStatus::eventClosed << qint64(0) << "Event closed";
        // -90 s is -1.5 minutes, which truncates to -1; rounding down would give -2.
        QTest::newRow("90 s after the end")
            << "2025-03-05 12:01:30.000" << EventStatus::eventClosed << qint64(-1) << "Event closed";
    }
    void refreshAgainstTheEvent() {
        QFETCH(QString, now);
        QFETCH(EventStatus, status);
        QFETCH(qint64, minutesLeft);
        QFETCH(QString, text);
        auto clock = std::make_shared<ManualClock>(at(now));
        auto cubit = CheckInPageCubit::create(
            "42", eventBetween(at("2025-03-05 10:00:00.000"), at("2025-03-05 12:00:00.000")), clock);
        cubit->refresh();
        QVERIFY(cubit->is<CheckInPageLoadedState>());
        QCOMPARE(loaded(*cubit).status, status);
        QCOMPARE(loaded(*cubit).minutesLeft, minutesLeft);
        QCOMPARE(timeLeftLabel(loaded(*cubit).status, loaded(*cubit).minutesLeft), text);
        // Both sides use the same clock time, so this shows that refresh() passes on its clock and
        // event id. The literal format is pinned by the payload test.
        QCOMPARE(loaded(*cubit).qrPayload, checkInPayload(at(now), "42"));
    }

    void payload_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QString>("payload");
        // Seconds are cut off, not rounded: 09:05:59.999 still gives 09:05.
        QTest::newRow("event 42") << at("2025-03-05 09:05:59.999") << "42"
                                  << "TOPOUT-CI2025-03-05 09:05%42&";
        // An empty id leaves the two marks side by side. This clock is months past the end of
        // allDayEvent(), and the payload is still made.
        QTest::newRow("no event id") << at("2025-12-31 23:59:00.000") << ""
                                     << "TOPOUT-CI2025-12-31 23:59%&";
    }
    void payload() {
        QFETCH(QDateTime, now);
        QFETCH(QString, eventId);
        QFETCH(QString, payload);
        auto cubit = CheckInPageCubit::create(eventId, allDayEvent(), std::make_shared<ManualClock>(now));
        cubit->refresh();
        QCOMPARE(loaded(*cubit).qrPayload, payload);
    }

    // The second refresh comes right after the next whole minute of the
    // clock, then one every 60 s.
    void minuteCycle_data() {
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third");
        QTest::newRow("a tenth before the minute")
            << "2025-03-05 10:00:59.900" << 100 << payloadAt("10:00") << payloadAt("10:01") << payloadAt("10:02");
        // On a whole minute the wait is the full 60000 ms, not 0, which would refresh twice within
        // the same minute.
        QTest::newRow("exactly on the minute")
            << "2025-03-05 10:00:00.000" << 60000 << payloadAt("10:00") << payloadAt("10:01") << payloadAt("10:02");
        // 60000 - 30250 = 29750 ms leads to 23:59:00.000, and one period later the clock stands at
        // 00:00 of the next day, so the third payload must change its date as well.
        QTest::newRow("mid-minute before midnight") << "2025-03-05 23:58:30.250" << 29750 << payloadAt("23:58")
                                                    << payloadAt("23:59") << "TOPOUT-CI2025-03-06 00:00%42&";
    }
    void minuteCycle() {
        QFETCH(QString, startAt);
        QFETCH(int, delay);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, third);
        auto clock = std::make_shared<ManualClock>(at(startAt));
        auto cubit = CheckInPageCubit::create("42", allDayEvent(), clock);
        QVERIFY(!cubit->minuteTimer() && !cubit->periodicTimer());

        cubit->start();
        QCOMPARE(loaded(*cubit).qrPayload, first);
        QVERIFY(cubit->minuteTimer() && cubit->minuteTimer()->isActive());
        QVERIFY(cubit->minuteTimer()->isSingleShot());
        QCOMPARE(cubit->minuteTimer()->interval(), delay);
        QVERIFY(!cubit->periodicTimer());

        // Moved before the tick, because the refresh reads this clock; otherwise it would find the
        // old minute and the payload would not change.
        clock->advance(delay);
        // The 100 ms row waits for the real timer, which proves that it is armed and connected.
        // QTRY_COMPARE gives up after 5 s by default, so the longer delays are fired by hand.
        if (delay <= 1000)
            QTRY_COMPARE(loaded(*cubit).qrPayload, second); // the timer itself
        else
            fire(cubit->minuteTimer());
        QCOMPARE(loaded(*cubit).qrPayload, second);
        QVERIFY(cubit->periodicTimer() && cubit->periodicTimer()->isActive());
        QVERIFY(!cubit->periodicTimer()->isSingleShot());
        QCOMPARE(cubit->periodicTimer()->interval(), 60000);

        clock->advance(60000);
        fire(cubit->periodicTimer());
        QCOMPARE(loaded(*cubit).qrPayload, third);
    }

    void closeCancelsTheTimers() {
        auto clock = std::make_shared<ManualClock>(at("2025-03-05 10:00:59.900"));
        auto cubit = CheckInPageCubit::create("42", allDayEvent(), clock);
        cubit->start();
        // QPointer turns null if the timer is deleted, so the check after close() accepts a timer
        // either deleted or stopped.
        QPointer<QTimer> minute = cubit->minuteTimer();
        // Attached after start(), so that the state published there is not counted.
        QSignalSpy changes(cubit.get(), &CubitBase::stateChanged);

        cubit->close();
        QVERIFY(!cubit->minuteTimer() && !cubit->periodicTimer());
        QVERIFY(!minute || !minute->isActive());
        // Brings the clock to 10:01, where a stray tick would have a new code to publish. At the
        // old minute an unchanged refresh would stay silent and hide a timer still running.
        clock->advance(100);
        QTest::qWait(300); // past the 0.1 s the one-shot timer had left
        QCOMPARE(changes.count(), 0);
        // A closed cubit stays closed: with a new minute on the clock, neither call may publish,
        // and start() may not arm a timer.
        cubit->refresh();
        cubit->start();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!cubit->minuteTimer());
    }

    void closeAfterTheFirstMinuteCancelsThePeriod() {
        auto clock = std::make_shared<ManualClock>(at("2025-03-05 10:00:30.000"));
        auto cubit = CheckInPageCubit::create("42", allDayEvent(), clock);
        cubit->start();
        clock->advance(30000);
        fire(cubit->minuteTimer());
        QPointer<QTimer> period = cubit->periodicTimer();
        QVERIFY(period && period->isActive());

        cubit->close();
        QVERIFY(!cubit->periodicTimer());
        QVERIFY(!period || !period->isActive());
    }

    // A second start() leaves one one-shot timer and no period behind.
    void startAgainReplacesTheTimers() {
        auto clock = std::make_shared<ManualClock>(at("2025-03-05 10:00:30.000"));
        auto cubit = CheckInPageCubit::create("42", allDayEvent(), clock);
        cubit->start();
        clock->advance(30000);
        fire(cubit->minuteTimer());
        QPointer<QTimer> period = cubit->periodicTimer();
        QVERIFY(period);

        // The first minute ended at 10:01:00, so this makes it 10:01:20 and the new one-shot delay
        // must be 60 - 20 = 40 s, worked out afresh from the clock.
        clock->advance(20000);
        cubit->start();
        QVERIFY(!cubit->periodicTimer());
        QVERIFY(!period || !period->isActive());
        QVERIFY(cubit->minuteTimer() && cubit->minuteTimer()->isActive());
        QCOMPARE(cubit->minuteTimer()->interval(), 40000);
    }

    // A record without start or end (one that could not be read) gives the
    // error state; so does every later minute.
    void recordWithoutDatesGivesTheErrorState() {
        auto clock = std::make_shared<ManualClock>(at("2025-03-05 10:00:30.000"));
        auto cubit = CheckInPageCubit::create("42", EventDetails{}, clock);
        cubit->start();
        const auto* error = cubit->as<CheckInPageErrorState>();
        QVERIFY(error);
        QCOMPARE(error->message, "We are sorry,\n our server is not responding");
        QCOMPARE(error->eventId, "42");
        QCOMPARE(error->minutesLeft, 0);
        // The error state does not stop the cycle; the one-shot timer is armed as for a readable
        // record.
        QVERIFY(cubit->minuteTimer() && cubit->minuteTimer()->isActive());
    }

    // A refresh whose minutes and code did not change is not published, even
    // when the status did.
    void sameMinutesAndCodeIsNotPublishedAgain() {
        auto clock = std::make_shared<ManualClock>(at("2025-03-05 12:00:00.000"));
        auto cubit = CheckInPageCubit::create(
            "42", eventBetween(at("2025-03-05 10:00:00.000"), at("2025-03-05 12:00:00.000")), clock);
        cubit->refresh();
        QCOMPARE(loaded(*cubit).status, EventStatus::onGoing);
        QSignalSpy changes(cubit.get(), &CubitBase::stateChanged);

        clock->advance(20000); // closed now, still 0 minutes and the same minute
        cubit->refresh();
        QCOMPARE(changes.count(), 0);
        // Now 12:01:00: the code has a new minute and the minutes left go from 0 to -1, so the
        // refresh is published and brings the closed status with it, one minute after the end.
        clock->advance(40000);
        cubit->refresh();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(loaded(*cubit).status, EventStatus::eventClosed);
    }
};

// The guiless main creates a QCoreApplication, which gives the timers and qWait() their event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestCheckInCubit)
#include "test_check_in_cubit.moc"
