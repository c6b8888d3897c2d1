// SPDX-License-Identifier: MIT
// Fuzz target: NumberText on arbitrary float bits and ParseFieldNumber on arbitrary text, each checked
// against what its contract promises.
#include "app/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const QString& subject) {
    std::fprintf(stderr, "fuzz_number_text: %s (%s)\n", what, subject.toUtf8().constData());
    std::abort();
}

void CheckNumberText(float value) {
    const QString text = vantrel::NumberText(value, QStringLiteral("."));
    const QString subject = QString::number(double(value), 'g', 17) + QStringLiteral(" -> ") + text;
    if (std::isnan(value)) {
        if (text != QStringLiteral("NAN")) Fail("NaN", subject);
        return;
    }
    if (std::isinf(value)) {
        if (text != (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"))) Fail("infinity", subject);
        return;
    }
    if (value == 0.0f) {
        if (text != QStringLiteral("0")) Fail("zero", subject);
        return;
    }

    // Layout: [-]digits[.digits][E[-]digits], at most 15 significant digits, no trailing zero after the
    // separator, no plus sign and no leading zero in the exponent.
    const std::string s = text.toStdString();
    const std::size_t e = s.find('E');
    const std::string mantissa = s.substr(0, e);
    int significant = 0;
    bool leading = true;
    for (const char c : mantissa) {
        if (c == '-' || c == '.') continue;
        if (c < '0' || c > '9') Fail("a character that is not part of a number", subject);
        if (c != '0') leading = false;
        if (!leading) ++significant;
    }
    if (mantissa.find('.') != std::string::npos && mantissa.back() == '0')
        Fail("a trailing zero after the separator", subject);
    if (mantissa.back() == '.') Fail("a separator with nothing after it", subject);
    if (e != std::string::npos) {
        const std::string exponent = s.substr(e + 1);
        const std::string digits = exponent.rfind('-', 0) == 0 ? exponent.substr(1) : exponent;
        if (digits.empty() || digits.front() == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            Fail("a malformed exponent", subject);
        const long exp = std::strtol(exponent.c_str(), nullptr, 10);
        if (exp >= -4 && exp < 15) Fail("exponent notation for a value fixed notation shows", subject);
    }
    // Fixed notation stops below 1e15, so even a whole number's zeros stay within fifteen digits.
    if (significant > 15) Fail("more than fifteen significant digits", subject);

    // Fifteen significant digits: the text reads back within half a unit in the fifteenth place.
    const long double back = std::strtold(s.c_str(), nullptr);
    const long double error = std::fabs(back - (long double)value) / std::fabs((long double)value);
    if (!(error <= 6e-15L)) Fail("the text does not read back to the value", subject);
}

void CheckParse(const QString& text) {
    const vantrel::ParsedNumber parsed = vantrel::ParseFieldNumber(text, QStringLiteral("Amount"));
    bool digitsOnly = !text.isEmpty();
    for (const QChar c : text)
        if (c < u'0' || c > u'9') digitsOnly = false;
    if (!digitsOnly) {
        if (parsed.ok()) Fail("a text that is not all digits was accepted", text);
        return;
    }
    const long double value = std::strtold(text.toStdString().c_str(), nullptr);
    // A value a little above the largest float still rounds to it and is kept.
    const bool fits = std::isfinite(float(value));
    if (parsed.ok() != fits) Fail("acceptance does not follow whether the value fits a float", text);
    if (parsed.ok() && parsed.value != value) Fail("the value differs from the text's", text);
    if (!parsed.ok() && parsed.error.size() > 200) Fail("an error message that quotes the whole field", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    CheckNumberText(value);

    const std::string bytes = in.ConsumeRemainingBytesAsString();
    // Mostly digits, so the fuzzer reaches long numbers and the float limit rather than only refusals.
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (!bytes.empty() && (bytes.front() & 1)) {
        text.clear();
        for (std::size_t i = 1; i < bytes.size(); ++i)
            text += QChar(u'0' + (unsigned char)bytes[i] % 10);
    }
    CheckParse(text);
    return 0;
}
