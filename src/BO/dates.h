#pragma once

#include <QString>

class QDateTime;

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
