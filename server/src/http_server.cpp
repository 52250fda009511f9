#include "http_server.h"

#include "api.h"
#include "crypto.h"
#include "images.h"
#include "participant_api.h"
#include "tls_material.h"
#include "web_app.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace topout::server {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr size_t kMaxPayload = 16 * 1024 * 1024;
// A worker serves one connection for as long as it stays open, so there are
// far more workers than the admin desks, scoreboards and climbers' phones of
// a competition keep connected at once (a phone's browser keeps its
// connection between a line and the next), and than one client address may
// tie up; idle ones cost little.
constexpr size_t kWorkers = 1024;
// Connections one client address may have in service at once
// (HttpServer::setConnectionsPerAddress). Beyond it a request is refused at
// once (503, connection closed), so that a client that opens connections and
// stalls them cannot hold every worker. Generous by default: a gym's
// devices, the climbers' phones on its Wi-Fi among them, may share one
// address behind a router.
// How long a read may wait for the next bytes of a request, head or body.
constexpr time_t kReadTimeoutSeconds = 5;
// Requests served on one kept connection before it closes: high, so that
// clients rarely pay for a new TLS handshake.
constexpr size_t kRequestsPerConnection = 10000;

// The climbers' calls are small JSON objects.
constexpr size_t kMaxWebBody = 64 * 1024;
// Replies smaller than this go out as they are: gzip would save too little.
constexpr size_t kGzipFrom = 1024;
// What pages of the web app may load and run: their own files only. No
// inline script or style; pictures and camera frames may be data: or blob:.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; connect-src 'self'; "
    "media-src 'self' blob:; worker-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'self'";

std::string errorJson(const std::string& msg) {
    return "{\"success\":\"false\",\"msg\":\"" + msg + "\"}";
}

bool safeHost(const std::string& h) {
    if (h.empty() || h.size() > 255)
        return false;
    for (char ch : h)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == ':' || ch == '[' ||
              ch == ']'))
            return false;
    return true;
}

bool safeFileName(const std::string& n) {
    if (n.empty() || n.size() > 100 || n[0] == '.')
        return false;
    for (char ch : n)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_' || ch == '-'))
            return false;
    return true;
}

// The value of the cookie `name` in a Cookie header, or "".
std::string cookieValue(const std::string& header, const std::string& name) {
    size_t at = 0;
    while (at < header.size()) {
        const size_t end = std::min(header.find(';', at), header.size());
        std::string_view pair(header.data() + at, end - at);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

// If-None-Match names etag (or is "*").
bool etagMatches(const std::string& ifNoneMatch, const std::string& etag) {
    if (ifNoneMatch.empty())
        return false;
    if (ifNoneMatch == "*")
        return true;
    size_t at = 0;
    while (at < ifNoneMatch.size()) {
        const size_t end = std::min(ifNoneMatch.find(',', at), ifNoneMatch.size());
        std::string_view tag(ifNoneMatch.data() + at, end - at);
        while (!tag.empty() && tag.front() == ' ')
            tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ')
            tag.remove_suffix(1);
        if (tag.rfind("W/", 0) == 0)
            tag.remove_prefix(2); // a weak comparison, as If-None-Match asks for
        if (tag == etag)
            return true;
        at = end + 1;
    }
    return false;
}

bool acceptsGzip(const httplib::Request& req) {
    return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

void setSecurityHeaders(httplib::Response& res) {
    res.set_header("Content-Security-Policy", kContentSecurityPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "same-origin");
}

// Every X-Forwarded-For line of the request, joined in the order received.
std::string forwardedFor(const httplib::Request& req) {
    std::string joined;
    const auto [begin, end] = req.headers.equal_range("X-Forwarded-For");
    for (auto it = begin; it != end; ++it)
        joined += (joined.empty() ? "" : ",") + it->second;
    return joined;
}

void logLine(const httplib::Request& req, const httplib::Response& res, const std::string& client) {
    std::time_t now = std::time(nullptr);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    // Only method, path, status and the client's address: form fields carry
    // passwords and tokens.
    std::fprintf(stderr, "%s %s %s %d client %s\n", when, req.method.c_str(), req.path.c_str(), res.status,
                 client.c_str());
}

// The connections each client address has in service, counted from the
// first request head of a connection until the connection ends. A worker
// serves one connection at a time, so the worker's thread remembers whose it is.
class ClientCount {
public:
    // For a request head on the calling worker's connection: false when the
    // connection is new and its address already has `limit` in service.
    bool admit(const std::string& address, int limit) {
        if (current_.count == this)
            return true; // a further request on an admitted connection
        std::lock_guard lock(mutex_);
        int& open = open_[address];
        if (open >= limit)
            return false;
        ++open;
        current_ = {this, address};
        return true;
    }
    // The calling worker's connection ended.
    void release() {
        if (current_.count != this)
            return;
        std::lock_guard lock(mutex_);
        if (auto it = open_.find(current_.address); it != open_.end() && --it->second <= 0)
            open_.erase(it);
        current_ = {};
    }

private:
    struct Current {
        ClientCount* count = nullptr;
        std::string address;
    };
    static thread_local Current current_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> open_;
};

thread_local ClientCount::Current ClientCount::current_;

// httplib's task queue: each task serves one accepted connection to its end.
// Like httplib's own pool, with the connection's count released when it ends.
class Workers : public httplib::TaskQueue {
public:
    Workers(size_t n, ClientCount& clients) : clients_(clients) {
        for (size_t i = 0; i < n; ++i)
            threads_.emplace_back([this] { work(); });
    }
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
        }
        ready_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_ && jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            clients_.release();
        }
    }

    ClientCount& clients_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
};

// The TLS server, with httplib's handling of one request on a stream open
// to answerInProcess.
class TlsServer : public httplib::SSLServer {
public:
    using httplib::Server::process_request;
    using httplib::SSLServer::SSLServer;
};

// A connection's stream held in memory: reads from the request bytes,
// collects what is written.
class MemoryStream : public httplib::Stream {
public:
    MemoryStream(const std::string& input, std::string remoteAddress)
        : input_(input), remoteAddress_(std::move(remoteAddress)) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, input_.size() - position_);
        std::memcpy(ptr, input_.data() + position_, n);
        position_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        output_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteAddress_;
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8443;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    bool exhausted() const { return position_ >= input_.size(); }
    std::string& output() { return output_; }

private:
    const std::string& input_;
    std::string remoteAddress_;
    size_t position_ = 0;
    std::string output_;
};

} // namespace

struct HttpServer::Impl {
    Api& api;
    ParticipantApi participants;
    TlsServer server;
    std::string boundBase;
    ClientCount clients;
    const TrustedProxies trustedProxies;
    const std::shared_ptr<const WebApp> webApp;
    std::atomic<int> connectionsPerAddress = HttpServer::kDefaultConnectionsPerAddress;

    Impl(Api& a, const std::string& cert, const std::string& key, TrustedProxies proxies,
         std::shared_ptr<const WebApp> app)
        : api(a), participants(a), server(cert.c_str(), key.c_str()), trustedProxies(std::move(proxies)),
          webApp(std::move(app)) {}

    std::string publicBaseOf(const httplib::Request& req) const {
        const std::string host = req.get_header_value("Host");
        return safeHost(host) ? "https://" + host : boundBase;
    }

    std::string clientOf(const httplib::Request& req) const {
        if (trustedProxies.empty())
            return req.remote_addr;
        return trustedProxies.clientAddress(req.remote_addr, forwardedFor(req));
    }

    void handleApi(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        const std::string operation = req.matches[1];
        if (!Api::knows(operation)) {
            // Read the body anyway, so that the connection stays usable.
            size_t total = 0;
            auto discard = [&](const char*, size_t len) { return (total += len) <= kMaxPayload; };
            if (req.is_multipart_form_data())
                reader([](const httplib::MultipartFormData&) { return true; }, discard);
            else
                reader(discard);
            res.status = 404;
            res.set_content(errorJson("Unknown operation"), kJson);
            return;
        }
        ApiRequest call;
        if (req.is_multipart_form_data()) {
            std::vector<httplib::MultipartFormData> parts;
            size_t total = 0;
            bool tooMany = false;
            const bool complete = reader(
                [&](const httplib::MultipartFormData& part) {
                    if (parts.size() >= 100) {
                        tooMany = true;
                        return false;
                    }
                    parts.push_back(part);
                    return true;
                },
                [&](const char* data, size_t len) {
                    total += len;
                    if (total > kMaxPayload)
                        return false;
                    parts.back().content.append(data, len);
                    return true;
                });
            if (!complete || tooMany) {
                res.status = 400;
                res.set_header("Connection", "close");
                res.set_content(errorJson(tooMany ? "Too many form fields" : "Unreadable form"), kJson);
                return;
            }
            for (auto& p : parts) {
                if (p.filename.empty())
                    call.fields.emplace_back(p.name, std::move(p.content));
                else
                    call.files.push_back(UploadedFile{p.name, p.filename, p.content_type, std::move(p.content)});
            }
        } else {
            std::string body;
            reader([&](const char* data, size_t len) {
                body.append(data, len);
                return body.size() <= kMaxPayload;
            });
            if (!body.empty()) {
                res.status = 400;
                res.set_content(errorJson("Expected a multipart form"), kJson);
                return;
            }
        }
        call.publicBase = publicBaseOf(req);
        call.clientAddress = clientOf(req);
        ApiReply reply = api.handle(operation, call);
        res.status = reply.status;
        res.set_content(reply.body, kJson);
    }

    // A climbers' call: JSON in, JSON out, the session in a cookie. A GET's
    // reply carries an ETag, so that polling an unchanged list costs a 304.
    void handleParticipant(const httplib::Request& req, httplib::Response& res) {
        setSecurityHeaders(res);
        const bool get = req.method == "GET" || req.method == "HEAD";
        if (req.body.size() > kMaxWebBody) {
            res.status = 413;
            res.set_content(R"({"msg":"Request too large"})", kJson);
            return;
        }
        WebRequest call;
        call.method = get ? "GET" : req.method;
        call.path = req.matches[1];
        call.body = req.body;
        call.sessionToken = cookieValue(req.get_header_value("Cookie"), ParticipantApi::kSessionCookie);
        call.origin = req.get_header_value("Origin");
        call.host = req.get_header_value("Host");
        call.publicBase = publicBaseOf(req);
        call.clientAddress = clientOf(req);
        call.authorization = req.get_header_value("Authorization");
        WebReply reply = participants.handle(call);

        res.status = reply.status;
        if (reply.sessionToken) {
            const bool ending = reply.sessionToken->empty();
            res.set_header("Set-Cookie", std::string(ParticipantApi::kSessionCookie) + "=" + *reply.sessionToken +
                                             "; HttpOnly; Secure; SameSite=Strict; Path=/; Max-Age=" +
                                             (ending ? "0" : std::to_string(ParticipantApi::kSessionDays * 86400)));
        }
        if (!get) {
            res.set_header("Cache-Control", "no-store");
        } else {
            res.set_header("Cache-Control", reply.personal        ? std::string("private, no-cache")
                                            : reply.sharedFor > 0 ? "public, max-age=" + std::to_string(reply.sharedFor)
                                                                  : std::string("no-cache"));
            if (reply.personal)
                res.set_header("Vary", "Cookie, Authorization");
            if (reply.status == 200) {
                const std::string etag = "\"" + crypto::sha256Hex(reply.body).substr(0, 20) + "\"";
                res.set_header("ETag", etag);
                if (etagMatches(req.get_header_value("If-None-Match"), etag)) {
                    res.status = 304;
                    return;
                }
            }
        }
        if (reply.body.size() >= kGzipFrom && acceptsGzip(req)) {
            res.set_header("Content-Encoding", "gzip");
            res.set_header("Vary", reply.personal ? "Cookie, Authorization, Accept-Encoding" : "Accept-Encoding");
            sendEncoded(req, res, gzip(reply.body), kJson);
        } else {
            res.set_content(reply.body, kJson);
        }
    }

    // One file of the web app; cacheFor: seconds a browser may keep it
    // without asking (0: ask every time, with the file's ETag).
    void sendFile(const httplib::Request& req, httplib::Response& res, const WebApp::File& file, int cacheFor) {
        setSecurityHeaders(res);
        res.set_header("Cache-Control", cacheFor > 0 ? "public, max-age=" + std::to_string(cacheFor) + ", immutable"
                                                     : std::string("no-cache"));
        res.set_header("ETag", file.etag);
        res.set_header("Vary", "Accept-Encoding");
        if (etagMatches(req.get_header_value("If-None-Match"), file.etag)) {
            res.status = 304;
            return;
        }
        if (!file.gzipped.empty() && acceptsGzip(req)) {
            res.set_header("Content-Encoding", "gzip");
            sendEncoded(req, res, file.gzipped, file.contentType);
        } else {
            res.set_content(file.content, file.contentType.c_str());
        }
    }

    // Sends bytes compressed already. httplib compresses a text reply on the
    // way out when the client accepts it (with brotli, at a cost of many
    // milliseconds a file); it must not compress these again, so the
    // request no longer offers it any encoding. (httplib made the request
    // and hands it to the handler as const; the object itself is not.)
    static void sendEncoded(const httplib::Request& req, httplib::Response& res, const std::string& bytes,
                            const std::string& contentType) {
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        res.set_content(bytes, contentType.c_str());
    }

    void notFound(httplib::Response& res) {
        res.status = 404;
        res.set_content(errorJson("Not found"), kJson);
    }

    void handleStatic(const httplib::Request& req, httplib::Response& res) {
        // Only the files read at start, by their exact path: nothing of the
        // request reaches the file system.
        const WebApp::File* file =
            webApp && req.matches[1] == webApp->version() ? webApp->file(req.matches[2]) : nullptr;
        if (!file)
            return notFound(res);
        sendFile(req, res, *file, 365 * 86400);
    }

    void handleShell(const httplib::Request& req, httplib::Response& res) {
        if (!webApp)
            return notFound(res);
        sendFile(req, res, webApp->shell(), 0);
    }

    void handleRootFile(const httplib::Request& req, httplib::Response& res, const std::string& name) {
        const WebApp::File* file = !webApp ? nullptr : name == "sw.js" ? &webApp->serviceWorker() : webApp->file(name);
        if (!file || file->content.empty())
            return notFound(res);
        sendFile(req, res, *file, 0);
    }

    void handlePicture(const httplib::Request& req, httplib::Response& res) {
        const std::string folder = req.matches[1], name = req.matches[2];
        try {
            const auto content = safeFileName(name) ? api.picture(folder, name) : std::nullopt;
            if (!content) {
                res.status = 404;
                res.set_content(errorJson("No such picture"), kJson);
                return;
            }
            res.set_content(*content, images::contentTypeFor(name).c_str());
            res.set_header("Cache-Control", "public, max-age=3600");
            res.set_header("X-Content-Type-Options", "nosniff");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error serving a picture: %s\n", e.what());
            res.status = 500;
            res.set_content(errorJson("Server error"), kJson);
        }
    }
};

HttpServer::HttpServer(Api& api, const std::string& certFile, const std::string& keyFile, TrustedProxies trustedProxies,
                       std::shared_ptr<const WebApp> webApp)
    : d_(std::make_unique<Impl>(api, certFile, keyFile, std::move(trustedProxies), std::move(webApp))) {
    if (!d_->server.is_valid())
        throw std::runtime_error("cannot use the certificate " + certFile + " with the key " + keyFile);
    auto& s = d_->server;
    s.new_task_queue = [this] { return new Workers(kWorkers, d_->clients); };
    s.set_read_timeout(kReadTimeoutSeconds, 0);
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // A trusted proxy carries the connections of many clients (nginx
        // opens all of its own from one address), so it has no limit.
        if (d_->trustedProxies.trusts(req.remote_addr) || d_->clients.admit(req.remote_addr, d_->connectionsPerAddress))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 503;
        res.set_header("Connection", "close");
        res.set_content(errorJson("Too many connections from this address"), kJson);
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_keep_alive_max_count(kRequestsPerConnection);
    s.set_payload_max_length(kMaxPayload);
    s.set_tcp_nodelay(true);
    s.set_logger(
        [this](const httplib::Request& req, const httplib::Response& res) { logLine(req, res, d_->clientOf(req)); });
    s.Post(R"(/app/index\.php/AdminApi/([^/]*))",
           [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
               d_->handleApi(req, res, reader);
           });
    s.Get(R"(/app/uploads/(events|milestones)/([^/]+))",
          [this](const httplib::Request& req, httplib::Response& res) { d_->handlePicture(req, res); });
    auto participant = [this](const httplib::Request& req, httplib::Response& res) { d_->handleParticipant(req, res); };
    s.Get(R"(/api/([^?]*))", participant);
    s.Post(R"(/api/([^?]*))", participant);
    s.Get(R"(/static/([0-9a-f]+)/([^?]+))",
          [this](const httplib::Request& req, httplib::Response& res) { d_->handleStatic(req, res); });
    // The app's own addresses, each answered with the shell that draws it.
    s.Get(R"(/|/events(/[^?]*)?|/live/[^?/]+|/judge|/signin|/signup)",
          [this](const httplib::Request& req, httplib::Response& res) { d_->handleShell(req, res); });
    s.Get(
        R"(/(sw\.js|manifest\.webmanifest|favicon\.ico|robots\.txt))",
        [this](const httplib::Request& req, httplib::Response& res) { d_->handleRootFile(req, res, req.matches[1]); });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content(errorJson(res.status == 404 ? "Not found" : "Request refused"), kJson);
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(errorJson("Server error"), kJson);
    });
}

HttpServer::~HttpServer() = default;

void HttpServer::setConnectionsPerAddress(int limit) {
    d_->connectionsPerAddress = std::clamp(limit, 1, kMaxConnectionsPerAddress);
}

int HttpServer::bind(const std::string& host, int port) {
    // The address may be taken again at once after a restart (SO_REUSEADDR),
    // but never shared with a server that still listens on it: the library's
    // default adds SO_REUSEPORT, with which a second server (another data
    // directory, another CA) bound the same port without a word, and the
    // kernel shared the new connections between the two, so that clients
    // met a certificate they did not trust every other time.
    d_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
    });
    int bound = port == 0 ? d_->server.bind_to_any_port(host) : (d_->server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    const bool v6 = host.find(':') != std::string::npos;
    d_->boundBase = "https://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(bound);
    return bound;
}

void HttpServer::run() {
    d_->server.listen_after_bind();
}

void HttpServer::stop() {
    d_->server.stop();
}

std::string HttpServer::answerInProcess(const std::string& bytes, const std::string& remoteAddress) {
    MemoryStream stream(bytes, remoteAddress);
    // As a kept-alive connection: requests one after the other until the
    // bytes end or a request closes the connection.
    for (size_t served = 0; served < kRequestsPerConnection && !stream.exhausted(); ++served) {
        bool closed = false;
        if (!d_->server.process_request(stream, false, closed, nullptr) || closed)
            break;
    }
    d_->clients.release();
    return std::move(stream.output());
}

} // namespace topout::server
