// SPDX-License-Identifier: MIT
// Two print runs at once: two print objects on two threads, each on its own platform (a headless Qt
// platform printing into its own PDF file, no windows), print two different reports at the same time.
// Each file must be the one the same report gives when printed alone (all but its creation time and
// its file identifier, which differ from one file to the next by design). scripts/test.sh runs this
// program under ThreadSanitizer too, which reports any data race between the two runs.
// Usage: two_runs [FOLDER]   (the files go into FOLDER, by default a temporary one that is removed)
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

using namespace vantrel;

namespace {

using TReport = std::function<void(TKpPrintObject&)>;

// A table of rows over several pages: a framed header, a footer, page numbers with the total, numbered
// columns, centred and right-aligned cells, and automatic paging.
void Tabular(TKpPrintObject& prn) {
    prn.Title = QStringLiteral("Tabular");
    prn.PrintPageNumbers = true;
    prn.Start();
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 10, 0);
    prn.SetMargins(0.5f, 10.5f, 0.5f, 8.0f);
    prn.SetHeaderDimensions(0.5f, 0.4f, 8.0f, 0.9f, true, 2, 230);
    prn.SetHeaderInformation(1, 0.5f, QStringLiteral("Stock by warehouse"), 1, QStringLiteral("Arial"), 14,
                             fsBold);
    prn.SetFooterInformation(1, 10.1f, QStringLiteral("Counted every Monday"), 2, QStringLiteral("Arial"), 8,
                             fsItalic);
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Page %d"), 1, true, QStringLiteral("Arial"), 8, 0);
    prn.SetDetailTopBottom(1.1f, 9.9f);
    prn.CreateColumn(1, 0.5f, 1.0f);
    prn.CreateColumn(2, 1.5f, 3.5f);
    prn.CreateColumn(3, 5.0f, 1.5f);
    prn.CreateColumn(4, 6.5f, 1.5f);
    prn.SetAutoPaging(true);
    prn.SetTopOfPage();
    for (int row = 1; row <= 600; ++row) {
        prn.NextLine();
        prn.WriteLineColumn(1, -2, QString::number(row));
        prn.WriteLineColumn(2, -2, QStringLiteral("Item %1, size %2").arg(row * 7 % 113).arg(row % 9));
        prn.WriteLineColumnCenter(3, -2, QStringLiteral("%1 kg").arg(row % 17 + 1));
        prn.WriteLineColumnRight(4, -2, QString::number(row * 1234.5, 'f', 2));
    }
    prn.Quit();
}

// A picture drawn here, so the report needs no file.
TImage Picture() {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(QColor(40, 90, 200));
    painter.drawEllipse(5, 5, 50, 30);
    painter.end();
    return TImage::FromGraphic(TQtGraphic::FromImage(image));
}

// Text and drawing in millimetres: wrapped paragraphs in several faces, lines, shaded boxes, shapes and a
// picture, on six pages.
void Drawing(TKpPrintObject& prn) {
    prn.Title = QStringLiteral("Drawing");
    prn.Measurement = mtMM;
    prn.Start();
    const QString paragraph = QStringLiteral(
        "Réunion du comité: les comptes de l'exercice, l'état des stocks et le calendrier des livraisons "
        "sont approuvés; la prochaine séance aura lieu le premier lundi du mois.");
    const TImage picture = Picture();
    for (int page = 1; page <= 6; ++page) {
        if (page > 1) prn.NewPage();
        prn.SetFontInformation(QStringLiteral("Arial"), 16, fsBold);
        prn.WriteLineCenter(20, QStringLiteral("Minutes, part %1").arg(page));
        prn.SetFontInformation(QStringLiteral("Times New Roman"), 11, fsItalic);
        prn.WriteLineWrap(20, 190, 35, paragraph, false, false);
        prn.SetFontInformation(QStringLiteral("Courier New"), 10, 0);
        prn.WriteLineRight(70, QStringLiteral("12.345,67"));
        prn.DrawLine(20, 80, 190, 80, 3);
        prn.DrawBoxShaded(20, 90, 100, 120, 2, 200);
        prn.DrawBoxShade(110, 90, 190, 120, 1, RGBColor(255, 230, 180));
        prn.SetPenColor(clNavy);
        prn.SetBrushColor(clYellow);
        prn.Ellipse(30, 130, 90, 170);
        const float triangle[] = {120, 170, 150, 130, 180, 170};
        prn.Polygon(triangle);
        prn.PrintGraphic(20, 180, 60, 40, picture);
        prn.PrintGraphic(-1, 230, -1, -1, picture);
    }
    prn.Quit();
}

// Prints `report` through a print object of its own on `platform`, into `pdf`.
bool Print(TQtPlatform& platform, const TReport& report, const QString& pdf) {
    platform.QtPrinter().SetPdfFile(pdf);
    TKpPrintObject prn(&platform);
    prn.Preview = false;
    prn.ShowPrintDialog = false;
    prn.ShowProgress = false;
    report(prn);
    return QFile(pdf).size() > 0;
}

// A platform that prints into PDF files and shows nothing.
std::unique_ptr<TQtPlatform> HeadlessPlatform() {
    auto platform = std::make_unique<TQtPlatform>();
    platform->SetInteractive(false);
    platform->QtPrinter().SelectPdfOutput();
    return platform;
}

// The file without what differs between any two files written: the creation time and the identifier.
QByteArray Comparable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    static const QRegularExpression varying(
        QStringLiteral("/CreationDate \\(D:[0-9]+Z\\)|/ID \\[<[0-9A-F]+> <[0-9A-F]+>\\]"));
    QString text = QString::fromLatin1(bytes);
    text.replace(varying, QStringLiteral("<varies>"));
    return text.toLatin1();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "two_runs: cannot make the folder %s\n", qPrintable(folder.path()));
        return 2;
    }
    const struct {
        const char* name;
        TReport report;
    } reports[] = {{"tabular", Tabular}, {"drawing", Drawing}};

    // Each alone, one after the other, on the main thread.
    bool ok = true;
    for (const auto& r : reports) {
        auto platform = HeadlessPlatform();
        ok &= Print(*platform, r.report, folder.filePath(QStringLiteral("%1-alone.pdf").arg(r.name)));
    }

    // Both at once, each on a thread and a platform of its own. The platforms are made here: a Qt
    // printer looks for the system's printers as it is made.
    auto first = HeadlessPlatform();
    auto second = HeadlessPlatform();
    bool firstOk = false;
    bool secondOk = false;
    std::latch ready(2); // the two runs start together
    std::thread one([&] {
        ready.arrive_and_wait();
        firstOk = Print(*first, reports[0].report, folder.filePath(QStringLiteral("tabular-together.pdf")));
    });
    std::thread two([&] {
        ready.arrive_and_wait();
        secondOk = Print(*second, reports[1].report, folder.filePath(QStringLiteral("drawing-together.pdf")));
    });
    one.join();
    two.join();
    if (!ok || !firstOk || !secondOk) {
        std::fprintf(stderr, "FAIL: a report was not printed\n");
        return 1;
    }

    int failures = 0;
    for (const auto& r : reports) {
        const QByteArray alone = Comparable(folder.filePath(QStringLiteral("%1-alone.pdf").arg(r.name)));
        const QByteArray together =
            Comparable(folder.filePath(QStringLiteral("%1-together.pdf").arg(r.name)));
        if (alone.isEmpty() || alone != together) {
            std::fprintf(stderr,
                         "FAIL: the %s report printed beside the other differs from the one printed alone\n",
                         r.name);
            ++failures;
        }
    }
    if (failures == 0) std::printf("PASS: two reports printed at once equal the ones printed alone\n");
    return failures == 0 ? 0 : 1;
}
