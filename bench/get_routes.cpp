// One backend operation end to end: get_routes for an event with 500 routes,
// sent by the routes page's service on the shared client's kept connection
// and read into RouteModel records, beside curl sending the same form to the
// same server (the yardstick), alternately in the same run. curl's figure is
// its own time_total of the second of two requests on one connection, so
// neither side pays a TLS handshake and both follow a request of their own;
// topout's main figure is likewise the second of two calls in a row. A
// second row gives topout's single call right after curl's process ran, its
// caches taken over by curl. Starts its own topout-server on a temporary
// data dir with a throwaway account; the gym, event and routes are made
// through the app's services before anything is timed. Used by
// scripts/bench.
//   get_routes [RUNS]
#include "curl_twice.h"
#include "figures.h"
#include "network/service/authentication_service.h"
#include "network/service/categories_page_service.h"
#include "network/service/home_page_service.h"
#include "network/service/routes_page_service.h"
#include "server_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRoutes = 500;
constexpr int kCategories = 4;

// The event's identifier once its routes are in.
QCoro::Task<QString> makeEventWithRoutes(const User& user) {
    HomePageService home;
    const GymInput gymInput{QStringLiteral("Bench Gym"), QStringLiteral("1 Crimp Street"), QStringLiteral("Cluj"),
                            QStringLiteral("Romania"), QStringLiteral("46.7712,23.6236")};
    const AddNewGymResponse gym = co_await home.addGymResponse(user, gymInput);
    if (gym.refused)
        throw BackendError(QStringLiteral("the backend refused the gym"));
    const QString eventId = co_await home.addBlankEventResponse(user, gym.gymId);

    // A few categories, each route in one or two of them, as at a real event.
    CategoriesPageService categories;
    QStringList categoryIds;
    for (int i = 0; i < kCategories; ++i) {
        const Category category = co_await categories.getAddCategory(user, eventId);
        categoryIds << category.id;
    }

    RoutesPageService routes;
    const QList<ColorModel> colors = co_await routes.getMyColorsList(user);
    if (colors.isEmpty())
        throw BackendError(QStringLiteral("the backend offers no hold colours"));
    for (int i = 0; i < kRoutes; ++i) {
        const RouteModel route = co_await routes.getAddRoutes(user, eventId);
        const RouteInput input{colors[i % colors.size()].name, QStringLiteral("Route %1 on the north wall").arg(i + 1),
                               QString::number(100 + i), QString::number(150 + i),
                               i % 3 ? categoryIds[i % kCategories]
                                     : categoryIds[i % kCategories] + u',' + categoryIds[(i + 1) % kCategories]};
        const SuccessTextResponse saved = co_await routes.getSaveRoute(user, route.id, eventId, input);
        if (!successAccepted(saved.success))
            throw BackendError(QStringLiteral("the backend refused saving a route: ") + saved.message);
    }
    co_return eventId;
}

// curl's second get_routes on one connection (its own time_total), sending
// the app's form in its order. Each reply must be the whole list, or curl
// timed something else (a refusal, a missing form).
double curlSecondRequest(const QString& caFile, const User& user, const QString& eventId) {
    const QList<bench::CurlTransfer> transfers = bench::curlTwice(caFile, QStringLiteral("get_routes"),
                                                                  {{QStringLiteral("token"), user.authToken},
                                                                   {QStringLiteral("user_id"), user.userId},
                                                                   {QStringLiteral("event_id"), eventId}});
    for (const bench::CurlTransfer& transfer : transfers)
        if (transfer.reply.value(QStringLiteral("success")).toString() != QStringLiteral("true") ||
            transfer.reply.value(QStringLiteral("data")).toArray().size() != kRoutes)
            throw BackendError(
                QStringLiteral("curl's request did not bring the routes: ") +
                QString::fromUtf8(QJsonDocument(transfer.reply).toJson(QJsonDocument::Compact).left(200)));
    return transfers[1].ms;
}

// The routes page's load: the request, the reply and its records.
QCoro::Task<double> timedGetRoutes(RoutesPageService& service, const User& user, const QString& eventId) {
    QElapsedTimer timer;
    timer.start();
    const QList<RouteModel> routes = co_await service.getMyRoutesList(user, eventId);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (routes.size() != kRoutes)
        throw BackendError(
            QStringLiteral("get_routes brought %1 routes instead of %2").arg(routes.size()).arg(kRoutes));
    co_return ms;
}

QCoro::Task<> measure(int runs, int* status) {
    QTextStream err(stderr);
    // A throwaway account on a private server: the password never leaves this process.
    const QString email = QStringLiteral("bench@topout.test");
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
    ServerProcess server(email, password);
    if (!server.started()) {
        err << "get_routes: topout-server did not start\n" << server.output();
        QCoreApplication::exit(*status = 1);
        co_return;
    }

    try {
        AuthenticationService authentication;
        const EmailLoginResponse login = co_await authentication.loginWithEmail(email, password);
        if (!login.user) {
            err << "get_routes: signing in failed: " << login.message << "\n";
            QCoreApplication::exit(*status = 1);
            co_return;
        }
        const User user = *login.user;
        const QString eventId = co_await makeEventWithRoutes(user);

        RoutesPageService service;
        std::vector<double> afterCall; // the second of two calls in a row, as curl's figure
        std::vector<double> afterCurl; // the first call after curl's process ran
        std::vector<double> curl;
        co_await timedGetRoutes(service, user, eventId); // warm-up: both sides, server caches
        curlSecondRequest(server.caFile(), user, eventId);
        for (int i = 0; i < runs; ++i) {
            const double first = co_await timedGetRoutes(service, user, eventId);
            afterCurl.push_back(first);
            const double second = co_await timedGetRoutes(service, user, eventId);
            afterCall.push_back(second);
            curl.push_back(curlSecondRequest(server.caFile(), user, eventId));
        }

        std::printf("\nOne backend call: get_routes with %d routes against a local topout-server on a kept "
                    "connection, the routes page's service reading the reply into its records, beside curl's second "
                    "request on one connection (median of %d)\n\n",
                    kRoutes, runs);
        bench::printTableHeader();
        bench::printTableRow("(b) get_routes, 500 routes, into RouteModel records, second call in a row "
                             "(goal \u2264 1.2\u00d7)",
                             afterCall, curl, "ms", 2);
        bench::printTableRow("the same, one call right after curl's process ran", afterCurl, curl, "ms", 2);
        *status = 0;
    } catch (const std::exception& e) {
        err << "get_routes: " << e.what() << "\n";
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
        QTextStream(stderr) << "usage: get_routes [RUNS]\n";
        return 2;
    }
    int status = 1;
    QTimer::singleShot(0, &app, [&] { measure(runs, &status); });
    return app.exec();
}
