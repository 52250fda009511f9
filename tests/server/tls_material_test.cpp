// The generated local CA must be accepted by Qt's TLS client for every
// address the server certificate names, and refused when not trusted.
#include "tls_material.h"

#include <httplib.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <openssl/ecdsa.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <thread>

class TlsMaterialTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    topout::tls::Material material_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;

    // GET / from url with caPem as the only trusted CA; returns the reply's error.
    QNetworkReply::NetworkError get(const QString& host, const std::string& caPem, QString* body = nullptr) {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(QStringLiteral("https://%1:%2/ping").arg(host).arg(port_)));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(caPem), QSsl::Pem));
        req.setSslConfiguration(conf);
        QNetworkReply* reply = nam.get(req);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        if (body)
            *body = QString::fromUtf8(reply->readAll());
        auto err = reply->isFinished() ? reply->error() : QNetworkReply::TimeoutError;
        reply->deleteLater();
        return err;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        material_ = topout::tls::loadOrCreate(dir_.path().toStdString());
        const auto certPath = (dir_.path() + "/" + topout::tls::kCertFileName).toStdString();
        const auto keyPath = (dir_.path() + "/" + topout::tls::kKeyFileName).toStdString();
        server_ = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
        QVERIFY(server_->is_valid());
        server_->Get("/ping",
                     [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
        port_ = server_->bind_to_any_port("::", AF_UNSPEC);
        QVERIFY(port_ > 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // The socket already listens; connections queue until the loop runs.
    }

    void cleanupTestCase() {
        if (server_)
            server_->stop();
        if (thread_.joinable())
            thread_.join();
    }

    void pemShapes() {
        QVERIFY(material_.caCertPem.starts_with("-----BEGIN CERTIFICATE-----"));
        QVERIFY(material_.certPem.starts_with("-----BEGIN CERTIFICATE-----"));
        QVERIFY(material_.keyPem.starts_with("-----BEGIN PRIVATE KEY-----"));
        const auto leaf = QSslCertificate::fromData(QByteArray::fromStdString(material_.certPem)).value(0);
        QVERIFY(!leaf.isNull());
        QCOMPARE(leaf.subjectAlternativeNames().values(QSsl::DnsEntry), QList<QString>{"localhost"});
        // A second call reads the same files back instead of generating new ones.
        const auto again = topout::tls::loadOrCreate(dir_.path().toStdString());
        QCOMPARE(again.caCertPem, material_.caCertPem);
        QCOMPARE(again.keyPem, material_.keyPem);
    }

    void trustedByQt_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("localhost") << "localhost";
        QTest::newRow("ipv4") << "127.0.0.1";
        QTest::newRow("ipv6") << "[::1]";
    }
    void trustedByQt() {
        QFETCH(QString, host);
        QString body;
        const auto err = get(host, material_.caCertPem, &body);
        if (host.startsWith('[') && err == QNetworkReply::ConnectionRefusedError)
            QSKIP("no IPv6 loopback here");
        QCOMPARE(err, QNetworkReply::NoError);
        QCOMPARE(body, QStringLiteral("pong"));
    }

    // r and s of every ECDSA signature take their full 32 bytes: the Windows
    // chain check as Wine runs it refuses a shorter one (one signature in
    // about 128), so 400 signatures would show that almost surely.
    void signaturesHaveFullLength() {
        const auto lengths = [](const std::string& pem) {
            BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
            X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
            BIO_free(bio);
            const ASN1_BIT_STRING* signature = nullptr;
            X509_get0_signature(&signature, nullptr, cert);
            const unsigned char* der = ASN1_STRING_get0_data(signature);
            ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature));
            const BIGNUM* r = nullptr;
            const BIGNUM* s = nullptr;
            ECDSA_SIG_get0(parsed, &r, &s);
            const std::pair<int, int> result{BN_num_bytes(r), BN_num_bytes(s)};
            ECDSA_SIG_free(parsed);
            X509_free(cert);
            return result;
        };
        for (int i = 0; i < 200; ++i) {
            const auto material = topout::tls::generateLocal(30);
            for (const std::string* pem : {&material.caCertPem, &material.certPem})
                QCOMPARE(lengths(*pem), std::make_pair(32, 32));
        }
    }

    void otherCaRefused() {
        const auto other = topout::tls::generateLocal(30);
        QCOMPARE(get("127.0.0.1", other.caCertPem), QNetworkReply::SslHandshakeFailedError);
        // Each CA has a name of its own, so a chain builder that finds
        // issuers by name cannot take the other one for this server's.
        const auto ca = [](const std::string& pem) {
            return QSslCertificate::fromData(QByteArray::fromStdString(pem)).value(0);
        };
        QVERIFY(ca(other.caCertPem).subjectInfo(QSslCertificate::CommonName) !=
                ca(material_.caCertPem).subjectInfo(QSslCertificate::CommonName));
        QCOMPARE(ca(material_.certPem).issuerInfo(QSslCertificate::CommonName),
                 ca(material_.caCertPem).subjectInfo(QSslCertificate::CommonName));
    }
};

QTEST_GUILESS_MAIN(TlsMaterialTest)
#include "tls_material_test.moc"
