// SPDX-License-Identifier: MIT
// RFC 4180 CSV read record by record from a buffer refilled from the device: a record cut by the
// buffer's end is read again once more of the text has come.
#include "app/csv_reader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>

namespace vantrel {

namespace {

class TCsvTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TCsvReader)
};

} // namespace

bool TCsvReader::Fill() {
    if (eof_) return false;
    const QByteArray fresh = device_.read(std::max<qint64>(1, chunk_));
    if (const auto* file = qobject_cast<const QFile*>(&device_); file && file->error() != QFile::NoError) {
        error_ = file->errorString();
        return false;
    }
    QByteArray bytes = pending_ + fresh;
    pending_.clear();
    if (fresh.isEmpty()) {
        eof_ = true; // what is pending now is a character the text ends inside: not UTF-8
    } else {
        // A character cut by the chunk's end waits for the next chunk: each piece is decoded whole.
        qsizetype lead = bytes.size() - 1;
        while (lead > 0 && bytes.size() - lead < 4 && (uchar(bytes[lead]) & 0xC0) == 0x80)
            --lead;
        const uchar c = uchar(bytes[lead]);
        const qsizetype needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (bytes.size() - lead < needs) {
            pending_ = bytes.mid(lead);
            bytes.truncate(lead);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    buffer_ += decoder.decode(bytes);
    if (decoder.hasError()) {
        error_ = TCsvTexts::tr("the file is not UTF-8 text");
        return false;
    }
    if (!started_ && !buffer_.isEmpty()) {
        started_ = true;
        if (buffer_.startsWith(QChar(0xFEFF))) buffer_.remove(0, 1);
    }
    return !eof_;
}

void TCsvReader::Parse(TCsvRecord& record) {
    const QString& text = buffer_;
    const qsizetype size = text.size();
    qsizetype i = pos_;
    int line = line_;
    // Whether there is a character at `at`; at the buffer's end before the device's, the record is
    // read again with more.
    const auto has = [&](qsizetype at) {
        if (at < size) return true;
        if (eof_) return false;
        throw TNeedMore{};
    };
    // A line break at i: CRLF, LF or a CR alone. Returns its length, 0 when there is none.
    const auto breakAt = [&](qsizetype at) -> qsizetype {
        if (!has(at)) return 0;
        if (text[at] == u'\n') return 1;
        if (text[at] == u'\r') return has(at + 1) && text[at + 1] == u'\n' ? 2 : 1;
        return 0;
    };
    while (has(i)) {
        const qsizetype br = breakAt(i);
        if (!br) break;
        i += br; // a blank line
        ++line;
    }
    if (!has(i)) {
        pos_ = i;
        line_ = line;
        record = {};
        return;
    }
    record = TCsvRecord{};
    record.Line = line;
    bool endOfRecord = false;
    while (!endOfRecord) {
        QString field;
        if (has(i) && text[i] == u'"') {
            ++i;
            bool closed = false;
            while (has(i)) {
                const QChar c = text[i];
                if (c == u'"') {
                    if (has(i + 1) && text[i + 1] == u'"') {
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
                pos_ = i;
                line_ = line;
                stopped_ = true;
                return;
            }
            if (has(i) && text[i] != u',' && !breakAt(i)) {
                record.Error = TCsvTexts::tr("a quoted field goes on after its closing quote");
                // Read again from the next line's start, where the next record is most likely.
                while (has(i) && !breakAt(i))
                    ++i;
            }
        } else {
            const qsizetype start = i;
            while (has(i) && text[i] != u',' && !breakAt(i)) {
                if (text[i] == u'"' && record.Error.isEmpty())
                    record.Error = TCsvTexts::tr("a quote inside a field that is not quoted");
                ++i;
            }
            field = text.mid(start, i - start);
        }
        record.Fields << field;
        if (has(i) && text[i] == u',') {
            ++i;
        } else {
            endOfRecord = true;
            if (const qsizetype br = breakAt(i)) {
                i += br;
                ++line;
            }
        }
    }
    pos_ = i;
    line_ = line;
}

bool TCsvReader::Next(TCsvRecord& record) {
    if (!error_.isEmpty() || stopped_) return false;
    if (!started_ && !Fill() && !error_.isEmpty()) return false;
    for (;;) {
        try {
            Parse(record);
            if (record.Line == 0) return false; // the end: only blank lines were left
            // What was read is dropped now and then, so the buffer holds a few records only.
            if (pos_ > 64 * 1024) {
                buffer_.remove(0, pos_);
                pos_ = 0;
            }
            return true;
        } catch (const TNeedMore&) {
            if (!Fill() && !error_.isEmpty()) return false;
        }
    }
}

TCsvRead ReadCsv(const QByteArray& data, qint64 chunk) {
    TCsvRead read;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    TCsvReader reader(buffer, chunk);
    TCsvRecord record;
    while (reader.Next(record))
        read.Records << record;
    if (!reader.Error().isEmpty()) {
        read.Error = reader.Error();
        read.Records.clear();
    }
    return read;
}

} // namespace vantrel
