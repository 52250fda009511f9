// The event dashboard offscreen against the scripted backend: the shell and
// its side menu, the menu toggle keeping a page, the error view, the
// overview page with its actions (unpublishing a running event asks first,
// a check-in window that does not start is said, the climbers' and the
// live results' links, the results setting, the judges dialog), and the way
// in from an event card and back to a reloaded home screen.
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "network/backend_settings.h"
#include "pages/check_in/check_in_launch.h"
#include "pages/check_in/check_in_page_qr_code.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_drop_down.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/dashboard_menu_pages/activity_page.h"
#include "pages/dashboard/dashboard_menu_pages/dashboard_page.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"
#include "pages/dashboard/dashboard_menu_pages/overview/event_facts.h"
#include "pages/home/home_page.h"
#include "signed_in_home.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

struct Summary {
    QString name = "Spring Cup";
    QString published = "0";
    bool checkIn = true;
    QJsonArray categories{QJsonObject{{"category_name", "Youth"}, {"participant_count", "3"}}};
    QJsonArray routes{QJsonObject{{"color", "red"}, {"route_count", "4"}}};
    QString start = "2025-03-01 10:00";
    QString end = "2025-03-02 18:00";
    QString visibility; // empty: without the results' keys
    QString hiddenUntil;

    QJsonObject reply() const {
        QJsonObject data{{"name", name},
                         {"start_date", start},
                         {"end_date", end},
                         {"requires_checkin", checkIn ? "1" : "0"},
                         {"published", published},
                         {"categories", categories},
                         {"routes", routes},
                         {"scoring_type", "2"},
                         {"scoring_type_name", "Lead"}};
        if (!visibility.isEmpty()) {
            data["results_visibility"] = visibility;
            data["results_hidden_until"] = hiddenUntil;
        }
        return {{"success", "true"}, {"data", data}};
    }
};

// Clicks the middle of the widget, given in the widget's own coordinates.
void click(QWidget* widget) {
    // A null widget is recorded as a failure and ends this helper alone; the calling test goes on
    // with its next line.
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The hold colours as the reference backend lists them.
QJsonObject holdColours() {
    QJsonArray colours;
    const std::pair<const char*, const char*> all[] = {
        {"Yellow", "255,214,0"}, {"Green", "46,160,67"},   {"Blue", "30,100,220"},   {"Red", "210,35,42"},
        {"Black", "20,20,20"},   {"White", "245,245,245"}, {"Orange", "245,130,32"}, {"Purple", "128,60,170"},
        {"Pink", "240,110,170"}, {"Grey", "140,140,140"}};
    for (const auto& [name, rgb] : all)
        colours.append(QJsonObject{{"name", name}, {"rgb", rgb}, {"hex", ""}, {"color_order", "1"}});
    return {{"success", "true"}, {"data", colours}};
}

// Reads the labels in the order given. An ElidedLabel may display a shortened text when it is
// narrow, so its full text is taken; the comparison then does not depend on the width.
QStringList texts(const QList<QLabel*>& labels) {
    QStringList found;
    for (QLabel* label : labels) {
        auto* elided = qobject_cast<ElidedLabel*>(label);
        found << (elided ? elided->fullText() : label->text());
    }
    return found;
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Owns the window, and supplies the screen that the dashboard is a child of and the login its
    // cubit works with.
    std::unique_ptr<SignedInHome> home;
    // Turns null by itself when the dashboard is destroyed, through its parent or otherwise, so
    // cleanup() can delete it without knowing whether a test made one or it is already gone.
    QPointer<Dashboard> dashboard;

    // A dashboard for event 7 filling the test window, loaded.
    void openDashboard(const Summary& summary = {}) {
        // Scripted before the dashboard exists, so the answer is in place whenever the load asks
        // for it.
        backend->setJson("get_event_summary", summary.reply());
        home = std::make_unique<SignedInHome>(*backend);
        // The parent is the home's screen, so home has to be made first and must outlive the
        // dashboard's use of its login.
        dashboard = new Dashboard(DashboardHomePageCubit::create("7", home->auth), home->screen);
        // Placed by hand over the whole screen; the sizes the tests expect are derived from this
        // geometry.
        dashboard->setGeometry(home->screen->rect());
        dashboard->show();
        // The screen is null until the summary has loaded. On a timeout the macro returns from
        // this helper only, and the test continues with a failure already recorded.
        QTRY_VERIFY(dashboard->content()->screen());
    }
    // Searches all levels below the dashboard by object name and type. The result is the first
    // match, visible or not, and null if there is none or the named widget is of another type.
    template <class T = QWidget> T* find(const QString& name) const { return dashboard->findChild<T*>(name); }
    // Needs a loaded dashboard: before that, and in the error view, screen() is null.
    SideMenuEntry* entry(DashboardMenuItem item) const {
        return dashboard->content()->screen()->sideMenu()->entry(item);
    }
    // The widget is looked up again on every poll, so it may still be missing, or be replaced by a
    // reload, while this waits. Being visible also requires that its ancestors are shown.
    void waitForOverview() {
        QTRY_VERIFY(find("dashboardContentScreen") && find("dashboardContentScreen")->isVisible());
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() { backend->setJson("get_colors", holdColours()); }
    void cleanup() {
        delete dashboard;
        home.reset();
        setCheckInWindowOpener({});
    }

    // A save under a new name shows in the header at once; the shown page,
    // and what was typed on it, stay.
    void renamedEventShowsInTheHeader() {
        openDashboard();
        QWidget* shownPage = dashboard->content()->screen()->page();
        dashboard->eventSaved("Autumn Cup");
        QCOMPARE(find<ElidedLabel>("dashboardEventName")->fullText(), QString("Autumn Cup"));
        QCOMPARE(dashboard->content()->screen()->page(), shownPage);
        click(entry(DashboardMenuItem::routes));
        QTRY_VERIFY(dashboard->content()->screen()->page() != shownPage);
        QCOMPARE(find<ElidedLabel>("dashboardEventName")->fullText(), QString("Autumn Cup"));
    }

    void shellAndSideMenu() {
        openDashboard();
        DashboardScreen* screen = dashboard->content()->screen();
        QCOMPARE(backend->requests("get_event_summary").last().field("event_id"), QString("7"));
        QCOMPARE(find<ElidedLabel>("dashboardEventName")->fullText(), QString("Spring Cup"));
        // The test window is 1000 wide, so the name may take up to 730 and leaves 270 of the
        // header free.
        QCOMPARE(find<ElidedLabel>("dashboardEventName")->maximumWidth(), 1000 - 270);
        QCOMPARE(find<QLabel>("dashboardPageTitle")->text(), QString("Dashboard"));
        QCOMPARE(find("dashboardHeader")->height(), 90);
        QCOMPARE(screen->pageBox()->height(), 800 - 106);
        QCOMPARE(find("dashboardCloseButton")->accessibleName(), QString("Close"));

        // Paired by index with labels below: a new entry has to be put at the same place in both
        // lists, and that place is also its expected position in the menu.
        const QList<DashboardMenuItem> items{DashboardMenuItem::dashboard,          DashboardMenuItem::general,
                                             DashboardMenuItem::categories,         DashboardMenuItem::routes,
                                             DashboardMenuItem::milestones,         DashboardMenuItem::standings,
                                             DashboardMenuItem::milestones_reached, DashboardMenuItem::activity};
        const QStringList labels{"Dashboard",  "General",   "Categories",         "Routes",
                                 "Milestones", "Standings", "Milestones reached", "Activity"};
        // Below zero, so that a first entry placed at y 0 still passes the check for a larger y.
        int lastTop = -1;
        for (int i = 0; i < items.size(); ++i) {
            SideMenuEntry* shown = entry(items[i]);
            QCOMPARE(shown->label(), labels[i]);
            QCOMPARE(shown->size(), QSize(180, 32));
            // After loading, the first entry is the chosen one; the other seven must have the
            // plain colour.
            QCOMPARE(shown->textColor(), i == 0 ? AppColors::accent : AppColors::lightGrey);
            QVERIFY(shown->y() > lastTop); // in this order, top to bottom
            lastTop = shown->y();
        }
        QCOMPARE(find<QLabel>("eventSettingsHeaderText")->text(), QString("Event Settings"));
        QCOMPARE(find<QLabel>("resultsHeaderText")->text(), QString("Results"));
        // The gap between the last entry of the settings group and the heading of the next. An
        // entry is 32 high, so one at y 200 ends at 232 and the heading has to start at 264.
        QCOMPARE(find("resultsHeader")->y() - (entry(DashboardMenuItem::milestones)->y() + 32), 32);
        QCOMPARE(find("appLogo")->width(), 144);
        snapshot(home->window.get(), "dashboard_menu_open");

        // Open: 180 of menu beside the content; closed: the content alone.
        QCOMPARE(screen->sideMenu()->width(), 180);
        QCOMPARE(find("dashboardContent")->width(), 1000 - 180);
        click(find("menuButton"));
        // Polled, as are the widths, since the menu and the layout need not have settled when the
        // click returns.
        QTRY_VERIFY(!screen->sideMenu()->isVisible());
        QTRY_COMPARE(find("dashboardContent")->width(), 1000);
        snapshot(home->window.get(), "dashboard_menu_closed");
        click(find("menuButton"));
        // Opening the menu again has to give back exactly the 180 it took: 1000 - 180 = 820, as at
        // the start.
        QTRY_COMPARE(find("dashboardContent")->width(), 1000 - 180);

        // Another entry: gold, the title follows, its page is shown.
        click(entry(DashboardMenuItem::standings));
        // This and the following checks do not wait: colour, title and page must have changed by
        // the time the click returns.
        QCOMPARE(entry(DashboardMenuItem::standings)->textColor(), AppColors::accent);
        QCOMPARE(entry(DashboardMenuItem::dashboard)->textColor(), AppColors::lightGrey);
        QCOMPARE(find<QLabel>("dashboardPageTitle")->text(), QString("Standings"));
        QCOMPARE(screen->page()->objectName(), QString("standingsPage"));
        click(entry(DashboardMenuItem::milestones_reached));
        QCOMPARE(find<QLabel>("dashboardPageTitle")->text(), QString("Milestones reached"));
        QCOMPARE(screen->page()->objectName(), QString("milestonesReachedPage"));
    }

    // The toggle changes widths only: the page, its holder and what was typed
    // on it stay; choosing another entry builds it anew.
    void menuToggleKeepsThePage() {
        openDashboard();
        waitForOverview(); // its own summary loaded, before the count below
        int built = 0;
        dashboard->setPageBuilder(DashboardMenuItem::general, [&](const DashboardHomePageLoadedState&) -> QWidget* {
            ++built;
            auto* page = new QWidget;
            auto* input = new QLineEdit(page);
            input->setObjectName("standInInput");
            input->setAccessibleName("Event name");
            return page;
        });
        click(entry(DashboardMenuItem::general));
        QCOMPARE(built, 1);
        QPointer<QLineEdit> input = find<QLineEdit>("standInInput");
        QVERIFY(input);
        QTest::keyClicks(input, "Boulder open");
        const auto summaries = backend->requests("get_event_summary").size();

        click(find("menuButton"));
        QTRY_VERIFY(!dashboard->content()->screen()->sideMenu()->isVisible());
        click(find("menuButton"));
        QTRY_VERIFY(dashboard->content()->screen()->sideMenu()->isVisible());
        click(entry(DashboardMenuItem::general)); // the page already shown
        QTest::qWait(50);
        QVERIFY(input);
        QCOMPARE(input->text(), QString("Boulder open"));
        QCOMPARE(built, 1);
        QCOMPARE(backend->requests("get_event_summary").size(), summaries);

        click(entry(DashboardMenuItem::dashboard));
        QTRY_VERIFY(!input);
        click(entry(DashboardMenuItem::general));
        QCOMPARE(built, 2);
        QCOMPARE(find<QLineEdit>("standInInput")->text(), QString());
    }

    // "General" builds the event settings page for the dashboard's event; the
    // window keeps its size.
    void generalEntryBuildsTheSettingsPage() {
        // Both replies are scripted before the entry is clicked, so the settings page finds them
        // when it is built and asks.
        backend->setJson("get_event_full",
                         {{"success", "true"},
                          {"data", QJsonObject{{"name", "Spring Cup"}, {"badge", ""}, {"requires_checkin", "1"}}}});
        backend->setJson("get_scoring_types", {{"success", "true"}, {"data", QJsonArray{}}});
        openDashboard();
        // Taken before the page exists, as a page with too large a minimum size could push the
        // window wider once it is laid out.
        const QSize window = home->window->size();
        click(entry(DashboardMenuItem::general));
        QTRY_VERIFY(find<GeneralPage>("generalPage"));
        QTRY_COMPARE(backend->requests("get_event_full").size(), 1);
        QCOMPARE(backend->requests("get_event_full")[0].field("event_id"), QString("7"));
        // A change of size through the layout may come later than the page itself, so the window
        // is given time to react before it is measured.
        QTest::qWait(100);
        QCOMPARE(home->window->size(), window);
    }

    // "Activity" shows this event's records of the log, newest first, with
    // their outcomes; with none, a note instead of the table.
    void activityEntryShowsTheLog() {
        // Declared before log, and so destroyed after it: the directory with the database file in
        // it is removed last.
        QTemporaryDir dir;
        auto log = std::make_shared<ActivityLog>(dir.filePath("activity.sqlite"));
        // Installed before the dashboard opens, so that the activity page reads this log.
        ActivityLog::setInstance(log);
        User ana;
        ana.userId = "17";
        ana.userName = "Ana";
        // begin() writes the record and returns its id; finish() adds the outcome under that id.
        // Four records are begun in this test, three of them for event 7, so the table must show
        // three rows.
        log->finish(log->begin(activityRecord(ana, "7", "Publish")), ActivityOutcome::done);
        log->begin(activityRecord(ana, "8", "Recalculate")); // another event
        const qint64 moved = log->begin(activityRecord(ana, "7", "Move to category", "Bo (#71)", "Open"));
        log->finish(moved, ActivityOutcome::refused);
        // Begun last and never finished: it has to come out as row 0, with the outcome "unknown".
        log->begin(activityRecord(ana, "7", "Disqualify", "Cy (#72)"));

        openDashboard();
        click(entry(DashboardMenuItem::activity));
        QTRY_VERIFY(find<ActivityPage>("activityPage"));
        QCOMPARE(find<QLabel>("dashboardPageTitle")->text(), QString("Activity"));
        ActivityModel* model = find<ActivityPage>("activityPage")->model();
        QCOMPARE(model->rowCount(), 3);
        // mid(1) leaves out the time in column 0, which depends on the clock. What remains is
        // user, action, participant, detail and outcome; a missing detail is an empty text.
        QCOMPARE(model->rowTexts(0).mid(1), QStringList({"Ana", "Disqualify", "Cy (#72)", "", "unknown"}));
        QCOMPARE(model->rowTexts(1).mid(1), QStringList({"Ana", "Move to category", "Bo (#71)", "Open", "refused"}));
        // Two columns skipped and one taken: the action alone.
        QCOMPARE(model->rowTexts(2).mid(2, 1), QStringList({"Publish"}));
        // A refused outcome is set apart by the accent colour.
        QCOMPARE(model->index(1, ActivityModel::outcome).data(Qt::ForegroundRole).value<QColor>(), AppColors::accent);
        QTRY_VERIFY(find<QTableView>("activityTable")->isVisible());
        snapshot(home->window.get(), "dashboard_activity");

        // Against a backend without the server's record (this backend has
        // none): the log as it always was. "Export CSV" writes the table as
        // shown, heading first.
        QString offered;
        const QString path = dir.filePath("activity.csv");
        // Stands in for the file dialog, which would wait for a user. It notes the name it was
        // offered and answers with a path in the temporary directory.
        find<ActivityPage>("activityPage")->setSaveFileChooser([&](QWidget*, const QString& suggested) {
            offered = suggested;
            return path;
        });
        find<IconTextButton>("exportCsvButton")->tap();
        QCOMPARE(home->takeMessage(), QString("Exported 3 rows to\nactivity.csv"));
        // Compared at the end only, because the suggestion may begin with a folder. The name is
        // made of the event, the page and today's date, as in "Spring Cup - Activity -
        // 2025-03-01.csv".
        QVERIFY(offered.endsWith(
            QString("Spring Cup - Activity - %1.csv").arg(QDate::currentDate().toString(Qt::ISODate))));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Lines end in CR LF, so splitting at LF leaves the CR at the end of each line, where the
        // comparisons below expect it.
        const QList<QByteArray> lines = written.readAll().split('\n');
        // The file starts with the UTF-8 byte order mark, which helps spreadsheet programs read
        // names with accents. The escape ends before "Time" because T is not a hexadecimal digit.
        QCOMPARE(lines[0], QByteArray("\xEF\xBB\xBFTime,User,Action,Participant,Detail,Outcome\r"));
        // The first data line is row 0 of the table. Its empty detail leaves two commas in a row,
        // and the time in front is skipped by looking at the end only.
        QVERIFY(lines[1].endsWith(",Ana,Disqualify,Cy (#72),,unknown\r"));

        // The page on show was built with the earlier log; going to another entry and back builds
        // it anew, and it then reads this empty one.
        ActivityLog::setInstance(std::make_shared<ActivityLog>(dir.filePath("empty.sqlite")));
        click(entry(DashboardMenuItem::general));
        click(entry(DashboardMenuItem::activity));
        QTRY_VERIFY(find<ActivityPage>("activityPage") && find<ActivityPage>("activityPage")->model()->rowCount() == 0);
        QVERIFY(!find<ActivityPage>("activityPage")->table()->isVisible());
        QCOMPARE(find<ActivityPage>("activityPage")->findChild<QLabel*>("activityNote")->text(),
                 QString("Nothing has been done to this event from this computer yet."));
        // Takes the log out of use before the temporary directory holding its file is removed.
        ActivityLog::setInstance(nullptr);
    }

    // With the server's change record, "Activity" merges it into the log by
    // time: each row says where it came from and who made the change, the
    // server's with before → after, and "Export CSV" writes those columns.
    void activityMergesTheServersRecord() {
        QTemporaryDir dir;
        auto log = std::make_shared<ActivityLog>(dir.filePath("activity.sqlite"));
        ActivityLog::setInstance(log);
        const auto forget = qScopeGuard([this] {
            ActivityLog::setInstance(nullptr);
            backend->setReply("get_event_changes", rawReply(404, "{}")); // as other tests' backend has it
        });
        User ana;
        ana.userId = "17";
        ana.userName = "Ana";
        log->finish(log->begin(activityRecord(ana, "7", "Enter card", "Bo (#71)", "Boulder 3: top")),
                    ActivityOutcome::done);
        const auto change = [](int id, const char* at, const char* kind, const char* actor, const char* before,
                               const char* after) {
            return QJsonObject{{"id", QString::number(id)},
                               {"at", at},
                               {"actor_kind", kind},
                               {"actor", actor},
                               {"action", "line"},
                               {"participant_id", "71"},
                               {"participant_name", "Bo"},
                               {"route_id", "5"},
                               {"route_name", "Boulder 3"},
                               {"before", before},
                               {"after", after}};
        };
        backend->setJson(
            "get_event_changes",
            {{"success", "true"},
             {"data", QJsonArray{change(1, "2000-01-02 09:30:15", "judge", "Judge 2", "Not climbed", "Top"),
                                 change(2, "2999-01-01 08:00:00", "desk", "Desk", "Top", "Flash")}}});
        openDashboard();
        click(entry(DashboardMenuItem::activity));
        QTRY_VERIFY(find<ActivityPage>("activityPage") && find<ActivityPage>("activityPage")->model()->isMerged());
        QCOMPARE(backend->requests("get_event_changes").last().field("event_id"), QString("7"));
        ActivityModel* model = find<ActivityPage>("activityPage")->model();
        QCOMPARE(model->rowCount(), 3);
        // On screen: where each came from in "Who", the server's route and
        // before → after as its detail.
        QCOMPARE(model->rowTexts(0).mid(1),
                 QStringList({"Desk", "Log route", "Bo", "Boulder 3: Top \u2192 Flash", "done"}));
        QCOMPARE(model->rowTexts(1).mid(1),
                 QStringList({"Ana (this computer)", "Enter card", "Bo (#71)", "Boulder 3: top", "done"}));
        QCOMPARE(model->rowTexts(2), QStringList({"02.01.2000 09:30:15", "Judge 2 (judge)", "Log route", "Bo",
                                                  "Boulder 3: Not climbed \u2192 Top", "done"}));
        QCOMPARE(model->headerData(ActivityModel::user, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Who"));
        QCOMPARE(find<QLabel>("activityNote")->text(),
                 QString("What was done to this event, from this computer and as the server recorded it, newest "
                         "first."));
        QTRY_VERIFY(find<QTableView>("activityTable")->isVisible());
        snapshot(home->window.get(), "dashboard_activity_merged");

        const QString path = dir.filePath("merged.csv");
        find<ActivityPage>("activityPage")->setSaveFileChooser([&](QWidget*, const QString&) { return path; });
        find<IconTextButton>("exportCsvButton")->tap();
        QCOMPARE(home->takeMessage(), QString("Exported 3 rows to\nmerged.csv"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        QCOMPARE(lines[0], QByteArray("\xEF\xBB\xBFTime,Source,Who,Action,Participant,Route,Change,Outcome\r"));
        // The file keeps the source, the route and the change apart.
        QVERIFY(lines[2].endsWith(",This computer,Ana,Enter card,Bo (#71),,Boulder 3: top,done\r"));
        QCOMPARE(lines[3], QByteArray("02.01.2000 09:30:15,Server,Judge 2 (judge),Log route,Bo,Boulder 3,"
                                      "Not climbed \xE2\x86\x92 Top,done\r"));
    }

    // A failed summary load: the failure's text with "Refresh", and the close
    // control still there.
    void failedLoadShowsErrorAndKeepsClose() {
        // The setup is written out here because openDashboard() waits for the loaded screen, which
        // does not come after a status of 500.
        backend->setJson("get_event_summary", {}, 500);
        home = std::make_unique<SignedInHome>(*backend);
        dashboard = new Dashboard(DashboardHomePageCubit::create("7", home->auth), home->screen);
        dashboard->setGeometry(home->screen->rect());
        dashboard->show();
        QTRY_VERIFY(find("errorView") && find("errorView")->isVisible());
        QVERIFY(find<QLabel>("errorMessage")->text().startsWith("Exception: "));
        QWidget* close = nullptr;
        // More than one widget can carry this name, and find() returns the first one even if it is
        // hidden. The loop picks one the user can see.
        for (QWidget* candidate : dashboard->findChildren<QWidget*>("dashboardCloseButton"))
            if (candidate->isVisible())
                close = candidate;
        QVERIFY(close);
        snapshot(home->window.get(), "dashboard_error");

        // Set up before the refresh, so that it also shows that loading again does not close the
        // dashboard.
        QSignalSpy closed(dashboard.data(), &Dashboard::closed);
        // The backend has to answer properly before "Refresh" is clicked, or the second load would
        // fail like the first.
        backend->setJson("get_event_summary", Summary{}.reply());
        click(find("refreshLink"));
        QTRY_VERIFY(dashboard->content()->screen());
        QVERIFY(!find("dashboardErrorBar")->isVisible());
        QCOMPARE(closed.size(), 0);

        // One click, one signal: the count goes from 0 to exactly 1.
        click(find("dashboardCloseButton"));
        QCOMPARE(closed.size(), 1);
    }

    void overviewShowsTheEvent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("checkIn");
        QTest::addColumn<QJsonArray>("categories");
        QTest::addColumn<QJsonArray>("routes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("publishText");
        QTest::addColumn<QString>("checkInText");
        QTest::addColumn<QStringList>("categoryTexts");
        QTest::addColumn<QStringList>("chipColours");

        const QJsonArray noList;
        const QJsonArray twoCategories{QJsonObject{{"category_name", "Youth"}, {"participant_count", "3"}},
                                       QJsonObject{{"category_name", "Open"}, {"participant_count", "12"}}};
        const QJsonArray mixedCase{QJsonObject{{"color", "RED"}, {"route_count", "4"}},
                                   QJsonObject{{"color", "Yellow"}, {"route_count", "2"}},
                                   QJsonObject{{"color", "purple"}, {"route_count", "1"}}};
        QTest::newRow("published, check-in")
            << "Spring Cup"
            << "1" << true << twoCategories << mixedCase << "Published"
            << "Unpublish event"
            << "YES" << QStringList{"Youth (3)", "3 climber(s)", "Open (12)", "12 climber(s)"}
            << QStringList{"#d2232a", "#ffd600", "#803caa"};
        QTest::newRow("draft, no lists") << "Spring Cup"
                                         << "0" << false << noList << noList << "Draft "
                                         << "Publish event"
                                         << "NO" << QStringList{"-"} << QStringList{};
        QTest::newRow("other published value")
            << "Spring Cup"
            << "yes" << false << twoCategories << QJsonArray{QJsonObject{{"color", "blue"}, {"route_count", "9"}}}
            << "Draft "
            << "Publish event"
            << "NO" << QStringList{"Youth (3)", "3 climber(s)", "Open (12)", "12 climber(s)"} << QStringList{"#1e64dc"};
        QTest::newRow("new event") << "Cup NewEvent 2"
                                   << "0" << false << noList << noList << QString() << "Publish event" << QString()
                                   << QStringList{} << QStringList{};
    }
    void overviewShowsTheEvent() {
        QFETCH(QString, name);
        QFETCH(QString, published);
        QFETCH(bool, checkIn);
        QFETCH(QJsonArray, categories);
        QFETCH(QJsonArray, routes);
        QFETCH(QString, status);
        QFETCH(QString, publishText);
        QFETCH(QString, checkInText);
        QFETCH(QStringList, categoryTexts);
        QFETCH(QStringList, chipColours);
        Summary summary;
        summary.name = name;
        summary.published = published;
        summary.checkIn = checkIn;
        summary.categories = categories;
        summary.routes = routes;
        openDashboard(summary);
        waitForOverview();
        snapshot(home->window.get(), QString("overview_") + QTest::currentDataTag());

        auto* publish = find<IconTextButton>("publishEventButton");
        QCOMPARE(publish->text(), publishText);
        QVERIFY(find("deleteEventButton"));
        if (status.isEmpty()) { // the guide for a new event
            QVERIFY(find("newEventContent"));
            QVERIFY(!find("eventContent"));
            QCOMPARE(publish->color(), AppColors::darkBlueGrey);
            QCOMPARE(find<QLabel>("newEventText")->text(), QString("New event created!"));
            QCOMPARE(find<QLabel>("whatsNextText")->text(), QString("What's next?"));
            QCOMPARE(find<QLabel>("welcomeStep4")->text(),
                     QString(" \u2022 Double check everything and publish the event on this page"));
            backend->clearRequests();
            publish->tap(); // inert
            QTest::qWait(100);
            QCOMPARE(backend->requests("publish_event").size(), 0);
            return;
        }
        QVERIFY(!find("newEventContent"));
        QCOMPARE(find<QLabel>("statusText")->text(), status);
        QCOMPARE(find<ElidedLabel>("overviewEventName")->text(), name); // shown whole beside the badge
        QCOMPARE(find("statusBadge")->size(), QSize(100, 28));
        QCOMPARE(find<QLabel>("startValue")->text(), QString("01.03.2025 10:00"));
        QCOMPARE(find<QLabel>("endValue")->text(), QString("02.03.2025 18:00"));
        QCOMPARE(find<QLabel>("checkInValue")->text(), checkInText);
        QCOMPARE(find<IconTextButton>("displayQrCodeButton")->color(),
                 checkIn ? AppColors::grey : AppColors::darkBlueGrey);
        QCOMPARE(find<ElidedLabel>("scoringTypeValue")->fullText(), QString("Lead"));

        QStringList shownCategories = texts(
            find("categories")->findChildren<QLabel*>(QRegularExpression("^category(Name|Count)$|^categoriesEmpty$")));
        QCOMPARE(shownCategories, categoryTexts);
        QStringList colours;
        for (auto* chip : dashboard->findChildren<RouteColorChip*>()) {
            QCOMPARE(chip->size(), QSize(35, 23));
            colours << chip->color().name();
        }
        QCOMPARE(colours, chipColours);
        if (chipColours.isEmpty())
            QCOMPARE(find<QLabel>("routesEmpty")->text(), QString("-"));

        backend->clearRequests();
        if (!checkIn) {
            find<IconTextButton>("displayQrCodeButton")->tap(); // inert: no window, no request
            QTest::qWait(50);
        }
        // Publishing toggles through the dashboard and comes back on the overview.
        publish->tap();
        QTRY_COMPARE(backend->requests("publish_event").size(), 1);
        QCOMPARE(backend->requests("publish_event").first().field("published_status"),
                 published == "0" ? QString("1") : QString("0"));
        waitForOverview();
    }

    // A chip has the colour the routes page draws a route of that colour
    // in: the backend's hold colour of that name, whatever its letter case;
    // a name the backend does not list, or colours that did not load, give
    // the routes page's grey, and the overview still shows.
    void overviewChipsHaveTheRoutesPageColours_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("coloursLoad");
        QTest::addColumn<QColor>("chip");
        QTest::newRow("Purple") << "Purple" << true << QColor(128, 60, 170);
        QTest::newRow("orange") << "orange" << true << QColor(245, 130, 32);
        QTest::newRow("PINK") << "PINK" << true << QColor(240, 110, 170);
        QTest::newRow("Grey") << "Grey" << true << QColor(140, 140, 140);
        QTest::newRow("red") << "red" << true << QColor(210, 35, 42);
        QTest::newRow("a colour not listed") << "Teal" << true << AppColors::grey;
        QTest::newRow("colours not loaded") << "Purple" << false << AppColors::grey;
    }
    void overviewChipsHaveTheRoutesPageColours() {
        QFETCH(QString, colour);
        QFETCH(bool, coloursLoad);
        QFETCH(QColor, chip);
        Summary summary;
        summary.routes = QJsonArray{QJsonObject{{"color", colour}, {"route_count", "3"}}};
        if (!coloursLoad)
            backend->setJson("get_colors", {}, 500);
        openDashboard(summary);
        waitForOverview();
        snapshot(home->window.get(), QString("overview_chip_") + QTest::currentDataTag());
        auto* shown = dashboard->findChild<RouteColorChip*>();
        QCOMPARE(shown->color(), chip);
        QCOMPARE(shown->accessibleName(), "Colour: " + colour);
        QCOMPARE(find<QLabel>("routeCount")->text(), QString("3"));
    }

    // A long category name is cut before its count, which stays whole; a
    // name that fits shows as it is.
    void longCategoryNameKeepsItsCount_data() {
        QTest::addColumn<int>("windowWidth"); // lines are 300 wide under 800, else the window less 500
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        const QString longName = "Masters over fifty, women, second division";
        QTest::newRow("short name") << 1000 << "Youth" << false;
        QTest::newRow("long name") << 1000 << longName << true;
        QTest::newRow("long name, narrow window") << 700 << longName << true;
    }
    void longCategoryNameKeepsItsCount() {
        QFETCH(int, windowWidth);
        QFETCH(QString, name);
        QFETCH(bool, cut);
        Summary summary;
        summary.categories = QJsonArray{QJsonObject{{"category_name", name}, {"participant_count", "12"}}};
        openDashboard(summary);
        home->window->resize(windowWidth, 800);
        dashboard->setGeometry(home->window->rect());
        waitForOverview();
        auto* shown = find<ElidedLabel>("categoryName");
        QVERIFY(shown);
        QTRY_COMPARE(shown->parentWidget()->width(), windowWidth < 800 ? 300 : qMin(400, windowWidth - 500));
        snapshot(home->window.get(), QString("overview_category_") + QTest::currentDataTag());
        QCOMPARE(shown->fullText(), name + " (12)");
        QVERIFY2(shown->text().endsWith(" (12)"), qPrintable(shown->text()));
        QCOMPARE(shown->text().contains(QChar(0x2026)), cut);
        QVERIFY(shown->text().startsWith(cut ? name.left(4) : name));
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width());
        QCOMPARE(find<ElidedLabel>("categoryCount")->fullText(), QString("12 climber(s)"));
    }

    // Unpublishing an event while it runs asks first, and only a "Yes"
    // sends it; an event before or after its time, and publishing, go at
    // once.
    void unpublishingARunningEventAsks_data() {
        QTest::addColumn<QString>("published");
        QTest::addColumn<int>("startHours"); // from now
        QTest::addColumn<int>("endHours");
        QTest::addColumn<bool>("asked");
        // Where no question is asked this is true, which then just means that the request must go
        // out; false appears only together with asked.
        QTest::addColumn<bool>("yes");
        // Began two hours ago and ends in six. The distances are whole hours, so a slow run or the
        // seconds cut off below cannot move an event across its start or end.
        QTest::newRow("running, yes") << "1" << -2 << 6 << true << true;
        QTest::newRow("running, no") << "1" << -2 << 6 << true << false;
        QTest::newRow("not started") << "1" << 24 << 30 << false << true;
        QTest::newRow("ended") << "1" << -30 << -24 << false << true;
        QTest::newRow("publishing a running draft") << "0" << -2 << 6 << false << true;
    }
    void unpublishingARunningEventAsks() {
        QFETCH(QString, published);
        QFETCH(int, startHours);
        QFETCH(int, endHours);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        // Read once, so that start and end are measured from the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        Summary summary;
        summary.published = published;
        // The backend's format has no seconds, so up to a minute is lost. With startHours -2 this
        // is 7200 seconds before now.
        summary.start = now.addSecs(startHours * 3600).toString("yyyy-MM-dd HH:mm");
        summary.end = now.addSecs(endHours * 3600).toString("yyyy-MM-dd HH:mm");
        openDashboard(summary);
        waitForOverview();
        backend->clearRequests();
        find<IconTextButton>("publishEventButton")->tap();
        if (asked) {
            QTRY_VERIFY(home->dialog("confirmDialog"));
            OverlayDialog* question = home->dialog("confirmDialog");
            QCOMPARE(question->findChild<QLabel*>("confirmText")->text(),
                     QString("This event is running now. Do you really want to unpublish it?"));
            // The question is open, but the request must wait for the answer; the pause would let
            // one sent too early arrive.
            QTest::qWait(100);
            QCOMPARE(backend->requests("publish_event").size(), 0); // not before the answer
            snapshot(home->window.get(), "unpublish_running_question");
            click(question->findChild<QWidget*>(yes ? "yesButton" : "noButton"));
        } else {
            QVERIFY(!home->dialog("confirmDialog"));
        }
        // Reached with false only after "No" was clicked: nothing may be sent, even after a while.
        // Rows without a question go on to the request below.
        if (!yes) {
            QTest::qWait(200);
            QCOMPARE(backend->requests("publish_event").size(), 0);
            return;
        }
        QTRY_COMPARE(backend->requests("publish_event").size(), 1);
        // The request carries the state wanted, not the present one: "1" is unpublished with "0",
        // and a draft is published with "1".
        QCOMPARE(backend->requests("publish_event").first().field("published_status"),
                 published == "1" ? QString("0") : QString("1"));
    }

    // A check-in window that could not be started is said; one that
    // started opens with the event and says nothing.
    void checkInWindowThatDoesNotStart_data() {
        QTest::addColumn<bool>("starts");
        QTest::newRow("started") << true;
        QTest::newRow("not started") << false;
    }
    void checkInWindowThatDoesNotStart() {
        QFETCH(bool, starts);
        QStringList opened;
        // Takes the place of the real opener: it notes the event and reports the start as the data
        // row says. opened is held by reference, so the lambda must not outlive this test, which
        // cleanup() sees to.
        setCheckInWindowOpener([&opened, starts](const QString& eventId, const User&, const EventDetails& details) {
            opened << eventId + " " + details.name;
            return starts;
        });
        openDashboard();
        waitForOverview();
        find<IconTextButton>("displayQrCodeButton")->tap();
        // Compared without waiting, so the opener has to be called during the tap, and exactly
        // once.
        QCOMPARE(opened, QStringList{"7 Spring Cup"});
        if (starts) {
            // A window that did start needs no message; the pause gives an unwanted one time to
            // appear.
            QTest::qWait(100);
            QVERIFY(!home->dialog("responseDialog"));
            return;
        }
        QTRY_VERIFY(home->dialog("responseDialog"));
        snapshot(home->window.get(), "check_in_window_not_started");
        QCOMPARE(home->takeMessage(), QString("The check-in window could not be started."));
    }

    // The event's address for climbers and its live results each show as
    // text and as a QR code, and "Copy link" puts the address on the
    // clipboard, says "Copied" and goes back. In a narrow window (the
    // overview then 600 wide) the block fits the column.
    void linksShowAndCopy_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("path");
        for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
            const QString tag = QString("%1 x %2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("climbers, " + tag)) << size << "climbersLink"
                                                          << "Climbers' link"
                                                          << "/events/7";
            QTest::newRow(qPrintable("live results, " + tag)) << size << "liveResultsLink"
                                                              << "Live results"
                                                              << "/live/7";
        }
    }
    void linksShowAndCopy() {
        QFETCH(QSize, window);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, path);
        openDashboard();
        home->window->resize(window);
        dashboard->setGeometry(home->window->rect());
        waitForOverview();
        const QString link = "https://" + backendHost() + path;
        const QString copyName = "copy" + name.left(1).toUpper() + name.mid(1) + "Button";

        auto* text = find<QLineEdit>(name + "Text");
        QVERIFY(text);
        QCOMPARE(text->text(), link);
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->accessibleName(), caption);
        QCOMPARE(find<QrCodeWidget>(name + "QrCode")->payload(), link);
        QVERIFY(find<QrCodeWidget>(name + "QrCode")->moduleCount() > 0);
        QCOMPARE(find<QLabel>(name + "Caption")->text(), caption);

        // Inside the overview's column, below the routes and above "Delete event".
        auto* block = find(name);
        auto* screen = find("dashboardContentScreen");
        QTRY_VERIFY(block->width() > 0);
        const QRect placed(block->mapTo(screen, QPoint(0, 0)), block->size());
        QVERIFY2(placed.right() < screen->width(), qPrintable(QString::number(placed.right())));
        for (const QString& part : {copyName, name + "Text", name + "QrCode"}) {
            QWidget* widget = find(part);
            QVERIFY(
                QRect(QPoint(0, 0), block->size()).contains(QRect(widget->mapTo(block, QPoint(0, 0)), widget->size())));
        }
        QVERIFY(find("routes")->mapTo(screen, QPoint(0, 0)).y() < placed.top());
        QVERIFY(placed.bottom() < find("deleteEventButton")->mapTo(screen, QPoint(0, 0)).y());
        // The live results come after the climbers' link, not over it.
        QVERIFY(find("climbersLink")->mapTo(screen, QPoint(0, 0)).y() + find("climbersLink")->height() <=
                find("liveResultsLink")->mapTo(screen, QPoint(0, 0)).y());
        // Reached with Tab, so the address can be selected with the keyboard.
        QVERIFY(text->focusPolicy() & Qt::TabFocus);
        text->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(text->hasFocus());
        auto* scrolled = find<QScrollArea>("dashboardContentScreen")->verticalScrollBar();
        scrolled->setValue(scrolled->maximum());
        QTest::qWait(50);
        snapshot(home->window.get(), QString("overview_links_") + QTest::currentDataTag());

        QGuiApplication::clipboard()->setText("something else");
        auto* copy = find<IconTextButton>(copyName);
        QVERIFY(copy);
        QCOMPARE(copy->text(), QString("Copy link"));
        click(copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QCOMPARE(copy->text(), QString("Copied"));
        QCOMPARE(copy->accessibleName(), QString("Copied"));
        QTRY_COMPARE_WITH_TIMEOUT(copy->text(), QString("Copy link"), 10000);
        QCOMPARE(copy->accessibleName(), QString("Copy link"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
    }

    // The results setting beside the publish control: what a choice sends,
    // and what the control shows after the answer: the new value when the
    // backend took it, else (refused, failed, a backend without it, a time
    // not picked) the stored one, with why.
    void resultsSetting_data() {
        QTest::addColumn<QString>("stored");    // as the summary has it
        QTest::addColumn<int>("chosen");        // entry of the drop-down
        QTest::addColumn<bool>("picked");       // the time picker gives 18:30 (else cancelled)
        QTest::addColumn<QByteArray>("reply");  // empty: a backend without the operation (404)
        QTest::addColumn<QString>("sentUntil"); // null: nothing sent
        QTest::addColumn<QString>("message");   // said afterwards; empty: nothing
        QTest::addColumn<int>("shownEntry");    // after it all
        const QByteArray ok = R"({"success":"true","msg":"Results visibility saved"})";
        const QByteArray refused = R"({"success":"false","msg":"The event has ended."})";
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QTest::newRow("hidden") << "" << 2 << false << ok << ""
                                << "" << 2;
        QTest::newRow("hidden until 18:30") << "" << 1 << true << ok << today + " 18:30"
                                            << "" << 1;
        QTest::newRow("shown again") << "hidden" << 0 << false << ok << ""
                                     << "" << 0;
        QTest::newRow("refused") << "" << 2 << false << refused << ""
                                 << "Saving failed!\nThe event has ended." << 0;
        QTest::newRow("hidden until, refused") << "hidden" << 1 << true << refused << today + " 18:30"
                                               << "Saving failed!\nThe event has ended." << 2;
        QTest::newRow("backend without it") << "" << 2 << false << QByteArray() << ""
                                            << "Saving failed!\nException: https://" << 0;
        QTest::newRow("time not picked") << "hidden" << 1 << false << ok << QString() << "" << 2;
    }
    void resultsSetting() {
        QFETCH(QString, stored);
        QFETCH(int, chosen);
        QFETCH(bool, picked);
        QFETCH(QByteArray, reply);
        QFETCH(QString, sentUntil);
        QFETCH(QString, message);
        QFETCH(int, shownEntry);
        // An event of one day, today: a "hidden until" time is on its day.
        Summary summary;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        summary.start = today + " 00:01";
        summary.end = today + " 23:59";
        summary.visibility = stored;
        openDashboard(summary);
        waitForOverview();
        find<DashboardContent>("dashboardOverview")
            ->setTimePicker([picked](QWidget*, QString title, QTime) -> QCoro::Task<std::optional<QTime>> {
                if (title != "Results hidden until" || !picked)
                    co_return std::nullopt;
                co_return QTime(18, 30);
            });
        if (reply.isEmpty())
            backend->setReply("set_results_visibility", rawReply(404, "{}"));
        else
            backend->setReply("set_results_visibility", rawReply(200, reply));
        backend->clearRequests();

        auto* drop = find<PopupDropDown>("resultsVisibilityDropDown");
        QVERIFY(drop);
        QCOMPARE(drop->currentIndex(), stored == "hidden" ? 2 : 0);
        QCOMPARE(drop->currentText(), stored == "hidden" ? QString("hidden") : QString("shown"));
        QCOMPARE(find<QLabel>("resultsVisibilityCaption")->text(), QString("Results:"));
        QCOMPARE(find<QLabel>("resultsVisibilityCaption")->buddy(), drop);
        QCOMPARE(drop->accessibleName(), QString("Results"));
        QCOMPARE(drop->height(), find("publishEventButton")->height()); // one row with the publish control
        drop->setCurrentIndex(chosen);
        emit drop->activated(chosen);

        const QString visibility = QStringList{"shown", "hidden_until", "hidden"}[chosen];
        if (sentUntil.isNull()) {
            QTest::qWait(200);
            QVERIFY(backend->requests("set_results_visibility").isEmpty());
        } else {
            QTRY_COMPARE(backend->requests("set_results_visibility").size(), 1);
            const auto sent = backend->requests("set_results_visibility")[0];
            QCOMPARE(sent.fieldNames(), QStringList({"token", "user_id", "event_id", "visibility", "hidden_until"}));
            QCOMPARE(sent.field("event_id"), QString("7"));
            QCOMPARE(sent.field("visibility"), visibility);
            QCOMPARE(sent.field("hidden_until"), sentUntil);
        }
        if (!message.isEmpty()) {
            const QString said = home->takeMessage();
            QVERIFY2(said.startsWith(message), qPrintable(said));
        }
        // The state holds the value shown; the overview as it is now (a
        // saved value draws it anew).
        const QString shownValue = QStringList{"shown", "hidden_until", "hidden"}[shownEntry];
        const auto holder = find<DashboardContent>("dashboardOverview")->cubit();
        QTRY_COMPARE(holder->as<DashboardPageLoadedState>()->eventDetails.resultsVisibility, shownValue);
        const auto shownNow = [this](const char* name) -> QWidget* {
            for (QWidget* widget : dashboard->findChildren<QWidget*>(name))
                if (widget->parentWidget()->isVisible()) // the overview shown, not one on its way out
                    return widget;
            return nullptr;
        };
        QTRY_VERIFY(shownNow("resultsVisibilityDropDown"));
        QTRY_COMPARE(static_cast<PopupDropDown*>(shownNow("resultsVisibilityDropDown"))->currentIndex(), shownEntry);
        QTRY_COMPARE(shownNow("resultsHiddenUntilButton")->isVisible(), shownEntry == 1);
        auto* time = static_cast<IconTextButton*>(shownNow("resultsHiddenUntilButton"));
        if (shownEntry == 1) {
            QCOMPARE(time->text(), QString("18:30"));
            QCOMPARE(time->accessibleName(), QString("Hidden until 18:30, change the time"));
            QCOMPARE(time->height(), find("publishEventButton")->height());
            snapshot(home->window.get(), "overview_results_hidden_until");
        }
        QVERIFY(!home->dialog("responseDialog"));
    }

    // "Judges": the list of the event's codes, a new one shown with its link
    // this once, and a code revoked after a yes.
    void judgesDialog() {
        const QJsonObject first{{"id", "1"},
                                {"name", "Judge 1"},
                                {"created_at", "2025-03-01 09:00:00"},
                                {"expires_at", "2025-03-02 18:00"},
                                {"revoked", "0"}};
        backend->setJson("get_judge_codes", {{"success", "true"}, {"data", QJsonArray{first}}});
        openDashboard();
        waitForOverview();
        auto* button = find<IconTextButton>("judgesButton");
        QVERIFY(button);
        QCOMPARE(button->text(), QString("Judges"));
        QCOMPARE(button->size(), find("deleteEventButton")->size()); // as the overview's other buttons
        QCOMPARE(button->color(), find<IconTextButton>("deleteEventButton")->color());
        click(button);
        QTRY_VERIFY(home->dialog("judgesDialog"));
        OverlayDialog* dialog = home->dialog("judgesDialog");
        QCOMPARE(dialog->accessibleName(), QString("Judges"));
        QTRY_VERIFY(dialog->findChild<QLabel*>("judgeCodeName0"));
        QCOMPARE(texts({dialog->findChild<QLabel*>("judgeCodeName0"), dialog->findChild<QLabel*>("judgeCodeDates0")}),
                 QStringList({"Judge 1", "Made 01.03.2025 09:00 \u00b7 until 02.03.2025 18:00"}));
        QCOMPARE(dialog->findChild<IconTextButton*>("revokeJudgeCodeButton0")->accessibleName(),
                 QString("Revoke Judge 1"));
        QVERIFY(!dialog->findChild<QWidget*>("newJudgeCode"));

        // A new code with a name: its link shown once, as text and QR code.
        const QString code = "q7Zr0n1fX2yA8bC3dE4fG5hI6jK7lM8n";
        const QString link = "https://" + backendHost() + "/judge#" + code;
        backend->setJson("create_judge_code", {{"success", "true"},
                                               {"data", QJsonObject{{"id", "2"},
                                                                    {"name", "Rope team"},
                                                                    {"code", code},
                                                                    {"link", link},
                                                                    {"expires_at", "2025-03-02 18:00"}}}});
        QJsonObject second{{"id", "2"},
                           {"name", "Rope team"},
                           {"created_at", "2025-03-01 10:00:00"},
                           {"expires_at", "2025-03-02 18:00"},
                           {"revoked", "0"}};
        backend->setJson("get_judge_codes", {{"success", "true"}, {"data", QJsonArray{first, second}}});
        auto* name = dialog->findChild<QLineEdit*>("judgeNameInput");
        QCOMPARE(name->accessibleName(), QString("Name (optional)"));
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, "Rope team");
        click(dialog->findChild<QWidget*>("newJudgeCodeButton"));
        QTRY_VERIFY(dialog->findChild<QLineEdit*>("judgeLinkText"));
        QCOMPARE(backend->requests("create_judge_code")[0].field("name"), QString("Rope team"));
        QCOMPARE(dialog->findChild<QLineEdit*>("judgeLinkText")->text(), link);
        QCOMPARE(dialog->findChild<QrCodeWidget*>("judgeLinkQrCode")->payload(), link);
        QCOMPARE(dialog->findChild<QLabel*>("newJudgeCodeCaption")->text(), QString("Link for Rope team"));
        QVERIFY(dialog->findChild<QLabel*>("newJudgeCodeNote")->text().contains("only this once"));
        QTRY_VERIFY(dialog->findChild<QLabel*>("judgeCodeName1"));
        QCOMPARE(name->text(), QString());
        // The whole box fits the window, each part inside the box.
        QWidget* box = dialog->findChild<QWidget*>("judgesDialogBox");
        for (const char* part : {"judgeLinkText", "judgeLinkQrCode", "copyJudgeLinkButton", "judgesCloseButton",
                                 "newJudgeCodeButton", "judgeCodesList"}) {
            QWidget* widget = dialog->findChild<QWidget*>(part);
            QVERIFY2(QRect(QPoint(0, 0), box->size()).contains(QRect(widget->mapTo(box, QPoint(0, 0)), widget->size())),
                     part);
        }
        QTest::qWait(50);
        snapshot(home->window.get(), "judges_dialog");
        QGuiApplication::clipboard()->setText("something else");
        click(dialog->findChild<QWidget*>("copyJudgeLinkButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);

        // Revoked after a yes; "No" sends nothing.
        click(dialog->findChild<QWidget*>("revokeJudgeCodeButton0"));
        QTRY_VERIFY(home->dialog("confirmDialog"));
        click(home->dialog("confirmDialog")->findChild<QWidget*>("noButton"));
        QTRY_VERIFY(!home->dialog("confirmDialog"));
        QVERIFY(backend->requests("revoke_judge_code").isEmpty());
        backend->setJson("revoke_judge_code", {{"success", "true"}, {"msg", "Judge code revoked"}});
        QJsonObject revoked = first;
        revoked["revoked"] = "1";
        backend->setJson("get_judge_codes", {{"success", "true"}, {"data", QJsonArray{revoked, second}}});
        click(dialog->findChild<QWidget*>("revokeJudgeCodeButton0"));
        QTRY_VERIFY(home->dialog("confirmDialog"));
        click(home->dialog("confirmDialog")->findChild<QWidget*>("yesButton"));
        QTRY_VERIFY(dialog->findChild<QLabel*>("judgeCodeRevoked0"));
        QCOMPARE(backend->requests("revoke_judge_code")[0].field("judge_code_id"), QString("1"));
        QVERIFY(!dialog->findChild<QWidget*>("revokeJudgeCodeButton0"));
        QVERIFY(dialog->findChild<QWidget*>("revokeJudgeCodeButton1"));

        // A refusal is said, and the code made stays where it was.
        backend->setJson("create_judge_code", {{"success", "false"}, {"msg", "The event has ended."}});
        click(dialog->findChild<QWidget*>("newJudgeCodeButton"));
        QCOMPARE(home->takeMessage(), QString("Saving failed!\nThe event has ended."));
        QCOMPARE(dialog->findChild<QLineEdit*>("judgeLinkText")->text(), link);

        // Closed and opened again: the list, never the code.
        QPointer<OverlayDialog> closing = dialog;
        click(dialog->findChild<QWidget*>("judgesCloseButton"));
        QTRY_VERIFY(!closing);
        click(find<IconTextButton>("judgesButton"));
        QTRY_VERIFY(home->dialog("judgesDialog") && home->dialog("judgesDialog")->findChild<QLabel*>("judgeCodeName1"));
        QVERIFY(!home->dialog("judgesDialog")->findChild<QWidget*>("judgeLinkText"));
        QTest::keyClick(home->dialog("judgesDialog"), Qt::Key_Escape);
        QTRY_VERIFY(!home->dialog("judgesDialog"));
    }

    void dateRow_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::newRow("dated") << QDateTime(QDate(2025, 3, 1), QTime(9, 5)) << "01.03.2025 09:05"
                               << "02.03.2025 18:00";
        // The end date is set in this row too, yet both values are expected to be "-": without a
        // start the row shows no end either.
        QTest::newRow("no start date") << QDateTime() << "-"
                                       << "-";
    }
    // The row of dates is tested by itself, without a backend or a dashboard; the dashboard
    // pointer stays null, which cleanup() allows for.
    void dateRow() {
        QFETCH(QDateTime, start);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        EventDetails details;
        details.startDate = start;
        details.endDate = QDateTime(QDate(2025, 3, 2), QTime(18, 0));
        DateRow row(details);
        QCOMPARE(row.findChild<QLabel*>("startsCaption")->text(), QString("Starts:"));
        QCOMPARE(row.findChild<QLabel*>("endsCaption")->text(), QString("Ends:"));
        QCOMPARE(row.findChild<QLabel*>("startValue")->text(), startText);
        QCOMPARE(row.findChild<QLabel*>("endValue")->text(), endText);
    }

    // The status and the success value are what the backend answers; the message is what the user
    // then reads. In the cancelled row the message is empty, as no request is made.
    void recalculate_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << false << 200 << "true" << QString();
        QTest::newRow("recalculated") << true << 200 << "true"
                                      << "Event recalculated successfully";
        QTest::newRow("refused") << true << 200 << "false"
                                 << "Failed recalculating event";
        // The body says success while the status is 500: the status alone must be enough to make
        // it a failure.
        QTest::newRow("failed") << true << 500 << "true"
                                << "Failed recalculating event";
    }
    void recalculate() {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, success);
        QFETCH(QString, message);
        openDashboard();
        waitForOverview();
        backend->setJson("recalculate_event", {{"success", success}}, status);
        // From here on requests are counted from zero, so the load made on opening is not part of
        // the counts at the end.
        backend->clearRequests();

        find<IconTextButton>("recalculateEventButton")->tap();
        QTRY_VERIFY(home->dialog("confirmDialog"));
        OverlayDialog* question = home->dialog("confirmDialog");
        QCOMPARE(question->box()->size(), QSize(342, 272));
        QCOMPARE(question->findChild<QLabel*>("confirmTitle")->text(),
                 QString("Do you really want to recalculate the points for every participant?"));
        // The name of the scoring type comes from the loaded summary, so the user sees which rules
        // the points will follow.
        QCOMPARE(question->findChild<QLabel*>("confirmSubtitle")->text(), QString("Selected scoring type: Lead"));
        snapshot(home->window.get(), "recalculate_question");
        click(question->findChild<QWidget*>(confirm ? "yesButton" : "noButton"));
        if (!confirm) {
            QTest::qWait(200);
            QCOMPARE(backend->requests("recalculate_event").size(), 0);
            return;
        }
        QCOMPARE(home->takeMessage(), message);
        QCOMPARE(backend->requests("recalculate_event").first().field("event_id"), QString("7"));
        if (message == "Event recalculated successfully") { // the dashboard reloads
            // Counted since clearRequests() above, so both loads come after the recalculation and
            // neither is the one made on opening.
            QTRY_COMPARE(backend->requests("get_event_summary").size(), 2);
            waitForOverview();
        } else {
            // After a failure there is nothing new to show, so no load may follow, not even a late
            // one.
            QTest::qWait(100);
            QCOMPARE(backend->requests("get_event_summary").size(), 0);
        }
    }

    // A refusal says why in the backend's words when it gave them, else in
    // the page's own.
    void deleteRefusedKeepsTheDashboard_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("reason");
        // The page's own explanation, expected whenever the reply carries no msg.
        const QString general = "This event has participants, remove them first.";
        QTest::newRow("refused") << 200 << "false"
                                 << "" << general;
        QTest::newRow("refused, saying why") << 200 << "false"
                                             << "The event is running."
                                             << "The event is running.";
        // Here too the body says success, and the status of 500 has to win.
        QTest::newRow("failed") << 500 << "true"
                                << "" << general;
    }
    void deleteRefusedKeepsTheDashboard() {
        QFETCH(int, status);
        QFETCH(QString, success);
        QFETCH(QString, msg);
        QFETCH(QString, reason);
        openDashboard();
        waitForOverview();
        // Set up before the first tap, to show at the end that neither "No" nor the refusal closed
        // the dashboard.
        QSignalSpy closed(dashboard.data(), &Dashboard::closed);
        QJsonObject reply{{"success", success}};
        // Without a reason the key is left out altogether, so the page is tested with a reply that
        // has no msg and not with an empty one.
        if (!msg.isEmpty())
            reply["msg"] = msg;
        backend->setJson("delete_event", reply, status);

        // "No" sends nothing.
        find<IconTextButton>("deleteEventButton")->tap();
        QTRY_VERIFY(home->dialog("deleteEventAlert"));
        QCOMPARE(home->dialog("deleteEventAlert")->box()->size(), QSize(350, 220));
        QCOMPARE(home->dialog("deleteEventAlert")->findChild<QLabel*>("deleteEventText")->text(),
                 QString("Are you sure you want to delete this event?"));
        snapshot(home->window.get(), "delete_question");
        click(home->dialog("deleteEventAlert")->findChild<QPushButton*>("deleteEventNoButton"));
        // The first question has to be gone before the second tap, or the next wait could find the
        // old dialog and click in it.
        QTRY_VERIFY(!home->dialog("deleteEventAlert"));
        QCOMPARE(backend->requests("delete_event").size(), 0);

        find<IconTextButton>("deleteEventButton")->tap();
        QTRY_VERIFY(home->dialog("deleteEventAlert"));
        click(home->dialog("deleteEventAlert")->findChild<QPushButton*>("deleteEventYesButton"));
        QTRY_VERIFY(home->dialog("deleteRefusedAlert"));
        OverlayDialog* refused = home->dialog("deleteRefusedAlert");
        // The refusal takes the place of the question; the two are not shown together.
        QVERIFY(!home->dialog("deleteEventAlert"));
        QCOMPARE(refused->box()->size(), QSize(350, 260));
        QCOMPARE(refused->findChild<QLabel*>("deleteRefusedTitle")->text(), QString("Delete event"));
        QCOMPARE(refused->findChild<QLabel*>("deleteRefusedText")->text(), QString("You can't delete this event now."));
        QCOMPARE(refused->findChild<QLabel*>("deleteRefusedText2")->text(), reason);
        snapshot(home->window.get(), "delete_refused");
        click(refused->findChild<QPushButton*>("deleteEventOkButton"));
        QTRY_VERIFY(!home->dialog("deleteRefusedAlert"));
        // Two questions were asked but one answered "Yes", so there is exactly one request. It
        // names the event in the field "id", where the summary and recalculation requests use
        // "event_id".
        QCOMPARE(backend->requests("delete_event").size(), 1);
        QCOMPARE(backend->requests("delete_event").first().field("id"), QString("7"));
        QCOMPARE(closed.size(), 0);
        QVERIFY(dashboard->isVisible());
    }
};

// The way in from an event card and back: the home screen opens the
// dashboard on top and reloads when it goes.
class TestDashboardFromHome : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Kept as a member because the login and the home screen's cubit share it; showHome() makes a
    // new one for each test.
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::unique_ptr<HomePage> page;

    // Brings up the complete home screen with one gym and one event. The order counts: replies and
    // stored values first, then the login that reads them, then the page, and at last the wait for
    // the card.
    void showHome() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        const QJsonObject gym{{"id", "1"},      {"name", "Boulder Hall"}, {"adress", "Str. 1"},
                              {"city", "Cluj"}, {"country", "RO"},        {"location", "46.77,23.59"}};
        backend->setJson("my_gyms", {{"success", "true"}, {"data", QJsonArray{gym}}});
        const QJsonObject event{{"id", "11"},
                                {"event_name", "Spring Cup"},
                                {"start_date", "2025-03-01 10:00"},
                                {"end_date", "2025-03-02 18:00"},
                                {"url", ""},
                                {"scoring_type", "1"},
                                {"published", "0"},
                                {"badge", ""}};
        // A single event gives a single card, so looking up "eventCard" by name is enough. Its id
        // 11 differs from the gym's id 1, so mixing up the two would be noticed.
        backend->setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{event}}});
        // The reply is the same whatever event is asked for; that the right one was opened is
        // checked on the request, in openFromCard().
        backend->setJson("get_event_summary", Summary{}.reply());
        storage = std::make_shared<QueuedMemoryStorage>();
        // A login left from an earlier session, which the backend confirms through the token check
        // scripted above. The token "tok-9" must turn up again in the dashboard's summary request.
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        // The gym chosen earlier, matching the id in the my_gyms reply; expectHomeReloaded()
        // checks that it is still the one asked for.
        storage->values.insert("selectedGym", "1");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // The login is restored asynchronously; the page is made only once it is there, so the
        // home screen starts as for a signed-in user.
        QTRY_VERIFY(auth->is<LoggedInState>());
        page = std::make_unique<HomePage>(HomePageCubit::create(auth, storage));
        page->resize(1280, 800);
        page->show();
        // Until the window is exposed, sizes and visibility are not reliable, and openFromCard()
        // compares both.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_VERIFY(page->findChild<QWidget*>("eventCard"));
    }

    // Opens the dashboard from the event card, loaded on the overview.
    void openFromCard() {
        // Forgets the requests of the home screen, so that first() below is the dashboard's own.
        backend->clearRequests();
        click(page->findChild<QWidget*>("eventCard"));
        // The dashboard exists as soon as the click returns, still loading; its content is waited
        // for next.
        QVERIFY(page->dashboard());
        QTRY_VERIFY(page->dashboard()->findChild<QWidget*>("dashboardContentScreen"));
        QVERIFY(page->dashboard()->isVisible());
        QVERIFY(!page->content()->isVisible());
        QCOMPARE(page->dashboard()->geometry(), page->rect());
        // The window keeps its size: nothing in the dashboard asks for more
        // than the window it follows, and the close control is in sight.
        QTest::qWait(100);
        QCOMPARE(page->size(), QSize(1280, 800));
        QWidget* close = page->dashboard()->findChild<QWidget*>("dashboardCloseButton");
        // The button's place is translated into the page's coordinates, and its whole rectangle
        // has to lie inside the window, not just a corner of it.
        QVERIFY(page->rect().contains(QRect(close->mapTo(page.get(), QPoint(0, 0)), close->size())));
        auto* name = page->dashboard()->findChild<ElidedLabel*>("dashboardEventName");
        QCOMPARE(name->text(), QString("Spring Cup")); // shown whole, not squeezed away by the gap
        QVERIFY(name->isVisible());
        QCOMPARE(page->dashboard()->cubit()->eventId(), QString("11"));
        QCOMPARE(backend->requests("get_event_summary").first().field("event_id"), QString("11"));
        QCOMPARE(backend->requests("get_event_summary").first().field("token"), QString("tok-9"));
        // expectHomeReloaded() counts from here, so it sees only what is sent after the dashboard
        // was opened and loaded.
        backend->clearRequests();
    }

    // The dashboard is gone and the home screen is back, loaded afresh.
    void expectHomeReloaded() {
        // Needs openFromCard() before it, which resets the recorded requests: exactly one my_gyms
        // request since then means that the home screen was loaded once more, and not twice.
        QTRY_VERIFY(!page->dashboard());
        QVERIFY(page->content()->isVisible());
        QTRY_COMPARE(backend->requests("my_gyms").size(), 1);
        QTRY_VERIFY(page->findChild<QWidget*>("eventCard") && page->findChild<QWidget*>("eventCard")->isVisible());
        QCOMPARE(backend->requests("gym_events").last().field("gym_id"), QString("1")); // the chosen gym kept
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    // The page goes before the login, which its cubit works with. The storage is left and replaced
    // by the next showHome().
    void cleanup() {
        page.reset();
        auth.reset();
    }

    void closeReturnsToAReloadedHome() {
        showHome();
        openFromCard();
        snapshot(page.get(), "dashboard_from_home");
        // page->dashboard() turning null tells only that the page has let go of it; this pointer
        // turns null when the object is really destroyed, so a leaked dashboard would be noticed
        // at the end.
        QPointer<Dashboard> opened = page->dashboard();
        click(opened->findChild<QWidget*>("dashboardCloseButton"));
        expectHomeReloaded();
        QTRY_VERIFY(!opened);
    }

    void deletedEventClosesAndTellsOverTheHome() {
        showHome();
        openFromCard();
        // Scripted after the load and before the tap, so the deletion is accepted once "Yes" is
        // clicked.
        backend->setJson("delete_event", {{"success", "true"}});
        page->dashboard()->findChild<IconTextButton*>("deleteEventButton")->tap();
        OverlayDialog* question = nullptr;
        // The lookup is assigned inside the condition and repeated on each poll. value(0) gives
        // null for an empty list, so the wait simply goes on until a dialog is shown.
        QTRY_VERIFY((question = OverlayDialog::shownIn(page.get()).value(0)));
        click(question->findChild<QPushButton*>("deleteEventYesButton"));
        expectHomeReloaded();
        OverlayDialog* told = nullptr;
        // The name is checked as well, because the question could still be the dialog found first;
        // the wait ends only when it is the notice. The notice is looked for in the home page's
        // window, as the dashboard is gone by then.
        QTRY_VERIFY((told = OverlayDialog::shownIn(page.get()).value(0)) && told->objectName() == "eventDeletedAlert");
        QCOMPARE(told->box()->size(), QSize(350, 220));
        QCOMPARE(told->findChild<QLabel*>("eventDeletedTitle")->text(), QString("Delete event"));
        QCOMPARE(told->findChild<QLabel*>("eventDeletedText")->text(), QString("You deleted successfully this event"));
        QCOMPARE(told->findChild<QPushButton*>("deleteEventOkButton")->text(), QString("Ok"));
        snapshot(page.get(), "event_deleted");
        // Still on record, because the requests were last cleared in openFromCard(), before the
        // deletion.
        QCOMPARE(backend->requests("delete_event").first().field("id"), QString("11"));
        click(told->findChild<QPushButton*>("deleteEventOkButton"));
        QTRY_VERIFY(OverlayDialog::shownIn(page.get()).isEmpty());
    }
};

// Runs both classes one after the other in one process and under one QApplication, which must
// exist before the first widget is made.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    {
        // Each test object lives in its own block, so the first, with its backend, is destroyed
        // before the second is made, and both before the application.
        TestDashboard test;
        // qExec() returns the number of failures. The results are joined bit by bit, so the exit
        // code is zero only if both runs passed, but it is no count: 2 and 1 give 3, while 1 and 1
        // give 1.
        failed |= QTest::qExec(&test, argc, argv);
    }
    {
        TestDashboardFromHome test;
        failed |= QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "test_dashboard.moc"
