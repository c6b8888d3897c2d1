// SPDX-License-Identifier: MIT
// The report docs/tutorial.md builds up step by step: each code block of that page is one of the regions
// between "// [tutorial:NAME]" and "// [/tutorial]" below, named in a comment above the block, and a
// test checks that they are the same, so the page shows code that compiles and runs.
// Usage: tutorial [FILE.pdf]     writes the report into a PDF file (default tutorial.pdf)
//        tutorial --preview      shows it in the preview window
//        tutorial --print [QUEUE] prints it on a CUPS queue (the default one when none is named)
// Exits 1 when the report could not be shown, printed or written, with the reason on stderr.
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>
#include <vantrel/print/table.h>

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>

using namespace vantrel;

namespace {

enum class TOutput { Pdf, Preview, Print };

// A small bar chart drawn by the program: the picture the report prints.
QImage SalesChart() {
    QImage chart(240, 120, QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    const int sales[] = {30, 55, 42, 80, 66, 95};
    for (int i = 0; i < 6; ++i)
        painter.fillRect(15 + i * 37, 110 - sales[i], 25, sales[i], QColor(40, 90, 160));
    painter.setPen(Qt::black);
    painter.drawLine(5, 110, 235, 110);
    return chart;
}

bool WriteReport(TKpPrintObject& prn) {
    // [tutorial:failures]
    prn.SetErrorHandler([](const QString& text) { // each failure comes here, and no message box shows
        std::fprintf(stderr, "tutorial: %s\n", qPrintable(text));
    });
    // [/tutorial]

    // [tutorial:start]
    prn.Start();
    prn.SetMargins(0.75f, 10.25f, 0.75f, 7.75f); // top, bottom, left, right: inches from the corner
    prn.SetDetailTopBottom(1.1f, 10.0f);         // lines go between the header and the footer
    prn.SetTopOfPage();                          // the next line is the detail area's first
    // [/tutorial]

    // [tutorial:header]
    prn.SetHeaderDimensions(0.75f, 0.35f, 7.75f, 0.85f, true, 1, 0); // a framed band at the top
    prn.SetHeaderInformation(1, 0.45f, QStringLiteral("Informe de ventas 2026"), 1, QStringLiteral("Arial"),
                             14, fsBold);
    // [/tutorial]

    // [tutorial:footer]
    prn.SetFooterDimensions(0.75f, 10.2f, 7.75f, 10.7f, false, 0, 0);
    prn.SetFooterInformation(1, 10.3f, QStringLiteral("Comercial Brezo, S. L."), 0, QStringLiteral("Arial"),
                             8, fsItalic);
    // [/tutorial]

    // [tutorial:page-numbers]
    prn.PrintPageNumbers = true;
    prn.PageTotalSeparator = QStringLiteral(" de "); // "Página 1 de 3"
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Página %d"), 2, true, QStringLiteral("Arial"), 8, 0);
    // [/tutorial]

    // [tutorial:text-lines]
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 11, 0);
    prn.SetHeadingLevel(1); // tagged output: the next line is a heading
    prn.WriteLineCenter(-1, QStringLiteral("Ventas del primer semestre"));
    prn.SetHeadingLevel(0);
    prn.NextLine(); // an empty line
    prn.WriteLine(-2.0f, -1, QStringLiteral("Las ventas crecieron cada mes."));
    prn.WriteLine(-1, -2, QStringLiteral(" Junio fue el mejor.")); // on, after the text before it
    prn.WriteLineRight(-1, QStringLiteral("Madrid, 30 de junio"));
    // [/tutorial]

    // [tutorial:units]
    prn.Measurement = mtMM; // positions in millimetres from here on
    const float top = prn.GetYPosition() + prn.GetLineHeightMM() + 2.0f; // below the current line
    prn.DrawBoxShade(19.05f, top, 196.85f, top + 12.0f, 1, 0xF4E8D8);    // 12 mm high, a pale blue fill
    prn.SetYPosition(top + 3.0f);
    prn.WriteLineCenter(-2, QStringLiteral("Objetivo del año: 1 200 000 EUR"));
    prn.SetYPosition(top + 12.0f);
    prn.Measurement = mtInches; // back to inches
    // [/tutorial]

    // [tutorial:fonts]
    prn.NextLine();
    prn.SaveCurrentFont();
    prn.SetFontInformation(QStringLiteral("Arial"), 13, fsBold | fsItalic);
    prn.SetFontColor(0x00205080); // 0x00BBGGRR: a dark brown
    prn.WriteLine(-2.0f, -1, QStringLiteral("Resumen por trimestre"));
    prn.RestoreCurrentFont(); // Times New Roman 11 again
    // [/tutorial]

    // [tutorial:columns]
    prn.CreateColumn(1, 0.75f, 3.0f); // number, left edge, width
    prn.CreateColumn(2, 3.75f, 2.0f);
    prn.CreateColumn(3, 5.75f, 2.0f);
    const char* quarters[][3] = {{"Primer trimestre", "412 300", "+4 %"},
                                 {"Segundo trimestre", "455 900", "+11 %"}};
    for (const auto& quarter : quarters) {
        prn.WriteLineColumn(1, -1, QString::fromUtf8(quarter[0]));
        prn.WriteLineColumnRight(2, -2, QString::fromUtf8(quarter[1])); // -2: the same line
        prn.WriteLineColumnCenter(3, -2, QString::fromUtf8(quarter[2]));
    }
    // [/tutorial]

    // [tutorial:picture]
    prn.NextLine();
    prn.NextLine();
    const float chartTop = prn.GetYPosition();
    prn.SetGraphicAltText(
        QStringLiteral("Ventas de enero a junio, en aumento")); // read out by screen readers
    prn.PrintGraphic(-1, chartTop, 2.5f, 1.25f, TImage::FromGraphic(TQtGraphic::FromImage(SalesChart())));
    prn.SetYPosition(chartTop + 1.25f);
    // [/tutorial]

    // [tutorial:links]
    prn.NextLine();
    const QString more = QStringLiteral("Las cifras de cada tienda: https://example.com/ventas");
    prn.WriteLine(0.75f, -1, more);
    prn.AddLink(0.75f, prn.GetYPosition(), prn.GetTextWidthInches(more), prn.GetLineHeightInches(),
                QStringLiteral("https://example.com/ventas"));
    // [/tutorial]

    // [tutorial:table]
    prn.NextLine();
    prn.AddBookmark(QStringLiteral("Ventas por día")); // an outline entry at this line
    TKpTable table(prn);
    table.AddColumn(QStringLiteral("Día"), 1.2f, 0); // heading, width (the run's unit), alignment
    table.AddColumn(QStringLiteral("Tienda"), 3.8f, 0);
    table.AddColumn(QStringLiteral("Importe"), 2.0f, 2);
    table.SetAlternateShading(0xF0F0F0);
    table.SetHeadingRule(2);
    for (int day = 1; day <= 120; ++day) {
        if (day % 30 == 1) prn.AddBookmark(QStringLiteral("Mes %1").arg((day - 1) / 30 + 1), 1); // nested
        table.AddRow({QStringLiteral("%1/%2").arg((day - 1) % 30 + 1).arg((day - 1) / 30 + 1),
                      QStringLiteral("Tienda %1").arg(QChar(u'A' + day % 5)),
                      QStringLiteral("%1,00").arg(1000 + day * 37)});
    }
    table.End();
    // [/tutorial]

    // [tutorial:quit]
    if (!prn.Quit()) { // false: something failed; LastError() says what and why
        std::fprintf(stderr, "tutorial: not written: %s\n", qPrintable(prn.LastError()));
        return false;
    }
    // [/tutorial]
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const TOutput output = first == QLatin1String("--preview") ? TOutput::Preview
                           : first == QLatin1String("--print") ? TOutput::Print
                                                               : TOutput::Pdf;
    // A PDF file needs no display.
    if (output == TOutput::Pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // [tutorial:platform]
    TQtPlatform platform;          // Qt's canvas, printer and windows
    SetCurrentPlatform(&platform); // print objects made without a platform use this one
    TKpPrintObject prn;
    prn.Title = QStringLiteral("Informe de ventas 2026");
    prn.ShowProgress = false;
    // [/tutorial]

    switch (output) {
    case TOutput::Pdf: {
        const QString file =
            QFileInfo(first.isEmpty() ? QStringLiteral("tutorial.pdf") : first).absoluteFilePath();
        // [tutorial:pdf]
        platform.QtPrinter().SelectPdfOutput();
        platform.QtPrinter().SetPdfFile(file);
        prn.Preview = false;         // Quit() prints at once...
        prn.ShowPrintDialog = false; // ...every page, without asking
        prn.PdfUa = true;            // a tagged, accessible PDF (PDF/UA-1)
        prn.PdfLanguage = QStringLiteral("es-ES");
        // [/tutorial]
        break;
    }
    case TOutput::Preview:
        // [tutorial:preview]
        prn.Preview = true; // Quit() shows the preview window and returns when it is closed
        prn.StartPercent = P3_Seventy;
        // [/tutorial]
        break;
    case TOutput::Print: {
        const QString queue = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        // [tutorial:print]
        if (!queue.isEmpty() && !platform.QtPrinter().SelectPrinter(queue)) {
            std::fprintf(stderr, "tutorial: there is no printer %s\n", qPrintable(queue));
            return 1;
        }
        prn.Preview = false;
        prn.ShowPrintDialog = true; // the user chooses the pages
        // [/tutorial]
        break;
    }
    }

    const bool written = WriteReport(prn);
    SetCurrentPlatform(nullptr);
    return written ? 0 : 1;
}
