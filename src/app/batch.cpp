// SPDX-License-Identifier: MIT
// Batch mode: the list of loans read and checked, the workers (threads, each with its own Qt platform)
// printing one loan at a time, the progress and the summary.
#include "app/batch.h"

#include "app/csv_reader.h"
#include "app/page_export.h"
#include "app/report_run.h"
#include "platform/output_file.h"
#include <vantrel/platform/qt/qt_platform.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TBatchTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TBatch)
};

constexpr const char* kProgram = "vantrel-preview";
const char* const kColumns[] = {"id", "date", "amount", "interest", "period", "term"};
constexpr int kColumnCount = 6;

void Err(const QString& text) {
    QTextStream err(stderr);
    err << kProgram << ": " << text << Qt::endl;
}

// An option's error as a column's: "--amount: ..." reads "amount: ..." in a row's message.
QString AsColumnError(QString error, const QString& column) {
    const QString option = QStringLiteral("--") + column;
    if (error.startsWith(option)) error.remove(0, 2);
    return error;
}

} // namespace

TSafeStem SafeFileStem(const QString& id) {
    if (id.isEmpty()) return {{}, TBatchTexts::tr("the id is empty")};
    QString stem = id;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem[i];
        if (c.category() == QChar::Other_Control)
            return {{}, TBatchTexts::tr("the id %1 holds a control character").arg(ShownValue(id))};
        if (c == u'/' || c == u'\\') stem[i] = u'_';
    }
    // No "..", and no leading '.': no hidden file, and none taken for a temporary one.
    for (qsizetype i = 1; i < stem.size(); ++i)
        if (stem[i] == u'.' && stem[i - 1] == u'.') stem[i] = u'_';
    if (stem.startsWith(u'.')) stem[0] = u'_';
    if (stem.toUtf8().size() > kMaxStemBytes)
        return {{},
                TBatchTexts::tr("the id %1 is longer than %2 bytes").arg(ShownValue(id)).arg(kMaxStemBytes)};
    return {stem, {}};
}

TBatchList ReadBatchList(const QByteArray& csv) {
    TBatchList list;
    const TCsvRead read = ReadCsv(csv);
    if (!read.ok()) {
        list.Error = read.Error;
        return list;
    }
    if (read.Records.isEmpty()) {
        list.Error = TBatchTexts::tr("the list is empty; it needs a heading naming the columns id, date, "
                                     "amount, interest, period and term");
        return list;
    }
    const TCsvRecord& heading = read.Records.front();
    if (!heading.Error.isEmpty()) {
        list.Error =
            TBatchTexts::tr("line %1: the heading cannot be read: %2").arg(heading.Line).arg(heading.Error);
        return list;
    }
    int at[kColumnCount];
    QStringList missing;
    for (int c = 0; c < kColumnCount; ++c) {
        at[c] = -1;
        for (qsizetype f = 0; f < heading.Fields.size(); ++f) {
            if (heading.Fields[f].trimmed().compare(QLatin1String(kColumns[c]), Qt::CaseInsensitive) != 0)
                continue;
            if (at[c] >= 0) {
                list.Error = TBatchTexts::tr("line %1: the heading names the column %2 twice")
                                 .arg(heading.Line)
                                 .arg(QLatin1String(kColumns[c]));
                return list;
            }
            at[c] = int(f);
        }
        if (at[c] < 0) missing << QLatin1String(kColumns[c]);
    }
    if (!missing.isEmpty()) {
        list.Error = TBatchTexts::tr("line %1: the heading names no column %2; it needs id, date, amount, "
                                     "interest, period and term")
                         .arg(heading.Line)
                         .arg(missing.join(u", "));
        return list;
    }

    // The file each stem went to, by the folded stem: two ids that differ only in case are one file
    // where names are compared without it.
    QHash<QString, int> taken;
    for (qsizetype r = 1; r < read.Records.size(); ++r) {
        const TCsvRecord& record = read.Records[r];
        const int row = int(r - 1);
        const auto fail = [&](const QString& text) { list.Errors << TBatchRowError{record.Line, row, text}; };
        if (!record.Error.isEmpty()) {
            fail(record.Error);
            continue;
        }
        if (record.Fields.size() != heading.Fields.size()) {
            fail(TBatchTexts::tr("the row has %1 fields and the heading %2 (a comma in a value needs "
                                 "quotes)")
                     .arg(record.Fields.size())
                     .arg(heading.Fields.size()));
            continue;
        }
        const auto value = [&](int column) { return record.Fields[at[column]].trimmed(); };

        const TSafeStem stem = SafeFileStem(value(0));
        if (!stem.Error.isEmpty()) {
            fail(stem.Error);
            continue;
        }
        const QString key = stem.Stem.toCaseFolded();
        if (const auto first = taken.constFind(key); first != taken.constEnd()) {
            fail(TBatchTexts::tr("the id %1 gives the file name of line %2's loan")
                     .arg(ShownValue(value(0)))
                     .arg(*first));
            continue;
        }
        taken.insert(key, record.Line);

        TCliOptions checked;
        QString error;
        for (int c = 1; c < kColumnCount && error.isEmpty(); ++c) {
            const QString column = QLatin1String(kColumns[c]);
            if (value(c).isEmpty())
                error = TBatchTexts::tr("%1 is empty").arg(column);
            else
                error =
                    AsColumnError(TakeLoanValue(checked, QStringLiteral("--") + column, value(c)), column);
        }
        if (!error.isEmpty()) {
            fail(error);
            continue;
        }
        TBatchLoan loan;
        loan.Line = record.Line;
        loan.Row = row;
        loan.Id = value(0);
        loan.FileStem = stem.Stem;
        loan.Date = *checked.Date;
        loan.Amount = *checked.Amount;
        loan.Interest = *checked.Interest;
        loan.Period = *checked.Period;
        loan.Term = *checked.Term;
        list.Loans << loan;
    }
    return list;
}

bool ParseShard(const QString& text, TShard& shard, QString& error) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch match = shape.match(text);
    const int index = match.hasMatch() ? match.captured(1).toInt() : -1;
    const int count = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (count < 1 || index < 0 || index >= count) {
        error = TBatchTexts::tr("%1 is not accepted; it takes K/N, whole numbers with N at least 1 and K "
                                "from 0 to N - 1")
                    .arg(ShownValue(text));
        return false;
    }
    shard = {index, count};
    return true;
}

bool PdfFileComplete(const QByteArray& bytes) {
    if (!bytes.startsWith("%PDF-")) return false;
    // The end: "startxref", the table's offset, "%%EOF", and at most a line end after it.
    QByteArray tail = bytes.right(64).trimmed();
    if (!tail.endsWith("%%EOF")) return false;
    const qsizetype start = bytes.lastIndexOf("startxref");
    if (start < 0) return false;
    bool ok = false;
    const qsizetype numberAt = start + qsizetype(sizeof "startxref" - 1);
    const qsizetype eofAt = bytes.lastIndexOf("%%EOF");
    const qint64 xref = bytes.mid(numberAt, eofAt - numberAt).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= start) return false;

    // Each object in use where the table says: "N G obj".
    static const QRegularExpression section(QStringLiteral("^([0-9]+) ([0-9]+)$"));
    static const QRegularExpression entry(QStringLiteral("^([0-9]{10}) ([0-9]{5}) ([nf])\\s*$"));
    const QList<QByteArray> lines = bytes.mid(xref, start - xref).split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != "xref") return false;
    qsizetype i = 1;
    while (i < lines.size() && !lines[i].startsWith("trailer")) {
        const QRegularExpressionMatch head = section.match(QString::fromLatin1(lines[i].trimmed()));
        if (!head.hasMatch()) return false;
        qint64 object = head.captured(1).toLongLong();
        const qint64 count = head.captured(2).toLongLong();
        ++i;
        for (qint64 n = 0; n < count; ++n, ++i, ++object) {
            if (i >= lines.size()) return false;
            const QRegularExpressionMatch e = entry.match(QString::fromLatin1(lines[i]));
            if (!e.hasMatch()) return false;
            if (e.captured(3) == u"f") continue;
            const qint64 offset = e.captured(1).toLongLong();
            const QByteArray expected =
                QByteArray::number(object) + ' ' + QByteArray::number(e.captured(2).toInt()) + " obj";
            if (offset >= xref || bytes.mid(offset, expected.size()) != expected) return false;
        }
    }
    return i < lines.size();
}

namespace {

// A worker's platform: Qt's, headless, every message kept for the loan's outcome instead of shown.
class TBatchPlatform : public TQtPlatform {
public:
    TBatchPlatform() { SetInteractive(false); }
    void ShowMessage(const QString& text) override { Messages << text; }
    QStringList Messages;
    // The recording surface, kept from one loan to the next with what its canvas measured.
    std::shared_ptr<TQtImagePage> Surface;
};

struct TBatchSettings {
    QString Folder; // ends with '/'
    bool CsvToo = false;
    TRunOptions Run; // --pdf-ua, as for one loan
    int ScreenPpi = 96;
};

enum class TLoanState { Done, Skipped, Failed };

struct TLoanResult {
    TLoanState State = TLoanState::Failed;
    QString Error;
};

QByteArray ReadWhole(const QString& path, bool& ok) {
    QFile file;
    const int fd = open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ok = fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle);
    if (!ok) {
        if (fd >= 0) close(fd);
        return {};
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ok = false;
        return {};
    }
    return file.readAll();
}

// The loan's files are there and whole: the PDF, and the CSV when asked (written after the PDF, so a
// batch stopped between the two has the PDF only).
bool LoanComplete(const TBatchSettings& s, const TBatchLoan& loan) {
    bool ok = false;
    const QByteArray pdf = ReadWhole(s.Folder + loan.FileStem + QStringLiteral(".pdf"), ok);
    if (!ok || !PdfFileComplete(pdf)) return false;
    if (!s.CsvToo) return true;
    const QByteArray csv = ReadWhole(s.Folder + loan.FileStem + QStringLiteral(".csv"), ok);
    return ok && csv.endsWith("\r\n");
}

// A loan's files, written aside, to be put in place together.
using TLoanFiles = std::vector<std::unique_ptr<TOutputFile>>;

// One loan printed as the command line's --pdf prints it (and its rows as --csv writes them), through
// the same page export window, each file written aside into `files` (PutInPlace ends the loan).
TLoanResult PrintLoan(TBatchPlatform& platform, const TBatchSettings& s, const TBatchLoan& loan,
                      TLoanFiles& files) {
    platform.Messages.clear();
    if (!platform.Surface) platform.Surface = TPageExportWindow::NewSurface(s.ScreenPpi);
    files.push_back(std::make_unique<TOutputFile>(s.Folder + loan.FileStem + QStringLiteral(".pdf")));
    TOutputFile& pdf = *files.back();
    if (!pdf.Open(TOutputFile::TFill::ByPath)) return {TLoanState::Failed, pdf.Error()};
    std::unique_ptr<TOutputFile> csv;
    if (s.CsvToo) {
        csv = std::make_unique<TOutputFile>(s.Folder + loan.FileStem + QStringLiteral(".csv"));
        if (!csv->Open()) return {TLoanState::Failed, csv->Error()};
    }
    platform.QtPrinter().SetPdfFile(pdf.Path());
    platform.QtPrinter().SetPdfWorkFile(pdf.WritePath());
    // A message naming the temporary file names the file asked for.
    const auto shown = [&](QString text) {
        return text.replace(pdf.WritePath(), ShownPath(pdf.Path())).replace(u'\n', u' ');
    };

    TPageExportRequest request;
    request.Print = true;
    auto result = std::make_shared<TPageExportResult>();
    TKpPrintObject prn(&platform);
    ApplyStoredProperties(prn);
    ApplyUnattendedProperties(prn);
    ApplyRunOptions(prn, s.Run); // tagged and declared PDF/UA-1 with --pdf-ua, as for one loan
    // A run on a thread of its own shows no window, not even the silent progress one.
    prn.ShowProgress = false;
    request.ZoomIndex = int(prn.StartPercent);
    platform.SetPreviewFactory(
        [&] { return std::make_unique<TPageExportWindow>(s.ScreenPpi, request, result, platform.Surface); });

    QList<TScheduleRowText> rows;
    TReportHooks hooks;
    if (csv) hooks.RowWritten = [&rows](const TScheduleRowText& row) { rows << row; };
    TAppSettings settings;
    const TLoanFields fields = LoanFields(loan.Date, loan.Amount, loan.Interest, loan.Period, loan.Term);
    const TReportOutcome outcome = RunLoanReport(prn, TReportChoice::Amortization, settings, fields, hooks);
    platform.SetPreviewFactory({});
    if (outcome.Outcome != TRunOutcome::Completed || !result->Error.isEmpty() || !result->Shown ||
        !platform.Messages.isEmpty()) {
        QStringList reasons = platform.Messages;
        if (!result->Error.isEmpty()) reasons << result->Error;
        if (reasons.isEmpty()) reasons << TBatchTexts::tr("the report was not completed");
        return {TLoanState::Failed, shown(reasons.join(u"; "))};
    }
    struct stat st {};
    if (stat(NativePath(pdf.WritePath()).constData(), &st) != 0 || st.st_size <= 0)
        return {TLoanState::Failed, TBatchTexts::tr("%1 was not written").arg(ShownPath(pdf.Path()))};
    if (csv && !csv->Write(ScheduleCsv(rows))) return {TLoanState::Failed, csv->Error()};
    if (csv) files.push_back(std::move(csv));
    return {TLoanState::Done, {}};
}

// The loan's files flushed to disk, then put in place, all or none. The folder is flushed by the
// batch, once for many files (RunBatch).
TLoanResult PutInPlace(TLoanFiles& files) {
    for (const auto& file : files)
        if (!file->Finish()) return {TLoanState::Failed, file->Error()};
    for (const auto& file : files)
        if (!file->Commit(TOutputFile::TFolderSync::Later)) return {TLoanState::Failed, file->Error()};
    return {TLoanState::Done, {}};
}

// "1:05:07", "4:09", "0:03".
QString Duration(double seconds) {
    const long long whole = seconds > 0 && seconds < 1e9 ? (long long)(seconds + 0.5) : 0;
    const long long h = whole / 3600, m = whole / 60 % 60, sec = whole % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(sec, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(sec, 2, 10, QLatin1Char('0'));
}

// Tells how far the batch is: on a terminal one line redrawn in place, elsewhere one line a loan.
class TProgress {
public:
    explicit TProgress(int total) : total_(total), terminal_(isatty(STDERR_FILENO) == 1) { clock_.start(); }

    void Loan(const TBatchLoan& loan, const TLoanResult& result) {
        ++finished_;
        if (result.State == TLoanState::Done) ++printed_;
        if (terminal_) {
            if (result.State == TLoanState::Failed) {
                ClearLine();
                Err(LoanLine(loan, result));
            }
            Draw(false);
            return;
        }
        Err(LoanLine(loan, result));
    }
    void Finish() {
        if (terminal_ && drawn_) {
            Draw(true);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
    }
    double Seconds() const { return clock_.elapsed() / 1000.0; }

private:
    QString LoanLine(const TBatchLoan& loan, const TLoanResult& result) const {
        const QString where = TBatchTexts::tr("[%1/%2] line %3, %4")
                                  .arg(finished_)
                                  .arg(total_)
                                  .arg(loan.Line)
                                  .arg(ShownValue(loan.Id));
        switch (result.State) {
        case TLoanState::Done:
            return TBatchTexts::tr("%1: written").arg(where);
        case TLoanState::Skipped:
            return TBatchTexts::tr("%1: skipped, its files are complete").arg(where);
        case TLoanState::Failed:
            break;
        }
        return TBatchTexts::tr("%1: failed: %2").arg(where, result.Error);
    }
    void ClearLine() {
        if (!drawn_) return;
        std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }
    // At most ten times a second, and always at the end.
    void Draw(bool last) {
        const qint64 now = clock_.elapsed();
        if (!last && drawn_ && now - lastDraw_ < 100 && finished_ < total_) return;
        lastDraw_ = now;
        const double seconds = now / 1000.0;
        const double rate = seconds > 0 ? printed_ / seconds : 0;
        const int left = total_ - finished_;
        const QString timeLeft = rate > 0 ? Duration(left / rate) : QStringLiteral("?");
        const int width = 24;
        const int filled = total_ > 0 ? int((long long)width * finished_ / total_) : width;
        const QString bar = QString(filled, u'#') + QString(width - filled, u'.');
        const QString line = TBatchTexts::tr("[%1] %2/%3 loans, %4 a second, %5 left")
                                 .arg(bar)
                                 .arg(finished_)
                                 .arg(total_)
                                 .arg(rate, 0, 'f', 1)
                                 .arg(timeLeft);
        std::fputs("\r\033[K", stderr);
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        drawn_ = true;
    }

    int total_;
    bool terminal_;
    int finished_ = 0;
    int printed_ = 0;
    bool drawn_ = false;
    qint64 lastDraw_ = 0;
    QElapsedTimer clock_;
};

// Makes the folder and the missing ones above it. False with the system's error.
bool MakeFolder(const QString& path, int& error) {
    QByteArray native = NativePath(path);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    for (qsizetype slash = native.indexOf('/', 1);; slash = native.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? native : native.left(slash);
        if (mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
        if (slash < 0) break;
    }
    struct stat st {};
    if (stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = errno ? errno : ENOTDIR;
        return false;
    }
    return true;
}

} // namespace

int RunBatch(const TCliOptions& o) {
    // The list.
    QByteArray data;
    if (o.Batch == u"-") {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly)) data = in.readAll();
    } else {
        QFile in;
        const int fd = open(NativePath(o.Batch).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !in.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
            const int error = errno;
            if (fd >= 0) close(fd);
            Err(TBatchTexts::tr("--batch: cannot read %1: %2")
                    .arg(ShownPath(o.Batch), qt_error_string(error)));
            return kExitUsage;
        }
        data = in.readAll();
        if (in.error() != QFile::NoError) {
            Err(TBatchTexts::tr("--batch: cannot read %1: %2").arg(ShownPath(o.Batch), in.errorString()));
            return kExitUsage;
        }
    }
    const TBatchList list = ReadBatchList(data);
    if (!list.ok()) {
        Err(TBatchTexts::tr("--batch: %1").arg(list.Error));
        return kExitUsage;
    }
    struct stat folder {};
    if (stat(NativePath(o.OutDir).constData(), &folder) == 0 && !S_ISDIR(folder.st_mode)) {
        Err(TBatchTexts::tr("--out: %1 is a file; it takes a folder").arg(ShownPath(o.OutDir)));
        return kExitUsage;
    }

    // This machine's part of the list.
    const TShard shard = o.Shard.value_or(TShard{});
    const auto mine = [&](int row) { return row % shard.Count == shard.Index; };
    QList<TBatchRowError> rowErrors;
    for (const TBatchRowError& error : list.Errors)
        if (mine(error.Row)) rowErrors << error;
    QList<TBatchLoan> loans;
    for (const TBatchLoan& loan : list.Loans)
        if (mine(loan.Row)) loans << loan;

    for (const TBatchRowError& error : rowErrors)
        Err(TBatchTexts::tr("line %1: skipped: %2").arg(error.Line).arg(error.Text));

    int madeError = 0;
    if (!MakeFolder(o.OutDir, madeError)) {
        Err(TBatchTexts::tr("--out: cannot make the folder %1: %2")
                .arg(ShownPath(o.OutDir), qt_error_string(madeError)));
        return kExitFailed;
    }
    TBatchSettings settings;
    settings.Folder = o.OutDir.endsWith(u'/') ? o.OutDir : o.OutDir + u'/';
    settings.CsvToo = o.CsvToo;
    settings.Run = o.Run;

    // The workers' platforms are made here, on the main thread: a Qt printer looks for the system's
    // printers as it is made, and the screen is read here once.
    const int jobs = int(std::clamp<qsizetype>(o.Jobs.value_or(QThread::idealThreadCount()), 1,
                                               std::max<qsizetype>(1, loans.size())));
    std::vector<std::unique_ptr<TBatchPlatform>> platforms;
    for (int w = 0; w < jobs; ++w) {
        auto platform = std::make_unique<TBatchPlatform>();
        platform->QtPrinter().SelectPdfOutput();
        if (w == 0) settings.ScreenPpi = platform->ScreenPixelsPerInch();
        platforms.push_back(std::move(platform));
    }

    std::vector<TLoanResult> results(std::size_t(loans.size()));
    std::vector<char> finished(std::size_t(loans.size()), 0);
    std::atomic<qsizetype> next{0};
    std::mutex lock;
    std::condition_variable changed;
    std::vector<qsizetype> reported; // in the order the loans finished
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w) {
        workers.emplace_back([&, w] {
            TBatchPlatform& platform = *platforms[std::size_t(w)];
            const auto report = [&](qsizetype i, TLoanResult result) {
                const std::lock_guard guard(lock);
                results[std::size_t(i)] = std::move(result);
                reported.push_back(i);
                changed.notify_one();
            };
            // A loan's files are flushed and put in place on a thread of their own while the worker
            // prints the next loan, so the worker does not wait for the disk; one loan at a time.
            std::future<void> placing;
            for (qsizetype i = next++; i < loans.size(); i = next++) {
                const TBatchLoan& loan = loans[i];
                if (o.Resume && LoanComplete(settings, loan)) {
                    report(i, {TLoanState::Skipped, {}});
                    continue;
                }
                auto files = std::make_shared<TLoanFiles>();
                TLoanResult result = PrintLoan(platform, settings, loan, *files);
                if (placing.valid()) placing.get();
                if (result.State != TLoanState::Done) {
                    files.reset(); // the files written aside are removed
                    report(i, std::move(result));
                    continue;
                }
                try {
                    placing = std::async(std::launch::async,
                                         [&report, i, files] { report(i, PutInPlace(*files)); });
                } catch (const std::system_error&) { // no thread to be had: here, then
                    report(i, PutInPlace(*files));
                }
            }
            if (placing.valid()) placing.get();
        });
    }

    TProgress progress(int(loans.size()));
    std::size_t shownUpTo = 0;
    // The files put in place reach the disk with their folder, flushed here about once a second and at
    // the end instead of once a file: the workers do not wait for it, and a crash of the system in
    // between loses at most the names of the last second's files (never half a file; --resume prints
    // them again).
    QElapsedTimer sinceSync;
    sinceSync.start();
    std::size_t syncedUpTo = 0;
    const auto syncFolder = [&] {
        if (shownUpTo == syncedUpTo) return;
        SyncFolder(o.OutDir);
        syncedUpTo = shownUpTo;
        sinceSync.restart();
    };
    for (;;) {
        std::vector<qsizetype> fresh;
        {
            std::unique_lock guard(lock);
            changed.wait_for(guard, std::chrono::milliseconds(200),
                             [&] { return reported.size() > shownUpTo; });
            fresh.assign(reported.begin() + qsizetype(shownUpTo), reported.end());
            shownUpTo = reported.size();
        }
        for (const qsizetype i : fresh)
            progress.Loan(loans[i], results[std::size_t(i)]);
        if (shownUpTo == std::size_t(loans.size())) break;
        if (sinceSync.elapsed() >= 1000) syncFolder();
    }
    for (std::thread& worker : workers)
        worker.join();
    syncFolder();
    progress.Finish();

    // The summary, on standard output: the counts, then each failure with its reason in the list's order.
    int done = 0, skipped = 0;
    QList<std::pair<int, QString>> failures;
    for (const TBatchRowError& error : rowErrors)
        failures << std::pair{error.Line, error.Text};
    for (qsizetype i = 0; i < loans.size(); ++i) {
        const TLoanResult& r = results[std::size_t(i)];
        if (r.State == TLoanState::Done) ++done;
        if (r.State == TLoanState::Skipped) ++skipped;
        if (r.State == TLoanState::Failed)
            failures << std::pair{loans[i].Line,
                                  TBatchTexts::tr("%1: %2").arg(ShownValue(loans[i].Id), r.Error)};
    }
    std::sort(failures.begin(), failures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QTextStream out(stdout);
    const double seconds = progress.Seconds();
    out << TBatchTexts::tr("%1 loans: %2 done, %3 skipped, %4 failed, in %5 (%6 a second)")
               .arg(rowErrors.size() + loans.size())
               .arg(done)
               .arg(skipped)
               .arg(failures.size())
               .arg(Duration(seconds))
               .arg(seconds > 0 ? done / seconds : 0.0, 0, 'f', 1)
        << Qt::endl;
    for (const auto& [line, reason] : failures)
        out << TBatchTexts::tr("failed: line %1: %2").arg(line).arg(reason) << Qt::endl;
    return failures.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace vantrel
