// The administrators' side for the climbers' web app's browser test: a
// program that signs in as the login screen does and uses the standings
// page's state holder and the participant dialog's against a topout-server,
// so that the test sees what an administrator sees of a climber's lines and
// rejects one as the participant dialog does.
//
//   TOPOUT_ADMIN_PASSWORD=P topout_admin_probe --url https://HOST:PORT
//       --ca-file FILE --email E --event ID lines "<participant name>"
//   ... reject "<participant name>" "<route name>"
//
// The password comes from the environment, never the command line, where
// every user of the machine could read it. `lines` prints
// {"lines":[{"route":NAME,"status":"flashed"|"completed"},...]}: the routes
// the participant logged, in the dialog's order. `reject` prints {"ok":true}
// or {"ok":false,"msg":TEXT}. Any other failure (sign-in, no such
// participant, the backend out of reach) prints {"ok":false,"msg":TEXT}.
// Exit code 0 on success, 1 on a failure or refusal, 2 on a usage error.
#include "BO/ordered_json.h"
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/participant/participant_detail_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "cubits/login/login_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "network/backend_settings.h"
#include "network/network_errors.h"
#include "network/service/secure_storage_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace {

// What the probe says, on stdout, and its exit code.
struct Outcome {
    OrderedJsonObject reply;
    int exitCode = 0;
};

Outcome failure(const QString& message) {
    OrderedJsonObject reply;
    reply.add(QStringLiteral("ok"), false).add(QStringLiteral("msg"), message);
    return {reply, 1};
}

// A participant of the event found by name across its categories.
struct Found {
    QString userId;
    QString error; // set when none or more than one has the name
};

// Looks through every category's standings, as the standings page shows
// them one category at a time.
QCoro::Task<Found> findParticipant(std::shared_ptr<StandingsPageCubit> page, QString name) {
    co_await page->fetchData();
    if (const auto* error = page->as<StandingsPageErrorState>())
        co_return Found{{}, error->message};
    const auto* loaded = page->as<StandingsPageLoadedState>();
    if (!loaded)
        co_return Found{{}, QStringLiteral("The standings did not load.")};
    const QList<Category> categories = loaded->categories;
    QStringList matches;
    for (const Category& category : categories) {
        co_await page->setSelectedCategory(category);
        // setSelectedCategory starts a reload; wait until it is shown.
        while (page->is<StandingsPageInitialState>())
            co_await qCoro(page.get(), &CubitBase::stateChanged);
        if (const auto* error = page->as<StandingsPageErrorState>())
            co_return Found{{}, error->message};
        for (const Participant& participant : page->as<StandingsPageLoadedState>()->participants)
            if (participant.participantName == name && !matches.contains(participant.userId))
                matches << participant.userId;
    }
    if (matches.isEmpty())
        co_return Found{{}, QStringLiteral("No participant named \"%1\" in event %2.").arg(name, page->eventId())};
    if (matches.size() > 1)
        co_return Found{{}, QStringLiteral("More than one participant is named \"%1\".").arg(name)};
    co_return Found{matches.first(), {}};
}

// The participant's routes as the participant dialog loads them.
QCoro::Task<std::optional<ParticipantDetail>> dialogDetail(std::shared_ptr<ParticipantDetailCubit> dialog,
                                                           QString* error) {
    co_await dialog->fetchData();
    if (const auto* loaded = dialog->as<ParticipantDetailLoadedState>())
        co_return loaded->participantDetail;
    if (const auto* failed = dialog->as<ParticipantDetailErrorState>())
        *error = failed->message;
    else
        *error = QStringLiteral("The participant's details did not load.");
    co_return std::nullopt;
}

bool logged(const RouteParticipantDetail& route) {
    return route.status == QLatin1String("flashed") || route.status == QLatin1String("completed");
}

QCoro::Task<Outcome> run(QString eventId, QString email, QString password, QStringList command) {
    auto storage = std::make_shared<MemorySecureStorage>();
    auto session = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
    // The stored-session check finds nothing in the empty store.
    while (!session->is<LoggedOutState>())
        co_await qCoro(session.get(), &CubitBase::stateChanged);
    auto login = LoginCubit::create(session);
    co_await login->emailSignIn(email, password);
    if (!session->is<LoggedInState>()) {
        const auto* refused = std::get_if<LoginErrorState>(&login->state());
        co_return failure(refused ? refused->errorMessage : QStringLiteral("Signing in failed."));
    }

    auto page = StandingsPageCubit::create(eventId, session, storage);
    const QString participantName = command.value(1);
    const Found found = co_await findParticipant(page, participantName);
    if (!found.error.isEmpty())
        co_return failure(found.error);

    QString error;
    auto dialog = ParticipantDetailCubit::create(found.userId, eventId, session);
    const std::optional<ParticipantDetail> detail = co_await dialogDetail(dialog, &error);
    if (!detail)
        co_return failure(error);

    if (command.first() == QLatin1String("lines")) {
        QList<OrderedJsonObject> lines;
        for (const RouteParticipantDetail& route : detail->scoreboard.routes) {
            if (!logged(route))
                continue;
            OrderedJsonObject line;
            line.add(QStringLiteral("route"), route.name).add(QStringLiteral("status"), route.status);
            lines << line;
        }
        OrderedJsonObject reply;
        reply.add(QStringLiteral("lines"), lines);
        co_return Outcome{reply, 0};
    }

    const QString routeName = command.value(2);
    QStringList routeIds;
    for (const RouteParticipantDetail& route : detail->scoreboard.routes)
        if (route.name == routeName)
            routeIds << route.id;
    if (routeIds.isEmpty())
        co_return failure(QStringLiteral("The participant has no route named \"%1\".").arg(routeName));
    if (routeIds.size() > 1)
        co_return failure(QStringLiteral("More than one route is named \"%1\".").arg(routeName));
    const QString routeId = routeIds.first();
    const QString participantId = found.userId;
    const ChangeResult rejected = co_await page->rejectRoute(routeId, participantId);
    if (rejected.done()) {
        OrderedJsonObject reply;
        reply.add(QStringLiteral("ok"), true);
        co_return Outcome{reply, 0};
    }
    co_return failure(rejected.reason.isEmpty() ? QStringLiteral("The backend refused the rejection.")
                                                : rejected.reason);
}

void print(const OrderedJsonObject& reply) {
    const QByteArray text = reply.toText().toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("topout_admin_probe"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The administrators' side of a topout-server, for tests."));
    parser.addHelpOption();
    const QCommandLineOption urlOption(QStringLiteral("url"), QStringLiteral("The server, https://HOST[:PORT]."),
                                       QStringLiteral("url"));
    const QCommandLineOption caOption(QStringLiteral("ca-file"), QStringLiteral("A CA to trust for the server."),
                                      QStringLiteral("file"));
    const QCommandLineOption emailOption(QStringLiteral("email"), QStringLiteral("The administrator's e-mail."),
                                         QStringLiteral("email"));
    const QCommandLineOption eventOption(QStringLiteral("event"), QStringLiteral("The event's id."),
                                         QStringLiteral("id"));
    parser.addOptions({urlOption, caOption, emailOption, eventOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("lines NAME | reject NAME ROUTE"));
    parser.process(app);

    QTextStream err(stderr);
    const QStringList command = parser.positionalArguments();
    const bool known = (command.value(0) == QLatin1String("lines") && command.size() == 2) ||
                       (command.value(0) == QLatin1String("reject") && command.size() == 3);
    const QUrl url(parser.value(urlOption), QUrl::StrictMode);
    if (!known || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !parser.isSet(emailOption) || !parser.isSet(eventOption)) {
        err << parser.helpText();
        return 2;
    }
    const QString password = qEnvironmentVariable("TOPOUT_ADMIN_PASSWORD");
    if (parser.isSet(caOption) && !addTrustedCaFile(parser.value(caOption))) {
        err << "topout_admin_probe: no certificate could be read from " << parser.value(caOption) << "\n";
        return 2;
    }
    setBackendHost(url.port() > 0 ? url.host(QUrl::FullyEncoded) + u':' + QString::number(url.port())
                                  : url.host(QUrl::FullyEncoded));

    // The rejection's activity record goes into a log of this run, never
    // into the administrator's own.
    QTemporaryDir logDir;
    if (!logDir.isValid()) {
        err << "topout_admin_probe: no temporary folder for the activity log\n";
        return 1;
    }
    ActivityLog::setInstance(std::make_shared<ActivityLog>(logDir.filePath(QStringLiteral("activity.sqlite"))));

    Outcome outcome;
    try {
        const QString eventId = parser.value(eventOption);
        const QString email = parser.value(emailOption);
        outcome = awaitTask(run(eventId, email, password, command));
    } catch (const std::exception& error) {
        outcome = failure(errorText(error));
    }
    print(outcome.reply);
    ActivityLog::setInstance({});
    return outcome.exitCode;
}
