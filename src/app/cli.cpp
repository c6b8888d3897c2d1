// SPDX-License-Identifier: MIT
// The command line: options checked before anything is written, then the report run through the
// application's core, into the main form's preview or, where no one watches, into file outputs.
#include "app/cli.h"

#include "app/batch.h"
#include "app/main_form.h"
#include "app/number_text.h"
#include "app/page_export.h"
#include "app/schedule.h"
#include "app/translators.h"
#include "app/widget_texts.h"
#include "platform/output_file.h"
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_window.h>
#include <vantrel/preview/progress_window.h>

#include <vantrel/version.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace vantrel {

// The context of the command line's texts in the translations.
class TCli {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TCli)
};

namespace {

constexpr const char* kProgram = "vantrel-preview";
const QDate kFirstDate(1601, 1, 1);
const QDate kLastDate(9999, 12, 31);

// The options in the order the help lists them. A value name marks an option that takes a value.
struct TOptionInfo {
    const char* Name;
    const char* ValueName;
    const char* Description;
};
constexpr std::array<TOptionInfo, 22> kOptions = {{
    {"date", QT_TRANSLATE_NOOP("vantrel::TCli", "YYYY-MM-DD"),
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Loan: disbursement date, 1601-01-01 to 9999-12-31 (default 2023-05-07).")},
    {"amount", "N", QT_TRANSLATE_NOOP("vantrel::TCli", "Loan: amount, digits only.")},
    {"interest", "N",
     QT_TRANSLATE_NOOP("vantrel::TCli", "Loan: interest per period in percent, digits only.")},
    {"period", QT_TRANSLATE_NOOP("vantrel::TCli", "NAME"),
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Loan: Diario, Semanal, Quincenal, Mensual or Anual (any case), or 0 to 4.")},
    {"term", "N", QT_TRANSLATE_NOOP("vantrel::TCli", "Loan: number of payments, 1 to 30 (default 1).")},
    {"report", QT_TRANSLATE_NOOP("vantrel::TCli", "KIND"),
     QT_TRANSLATE_NOOP("vantrel::TCli", "Report: amortization (default), auto-paging or millimetre.")},
    {"preview", nullptr,
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Run the report at once and open its preview window (needs a display).")},
    {"pdf", QT_TRANSLATE_NOOP("vantrel::TCli", "FILE"),
     QT_TRANSLATE_NOOP("vantrel::TCli", "Output: print the report into a PDF file (- for standard output).")},
    {"pdf-ua", nullptr,
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Output: make the --pdf file (or each file of --batch) accessible: tagged for "
                       "screen readers (title, loan lines, the schedule as a table) and declared PDF/UA-1.")},
    {"png", QT_TRANSLATE_NOOP("vantrel::TCli", "DIR"),
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Output: write each page as the preview draws it: DIR/page-1.png, ...")},
    {"zoom", QT_TRANSLATE_NOOP("vantrel::TCli", "PERCENT"),
     QT_TRANSLATE_NOOP("vantrel::TCli", "Zoom of --png: 60 (default), 70, 80, 90 or 100.")},
    {"csv", QT_TRANSLATE_NOOP("vantrel::TCli", "FILE"),
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Output: write the schedule rows as CSV (- for standard output): date, instalment, "
                       "capital, interest, balance; dates as YYYY-MM-DD and numbers with a full stop, "
                       "whatever the language.")},
    {"printer", QT_TRANSLATE_NOOP("vantrel::TCli", "NAME"),
     QT_TRANSLATE_NOOP("vantrel::TCli", "Output: print the report on the named printer queue.")},
    {"dump", nullptr,
     QT_TRANSLATE_NOOP(
         "vantrel::TCli",
         "Print the report's recorded commands, page by page and one a line, instead of showing "
         "or printing it.")},
    {"batch", QT_TRANSLATE_NOOP("vantrel::TCli", "FILE"),
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Batch: print one PDF per loan of a CSV list (- for standard input) into --out: a "
                       "heading naming the columns id, date, amount, interest, period and term, then one "
                       "loan a row.")},
    {"out", QT_TRANSLATE_NOOP("vantrel::TCli", "DIR"),
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Batch: the folder the files go into, DIR/ID.pdf for each loan; made when missing.")},
    {"jobs", "N",
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Batch: loans printed at once, 1 to 256 (default: the number of processors).")},
    {"shard", "K/N",
     QT_TRANSLATE_NOOP("vantrel::TCli",
                       "Batch: only the rows whose number (the first row 0) modulo N is K, to spread one "
                       "list over N machines.")},
    {"csv-too", nullptr,
     QT_TRANSLATE_NOOP("vantrel::TCli", "Batch: write each schedule's rows as DIR/ID.csv as well.")},
    {"resume", nullptr,
     QT_TRANSLATE_NOOP("vantrel::TCli", "Batch: skip the loans whose files are already complete.")},
    {"help", nullptr, QT_TRANSLATE_NOOP("vantrel::TCli", "Show this text.")},
    {"version", nullptr, QT_TRANSLATE_NOOP("vantrel::TCli", "Show the version.")},
}};

const TOptionInfo* FindOption(const QString& name) {
    for (const TOptionInfo& option : kOptions)
        if (name == QLatin1String(option.Name)) return &option;
    return nullptr;
}

// The parser that knows every option, its value and its help text.
void AddOptions(QCommandLineParser& parser) {
    for (const TOptionInfo& option : kOptions) {
        QStringList names{QLatin1String(option.Name)};
        if (names.front() == u"help") names.prepend(QStringLiteral("h"));
        parser.addOption(QCommandLineOption(
            names, QCoreApplication::translate("vantrel::TCli", option.Description),
            option.ValueName ? QCoreApplication::translate("vantrel::TCli", option.ValueName) : QString()));
    }
}

// A value as it appears in a message: quoted, shortened, control characters shown as '?'.
QString Shown(const QString& value) {
    // A file name's bytes that are not UTF-8 show as U+FFFD.
    QString text = ShownPath(value).left(60);
    if (text.size() == 60 && text.back().isHighSurrogate()) text.chop(1);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = u'?';
    if (value.size() > 60) text += QStringLiteral("...");
    return u'"' + text + u'"';
}

bool AllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Each option's value checked and stored; the error names the option and what it accepts.
QString TakeValue(TCliOptions& o, const QString& name, const QString& value) {
    if (name == u"--date") {
        static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QDate date = shape.match(value).hasMatch() ? QDate::fromString(value, Qt::ISODate) : QDate();
        if (!date.isValid() || date < kFirstDate || date > kLastDate)
            return TCli::tr(
                       "--date: %1 is not accepted; it takes a date YYYY-MM-DD from 1601-01-01 to 9999-12-31")
                .arg(Shown(value));
        o.Date = date;
    } else if (name == u"--amount" || name == u"--interest") {
        const ParsedNumber parsed = ParseFieldNumber(value, name);
        if (!parsed.ok()) return parsed.error;
        // Leading zeros go before the value reaches the report, which prints it as given, or the form's
        // field, which holds 32767 characters and would cut 40000 zeros and a 2 down to zeros.
        QString digits = value;
        while (digits.size() > 1 && digits.front() == u'0')
            digits.remove(0, 1);
        (name == u"--amount" ? o.Amount : o.Interest) = digits;
    } else if (name == u"--period") {
        for (int i = 0; i < 5; ++i) {
            const QString item = PeriodText(PaymentPeriod(i));
            if (value.compare(item, Qt::CaseInsensitive) == 0 || value == QString::number(i)) o.Period = item;
        }
        if (!o.Period)
            return TCli::tr(
                       "--period: %1 is not accepted; it takes Diario, Semanal, Quincenal, Mensual or Anual "
                       "(any case), or their numbers 0 to 4")
                .arg(Shown(value));
    } else if (name == u"--term") {
        const int term = AllDigits(value) && value.size() <= 2 ? value.toInt() : 0;
        if (term < 1 || term > 30)
            return TCli::tr("--term: %1 is not accepted; it takes a whole number of payments from 1 to 30")
                .arg(Shown(value));
        o.Term = term;
    } else if (name == u"--report") {
        const QString kind = value.toLower();
        if (kind == u"amortization")
            o.Report = TReportChoice::Amortization;
        else if (kind == u"auto-paging")
            o.Report = TReportChoice::AutoPaging;
        else if (kind == u"millimetre")
            o.Report = TReportChoice::Millimetre;
        else
            return TCli::tr("--report: %1 is not accepted; it takes amortization, auto-paging or millimetre")
                .arg(Shown(value));
    } else if (name == u"--zoom") {
        static const std::array<int, 5> steps = {60, 70, 80, 90, 100};
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (value == QString::number(steps[i])) o.ZoomIndex = int(i);
        if (!o.ZoomIndex)
            return TCli::tr("--zoom: %1 is not accepted; it takes 60, 70, 80, 90 or 100").arg(Shown(value));
    } else if (name == u"--jobs") {
        const int jobs = AllDigits(value) && value.size() <= 3 ? value.toInt() : 0;
        if (jobs < 1 || jobs > kMaxJobs)
            return TCli::tr("--jobs: %1 is not accepted; it takes a whole number from 1 to %2")
                .arg(Shown(value))
                .arg(kMaxJobs);
        o.Jobs = jobs;
    } else if (name == u"--shard") {
        TShard shard;
        QString error;
        if (!ParseShard(value, shard, error)) return QStringLiteral("--shard: ") + error;
        o.Shard = shard;
    } else {
        if (value.isEmpty()) {
            if (name == u"--printer")
                return TCli::tr("--printer: the value is empty; it takes a printer queue name");
            if (name == u"--png") return TCli::tr("--png: the value is empty; it takes a folder");
            if (name == u"--out") return TCli::tr("--out: the value is empty; it takes a folder");
            return TCli::tr("%1: the value is empty; it takes a file name").arg(name);
        }
        if (name == u"--pdf")
            o.Pdf = value;
        else if (name == u"--png")
            o.PngDir = value;
        else if (name == u"--csv")
            o.Csv = value;
        else if (name == u"--batch")
            o.Batch = value;
        else if (name == u"--out")
            o.OutDir = value;
        else
            o.Printer = value;
    }
    return {};
}

// A batch takes its loans from its list and writes its own files: the single loan's options and
// outputs have no place beside it, and the batch's own options none without it.
QString CheckBatchCombinations(const TCliOptions& o) {
    if (o.Batch.isEmpty()) {
        if (!o.OutDir.isEmpty() || o.Jobs || o.Shard || o.CsvToo || o.Resume)
            return TCli::tr("--out, --jobs, --shard, --csv-too and --resume belong to --batch; "
                            "give --batch FILE as well");
        return {};
    }
    if (o.OutDir.isEmpty()) return TCli::tr("--batch needs --out DIR, the folder its files go into");
    if (o.Date || o.Amount || o.Interest || o.Period || o.Term || o.Report != TReportChoice::Amortization ||
        o.Preview || !o.Pdf.isEmpty() || !o.PngDir.isEmpty() || !o.Csv.isEmpty() || !o.Printer.isEmpty() ||
        o.Dump || o.ZoomIndex)
        return TCli::tr("--batch takes every loan from its list; it cannot be combined with --date, "
                        "--amount, --interest, --period, --term, --report, --preview, --pdf, --png, --zoom, "
                        "--csv, --printer or --dump");
    return {};
}

QString CheckCombinations(const TCliOptions& o) {
    if (QString error = CheckBatchCombinations(o); !error.isEmpty()) return error;
    if (o.Dump &&
        (o.Preview || !o.Pdf.isEmpty() || !o.PngDir.isEmpty() || !o.Csv.isEmpty() || !o.Printer.isEmpty()))
        return TCli::tr("--dump prints the recorded commands instead of showing or printing the report; it "
                        "cannot be combined with --preview, --pdf, --png, --csv or --printer");
    if (o.Run.PdfUa && o.Pdf.isEmpty() && o.Batch.isEmpty())
        return TCli::tr("--pdf-ua makes the file of --pdf accessible; give --pdf FILE as well");
    if (o.ZoomIndex && o.PngDir.isEmpty())
        return TCli::tr("--zoom sets the zoom of --png; give --png DIR as well");
    if (!o.Pdf.isEmpty() && !o.Printer.isEmpty())
        return TCli::tr("--pdf and --printer both say where the report prints; give one of them");
    if (o.Preview && o.HasOutput())
        return TCli::tr("--preview opens the preview window; it cannot be combined with --pdf, --png, "
                        "--csv or --printer");
    if (!o.Csv.isEmpty() && o.Report != TReportChoice::Amortization)
        return TCli::tr("--csv writes the amortization schedule's rows; it needs --report amortization");
    return {};
}

bool HasDisplay() {
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString qpa = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (qpa.isEmpty()) return x11 || wayland;
    if (qpa.startsWith(u"offscreen") || qpa.startsWith(u"minimal")) return false;
    if (qpa.startsWith(u"xcb")) return x11;
    if (qpa.startsWith(u"wayland")) return wayland;
    return true; // a platform of its own (eglfs, vnc, ...) brings its own screen
}

bool OffscreenPluginAvailable() {
    QStringList roots{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    roots += qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    for (const QString& root : roots) {
        if (!QDir(root + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("*qoffscreen*")}, QDir::Files)
                 .isEmpty())
            return true;
    }
    return false;
}

void Err(const QString& text) {
    QTextStream err(stderr);
    err << kProgram << ": " << text << Qt::endl;
}

// While the application starts, a fatal message from Qt means that no platform plugin could start: a
// DISPLAY with no server behind it, an unknown QT_QPA_PLATFORM, a Wayland socket that is gone. Qt would
// abort(); the program ends here instead, with exit code 3 and a message that says what to do. Qt's
// warnings (which tell why) pass on as they come. The message is made beforehand, in the user's
// language, while the translators are there.
class StartupGuard {
public:
    static void Install(QString message) {
        message_ = std::move(message);
        previous_ = qInstallMessageHandler(&Handle);
    }
    static void Remove() { qInstallMessageHandler(previous_); }
    static QString Message() {
        const auto shown = [](const char* name) {
            return qEnvironmentVariableIsSet(name) ? Shown(qEnvironmentVariable(name)) : TCli::tr("unset");
        };
        return TCli::tr("the display cannot be opened (DISPLAY %1, QT_QPA_PLATFORM %2): no window can be "
                        "shown here; set DISPLAY to a running display, or use --pdf, --png, --csv or "
                        "--printer, which need none")
            .arg(shown("DISPLAY"), shown("QT_QPA_PLATFORM"));
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) {
            Err(message_);
            std::_Exit(kExitNoDisplay);
        }
        if (previous_) previous_(type, context, text);
    }
    static inline QtMessageHandler previous_ = nullptr;
    static inline QString message_;
};

void Out(const QString& text) {
    QTextStream out(stdout);
    out << text << Qt::endl;
}

// Writes all of data to standard output; a write that fails (a full disk) is told. A reader that
// stopped reading (`--dump | head`) is not: it has what it wanted, and the run ends quietly.
bool WriteStandardOutput(const QByteArray& data) {
    std::fflush(stdout);
    TOutputFile out(DescriptorOutput(STDOUT_FILENO, TCli::tr("standard output")));
    if (!out.Open() || !out.Write(data) || !out.Commit()) {
        if (out.ErrorNumber() != EPIPE) Err(out.Error());
        return false;
    }
    return true;
}

int UsageError(const QString& text) {
    Err(text);
    Err(TCli::tr("try '%1 --help'").arg(QLatin1String(kProgram)));
    return kExitUsage;
}

// The Qt platform of a run nobody watches: every message goes to stderr and is kept, so the run's
// outcome can tell that something went wrong.
class TUnattendedPlatform : public TQtPlatform {
public:
    TUnattendedPlatform() { SetInteractive(false); }
    void ShowMessage(const QString& text) override {
        Messages << text;
        Err(Shown(text).replace(u'\n', u' '));
    }
    // A message naming the temporary file the printer writes names the file asked for instead.
    QString Shown(QString text) const {
        if (!TemporaryPdf.isEmpty()) text.replace(TemporaryPdf, ShownPdf);
        return text;
    }
    QStringList Messages;
    QString TemporaryPdf, ShownPdf;
};

// Page images a run left that this run did not write: page-N.png above the run's page count. A folder
// holding pages of two runs would pass the old ones off as this run's.
void RemoveOlderPages(const QString& folder, int pageCount) {
    static const QRegularExpression page(QStringLiteral("^page-([1-9][0-9]{0,8})\\.png$"));
    DIR* dir = opendir(NativePath(folder).constData());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const QRegularExpressionMatch match = page.match(QString::fromLatin1(entry->d_name));
        struct stat st {};
        if (match.hasMatch() && match.captured(1).toInt() > pageCount &&
            fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Makes the folder and every missing one above it; `made` lists those made here, outermost first, for
// a failed run to remove again. False with the system's error.
bool MakeFolders(const QByteArray& path, QList<QByteArray>& made, int& error) {
    QByteArray current = path;
    while (current.size() > 1 && current.endsWith('/'))
        current.chop(1);
    QList<QByteArray> missing;
    struct stat st {};
    while (stat(current.constData(), &st) != 0) {
        if (errno != ENOENT) {
            error = errno;
            return false;
        }
        missing.prepend(current);
        const qsizetype slash = current.lastIndexOf('/');
        if (slash <= 0) break;
        current = current.left(slash);
    }
    for (const QByteArray& folder : missing) {
        if (mkdir(folder.constData(), 0777) == 0)
            made << folder;
        else if (errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    if (stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = errno ? errno : ENOTDIR;
        return false;
    }
    return true;
}

// An output option's target: "-" is standard output, as for other command-line tools.
TOutputTarget OutputTarget(const QString& value) {
    if (value == u"-") return DescriptorOutput(STDOUT_FILENO, TCli::tr("standard output"));
    return ResolveOutput(value);
}

// The report run with the preview replaced by the file outputs. Every output is written aside and put in
// place only once the whole run has succeeded, so a failed run leaves each file as it was.
// sampleNote: printed with the PDF's path when the run stands in for a form that cannot open.
int RunUnattended(const TCliOptions& o, const QString& sampleNote) {
    TUnattendedPlatform platform;
    SetCurrentPlatform(&platform);
    struct TUninstall {
        ~TUninstall() { SetCurrentPlatform(nullptr); }
    } uninstall;

    if (!o.Printer.isEmpty() && !platform.QtPrinter().SelectPrinter(o.Printer)) {
        const QStringList queues = QPrinterInfo::availablePrinterNames();
        return UsageError(TCli::tr("--printer: there is no printer queue named %1 (%2)")
                              .arg(Shown(o.Printer), queues.isEmpty()
                                                         ? TCli::tr("no queues are installed")
                                                         : TCli::tr("queues: %1").arg(queues.join(u", "))));
    }
    std::unique_ptr<TOutputFile> pdf, csv;
    if (!o.Pdf.isEmpty()) {
        // The printer writes the file by its name: a file of the output's own, put in place (or copied
        // into standard output) once everything is made.
        pdf = std::make_unique<TOutputFile>(OutputTarget(o.Pdf));
        if (!pdf->Open(TOutputFile::TFill::ByPath)) {
            Err(pdf->Error());
            return kExitFailed;
        }
        platform.QtPrinter().SelectPdfOutput();
        platform.QtPrinter().SetPdfFile(pdf->Path());
        platform.QtPrinter().SetPdfWorkFile(pdf->WritePath());
        platform.TemporaryPdf = pdf->WritePath();
        platform.ShownPdf = ShownPath(pdf->Path());
    }
    if (!o.Csv.isEmpty()) {
        csv = std::make_unique<TOutputFile>(OutputTarget(o.Csv));
        if (!csv->Open()) {
            Err(csv->Error());
            return kExitFailed;
        }
    }
    // The page folders made for this run go again when the run fails: they would hold nothing.
    struct TFoldersMade {
        QList<QByteArray> Paths;
        bool Keep = false;
        ~TFoldersMade() {
            for (qsizetype i = Paths.size() - 1; i >= 0 && !Keep; --i)
                rmdir(Paths[i].constData());
        }
    } foldersMade;
    if (!o.PngDir.isEmpty()) {
        int error = 0;
        if (!MakeFolders(NativePath(o.PngDir), foldersMade.Paths, error)) {
            Err(TCli::tr("--png: cannot make the folder %1: %2")
                    .arg(ShownPath(o.PngDir), qt_error_string(error)));
            return kExitFailed;
        }
    }

    TPageExportRequest request;
    request.PngDirectory = o.PngDir;
    request.Print = !o.Pdf.isEmpty() || !o.Printer.isEmpty();
    request.Dump = o.Dump;
    auto result = std::make_shared<TPageExportResult>();

    // The print object the form would hold, on this run's platform, with nobody there to answer a dialog
    // or read the printing-event demonstration messages.
    TKpPrintObject prn(&platform);
    ApplyStoredProperties(prn);
    ApplyUnattendedProperties(prn);
    ApplyRunOptions(prn, o.Run);
    request.ZoomIndex = o.ZoomIndex.value_or(int(prn.StartPercent));
    platform.SetPreviewFactory(
        [&] { return std::make_unique<TPageExportWindow>(platform.ScreenPixelsPerInch(), request, result); });

    QList<TScheduleRowText> rows;
    TReportHooks hooks;
    if (!o.Csv.isEmpty()) hooks.RowWritten = [&rows](const TScheduleRowText& row) { rows << row; };

    // The form's settings as it starts: landscape letter.
    TAppSettings settings;
    const TRunOutcome outcome = RunLoanReport(prn, o.Report, settings, LoanFieldsOf(o), hooks).Outcome;
    if (outcome == TRunOutcome::NotRun) {
        Err(TCli::tr("the report did not run: a field is empty"));
        return kExitFailed;
    }
    if (!result->Error.isEmpty()) Err(platform.Shown(result->Error));
    // The commands as recorded, even when the run then told of a fault: they are what a report writer
    // reads to find out why.
    if (o.Dump && result->Shown && !WriteStandardOutput(result->Dump.toUtf8())) return kExitFailed;
    if (outcome == TRunOutcome::Failed || !platform.Messages.isEmpty() || !result->Error.isEmpty() ||
        !result->Shown) {
        Err(TCli::tr("the report was not completed"));
        return kExitFailed;
    }
    if (pdf && QFileInfo(pdf->WritePath()).size() <= 0) {
        Err(TCli::tr("--pdf: %1 was not written").arg(ShownPath(pdf->Path())));
        return kExitFailed;
    }
    // A reader of standard output that stopped reading (`| head`) ends the run quietly: it has what
    // it wanted, and the exit code says the rest was not delivered.
    const auto failed = [](const TOutputFile& output) {
        if (output.ErrorNumber() != EPIPE) Err(output.Error());
        return kExitFailed;
    };
    if (csv && !csv->Write(ScheduleCsv(rows))) return failed(*csv);

    // Everything is made: each output goes into place.
    std::vector<TOutputFile*> outputs;
    if (pdf) outputs.push_back(pdf.get());
    if (csv) outputs.push_back(csv.get());
    for (const auto& page : result->Pages)
        outputs.push_back(page.get());
    for (TOutputFile* output : outputs) {
        if (!output->Finish()) return failed(*output);
    }
    for (TOutputFile* output : outputs) {
        if (!output->Commit()) return failed(*output);
    }
    foldersMade.Keep = true;
    if (!o.PngDir.isEmpty()) RemoveOlderPages(o.PngDir, int(result->Pages.size()));
    if (!sampleNote.isEmpty())
        Out(QStringLiteral("%1: %2 %3").arg(QLatin1String(kProgram), sampleNote, ShownPath(pdf->Path())));
    return kExitOk;
}

int RunWithForm(const TCliOptions& o) {
    TQtPlatform platform;
    SetCurrentPlatform(&platform);
    struct TUninstall {
        ~TUninstall() { SetCurrentPlatform(nullptr); }
    } uninstall;
    InstallQtPreviewWindow(platform);
    InstallQtProgressWindow(platform);

    TMainForm form;
    FillForm(form, o);
    TPrintBarForm::SetApplicationMainForm(&form);
    form.show();
    if (o.Preview) QTimer::singleShot(0, &form, [&form, &o] { form.Run(o.Report, LoanFieldsOf(o)); });
    const int code = QApplication::exec();
    TPrintBarForm::SetApplicationMainForm(nullptr);
    return code;
}

// Where the sample schedule goes: the current folder when it can be written. Elsewhere (the private
// temporary folder, else the temporary one) the name is made unique (created exclusively, so never
// through a symlink planted under a fixed name) and returned in placeholder too: it is removed when the
// run fails. Empty when no folder takes it; `tried` then names the folders tried besides the current
// one.
QString SamplePdfPath(QString& placeholder, QStringList& tried) {
    const QString here = QDir::currentPath();
    const QFileInfo folder(here);
    if (!here.isEmpty() && folder.isDir() && folder.isWritable())
        return QDir(here).filePath(QStringLiteral("vantrel-preview-sample.pdf"));
    for (const QString& candidate : {PrivateTemporaryFolder(), TemporaryFolder()}) {
        if (tried.contains(candidate)) continue;
        tried << candidate;
        QTemporaryFile file(QDir(candidate).filePath(QStringLiteral("vantrel-preview-sample-XXXXXX.pdf")));
        file.setAutoRemove(false);
        if (file.open()) {
            placeholder = file.fileName();
            return placeholder;
        }
    }
    return {};
}

} // namespace

TCliParse ParseCommandLine(const QStringList& arguments) {
    TCliParse parse;
    TCliOptions& o = parse.Options;
    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(QStringList{QLatin1String(kProgram)} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            parse.Error = parser.errorText();
            return parse;
        }
        // Named as it was written: a word after one dash is read as letters, each an unknown option.
        for (const QString& argument : arguments) {
            if (argument.startsWith(u'-') && !argument.startsWith(QLatin1String("--")) &&
                argument.size() > 2 && argument.contains(unknown.front())) {
                parse.Error = TCli::tr("unknown option %1: options start with --").arg(Shown(argument));
                return parse;
            }
        }
        parse.Error = TCli::tr("unknown option %1").arg(Shown(QStringLiteral("--") + unknown.front()));
        return parse;
    }
    // The parser takes whatever follows an option as its value. One that starts with -- is far more likely
    // an option typed where the value was left out than a value: a file named so is given after "=".
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--") break;
        const TOptionInfo* option =
            argument.startsWith(QLatin1String("--")) ? FindOption(argument.mid(2)) : nullptr;
        if (!option || !option->ValueName) continue;
        const QString& value = arguments[++i];
        if (value.startsWith(QLatin1String("--"))) {
            parse.Error =
                TCli::tr("%1 needs a value; %2 after it is taken for an option (a value that starts "
                         "with -- is written %1=VALUE)")
                    .arg(argument, Shown(value));
            return parse;
        }
    }
    if (!parser.positionalArguments().isEmpty()) {
        parse.Error = TCli::tr("unexpected argument %1: options start with --")
                          .arg(Shown(parser.positionalArguments().front()));
        return parse;
    }
    // Each option once: a second value would silently win over the first.
    QStringList seen;
    for (QString name : parser.optionNames()) {
        if (name == u"h") name = QStringLiteral("help");
        if (seen.contains(name)) {
            parse.Error = TCli::tr("%1 is given twice").arg(QStringLiteral("--") + name);
            return parse;
        }
        seen << name;
    }
    for (const TOptionInfo& option : kOptions) {
        const QString name = QLatin1String(option.Name);
        if (!parser.isSet(name)) continue;
        const QString dashed = QStringLiteral("--") + name;
        if (!option.ValueName) {
            if (name == u"preview") o.Preview = true;
            if (name == u"dump") o.Dump = true;
            if (name == u"csv-too") o.CsvToo = true;
            if (name == u"resume") o.Resume = true;
            if (name == u"pdf-ua") o.Run.PdfUa = true;
            if (name == u"help") o.Help = true;
            if (name == u"version") o.Version = true;
            continue;
        }
        const QString value = parser.value(name);
        parse.Error = TakeValue(o, dashed, value);
        if (!parse.ok()) return parse;
    }
    parse.Error = CheckCombinations(o);
    return parse;
}

QString TakeLoanValue(TCliOptions& options, const QString& option, const QString& value) {
    static const QStringList loanOptions{QStringLiteral("--date"), QStringLiteral("--amount"),
                                         QStringLiteral("--interest"), QStringLiteral("--period"),
                                         QStringLiteral("--term")};
    if (!loanOptions.contains(option)) return TCli::tr("%1 is no loan option").arg(option);
    return TakeValue(options, option, value);
}

QString ShownValue(const QString& value) {
    return Shown(value);
}

QString MissingFields(const TCliOptions& options) {
    if (options.Report != TReportChoice::Amortization) return {};
    QStringList missing;
    if (!options.Amount) missing << QStringLiteral("--amount");
    if (!options.Interest) missing << QStringLiteral("--interest");
    if (!options.Period) missing << QStringLiteral("--period");
    if (missing.isEmpty()) return {};
    return TCli::tr("the amortization report needs --amount, --interest and --period; missing: %1")
        .arg(missing.join(u", "));
}

QString CheckOutputPaths(const TCliOptions& options) {
    const TOutputTarget pdf = options.Pdf.isEmpty() ? TOutputTarget() : OutputTarget(options.Pdf);
    const TOutputTarget csv = options.Csv.isEmpty() ? TOutputTarget() : OutputTarget(options.Csv);
    // Other failures (a symlink loop, a folder that cannot be written) are told when the file is opened.
    const auto checkFile = [](const char* option, const QString& path,
                              const TOutputTarget& target) -> QString {
        if (path.isEmpty()) return {};
        if (target.Errno == EISDIR)
            return TCli::tr("%1: %2 is a folder; it takes a file name")
                .arg(QLatin1String(option), Shown(path));
        if (target.Errno == ENOENT || target.Errno == ENOTDIR)
            return TCli::tr("%1: the folder of %2 does not exist").arg(QLatin1String(option), Shown(path));
        return {};
    };
    if (QString error = checkFile("--pdf", options.Pdf, pdf); !error.isEmpty()) return error;
    if (QString error = checkFile("--csv", options.Csv, csv); !error.isEmpty()) return error;
    // By the file they lead to, not by name: a symlink or a hard link to the other output is the same file.
    if (!options.Pdf.isEmpty() && !options.Csv.isEmpty() && SameOutput(pdf, csv))
        return TCli::tr("--pdf and --csv name the same file");
    if (!options.PngDir.isEmpty()) {
        struct stat folder {};
        const bool exists = stat(NativePath(options.PngDir).constData(), &folder) == 0;
        if (exists && !S_ISDIR(folder.st_mode))
            return TCli::tr("--png: %1 is a file; it takes a folder").arg(Shown(options.PngDir));
        // The page images of --png are replaced, and older ones removed: no other output may be one.
        static const QRegularExpression page(QStringLiteral("^page-[1-9][0-9]*\\.png$"));
        for (const auto& [option, path, target] :
             {std::tuple{"--pdf", options.Pdf, &pdf}, std::tuple{"--csv", options.Csv, &csv}}) {
            if (path.isEmpty() || !exists || target->Descriptor >= 0) continue;
            if (target->FolderDevice == folder.st_dev && target->FolderInode == folder.st_ino &&
                page.match(QString::fromLatin1(target->Name)).hasMatch())
                return TCli::tr("%1: %2 is one of the page images of --png")
                    .arg(QLatin1String(option), Shown(path));
        }
    }
    return {};
}

void FillSampleValues(TCliOptions& options) {
    if (!options.Amount) options.Amount = QStringLiteral("10000");
    if (!options.Interest) options.Interest = QStringLiteral("2");
    if (!options.Period) options.Period = QStringLiteral("Mensual");
    if (!options.Term) options.Term = 12;
}

TLoanFields LoanFieldsOf(const TCliOptions& options) {
    return LoanFields(options.Date.value_or(DefaultLoanDate()), options.Amount.value_or(QString()),
                      options.Interest.value_or(QString()), options.Period.value_or(QString()),
                      options.Term.value_or(1));
}

void FillForm(TMainForm& form, const TCliOptions& options) {
    if (options.Date) form.MonthCalendar1->setSelectedDate(*options.Date);
    if (options.Amount) form.LabeledEdit1->setText(*options.Amount);
    if (options.Interest) form.LabeledEdit2->setText(*options.Interest);
    if (options.Period) form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(*options.Period));
    if (options.Term) form.UpDown1->setValue(*options.Term);
}

QByteArray CsvText(const QList<QStringList>& records) {
    const auto field = [](const QString& text) {
        if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    };
    QString csv;
    for (const QStringList& fields : records) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << field(f);
        csv += quoted.join(u',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

QString IsoDate(const QDate& date) {
    if (!date.isValid()) return {};
    const int year = date.year();
    const QString yearText =
        year > 9999 ? u'+' + QString::number(year) : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3")
        .arg(yearText)
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QByteArray ScheduleCsv(const QList<TScheduleRowText>& rows) {
    const QString point = QStringLiteral(".");
    QList<QStringList> records{{QStringLiteral("Fecha"), QStringLiteral("Cuota"), QStringLiteral("Capital"),
                                QStringLiteral("Interes"), QStringLiteral("Saldo")}};
    for (const TScheduleRowText& row : rows) {
        const ScheduleRow& v = row.Values;
        records << QStringList{v.date ? IsoDate(*v.date) : QString(), NumberText(v.instalment, point),
                               NumberText(v.capital, point), NumberText(v.interest, point),
                               NumberText(v.balance, point)};
    }
    return CsvText(records);
}

QString UsageText() {
    QCommandLineParser parser;
    AddOptions(parser);
    parser.setApplicationDescription(
        TCli::tr("Opens the loan amortization form, filled with the values given. With an output option\n"
                 "the report is made at once, with no display and no dialog."));
    return parser.helpText() + u'\n' +
           TCli::tr(
               "The amortization report needs --amount, --interest and --period when it runs at once.\n"
               "Outputs are put in place only when the whole run succeeds: a failed run leaves every file\n"
               "as it was. Devices and FIFOs are written into as they stand; standard output (- or\n"
               "/dev/stdout) and other open descriptors (/dev/fd/N) as they are open, so >> appends.\n"
               "Without a display and without an output option, a sample schedule is written to a PDF\n"
               "file and its path is printed. --dump prints the recorded commands, page by page, to\n"
               "standard output.\n"
               "\n"
               "Exit codes: 0 done; 1 the report or an output failed, or the reader of standard output\n"
               "stopped early (told by nothing else); 2 a bad option, nothing written; 3 no display for\n"
               "what was asked.\n");
}

QString VersionText() {
    return QStringLiteral("%1 %2").arg(QLatin1String(kProgram), QLatin1String(LibraryVersion()));
}

namespace {

// What the command line decided before the application starts.
struct TCliDecision {
    TCliOptions Options;
    bool Unattended = false; // no window: the outputs, or the sample schedule
    bool Sample = false;     // no display and no output: the sample schedule into a PDF file
    QString NoDisplayMessage;
};

// Reads and checks the options. Returns an exit code when the program ends here (help, version, a bad
// option), nothing when the run goes on.
std::optional<int> Decide(const QStringList& arguments, TCliDecision& decision) {
    const TCliParse parse = ParseCommandLine(arguments);
    if (!parse.ok()) return UsageError(parse.Error);
    TCliOptions& o = decision.Options;
    o = parse.Options;
    if (o.Help) {
        QTextStream(stdout) << UsageText();
        return kExitOk;
    }
    if (o.Version) {
        Out(VersionText());
        return kExitOk;
    }

    const bool display = HasDisplay();
    decision.Unattended = o.HasOutput() || !display;
    decision.Sample = !o.HasOutput() && !display;
    if (decision.Sample) {
        if (o.Preview) {
            Err(TCli::tr("--preview opens a window, and no display was found (set DISPLAY); "
                         "--pdf, --png, --csv and --printer need none"));
            return kExitNoDisplay;
        }
        FillSampleValues(o);
    }
    if ((o.HasOutput() || o.Preview || decision.Sample) && o.Batch.isEmpty()) {
        if (const QString missing = MissingFields(o); !missing.isEmpty()) return UsageError(missing);
    }
    if (const QString error = CheckOutputPaths(o); !error.isEmpty()) return UsageError(error);

    // Runs nobody watches need no display: they draw offscreen, the same wherever they run, whatever
    // DISPLAY or QT_QPA_PLATFORM say (a stale DISPLAY or an unknown platform would end them).
    if (decision.Unattended) {
        if (OffscreenPluginAvailable())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (!display) {
            Err(TCli::tr("no display was found (set DISPLAY) and Qt's offscreen platform plugin is not "
                         "installed, so nothing can be drawn"));
            return kExitNoDisplay;
        }
    }
    decision.NoDisplayMessage = StartupGuard::Message();
    return std::nullopt;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
    // Every byte of a file name is kept: a name that is not UTF-8 still names its own file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DecodeNativePath(QByteArray(argv[i]));

    // A reader that goes away shows as EPIPE on the write, so the run can end quietly and remove what
    // it had begun, instead of dying of SIGPIPE part way.
    std::signal(SIGPIPE, SIG_IGN);
    // A TMPDIR that names no folder counts as unset, as for the C library's temporary files: Qt would
    // otherwise take the root folder for its temporary folder and make its runtime folder there.
    if (const QByteArray tmp = qgetenv("TMPDIR"); !tmp.isEmpty() && NativePath(TemporaryFolder()) != tmp)
        qunsetenv("TMPDIR");

    // Qt sees only the program name: every option is ours.
    static char fallbackName[] = "vantrel-preview";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};

    // The options are read under a core application of their own: the platform the widgets' application
    // starts on depends on them, and their messages need the translators an application holds.
    TCliDecision decision;
    {
        QCoreApplication core(qtArgc, qtArgv);
        QCoreApplication::setApplicationName(QLatin1String(kProgram));
        InstallTranslators();
        if (const std::optional<int> code = Decide(arguments, decision)) return *code;
    }
    TCliOptions& o = decision.Options;

    StartupGuard::Install(decision.NoDisplayMessage);
    QApplication app(qtArgc, qtArgv);
    StartupGuard::Remove();
    InstallTranslators();
    InstallWidgetTextDump();
    QApplication::setApplicationName(QLatin1String(kProgram));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel Preview"));
    QApplication::setApplicationVersion(QLatin1String(LibraryVersion()));

    // The unique name made for the sample is not left behind empty, however the run ends.
    QString samplePlaceholder;
    struct TRemoveEmpty {
        const QString& Path;
        ~TRemoveEmpty() {
            if (!Path.isEmpty() && QFileInfo(Path).isFile() && QFileInfo(Path).size() == 0)
                QFile::remove(Path);
        }
    } removeEmptySample{samplePlaceholder};
    QString sampleNote;
    if (decision.Sample) {
        QStringList tried;
        o.Pdf = SamplePdfPath(samplePlaceholder, tried);
        if (o.Pdf.isEmpty()) {
            QStringList shown;
            for (const QString& folder : tried)
                shown << ShownPath(folder);
            Err(TCli::tr("no display was found (set DISPLAY), and no folder takes the sample schedule: "
                         "neither the current one nor %1")
                    .arg(shown.join(TCli::tr(" nor "))));
            return kExitFailed;
        }
        sampleNote = TCli::tr("no display found, so the form cannot open; wrote a sample schedule to");
    }

    if (!decision.Unattended) return RunWithForm(o);
    if (!o.Batch.isEmpty()) return RunBatch(o);
    return RunUnattended(o, sampleNote);
}

} // namespace vantrel
