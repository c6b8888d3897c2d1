// SPDX-License-Identifier: MIT
// Reading CSV as RFC 4180 writes it (the batch's list of loans): records of comma-separated fields,
// fields in double quotes holding commas, quotes (doubled) and line breaks. Lines may end in CRLF or
// LF alone. A malformed record is kept with its error so the caller can skip it and go on.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace vantrel {

struct TCsvRecord {
    int Line = 0;       // the line the record starts on, from 1
    QStringList Fields; // as written, quotes removed
    QString Error;      // why the record cannot be read; Fields then hold what was read before it
};

// The records of a device, one at a time: a list of any length is read in a buffer of a few records,
// never whole. UTF-8 with or without a byte order mark.
class TCsvReader {
public:
    // `chunk`: the bytes read at a time (tests read with small ones to cut the text everywhere).
    explicit TCsvReader(QIODevice& device, qint64 chunk = 64 * 1024) : device_(device), chunk_(chunk) {}
    // The next record into `record`; false at the end, or when the text cannot be read (Error()).
    // Blank lines give none.
    bool Next(TCsvRecord& record);
    // Why the text cannot be read (not UTF-8, the device failed); empty at a good end.
    const QString& Error() const { return error_; }

private:
    struct TNeedMore {};
    // Reads more of the device into the buffer; false at its end (eof_ set) or on an error.
    bool Fill();
    // One record from pos_, or TNeedMore thrown when the buffer ends inside it before the device does.
    void Parse(TCsvRecord& record);

    QIODevice& device_;
    qint64 chunk_;
    QByteArray pending_; // the start of a character the last chunk cut
    QString buffer_;
    qsizetype pos_ = 0;
    int line_ = 1;
    bool eof_ = false;
    bool started_ = false;
    bool stopped_ = false; // an unclosed quote ends the text: nothing after it is read
    QString error_;
};

struct TCsvRead {
    QList<TCsvRecord> Records; // blank lines give none
    QString Error;             // the whole text cannot be read (not UTF-8); no records then
    bool ok() const { return Error.isEmpty(); }
};

// The records of `data`, UTF-8 with or without a byte order mark, read `chunk` bytes at a time.
TCsvRead ReadCsv(const QByteArray& data, qint64 chunk = 64 * 1024);

} // namespace vantrel
