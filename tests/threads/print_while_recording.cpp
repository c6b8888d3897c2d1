// SPDX-License-Identifier: MIT
// Printing while recording: a run that only prints sends its finished pages to the printer on a second
// thread, and writes its page totals when the job ends. Each report here is printed both ways (the
// property cleared: after recording, as before) and the two files must read and look the same to
// poppler's tools: `pdftotext -layout` of the whole file, and every page rendered by `pdftoppm`. The
// cases cover page numbers left, centred and right, with and without the total, tagged and not, a long
// table, drawings, a printing event set after Start (which prints the usual way), and a run aborted
// while it prints (the file keeps what it held). scripts/test.sh runs this program under
// ThreadSanitizer too.
// Usage: print_while_recording [FOLDER]   (the files go into FOLDER, by default a temporary one)
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vantrel;

namespace {

using TReport = std::function<void(TKpPrintObject&)>;

int failures = 0;

void Fail(const QString& what) {
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
    ++failures;
}

// Twelve pages (so the total has two digits and its width moves a centred or right-aligned number) with
// the page number as `alignment` says.
TReport Numbered(int alignment, bool total, bool tagged) {
    return [=](TKpPrintObject& prn) {
        prn.Title = QStringLiteral("Numbered");
        prn.PdfTagged = tagged;
        prn.PrintPageNumbers = true;
        prn.PageTotalSeparator = QStringLiteral(" de ");
        prn.Start();
        prn.SetFontInformation(QStringLiteral("Arial"), 11, 0);
        prn.SetPageNumberInformation(10.2f, QStringLiteral("Página %d"), Word(alignment), total,
                                     QStringLiteral("Times New Roman"), 9, fsItalic);
        prn.SetFooterInformation(1, 10.5f, QStringLiteral("Pie de página"), 1, QStringLiteral("Arial"), 8, 0);
        for (int page = 1; page <= 12; ++page) {
            if (page > 1) prn.NewPage();
            prn.SetFontInformation(QStringLiteral("Arial"), 14, fsBold);
            prn.WriteLineCenter(1.0f, QStringLiteral("Sección %1").arg(page));
            prn.SetFontInformation(QStringLiteral("Times New Roman"), 11, 0);
            for (int line = 0; line < 20; ++line)
                prn.WriteLine(1.0f, -1, QStringLiteral("Línea %1 de la sección %2").arg(line + 1).arg(page));
            // Drawn after the number's place in the page: it must stay as it is.
            prn.SetPenColor(clNavy);
            prn.DrawBoxShaded(1.0f, 8.0f, 7.5f, 9.0f, 2, 220);
        }
        prn.Quit();
    };
}

// A table of rows over several pages with a framed header, a footer, page numbers with the total and
// automatic paging.
void Tabular(TKpPrintObject& prn) {
    prn.Title = QStringLiteral("Tabular");
    prn.PrintPageNumbers = true;
    prn.Start();
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 10, 0);
    prn.SetMargins(0.5f, 10.5f, 0.5f, 8.0f);
    prn.SetHeaderDimensions(0.5f, 0.4f, 8.0f, 0.9f, true, 2, 230);
    prn.SetHeaderInformation(1, 0.5f, QStringLiteral("Stock by warehouse"), 1, QStringLiteral("Arial"), 14,
                             fsBold);
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Page %d"), 2, true, QStringLiteral("Arial"), 8, 0);
    prn.SetDetailTopBottom(1.1f, 9.9f);
    prn.CreateColumn(1, 0.5f, 1.0f);
    prn.CreateColumn(2, 1.5f, 3.5f);
    prn.CreateColumn(3, 5.0f, 1.5f);
    prn.SetAutoPaging(true);
    prn.SetTopOfPage();
    for (int row = 1; row <= 700; ++row) {
        prn.NextLine();
        prn.WriteLineColumn(1, -2, QString::number(row));
        prn.WriteLineColumn(2, -2, QStringLiteral("Item %1, size %2").arg(row * 7 % 113).arg(row % 9));
        prn.WriteLineColumnRight(3, -2, QString::number(row * 1234.5, 'f', 2));
    }
    prn.Quit();
}

// Prints `report` on `platform` into `pdf`, while recording or after it.
void Print(TQtPlatform& platform, const TReport& report, const QString& pdf, bool whileRecording,
           const std::function<void(TKpPrintObject&)>& afterStart = {}) {
    platform.QtPrinter().SetPdfFile(pdf);
    TKpPrintObject prn(&platform);
    prn.Preview = false;
    prn.ShowPrintDialog = false;
    prn.ShowProgress = false;
    prn.PrintWhileRecording = whileRecording;
    prn.SetErrorHandler([&](const QString& text) { Fail(QStringLiteral("%1: %2").arg(pdf, text)); });
    if (afterStart) prn.AfterNewPage = [&](TKpPrintObject* p) { afterStart(*p); };
    report(prn);
}

QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        Fail(QStringLiteral("%1 %2 did not run").arg(program, arguments.join(u' ')));
        return {};
    }
    return process.readAllStandardOutput();
}

// Every page of the file as poppler renders it, one after another.
QByteArray Pixels(const QString& pdf, const QDir& folder) {
    const QString prefix = folder.filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral("-px"));
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), pdf, prefix});
    QByteArray all;
    QStringList pages = folder.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.ppm")});
    pages.sort();
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        if (file.open(QIODevice::ReadOnly)) all += file.readAll();
        file.remove();
    }
    return all;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A report printed both ways; checked once every report is printed (the checks start poppler's tools as
// processes, which ThreadSanitizer follows badly while threads run).
struct TPair {
    QString Name, During, After;
    bool Piped;
};
std::vector<TPair> pairs;

// Prints the report both ways; `piped` says whether the first file should have been printed while
// recording (its numbered pages then hold their content in parts).
void PrintBothWays(const QString& name, const TReport& report, const QDir& folder, bool piped,
                   const std::function<void(TKpPrintObject&)>& afterStart = {}) {
    TQtPlatform platform;
    platform.SetInteractive(false);
    platform.QtPrinter().SelectPdfOutput();
    const QString during = folder.filePath(name + QStringLiteral("-during.pdf"));
    const QString after = folder.filePath(name + QStringLiteral("-after.pdf"));
    Print(platform, report, during, true, afterStart);
    Print(platform, report, after, false, afterStart);
    pairs.push_back({name, during, after, piped});
}

// The two files read and look the same to poppler's tools.
void Compare(const TPair& pair, const QDir& folder) {
    const QString& name = pair.Name;
    const bool parts = Bytes(pair.During).contains("/Contents [");
    if (parts != pair.Piped)
        Fail(QStringLiteral("%1: the file was %2 printed while recording").arg(name, parts ? "" : "not"));
    const QByteArray text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pair.During, QStringLiteral("-")});
    if (text.isEmpty() || text != Run(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), pair.After, QStringLiteral("-")}))
        Fail(name + QStringLiteral(": the text differs"));
    const QByteArray pixels = Pixels(pair.During, folder);
    if (pixels.isEmpty() || pixels != Pixels(pair.After, folder))
        Fail(name + QStringLiteral(": the pages look different"));
    Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pair.During});
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "print_while_recording: cannot make the folder %s\n", qPrintable(folder.path()));
        return 2;
    }

    for (int alignment = 0; alignment <= 2; ++alignment)
        for (const bool total : {true, false})
            for (const bool tagged : {false, true})
                PrintBothWays(QStringLiteral("numbered-%1-%2-%3")
                                  .arg(alignment)
                                  .arg(total ? "total" : "alone")
                                  .arg(tagged ? "tagged" : "plain"),
                              Numbered(alignment, total, tagged), folder, total);
    PrintBothWays(QStringLiteral("tabular"), Tabular, folder, true);
    // A printing event the caller sets during the run: it fires, so the pages are printed after all.
    int fired = 0;
    PrintBothWays(QStringLiteral("event"), Numbered(1, true, false), folder, false,
                  [&](TKpPrintObject& prn) { prn.AfterPrint = [&](TKpPrintObject*) { ++fired; }; });
    if (fired != 2) Fail(QStringLiteral("AfterPrint set during the run fired %1 times, not 2").arg(fired));

    // A run aborted while it prints: the file keeps what it held, and nothing is left beside it.
    {
        TQtPlatform platform;
        platform.SetInteractive(false);
        platform.QtPrinter().SelectPdfOutput();
        const QString kept = folder.filePath(QStringLiteral("kept.pdf"));
        QFile file(kept);
        if (!file.open(QIODevice::WriteOnly) || file.write("what was there") != 14)
            Fail("cannot write kept.pdf");
        file.close();
        const QStringList before = folder.entryList(QDir::Files);
        platform.QtPrinter().SetPdfFile(kept);
        TKpPrintObject prn(&platform);
        prn.Preview = false;
        prn.ShowPrintDialog = false;
        prn.ShowProgress = false;
        prn.Start();
        for (int page = 1; page <= 30; ++page) {
            if (page > 1) prn.NewPage();
            prn.WriteLine(1.0f, 1.0f, QStringLiteral("Page %1").arg(page));
        }
        prn.Abort();
        if (Bytes(kept) != "what was there") Fail(QStringLiteral("an aborted run changed the file"));
        if (folder.entryList(QDir::Files) != before)
            Fail(QStringLiteral("an aborted run left a file behind"));
    }

    for (const TPair& pair : pairs)
        Compare(pair, folder);

    if (failures == 0) std::printf("PASS: reports printed while recording read and look as printed after\n");
    return failures == 0 ? 0 : 1;
}
