#include "network/network_service.h"

#include "network/backend_settings.h"
#include "network/http_client.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QDebug>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

QString callTypeName(NetworkRequestCallType type) {
    switch (type) {
    case NetworkRequestCallType::post:
        return QStringLiteral("post");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

void OutgoingHttpRequest::setField(const QString& name, const QString& value) {
    // A repeated name replaces the value in place and keeps its position: a=1, b=2, then a=3 sends
    // a=3, b=2.
    for (auto& field : fields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    fields.append({name, value});
}

void BasicPart::embedFields(OutgoingHttpRequest& httpRequest) const {
    httpRequest.setField(name, value);
}

void FilePart::embedFields(OutgoingHttpRequest& httpRequest) const {
    // Unlike fields, files are not merged by name, so two files under one field name are both
    // sent.
    httpRequest.files.append(file);
}

MultiPartBody::MultiPartBody(std::initializer_list<std::pair<QString, QString>> fields) {
    for (const auto& [name, value] : fields)
        add(std::make_shared<BasicPart>(name, value));
}

void MultiPartBody::embedBodyData(OutgoingHttpRequest& httpRequest) const {
    for (const auto& part : parts)
        part->embedFields(httpRequest);
}

OutgoingHttpRequest NetworkRequestBase::createHttpRequest(const QUrl& url) const {
    OutgoingHttpRequest httpRequest;
    httpRequest.callType = callType;
    httpRequest.url = url;
    if (requestType != NetworkRequestType::form) {
        // A plain request has no body to put parts into.
        if (!body.parts.isEmpty())
            throw NotImplementedError(QStringLiteral("a plain request cannot carry a multipart body"));
        return httpRequest;
    }
    httpRequest.multipart = true;
    body.embedBodyData(httpRequest);
    return httpRequest;
}

// Success has no case here: 200 would fall into the default and come back as generic, so test for
// it beforehand. 401 and 403 share one text and differ only in the Status.
std::pair<Status, QString> mapFailureStatus(int statusCode, const QUrl& url) {
    switch (statusCode) {
    case 400:
        return {Status::barRequest, QStringLiteral("Invalid request")};
    case 401:
        return {Status::noAuth, QStringLiteral("Not authorized")};
    case 403:
        return {Status::noAccess, QStringLiteral("Not authorized")};
    case 404:
        return {Status::notFound, url.toString(QUrl::RemoveUserInfo)};
    case 500:
        return {Status::noData, QStringLiteral("Server error")};
    default:
        return {Status::generic, QStringLiteral("Error occured while Communication with Server with StatusCode : ") +
                                     QString::number(statusCode)};
    }
}

QJsonObject decodeJsonObject(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Tested before the object check, since a failed parse also yields a document that is not an
    // object. Valid JSON such as [1] passes here and is refused below.
    if (error.error != QJsonParseError::NoError)
        throw FormatError(QStringLiteral("reply is not valid JSON: ") + error.errorString());
    if (!document.isObject())
        throw FormatError(QStringLiteral("reply is not a JSON object"));
    return document.object();
}

namespace {

// Quoted-string value of a Content-Disposition parameter.
QByteArray quotedParameter(const QString& value) {
    QByteArray text = value.toUtf8();
    // Backslashes are doubled first; done later, that step would also double the ones added before
    // quotes. a"b becomes a\"b. Line breaks turn into spaces, so a value cannot start a new header
    // line.
    text.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    return '"' + text + '"';
}

// The result has no parent: the caller owns it and must keep it alive while the upload reads from
// it.
QHttpMultiPart* buildMultiPart(const OutgoingHttpRequest& httpRequest) {
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : httpRequest.fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=") + quotedParameter(name));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    for (const FileData& file : httpRequest.files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=") +
                                                                      quotedParameter(file.fieldName) +
                                                                      "; filename=" + quotedParameter(file.fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.bytes);
        multiPart->append(part);
    }
    return multiPart;
}

} // namespace

QByteArray utf8Body(QByteArray bytes, const QByteArray& contentType) {
    QByteArray charset;
    // For text/html; charset="ISO-8859-1" this leaves ISO-8859-1: the first piece does not match,
    // and mid(8) skips the eight characters of "charset=". If the parameter is repeated, the last
    // one wins.
    for (QByteArray parameter : contentType.split(';')) {
        parameter = parameter.trimmed();
        if (parameter.toLower().startsWith("charset="))
            charset = parameter.mid(8).trimmed().replace('"', "");
    }
    const bool utf8 =
        charset.isEmpty() || QStringConverter::encodingForName(charset.constData()) == QStringConverter::Utf8;
    // Valid UTF-8 goes back untouched, which spares a round trip through QString.
    if (utf8 && bytes.isValidUtf8())
        return bytes;
    if (!utf8) {
        // With ISO-8859-1, the single byte E9 comes out as the two bytes C3 A9.
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return QString(decoder.decode(bytes)).toUtf8();
        qDebug() << "reply names an unknown charset" << charset << "- reading it as UTF-8";
    }
    // Reached by malformed UTF-8 and by unknown charsets; undecodable bytes become replacement
    // characters, so the result is valid UTF-8 either way.
    return QString::fromUtf8(bytes).toUtf8();
}

namespace {

bool headArrived(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Errors below HTTP: connection, TLS, proxy. Status-related errors carry a status code.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers connection and proxy errors below ContentAccessDenied, and content, protocol and
    // server errors from there up. A refused connection therefore gives true, a 404 false.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// Waits for the reply's head: fires `done(true)` once the head has arrived
// or the reply has ended, whichever comes first, and `done(false)` when
// neither happened within `limit`. While the request body is still going
// out, each piece sent starts the limit again, so that a large upload on a
// slow line is not taken for a server that does not answer.
class HeadWait : public QObject {
    Q_OBJECT
public:
    HeadWait(QNetworkReply* reply, std::chrono::milliseconds limit) {
        timer_.setSingleShot(true);
        timer_.setInterval(limit);
        connect(&timer_, &QTimer::timeout, this, [this] { emit done(false); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { emit done(true); });
        connect(reply, &QNetworkReply::finished, this, [this] { emit done(true); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (sent > 0 && sent < total)
                timer_.start();
        });
        timer_.start();
    }
signals:
    void done(bool arrived);

private:
    QTimer timer_;
};

} // namespace

NetworkService::NetworkService(QString host, std::optional<std::chrono::milliseconds> bodyTimeout,
                               std::optional<std::chrono::milliseconds> headTimeout)
    : host_(host.isEmpty() ? backendHost() : std::move(host)), bodyTimeout_(bodyTimeout.value_or(replyTimeouts().body)),
      headTimeout_(headTimeout.value_or(replyTimeouts().head)) {}

QUrl NetworkService::urlFor(const QString& path) const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // A port is allowed for local and test backends ("host:port").
    const int colon = host_.lastIndexOf(u':');
    bool hasPort = false;
    // "localhost:8080" splits into localhost and 8080. Without a colon, or with a tail that is not
    // a number, hasPort stays false and the whole text is used as the host.
    const int port = colon > 0 ? host_.mid(colon + 1).toInt(&hasPort) : 0;
    if (hasPort) {
        url.setHost(host_.left(colon));
        url.setPort(port);
    } else {
        url.setHost(host_);
    }
    url.setPath(path);
    return url;
}

QCoro::Task<HttpReply> NetworkService::send(const NetworkRequestBase& request) {
    // The URL on the configured host.
    const QUrl url = urlFor(request.path);
    // The outgoing multipart request: fields in order, then the files.
    const OutgoingHttpRequest httpRequest = request.createHttpRequest(url);
    QNetworkRequest networkRequest(url);
    // A redirect is an outcome of its own, never followed.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QHttpMultiPart* multiPart = buildMultiPart(httpRequest);
    // HTTP method names are case-sensitive and servers know only the upper-case form.
    OwnedReply reply(httpClient().sendCustomRequest(
        networkRequest, callTypeName(httpRequest.callType).toUpper().toLatin1(), multiPart));
    multiPart->setParent(reply.get());
    qDebug().noquote() << "POST" << url.toString();

    // Wait for the status line and headers, within the head time-out.
    if (!reply->isFinished() && !headArrived(reply.get())) {
        HeadWait headWait(reply.get(), headTimeout_);
        const bool arrived = co_await qCoro(&headWait, &HeadWait::done);
        if (!arrived) {
            reply->abort();
            throw TimeoutError(QStringLiteral("TimeoutException after %1 s: the server did not answer")
                                   .arg(headTimeout_.count() / 1000.0));
        }
    }
    // The whole body, within the body time-out counted from the head.
    if (!reply->isFinished()) {
        const bool finished = co_await qCoro(reply.get()).waitForFinished(bodyTimeout_);
        if (!finished) {
            reply->abort();
            throw TimeoutError(QStringLiteral("TimeoutException after %1 s: the reply body did not complete")
                                   .arg(bodyTimeout_.count() / 1000.0));
        }
    }
    if (isTransportError(reply->error()) || !headArrived(reply.get()))
        throw TransportError(reply->errorString());

    // The text of the body; the caller maps the status.
    HttpReply result;
    result.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.url = url;
    result.body = utf8Body(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (result.statusCode > 0 && result.statusCode < 500)
        emit backendSignals().answered();
    co_return result;
}

#include "network_service.moc"
