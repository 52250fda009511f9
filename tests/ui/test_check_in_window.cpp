#include "pages/check_in/check_in_launch.h"
#include "pages/check_in/check_in_page_qr_code.h"
#include "pages/common_widgets/app_fonts.h"
#include "process_command_line.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <zbar.h>

using namespace zbar; // its C interface lives in this namespace in C++

#ifdef Q_OS_LINUX
#include <csignal>
#endif

namespace {

// The text must carry all three millisecond digits: anything that does not match the format gives
// an invalid QDateTime instead of an error.
QDateTime at(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The expected texts below depend on these values. The end at 11:30 yields the "1 h 29 m" left
// shortly after 10:00, and both times are whole minutes because the argument text drops the
// seconds.
EventDetails springCup() {
    EventDetails event;
    event.name = QStringLiteral("Spring Cup");
    event.startDate = at("2025-03-05 10:00:00.000");
    event.endDate = at("2025-03-05 11:30:00.000");
    event.requiresCheckin = true;
    event.published = QStringLiteral("1");
    event.categories = {{QStringLiteral("Open"), QStringLiteral("3")}};
    event.scoringType = QStringLiteral("2");
    event.scoringTypeName = QStringLiteral("IFSC");
    return event;
}

// launchedProcessCarriesNoToken() searches a whole command line for this token, so it must not
// occur in the event, the id or the program path.
const User ana{QStringLiteral("tok-5f3a9c1e"), QStringLiteral("17"), QStringLiteral("Ana Pop")};

// Goes through the text and back instead of building the object directly, so the window tests see
// exactly the keys and value types that a launched process gets.
QJsonObject windowArguments(const QString& eventId) {
    return QJsonDocument::fromJson(checkInWindowArgument(eventId, ana, springCup()).toUtf8()).object();
}

// Every QR code ZBar finds in the image, as text.
QStringList scanQrCodes(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(gray.width() * gray.height());
    // QImage pads each scan line to a multiple of four bytes, while ZBar expects the rows back to
    // back. Copying only width() bytes per row drops the padding: a 642 wide image has 644 bytes
    // per line. Passing bits() whole would skew the picture for such widths.
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies at once, so this has to come before QR codes are
    // enabled; in the other order it would switch them off again.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* frame = zbar_image_create();
    zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame, unsigned(gray.width()), unsigned(gray.height()));
    // With no cleanup handler ZBar uses the buffer without owning it. The pixels must therefore
    // stay alive and unchanged until the frame is destroyed.
    zbar_image_set_data(frame, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, frame);
    QStringList found;
    // The symbols belong to the frame, so their text is copied into QStrings before the frame
    // goes. No code in the image gives an empty list.
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(frame); symbol; symbol = zbar_symbol_next(symbol))
        found << QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    zbar_image_destroy(frame);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// Writes the grab for a look when TOPOUT_SNAPSHOT_DIR is set.
void keepSnapshot(const QImage& image, const QString& name) {
    // The directory has to exist already, as QImage::save() creates none. The row "event 42" ends
    // up as check_in_event_42.png.
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        image.save(dir + QStringLiteral("/check_in_") + name + QStringLiteral(".png"));
}

// The exit code means something only when status is NormalExit, so the tests look at status first.
struct RunResult {
    QProcess::ExitStatus status;
    int exitCode;
    QByteArray errors;
};

RunResult runTopout(const QStringList& arguments) {
    QProcess process;
    // Starts from the inherited environment and overrides one variable, because
    // setProcessEnvironment() replaces the whole set and the program would otherwise lose its
    // paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOPOUT_BINARY), arguments);
    process.waitForFinished(30000);
    return {process.exitStatus(), process.exitCode(), process.readAllStandardError()};
}

} // namespace

class TestCheckInWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<CheckInSubWindow> window;
    // Shared with the window, so that a test can move the time of a window that is already
    // showing.
    std::shared_ptr<ManualClock> clock;

    void showWindow(const QJsonObject& arguments, const QString& now = QStringLiteral("2025-03-05 10:00:30.000")) {
        clock = std::make_shared<ManualClock>(at(now));
        window = std::make_unique<CheckInSubWindow>(3, arguments, clock);
        window->resize(820, 930);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Searches by object name and returns null when there is no such child, which the tests use
    // both to wait for content and to check its absence.
    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }

private slots:
    void initTestCase() { QVERIFY(loadApplicationFonts()); }
    void cleanup() { window.reset(); }

    // The code as drawn scans back to exactly the minute's text.
    void codeScansToThePayload_data() {
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QString>("payload");
        const QSize opened(820, 930);
        QTest::newRow("event 42") << "42"
                                  << "2025-03-05 10:00:30.000" << opened << "TOPOUT-CI2025-03-05 10:00%42&";
        QTest::newRow("no event id") << ""
                                     << "2025-03-05 23:59:59.999" << opened << "TOPOUT-CI2025-03-05 23:59%&";
        QTest::newRow("long event id") << "9876543210abcdefXYZ-_"
                                       << "2025-03-05 09:05:00.000" << opened
                                       << "TOPOUT-CI2025-03-05 09:05%9876543210abcdefXYZ-_&";
        QTest::newRow("smaller window") << "12345"
                                        << "2025-03-05 10:59:00.000" << QSize(640, 700)
                                        << "TOPOUT-CI2025-03-05 10:59%12345&";
        QTest::newRow("larger window") << "9876543210abcdefXYZ-_"
                                       << "2025-03-05 10:00:30.000" << QSize(1300, 1150)
                                       << "TOPOUT-CI2025-03-05 10:00%9876543210abcdefXYZ-_&";
    }
    void codeScansToThePayload() {
        QFETCH(QString, eventId);
        QFETCH(QString, now);
        QFETCH(QSize, windowSize);
        QFETCH(QString, payload);
        showWindow(windowArguments(eventId), now);
        window->resize(windowSize);
        QTRY_VERIFY(find<QrCodeWidget>("checkInQrCode") && find<QrCodeWidget>("checkInQrCode")->isVisible());
        // The square follows the window's height and stays centred.
        QWidget* frame = find("checkInQrFrame");
        QTRY_COMPARE(frame->height(), qRound(windowSize.height() * 0.6));
        QTRY_COMPARE(frame->mapTo(window.get(), frame->rect().center()).x(), window->rect().center().x());
        const QImage image = window->grab().toImage();
        keepSnapshot(image, QString(QTest::currentDataTag()).replace(' ', '_'));
        QCOMPARE(scanQrCodes(image), QStringList{payload});
    }

    // Right after the whole minute the window shows the next minute's code.
    void codeChangesAfterTheMinute() {
        showWindow(windowArguments("42"), "2025-03-05 10:00:59.900");
        auto* code = find<QrCodeWidget>("checkInQrCode");
        QTRY_VERIFY(code);
        QCOMPARE(code->payload(), "TOPOUT-CI2025-03-05 10:00%42&");
        // 100 ms lead from 10:00:59.900 to exactly 10:01:00.000, the first moment at which the new
        // code is due.
        clock->advance(100);
        QTRY_COMPARE(code->payload(), "TOPOUT-CI2025-03-05 10:01%42&");
        QCOMPARE(scanQrCodes(window->grab().toImage()), QStringList{"TOPOUT-CI2025-03-05 10:01%42&"});
        // From 10:01:00 to 11:30:00 are exactly 89 minutes.
        QCOMPARE(find<QLabel>("timeLeftText")->text(), "1 h 29 m");
    }

    void loadedView() {
        showWindow(windowArguments("42"));
        QTRY_VERIFY(find<QLabel>("timeLeftText"));
        QCOMPARE(window->windowTitle(), "Check-In QR Code");

        auto* caption = find<QLabel>("timeTillEndCaption");
        QCOMPARE(caption->text(), "Time till end:");
        QCOMPARE(caption->font().family(), "Schoolbell");
        QCOMPARE(caption->font().pixelSize(), 15);
        auto* timeLeft = find<QLabel>("timeLeftText");
        // At 10:00:30 the event has 1:29:30 left; the remaining seconds are dropped.
        QCOMPARE(timeLeft->text(), "1 h 29 m");
        QCOMPARE(timeLeft->font().pixelSize(), 20);
        QCOMPARE(timeLeft->font().weight(), QFont::Bold);
        auto* heading = find<QLabel>("checkInQrCaption");
        QCOMPARE(heading->text(), "Check-in Qr code:");
        QCOMPARE(heading->font().pixelSize(), 35);
        QVERIFY(heading->styleSheet().contains("#e7b401"));
        QVERIFY(timeLeft->styleSheet().contains("#cbcbcb"));

        // The square is 60 % of the window's height; the code fills it less
        // the 2-wide border and an inner margin of 2 % of the width.
        auto* frame = find("checkInQrFrame");
        QCOMPARE(frame->size(), QSize(558, 558));
        const QImage image = window->grab().toImage();
        const QPoint frameCorner = frame->mapTo(window.get(), QPoint(0, 0));
        // Halfway down the left side, x = 1 falls within the 2 wide border and x = 5 in the margin
        // behind it, before the code begins at x = 18.
        QCOMPARE(image.pixelColor(frameCorner + QPoint(1, 279)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(frameCorner + QPoint(5, 279)), QColor(Qt::black));
        auto* code = find<QrCodeWidget>("checkInQrCode");
        QCOMPARE(code->size(), QSize(558 - 2 * (2 + 16), 558 - 2 * (2 + 16)));
        // A QR code of version v has 17 + 4v modules per side, thus 25 for version 2. The "&" in
        // the payload rules out the compact alphanumeric mode, so each character takes a byte.
        QCOMPARE(code->moduleCount(), 25); // version 2 at level L holds the 29 characters

        // Not gap-free: between the dark modules of the finder's top row runs
        // a seam lighter than the modules.
        const QImage drawn = code->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        // Repeats the drawing's geometry: modules are whole pixels wide, and what the division
        // leaves over is split around the code to centre it. A change to how the widget places its
        // modules must be made here as well.
        const int module = (code->width() - 2 * QrCodeWidget::kQuietMargin) / code->moduleCount();
        const int origin = (code->width() - module * code->moduleCount()) / 2;
        const int y = origin + module / 2;
        QCOMPARE(qGray(drawn.pixel(origin + module / 2, y)), 0);
        // The last pixel column of the first module. Above 0 it is lighter than the module's black
        // centre, and below 128 it stays in the dark half of the gray scale.
        const int seam = qGray(drawn.pixel(origin + module - 1, y));
        QVERIFY2(seam > 0 && seam < 128, qPrintable(QString::number(seam)));
    }

    // The window has nothing to show without a readable event record: it
    // shows the page's error view instead.
    void unreadableEventRecordShowsTheErrorView_data() {
        QTest::addColumn<QJsonObject>("arguments");
        QJsonObject noRecord = windowArguments("42");
        noRecord.remove("eventDetails");
        QJsonObject notAnObject = windowArguments("42");
        notAnObject.insert("eventDetails", "Spring Cup");
        QJsonObject noDates = windowArguments("42");
        // value() returns a copy, so the changed record has to be inserted back to have an effect.
        // Each row alters its own copy of otherwise good arguments, leaving a single cause for the
        // error view.
        QJsonObject details = noDates.value("eventDetails").toObject();
        details.remove("start_date");
        noDates.insert("eventDetails", details);
        QJsonObject badDate = windowArguments("42");
        details = badDate.value("eventDetails").toObject();
        // The argument text writes dates as "2025-03-05 11:30"; another order of day and month
        // must be refused, not guessed.
        details.insert("end_date", "05.03.2025 12:00");
        badDate.insert("eventDetails", details);
        QTest::newRow("empty argument map") << QJsonObject();
        QTest::newRow("no record") << noRecord;
        QTest::newRow("record not an object") << notAnObject;
        QTest::newRow("record without start") << noDates;
        QTest::newRow("end in another format") << badDate;
    }
    void unreadableEventRecordShowsTheErrorView() {
        QFETCH(QJsonObject, arguments);
        showWindow(arguments);
        QTRY_VERIFY(find<QLabel>("checkInErrorMessage") && find<QLabel>("checkInErrorMessage")->isVisible());
        auto* message = find<QLabel>("checkInErrorMessage");
        QCOMPARE(message->text(), "We are sorry,\n our server is not responding");
        QCOMPARE(message->font().pixelSize(), 16);
        QVERIFY(message->alignment() & Qt::AlignHCenter);
        QVERIFY(!find("checkInQrCode"));
        keepSnapshot(window->grab().toImage(), "error_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    }

    void closeButtonClosesTheWindow() {
        showWindow(windowArguments("42"));
        QPointer<CheckInPageCubit> cubit;
        // The inner parentheses mark an intended assignment: each poll asks the page again until
        // it has its cubit.
        QTRY_VERIFY((cubit = window->page()->cubit()));
        QToolButton* close = nullptr;
        for (auto* button : window->findChildren<QToolButton*>())
            if (button->accessibleName() == "Close")
                close = button;
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing only hides the window, as the test still owns it. The timer check below relies
        // on this, finding the minute timer still active after the close.
        QVERIFY(!window->isVisible());

        // A window that goes with its page ends the holder's timers with it.
        QPointer<QTimer> minute = cubit->minuteTimer();
        QVERIFY(minute && minute->isActive());
        window.reset();
        // Either outcome will do: the timer is deleted with its owner, which nulls the QPointer,
        // or it lives on but is stopped.
        QVERIFY(!minute || !minute->isActive());
    }

    // What the overview hands to the new process: the token never.
    void argumentText() {
        // Compared as text, so the key order counts too; a QJsonObject would sort the keys and put
        // authToken first. The token's key stays with an empty value, and true becomes "1".
        QCOMPARE(checkInWindowArgument("42", ana, springCup()),
                 R"({"eventId":"42","authToken":"","userId":"17","eventDetails":{"name":"Spring Cup",)"
                 R"("start_date":"2025-03-05 10:00","end_date":"2025-03-05 11:30","requires_checkin":"1",)"
                 R"("published":"1","categories":[{"category_name":"Open","participant_count":"3"}],"routes":[],)"
                 R"("scoring_type":"2","scoring_type_name":"IFSC"}})");
        QCOMPARE(checkInWindowArguments(7, "{}"), (QStringList{"multi_window", "7", "{}"}));
    }

    // The window reads back what the overview wrote.
    void argumentTextReadsBack() {
        QString error;
        // The reader expects the list without its leading "multi_window", which mid(1) takes off,
        // leaving the number and the text.
        const auto start = readCheckInWindowStart(
            checkInWindowArguments(7, checkInWindowArgument("42", ana, springCup())).mid(1), &error);
        QVERIFY2(start, qPrintable(error));
        QCOMPARE(start->windowNumber, 7);
        QCOMPARE(start->arguments.value("eventId").toString(), "42");
        QCOMPARE(start->arguments.value("userId").toString(), "17");
        QCOMPARE(EventDetails::fromJson(start->arguments.value("eventDetails").toObject()), springCup());
    }

    // The started process's command line, as any local user can read it.
    void launchedProcessCarriesNoToken() {
#ifdef Q_OS_LINUX
        const auto pid = launchCheckInWindow(QStringLiteral(TOPOUT_BINARY), "42", ana, springCup());
        QVERIFY(pid);
        // Waits for four arguments, namely the program, "multi_window", the number and the text,
        // because a process that is only just starting may not show its own command line yet.
        const CommandLine read =
            readCommandLineOnceStarted(*pid, [](const QList<QByteArray>& arguments) { return arguments.size() == 4; });
        const QByteArray& commandLine = read.raw;
        const QList<QByteArray>& parts = read.arguments;
        ::kill(pid_t(*pid), SIGTERM);

        // The checks come after the SIGTERM, so a failing one, which returns at once, leaves no
        // window process running.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[1], "multi_window");
        bool isNumber = false;
        parts[2].toLongLong(&isNumber);
        QVERIFY(isNumber);
        QCOMPARE(QString::fromUtf8(parts[3]), checkInWindowArgument("42", ana, springCup()));
        // Searches the raw bytes and not just the JSON, so the token would be noticed in whichever
        // argument it stood.
        QVERIFY(!commandLine.contains(ana.authToken.toUtf8()));
#else
        QSKIP("reads the command line from /proc");
#endif
    }

    // A program that cannot be started gives no process, so that the
    // overview can say so instead of looking as if nothing happened.
    void launchThatFailsSaysSo() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(!launchCheckInWindow(dir.filePath("no-such-program"), "42", ana, springCup()));
    }

    // Each row breaks one thing. The rows with a bad number pass an empty text, which
    // mainOpensTheWindow() shows to be accepted, so the refusal must come from the number.
    void mainRejectsBadWindowArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no window number") << QStringList{"multi_window"};
        QTest::newRow("no argument text") << QStringList{"multi_window", "3"};
        QTest::newRow("number is a word") << QStringList{"multi_window", "three", ""};
        QTest::newRow("number is empty") << QStringList{"multi_window", "", ""};
        QTest::newRow("number with a fraction") << QStringList{"multi_window", "3.5", ""};
        QTest::newRow("number in hex") << QStringList{"multi_window", "0x10", ""};
        QTest::newRow("number with a blank") << QStringList{"multi_window", " 3", ""};
        // Twenty digits exceed the largest signed 64-bit value, 9223372036854775807, so the
        // conversion has to report the overflow.
        QTest::newRow("number too large") << QStringList{"multi_window", "99999999999999999999", ""};
        QTest::newRow("text is an array") << QStringList{"multi_window", "3", "[]"};
        QTest::newRow("text is a string") << QStringList{"multi_window", "3", "\"eventId\""};
        QTest::newRow("text is a number") << QStringList{"multi_window", "3", "42"};
        QTest::newRow("text is cut short") << QStringList{"multi_window", "3", R"({"eventId":"42")"};
        QTest::newRow("unknown option after them") << QStringList{"multi_window", "3", "", "--no-such-option"};
    }
    void mainRejectsBadWindowArguments() {
        QFETCH(QStringList, arguments);
        const RunResult run = runTopout(arguments);
        // A refusal has to be an orderly exit; a crash would also end the process but gives
        // CrashExit here.
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(!run.errors.trimmed().isEmpty(), "no message on stderr");
    }

    // Good arguments open a window, which paints its first frame and ends.
    void mainOpensTheWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        // An empty text stands for an empty argument map and is not an error: the window opens,
        // with its error view, and the exit code is still 0.
        QTest::newRow("empty argument map") << QStringList{"multi_window", "3", "", "--quit-after-first-frame"};
        // A window number may be negative, unlike the fractions and hex forms refused above.
        QTest::newRow("event's arguments") << QStringList{
            "multi_window", "-1", checkInWindowArgument("42", ana, springCup()), "--quit-after-first-frame"};
        QTest::newRow("main window") << QStringList{"--quit-after-first-frame"};
        // Without "multi_window" as the first argument the normal main window starts. The quit
        // options let each run end by itself within runTopout()'s 30 seconds.
        QTest::newRow("main window, other first argument") << QStringList{"--quit-after-screen", "loading"};
    }
    void mainOpensTheWindow() {
        QFETCH(QStringList, arguments);
        const RunResult run = runTopout(arguments);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
    }
};

QTEST_MAIN(TestCheckInWindow)
#include "test_check_in_window.moc"
