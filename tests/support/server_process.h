#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// topout-server started on a temporary data dir and a free port, with one
// account made for the test. Its CA is trusted and it becomes the configured
// backend host. Stopped when the object goes.
class ServerProcess {
public:
    enum class Data {
        account, // only the account `email` with `password`
        demo,    // the demo account (its e-mail is demoEmail()) with `password`, its gyms and events
    };

    ServerProcess(const QString& email, const QString& password, Data data = Data::account);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return !host_.isEmpty(); }
    QString host() const { return host_; }
    QString caFile() const { return caFile_; }
    QString demoEmail() const { return demoEmail_; }
    // What the server printed, for a failure message.
    QString output() const { return output_; }

    // Stops the server, as an outage does; start() brings it back on the
    // same address over the same data. True when it listens again.
    void stop();
    bool start();

private:
    // Starts the server with `arguments` and waits until it listens.
    bool launch(const QStringList& arguments);
    QStringList storeArguments();

    QTemporaryDir dataDir_;
    QProcess process_;
    QProcessEnvironment environment_;
    QString database_; // the PostgreSQL database made for this server, if any
    QString host_;
    QString caFile_;
    QString demoEmail_;
    QString output_;
};
