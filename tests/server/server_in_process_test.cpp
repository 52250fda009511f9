// The server's HTTP front answering a connection's bytes in process
// (HttpServer::answerInProcess, which the HTTP fuzz target drives): the same
// routes, forms and refusals as over TLS, and one answer per request kept
// alive.
#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of these headers
#include "api.h"
#include "db.h"
#include "http_server.h"
#include "sqlite_db.h"
#include "tls_material.h"
#endif

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

using namespace topout::server;

namespace {

// Builds one whole multipart request. The fields argument must be made of field() parts, which end
// in CRLF, so that the closing "--b--" starts a line of its own; extraHead must likewise be
// complete header lines. Content-Length is counted from the finished body, which is what lets two
// of these requests be joined end to end and still be told apart.
std::string form(const std::string& operation, const std::string& fields, const std::string& extraHead = {}) {
    const std::string body = fields + "--b--\r\n";
    return "POST /app/index.php/AdminApi/" + operation + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHead +
           "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string field(const std::string& name, const std::string& value) {
    return "--b\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// Gives 0 when the part does not occur. The search resumes one character after each hit, so
// overlapping hits count too: "aaa" holds "aa" twice.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

class ServerInProcessTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Members are destroyed in reverse order, so the server goes before the Api and the Api before
    // the database it was built on; the folder, declared first, goes last.
    std::unique_ptr<Db> db;
    std::unique_ptr<Api> api;
    std::unique_ptr<HttpServer> http;
    // The token and user_id parts of a signed-in form, made once in initTestCase(), which Qt Test
    // runs before answers_data() builds its rows from them.
    std::string auth;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        const std::string root = dir.path().toStdString();
        db = std::make_unique<SqliteDb>(root + "/topout.sqlite3");
        api = std::make_unique<Api>(*db, root + "/uploads");
        api->ensureBuiltinPictures();
        topout::tls::loadOrCreate(root + "/tls");
        http = std::make_unique<HttpServer>(*api, root + "/tls/" + topout::tls::kCertFileName,
                                            root + "/tls/" + topout::tls::kKeyFileName);
        api->createUser("a@topout.test", "A", "password 1");
        ApiRequest signIn;
        signIn.fields = {{"email", "a@topout.test"}, {"password", "password 1"}};
        const std::string reply = api->handle("email_login", signIn).body;
        const size_t at = reply.find("\"auth_token\":\"") + 14;
        auth = field("token", reply.substr(at, 64)) + field("user_id", "1");
    }

    void answers_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");   // of the first answer
        QTest::addColumn<QByteArray>("contains"); // in the answers
        QTest::addColumn<int>("answers");
        const auto row = [](const char* name, const std::string& request, const char* status, const char* contains,
                            int answers) {
            QTest::newRow(name) << QByteArray::fromStdString(request) << QByteArray(status) << QByteArray(contains)
                                << answers;
        };
        row("signed-in form", form("my_gyms", auth), "200", "\"success\":\"true\"", 1);
        row("unknown token", form("my_gyms", field("token", "x") + field("user_id", "1")), "401", "Not authorized", 1);
        row("unknown operation", form("no_such", auth), "404", "Unknown operation", 1);
        row("body that is not a form",
            "POST /app/index.php/AdminApi/my_gyms HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nhi",
            "400", "Expected a multipart form", 1);
        row("unreadable request line", "NOT HTTP\r\n", "400", "", 1);
        // The status is that of the first answer, while "Yellow" may stand anywhere in the output,
        // here in the answer about colours.
        row("two requests kept alive", form("my_gyms", auth) + form("get_colors", auth), "200", "Yellow", 2);
        // The second request's bytes are there too, but one answer is expected.
        row("connection closed after the first",
            form("my_gyms", auth, "Connection: close\r\n") + form("get_colors", auth), "200", "Connection: close", 1);
        row("picture", "GET /app/uploads/milestones/points.png HTTP/1.1\r\n\r\n", "200", "image/png", 1);
        // The row above gets this same picture by its direct path, so the 404 here comes from the
        // encoded slashes and not from an absent file.
        row("picture name leaving its folder", "GET /app/uploads/events/..%2Fmilestones%2Fpoints.png HTTP/1.1\r\n\r\n",
            "404", "", 1);
        // With no answers expected the status check is skipped.
        row("nothing", "", "", "", 0);
    }
    void answers() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, contains);
        QFETCH(int, answers);
        const std::string output = http->answerInProcess(request.toStdString());
        // The trailing space makes this match a status line, "HTTP/1.1 200", and not the end of a
        // request line.
        QCOMPARE(count(output, "HTTP/1.1 "), answers);
        // "HTTP/1.1 " takes 9 characters, so the three from offset 9 are the status code. The
        // count above has already failed the test if an expected answer is absent, so the output
        // is long enough here.
        if (answers > 0)
            QCOMPARE(QByteArray::fromStdString(output.substr(9, 3)), status);
        QVERIFY2(output.find(contains.toStdString()) != std::string::npos, output.c_str());
    }
};

QTEST_GUILESS_MAIN(ServerInProcessTest)
#include "server_in_process_test.moc"
