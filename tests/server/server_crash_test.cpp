// topout-server killed with SIGKILL while three clients add categories, at a
// random moment, three times on the same data dir: every write the server
// acknowledged is in the database afterwards, and the database passes its
// integrity check. (Commits reach the write-ahead log before they are
// acknowledged; the operating system keeps them when the process dies.)
#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <signal.h>

namespace {

// One account is used in all rounds. It is created in the first and then lives on in the data dir.
const QString kEmail = QStringLiteral("crash@example.com");
const QString kPassword = QStringLiteral("correct horse 42");

struct Server {
    QProcess process;
    int port = 0;

    bool start(const QString& dataDir, bool addUser, int listenPort = 0) {
        QStringList arguments{QStringLiteral("--data-dir"), dataDir, QStringLiteral("--listen"),
                              QStringLiteral("127.0.0.1:%1").arg(listenPort)};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (addUser) {
            environment.insert(QStringLiteral("TOPOUT_USER_PASSWORD"), kPassword);
            arguments << QStringLiteral("--add-user") << kEmail;
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(TOPOUT_SERVER_BIN), arguments);
        QByteArray out;
        while (process.waitForReadyRead(10000)) {
            out += process.readAllStandardOutput();
            const qsizetype at = out.indexOf("listening on 127.0.0.1:");
            if (at >= 0 && out.indexOf('\n', at) > at) {
                port = out.mid(at + 23, out.indexOf('\n', at) - at - 23).toInt();
                return true;
            }
        }
        return false;
    }
};

// One HTTPS connection with its sign-in. It loads the certificate the server keeps in its data
// dir, so it must be created after Server::start has succeeded. Each writer thread has its own.
struct Client {
    httplib::SSLClient http;
    std::string token, userId;

    Client(int port, const std::string& caFile) : http("127.0.0.1", port) {
        http.set_ca_cert_path(caFile.c_str());
        http.enable_server_certificate_verification(true);
        http.set_keep_alive(true);
        http.set_connection_timeout(5);
        http.set_read_timeout(5);
    }
    // Takes the fields by value because it appends the sign-in to them. Before signIn the token is
    // empty and nothing is added.
    QJsonObject post(const std::string& operation, httplib::MultipartFormDataItems fields) {
        if (!token.empty()) {
            fields.push_back({"token", token, "", ""});
            fields.push_back({"user_id", userId, "", ""});
        }
        auto res = http.Post(("/app/index.php/AdminApi/" + operation).c_str(), fields);
        // A broken connection, a time-out and an error status all give an empty object. Callers
        // then find no success and no id in it, so a request cut off by the kill never counts as
        // acknowledged.
        if (!res || res->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    }
    bool signIn() {
        const QJsonObject data = post("email_login", {{"email", kEmail.toStdString(), "", ""},
                                                      {"password", kPassword.toStdString(), "", ""}})
                                     .value("data")
                                     .toObject();
        token = data.value("auth_token").toString().toStdString();
        userId = data.value("user_id").toString().toStdString();
        return !token.empty();
    }
};

} // namespace

class ServerCrashTest : public QObject {
    Q_OBJECT

private slots:
    // Writing to the killed server's connections must fail, not end the test.
    void initTestCase() { ::signal(SIGPIPE, SIG_IGN); }

    // A port another server listens on is not shared: a second server
    // (another data directory, so another CA) refuses to start instead of
    // taking every other connection with a certificate the clients do not
    // trust. A server started again right after the first stops takes the
    // port at once.
    void aPortIsNeverShared() {
        QTemporaryDir first, second;
        Server running;
        QVERIFY(running.start(first.path(), false));
        Server intruder;
        QVERIFY(!intruder.start(second.path(), false, running.port));
        if (intruder.process.state() != QProcess::NotRunning)
            QVERIFY(intruder.process.waitForFinished(10000));
        QVERIFY(intruder.process.exitCode() != 0);
        running.process.terminate();
        QVERIFY(running.process.waitForFinished(10000));
        Server again;
        QVERIFY(again.start(first.path(), false, running.port));
        again.process.terminate();
        QVERIFY(again.process.waitForFinished(10000));
    }

    // Acknowledged ids are collected over all three rounds and checked once at the end, so writes
    // from the first round must also survive the two later kills.
    void acknowledgedWritesSurviveAKill() {
        QTemporaryDir dir;
        const std::string caFile = (dir.path() + "/tls/ca.pem").toStdString();
        std::set<QString> acknowledged;
        size_t total = 0;
        for (int round = 0; round < 3; ++round) {
            Server server;
            QVERIFY(server.start(dir.path(), round == 0));

            // A fresh event each round: an event holds at most 2,000 categories.
            Client setup(server.port, caFile);
            QVERIFY(setup.signIn());
            const QString gym = setup
                                    .post("add_new_gym", {{"name", "Crux", "", ""},
                                                          {"address", "Main 1", "", ""},
                                                          {"city", "Cluj", "", ""},
                                                          {"country", "RO", "", ""},
                                                          {"location", "46.77, 23.59", "", ""}})
                                    .value("data")
                                    .toObject()
                                    .value("gym_id")
                                    .toString();
            QVERIFY(!gym.isEmpty());
            const QJsonValue eventId = setup.post("create_new_event", {{"gym_id", gym.toStdString(), "", ""}})
                                           .value("data")
                                           .toObject()
                                           .value("event_id");
            // The id is a JSON number, and the form fields need it as text.
            const std::string event = QString::number(eventId.toInteger()).toStdString();
            QVERIFY(eventId.toInteger() > 0);

            // The mutex guards the set of acknowledged ids, which all three writers fill.
            std::mutex mutex;
            std::atomic<bool> dead = false;
            std::vector<std::thread> writers;
            for (int w = 0; w < 3; ++w)
                writers.emplace_back([&] {
                    Client client(server.port, caFile);
                    // The writers reuse the sign-in made by setup, so they start writing without a
                    // login of their own.
                    client.token = setup.token;
                    client.userId = setup.userId;
                    while (!dead) {
                        const QJsonObject reply = client.post("add_category", {{"event_id", event, "", ""}});
                        const QString id = reply.value("data").toObject().value("id").toString();
                        if (reply.value("success").toString() != QStringLiteral("true") || id.isEmpty())
                            continue; // not acknowledged: the server may or may not have kept it
                        std::lock_guard lock(mutex);
                        acknowledged.insert(id);
                    }
                });
            // The wait is 400 to 1599 ms, as the upper bound of the random part is excluded. The
            // lower end gives the writers time for their first acknowledged writes.
            QTest::qWait(400 + int(QRandomGenerator::global()->bounded(1200)));
            ::kill(pid_t(server.process.processId()), SIGKILL);
            QVERIFY(server.process.waitForFinished(10000));
            // Set only after the process is gone, so that the writers are still sending when the
            // kill strikes. Once they are joined, the set can be read without the lock.
            dead = true;
            for (auto& writer : writers)
                writer.join();
            // Each round has to add at least one new id, or its kill would prove nothing. If the
            // first round ends with 120, the second must end with more than 120.
            QVERIFY2(acknowledged.size() > total, "no write was acknowledged before the kill");
            total = acknowledged.size();
        }

        // The database as the killed server left it.
        Server last;
        QVERIFY(last.start(dir.path(), false)); // recovers from the log
        // The server is ended before the sqlite3 tool opens the database, so the two do not use it
        // at once. The tool has to be installed; without it the wait below fails.
        last.process.terminate();
        QVERIFY(last.process.waitForFinished(10000));
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {dir.path() + "/topout.sqlite3",
                                                 QStringLiteral("PRAGMA integrity_check; SELECT id FROM categories;")});
        QVERIFY(sqlite.waitForFinished(30000));
        QStringList lines = QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The integrity check prints its result first. Taking that line off leaves just the
        // category ids.
        QCOMPARE(lines.takeFirst(), QStringLiteral("ok"));
        const std::set<QString> stored(lines.begin(), lines.end());
        QStringList lost;
        // The comparison goes one way: a stored id that was never acknowledged is fine, because
        // the kill may fall between the commit and the reply.
        for (const QString& id : acknowledged)
            if (!stored.count(id))
                lost << id;
        qInfo("%zu acknowledged writes in three rounds, %lld lost", acknowledged.size(), qlonglong(lost.size()));
        QCOMPARE(lost, QStringList());
    }
};

QTEST_GUILESS_MAIN(ServerCrashTest)
#include "server_crash_test.moc"
