#include "http_server.h"

#include "api.h"
#include "images.h"
#include "tls_material.h"

#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace topout::server {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr size_t kMaxPayload = 16 * 1024 * 1024;
// A worker serves one connection for as long as it stays open, so there are
// more workers than the admin desks, scoreboards and check-in devices of a
// competition keep connected at once; idle ones cost little.
constexpr size_t kWorkers = 64;
// Requests served on one kept connection before it closes: high, so that
// clients rarely pay for a new TLS handshake.
constexpr size_t kRequestsPerConnection = 10000;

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

void logLine(const httplib::Request& req, const httplib::Response& res) {
    std::time_t now = std::time(nullptr);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    // Only method, path and status: form fields carry passwords and tokens.
    std::fprintf(stderr, "%s %s %s %d\n", when, req.method.c_str(), req.path.c_str(), res.status);
}

} // namespace

struct HttpServer::Impl {
    Api& api;
    httplib::SSLServer server;
    std::string boundBase;

    Impl(Api& a, const std::string& cert, const std::string& key) : api(a), server(cert.c_str(), key.c_str()) {}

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
        const std::string host = req.get_header_value("Host");
        call.publicBase = safeHost(host) ? "https://" + host : boundBase;
        ApiReply reply = api.handle(operation, call);
        res.status = reply.status;
        res.set_content(reply.body, kJson);
    }

    void handlePicture(const httplib::Request& req, httplib::Response& res) {
        const std::string folder = req.matches[1], name = req.matches[2];
        const auto path = api.uploadsDir() / folder / name;
        std::error_code ec;
        if (!safeFileName(name) || !std::filesystem::is_regular_file(path, ec)) {
            res.status = 404;
            res.set_content(errorJson("No such picture"), kJson);
            return;
        }
        try {
            res.set_content(tls::readFile(path), images::contentTypeFor(name).c_str());
            res.set_header("Cache-Control", "public, max-age=3600");
            res.set_header("X-Content-Type-Options", "nosniff");
        } catch (const std::exception&) {
            res.status = 500;
            res.set_content(errorJson("Server error"), kJson);
        }
    }
};

HttpServer::HttpServer(Api& api, const std::string& certFile, const std::string& keyFile)
    : d_(std::make_unique<Impl>(api, certFile, keyFile)) {
    if (!d_->server.is_valid())
        throw std::runtime_error("cannot use the certificate " + certFile + " with the key " + keyFile);
    auto& s = d_->server;
    s.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    s.set_keep_alive_max_count(kRequestsPerConnection);
    s.set_payload_max_length(kMaxPayload);
    s.set_tcp_nodelay(true);
    s.set_logger(logLine);
    s.Post(R"(/app/index\.php/AdminApi/([^/]*))",
           [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
               d_->handleApi(req, res, reader);
           });
    s.Get(R"(/app/uploads/(events|milestones)/([^/]+))",
          [this](const httplib::Request& req, httplib::Response& res) { d_->handlePicture(req, res); });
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

int HttpServer::bind(const std::string& host, int port) {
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

} // namespace topout::server
