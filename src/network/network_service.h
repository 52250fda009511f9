#pragma once

#include "network/network_errors.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

inline const QString apiPathPrefix = QStringLiteral("/app/index.php/AdminApi/");

enum class NetworkRequestCallType { post };
enum class NetworkRequestType { plain, form };

// The name of a call type, as the request's method is named after it.
QString callTypeName(NetworkRequestCallType type);

// A file ready to be sent as one part of a multipart form.
struct FileData {
    QString fieldName;
    QString fileName;
    QString contentType;
    QByteArray bytes;
};

// The outgoing request as the parts put it together: text fields in order,
// one value per name, then the files.
struct OutgoingHttpRequest {
    NetworkRequestCallType callType = NetworkRequestCallType::post;
    QUrl url;
    bool multipart = false;
    QList<std::pair<QString, QString>> fields;
    QList<FileData> files;

    // A name already present keeps its position and takes the new value.
    void setField(const QString& name, const QString& value);
};

class MultiPart {
public:
    virtual ~MultiPart() = default;
    virtual void embedFields(OutgoingHttpRequest& httpRequest) const = 0;
};

class BasicPart : public MultiPart {
public:
    BasicPart(QString name, QString value) : name(std::move(name)), value(std::move(value)) {}
    void embedFields(OutgoingHttpRequest& httpRequest) const override;
    QString name;
    QString value;
};

class FilePart : public MultiPart {
public:
    explicit FilePart(FileData file) : file(std::move(file)) {}
    void embedFields(OutgoingHttpRequest& httpRequest) const override;
    FileData file;
};

class NetworkRequestBody {
public:
    virtual ~NetworkRequestBody() = default;
};

class MultiPartBody : public NetworkRequestBody {
public:
    MultiPartBody() = default;
    // Text fields from (name, value) pairs, in order.
    MultiPartBody(std::initializer_list<std::pair<QString, QString>> fields);
    void add(std::shared_ptr<const MultiPart> part) { parts.append(std::move(part)); }
    void embedBodyData(OutgoingHttpRequest& httpRequest) const;

    QList<std::shared_ptr<const MultiPart>> parts;
};

// Everything of a request record but its reply type.
class NetworkRequestBase {
public:
    virtual ~NetworkRequestBase() = default;
    OutgoingHttpRequest createHttpRequest(const QUrl& url) const;

    NetworkRequestCallType callType = NetworkRequestCallType::post;
    NetworkRequestType requestType = NetworkRequestType::form;
    QString path;
    MultiPartBody body;

protected:
    NetworkRequestBase(const QString& operation, MultiPartBody body)
        : path(apiPathPrefix + operation), body(std::move(body)) {}
};

// A request record for one backend operation, parameterised by its reply record.
template <class T> class NetworkRequest : public NetworkRequestBase {
public:
    using Reply = T;
    using Parser = std::function<T(const QJsonObject&)>;
    Parser parser;

protected:
    NetworkRequest(const QString& operation, MultiPartBody body, Parser parser)
        : NetworkRequestBase(operation, std::move(body)), parser(std::move(parser)) {}
};

enum class Status { ok, noAuth, noAccess, barRequest, notFound, noData, generic };

template <class T> struct NetworkResponse {
    Status status = Status::generic;
    std::optional<T> data;
    std::optional<QString> message;
    int statusCode = 0; // the HTTP status as it came
};

// What came back over HTTP, before the status is mapped.
struct HttpReply {
    int statusCode = 0;
    QByteArray body; // the text as UTF-8, whatever charset it came in
    QUrl url;
};

// The outcome of a non-200 status: its Status and message.
std::pair<Status, QString> mapFailureStatus(int statusCode, const QUrl& url);
// The JSON object of a 200 reply's UTF-8 text; a body that is not a JSON
// object is a FormatError.
QJsonObject decodeJsonObject(const QByteArray& body);
// The reply text as UTF-8, read in the character set its content type
// names; JSON travels as UTF-8, so that is what an unnamed charset means.
// A UTF-8 reply goes on as it came; only one with invalid sequences is
// decoded (each such sequence becomes U+FFFD) and encoded again, as is a
// reply in another charset.
QByteArray utf8Body(QByteArray bytes, const QByteArray& contentType);

// The transport to one configured backend host, over the process's one HTTP client.
class NetworkService {
public:
    // Without a host or time-outs, the configured ones (network/backend_settings.h).
    // A reply whose head has not come within the head time-out (the time
    // spent sending a request body not counted), or whose body has not
    // completed within the body time-out after its head, fails as timed out.
    explicit NetworkService(QString host = {}, std::optional<std::chrono::milliseconds> bodyTimeout = {},
                            std::optional<std::chrono::milliseconds> headTimeout = {});

    const QString& host() const { return host_; }
    QUrl urlFor(const QString& path) const;

    template <class T> QCoro::Task<NetworkResponse<T>> execute(NetworkRequest<T> request) {
        const HttpReply reply = co_await send(request);
        co_return _returnResponse<T>(reply, request.parser);
    }

    template <class T>
    static NetworkResponse<T> _returnResponse(const HttpReply& reply,
                                              const typename NetworkRequest<T>::Parser& parser) {
        if (reply.statusCode == 200)
            return {Status::ok, parser(decodeJsonObject(reply.body)), std::nullopt, reply.statusCode};
        auto [status, message] = mapFailureStatus(reply.statusCode, reply.url);
        return {status, std::nullopt, message, reply.statusCode};
    }

private:
    QCoro::Task<HttpReply> send(const NetworkRequestBase& request);

    QString host_;
    std::chrono::milliseconds bodyTimeout_;
    std::chrono::milliseconds headTimeout_;
};
