// The scoreboard window and its process: which rows a refresh repaints, the
// rows that fit, the texts at its foot, its keys, the hand-over of the user
// on standard input, and a command line that never carries the token.
#include "await_task.h"
#include "pages/scoreboard/scoreboard_board.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "pages/scoreboard/scoreboard_window.h"
#include "process_command_line.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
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
// Rank and name are the values that vary; the points are the same for everyone, so the order shown
// can't be derived from them.
QJsonObject participantJson(const QString& rank, const QString& name) {
    return {{"ranking", rank},
            {"user_id", "70"},
            {"participant_name", name},
            {"participant_email", "ana@example.com"},
            {"participant_phone", "0740 000 000"},
            {"total_points_verbose", "300 points"}};
}

// Sets just the three fields that the hand-over tests read back: id, name and badge.
GymEvent springCup() {
    GymEvent event;
    event.id = "42";
    event.name = "Spring Cup";
    event.badge = "https://127.0.0.1:1/app/uploads/events/spring.png";
    return event;
}

// The status is kept beside the code because an exit code means something only after a normal
// exit, not after a crash.
struct RunResult {
    QProcess::ExitStatus status;
    int exitCode;
    QByteArray errors;
};

// Runs the program with `arguments`, `input` on its standard input.
RunResult runTopout(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the child process open its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOPOUT_BINARY), arguments);
    // Writing waits until the process has started, so the input goes to a running program.
    process.waitForStarted();
    process.write(input);
    // Sends end of input. Without it a program reading its standard input could wait forever,
    // above all in the case with no input.
    process.closeWriteChannel();
    // Gives the process 30 seconds. If it is still running after that, the QProcess destructor
    // kills it when this function returns.
    process.waitForFinished(30000);
    return {process.exitStatus(), process.exitCode(), process.readAllStandardError()};
}

// Does nothing unless the variable names a directory, so an ordinary run writes no pictures. The
// directory must exist, because saving does not create it.
void snapshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + "/" + name + ".png");
}

} // namespace

// The backend is shared by the whole class and is not reset between tests, so a test that loads
// data sets its own replies first. Tests of the widgets run in this process; tests of the
// program's start run the built binary.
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
        // A clock moved by hand makes the "Last updated" text exact and independent of the
        // machine's time.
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
        // Nothing has been fetched yet, since the test itself calls refresh() below; the board
        // says so and the time stays empty.
        QCOMPARE(window.board()->message(), QString("Waiting for the standings\u2026"));
        QCOMPARE(lastUpdated->text(), QString());

        // Waits for the refresh to complete, so the checks after it need no polling.
        awaitTask(cubit->refresh());
        QCOMPARE(category->text(), QString("Women  \u00b7  1 / 2"));
        QCOMPARE(window.board()->lines().size(), 2);
        QCOMPARE(window.board()->lines()[1], (ScoreboardLine{"2", "Ioana Marin", "300 points"}));
        // Read out by assistive technology as shown.
        QCOMPARE(window.board()->accessibleDescription(),
                 QString("1, Ana Pop, 300 points; 2, Ioana Marin, 300 points"));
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
        // The backend answers again before the key is pressed, because changing the category
        // fetches its standings. That success is also what removes the note.
        backend->setJson("standings", list({participantJson("1", "Ana Pop")}));

        QTest::keyClick(&window, Qt::Key_Right);
        // The key starts a fetch that ends later, so the text is polled for instead of checked at
        // once.
        QTRY_COMPARE(category->text(), QString("Men  \u00b7  2 / 2"));
        QVERIFY(lost->isHidden());
        QTest::keyClick(&window, Qt::Key_Left);
        QTRY_COMPARE(category->text(), QString("Women  \u00b7  1 / 2"));

        QTest::keyClick(&window, Qt::Key_F11);
        // The window state is a set of flags, so the full screen bit is tested by itself and other
        // bits may be set beside it.
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
        // Pressed twice from a normal window, F11 goes into full screen and out again, so it works
        // as a switch, while Escape just leaves.
        QTest::keyClick(&window, Qt::Key_F11);
        QTest::keyClick(&window, Qt::Key_F11);
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
        QVERIFY(window.isVisible()); // Escape out of full screen closes nothing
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
        // The two intervals differ, so swapping them on the way to the command line would be
        // noticed.
        const auto pid = launchScoreboard(QStringLiteral(TOPOUT_BINARY), ana, springCup(), 7, 9);
        QVERIFY(pid);
        // A freshly forked child shows its parent's command line until it runs the new program, so
        // the reading counts only once the first argument is the expected one.
        const CommandLine read = readCommandLineOnceStarted(*pid, [](const QList<QByteArray>& arguments) {
            return arguments.size() > 1 && arguments[1] == "scoreboard";
        });
        const QByteArray& commandLine = read.raw;
        const QList<QByteArray>& parts = read.arguments;
        ::kill(pid_t(*pid), SIGTERM);
        // The process has been told to end before these checks, because a failing QVERIFY returns
        // at once and would leave it running.
        QVERIFY(parts.size() > 1);
        QCOMPARE(parts[1], "scoreboard");
        // In /proc the arguments are separated by zero bytes, so this finds the option directly
        // followed by its value.
        QVERIFY(commandLine.contains(QByteArray("--refresh-seconds") + '\0' + "7"));
        QVERIFY(commandLine.contains(QByteArray("--rotate-seconds") + '\0' + "9"));
        QVERIFY(commandLine.contains(QByteArray("--backend-host") + '\0' + backend->host().toUtf8()));
        QVERIFY(!commandLine.contains("tok-secret-9"));
        // The key the token has in the hand-over is searched for as well, which would reveal the
        // JSON text being passed as an argument.
        QVERIFY(!commandLine.contains("auth_token"));
#else
        QSKIP("reads the command line from /proc");
#endif
    }

    void mainOpensTheScoreboard() {
        // The last option makes the program end by itself once it has drawn, so the exit code
        // tells whether the scoreboard really opened.
        const RunResult run = runTopout({"scoreboard", "--refresh-seconds", "30", "--quit-after-first-frame"},
                                        writeScoreboardHandover(ana, springCup()) + "\n");
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
    }

    void mainRefusesBadStarts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        // The cases with bad options get a valid hand-over, so the options alone can be what makes
        // the program refuse.
        const QByteArray good = writeScoreboardHandover(ana, springCup()) + "\n";
        QTest::newRow("no input") << QStringList{"scoreboard"} << QByteArray();
        QTest::newRow("token alone") << QStringList{"scoreboard"} << QByteArray("tok-secret-9\n");
        // Zero is a number but not a usable interval, while "ten" in the next case is no number at
        // all.
        QTest::newRow("zero seconds") << QStringList{"scoreboard", "--refresh-seconds", "0"} << good;
        QTest::newRow("seconds a word") << QStringList{"scoreboard", "--rotate-seconds", "ten"} << good;
        QTest::newRow("unknown option") << QStringList{"scoreboard", "--token", "x"} << good;
        QTest::newRow("a positional argument") << QStringList{"scoreboard", "extra"} << good;
        QTest::newRow("unreadable CA file") << QStringList{"scoreboard", "--ca-file", "/nonexistent/ca.pem"} << good;
    }
    void mainRefusesBadStarts() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        // If a bad start were accepted by mistake, the program would quit soon with another code
        // instead of running until the time limit.
        arguments << "--quit-after-first-frame";
        const RunResult run = runTopout(arguments, input);
        QCOMPARE(run.status, QProcess::NormalExit);
        // A refusal is an orderly exit with code 2, distinct from the 0 of a successful start and
        // from a crash.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(!run.errors.trimmed().isEmpty(), "no message on stderr");
        QVERIFY(!run.errors.contains("tok-secret-9"));
    }
};

QTEST_MAIN(TestScoreboard)
#include "test_scoreboard.moc"
