// The page-number formatter: parses `%d` directives by hand and builds the text.
#include <vantrel/print/page_number_format.h>

#include <cstdlib>

namespace vantrel {

namespace {

struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    int width = 0;
    std::optional<int> precision;
};

// Reads a run of decimal digits at `pos`; nullopt when the value exceeds kMaxPageNumberWidth.
// Stops accumulating early so that a long digit run cannot overflow.
std::optional<int> ReadCount(const QString& format, qsizetype& pos) {
    int value = 0;
    while (pos < format.size() && format[pos] >= u'0' && format[pos] <= u'9') {
        value = value * 10 + (format[pos].unicode() - u'0');
        if (value > kMaxPageNumberWidth) return std::nullopt;
        ++pos;
    }
    return value;
}

QString FormatInteger(const Directive& d, int number) {
    // Magnitude through a 64-bit value so that the most negative int has a positive counterpart.
    const long long magnitude = std::llabs(static_cast<long long>(number));
    QString digits = QString::number(magnitude);
    if (d.precision) {
        // An explicit precision of 0 with the number 0 writes no digits, as the C convention has it.
        if (*d.precision == 0 && magnitude == 0)
            digits.clear();
        else if (digits.size() < *d.precision)
            digits.prepend(QString(*d.precision - digits.size(), u'0'));
    }
    QString sign;
    if (number < 0)
        sign = QStringLiteral("-");
    else if (d.plusSign)
        sign = QStringLiteral("+");
    else if (d.spaceSign)
        sign = QStringLiteral(" ");

    const qsizetype padding = qMax<qsizetype>(0, d.width - sign.size() - digits.size());
    if (d.leftAlign) return sign + digits + QString(padding, u' ');
    // Zero padding goes between the sign and the digits; a precision takes its place.
    if (d.zeroPad && !d.precision) return sign + QString(padding, u'0') + digits;
    return QString(padding, u' ') + sign + digits;
}

} // namespace

std::optional<QString> FormatPageNumber(const QString& format, int number) {
    QString out;
    out.reserve(format.size() + 12);
    bool argumentUsed = false;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar c = format[pos++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (pos < format.size() && format[pos] == u'%') {
            out += u'%';
            ++pos;
            continue;
        }
        Directive d;
        for (; pos < format.size(); ++pos) {
            const QChar f = format[pos];
            if (f == u'-')
                d.leftAlign = true;
            else if (f == u'0')
                d.zeroPad = true;
            else if (f == u'+')
                d.plusSign = true;
            else if (f == u' ')
                d.spaceSign = true;
            else
                break;
        }
        const std::optional<int> width = ReadCount(format, pos);
        if (!width) return std::nullopt;
        d.width = *width;
        if (pos < format.size() && format[pos] == u'.') {
            ++pos;
            d.precision = ReadCount(format, pos);
            if (!d.precision) return std::nullopt;
        }
        if (pos >= format.size() || format[pos] != u'd') return std::nullopt;
        ++pos;
        // There is one argument; a second directive would read past the end of the list.
        if (argumentUsed) return std::nullopt;
        argumentUsed = true;
        out += FormatInteger(d, number);
    }
    return out;
}

} // namespace vantrel
