// print_report: prints a report (three pages unless told) through the print object, on the default
// printer, a named queue or a PDF file; the printing scripts drive it. With --preview the report opens in
// the real preview window and is printed from there by whoever uses the window.
// Usage: print_report [--printer NAME | --pdf FILE] [--title|--job-title TITLE] [--hold FILE] [--pages N]
//                     [--page-number-align 0|1|2] [--preview] [--no-print-dialog] [--slow-print MS]
//                     [--start-zoom 0..4]
// --job-title is --title under another name: Qt's X11 platform takes --title for itself.
// --hold: once the last page is drawn and before the job is handed over, prints "holding" and waits
// (up to a minute) for FILE to exist, so a script can change the printing system under a running job.
// --pages: the report's number of pages (1 to 100000). --page-number-align: the page number "Page %d of
// <pages>" at the left margin, centred or at the right margin (centred unless told).
// --preview: the preview window, the printing window and every dialog and message are shown; the
// printing events and the messages are written to stdout as they come ("BeforePrint", "AfterPrint",
// "message: TEXT"). --no-print-dialog: prints without asking for the page range. --slow-print: each
// page printed, or saved from the preview as PDF, waits MS milliseconds before pending events run, so
// a person (or a script) has time to stop a long job. --start-zoom: the zoom step the preview opens at
// (0 is "60 %", 4 "100 %", the default).
// Its texts, the library's and Qt's, follow the user's language. With VANTREL_WIDGET_TEXTS set, SIGUSR1
// writes the texts of its windows to that file (see app/widget_texts.h).
// Prints "printed on: DESTINATION" and exits 0 when the job went through; 1 when the run showed a
// message (the message goes to stderr); 2 for bad arguments. With --preview: 0 once the window closed.
#include "app/widget_texts.h"
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/translation.h>
#include <vantrel/preview/preview_window.h>
#include <vantrel/preview/progress_window.h>
#include <vantrel/print/print_object.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTextStream>
#include <QThread>
#include <QTranslator>

using namespace vantrel;

namespace {

// The Qt platform, remembering every message the run shows (and telling it on stdout when asked).
class TToolPlatform : public TQtPlatform {
public:
    QStringList Messages;
    bool EchoMessages = false;
    int SlowPrintMs = 0;
    void ShowMessage(const QString& text) override {
        Messages << text;
        if (EchoMessages) QTextStream(stdout) << "message: " << text << Qt::endl;
        TQtPlatform::ShowMessage(text);
    }
    // Called once for every printed or saved page.
    void ProcessMessages() override {
        if (SlowPrintMs > 0 && (QtPrinter().Printing() || Saving()))
            QThread::msleep(std::uint32_t(SlowPrintMs));
        TQtPlatform::ProcessMessages();
    }

private:
    static bool Saving() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (const auto* preview = dynamic_cast<const TPreviewForm*>(window);
                preview && preview->SavingPdf())
                return true;
        return false;
    }
};

struct TReportOptions {
    int Pages = 3;
    Word PageNumberAlign = 1;
    bool Preview = false;
    bool PrintDialog = true;
    int SlowPrintMs = 0;
    int StartZoom = P6_Full;
};

void BuildReport(TKpPrintObject& prn, const TReportOptions& options) {
    prn.Start();
    prn.SetPageNumberInformation(10.0f, QStringLiteral("Page %d"), options.PageNumberAlign, true,
                                 QStringLiteral("Arial"), 10, 0);
    for (int page = 1; page <= options.Pages; ++page) {
        if (page > 1) prn.NewPage();
        prn.SetFontInformation(QStringLiteral("Times New Roman"), 16, fsBold);
        prn.WriteLineCenter(1.5f, QStringLiteral("Vantrel print test"));
        prn.SetFontInformation(QStringLiteral("Times New Roman"), 11, 0);
        for (int line = 1; line <= 5; ++line)
            prn.WriteLine(1.0f, -1.0f, QStringLiteral("Body line %1 of sheet %2").arg(line).arg(page));
        prn.DrawBox(1.0f, 4.0f, 7.5f, 5.0f, 3);
    }
    prn.Quit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // As a program using the library does: its texts and Qt's in the user's language.
    InstallLibraryTranslator();
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    InstallWidgetTextDump();
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString printer, pdf, hold, title = QStringLiteral("Vantrel print test");
    TReportOptions options;
    const QStringList args = QCoreApplication::arguments().mid(1);
    const auto usage = [&err] {
        err << "usage: print_report [--printer NAME | --pdf FILE] [--title TITLE] [--hold FILE] [--pages N]"
               " [--page-number-align 0|1|2] [--preview] [--no-print-dialog] [--slow-print MS]"
               " [--start-zoom 0..4]"
            << Qt::endl;
        return 2;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--preview") {
            options.Preview = true;
            continue;
        }
        if (arg == u"--no-print-dialog") {
            options.PrintDialog = false;
            continue;
        }
        if (i + 1 >= args.size()) return usage();
        const QString& value = args[++i];
        bool ok = true;
        if (arg == u"--printer")
            printer = value;
        else if (arg == u"--pdf")
            pdf = value;
        else if (arg == u"--title" || arg == u"--job-title")
            title = value;
        else if (arg == u"--hold")
            hold = value;
        else if (arg == u"--pages")
            options.Pages = value.toInt(&ok);
        else if (arg == u"--page-number-align")
            options.PageNumberAlign = Word(value.toUShort(&ok));
        else if (arg == u"--slow-print")
            options.SlowPrintMs = value.toInt(&ok);
        else if (arg == u"--start-zoom")
            options.StartZoom = value.toInt(&ok);
        else
            return usage();
        if (!ok || options.Pages < 1 || options.Pages > 100000 || options.PageNumberAlign > 2 ||
            options.SlowPrintMs < 0 || options.SlowPrintMs > 10000 || options.StartZoom < P2_Sixty ||
            options.StartZoom > P6_Full)
            return usage();
    }

    TToolPlatform platform;
    platform.SetInteractive(options.Preview);
    platform.EchoMessages = options.Preview;
    platform.SlowPrintMs = options.SlowPrintMs;
    InstallQtProgressWindow(platform);
    if (options.Preview) InstallQtPreviewWindow(platform);
    SetCurrentPlatform(&platform);
    if (!printer.isEmpty() && !platform.QtPrinter().SelectPrinter(printer)) {
        err << "print_report: there is no printer queue named " << printer << Qt::endl;
        return 2;
    }
    if (!pdf.isEmpty()) {
        platform.QtPrinter().SelectPdfOutput();
        platform.QtPrinter().SetPdfFile(QFileInfo(pdf).absoluteFilePath());
    }

    int status = 0;
    {
        TKpPrintObject prn;
        prn.Title = title;
        prn.Preview = options.Preview;
        prn.ShowProgress = true;
        prn.ShowCancelBtn = true;
        prn.PrintPageNumbers = true;
        prn.Orientation = poPortrait;
        prn.PaperSize = PAPER_LETTER;
        prn.StartPercent = Percentages(options.StartZoom);
        // The print dialog of a headless platform answers all pages without showing itself.
        prn.ShowPrintDialog = options.PrintDialog;
        if (options.Preview) {
            prn.BeforePrint = [&out](TKpPrintObject*) { out << "BeforePrint" << Qt::endl; };
            prn.AfterPrint = [&out](TKpPrintObject*) { out << "AfterPrint" << Qt::endl; };
        }
        if (!hold.isEmpty()) {
            prn.OnLastPage = [&out, &hold](TKpPrintObject*) {
                out << "holding" << Qt::endl;
                QElapsedTimer waited;
                waited.start();
                while (!QFileInfo::exists(hold) && waited.elapsed() < 60000)
                    QThread::msleep(50);
            };
        }
        BuildReport(prn, options);
        // The printer's name is the PDF file's path while it prints to one; read it with the job's title.
        platform.QtPrinter().Title = title;
        out << "printed on: " << platform.Printer().Name() << Qt::endl;
        if (!platform.Messages.isEmpty() && !options.Preview) status = 1;
    }
    SetCurrentPlatform(nullptr);
    return status;
}
