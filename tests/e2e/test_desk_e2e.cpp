// A competition run on paper scorecards against the reference backend, as
// the desk runs it: a new event gets two categories and three routes, three
// walk-ins sign up at the desk, two cards are typed in with the keyboard in
// the participant dialog, the standings and the scoreboard rank them, one
// climber moves to the other category, one is disqualified, and the
// standings are exported.
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "cubits/scoreboard/scoreboard_cubit.h"
#include "export/csv.h"
#include "export/results_table.h"
#include "network/service/home_page_service.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/scorecard_choice.h"
#include "signed_in_server.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

QStringList namesInOrder(const QList<Participant>& participants) {
    QStringList names;
    for (const Participant& participant : participants)
        names << participant.participantName;
    return names;
}

const Participant* named(const QList<Participant>& participants, const QString& name) {
    const auto found = std::find_if(participants.begin(), participants.end(),
                                    [&](const Participant& p) { return p.participantName == name; });
    return found == participants.end() ? nullptr : &*found;
}

// Adds `count` routes of 100 points (150 flashed), "Boulder 1" and on, each
// in a colour of its own and open to every category.
void addRoutes(RoutesPageCubit& page, const QString& eventId, int count) {
    for (int row = 0; row < count; ++row) {
        awaitTask(page.addNewRoutes());
        const auto* routes = page.as<RoutesPageLoadedState>();
        QVERIFY(routes);
        page.updateRowColor(row, routes->colors[row].name);
        page.updateRowCategories(row, routes->categories);
        RouteModel added = page.as<RoutesPageLoadedState>()->routes()[row];
        const QString name = QStringLiteral("Boulder %1").arg(row + 1);
        QVERIFY(awaitTask(page.saveRoute(added, added.colorName, eventId, name, "100", "150")).done());
    }
}

// Opens the participant dialog over `window` until it is closed.
QCoro::Task<> openCard(QWidget* window, QList<Category> categories, QString eventId, Participant participant,
                       ParticipantDetail detail, std::shared_ptr<AuthenticationCubit> auth, bool* closed) {
    const ParticipantActions actions;
    const QString eventName = QStringLiteral("Paper Cup");
    const ParticipantDialogInputs inputs{categories, eventId, eventName, participant, detail, actions};
    co_await participantDetailDialog(window, inputs, auth);
    *closed = true;
}

// The demo server, signed in to as its demo administrator, with a new
// blank event of the demo gym.
struct DeskServer {
    SignedInServer e2e;
    User user;
    QString eventId;

    // Fails the test when the server does not start or the sign-in fails.
    void open() {
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));
        user = e2e.user();
        HomePageService home;
        const QList<Gym> gyms = awaitTask(home.getMyGymsList(user));
        QVERIFY(!gyms.isEmpty());
        eventId = awaitTask(home.addBlankEventResponse(user, gyms.first().id));
        QVERIFY(!eventId.isEmpty());
    }
};

} // namespace

class TestDeskEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadApplicationFonts()); }

    void paperCompetition() {
        DeskServer desk;
        desk.open();
        if (QTest::currentTestFailed())
            return;
        auto& [e2e, user, eventId] = desk;

        // A new event with two categories and three routes open to both.

        auto categoriesPage = CategoriesPageCubit::create(eventId, e2e.session);
        awaitTask(categoriesPage->fetchData());
        for (const QString& name : {QStringLiteral("Women"), QStringLiteral("Men")}) {
            awaitTask(categoriesPage->addNewCategory());
            auto* loaded = categoriesPage->as<CategoriesPageLoadedState>();
            QVERIFY(loaded);
            Category& added = loaded->categories().last();
            added.name = name;
            const CategoryInput typed{name, QString(), QStringLiteral("10"), QStringLiteral("0")};
            QVERIFY(awaitTask(categoriesPage->saveCategory(added, typed)).done());
        }

        auto routesPage = RoutesPageCubit::create(eventId, e2e.session, e2e.storage);
        awaitTask(routesPage->fetchData());
        const auto* routes = routesPage->as<RoutesPageLoadedState>();
        QVERIFY(routes);
        QCOMPARE(routes->categories.size(), 2);
        addRoutes(*routesPage, eventId, 3);
        if (QTest::currentTestFailed())
            return;

        // Three walk-ins at the desk.
        auto standings = StandingsPageCubit::create(eventId, e2e.session, e2e.storage);
        awaitTask(standings->fetchData());
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const QList<Category> categories = standings->as<StandingsPageLoadedState>()->categories;
        const Category women = categories[0];
        const Category men = categories[1];
        const QList<DeskRegistration> walkIns{{QString(), "Ana Pop", "ana@example.com", "0740 000 001"},
                                              {QString(), "Ioana Rus", "ioana@example.com", "0740 000 002"},
                                              {QString(), "Dan Ene", "dan@example.com", ""}};
        for (int i = 0; i < walkIns.size(); ++i) {
            const Category into = i < 2 ? women : men;
            const ChangeResult result = awaitTask(standings->registerParticipant(into, walkIns[i]));
            QVERIFY2(result.done(), qPrintable(result.reason));
        }
        // The same e-mail twice is refused, naming the category.
        const ChangeResult again = awaitTask(standings->registerParticipant(men, walkIns[0]));
        QCOMPARE(again.outcome, ChangeOutcome::refused);
        QVERIFY2(again.reason.contains("Women"), qPrintable(again.reason));

        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        awaitTask(standings->setSelectedCategory(women));
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        QList<Participant> shown = standings->as<StandingsPageLoadedState>()->participants;
        QCOMPARE(shown.size(), 2);

        // Two cards, typed in with the keyboard: Ana tops 1 and flashes 3,
        // Ioana flashes 1 and 2 and tops 3.
        QWidget window;
        window.resize(1280, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<std::pair<QString, QString>> cards{{"Ana Pop", "T0F"}, {"Ioana Rus", "FFT"}};
        for (const auto& [name, keys] : cards) {
            const Participant* participant = named(shown, name);
            QVERIFY(participant);
            const ParticipantDetail detail = awaitTask(standings->getParticipantDetails(participant->userId));
            QCOMPARE(detail.scoreboard.routes.size(), 3);
            bool closed = false;
            openCard(&window, categories, eventId, *participant, detail, e2e.session, &closed);
            ScorecardChoice* first = nullptr;
            QTRY_VERIFY((first = window.findChild<ScorecardChoice*>("scorecardChoice0")));
            first->takeFocus();
            for (int row = 0; row < keys.size(); ++row) {
                const int key = keys[row] == 'T' ? Qt::Key_T : keys[row] == 'F' ? Qt::Key_F : Qt::Key_0;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
            // Every route entered is saved ("0" on a route never climbed
            // sends nothing).
            for (int row = 0; row < keys.size(); ++row) {
                if (keys[row] == '0')
                    continue;
                auto* saving = window.findChild<QLabel*>(QStringLiteral("cardSaving%1").arg(row));
                QVERIFY(saving);
                QTRY_COMPARE_WITH_TIMEOUT(saving->text(), QString("\u2713"), 10000);
            }
            auto* dialog = window.findChild<QWidget*>("participantDetailDialog");
            QVERIFY(dialog);
            dialog->close();
            QTRY_VERIFY(closed);
        }

        // The standings rank them: Ioana 400 (150 + 150 + 100), Ana 250.
        standings->reloadPage();
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        shown = standings->as<StandingsPageLoadedState>()->participants;
        QCOMPARE(namesInOrder(shown), QStringList({"Ioana Rus", "Ana Pop"}));
        QVERIFY2(named(shown, "Ioana Rus")->totalPointsVerbose.startsWith("400"),
                 qPrintable(named(shown, "Ioana Rus")->totalPointsVerbose));
        QCOMPARE(named(shown, "Ioana Rus")->ranking, QString("1"));

        // So does the scoreboard.
        auto board = ScoreboardCubit::create(user, eventId, "Paper Cup", QString());
        awaitTask(board->refresh());
        QTRY_VERIFY(!board->state().standings.isEmpty());
        QCOMPARE(board->state().category->name, QString("Women"));
        QCOMPARE(namesInOrder(board->state().standings), QStringList({"Ioana Rus", "Ana Pop"}));

        // Ana moves to the men's category; Ioana is disqualified.
        const QString ana = named(shown, "Ana Pop")->userId;
        const QString ioana = named(shown, "Ioana Rus")->userId;
        QVERIFY(awaitTask(standings->changeParticipantsCategory(men, ana)).done());
        QVERIFY(awaitTask(standings->disqualifyParticipant(ioana)).done());
        standings->reloadPage();
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        // Ioana stays in sight, unranked.
        const QList<Participant> womenShown = standings->as<StandingsPageLoadedState>()->participants;
        QCOMPARE(namesInOrder(womenShown), QStringList({"Ioana Rus"}));
        QVERIFY(womenShown[0].disqualified);
        QCOMPARE(womenShown[0].ranking, QString("DQ"));
        awaitTask(standings->setSelectedCategory(men));
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const auto* menShown = standings->as<StandingsPageLoadedState>();
        QCOMPARE(namesInOrder(menShown->participants), QStringList({"Ana Pop", "Dan Ene"}));

        // And the standings go out as CSV.
        const ResultsTable table = ResultsTable::ofStandings("Paper Cup", men, menShown->participants);
        const QByteArray csv = csvDocument(table.records());
        QVERIFY2(csv.contains("Ana Pop") && csv.contains("Dan Ene") && csv.contains("250"), csv.constData());
    }

    // A family at the desk of a real server: a child on a parent's e-mail
    // is asked about and then taken, a full category is asked about and
    // then filled over, and a move into it asks first, counting what the
    // server holds.
    void familyAndFullCategoryAtTheDesk() {
        QTemporaryDir logDir;
        ActivityLog::setInstance(std::make_shared<ActivityLog>(logDir.filePath("activity.sqlite")));
        DeskServer desk;
        desk.open();
        if (QTest::currentTestFailed())
            return;
        auto& [e2e, user, eventId] = desk;

        // An event with "Open" of one seat and "Kids" without a limit.
        auto categoriesPage = CategoriesPageCubit::create(eventId, e2e.session);
        awaitTask(categoriesPage->fetchData());
        for (const auto& [name, seats] : {std::pair{QStringLiteral("Open"), QStringLiteral("1")},
                                          std::pair{QStringLiteral("Kids"), QStringLiteral("0")}}) {
            awaitTask(categoriesPage->addNewCategory());
            Category& added = categoriesPage->as<CategoriesPageLoadedState>()->categories().last();
            QVERIFY(awaitTask(categoriesPage->saveCategory(added, {name, QString(), "10", seats})).done());
        }
        auto standings = StandingsPageCubit::create(eventId, e2e.session, e2e.storage);
        awaitTask(standings->fetchData());
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const QList<Category> categories = standings->as<StandingsPageLoadedState>()->categories;
        const Category open = categories[0];
        const Category kids = categories[1];
        QCOMPARE(open.seats, QString("1"));

        DeskRegistration mara{QString(), "Mara Pop", "pop@example.com", ""};
        QVERIFY(awaitTask(standings->registerParticipant(open, mara)).done());
        DeskRegistration noah{QString(), "Noah Pop", "POP@example.com", ""};
        DeskResult result = awaitTask(standings->registerParticipant(kids, noah));
        QCOMPARE(result.outcome, ChangeOutcome::refused);
        QCOMPARE(result.question, DeskQuestion::sharedEmail);
        QCOMPARE(result.reason, QString("POP@example.com is already registered for Mara Pop in Open."));
        noah.sharedEmail = true;
        result = awaitTask(standings->registerParticipant(kids, noah));
        QVERIFY2(result.done(), qPrintable(result.reason));
        // The same child twice is refused, whatever is said yes to.
        noah.overCapacity = true;
        result = awaitTask(standings->registerParticipant(kids, noah));
        QCOMPARE(result.outcome, ChangeOutcome::refused);
        QCOMPARE(result.question, DeskQuestion::none);

        DeskRegistration ugo{QString(), "Ugo Ene", QString(), ""};
        result = awaitTask(standings->registerParticipant(open, ugo));
        QCOMPARE(result.question, DeskQuestion::overCapacity);
        QCOMPARE(result.reason, QString("Open has no seats left (1 of 1)."));
        ugo.overCapacity = true;
        result = awaitTask(standings->registerParticipant(open, ugo));
        QVERIFY2(result.done(), qPrintable(result.reason));

        // Noah, shown among the kids, would make Open three over one seat.
        awaitTask(standings->setSelectedCategory(kids));
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const QList<Participant> shownKids = standings->as<StandingsPageLoadedState>()->participants;
        QCOMPARE(shownKids.size(), 1);
        const std::optional<QString> asked = awaitTask(standings->fullCategoryQuestion(open, shownKids[0].userId));
        QCOMPARE(asked.value_or(QString()), QString("Open has no seats left (2 of 1). Move Noah Pop there anyway?"));
        QVERIFY(!awaitTask(standings->fullCategoryQuestion(kids, shownKids[0].userId)));

        // The log tells it by name and says why: two questions, then each
        // one taken.
        QStringList story;
        for (const ActivityRecord& record : ActivityLog::instance()->records(eventId))
            story.prepend(record.participant + ", " + record.detail + ", " + activityOutcomeText(record.outcome));
        QCOMPARE(
            story,
            QStringList({"Mara Pop, Open, done",
                         "Noah Pop, Kids \u2014 POP@example.com is already registered for Mara Pop in Open., refused",
                         "Noah Pop, Kids, done",
                         "Noah Pop, Kids \u2014 POP@example.com is already registered in Kids., refused",
                         "Ugo Ene, Open \u2014 Open has no seats left (1 of 1)., refused", "Ugo Ene, Open, done"}));
        ActivityLog::setInstance({});
    }

    // A card typed while the server is down: the lines wait as typed and go
    // once it is back, each once, and the standings add them up.
    void cardTypedWhileTheServerIsDown() {
        QTemporaryDir logDir;
        ActivityLog::setInstance(std::make_shared<ActivityLog>(logDir.filePath("activity.sqlite")));
        DeskServer desk;
        desk.open();
        if (QTest::currentTestFailed())
            return;
        auto& [e2e, user, eventId] = desk;

        // An event with one category, two routes of 100 (150 flashed) and
        // one walk-in.
        auto categoriesPage = CategoriesPageCubit::create(eventId, e2e.session);
        awaitTask(categoriesPage->fetchData());
        awaitTask(categoriesPage->addNewCategory());
        Category& open = categoriesPage->as<CategoriesPageLoadedState>()->categories().last();
        QVERIFY(awaitTask(categoriesPage->saveCategory(open, {"Open", QString(), "10", "0"})).done());
        auto routesPage = RoutesPageCubit::create(eventId, e2e.session, e2e.storage);
        awaitTask(routesPage->fetchData());
        addRoutes(*routesPage, eventId, 2);
        if (QTest::currentTestFailed())
            return;
        auto standings = StandingsPageCubit::create(eventId, e2e.session, e2e.storage);
        awaitTask(standings->fetchData());
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const QList<Category> categories = standings->as<StandingsPageLoadedState>()->categories;
        const DeskRegistration walkIn{QString(), "Mara Pop", "mara@example.com", ""};
        QVERIFY(awaitTask(standings->registerParticipant(categories[0], walkIn)).done());
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const Participant mara = standings->as<StandingsPageLoadedState>()->participants.value(0);
        const ParticipantDetail detail = awaitTask(standings->getParticipantDetails(mara.userId));

        QWidget window;
        window.resize(1280, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool closed = false;
        openCard(&window, categories, eventId, mara, detail, e2e.session, &closed);
        ScorecardChoice* first = nullptr;
        QTRY_VERIFY((first = window.findChild<ScorecardChoice*>("scorecardChoice0")));
        first->takeFocus();

        // Down: top on 1, flash on 2, then top on 2 after all.
        e2e.server.stop();
        for (const int key : {Qt::Key_T, Qt::Key_Down, Qt::Key_F, Qt::Key_T})
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        const auto mark = [&](int row) { return window.findChild<QLabel*>(QStringLiteral("cardSaving%1").arg(row)); };
        QTRY_COMPARE(mark(0)->text(), QString("\u2191"));
        QTRY_COMPARE(mark(1)->text(), QString("\u2191"));
        QVERIFY(window.findChild<ScorecardChoice*>("scorecardChoice1")->button("completed")->isChecked());
        QTRY_VERIFY(window.findChild<QLabel*>("scorecardNote")->text().startsWith("2 lines waiting to send"));

        // Back: both go by themselves.
        QVERIFY2(e2e.server.start(), qPrintable(e2e.server.output()));
        QTRY_COMPARE_WITH_TIMEOUT(mark(0)->text(), QString("\u2713"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(mark(1)->text(), QString("\u2713"), 20000);
        window.findChild<QWidget*>("participantDetailDialog")->close();
        QTRY_VERIFY(closed);
        QVERIFY(ScorecardOutbox::instance()->lines().isEmpty());

        // Two tops of 100: 200, and each line taken once.
        standings->reloadPage();
        QTRY_VERIFY(standings->is<StandingsPageLoadedState>());
        const QList<Participant> shown = standings->as<StandingsPageLoadedState>()->participants;
        QVERIFY2(shown.value(0).totalPointsVerbose.startsWith("200"), qPrintable(shown.value(0).totalPointsVerbose));
        QStringList done;
        for (const ActivityRecord& record : ActivityLog::instance()->records(eventId))
            if (record.action == "Enter card" && record.outcome == ActivityOutcome::done)
                done.prepend(record.detail);
        QCOMPARE(done, QStringList({"Boulder 1: top", "Boulder 2: top"}));
        const ParticipantDetail after = awaitTask(standings->getParticipantDetails(mara.userId));
        QStringList statuses;
        for (const RouteParticipantDetail& route : after.scoreboard.routes)
            statuses << route.status;
        QCOMPARE(statuses, QStringList({"completed", "completed"}));
        ActivityLog::setInstance({});
    }
};

QTEST_MAIN(TestDeskEndToEnd)
#include "test_desk_e2e.moc"
