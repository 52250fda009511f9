// A walk through the application as a gym administrator takes it, against a
// running topout-server with its demo data, in real windows and with the
// system's own keychain: sign in, open the scoreboard, open the running
// event's dashboard and every page of it, export the standings as CSV and
// print them to PDF, sign three walk-ins up at the desk and type a card in,
// open a check-in window. Each step leaves a screenshot.
//
// Not a CTest test: scripts/windows/test runs it under Wine against the Linux
// server, and it runs the same way on Linux. It reads
//   TOPOUT_BACKEND_HOST, TOPOUT_CA_FILE   the server, as the application does
//   TOPOUT_TOUR_EMAIL, TOPOUT_TOUR_PASSWORD   the demo account
//   TOPOUT_TOUR_SHOTS   the folder for the screenshots and the exported files
// The second windows (check-in, scoreboard) are processes of the topout
// program built beside this one; they are left running for the caller to
// look at and to end.
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "main_app.h"
#include "network/backend_settings.h"
#include "pages/check_in/check_in_launch.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/dashboard_menu_pages/routes_page.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/scorecard_choice.h"
#include "pages/home/event_card.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "pages/scoreboard/scoreboard_launch.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#ifndef TOPOUT_BINARY
#error "TOPOUT_BINARY names the topout program"
#endif

namespace {
constexpr int kLoadMs = 30000; // a first request under Wine takes seconds
const QString kRunningEvent = QStringLiteral("Spring Bouldering Cup");
} // namespace

class AppTour : public QObject {
    Q_OBJECT
    QDir shots_;
    std::unique_ptr<QWidget> window_;
    MainApp* app_ = nullptr;
    int shotNumber_ = 0;

    template <class T> T* shown(const QString& name = QString()) const {
        for (T* candidate : window_->findChildren<T*>(name))
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }
    QWidget* root() const { return app_->router()->currentRoot(); }

    void shoot(const QString& name) {
        const QString path =
            shots_.filePath(QStringLiteral("%1-%2.png").arg(++shotNumber_, 2, 10, QChar(u'0')).arg(name));
        QVERIFY2(window_->grab().save(path), qPrintable(path));
    }
    // The whole screen, for the windows of other processes.
    void shootScreen(const QString& name) {
        const QString path =
            shots_.filePath(QStringLiteral("%1-%2.png").arg(++shotNumber_, 2, 10, QChar(u'0')).arg(name));
        QVERIFY2(QGuiApplication::primaryScreen()->grabWindow(0).save(path), qPrintable(path));
    }

    // Waits until the dashboard's page has loaded: no loading view shows,
    // and fails on the error view.
    void waitForPage(const QString& what) {
        QTest::qWait(200);
        QTRY_VERIFY_WITH_TIMEOUT(!shown<LoadingWidget>(), kLoadMs);
        if (QWidget* error = shown<QWidget>(QStringLiteral("errorView"))) {
            QStringList texts;
            for (QLabel* label : error->findChildren<QLabel*>())
                texts << label->text();
            QFAIL(qPrintable(what + QStringLiteral(" shows an error: ") + texts.join(u' ')));
        }
    }

    Dashboard* dashboard() const { return shown<Dashboard>(); }

private slots:
    void initTestCase() {
        const QString shots = qEnvironmentVariable("TOPOUT_TOUR_SHOTS");
        QVERIFY2(!shots.isEmpty() && QDir().mkpath(shots), "TOPOUT_TOUR_SHOTS names the screenshots' folder");
        shots_ = QDir(shots);
        const QString host = qEnvironmentVariable("TOPOUT_BACKEND_HOST");
        QVERIFY2(!host.isEmpty(), "TOPOUT_BACKEND_HOST names the server");
        setBackendHost(host);
        const QString caFile = qEnvironmentVariable("TOPOUT_CA_FILE");
        if (!caFile.isEmpty())
            QVERIFY2(addTrustedCaFile(caFile), qPrintable(caFile));
        QVERIFY(loadApplicationFonts());
        setScoreboardOpener([](const User& user, const GymEvent& event) {
            return launchScoreboard(QStringLiteral(TOPOUT_BINARY), user, event).has_value();
        });

        // The main window as the program builds it, with the system's keychain.
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QStringLiteral("Topout"));
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        app_ = new MainApp;
        layout->addWidget(app_);
        window_->resize(1280, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void signIn() {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginPage*>(root()) || qobject_cast<HomePage*>(root()), kLoadMs);
        QVERIFY2(qobject_cast<LoginPage*>(root()), "a sign-in was already stored: start from a new keychain");
        auto* email = shown<QLineEdit>(QStringLiteral("emailInput"));
        auto* password = shown<QLineEdit>(QStringLiteral("passwordInput"));
        QVERIFY(email && password);
        QTest::keyClicks(email, qEnvironmentVariable("TOPOUT_TOUR_EMAIL"));
        QTest::keyClicks(password, qEnvironmentVariable("TOPOUT_TOUR_PASSWORD"));
        shoot(QStringLiteral("login"));
        QWidget* button = shown<QWidget>(QStringLiteral("loginButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage*>(root()), kLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(shown<EventCard>(), kLoadMs);
        QTest::qWait(500); // the pictures of the cards
        shoot(QStringLiteral("home"));
    }

    void openScoreboard() {
        QWidget* button = shown<QWidget>(QStringLiteral("openScoreboardButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTest::qWait(15000); // the second process starts and loads
        shootScreen(QStringLiteral("scoreboard"));
    }

    void openDashboard() {
        window_->activateWindow();
        window_->raise();
        EventCard* card = nullptr;
        for (EventCard* candidate : window_->findChildren<EventCard*>())
            if (candidate->isVisible() && candidate->nameLabel()->text() == kRunningEvent)
                card = candidate;
        QVERIFY2(card, "no card of the running demo event");
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(dashboard(), kLoadMs);
        waitForPage(QStringLiteral("The dashboard"));
        shoot(QStringLiteral("dashboard"));
    }

    void everyPage() {
        const QList<DashboardMenuItem> items{DashboardMenuItem::general,   DashboardMenuItem::categories,
                                             DashboardMenuItem::routes,    DashboardMenuItem::milestones,
                                             DashboardMenuItem::standings, DashboardMenuItem::milestones_reached,
                                             DashboardMenuItem::activity,  DashboardMenuItem::dashboard};
        for (DashboardMenuItem item : items) {
            const QString name = dashboardMenuItemName(item);
            QWidget* entry = shown<QWidget>(QStringLiteral("menuEntry_") + name);
            QVERIFY2(entry, qPrintable(name));
            QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
            waitForPage(dashboardMenuItemLabel(item));
            shoot(QStringLiteral("page-") + name);
        }
    }

    // The routes table as the desk uses it: a save the server refuses stays
    // in edit and says why; Escape brings the stored name back; "New"
    // pressed twice and then cancelled leaves no route behind.
    void routesKeepWhatIsTyped() {
        QWidget* entry = shown<QWidget>(QStringLiteral("menuEntry_routes"));
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        waitForPage(QStringLiteral("Routes"));
        const auto screen = [this] { return shown<RoutesScreen>(); };
        const auto press = [](QWidget* button) {
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
        QVERIFY(screen());
        const int rows = screen()->findChildren<QToolButton*>(QRegularExpression("^firstButton")).size();
        press(screen()->table()->firstButton(0));
        QTRY_VERIFY_WITH_TIMEOUT(screen() && screen()->input(0, QStringLiteral("name")), kLoadMs);
        QLineEdit* name = screen()->input(0, QStringLiteral("name"));
        const QString stored = name->text();
        name->setText(QString(201, u'x'));
        press(screen()->table()->firstButton(0));
        QTRY_VERIFY_WITH_TIMEOUT(shown<QWidget>(QStringLiteral("responseDialog")), kLoadMs);
        auto* said = shown<QLabel>(QStringLiteral("responseText"));
        QVERIFY(said);
        QCOMPARE(said->text(), QStringLiteral("Saving failed!\nName is too long (at most 200 characters)."));
        shoot(QStringLiteral("route-save-refused"));
        press(shown<QWidget>(QStringLiteral("okButton")));
        QTRY_VERIFY(!shown<QWidget>(QStringLiteral("responseDialog")));
        QVERIFY(screen()->input(0, QStringLiteral("name")));
        QCOMPARE(screen()->input(0, QStringLiteral("name"))->text(), QString(201, u'x'));

        QTest::keyClick(screen()->input(0, QStringLiteral("name")), Qt::Key_Escape);
        QTRY_VERIFY(screen() && !screen()->input(0, QStringLiteral("name")));
        auto* cell = screen()->findChild<QLabel*>(QStringLiteral("nameCell0"));
        QVERIFY(cell);
        QCOMPARE(cell->text(), stored);
        shoot(QStringLiteral("route-escaped"));

        IconTextButton* add = screen()->newButton();
        add->tap();
        add = screen() ? screen()->newButton() : nullptr;
        if (add)
            add->tap();
        QTRY_VERIFY_WITH_TIMEOUT(screen() && screen()->input(rows, QStringLiteral("name")), kLoadMs);
        QTest::qWait(500);
        QCOMPARE(screen()->findChildren<QToolButton*>(QRegularExpression("^firstButton")).size(), rows + 1);
        shoot(QStringLiteral("route-new"));
        press(screen()->table()->secondButton(rows));
        QTRY_VERIFY_WITH_TIMEOUT(
            screen() && screen()->findChildren<QToolButton*>(QRegularExpression("^firstButton")).size() == rows,
            kLoadMs);
        // A reload shows what the server holds: no route was left behind.
        QWidget* general = shown<QWidget>(QStringLiteral("menuEntry_general"));
        press(general);
        waitForPage(QStringLiteral("General"));
        press(shown<QWidget>(QStringLiteral("menuEntry_routes")));
        waitForPage(QStringLiteral("Routes"));
        QTRY_VERIFY_WITH_TIMEOUT(screen(), kLoadMs);
        QCOMPARE(screen()->findChildren<QToolButton*>(QRegularExpression("^firstButton")).size(), rows);
        shoot(QStringLiteral("route-new-cancelled"));
    }

    void exportAndPrint() {
        QWidget* entry = shown<QWidget>(QStringLiteral("menuEntry_standings"));
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        waitForPage(QStringLiteral("Standings"));
        auto* page = shown<StandingsPage>();
        QVERIFY(page);
        const QString csv = shots_.filePath(QStringLiteral("standings.csv"));
        const QString pdf = shots_.filePath(QStringLiteral("standings.pdf"));
        page->setOutput({[csv](QWidget*, const QString&) { return csv; },
                         [pdf](QWidget*, QPrinter& printer) {
                             printer.setOutputFormat(QPrinter::PdfFormat);
                             printer.setOutputFileName(pdf);
                             return true;
                         }});
        QWidget* exportButton = shown<QWidget>(QStringLiteral("exportCsvButton"));
        QVERIFY(exportButton);
        QTest::mouseClick(exportButton, Qt::LeftButton, {}, exportButton->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(csv).size() > 0, 10000);
        shoot(QStringLiteral("exported"));
        // The message over the page goes with Escape (sent where the
        // keyboard is, on the message).
        QTRY_VERIFY_WITH_TIMEOUT(shown<QWidget>(QStringLiteral("responseDialog")), 10000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown<QWidget>(QStringLiteral("responseDialog")), 10000);
        QWidget* printButton = shown<QWidget>(QStringLiteral("printButton"));
        QVERIFY(printButton);
        QTest::mouseClick(printButton, Qt::LeftButton, {}, printButton->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 10000);
    }

    // The desk: three walk-ins signed up one after the other, then the
    // first one's card typed in with the keyboard, and the standings with
    // her in them.
    void deskAndScorecard() {
        QWidget* add = shown<QWidget>(QStringLiteral("addParticipantButton"));
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(shown<QLineEdit>(QStringLiteral("deskNameInput")), kLoadMs);
        auto* name = shown<QLineEdit>(QStringLiteral("deskNameInput"));
        auto* email = shown<QLineEdit>(QStringLiteral("deskEmailInput"));
        auto* status = shown<QLabel>(QStringLiteral("deskStatus"));
        const QStringList walkIns{QStringLiteral("Mara Pop"), QStringLiteral("Ilinca Dan"),
                                  QStringLiteral("Sara Ionescu")};
        for (const QString& walkIn : walkIns) {
            QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), kLoadMs);
            QTest::keyClicks(name, walkIn);
            QTest::keyClicks(email, walkIn.toLower().replace(u' ', u'.') + QStringLiteral("@example.com"));
            QTest::keyClick(email, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Added ") + walkIn), kLoadMs);
        }
        shoot(QStringLiteral("desk-registered"));
        QTest::keyClick(name, Qt::Key_Escape);

        // Her card: the first five routes by keyboard.
        ParticipantListView* list = nullptr;
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT((list = shown<ParticipantListView>()) &&
                                     [&] {
                                         const auto& rows = list->rows()->rows();
                                         for (row = 0; row < rows.size(); ++row)
                                             if (rows[row].name == walkIns.first())
                                                 return true;
                                         return false;
                                     }(),
                                 kLoadMs);
        list->openShownRow(row);
        QTRY_VERIFY_WITH_TIMEOUT(shown<ScorecardChoice>(QStringLiteral("scorecardChoice0")), kLoadMs);
        shown<ScorecardChoice>(QStringLiteral("scorecardChoice0"))->takeFocus();
        const QString keys = QStringLiteral("TFT0F");
        for (const QChar key : keys) {
            QTest::keyClick(QApplication::focusWidget(), key == u'T' ? Qt::Key_T : key == u'F' ? Qt::Key_F : Qt::Key_0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        for (const int entered : {0, 1, 2, 4}) {
            auto* saving = shown<QLabel>(QStringLiteral("cardSaving%1").arg(entered));
            QVERIFY(saving);
            QTRY_COMPARE_WITH_TIMEOUT(saving->text(), QStringLiteral("\u2713"), kLoadMs);
        }
        QTest::qWait(300); // the points and times laid out again
        shoot(QStringLiteral("scorecard"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown<ScorecardChoice>(QStringLiteral("scorecardChoice0")), kLoadMs);
        waitForPage(QStringLiteral("Standings"));
        QTest::qWait(500);
        shoot(QStringLiteral("desk-standings"));
    }

    void openCheckInWindow() {
        Dashboard* board = dashboard();
        QVERIFY(board);
        const auto* state = board->cubit()->as<DashboardHomePageLoadedState>();
        QVERIFY(state);
        const auto pid = launchCheckInWindow(QStringLiteral(TOPOUT_BINARY), state->eventId,
                                             board->cubit()->getUserData(), state->eventDetails);
        QVERIFY2(pid, "the check-in window did not start");
        QTest::qWait(15000); // the second process starts and loads its code
        shootScreen(QStringLiteral("check-in"));
    }
};

QTEST_MAIN(AppTour)
#include "app_tour.moc"
