#include "main_app.h"
#include "network/backend_settings.h"
#include "pages/check_in/check_in_launch.h"
#include "pages/check_in/check_in_page_qr_code.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "pages/scoreboard/scoreboard_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QStackedLayout>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

#include "pages/common_widgets/app_assets.h"

namespace {

// For start-up measurements: ends the process right after the first frame in
// which the watched screen was painted (any widget when `screenClass` is
// null). The quit runs from a zero timer, so the frame being painted is
// finished and handed to the window system first.
class FirstFrameQuitter : public QObject {
public:
    explicit FirstFrameQuitter(const char* screenClass) : screenClass_(screenClass) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!quitting_ && event->type() == QEvent::Paint && showsScreen(watched)) {
            quitting_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool showsScreen(QObject* painted) const {
        if (!painted->isWidgetType())
            return false;
        if (!screenClass_)
            return true;
        for (QObject* o = painted; o; o = o->parent())
            if (o->inherits(screenClass_))
                return true;
        return false;
    }

    const char* screenClass_;
    bool quitting_ = false;
};

// Runs `action` once, from a zero timer after the watched widget's first paint.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(std::function<void()> action) : action_(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, action_);
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// The screens --quit-after-screen can wait for, by their widget class.
const char* screenClassFor(const QString& name) {
    if (name == QLatin1String("loading"))
        return "LoadingWidget";
    if (name == QLatin1String("login"))
        return "LoginPage";
    if (name == QLatin1String("home"))
        return "HomePage";
    return nullptr;
}

QCommandLineOption firstFrameOption() {
    return QCommandLineOption(
        QStringLiteral("quit-after-first-frame"),
        QStringLiteral("Exit right after the first frame is painted (for start-up measurements)."));
}

// Readies the window of a second process (check-in, scoreboard): deleted on
// close, the application's icon, `size`, centred on its screen. On a screen
// smaller than that the window shrinks to it, so that its close button
// stays in reach.
void placeSecondWindow(QWidget* window, const QSize& size) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(QIcon(assetPixmap(QStringLiteral("assets/icons/app_logo.png"))));
    window->resize(size);
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        window->resize(window->size().boundedTo(available.size()));
        QRect frame(QPoint(), window->size());
        frame.moveCenter(available.center());
        window->move(frame.topLeft());
    }
}

// A check-in window: `arguments` are the program's arguments after
// "multi_window": the window number, the argument text, then at most the
// measurement option. Nothing of the main window starts here: no session, no
// keychain, no backend.
int runCheckInWindow(QApplication& app, const QStringList& arguments) {
    QString error;
    const std::optional<CheckInWindowStart> start = readCheckInWindowStart(arguments, &error);
    if (!start) {
        QTextStream(stderr) << "topout: " << error << "\n";
        return 2;
    }

    QCommandLineParser parser;
    const QCommandLineOption quitOption = firstFrameOption();
    parser.addOption(quitOption);
    parser.process(QStringList{QCoreApplication::applicationFilePath()} + arguments.mid(2));
    std::unique_ptr<FirstFrameQuitter> quitter;
    if (parser.isSet(quitOption)) {
        quitter = std::make_unique<FirstFrameQuitter>(nullptr);
        app.installEventFilter(quitter.get());
    }

    auto* window = new CheckInSubWindow(start->windowNumber, start->arguments);
    placeSecondWindow(window, QSize(CheckInSubWindow::kWidth, CheckInSubWindow::kHeight));
    window->show();
    return app.exec();
}

// Reads a whole number of seconds of at least one from the option, else the
// default; nothing (with a message) for anything else.
std::optional<int> secondsOption(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback) {
    if (!parser.isSet(option))
        return fallback;
    bool isNumber = false;
    const int seconds = parser.value(option).toInt(&isNumber, 10);
    if (!isNumber || seconds < 1 || seconds > 24 * 60 * 60) {
        QTextStream(stderr) << "topout: --" << option.names().constFirst() << " takes whole seconds from 1 to 86400\n";
        return std::nullopt;
    }
    return seconds;
}

// The scoreboard's options, on `parser`.
struct ScoreboardOptions {
    explicit ScoreboardOptions(QCommandLineParser& parser);

    QCommandLineOption help;
    QCommandLineOption refresh{
        QStringLiteral("refresh-seconds"),
        QStringLiteral("Seconds between two loads of the standings (default %1).").arg(defaultScoreboardRefreshSeconds),
        QStringLiteral("seconds")};
    QCommandLineOption rotate{QStringLiteral("rotate-seconds"),
                              QStringLiteral("Seconds a category that fits on one page stays on screen (default %1).")
                                  .arg(defaultScoreboardRotateSeconds),
                              QStringLiteral("seconds")};
    QCommandLineOption page{QStringLiteral("page-seconds"),
                            QStringLiteral("Seconds each page of a category longer than the screen stays on screen: "
                                           "its pages are shown in turn, then the next category (default: as "
                                           "--rotate-seconds)."),
                            QStringLiteral("seconds")};
    QCommandLineOption host{QStringLiteral("backend-host"), QStringLiteral("Backend host as HOST[:PORT]."),
                            QStringLiteral("host")};
    QCommandLineOption ca{QStringLiteral("ca-file"),
                          QStringLiteral("PEM file of one more certificate authority to trust."),
                          QStringLiteral("path")};
    QCommandLineOption fullScreen{QStringLiteral("full-screen"), QStringLiteral("Open in full screen.")};
    QCommandLineOption quit = firstFrameOption();
};

ScoreboardOptions::ScoreboardOptions(QCommandLineParser& parser) : help(parser.addHelpOption()) {
    parser.setApplicationDescription(
        QStringLiteral("Topout scoreboard: the standings of a running event, one category after another, for a "
                       "projector. Started by \"Open scoreboard\"; the signed-in user comes on standard input."));
    parser.addOptions({refresh, rotate, page, host, ca, fullScreen, quit});
}

// Reads the scoreboard's arguments (those after "scoreboard") into `parser`.
// Answers the help itself: 0 when it was asked for, 2 for arguments that do
// not read, nothing when the scoreboard is to start.
std::optional<int> readScoreboardArguments(QCommandLineParser& parser, const ScoreboardOptions& options,
                                           const QStringList& arguments) {
    if (!parser.parse(QStringList{QCoreApplication::applicationFilePath()} + arguments) ||
        !parser.positionalArguments().isEmpty()) {
        QTextStream(stderr) << "topout: "
                            << (parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments")
                                                             : parser.errorText())
                            << "\n";
        return 2;
    }
    if (parser.isSet(options.help) || parser.isSet(QStringLiteral("help-all"))) {
        // The usage line names the program alone; the scoreboard is one of its modes.
        QTextStream(stdout) << parser.helpText().replace(QStringLiteral(" [options]"),
                                                         QStringLiteral(" scoreboard [options]"));
        return 0;
    }
    return std::nullopt;
}

// A scoreboard: `arguments` are the program's arguments after "scoreboard".
// Who is signed in comes on standard input (one line of JSON), never on the
// command line.
int runScoreboard(QApplication& app, const QStringList& arguments) {
    QCommandLineParser parser;
    const ScoreboardOptions options(parser);
    if (const std::optional<int> answered = readScoreboardArguments(parser, options, arguments))
        return *answered;
    const QCommandLineOption& refreshOption = options.refresh;
    const QCommandLineOption& rotateOption = options.rotate;
    const QCommandLineOption& pageOption = options.page;
    const QCommandLineOption& hostOption = options.host;
    const QCommandLineOption& caOption = options.ca;
    const QCommandLineOption& fullScreenOption = options.fullScreen;
    const QCommandLineOption& quitOption = options.quit;
    const std::optional<int> refresh = secondsOption(parser, refreshOption, defaultScoreboardRefreshSeconds);
    const std::optional<int> rotate = secondsOption(parser, rotateOption, defaultScoreboardRotateSeconds);
    if (!refresh || !rotate)
        return 2;
    const std::optional<int> page = secondsOption(parser, pageOption, *rotate);
    if (!page)
        return 2;
    if (parser.isSet(hostOption))
        setBackendHost(parser.value(hostOption));
    for (const QString& caFile : parser.values(caOption)) {
        if (!addTrustedCaFile(caFile)) {
            QTextStream(stderr) << "topout: no certificate could be read from " << caFile << "\n";
            return 2;
        }
    }

    QFile input;
    QByteArray handoverText;
    if (input.open(stdin, QIODevice::ReadOnly))
        handoverText = input.readLine(maxScoreboardHandoverBytes);
    input.close();
    QString error;
    const std::optional<ScoreboardHandover> handover = readScoreboardHandover(handoverText, &error);
    if (!handover) {
        QTextStream(stderr) << "topout: " << error << "\n";
        return 2;
    }

    std::unique_ptr<FirstFrameQuitter> quitter;
    if (parser.isSet(quitOption)) {
        quitter = std::make_unique<FirstFrameQuitter>(nullptr);
        app.installEventFilter(quitter.get());
    }

    auto cubit = ScoreboardCubit::create(handover->user, handover->eventId, handover->eventName, handover->badge);
    auto* window = new ScoreboardWindow(cubit);
    placeSecondWindow(window, QSize(1280, 720));
    if (parser.isSet(fullScreenOption))
        window->showFullScreen();
    else
        window->show();
    cubit->start(std::chrono::seconds(*refresh), std::chrono::seconds(*rotate), std::chrono::seconds(*page));
    return app.exec();
}

// The main window's options, on `parser`.
struct MainOptions {
    explicit MainOptions(QCommandLineParser& parser);

    QCommandLineOption host{QStringLiteral("backend-host"),
                            QStringLiteral("Backend host as HOST or HOST:PORT (else $TOPOUT_BACKEND_HOST, else %1).")
                                .arg(QLatin1String(defaultBackendHost)),
                            QStringLiteral("host")};
    QCommandLineOption ca{QStringLiteral("ca-file"),
                          QStringLiteral("PEM file of one more certificate authority to trust for the backend "
                                         "(else $TOPOUT_CA_FILE)."),
                          QStringLiteral("path")};
    QCommandLineOption quitAfterFirstFrame = firstFrameOption();
    QCommandLineOption screen{QStringLiteral("quit-after-screen"),
                              QStringLiteral("Exit right after the first frame that shows the screen: loading, login "
                                             "or home (for start-up measurements)."),
                              QStringLiteral("screen")};
};

MainOptions::MainOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Topout: administration of climbing-gym competitions."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({host, ca, quitAfterFirstFrame, screen});
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Topout"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOPOUT_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Topout"));
}

// True when the arguments ask only for a text (the help or the version),
// which is written without a window, so also where no display is.
bool asksForTextOnly(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "-?" || argument == "--help" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

// Writes the help or the version that the arguments ask for, from a
// process without a GUI.
int answerTextOnly(int argc, char* argv[]) {
    QCoreApplication core(argc, argv);
    nameApplication();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1String(checkInWindowFlag)) {
        QTextStream(stderr) << "topout: the check-in window is started by the main window\n";
        return 2;
    }
    if (arguments.size() > 1 && arguments[1] == QLatin1String(scoreboardFlag)) {
        QCommandLineParser parser;
        const ScoreboardOptions options(parser);
        return readScoreboardArguments(parser, options, arguments.mid(2)).value_or(2);
    }
    QCommandLineParser parser;
    const MainOptions options(parser);
    parser.process(core); // ends the process after the text
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (asksForTextOnly(argc, argv))
        return answerTextOnly(argc, argv);
    QApplication app(argc, argv);
    nameApplication();
    // Ties the windows to the installed topout.desktop (its icon in docks).
    QGuiApplication::setDesktopFileName(QStringLiteral("topout"));

    // A check-in window is started by the main window with its own three
    // arguments, which the options below do not know.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1String(checkInWindowFlag))
        return runCheckInWindow(app, arguments.mid(2));
    if (arguments.size() > 1 && arguments[1] == QLatin1String(scoreboardFlag))
        return runScoreboard(app, arguments.mid(2));

    QCommandLineParser parser;
    const MainOptions options(parser);
    parser.process(app);
    const QCommandLineOption& hostOption = options.host;
    const QCommandLineOption& caOption = options.ca;
    const QCommandLineOption& quitAfterFirstFrame = options.quitAfterFirstFrame;
    const QCommandLineOption& screenOption = options.screen;

    std::unique_ptr<FirstFrameQuitter> quitter;
    if (parser.isSet(screenOption)) {
        const char* screenClass = screenClassFor(parser.value(screenOption));
        if (!screenClass) {
            QTextStream(stderr) << "topout: unknown screen " << parser.value(screenOption)
                                << " (loading, login or home)\n";
            return 2;
        }
        quitter = std::make_unique<FirstFrameQuitter>(screenClass);
    } else if (parser.isSet(quitAfterFirstFrame)) {
        quitter = std::make_unique<FirstFrameQuitter>(nullptr);
    }
    if (quitter)
        app.installEventFilter(quitter.get());

    QString host = parser.value(hostOption);
    if (host.isEmpty())
        host = qEnvironmentVariable("TOPOUT_BACKEND_HOST");
    if (!host.isEmpty())
        setBackendHost(host);

    QString caFile = parser.value(caOption);
    if (caFile.isEmpty())
        caFile = qEnvironmentVariable("TOPOUT_CA_FILE");
    if (!caFile.isEmpty() && !addTrustedCaFile(caFile)) {
        QTextStream(stderr) << "topout: no certificate could be read from " << caFile << "\n";
        return 2;
    }

    // The window opens on the loading view, which needs no font, image or
    // keychain; the rest of the start-up (the session check with its keychain
    // look-up, fonts, the logo for the window icon) runs right after that
    // first frame. A window that is never painted (started minimised)
    // continues after a short delay instead.
    QWidget window;
    window.setObjectName(QStringLiteral("topoutWindow"));
    window.setWindowTitle(QStringLiteral("Topout"));
    auto* screens = new QStackedLayout(&window);
    screens->setContentsMargins(0, 0, 0, 0);
    auto* loading = new LoadingWidget;
    screens->addWidget(loading);

    bool started = false;
    const auto startApp = [&] {
        if (started)
            return;
        started = true;
        auto* mainApp = new MainApp;
        screens->addWidget(mainApp);
        screens->setCurrentWidget(mainApp);
        loading->deleteLater();
        window.setWindowIcon(QIcon(assetPixmap(QStringLiteral("assets/icons/app_logo.png"))));
    };
    AfterFirstPaint afterFirstPaint(startApp);
    loading->installEventFilter(&afterFirstPaint);
    QTimer::singleShot(500, &window, startApp);

    window.resize(1280, 800);
    window.show();
    return app.exec();
}
