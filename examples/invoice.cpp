// SPDX-License-Identifier: MIT
// An invoice whose lines flow over as many pages as they need: a table whose heading row is written
// again at the top of each page, rows never split between pages (a long description wraps inside its
// cell and the row grows), the totals under the last row, "Página N de M" at the foot of each page.
// The PDF file is tagged and accessible (PDF/UA-1, in Spanish).
// Usage: invoice [FILE.pdf] [LINES]   (default invoice.pdf, 90 lines)
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>
#include <vantrel/print/table.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <vector>

using namespace vantrel;

namespace {

struct TInvoiceLine {
    QString Reference;
    QString Description;
    int Quantity;
    long long UnitCents; // money in cents: no rounding on the way to the total
};

// The invoice's lines: made up here, read from a database in a real program. Every seventh line has a
// description too long for its column.
std::vector<TInvoiceLine> InvoiceLines(int count) {
    static const char* const items[] = {"Tornillo M6 x 30", "Tuerca M6",          "Arandela plana 6 mm",
                                        "Bisagra de acero", "Escuadra reforzada", "Taco de nailon 8 mm"};
    std::vector<TInvoiceLine> lines;
    for (int i = 1; i <= count; ++i) {
        QString description = QString::fromUtf8(items[i % 6]);
        if (i % 7 == 0)
            description +=
                QStringLiteral(", montaje y revisión de la instalación según el parte de trabajo %1")
                    .arg(1000 + i);
        lines.push_back({QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), description, 1 + i % 9,
                         25 + (i * 137) % 4000});
    }
    return lines;
}

QString Money(long long cents) {
    static const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return spanish.toString(double(cents) / 100.0, 'f', 2);
}

bool WriteInvoice(TKpPrintObject& prn, const std::vector<TInvoiceLine>& lines) {
    prn.Start();
    prn.SetMargins(0.75f, 10.25f, 0.75f, 7.75f);
    prn.SetDetailTopBottom(1.2f, 10.0f);
    prn.SetHeaderDimensions(0.75f, 0.4f, 7.75f, 1.0f, false, 0, 0);
    prn.SetHeaderInformation(1, 0.45f, QStringLiteral("Ferretería Brezo, S. L."), 0, QStringLiteral("Arial"),
                             14, fsBold);
    prn.SetHeaderInformation(2, 0.7f, QStringLiteral("Factura 2026-0412"), 2, QStringLiteral("Arial"), 11, 0);
    prn.PageTotalSeparator = QStringLiteral(" de ");
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Página %d"), 1, true, QStringLiteral("Arial"), 8, 0);
    prn.SetFontInformation(QStringLiteral("Arial"), 10, 0);
    prn.SetTopOfPage();
    prn.WriteLine(0.75f, -1, QStringLiteral("Cliente: Talleres Ribera, S. A."));
    prn.WriteLine(0.75f, -1, QStringLiteral("Fecha: 17 de diciembre de 2026"));
    prn.NextLine();

    TKpTable table(prn);
    table.AddColumn(QStringLiteral("Ref."), 0.7f, 0);
    table.AddColumn(QStringLiteral("Descripción"), 3.5f, 0);
    table.AddColumn(QStringLiteral("Cant."), 0.6f, 2);
    table.AddColumn(QStringLiteral("Precio"), 1.0f, 2);
    table.AddColumn(QStringLiteral("Importe"), 1.2f, 2);
    table.SetAlternateShading(0xF2F2F2);
    table.SetHeadingRule(2);
    long long base = 0;
    for (const TInvoiceLine& line : lines) {
        const long long amount = line.UnitCents * line.Quantity;
        base += amount;
        table.AddRow({line.Reference, line.Description, QString::number(line.Quantity), Money(line.UnitCents),
                      Money(amount)});
    }
    table.End();

    // The totals, right-aligned under the amounts; a new page when they do not fit on this one.
    const long long tax = (base * 21 + 50) / 100;
    if (prn.GetLinesLeft() < 5) prn.NewPage();
    prn.CreateColumn(1, 4.0f, 2.55f);
    prn.CreateColumn(2, 6.55f, 1.2f);
    prn.NextLine();
    const QString totals[][2] = {{QStringLiteral("Base imponible"), Money(base)},
                                 {QStringLiteral("IVA 21 %"), Money(tax)},
                                 {QStringLiteral("Total factura"), Money(base + tax)}};
    for (const auto& total : totals) {
        prn.WriteLineColumnRight(1, -1, total[0]);
        prn.WriteLineColumnRight(2, -2, total[1]);
    }
    return prn.Quit();
}

} // namespace

int main(int argc, char** argv) {
    const QString file =
        QFileInfo(QString::fromLocal8Bit(argc > 1 ? argv[1] : "invoice.pdf")).absoluteFilePath();
    const int count = argc > 2 ? std::atoi(argv[2]) : 90;
    if (count < 1 || count > 100000) {
        std::fprintf(stderr, "invoice: the number of lines must be 1 to 100000\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TQtPlatform platform;
    SetCurrentPlatform(&platform);
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(file);
    bool written = false;
    QString why;
    {
        TKpPrintObject prn;
        prn.Title = QStringLiteral("Factura 2026-0412");
        prn.Preview = false;
        prn.ShowPrintDialog = false;
        prn.ShowProgress = false;
        prn.PrintPageNumbers = true;
        prn.PdfUa = true;
        prn.PdfLanguage = QStringLiteral("es-ES");
        prn.SetErrorHandler(
            [](const QString& text) { std::fprintf(stderr, "invoice: %s\n", qPrintable(text)); });
        written = WriteInvoice(prn, InvoiceLines(count));
        why = prn.LastError();
    }
    SetCurrentPlatform(nullptr);
    if (!written) {
        std::fprintf(stderr, "invoice: %s was not written: %s\n", qPrintable(file), qPrintable(why));
        return 1;
    }
    std::printf("invoice: wrote %s\n", qPrintable(file));
    return 0;
}
