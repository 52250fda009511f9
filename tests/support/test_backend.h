#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

// A scripted HTTPS backend for tests: a real TLS server on 127.0.0.1 with an
// ephemeral port and a throwaway CA. Each test sets the replies per operation
// and reads back every request it received, fields in the order sent.
class TestBackend {
public:
    struct File {
        QString fieldName;
        QString fileName;
        QString contentType;
        QByteArray bytes;
    };
    struct Request {
        QString method;
        QString path;
        QString operation; // the path after /app/index.php/AdminApi/
        QList<std::pair<QString, QString>> fields;
        QList<File> files;
        QString field(const QString& name) const;
        QStringList fieldNames() const;
    };
    struct Reply {
        int status = 200;
        QByteArray body = "{}";
        QByteArray contentType = "application/json";
        int headDelayMs = 0; // before the status line
        int bodyDelayMs = 0; // after the head, before the body
    };

    // trustCa: add the CA to the application's trusted CAs (and make this
    // backend the configured host). An untrusted backend tests TLS refusal.
    explicit TestBackend(bool trustCa = true);
    ~TestBackend();
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    QString host() const; // "127.0.0.1:<port>"
    int port() const;

    // The reply for an operation until replaced; unscripted operations get 404.
    // GET and POST requests outside the API path (pictures) are answered by
    // the reply set under their whole path, e.g. "/app/uploads/events/a.png".
    void setReply(const QString& operation, Reply reply);
    void setJson(const QString& operation, const QJsonObject& body, int status = 200);
    // A one-shot reply, used before the standing one.
    void queueReply(const QString& operation, Reply reply);

    QList<Request> requests() const;
    QList<Request> requests(const QString& operation) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reply bodies written compactly.
QByteArray jsonBody(const QJsonObject& object);

// A reply of `status` with `body` as it stands (JSON content type).
TestBackend::Reply rawReply(int status, QByteArray body);
