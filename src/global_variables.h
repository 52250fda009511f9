#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <chrono>

class QDateTime;

// Application-wide values, created once and never changed afterwards.

// The locale of the main window and of the date pickers.
const QLocale& globalLocale();

// Every date and time exchanged with the backend and with the check-in window.
inline constexpr auto dateFormat = "yyyy-MM-dd HH:mm";
// Event dates as shown to the user.
inline constexpr auto roDateFormat = "dd.MM.yyyy HH:mm";

// Reads a text that begins with a date in `pattern`; whatever follows the
// minutes (seconds, a zone) is ignored. Returns an invalid QDateTime when the
// text does not begin with such a date.
QDateTime readDate(const QString& text, const QString& pattern = dateFormat);
QString writeDate(const QDateTime& value, const QString& pattern = dateFormat);
// A date the backend sent, as the user reads it: in `roDateFormat`, or the
// text as it came when it does not read as a date.
QString shownDate(const QString& sent);

// Locale resolution of the main window: the first supported locale whose
// language and country equal the system's, else globalLocale.
QLocale resolveLocale(const QLocale& system, const QList<QLocale>& supported);

// The backend host ("host" or "host:port") every NetworkService talks to.
QString backendHost();
void setBackendHost(const QString& host);
// The reference backend on this machine, as topout-server listens by default.
inline constexpr auto defaultBackendHost = "127.0.0.1:8443";

// How long a backend call waits: for the reply's head (status line and
// headers) from the moment the request is sent, the time while a request
// body is still being sent not counted; and for the whole body once the
// head has arrived. Every NetworkService made afterwards uses them.
struct ReplyTimeouts {
    std::chrono::milliseconds head{30'000};
    std::chrono::milliseconds body{60'000};
    bool operator==(const ReplyTimeouts&) const = default;
};
ReplyTimeouts replyTimeouts();
void setReplyTimeouts(ReplyTimeouts timeouts);

// How often the standings and the milestones reached load again by
// themselves while shown; pages made afterwards use it.
std::chrono::milliseconds resultsRefreshInterval();
void setResultsRefreshInterval(std::chrono::milliseconds interval);
inline constexpr std::chrono::milliseconds defaultResultsRefreshInterval{30'000};

// Adds the certificates of a PEM file to the CAs trusted for the backend's TLS.
// Verification itself is never switched off. Returns false when the file
// holds no certificate.
bool addTrustedCaFile(const QString& path);
// The files addTrustedCaFile took, in order (a second process of this program
// is started with them).
QStringList trustedCaFiles();
