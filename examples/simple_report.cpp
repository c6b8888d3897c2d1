// SPDX-License-Identifier: MIT
// A program using the library: records a two-page report with a header, a boxed heading and page numbers,
// and prints it into a PDF file without showing a window.
// Usage: simple_report [FILE.pdf]   (default simple_report.pdf)
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/translation.h>
#include <vantrel/print/print_object.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

using namespace vantrel;

namespace {

void WriteReport(TKpPrintObject& prn) {
    prn.Start();
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 11, 0);
    prn.SetMargins(0.75f, 10.25f, 0.75f, 7.75f); // top, bottom, left, right: inches from the sheet's corner
    // Header lines are aligned within the header box; this one is drawn as a frame around them.
    prn.SetHeaderDimensions(0.75f, 0.35f, 7.75f, 0.8f, true, 1, 0);
    prn.SetHeaderInformation(1, 0.45f, QStringLiteral("Quarterly stock report"), 1, QStringLiteral("Arial"),
                             14, fsBold);
    prn.SetPageNumberInformation(10.5f, QStringLiteral("Page %d"), 1, true, QStringLiteral("Arial"), 9, 0);
    prn.SetDetailTopBottom(1.0f, 10.0f);

    const char* items[][2] = {
        {"Bolts, M6", "1200"}, {"Nuts, M6", "1450"}, {"Washers", "3100"}, {"Hinges", "85"}};
    for (int page = 1; page <= 2; ++page) {
        if (page > 1) prn.NewPage();
        prn.SetTopOfPage();
        prn.WriteLineCenter(-1, QStringLiteral("Warehouse %1").arg(page));
        prn.NextLine();
        prn.CreateColumn(1, 0.75f, 4.0f);
        prn.CreateColumn(2, 4.75f, 2.0f);
        const float y = prn.GetYPosition();
        const float lh = prn.GetLineHeightInches();
        prn.DrawTextBox(0.75f, y - 0.02f, 4.75f, y + lh + 0.02f, 1, 230, QStringLiteral("Item"), 1, 0);
        prn.DrawTextBox(4.75f, y - 0.02f, 6.75f, y + lh + 0.02f, 1, 230, QStringLiteral("Count"), 2, 2);
        prn.NextLine();
        for (const auto& item : items) {
            prn.NextLine();
            prn.WriteLineColumn(1, -2, QString::fromUtf8(item[0]));
            prn.WriteLineColumnRight(2, -2, QString::number(QString::fromUtf8(item[1]).toInt() * page));
        }
    }
    prn.Quit(); // Preview is off, so Quit prints every recorded page.
}

} // namespace

int main(int argc, char** argv) {
    const QString pdf =
        QFileInfo(QString::fromLocal8Bit(argc > 1 ? argv[1] : "simple_report.pdf")).absoluteFilePath();
    // No window is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The library's messages in the user's language (they stay English where it has no translation).
    InstallLibraryTranslator();

    TQtPlatform platform;
    platform.SetInteractive(false); // messages to stderr, no dialogs
    SetCurrentPlatform(&platform);
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(pdf);
    {
        TKpPrintObject prn; // on the current platform
        prn.Title = QStringLiteral("Quarterly stock report");
        prn.Preview = false;
        prn.ShowPrintDialog = false;
        prn.ShowProgress = false;
        prn.PrintPageNumbers = true;
        prn.PdfUa = true; // a tagged, accessible PDF file (PDF/UA-1) in English
        prn.PdfLanguage = QStringLiteral("en-US");
        WriteReport(prn);
    }
    SetCurrentPlatform(nullptr);

    if (QFileInfo(pdf).size() <= 0) {
        std::fprintf(stderr, "simple_report: %s was not written\n", qPrintable(pdf));
        return 1;
    }
    std::printf("simple_report: wrote %s\n", qPrintable(pdf));
    return 0;
}
