// SPDX-License-Identifier: MIT
// library_user: a program built against the installed library that uses its failures, tables, links,
// bookmarks, page totals, tagged output and embedded preview, for the installed-examples script.
// Usage: library_user pdf FILE      writes the report into FILE
//        library_user misuse FILE   the report with misuses in it (column 25, a page number "%s"), an
//                                   error handler set; without a display
//        library_user window        a main window with the report in its embedded preview; the
//                                   column misuse in it, the error handler set
// The report: a title, a picture, a link, a 200-row table over three pages (heading row repeated,
// bookmarks every 50 rows), a link and a small hand-laid table on the last page, "Página N de 3".
// It writes to stdout, one a line: "handler: TEXT" for each failure the handler receives, then
// "quit: true|false" and "last error: TEXT"; in the window, "status page=P count=N" whenever the page
// shown changes. Exit code 0 unless the program itself could not do its part.
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_widget.h>
#include <vantrel/print/print_object.h>
#include <vantrel/print/table.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>

using namespace vantrel;

namespace {

void Say(const QString& line) {
    QTextStream(stdout) << line << Qt::endl;
}

TImage Logo() {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(30, 70, 140));
    QPainter painter(&image);
    painter.fillRect(10, 10, 40, 40, Qt::white);
    painter.end();
    return TImage::FromGraphic(TQtGraphic::FromImage(image));
}

// The misuses a report may hold.
enum TMisuse : unsigned { NoMisuse = 0, ColumnMisuse = 1, PageNumberMisuse = 2 };

// The report, with the misuses asked for: a column out of range, a page-number text that cannot be
// formatted.
void WriteReport(TKpPrintObject& prn, unsigned misuse) {
    prn.Start();
    prn.SetMargins(0.5f, 10.5f, 0.75f, 7.75f);
    prn.SetDetailTopBottom(0.8f, 10.3f);
    prn.SetHeaderInformation(1, 0.4f, QStringLiteral("Listado de préstamos"), 1, QStringLiteral("Arial"), 10,
                             fsBold);
    prn.PageTotalSeparator = QStringLiteral(" de ");
    prn.SetPageNumberInformation(
        10.45f, (misuse & PageNumberMisuse) ? QStringLiteral("Página %s") : QStringLiteral("Página %d"), 1,
        true, QStringLiteral("Arial"), 8, 0);
    prn.SetShowTotalPages(true);
    prn.SetTopOfPage();

    prn.SetFontInformation(QStringLiteral("Arial"), 14, fsBold);
    prn.SetHeadingLevel(1);
    prn.NextLine();
    prn.AddBookmark(QStringLiteral("Resumen"));
    prn.WriteLine(0.75f, -2, QStringLiteral("Préstamos de 2026"));
    prn.SetHeadingLevel(prn.GetHeadingLevel() - 1);
    prn.SetFontInformation(QStringLiteral("Arial"), 8, 0);
    prn.NextLine();
    const float logoTop = prn.GetYPosition();
    prn.SetGraphicAltText(QStringLiteral("Logotipo de la entidad"));
    prn.PrintGraphic(0.75f, logoTop, 1.0f, 0.5f, Logo());
    prn.SetYPosition(logoTop + 0.5f);
    const QString first = QStringLiteral("Condiciones: https://example.com/condiciones");
    prn.WriteLine(0.75f, -1, first);
    prn.AddLink(0.75f, prn.GetYPosition(), prn.GetTextWidthInches(first), prn.GetLineHeightInches(),
                QStringLiteral("https://example.com/condiciones"));
    if (misuse & ColumnMisuse) prn.WriteLineColumn(25, -1, QStringLiteral("fuera de rango"));
    prn.NextLine();

    TKpTable table(prn);
    table.SetLeft(0.75f);
    table.AddColumn(QStringLiteral("Préstamo"), 1.0f, 0);
    table.AddColumn(QStringLiteral("Titular"), 3.0f, 0);
    table.AddColumn(QStringLiteral("Plazo"), 1.0f, 1);
    table.AddColumn(QStringLiteral("Capital"), 2.0f, 2);
    table.SetRepeatHeader(true);
    table.SetAlternateShading(0xF0F0F0);
    table.SetHeadingRule(2);
    for (int row = 1; row <= 200; ++row) {
        if (row % 50 == 1) prn.AddBookmark(QStringLiteral("Filas %1 a %2").arg(row).arg(row + 49), 1);
        table.AddRow(
            {QStringLiteral("P-%1").arg(row, 4, 10, QLatin1Char('0')),
             row % 40 == 0 ? QStringLiteral("Titular %1 con un nombre largo que no cabe en su columna y "
                                            "ocupa dos líneas de la fila %1")
                                 .arg(row)
                           : QStringLiteral("Titular %1").arg(row),
             QStringLiteral("%1 meses").arg(12 + row % 5 * 12), QStringLiteral("%1,00").arg(1000 * row)});
    }
    table.End();
    if (!table.Ended()) Say(QStringLiteral("the table did not end"));

    // A table laid out by hand, with its structure told to tagged output.
    prn.NextLine();
    prn.AddBookmark(QStringLiteral("Totales"));
    const QString last = QStringLiteral("Ayuda: mailto:ayuda@example.com");
    prn.WriteLine(0.75f, -1, last);
    prn.AddLink(0.75f, prn.GetYPosition(), prn.GetTextWidthInches(last), prn.GetLineHeightInches(),
                QStringLiteral("mailto:ayuda@example.com"));
    prn.CreateColumn(1, 0.75f, 2.0f);
    prn.CreateColumn(2, 2.75f, 2.0f);
    prn.BeginTable();
    prn.SetHeadingRow(true);
    prn.BeginTableRow(true);
    prn.BeginTableCell();
    prn.WriteLineColumn(1, -1, QStringLiteral("Préstamos"));
    prn.EndTableCell();
    prn.BeginTableCell();
    prn.WriteLineColumnRight(2, -2, QStringLiteral("Capital total"));
    prn.EndTableCell();
    prn.EndTableRow();
    prn.SetHeadingRow(false);
    prn.BeginTableRow();
    prn.BeginTableCell();
    prn.WriteLineColumn(1, -1, QStringLiteral("200"));
    prn.EndTableCell();
    prn.BeginTableCell();
    prn.WriteLineColumnRight(2, -2, QStringLiteral("20100000,00"));
    prn.EndTableCell();
    prn.EndTableRow();
    prn.EndTable();
    prn.BeginPageFurniture();
    prn.DrawLine(0.75f, prn.GetYPosition() + prn.GetLineHeightInches() + 0.05f, 4.75f,
                 prn.GetYPosition() + prn.GetLineHeightInches() + 0.05f, 1);
    prn.EndPageFurniture();
}

void Configure(TKpPrintObject& prn) {
    prn.Title = QStringLiteral("Listado de préstamos");
    prn.ShowProgress = false;
    prn.ShowPrintDialog = false;
    prn.PrintPageNumbers = true;
    prn.PdfTagged = true;
    prn.PdfUa = true;
    prn.PdfLanguage = QStringLiteral("es-ES");
}

int WritePdf(const QString& file, bool misuse) {
    TQtPlatform platform; // interactive: without the handler a failure would be a message box
    SetCurrentPlatform(&platform);
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(QFileInfo(file).absoluteFilePath());
    {
        TKpPrintObject prn;
        Configure(prn);
        prn.Preview = false;
        prn.SetErrorHandler([](const QString& text) { Say(QStringLiteral("handler: ") + text); });
        WriteReport(prn, misuse ? ColumnMisuse | PageNumberMisuse : NoMisuse);
        const bool ok = prn.Quit();
        Say(QStringLiteral("quit: %1").arg(ok ? "true" : "false"));
        Say(QStringLiteral("last error: ") + prn.LastError());
    }
    SetCurrentPlatform(nullptr);
    return 0;
}

int ShowWindow() {
    TQtPlatform platform;
    SetCurrentPlatform(&platform);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Library user"));
    auto* splitter = new QSplitter(&window);
    splitter->addWidget(new QLabel(QStringLiteral("Préstamos de 2026"), splitter));
    auto* preview = new TKpPreviewWidget(splitter);
    splitter->addWidget(preview);
    splitter->setSizes({150, 850});
    window.setCentralWidget(splitter);
    window.resize(1000, 700);
    int code = 0;
    {
        TKpPrintObject prn;
        Configure(prn);
        prn.Preview = true;
        prn.PreviewHost = preview;
        prn.StartPercent = P2_Sixty;
        prn.SetErrorHandler([](const QString& text) { Say(QStringLiteral("handler: ") + text); });
        QString last;
        QTimer status;
        QObject::connect(&status, &QTimer::timeout, [&] {
            const QString line = QStringLiteral("status page=%1 count=%2")
                                     .arg(preview->GetPageNumber())
                                     .arg(preview->PageCount());
            if (line != last) Say(line);
            last = line;
        });
        window.show();
        QTimer::singleShot(0, &window, [&] {
            WriteReport(prn, ColumnMisuse);
            const bool ok = prn.Quit(); // returns with page 1 shown in the window
            Say(QStringLiteral("quit: %1").arg(ok ? "true" : "false"));
            Say(QStringLiteral("last error: ") + prn.LastError());
            preview->PageView()->setFocus();
            status.start(50);
        });
        code = QApplication::exec();
    }
    SetCurrentPlatform(nullptr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("window") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if ((mode == QLatin1String("pdf") || mode == QLatin1String("misuse")) && argc == 3)
        return WritePdf(QString::fromLocal8Bit(argv[2]), mode == QLatin1String("misuse"));
    if (mode == QLatin1String("window")) return ShowWindow();
    QTextStream(stderr) << "usage: library_user pdf FILE | misuse FILE | window\n";
    return 2;
}
