// The picture loader: upload URLs built from backend names, https only, and
// fetching against the scripted HTTPS backend.
#include "await_task.h"
#include "network/backend_settings.h"
#include "network/image_loader.h"
#include "test_backend.h"

#include <QTcpServer>
#include <QtTest>

namespace {
// The loader hands back bytes; decoding them is the screens' part.
const char kPngText[] = "\x89PNG\r\n\x1a\n picture body \x00\xff";
// The length is passed because the text holds a zero byte, where a constructor taking just the
// pointer would stop. The -1 leaves out the terminator the compiler adds.
const QByteArray pngBytes(kPngText, sizeof kPngText - 1); // with the zero byte inside

// Runs the task to its end and returns the error's text, or an empty string if it succeeded. Other
// exception types are not caught, so they fail the test instead of passing as a load error.
QString failureOf(QCoro::Task<QByteArray> task) {
    try {
        awaitTask(std::move(task));
    } catch (const ImageLoadError& error) {
        return error.toString();
    }
    return {};
}
} // namespace

// Checks the loader in two steps: uploadsUrl must turn any backend name into one path segment or
// into no URL, and fetch must deliver the bytes unchanged or throw an ImageLoadError. One scripted
// backend serves all tests, and its request log is emptied before each.
class TestImageLoader : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }
    void init() { backend->clearRequests(); }

    void uploadsUrlKeepsTheNameOneSegment_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encodedPath"); // "" = no URL
        QTest::newRow("plain") << "badge_1.png"
                               << "/app/uploads/events/badge_1.png";
        QTest::newRow("blank and accent") << "my badge é.png"
                                          << "/app/uploads/events/my%20badge%20%C3%A9.png";
        QTest::newRow("slash") << "a/b.png"
                               << "/app/uploads/events/a%2Fb.png";
        QTest::newRow("climbing out") << "../../index.php"
                                      << "/app/uploads/events/..%2F..%2Findex.php";
        QTest::newRow("backslash") << "..\\x.png"
                                   << "/app/uploads/events/..%5Cx.png";
        QTest::newRow("query and fragment") << "a.png?x=1#y"
                                            << "/app/uploads/events/a.png%3Fx%3D1%23y";
        // The percent sign is itself encoded as %25, so "%2E%2E" becomes "%252E%252E" and decodes
        // back to the literal name, not to "..".
        QTest::newRow("already encoded") << "%2E%2E"
                                         << "/app/uploads/events/%252E%252E";
        // Percent-encoding can't help here, since an encoded dot means the same as a plain one in
        // a URL. The names "..", "." and the empty name therefore give no URL at all.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void uploadsUrlKeepsTheNameOneSegment() {
        QFETCH(QString, name);
        QFETCH(QString, encodedPath);
        const QUrl url = uploadsUrl("events", name);
        if (encodedPath.isEmpty()) {
            QVERIFY(!url.isValid());
            QVERIFY(!ImageLoader::isAllowed(url));
            return;
        }
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QString("https"));
        QCOMPARE(url.host() + ":" + QString::number(url.port()), backend->host());
        // The encoded form is compared because a decoded path would show %2F as a plain slash and
        // hide the difference between one segment and two.
        QCOMPARE(url.path(QUrl::FullyEncoded), encodedPath);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        // Resolving dot segments leaves the path as it is.
        QCOMPARE(url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded), encodedPath);
        QVERIFY(ImageLoader::isAllowed(url));
    }

    void hostWithoutPort() {
        const QString previous = backendHost();
        setBackendHost("topout.app");
        QCOMPARE(uploadsUrl("milestones", "m 1.png").toString(QUrl::FullyEncoded),
                 QString("https://topout.app/app/uploads/milestones/m%201.png"));
        // The host is a global that the other tests' URLs are built from, so it has to be put
        // back.
        setBackendHost(previous);
    }

    void otherSchemesFailWithoutARequest_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << "http://127.0.0.1:%1/app/uploads/events/a.png";
        // Schemes are case-insensitive and QUrl lowers them, so this must be refused like the row
        // above.
        QTest::newRow("upper-case HTTP") << "HTTP://127.0.0.1:%1/app/uploads/events/a.png";
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1/a.png";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("no scheme") << "//127.0.0.1:%1/a.png";
        QTest::newRow("https without host") << "https:///a.png";
    }
    void otherSchemesFailWithoutARequest() {
        QFETCH(QString, url);
        // A plain listener: any attempt to fetch would reach it.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        // Just the rows with %1 get the listener's port; arg() on text without a place marker
        // would print a warning.
        const QUrl target(url.contains("%1") ? url.arg(listener.serverPort()) : url);
        const QString failure = failureOf(ImageLoader::fetch(target));
        QVERIFY(!failure.isEmpty());
        QVERIFY2(failure.contains("only https"), qPrintable(failure));
        // Gives a connection attempt time to arrive, as the check below would otherwise pass
        // simply by being early.
        QTest::qWait(50);
        QVERIFY(!listener.hasPendingConnections());
    }

    void fetchesThePictureOverHttps() {
        backend->setReply("/app/uploads/events/badge 1.png", {200, pngBytes, "image/png", 0, 0});
        const QByteArray bytes = awaitTask(ImageLoader::fetch(uploadsUrl("events", "badge 1.png")));
        QCOMPARE(bytes, pngBytes);
        const auto sent = backend->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QString("GET"));
        // The path is seen decoded: the URL carries %20, while the scripted reply and this check
        // use the plain blank.
        QCOMPARE(sent[0].path, QString("/app/uploads/events/badge 1.png"));
    }

    void failuresAreImageLoadErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("404") << 404 << "status 404";
        QTest::newRow("500") << 500 << "status 500";
        // 204 belongs to HTTP's success range, yet it must fail as well. Each row scripts the same
        // picture bytes, so the status alone decides.
        QTest::newRow("204") << 204 << "status 204";
    }
    void failuresAreImageLoadErrors() {
        QFETCH(int, status);
        QFETCH(QString, expected);
        backend->setReply("/app/uploads/events/x.png", {status, pngBytes, "image/png", 0, 0});
        const QString failure = failureOf(ImageLoader::fetch(uploadsUrl("events", "x.png")));
        QVERIFY2(failure.contains(expected), qPrintable(failure));
    }

    void untrustedCertificateIsRefused() {
        TestBackend untrusted(false);
        untrusted.setReply("/app/uploads/events/a.png", {200, pngBytes, "image/png", 0, 0});
        // Built by hand from this second server's host, since uploadsUrl takes the host from the
        // global setting.
        const QUrl url(QString("https://%1/app/uploads/events/a.png").arg(untrusted.host()));
        QVERIFY(!failureOf(ImageLoader::fetch(url)).isEmpty());
        // The TLS handshake fails before any HTTP is sent, so the server must not have logged a
        // request.
        QVERIFY(untrusted.requests().isEmpty());
    }

    void doesNotBlockTheEventLoop() {
        backend->setReply("/app/uploads/events/slow.png", {200, pngBytes, "image/png", 300, 0});
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        QCOMPARE(awaitTask(ImageLoader::fetch(uploadsUrl("events", "slow.png"))), pngBytes);
        // If fetch blocked the thread, the 20 ms timer could not fire while the reply is held
        // back. Five ticks take about 100 ms of running event loop, well under the 300 in the
        // scripted reply, which leaves room for a slow machine.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }
};

QTEST_GUILESS_MAIN(TestImageLoader)
#include "test_image_loader.moc"
