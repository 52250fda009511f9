#include "backend_settings.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace {
QString& hostSetting() {
    static QString host = QString::fromLatin1(defaultBackendHost);
    return host;
}

QStringList& caFilesSetting() {
    static QStringList files;
    return files;
}

ReplyTimeouts& timeoutsSetting() {
    static ReplyTimeouts timeouts;
    return timeouts;
}
} // namespace

QString backendHost() {
    return hostSetting();
}

void setBackendHost(const QString& host) {
    hostSetting() = host.trimmed();
}

ReplyTimeouts replyTimeouts() {
    return timeoutsSetting();
}

void setReplyTimeouts(ReplyTimeouts timeouts) {
    timeoutsSetting() = timeouts;
}

bool addTrustedCaFile(const QString& path) {
    const auto certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certificates.isEmpty())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
    caFilesSetting().append(path);
    return true;
}

QStringList trustedCaFiles() {
    return caFilesSetting();
}
