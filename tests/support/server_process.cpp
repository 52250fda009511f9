#include "server_process.h"

#include "network/backend_settings.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>

#ifndef TOPOUT_SERVER_BIN
#error "TOPOUT_SERVER_BIN names the topout-server executable"
#endif

ServerProcess::ServerProcess(const QString& email, const QString& password, Data data) {
    // Passwords go through the environment, not the command line.
    environment_ = QProcessEnvironment::systemEnvironment();
    QStringList arguments{QStringLiteral("--data-dir"), dataDir_.path(), QStringLiteral("--listen"),
                          QStringLiteral("127.0.0.1:0")};
    arguments << storeArguments();
    if (data == Data::demo) {
        environment_.insert(QStringLiteral("TOPOUT_DEMO_PASSWORD"), password);
        arguments << QStringLiteral("--seed-demo");
    } else {
        environment_.insert(QStringLiteral("TOPOUT_USER_PASSWORD"), password);
        arguments << QStringLiteral("--add-user") << email;
    }
    launch(arguments);
}

// With TOPOUT_TEST_STORE=postgresql the server keeps its data in a database
// of its own on the PostgreSQL that the PG* variables name (scripts/test runs
// one); without such a server the test is skipped.
QStringList ServerProcess::storeArguments() {
    if (qEnvironmentVariable("TOPOUT_TEST_STORE") != QLatin1String("postgresql"))
        return {};
    if (!qEnvironmentVariableIsSet("PGHOST") && !qEnvironmentVariableIsSet("PGPORT")) {
        std::fprintf(stderr, "SKIP: no PostgreSQL in the environment (scripts/test runs one with pg_virtualenv)\n");
        std::exit(77);
    }
    static int made = 0;
    database_ = QStringLiteral("topout_e2e_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    QProcess create;
    create.start(QStringLiteral("createdb"), {database_});
    if (!create.waitForFinished(30000) || create.exitCode() != 0) {
        output_ += QString::fromUtf8(create.readAllStandardError());
        database_.clear();
        return {QStringLiteral("--database"), QStringLiteral("dbname=no_database_made")};
    }
    return {QStringLiteral("--database"), QStringLiteral("dbname=") + database_};
}

bool ServerProcess::launch(const QStringList& arguments) {
    process_.setProcessEnvironment(environment_);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(TOPOUT_SERVER_BIN), arguments);
    if (!process_.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(200))
            continue;
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            output_ += line + u'\n';
            if (line.startsWith(QStringLiteral("ca-file: ")))
                caFile_ = line.mid(9);
            if (line.startsWith(QStringLiteral("demo-email: ")))
                demoEmail_ = line.mid(12);
            if (line.startsWith(QStringLiteral("listening on "))) {
                if (!caFile_.isEmpty() && addTrustedCaFile(caFile_)) {
                    host_ = line.mid(13);
                    setBackendHost(host_);
                    return true;
                }
                return false;
            }
        }
    }
    return false;
}

void ServerProcess::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool ServerProcess::start() {
    if (host_.isEmpty() || process_.state() != QProcess::NotRunning)
        return false;
    QStringList arguments{QStringLiteral("--data-dir"), dataDir_.path(), QStringLiteral("--listen"), host_};
    if (!database_.isEmpty())
        arguments << QStringLiteral("--database") << QStringLiteral("dbname=") + database_;
    return launch(arguments);
}

ServerProcess::~ServerProcess() {
    stop();
    if (!database_.isEmpty()) {
        QProcess drop;
        drop.start(QStringLiteral("dropdb"), {QStringLiteral("--force"), database_});
        drop.waitForFinished(30000);
    }
}
