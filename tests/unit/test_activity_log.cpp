// The activity log on its own: records of one event newest first, an
// action cut off before its reply staying "unknown" when the log is opened
// again, a log that cannot be opened, and the outcome an attempt records.
// Then the Activity page's holder: the server's change record merged into
// the log by time, and the log alone when the server has no record to give.
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/activity/activity_page_cubit.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QFile>
#include <QJsonArray>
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
// A row of the server's change record.
QJsonObject changeJson(int id, const QString& at, const QString& kind, const QString& actor, const QString& action,
                       const QString& route = {}, const QString& before = {}, const QString& after = {}) {
    return {{"id", QString::number(id)},
            {"at", at},
            {"actor_kind", kind},
            {"actor", actor},
            {"action", action},
            {"participant_id", "71"},
            {"participant_name", "Bo Pop"},
            {"route_id", route.isEmpty() ? "" : "5"},
            {"route_name", route},
            {"before", before},
            {"after", after}};
}
ActivityRecord localRecord(const QString& at, const QString& action, const QString& detail = {}) {
    ActivityRecord record = activityRecord(ana(), "42", action, "Bo Pop", detail);
    record.time = QDateTime::fromString(at, "yyyy-MM-dd HH:mm:ss");
    record.outcome = ActivityOutcome::done;
    return record;
}
// "Server Log route" / "This computer Enter card": where each row came from
// and what it was, in the order of the list.
QStringList sourcesAndActions(const QList<ActivityRow>& rows) {
    QStringList found;
    for (const ActivityRow& row : rows)
        found << (row.source == ActivitySource::server ? "Server " : "This computer ") + row.action;
    return found;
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
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<AuthenticationCubit> auth;

    // Signed in against the scripted backend, once.
    void signIn() {
        if (auth)
            return;
        backend = std::make_unique<TestBackend>();
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        auto storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
    }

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
    // Both lists newest first by their times, read alike as local wall-clock
    // times; at the same time the server's row stands above this
    // computer's; a server time that does not read goes last.
    void mergesByTime() {
        const QList<ActivityRecord> records{localRecord("2026-12-14 21:05:30", "Enter card", "Boulder 3: top"),
                                            localRecord("2026-12-14 20:00:00", "Disqualify")};
        const QList<EventChange> changes{
            EventChange::fromJson(changeJson(1, "not a time", "judge", "Judge 1", "line")),
            EventChange::fromJson(changeJson(2, "2026-12-14 19:59:59", "climber", "Bo Pop", "line")),
            EventChange::fromJson(changeJson(3, "2026-12-14 21:05:30", "desk", "Desk", "line")),
            EventChange::fromJson(changeJson(4, "2026-12-14 21:10:00", "judge", "Judge 2", "line")),
            EventChange::fromJson(changeJson(5, "2026-12-14 21:10:00", "administrator", "Ana", "reject"))};
        const QList<ActivityRow> rows = ActivityPageCubit::mergedActivity(records, changes);
        QCOMPARE(sourcesAndActions(rows),
                 QStringList({"Server Reject route", "Server Log route", "Server Log route", "This computer Enter card",
                              "This computer Disqualify", "Server Log route", "Server Log route"}));
        QCOMPARE(rows[1].who, QString("Judge 2 (judge)"));
        QCOMPARE(rows[5].who, QString("Bo Pop (climber)"));
        QCOMPARE(rows[6].who, QString("Judge 1 (judge)"));
        QVERIFY(!rows[6].time.isValid());
        // This computer's rows keep what the log says.
        QCOMPARE(rows[3].who, QString("Ana"));
        QCOMPARE(rows[3].change, QString("Boulder 3: top"));
        QCOMPARE(rows[3].route, QString());
        // Nothing from the server: the log's records, in their order.
        QCOMPARE(sourcesAndActions(ActivityPageCubit::mergedActivity(records, {})),
                 QStringList({"This computer Enter card", "This computer Disqualify"}));
    }

    // A server row as the page shows it: who (with the kind of actor, the
    // desk alone), the action in the log's words, and before → after.
    void serverRowTexts_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QStringList>("shown"); // who, action, participant, route, change
        QTest::newRow("a judge's line") << changeJson(1, "2026-12-14 21:05:00", "judge", "Judge 2", "line", "Boulder 3",
                                                      "Not climbed", "Top")
                                        << QStringList{"Judge 2 (judge)", "Log route", "Bo Pop", "Boulder 3",
                                                       "Not climbed \u2192 Top"};
        QTest::newRow("the desk's line") << changeJson(2, "2026-12-14 21:05:00", "desk", "Desk", "line", "Boulder 1",
                                                       "Top", "Flash")
                                         << QStringList{"Desk", "Log route", "Bo Pop", "Boulder 1", "Top \u2192 Flash"};
        QTest::newRow("a disqualification")
            << changeJson(3, "2026-12-14 21:05:00", "administrator", "Ana Pop", "disqualify", {}, {}, "Disqualified")
            << QStringList{"Ana Pop (administrator)", "Disqualify", "Bo Pop", "", "\u2014 \u2192 Disqualified"};
        QTest::newRow("its undoing") << changeJson(4, "2026-12-14 21:05:00", "administrator", "Ana Pop", "reinstate",
                                                   {}, "Disqualified", {})
                                     << QStringList{"Ana Pop (administrator)", "Undo disqualification", "Bo Pop", "",
                                                    "Disqualified \u2192 \u2014"};
        QTest::newRow("a move") << changeJson(5, "2026-12-14 21:05:00", "administrator", "ana@example.com", "move", {},
                                              "Youth", "Open")
                                << QStringList{"ana@example.com (administrator)", "Move to category", "Bo Pop", "",
                                               "Youth \u2192 Open"};
        QTest::newRow("a check-in, nothing before or after")
            << changeJson(6, "2026-12-14 21:05:00", "climber", "Bo Pop", "check_in")
            << QStringList{"Bo Pop (climber)", "Check in", "Bo Pop", "", ""};
        QTest::newRow("an action this app does not know")
            << changeJson(7, "2026-12-14 21:05:00", "desk", "Desk", "renamed", {}, "Bo", "Bob")
            << QStringList{"Desk", "renamed", "Bo Pop", "", "Bo \u2192 Bob"};
    }
    void serverRowTexts() {
        QFETCH(QJsonObject, json);
        QFETCH(QStringList, shown);
        const ActivityRow row = ActivityPageCubit::serverRow(EventChange::fromJson(json));
        QCOMPARE(QStringList({row.who, row.action, row.participant, row.route, row.change}), shown);
        QCOMPARE(row.source, ActivitySource::server);
        QCOMPARE(row.outcome, ActivityOutcome::done);
        QCOMPARE(row.time, QDateTime(QDate(2026, 12, 14), QTime(21, 5)));
    }

    // The holder shows the log at once; the server's record, when it comes,
    // merges in. Any failure of that request leaves the log alone, as the
    // page showed it before the server kept a record.
    void holderMergesOrKeepsTheLog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("merged");
        const QByteArray rows =
            jsonBody({{"success", "true"},
                      {"data", QJsonArray{changeJson(1, "2000-01-01 10:00:00", "judge", "Judge 2", "line"),
                                          changeJson(2, "2999-01-01 10:00:00", "desk", "Desk", "register")}}});
        QTest::newRow("the record") << 200 << rows << true;
        QTest::newRow("an empty record") << 200 << jsonBody({{"success", "true"}, {"data", QJsonArray{}}}) << true;
        QTest::newRow("a backend without the operation") << 404 << QByteArray("{}") << false;
        QTest::newRow("a server error") << 500 << QByteArray("{}") << false;
        QTest::newRow("refused") << 200 << jsonBody({{"success", "false"}, {"msg", "No."}}) << false;
        QTest::newRow("a row without its time")
            << 200 << jsonBody({{"success", "true"}, {"data", QJsonArray{QJsonObject{{"id", "1"}}}}}) << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false;
    }
    void holderMergesOrKeepsTheLog() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, merged);
        signIn();
        auto log = std::make_shared<ActivityLog>(dir.filePath(QString("merge-%1.sqlite").arg(QTest::currentDataTag())));
        log->finish(log->begin(activityRecord(ana(), "42", "Disqualify", "Bo Pop")), ActivityOutcome::done);
        log->begin(activityRecord(ana(), "43", "Publish")); // another event
        backend->setReply("get_event_changes", rawReply(status, body));
        backend->clearRequests();
        auto cubit = ActivityPageCubit::create("42", log, auth);
        QVERIFY(std::holds_alternative<ActivityPageLocalState>(cubit->state()));
        QCOMPARE(actions(std::get<ActivityPageLocalState>(cubit->state()).records), QStringList({"Disqualify: done"}));

        awaitTask(cubit->fetchData());
        const auto sent = backend->requests("get_event_changes");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fields,
                 (QList<std::pair<QString, QString>>{{"token", "tok-9"}, {"user_id", "17"}, {"event_id", "42"}}));
        if (!merged) {
            QVERIFY(std::holds_alternative<ActivityPageLocalState>(cubit->state()));
            QCOMPARE(std::get<ActivityPageLocalState>(cubit->state()).records, log->records("42"));
            return;
        }
        QVERIFY(std::holds_alternative<ActivityPageMergedState>(cubit->state()));
        const QList<ActivityRow> rows = std::get<ActivityPageMergedState>(cubit->state()).rows;
        if (body.contains("Judge 2"))
            QCOMPARE(sourcesAndActions(rows),
                     QStringList({"Server Register participant", "This computer Disqualify", "Server Log route"}));
        else
            QCOMPARE(sourcesAndActions(rows), QStringList({"This computer Disqualify"}));
    }

    // A record longer than one call gives is asked for call after call,
    // each from the last row the one before gave.
    void holderReadsTheWholeRecord() {
        signIn();
        // The server gives at most 5000 changes a call.
        QJsonArray full;
        for (int id = 1; id <= 5000; ++id)
            full.append(changeJson(id, "2026-12-14 10:00:00", "climber", "Bo Pop", "line"));
        backend->queueReply("get_event_changes", rawReply(200, jsonBody({{"success", "true"}, {"data", full}})));
        backend->setJson("get_event_changes",
                         {{"success", "true"},
                          {"data", QJsonArray{changeJson(5001, "2026-12-14 11:00:00", "judge", "Judge 2", "line")}}});
        backend->clearRequests();
        auto cubit = ActivityPageCubit::create("42", nullptr, auth);
        awaitTask(cubit->fetchData());
        const auto sent = backend->requests("get_event_changes");
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent[0].fieldNames().contains("after_id"));
        QCOMPARE(sent[1].field("after_id"), QString("5000"));
        QVERIFY(std::holds_alternative<ActivityPageMergedState>(cubit->state()));
        const QList<ActivityRow> rows = std::get<ActivityPageMergedState>(cubit->state()).rows;
        QCOMPARE(rows.size(), 5001);
        QCOMPARE(rows.first().who, QString("Judge 2 (judge)"));
    }
};

QTEST_GUILESS_MAIN(TestActivityLog)
#include "test_activity_log.moc"
