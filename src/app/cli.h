// SPDX-License-Identifier: MIT
// The command line of vantrel-preview: parsing and checking the options, and running the form, the
// preview or the file outputs through the application's core (app/report_run.h).
#pragma once

#include "app/report_run.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantrel {

class TMainForm;

inline constexpr int kMaxJobs = 256;

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the report or an output could not be made
inline constexpr int kExitUsage = 2;     // a bad option or value; nothing was written
inline constexpr int kExitNoDisplay = 3; // what was asked needs a display, or nothing can run here

// A part of a batch: the rows whose number modulo Count is Index.
struct TShard {
    int Index = 0;
    int Count = 1;
};

struct TCliOptions {
    std::optional<QDate> Date;
    std::optional<QString> Amount;   // digits only, as the amount field accepts them; no leading zeros
    std::optional<QString> Interest; // likewise
    std::optional<QString> Period;   // one of the period box's item texts
    std::optional<int> Term;         // 1..30
    TReportChoice Report = TReportChoice::Amortization;
    bool Preview = false;
    QString Pdf;
    QString PngDir;
    std::optional<int> ZoomIndex; // 0..4 for 60, 70, 80, 90, 100
    QString Csv;
    QString Printer;
    bool Dump = false;       // print the recorded commands instead of any output
    TRunOptions Run;         // what the report's output is asked to be (--pdf-ua), for one loan or a batch
    QString Batch;           // a CSV list of loans, one PDF each (app/batch.h); - for standard input
    QString OutDir;          // where the batch's files go
    std::optional<int> Jobs; // workers of a batch, 1..kMaxJobs; by default the cores
    std::optional<TShard> Shard;
    bool CsvToo = false; // a batch writes each schedule's CSV beside its PDF
    bool Resume = false; // a batch skips the loans whose files are complete
    bool Help = false;
    bool Version = false;

    // Any of --pdf, --png, --csv, --printer, --dump, --batch: a run that needs no display.
    bool HasOutput() const {
        return !Pdf.isEmpty() || !PngDir.isEmpty() || !Csv.isEmpty() || !Printer.isEmpty() || Dump ||
               !Batch.isEmpty();
    }
};

struct TCliParse {
    TCliOptions Options;
    QString Error; // empty when the arguments are good
    bool ok() const { return Error.isEmpty(); }
};

// Parses the arguments after the program name (with QCommandLineParser). Values may follow as the next
// argument or after "=". Checks every value and the combinations; touches no file. The errors are in the
// language of the translators installed.
TCliParse ParseCommandLine(const QStringList& arguments);

// Checks one loan value (--date, --amount, --interest, --period or --term) as the option takes it and
// stores it in options. The error names the option; empty when the value is taken. A batch's rows are
// checked with it.
QString TakeLoanValue(TCliOptions& options, const QString& option, const QString& value);

// A value as a message shows it: quoted, shortened, control characters as '?'.
QString ShownValue(const QString& value);

// The amortization report needs the amount, interest and period; a run that prints or previews at once
// without them is refused. Empty when nothing is missing.
QString MissingFields(const TCliOptions& options);

// Checks that the folders of --pdf and --csv exist and that --png names no file. Empty when fine.
QString CheckOutputPaths(const TCliOptions& options);

// The values the sample schedule uses for fields not given.
void FillSampleValues(TCliOptions& options);

// The loan fields the options give; those not given keep the form's starting values (the calendar's
// first date, an empty amount, interest and period, a term of 1), the term in the default locale's
// digits as the form's term box writes it.
TLoanFields LoanFieldsOf(const TCliOptions& options);

// Shows the options' values in the main form's fields, which then give the same loan fields as
// LoanFieldsOf.
void FillForm(TMainForm& form, const TCliOptions& options);

// Records as RFC 4180 CSV: CRLF line ends, UTF-8; fields holding a comma, quote or line break are
// quoted with inner quotes doubled.
QByteArray CsvText(const QList<QStringList>& records);

// A date as ISO 8601 writes it: yyyy-MM-dd, a year past 9999 in the expanded form (+10029-12-31).
QString IsoDate(const QDate& date);

// The rows as data, the same whatever the user's locale: a heading record (the report's column
// headings), then one record per row: the date as IsoDate, the amounts as the report's number text with
// a full stop for the decimal point.
QByteArray ScheduleCsv(const QList<TScheduleRowText>& rows);

QString UsageText();
QString VersionText();

// The whole program: parses, chooses form, preview or outputs, and returns the exit code.
int RunCommandLine(int argc, char** argv);

} // namespace vantrel
