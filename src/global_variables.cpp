#include "global_variables.h"

#include <QDateTime>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

const QLocale& globalLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

QDateTime readDate(const QString& text, const QString& pattern) {
    // Both patterns are fixed-width, so the date is exactly the first
    // pattern-length characters of the text.
    const QString head = text.left(pattern.size());
    // left() gives back a shorter text whole, so "2026-05-01", 10 characters against the 16 of
    // dateFormat, stops here.
    if (head.size() != pattern.size())
        return {};
    return QDateTime::fromString(head, pattern);
}

QString writeDate(const QDateTime& value, const QString& pattern) {
    return value.toString(pattern);
}

QString shownDate(const QString& sent) {
    const QDateTime value = readDate(sent);
    return value.isValid() ? writeDate(value, QString::fromLatin1(roDateFormat)) : sent;
}

QLocale resolveLocale(const QLocale& system, const QList<QLocale>& supported) {
    for (const QLocale& candidate : supported) {
        if (candidate.language() == system.language() && candidate.territory() == system.territory())
            return candidate;
    }
    return globalLocale();
}

namespace {
// Created at first use, so it does not depend on the order in which global objects are
// initialised.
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
std::chrono::milliseconds& refreshSetting() {
    static std::chrono::milliseconds interval = defaultResultsRefreshInterval;
    return interval;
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

std::chrono::milliseconds resultsRefreshInterval() {
    return refreshSetting();
}

void setResultsRefreshInterval(std::chrono::milliseconds interval) {
    refreshSetting() = interval;
}

bool addTrustedCaFile(const QString& path) {
    const auto certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certificates.isEmpty())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certificates);
    // The default configuration was only copied above; without this call the added certificates
    // would be lost. The CAs already in it stay.
    QSslConfiguration::setDefaultConfiguration(config);
    caFilesSetting().append(path);
    return true;
}

QStringList trustedCaFiles() {
    return caFilesSetting();
}
