#include "dates.h"

#include <QDateTime>

QDateTime readDate(const QString& text, const QString& pattern) {
    // Both patterns are fixed-width, so the date is exactly the first
    // pattern-length characters of the text.
    const QString head = text.left(pattern.size());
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
