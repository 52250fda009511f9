// curl as the yardstick of the benchmarks that time one backend call: one
// curl process sends the same form twice to one operation on one
// connection, so its second request pays no TLS handshake. The fields go in
// on stdin (-K -), so the token is never on a command line.
#pragma once

#include "network/backend_settings.h"
#include "network/network_errors.h"
#include "network/network_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

namespace bench {

struct CurlTransfer {
    QJsonObject reply;
    double ms = 0; // curl's own time_total of the transfer
};

// The two transfers in order. Throws BackendError when curl fails or does
// not make exactly two requests; the caller checks the replies.
inline QList<CurlTransfer> curlTwice(const QString& caFile, const QString& operation,
                                     const QList<QPair<QString, QString>>& form) {
    const QString url = QStringLiteral("https://%1%2%3").arg(backendHost(), apiPathPrefix, operation);
    QProcess curl;
    // -w after each body: its time on a line of its own (a JSON reply is one line).
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                                        QStringLiteral("--cacert"), caFile, QStringLiteral("-K"), QStringLiteral("-"),
                                        QStringLiteral("-w"), QStringLiteral("\\n%{time_total}\\n"), url, url});
    if (!curl.waitForStarted(10000))
        throw BackendError(QStringLiteral("curl did not start: ") + curl.errorString());
    QString config;
    for (const auto& [name, value] : form)
        config += QStringLiteral("form = \"%1=%2\"\n").arg(name, value);
    curl.write(config.toUtf8());
    curl.closeWriteChannel();
    if (!curl.waitForFinished(30000) || curl.exitCode() != 0)
        throw BackendError(QStringLiteral("curl failed: ") + QString::fromUtf8(curl.readAllStandardError()).trimmed());
    // body, time, body, time
    const QList<QByteArray> lines = curl.readAllStandardOutput().split('\n');
    QList<CurlTransfer> transfers;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        transfers.append({QJsonDocument::fromJson(lines[i]).object(), lines[i + 1].toDouble() * 1000});
    if (transfers.size() != 2)
        throw BackendError(QStringLiteral("curl made %1 requests instead of 2").arg(transfers.size()));
    return transfers;
}

} // namespace bench
