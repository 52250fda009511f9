#pragma once

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The one HTTP client of the process: every service and the picture loader
// send through it, so connections and TLS sessions to the backend are reused.
// Created at first use; it goes before the application object does, while
// that can still tidy up its connections.
QNetworkAccessManager& httpClient();

// Owns a reply and deletes it on the event loop once its owner lets go.
struct ReplyLaterDeleter {
    void operator()(QNetworkReply* reply) const;
};
using OwnedReply = std::unique_ptr<QNetworkReply, ReplyLaterDeleter>;
