// The scoreboard's holder against the scripted backend: the first load, the
// rotation through the categories (wrapping both ways, following categories
// that come and go) and through the pages of a long one, and what a failed
// load leaves on screen: the last good standings, their own time and the
// "connection lost" flag.
#include "BO/dates.h"
#include "await_task.h"
#include "cubits/scoreboard/scoreboard_cubit.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

Q_DECLARE_METATYPE(TestBackend::Reply)

namespace {
QJsonObject categoryJson(const QString& id, const QString& name) {
    return {{"id", id}, {"event_id", "42"}, {"name", name}, {"description", ""}, {"fee", "10"}, {"seats", "5"}};
}
QJsonObject participantJson(const QString& rank, const QString& name, const QString& points) {
    return {{"ranking", rank},
            {"user_id", "7" + rank},
            {"participant_name", name},
            {"participant_email", "a@example.com"},
            {"participant_phone", "0740"},
            {"total_points_verbose", points}};
}
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QJsonObject categories(const QStringList& ids) {
    QJsonArray data;
    for (const QString& id : ids)
        data.append(categoryJson(id, "Category " + id));
    return list(data);
}
// Standings whose one row names the category, so a test sees which one is shown.
TestBackend::Reply standingsOf(const QString& categoryId) {
    return rawReply(200, jsonBody(list({participantJson("1", "Leader of " + categoryId, "300 points")})));
}
TestBackend::Reply failure() {
    return rawReply(500, "{}");
}
// Standings of `count` rows named "<category>.<place>".
TestBackend::Reply rowsOf(const QString& categoryId, int count) {
    QJsonArray rows;
    for (int place = 1; place <= count; ++place)
        rows.append(participantJson(QString::number(place), categoryId + "." + QString::number(place),
                                    QString::number(1000 - place) + " points"));
    return rawReply(200, jsonBody(list(rows)));
}
// The event's summary; `visibility` empty: without the results' keys, as
// from a backend before them.
QJsonObject summary(const QString& visibility = {}, const QString& until = {}) {
    QJsonObject data{{"name", "Spring Cup"},
                     {"start_date", "2026-05-01 09:00"},
                     {"end_date", "2026-05-02 18:00"},
                     {"requires_checkin", "0"},
                     {"published", "1"},
                     {"categories", QJsonArray{}},
                     {"routes", QJsonArray{}},
                     {"scoring_type", "1"}};
    if (!visibility.isEmpty()) {
        data["results_visibility"] = visibility;
        data["results_hidden_until"] = until;
    }
    return {{"success", "true"}, {"data", data}};
}
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}
// Whether `timer` (a minute's interval) started its interval again while
// `since` ran: no more of it is gone than that. Without the restart, what was
// waited before (100 ms) is gone too. Timed so, a slow machine (Wine) that
// takes its time over the choice still passes.
bool restartedWithin(const QTimer& timer, const QElapsedTimer& since) {
    return timer.isActive() && timer.remainingTime() >= timer.interval() - since.elapsed() - 50;
}

} // namespace

class TestScoreboardCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<ManualClock> clock;
    const User ana{"tok-9", "17", "Ana"};

    std::shared_ptr<ScoreboardCubit> scoreboard() {
        return ScoreboardCubit::create(ana, "42", "Spring Cup", "https://example.com/badge.png", clock);
    }
    QString shownId(const ScoreboardCubit& cubit) const {
        return cubit.state().category ? cubit.state().category->id : QString();
    }
    QString shownLeader(const ScoreboardCubit& cubit) const {
        return cubit.state().standings.isEmpty() ? QString() : cubit.state().standings[0].participantName;
    }
    // The shown page as "<first row's name>-<last row's name> @<seconds of the
    // rotation's interval>", e.g. "5.16-5.21 @7".
    QString shownPage(const ScoreboardCubit& cubit) const {
        const ScoreboardState& state = cubit.state();
        const QString interval = " @" + QString::number(cubit.rotateTimer()->interval() / 1000);
        if (state.pageRowCount() == 0)
            return shownId(cubit) + ": none" + interval;
        const auto& first = state.standings[state.firstRow()];
        const auto& last = state.standings[state.firstRow() + state.pageRowCount() - 1];
        return first.participantName + "-" + last.participantName + interval;
    }
    QStringList askedCategories() const {
        QStringList ids;
        for (const auto& request : backend->requests("standings"))
            ids << request.field("category_id");
        return ids;
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        clock = std::make_shared<ManualClock>(at("2026-05-01T10:00:05"));
        backend->setJson("get_categories", categories({"5", "6", "7"}));
        backend->setReply("standings", standingsOf("any"));
        // Every other case runs against a summary without the results' keys:
        // the scoreboard shows the standings as it did before them.
        backend->setJson("get_event_summary", summary());
        backend->clearRequests();
    }

    // While the organisers hide the results the board says so in their
    // place and no standings are asked for; a "hidden until" time that
    // passes (the clock, at the refresh timer's next load) brings them back,
    // as does the organisers' "shown". A summary that fails keeps the last
    // word; one that never loaded (a backend without it) shows the results.
    void hiddenResults_data() {
        QTest::addColumn<QString>("visibility");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("note");
        QTest::newRow("hidden") << "hidden"
                                << ""
                                << "Results are hidden until the organisers show them";
        QTest::newRow("hidden until later today") << "hidden_until"
                                                  << "2026-05-01 12:30"
                                                  << "Results are hidden until 12:30";
        QTest::newRow("hidden until tomorrow") << "hidden_until"
                                               << "2026-05-02 08:00"
                                               << "Results are hidden until 02.05.2026 08:00";
    }
    void hiddenResults() {
        QFETCH(QString, visibility);
        QFETCH(QString, until);
        QFETCH(QString, note);
        backend->setReply("standings", standingsOf("5"));
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        QCOMPARE(shownLeader(*cubit), QString("Leader of 5"));
        QCOMPARE(cubit->state().hiddenNote, QString());
        QCOMPARE(backend->requests("get_event_summary")[0].field("event_id"), QString("42"));

        // Hidden: the note, and nothing of the rankings held or asked for.
        backend->setJson("get_event_summary", summary(visibility, until));
        backend->clearRequests();
        awaitTask(cubit->refresh());
        QCOMPARE(cubit->state().hiddenNote, note);
        QVERIFY(cubit->state().standings.isEmpty());
        QVERIFY(!cubit->state().category);
        QVERIFY(!cubit->state().connectionLost);
        awaitTask(cubit->turn());
        QCOMPARE(cubit->state().hiddenNote, note);
        QVERIFY(backend->requests("standings").isEmpty());

        // A failed summary keeps it hidden, marked as lost.
        backend->setReply("get_event_summary", failure());
        awaitTask(cubit->refresh());
        QCOMPARE(cubit->state().hiddenNote, note);
        QVERIFY(cubit->state().connectionLost);
        QVERIFY(backend->requests("standings").isEmpty());
        backend->setJson("get_event_summary", summary(visibility, until));

        // Time passes: a minute before the time it stays, at it the results come back.
        if (visibility == "hidden_until") {
            clock->set(readDate(until).addSecs(-60));
            awaitTask(cubit->refresh());
            // On that day the note gives the time alone.
            QCOMPARE(cubit->state().hiddenNote, "Results are hidden until " + until.mid(11));
            clock->set(readDate(until));
        } else {
            backend->setJson("get_event_summary", summary("shown"));
        }
        awaitTask(cubit->refresh());
        QCOMPARE(cubit->state().hiddenNote, QString());
        QCOMPARE(shownLeader(*cubit), QString("Leader of 5"));
        QVERIFY(!cubit->state().connectionLost);
    }

    void summaryThatNeverLoadsShowsTheResults() {
        backend->setReply("get_event_summary", rawReply(404, "{}"));
        backend->setReply("standings", standingsOf("5"));
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        QCOMPARE(shownLeader(*cubit), QString("Leader of 5"));
        QCOMPARE(cubit->state().hiddenNote, QString());
        QVERIFY(!cubit->state().connectionLost);
    }

    void firstLoadShowsTheFirstCategory() {
        backend->setReply("standings", standingsOf("5"));
        auto cubit = scoreboard();
        QCOMPARE(cubit->state().eventName, QString("Spring Cup"));
        QVERIFY(!cubit->state().category);
        awaitTask(cubit->refresh());

        const ScoreboardState& state = cubit->state();
        QCOMPARE(shownId(*cubit), QString("5"));
        QCOMPARE(state.categoryNumber, 1);
        QCOMPARE(state.categoryCount, 3);
        QCOMPARE(shownLeader(*cubit), QString("Leader of 5"));
        QCOMPARE(state.lastUpdated, clock->now());
        QVERIFY(!state.connectionLost);
        QVERIFY(!state.noCategories);
        const auto asked = backend->requests("standings");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].field("event_id"), QString("42"));
        QCOMPARE(asked[0].field("token"), QString("tok-9"));
        QCOMPARE(backend->requests("get_categories").size(), 1);

        // A refresh asks for the same category again, not for the categories.
        awaitTask(cubit->refresh());
        QCOMPARE(askedCategories(), QStringList({"5", "5"}));
        QCOMPARE(backend->requests("get_categories").size(), 1);
    }

    // Steps from the first category, one after another; each move loads the
    // categories again.
    void movesWrapAround_data() {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("forward to the end and round") << QList<int>{1, 1, 1} << QStringList{"6", "7", "5"};
        QTest::newRow("back from the first") << QList<int>{-1, -1} << QStringList{"7", "6"};
        QTest::newRow("there and back") << QList<int>{1, -1} << QStringList{"6", "5"};
    }
    void movesWrapAround() {
        QFETCH(QList<int>, steps);
        QFETCH(QStringList, shown);
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        QStringList seen;
        for (int step : steps) {
            awaitTask(cubit->moveCategory(step));
            seen << shownId(*cubit);
        }
        QCOMPARE(seen, shown);
        QCOMPARE(backend->requests("get_categories").size(), 1 + steps.size());
    }

    // The categories are read again on a move: the next one is found from
    // the shown one in the fresh list; the first when the shown one is gone.
    void movesFollowTheCategoriesOfNow_data() {
        QTest::addColumn<QStringList>("fresh");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("count");
        QTest::newRow("one added after the shown") << QStringList{"5", "9", "6", "7"} << "9" << 4;
        QTest::newRow("the next removed") << QStringList{"5", "7"} << "7" << 2;
        QTest::newRow("the shown removed") << QStringList{"6", "7"} << "6" << 2;
    }
    void movesFollowTheCategoriesOfNow() {
        QFETCH(QStringList, fresh);
        QFETCH(QString, next);
        QFETCH(int, count);
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        backend->setJson("get_categories", categories(fresh));
        awaitTask(cubit->moveCategory(1));
        QCOMPARE(shownId(*cubit), next);
        QCOMPARE(cubit->state().categoryCount, count);
    }

    void eventWithoutCategories() {
        backend->setJson("get_categories", list({}));
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        QVERIFY(cubit->state().noCategories);
        QVERIFY(!cubit->state().category);
        QVERIFY(!cubit->state().connectionLost);
        QVERIFY(backend->requests("standings").isEmpty());

        // A category added later is shown at the next refresh.
        backend->setJson("get_categories", categories({"5"}));
        awaitTask(cubit->refresh());
        QCOMPARE(shownId(*cubit), QString("5"));
        QVERIFY(!cubit->state().noCategories);
    }

    // A failed refresh keeps the shown standings and their time; the next
    // good one clears the note.
    void failedRefreshKeepsTheLastStandings_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::newRow("server error") << "standings" << failure();
        QTest::newRow("signed out") << "standings" << rawReply(401, "{}");
        QTest::newRow("not JSON") << "standings" << rawReply(200, "<html>");
        QTest::newRow("wrong shape") << "standings" << rawReply(200, R"({"success":"true","data":{}})");
    }
    void failedRefreshKeepsTheLastStandings() {
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        backend->setReply("standings", standingsOf("5"));
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        const ScoreboardState good = cubit->state();

        clock->advance(10'000);
        backend->setReply(operation, reply);
        awaitTask(cubit->refresh());
        ScoreboardState expected = good;
        expected.connectionLost = true;
        QCOMPARE(cubit->state(), expected);

        clock->advance(10'000);
        backend->setReply("standings", standingsOf("5"));
        awaitTask(cubit->refresh());
        QVERIFY(!cubit->state().connectionLost);
        QCOMPARE(cubit->state().lastUpdated, clock->now());
    }

    void failureBeforeAnythingLoaded() {
        backend->setReply("get_categories", failure());
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        QVERIFY(cubit->state().connectionLost);
        QVERIFY(!cubit->state().category);
        QVERIFY(!cubit->state().lastUpdated.isValid());
        QCOMPARE(cubit->state().eventName, QString("Spring Cup"));
    }

    // A move that fails goes on to the next category when its standings
    // were loaded before (shown with the time they were loaded), else stays.
    void failedMoveShowsWhatItKnows() {
        backend->setReply("standings", standingsOf("5"));
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        const QDateTime firstLoad = clock->now();
        clock->advance(15'000);
        backend->setReply("standings", standingsOf("6"));
        awaitTask(cubit->moveCategory(1));
        QCOMPARE(shownLeader(*cubit), QString("Leader of 6"));
        clock->advance(15'000);

        // Category 7 was never loaded: 6 stays, marked.
        backend->setReply("standings", failure());
        awaitTask(cubit->moveCategory(1));
        QCOMPARE(shownId(*cubit), QString("6"));
        QCOMPARE(shownLeader(*cubit), QString("Leader of 6"));
        QVERIFY(cubit->state().connectionLost);

        // The categories fail too; back to 5, which was loaded first.
        backend->setReply("get_categories", failure());
        awaitTask(cubit->moveCategory(-1));
        QCOMPARE(shownId(*cubit), QString("5"));
        QCOMPARE(shownLeader(*cubit), QString("Leader of 5"));
        QCOMPARE(cubit->state().lastUpdated, firstLoad);
        QVERIFY(cubit->state().connectionLost);
    }

    // A refresh asked for while a slow move runs waits for it; the move is
    // not lost, and the refresh then loads the category moved to.
    void requestsDuringALoadRunAfterIt() {
        auto cubit = scoreboard();
        awaitTask(cubit->refresh());
        backend->clearRequests();
        TestBackend::Reply slow = standingsOf("6");
        slow.headDelayMs = 300;
        backend->queueReply("standings", slow);
        backend->setReply("standings", standingsOf("6"));

        auto move = cubit->moveCategory(1);
        (void)cubit->refresh();
        (void)cubit->chooseCategory(1);
        awaitTask(std::move(move));
        QTRY_COMPARE(askedCategories(), QStringList({"6", "7"}));
        QTRY_COMPARE(shownId(*cubit), QString("7"));
    }

    // A backend that takes the request and never answers: the load fails
    // after the limit instead of holding up every later one.
    void silentBackendCountsAsLost() {
        auto cubit = ScoreboardCubit::create(ana, "42", "Spring Cup", QString(), clock, std::chrono::milliseconds(200));
        awaitTask(cubit->refresh());
        QVERIFY(!cubit->state().connectionLost);
        TestBackend::Reply silent = standingsOf("5");
        silent.headDelayMs = 3000;
        backend->queueReply("standings", silent);
        QElapsedTimer waited;
        waited.start();
        awaitTask(cubit->refresh());
        QVERIFY(waited.elapsed() < 2500);
        QVERIFY(cubit->state().connectionLost);
        QCOMPARE(shownLeader(*cubit), QString("Leader of any"));
        awaitTask(cubit->refresh());
        QVERIFY(!cubit->state().connectionLost);
    }

    void timersRefreshAndRotate() {
        auto cubit = scoreboard();
        cubit->start(std::chrono::milliseconds(40), std::chrono::milliseconds(150), std::chrono::milliseconds(90));
        QCOMPARE(cubit->refreshTimer()->interval(), 40);
        QCOMPARE(cubit->rotateTimer()->interval(), 150);
        QTRY_COMPARE(shownId(*cubit), QString("6"));
        QTRY_COMPARE(shownId(*cubit), QString("7"));
        // Refreshes in between: more standings than categories were asked for.
        QTRY_VERIFY(backend->requests("standings").size() > backend->requests("get_categories").size());
        cubit->stop();
        QVERIFY(!cubit->refreshTimer()->isActive());
        QVERIFY(!cubit->rotateTimer()->isActive());

        // The user's choice starts the rotation's interval again.
        cubit->start(std::chrono::hours(1), std::chrono::seconds(60), std::chrono::seconds(60));
        QTest::qWait(100);
        QElapsedTimer choosing;
        choosing.start();
        awaitTask(cubit->chooseCategory(1));
        QVERIFY(restartedWithin(*cubit->rotateTimer(), choosing));
        cubit->stop();
    }

    // The rotation, driven a turn at a time (what its timer runs), through
    // categories of `sizes` rows ("5", "6", ...) at 15 rows a page, from the
    // first load. Steps: "turn"; "refresh N" (the shown category has N rows
    // at a refresh); "rows N" (a page holds N rows); "failed turn" (the next
    // load fails). Each shown page reads "<first>-<last> @<seconds of the
    // rotation's interval>": 20 for a category on one page, 7 for each page
    // of a longer one.
    void pagesThenCategories_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("fits on one page") << QList<int>{10, 4} << QStringList{"turn", "turn", "turn"}
                                          << QStringList{"5.1-5.10 @20", "6.1-6.4 @20", "5.1-5.10 @20", "6.1-6.4 @20"};
        QTest::newRow("exactly one page") << QList<int>{15, 3} << QStringList{"turn", "turn"}
                                          << QStringList{"5.1-5.15 @20", "6.1-6.3 @20", "5.1-5.15 @20"};
        QTest::newRow("two pages") << QList<int>{21, 3} << QStringList{"turn", "turn", "turn", "turn"}
                                   << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "6.1-6.3 @20", "5.1-5.15 @7",
                                                  "5.16-5.21 @7"};
        QTest::newRow("three pages, then two")
            << QList<int>{31, 16} << QStringList{"turn", "turn", "turn", "turn", "turn"}
            << QStringList{"5.1-5.15 @7", "5.16-5.30 @7", "5.31-5.31 @7", "6.1-6.15 @7", "6.16-6.16 @7", "5.1-5.15 @7"};
        QTest::newRow("one category of two pages")
            << QList<int>{21} << QStringList{"turn", "turn", "turn"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5.1-5.15 @7", "5.16-5.21 @7"};
        QTest::newRow("a category with no rows")
            << QList<int>{0, 16} << QStringList{"turn", "turn", "turn"}
            << QStringList{"5: none @20", "6.1-6.15 @7", "6.16-6.16 @7", "5: none @20"};
        QTest::newRow("refresh on page 2 keeps it")
            << QList<int>{21, 3} << QStringList{"turn", "refresh 21", "refresh 25", "turn"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5.16-5.21 @7", "5.16-5.25 @7", "6.1-6.3 @20"};
        QTest::newRow("refresh shrinking the list on the last page")
            << QList<int>{31, 3} << QStringList{"turn", "turn", "refresh 28", "refresh 20", "turn", "turn"}
            << QStringList{"5.1-5.15 @7",  "5.16-5.30 @7", "5.31-5.31 @7", "5.16-5.28 @7",
                           "5.16-5.20 @7", "6.1-6.3 @20",  "5.1-5.15 @7"};
        QTest::newRow("refresh shrinking the list to one page")
            << QList<int>{21, 3} << QStringList{"turn", "refresh 12", "turn"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5.1-5.12 @20", "6.1-6.3 @20"};
        QTest::newRow("refresh emptying the list")
            << QList<int>{21, 3} << QStringList{"turn", "refresh 0", "refresh 21"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5: none @20", "5.1-5.15 @7"};
        QTest::newRow("fewer rows a page keep the first shown row on screen")
            << QList<int>{21, 3} << QStringList{"turn", "rows 10", "turn", "rows 15"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5.11-5.20 @7", "5.21-5.21 @7", "5.16-5.21 @7"};
        QTest::newRow("more rows a page than the category has")
            << QList<int>{21, 3} << QStringList{"turn", "rows 30", "turn"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5.1-5.21 @20", "6.1-6.3 @20"};
        QTest::newRow("a failed move starts the shown category over")
            << QList<int>{21, 3} << QStringList{"turn", "failed turn", "turn"}
            << QStringList{"5.1-5.15 @7", "5.16-5.21 @7", "5.1-5.15 @7", "5.16-5.21 @7"};
    }
    void pagesThenCategories() {
        QFETCH(QList<int>, sizes);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QStringList ids;
        QHash<QString, int> rows;
        for (int size : sizes) {
            ids << QString::number(5 + ids.size());
            rows.insert(ids.last(), size);
        }
        backend->setJson("get_categories", categories(ids));
        // The standings of the category the next load asks for.
        const auto answerFor = [&](const QString& id) { backend->setReply("standings", rowsOf(id, rows[id])); };

        auto cubit = scoreboard();
        cubit->setRowsPerPage(15);
        answerFor(ids[0]);
        cubit->start(std::chrono::hours(1), std::chrono::seconds(20), std::chrono::seconds(7));
        QTRY_VERIFY(cubit->state().category); // the first load
        QStringList seen{shownPage(*cubit)};
        for (const QString& step : steps) {
            const QString id = shownId(*cubit);
            const QString number = step.section(' ', 1);
            if (step == "turn" || step == "failed turn") {
                const ScoreboardState& state = cubit->state();
                const bool moves = state.page + 1 >= state.pageCount();
                answerFor(moves ? ids[(ids.indexOf(id) + 1) % ids.size()] : id);
                if (step == "failed turn")
                    backend->setReply("standings", failure());
                awaitTask(cubit->turn());
            } else if (step.startsWith("refresh ")) {
                rows[id] = number.toInt();
                answerFor(id);
                awaitTask(cubit->refresh());
            } else if (step.startsWith("rows ")) {
                cubit->setRowsPerPage(number.toInt());
            }
            seen << shownPage(*cubit);
        }
        cubit->stop();
        QCOMPARE(seen, shown);
    }

    // A page turn loads nothing: the rows are those of the last load.
    void aPageTurnLoadsNothing() {
        backend->setReply("standings", rowsOf("5", 21));
        auto cubit = scoreboard();
        cubit->setRowsPerPage(15);
        awaitTask(cubit->refresh());
        backend->clearRequests();
        awaitTask(cubit->turn());
        QCOMPARE(cubit->state().page, 1);
        QVERIFY(backend->requests().isEmpty());
    }

    // The user's page choice stays within the category and starts the
    // rotation's interval again; a refresh then keeps the chosen page.
    void choosePageStaysWithinTheCategory() {
        backend->setReply("standings", rowsOf("5", 40));
        auto cubit = scoreboard();
        cubit->setRowsPerPage(15);
        cubit->start(std::chrono::hours(1), std::chrono::seconds(60), std::chrono::seconds(60));
        QTRY_COMPARE(cubit->state().pageCount(), 3);
        QList<int> pages;
        for (int step : {-1, 1, 1, 1, -1}) {
            cubit->choosePage(step);
            pages << cubit->state().page;
        }
        QCOMPARE(pages, (QList<int>{0, 1, 2, 2, 1}));
        QTest::qWait(100);
        QElapsedTimer choosing;
        choosing.start();
        cubit->choosePage(1);
        QVERIFY(restartedWithin(*cubit->rotateTimer(), choosing));
        awaitTask(cubit->refresh());
        QCOMPARE(cubit->state().page, 2);
        QCOMPARE(shownId(*cubit), QString("5"));
        cubit->stop();
    }
};

QTEST_GUILESS_MAIN(TestScoreboardCubit)
#include "test_scoreboard_cubit.moc"
