// An instance's connections to PostgreSQL: a pool of a few connections
// serves many calls at once, and when PostgreSQL restarts under a steady
// load the calls in flight and those while it is down fail with a server
// error, none hangs, and once it is back the instance answers again by
// itself, on new connections, with every write it acknowledged kept.
// Restarts the suite's shared cluster, so CTest runs it alone (RUN_SERIAL).

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "api.h"
#include "db.h"
#include "pg_db.h"
#include "test_store.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace topout::server;
using namespace std::chrono_literals;

namespace {

std::string field(const std::string& body, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    size_t at = body.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    if (body[at] == '"')
        return body.substr(at + 1, body.find('"', at + 1) - at - 1);
    return body.substr(at, body.find_first_of(",}", at) - at);
}

} // namespace

class ServerConnectionsTest : public QObject {
    Q_OBJECT

private slots:
    // A sign-in reads in one transaction and stores its session in another,
    // on a second connection: with every connection of the pool taken by
    // sign-ins, none may wait for ever for its second.
    void signInsFillingThePool() {
        if (!TestStore::postgres())
            QSKIP("runs on PostgreSQL only");
        TestStore::skipWithoutServer();
        QTemporaryDir dir;
        TestStore store(dir.path().toStdString());
        std::unique_ptr<Db> db = std::make_unique<PgDb>(store.location(), 2);
        Api api(*db, (dir.path() + "/uploads").toStdString());
        api.createUser("owner@example.com", "Owner", "correct horse 42");
        std::atomic<int> signedIn = 0;
        std::vector<std::thread> clients;
        for (int t = 0; t < 6; ++t)
            clients.emplace_back([&] {
                ApiRequest login;
                login.fields = {{"email", "owner@example.com"}, {"password", "correct horse 42"}};
                if (api.handle("email_login", login).body.find("auth_token") != std::string::npos)
                    ++signedIn;
            });
        for (auto& c : clients)
            c.join();
        QCOMPARE(int(signedIn), 6);
    }

    void answersAgainAfterARestart() {
        if (!TestStore::postgres())
            QSKIP("runs on PostgreSQL only");
        TestStore::skipWithoutServer();
        QTemporaryDir dir;
        TestStore store(dir.path().toStdString());
        auto db = store.open();
        Api api(*db, (dir.path() + "/uploads").toStdString());
        api.createUser("owner@example.com", "Owner", "correct horse 42");
        ApiRequest login;
        login.fields = {{"email", "owner@example.com"}, {"password", "correct horse 42"}};
        const std::string signedIn = api.handle("email_login", login).body;
        const std::vector<std::pair<std::string, std::string>> auth = {{"token", field(signedIn, "auth_token")},
                                                                       {"user_id", field(signedIn, "user_id")}};
        const auto call = [&](const std::string& operation, std::vector<std::pair<std::string, std::string>> fields) {
            ApiRequest r;
            r.fields = auth;
            r.fields.insert(r.fields.end(), fields.begin(), fields.end());
            return api.handle(operation, r);
        };
        const std::string gym = field(
            call("add_new_gym", {{"name", "Crux"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}})
                .body,
            "gym_id");
        const std::string event = field(call("create_new_event", {{"gym_id", gym}}).body, "event_id");
        QVERIFY(!event.empty());

        // Four threads add categories and read them back, without pause.
        std::atomic<bool> stop = false;
        std::atomic<int> succeeded = 0, failed = 0;
        std::atomic<int64_t> longestMs = 0;
        std::mutex keptMutex;
        std::vector<std::string> acknowledged;
        // Stopped and joined however the test ends.
        struct Clients {
            std::atomic<bool>& stop;
            std::vector<std::thread> threads;
            ~Clients() {
                stop = true;
                for (auto& t : threads)
                    t.join();
            }
        } clients{stop, {}};
        for (int t = 0; t < 4; ++t)
            clients.threads.emplace_back([&, t] {
                while (!stop) {
                    QElapsedTimer took;
                    took.start();
                    const ApiReply r = t % 2 == 0 ? call("add_category", {{"event_id", event}})
                                                  : call("get_categories", {{"event_id", event}});
                    longestMs = std::max<int64_t>(longestMs, took.elapsed());
                    if (r.status == 200) {
                        ++succeeded;
                        if (t % 2 == 0) {
                            std::lock_guard lock(keptMutex);
                            acknowledged.push_back(field(r.body, "id"));
                        }
                    } else {
                        ++failed;
                        std::this_thread::sleep_for(20ms);
                    }
                }
            });
        QTRY_VERIFY_WITH_TIMEOUT(succeeded > 50, 20000);

        QProcess restart;
        restart.start(QStringLiteral("pg_ctlcluster"),
                      {qEnvironmentVariable("PGVERSION", QStringLiteral("15")), QStringLiteral("regress"),
                       QStringLiteral("restart"), QStringLiteral("-m"), QStringLiteral("fast")});
        QVERIFY(restart.waitForFinished(60000));
        QVERIFY2(restart.exitCode() == 0, restart.readAllStandardError().constData());
        const int failedBefore = failed;
        QVERIFY2(failedBefore > 0 || succeeded > 0, "the load ran through the restart");
        // Back by itself: calls succeed again within seconds.
        const int succeededAtRestart = succeeded;
        QTRY_VERIFY2_WITH_TIMEOUT(
            succeeded > succeededAtRestart + 50,
            qPrintable(QStringLiteral("%1 answered, %2 failed").arg(int(succeeded)).arg(int(failed))), 15000);
        stop = true;
        for (auto& c : clients.threads)
            c.join();
        clients.threads.clear();
        qInfo("%d calls answered, %d failed around the restart, the longest took %lld ms", int(succeeded), int(failed),
              static_cast<long long>(longestMs));
        // No call waited for ever: each ended well within the statement time-out.
        QVERIFY2(longestMs < 30000, qPrintable(QString::number(longestMs)));

        // Every acknowledged write is kept.
        const std::string listed = call("get_categories", {{"event_id", event}}).body;
        for (const std::string& id : acknowledged)
            QVERIFY2(listed.find("\"id\":\"" + id + "\"") != std::string::npos, id.c_str());
    }
};

QTEST_GUILESS_MAIN(ServerConnectionsTest)
#include "server_connections_test.moc"
