/*
 * Filters number fields in two stages. The keep functions run on a changed text and drop
 * characters that cannot belong, while the problem functions judge the finished text. A kept text
 * can still be refused: "9999999" passes keepWholeNumber but exceeds kMaxWhole.
 */
#include "BO/number_fields.h"

#include <QRegularExpression>

namespace number_fields {

namespace {
// Seven digits are just enough to write kMaxWhole, 1000000.
constexpr int kMaxDigits = 7;
constexpr int kMaxAmountDigits = 9;
} // namespace

QString keepWholeNumber(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c >= u'0' && c <= u'9' && digits.size() < kMaxDigits)
            digits.append(c);
    return digits;
}

// "12.345,6" keeps "12.34": the third decimal, the second separator and the digits after it are
// dropped.
QString keepAmount(const QString& typed) {
    QString kept;
    int whole = 0;
    // Doubles as the state: -1 while reading whole digits, then the number of decimals kept.
    int decimals = -1; // no separator yet
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9') {
            if (decimals < 0 && whole < kMaxAmountDigits) {
                kept.append(c);
                ++whole;
            } else if (decimals >= 0 && decimals < 2) {
                kept.append(c);
                ++decimals;
            }
        } else if ((c == u'.' || c == u',') && decimals < 0) {
            kept.append(c);
            decimals = 0;
        }
    }
    return kept;
}

QString wholeNumberProblem(const QString& text, const QString& label, bool emptyAllowed) {
    if (text.isEmpty() && emptyAllowed)
        return {};
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,7}$"));
    // The pattern is tested first, so toInt sees at most seven digits and cannot overflow.
    if (digits.match(text).hasMatch() && text.toInt() <= kMaxWhole)
        return {};
    return QStringLiteral("%1 must be a whole number from 0 to %2.").arg(label).arg(kMaxWhole);
}

QString amountProblem(const QString& text, const QString& label) {
    static const QRegularExpression amount(QStringLiteral("^[0-9]{1,9}([.,][0-9]{1,2})?$"));
    if (text.isEmpty() || amount.match(text).hasMatch())
        return {};
    return QStringLiteral("%1 must be an amount of 0 or more, such as 25 or 12.50.").arg(label);
}

} // namespace number_fields
