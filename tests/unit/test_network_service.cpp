// The backend client against the scripted HTTPS backend: URL and form,
// status mapping, reply decoding, time-outs and transport failures.
#include "await_task.h"
#include "network/backend_settings.h"
#include "network/network_service.h"
#include "network/service/base_service.h"
#include "test_backend.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QtTest>

namespace {
// Hands the decoded object back untouched, so a test can look at any key of the reply without a
// record type for it.
struct EchoReply {
    QJsonObject json;
    static EchoReply fromJson(const QJsonObject& json) { return {json}; }
};

// Opens the request base to any operation name and body; with no body given the form is empty.
class ProbeRequest : public NetworkRequest<EchoReply> {
public:
    explicit ProbeRequest(const QString& operation, MultiPartBody body = {})
        : NetworkRequest(operation, std::move(body), &EchoReply::fromJson) {}
};

// A request whose reply record requires a string "id".
struct NeedsId {
    QString id;
    // A missing key yields an undefined value, which is not a string either, so {"name":"x"} and
    // {"id":7} fail at the same check. The exception leaves through the client's decoding step.
    static NeedsId fromJson(const QJsonObject& json) {
        if (!json.value("id").isString())
            throw FormatError("\"id\" is not a string");
        return {json.value("id").toString()};
    }
};
class NeedsIdRequest : public NetworkRequest<NeedsId> {
public:
    NeedsIdRequest() : NetworkRequest("get_thing", {}, &NeedsId::fromJson) {}
};

// Builds a scripted answer without delays; a test that needs a slow head or body sets those fields
// on the result.
TestBackend::Reply reply(int status, QByteArray body, QByteArray contentType = "application/json") {
    TestBackend::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// Runs the call and gives the text of the failure it raised ("" when none).
template <class T> QString failureOf(QCoro::Task<T> task) {
    // The exception surfaces when the task is awaited, not when it is created, so the await
    // belongs inside the try block.
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return {};
}
} // namespace

class TestNetworkService : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }
    // Clears the recorded requests but not the scripted replies, so each test scripts the
    // operations it calls.
    void init() { backend->clearRequests(); }

    void sendsOrderedFormToOperationPath() {
        // "token" appears twice to show how duplicates merge: t-2 is sent in the place of t-1. The
        // name holds a non-ASCII letter to check that the form's text encoding survives the trip.
        MultiPartBody body{{"token", "t-1"}, {"user_id", "17"}, {"name", "Crag Ö"}, {"token", "t-2"}};
        // The escape \x89 ends at P, which is not a hexadecimal digit, so the file content is four
        // bytes, the first of them outside ASCII.
        body.add(std::make_shared<FilePart>(FileData{"image", "badge.png", "image/png", "\x89PNG"}));
        backend->setJson("my_gyms", {{"success", "true"}});
        NetworkService service;
        const auto response = awaitTask(service.execute(ProbeRequest("my_gyms", body)));
        QCOMPARE(response.status, Status::ok);
        QCOMPARE(response.data->json.value("success").toString(), QString("true"));
        // A success carries data and no message; the failures in mapsStatus() have it the other
        // way round.
        QVERIFY(!response.message.has_value());

        const auto requests = backend->requests("my_gyms");
        QCOMPARE(requests.size(), 1);
        const auto& sent = requests.first();
        QCOMPARE(sent.method, QString("POST"));
        QCOMPARE(sent.path, QString("/app/index.php/AdminApi/my_gyms"));
        // A repeated name keeps the first position and takes the last value.
        QCOMPARE(sent.fieldNames(), QStringList({"token", "user_id", "name"}));
        QCOMPARE(sent.field("token"), QString("t-2"));
        QCOMPARE(sent.field("name"), QString("Crag Ö"));
        QCOMPARE(sent.files.size(), 1);
        QCOMPARE(sent.files[0].fieldName, QString("image"));
        QCOMPARE(sent.files[0].fileName, QString("badge.png"));
        QCOMPARE(sent.files[0].contentType, QString("image/png"));
        QCOMPARE(sent.files[0].bytes, QByteArray("\x89PNG"));
    }

    void mapsStatus_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("message");
        // Codes without wording of their own share this text with the number appended, so 429 ends
        // in "StatusCode : 429".
        const QString generic = "Error occured while Communication with Server with StatusCode : ";
        QTest::newRow("400") << 400 << Status::barRequest << "Invalid request";
        // 401 and 403 share their text but not their status value, so callers can still tell them
        // apart.
        QTest::newRow("401") << 401 << Status::noAuth << "Not authorized";
        QTest::newRow("403") << 403 << Status::noAccess << "Not authorized";
        // "URL" is a marker that mapsStatus() replaces with the full request address, because the
        // backend's host is known at run time.
        QTest::newRow("404") << 404 << Status::notFound << "URL";
        QTest::newRow("500") << 500 << Status::noData << "Server error";
        // 201 and 204 count as failures here too, although HTTP puts them among the success codes.
        QTest::newRow("201") << 201 << Status::generic << generic + "201";
        QTest::newRow("204") << 204 << Status::generic << generic + "204";
        QTest::newRow("302") << 302 << Status::generic << generic + "302";
        QTest::newRow("402") << 402 << Status::generic << generic + "402";
        QTest::newRow("405") << 405 << Status::generic << generic + "405";
        QTest::newRow("429") << 429 << Status::generic << generic + "429"; // the server's sign-in throttle
        QTest::newRow("502") << 502 << Status::generic << generic + "502";
    }
    void mapsStatus() {
        QFETCH(int, code);
        QFETCH(Status, status);
        QFETCH(QString, message);
        if (message == "URL")
            message = "https://" + backend->host() + "/app/index.php/AdminApi/my_gyms";
        // A valid JSON object body must not turn a failure status into success.
        auto r = reply(code, R"({"success":"true","data":[]})");
        // The redirect is scripted with an empty text body; it must be reported as status 302 like
        // the other codes.
        if (code == 302)
            r.body = "", r.contentType = "text/plain";
        backend->setReply("my_gyms", r);

        NetworkService service;
        const auto response = awaitTask(service.execute(ProbeRequest("my_gyms")));
        QCOMPARE(response.status, status);
        QVERIFY(!response.data.has_value());
        QCOMPARE(response.message.value_or("<absent>"), message);

        // BaseService raises the message; its text form carries the prefix.
        BaseService base;
        // The scripted reply stays in place, so this second request gets the same answer.
        // NetworkService returns the failure as a value, BaseService turns it into an exception.
        QCOMPARE(failureOf(base.execute(ProbeRequest("my_gyms"))), "Exception: " + message);
    }

    void rejectsBodiesThatAreNotObjects_data() {
        QTest::addColumn<QByteArray>("body");
        // The first four bodies do not hold a JSON object. The last two do, but
        // NeedsId::fromJson() refuses them. Callers see the same "FormatException: " prefix in
        // both cases.
        QTest::newRow("list") << QByteArray(R"([{"id":"1"}])");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("<html>oops</html>");
        QTest::newRow("string") << QByteArray(R"("true")");
        QTest::newRow("wrong type for the record") << QByteArray(R"({"id":7})");
        QTest::newRow("missing key for the record") << QByteArray(R"({"name":"x"})");
    }
    void rejectsBodiesThatAreNotObjects() {
        QFETCH(QByteArray, body);
        backend->setReply("get_thing", reply(200, body));
        BaseService base;
        const QString failure = failureOf(base.execute(NeedsIdRequest()));
        QVERIFY2(failure.startsWith("FormatException: "), qPrintable(failure));
    }

    void decodesCharsets_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        // The literal is split after \x98 because a hexadecimal escape takes in every hex digit
        // that follows, and the "e" and "f" of the name would become part of it.
        QTest::newRow("no charset is UTF-8") << QByteArray("application/json")
                                             << QByteArray("{\"name\":\"Sala \xc8\x98"
                                                           "ef\"}")
                                             << QString("Sala Șef");
        QTest::newRow("named UTF-8") << QByteArray("application/json; charset=utf-8")
                                     << QByteArray("{\"name\":\"K\xc3\xb6ln\"}") << QString("Köln");
        // In ISO-8859-1 the single byte F6 is the letter ö, which takes two bytes in UTF-8, so the
        // charset named in the header has to be honoured to get "Köln".
        QTest::newRow("named ISO-8859-1") << QByteArray("application/json; charset=ISO-8859-1")
                                          << QByteArray("{\"name\":\"K\xf6ln\"}") << QString("Köln");
        // A byte that is not UTF-8 is read as U+FFFD, not refused.
        QTest::newRow("invalid UTF-8") << QByteArray("application/json") << QByteArray("{\"name\":\"K\xffln\"}")
                                       << QString("K\uFFFDln");
        // The three mark bytes stand before the opening brace and must not stop the JSON from
        // being parsed.
        QTest::newRow("named UTF-8 with a byte-order mark")
            << QByteArray("application/json; charset=UTF-8") << QByteArray("\xef\xbb\xbf{\"name\":\"K\xc3\xb6ln\"}")
            << QString("Köln");
    }
    void decodesCharsets() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        backend->setReply("gym", reply(200, body, contentType));
        NetworkService service;
        const auto response = awaitTask(service.execute(ProbeRequest("gym")));
        QCOMPARE(response.data->json.value("name").toString(), name);
    }

    void headAndBodyHaveTheirLimits() {
        using namespace std::chrono_literals;
        // A head slower than the body's limit but within its own is fine:
        // the body's time counts from the head.
        auto slowHead = reply(200, R"({"ok":"yes"})");
        slowHead.headDelayMs = 1500;
        backend->setReply("slow_head", slowHead);
        NetworkService service({}, 700ms, 3s);
        const auto response = awaitTask(service.execute(ProbeRequest("slow_head")));
        QCOMPARE(response.data->json.value("ok").toString(), QString("yes"));

        // A head that does not come in time, a body that stalls after its
        // head, and a server that takes the connection and never says a
        // word (paused, overloaded, a captive network) all fail as timed out.
        auto late = reply(200, R"({"ok":"yes"})");
        late.headDelayMs = 2500;
        backend->setReply("late_head", late);
        auto stalled = reply(200, R"({"ok":"yes"})");
        stalled.bodyDelayMs = 2500;
        backend->setReply("stalled_body", stalled);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString silentHost = QString("127.0.0.1:%1").arg(silent.serverPort());
        const struct {
            QString host, operation, said;
        } cases[] = {
            {{}, "late_head", "TimeoutException after 0.7 s: the server did not answer"},
            {{}, "stalled_body", "TimeoutException after 0.7 s: the reply body did not complete"},
            {silentHost, "my_gyms", "TimeoutException after 0.7 s: the server did not answer"},
        };
        for (const auto& c : cases) {
            NetworkService impatient(c.host, 700ms, 700ms);
            QElapsedTimer clock;
            clock.start();
            try {
                awaitTask(impatient.execute(ProbeRequest(c.operation)));
                QFAIL(qPrintable(c.operation + " must time out"));
            } catch (const TimeoutError& error) {
                QCOMPARE(error.toString(), c.said);
                QVERIFY(isBackendUnreachable(error));
            }
            QVERIFY2(clock.elapsed() < 2000, qPrintable(c.operation));
        }

        // Without a limit of its own, a service takes the configured one.
        const ReplyTimeouts configured = replyTimeouts();
        setReplyTimeouts({600ms, 60s});
        NetworkService defaults(silentHost);
        setReplyTimeouts(configured);
        QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(defaults.execute(ProbeRequest("my_gyms"))));
    }

    void transportFailuresCarryTheClientText() {
        // A port nobody listens on.
        QTcpServer probe;
        // Listening without a port number lets the system pick a free one. Closing the server
        // right away leaves a port number on which a connection is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        NetworkService refused(QString("127.0.0.1:%1").arg(closedPort));
        try {
            awaitTask(refused.execute(ProbeRequest("my_gyms")));
            QFAIL("a refused connection must fail");
        } catch (const TransportError& error) {
            QVERIFY2(error.toString().contains("refused", Qt::CaseInsensitive), qPrintable(error.toString()));
        }

        // A server whose certificate chains to a CA nobody trusts.
        TestBackend untrusted(false);
        untrusted.setJson("my_gyms", {{"success", "true"}});
        // This second backend has its own host, so the service must be pointed at it explicitly.
        NetworkService service(untrusted.host());
        try {
            awaitTask(service.execute(ProbeRequest("my_gyms")));
            QFAIL("an untrusted certificate must be rejected");
        } catch (const TransportError& error) {
            // The wording depends on the TLS library in use, so either term is accepted.
            QVERIFY2(error.toString().contains("SSL", Qt::CaseInsensitive) ||
                         error.toString().contains("certificate", Qt::CaseInsensitive),
                     qPrintable(error.toString()));
        }
        // The handshake fails before any HTTP is sent, so the form, which could hold a token, does
        // not reach the server.
        QVERIFY(untrusted.requests().isEmpty());
    }

    void plainRequestCannotCarryParts() {
        // The request is built with one field and then switched to the plain type. The exception
        // comes from building the HTTP request, so nothing touches the network.
        ProbeRequest request("my_gyms", MultiPartBody{{"token", "t"}});
        request.requestType = NetworkRequestType::plain;
        QVERIFY_THROWS_EXCEPTION(NotImplementedError, request.createHttpRequest(QUrl("https://h/")));
    }
};

QTEST_GUILESS_MAIN(TestNetworkService)
#include "test_network_service.moc"
