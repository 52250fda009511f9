// The event dashboard's state holders against the scripted backend: the menu
// label rule, loading, the side menu, publishing, recalculating, deleting,
// the overview page's own load with its links and the results setting, and
// the judges dialog's holder (list, make, revoke).
#include "BO/dates.h"
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/dashboard/judges/judges_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "network/backend_settings.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

namespace {
// Builds a complete get_event_summary reply with its flags and counts as text. The published flag
// is what the tests vary, so a second reply with another value shows whether the holder really
// asked the backend again.
QJsonObject summary(const QString& published, const QString& name = "Spring Cup") {
    return {{"success", "true"},
            {"data", QJsonObject{{"name", name},
                                 {"start_date", "2025-03-01 10:00:00"},
                                 {"end_date", "2025-03-02 18:00"},
                                 {"requires_checkin", "1"},
                                 {"published", published},
                                 {"categories",
                                  QJsonArray{QJsonObject{{"category_name", "Open"}, {"participant_count", "12"}}}},
                                 {"routes", QJsonArray{QJsonObject{{"color", "red"}, {"route_count", "4"}}}},
                                 {"scoring_type", "1"},
                                 {"scoring_type_name", "Points"}}}};
}

} // namespace

class TestDashboardCubits : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<DashboardHomePageCubit> dashboard;
    // Numbers the log files: the first init() opens activity-1.sqlite, the next activity-2.sqlite,
    // so logged() finds no entries of an earlier test or data row.
    int logs = 0;
    int published = 0; // states published by the dashboard holder
    QTemporaryDir logDir;
    std::shared_ptr<ActivityLog> log;

    // The logged actions of event 42, newest first: "action: outcome".
    QStringList logged() const {
        QStringList found;
        for (const ActivityRecord& record : log->records("42"))
            found << record.action + ": " + activityOutcomeText(record.outcome);
        return found;
    }

    // Valid only while the loaded state is current, since the result of as() is dereferenced
    // directly. Call it afresh after a change instead of keeping the reference.
    const DashboardHomePageLoadedState& loaded() { return *dashboard->as<DashboardHomePageLoadedState>(); }

    // Brings the holder to the loaded state, then zeroes the counter and the recorded requests, so
    // that later checks count just what the test itself causes.
    void load() {
        awaitTask(dashboard->fetchData());
        QVERIFY(dashboard->is<DashboardHomePageLoadedState>());
        published = 0;
        backend->clearRequests();
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    // The token check has to be scripted before the authentication holder is created over the
    // stored user. Waiting for LoggedInState and then clearing the requests keeps the login out of
    // the tests' counts. The log is installed before the dashboard holder is made, and counting
    // starts last.
    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_event_summary", summary("0"));
        auto storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
        log = std::make_shared<ActivityLog>(logDir.filePath(QString("activity-%1.sqlite").arg(++logs)));
        ActivityLog::setInstance(log);
        dashboard = DashboardHomePageCubit::create("42", auth);
        published = 0;
        connect(dashboard.get(), &CubitBase::stateChanged, this, [this] { ++published; });
    }

    // The entries travel as int and are cast back in the test. milestones_reached becomes
    // "Milestones reached": a space for the underscore, and a capital on the first word alone.
    void menuLabels_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("label");
        QTest::newRow("dashboard") << int(DashboardMenuItem::dashboard) << "Dashboard";
        QTest::newRow("general") << int(DashboardMenuItem::general) << "General";
        QTest::newRow("milestones reached") << int(DashboardMenuItem::milestones_reached) << "Milestones reached";
    }
    void menuLabels() {
        QFETCH(int, item);
        QFETCH(QString, label);
        QCOMPARE(dashboardMenuItemLabel(DashboardMenuItem(item)), label);
    }

    // fetchData() is called twice, yet the request count stays at 1, because the second call finds
    // the loaded state. The field names are compared as a list, so their order counts too.
    void loadsTheSummaryOnce() {
        QCOMPARE(dashboard->state(), DashboardHomePageState(DashboardHomePageInitialState{"42"}));
        awaitTask(dashboard->fetchData());
        QVERIFY(loaded().isMenuOpen);
        QCOMPARE(loaded().selectedMenuItem, DashboardMenuItem::dashboard);
        QCOMPARE(loaded().eventDetails.scoringTypeName, QString("Points"));
        QCOMPARE(loaded().eventId, QString("42"));
        const auto sent = backend->requests("get_event_summary");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fieldNames(), QStringList({"token", "user_id", "event_id"}));
        QCOMPARE(sent[0].field("event_id"), QString("42"));
        // Only the initial state loads.
        awaitTask(dashboard->fetchData());
        QCOMPARE(backend->requests("get_event_summary").size(), 1);
    }

    // A summary that cannot be loaded is said, and Refresh loads again.
    void failedLoadShowsTheErrorAndReloads() {
        backend->setReply("get_event_summary", rawReply(500, "{}"));
        awaitTask(dashboard->fetchData());
        const auto* error = dashboard->as<DashboardHomePageErrorState>();
        QVERIFY(error);
        QCOMPARE(error->errorMessage, QString("Exception: Server error"));
        // Scripted before reloadPage(), which is not awaited; the test polls for the loaded state
        // instead. init() scripted "0", so reading "1" afterwards proves that the new reply was
        // fetched.
        backend->setJson("get_event_summary", summary("1"));
        dashboard->reloadPage();
        QTRY_VERIFY(dashboard->is<DashboardHomePageLoadedState>());
        QCOMPARE(loaded().eventDetails.published, QString("1"));
    }

    // changeMenuStatus() takes the status the menu has now, not the wanted one. A loaded page
    // starts open, so passing true closes it and passing false opens it again, which makes two
    // published states.
    void sideMenu() {
        dashboard->changeMenuStatus(true); // nothing in the initial state
        QCOMPARE(published, 0);
        load();
        dashboard->changeMenuStatus(loaded().isMenuOpen);
        QVERIFY(!loaded().isMenuOpen);
        dashboard->changeMenuStatus(loaded().isMenuOpen);
        QVERIFY(loaded().isMenuOpen);
        QCOMPARE(published, 2);

        // The entry already shown publishes nothing; another one opens the menu.
        dashboard->changeSelectedMenuItem(DashboardMenuItem::dashboard, loaded().eventDetails, "42");
        QCOMPARE(published, 2);
        // Closes the menu first; if it were still open, the check after choosing routes could not
        // tell that a new selection opens it.
        dashboard->changeMenuStatus(true);
        dashboard->changeSelectedMenuItem(DashboardMenuItem::routes, loaded().eventDetails, "42");
        QVERIFY(loaded().isMenuOpen);
        QCOMPARE(loaded().selectedMenuItem, DashboardMenuItem::routes);
        QVERIFY(backend->requests().isEmpty());
    }

    // A current "0" sends "1"; the other values tried send "0", so the unexpected "2" is withdrawn
    // and not published.
    void publishToggle_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("sent");
        QTest::newRow("draft is published") << "0"
                                            << "1";
        QTest::newRow("published is withdrawn") << "1"
                                                << "0";
        QTest::newRow("any other value is withdrawn") << "2"
                                                      << "0";
    }
    void publishToggle() {
        QFETCH(QString, current);
        QFETCH(QString, sent);
        backend->setJson("get_event_summary", summary(current));
        load();
        // Leaves the overview, so that the later check of selectedMenuItem shows a real return to
        // it.
        dashboard->changeSelectedMenuItem(DashboardMenuItem::categories, loaded().eventDetails, "42");
        // The refusal does not keep the holder from loading the summary again, but it does reach
        // the activity log, where the outcome is expected as "refused".
        backend->setJson("publish_event", {{"success", "false"}}); // not looked at
        // Replaced after load(), so the first load gives the current value and the one after
        // publishing gives the new one.
        backend->setJson("get_event_summary", summary(sent));
        awaitTask(dashboard->changePublishedStatus());
        const auto requests = backend->requests("publish_event");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].fieldNames(), QStringList({"token", "user_id", "id", "published_status"}));
        QCOMPARE(requests[0].field("id"), QString("42"));
        QCOMPARE(requests[0].field("published_status"), sent);
        // Back on the overview with the menu open, showing what the backend holds.
        QCOMPARE(loaded().selectedMenuItem, DashboardMenuItem::dashboard);
        QVERIFY(loaded().isMenuOpen);
        QCOMPARE(loaded().eventDetails.published, sent);
        // The log names the action by the value sent, not by its result: the row "2" sends "0",
        // and the entry reads "Unpublish: refused".
        QCOMPARE(logged(), QStringList({QString(sent == "1" ? "Publish" : "Unpublish") + ": refused"}));
        QCOMPARE(log->records("42")[0].userName, QString("Ana"));
    }

    void publishDoesNothingBeforeTheLoad() {
        awaitTask(dashboard->changePublishedStatus());
        QVERIFY(backend->requests("publish_event").isEmpty());
        QCOMPARE(published, 0);
    }

    void recalculateAndDeleteResults_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("outcome"); // as the activity log keeps it
        QTest::newRow("true") << 200 << QByteArray(R"({"success":"true"})") << true << "done";
        QTest::newRow("false") << 200 << QByteArray(R"({"success":"false","msg":"has participants"})") << false
                               << "refused";
        QTest::newRow("other text") << 200 << QByteArray(R"({"success":"TRUE"})") << false << "refused";
        QTest::newRow("JSON true") << 200 << QByteArray(R"({"success":true})") << false << "failed";
        QTest::newRow("no success") << 200 << QByteArray(R"({})") << false << "failed";
        QTest::newRow("server error") << 500 << QByteArray("{}") << false << "failed";
    }
    void recalculateAndDeleteResults() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, done);
        QFETCH(QString, outcome);
        load();
        backend->setReply("recalculate_event", rawReply(status, body));
        backend->setReply("delete_event", rawReply(status, body));
        QCOMPARE(awaitTask(dashboard->recalculateEvent()), done);
        const ChangeResult deleted = awaitTask(dashboard->deleteEvent("42"));
        QCOMPARE(deleted.done(), done);
        // A refusal says why in the backend's words; a failure has its text.
        const QHash<QString, ChangeOutcome> kinds{
            {"done", ChangeOutcome::done}, {"refused", ChangeOutcome::refused}, {"failed", ChangeOutcome::failed}};
        QCOMPARE(int(deleted.outcome), int(kinds.value(outcome)));
        if (outcome == "refused")
            QCOMPARE(deleted.reason, body.contains("msg") ? QString("has participants") : QString());
        if (outcome == "failed")
            QVERIFY(!deleted.reason.isEmpty());
        QCOMPARE(backend->requests("recalculate_event")[0].fieldNames(), QStringList({"token", "user_id", "event_id"}));
        QCOMPARE(backend->requests("delete_event")[0].fieldNames(), QStringList({"token", "user_id", "id"}));
        QCOMPARE(backend->requests("delete_event")[0].field("id"), QString("42"));
        QCOMPARE(published, 0); // neither changes the dashboard's state
        QCOMPARE(logged(), QStringList({"Delete event: " + outcome, "Recalculate: " + outcome}));
    }

    void overviewPageLoads() {
        auto page = DashboardPageCubit::create("42", auth);
        awaitTask(page->fetchData());
        const auto* shown = page->as<DashboardPageLoadedState>();
        QVERIFY(shown);
        QCOMPARE(shown->eventId, QString("42"));
        QCOMPARE(shown->eventDetails.categories[0].participantCount, QString("12"));
        // The climbers reach the event on the backend the app talks to, and
        // so does the audience its live results.
        QCOMPARE(shown->climbersLink, "https://" + backendHost() + "/events/42");
        QCOMPARE(shown->liveResultsLink, "https://" + backendHost() + "/live/42");
        // A summary without the results' keys, as from a backend before them.
        QCOMPARE(shown->eventDetails.resultsVisibility, QString("shown"));
        QVERIFY(!shown->eventDetails.resultsHiddenUntil.isValid());

        auto failing = DashboardPageCubit::create("43", auth);
        backend->setReply("get_event_summary", rawReply(401, "{}"));
        awaitTask(failing->fetchData());
        QCOMPARE(failing->state(), DashboardPageState(DashboardPageErrorState{"43", "Exception: Not authorized"}));
        backend->setJson("get_event_summary", summary("0"));
        failing->reloadPage();
        QTRY_VERIFY(failing->is<DashboardPageLoadedState>());
    }

    // The event's address in the climbers' web app: the backend's host and
    // the id as one path segment, whatever the id holds.
    void climbersEventLink_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QString>("link");
        QTest::newRow("host and port") << "127.0.0.1:8443"
                                       << "42"
                                       << "https://127.0.0.1:8443/events/42";
        QTest::newRow("host alone") << "comp.example.org"
                                    << "7"
                                    << "https://comp.example.org/events/7";
        QTest::newRow("slash and query in the id") << "h:1"
                                                   << "4/../x?y#z"
                                                   << "https://h:1/events/4%2F..%2Fx%3Fy%23z";
        QTest::newRow("space and non-ASCII") << "h:1"
                                             << "a b\u00e9"
                                             << "https://h:1/events/a%20b%C3%A9";
    }
    void climbersEventLink() {
        QFETCH(QString, host);
        QFETCH(QString, eventId);
        QFETCH(QString, link);
        QCOMPARE(::climbersEventLink(host, eventId), link);
        // The live results' address is built alike, under /live/.
        QString live = link;
        live.replace("/events/", "/live/");
        QCOMPARE(::liveResultsLink(host, eventId), live);
    }

    // The results setting as sent, and what the overview holds after each
    // answer: the new value when done, the stored one otherwise.
    void resultsVisibilitySaved_data() {
        QTest::addColumn<QString>("visibility"); // what is chosen
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure");
        const QByteArray ok = R"({"success":"true","msg":"Results visibility saved"})";
        const QByteArray refused = R"({"success":"false","msg":"The event has ended."})";
        QTest::newRow("hidden, done") << "hidden" << 200 << ok << int(ChangeOutcome::done) << "";
        QTest::newRow("hidden until, done") << "hidden_until" << 200 << ok << int(ChangeOutcome::done) << "";
        QTest::newRow("hidden, refused") << "hidden" << 200 << refused << int(ChangeOutcome::refused)
                                         << "The event has ended.";
        QTest::newRow("hidden until, refused")
            << "hidden_until" << 200 << refused << int(ChangeOutcome::refused) << "The event has ended.";
        // A backend without the operation answers 404: said, nothing else.
        QTest::newRow("backend without it")
            << "hidden" << 404 << QByteArray("{}") << int(ChangeOutcome::failed) << "Exception: https://";
    }
    void resultsVisibilitySaved() {
        QFETCH(QString, visibility);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(QString, failure);
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 1), QTime(9, 30)));
        auto page = DashboardPageCubit::create("42", auth, {}, {}, clock);
        awaitTask(page->fetchData());
        const DashboardPageState before = page->state();
        backend->setReply("set_results_visibility", rawReply(status, body));
        backend->clearRequests();
        const ChangeResult result = visibility == "hidden" ? awaitTask(page->setResultsVisibility(visibility))
                                                           : awaitTask(page->setResultsHiddenUntil(QTime(14, 0, 45)));
        QCOMPARE(int(result.outcome), outcome);
        if (outcome != int(ChangeOutcome::failed))
            QCOMPARE(result.reason, failure);
        else
            QVERIFY2(result.reason.startsWith(failure), qPrintable(result.reason));

        const auto sent = backend->requests("set_results_visibility");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fieldNames(), QStringList({"token", "user_id", "event_id", "visibility", "hidden_until"}));
        QCOMPARE(sent[0].field("token"), QString("tok-9"));
        QCOMPARE(sent[0].field("event_id"), QString("42"));
        QCOMPARE(sent[0].field("visibility"), visibility);
        // The event runs over two days: today's 14:00, still ahead at 9:30.
        QCOMPARE(sent[0].field("hidden_until"), visibility == "hidden" ? QString() : QString("2025-03-01 14:00"));

        const auto* shown = page->as<DashboardPageLoadedState>();
        QVERIFY(shown);
        if (outcome == int(ChangeOutcome::done)) {
            QCOMPARE(shown->eventDetails.resultsVisibility, visibility);
            QCOMPARE(shown->eventDetails.resultsHiddenUntil,
                     visibility == "hidden" ? QDateTime() : QDateTime(QDate(2025, 3, 1), QTime(14, 0)));
        } else {
            QCOMPARE(page->state(), before);
        }
        QCOMPARE(log->records("42")[0].action, QString("Results visibility"));

        // Shown again: "hidden_until" is sent empty.
        backend->setReply("set_results_visibility", rawReply(200, R"({"success":"true"})"));
        QVERIFY(awaitTask(page->setResultsVisibility("shown")).done());
        QCOMPARE(backend->requests("set_results_visibility").last().field("hidden_until"), QString());
        QCOMPARE(page->as<DashboardPageLoadedState>()->eventDetails.resultsVisibility, QString("shown"));
        // Only the three values are sent.
        QCOMPARE(int(awaitTask(page->setResultsVisibility("later")).outcome), int(ChangeOutcome::failed));
        QCOMPARE(backend->requests("set_results_visibility").size(), 2);
    }

    // The day that goes with a chosen "hidden until" time.
    void resultsHiddenUntilDay_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("until");
        QTest::newRow("one-day event, set days before") << "2025-03-08 09:00"
                                                        << "2025-03-08 20:00"
                                                        << "2025-03-01 22:00"
                                                        << "18:30"
                                                        << "2025-03-08 18:30";
        QTest::newRow("one-day event, time passed") << "2025-03-08 09:00"
                                                    << "2025-03-08 20:00"
                                                    << "2025-03-08 19:00"
                                                    << "18:30"
                                                    << "2025-03-08 18:30";
        QTest::newRow("two days, still ahead today") << "2025-03-01 09:00"
                                                     << "2025-03-02 20:00"
                                                     << "2025-03-01 10:00"
                                                     << "16:00"
                                                     << "2025-03-01 16:00";
        QTest::newRow("two days, passed: tomorrow") << "2025-03-01 09:00"
                                                    << "2025-03-02 20:00"
                                                    << "2025-03-01 21:00"
                                                    << "10:00"
                                                    << "2025-03-02 10:00";
        QTest::newRow("two days, this very minute: tomorrow") << "2025-03-01 09:00"
                                                              << "2025-03-02 20:00"
                                                              << "2025-03-01 10:00"
                                                              << "10:00"
                                                              << "2025-03-02 10:00";
        QTest::newRow("no dates") << ""
                                  << ""
                                  << "2025-03-01 10:00"
                                  << "11:00"
                                  << "2025-03-01 11:00";
    }
    void resultsHiddenUntilDay() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, now);
        QFETCH(QString, chosen);
        QFETCH(QString, until);
        EventDetails details;
        details.startDate = readDate(start);
        details.endDate = readDate(end);
        const QDateTime at = resultsHiddenUntilFor(details, QTime::fromString(chosen, "HH:mm"), readDate(now));
        QCOMPARE(writeDate(at), until);
    }

    // The judges dialog's holder: the list, a code made (kept with its link
    // while the holder lives, listed also when the list does not load
    // again), a refusal, and a revoke.
    void judgeCodes() {
        const QJsonObject one{{"id", "1"},
                              {"name", "Judge 1"},
                              {"created_at", "2025-03-01 09:00:00"},
                              {"expires_at", "2025-03-02 18:00"},
                              {"revoked", "0"}};
        backend->setJson("get_judge_codes", {{"success", "true"}, {"data", QJsonArray{one}}});
        auto judges = JudgesCubit::create("42", auth);
        awaitTask(judges->fetchData());
        const auto* loaded = judges->as<JudgesLoadedState>();
        QVERIFY(loaded);
        QCOMPARE(loaded->codes.size(), 1);
        QCOMPARE(loaded->codes[0], (JudgeCode{"1", "Judge 1", "2025-03-01 09:00:00", "2025-03-02 18:00", false}));
        QVERIFY(!loaded->created);
        QCOMPARE(backend->requests("get_judge_codes")[0].fieldNames(), QStringList({"token", "user_id", "event_id"}));

        // Made: the code and its link are held; the list is the backend's.
        const QString code = "abcdefghijklmnopqrstuvwxyz012345";
        backend->setJson("create_judge_code",
                         {{"success", "true"},
                          {"data", QJsonObject{{"id", 2},
                                               {"name", "Rope team"},
                                               {"code", code},
                                               {"link", "https://" + backendHost() + "/judge#" + code},
                                               {"expires_at", "2025-03-02 18:00"}}}});
        backend->setReply("get_judge_codes", rawReply(500, "{}")); // the list does not load again
        backend->clearRequests();
        const ChangeResult made = awaitTask(judges->createCode("  Rope team "));
        QVERIFY(made.done());
        const auto sent = backend->requests("create_judge_code");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fieldNames(), QStringList({"token", "user_id", "event_id", "name"}));
        QCOMPARE(sent[0].field("name"), QString("Rope team"));
        loaded = judges->as<JudgesLoadedState>();
        QVERIFY(loaded && loaded->created);
        QCOMPARE(loaded->created->id, QString("2"));
        QCOMPARE(loaded->created->link, "https://" + backendHost() + "/judge#" + code);
        QCOMPARE(loaded->codes.size(), 2);
        QCOMPARE(loaded->codes[1].name, QString("Rope team"));
        QCOMPARE(log->records("42")[0].action, QString("New judge code"));

        // Refused: its msg, the state as it was; a name too long sends nothing.
        backend->setJson("create_judge_code", {{"success", "false"}, {"msg", "The event has ended."}});
        const JudgesState before = judges->state();
        const ChangeResult refused = awaitTask(judges->createCode(""));
        QCOMPARE(int(refused.outcome), int(ChangeOutcome::refused));
        QCOMPARE(refused.reason, QString("The event has ended."));
        QCOMPARE(backend->requests("create_judge_code").last().field("name"), QString());
        QCOMPARE(judges->state(), before);
        QCOMPARE(int(awaitTask(judges->createCode(QString(41, 'x'))).outcome), int(ChangeOutcome::failed));
        QCOMPARE(backend->requests("create_judge_code").size(), 2);

        // Revoked: the list from the backend again.
        QJsonObject revokedOne = one;
        revokedOne["revoked"] = "1";
        backend->setJson("get_judge_codes", {{"success", "true"}, {"data", QJsonArray{revokedOne}}});
        backend->setJson("revoke_judge_code", {{"success", "true"}, {"msg", "Judge code revoked"}});
        QVERIFY(awaitTask(judges->revokeCode("1")).done());
        const auto revoke = backend->requests("revoke_judge_code");
        QCOMPARE(revoke.size(), 1);
        QCOMPARE(revoke[0].fieldNames(), QStringList({"token", "user_id", "event_id", "judge_code_id"}));
        QCOMPARE(revoke[0].field("judge_code_id"), QString("1"));
        loaded = judges->as<JudgesLoadedState>();
        QCOMPARE(loaded->codes.size(), 1);
        QVERIFY(loaded->codes[0].revoked);
        QVERIFY(loaded->created); // still shown while the dialog is open

        // Another event's code: 403, and the list stays.
        backend->setReply("revoke_judge_code", rawReply(403, "{}"));
        const JudgesState shown = judges->state();
        QCOMPARE(int(awaitTask(judges->revokeCode("9")).outcome), int(ChangeOutcome::failed));
        QCOMPARE(judges->state(), shown);

        // A list that does not load: the error state, and Refresh.
        backend->setReply("get_judge_codes", rawReply(500, "{}"));
        auto failing = JudgesCubit::create("42", auth);
        awaitTask(failing->fetchData());
        QVERIFY(failing->is<JudgesErrorState>());
        backend->setJson("get_judge_codes", {{"success", "true"}, {"data", QJsonArray{}}});
        failing->reloadPage();
        QTRY_VERIFY(failing->is<JudgesLoadedState>());
    }
};

QTEST_GUILESS_MAIN(TestDashboardCubits)
#include "test_dashboard_cubits.moc"
