// The web app's files as the HTTP front serves them: addresses that carry
// the version, long caching only there, gzip done once, ETags, the security
// headers, and nothing outside the files read at start.
#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of these headers
#include "api.h"
#include "crypto.h"
#include "db.h"
#include "http_server.h"
#include "sqlite_db.h"
#include "tls_material.h"
#include "web_app.h"
#endif

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>

using namespace topout::server;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The head and body of the first answer in output.
struct Answer {
    std::string status, head, body;
    std::string header(const std::string& name) const {
        const size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return {};
        const size_t from = at + name.size() + 4;
        return head.substr(from, head.find("\r\n", from) - from);
    }
};

Answer parse(const std::string& output) {
    Answer a;
    const size_t end = output.find("\r\n\r\n");
    a.status = output.substr(9, 3);
    a.head = output.substr(0, end + 2);
    a.body = output.substr(end + 4);
    return a;
}

} // namespace

class WebFrontTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    std::unique_ptr<Api> api;
    std::shared_ptr<const WebApp> app;
    std::unique_ptr<HttpServer> http;
    std::string script; // a module large enough to be sent gzipped

    Answer get(const std::string& path, const std::string& extraHead = {}) {
        return parse(
            http->answerInProcess("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:8443\r\n" + extraHead + "\r\n"));
    }
    Answer post(const std::string& path, const std::string& body, const std::string& extraHead) {
        return parse(http->answerInProcess(
            "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:8443\r\n" + extraHead +
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    }
    std::string staticPath(const std::string& file) const { return "/static/" + app->version() + "/" + file; }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        const fs::path root = dir.path().toStdString();
        for (int i = 0; i < 200; ++i)
            script += "export const line" + std::to_string(i) + " = 'the same words again';\n";
        write(root / "web/index.html", R"(<script type="module" src="/static/__VERSION__/src/main.js"></script>)");
        write(root / "web/sw.js", "const version = '__VERSION__';\nconst files = __FILES__;\n");
        write(root / "web/src/main.js", script);
        write(root / "web/style.css", "body { margin: 0 }\n");
        write(root / "web/vendor/jsQR.js", "var jsQR = 1;\n");
        write(root / "web/vendor/LICENSE.preact", "MIT\n");
        write(root / "web/.notes.swp", "an editor's file");
        db = std::make_unique<SqliteDb>((root / "topout.sqlite3").string());
        api = std::make_unique<Api>(*db, root / "uploads");
        topout::tls::loadOrCreate(root / "tls");
        app = std::make_shared<const WebApp>(root / "web");
        http = std::make_unique<HttpServer>(*api, (root / "tls" / topout::tls::kCertFileName).string(),
                                            (root / "tls" / topout::tls::kKeyFileName).string(), TrustedProxies{}, app);
    }

    // Every address of the app answers with the shell, which names the
    // version's files; browsers ask again each time (no-cache) and get 304
    // while it is unchanged.
    void shellAtTheAppsAddresses() {
        for (const char* path :
             {"/", "/events/42", "/events/42/card", "/signin", "/signup", "/live/42", "/live/42?screen=1", "/judge"}) {
            const Answer a = get(path);
            QCOMPARE(a.status, std::string("200"));
            QCOMPARE(a.header("Content-Type"), std::string("text/html; charset=utf-8"));
            QCOMPARE(a.header("Cache-Control"), std::string("no-cache"));
            QVERIFY2(a.body.find(staticPath("src/main.js")) != std::string::npos, (a.head + "|" + a.body).c_str());
            QVERIFY(a.header("Content-Security-Policy").find("script-src 'self';") != std::string::npos);
            QCOMPARE(a.header("X-Content-Type-Options"), std::string("nosniff"));
            QCOMPARE(a.header("Referrer-Policy"), std::string("same-origin"));
        }
        const Answer first = get("/");
        QVERIFY(!first.header("ETag").empty());
        QCOMPARE(get("/", "If-None-Match: " + first.header("ETag") + "\r\n").status, std::string("304"));
        QCOMPARE(get("/", "If-None-Match: \"other\"\r\n").status, std::string("200"));
        QCOMPARE(get("/nowhere").status, std::string("404"));
    }

    // A versioned file is kept for a year. Asked with gzip (and brotli, as
    // browsers ask), it comes gzipped exactly once: the front must not
    // compress the compressed bytes again.
    void versionedFilesGzippedOnce() {
        const Answer plain = get(staticPath("src/main.js"));
        QCOMPARE(plain.status, std::string("200"));
        QCOMPARE(plain.body, script);
        QCOMPARE(plain.header("Cache-Control"), std::string("public, max-age=31536000, immutable"));
        QCOMPARE(plain.header("Content-Type"), std::string("text/javascript; charset=utf-8"));

        const Answer packed = get(staticPath("src/main.js"), "Accept-Encoding: gzip, deflate, br\r\n");
        QCOMPARE(packed.header("Content-Encoding"), std::string("gzip"));
        QCOMPARE(packed.body, app->file("src/main.js")->gzipped);
        QVERIFY(packed.body.size() < script.size() / 4);
        QCOMPARE(packed.body.substr(0, 2), std::string("\x1f\x8b"));
    }

    // Only the files read at start, at the current version's address.
    void nothingElseIsServed() {
        const std::string other = "/static/0123456789ab/src/main.js";
        for (const std::string& path :
             {other, staticPath("../index.html"), staticPath("src/../../web/index.html"), staticPath(".notes.swp"),
              staticPath("src/missing.js"), std::string("/static/") + app->version() + "/"}) {
            QVERIFY2(get(path).status == "404", path.c_str());
        }
    }

    // The service worker is templated with the version and the files it
    // keeps: the shell's, without the QR decoder (loaded only to scan) and
    // the licences.
    void serviceWorkerNamesTheShell() {
        const Answer a = get("/sw.js");
        QCOMPARE(a.status, std::string("200"));
        QCOMPARE(a.header("Cache-Control"), std::string("no-cache"));
        QVERIFY(a.body.find("const version = '" + app->version() + "';") != std::string::npos);
        QVERIFY(a.body.find("\"/\"") != std::string::npos);
        QVERIFY(a.body.find("\"" + staticPath("src/main.js") + "\"") != std::string::npos);
        QVERIFY(a.body.find("\"" + staticPath("style.css") + "\"") != std::string::npos);
        QVERIFY(a.body.find("jsQR") == std::string::npos);
        QVERIFY(a.body.find("LICENSE") == std::string::npos);
        QVERIFY(a.body.find("__") == std::string::npos);
    }

    // The climbers' session travels in a cookie the page's scripts cannot
    // read, sent to this site only; writes from another site's page are
    // refused before anything else; reads carry an ETag.
    void climbersCallsThroughTheFront() {
        const std::string origin = "Origin: https://127.0.0.1:8443\r\n";
        const Answer signUp =
            post("/api/signup", R"({"name":"Ann","email":"ann@example.com","password":"password 1"})", origin);
        QCOMPARE(signUp.status, std::string("200"));
        QCOMPARE(signUp.header("Cache-Control"), std::string("no-store"));
        const std::string cookie = signUp.header("Set-Cookie");
        QVERIFY2(cookie.rfind("topout_session=", 0) == 0, cookie.c_str());
        QVERIFY(cookie.find("; HttpOnly; Secure; SameSite=Strict; Path=/; Max-Age=2592000") != std::string::npos);
        const std::string session = cookie.substr(0, cookie.find(';'));

        // The cookie among others, as browsers send them.
        const Answer me = get("/api/me", "Cookie: theme=dark; " + session + "; other=1\r\n");
        QCOMPARE(me.status, std::string("200"));
        QCOMPARE(me.header("Cache-Control"), std::string("private, no-cache"));
        QVERIFY(me.body.find("ann@example.com") != std::string::npos);
        QCOMPARE(get("/api/me").status, std::string("401"));
        QCOMPARE(get("/api/me", "Cookie: topout_session=forged\r\n").status, std::string("401"));

        QCOMPARE(post("/api/signout", "{}", "Cookie: " + session + "\r\nOrigin: https://evil.example\r\n").status,
                 std::string("403"));
        QCOMPARE(post("/api/signout", "{}", "Cookie: " + session + "\r\n").status, std::string("403"));
        QCOMPARE(get("/api/me", "Cookie: " + session + "\r\n").status, std::string("200"));
        const Answer out = post("/api/signout", "{}", "Cookie: " + session + "\r\n" + origin);
        QCOMPARE(out.status, std::string("200"));
        QVERIFY(out.header("Set-Cookie").find("topout_session=; ") == 0);
        QVERIFY(out.header("Set-Cookie").find("Max-Age=0") != std::string::npos);
        QCOMPARE(get("/api/me", "Cookie: " + session + "\r\n").status, std::string("401"));

        const Answer events = get("/api/events");
        QCOMPARE(events.status, std::string("200"));
        QCOMPARE(events.header("Cache-Control"), std::string("no-cache"));
        QVERIFY(events.header("Content-Security-Policy").find("default-src 'self'") != std::string::npos);
        QCOMPARE(get("/api/events", "If-None-Match: " + events.header("ETag") + "\r\n").status, std::string("304"));
        QCOMPARE(post("/api/signup", std::string(70 * 1024, ' '), origin).status, std::string("413"));
    }

    // The public live results may be kept by any cache for 2 s and are asked
    // again with their ETag; the judges' calls carry the code in the
    // Authorization header, which the front hands over.
    void liveAndJudgesThroughTheFront() {
        db->exec("INSERT INTO users (email, password_hash) VALUES ('live@example.com', 'x')");
        const std::string user = std::to_string(*db->queryInt("SELECT MAX(id) FROM users"));
        db->exec("INSERT INTO gyms (user_id, name, city) VALUES (" + user + ", 'Crux', 'Cluj')");
        const std::string gym = std::to_string(*db->queryInt("SELECT MAX(id) FROM gyms"));
        db->exec("INSERT INTO events (gym_id, name, start_date, end_date, scoring_type, published) VALUES (" + gym +
                 ", 'Open', '2020-01-01 10:00', '2999-01-01 10:00', 'points', 1)");
        const std::string event = std::to_string(*db->queryInt("SELECT MAX(id) FROM events"));
        db->run("INSERT INTO judge_codes (event_id, name, code_hash, created_at) VALUES (?, 'Judge 1', ?, "
                "'2020-01-01 10:00:00')",
                *db->queryInt("SELECT MAX(id) FROM events"), crypto::sha256Hex("front-code"));

        const Answer live = get("/api/live/" + event);
        QCOMPARE(live.status, std::string("200"));
        QCOMPARE(live.header("Cache-Control"), std::string("public, max-age=2"));
        QVERIFY(live.body.find("\"name\":\"Crux\"") != std::string::npos);
        QCOMPARE(get("/api/live/" + event, "If-None-Match: " + live.header("ETag") + "\r\n").status,
                 std::string("304"));
        QCOMPARE(get("/api/live/999999").status, std::string("404"));

        const Answer me = get("/api/judge/me", "Authorization: Bearer front-code\r\n");
        QCOMPARE(me.status, std::string("200"));
        QCOMPARE(me.header("Cache-Control"), std::string("private, no-cache"));
        QVERIFY(me.body.find("\"Judge 1\"") != std::string::npos);
        QCOMPARE(get("/api/judge/me").status, std::string("401"));
        QCOMPARE(get("/api/judge/me", "Authorization: Bearer other\r\n").status, std::string("401"));
    }

    // A file changed is a new version; the same files read elsewhere are the same.
    void versionFollowsTheFiles() {
        const fs::path root = dir.path().toStdString();
        fs::copy(root / "web", root / "copy", fs::copy_options::recursive);
        QCOMPARE(WebApp(root / "copy").version(), app->version());
        write(root / "copy/style.css", "body { margin: 1px }\n");
        QVERIFY(WebApp(root / "copy").version() != app->version());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WebApp(root / "uploads"));
    }
};

QTEST_GUILESS_MAIN(WebFrontTest)
#include "web_front_test.moc"
