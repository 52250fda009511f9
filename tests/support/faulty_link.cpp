#include "faulty_link.h"

#include <QTcpSocket>

#include <stdexcept>

FaultyLink::FaultyLink(quint16 backendPort, QObject* parent)
    : QObject(parent), backendPort_(backendPort), target_(backendPort) {
    if (!server_.listen(QHostAddress::LocalHost))
        throw std::runtime_error("faulty link: no port to listen on");
    port_ = server_.serverPort();
    connect(&server_, &QTcpServer::newConnection, this, &FaultyLink::accept);
}

QString FaultyLink::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void FaultyLink::leadTo(quint16 port) {
    target_ = port;
    silent_ = false;
    cutAll();
}

void FaultyLink::silence() {
    silent_ = true;
    cutAll();
}

void FaultyLink::refuse() {
    server_.close();
    cutAll();
}

void FaultyLink::restore() {
    target_ = backendPort_;
    silent_ = false;
    cutAll();
    if (!server_.isListening() && !server_.listen(QHostAddress::LocalHost, port_))
        throw std::runtime_error("faulty link: its port was taken");
}

void FaultyLink::accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        if (silent_) {
            // Held open, read from and never written to.
            open_ << client;
            connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            continue;
        }
        auto* backend = new QTcpSocket(client);
        open_ << client << backend;
        // The client's first bytes wait in its buffer until the backend is reached.
        const auto relayClient = [client, backend] {
            if (backend->state() == QAbstractSocket::ConnectedState)
                backend->write(client->readAll());
        };
        connect(client, &QTcpSocket::readyRead, backend, relayClient);
        connect(backend, &QTcpSocket::connected, client, relayClient);
        connect(backend, &QTcpSocket::readyRead, client, [client, backend] { client->write(backend->readAll()); });
        // Either end closing closes the other, after what it sent has gone.
        connect(client, &QTcpSocket::disconnected, backend, [backend] { backend->disconnectFromHost(); });
        connect(backend, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(backend, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        backend->connectToHost(QHostAddress::LocalHost, target_);
    }
}

void FaultyLink::cutAll() {
    for (const QPointer<QTcpSocket>& socket : std::as_const(open_))
        if (socket)
            socket->abort();
    open_.clear();
}
