// Several topout-server processes on one data dir (and, with
// TOPOUT_TEST_STORE=postgresql, on one PostgreSQL database) behind a real nginx run
// with the site file from packaging/nginx: what one instance stores, every
// other one serves; nginx spreads the requests; the instances believe
// X-Forwarded-For from nginx only; and when an instance is killed in the
// middle of a steady load, no acknowledged write is lost, only the requests
// it was serving fail, and nginx carries on with the others.
#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "test_store.h"
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

const QString kNginx = QStringLiteral("/usr/sbin/nginx");
// Unique per run, so that a database left by an earlier run does not matter.
const QString kRun = QString::number(QCoreApplication::applicationPid());
const QString kEmail = QStringLiteral("front-%1@example.com").arg(kRun);
const QString kThrottledEmail = QStringLiteral("guessed-%1@example.com").arg(kRun);
const QString kPassword = QStringLiteral("correct horse 42");
constexpr int kInstances = 3;
// A call any server answers (status 200, "success": "false").
const httplib::MultipartFormDataItems kNoSession{{"token", "none", "", ""}, {"user_id", "1", "", ""}};

// A 1 x 1 PNG.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// On PostgreSQL (TOPOUT_TEST_STORE=postgresql), the instances share a
// database made for this run; else they share one data dir's SQLite file.
QString testDatabase() {
    static std::unique_ptr<TestStore> store; // dropped when the test ends
    if (!TestStore::postgres())
        return {};
    TestStore::skipWithoutServer();
    if (!store)
        store = std::make_unique<TestStore>(QDir::tempPath().toStdString());
    return QString::fromStdString(store->location());
}

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// topout-server with the options the instances share (the database when
// the environment names one).
QStringList serverArguments(const QString& dataDir, QStringList more) {
    // A small limit of connections an address may have, so that the test of
    // it opens few.
    QStringList arguments{QStringLiteral("--data-dir"), dataDir, QStringLiteral("--connections-per-address"),
                          QStringLiteral("64")};
    if (!testDatabase().isEmpty())
        arguments << QStringLiteral("--database") << testDatabase();
    return arguments + more;
}

bool addUser(const QString& dataDir, const QString& email) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOPOUT_USER_PASSWORD"), kPassword);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOPOUT_SERVER_BIN),
                  serverArguments(dataDir, {QStringLiteral("--no-serve"), QStringLiteral("--add-user"), email}));
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct Instance {
    std::unique_ptr<QProcess> process;
    QStringList arguments; // besides --listen
    QString logPath;
    int port = 0;

    // Starts on `port` (0: a free one); its log lines go to logPath, kept
    // across restarts.
    bool start() {
        process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardErrorFile(logPath, QIODevice::Append);
        process->start(QStringLiteral(TOPOUT_SERVER_BIN),
                       arguments + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
        QByteArray out;
        while (process->waitForReadyRead(10000)) {
            out += process->readAllStandardOutput();
            const qsizetype at = out.indexOf("listening on 127.0.0.1:");
            if (at >= 0 && out.indexOf('\n', at) > at) {
                port = out.mid(at + 23, out.indexOf('\n', at) - at - 23).toInt();
                return true;
            }
        }
        return false;
    }
    void kill() {
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished(10000);
    }
    void stop() {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(10000))
                kill();
        }
    }
    QStringList logLines() const {
        if (logPath.isEmpty())
            return {};
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

struct Reply {
    int status = 0; // 0: no answer
    QJsonObject json;
    httplib::Headers headers;
    std::string body;
    bool succeeded() const { return status == 200 && json.value("success").toVariant().toString() == "true"; }
    QJsonValue data() const { return json.value("data"); }
};

struct Client {
    httplib::SSLClient http;
    std::string token, userId;

    // from: the local address to connect from (another loopback address
    // than the proxy's, to tell a client from nginx).
    Client(int port, const std::string& caFile, const std::string& from = {}) : http("127.0.0.1", port) {
        http.set_ca_cert_path(caFile.c_str());
        http.enable_server_certificate_verification(true);
        http.set_keep_alive(true);
        http.set_connection_timeout(5);
        http.set_read_timeout(10);
        if (!from.empty())
            http.set_interface(from);
    }
    void signedInAs(const Client& other) {
        token = other.token;
        userId = other.userId;
    }
    Reply post(const std::string& operation, httplib::MultipartFormDataItems fields,
               const httplib::Headers& headers = {}) {
        if (!token.empty()) {
            fields.push_back({"token", token, "", ""});
            fields.push_back({"user_id", userId, "", ""});
        }
        Reply reply;
        auto res = http.Post(("/app/index.php/AdminApi/" + operation).c_str(), headers, fields);
        if (!res)
            return reply;
        reply.status = res->status;
        reply.headers = res->headers;
        reply.json = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
        return reply;
    }
    Reply get(const std::string& path) {
        Reply reply;
        auto res = http.Get(path.c_str());
        if (!res)
            return reply;
        reply.status = res->status;
        reply.headers = res->headers;
        reply.body = res->body;
        return reply;
    }
    Reply signIn(const QString& email, const QString& password) {
        Reply reply =
            post("email_login", {{"email", email.toStdString(), "", ""}, {"password", password.toStdString(), "", ""}});
        const QJsonObject data = reply.data().toObject();
        if (reply.succeeded()) {
            token = data.value("auth_token").toString().toStdString();
            userId = data.value("user_id").toString().toStdString();
        }
        return reply;
    }
};

std::string text(const QJsonValue& value) {
    return value.isString() ? value.toString().toStdString() : QString::number(value.toInteger()).toStdString();
}

// An event of a new gym; "" when it could not be made.
std::string newEvent(Client& client) {
    const std::string gym = text(client
                                     .post("add_new_gym", {{"name", "Crux", "", ""},
                                                           {"address", "Main 1", "", ""},
                                                           {"city", "Cluj", "", ""},
                                                           {"country", "RO", "", ""},
                                                           {"location", "46.77, 23.59", "", ""}})
                                     .data()
                                     .toObject()
                                     .value("gym_id"));
    if (gym.empty() || gym == "0")
        return {};
    const std::string event =
        text(client.post("create_new_event", {{"gym_id", gym, "", ""}}).data().toObject().value("event_id"));
    return event == "0" ? std::string() : event;
}

std::string newRoute(Client& client, const std::string& event) {
    return text(client.post("add_route", {{"event_id", event, "", ""}}).data().toObject().value("id"));
}

Reply saveRoute(Client& client, const std::string& event, const std::string& route, const std::string& name,
                int points) {
    return client.post("save_route", {{"id", route, "", ""},
                                      {"event_id", event, "", ""},
                                      {"name", name, "", ""},
                                      {"color_name", "Yellow", "", ""},
                                      {"points", std::to_string(points), "", ""},
                                      {"points_when_flashed", std::to_string(points + 10), "", ""},
                                      {"categories", "", "", ""}});
}

// The routes of an event by id, as one server answers them.
std::map<std::string, QJsonObject> routesOf(Client& client, const std::string& event) {
    std::map<std::string, QJsonObject> routes;
    for (const QJsonValue& r : client.post("get_routes", {{"event_id", event, "", ""}}).data().toArray())
        routes[r.toObject().value("id").toString().toStdString()] = r.toObject();
    return routes;
}

} // namespace

class ServerNginxTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString dataDir_, prefix_;
    std::string caFile_;
    std::vector<Instance> instances_;
    QProcess nginx_;
    int nginxPort_ = 0;

    Client direct(int instance, const std::string& from = {}) {
        return Client(instances_[instance].port, caFile_, from);
    }
    Client throughNginx(const std::string& from = {}) { return Client(nginxPort_, caFile_, from); }

    // The packaged site with the test's ports, files and folders. Fails the
    // test when one of the lines it replaces is no longer there.
    bool writeNginxConfig() {
        QFile site(QStringLiteral(TOPOUT_NGINX_SITE));
        if (!site.open(QIODevice::ReadOnly))
            return false;
        QString conf = QString::fromUtf8(site.readAll());
        auto replace = [&](const QString& from, const QString& to) {
            if (!conf.contains(from)) {
                qWarning("the nginx site no longer holds %s", qPrintable(from));
                return false;
            }
            conf.replace(from, to);
            return true;
        };
        bool ok = true;
        for (int i = 0; i < kInstances; ++i)
            ok &= replace(QStringLiteral("server 127.0.0.1:%1 ").arg(8441 + i),
                          QStringLiteral("server 127.0.0.1:%1 ").arg(instances_[i].port));
        ok &= replace(QStringLiteral("listen 443 ssl http2;"),
                      QStringLiteral("listen 127.0.0.1:%1 ssl;").arg(nginxPort_));
        ok &= replace(QStringLiteral("listen [::]:443 ssl http2;"), QString());
        ok &= replace(QStringLiteral("listen 80;"), QStringLiteral("listen 127.0.0.1:%1;").arg(freePort()));
        ok &= replace(QStringLiteral("listen [::]:80;"), QString());
        ok &= replace(QStringLiteral("/etc/topout/tls/"), prefix_ + "/tls/");
        ok &= replace(QStringLiteral("/var/cache/nginx/topout"), prefix_ + "/cache");
        if (!ok)
            return false;
        // The instances' certificate (from the first instance's local CA)
        // serves the clients too.
        QDir().mkpath(prefix_ + "/tls");
        const QString tls = dataDir_ + "/tls/";
        ok = QFile::copy(tls + "server-cert.pem", prefix_ + "/tls/fullchain.pem") &&
             QFile::copy(tls + "server-key.pem", prefix_ + "/tls/privkey.pem") &&
             QFile::copy(tls + "ca.pem", prefix_ + "/tls/instances-ca.pem");
        QFile siteOut(prefix_ + "/topout.conf");
        ok &= siteOut.open(QIODevice::WriteOnly) && siteOut.write(conf.toUtf8()) > 0;
        siteOut.close();

        // A non-root nginx with everything inside the prefix (as root, its
        // workers stay root, to reach the prefix).
        const QString p = prefix_;
        const QString main = QStringLiteral("%1daemon off;\nmaster_process on;\nworker_processes 1;\n"
                                            "pid %2/nginx.pid;\nerror_log %2/error.log warn;\n"
                                            "events { worker_connections 512; }\n"
                                            "http {\n"
                                            "  access_log %2/access.log;\n"
                                            "  client_body_temp_path %2/temp/body;\n"
                                            "  proxy_temp_path %2/temp/proxy;\n"
                                            "  fastcgi_temp_path %2/temp/fastcgi;\n"
                                            "  uwsgi_temp_path %2/temp/uwsgi;\n"
                                            "  scgi_temp_path %2/temp/scgi;\n"
                                            "  include %2/topout.conf;\n"
                                            "}\n")
                                 .arg(::geteuid() == 0 ? QStringLiteral("user root;\n") : QString(), p);
        QDir().mkpath(p + "/temp");
        QFile mainOut(p + "/nginx.conf");
        ok &= mainOut.open(QIODevice::WriteOnly) && mainOut.write(main.toUtf8()) > 0;
        return ok;
    }

    // The log lines of every instance that carry `path`.
    QStringList logLinesWith(const QString& path) const {
        QStringList found;
        for (const Instance& instance : instances_)
            for (const QString& line : instance.logLines())
                if (line.contains(" " + path + " "))
                    found << line;
        return found;
    }

private slots:
    void initTestCase() {
        if (!QFile::exists(kNginx))
            QSKIP("nginx is not installed (/usr/sbin/nginx)");
        ::signal(SIGPIPE, SIG_IGN);
        QVERIFY(dir_.isValid());
        dataDir_ = dir_.path() + "/data";
        prefix_ = dir_.path() + "/nginx";
        caFile_ = (dataDir_ + "/tls/ca.pem").toStdString();

        // Accounts made before any instance runs.
        QVERIFY(addUser(dataDir_, kEmail));
        QVERIFY(addUser(dataDir_, kThrottledEmail));

        instances_.resize(kInstances);
        for (int i = 0; i < kInstances; ++i) {
            Instance& instance = instances_[i];
            instance.logPath = dir_.path() + QStringLiteral("/instance%1.log").arg(i);
            instance.arguments =
                serverArguments(dataDir_, {QStringLiteral("--trusted-proxy"), QStringLiteral("127.0.0.1")});
            // The first one uses (or makes) the data dir's TLS material; the
            // others serve the same certificate.
            if (i > 0)
                instance.arguments << QStringLiteral("--cert") << dataDir_ + "/tls/server-cert.pem"
                                   << QStringLiteral("--key") << dataDir_ + "/tls/server-key.pem";
            QVERIFY2(instance.start(), qPrintable(QStringLiteral("instance %1 did not start").arg(i)));
        }

        nginxPort_ = freePort();
        QVERIFY(nginxPort_ > 0);
        QVERIFY(writeNginxConfig());
        nginx_.setProcessChannelMode(QProcess::MergedChannels);
        nginx_.start(kNginx, {QStringLiteral("-p"), prefix_, QStringLiteral("-e"), prefix_ + "/error.log",
                              QStringLiteral("-c"), prefix_ + "/nginx.conf"});
        QVERIFY(nginx_.waitForStarted(10000));
        // Ready once it answers through to an instance.
        Client probe = throughNginx();
        for (int i = 0; i < 100 && probe.post("check_user_auth_token", kNoSession).status != 200; ++i) {
            QVERIFY2(nginx_.state() == QProcess::Running, nginx_.readAll().constData());
            QTest::qWait(100);
        }
        QCOMPARE(probe.post("check_user_auth_token", kNoSession).status, 200);
    }

    void cleanupTestCase() {
        if (nginx_.state() != QProcess::NotRunning) {
            nginx_.terminate(); // SIGTERM: nginx's fast shutdown
            if (!nginx_.waitForFinished(10000))
                nginx_.kill();
        }
        for (Instance& instance : instances_)
            instance.stop();
    }

    // A route added and saved through nginx is read back from every
    // instance, with the session made through nginx.
    void aRouteSavedThroughNginxIsReadByEveryInstance() {
        Client front = throughNginx();
        QVERIFY(front.signIn(kEmail, kPassword).succeeded());
        const std::string event = newEvent(front);
        QVERIFY(!event.empty());
        const std::string route = newRoute(front, event);
        QVERIFY(!route.empty());
        QVERIFY(saveRoute(front, event, route, "Crimp line", 120).succeeded());
        for (int i = 0; i < kInstances; ++i) {
            Client client = direct(i);
            client.signedInAs(front);
            const auto routes = routesOf(client, event);
            QVERIFY2(routes.count(route), qPrintable(QStringLiteral("instance %1 lacks the route").arg(i)));
            QCOMPARE(routes.at(route).value("name").toString(), QStringLiteral("Crimp line"));
            QCOMPARE(routes.at(route).value("points").toString(), QStringLiteral("120"));
        }
    }

    // A picture uploaded to one instance is served by the others and by
    // nginx, whose micro-cache takes picture GETs and never the API.
    void aPictureUploadedToOneInstanceIsServedByAll() {
        Client first = direct(0);
        QVERIFY(first.signIn(kEmail, kPassword).succeeded());
        Reply upload;
        {
            httplib::MultipartFormDataItems fields{{"eventImage", kPng.toStdString(), "badge.png", "image/png"},
                                                   {"token", first.token, "", ""},
                                                   {"user_id", first.userId, "", ""}};
            auto res = first.http.Post("/app/index.php/AdminApi/upload_event_image", fields);
            QVERIFY(res);
            upload.status = res->status;
            upload.json = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
        }
        QCOMPARE(upload.status, 200);
        const QJsonArray names = upload.data().toArray();
        QCOMPARE(names.size(), 1);
        const std::string path = "/app/uploads/events/" + names.first().toString().toStdString();

        for (int i = 1; i < kInstances; ++i) {
            const Reply picture = direct(i).get(path);
            QCOMPARE(picture.status, 200);
            QCOMPARE(QByteArray::fromStdString(picture.body), kPng);
        }
        Client front = throughNginx();
        for (int round = 0; round < 2; ++round) {
            const Reply picture = front.get(path);
            QCOMPARE(picture.status, 200);
            QCOMPARE(QByteArray::fromStdString(picture.body), kPng);
            QVERIFY(picture.headers.count("X-Cache-Status")); // went through the micro-cache
        }
        const Reply api = front.post("check_user_auth_token", kNoSession);
        QCOMPARE(api.status, 200);
        QVERIFY(!api.headers.count("X-Cache-Status"));
    }

    // The public live results of a published event go through the
    // micro-cache: the audience's polls are answered from it.
    void liveResultsAreServedFromTheCache() {
        Client front = throughNginx();
        QVERIFY(front.signIn(kEmail, kPassword).succeeded());
        const std::string event = newEvent(front);
        QVERIFY(!event.empty());
        QVERIFY(front.post("publish_event", {{"id", event, "", ""}, {"published_status", "1", "", ""}}).succeeded());
        const std::string path = "/api/live/" + event;
        const Reply first = front.get(path);
        QCOMPARE(first.status, 200);
        const auto header = [](const Reply& r, const char* name) {
            const auto it = r.headers.find(name);
            return it == r.headers.end() ? QString() : QString::fromStdString(it->second);
        };
        QVERIFY(first.headers.count("X-Cache-Status"));
        QCOMPARE(header(first, "Cache-Control"), QStringLiteral("public, max-age=2"));
        const QJsonObject live = QJsonDocument::fromJson(QByteArray::fromStdString(first.body)).object();
        QCOMPARE(text(live.value("event").toObject().value("id")), event);
        QString status;
        for (int i = 0; i < 5 && status != "HIT"; ++i) {
            const Reply again = front.get(path);
            QCOMPARE(again.status, 200);
            QCOMPARE(again.body, first.body);
            status = header(again, "X-Cache-Status");
        }
        QCOMPARE(status, QStringLiteral("HIT"));
    }

    // nginx sends requests to every instance, not to one.
    void roundRobinSpreadsTheRequests() {
        std::vector<qsizetype> before;
        for (const Instance& instance : instances_)
            before.push_back(instance.logLines().size());
        Client front = throughNginx();
        for (int i = 0; i < 6 * kInstances; ++i)
            QCOMPARE(front.post("check_user_auth_token", kNoSession).status, 200);
        for (int i = 0; i < kInstances; ++i)
            QTRY_VERIFY2(instances_[i].logLines().size() > before[i],
                         qPrintable(QStringLiteral("instance %1 got no request").arg(i)));
    }

    // Each row sends a request to an unknown operation named for the row
    // (so its log line is found), from a local address other than nginx's,
    // with a forged X-Forwarded-For; the instance's log line names whom it
    // took for the client.
    void forwardedForIsBelievedFromNginxOnly_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("client");
        // Straight to an instance that trusts 127.0.0.1, from 127.0.0.2.
        QTest::newRow("direct") << "direct"
                                << "127.0.0.2";
        // Through nginx from 127.0.0.2: nginx appends the address it saw.
        QTest::newRow("through nginx") << "nginx"
                                       << "127.0.0.2";
        // Straight to an instance without --trusted-proxy, from 127.0.0.1.
        QTest::newRow("no trusted proxy") << "untrusting"
                                          << "127.0.0.1";
    }
    void forwardedForIsBelievedFromNginxOnly() {
        QFETCH(QString, way);
        QFETCH(QString, client);
        const std::string operation = "whose_request_" + way.toStdString();
        const httplib::Headers forged{{"X-Forwarded-For", "203.0.113.9"}};
        Instance untrusting;
        if (way == "direct") {
            QCOMPARE(direct(1, "127.0.0.2").post(operation, {}, forged).status, 404);
        } else if (way == "nginx") {
            QCOMPARE(throughNginx("127.0.0.2").post(operation, {}, forged).status, 404);
        } else {
            untrusting.logPath = dir_.path() + "/untrusting.log";
            untrusting.arguments = serverArguments(dataDir_, {});
            QVERIFY(untrusting.start());
            QCOMPARE(Client(untrusting.port, caFile_).post(operation, {}, forged).status, 404);
        }
        const QString path = QString::fromStdString("/app/index.php/AdminApi/" + operation);
        QStringList lines;
        for (int i = 0; i < 50 && lines.isEmpty(); ++i) {
            if (i > 0)
                QTest::qWait(50); // a log line is written just after the reply
            lines = logLinesWith(path);
            for (const QString& line : untrusting.logLines())
                if (line.contains(" " + path + " "))
                    lines << line;
        }
        untrusting.stop();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(" 404 client " + client), qPrintable(lines.first()));
    }

    // nginx opens all its connections to an instance from one address: a
    // trusted proxy is not held to the limit of connections one address may
    // have open (64 here), while any other address is.
    void aTrustedProxyHasNoConnectionLimit_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("limited");
        QTest::newRow("the trusted proxy") << "127.0.0.1" << false;
        QTest::newRow("another address") << "127.0.0.2" << true;
    }
    void aTrustedProxyHasNoConnectionLimit() {
        QFETCH(QString, from);
        QFETCH(bool, limited);
        // Kept-alive connections, each open after its first request.
        std::vector<std::unique_ptr<Client>> open;
        int refused = 0;
        for (int i = 0; i < 70; ++i) {
            open.push_back(std::make_unique<Client>(instances_[2].port, caFile_, from.toStdString()));
            const int status = open.back()->post("check_user_auth_token", kNoSession).status;
            QVERIFY(status == 200 || status == 503);
            refused += status == 503;
        }
        QCOMPARE(refused, limited ? 70 - 64 : 0);
    }

    // The sign-in throttle counts the failures an account had on every
    // instance: ten wrong passwords spread over the instances, and the next
    // sign-in is refused wherever it goes.
    void failedSignInsCountAcrossInstances() {
        for (int i = 0; i < 10; ++i) {
            Client client = direct(i % kInstances);
            const Reply reply = client.signIn(kThrottledEmail, QStringLiteral("wrong password"));
            QCOMPARE(reply.status, 200);
            QVERIFY(!reply.succeeded());
        }
        const Reply next = direct(1).signIn(kThrottledEmail, kPassword);
        // Each instance keeps its own count until the throttle moves into
        // the shared database; the integrator removes this line then.
        QCOMPARE(next.status, 429);
    }

    // A steady load through nginx while one instance is killed and started
    // again: every acknowledged write is there afterwards, only the requests
    // the killed instance was serving failed, and the others went on.
    void anInstanceKilledUnderLoad() {
        constexpr int kClients = 3, kRoutes = 12;
        Client setup = throughNginx();
        QVERIFY(setup.signIn(kEmail, kPassword).succeeded());
        const std::string event = newEvent(setup);
        QVERIFY(!event.empty());
        const std::string category =
            text(setup.post("add_category", {{"event_id", event, "", ""}}).data().toObject().value("id"));
        QVERIFY(!category.empty());
        std::vector<std::string> routes;
        for (int r = 0; r < kRoutes; ++r) {
            routes.push_back(newRoute(setup, event));
            QVERIFY(!routes.back().empty());
        }
        std::vector<std::string> participants;
        for (int c = 0; c < kClients; ++c) {
            const Reply registered =
                setup.post("register_participant", {{"event_id", event, "", ""},
                                                    {"category_id", category, "", ""},
                                                    {"name", "Climber " + std::to_string(c), "", ""},
                                                    {"email", "", "", ""},
                                                    {"phone", "", "", ""}});
            QVERIFY2(registered.succeeded(), QJsonDocument(registered.json).toJson().constData());
            participants.push_back(text(registered.data()));
        }

        // Each client thread owns a route it renames ("Client c #n", n
        // counting up) and a participant who logs the routes; it reads the
        // standings in between.
        enum Phase { Before, Down, After };
        std::atomic<int> phase = Before;
        std::atomic<bool> done = false;
        std::mutex mutex;
        std::vector<int> lastSaved(kClients, -1);
        std::vector<std::set<std::string>> logged(kClients);
        std::atomic<int> failed[3] = {0, 0, 0}, succeeded[3] = {0, 0, 0};
        std::vector<std::string> failures;
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&, c] {
                Client client = throughNginx();
                client.signedInAs(setup);
                const std::string& own = routes[c];
                for (int n = 0; !done; ++n) {
                    Reply reply;
                    std::string route;
                    switch (n % 3) {
                    case 0:
                        reply = saveRoute(client, event, own, "Client " + std::to_string(c) + " #" + std::to_string(n),
                                          n % 500);
                        break;
                    case 1:
                        route = routes[kClients + (n / 3) % (kRoutes - kClients)];
                        reply = client.post("log_route", {{"event_id", event, "", ""},
                                                          {"participant_id", participants[c], "", ""},
                                                          {"route_id", route, "", ""},
                                                          {"status", "completed", "", ""}});
                        break;
                    default:
                        reply =
                            client.post("standings", {{"event_id", event, "", ""}, {"category_id", category, "", ""}});
                        break;
                    }
                    // The phase when the reply came: a request that was on
                    // its way to the victim when it died belongs to Down.
                    const int at = phase;
                    if (!reply.succeeded()) {
                        ++failed[at];
                        std::lock_guard lock(mutex);
                        failures.push_back(std::to_string(reply.status) + " " +
                                           QJsonDocument(reply.json).toJson(QJsonDocument::Compact).toStdString());
                        continue;
                    }
                    ++succeeded[at];
                    std::lock_guard lock(mutex);
                    if (n % 3 == 0)
                        lastSaved[c] = n;
                    else if (n % 3 == 1)
                        logged[c].insert(route);
                }
            });

        // Until `requests` of the phase succeeded, or 10 s passed.
        auto waitFor = [&](int phaseNow, int requests) {
            for (int i = 0; i < 400 && succeeded[phaseNow] < requests; ++i)
                QTest::qWait(25);
        };
        waitFor(Before, 60);
        Instance& victim = instances_[1];
        phase = Down;
        victim.kill();
        waitFor(Down, 150); // the others carry the load meanwhile
        const int downSucceeded = succeeded[Down];
        QVERIFY(victim.start()); // on its port again
        phase = After;
        // Until requests reach it again (nginx leaves it out for a while).
        const qsizetype restartedAt = victim.logLines().size();
        for (int i = 0; i < 200 && victim.logLines().size() <= restartedAt + 5; ++i)
            QTest::qWait(50);
        waitFor(After, 60);
        done = true;
        for (auto& thread : threads)
            thread.join();

        qInfo("before the kill %d requests succeeded, %d failed; while down %d / %d; after the restart %d / %d",
              int(succeeded[Before]), int(failed[Before]), int(succeeded[Down]), int(failed[Down]),
              int(succeeded[After]), int(failed[After]));
        for (const std::string& failure : failures)
            qInfo("failed: %s", failure.c_str());
        if (failed[Before] > 0) { // what nginx saw, for the log of a failed run
            QFile log(prefix_ + "/error.log");
            if (log.open(QIODevice::ReadOnly))
                qInfo("nginx's error log:\n%s", log.readAll().constData());
        }
        QCOMPARE(int(failed[Before]), 0);
        QVERIFY2(downSucceeded >= 30, "requests stopped while one instance was down");
        // Only the requests the killed instance was serving when it died
        // (one per client at most), and perhaps one that nginx had started
        // on a kept connection to it.
        QVERIFY(failed[Down] + failed[After] <= 2 * kClients);
        QVERIFY2(victim.logLines().size() > restartedAt, "the restarted instance got no request");
        // nginx tried the dead instance until it had failed max_fails (3)
        // times, then left it out for fail_timeout; at most once more if
        // fail_timeout passed while it was down.
        QFile errors(prefix_ + "/error.log");
        QVERIFY(errors.open(QIODevice::ReadOnly));
        const QString victimAddress = QStringLiteral("127.0.0.1:%1").arg(victim.port);
        int refusedConnects = 0;
        for (const QString& line : QString::fromUtf8(errors.readAll()).split('\n'))
            refusedConnects += line.contains("connect() failed") && line.contains(victimAddress);
        qInfo("nginx met the dead instance's port closed %d times", refusedConnects);
        QVERIFY(refusedConnects >= 1);
        QVERIFY(refusedConnects <= 4);

        // Every acknowledged write, read from every instance (the restarted
        // one included).
        for (int i = 0; i < kInstances; ++i) {
            Client reader = direct(i);
            reader.signedInAs(setup);
            const auto stored = routesOf(reader, event);
            for (int c = 0; c < kClients; ++c) {
                QVERIFY(lastSaved[c] >= 0);
                QVERIFY(stored.count(routes[c]));
                // A later save that was not acknowledged may have landed too.
                const QString name = stored.at(routes[c]).value("name").toString();
                const QString prefix = QStringLiteral("Client %1 #").arg(c);
                QVERIFY2(name.startsWith(prefix), qPrintable(name));
                QVERIFY2(name.mid(prefix.size()).toInt() >= lastSaved[c], qPrintable(name));

                const Reply details = reader.post(
                    "participant_details", {{"event_id", event, "", ""}, {"participant_id", participants[c], "", ""}});
                QCOMPARE(details.status, 200);
                std::set<std::string> completed;
                for (const QJsonValue& r :
                     details.data().toObject().value("scoreboard").toObject().value("routes").toArray())
                    if (r.toObject().value("status").toString() == QStringLiteral("completed"))
                        completed.insert(r.toObject().value("id").toString().toStdString());
                for (const std::string& route : logged[c])
                    QVERIFY2(completed.count(route), route.c_str());
            }
        }
    }
};

QTEST_GUILESS_MAIN(ServerNginxTest)
#include "server_nginx_test.moc"
