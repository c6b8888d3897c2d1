// Fuzz target: the page-number formatter on arbitrary text and numbers, checked against the C library's
// formatting of the same directive for every text the formatter accepts.
#include <vantrel/print/page_number_format.h>

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const QString& format, int number) {
    std::fprintf(stderr, "fuzz_page_number_format: %s (format \"%s\", number %d)\n", what,
                 format.toUtf8().constData(), number);
    std::abort();
}

// Whether the text is printable ASCII, the only texts compared with the C library.
bool IsPlainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int number =
        in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-2, 9999);
    const bool utf16 = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    // Either UTF-8 or raw UTF-16 units, so lone surrogates and every code unit are reached.
    const QString format =
        utf16 ? QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(bytes.size() / 2))
              : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    const std::optional<QString> text = vantrel::FormatPageNumber(format, number);

    if (!format.contains(u'%')) {
        if (!text || *text != format) Fail("a text without a directive is not kept as it is", format, number);
        return 0;
    }
    if (!text) return 0;
    // One directive at most, each at most the width limit plus a sign; the literal text never grows.
    if (text->size() > format.size() + vantrel::kMaxPageNumberWidth + 12)
        Fail("the result is longer than one directive can make it", format, number);
    if (format == QStringLiteral("%d") && *text != QString::number(number))
        Fail("%d does not give the number", format, number);

    // The accepted grammar is a subset of the C library's for one int argument, so the two must agree.
    if (IsPlainAscii(format)) {
        const QByteArray c = format.toLatin1();
        std::string expected(std::size_t(format.size()) + 2 * vantrel::kMaxPageNumberWidth + 32, '\0');
        const int written = std::snprintf(expected.data(), expected.size(), c.constData(), number);
        if (written < 0 || std::size_t(written) >= expected.size())
            Fail("the C library disagrees on length", format, number);
        expected.resize(std::size_t(written));
        if (text->toStdString() != expected) Fail("the C library formats it differently", format, number);
    }
    return 0;
}
