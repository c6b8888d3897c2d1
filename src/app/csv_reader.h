// SPDX-License-Identifier: MIT
// Reading CSV as RFC 4180 writes it (the batch's list of loans): records of comma-separated fields,
// fields in double quotes holding commas, quotes (doubled) and line breaks. Lines may end in CRLF or
// LF alone. A malformed record is kept with its error so the caller can skip it and go on.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantrel {

struct TCsvRecord {
    int Line = 0;       // the line the record starts on, from 1
    QStringList Fields; // as written, quotes removed
    QString Error;      // why the record cannot be read; Fields then hold what was read before it
};

struct TCsvRead {
    QList<TCsvRecord> Records; // blank lines give none
    QString Error;             // the whole text cannot be read (not UTF-8); no records then
    bool ok() const { return Error.isEmpty(); }
};

// The records of `data`, UTF-8 with or without a byte order mark.
TCsvRead ReadCsv(const QByteArray& data);

} // namespace vantrel
