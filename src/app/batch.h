// SPDX-License-Identifier: MIT
// Batch mode: a list of loans read from CSV, each checked as the command line's options are, printed
// one PDF per loan (and its schedule CSV when asked) into a folder by several workers at once. Each
// worker is a thread with a Qt platform of its own (the print objects do not meet; see the threads in
// docs/architecture.md), so a batch's files are the same whatever the number of workers. A shard
// (K/N) takes the rows whose number modulo N is K, for spreading one list over several machines.
#pragma once

#include "app/cli.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class QIODevice;

namespace vantrel {

// One loan of the list, checked.
struct TBatchLoan {
    int Line = 0;     // where its row starts in the file, from 1
    int Row = 0;      // its number among the data rows, from 0 (the heading is none); shards go by it
    QString Id;       // as written
    QString FileStem; // the id made safe as a file name: DIR/<FileStem>.pdf
    QDate Date;
    QString Amount, Interest, Period;
    int Term = 1;
};

// A row that is skipped, and why.
struct TBatchRowError {
    int Line = 0;
    int Row = 0;
    QString Text;
};

struct TBatchList {
    QList<TBatchLoan> Loans;
    QList<TBatchRowError> Errors;
    QString Error; // the list cannot be read at all (no heading, a column missing, not UTF-8)
    bool ok() const { return Error.isEmpty(); }
};

// The longest file name stem an id gives, in UTF-8 bytes: room is left for ".pdf" and for the
// temporary name written beside it, within the 255 bytes a name may have.
inline constexpr int kMaxStemBytes = 120;

// The id as a file name stem: a path separator becomes '_', and so does a leading '.' and the second
// '.' of "..". Refused (the error says why): an empty id, one with a control character, and
// one longer than kMaxStemBytes.
struct TSafeStem {
    QString Stem;
    QString Error;
};
TSafeStem SafeFileStem(const QString& id);

// A list of loans read row by row from a device, never whole: a heading naming the columns id, date,
// amount, interest, period and term (any case, any order, others ignored), then one loan a row. A bad
// row (a value the option would refuse, a field missing, an id another row's file already takes) comes
// as a row's error and the rows after it go on.
class TBatchListReader {
public:
    explicit TBatchListReader(QIODevice& device);
    ~TBatchListReader();
    TBatchListReader(const TBatchListReader&) = delete;
    TBatchListReader& operator=(const TBatchListReader&) = delete;

    // Whether an id whose file an earlier row's id already takes is a row's error (on by default). It
    // keeps 20 bytes a row: a digest of each file name.
    bool CheckTaken = true;
    // Reads the heading; false when the list cannot be read at all (Error()).
    bool Begin();
    enum class TRow { Loan, Error, End };
    // The next row: a loan into `loan`, or a bad row into `error`; End at the list's end, or when the
    // text cannot be read on (Error() then says why).
    TRow Next(TBatchLoan& loan, TBatchRowError& error);
    const QString& Error() const;

private:
    struct TState;
    std::unique_ptr<TState> s_;
};

// The loans of a CSV text, read as TBatchListReader reads them.
TBatchList ReadBatchList(const QByteArray& csv);

// "K/N" with 0 <= K < N. False with the error.
bool ParseShard(const QString& text, TShard& shard, QString& error);

// True when the bytes are a whole PDF file: the header, "%%EOF" at the end, and a cross-reference
// table where startxref says, each of its objects where the table says. A file cut short fails.
bool PdfFileComplete(const QByteArray& bytes);

// The batch the options describe (--batch with --out, --jobs, --shard, --csv-too, --resume,
// --pdf-ua). Needs the application object (fonts); returns the program's exit code.
int RunBatch(const TCliOptions& options);

} // namespace vantrel
