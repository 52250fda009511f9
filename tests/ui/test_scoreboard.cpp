// The scoreboard window and its process: which rows a refresh repaints, the
// rows that fit, the pages of a long category with their indicator, the rows
// as assistive technology lists them, the texts at its foot, its keys, the
// hand-over of the user on standard input, its command line (the intervals,
// never the token).
#include "await_task.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/scoreboard/scoreboard_board.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "pages/scoreboard/scoreboard_window.h"
#include "process_command_line.h"
#include "test_backend.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QProcess>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <signal.h>
#endif

namespace {

// The texts differ from line to line, so a moved or changed line is noticeable. Index 7, for
// example, holds place 8, "Climber 8" and "992 points".
QList<ScoreboardLine> linesOf(int count) {
    QList<ScoreboardLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.append(
            {QString::number(i), QStringLiteral("Climber %1").arg(i), QStringLiteral("%1 points").arg(1000 - i)});
    return lines;
}

// Collects the regions the watched widget paints.
class PaintRecorder : public QObject {
public:
    // One entry per paint event, in order of arrival. A single update may be spread over several
    // entries, so compare their union.
    QList<QRegion> regions;
    // Returning false passes the event on, so the widget still paints as usual. The cast is valid
    // because the type has been checked.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QJsonObject categoryJson(const QString& id, const QString& name) {
    return {{"id", id}, {"event_id", "42"}, {"name", name}, {"description", ""}, {"fee", "10"}, {"seats", "5"}};
}
QJsonObject participantJson(const QString& rank, const QString& name, const QString& points = "300 points") {
    return {{"ranking", rank},
            {"user_id", "70"},
            {"participant_name", name},
            {"participant_email", "ana@example.com"},
            {"participant_phone", "0740 000 000"},
            {"total_points_verbose", points}};
}
// Standings of `count` climbers, "Climber N" with 1000 - N points; the
// points of the one placed `changed` (from 1) are "999 points".
QJsonObject climbers(int count, int changed = 0) {
    QJsonArray rows;
    for (int place = 1; place <= count; ++place)
        rows.append(participantJson(QString::number(place), QStringLiteral("Climber %1").arg(place),
                                    QStringLiteral("%1 points").arg(place == changed ? 999 : 1000 - place)));
    return list(rows);
}

// The accessible names of the board's children, and its description.
QStringList accessibleRows(ScoreboardBoard* board) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(board);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* row = list->child(i);
        if (!row || row->role() != QAccessible::ListItem || list->indexOfChild(row) != i || row->parent() != list ||
            !row->isValid())
            return {QStringLiteral("a wrong child %1").arg(i)};
        names << row->text(QAccessible::Name);
    }
    return names;
}

// Sets just the three fields that the hand-over tests read back: id, name and badge.
GymEvent springCup() {
    GymEvent event;
    event.id = "42";
    event.name = "Spring Cup";
    event.badge = "https://127.0.0.1:1/app/uploads/events/spring.png";
    return event;
}

struct RunResult {
    QProcess::ExitStatus status;
    int exitCode;
    QByteArray errors;
    QByteArray output;
};

// Runs the program with `arguments`, `input` on its standard input, on the
// offscreen platform, or on the X11 one without a display when `noDisplay`.
RunResult runTopout(const QStringList& arguments, const QByteArray& input, bool noDisplay = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       noDisplay ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    if (noDisplay) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOPOUT_BINARY), arguments);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitStatus(), process.exitCode(), process.readAllStandardError(), process.readAllStandardOutput()};
}

void snapshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (dir.isEmpty())
        return;
    if (widget->layout()) // labels whose text just changed get their new width first
        widget->layout()->activate();
    widget->grab().save(dir + "/" + name + ".png");
}

} // namespace

class TestScoreboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // The token is a distinctive string, so the tests can search error texts and a command line
    // for it.
    const User ana{"tok-secret-9", "17", "Ana"};

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    // After the board is painted once, a new set of lines repaints exactly
    // the rows on screen whose text changed.
    void refreshRepaintsOnlyChangedRows_data() {
        // The column names and types must match the QFETCH calls in the test, which looks its
        // values up by them.
        QTest::addColumn<QList<ScoreboardLine>>("next");
        QTest::addColumn<QList<int>>("repainted");
        QList<ScoreboardLine> same = linesOf(20);
        QList<ScoreboardLine> twoSwapped = linesOf(20);
        // The whole line moves, its place included, so both rows differ from what was painted
        // before.
        twoSwapped.swapItemsAt(3, 4);
        QList<ScoreboardLine> pointsOfOne = linesOf(20);
        // This row showed "992 points" before, so one text of one row changes.
        pointsOfOne[7].points = "999 points";
        QList<ScoreboardLine> belowTheFold = linesOf(20);
        // Index 18 is below the last visible row, 14, so the change must cause no painting.
        belowTheFold[18].name = "Someone else";
        // Rows 10 to 14 lose their text and have to be painted once more to clear them. Rows 15 to
        // 19 were never on screen.
        QList<ScoreboardLine> oneLess = linesOf(10);
        QTest::newRow("nothing changed") << same << QList<int>{};
        QTest::newRow("two places swapped") << twoSwapped << QList<int>{3, 4};
        QTest::newRow("points of one") << pointsOfOne << QList<int>{7};
        QTest::newRow("a row that does not fit") << belowTheFold << QList<int>{};
        QTest::newRow("fewer rows") << oneLess << QList<int>{10, 11, 12, 13, 14};
    }
    void refreshRepaintsOnlyChangedRows() {
        QFETCH(QList<ScoreboardLine>, next);
        QFETCH(QList<int>, repainted);
        ScoreboardBoard board;
        board.resize(800, 600); // 15 rows of 40
        board.setLines(linesOf(20));
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.visibleRowCount(), 15);
        PaintRecorder recorder;
        // Lets the paints caused by showing the window finish before the recorder is attached, so
        // they aren't counted as part of the refresh.
        QTest::qWait(50);
        board.installEventFilter(&recorder);

        board.setLines(next);
        QRegion expected;
        for (int row : repainted)
            expected += board.rowRect(row);
        // No paint event will come to wait for here, so the test lets time pass and then checks
        // that none was recorded.
        if (expected.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(recorder.regions.size(), 0);
        } else {
            QTRY_VERIFY(!recorder.regions.isEmpty());
            // The changed rows may arrive in one event or in several, so the regions are joined
            // before comparing.
            QRegion painted;
            for (const QRegion& region : recorder.regions)
                painted += region;
            // Exact equality works both ways: a changed row left out fails, and so does an
            // unchanged row painted needlessly.
            QCOMPARE(painted, expected);
        }
        // The new lines are stored even where nothing was painted, as with the change below the
        // last visible row.
        QCOMPARE(board.lines(), next);
    }

    // Whole rows only, a 15th of the height each but never under 32.
    void rowsThatFit_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("shown");
        // 1080 / 15 = 72 is above the minimum, so 15 rows fit. In the next case the four lines set
        // the limit, not the height.
        QTest::newRow("full HD, long list") << 1080 << 60 << 15;
        QTest::newRow("full HD, short list") << 1080 << 4 << 4;
        // 200 / 15 is about 13, so the minimum of 32 applies, and 200 / 32 leaves room for 6 whole
        // rows.
        QTest::newRow("small window") << 200 << 60 << 6;
        // At a height of 20 not even one row of 32 fits, and a partial row is not counted.
        QTest::newRow("no room") << 20 << 60 << 0;
    }
    void rowsThatFit() {
        QFETCH(int, height);
        QFETCH(int, lines);
        QFETCH(int, shown);
        ScoreboardBoard board;
        board.resize(1000, height);
        board.setLines(linesOf(lines));
        QCOMPARE(board.visibleRowCount(), shown);
        // Holds even when no row fits: the height is not squeezed to suit a tiny window.
        QVERIFY(board.rowRect(0).height() >= 32);
        // bottom() is the last pixel line inside the rectangle, so a row that ends exactly at the
        // edge gives height - 1. With no rows there is no last one to check.
        if (shown > 0)
            QVERIFY(board.rowRect(shown - 1).bottom() < height);
    }

    // The window against the scripted backend: the foot's texts, the note
    // after a failure, and the keys.
    void windowShowsTheStateAndTakesItsKeys() {
        backend->setJson("get_categories", list({categoryJson("5", "Women"), categoryJson("6", "Men")}));
        backend->setJson("standings", list({participantJson("1", "Ana Pop"), participantJson("2", "Ioana Marin")}));
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 5, 1), QTime(10, 0, 5)));
        auto cubit = ScoreboardCubit::create(ana, "42", "Spring Cup", QString(), clock);
        ScoreboardWindow window(cubit);
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* lastUpdated = window.findChild<QLabel*>("scoreboardLastUpdated");
        auto* lost = window.findChild<QLabel*>("connectionLost");
        auto* category = window.findChild<QLabel*>("scoreboardCategory");
        QCOMPARE(window.findChild<QLabel*>("scoreboardEventName")->text(), QString("Spring Cup"));
        QCOMPARE(window.board()->message(), QString("Waiting for the standings\u2026"));
        QCOMPARE(lastUpdated->text(), QString());

        awaitTask(cubit->refresh());
        QCOMPARE(category->text(), QString("Women  \u00b7  1 / 2"));
        QCOMPARE(window.board()->lines().size(), 2);
        QCOMPARE(window.board()->lines()[1], (ScoreboardLine{"2", "Ioana Marin", "300 points"}));
        // Read out by assistive technology as shown, a list item a row; on
        // one page, with no page to name.
        QCOMPARE(accessibleRows(window.board()), QStringList({"1, Ana Pop, 300 points", "2, Ioana Marin, 300 points"}));
        QCOMPARE(window.board()->accessibleDescription(), QString());
        QVERIFY(window.findChild<QLabel*>("scoreboardPage")->isHidden());
        QCOMPARE(lastUpdated->text(), QString("Last updated 10:00:05"));
        QVERIFY(lost->isHidden());
        snapshot(&window, "scoreboard");

        // The backend goes away: the standings and their time stay.
        clock->advance(10'000);
        backend->setReply("standings", rawReply(502, "{}"));
        awaitTask(cubit->refresh());
        QVERIFY(lost->isVisible());
        QCOMPARE(lost->text(), QString("connection lost"));
        QCOMPARE(lastUpdated->text(), QString("Last updated 10:00:05"));
        QCOMPARE(window.board()->lines().size(), 2);
        snapshot(&window, "scoreboard_connection_lost");
        backend->setJson("standings", list({participantJson("1", "Ana Pop")}));

        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_COMPARE(category->text(), QString("Men  \u00b7  2 / 2"));
        QVERIFY(lost->isHidden());
        QTest::keyClick(&window, Qt::Key_Left);
        QTRY_COMPARE(category->text(), QString("Women  \u00b7  1 / 2"));

        // The organisers hide the results until 12:30: the board says so in
        // their place, read out as its description, until the time passes.
        QJsonObject hidden{{"name", "Spring Cup"},
                           {"start_date", "2026-05-01 09:00"},
                           {"end_date", "2026-05-01 18:00"},
                           {"requires_checkin", "0"},
                           {"published", "1"},
                           {"categories", QJsonArray{}},
                           {"routes", QJsonArray{}},
                           {"scoring_type", "1"},
                           {"results_visibility", "hidden_until"},
                           {"results_hidden_until", "2026-05-01 12:30"}};
        backend->setJson("get_event_summary", {{"success", "true"}, {"data", hidden}});
        awaitTask(cubit->refresh());
        QCOMPARE(window.board()->lines().size(), 0);
        QCOMPARE(window.board()->message(), QString("Results are hidden until 12:30"));
        QCOMPARE(window.board()->accessibleDescription(), QString("Results are hidden until 12:30"));
        QCOMPARE(category->text(), QString());
        snapshot(&window, "scoreboard_results_hidden");
        clock->set(QDateTime(QDate(2026, 5, 1), QTime(12, 30)));
        awaitTask(cubit->refresh());
        QCOMPARE(window.board()->lines().size(), 1);
        QCOMPARE(category->text(), QString("Women  \u00b7  1 / 2"));
        backend->setReply("get_event_summary", rawReply(404, "{}")); // the others' backend: without it

        QTest::keyClick(&window, Qt::Key_F11);
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
        QTest::keyClick(&window, Qt::Key_F11);
        QTest::keyClick(&window, Qt::Key_F11);
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
        QVERIFY(window.isVisible()); // Escape out of full screen closes nothing
    }

    // The first three places of the standings have their rank in the accent
    // colour, also when the board starts further down (a later page).
    void podiumColourFollowsThePlace_data() {
        QTest::addColumn<int>("firstPlace");
        QTest::addColumn<QList<bool>>("accented"); // of the first four rows
        QTest::newRow("first page") << 0 << QList<bool>{true, true, true, false};
        QTest::newRow("second page") << 15 << QList<bool>{false, false, false, false};
        QTest::newRow("from the second place") << 1 << QList<bool>{true, true, false, false};
    }
    void podiumColourFollowsThePlace() {
        QFETCH(int, firstPlace);
        QFETCH(QList<bool>, accented);
        ScoreboardBoard board;
        board.resize(800, 600);
        board.setLines(linesOf(6), firstPlace);
        const QImage image = board.grab().toImage();
        QList<bool> seen;
        for (int row = 0; row < 4; ++row) {
            bool accent = false;
            const QRect rank = board.rowRect(row).adjusted(0, 0, -board.width() / 2, 0);
            for (int y = rank.top(); y <= rank.bottom() && !accent; ++y)
                for (int x = rank.left(); x <= rank.right() && !accent; ++x)
                    accent = image.pixelColor(x, y) == AppColors::accent;
            seen << accent;
        }
        QCOMPARE(seen, accented);
    }

    // For assistive technology the board is a list with a list item for each
    // row on screen, named as it reads; with no rows, the message.
    void boardListsItsRowsOneByOne() {
        ScoreboardBoard board;
        board.resize(800, 600); // 15 rows of 40
        board.setLines(linesOf(20));
        board.setPageDescription("Rows 1 to 15 of 20");
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&board);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QString("Standings"));
        QCOMPARE(list->text(QAccessible::Description), QString("Rows 1 to 15 of 20"));
        const QStringList rows = accessibleRows(&board);
        QCOMPARE(rows.size(), 15);
        QCOMPARE(rows.first(), QString("1, Climber 1, 999 points"));
        QCOMPARE(rows.last(), QString("15, Climber 15, 985 points"));
        QVERIFY(!list->child(15));
        QAccessibleInterface* twelfth = list->child(11);

        // A row's name follows its text; a row no longer shown is no child.
        QList<ScoreboardLine> three = linesOf(3);
        three[1].name = "Someone else";
        board.setLines(three);
        QCOMPARE(accessibleRows(&board),
                 QStringList({"1, Climber 1, 999 points", "2, Someone else, 998 points", "3, Climber 3, 997 points"}));
        QVERIFY(!twelfth->isValid());
        QCOMPARE(list->indexOfChild(twelfth), -1);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const QRect second = list->child(1)->rect();
        QCOMPARE(second, QRect(board.mapToGlobal(board.rowRect(1).topLeft()), board.rowRect(1).size()));
        QCOMPARE(list->childAt(second.center().x(), second.center().y()), list->child(1));

        board.setLines({});
        board.setMessage("No results in this category yet.");
        QCOMPARE(list->childCount(), 0);
        QCOMPARE(list->text(QAccessible::Description), QString("No results in this category yet."));
    }

    // A category longer than the board shows its rows a page at a time, the
    // page named at the header's right ("16–21 of 21"), and only then the
    // next category. A refresh keeps the page and repaints what changed.
    void longCategoryShowsItsPagesInTurn() {
        backend->setJson("get_categories", list({categoryJson("5", "Women"), categoryJson("6", "Men")}));
        backend->setJson("standings", climbers(21));
        auto cubit = ScoreboardCubit::create(ana, "42", "Spring Cup", QString());
        ScoreboardWindow window(cubit);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ScoreboardBoard* board = window.board();
        QCOMPARE(board->rowCapacity(), 15);
        auto* page = window.findChild<QLabel*>("scoreboardPage");
        const auto ranks = [board] {
            QStringList shown;
            for (const ScoreboardLine& line : board->lines())
                shown << line.rank;
            return shown.join(' ');
        };

        awaitTask(cubit->refresh());
        QCOMPARE(ranks(), QString("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"));
        QCOMPARE(page->text(), QString("1\u201315 of 21"));
        QVERIFY(page->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name), QString("Rows 1 to 15 of 21"));
        QCOMPARE(accessibleRows(board).size(), 15);
        snapshot(&window, "scoreboard_page_1");

        awaitTask(cubit->turn());
        QCOMPARE(window.findChild<QLabel*>("scoreboardCategory")->text(), QString("Women  \u00b7  1 / 2"));
        QCOMPARE(ranks(), QString("16 17 18 19 20 21"));
        QCOMPARE(page->text(), QString("16\u201321 of 21"));
        QCOMPARE(QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name), QString("Rows 16 to 21 of 21"));
        QCOMPARE(QAccessible::queryAccessibleInterface(board)->text(QAccessible::Description),
                 QString("Rows 16 to 21 of 21"));
        QCOMPARE(accessibleRows(board), QStringList({"16, Climber 16, 984 points", "17, Climber 17, 983 points",
                                                     "18, Climber 18, 982 points", "19, Climber 19, 981 points",
                                                     "20, Climber 20, 980 points", "21, Climber 21, 979 points"}));
        snapshot(&window, "scoreboard_page_2");

        // A refresh on page 2 that changes one result there: the page stays
        // and only that row is painted again.
        QTest::qWait(50);
        PaintRecorder recorder;
        board->installEventFilter(&recorder);
        backend->setJson("standings", climbers(21, 18));
        awaitTask(cubit->refresh());
        QCOMPARE(page->text(), QString("16\u201321 of 21"));
        QCOMPARE(board->lines()[2], (ScoreboardLine{"18", "Climber 18", "999 points"}));
        QTRY_VERIFY(!recorder.regions.isEmpty());
        QRegion painted;
        for (const QRegion& region : recorder.regions)
            painted += region;
        QCOMPARE(painted, QRegion(board->rowRect(2)));
        board->removeEventFilter(&recorder);

        // Page Up and Page Down, within the category.
        QTest::keyClick(&window, Qt::Key_PageUp);
        QCOMPARE(page->text(), QString("1\u201315 of 21"));
        QTest::keyClick(&window, Qt::Key_PageUp);
        QCOMPARE(page->text(), QString("1\u201315 of 21"));
        QTest::keyClick(&window, Qt::Key_PageDown);
        QCOMPARE(page->text(), QString("16\u201321 of 21"));

        // After the last page, the next category, here on one page.
        backend->setJson("standings", climbers(3));
        awaitTask(cubit->turn());
        QCOMPARE(window.findChild<QLabel*>("scoreboardCategory")->text(), QString("Men  \u00b7  2 / 2"));
        QCOMPARE(ranks(), QString("1 2 3"));
        QVERIFY(page->isHidden());
        QCOMPARE(QAccessible::queryAccessibleInterface(board)->text(QAccessible::Description), QString());
        QCOMPARE(accessibleRows(board).size(), 3);
    }

    void handoverReadsBackWhatWasWritten() {
        const QByteArray text = writeScoreboardHandover(ana, springCup());
        // The hand-over is sent as one line ended by a line break, so the text must not contain
        // one itself.
        QVERIFY(!text.contains('\n'));
        QString error;
        const auto read = readScoreboardHandover(text + "\n", &error);
        QVERIFY2(read, qPrintable(error));
        // Compares the whole user, token included, because the new process has nowhere else to get
        // it from.
        QCOMPARE(read->user, ana);
        QCOMPARE(read->eventId, QString("42"));
        QCOMPARE(read->eventName, QString("Spring Cup"));
        QCOMPARE(read->badge, springCup().badge);
    }

    void handoverRefusesOtherInput_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("blank line") << QByteArray("\n");
        // The bare token is not JSON. It is used as the input here so the test can show that the
        // error text does not repeat what was read.
        QTest::newRow("not JSON") << QByteArray("tok-secret-9");
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("no user") << QByteArray(R"({"eventId":"42","eventName":"C","badge":""})");
        // A user object being present is not enough; its token has to be there too.
        QTest::newRow("user without token")
            << QByteArray(R"({"user":{"user_id":"17","user_name":"Ana"},"eventId":"42","eventName":"C","badge":""})");
        QTest::newRow("no event") << QByteArray(
            R"({"user":{"auth_token":"tok-secret-9","user_id":"17","user_name":"Ana"},"eventName":"C","badge":""})");
        // The event id must be a string with text in it: a missing key, an empty string and the
        // number 42 are each refused, the last without being converted.
        QTest::newRow("empty event") << QByteArray(
            R"({"user":{"auth_token":"tok-secret-9","user_id":"17","user_name":"Ana"},"eventId":"","eventName":"C","badge":""})");
        QTest::newRow("event id a number") << QByteArray(
            R"({"user":{"auth_token":"tok-secret-9","user_id":"17","user_name":"Ana"},"eventId":42,"eventName":"C","badge":""})");
    }
    void handoverRefusesOtherInput() {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!readScoreboardHandover(text, &error));
        // A refusal must give a reason, but one that does not quote the token, since the text may
        // end up on a terminal or in a log.
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains("tok-secret-9"));
    }

    // The process: the user comes on standard input; its command line
    // names the intervals and the backend but never the token.
    void launchedProcessCarriesNoToken() {
#ifdef Q_OS_LINUX
        const auto pid = launchScoreboard(QStringLiteral(TOPOUT_BINARY), ana, springCup(), 7, 9, 11);
        QVERIFY(pid);
        const CommandLine read = readCommandLineOnceStarted(*pid, [](const QList<QByteArray>& arguments) {
            return arguments.size() > 1 && arguments[1] == "scoreboard";
        });
        const QByteArray& commandLine = read.raw;
        const QList<QByteArray>& parts = read.arguments;
        ::kill(pid_t(*pid), SIGTERM);
        QVERIFY(parts.size() > 1);
        QCOMPARE(parts[1], "scoreboard");
        QVERIFY(commandLine.contains(QByteArray("--refresh-seconds") + '\0' + "7"));
        QVERIFY(commandLine.contains(QByteArray("--rotate-seconds") + '\0' + "9"));
        QVERIFY(commandLine.contains(QByteArray("--page-seconds") + '\0' + "11"));
        QVERIFY(commandLine.contains(QByteArray("--backend-host") + '\0' + backend->host().toUtf8()));
        QVERIFY(!commandLine.contains("tok-secret-9"));
        QVERIFY(!commandLine.contains("auth_token"));
#else
        QSKIP("reads the command line from /proc");
#endif
    }

    void mainOpensTheScoreboard_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("refresh") << QStringList{"--refresh-seconds", "30"};
        QTest::newRow("all intervals") << QStringList{"--refresh-seconds", "30", "--rotate-seconds", "20",
                                                      "--page-seconds",    "8"};
        QTest::newRow("page time alone") << QStringList{"--page-seconds", "86400"};
    }
    void mainOpensTheScoreboard() {
        QFETCH(QStringList, arguments);
        const RunResult run = runTopout(QStringList{"scoreboard"} + arguments + QStringList{"--quit-after-first-frame"},
                                        writeScoreboardHandover(ana, springCup()) + "\n");
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
    }

    // "topout scoreboard --help" says what the intervals do, without input.
    void mainHelpNamesTheIntervals() {
        const RunResult run = runTopout({"scoreboard", "--help"}, QByteArray());
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        const QString help = QString::fromUtf8(run.output).simplified();
        QVERIFY2(help.contains("scoreboard [options]"), run.output.constData());
        for (const char* option :
             {"--refresh-seconds <seconds>", "--rotate-seconds <seconds>", "--page-seconds <seconds>"})
            QVERIFY2(help.contains(option), option);
        QVERIFY(help.contains("default: as --rotate-seconds"));
    }

    // The help and the version are texts: they need no window, so they are
    // answered where no display is (a server, a build machine, ssh).
    void textAnswersNeedNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringList{"--help"} << "--backend-host <host>";
        QTest::newRow("short help") << QStringList{"-h"} << "--ca-file <path>";
        QTest::newRow("version") << QStringList{"--version"} << "Topout " TOPOUT_VERSION;
        QTest::newRow("help after an option")
            << QStringList{"--backend-host", "x.example", "--help"} << "--quit-after-screen <screen>";
        QTest::newRow("scoreboard help") << QStringList{"scoreboard", "--help"} << "scoreboard [options]";
    }
    void textAnswersNeedNoDisplay() {
#ifdef Q_OS_LINUX
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const RunResult run = runTopout(arguments, QByteArray(), true);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY2(QString::fromUtf8(run.output).contains(expected), run.output.constData());
#else
        QSKIP("a display is always there on Windows");
#endif
    }

    void mainRefusesBadStarts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        const QByteArray good = writeScoreboardHandover(ana, springCup()) + "\n";
        QTest::newRow("no input") << QStringList{"scoreboard"} << QByteArray();
        QTest::newRow("token alone") << QStringList{"scoreboard"} << QByteArray("tok-secret-9\n");
        QTest::newRow("zero seconds") << QStringList{"scoreboard", "--refresh-seconds", "0"} << good;
        QTest::newRow("seconds a word") << QStringList{"scoreboard", "--rotate-seconds", "ten"} << good;
        QTest::newRow("zero page seconds") << QStringList{"scoreboard", "--page-seconds", "0"} << good;
        QTest::newRow("negative page seconds") << QStringList{"scoreboard", "--page-seconds", "-5"} << good;
        QTest::newRow("page seconds a word") << QStringList{"scoreboard", "--page-seconds", "ten"} << good;
        QTest::newRow("page seconds a fraction") << QStringList{"scoreboard", "--page-seconds", "7.5"} << good;
        QTest::newRow("page seconds over a day") << QStringList{"scoreboard", "--page-seconds", "86401"} << good;
        QTest::newRow("page seconds without a value") << QStringList{"scoreboard", "--page-seconds"} << good;
        QTest::newRow("good page seconds, bad rotation")
            << QStringList{"scoreboard", "--page-seconds", "8", "--rotate-seconds", "0"} << good;
        QTest::newRow("unknown option") << QStringList{"scoreboard", "--token", "x"} << good;
        QTest::newRow("a positional argument") << QStringList{"scoreboard", "extra"} << good;
        QTest::newRow("unreadable CA file") << QStringList{"scoreboard", "--ca-file", "/nonexistent/ca.pem"} << good;
    }
    void mainRefusesBadStarts() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        arguments << "--quit-after-first-frame";
        const RunResult run = runTopout(arguments, input);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(!run.errors.trimmed().isEmpty(), "no message on stderr");
        QVERIFY(!run.errors.contains("tok-secret-9"));
    }
};

QTEST_MAIN(TestScoreboard)
#include "test_scoreboard.moc"
