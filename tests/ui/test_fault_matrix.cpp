// Every page load of the application, run from the main window's root as a
// user gets there, against every way the backend or the network can fail:
// each ends where the application says it does (docs/failures.md) and
// never in a crash or a loading indicator that turns on and on.
#include "activity/activity_log.h"
#include "cubits/dashboard/dashboard_home/dashboard_menu_item.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/session/authentication_cubit.h"
#include "event_replies.h"
#include "faulty_link.h"
#include "main_app.h"
#include "network/backend_settings.h"
#include "network/http_client.h"
#include "network/service/authentication_service.h"
#include "network/service/secure_storage_service.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/home/gym_dropdown.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "queued_memory_storage.h"
#include "snapshot.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Where a failed load ends.
enum class Ending {
    loginScreen, // signed out, the login screen shown
    errorView,   // the page's error view: the text and "Refresh"
    message,     // a response dialog over the page
    unreachable, // the sign-in kept, the backend said to be out of reach, with "Retry"
};

struct PageLoad {
    QString name;
    QStringList operations; // what the load asks for, in order
    Ending ending;
    QString ownText; // the page's own words in place of the failure's text
};

const QString notResponding = QStringLiteral("We are sorry,\n our server is not responding");

const QList<PageLoad>& pageLoads() {
    static const QList<PageLoad> loads{
        {"start-up", {"check_user_auth_token"}, Ending::loginScreen, {}},
        {"home", {"my_gyms", "gym_events"}, Ending::errorView, notResponding},
        {"gym's events", {"gym_events"}, Ending::errorView, notResponding},
        {"dashboard", {"get_event_summary"}, Ending::errorView, {}},
        {"overview", {"get_event_summary"}, Ending::errorView, {}},
        {"general", {"get_event_full", "get_scoring_types"}, Ending::errorView, notResponding},
        {"categories", {"get_categories"}, Ending::errorView, {}},
        {"routes", {"get_routes", "get_categories", "get_colors"}, Ending::errorView, {}},
        {"milestones", {"get_milestones", "get_milestone_types"}, Ending::errorView, {}},
        {"standings", {"get_categories", "standings"}, Ending::errorView, {}},
        {"milestones reached", {"get_milestones", "get_categories", "milestone_standings"}, Ending::errorView, {}},
        {"participant", {"participant_details"}, Ending::message, {}},
        {"participant reached", {"participant_details"}, Ending::message, {}},
    };
    return loads;
}

// The faults that say the backend is out of reach rather than answering.
const QStringList unreachableFaults{
    "500", "502", "stalled body", "never answers", "refused connection", "untrusted certificate"};

// Where a load ends for a fault: at start-up an unreachable backend is said
// as such and the sign-in kept; a home whose token is refused signs out;
// every other fault ends where the load says.
Ending endingFor(const PageLoad& load, const QString& fault) {
    if (load.name == "start-up" && unreachableFaults.contains(fault))
        return Ending::unreachable;
    if (load.name == "home" && (fault == "401" || fault == "403"))
        return Ending::loginScreen;
    return load.ending;
}

// The failure's text as the page shows it; %1 stands for the first
// operation's URL.
const QList<std::pair<QString, QString>>& faults() {
    static const QList<std::pair<QString, QString>> kinds{
        {"400", "^Exception: Invalid request$"},
        {"401", "^Exception: Not authorized$"},
        {"403", "^Exception: Not authorized$"},
        {"404", "^Exception: %1$"},
        {"500", "^Exception: Server error$"},
        {"502", "^Exception: Error occured while Communication with Server with StatusCode : 502$"},
        {"JSON list", "^FormatException: ."},
        {"wrong types", "^FormatException: ."},
        {"stalled body", "^TimeoutException after 1 s: the reply body did not complete$"},
        {"never answers", "^TimeoutException after 1 s: the server did not answer$"},
        {"refused connection", "Connection refused"},
        {"untrusted certificate", "^SSL handshake failed"},
    };
    return kinds;
}

const PageLoad& pageLoad(const QString& name) {
    for (const PageLoad& load : pageLoads())
        if (load.name == name)
            return load;
    qFatal("no page load %s", qPrintable(name));
}

void click(QWidget* widget, QPoint at = {}) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

template <class T = QWidget> T* shown(QWidget* root, const QString& name = {}) {
    for (T* found : root->findChildren<T*>(name))
        if (found->isVisible())
            return found;
    return nullptr;
}

} // namespace

class TestFaultMatrix : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<TestBackend> untrusted;
    std::unique_ptr<FaultyLink> link;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::unique_ptr<MainApp> app;

    // Makes every operation of `load` fail in the way `fault` names.
    void breakLoad(const PageLoad& load, const QString& fault) {
        if (fault == "refused connection") {
            link->refuse();
        } else if (fault == "never answers") {
            link->silence();
        } else if (fault == "untrusted certificate") {
            link->leadTo(quint16(untrusted->port()));
        } else {
            TestBackend::Reply reply;
            if (fault == "JSON list") {
                reply = rawReply(200, R"([{"success":"true","data":[]}])");
            } else if (fault == "wrong types") {
                reply = rawReply(200, R"({"success":true,"msg":1,"data":7})");
            } else if (fault == "stalled body") {
                reply = rawReply(200, R"({"success":"true","data":[]})");
                reply.bodyDelayMs = 2500; // past the 1 s set for the test
            } else {
                reply = rawReply(fault.toInt(), R"({"success":"false","msg":"no"})");
            }
            for (const QString& operation : load.operations)
                backend->setReply(operation, reply);
        }
        // Connections the relay cut are noticed before the next request.
        QTest::qWait(20);
    }

    HomePage* homePage() const { return app ? qobject_cast<HomePage*>(app->router()->currentRoot()) : nullptr; }
    Dashboard* dashboard() const { return homePage() ? homePage()->dashboard() : nullptr; }

    void startApp() {
        app = std::make_unique<MainApp>(auth);
        app->resize(1280, 800);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    }
    void openDashboard() {
        QTRY_VERIFY(homePage() && shown(homePage(), "eventCard"));
        click(shown(homePage(), "eventCard"));
    }
    void openEntry(DashboardMenuItem item) {
        QTRY_VERIFY(dashboard() && dashboard()->content()->screen());
        click(dashboard()->content()->screen()->sideMenu()->entry(item));
    }
    // Waits for the page's content to replace its loading view.
    void waitForContent(const QString& pageName) {
        QTRY_VERIFY(dashboard()->content()->screen()->page()->objectName() == pageName);
        QTRY_VERIFY(!shown<LoadingWidget>(dashboard()));
    }

    // Signs in from storage and goes to the page, breaking its load just
    // before it starts.
    void reach(const PageLoad& load, const QString& fault) {
        const QString name = load.name;
        if (name == "start-up")
            breakLoad(load, fault);
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        if (name == "start-up") {
            startApp();
            return;
        }
        QTRY_VERIFY(auth->is<LoggedInState>());
        if (name == "home")
            breakLoad(load, fault);
        startApp();
        if (name == "home")
            return;
        QTRY_VERIFY(homePage() && shown(homePage(), "eventCard"));
        if (name == "gym's events") {
            breakLoad(load, fault);
            // Choosing another gym loads its events (through a holder made
            // before the fault, so the network faults reach it too).
            emit homePage()->findChild<GymDropDown*>()->gymChosen("2");
            return;
        }
        if (name == "dashboard") {
            breakLoad(load, fault);
            openDashboard();
            return;
        }
        openDashboard();
        if (name == "overview") {
            openEntry(DashboardMenuItem::general);
            waitForContent("generalPage");
            breakLoad(load, fault);
            openEntry(DashboardMenuItem::dashboard);
            return;
        }
        if (name == "participant" || name == "participant reached") {
            openEntry(name == "participant" ? DashboardMenuItem::standings : DashboardMenuItem::milestones_reached);
            QTRY_VERIFY(shown<ParticipantListView>(dashboard()));
            auto* list = shown<ParticipantListView>(dashboard());
            QTRY_VERIFY(list->rowRect(0).isValid());
            breakLoad(load, fault);
            click(list->viewport(), list->rowRect(0).center());
            return;
        }
        const QHash<QString, DashboardMenuItem> entries{
            {"general", DashboardMenuItem::general},     {"categories", DashboardMenuItem::categories},
            {"routes", DashboardMenuItem::routes},       {"milestones", DashboardMenuItem::milestones},
            {"standings", DashboardMenuItem::standings}, {"milestones reached", DashboardMenuItem::milestones_reached},
        };
        QVERIFY2(entries.contains(name), qPrintable(name));
        QTRY_VERIFY(dashboard() && dashboard()->content()->screen());
        breakLoad(load, fault);
        openEntry(entries.value(name));
    }

    // The text the load ended with, after waiting for its ending.
    QString ending(Ending kind) {
        switch (kind) {
        case Ending::loginScreen:
            if (!QTest::qWaitFor([&] { return qobject_cast<LoginPage*>(app->router()->currentRoot()); }, 8000))
                return "no login screen";
            return {};
        case Ending::errorView:
            if (!QTest::qWaitFor([&] { return shown<ErrorView>(app.get(), "errorView"); }, 8000))
                return "no error view";
            return shown<ErrorView>(app.get(), "errorView")->findChild<QLabel*>("errorMessage")->text();
        case Ending::message:
            if (!QTest::qWaitFor([&] { return shown<OverlayDialog>(app.get(), "responseDialog"); }, 8000))
                return "no message";
            return shown<OverlayDialog>(app.get(), "responseDialog")->findChild<QLabel*>("responseText")->text();
        case Ending::unreachable:
            if (!QTest::qWaitFor([&] { return shown(app.get(), "backendUnreachablePage"); }, 8000))
                return "no unreachable view";
            return shown<QLabel>(app.get(), "unreachableFailure")->text();
        }
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        // Both limits shortened, so that a fault is not waited out.
        setReplyTimeouts({1s, 1s});
        backend = std::make_unique<TestBackend>();
        untrusted = std::make_unique<TestBackend>(false);
        link = std::make_unique<FaultyLink>(quint16(backend->port()));
        setBackendHost(link->host());
    }
    void init() {
        scriptEventReplies(*backend);
        link->restore();
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        storage->values.insert("selectedGym", "1");
        SecureStorageService::setInstance(storage);
    }
    void cleanup() {
        app.reset();
        auth.reset();
        link->restore();
        // A request of this case may still be in its handshake with the
        // untrusted server; the client would fail the next case's requests,
        // queued on the same connection, with its error.
        httpClient().clearConnectionCache();
    }
    void cleanupTestCase() { setReplyTimeouts(ReplyTimeouts{}); }

    void everyLoadEndsWhereItShould_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("fault");
        for (const PageLoad& load : pageLoads())
            for (const auto& [fault, text] : faults())
                QTest::addRow("%s, %s", qPrintable(load.name), qPrintable(fault)) << load.name << fault;
    }
    void everyLoadEndsWhereItShould() {
        QFETCH(QString, page);
        QFETCH(QString, fault);
        const PageLoad& load = pageLoad(page);
        reach(load, fault);
        if (QTest::currentTestFailed())
            return;
        const Ending expected = endingFor(load, fault);
        const QString text = ending(expected);

        if (expected == Ending::unreachable) {
            // The host asked, the failure, "Retry"; the sign-in kept.
            QCOMPARE(shown<QLabel>(app.get(), "unreachableMessage")->text(),
                     QString("The server %1 cannot be reached.").arg(link->host()));
            QVERIFY(shown(app.get(), "retryLink"));
            QTest::qWait(50);
            QVERIFY(storage->values.contains("user"));
        }
        if (expected == Ending::loginScreen) {
            QCOMPARE(text, QString());
            if (page == "start-up") { // the next start tries again
                QTest::qWait(50);
                QVERIFY(storage->values.contains("user"));
            } else { // signed out
                QTRY_VERIFY(!storage->values.contains("user"));
            }
            return;
        }
        QString pattern;
        for (const auto& [kind, expected] : faults())
            if (kind == fault)
                pattern = expected;
        const QString firstUrl = QString("https://%1/app/index.php/AdminApi/%2").arg(link->host(), load.operations[0]);
        pattern = pattern.arg(QRegularExpression::escape(firstUrl));
        if (!load.ownText.isEmpty() && expected != Ending::unreachable)
            QCOMPARE(text, load.ownText);
        else
            QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(),
                     qPrintable(QString("\"%1\" does not match %2").arg(text, pattern)));
        // Nothing is left loading, and the page can be left or tried again.
        QVERIFY(!shown<LoadingWidget>(app.get()));
        if (expected == Ending::errorView)
            QVERIFY(shown(app.get(), "refreshLink"));
        // A home that could not load keeps the sign-in, with a way out.
        if (page == "home") {
            QVERIFY(shown(app.get(), "signOutLink"));
            QTest::qWait(50);
            QVERIFY(storage->values.contains("user"));
            QVERIFY(auth->is<LoggedInState>());
        }
    }

    // "Retry" on the start-up's unreachable view checks the kept sign-in
    // again: the home screen once the backend is back, the same view while
    // it is not.
    void retryAtStartUp() {
        const PageLoad& load = pageLoad("start-up");
        reach(load, "refused connection");
        QCOMPARE(ending(Ending::unreachable).isEmpty(), false);
        backend->clearRequests();
        click(shown(app.get(), "retryLink"));
        QTRY_VERIFY(shown(app.get(), "backendUnreachablePage"));
        link->restore();
        QTest::qWait(20);
        click(shown(app.get(), "retryLink"));
        QTRY_VERIFY(homePage() && shown(homePage(), "eventCard"));
        QCOMPARE(backend->requests("check_user_auth_token").size(), 1);
        QVERIFY(storage->values.contains("user"));
    }

    // "Sign in again" leaves a backend that keeps failing the check (here a
    // 500 every time) for the login screen, and only then forgets the
    // stored sign-in.
    void signInAgainAtStartUp() {
        const PageLoad& load = pageLoad("start-up");
        reach(load, "500");
        QCOMPARE(ending(Ending::unreachable), QString("Exception: Server error"));
        QTest::qWait(50);
        QVERIFY(storage->values.contains("user"));
        keepSnapshot(app.get(), "unreachable-at-start-up");
        click(shown(app.get(), "signInAgainLink"));
        QTRY_VERIFY(qobject_cast<LoginPage*>(app->router()->currentRoot()));
        QTRY_VERIFY(!storage->values.contains("user"));
    }

    // A home that could not load keeps the user signed in; "Sign out" on
    // its error view signs out.
    void signOutFromTheHomeErrorView() {
        reach(pageLoad("home"), "refused connection");
        QCOMPARE(ending(Ending::errorView), notResponding);
        keepSnapshot(app.get(), "home-not-loaded");
        click(shown(app.get(), "signOutLink"));
        QTRY_VERIFY(qobject_cast<LoginPage*>(app->router()->currentRoot()));
        QTRY_VERIFY(!storage->values.contains("user"));
    }

    // Closing the window while scorecard lines wait for the backend asks
    // first; "No" keeps the window, "Yes" closes it and the lines stay kept.
    void closingWithLinesWaitingAsks() {
        QTemporaryDir logDir;
        ActivityLog::setInstance(std::make_shared<ActivityLog>(logDir.filePath("activity.sqlite")));
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        startApp();
        QTRY_VERIFY(homePage() && shown(homePage(), "eventCard"));
        link->refuse();
        WaitingCardLine line;
        line.userId = "17";
        line.eventId = "42";
        line.participantId = "70";
        line.routeName = "Boulder 1";
        line.routeId = "1";
        line.status = "completed";
        ScorecardOutbox::instance()->enqueue(auth, line);
        QTRY_VERIFY(ScorecardOutbox::instance()->isWaiting());

        app->close();
        QTRY_VERIFY(shown<OverlayDialog>(app.get(), "confirmDialog"));
        QVERIFY(app->isVisible());
        click(shown<OverlayDialog>(app.get(), "confirmDialog")->findChild<QWidget*>("noButton"));
        QTRY_VERIFY(!shown<OverlayDialog>(app.get(), "confirmDialog"));
        QVERIFY(app->isVisible());
        app->close();
        QTRY_VERIFY(shown<OverlayDialog>(app.get(), "confirmDialog"));
        click(shown<OverlayDialog>(app.get(), "confirmDialog")->findChild<QWidget*>("yesButton"));
        QTRY_VERIFY(!app->isVisible());
        QCOMPARE(ActivityLog::instance()->waitingLines().size(), 1);
        app.reset();
        ScorecardOutbox::resetForTesting();
        ActivityLog::setInstance({});
    }

    // "Refresh" on an error view, once the backend is back, loads the page.
    void refreshAfterTheFaultLoads_data() {
        QTest::addColumn<QString>("page");
        for (const PageLoad& load : pageLoads())
            if (load.ending == Ending::errorView)
                QTest::newRow(qPrintable(load.name)) << load.name;
    }
    void refreshAfterTheFaultLoads() {
        QFETCH(QString, page);
        const PageLoad& load = pageLoad(page);
        reach(load, "refused connection");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ending(Ending::errorView).isEmpty(), false);
        link->restore();
        click(shown(app.get(), "refreshLink"));
        QTRY_VERIFY(!shown<ErrorView>(app.get(), "errorView"));
        QTRY_VERIFY(!shown<LoadingWidget>(app.get()));
    }
};

QTEST_MAIN(TestFaultMatrix)
#include "test_fault_matrix.moc"
