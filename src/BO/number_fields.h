#pragma once

#include <QString>

// The number fields of the tables and the batch fill take only what the
// backend can store. While the user types, a field keeps what could still
// become a valid value; before anything is sent, a value the backend would
// refuse is named with the reason it would give.
namespace number_fields {

// The largest points, flash points or seats the backend stores.
constexpr int kMaxWhole = 1000000;

// What a whole-number field keeps of a changed text: its digits, at most
// seven of them ("1 000" and "1,000" keep "1000").
QString keepWholeNumber(const QString& typed);

// What an amount field (an entry fee) keeps of a changed text: digits with
// at most one "." or "," and two digits after it.
QString keepAmount(const QString& typed);

// Why `text` is not a whole number from 0 to 1000000, in the backend's own
// words with `label` ("Points must be a whole number from 0 to 1000000.");
// empty when it is one. An empty text is a problem unless `emptyAllowed`.
QString wholeNumberProblem(const QString& text, const QString& label, bool emptyAllowed = false);

// Why `text` is not an amount of 0 or more (digits, then optionally "." or
// "," and one or two digits); empty when it is one, or when it is empty.
QString amountProblem(const QString& text, const QString& label);

} // namespace number_fields
