#include "export/csv.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

QString csvField(const QString& text) {
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text;
    QString field = text;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

namespace {

// A phone number: at least one digit, and nothing but digits, spaces and the
// marks phone numbers are written with.
const QRegularExpression& phoneNumber() {
    static const QRegularExpression phone(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9 +\\-().]*[0-9][0-9 +\\-().]*")));
    return phone;
}

} // namespace

QString spreadsheetSafeText(const QString& text) {
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const bool formulaStart =
        first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
    if (!formulaStart)
        return text;
    // A signed number, with "." or "," before its decimals.
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+([.,][0-9]+)?")));
    if (number.match(text).hasMatch() || phoneNumber().match(text).hasMatch())
        return text;
    return u'\'' + text;
}

QString spreadsheetTextCell(const QString& text) {
    // The pattern holds no quote, so the text needs no escaping inside the
    // formula's string.
    if (phoneNumber().match(text).hasMatch())
        return QStringLiteral("=\"") + text + u'"';
    return spreadsheetSafeText(text);
}

QByteArray csvDocument(const QList<QStringList>& records, const QList<int>& textColumns) {
    QString text;
    for (const QStringList& record : records) {
        QStringList fields;
        fields.reserve(record.size());
        for (int column = 0; column < record.size(); ++column) {
            const QString& field = record.at(column);
            const bool asText = textColumns.contains(column);
            fields << csvField(asText ? spreadsheetTextCell(field) : spreadsheetSafeText(field));
        }
        text += fields.join(u',');
        text += QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<QString> writeCsvFile(const QString& path, const QList<QStringList>& records,
                                    const QList<int>& textColumns) {
    const auto failed = [&](const QString& reason) {
        return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const QByteArray bytes = csvDocument(records, textColumns);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(reason);
    }
    if (!file.commit())
        return failed(file.errorString());
    return std::nullopt;
}
