// SPDX-License-Identifier: MIT
// Batch mode: the list of loans read and checked, the workers (threads, each with its own Qt platform)
// printing one loan at a time, the progress and the summary.
#include "app/batch.h"

#include "app/csv_reader.h"
#include "app/page_export.h"
#include "app/report_run.h"
#include "platform/output_file.h"
#include <vantrel/platform/qt/qt_platform.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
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

struct TBatchListReader::TState {
    explicit TState(QIODevice& device) : Csv(device) {}
    // A file name's digest: two names with one digest are taken for one name (MD5's 128 bits: a chance
    // collision among even a billion names is far below one in 10^20).
    struct TDigest {
        quint64 A = 0, B = 0;
        bool operator==(const TDigest&) const = default;
    };
    struct TDigestHash {
        std::size_t operator()(const TDigest& d) const { return std::size_t(d.A); }
    };
    TCsvReader Csv;
    TCsvRecord Heading;
    int At[kColumnCount] = {};
    int Row = -1;
    QString Error;
    // The line of the row that took each file name, by the digest of the folded stem: two ids that
    // differ only in case are one file where names are compared without it.
    std::unordered_map<TDigest, int, TDigestHash> Taken;
};

TBatchListReader::TBatchListReader(QIODevice& device) : s_(std::make_unique<TState>(device)) {}
TBatchListReader::~TBatchListReader() = default;

const QString& TBatchListReader::Error() const {
    return s_->Error;
}

bool TBatchListReader::Begin() {
    TState& s = *s_;
    if (!s.Csv.Next(s.Heading)) {
        s.Error = !s.Csv.Error().isEmpty()
                      ? s.Csv.Error()
                      : TBatchTexts::tr("the list is empty; it needs a heading naming the columns id, date, "
                                        "amount, interest, period and term");
        return false;
    }
    const TCsvRecord& heading = s.Heading;
    if (!heading.Error.isEmpty()) {
        s.Error =
            TBatchTexts::tr("line %1: the heading cannot be read: %2").arg(heading.Line).arg(heading.Error);
        return false;
    }
    QStringList missing;
    for (int c = 0; c < kColumnCount; ++c) {
        s.At[c] = -1;
        for (qsizetype f = 0; f < heading.Fields.size(); ++f) {
            if (heading.Fields[f].trimmed().compare(QLatin1String(kColumns[c]), Qt::CaseInsensitive) != 0)
                continue;
            if (s.At[c] >= 0) {
                s.Error = TBatchTexts::tr("line %1: the heading names the column %2 twice")
                              .arg(heading.Line)
                              .arg(QLatin1String(kColumns[c]));
                return false;
            }
            s.At[c] = int(f);
        }
        if (s.At[c] < 0) missing << QLatin1String(kColumns[c]);
    }
    if (!missing.isEmpty()) {
        s.Error = TBatchTexts::tr("line %1: the heading names no column %2; it needs id, date, amount, "
                                  "interest, period and term")
                      .arg(heading.Line)
                      .arg(missing.join(u", "));
        return false;
    }
    s.Row = 0;
    return true;
}

TBatchListReader::TRow TBatchListReader::Next(TBatchLoan& loan, TBatchRowError& error) {
    TState& s = *s_;
    if (s.Row < 0) return TRow::End;
    TCsvRecord record;
    if (!s.Csv.Next(record)) {
        s.Error = s.Csv.Error();
        s.Row = -1;
        return TRow::End;
    }
    const int row = s.Row++;
    const auto fail = [&](const QString& text) {
        error = TBatchRowError{record.Line, row, text};
        return TRow::Error;
    };
    if (!record.Error.isEmpty()) return fail(record.Error);
    if (record.Fields.size() != s.Heading.Fields.size())
        return fail(TBatchTexts::tr("the row has %1 fields and the heading %2 (a comma in a value needs "
                                    "quotes)")
                        .arg(record.Fields.size())
                        .arg(s.Heading.Fields.size()));
    const auto value = [&](int column) { return record.Fields[s.At[column]].trimmed(); };

    const TSafeStem stem = SafeFileStem(value(0));
    if (!stem.Error.isEmpty()) return fail(stem.Error);
    if (CheckTaken) {
        const QByteArray digest =
            QCryptographicHash::hash(stem.Stem.toCaseFolded().toUtf8(), QCryptographicHash::Md5);
        TState::TDigest key;
        std::memcpy(&key.A, digest.constData(), sizeof key.A);
        std::memcpy(&key.B, digest.constData() + sizeof key.A, sizeof key.B);
        const auto [first, fresh] = s.Taken.try_emplace(key, record.Line);
        if (!fresh)
            return fail(TBatchTexts::tr("the id %1 gives the file name of line %2's loan")
                            .arg(ShownValue(value(0)))
                            .arg(first->second));
    }

    TCliOptions checked;
    QString problem;
    for (int c = 1; c < kColumnCount && problem.isEmpty(); ++c) {
        const QString column = QLatin1String(kColumns[c]);
        if (value(c).isEmpty())
            problem = TBatchTexts::tr("%1 is empty").arg(column);
        else
            problem = AsColumnError(TakeLoanValue(checked, QStringLiteral("--") + column, value(c)), column);
    }
    if (!problem.isEmpty()) return fail(problem);
    loan = TBatchLoan{};
    loan.Line = record.Line;
    loan.Row = row;
    loan.Id = value(0);
    loan.FileStem = stem.Stem;
    loan.Date = *checked.Date;
    loan.Amount = *checked.Amount;
    loan.Interest = *checked.Interest;
    loan.Period = *checked.Period;
    loan.Term = *checked.Term;
    return TRow::Loan;
}

TBatchList ReadBatchList(const QByteArray& csv) {
    TBatchList list;
    QBuffer buffer;
    buffer.setData(csv);
    buffer.open(QIODevice::ReadOnly);
    TBatchListReader reader(buffer);
    if (!reader.Begin()) {
        list.Error = reader.Error();
        return list;
    }
    TBatchLoan loan;
    TBatchRowError error;
    for (;;) {
        const TBatchListReader::TRow row = reader.Next(loan, error);
        if (row == TBatchListReader::TRow::End) break;
        if (row == TBatchListReader::TRow::Loan)
            list.Loans << loan;
        else
            list.Errors << error;
    }
    if (!reader.Error().isEmpty()) {
        list = {};
        list.Error = reader.Error();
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

    void Loan(int line, const QString& id, const TLoanResult& result) {
        ++finished_;
        if (result.State == TLoanState::Done) ++printed_;
        if (terminal_) {
            if (result.State == TLoanState::Failed) {
                ClearLine();
                Err(LoanLine(line, id, result));
            }
            Draw(false);
            return;
        }
        Err(LoanLine(line, id, result));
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
    QString LoanLine(int line, const QString& id, const TLoanResult& result) const {
        const QString where =
            TBatchTexts::tr("[%1/%2] line %3, %4").arg(finished_).arg(total_).arg(line).arg(ShownValue(id));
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
    // The list, read twice from its file, a row at a time: once to check every row and count this
    // machine's loans, once to hand the loans to the workers. Standard input is kept in memory to be
    // read twice.
    QFile file;
    QBuffer piped;
    QIODevice* device = &file;
    if (o.Batch == u"-") {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly)) piped.setData(in.readAll());
        piped.open(QIODevice::ReadOnly);
        device = &piped;
    } else {
        const int fd = open(NativePath(o.Batch).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
            const int error = errno;
            if (fd >= 0) close(fd);
            Err(TBatchTexts::tr("--batch: cannot read %1: %2")
                    .arg(ShownPath(o.Batch), qt_error_string(error)));
            return kExitUsage;
        }
    }
    const auto unreadable = [&](const QString& reason) {
        if (device == &file && file.error() != QFile::NoError)
            Err(TBatchTexts::tr("--batch: cannot read %1: %2").arg(ShownPath(o.Batch), file.errorString()));
        else
            Err(TBatchTexts::tr("--batch: %1").arg(reason));
        return kExitUsage;
    };

    // This machine's part of the list.
    const TShard shard = o.Shard.value_or(TShard{});
    const auto mine = [&](int row) { return row % shard.Count == shard.Index; };
    QList<TBatchRowError> rowErrors;
    QSet<int> badRows; // this machine's rows that are skipped
    int loanCount = 0; // this machine's loans
    {
        TBatchListReader first(*device);
        if (!first.Begin()) return unreadable(first.Error());
        TBatchLoan loan;
        TBatchRowError error;
        for (;;) {
            const TBatchListReader::TRow row = first.Next(loan, error);
            if (row == TBatchListReader::TRow::End) break;
            if (row == TBatchListReader::TRow::Loan && mine(loan.Row)) ++loanCount;
            if (row == TBatchListReader::TRow::Error && mine(error.Row)) {
                rowErrors << error;
                badRows.insert(error.Row);
            }
        }
        if (!first.Error().isEmpty()) return unreadable(first.Error());
    }
    if (!device->seek(0)) return unreadable(device->errorString());

    struct stat folder {};
    if (stat(NativePath(o.OutDir).constData(), &folder) == 0 && !S_ISDIR(folder.st_mode)) {
        Err(TBatchTexts::tr("--out: %1 is a file; it takes a folder").arg(ShownPath(o.OutDir)));
        return kExitUsage;
    }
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
    const int jobs = std::clamp(o.Jobs.value_or(QThread::idealThreadCount()), 1, std::max(1, loanCount));
    std::vector<std::unique_ptr<TBatchPlatform>> platforms;
    for (int w = 0; w < jobs; ++w) {
        auto platform = std::make_unique<TBatchPlatform>();
        platform->QtPrinter().SelectPdfOutput();
        if (w == 0) settings.ScreenPpi = platform->ScreenPixelsPerInch();
        platforms.push_back(std::move(platform));
    }

    // The second reading hands this machine's good loans to the workers one at a time. Rows the first
    // reading refused (an id's file taken by an earlier row too) are left out; a list that changed
    // in between gives no more loans than were counted.
    TBatchListReader second(*device);
    second.CheckTaken = false;
    const bool listAgain = second.Begin();
    std::mutex listLock;
    int handedOut = 0;
    QString listFailure;
    const auto takeLoan = [&](TBatchLoan& loan) {
        const std::lock_guard guard(listLock);
        if (!listAgain || handedOut >= loanCount) return false;
        TBatchRowError error;
        for (;;) {
            const TBatchListReader::TRow row = second.Next(loan, error);
            if (row == TBatchListReader::TRow::End) {
                listFailure = second.Error();
                return false;
            }
            if (row == TBatchListReader::TRow::Loan && mine(loan.Row) && !badRows.contains(loan.Row)) {
                ++handedOut;
                return true;
            }
        }
    };

    struct TReported {
        int Line;
        QString Id;
        TLoanResult Result;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<TReported> reported; // in the order the loans finished, until the main thread takes them
    int workersLeft = jobs;
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w) {
        workers.emplace_back([&, w] {
            TBatchPlatform& platform = *platforms[std::size_t(w)];
            const auto report = [&](const TBatchLoan& loan, TLoanResult result) {
                const std::lock_guard guard(lock);
                reported.push_back({loan.Line, loan.Id, std::move(result)});
                changed.notify_one();
            };
            // A loan's files are flushed and put in place on a thread of their own while the worker
            // prints the next loan, so the worker does not wait for the disk; one loan at a time.
            std::future<void> placing;
            TBatchLoan loan;
            while (takeLoan(loan)) {
                if (o.Resume && LoanComplete(settings, loan)) {
                    report(loan, {TLoanState::Skipped, {}});
                    continue;
                }
                auto files = std::make_shared<TLoanFiles>();
                TLoanResult result = PrintLoan(platform, settings, loan, *files);
                if (placing.valid()) placing.get();
                if (result.State != TLoanState::Done) {
                    files.reset(); // the files written aside are removed
                    report(loan, std::move(result));
                    continue;
                }
                try {
                    placing = std::async(std::launch::async,
                                         [&report, loan, files] { report(loan, PutInPlace(*files)); });
                } catch (const std::system_error&) { // no thread to be had: here, then
                    report(loan, PutInPlace(*files));
                }
            }
            if (placing.valid()) placing.get();
            const std::lock_guard guard(lock);
            --workersLeft;
            changed.notify_one();
        });
    }

    TProgress progress(loanCount);
    int done = 0, skipped = 0;
    QList<std::pair<int, QString>> failures;
    for (const TBatchRowError& error : rowErrors)
        failures << std::pair{error.Line, error.Text};
    std::size_t shown = 0, synced = 0;
    // The files put in place reach the disk with their folder, flushed here about once a second and at
    // the end instead of once a file: the workers do not wait for it, and a crash of the system in
    // between loses at most the names of the last second's files (never half a file; --resume prints
    // them again).
    QElapsedTimer sinceSync;
    sinceSync.start();
    const auto syncFolder = [&] {
        if (shown == synced) return;
        SyncFolder(o.OutDir);
        synced = shown;
        sinceSync.restart();
    };
    for (;;) {
        std::vector<TReported> fresh;
        bool over = false;
        {
            std::unique_lock guard(lock);
            changed.wait_for(guard, std::chrono::milliseconds(200),
                             [&] { return !reported.empty() || workersLeft == 0; });
            fresh.swap(reported);
            over = workersLeft == 0;
        }
        for (const TReported& r : fresh) {
            ++shown;
            progress.Loan(r.Line, r.Id, r.Result);
            if (r.Result.State == TLoanState::Done) ++done;
            if (r.Result.State == TLoanState::Skipped) ++skipped;
            if (r.Result.State == TLoanState::Failed)
                failures << std::pair{r.Line,
                                      TBatchTexts::tr("%1: %2").arg(ShownValue(r.Id), r.Result.Error)};
        }
        if (over) break;
        if (sinceSync.elapsed() >= 1000) syncFolder();
    }
    for (std::thread& worker : workers)
        worker.join();
    syncFolder();
    progress.Finish();
    if (!listAgain || !listFailure.isEmpty() || handedOut < loanCount) {
        const QString reason = !listAgain ? second.Error() : listFailure;
        failures << std::pair{0, reason.isEmpty()
                                     ? TBatchTexts::tr("the list changed while the batch read it")
                                     : TBatchTexts::tr("the list could not be read again: %1").arg(reason)};
    }

    // The summary, on standard output: the counts, then each failure with its reason in the list's order.
    std::sort(failures.begin(), failures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QTextStream out(stdout);
    const double seconds = progress.Seconds();
    out << TBatchTexts::tr("%1 loans: %2 done, %3 skipped, %4 failed, in %5 (%6 a second)")
               .arg(rowErrors.size() + loanCount)
               .arg(done)
               .arg(skipped)
               .arg(failures.size())
               .arg(Duration(seconds))
               .arg(seconds > 0 ? done / seconds : 0.0, 0, 'f', 1)
        << Qt::endl;
    for (const auto& [line, reason] : failures)
        out << (line > 0 ? TBatchTexts::tr("failed: line %1: %2").arg(line).arg(reason)
                         : TBatchTexts::tr("failed: %1").arg(reason))
            << Qt::endl;
    return failures.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace vantrel
