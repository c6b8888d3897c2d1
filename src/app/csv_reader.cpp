// SPDX-License-Identifier: MIT
// RFC 4180 CSV read in one pass over the decoded text.
#include "app/csv_reader.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace vantrel {

namespace {

class TCsvTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TCsvReader)
};

} // namespace

TCsvRead ReadCsv(const QByteArray& data) {
    TCsvRead read;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        read.Error = TCsvTexts::tr("the file is not UTF-8 text");
        return read;
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    const qsizetype size = text.size();
    qsizetype i = 0;
    int line = 1;
    // A line break at i: CRLF, LF or a CR alone. Returns its length, 0 when there is none.
    const auto breakAt = [&](qsizetype at) -> qsizetype {
        if (at >= size) return 0;
        if (text[at] == u'\n') return 1;
        if (text[at] == u'\r') return at + 1 < size && text[at + 1] == u'\n' ? 2 : 1;
        return 0;
    };
    while (i < size) {
        if (const qsizetype br = breakAt(i)) { // a blank line
            i += br;
            ++line;
            continue;
        }
        TCsvRecord record;
        record.Line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            QString field;
            if (i < size && text[i] == u'"') {
                ++i;
                bool closed = false;
                while (i < size) {
                    const QChar c = text[i];
                    if (c == u'"') {
                        if (i + 1 < size && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (const qsizetype br = breakAt(i)) {
                        field += text.mid(i, br);
                        i += br;
                        ++line;
                        continue;
                    }
                    field += c;
                    ++i;
                }
                if (!closed) {
                    record.Error = TCsvTexts::tr("a quoted field is not closed");
                    record.Fields << field;
                    read.Records << record;
                    return read;
                }
                if (i < size && text[i] != u',' && !breakAt(i)) {
                    record.Error = TCsvTexts::tr("a quoted field goes on after its closing quote");
                    // Read again from the next line's start, where the next record is most likely.
                    while (i < size && !breakAt(i))
                        ++i;
                }
            } else {
                const qsizetype start = i;
                while (i < size && text[i] != u',' && !breakAt(i)) {
                    if (text[i] == u'"' && record.Error.isEmpty())
                        record.Error = TCsvTexts::tr("a quote inside a field that is not quoted");
                    ++i;
                }
                field = text.mid(start, i - start);
            }
            record.Fields << field;
            if (i < size && text[i] == u',') {
                ++i;
            } else {
                endOfRecord = true;
                if (const qsizetype br = breakAt(i)) {
                    i += br;
                    ++line;
                }
            }
        }
        read.Records << record;
    }
    return read;
}

} // namespace vantrel
