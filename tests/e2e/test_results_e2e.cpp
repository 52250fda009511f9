// The results pages' holders against the reference backend with the demo
// event: a rejected route lowers the participant's points in the standings,
// a disqualified participant stays at their end as "DQ", and undoing it
// gives the standings back as they were.
#include "await_task.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "signed_in_server.h"

#include <QtTest>

#include <algorithm>

namespace {
// Signs in once, then follows a single climber through two holders: the standings page, where
// routes and participants are acted on, and the milestones reached page, which is loaded last for
// the same event. The test is one chain in which each stage uses what the stage before left
// behind: busiest category, climber with a logged route, rejection, disqualification. After a
// reload the test takes the loaded state from the page again, and it carries ids and texts across
// as copies. findParticipant() looks people up by user id, so a changed ranking does not matter.
EventDetails eventNamed(const QString& name) {
    EventDetails event;
    event.name = name;
    return event;
}
// The result points into state.participants, so it is good only as long as that state and its list
// stay as they are. Null means that no row has the user id.
const Participant* findParticipant(const StandingsPageLoadedState& state, const QString& userId) {
    const auto found = std::find_if(state.participants.begin(), state.participants.end(),
                                    [&](const Participant& p) { return p.userId == userId; });
    return found == state.participants.end() ? nullptr : &*found;
}
} // namespace

class TestResultsEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void rejectThenDisqualify() {
        SignedInServer e2e;
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));

        auto page = StandingsPageCubit::create("1", e2e.session, e2e.storage);
        awaitTask(page->fetchData());
        const auto* loaded = page->as<StandingsPageLoadedState>();
        QVERIFY(loaded);
        // The category with the most participants.
        Category busiest = loaded->selectedCategory;
        int most = int(loaded->participants.size());
        const QList<Category> categories = loaded->categories;
        for (const Category& category : categories) {
            awaitTask(page->setSelectedCategory(category));
            QTRY_VERIFY(page->is<StandingsPageLoadedState>());
            const int count = int(page->as<StandingsPageLoadedState>()->participants.size());
            if (count > most) {
                most = count;
                busiest = category;
            }
        }
        QVERIFY2(most >= 2, "the demo event needs two participants in one category");
        awaitTask(page->setSelectedCategory(busiest));
        QTRY_VERIFY(page->is<StandingsPageLoadedState>());
        loaded = page->as<StandingsPageLoadedState>();

        // A participant with a logged route.
        QString climber;
        QString routeId;
        ParticipantDetail before;
        for (const Participant& participant : loaded->participants) {
            before = awaitTask(page->getParticipantDetails(participant.userId));
            const auto logged = std::find_if(
                before.scoreboard.routes.begin(), before.scoreboard.routes.end(),
                [](const RouteParticipantDetail& r) { return r.status == "flashed" || r.status == "completed"; });
            if (logged != before.scoreboard.routes.end()) {
                climber = participant.userId;
                routeId = logged->id;
                break;
            }
        }
        QVERIFY2(!climber.isEmpty(), "no participant of the demo event logged a route");
        const QString pointsBefore = findParticipant(*loaded, climber)->totalPointsVerbose;

        QVERIFY(awaitTask(page->rejectRoute(routeId, climber)).done());
        page->reloadPage();
        QTRY_VERIFY(page->is<StandingsPageLoadedState>());
        loaded = page->as<StandingsPageLoadedState>();
        const Participant* after = findParticipant(*loaded, climber);
        QVERIFY(after);
        QVERIFY2(after->totalPointsVerbose != pointsBefore, qPrintable(after->totalPointsVerbose));
        const ParticipantDetail rejected = awaitTask(page->getParticipantDetails(climber));
        QVERIFY(rejected.scoreboard.totalPoints && before.scoreboard.totalPoints);
        QVERIFY2(rejected.scoreboard.totalPoints->toLongLong() < before.scoreboard.totalPoints->toLongLong(),
                 qPrintable(*rejected.scoreboard.totalPoints + " after " + *before.scoreboard.totalPoints));

        // The leader is disqualified: the others move up, the leader stays
        // at the end as "DQ" with the same points, and the details say so.
        const QList<Participant> ranked = loaded->participants;
        QVERIFY(ranked.size() >= 2);
        const Participant leader = ranked.first();
        QVERIFY(!leader.disqualified);
        QVERIFY(awaitTask(page->disqualifyParticipant(leader.userId)).done());
        page->reloadPage();
        QTRY_VERIFY(page->is<StandingsPageLoadedState>());
        loaded = page->as<StandingsPageLoadedState>();
        QCOMPARE(loaded->participants.size(), ranked.size());
        const Participant last = loaded->participants.last();
        QCOMPARE(last.userId, leader.userId);
        QCOMPARE(last.ranking, QString("DQ"));
        QVERIFY(last.disqualified);
        QCOMPARE(last.totalPointsVerbose, leader.totalPointsVerbose);
        QCOMPARE(loaded->participants.first().userId, ranked[1].userId);
        QCOMPARE(loaded->participants.first().ranking, QString("1"));
        const ParticipantDetail dq = awaitTask(page->getParticipantDetails(leader.userId));
        QVERIFY(dq.disqualified);
        QCOMPARE(dq.scoreboard.ranking, std::optional<QString>("DQ"));
        // The overview counts the category's climbers as the standings list them.
        auto overview = DashboardPageCubit::create("1", e2e.session);
        awaitTask(overview->fetchData());
        QVERIFY(overview->is<DashboardPageLoadedState>());
        const QList<EventCategory> counted = overview->as<DashboardPageLoadedState>()->eventDetails.categories;
        const auto shown = std::find_if(counted.begin(), counted.end(),
                                        [&](const EventCategory& c) { return c.categoryName == busiest.name; });
        QVERIFY(shown != counted.end());
        QCOMPARE(shown->participantCount, QString::number(loaded->participants.size()));

        // Undone, the standings are as they were.
        QVERIFY(awaitTask(page->reinstateParticipant(leader.userId)).done());
        page->reloadPage();
        QTRY_VERIFY(page->is<StandingsPageLoadedState>());
        QCOMPARE(page->as<StandingsPageLoadedState>()->participants, ranked);
        QVERIFY(!awaitTask(page->getParticipantDetails(leader.userId)).disqualified);
        // Undoing it again is refused with the backend's reason.
        const ChangeResult again = awaitTask(page->reinstateParticipant(leader.userId));
        QCOMPARE(int(again.outcome), int(ChangeOutcome::refused));
        QCOMPARE(again.reason, QString("The participant is not disqualified."));

        // The milestones reached page loads for the same event.
        auto reached = MilestonesReachedPageCubit::create("1", eventNamed("Demo"), e2e.session);
        awaitTask(reached->fetchData());
        QVERIFY(reached->is<MilestonesReachedPageLoadedState>() || reached->is<MilestonesReachedPageErrorState>());
        if (const auto* error = reached->as<MilestonesReachedPageErrorState>())
            QCOMPARE(error->message, QString("Add a milestone first!"));
    }
};

QTEST_GUILESS_MAIN(TestResultsEndToEnd)
#include "test_results_e2e.moc"
