// SPDX-License-Identifier: MIT
// Number text of the amortization schedule: float to text at 15 significant digits, and the
// parsing of the amount and interest fields.
#pragma once

#include <QLocale>
#include <QString>

namespace vantrel {

// The general format at 15 significant digits. The value's exact decimal expansion is first rounded
// to 18 significant digits (to nearest), then to 15 with halves away from zero; trailing zeros and
// an unneeded decimal point are dropped. Fixed notation while 0.0001 <= |v| < 1e15, otherwise
// exponent notation such as 1.52587890625E-5 or 3.00000006012263E20 (no plus sign, no leading
// zeros in the exponent). Zero (either sign) is "0"; infinities and NaN are "INF", "-INF" and
// "NAN". No thousands separator.
QString NumberText(float value, const QString& decimalSeparator);

// As above with the user's decimal separator.
inline QString NumberText(float value) {
    return NumberText(value, QLocale::system().decimalPoint());
}

// A converted amount or interest field: `value` holds the text's number in extended precision
// when `error` is empty; otherwise `error` says what is wrong in a sentence for the user.
struct ParsedNumber {
    long double value = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Converts the text of a digits-only field (amount or interest) as the form accepts it: one or
// more of the digits 0 to 9, no sign, no separators, no blanks. `fieldName` names the field in
// the error. Refused: an empty text, any other character, and a value whose single-precision
// rounding would overflow (the schedule stores it as a float).
ParsedNumber ParseFieldNumber(const QString& text, const QString& fieldName);

} // namespace vantrel
