#pragma once

// The climbers' side of the backend: JSON calls under /api/ from the web app
// on their phones (docs/climbers_app.md). Separate from the administrators'
// operations, which it does not change; it runs on the same connections.

#include <optional>
#include <string>

namespace topout::server {

class Api;

struct WebRequest {
    std::string method;       // "GET" or "POST"
    std::string path;         // after "/api/", such as "events/3/card"
    std::string body;         // JSON, for a POST
    std::string sessionToken; // the session cookie's value; empty for none
    std::string origin;       // the Origin header; empty when absent
    std::string host;         // the Host header the client used (host[:port])
    std::string publicBase;   // "https://host:port", for absolute picture addresses
    std::string clientAddress;
    std::string authorization; // the Authorization header; empty when absent
};

struct WebReply {
    int status = 200;
    std::string body; // a JSON object
    // Set: the session cookie to send (a new token), or "" to end it.
    std::optional<std::string> sessionToken;
    bool personal = false; // about the signed-in climber: not for shared caches
    // Seconds any cache may keep a GET's reply (public); 0: ask every time.
    int sharedFor = 0;
};

class ParticipantApi {
public:
    explicit ParticipantApi(Api& api);
    WebReply handle(const WebRequest& request);

    static constexpr const char* kSessionCookie = "topout_session";
    static constexpr int kSessionDays = 30;

private:
    Api& api_;
};

} // namespace topout::server
