#pragma once

// A topout-server running in this process on a free port with a fresh data
// dir, and a Qt client that talks to it the way the application does
// (POST, multipart form, the generated CA trusted).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <thread>

class TestStore;

namespace topout::server {
class Api;
class Db;
class HttpServer;
} // namespace topout::server

using Fields = QList<QPair<QString, QString>>;

struct FilePart {
    QString field;
    QString fileName;
    QByteArray content;
};

struct Reply {
    int status = 0;
    QByteArray raw;
    QJsonObject json;
    QString contentType;
    QString text(const char* key) const { return json.value(key).toString(); }
};

struct Account {
    QString email;
    QString password;
    QString userId;
    QString token;
    Fields auth() const { return {{"token", token}, {"user_id", userId}}; }
};

class ServerFixture {
public:
    ServerFixture();
    ~ServerFixture();

    Reply post(const QString& operation, const Fields& fields, const QList<FilePart>& files = {});
    // post() with the account's "token" and "user_id" first.
    Reply postAs(const Account& a, const QString& operation, const Fields& fields = {},
                 const QList<FilePart>& files = {});
    Reply get(const QString& path);

    // A new account, signed in through email_login.
    Account account(const QString& email, const QString& password = "correct horse 42");

    // A value read straight from the database (first column of the first row), for stored effects.
    QString scalar(const QString& sql, const QList<QVariant>& args = {});
    // Every row of a query, each column as text (NULL as an empty text).
    QList<QStringList> rows(const QString& sql, const QList<QVariant>& args = {});
    // Every row of each query in one text: equal before and after a call
    // when the call changed nothing the queries read.
    QString fingerprint(const QStringList& queries);

    topout::server::Api& api() { return *api_; }
    QString baseUrl() const { return base_; }
    topout::server::HttpServer& http() { return *http_; }
    QByteArray caPem() const { return caPem_; }
    QString dataDir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TestStore> store_;
    std::unique_ptr<topout::server::Db> db_;
    std::unique_ptr<topout::server::Api> api_;
    std::unique_ptr<topout::server::HttpServer> http_;
    std::thread thread_;
    QString base_;
    QByteArray caPem_;
    QNetworkAccessManager nam_;
};
