#include "network/http_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {
QPointer<QNetworkAccessManager> client;
} // namespace

QNetworkAccessManager& httpClient() {
    if (!client) {
        client = new QNetworkAccessManager;
        qAddPostRoutine([] { delete client.data(); });
    }
    return *client;
}

BackendSignals& backendSignals() {
    static BackendSignals instance;
    return instance;
}

void ReplyLaterDeleter::operator()(QNetworkReply* reply) const {
    reply->deleteLater();
}
