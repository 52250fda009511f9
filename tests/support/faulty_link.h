#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A TCP relay on 127.0.0.1 between the application and a backend, which can
// fail the way a network does: refuse connections, or lead them to another
// server (one whose certificate nobody trusts), or take them and stay silent. Bytes pass unchanged, so TLS
// runs end to end. It runs on the thread's event loop.
class FaultyLink : public QObject {
    Q_OBJECT
public:
    explicit FaultyLink(quint16 backendPort, QObject* parent = nullptr);

    QString host() const; // "127.0.0.1:<port>"

    // From now on relays to `port`; the open connections are cut.
    void leadTo(quint16 port);
    // Stops listening, so that new connections are refused; the open ones
    // are cut.
    void refuse();
    // From now on takes connections and never answers them, as a paused or
    // overloaded server or a captive network does; the open ones are cut.
    void silence();
    // Listens again on the same port and relays to the first backend; the
    // open connections are cut.
    void restore();

private:
    void accept();
    void cutAll();

    QTcpServer server_;
    quint16 port_ = 0;
    quint16 backendPort_ = 0;
    quint16 target_ = 0;
    bool silent_ = false;
    QList<QPointer<QTcpSocket>> open_;
};
