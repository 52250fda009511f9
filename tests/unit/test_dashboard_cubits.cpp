// The event dashboard's state holders against the scripted backend: the menu
// label rule, loading, the side menu, publishing, recalculating, deleting,
// and the overview page's own load.
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/frame/dashboard_home_page_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "global_variables.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

namespace {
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

    const DashboardHomePageLoadedState& loaded() { return *dashboard->as<DashboardHomePageLoadedState>(); }

    void load() {
        awaitTask(dashboard->fetchData());
        QVERIFY(dashboard->is<DashboardHomePageLoadedState>());
        published = 0;
        backend->clearRequests();
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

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
        backend->setJson("get_event_summary", summary("1"));
        dashboard->reloadPage();
        QTRY_VERIFY(dashboard->is<DashboardHomePageLoadedState>());
        QCOMPARE(loaded().eventDetails.published, QString("1"));
    }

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
        dashboard->changeMenuStatus(true);
        dashboard->changeSelectedMenuItem(DashboardMenuItem::routes, loaded().eventDetails, "42");
        QVERIFY(loaded().isMenuOpen);
        QCOMPARE(loaded().selectedMenuItem, DashboardMenuItem::routes);
        QVERIFY(backend->requests().isEmpty());
    }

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
        dashboard->changeSelectedMenuItem(DashboardMenuItem::categories, loaded().eventDetails, "42");
        backend->setJson("publish_event", {{"success", "false"}}); // not looked at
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
            QCOMPARE(deleted.failure, body.contains("msg") ? QString("has participants") : QString());
        if (outcome == "failed")
            QVERIFY(!deleted.failure.isEmpty());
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
        // The climbers reach the event on the backend the app talks to.
        QCOMPARE(shown->climbersLink, "https://" + backendHost() + "/events/42");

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
    }
};

QTEST_GUILESS_MAIN(TestDashboardCubits)
#include "test_dashboard_cubits.moc"
