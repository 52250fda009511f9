// The scorecard's outbox against the scripted backend behind a link that
// can go down: lines typed while the backend is out of reach wait as typed,
// go once it is back, in the order typed, each exactly once, the last
// choice for a route winning; and they outlive the application.
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/session/authentication_cubit.h"
#include "faulty_link.h"
#include "network/backend_settings.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

TestBackend::Reply savedReply(const QString& status) {
    return rawReply(200, jsonBody({{"success", "true"},
                                   {"data", QJsonObject{{"status", status},
                                                        {"timestamp", "2026-05-01 10:00"},
                                                        {"total_points", "100"},
                                                        {"ranking", "1"}}}}));
}

QStringList sentLines(const TestBackend& backend) {
    QStringList sent;
    for (const TestBackend::Request& request : backend.requests("log_route"))
        sent << request.field("participant_id") + "/" + request.field("route_id") + "=" + request.field("status");
    return sent;
}

} // namespace

class TestScorecardOutbox : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<FaultyLink> link;
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;

    QString logPath() const { return dir->filePath("activity.sqlite"); }
    // The application starting anew: a new log over the same file, and an
    // outbox that reads what it kept.
    void startAnew() {
        ScorecardOutbox::resetForTesting();
        ActivityLog::setInstance(std::make_shared<ActivityLog>(logPath()));
    }
    static ScorecardEntry::Saving saving(const std::shared_ptr<ScorecardCubit>& card, const QString& route) {
        return card->state().entries.value(route).saving;
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<TestBackend>();
        link = std::make_unique<FaultyLink>(quint16(backend->port()));
        setBackendHost(link->host());
    }
    void init() {
        link->restore();
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setReply("log_route", savedReply("completed"));
        dir = std::make_unique<QTemporaryDir>();
        startAnew();
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
    }
    void cleanup() {
        ScorecardOutbox::resetForTesting();
        ActivityLog::setInstance({});
    }

    void backOffGrowsToItsLongest() {
        const std::pair<int, std::chrono::milliseconds> cases[] = {{1, 2s}, {2, 4s}, {3, 8s}, {5, 30s}, {40, 30s}};
        for (const auto& [tries, wait] : cases)
            QCOMPARE(ScorecardOutbox::backOff(tries).count(), wait.count());
    }

    // Typed while the backend cannot be reached: every line stays as typed,
    // waits and is named on its card. Once the backend answers another
    // request they go at once, in the order typed, each once; the later
    // choice for a route took the earlier one's place (here the route's
    // first line was on its way again when it was changed, so the change
    // goes in its own place).
    void linesTypedWhileDownGoOnceBackInOrder() {
        link->refuse();
        auto ana = ScorecardCubit::create("70", "Ana", "42", auth);
        auto bo = ScorecardCubit::create("71", "Bo", "42", auth);
        QSignalSpy cleared(ScorecardOutbox::instance().get(), &ScorecardOutbox::eventCleared);
        ana->setStatus("r1", "Boulder 1", "completed");
        QTRY_COMPARE(saving(ana, "r1"), ScorecardEntry::Saving::waiting);
        ana->setStatus("r2", "Boulder 2", "flashed");
        ana->setStatus("r1", "Boulder 1", "");
        bo->setStatus("r3", "Boulder 3", "completed");
        QCOMPARE(ana->state().entries.value("r1").status, QString());
        QTRY_COMPARE(ana->state().waiting, QStringList({"Boulder 2 (flash)", "Boulder 1 (not climbed)"}));
        QTRY_COMPARE(saving(bo, "r3"), ScorecardEntry::Saving::waiting);
        QTRY_COMPARE(ScorecardOutbox::instance()->waitingLines("42").size(), 3);
        QVERIFY(sentLines(*backend).isEmpty());

        // After a second try that failed too the next is 4 s away...
        QTest::qWait(2500);
        // ...but the backend answering something else sends them now.
        link->restore();
        QTest::qWait(50);
        backend->queueReply("log_route", savedReply("flashed"));
        backend->queueReply("log_route", savedReply(""));
        backend->queueReply("log_route", savedReply("completed"));
        awaitTask(auth->tokenRefused());
        QTRY_COMPARE_WITH_TIMEOUT(sentLines(*backend).size(), 3, 1500);
        QCOMPARE(sentLines(*backend), QStringList({"70/r2=flashed", "70/r1=", "71/r3=completed"}));
        QTRY_COMPARE(saving(ana, "r1"), ScorecardEntry::Saving::saved);
        QCOMPARE(saving(ana, "r2"), ScorecardEntry::Saving::saved);
        QTRY_COMPARE(saving(bo, "r3"), ScorecardEntry::Saving::saved);
        QVERIFY(ana->state().waiting.isEmpty());
        QVERIFY(ScorecardOutbox::instance()->lines().isEmpty());
        QCOMPARE(cleared.size(), 1);
        QTest::qWait(100);
        QCOMPARE(sentLines(*backend).size(), 3);

        // The log: each line as it went; the choice that was replaced before
        // it got through did not happen.
        QStringList logged;
        for (const ActivityRecord& record : ActivityLog::instance()->records("42"))
            logged.prepend(record.detail + " " + activityOutcomeText(record.outcome));
        QCOMPARE(logged, QStringList({"Boulder 1: top failed", "Boulder 2: flash done", "Boulder 1: not climbed done",
                                      "Boulder 3: top done"}));
    }

    // Lines still waiting when the application closes are sent at its next
    // start, once someone signs in as the same user; a card opened meanwhile
    // shows them as typed.
    void linesOutliveTheApplication() {
        link->refuse();
        auto card = ScorecardCubit::create("70", "Ana", "42", auth);
        card->setStatus("r1", "Boulder 1", "flashed");
        QTRY_COMPARE(saving(card, "r1"), ScorecardEntry::Saving::waiting);
        card.reset();

        startAnew();
        link->restore();
        QTest::qWait(50);
        QCOMPARE(ScorecardOutbox::instance()->lines().size(), 1);
        auto reopened = ScorecardCubit::create("70", "Ana", "42", auth);
        QCOMPARE(reopened->state().entries.value("r1").status, QString("flashed"));
        QCOMPARE(saving(reopened, "r1"), ScorecardEntry::Saving::saving);
        backend->setReply("log_route", savedReply("flashed"));
        ScorecardOutbox::instance()->resume(auth);
        QTRY_COMPARE(saving(reopened, "r1"), ScorecardEntry::Saving::saved);
        QCOMPARE(sentLines(*backend), QStringList({"70/r1=flashed"}));

        // Nothing is kept any more.
        startAnew();
        QVERIFY(ScorecardOutbox::instance()->lines().isEmpty());
    }

    // A line the backend answers with a refusal is not kept: it goes back,
    // and nothing is sent again.
    void refusedLinesAreNotKept() {
        backend->setReply("log_route", rawReply(200, jsonBody({{"success", "false"}, {"msg", "Disqualified."}})));
        auto card = ScorecardCubit::create("70", "Ana", "42", auth);
        card->setStatus("r1", "Boulder 1", "completed");
        QTRY_COMPARE(saving(card, "r1"), ScorecardEntry::Saving::failed);
        QCOMPARE(card->state().entries.value("r1").message, QString("Disqualified."));
        QCOMPARE(card->state().entries.value("r1").status, QString());
        QVERIFY(ScorecardOutbox::instance()->lines().isEmpty());
        startAnew();
        QVERIFY(ScorecardOutbox::instance()->lines().isEmpty());
        QCOMPARE(sentLines(*backend).size(), 1);
    }
};

QTEST_MAIN(TestScorecardOutbox)
#include "test_scorecard_outbox.moc"
