/*
 * Builds a file name by cleaning each part on its own, dropping those that end up empty, and
 * joining the rest with the date, which is there even when no part is left.
 */
#include "export/export_file_name.h"

namespace {

constexpr int kPartLength = 60;

QString safePart(const QString& text) {
    QString part;
    part.reserve(text.size());
    for (const QChar c : text) {
        // Line breaks turn into "_" here, before simplified() could make them spaces: "A\nB" gives
        // "A_B".
        const bool unsafe = c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c);
        part += unsafe ? QChar(u'_') : c;
    }
    part = part.simplified();
    const auto trim = [&] {
        while (!part.isEmpty() && (part.front() == u'.' || part.front() == u' '))
            part.remove(0, 1);
        while (!part.isEmpty() && (part.back() == u'.' || part.back() == u' '))
            part.chop(1);
    };
    trim();
    if (part.size() > kPartLength) {
        // Never cut a surrogate pair in two.
        int length = kPartLength;
        if (part.at(length - 1).isHighSurrogate())
            --length;
        part.truncate(length);
        // The cut can land just after a space or dot, so the new end is trimmed again.
        trim();
    }
    return part;
}

} // namespace

QString exportFileName(const QStringList& parts, const QDate& date, const QString& extension) {
    QStringList kept;
    for (const QString& part : parts) {
        const QString safe = safePart(part);
        if (!safe.isEmpty())
            kept << safe;
    }
    kept << date.toString(QStringLiteral("yyyy-MM-dd"));
    return kept.join(QStringLiteral(" - ")) + u'.' + extension;
}
