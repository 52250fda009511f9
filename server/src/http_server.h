#pragma once

#include "client_address.h"

#include <memory>
#include <string>

namespace topout::server {

class Api;

// HTTPS front of the backend: POST /app/index.php/AdminApi/<operation> with a
// multipart form, and GET /app/uploads/{events,milestones}/<name> for pictures.
class HttpServer {
public:
    // certFile is the PEM certificate (chain), keyFile its private key. Throws when unusable.
    // Requests from trustedProxies (a reverse proxy such as nginx in front of
    // several instances) name their client in X-Forwarded-For, and those
    // proxies are not held to the connection limit of one address.
    HttpServer(Api& api, const std::string& certFile, const std::string& keyFile, TrustedProxies trustedProxies = {});
    ~HttpServer();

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
