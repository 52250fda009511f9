#pragma once

#include "client_address.h"

#include <memory>
#include <string>

namespace topout::server {

class Api;
class WebApp;

// HTTPS front of the backend: POST /app/index.php/AdminApi/<operation> with a
// multipart form, GET /app/uploads/{events,milestones}/<name> for pictures,
// the climbers' JSON calls under /api/, and the climbers' web app itself
// (docs/climbers_app.md).
class HttpServer {
public:
    // certFile is the PEM certificate (chain), keyFile its private key. Throws when unusable.
    // Requests from trustedProxies (a reverse proxy such as nginx in front of
    // several instances) name their client in X-Forwarded-For, and those
    // proxies are not held to the connection limit of one address.
    // webApp: the climbers' web app to serve; without one its addresses answer 404.
    HttpServer(Api& api, const std::string& certFile, const std::string& keyFile, TrustedProxies trustedProxies = {},
               std::shared_ptr<const WebApp> webApp = nullptr);
    ~HttpServer();

    // Connections one client address may have in service at once (default
    // 512); beyond it a new connection is refused with 503.
    void setConnectionsPerAddress(int limit);
    static constexpr int kDefaultConnectionsPerAddress = 512;
    static constexpr int kMaxConnectionsPerAddress = 1000; // below the workers

    // Binds host:port (port 0 picks a free one); returns the bound port. Throws on failure.
    int bind(const std::string& host, int port);
    void run();  // serves until stop()
    void stop(); // callable from any thread

    // Serves `bytes` as the plain-text stream of one connection, in this
    // process and without TLS or a socket, through the same routes and
    // limits: the bytes the server writes back. For fuzzing and tests.
    std::string answerInProcess(const std::string& bytes, const std::string& remoteAddress = "127.0.0.1");

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace topout::server
