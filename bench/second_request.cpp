// The second request to the same host: how long one cheap backend call
// (check_user_auth_token) takes when the shared HTTP client keeps its
// connection, beside the same call on a fresh connection (what a client per
// service used to cost: a new TCP connection and TLS handshake), with curl's
// two requests on one connection as the yardstick: the kept connection beside
// curl's second request, the fresh one beside curl's first. Each figure is
// printed as a table row (bench/figures.h). Starts its own
// topout-server on a temporary data dir with one account. Used by scripts/bench.
//   second_request [RUNS]
#include "curl_twice.h"
#include "figures.h"
#include "network/http_client.h"
#include "network/service/authentication_service.h"
#include "server_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <vector>

namespace {

// One value per run.
struct Figures {
    std::vector<double> keptMs;  // the shared client, its connection kept from the request before
    std::vector<double> freshMs; // a new connection for the request
    std::vector<double> curlFirstMs;
    std::vector<double> curlSecondMs;
};

// curl's two checks on one connection, each its own time_total. Each reply
// must be the accepted check, or curl timed something else.
void curlPair(const QString& caFile, const User& user, Figures& figures) {
    const QList<bench::CurlTransfer> transfers =
        bench::curlTwice(caFile, QStringLiteral("check_user_auth_token"),
                         {{QStringLiteral("user_id"), user.userId}, {QStringLiteral("token"), user.authToken}});
    for (const bench::CurlTransfer& transfer : transfers)
        if (transfer.reply.value(QStringLiteral("success")).toString() != QStringLiteral("true"))
            throw BackendError(QStringLiteral("curl's request was not accepted: ") +
                               QString::fromUtf8(QJsonDocument(transfer.reply).toJson(QJsonDocument::Compact)));
    figures.curlFirstMs.push_back(transfers[0].ms);
    figures.curlSecondMs.push_back(transfers[1].ms);
}
QCoro::Task<double> timedCheck(AuthenticationService& service, const User& user) {
    QElapsedTimer timer;
    timer.start();
    const bool valid = co_await service.isTokenValidService(user);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!valid)
        throw BackendError(QStringLiteral("the backend refused the token"));
    co_return ms;
}

QCoro::Task<> measure(int runs, int* status) {
    QTextStream err(stderr);
    // A throwaway account on a private server: the password never leaves this process.
    const QString email = QStringLiteral("bench@topout.test");
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
    ServerProcess server(email, password);
    if (!server.started()) {
        err << "second_request: topout-server did not start\n" << server.output();
        QCoreApplication::exit(*status = 1);
        co_return;
    }

    try {
        AuthenticationService service;
        const EmailLoginResponse login = co_await service.loginWithEmail(email, password);
        if (!login.user) {
            err << "second_request: signing in failed: " << login.message << "\n";
            QCoreApplication::exit(*status = 1);
            co_return;
        }
        const User user = *login.user;

        Figures figures;
        co_await timedCheck(service, user); // warm-up: first TLS session, server caches
        curlPair(server.caFile(), user, figures);
        figures = {};
        for (int i = 0; i < runs; ++i) {
            httpClient().clearConnectionCache(); // what a new client per service amounted to
            const double fresh = co_await timedCheck(service, user);
            figures.freshMs.push_back(fresh);
            const double kept = co_await timedCheck(service, user);
            figures.keptMs.push_back(kept);
            curlPair(server.caFile(), user, figures);
        }

        std::printf("\nSecond request to the same host: check_user_auth_token against a local topout-server, "
                    "beside curl's own time_total (median of %d)\n\n",
                    runs);
        bench::printTableHeader();
        bench::printTableRow("shared client, connection kept vs curl's second request on its connection",
                             figures.keptMs, figures.curlSecondMs, "ms", 2);
        bench::printTableRow("fresh connection per request vs curl's first request (new connection)", figures.freshMs,
                             figures.curlFirstMs, "ms", 2);
        *status = 0;
    } catch (const std::exception& e) {
        err << "second_request: " << e.what() << "\n";
        *status = 1;
    }
    QCoreApplication::exit(*status);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false")); // no line per request
    const QStringList args = QCoreApplication::arguments();
    bool ok = true;
    const int runs = args.size() > 1 ? args[1].toInt(&ok) : 21;
    if (args.size() > 2 || !ok || runs < 1) {
        QTextStream(stderr) << "usage: second_request [RUNS]\n";
        return 2;
    }
    int status = 1;
    QTimer::singleShot(0, &app, [&] { measure(runs, &status); });
    return app.exec();
}
