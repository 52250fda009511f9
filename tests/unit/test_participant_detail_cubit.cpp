// The participant detail dialog's holder against the scripted backend: the
// record it is handed, a reload with the request it sends, and the error
// state of a failed reload.
#include "await_task.h"
#include "cubits/dashboard/participant/participant_detail_cubit.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

// Follows one participant's record from two sources into the dialog's state: handed over directly
// by the caller, or fetched again from the scripted backend. init() signs in, creates the cubit in
// its loading state and records a word per state signal; the tests compare those words, the record
// and the sent form. Different point totals show which source a record came from. The declaration
// lets scripted replies serve as test data columns.
Q_DECLARE_METATYPE(TestBackend::Reply)

namespace {
// The total is a parameter so that two otherwise equal records can be told apart: 480 is the
// record handed in, 360 the reloaded one.
QJsonObject detailJson(const QJsonValue& totalPoints) {
    const QJsonObject route{{"id", "7"},
                            {"name", "Boulder 3"},
                            {"color", "255,0,0"},
                            {"color_name", "Red"},
                            {"status", "flashed"},
                            {"points_scored", "120"},
                            {"points_scored_verbose", "120 pts"},
                            {"timestamp", "10:42"}};
    return {{"category_id", "5"},
            {"category_name", "Youth"},
            {"scoreboard", QJsonObject{{"ranking", "2"}, {"total_points", totalPoints}, {"routes", QJsonArray{route}}}},
            {"milestones", QJsonArray{}}};
}
QJsonObject reply(const QJsonObject& data) {
    return {{"success", "true"}, {"data", data}};
}
} // namespace

class TestParticipantDetailCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<ParticipantDetailCubit> holder;
    QStringList published;

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("participant_details", reply(detailJson("480")));
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
        holder = ParticipantDetailCubit::create("88", "42", auth);
        published.clear();
        ParticipantDetailCubit* cubit = holder.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<ParticipantDetailLoadingState>("loading"),
                                   named<ParticipantDetailLoadedState>("loaded"),
                                   named<ParticipantDetailErrorState>("error"));
        });
    }
    void cleanup() {
        holder.reset();
        auth.reset();
    }

    // The dialog opens with the page's record: loading, then that record,
    // without asking the backend.
    void showsTheRecordItIsHanded() {
        QVERIFY(holder->is<ParticipantDetailLoadingState>());
        ParticipantDetail detail = ParticipantDetail::fromJson(detailJson("480"));
        holder->loadParticipantDetail(detail);
        // The list was cleared after the cubit was created, so the loading state it starts in
        // leaves no word; the handover publishes "loaded" before the call returns.
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(holder->as<ParticipantDetailLoadedState>()->participantDetail, detail);
        // Gives the event loop 50 ms, so that a request started with a delay would be recorded and
        // make the next check fail.
        QTest::qWait(50);
        QVERIFY(backend->requests().isEmpty());
    }

    // A reload publishes loading, asks for this participant of this event as
    // the signed-in user, and publishes the answer.
    void reloadAsksForTheParticipantAndShowsTheAnswer() {
        holder->loadParticipantDetail(ParticipantDetail::fromJson(detailJson("480")));
        // The backend now answers 360 while the dialog holds 480, so finding 360 afterwards proves
        // that the reply replaced the handed record.
        backend->setJson("participant_details", reply(detailJson("360")));
        published.clear();
        awaitTask(holder->fetchData());
        QCOMPARE(published, (QStringList{"loading", "loaded"}));
        QCOMPARE(holder->as<ParticipantDetailLoadedState>()->participantDetail.scoreboard.totalPoints, QString("360"));
        const auto requests = backend->requests("participant_details");
        QCOMPARE(requests.size(), 1);
        const QList<std::pair<QString, QString>> fields{
            {"token", "tok-9"}, {"user_id", "17"}, {"event_id", "42"}, {"participant_id", "88"}};
        QCOMPARE(requests.first().fields, fields);
    }

    // A reload that fails shows the failure's text; the next one that
    // succeeds shows the participant again.
    void failedReloadShowsItsText_data() {
        QTest::addColumn<TestBackend::Reply>("failure");
        QTest::addColumn<QString>("message");
        // Both broken details arrive with status 200 and a success flag, so it is the decoding
        // that fails, and the shown text contains the key concerned.
        QJsonObject nameless = detailJson("1");
        nameless.remove("category_name");
        QJsonObject numberRanking = detailJson("1");
        numberRanking["scoreboard"] = QJsonObject{{"ranking", 3}, {"routes", QJsonArray{}}};
        QTest::newRow("refused token") << rawReply(401, "{}") << "Exception: Not authorized";
        QTest::newRow("server error") << rawReply(500, "{}") << "Server error";
        QTest::newRow("detail without category name") << rawReply(200, jsonBody(reply(nameless))) << "category_name";
        QTest::newRow("ranking as a number") << rawReply(200, jsonBody(reply(numberRanking))) << "ranking";
    }
    void failedReloadShowsItsText() {
        QFETCH(TestBackend::Reply, failure);
        QFETCH(QString, message);
        holder->loadParticipantDetail(ParticipantDetail::fromJson(detailJson("480")));
        // The queued reply is used up by one request. The reply scripted in init() remains behind
        // it, so the second fetchData() succeeds without further setup.
        backend->queueReply("participant_details", failure);
        published.clear();
        awaitTask(holder->fetchData());
        QCOMPARE(published, (QStringList{"loading", "error"}));
        const QString shown = holder->as<ParticipantDetailErrorState>()->message;
        QVERIFY2(shown.contains(message), qPrintable(shown));

        awaitTask(holder->fetchData());
        // The reload out of the error state publishes "loading" again, just as one from the loaded
        // state does.
        QCOMPARE(published, (QStringList{"loading", "error", "loading", "loaded"}));
    }
};

QTEST_MAIN(TestParticipantDetailCubit)
#include "test_participant_detail_cubit.moc"
