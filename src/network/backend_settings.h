#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// How this process reaches the backend: set once at start-up (from the
// command line or the tests), read by every NetworkService made afterwards.

// The backend host ("host" or "host:port") every NetworkService talks to.
QString backendHost();
void setBackendHost(const QString& host);
// The reference backend on this machine, as topout-server listens by default.
inline constexpr auto defaultBackendHost = "127.0.0.1:8443";

// How long a backend call waits: for the reply's head (status line and
// headers) from the moment the request is sent, the time while a request
// body is still being sent not counted; and for the whole body once the
// head has arrived.
struct ReplyTimeouts {
    std::chrono::milliseconds head{30'000};
    std::chrono::milliseconds body{60'000};
    bool operator==(const ReplyTimeouts&) const = default;
};
ReplyTimeouts replyTimeouts();
void setReplyTimeouts(ReplyTimeouts timeouts);

// Adds the certificates of a PEM file to the CAs trusted for the backend's TLS.
// Verification itself is never switched off. Returns false when the file
// holds no certificate.
bool addTrustedCaFile(const QString& path);
// The files addTrustedCaFile took, in order (a second process of this program
// is started with them).
QStringList trustedCaFiles();
