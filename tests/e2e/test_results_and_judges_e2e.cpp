// Hidden results, judges and the server's change record against the
// reference backend with the demo event: the overview's results setting
// reads back from the summary; a judge code made in the judges dialog lets
// its judge in until it is revoked; a route saved as judged is logged by
// that judge, the participant's card names the judge, and the Activity page
// shows the judge's line and the desk's from the server's record.
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/activity/activity_page_cubit.h"
#include "cubits/dashboard/judges/judges_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "network/service/dashboard_home_page_service.h"
#include "signed_in_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString kEvent = QStringLiteral("1"); // the demo's running event

// The demo server (signIn() signs in as its administrator) with this
// process's activity log in a temporary file.
struct DemoServer : SignedInServer {
    QTemporaryDir logDir;

    DemoServer() {
        ActivityLog::setInstance(std::make_shared<ActivityLog>(logDir.filePath("activity.sqlite")));
        ScorecardOutbox::resetForTesting();
    }
    ~DemoServer() {
        ScorecardOutbox::resetForTesting();
        ActivityLog::setInstance({});
    }
};

// A judge's call to the judges' API of `host` with `code` as its Bearer;
// POSTs carry the page's Origin. The status, and the body read as JSON.
struct JudgeAnswer {
    int status = 0;
    QJsonObject body;
};
JudgeAnswer judgeCall(const QString& host, const QString& code, const QString& path, const QJsonObject& posted = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("https://%1/api/judge/%2").arg(host, path)));
    request.setRawHeader("Authorization", "Bearer " + code.toUtf8());
    QNetworkReply* reply = nullptr;
    if (posted.isEmpty()) {
        reply = network.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Origin", QStringLiteral("https://%1").arg(host).toUtf8());
        reply = network.post(request, QJsonDocument(posted).toJson(QJsonDocument::Compact));
    }
    const bool finished = QTest::qWaitFor([&] { return reply->isFinished(); }, 20000);
    JudgeAnswer answer;
    if (finished) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = QJsonDocument::fromJson(reply->readAll()).object();
    }
    reply->deleteLater();
    return answer;
}

QString summaryVisibility(const User& user) {
    DashboardHomePageService service;
    const EventDetails details = awaitTask(service.getEventDetailData(user, kEvent));
    return details.resultsVisibility + QLatin1Char(' ') + details.resultsHiddenUntil.toString("HH:mm");
}

const ActivityRow* serverRowOf(const QList<ActivityRow>& rows, const QString& who, const QString& route) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ActivityRow& row) {
        return row.source == ActivitySource::server && row.who == who && row.route == route;
    });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

class TestResultsAndJudgesEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // The overview saves "hidden until" a time, "hidden" and "shown", each
    // read back from the event's summary; a value the server refuses
    // leaves the stored one.
    void resultsVisibilityReadsBack() {
        DemoServer demo;
        QVERIFY2(demo.signIn(), qPrintable(demo.failure()));
        const User user = demo.session->getUser();
        auto overview = DashboardPageCubit::create(kEvent, demo.session);
        awaitTask(overview->fetchData());
        QVERIFY(overview->is<DashboardPageLoadedState>());
        QCOMPARE(overview->as<DashboardPageLoadedState>()->eventDetails.resultsVisibility, QString("shown"));

        ChangeResult saved = awaitTask(overview->setResultsHiddenUntil(QTime(23, 45)));
        QVERIFY2(saved.done(), qPrintable(saved.reason));
        const EventDetails shownHidden = overview->as<DashboardPageLoadedState>()->eventDetails;
        QCOMPARE(shownHidden.resultsVisibility, QString("hidden_until"));
        QCOMPARE(shownHidden.resultsHiddenUntil.time(), QTime(23, 45));
        DashboardHomePageService service;
        const EventDetails stored = awaitTask(service.getEventDetailData(user, kEvent));
        QCOMPARE(stored.resultsVisibility, QString("hidden_until"));
        QCOMPARE(stored.resultsHiddenUntil, shownHidden.resultsHiddenUntil);

        saved = awaitTask(overview->setResultsVisibility("hidden"));
        QVERIFY2(saved.done(), qPrintable(saved.reason));
        QCOMPARE(summaryVisibility(user), QString("hidden "));

        // The overview sends no "hidden until" without a time; the service
        // it sends through has it refused with the server's reason.
        const SuccessTextResponse refused = awaitTask(service.setResultsVisibility(user, kEvent, "hidden_until", ""));
        QCOMPARE(refused.success, QString("false"));
        QCOMPARE(refused.message, QString("Hidden until needs a time as yyyy-MM-dd HH:mm."));
        QCOMPARE(awaitTask(overview->setResultsVisibility("hidden_until")).outcome, ChangeOutcome::failed);
        QCOMPARE(summaryVisibility(user), QString("hidden "));

        saved = awaitTask(overview->setResultsVisibility("shown"));
        QVERIFY2(saved.done(), qPrintable(saved.reason));
        QCOMPARE(summaryVisibility(user), QString("shown "));
        overview->reloadPage();
        QTRY_VERIFY(overview->is<DashboardPageLoadedState>());
        QCOMPARE(overview->as<DashboardPageLoadedState>()->eventDetails.resultsVisibility, QString("shown"));
    }

    // A judge code from the judges dialog: its judge logs a route saved as
    // judged, the card names the judge, the desk sets another line, and the
    // Activity page shows both from the server's record; revoked, the code
    // lets nobody in.
    void judgeLogsAJudgedRoute() {
        DemoServer demo;
        QVERIFY2(demo.signIn(), qPrintable(demo.failure()));
        const QString host = demo.server.host();

        // A participant and two routes of their card they have not climbed.
        auto standings = StandingsPageCubit::create(kEvent, demo.session, demo.storage);
        awaitTask(standings->fetchData());
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const QList<Participant> participants = standings->as<StandingsPageLoadedState>()->participants;
        const auto climber = std::find_if(participants.begin(), participants.end(),
                                          [](const Participant& p) { return !p.disqualified; });
        QVERIFY(climber != participants.end());
        ParticipantDetail detail = awaitTask(standings->getParticipantDetails(climber->userId));
        QList<RouteParticipantDetail> open;
        for (const RouteParticipantDetail& route : detail.scoreboard.routes)
            if (route.status != "flashed" && route.status != "completed")
                open.append(route);
        QVERIFY2(open.size() >= 2, "the demo's participant has climbed nearly everything");
        const RouteParticipantDetail judgedRoute = open[0];
        const RouteParticipantDetail deskRoute = open[1];

        // The route saved as judged reads back so; the other stays as it was.
        auto routes = RoutesPageCubit::create(kEvent, demo.session, demo.storage);
        awaitTask(routes->fetchData());
        QVERIFY(routes->is<RoutesPageLoadedState>());
        const auto routeById = [&](const QString& id) -> std::optional<RouteModel> {
            for (const RouteModel& route : routes->as<RoutesPageLoadedState>()->routes())
                if (route.id == id)
                    return route;
            return std::nullopt;
        };
        const std::optional<RouteModel> toJudge = routeById(judgedRoute.id);
        QVERIFY(toJudge && !toJudge->judged);
        const ChangeResult saved = awaitTask(routes->saveRoute(*toJudge, toJudge->colorName, kEvent, toJudge->name,
                                                               toJudge->points, toJudge->pointsWhenFlashed, true));
        QVERIFY2(saved.done(), qPrintable(saved.reason));
        routes->reloadPage(kEvent);
        QTRY_VERIFY(routes->is<RoutesPageLoadedState>());
        QVERIFY(routeById(judgedRoute.id)->judged);
        QVERIFY(!routeById(deskRoute.id)->judged);

        // A code named by the server, shown once, then listed without it.
        auto judges = JudgesCubit::create(kEvent, demo.session);
        awaitTask(judges->fetchData());
        QVERIFY(judges->is<JudgesLoadedState>());
        const ChangeResult made = awaitTask(judges->createCode(QString()));
        QVERIFY2(made.done(), qPrintable(made.reason));
        const auto* withCode = judges->as<JudgesLoadedState>();
        QVERIFY(withCode && withCode->created);
        const NewJudgeCode code = *withCode->created;
        QCOMPARE(code.name, QString("Judge 1"));
        QCOMPARE(code.code.size(), 32);
        QCOMPARE(code.link, QStringLiteral("https://%1/judge#%2").arg(host, code.code));
        QCOMPARE(withCode->codes.size(), 1);
        QCOMPARE(withCode->codes[0].id, code.id);
        auto reopened = JudgesCubit::create(kEvent, demo.session);
        awaitTask(reopened->fetchData());
        QVERIFY(reopened->is<JudgesLoadedState>());
        QVERIFY(!reopened->as<JudgesLoadedState>()->created);
        QCOMPARE(reopened->as<JudgesLoadedState>()->codes.value(0).name, code.name);

        // The judge is in and sees the judged route.
        const JudgeAnswer me = judgeCall(host, code.code, "me");
        QCOMPARE(me.status, 200);
        QCOMPARE(me.body["judge"].toObject()["name"].toString(), code.name);
        const QJsonArray judgeRoutes = me.body["routes"].toArray();
        QCOMPARE(judgeRoutes.size(), 1);
        QCOMPARE(judgeRoutes[0].toObject()["id"].toVariant().toString(), judgedRoute.id);

        // The judge tops it; the card names the judge.
        const QJsonObject top{{"entryId", "judge-e2e-1"},
                              {"participantId", climber->userId.toLongLong()},
                              {"routeId", judgedRoute.id.toLongLong()},
                              {"status", "top"}};
        const JudgeAnswer logged = judgeCall(host, code.code, "log", top);
        QVERIFY2(logged.status == 200, qPrintable(QJsonDocument(logged.body).toJson()));
        detail = awaitTask(standings->getParticipantDetails(climber->userId));
        auto card = ScorecardCubit::create(climber->userId, climber->participantName, kEvent, demo.session);
        card->showRoutes(detail.scoreboard.routes);
        QCOMPARE(card->state().entries[judgedRoute.id].savedStatus, QString("completed"));
        QCOMPARE(ScorecardCubit::loggedByText(card->state().entries[judgedRoute.id]),
                 QStringLiteral("Top \u2014 ") + code.name);
        QCOMPARE(ScorecardCubit::loggedByText(card->state().entries[deskRoute.id]), QString());

        // The desk flashes the other route on the card.
        card->setStatus(deskRoute.id, deskRoute.name, "flashed");
        QTRY_COMPARE_WITH_TIMEOUT(int(card->state().entries[deskRoute.id].saving), int(ScorecardEntry::Saving::saved),
                                  20000);

        // The Activity page shows the server's rows of both lines.
        auto activity = ActivityPageCubit::create(kEvent, ActivityLog::instance(), demo.session);
        awaitTask(activity->fetchData());
        const auto* merged = activity->as<ActivityPageMergedState>();
        QVERIFY(merged);
        const ActivityRow* judgeRow = serverRowOf(merged->rows, code.name + " (judge)", judgedRoute.name);
        QVERIFY(judgeRow);
        QCOMPARE(judgeRow->action, QString("Log route"));
        QCOMPARE(judgeRow->participant, climber->participantName);
        QCOMPARE(judgeRow->change, QStringLiteral("Not climbed \u2192 Top"));
        const ActivityRow* deskRow = serverRowOf(merged->rows, "Desk", deskRoute.name);
        QVERIFY(deskRow);
        QCOMPARE(deskRow->action, QString("Log route"));
        QCOMPARE(deskRow->participant, climber->participantName);
        QCOMPARE(deskRow->change, QStringLiteral("Not climbed \u2192 Flash"));
        // Newest first: the desk's line came after the judge's.
        QVERIFY(deskRow < judgeRow);

        // Revoked, the code is listed so and lets the judge in no more.
        const ChangeResult revoked = awaitTask(judges->revokeCode(code.id));
        QVERIFY2(revoked.done(), qPrintable(revoked.reason));
        QVERIFY(judges->as<JudgesLoadedState>()->codes.value(0).revoked);
        const JudgeAnswer refused = judgeCall(host, code.code, "me");
        QCOMPARE(refused.status, 401);
        QCOMPARE(refused.body["msg"].toString(), QString("This judge code is not valid (revoked or expired)."));
    }
};

QTEST_GUILESS_MAIN(TestResultsAndJudgesEndToEnd)
#include "test_results_and_judges_e2e.moc"
