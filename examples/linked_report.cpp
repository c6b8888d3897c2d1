// SPDX-License-Identifier: MIT
// A report with pictures, links and bookmarks: three chapters, one a page, each with a bookmark (its
// sections nested under it), a chart drawn by the program with its description for screen readers, and
// a link to the chapter's page on the web; a PDF reader shows the bookmarks and follows the links. The
// PDF file is tagged and accessible (PDF/UA-1).
// Usage: linked_report [FILE.pdf]   (default linked_report.pdf)
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace vantrel;

namespace {

struct TChapter {
    const char* Title;
    const char* Url;
    QColor Colour;
    int Bars;
};

// A bar chart of `bars` rising bars in `colour`, `width` pixels wide.
TImage Chart(const QColor& colour, int bars, int width) {
    QImage image(width, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int step = (width - 20) / bars;
    for (int i = 0; i < bars; ++i) {
        const int height = 20 + 110 * (i + 1) / bars;
        painter.fillRect(10 + i * step + 4, 140 - height, step - 8, height, colour);
    }
    painter.setPen(Qt::black);
    painter.drawLine(5, 140, width - 5, 140);
    painter.end();
    return TImage::FromGraphic(TQtGraphic::FromImage(image));
}

bool WriteReport(TKpPrintObject& prn) {
    const TChapter chapters[] = {{"Ventas", "https://example.com/informe/ventas", QColor(40, 90, 160), 4},
                                 {"Compras", "https://example.com/informe/compras", QColor(160, 80, 40), 6},
                                 {"Personal", "mailto:personal@example.com", QColor(60, 140, 60), 8}};
    prn.Start();
    prn.SetMargins(0.75f, 10.25f, 0.75f, 7.75f);
    prn.SetDetailTopBottom(1.0f, 10.0f);
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Página %d"), 1, true, QStringLiteral("Arial"), 9, 0);
    prn.PageTotalSeparator = QStringLiteral(" de ");
    int chapterNumber = 0;
    for (const TChapter& chapter : chapters) {
        if (++chapterNumber > 1) prn.NewPage();
        prn.SetTopOfPage();
        const QString title =
            QStringLiteral("%1. %2").arg(chapterNumber).arg(QString::fromUtf8(chapter.Title));
        prn.SetFontInformation(QStringLiteral("Arial"), 18, fsBold);
        prn.SetHeadingLevel(1);
        prn.NextLine();
        prn.AddBookmark(title); // at the chapter's title
        prn.WriteLine(0.75f, -2, title);
        prn.SetHeadingLevel(0);

        prn.SetFontInformation(QStringLiteral("Times New Roman"), 11, 0);
        prn.NextLine();
        prn.AddBookmark(QStringLiteral("Evolución"), 1); // nested under the chapter
        prn.WriteLine(0.75f, -1, QStringLiteral("Evolución del año, por trimestres:"));
        prn.NextLine();
        const float chartTop = prn.GetYPosition();
        prn.SetGraphicAltText(QStringLiteral("Gráfico de barras de %1: %2 periodos, en aumento")
                                  .arg(QString::fromUtf8(chapter.Title).toLower())
                                  .arg(chapter.Bars));
        prn.PrintGraphic(0.75f, chartTop, 4.0f, 1.5f, Chart(chapter.Colour, chapter.Bars, 400));
        prn.SetYPosition(chartTop + 1.6f);

        prn.NextLine();
        prn.AddBookmark(QStringLiteral("Más información"), 1);
        const QString url = QString::fromUtf8(chapter.Url);
        const QString text = QStringLiteral("Detalle completo: %1").arg(url);
        prn.WriteLine(0.75f, -1, text);
        // The link covers the text just written: the line's top, the text's width, the line's height.
        if (!prn.AddLink(0.75f, prn.GetYPosition(), prn.GetTextWidthInches(text), prn.GetLineHeightInches(),
                         url))
            return false;
    }
    return prn.Quit();
}

} // namespace

int main(int argc, char** argv) {
    const QString file =
        QFileInfo(QString::fromLocal8Bit(argc > 1 ? argv[1] : "linked_report.pdf")).absoluteFilePath();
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
        prn.Title = QStringLiteral("Informe anual");
        prn.Preview = false;
        prn.ShowPrintDialog = false;
        prn.ShowProgress = false;
        prn.PrintPageNumbers = true;
        prn.PdfUa = true;
        prn.PdfLanguage = QStringLiteral("es-ES");
        prn.SetErrorHandler(
            [](const QString& text) { std::fprintf(stderr, "linked_report: %s\n", qPrintable(text)); });
        written = WriteReport(prn);
        why = prn.LastError();
        if (!written && prn.PrintingStatus()) prn.Abort(); // a refused link: nothing half-written is left
    }
    SetCurrentPlatform(nullptr);
    if (!written) {
        std::fprintf(stderr, "linked_report: %s was not written: %s\n", qPrintable(file), qPrintable(why));
        return 1;
    }
    std::printf("linked_report: wrote %s\n", qPrintable(file));
    return 0;
}
