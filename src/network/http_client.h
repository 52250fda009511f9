#pragma once

#include <QObject>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The one HTTP client of the process: every service and the picture loader
// send through it, so connections and TLS sessions to the backend are reused.
// Created at first use; it goes before the application object does, while
// that can still tidy up its connections.
QNetworkAccessManager& httpClient();

// Says that the backend answered a request (with a status below 500), for
// whoever waits for it to be back, such as the scorecard lines that could
// not be sent.
class BackendSignals : public QObject {
    Q_OBJECT
signals:
    void answered();
};
BackendSignals& backendSignals();

// Owns a reply and deletes it on the event loop once its owner lets go.
struct ReplyLaterDeleter {
    void operator()(QNetworkReply* reply) const;
};
using OwnedReply = std::unique_ptr<QNetworkReply, ReplyLaterDeleter>;
