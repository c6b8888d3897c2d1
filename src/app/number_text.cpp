// Number text of the amortization schedule: exact decimal digits, two-step rounding, layout.
#include "app/number_text.h"

#include <QCoreApplication>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TNumberTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TMainForm)
};

constexpr int kExactDigits = 18;
constexpr int kShownDigits = 15;

struct Decimal {
    std::array<char, kExactDigits> digits{}; // '0'..'9', digits[0] is the leading nonzero digit
    int exponent = 0;                        // value = d.ddd... x 10^exponent
};

// The float's exact value rounded to 18 significant digits. std::to_chars with a precision is
// exact (it works from the binary value, not from a 17-digit shortest form), which is what makes
// the second rounding below see the true digits.
Decimal EighteenDigits(float magnitude) {
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<double>(magnitude),
                                   std::chars_format::scientific, kExactDigits - 1);
    // Layout: d.ddddddddddddddddde[+-]XX
    Decimal d;
    d.digits[0] = buf[0];
    for (int i = 1; i < kExactDigits; ++i)
        d.digits[i] = buf[i + 1];
    const char* e = buf.data() + kExactDigits + 1;
    ++e; // skip 'e'
    const bool negative = *e == '-';
    ++e;
    int exponent = 0;
    for (; e < res.ptr; ++e)
        exponent = exponent * 10 + (*e - '0');
    d.exponent = negative ? -exponent : exponent;
    return d;
}

// The field's text as quoted in an error, cut so that a pasted novel does not fill the message box.
QString Quoted(const QString& text) {
    constexpr qsizetype kMaxQuoted = 40;
    return QStringLiteral("\"%1\"").arg(
        text.size() > kMaxQuoted ? text.left(kMaxQuoted) + QStringLiteral("...") : text);
}

} // namespace

QString NumberText(float value, const QString& decimalSeparator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0f) return QStringLiteral("0");

    const Decimal exact = EighteenDigits(std::fabs(value));

    // Round 18 digits to 15, halves away from zero: digits 16 to 18 at or above 500 round up.
    std::array<int, kShownDigits> digits{};
    for (int i = 0; i < kShownDigits; ++i)
        digits[i] = exact.digits[i] - '0';
    int exponent = exact.exponent;
    if (exact.digits[kShownDigits] >= '5') {
        int i = kShownDigits - 1;
        while (i >= 0 && digits[i] == 9)
            digits[i--] = 0;
        if (i >= 0) {
            ++digits[i];
        } else {
            // Fifteen nines carried into a new decade. No float does this (every one was checked), but
            // the digits must stay right should the input type ever widen.
            digits[0] = 1;
            ++exponent;
        }
    }
    int count = kShownDigits;
    while (count > 1 && digits[count - 1] == 0)
        --count;

    QString text;
    if (value < 0) text += u'-';
    auto digitChar = [](int d) { return QChar(u'0' + d); };

    if (exponent >= -4 && exponent < kShownDigits) {
        if (exponent < 0) {
            text += u'0';
            text += decimalSeparator;
            text += QString(-exponent - 1, u'0');
            for (int i = 0; i < count; ++i)
                text += digitChar(digits[i]);
        } else {
            for (int i = 0; i <= exponent; ++i)
                text += digitChar(i < count ? digits[i] : 0);
            if (count > exponent + 1) {
                text += decimalSeparator;
                for (int i = exponent + 1; i < count; ++i)
                    text += digitChar(digits[i]);
            }
        }
    } else {
        text += digitChar(digits[0]);
        if (count > 1) {
            text += decimalSeparator;
            for (int i = 1; i < count; ++i)
                text += digitChar(digits[i]);
        }
        text += u'E';
        text += QString::number(exponent);
    }
    return text;
}

ParsedNumber ParseFieldNumber(const QString& text, const QString& fieldName) {
    ParsedNumber result;
    if (text.isEmpty()) {
        result.error = TNumberTexts::tr("%1 is empty: enter a whole number.").arg(fieldName);
        return result;
    }
    std::string digits;
    digits.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            result.error =
                TNumberTexts::tr("%1 %2 is not a whole number: only the digits 0 to 9 are accepted.")
                    .arg(fieldName, Quoted(text));
            return result;
        }
        digits += static_cast<char>(c.unicode());
    }
    // Digits only, so the C library's conversion is correctly rounded and locale-independent here.
    const long double value = std::strtold(digits.c_str(), nullptr);
    if (!std::isfinite(static_cast<float>(value))) {
        result.error = TNumberTexts::tr("%1 %2 is too large: values up to about %3 are accepted.")
                           .arg(fieldName, Quoted(text),
                                NumberText(std::numeric_limits<float>::max(), QStringLiteral(".")));
        return result;
    }
    result.value = value;
    return result;
}

} // namespace vantrel
