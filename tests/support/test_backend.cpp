#include "test_backend.h"

#include "network/backend_settings.h"
#include "tls_material.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {
const std::string apiPrefix = "/app/index.php/AdminApi/";
}

struct TestBackend::Impl {
    QTemporaryDir dir;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::map<QString, Reply> standing;
    std::map<QString, std::deque<Reply>> queued;
    QList<Request> received;

    Reply replyFor(const QString& operation) {
        std::lock_guard lock(mutex);
        auto& queue = queued[operation];
        if (!queue.empty()) {
            Reply reply = queue.front();
            queue.pop_front();
            return reply;
        }
        auto found = standing.find(operation);
        if (found != standing.end())
            return found->second;
        return Reply{404, "{}", "application/json", 0, 0};
    }

    void handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
        Request request;
        request.method = QString::fromStdString(req.method);
        request.path = QString::fromStdString(req.path);
        if (req.path.rfind(apiPrefix, 0) == 0)
            request.operation = QString::fromStdString(req.path.substr(apiPrefix.size()));

        if (reader && req.is_multipart_form_data()) {
            std::vector<httplib::MultipartFormData> items;
            (*reader)(
                [&](const httplib::MultipartFormData& item) {
                    items.push_back(item);
                    return true;
                },
                [&](const char* data, size_t length) {
                    items.back().content.append(data, length);
                    return true;
                });
            for (const auto& item : items) {
                if (item.filename.empty()) {
                    request.fields.append({QString::fromStdString(item.name),
                                           QString::fromUtf8(item.content.data(), qsizetype(item.content.size()))});
                } else {
                    request.files.append({QString::fromStdString(item.name), QString::fromStdString(item.filename),
                                          QString::fromStdString(item.content_type),
                                          QByteArray(item.content.data(), qsizetype(item.content.size()))});
                }
            }
        }
        {
            std::lock_guard lock(mutex);
            received.append(request);
        }

        // Paths outside the API (pictures) are scripted by their whole path.
        const Reply reply = replyFor(request.operation.isEmpty() ? request.path : request.operation);
        if (reply.headDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.headDelayMs));
        res.status = reply.status;
        const std::string body = reply.body.toStdString();
        const std::string contentType = reply.contentType.toStdString();
        if (reply.bodyDelayMs <= 0) {
            res.set_content(body, contentType.c_str());
            return;
        }
        const int delay = reply.bodyDelayMs;
        res.set_content_provider(
            body.size(), contentType.c_str(),
            [body, delay, first = true](size_t offset, size_t length, httplib::DataSink& sink) mutable {
                if (first) {
                    first = false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                }
                sink.write(body.data() + offset, length);
                return true;
            });
    }
};

QString TestBackend::Request::field(const QString& name) const {
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return {};
}

QStringList TestBackend::Request::fieldNames() const {
    QStringList names;
    for (const auto& field : fields)
        names.append(field.first);
    return names;
}

TestBackend::TestBackend(bool trustCa) : impl_(std::make_unique<Impl>()) {
    const auto material = topout::tls::generateLocal(2);
    const std::filesystem::path dir = impl_->dir.path().toStdString();
    topout::tls::writeFile(dir / "ca.pem", material.caCertPem);
    topout::tls::writeFile(dir / "cert.pem", material.certPem);
    topout::tls::writeFile(dir / "key.pem", material.keyPem, true);

    // Narrow paths: cpp-httplib opens them with OpenSSL, which takes char.
    const std::string certPath = (dir / "cert.pem").string();
    const std::string keyPath = (dir / "key.pem").string();
    impl_->server = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
    if (!impl_->server->is_valid())
        throw std::runtime_error("test backend: TLS server could not be set up");
    Impl* impl = impl_.get();
    impl_->server->Post(".*", [impl](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) { impl->handle(req, res, &reader); });
    impl_->server->Get(
        ".*", [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res, nullptr); });
    impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        throw std::runtime_error("test backend: no port to listen on");
    impl_->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    while (!impl_->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    if (trustCa) {
        addTrustedCaFile(QString::fromStdString((dir / "ca.pem").string()));
        setBackendHost(host());
    }
}

TestBackend::~TestBackend() {
    impl_->server->stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

QString TestBackend::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(impl_->port);
}

int TestBackend::port() const {
    return impl_->port;
}

void TestBackend::setReply(const QString& operation, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->standing[operation] = std::move(reply);
}

void TestBackend::setJson(const QString& operation, const QJsonObject& body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = jsonBody(body);
    setReply(operation, reply);
}

void TestBackend::queueReply(const QString& operation, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->queued[operation].push_back(std::move(reply));
}

QList<TestBackend::Request> TestBackend::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

QList<TestBackend::Request> TestBackend::requests(const QString& operation) const {
    QList<Request> matching;
    for (const auto& request : requests())
        if (request.operation == operation)
            matching.append(request);
    return matching;
}

void TestBackend::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
}

QByteArray jsonBody(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TestBackend::Reply rawReply(int status, QByteArray body) {
    TestBackend::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}
