// The session holder against the scripted backend and an in-memory store:
// the start-up check, sign-in, sign-out, and what reaches the log.
#include "await_task.h"
#include "cubits/session/authentication_cubit.h"
#include "network/backend_settings.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QCoroTimer>
#include <QtTest>

namespace {
// The sign-in as it is kept under the "user" key. The start-up check sends its id and token to the
// backend, and getUser() reads its name, so tests look for "17", "stored-token-81f3" and "Ana".
// The token is distinctive enough to be searched for in log lines and failure texts.
const QString storedUser = R"({"auth_token":"stored-token-81f3","user_id":"17","user_name":"Ana"})";

constexpr const char* loggedOut = "logged out";
constexpr const char* loading = "loading";
constexpr const char* loggedIn = "logged in";
constexpr const char* unreachable = "unreachable";

QString authState(const AuthenticationState& state) {
    return stateName(state, named<LoggedOutState>(loggedOut), named<LoadingState>(loading),
                     named<LoggedInState>(loggedIn), named<BackendUnreachableState>(unreachable));
}

// Answers from memory, but only after a turn of the event loop, as the OS store does.
struct DeferredStorage : MemorySecureStorage {
    // The wait suspends the calling coroutine, so create() returns while the start-up check is
    // still pending and a test can see LoadingState. The key is taken by value because it must
    // outlive that suspension.
    QCoro::Task<std::optional<QString>> getValue(QString key) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return co_await MemorySecureStorage::getValue(key);
    }
};

struct Run {
    std::shared_ptr<DeferredStorage> storage = std::make_shared<DeferredStorage>();
    std::shared_ptr<AuthenticationCubit> cubit;
    QStringList states; // as published

    explicit Run(std::optional<QString> stored = {}) {
        if (stored)
            storage->values.insert("user", *stored);
    }
    void start() {
        // The holder publishes LoadingState from inside create(); watch from the start.
        cubit = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
    }
    void watch() {
        QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(),
                         [this] { states << authState(cubit->state()); });
    }
    bool settled() const { return !cubit->is<LoadingState>(); }
};

// Captures every log line of the process while alive.
struct LogCapture {
    // Static because Qt takes a plain function pointer as message handler, so the lambda cannot
    // capture an object. The constructor therefore empties the list, or lines from an earlier test
    // would remain.
    static inline QStringList lines;
    QtMessageHandler previous;
    LogCapture() {
        lines.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { lines.append(message); });
    }
    // Puts back the handler that was active before, so the captures must end in the reverse order
    // of their creation.
    ~LogCapture() { qInstallMessageHandler(previous); }
    bool mentions(const QString& secret) const {
        for (const QString& line : lines)
            if (line.contains(secret))
                return true;
        return false;
    }
};
} // namespace

class TestSession : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;

private slots:
    // Runs once, before the first test; all tests share this backend, so each one scripts the
    // replies it depends on.
    void initTestCase() { backend = std::make_unique<TestBackend>(); }
    // Runs before every test and every data row. Without it the exact request counts below would
    // include requests from earlier rows.
    void init() { backend->clearRequests(); }

    void withoutStoredUserShowsLoginWithoutRequest() {
        Run run;
        run.start();
        QVERIFY(run.cubit->is<LoadingState>()); // the loading view shows first
        // The retrying macro runs the event loop between attempts, which lets the store's timer
        // fire and the check finish.
        QTRY_VERIFY(run.settled());
        QVERIFY(run.cubit->is<LoggedOutState>());
        QVERIFY(backend->requests().isEmpty());
        QVERIFY_THROWS_EXCEPTION(WrongStateError, run.cubit->getUser());
    }

    void storedTokenCheck_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<bool>("userKept");
        QTest::newRow("accepted") << storedUser << 200 << QByteArray(R"({"success":"true"})") << loggedIn << true;
        QTest::newRow("accepted upper case")
            << storedUser << 200 << QByteArray(R"({"success":"TRUE","msg":"ok"})") << loggedIn << true;
        QTest::newRow("accepted mixed case")
            << storedUser << 200 << QByteArray(R"({"success":"tRuE"})") << loggedIn << true;
        QTest::newRow("refused") << storedUser << 200 << QByteArray(R"({"success":"false"})") << loggedOut << false;
        QTest::newRow("success as JSON true")
            << storedUser << 200 << QByteArray(R"({"success":true})") << loggedOut << true;
        QTest::newRow("msg not a string")
            << storedUser << 200 << QByteArray(R"({"success":"true","msg":3})") << loggedOut << true;
        // The backend out of reach: said as such, the sign-in kept to be
        // checked again.
        QTest::newRow("server error") << storedUser << 500 << QByteArray("{}") << unreachable << true;
        QTest::newRow("bad gateway") << storedUser << 502 << QByteArray("{}") << unreachable << true;
        QTest::newRow("unavailable") << storedUser << 503 << QByteArray("{}") << unreachable << true;
        // A reply that refuses the token, or asks wrongly: signed out.
        QTest::newRow("not authorized") << storedUser << 401 << QByteArray(R"({"msg":"no"})") << loggedOut << true;
        QTest::newRow("forbidden") << storedUser << 403 << QByteArray("{}") << loggedOut << true;
        QTest::newRow("bad request") << storedUser << 400 << QByteArray("{}") << loggedOut << true;
        QTest::newRow("reply is a list") << storedUser << 200 << QByteArray("[]") << loggedOut << true;
        QTest::newRow("stored text not JSON")
            << QString("garbage") << 200 << QByteArray(R"({"success":"true"})") << loggedOut << true;
        QTest::newRow("stored without token") << QString(R"({"user_id":"1","user_name":"A"})") << 200
                                              << QByteArray(R"({"success":"true"})") << loggedOut << true;
    }
    void storedTokenCheck() {
        QFETCH(QString, stored);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, finalState);
        QFETCH(bool, userKept);
        TestBackend::Reply reply;
        reply.status = status;
        reply.body = body;
        backend->setReply("check_user_auth_token", reply);

        Run run(stored);
        run.start();
        run.watch();
        QTRY_VERIFY(run.settled());
        QCOMPARE(authState(run.cubit->state()), finalState);
        QTRY_COMPARE(run.storage->values.contains("user"), userKept);
        if (finalState == loggedIn) {
            QCOMPARE(run.cubit->getUser().userName, QString("Ana"));
            const auto sent = backend->requests("check_user_auth_token");
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent[0].fieldNames(), QStringList({"user_id", "token"}));
            QCOMPARE(sent[0].field("user_id"), QString("17"));
            QCOMPARE(sent[0].field("token"), QString("stored-token-81f3"));
        }
    }

    void unreachableBackendKeepsStoredUser() {
        Run run(storedUser);
        // The host is a process-wide setting, so it has to change before start() and be put back
        // for the tests that follow. It is restored ahead of the state assertions, because a
        // failing one leaves the function at once.
        setBackendHost("127.0.0.1:1"); // nothing listens there
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.settled(), 20000);
        setBackendHost(backend->host());
        QVERIFY(run.cubit->is<BackendUnreachableState>());
        const auto& state = *run.cubit->as<BackendUnreachableState>();
        QCOMPARE(state.host, QString("127.0.0.1:1"));
        QVERIFY2(state.failure.contains("Connection refused"), qPrintable(state.failure));
        QVERIFY(!state.failure.contains("stored-token-81f3"));
        QVERIFY(run.storage->values.contains("user"));
        QVERIFY_THROWS_EXCEPTION(WrongStateError, run.cubit->getUser());
    }

    // "Retry" checks the kept sign-in again; it does nothing in any other
    // state.
    void retryChecksAgain() {
        backend->queueReply("check_user_auth_token", rawReply(503, "{}"));
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        Run run(storedUser);
        run.start();
        QTRY_VERIFY(run.settled());
        QVERIFY(run.cubit->is<BackendUnreachableState>());
        QCOMPARE(run.cubit->as<BackendUnreachableState>()->host, backend->host());
        QCOMPARE(run.cubit->as<BackendUnreachableState>()->failure,
                 QString("Exception: Error occured while Communication with Server with StatusCode : 503"));
        run.watch();
        awaitTask(run.cubit->retry());
        QCOMPARE(run.states, QStringList({loading, loggedIn}));
        QCOMPARE(run.cubit->getUser().userName, QString("Ana"));
        awaitTask(run.cubit->retry()); // signed in: nothing
        QCOMPARE(backend->requests("check_user_auth_token").size(), 2);
    }

    void signIn_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("finalState");
        QTest::newRow("success")
            << 200
            << QByteArray(
                   R"({"success":"true","msg":"Login successful","data":{"auth_token":"fresh-token-2b7d","user_id":5,"user_name":" ","email":"ana@gym.test"}})")
            << "Login successful" << loggedIn;
        QTest::newRow("refused with message")
            << 200 << QByteArray(R"({"success":"false","msg":"Wrong password"})") << "Wrong password" << loggedOut;
        QTest::newRow("empty data object, empty msg")
            << 200 << QByteArray(R"({"msg":"","data":{}})") << "An unknown error occurred." << loggedOut;
        QTest::newRow("empty list, no msg")
            << 200 << QByteArray(R"({"data":[]})") << "An unknown error occurred." << loggedOut;
        QTest::newRow("401") << 401 << QByteArray("{}") << "Error: Exception: Not authorized" << loggedOut;
        // Too many failed sign-ins: the status decides, the body's msg is not read.
        QTest::newRow("429")
            << 429
            << QByteArray(R"({"success":"false","msg":"Too many failed sign-ins for this e-mail. Try again later."})")
            << "Error: Exception: Error occured while Communication with Server with StatusCode : 429" << loggedOut;
        QTest::newRow("data without token")
            << 200 << QByteArray(R"({"data":{"user_id":"1","email":"a@b"}})")
            << "Error: FormatException: required key \"auth_token\" is missing" << loggedOut;
    }
    void signIn() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, finalState);
        TestBackend::Reply reply;
        reply.status = status;
        reply.body = body;
        backend->setReply("email_login", reply);

        Run run(storedUser); // a stale entry that a refused sign-in clears
        backend->setJson("check_user_auth_token", {{"success", "false"}});
        run.start();
        QTRY_VERIFY(run.settled());
        run.storage->values.insert("user", storedUser);

        LogCapture log;
        const QString returned = awaitTask(run.cubit->emailSignInAuth("ana@gym.test", "s3cret-pw!"));
        QCOMPARE(returned, text);
        QCOMPARE(authState(run.cubit->state()), finalState);
        const auto sent = backend->requests("email_login");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fieldNames(), QStringList({"email", "password"}));
        QCOMPARE(sent[0].field("password"), QString("s3cret-pw!"));
        if (finalState == loggedIn) {
            const User user = run.cubit->getUser();
            QCOMPARE(user.userId, QString("5"));
            QCOMPARE(user.userName, QString("ana@gym.test"));
            QCOMPARE(run.storage->values.value("user"), user.serialize());
        } else if (status == 200 && !text.startsWith("Error")) {
            QVERIFY(!run.storage->values.contains("user"));
        } else {
            QVERIFY(run.storage->values.contains("user")); // a failed request changes nothing
        }
        QVERIFY(!log.mentions("s3cret-pw!"));
        QVERIFY(!log.mentions("fresh-token-2b7d"));
    }

    void startupCheckLogsNoToken() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        // Installed before the holder exists, so lines logged during create() are captured too.
        LogCapture log;
        Run run(storedUser);
        run.start();
        QTRY_VERIFY(run.cubit->is<LoggedInState>());
        // Without at least one captured line, the token's absence would prove nothing.
        QVERIFY(!log.lines.isEmpty());
        QVERIFY(!log.mentions("stored-token-81f3"));
    }

    void signOutReturnsToLogin() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        Run run(storedUser);
        run.start();
        QTRY_VERIFY(run.cubit->is<LoggedInState>());
        run.watch();
        run.cubit->signOut();
        QCOMPARE(run.states, QStringList{loggedOut});
        QTRY_VERIFY(!run.storage->values.contains("user"));
        QVERIFY_THROWS_EXCEPTION(WrongStateError, run.cubit->getUser());
    }

    // A store that refuses the removal must not sign the old user back in at
    // the next start: the stored entry is blanked instead.
    void signOutWithAFailingRemovalStaysSignedOut() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        auto storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", storedUser);
        auto first = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(first->is<LoggedInState>());
        // Set only after the sign-in has settled, so the sign-out is the step that meets the
        // failing removal.
        storage->failDeletes = true;
        first->signOut();
        QTRY_COMPARE(storage->values.value("user"), QString());

        // Forgets the first holder's check, so that any request seen below comes from the
        // restarted one. Both share the same store, which stands for a restart of the program.
        backend->clearRequests();
        auto restarted = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(!restarted->is<LoadingState>());
        QVERIFY(restarted->is<LoggedOutState>());
        QVERIFY(backend->requests("check_user_auth_token").isEmpty());
    }

    void processWideInstanceIsShared() {
        // Installed before the first authCubit() call, so the shared holder starts on an empty
        // in-memory store and ends signed out.
        SecureStorageService::setInstance(std::make_shared<MemorySecureStorage>());
        const auto first = AuthenticationCubit::authCubit();
        QCOMPARE(AuthenticationCubit::authCubit(), first);
        QTRY_VERIFY(first->is<LoggedOutState>());
        // The shared holder is dropped before its store is, and neither is left behind for later
        // code in the process.
        AuthenticationCubit::resetForTesting();
        SecureStorageService::setInstance(nullptr);
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop that the timers and
// retrying macros need, without a display.
QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
