// Every save, delete and participant action against a backend that takes
// the request and never answers: each ends, as not done, once the reply's
// head is overdue, and the page's holder is left usable, never waiting on.
// (The loads meet the same fault in tests/ui/test_fault_matrix.cpp.)
#include "await_task.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "cubits/detached.h"
#include "cubits/home/home_page_cubit.h"
#include "event_replies.h"
#include "network/backend_settings.h"
#include "queued_memory_storage.h"

#include <QtTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// What became of a save: "done", "refused", "failed: <text>", ...
QString said(const ChangeResult& result) {
    switch (result.outcome) {
    case ChangeOutcome::done:
        return "done";
    case ChangeOutcome::refused:
        return "refused";
    case ChangeOutcome::unsupported:
        return "unsupported";
    case ChangeOutcome::failed:
        return "failed: " + result.reason;
    }
    return {};
}

const QString kOverdue = "failed: TimeoutException after 0.5 s: the server did not answer";

} // namespace

class TestSavesNeverAnswered : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;

    // The operation answers 5 s late: ten times the limit.
    void silence(const QString& operation) {
        TestBackend::Reply late = rawReply(200, R"({"success":"true","data":{}})");
        late.headDelayMs = 5000;
        backend->setReply(operation, late);
    }

    // Runs `save` to its end, which must come within `within`.
    static QString endOf(std::function<QCoro::Task<QString>()> save, std::chrono::milliseconds within = 3s) {
        const auto ending = std::make_shared<QString>("<still waiting>");
        auto steps = [](std::function<QCoro::Task<QString>()> run, std::shared_ptr<QString> said) -> QCoro::Task<> {
            *said = co_await run();
        };
        startDetached(steps(std::move(save), ending), "a save");
        if (!QTest::qWaitFor([&] { return *ending != "<still waiting>"; }, int(within.count())))
            return "<no end within " + QString::number(within.count()) + " ms>";
        return *ending;
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<TestBackend>();
        setReplyTimeouts({500ms, 500ms});
    }
    void cleanupTestCase() { setReplyTimeouts(ReplyTimeouts{}); }
    void init() {
        scriptEventReplies(*backend);
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        storage->values.insert("selectedGym", "1");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
    }

    void everySaveEnds_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("ending");
        QTest::newRow("gym saved") << "save_gym"
                                   << "failed: , home error view";
        QTest::newRow("gym added") << "add_new_gym"
                                   << "failed: , home error view";
        QTest::newRow("gym deleted") << "delete_gym"
                                     << "failed: , home error view";
        QTest::newRow("event created") << "create_new_event"
                                       << "home error view";
        QTest::newRow("password changed") << "change_password"
                                          << "raised";
        QTest::newRow("event published") << "publish_event"
                                         << "dashboard loaded";
        QTest::newRow("event recalculated") << "recalculate_event"
                                            << "false";
        QTest::newRow("event deleted") << "delete_event" << kOverdue;
        QTest::newRow("settings saved") << "save_event" << kOverdue;
        QTest::newRow("category added") << "add_category"
                                        << "categories error view";
        QTest::newRow("category saved") << "save_category" << kOverdue;
        QTest::newRow("category deleted") << "delete_category" << kOverdue;
        QTest::newRow("route saved") << "save_route" << kOverdue;
        QTest::newRow("route deleted") << "delete_route" << kOverdue;
        QTest::newRow("points filled per colour") << "update_route_points_for_color"
                                                  << "1 not filled";
        QTest::newRow("milestone saved") << "save_milestone" << kOverdue;
        QTest::newRow("milestone deleted") << "delete_milestone" << kOverdue;
        QTest::newRow("participant moved") << "update_participant_category"
                                           << "raised";
        QTest::newRow("participant disqualified") << "disqualify_participant" << kOverdue;
        QTest::newRow("route rejected") << "reject_route" << kOverdue;
        QTest::newRow("walk-in registered") << "register_participant" << kOverdue;
    }
    void everySaveEnds() {
        QFETCH(QString, operation);
        QFETCH(QString, ending);
        std::function<QCoro::Task<QString>()> save;
        // Each holder loads first with the backend answering; then the
        // operation goes silent.
        if (QStringList{"save_gym", "add_new_gym", "delete_gym", "create_new_event", "change_password"}.contains(
                operation)) {
            auto home = HomePageCubit::create(auth, storage);
            awaitTask(home->fetchData());
            QVERIFY(home->is<HomePageLoadedState>());
            // A failed gym change leaves the failure and the home's error view.
            const auto withErrorView = [home](const ChangeResult& result) {
                QString ending = said(result);
                if (home->is<HomePageErrorState>())
                    ending += QStringLiteral(", home error view");
                return ending;
            };
            save = [home, operation, withErrorView]() -> QCoro::Task<QString> {
                const GymInput gym{"Boulder Hall", "Str. 1", "Cluj", "RO", "46.7, 23.5"};
                const QString gymId = "1", oldPassword = "old-secret", newPassword = "new-secret-1";
                if (operation == "save_gym")
                    co_return withErrorView(co_await home->updateGym(gymId, gym));
                if (operation == "add_new_gym")
                    co_return withErrorView(co_await home->addNewGym(gym));
                if (operation == "delete_gym")
                    co_return withErrorView(co_await home->deleteGym(gymId));
                if (operation == "create_new_event") {
                    co_await home->addBlankEvent();
                    co_return home->is<HomePageErrorState>() ? QString("home error view") : QString("?");
                }
                try {
                    co_await home->changePassword(oldPassword, newPassword);
                } catch (const TimeoutError&) {
                    co_return QString("raised");
                }
                co_return QString("returned");
            };
        } else if (QStringList{"publish_event", "recalculate_event", "delete_event"}.contains(operation)) {
            auto dashboard = DashboardHomePageCubit::create("11", auth);
            awaitTask(dashboard->fetchData());
            QVERIFY(dashboard->is<DashboardHomePageLoadedState>());
            save = [dashboard, operation]() -> QCoro::Task<QString> {
                if (operation == "publish_event") {
                    co_await dashboard->changePublishedStatus();
                    co_return dashboard->is<DashboardHomePageLoadedState>() ? QString("dashboard loaded")
                                                                            : QString("?");
                }
                if (operation == "recalculate_event") {
                    const bool recalculated = co_await dashboard->recalculateEvent();
                    co_return recalculated ? QString("true") : QString("false");
                }
                const QString event = "11";
                co_return said(co_await dashboard->deleteEvent(event));
            };
        } else if (operation == "save_event") {
            auto general = GeneralPageCubit::create("11", auth, storage);
            awaitTask(general->fetchData("11"));
            QVERIFY(general->is<GeneralPageLoadedState>());
            save = [general]() -> QCoro::Task<QString> { co_return said(co_await general->saveEventDetails()); };
        } else if (operation.endsWith("_category") && operation != "update_participant_category") {
            auto categories = CategoriesPageCubit::create("11", auth);
            awaitTask(categories->fetchData());
            QVERIFY(categories->is<CategoriesPageLoadedState>());
            save = [categories, operation]() -> QCoro::Task<QString> {
                if (operation == "add_category") {
                    co_await categories->addNewCategory();
                    co_return categories->is<CategoriesPageErrorState>() ? QString("categories error view")
                                                                         : QString("?");
                }
                const Category shown = categories->as<CategoriesPageLoadedState>()->categories().first();
                const CategoryInput typed{"Youth", "", "10", "5"};
                if (operation == "save_category")
                    co_return said(co_await categories->saveCategory(shown, typed));
                co_return said(co_await categories->deleteCategory(shown.id));
            };
        } else if (operation.contains("route") && operation != "reject_route") {
            auto routes = RoutesPageCubit::create("11", auth, storage);
            awaitTask(routes->fetchData());
            QVERIFY(routes->is<RoutesPageLoadedState>());
            save = [routes, operation]() -> QCoro::Task<QString> {
                const RouteModel shown = routes->as<RoutesPageLoadedState>()->routes().first();
                const QString event = "11", name = "Boulder 1", top = "100", flash = "150";
                if (operation == "save_route")
                    co_return said(co_await routes->saveRoute(shown, shown.colorName, event, name, top, flash));
                if (operation == "delete_route")
                    co_return said(co_await routes->deleteRoutes(shown.id));
                RouteModel filled = shown;
                filled.points = "300";
                const QList<RouteModel> entries{filled};
                const QList<BatchFillFailure> failures = co_await routes->updateColorRoutes(entries);
                const QString ending = QString::number(failures.size()) + QStringLiteral(" not filled");
                co_return ending;
            };
        } else if (operation.endsWith("_milestone")) {
            auto milestones = MilestonesPageCubit::create("11", auth);
            awaitTask(milestones->fetchData());
            QVERIFY(milestones->is<MilestonesPageLoadedState>());
            save = [milestones, operation]() -> QCoro::Task<QString> {
                Milestone shown = milestones->as<MilestonesPageLoadedState>()->milestones().first();
                if (operation == "save_milestone")
                    co_return said(co_await milestones->saveMilestone(shown));
                co_return said(co_await milestones->deleteMilestones(shown.id));
            };
        } else {
            auto standings = StandingsPageCubit::create("11", auth, storage);
            awaitTask(standings->fetchData());
            QVERIFY(standings->is<StandingsPageLoadedState>());
            save = [standings, operation]() -> QCoro::Task<QString> {
                const auto* loaded = standings->as<StandingsPageLoadedState>();
                const QString participant = loaded->participants.first().userId;
                const Category category = loaded->categories.first();
                if (operation == "update_participant_category") {
                    try {
                        co_await standings->changeParticipantsCategory(category, participant);
                    } catch (const TimeoutError&) {
                        co_return QString("raised");
                    }
                    co_return QString("returned");
                }
                if (operation == "disqualify_participant")
                    co_return said(co_await standings->disqualifyParticipant(participant));
                const QString route = "1";
                if (operation == "reject_route")
                    co_return said(co_await standings->rejectRoute(route, participant));
                const DeskRegistration walkIn{QString(), "Mara Pop", "m@example.com", ""};
                co_return said(co_await standings->registerParticipant(category, walkIn));
            };
        }
        silence(operation);
        QCOMPARE(endOf(save), ending);
    }
};

QTEST_MAIN(TestSavesNeverAnswered)
#include "test_saves_never_answered.moc"
