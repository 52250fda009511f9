// The activity log on its own: records of one event newest first, an
// action cut off before its reply staying "unknown" when the log is opened
// again, a log that cannot be opened, and the outcome an attempt records.
#include "activity/activity_log.h"
#include "await_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {
User ana() {
    User user;
    user.userId = "17";
    user.userName = "Ana";
    return user;
}
QStringList actions(const QList<ActivityRecord>& records) {
    QStringList found;
    for (const ActivityRecord& record : records)
        found << record.action + ": " + activityOutcomeText(record.outcome);
    return found;
}
} // namespace

class TestActivityLog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void keepsEachEventsRecordsNewestFirst() {
        const QString path = dir.filePath("order.sqlite");
        ActivityLog log(path);
        QVERIFY(log.isOpen());
        const qint64 first = log.begin(activityRecord(ana(), "42", "Publish"));
        log.begin(activityRecord(ana(), "43", "Recalculate"));
        const qint64 third = log.begin(activityRecord(ana(), "42", "Disqualify", "Bo, \"B\" (#71)", "line\nbreak"));
        log.finish(first, ActivityOutcome::done);
        log.finish(third, ActivityOutcome::refused);
        const QList<ActivityRecord> records = log.records("42");
        QCOMPARE(actions(records), QStringList({"Disqualify: refused", "Publish: done"}));
        QCOMPARE(records[0].participant, QString("Bo, \"B\" (#71)")); // text goes in as a value
        QCOMPARE(records[0].detail, QString("line\nbreak"));
        QCOMPARE(records[0].userName, QString("Ana"));
        QVERIFY(qAbs(records[0].time.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(actions(log.records("43")), QStringList({"Recalculate: unknown"}));
    }

    // The application closed while the request ran: the start was written,
    // so the next run still shows the action, as "unknown".
    void anActionCutOffStaysUnknown() {
        const QString path = dir.filePath("cut.sqlite");
        {
            ActivityLog log(path);
            log.begin(activityRecord(ana(), "42", "Delete event"));
        }
        ActivityLog reopened(path);
        QCOMPARE(actions(reopened.records("42")), QStringList({"Delete event: unknown"}));
    }

    // What an attempt records, and that it passes its answer or failure on;
    // a log that cannot be opened records nothing and stands in the way of
    // nothing.
    void attemptsRecordTheirOutcome_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("usableLog");
        for (bool usable : {true, false})
            for (const char* answer : {"true", "false", "raises"})
                QTest::addRow("%s, %s", answer, usable ? "log open" : "no log") << answer << usable;
    }
    void attemptsRecordTheirOutcome() {
        QFETCH(QString, answer);
        QFETCH(bool, usableLog);
        // A directory where the database file should be cannot be opened.
        const QString path = dir.filePath(QString("attempt-%1-%2.sqlite").arg(answer).arg(usableLog));
        if (!usableLog)
            QVERIFY(QDir().mkpath(path));
        auto log = std::make_shared<ActivityLog>(path);
        QCOMPARE(log->isOpen(), usableLog);

        int calls = 0;
        int recordsAtCall = -1;
        auto attempt = [&]() -> QCoro::Task<bool> {
            ++calls;
            recordsAtCall = int(log->records("42").size()); // written before the request starts
            if (answer == "raises")
                throw std::runtime_error("no connection");
            co_return answer == "true";
        };
        bool raised = false;
        bool done = false;
        try {
            done = awaitTask(recordedAttempt(log, activityRecord(ana(), "42", "Recalculate"), attempt,
                                             [] { return QString("Scores are locked."); }));
        } catch (const std::runtime_error&) {
            raised = true;
        }
        QCOMPARE(calls, 1);
        QCOMPARE(raised, answer == "raises");
        QCOMPARE(done, answer == "true");
        if (!usableLog) {
            QCOMPARE(log->records("42").size(), 0);
            return;
        }
        QCOMPARE(recordsAtCall, 1);
        const QHash<QString, QString> outcomes{{"true", "done"}, {"false", "refused"}, {"raises", "failed"}};
        QCOMPARE(actions(log->records("42")), QStringList({"Recalculate: " + outcomes[answer]}));
        // Why it was not done: the refusal's reason, the failure's text.
        const QHash<QString, QString> why{{"true", ""}, {"false", "Scores are locked."}, {"raises", "no connection"}};
        QCOMPARE(log->records("42")[0].detail, why[answer]);
    }

    // A reason follows the record's own detail; none leaves it as it was.
    void finishSaysWhy() {
        ActivityLog log(dir.filePath("why.sqlite"));
        const qint64 moved = log.begin(activityRecord(ana(), "42", "Move to category", "Bo", "Youth \u2192 Open"));
        const qint64 published = log.begin(activityRecord(ana(), "42", "Publish"));
        const qint64 rejected = log.begin(activityRecord(ana(), "42", "Reject route", "Bo", "Boulder 9"));
        log.finish(moved, ActivityOutcome::refused, "Open has no seats left (2 of 2).");
        log.finish(published, ActivityOutcome::failed, "Exception: Server error");
        log.finish(rejected, ActivityOutcome::done, QString());
        const QList<ActivityRecord> records = log.records("42");
        QCOMPARE(records[2].detail, QString("Youth \u2192 Open \u2014 Open has no seats left (2 of 2)."));
        QCOMPARE(records[1].detail, QString("Exception: Server error"));
        QCOMPARE(records[0].detail, QString("Boulder 9"));
        QCOMPARE(actions(records), QStringList({"Reject route: done", "Publish: failed", "Move to category: refused"}));
    }
};

QTEST_GUILESS_MAIN(TestActivityLog)
#include "test_activity_log.moc"
