#include "server_fixture.h"

#include "api.h"
#include "db.h"
#include "http_server.h"
#include "test_store.h"
#include "tls_material.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QVariant>

#include <stdexcept>

using namespace topout::server;

ServerFixture::ServerFixture() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary dir");
    const std::filesystem::path root = dir_.path().toStdString();
    store_ = std::make_unique<TestStore>(root.string());
    db_ = store_->open();
    api_ = std::make_unique<Api>(*db_, root / "uploads");
    api_->ensureBuiltinPictures();
    const auto material = topout::tls::loadOrCreate(root / "tls");
    caPem_ = QByteArray::fromStdString(material.caCertPem);
    http_ = std::make_unique<HttpServer>(*api_, (root / "tls" / topout::tls::kCertFileName).string(),
                                         (root / "tls" / topout::tls::kKeyFileName).string());
    const int port = http_->bind("127.0.0.1", 0);
    base_ = QStringLiteral("https://127.0.0.1:%1").arg(port);
    thread_ = std::thread([this] { http_->run(); });
}

ServerFixture::~ServerFixture() {
    nam_.clearConnectionCache(); // open keep-alive connections would hold the stop up
    http_->stop();
    thread_.join();
    http_.reset();
    api_.reset();
    db_.reset();
}

namespace {
// Turns the asynchronous reply into a blocking call by running a local event loop. After 30
// seconds it gives up; if no response has arrived by then, status is 0. A body that is not a JSON
// object leaves json empty.
Reply finish(QNetworkReply* reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.raw = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    out.json = QJsonDocument::fromJson(out.raw).object();
    reply->deleteLater();
    return out;
}
} // namespace

Reply ServerFixture::post(const QString& operation, const Fields& fields, const QList<FilePart>& files) {
    QNetworkRequest req(QUrl(base_ + "/app/index.php/AdminApi/" + operation));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // The server's certificate comes from the fixture's own authority, which no system store
    // knows, so it has to be trusted explicitly.
    conf.setCaCertificates(QSslCertificate::fromData(caPem_));
    req.setSslConfiguration(conf);
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    for (const auto& f : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(f.field, f.fileName));
        part.setBody(f.content);
        multi->append(part);
    }
    QNetworkReply* reply = nam_.post(req, multi);
    // The parts must live as long as the request is being sent. Owned by the reply, they are freed
    // with it.
    multi->setParent(reply);
    return finish(reply);
}

Reply ServerFixture::postAs(const Account& a, const QString& operation, const Fields& fields,
                            const QList<FilePart>& files) {
    return post(operation, a.auth() + fields, files);
}

Reply ServerFixture::get(const QString& path) {
    QNetworkRequest req(QUrl(base_ + path));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(QSslCertificate::fromData(caPem_));
    req.setSslConfiguration(conf);
    return finish(nam_.get(req));
}

// Creates the user directly in the Api and then signs in over HTTP, so the returned token is a
// real one. If the sign-in fails, the id and token are empty.
Account ServerFixture::account(const QString& email, const QString& password) {
    api_->createUser(email.toStdString(), "", password.toStdString());
    Reply r = post("email_login", {{"email", email}, {"password", password}});
    const QJsonObject data = r.json.value("data").toObject();
    return Account{email, password, data.value("user_id").toString(), data.value("auth_token").toString()};
}

namespace {
void bindAll(Stmt& s, const QList<QVariant>& args) {
    int i = 1;
    for (const auto& a : args) {
        if (a.typeId() == QMetaType::QString)
            s.bind(i++, a.toString().toStdString());
        else
            s.bind(i++, a.toLongLong());
    }
}
} // namespace

QString ServerFixture::scalar(const QString& sql, const QList<QVariant>& args) {
    std::lock_guard lock(api_->mutex());
    Stmt s(*db_, sql.toStdString());
    bindAll(s, args);
    if (!s.step() || s.isNull(0))
        return QString();
    return QString::fromStdString(s.text(0));
}

QList<QStringList> ServerFixture::rows(const QString& sql, const QList<QVariant>& args) {
    std::lock_guard lock(api_->mutex());
    Stmt s(*db_, sql.toStdString());
    bindAll(s, args);
    QList<QStringList> out;
    const int columns = s.columnCount();
    while (s.step()) {
        QStringList row;
        for (int col = 0; col < columns; ++col)
            row << QString::fromStdString(s.text(col));
        out << row;
    }
    return out;
}

QString ServerFixture::fingerprint(const QStringList& queries) {
    QStringList parts;
    for (const QString& sql : queries) {
        QStringList lines;
        for (const QStringList& row : rows(sql))
            lines << row.join(QChar(0x1f));
        parts << lines.join(u'\n');
    }
    return parts.join(u'|');
}
