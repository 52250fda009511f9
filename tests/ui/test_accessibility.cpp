// Walks the accessibility tree of the login screen, the home screen, the open
// user menu and gym list, the gym editor, the change-password dialog, the
// scoreboard's pick list of running events, the
// event dashboard with its overview, error view and delete dialog, the
// check-in window, a participant's category picker with its list open, the
// milestones page in read, in edit and with a rule list open, the standings
// and milestones reached pages with and without their lists open, and the
// participant detail dialog with and without its category picker, and the
// rows of both results lists (reached with Tab, opened by their press action):
// every interactive control must have a name and its proper role, and the
// custom-painted controls must be pressable through accessibility.
#include "BO/dates.h"
#include "cubits/dashboard/activity/activity_page_cubit.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/login/login_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "event_replies.h"
#include "main_app.h"
#include "network/backend_settings.h"
#include "pages/check_in/check_in_launch.h"
#include "pages/check_in/check_in_page_qr_code.h"
#include "pages/common_widgets/accessible_press.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/categories_dropdown.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_drop_down.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/dashboard/dashboard_menu_pages/activity_page.h"
#include "pages/dashboard/dashboard_menu_pages/categories_page.h"
#include "pages/dashboard/dashboard_menu_pages/general/form_drop_down.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_page.h"
#include "pages/dashboard/dashboard_menu_pages/milestones_reached_page.h"
#include "pages/dashboard/dashboard_menu_pages/routes_page.h"
#include "pages/dashboard/dashboard_menu_pages/standings_page.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/participant_list.h"
#include "pages/dashboard/widgets/results_selector.h"
#include "pages/home/gym_dropdown.h"
#include "pages/home/home_page.h"
#include "pages/home/user_menu.h"
#include "pages/login/login_page.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "pages/scoreboard/scoreboard_window.h"
#include "test_backend.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

namespace {
// Fills in the name alone and leaves the other fields at their defaults. showResults hands the
// result to both results pages, which need an event to be titled with.
EventDetails eventNamed(const QString& name) {
    EventDetails event;
    event.name = name;
    return event;
}

using Role = QAccessible::Role;

// Written in hexadecimal, the base in which Qt's own header lists the role values, so a reported
// number can be looked up there. Role::Button, for example, comes out as "2b".
QString roleName(Role role) {
    return QString::number(int(role), 16);
}

// What a control is for assistive technology.
struct Seen {
    // NoRole when the object has no accessibility interface at all.
    Role role;
    QString name;
    // Empty when the object offers no action interface, which is the usual case for plain text and
    // pictures.
    QStringList actions;
    QString label; // the text of a label naming it (Linux names a combo box by its current text)
};

// Takes a copy of what accessibility says about an object, so callers need not handle the
// interface pointers. An object without an interface gives NoRole and empty texts instead of a
// crash, and problems() then reports it if it is a control.
Seen seen(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        return {Role::NoRole, {}, {}, {}};
    // May be null, as an interface without actions is legal. The return below turns that into an
    // empty action list.
    QAccessibleActionInterface* actions = iface->actionInterface();
    QString label;
    // Asks for the objects that label this one, for instance a QLabel whose buddy it is. When
    // there are several, the first one counts.
    const auto labels = iface->relations(QAccessible::Label);
    // first() must not be called on an empty list, and most objects have no label relation.
    if (!labels.isEmpty())
        label = labels.first().first->text(QAccessible::Name);
    return {iface->role(), iface->text(QAccessible::Name), actions ? actions->actionNames() : QStringList{}, label};
}

// Every shown control under `root` that a user can operate: reached with Tab,
// a button, or pressable through accessibility. Reports the ones without a
// name or with a role that is not a control's.
QStringList problems(QWidget* root) {
    static const QList<Role> controlRoles{Role::Button,   Role::EditableText, Role::ComboBox, Role::ListItem,
                                          Role::MenuItem, Role::Link,         Role::List,     Role::Dialog,
                                          Role::Table,    Role::RadioButton,  Role::CheckBox};
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const Seen control = seen(widget);
        const bool interactive = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(widget) ||
                                 control.actions.contains(QAccessibleActionInterface::pressAction());
        if (!interactive)
            continue;
        const QString who = widget->objectName() + "(" + widget->metaObject()->className() + ")";
        if (!controlRoles.contains(control.role))
            found << who + ": role " + roleName(control.role);
        if (control.name.trimmed().isEmpty() && control.label.trimmed().isEmpty())
            found << who + ": no name";
        if (auto* list = qobject_cast<QListView*>(widget)) { // and each entry of a list
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* item = iface->child(i);
                if (item->role() == Role::ListItem && item->text(QAccessible::Name).isEmpty())
                    found << who + ": unnamed entry " + QString::number(i);
            }
        }
    }
    return found;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    QTemporaryDir logDir;
    // Made once in initTestCase and kept for all rows. A row that changes a reply must therefore
    // put the usual one back, or the rows after it load the wrong data.
    std::unique_ptr<TestBackend> backend;
    // Replaced before each row, so a sign-in stored by one row is not found by the next. Without a
    // "user" value in it the application starts signed out.
    std::shared_ptr<MemorySecureStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    // Set by showHome alone; the other screens leave it null.
    std::shared_ptr<HomePageCubit> cubit;
    // Owns the top-level window of the current row, and through Qt's parent links everything
    // inside it.
    std::unique_ptr<QWidget> shown;
    // The opener that was installed before the test put in its own, kept so that cleanupTestCase
    // can set it back.
    ScoreboardOpener realOpener;

    // Takes ownership of `window`, so callers pass a fresh widget without a parent and must not
    // delete it.
    void showWindow(QWidget* window) {
        // Done before the checks, so the window is freed by cleanup even when one of them fails. A
        // window shown earlier in the same row is deleted here.
        shown.reset(window);
        window->resize(1100, 850);
        window->show();
        // The window system maps and activates a window in its own time. Exposure is awaited first
        // because a window that is not on screen yet cannot become the active one.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // Relies on the empty storage from init: with no stored sign-in the authentication settles on
    // the logged-out state.
    void showLogin() {
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // The storage is read asynchronously, so the state is polled while the event loop runs
        // instead of being read once.
        QTRY_VERIFY(auth->is<LoggedOutState>());
        showWindow(new LoginPage(LoginCubit::create(auth)));
    }

    // The main window's root while the stored sign-in cannot be checked.
    void showUnreachable() {
        // The stored sign-in as the application keeps it, a JSON text under "user". It has to be
        // there before the AuthenticationCubit is created, because that is when the cubit looks
        // for it.
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        // A server error says nothing about whether the token is good, so the result is the
        // unreachable state and not a sign-out.
        backend->setJson("check_user_auth_token", {}, 503);
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<BackendUnreachableState>());
        // The 503 has done its work once the state is reached. It is taken back here because the
        // backend is shared with the rows that follow, which need their sign-in to be confirmed.
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        showWindow(new RouterWidget(auth));
        // control() can return null, or a hidden widget as its last resort, so both the pointer
        // and its visibility are tested. The same pair of tests recurs in the functions below.
        QTRY_VERIFY(control("retryLink") && control("retryLink")->isVisible());
    }

    // Signs in from storage and opens the home page. The rows for menus, dialogs, error view and
    // dashboard all start from here and then press their way on.
    void showHome() {
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // Awaited before the page is built, as its cubit makes its requests in the name of the
        // signed-in user.
        QTRY_VERIFY(auth->is<LoggedInState>());
        cubit = HomePageCubit::create(auth, storage);
        showWindow(new HomePage(cubit));
        // The page is ready when both the gym list and an event card exist. They are awaited
        // because the gyms and the events come from the backend, and the later steps press them.
        QTRY_VERIFY(shown->findChild<GymDropDown*>());
        QTRY_VERIFY(shown->findChild<QWidget*>("eventCard"));
    }

    // The shown control of that name (a redrawn view leaves its old one
    // behind until the event loop deletes it).
    QWidget* control(const QString& name) const {
        // The first visible match wins, so for names shared by several widgets, such as list
        // entries, this is the first entry shown.
        for (QWidget* candidate : shown->findChildren<QWidget*>(name))
            if (candidate->isVisible())
                return candidate;
        // Nothing visible has that name: gives a hidden match or null. Callers for whom visibility
        // matters must test it themselves.
        return shown->findChild<QWidget*>(name);
    }

    // The check-in window of an event, or with an empty argument map (its
    // error view).
    void showCheckIn(bool withEvent) {
        // Left empty for the error view, which appears because the window finds no event in its
        // arguments.
        QJsonObject arguments;
        if (withEvent) {
            EventDetails event;
            // From yesterday to tomorrow, so the event is running whenever the test is run. A
            // fixed date would put it in the past sooner or later.
            event.startDate = QDateTime::currentDateTime().addDays(-1);
            event.endDate = QDateTime::currentDateTime().addDays(1);
            // Built with the application's own checkInWindowArgument and parsed back, so the test
            // does not repeat the names of the fields and follows when they change.
            arguments = QJsonDocument::fromJson(checkInWindowArgument("11", User{}, event).toUtf8()).object();
        }
        showWindow(new CheckInSubWindow(1, arguments));
        // Waits for the one widget that tells the two views apart. Waiting for the window alone
        // would also pass with the wrong view in it.
        QTRY_VERIFY(control(withEvent ? "checkInQrCode" : "checkInErrorMessage"));
    }

    // The event settings page of event 11, loaded; with the gallery or the
    // scoring-type list open.
    void showGeneral(const QString& screen) {
        // The page needs a signed-in user for its requests, so the sign-in comes first as in
        // showHome, but without the home page. The other event pages below begin the same way.
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        auto* page = new GeneralPage(GeneralPageCubit::create("11", auth, storage));
        showWindow(page);
        // The save button shows once the event's settings have arrived. The plain "general" row
        // stops here, as none of the branches below matches it.
        QTRY_VERIFY(control("saveButton") && control("saveButton")->isVisible());
        if (screen == "general leave question") { // edits not saved, and the page asked to go
            // The typed name differs from the stored one, which makes the page hold unsaved
            // changes. Without a change there would be nothing to ask about.
            qobject_cast<QLineEdit*>(control("eventNameInput"))->setText("Autumn Cup");
            // The answer is not used: what matters is the question that the call opens over the
            // page.
            page->mayLeave();
            QTRY_VERIFY(!OverlayDialog::shownIn(shown.get()).isEmpty());
        } else if (screen == "general gallery") {
            // The gallery is filled from a reply of the backend, so its upload tile is awaited.
            pressAccessibly(control("badgeFrame"));
            QTRY_VERIFY(control("uploadTile"));
        } else if (screen == "general scoring list") {
            auto* dropDown = shown->findChild<FormDropDown*>("scoringTypeDropDown");
            // Opened by a direct call, as the row is about the open list and not about the way to
            // open it. The list exists when the call returns, so it is checked without waiting.
            dropDown->showPopup();
            QVERIFY(dropDown->popupList());
        }
    }

    // A participant's category picker with its list open.
    void showCategoryPicker() {
        auto* window = new QWidget;
        QList<Category> categories;
        // The ids are counted from the list's length before each entry is added: Open gets "1",
        // Youth "2" and Masters "3".
        for (const char* name : {"Open", "Youth", "Masters"})
            categories << Category{QString::number(categories.size() + 1), "11", name, {}, {}, {}};
        // categories[1] is Youth, the current category, and gives the box its name "Category:
        // Youth". The picker is a child of `window`, which showWindow takes over, so nothing here
        // needs deleting.
        auto* picker = new CategoryDropdownWidget(categories[1], categories, {}, {}, "Ana Pop", window);
        picker->move(40, 40);
        showWindow(window);
        // Called after the window is shown, as the list opens over a visible picker.
        picker->openList();
        QVERIFY(picker->list());
    }

    // The categories page of event 11, loaded; with its first row in edit.
    void showCategories(const QString& screen) {
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        auto categories = CategoriesPageCubit::create("11", auth);
        showWindow(new CategoriesPage(categories));
        // The first row's button appears with the loaded categories, so it stands for the end of
        // loading.
        QTRY_VERIFY(control("firstButton0") && control("firstButton0")->isVisible());
        if (screen == "categories edit") {
            qobject_cast<QAbstractButton*>(control("firstButton0"))->click();
            // The object name does not tell whether the row is in edit. The cast to QLineEdit
            // does: it gives null as long as the cell is anything but an input field.
            QTRY_VERIFY(control("nameCell0") && control("nameCell0")->isVisible() &&
                        qobject_cast<QLineEdit*>(control("nameCell0")));
        }
    }

    // The routes page of event 11, loaded; with its first row in edit, a
    // picker or the batch fill dialog open.
    void showRoutes(const QString& screen) {
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        showWindow(new RoutesPage(RoutesPageCubit::create("11", auth, storage)));
        QTRY_VERIFY(control("firstButton0") && control("firstButton0")->isVisible());
        if (screen == "routes")
            return;
        if (screen == "routes batch fill") {
            pressAccessibly(control("batchFillButton"));
            QTRY_VERIFY(!OverlayDialog::shownIn(shown.get()).isEmpty());
            return;
        }
        qobject_cast<QAbstractButton*>(control("firstButton0"))->click();
        QTRY_VERIFY(control("colorButton0") && control("colorButton0")->isVisible());
        auto* routes = shown->findChild<RoutesScreen*>();
        for (auto* candidate : shown->findChildren<RoutesScreen*>())
            if (candidate->isVisible())
                routes = candidate;
        if (screen == "routes colour picker")
            QVERIFY(routes->openColorPicker(0));
        else if (screen == "routes category picker")
            QVERIFY(routes->openCategoryPicker(0));
    }

    // The milestones page of event 11, loaded; with its first row in edit,
    // and its rule list open.
    void showMilestones(const QString& screen) {
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        showWindow(new MilestonesPage(MilestonesPageCubit::create("11", auth)));
        QTRY_VERIFY(control("firstButton0") && control("firstButton0")->isVisible());
        if (screen == "milestones")
            return;
        qobject_cast<QAbstractButton*>(control("firstButton0"))->click();
        QTRY_VERIFY(control("nameCell0") && control("nameCell0")->isVisible() &&
                    qobject_cast<QLineEdit*>(control("nameCell0")));
        if (screen == "milestones rule list") {
            QVERIFY(pressAccessibly(control("ruleCell0")));
            QVERIFY(control("ruleEntry") && control("ruleEntry")->isVisible());
        }
    }

    // The participant detail dialog over a window, opened with a scripted
    // participant; with "Move to another category" pressed for the picker.
    void showParticipantDetail(const QString& screen) {
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        auto* window = new QWidget;
        showWindow(window);
        QList<Category> categories;
        for (const char* name : {"Open", "Youth"})
            categories << Category{QString::number(categories.size() + 1), "11", name, {}, {}, {}};
        const QJsonObject route{
            {"id", "7"},           {"name", "Boulder 1"},    {"color", "255,0,0"},   {"color_name", "Red"},
            {"status", "flashed"}, {"points_scored", "100"}, {"timestamp", "10:42"}, {"points_scored_verbose", "100"}};
        const QJsonObject milestone{
            {"milestone_id", "1"}, {"milestone_name", "Gold"}, {"parameter", "1500"}, {"image", "gold.png"}};
        // A disqualified participant has "Undo disqualification" instead.
        const bool disqualified = screen == "participant detail disqualified";
        const ParticipantDetail detail = ParticipantDetail::fromJson(
            {{"category_id", "2"},
             {"category_name", "Youth"},
             {"scoreboard", QJsonObject{{"ranking", "1"}, {"total_points", "100"}, {"routes", QJsonArray{route}}}},
             {"milestones", QJsonArray{milestone}},
             {"disqualified", disqualified ? "1" : "0"}});
        const Participant participant{"1", "88", "Ana Pop", {}, {}, "100"};
        const ParticipantActions actions;
        const QString eventId = "11";
        const QString eventName = "Spring Cup";
        const ParticipantDialogInputs inputs{categories, eventId, eventName, participant, detail, actions};
        participantDetailDialog(window, inputs, auth);
        QTRY_VERIFY(control("detailCloseButton") && control("detailCloseButton")->isVisible());
        if (screen == "participant detail picker") {
            QVERIFY(pressAccessibly(control("moveCategoryButton")));
            QVERIFY(control("categoryDropdown") && control("categoryDropdown")->isVisible());
        }
    }

    // The standings or milestones reached page of event 11, loaded; with
    // its selector's list open.
    void showResults(const QString& screen) {
        storage->values.insert("user", R"({"auth_token":"tok","user_id":"17","user_name":"Ana Pop"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        if (screen.startsWith("standings"))
            showWindow(new StandingsPage(StandingsPageCubit::create("11", auth, storage), eventNamed("Spring Cup")));
        else
            showWindow(
                new MilestonesReachedPage(MilestonesReachedPageCubit::create("11", eventNamed("Spring Cup"), auth)));
        const QString selector = screen.startsWith("standings") ? "categorySelector" : "milestoneSelector";
        QTRY_VERIFY(control(selector) && control(selector)->isVisible());
        if (screen.endsWith("list")) {
            QVERIFY(pressAccessibly(control(selector)));
            QVERIFY(control("selectorEntry") && control("selectorEntry")->isVisible());
        }
        if (screen.contains("desk")) {
            QTRY_VERIFY(control("addParticipantButton") && control("addParticipantButton")->isVisible());
            QVERIFY(pressAccessibly(control("addParticipantButton")));
            QTRY_VERIFY(control("deskNameInput") && control("deskNameInput")->isVisible());
        }
        if (screen.endsWith("desk question")) {
            backend->setJson("register_participant", {{"success", "false"},
                                                      {"msg", "Category 1 has no seats left (5 of 5)."},
                                                      {"confirm_field", "over_capacity"}});
            QTest::keyClicks(static_cast<QLineEdit*>(control("deskNameInput")), "Noah Pop");
            QVERIFY(pressAccessibly(control("deskAddButton")));
            QTRY_VERIFY(control("deskQuestionYes") && control("deskQuestionYes")->isVisible());
        }
    }

    // The activity page of event 11 with one logged action.
    void showActivity() {
        auto log = std::make_shared<ActivityLog>(logDir.filePath("activity.sqlite"));
        User ana;
        ana.userId = "17";
        ana.userName = "Ana Pop";
        log->begin(activityRecord(ana, "11", "Disqualify", "Bo (#71)"));
        showWindow(new ActivityPage(ActivityPageCubit::create("11", log, nullptr), "Spring Cup"));
    }

    // The scoreboard of event 11 with its standings loaded.
    void showScoreboard() {
        // The user is given directly instead of being read from storage, so this screen does
        // without an AuthenticationCubit.
        auto scoreboard = ScoreboardCubit::create(User{"tok", "17", "Ana Pop"}, "11", "Spring Cup", QString());
        showWindow(new ScoreboardWindow(scoreboard));
        // Asks for the standings now instead of waiting for the window to do so by itself. The
        // category is set once they have arrived.
        scoreboard->refresh();
        QTRY_VERIFY(scoreboard->state().category);
    }

    // Shows the screen a row names.
    void showScreen(const QString& screen) {
        if (screen == "scoreboard") {
            showScoreboard();
            return;
        }
        if (screen == "activity") {
            showActivity();
            return;
        }
        if (screen.startsWith("participant detail")) {
            showParticipantDetail(screen);
            return;
        }
        if (screen.startsWith("standings") || screen.startsWith("reached")) {
            showResults(screen);
            return;
        }
        if (screen.startsWith("routes")) {
            showRoutes(screen);
            return;
        }
        if (screen.startsWith("milestones")) {
            showMilestones(screen);
            return;
        }
        if (screen.startsWith("categories")) {
            showCategories(screen);
            return;
        }
        if (screen == "category picker") {
            showCategoryPicker();
            return;
        }
        if (screen.startsWith("general")) {
            showGeneral(screen);
            return;
        }
        if (screen == "login") {
            showLogin();
            return;
        }
        if (screen == "backend unreachable") {
            showUnreachable();
            return;
        }
        if (screen.startsWith("check-in")) {
            showCheckIn(screen == "check-in window");
            return;
        }
        if (screen == "scoreboard pick list") { // two events of the gym run now
            QJsonArray running;
            for (const char* name : {"Spring Cup", "Summer Cup"}) {
                QJsonObject event = eventJson(QString::number(11 + running.size()), name);
                event["start_date"] = writeDate(QDateTime::currentDateTime().addSecs(-3600));
                event["end_date"] = writeDate(QDateTime::currentDateTime().addSecs(3600));
                running << event;
            }
            backend->setJson("gym_events", {{"success", "true"}, {"data", running}});
        }
        showHome();
        if (screen == "user menu") {
            pressAccessibly(control("userButton"));
            QVERIFY(shown->findChild<UserMenu*>());
        } else if (screen == "gym list") {
            shown->findChild<GymDropDown*>()->showPopup();
            QVERIFY(shown->findChild<GymDropDown*>()->popupList());
        } else if (screen == "gym editor") {
            pressAccessibly(control("newGymButton"));
            QTRY_VERIFY(!OverlayDialog::shownIn(shown.get()).isEmpty());
        } else if (screen == "error view") {
            backend->setJson("gym_events", {}, 500);
            cubit->getSelectedGymEventsList("2");
            QTRY_VERIFY(control("refreshLink") && control("refreshLink")->isVisible());
            backend->setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{eventJson("11", "Spring Cup")}}});
        } else if (screen.startsWith("dashboard") || screen == "delete event") {
            if (screen == "dashboard error")
                backend->setJson("get_event_summary", {}, 500);
            pressAccessibly(control("eventCard"));
            const QString shownView = screen == "dashboard error" ? "refreshLink" : "deleteEventButton";
            QTRY_VERIFY(control(shownView) && control(shownView)->isVisible());
            backend->setJson("get_event_summary", eventSummary());
            if (screen == "delete event") {
                pressAccessibly(control("deleteEventButton"));
                QTRY_VERIFY(!OverlayDialog::shownIn(shown.get()).isEmpty());
            }
            if (screen == "dashboard results list") {
                auto* results = shown->findChild<PopupDropDown*>("resultsVisibilityDropDown");
                results->showPopup();
                QVERIFY(results->popupList());
            }
            if (screen == "dashboard judges") {
                // With a code just made: its link, its copy button and its code too.
                const auto judge = [](const char* id, const char* name, const char* revoked) {
                    return QJsonObject{{"id", id},
                                       {"name", name},
                                       {"created_at", "2025-03-01 09:00"},
                                       {"expires_at", "2025-03-02 18:00"},
                                       {"revoked", revoked}};
                };
                backend->setJson("get_judge_codes",
                                 {{"success", "true"},
                                  {"data", QJsonArray{judge("1", "Judge 1", "1"), judge("2", "Judge 2", "0")}}});
                backend->setJson("create_judge_code",
                                 {{"success", "true"},
                                  {"data", QJsonObject{{"id", "3"},
                                                       {"name", "Judge 3"},
                                                       {"code", "abc"},
                                                       {"link", "https://" + backendHost() + "/judge#abc"},
                                                       {"expires_at", "2025-03-02 18:00"}}}});
                pressAccessibly(control("judgesButton"));
                QTRY_VERIFY(control("judgeCodeRevoked0"));
                pressAccessibly(control("newJudgeCodeButton"));
                QTRY_VERIFY(control("judgeLinkText"));
            }
        } else if (screen == "scoreboard pick list") {
            backend->setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{eventJson("11", "Spring Cup")}}});
            pressAccessibly(control("openScoreboardButton"));
            QTRY_VERIFY(!OverlayDialog::shownIn(shown.get()).isEmpty());
        } else if (screen == "change password") {
            pressAccessibly(control("userButton"));
            pressAccessibly(control("changePasswordEntry"));
            QTRY_VERIFY(!OverlayDialog::shownIn(shown.get()).isEmpty());
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        // The backend makes itself the configured host and its certificate authority a trusted
        // one, so it must exist before any screen sends a request.
        backend = std::make_unique<TestBackend>();
        scriptEventReplies(*backend);
        // Returns the opener that was set so far, which is kept for cleanupTestCase.
        realOpener = setScoreboardOpener([](const User&, const GymEvent&) { return true; }); // never a process
    }
    void cleanupTestCase() { setScoreboardOpener(realOpener); }
    // Runs before each data row and not just once for each test function, so all rows begin signed
    // out.
    void init() { storage = std::make_shared<MemorySecureStorage>(); }
    void cleanup() {
        // The window goes first because its widgets work with the cubits. The home cubit follows,
        // and the authentication it was created with comes last.
        shown.reset();
        cubit.reset();
        auth.reset();
    }

    void everyControlNamedWithItsRole_data() {
        QTest::addColumn<QString>("screen");
        for (const char* screen : {"login",
                                   "backend unreachable",
                                   "home",
                                   "user menu",
                                   "gym list",
                                   "gym editor",
                                   "change password",
                                   "scoreboard pick list",
                                   "error view",
                                   "dashboard",
                                   "dashboard error",
                                   "dashboard results list",
                                   "dashboard judges",
                                   "delete event",
                                   "check-in window",
                                   "check-in error",
                                   "general",
                                   "general gallery",
                                   "general leave question",
                                   "general scoring list",
                                   "category picker",
                                   "categories",
                                   "categories edit",
                                   "routes",
                                   "routes edit",
                                   "routes colour picker",
                                   "routes category picker",
                                   "routes batch fill",
                                   "milestones",
                                   "milestones edit",
                                   "milestones rule list",
                                   "participant detail",
                                   "participant detail picker",
                                   "participant detail disqualified",
                                   "standings",
                                   "standings list",
                                   "standings desk",
                                   "standings desk question",
                                   "reached",
                                   "reached list",
                                   "activity",
                                   "scoreboard"})
            QTest::newRow(screen) << QString(screen);
    }
    void everyControlNamedWithItsRole() {
        QFETCH(QString, screen);
        showScreen(screen);
        const QStringList found = problems(shown.get());
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    void namesAndRoles_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const int button = int(Role::Button), text = int(Role::EditableText);
        QTest::newRow("e-mail field") << "login"
                                      << "emailInput" << text << "Email Address";
        QTest::newRow("password field") << "login"
                                        << "passwordInput" << text << "Password";
        QTest::newRow("login eye") << "login"
                                   << "eyeButton" << button << "Show password";
        QTest::newRow("login button") << "login"
                                      << "loginButton" << button << "Login";
        QTest::newRow("retry") << "backend unreachable"
                               << "retryLink" << button << "Retry";
        QTest::newRow("leave: save") << "general leave question"
                                     << "leaveSaveButton" << button << "Save";
        QTest::newRow("leave: discard") << "general leave question"
                                        << "leaveDiscardButton" << button << "Discard";
        QTest::newRow("leave: stay") << "general leave question"
                                     << "leaveStayButton" << button << "Stay";
        QTest::newRow("user button") << "home"
                                     << "userButton" << button << "Ana Pop";
        QTest::newRow("gym drop-down") << "home"
                                       << "gymDropDown" << int(Role::ComboBox) << "Your gyms:";
        QTest::newRow("new") << "home"
                             << "newGymButton" << button << "New";
        QTest::newRow("event card") << "home"
                                    << "eventCard" << button << "Spring Cup";
        QTest::newRow("scoreboard button") << "home"
                                           << "openScoreboardButton" << button << "Open scoreboard";
        QTest::newRow("pick list") << "scoreboard pick list"
                                   << "pickListDialog" << int(Role::Dialog)
                                   << "Which event should the scoreboard show?";
        QTest::newRow("pick list entry") << "scoreboard pick list"
                                         << "pickListItem1" << button
                                         << "Summer Cup \u2013 running now \u2013 not published";
        QTest::newRow("pick list cancel") << "scoreboard pick list"
                                          << "pickListCancelButton" << button << "Cancel";
        QTest::newRow("menu entry") << "user menu"
                                    << "logoutEntry" << int(Role::MenuItem) << "Logout";
        QTest::newRow("gym name") << "gym editor"
                                  << "gymNameInput" << text << "Gym name";
        QTest::newRow("coordinates") << "gym editor"
                                     << "gymLocationInput" << text << "GPS Coordinates";
        QTest::newRow("old password") << "change password"
                                      << "oldPasswordInput" << text << "Old password";
        QTest::newRow("close") << "change password"
                               << "closeButton" << button << "Close";
        QTest::newRow("dashboard menu button") << "dashboard"
                                               << "menuButton" << button << "Menu";
        QTest::newRow("dashboard close") << "dashboard"
                                         << "dashboardCloseButton" << button << "Close";
        QTest::newRow("side menu entry") << "dashboard"
                                         << "menuEntry_milestones_reached" << int(Role::MenuItem)
                                         << "Milestones reached";
        QTest::newRow("publish") << "dashboard"
                                 << "publishEventButton" << button << "Publish event";
        QTest::newRow("check-in code") << "dashboard"
                                       << "displayQrCodeButton" << button << "Display check-in QR code";
        QTest::newRow("climbers' link") << "dashboard"
                                        << "climbersLinkText" << text << "Climbers' link";
        QTest::newRow("copy climbers' link") << "dashboard"
                                             << "copyClimbersLinkButton" << button << "Copy link";
        QTest::newRow("climbers' link code")
            << "dashboard"
            << "climbersLinkQrCode" << int(Role::Graphic) << "QR code of the climbers' link";
        QTest::newRow("live results link") << "dashboard"
                                           << "liveResultsLinkText" << text << "Live results";
        QTest::newRow("copy live results link") << "dashboard"
                                                << "copyLiveResultsLinkButton" << button << "Copy link";
        QTest::newRow("live results code")
            << "dashboard"
            << "liveResultsLinkQrCode" << int(Role::Graphic) << "QR code of the live results";
        QTest::newRow("results setting") << "dashboard"
                                         << "resultsVisibilityDropDown" << int(Role::ComboBox) << "Results:";
        QTest::newRow("judges") << "dashboard"
                                << "judgesButton" << button << "Judges";
        QTest::newRow("judges dialog") << "dashboard judges"
                                       << "judgesDialog" << int(Role::Dialog) << "Judges";
        QTest::newRow("judge name") << "dashboard judges"
                                    << "judgeNameInput" << text << "Name (optional)";
        QTest::newRow("new judge code") << "dashboard judges"
                                        << "newJudgeCodeButton" << button << "New judge code";
        QTest::newRow("revoke judge code") << "dashboard judges"
                                           << "revokeJudgeCodeButton1" << button << "Revoke Judge 2";
        QTest::newRow("judge link") << "dashboard judges"
                                    << "judgeLinkText" << text << "Judge's link";
        QTest::newRow("copy judge link") << "dashboard judges"
                                         << "copyJudgeLinkButton" << button << "Copy link";
        QTest::newRow("judge link code") << "dashboard judges"
                                         << "judgeLinkQrCode" << int(Role::Graphic) << "QR code of the judge's link";
        QTest::newRow("judges close") << "dashboard judges"
                                      << "judgesCloseButton" << button << "Close";
        QTest::newRow("delete yes") << "delete event"
                                    << "deleteEventYesButton" << button << "Yes";
        QTest::newRow("check-in close") << "check-in window"
                                        << "closeButton" << button << "Close";
        QTest::newRow("general save") << "general"
                                      << "saveButton" << button << "Save";
        QTest::newRow("general name") << "general"
                                      << "eventNameInput" << text << "Event name";
        QTest::newRow("general start") << "general"
                                       << "startInput" << text << "Starts";
        QTest::newRow("general scoring type") << "general"
                                              << "scoringTypeDropDown" << int(Role::ComboBox) << "Scoring Type:";
        QTest::newRow("general check-in") << "general"
                                          << "checkInDropDown" << int(Role::ComboBox) << "Event with check-in:";
        QTest::newRow("general description") << "general"
                                             << "descriptionInput" << text << "Description";
        QTest::newRow("general badge") << "general"
                                       << "badgeFrame" << button << "Add badge";
        QTest::newRow("gallery close") << "general gallery"
                                       << "galleryCloseButton" << button << "Close";
        QTest::newRow("gallery upload") << "general gallery"
                                        << "uploadTile" << button << "Upload badge";
        QTest::newRow("gallery badge") << "general gallery"
                                       << "galleryBadge" << button << "a.png";
        QTest::newRow("category box") << "category picker"
                                      << "categoryDropdown" << button << "Category: Youth";
        QTest::newRow("category entry") << "category picker"
                                        << "categoryRow" << int(Role::MenuItem) << "Open";
        QTest::newRow("categories new") << "categories"
                                        << "newCategoryButton" << button << "New";
        QTest::newRow("categories edit") << "categories"
                                         << "firstButton0" << button << "Edit, row 1";
        QTest::newRow("categories delete") << "categories"
                                           << "secondButton0" << button << "Delete, row 1";
        QTest::newRow("categories name") << "categories edit"
                                         << "nameCell0" << text << "Name, row 1";
        QTest::newRow("categories fee") << "categories edit"
                                        << "feeCell0" << text << "Entry Fee, row 1";
        QTest::newRow("categories save") << "categories edit"
                                         << "firstButton0" << button << "Save, row 1";
        QTest::newRow("categories cancel") << "categories edit"
                                           << "secondButton0" << button << "Cancel, row 1";
        QTest::newRow("routes batch fill button") << "routes"
                                                  << "batchFillButton" << button << "Batch fill points";
        QTest::newRow("routes colour") << "routes edit"
                                       << "colorButton0" << button << "Colour: Red, row 1";
        QTest::newRow("routes categories") << "routes edit"
                                           << "categoriesCell0" << button << "Categories (0), row 1";
        QTest::newRow("routes judged") << "routes edit"
                                       << "judgedCell0" << int(Role::CheckBox) << "Judged, row 1";
        QTest::newRow("routes top") << "routes edit"
                                    << "pointsCell0" << text << "Top, row 1";
        QTest::newRow("routes colour entry") << "routes colour picker"
                                             << "colorEntry" << int(Role::MenuItem) << "Colour: Red";
        QTest::newRow("routes category entry") << "routes category picker"
                                               << "categoryEntry" << int(Role::MenuItem) << "Youth";
        QTest::newRow("batch fill top") << "routes batch fill"
                                        << "topInput0" << text << "Top, Red";
        QTest::newRow("batch fill apply") << "routes batch fill"
                                          << "batchFillApplyButton" << button << "Apply";
        QTest::newRow("batch fill close") << "routes batch fill"
                                          << "batchFillCloseButton" << button << "Close";
        QTest::newRow("milestones new") << "milestones"
                                        << "newMilestoneButton" << button << "New";
        QTest::newRow("milestones edit") << "milestones"
                                         << "firstButton0" << button << "Edit, row 1";
        QTest::newRow("milestones delete") << "milestones"
                                           << "secondButton0" << button << "Delete, row 1";
        QTest::newRow("milestones name") << "milestones edit"
                                         << "nameCell0" << text << "Name, row 1";
        QTest::newRow("milestones rule") << "milestones edit"
                                         << "ruleCell0" << button << "Rule: ROUTES TOPPED, row 1";
        QTest::newRow("milestones parameter") << "milestones edit"
                                              << "parameterCell0" << text << "Parameter, row 1";
        QTest::newRow("milestones save") << "milestones edit"
                                         << "firstButton0" << button << "Save, row 1";
        QTest::newRow("milestones rule entry") << "milestones rule list"
                                               << "ruleEntry" << int(Role::MenuItem) << "POINTS SCORED";
        QTest::newRow("standings selector") << "standings"
                                            << "categorySelector" << int(Role::ComboBox) << "Select a category";
        QTest::newRow("standings rows") << "standings"
                                        << "standingsList" << int(Role::List) << "Standings";
        QTest::newRow("standings entry") << "standings list"
                                         << "selectorEntry" << int(Role::MenuItem) << "Youth";
        QTest::newRow("standings export") << "standings"
                                          << "exportCsvButton" << button << "Export CSV";
        QTest::newRow("standings print") << "standings"
                                         << "printButton" << button << "Print";
        QTest::newRow("standings export all") << "standings"
                                              << "exportAllCategoriesButton" << button << "Export all categories";
        QTest::newRow("reached export") << "reached"
                                        << "exportCsvButton" << button << "Export CSV";
        QTest::newRow("reached print") << "reached"
                                       << "printButton" << button << "Print";
        QTest::newRow("reached selector") << "reached"
                                          << "milestoneSelector" << int(Role::ComboBox) << "Select a milestone";
        QTest::newRow("reached rows") << "reached"
                                      << "milestonesReachedList" << int(Role::List) << "Reached by";
        QTest::newRow("reached entry") << "reached list"
                                       << "selectorEntry" << int(Role::MenuItem) << "Five tops";
        QTest::newRow("gallery cancel") << "general gallery"
                                        << "galleryCancelButton" << button << "Cancel";
        QTest::newRow("detail close") << "participant detail"
                                      << "detailCloseButton" << button << "Close";
        QTest::newRow("detail move") << "participant detail"
                                     << "moveCategoryButton" << button << "Move to another category";
        QTest::newRow("detail disqualify") << "participant detail"
                                           << "disqualifyButton" << button << "Disqualify";
        QTest::newRow("detail undo") << "participant detail disqualified"
                                     << "undoDisqualificationButton" << button << "Undo disqualification";
        QTest::newRow("detail reject") << "participant detail"
                                       << "rejectButton0" << button << "Reject, Boulder 1";
        QTest::newRow("detail status") << "participant detail"
                                       << "statusIcon0" << int(Role::Graphic) << "Flashed";
        QTest::newRow("detail milestone") << "participant detail"
                                          << "milestoneTile0" << int(Role::Graphic) << "Gold, Points scored: 1,500";
        QTest::newRow("detail dialog") << "participant detail"
                                       << "participantDetailDialog" << int(Role::Dialog) << "Ana Pop";
        QTest::newRow("detail category box") << "participant detail picker"
                                             << "categoryDropdown" << button << "Category: Youth";
        QTest::newRow("detail card route") << "participant detail"
                                           << "scorecardChoice0" << int(Role::Grouping) << "Boulder 1";
        QTest::newRow("detail card not climbed") << "participant detail"
                                                 << "cardNone0" << int(Role::RadioButton) << "Boulder 1: not climbed";
        QTest::newRow("detail card top") << "participant detail"
                                         << "cardTop0" << int(Role::RadioButton) << "Boulder 1: top";
        QTest::newRow("detail card flash") << "participant detail"
                                           << "cardFlash0" << int(Role::RadioButton) << "Boulder 1: flash";
        QTest::newRow("standings add participant") << "standings"
                                                   << "addParticipantButton" << button << "Add participant";
        QTest::newRow("desk name") << "standings desk"
                                   << "deskNameInput" << text << "Name";
        QTest::newRow("desk e-mail") << "standings desk"
                                     << "deskEmailInput" << text << "E-mail";
        QTest::newRow("desk phone") << "standings desk"
                                    << "deskPhoneInput" << text << "Phone";
        QTest::newRow("desk category") << "standings desk"
                                       << "deskCategoryInput" << int(Role::ComboBox) << "Category";
        QTest::newRow("desk add") << "standings desk"
                                  << "deskAddButton" << button << "Add";
        QTest::newRow("desk close") << "standings desk"
                                    << "deskCloseButton" << button << "Close";
        QTest::newRow("desk dialog") << "standings desk"
                                     << "deskRegistrationDialog" << int(Role::Dialog) << "Add participant";
        QTest::newRow("desk question") << "standings desk question"
                                       << "deskQuestionAlert" << int(Role::Dialog) << "No seats left";
        QTest::newRow("desk register anyway") << "standings desk question"
                                              << "deskQuestionYes" << button << "Register anyway";
        QTest::newRow("standings filter") << "standings"
                                          << "participantFilter" << text << "Find a participant";
        QTest::newRow("activity table") << "activity"
                                        << "activityTable" << int(Role::Table) << "Activity of Spring Cup";
        QTest::newRow("scoreboard rows") << "scoreboard"
                                         << "scoreboardBoard" << int(Role::List) << "Standings";
        QTest::newRow("activity export") << "activity"
                                         << "exportCsvButton" << button << "Export CSV";
    }
    void namesAndRoles() {
        QFETCH(QString, screen);
        QFETCH(QString, objectName);
        QFETCH(int, role);
        QFETCH(QString, name);
        showScreen(screen);
        QWidget* widget = control(objectName);
        QVERIFY(widget);
        const Seen found = seen(widget);
        QCOMPARE(int(found.role), role);
        QCOMPARE(found.role == Role::ComboBox ? found.label : found.name, name);
    }

    // Controls of the setup pages a screen reader could not tell apart: the
    // category entries of a route's picker say whether the category is
    // attached, and turning one over is announced; a milestone row's rule
    // button says the rule chosen.
    void setupPagesGaps_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("checked"); // -1: neither on nor off
        QTest::newRow("route category entry") << "routes category picker"
                                              << "categoryEntry" << int(Role::MenuItem) << "Youth" << 0;
        QTest::newRow("milestone rule button")
            << "milestones edit"
            << "ruleCell0" << int(Role::Button) << "Rule: ROUTES TOPPED, row 1" << -1;
    }
    void setupPagesGaps() {
        QFETCH(QString, screen);
        QFETCH(QString, objectName);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(int, checked);
        showScreen(screen);
        QWidget* widget = control(objectName);
        QVERIFY(widget);
        const Seen found = seen(widget);
        QCOMPARE(int(found.role), role);
        QCOMPARE(found.name, name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(bool(iface->state().checkable), checked >= 0);
        if (checked < 0)
            return;
        QCOMPARE(int(iface->state().checked), checked);
        QVERIFY(found.actions.contains(QAccessibleActionInterface::toggleAction()));

        // Toggled through accessibility: the entry turns over at once (and
        // says so to a listening screen reader; offscreen none listens), the
        // picker stays open for more, and once closed with Enter the picker
        // opened again shows the category attached.
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(int(iface->state().checked), checked ? 0 : 1);
        QVERIFY(shown->findChild<PopupLayer*>("categoryPickerPopup"));
        QTest::keyClick(widget, Qt::Key_Return);
        QTRY_VERIFY(!shown->findChild<PopupLayer*>("categoryPickerPopup")); // closed, the table drawn anew
        auto* routes = qobject_cast<RoutesScreen*>(control("routesScreen"));
        QVERIFY(routes && routes->openCategoryPicker(0));
        QCOMPARE(int(QAccessible::queryAccessibleInterface(control(objectName))->state().checked), checked ? 0 : 1);
    }

    // The press action runs what a click runs.
    void customControlsPressThroughAccessibility() {
        int taps = 0;
        // Never shown: the press action has to work on the widget itself, without a window or a
        // mouse position.
        IconTextButton button("Go", 100, 36, Qt::gray, std::nullopt, [&] { ++taps; });
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Exactly one, so an action that ran the callback twice would fail as well.
        QCOMPARE(taps, 1);

        showHome();
        // Calls the interface directly instead of going through pressAccessibly, as this is the
        // path assistive technology takes.
        auto press = [](QWidget* widget) {
            QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        };
        press(control("userButton"));
        QVERIFY(shown->findChild<UserMenu*>());
        // Has to listen before the card is pressed, or the signal would be missed. The cast holds
        // because showHome has just put a HomePage into `shown`.
        QSignalSpy opened(static_cast<HomePage*>(shown.get()), &HomePage::eventOpened);
        press(control("eventCard"));
        // The signal is sent during the press itself, so there is nothing to wait for.
        QCOMPARE(opened.size(), 1);
        // The entry belongs to the user menu opened at the start, which nothing here has closed
        // since.
        press(control("logoutEntry"));
        // Signing out ends in a later turn of the event loop, so the state is awaited.
        QTRY_VERIFY(auth->is<LoggedOutState>());
    }

    // The rows of both results lists: Tab reaches them from "Find a
    // participant", a row opens through its press action as through a
    // click, and the line that stands for the rows while the filter hides
    // them all is read as text.
    void resultsRows_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("list");
        QTest::newRow("standings") << "standings"
                                   << "standingsList";
        QTest::newRow("milestones reached") << "reached"
                                            << "milestonesReachedList";
    }
    void resultsRows() {
        QFETCH(QString, screen);
        QFETCH(QString, list);
        showScreen(screen);
        auto* rows = qobject_cast<ParticipantListView*>(control(list));
        QVERIFY(rows);
        QTRY_VERIFY(rows->shownRowCount() > 0);

        QWidget* filter = control("participantFilter");
        filter->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(filter->hasFocus());
        QTest::keyClick(filter, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(rows);
        QVERIFY(iface->focusChild());
        QCOMPARE(iface->focusChild()->role(), Role::ListItem);

        QAccessibleInterface* first = iface->child(0);
        QCOMPARE(first->role(), Role::ListItem);
        QVERIFY(!first->text(QAccessible::Name).isEmpty());
        QVERIFY(first->actionInterface());
        QVERIFY(first->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        backend->clearRequests();
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(backend->requests("participant_details").size(), 1);
        QTRY_VERIFY(shown->findChild<QWidget*>("participantDetailPanel"));
        if (auto* dialog = shown->findChild<QWidget*>("participantDetailDialog"))
            dialog->close();

        QTest::keyClicks(filter, "nobody");
        const QString noMatch = QString::fromUtf8("No one in this list matches \u201cnobody\u201d.");
        QTRY_VERIFY(control("participantListStatus") && control("participantListStatus")->isVisible());
        QCOMPARE(seen(control("participantListStatus")).role, Role::StaticText);
        QCOMPARE(seen(control("participantListStatus")).name, noMatch);
        QCOMPARE(iface->text(QAccessible::Description), noMatch);
        QCOMPARE(iface->childCount(), 0);
    }
};

// Provides main() with a QApplication, which widgets need. The include after it brings in the
// generated meta-object code, as the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
