// SPDX-License-Identifier: MIT
// The printer's own PDF writer: the pages it writes look as Qt's PDF engine draws the same calls, their
// text is drawn as it was measured and copies out, fonts are embedded cut down to what was drawn, PDF/A
// is written when asked for, long files have a balanced page tree, and files that cannot be finished
// are reported and removed. Files are checked with qpdf and poppler's tools, as a reader would see them.
#include "app/main_form.h"
#include "app/page_export.h"
#include "platform/qt/pdf_document.h"
#include "platform/qt/pdf_font.h"
#include "support/pdf_tools.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QCalendarWidget>
#include <QColorSpace>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainterPath>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <sys/resource.h>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

std::unique_ptr<TQtPrinter> PdfPrinter(const QString& file, TQtPrinter::TPdfWriter writer) {
    auto printer = std::make_unique<TQtPrinter>();
    printer->SelectPdfOutput();
    printer->SetPdfFile(file);
    printer->SetPdfWriter(writer);
    printer->SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 1, DMORIENT_PORTRAIT});
    return printer;
}

// A red square whose right half is transparent.
std::unique_ptr<TQtGraphic> HalfTransparentSquare() {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
    return TQtGraphic::FromImage(image, TGraphicKind::Icon);
}

// Every kind of drawing a report makes, at 1200 pixels per inch: boxes and frames, shapes with solid
// brushes and pens of each width and dash, texts in several faces and styles (opaque and clear, kerned,
// accented, shaped), and a picture with transparency.
void DrawScene(TCanvas& canvas) {
    canvas.Pen = TPen{1, clBlack, psSolid, pmCopy};
    canvas.Brush = TBrush{RGBColor(255, 255, 230), bsSolid};
    canvas.FillRect(TRect{600, 600, 9600, 1680});
    canvas.Brush = TBrush{clBlack, bsSolid};
    canvas.FrameRect(TRect{600, 600, 9600, 1680});

    canvas.Brush = TBrush{clWhite, bsClear};
    const std::vector<TFont> fonts{{QStringLiteral("Arial"), 12, fsBold, clGreen},
                                   {QStringLiteral("Times New Roman"), 10, 0, clBlack},
                                   {QStringLiteral("Arial"), 10, fsUnderline, clBlue},
                                   {QStringLiteral("Times New Roman"), 14, fsItalic | fsStrikeOut, clMaroon},
                                   {QStringLiteral("Courier New"), 9, 0, clBlack}};
    int y = 800;
    for (const TFont& font : fonts) {
        canvas.Font = font;
        const QString text = QStringLiteral("AVA To Wa 12345.67890 Pr\u00E9stamo \u00D1and\u00FA");
        // Right-aligned at x = 9000, as the column writers align: measured, then drawn.
        canvas.TextOut(9000 - canvas.TextWidth(text), y, text);
        y += canvas.TextHeight(text) + 20;
    }
    canvas.Font = TFont{QStringLiteral("Arial"), 11, 0, clBlack};
    canvas.Brush = TBrush{RGBColor(240, 185, 155), bsSolid}; // an opaque text cell
    canvas.TextOut(800, 2000,
                   QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u039A\u03B1\u03BB\u03B7"));
    canvas.Brush = TBrush{clWhite, bsClear};
    canvas.TextOut(800, 2400, QStringLiteral("e\u0301te\u0301 \u05E2\u05D1\u05E8\u05D9\u05EA fi"));

    canvas.Brush = TBrush{RGBColor(200, 220, 255), bsSolid};
    for (const int width : {1, 12, 40}) {
        canvas.Pen = TPen{width, clNavy, psSolid, pmCopy};
        const int x = 800 + width * 60;
        canvas.Ellipse(x, 3000, x + 1200, 3800);
    }
    canvas.Pen = TPen{8, clRed, psInsideFrame, pmCopy};
    canvas.Pie(5000, 3000, 6400, 4200, 6400, 3000, 5000, 4200);
    canvas.Pen = TPen{20, clPurple, psSolid, pmCopy};
    canvas.Arc(6600, 3000, 8000, 4200, 8000, 3600, 6600, 3600);
    const std::vector<TPointI> star{{1000, 5600}, {1600, 4400}, {2200, 5600}, {800, 4800}, {2400, 4800}};
    canvas.Pen = TPen{6, clBlack, psSolid, pmCopy};
    canvas.Brush = TBrush{clYellow, bsSolid};
    canvas.Polygon(star);
    canvas.Polyline(std::span(star).subspan(0, 3));
    for (int style = psSolid; style <= psDashDotDot; ++style) {
        canvas.Pen = TPen{1, clBlack, TPenStyle(style), pmCopy};
        canvas.MoveTo(3000, 4400 + style * 120);
        canvas.LineTo(8000, 4400 + style * 120);
    }
    canvas.Pen = TPen{30, clTeal, psSolid, pmCopy};
    canvas.MoveTo(3000, 5200);
    canvas.LineTo(8000, 5600);

    canvas.Brush = TBrush{clBlue, bsSolid};
    canvas.FillRect(TRect{800, 6000, 2800, 7000});
    canvas.StretchDraw(TRect{800, 6000, 2800, 7000}, *HalfTransparentSquare());
}

// Pixels that differ clearly between two renderings of a page.
double DifferingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1;
    return double(DifferingPixels(a, b)) / (double(a.width()) * a.height());
}

QString PrintScene(QTemporaryDir& dir, const QString& name, TQtPrinter::TPdfWriter writer) {
    const QString file = dir.filePath(name);
    auto printer = PdfPrinter(file, writer);
    printer->Title = QStringLiteral("Scene");
    EXPECT_TRUE(printer->BeginDoc()) << printer->LastError().toStdString();
    DrawScene(printer->Canvas());
    EXPECT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    return file;
}

} // namespace

TEST(PdfWriter, PagesLookAsQtsPdfEngineDrawsThem) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString own = PrintScene(dir, QStringLiteral("own.pdf"), TQtPrinter::TPdfWriter::Own);
    const QString qt = PrintScene(dir, QStringLiteral("qt.pdf"), TQtPrinter::TPdfWriter::Qt);
    QByteArray errors;
    RunTool(QStringLiteral("pdftotext"), {own, QStringLiteral("-")}, &errors);
    EXPECT_TRUE(errors.isEmpty()) << "the reader complains: " << errors.toStdString();

    const QImage ownPage = Render(own, 100);
    const QImage qtPage = Render(qt, 100);
    ASSERT_FALSE(ownPage.isNull());
    EXPECT_EQ(ownPage.size(), qtPage.size());
    // Glyph edges may fall a screen pixel apart where the two round differently; nothing more.
    EXPECT_LT(DifferingShare(ownPage, qtPage), 0.001);

    // Spots that say what was drawn: the header box's fill, its frame, the picture's opaque half over
    // the blue box and its transparent half showing the box.
    // A PDF page is printable from its edge: device pixel p is page pixel p / 12.
    const auto at = [&](int x1200, int y1200) { return ownPage.pixel(x1200 / 12, y1200 / 12); };
    EXPECT_EQ(at(3000, 1000), qRgb(255, 255, 230));
    EXPECT_EQ(at(1300, 6500), qRgb(255, 0, 0));
    EXPECT_EQ(at(2300, 6500), qRgb(0, 0, 255));
}

TEST(PdfWriter, TextCopiesOutInEveryScriptItDraws) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = PrintScene(dir, QStringLiteral("scene.pdf"), TQtPrinter::TPdfWriter::Own);
    const QString text = PageText(file).normalized(QString::NormalizationForm_C);
    for (const QString& expected :
         {QStringLiteral("AVA To Wa 12345.67890 Pr\u00E9stamo \u00D1and\u00FA"),
          QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u039A\u03B1\u03BB\u03B7"),
          QStringLiteral("\u00E9t\u00E9")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("12345.67890")), 5) << "one line in each of the five faces";
}

// A content stream takes one byte a glyph, so a face drawing more glyphs than a byte has codes spreads
// over several font resources: the pages still look as Qt's writer draws them and every line copies out,
// also a line whose glyphs come from two resources.
TEST(PdfWriter, AFaceDrawingHundredsOfGlyphsLooksAndCopiesOutAsDrawn) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    // Latin, Greek and Cyrillic letters Liberation Sans has: about 600 glyphs in 40-letter lines.
    QStringList lines;
    QString line;
    for (char16_t c = 0x21; c < 0x0460; ++c) {
        if ((c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x0250 && c < 0x0386) || c == 0x038B ||
            c == 0x038D || c == 0x03A2 || (c >= 0x03F0 && c < 0x0400))
            continue;
        line += QChar(c);
        if (line.size() == 40) {
            lines << line;
            line.clear();
        }
    }
    ASSERT_GE(lines.size(), 14);
    std::map<TQtPrinter::TPdfWriter, QString> files;
    for (const auto writer : {TQtPrinter::TPdfWriter::Own, TQtPrinter::TPdfWriter::Qt}) {
        const QString file = dir.filePath(writer == TQtPrinter::TPdfWriter::Own ? QStringLiteral("own.pdf")
                                                                                : QStringLiteral("qt.pdf"));
        auto printer = PdfPrinter(file, writer);
        ASSERT_TRUE(printer->BeginDoc());
        TCanvas& canvas = printer->Canvas();
        canvas.Font = TFont{QStringLiteral("Arial"), 9, 0, clBlack};
        canvas.Brush = TBrush{clWhite, bsClear};
        for (qsizetype i = 0; i < lines.size(); ++i)
            canvas.TextOut(600, 600 + int(i) * 180, lines[i]);
        ASSERT_TRUE(printer->EndDoc());
        EXPECT_QPDF_PASSES(file);
        files[writer] = file;
    }
    const QString own = files[TQtPrinter::TPdfWriter::Own];
    QFile in(own);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_GE(in.readAll().count("/Subtype /Type0"), 3) << "the glyphs need three resources";
    const QString text = PageText(own);
    for (const QString& expected : lines)
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n" << text.toStdString();
    const QImage ownPage = Render(own, 100);
    const QImage qtPage = Render(files[TQtPrinter::TPdfWriter::Qt], 100);
    ASSERT_FALSE(ownPage.isNull());
    EXPECT_LT(DifferingShare(ownPage, qtPage), 0.001);
}

TEST(PdfWriter, ShapedAndAstralTextsCopyOutWhole) {
    REQUIRE_POPPLER();
    // Joined letters, ligatures and characters beyond U+FFFF draw glyphs that stand for no single
    // character of the face's map.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("DejaVu Sans"),
         QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645")},
        {QStringLiteral("DejaVu Serif"), QStringLiteral("office flow \u05E9\u05DC\u05D5\u05DD fifty")},
        {QStringLiteral("DejaVu Sans"), QStringLiteral("A\U0001D400\U0001D401 x\U0001D6FCy")},
    };
    for (const auto& [family, text] : cases) {
        if (!QFontDatabase::hasFamily(family)) GTEST_SKIP() << family.toStdString() << " is not installed";
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shaped.pdf"));
        auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
        ASSERT_TRUE(printer->BeginDoc());
        printer->Canvas().Brush = TBrush{clWhite, bsClear};
        printer->Canvas().Font = TFont{family, 24, 0, clBlack};
        printer->Canvas().TextOut(600, 600, text);
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        EXPECT_QPDF_PASSES(file);
        const QString copied = PageText(file).normalized(QString::NormalizationForm_C);
        // Right-to-left words come out in the order they are seen.
        for (const QString& word : text.split(QLatin1Char(' '))) {
            QString seen = word;
            std::reverse(seen.begin(), seen.end());
            EXPECT_TRUE(copied.contains(word) || copied.contains(seen))
                << word.toStdString() << " not in: " << copied.toStdString();
        }
    }
}

namespace {

// The lines of a copied text, compared by their characters alone: without the direction marks readers
// put around right-to-left lines, and without blanks, which each reader puts between words by its own
// measure (pdftotext drops them around a sign from another face as it does in Qt's writer's files,
// PDFBox puts tabs between words).
QStringList CopiedLines(const QString& copied) {
    static const QRegularExpression left(QStringLiteral("[\\s\u200E\u200F\u202A-\u202E]"));
    QStringList lines;
    for (QString line : copied.split(QLatin1Char('\n'))) {
        line.remove(left);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

// A text as PDFBox copies it out: it writes the presentation forms of ligatures and joined letters as
// the letters they stand for, whatever the file says.
QString AsPdfBoxCopies(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool form = (u >= 0xFB00 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
        out += form ? QString(c).normalized(QString::NormalizationForm_KC) : QString(c);
    }
    return out;
}

} // namespace

// Found in use: a glyph copied out as the first text it was ever drawn for, so a later text drawn with
// that glyph copied out wrong ("if a < b then" as "if a \u226E b then" after a "\u226E" set as "<" and
// an overlay; every "K" as the Kelvin sign; "office" as "o\uFB03ce" after the ligature character was
// drawn); right-to-left lines copied out reversed. Each pair of lines is drawn in both orders, and both
// pdftotext and PDFBox give each line as it was drawn.
TEST(PdfWriter, EveryTextCopiesOutAsItsOwnCharactersInReadingOrder) {
    REQUIRE_POPPLER();
    REQUIRE_PDFBOX();
    struct Row {
        const char* Family;
        QString First, Second;
        const char* Why;
    };
    const Row rows[] = {
        {"Times New Roman", QStringLiteral("if x \u226E y then"), QStringLiteral("if a < b then"),
         "a sign the face lacks, set as its parts"},
        {"Arial", QStringLiteral("x \u2270 5"), QStringLiteral("y \u2264 5"), "the sign and its negation"},
        {"Arial", QStringLiteral("T = 300 \u212A"), QStringLiteral("OK Kilo"),
         "the Kelvin sign is drawn as K"},
        {"DejaVu Sans", QStringLiteral("\uFB01 \uFB03"), QStringLiteral("office fifty"),
         "ligature characters and the letters they join"},
        {"DejaVu Sans", QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
         QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
         "right-to-left words"},
        {"DejaVu Sans", QStringLiteral("Shalom \u05E9\u05DC\u05D5\u05DD world"), QStringLiteral("abc"),
         "right to left amid left to right"},
    };
    for (const Row& row : rows) {
        for (const bool swapped : {false, true}) {
            const QString first = swapped ? row.Second : row.First, second = swapped ? row.First : row.Second;
            SCOPED_TRACE(std::string(row.Family) + ", " + row.Why + (swapped ? ", the other way round" : ""));
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("copied.pdf"));
            auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
            ASSERT_TRUE(printer->BeginDoc());
            TCanvas& canvas = printer->Canvas();
            canvas.Brush = TBrush{clWhite, bsClear};
            canvas.Font = TFont{QString::fromLatin1(row.Family), 16, 0, clBlack};
            canvas.TextOut(600, 600, first);
            canvas.TextOut(600, 1200, second);
            ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
            EXPECT_QPDF_PASSES(file);
            const QString drawn = first + QLatin1Char('\n') + second;
            EXPECT_EQ(CopiedLines(PageText(file)), CopiedLines(drawn)) << "pdftotext";
            EXPECT_EQ(CopiedLines(PdfBoxText(file)), CopiedLines(AsPdfBoxCopies(drawn))) << "PDFBox";
        }
    }
}

// Found in use: characters no installed face has are drawn as nothing, and so copy out as nothing, as
// do a soft hyphen and a form feed inside a line; what is drawn around them copies out.
TEST(PdfWriter, CharactersDrawnAsNothingCopyOutAsNothing) {
    REQUIRE_POPPLER();
    REQUIRE_PDFBOX();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("uncovered.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    ASSERT_TRUE(printer->BeginDoc());
    printer->Canvas().Brush = TBrush{clWhite, bsClear};
    printer->Canvas().Font = TFont{QStringLiteral("Arial"), 16, 0, clBlack};
    printer->Canvas().TextOut(600, 600, QStringLiteral("left \uE000\U00017000 right"));
    printer->Canvas().TextOut(600, 1200, QStringLiteral("co\u00ADoper\fate K \u212A"));
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    for (const QString& copied : {PageText(file), PdfBoxText(file)})
        EXPECT_EQ(CopiedLines(copied),
                  QStringList({QStringLiteral("leftright"), QStringLiteral("cooperateK\u212A")}))
            << copied.toStdString();
}

namespace {

// Texts that QTextLayout does not set as one plain line: tabs, and characters it breaks a line at.
struct TLineCase {
    QString Text;
    double Inches; // its width on the screen canvas, where the issue was seen; 0: not checked
    const char* Why;
};
const TLineCase kLineCases[] = {
    {QStringLiteral("AB\tCD"), 1.06, "a tab stop every 80 pixels of the screen, not of the printer"},
    {QStringLiteral("abc\u2028def"), 0.45, "a line separator"},
    {QStringLiteral("abc\u2029def"), 0.45, "a paragraph separator"},
    {QStringLiteral("Saldo\t1.234,56\u2028x\tend"), 0, "tab stops after a separator count from the start"},
    {QStringLiteral("\tCol"), 0, "a leading tab"},
};

} // namespace

// Found in use: a text with a tab was laid out with no paint device, so its tab stops fell every 80
// printer pixels ("AB\tCD" in Times New Roman 12 was 0.50 in wide against 1.06 in on the screen), and a
// text with a line separator was measured and drawn only up to it. Such texts measure as on the
// screen canvas and Qt's writer, and are drawn whole on one line, left-aligned and right-aligned, where
// Qt's writer draws them.
TEST(PdfWriter, TabsAndSeparatorsMeasureAndDrawAsOnTheScreen) {
    REQUIRE_POPPLER();
    const TFont font{QStringLiteral("Times New Roman"), 12, 0, clBlack};
    QImage screen(100, 100, QImage::Format_RGB32);
    screen.setDotsPerMeterX(3780); // 96 pixels per inch
    screen.setDotsPerMeterY(3780);
    TQtCanvas screenCanvas(&screen);
    screenCanvas.Font = font;

    QTemporaryDir dir;
    std::map<TQtPrinter::TPdfWriter, QString> files;
    for (const auto writer : {TQtPrinter::TPdfWriter::Own, TQtPrinter::TPdfWriter::Qt}) {
        const QString file = dir.filePath(writer == TQtPrinter::TPdfWriter::Own ? QStringLiteral("own.pdf")
                                                                                : QStringLiteral("qt.pdf"));
        auto printer = PdfPrinter(file, writer);
        ASSERT_TRUE(printer->BeginDoc());
        TCanvas& canvas = printer->Canvas();
        canvas.Brush = TBrush{clWhite, bsClear};
        canvas.Font = font;
        int y = 600;
        for (const TLineCase& row : kLineCases) {
            SCOPED_TRACE(row.Why);
            const double inches = canvas.TextWidth(row.Text) / 1200.0;
            const double onScreen = screenCanvas.TextWidth(row.Text) / 96.0;
            EXPECT_NEAR(inches, onScreen, 0.01) << (writer == TQtPrinter::TPdfWriter::Own ? "own" : "Qt's");
            if (row.Inches > 0) {
                EXPECT_NEAR(onScreen, row.Inches, 0.01);
            }
            // From an inch in, and right-aligned at seven inches, as the column writers align.
            canvas.TextOut(1200, y, row.Text);
            canvas.TextOut(8400 - canvas.TextWidth(row.Text), y + 300, row.Text);
            y += 800;
        }
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        EXPECT_QPDF_PASSES(file);
        files[writer] = file;
    }
    const std::vector<TWordBox> own = PageWords(files[TQtPrinter::TPdfWriter::Own]);
    const std::vector<TWordBox> qt = PageWords(files[TQtPrinter::TPdfWriter::Qt]);
    const auto words = [](const std::vector<TWordBox>& boxes) {
        QStringList out;
        for (const TWordBox& box : boxes)
            out << QStringLiteral("%1@%2,%3").arg(box.Text).arg(box.XMin).arg(box.YMin);
        return out.join(QLatin1Char(' ')).toStdString();
    };
    ASSERT_EQ(own.size(), qt.size()) << words(own) << "\n" << words(qt);
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i].Text, qt[i].Text) << words(own) << "\n" << words(qt);
        EXPECT_NEAR(own[i].XMin, qt[i].XMin, 0.72) << own[i].Text.toStdString() << ": a hundredth of an inch";
        EXPECT_NEAR(own[i].XMax, qt[i].XMax, 0.72) << own[i].Text.toStdString();
        EXPECT_NEAR(own[i].YMin, qt[i].YMin, 0.72) << own[i].Text.toStdString() << ": on the one line";
    }
    // "CD" of the first text starts at the tab stop 0.83 in after "AB", which stands an inch in.
    ASSERT_GE(own.size(), 2u);
    EXPECT_EQ(own[1].Text, QStringLiteral("CD"));
    EXPECT_NEAR((own[1].XMin - own[0].XMin) / 72, 0.84, 0.01);
}

TEST(PdfWriter, StylesAFaceLacksAreMadeUpAsQtDoes) {
    REQUIRE_POPPLER();
    const QString family = QStringLiteral("DejaVu Math TeX Gyre"); // one regular face only
    if (!QFontDatabase::hasFamily(family)) GTEST_SKIP() << "no face without bold and italic";
    QTemporaryDir dir;
    const auto print = [&](TQtPrinter::TPdfWriter writer, const QString& name) {
        const QString file = dir.filePath(name);
        auto printer = PdfPrinter(file, writer);
        EXPECT_TRUE(printer->BeginDoc());
        TCanvas& canvas = printer->Canvas();
        canvas.Brush = TBrush{clWhite, bsClear};
        int y = 600;
        for (const TFontStyles style :
             {TFontStyles(0), TFontStyles(fsBold), TFontStyles(fsItalic), TFontStyles(fsBold | fsItalic)}) {
            canvas.Font = TFont{family, 20, style, clBlack};
            canvas.TextOut(600, y, QStringLiteral("Hamburgefonstiv 0123"));
            // The same in a stand-in face for letters this one lacks, laid out run by run.
            canvas.TextOut(4800, y, QStringLiteral("Hamburg \u05E9\u05DC\u05D5\u05DD"));
            y += 500;
        }
        EXPECT_TRUE(printer->EndDoc());
        EXPECT_QPDF_PASSES(file);
        return Render(file, 100);
    };
    const QImage own = print(TQtPrinter::TPdfWriter::Own, QStringLiteral("own.pdf"));
    const QImage qt = print(TQtPrinter::TPdfWriter::Qt, QStringLiteral("qt.pdf"));
    ASSERT_FALSE(own.isNull());
    ASSERT_EQ(own.size(), qt.size());
    // The two writers may place glyphs of this face a pixel apart, so each line is compared by its
    // ink (bold adds some) and its slant (how far right the ink of its upper part sits).
    struct TInk {
        double Dark = 0, Slant = 0;
    };
    const auto ink = [](const QImage& page, int row) {
        const int top = (600 + row * 500) / 12, height = 400 / 12;
        double dark = 0, upperX = 0, upper = 0, lowerX = 0, lower = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) >= 128) continue;
                ++dark;
                if (y < top + height / 2)
                    upperX += x, ++upper;
                else
                    lowerX += x, ++lower;
            }
        return TInk{dark, upper && lower ? upperX / upper - lowerX / lower : 0};
    };
    for (int row = 0; row < 4; ++row) {
        const TInk mine = ink(own, row), theirs = ink(qt, row);
        EXPECT_NEAR(mine.Dark / theirs.Dark, 1.0, 0.08) << "line " << row;
        EXPECT_NEAR(mine.Slant, theirs.Slant, 1.5) << "line " << row;
    }
    EXPECT_GT(ink(own, 1).Dark, 1.15 * ink(own, 0).Dark) << "bold is made up";
    EXPECT_GT(ink(own, 2).Slant, ink(own, 0).Slant + 2) << "italic is made up";
    // The second pass of a made-up bold copies out as nothing.
    const QString copied = PageText(dir.filePath(QStringLiteral("own.pdf")));
    EXPECT_EQ(copied.count(QStringLiteral("Hamburgefonstiv 0123")), 4) << copied.toStdString();
    // And the face is embedded once, whatever styles were made up from it.
    const QByteArray fonts =
        RunTool(QStringLiteral("pdffonts"), {dir.filePath(QStringLiteral("own.pdf"))}).value_or("");
    EXPECT_EQ(fonts.count("DejaVuMathTeXGyre"), 1) << fonts.toStdString();
}

// A printer keeps its faces, their cut-down programs and those compressed from one job to the next:
// each file is still the one a new printer writes, whatever the jobs before it drew.
TEST(PdfWriter, EachJobOfAPrinterWritesTheFileANewPrinterWrites) {
    QTemporaryDir dir;
    const auto normalized = [](const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) return QByteArray();
        QString bytes = QString::fromLatin1(in.readAll());
        bytes.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9A-F]{32}> <[0-9A-F]{32}>\\]")),
                      QStringLiteral("/ID"));
        bytes.replace(QRegularExpression(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)")),
                      QStringLiteral("/CreationDate"));
        return bytes.toLatin1();
    };
    // Jobs drawing other glyphs of the same faces, one in a face of its own; the first comes back last.
    const QStringList texts = {
        QStringLiteral("Cuota 1.234,56 Saldo"), QStringLiteral("Interés 789 Amortización"),
        QStringLiteral("Cuota 1.234,56 Saldo Fecha"), QStringLiteral("Cuota 1.234,56 Saldo")};
    const QStringList families = {QStringLiteral("Times New Roman"), QStringLiteral("Times New Roman"),
                                  QStringLiteral("Courier New"), QStringLiteral("Times New Roman")};
    const auto print = [&](TQtPrinter& printer, int job, const QString& file) {
        printer.SetPdfFile(file);
        printer.Title = QStringLiteral("Jobs");
        if (!printer.BeginDoc()) return false;
        TCanvas& canvas = printer.Canvas();
        for (int row = 0; row < 3; ++row) {
            canvas.Font =
                TFont{families[job], 10 + row, row == 1 ? TFontStyles(fsBold) : TFontStyles(0), clBlack};
            canvas.TextOut(600, 600 + row * 300, texts[job]);
        }
        return printer.EndDoc();
    };
    auto kept = PdfPrinter(dir.filePath(QStringLiteral("unused.pdf")), TQtPrinter::TPdfWriter::Own);
    for (int job = 0; job < int(texts.size()); ++job) {
        SCOPED_TRACE(job);
        const QString again = dir.filePath(QStringLiteral("kept-%1.pdf").arg(job));
        const QString fresh = dir.filePath(QStringLiteral("new-%1.pdf").arg(job));
        ASSERT_TRUE(print(*kept, job, again)) << kept->LastError().toStdString();
        auto newPrinter = PdfPrinter(fresh, TQtPrinter::TPdfWriter::Own);
        ASSERT_TRUE(print(*newPrinter, job, fresh)) << newPrinter->LastError().toStdString();
        EXPECT_QPDF_PASSES(again);
        const QByteArray bytes = normalized(again);
        EXPECT_GT(bytes.size(), 1000);
        EXPECT_TRUE(bytes == normalized(fresh)) << "the files differ";
    }
}

TEST(PdfWriter, EmbedsEachFaceOnceCutDownToItsGlyphs) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = PrintScene(dir, QStringLiteral("scene.pdf"), TQtPrinter::TPdfWriter::Own);
    const QString fonts =
        QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {file}).value_or(QByteArray()));
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.toStdString();
    QStringList names;
    for (const QString& line : lines) {
        // name, type, encoding, then embedded / subset / unicode map
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("yes\\s+yes\\s+yes"))))
            << line.toStdString();
        names << line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), 1);
    }
    names.sort();
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << fonts.toStdString();
    // A whole face of the Liberation family is about 400 KB; what is drawn here needs a few.
    EXPECT_LT(QFileInfo(file).size(), 200 * 1024);
}

// The cut-down font program (HarfBuzz's subsetter) keeps the outlines of the glyphs used (composite
// ones with their parts) under their own numbers, and nothing of the others.
TEST(PdfFace, SubsetKeepsUsedOutlinesAndNumbers) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    const auto face = TPdfFace::Load(raw);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Program(), TPdfFace::TProgram::TrueType);
    const QList<quint32> used = raw.glyphIndexesForString(QStringLiteral("A\u00C9\u00F1"));
    const QList<quint32> unused = raw.glyphIndexesForString(QStringLiteral("Zq"));
    std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
    for (const quint32 glyph : used)
        marks[glyph] = true;
    const QByteArray program = face->Subset(marks);
    const QRawFont subset(program, 100);
    ASSERT_TRUE(subset.isValid());
    for (const quint32 glyph : used) {
        EXPECT_FALSE(subset.pathForGlyph(glyph).isEmpty()) << glyph;
        EXPECT_EQ(subset.pathForGlyph(glyph).boundingRect(), raw.pathForGlyph(glyph).boundingRect()) << glyph;
    }
    for (const quint32 glyph : unused)
        EXPECT_TRUE(subset.pathForGlyph(glyph).isEmpty()) << glyph;
    // Hinting and shaping tables are left out: three glyphs of a 400 KB face take a few kilobytes.
    EXPECT_LT(program.size(), 8 * 1024);
}

// Texts are shaped as Qt shapes them: kerned pairs close up, ligatures join, and each glyph knows the
// characters it stands for.
TEST(PdfFace, ShapesWithTheFacesKerningAndLigatures) {
    struct Row {
        const char* Family;
        const char* Text;
        int Glyphs; // after shaping
        const char* Why;
    };
    for (const Row& row : {Row{"Liberation Sans", "AV", 2, "kerned, not joined"},
                           Row{"DejaVu Sans", "fi", 1, "the face's fi ligature"},
                           Row{"DejaVu Serif", "office", 5, "ff joins, i stays"},
                           Row{"Liberation Serif", "fi", 2, "no ligature in this face"}}) {
        QFont font(QString::fromLatin1(row.Family));
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        const auto face = TPdfFace::Load(raw);
        ASSERT_TRUE(face) << row.Family;
        std::vector<TPdfFace::TGlyph> glyphs;
        const QString text = QString::fromLatin1(row.Text);
        ASSERT_TRUE(face->Shape(text, glyphs)) << row.Family;
        EXPECT_EQ(int(glyphs.size()), row.Glyphs) << row.Family << " " << row.Text << ": " << row.Why;
        // Qt's layout of the same text in the face's units, which is what the page image measures.
        QFont inUnits = font;
        inUnits.setPixelSize(face->UnitsPerEm());
        inUnits.setHintingPreference(QFont::PreferNoHinting);
        QTextLayout layout(text, inUnits);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        int width = 0;
        for (const TPdfFace::TGlyph& glyph : glyphs)
            width += glyph.Advance;
        EXPECT_NEAR(width, line.horizontalAdvance(), 1.0) << row.Family << " " << row.Text;
        EXPECT_EQ(glyphs.front().Cluster, 0);
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(100);
    const auto face = TPdfFace::Load(QRawFont::fromFont(font));
    ASSERT_TRUE(face);
    std::vector<TPdfFace::TGlyph> glyphs;
    ASSERT_TRUE(face->Shape(u"AV", glyphs));
    EXPECT_LT(glyphs[0].Advance, face->Advance(glyphs[0].Glyph)) << "A and V draw closer";
    EXPECT_FALSE(face->Shape(u"A\u4E2D", glyphs)) << "a character the face lacks";
}

// Most report texts are set without a full shaping pass, from the character map, when HarfBuzz's lookups
// say shaping would change nothing. Random texts of the characters that shortcut serves come out glyph
// for glyph and advance for advance as Qt's shaping sets them.
TEST(PdfFace, TextsSetWithoutAFullPassComeOutAsQtShapesThem) {
    std::mt19937 random(11);
    // Random texts, and texts of kerned neighbours in runs (digit one after one, AVAW, To), which the
    // face sets pair by pair from its kerning: every glyph where Qt's shaping puts it.
    const QString alphabets[] = {QStringLiteral("0123456789.,/-:+ AVTWYLPfilo\u00E9\u00F1\u00C5\u0141"),
                                 QStringLiteral("111.AVWTYoa7,L")};
    for (const char* family : {"Liberation Serif", "Liberation Sans", "DejaVu Sans", "C059"}) {
        QFont font{QString::fromLatin1(family)};
        font.setPixelSize(1000);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QRawFont raw = QRawFont::fromFont(font);
        const auto face = TPdfFace::Load(raw);
        ASSERT_TRUE(face) << family;
        font.setPixelSize(face->UnitsPerEm());
        for (int round = 0; round < 600; ++round) {
            const QString& alphabet = alphabets[round % 2];
            QString text;
            const int length = 1 + int(random() % 12);
            for (int i = 0; i < length; ++i)
                text += alphabet[qsizetype(random() % std::size_t(alphabet.size()))];
            std::vector<TPdfFace::TGlyph> glyphs;
            ASSERT_TRUE(face->Shape(text, glyphs)) << family << " " << text.toStdString();
            QTextLayout layout(text, font);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            QList<quint32> qtGlyphs;
            QList<QPointF> qtPositions;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                qtGlyphs += run.glyphIndexes();
                qtPositions += run.positions();
            }
            QList<quint32> own;
            int width = 0;
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                own.append(glyphs[i].Glyph);
                if (qsizetype(i) < qtPositions.size()) {
                    EXPECT_NEAR(width + glyphs[i].OffsetX, qtPositions[qsizetype(i)].x(), 1.0)
                        << family << " \"" << text.toStdString() << "\" glyph " << i;
                }
                width += glyphs[i].Advance;
            }
            EXPECT_EQ(own, qtGlyphs) << family << " \"" << text.toStdString() << '"';
            EXPECT_NEAR(width, line.horizontalAdvance(), 1.0) << family << " \"" << text.toStdString() << '"';
        }
    }
}

// The printer measures what it draws: a kerned text is narrower than its letters apart, and a text it
// cannot set from the face alone (marks, right to left) measures as Qt lays it out.
TEST(PdfWriter, MeasuresWithKerningAndShaping) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    TCanvas& canvas = printer.Canvas();
    canvas.Font = TFont{QStringLiteral("Arial"), 40, 0, clBlack};
    EXPECT_LT(canvas.TextWidth(QStringLiteral("AV")),
              canvas.TextWidth(QStringLiteral("A")) + canvas.TextWidth(QStringLiteral("V")));
    EXPECT_EQ(canvas.TextWidth(QString()), 0);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("e\u0301")), 0);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("x")), canvas.TextHeight(QStringLiteral("\u05E2")));
}

// Found by fuzzing: a text mixing scripts no installed face covers is laid out with runs that have no
// font at all. They draw nothing; the rest of the text and the file are fine.
TEST(PdfWriter, RunsWithoutAFaceDrawNothing) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("uncovered.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    ASSERT_TRUE(printer->BeginDoc());
    TCanvas& canvas = printer->Canvas();
    canvas.Font = TFont{QStringLiteral("Arial"), -110, fsBold | fsItalic, clBlack};
    const char16_t uncovered[] = {0x31,   0x5a,   0xade7, 0x76,   0x5faf, 0x9d65, 0xa0,
                                  0x21f6, 0x60dd, 0x8a,   0x2f,   0x334b, 0x276a, 0xe66a,
                                  0xf50a, 0xf3f3, 0xca9a, 0x0c8a, 0x15d6, 0xf87a};
    const QString text = QString::fromUtf16(uncovered, std::size(uncovered));
    EXPECT_GT(canvas.TextWidth(text), 0);
    canvas.TextOut(100, 100, text);
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    // The drawn glyphs copy out as the text written; the characters no face has, drawn as nothing, do not.
    const QString copied = PageText(file);
    EXPECT_TRUE(copied.contains(text.left(2))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(text[2])) << copied.toStdString();
}

TEST(PdfWriter, GreyOutputHasNoColour) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grey.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    printer->QtPrinter().setColorMode(QPrinter::GrayScale);
    ASSERT_TRUE(printer->BeginDoc());
    printer->Canvas().Brush = TBrush{clRed, bsSolid};
    printer->Canvas().FillRect(TRect{0, 0, 2400, 2400});
    printer->Canvas().StretchDraw(TRect{0, 0, 1200, 1200}, *HalfTransparentSquare());
    ASSERT_TRUE(printer->EndDoc());
    EXPECT_QPDF_PASSES(file);
    const QImage page = Render(file, 50);
    for (const QPoint spot : {QPoint(40, 40), QPoint(20, 20)}) {
        const QRgb pixel = page.pixel(spot);
        EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) << std::hex << pixel;
        EXPECT_LT(qRed(pixel), 200) << "red is a darker grey";
    }
}

// Hatched brushes draw lines inside the shape only, with the background showing between them.
TEST(PdfWriter, HatchedBrushesStayInsideTheirShape) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hatch.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    ASSERT_TRUE(printer->BeginDoc());
    TCanvas& canvas = printer->Canvas();
    canvas.Pen = TPen{1, clBlack, psClear, pmCopy};
    canvas.Brush = TBrush{clBlue, bsDiagCross};
    canvas.Ellipse(0, 0, 2400, 2400);
    canvas.Brush = TBrush{clRed, bsHorizontal};
    canvas.FillRect(TRect{3600, 0, 6000, 2400});
    ASSERT_TRUE(printer->EndDoc());
    EXPECT_QPDF_PASSES(file);
    const QImage page = Render(file, 100);
    const auto count = [&](QRect area, QRgb colour) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += (page.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) || qRed(page.pixel(x, y)) < 128;
        return n;
    };
    // Device pixel p is page pixel p / 12: a PDF page is printable from its edge.
    const QRect ellipse(40, 40, 120, 120);
    const QRect corner(0, 0, 20, 20);
    const QRect box(300, 0, 200, 200);
    EXPECT_GT(count(ellipse, qRgb(0, 0, 255)), 0);
    EXPECT_LT(count(ellipse, qRgb(0, 0, 255)), ellipse.width() * ellipse.height() / 2);
    EXPECT_EQ(count(corner, qRgb(0, 0, 255)), 0) << "outside the ellipse";
    EXPECT_GT(count(box, qRgb(255, 0, 0)), 0);
}

TEST(PdfWriter, APictureReachingFarOffThePageStaysInItsBand) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("far.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    ASSERT_TRUE(printer->BeginDoc());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    printer->Canvas().StretchDraw(TRect{-(1 << 30), 3000, 1200, 3600},
                                  *TQtGraphic::FromImage(red, TGraphicKind::Bitmap));
    ASSERT_TRUE(printer->EndDoc());
    EXPECT_QPDF_PASSES(file);
    const QImage page = Render(file, 100);
    ASSERT_FALSE(page.isNull());
    // Whether a reader draws a picture millions of pixels wide at all is up to it; it must not spill.
    EXPECT_EQ(page.pixel(500, 275), qRgb(255, 255, 255)) << "right of the picture";
    EXPECT_EQ(page.pixel(50, 500), qRgb(255, 255, 255)) << "below the picture";
}

namespace {

// A picture of four quadrants: red, green over blue, black.
QImage Quadrants(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y,
                           y < half ? (x < half ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                    : (x < half ? qRgb(0, 0, 255) : qRgb(0, 0, 0)));
    return image;
}

// The images drawn on the pages of a PDF file as pdfimages lists them, one per drawing: width x height
// and the object that holds the pixels.
QStringList ImagesDrawn(const QString& pdf) {
    const std::optional<QByteArray> listing =
        RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QStringList images;
    if (!listing) return images;
    for (const QByteArray& line : listing->split('\n').mid(2)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 10 && fields[2] == "image")
            images << QString::fromLatin1(fields[3] + 'x' + fields[4] + " #" + fields[10]);
    }
    return images;
}

// Red, green, blue or black as a smoothly scaled picture shows them: within a step of rounding.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

// Only the part of a picture on the sheet goes into the file, with no more pixels than the printer has
// there; the page looks as Qt's writer draws it with the whole picture.
TEST(PdfWriter, PicturesAreEmbeddedOnlyAsFarAsTheyShowOnTheSheet) {
    REQUIRE_POPPLER();
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) GTEST_SKIP() << "no pdfimages";
    QTemporaryDir dir;
    const auto picture = TQtGraphic::FromImage(Quadrants(2000), TGraphicKind::Bitmap);
    std::map<TQtPrinter::TPdfWriter, QString> files;
    for (const auto writer : {TQtPrinter::TPdfWriter::Own, TQtPrinter::TPdfWriter::Qt}) {
        const QString file = dir.filePath(writer == TQtPrinter::TPdfWriter::Own ? QStringLiteral("own.pdf")
                                                                                : QStringLiteral("qt.pdf"));
        auto printer = PdfPrinter(file, writer);
        ASSERT_TRUE(printer->BeginDoc());
        TCanvas& canvas = printer->Canvas();
        // Letter at 1200 dpi is 10200 x 13200 device pixels, printable from its edge here.
        canvas.StretchDraw(TRect{9000, 12000, 9000 + 24000, 12000 + 24000}, *picture); // a corner shows
        canvas.StretchDraw(TRect{1200, 1200, 1800, 1800}, *picture);     // finer than the printer
        canvas.StretchDraw(TRect{-5000, -5000, -1000, -1000}, *picture); // off the sheet
        printer->NewPage();
        canvas.StretchDraw(TRect{1200, 1200, 1800, 1800}, *picture); // the same part again: kept once
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        EXPECT_QPDF_PASSES(file);
        files[writer] = file;
    }
    const QString own = files[TQtPrinter::TPdfWriter::Own];
    // 1200 device pixels of the corner at 12 a picture pixel; 600 device pixels for the whole picture.
    const QStringList images = ImagesDrawn(own);
    ASSERT_EQ(images.size(), 3) << images.join(u", ").toStdString();
    EXPECT_TRUE(images[0].startsWith("100x100 ")) << images[0].toStdString();
    EXPECT_TRUE(images[1].startsWith("600x600 ")) << images[1].toStdString();
    EXPECT_EQ(images[2], images[1]) << "one object for both pages";
    EXPECT_LT(QFileInfo(own).size(), 200 * 1000);

    const QImage ownPage = Render(own, 100);
    const QImage qtPage = Render(files[TQtPrinter::TPdfWriter::Qt], 100);
    ASSERT_FALSE(ownPage.isNull());
    EXPECT_LT(DifferingShare(ownPage, qtPage), 0.001);
    const auto at = [&](int x1200, int y1200) { return ownPage.pixel(x1200 / 12, y1200 / 12); };
    EXPECT_TRUE(Near(at(9600, 12600), qRgb(255, 0, 0))) << "the corner on the sheet";
    EXPECT_EQ(at(8900, 12600), qRgb(255, 255, 255)) << "left of it";
    EXPECT_TRUE(Near(at(1350, 1350), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(at(1650, 1350), qRgb(0, 255, 0)));
    EXPECT_TRUE(Near(at(1350, 1650), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(at(1650, 1650), qRgb(0, 0, 0)));
}

TEST(PdfWriter, TitleIsStoredAsTextWhateverItHolds) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("title.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    printer->Title = QStringLiteral("Pr\u00E9stamo) /Type /Catalog (%s \\");
    ASSERT_TRUE(printer->BeginDoc());
    ASSERT_TRUE(printer->EndDoc());
    EXPECT_QPDF_PASSES(file);
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}).value_or(QByteArray()));
    EXPECT_TRUE(info.contains(QStringLiteral("Pr\u00E9stamo) /Type /Catalog (%s \\\n")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
}

// A file that cannot be finished (here: it outgrows the size the process may write) fails with the
// reason, and the partial file is removed, whether its pages are written by a second thread or not.
TEST(PdfWriter, AFileThatCannotBeWrittenFailsAndIsRemoved) {
    for (const bool worker : {true, false}) {
        SCOPED_TRACE(worker ? "pages written by a second thread" : "pages written by the drawing thread");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cut.pdf"));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler =
            std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

        TPdfDocument document;
        document.SetWorkerThread(worker);
        const bool opened = document.Open(file, QStringLiteral("t"));
        bool closed = true;
        if (opened) {
            // A page that does not compress: random bytes in a comment.
            std::mt19937 random(7);
            for (int page = 0; page < 4; ++page) {
                document.BeginPage(612, 792);
                QByteArray& content = document.Content();
                content = "% ";
                for (int i = 0; i < 64 * 1024; ++i)
                    content += char('A' + random() % 26);
                content += '\n';
            }
            closed = document.Close();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        ASSERT_TRUE(opened) << document.Error().toStdString();
        EXPECT_FALSE(closed);
        EXPECT_FALSE(document.Error().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// Pages compressed and written by a second thread while the next one is drawn make the same file as
// pages written in turn by the drawing thread: byte for byte, but for the identifier and the date that
// tell two files apart. A picture drawn mid-job is written between the pages as before.
TEST(PdfWriter, ASecondThreadWritesTheSameBytes) {
    QTemporaryDir dir;
    std::map<bool, QByteArray> files;
    for (const bool worker : {false, true}) {
        const QString file = dir.filePath(worker ? QStringLiteral("worker.pdf") : QStringLiteral("one.pdf"));
        auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
        printer->SetPdfWorkerThread(worker);
        printer->Title = QStringLiteral("Threads");
        ASSERT_TRUE(printer->BeginDoc());
        TCanvas& canvas = printer->Canvas();
        for (int page = 1; page <= 40; ++page) {
            if (page > 1) printer->NewPage();
            canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
            for (int row = 0; row < 40; ++row)
                canvas.TextOut(600 + row * 7, 600 + row * 200,
                               QStringLiteral("%1 %2.%3 Tolvane").arg(page).arg(row * 7919).arg(page * row));
            if (page % 10 == 3) canvas.StretchDraw(TRect{600, 9000, 1800, 9600}, *HalfTransparentSquare());
        }
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        EXPECT_QPDF_PASSES(file);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString bytes = QString::fromLatin1(in.readAll());
        bytes.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9A-F]{32}> <[0-9A-F]{32}>\\]")),
                      QStringLiteral("/ID"));
        bytes.replace(QRegularExpression(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)")),
                      QStringLiteral("/CreationDate"));
        files[worker] = bytes.toLatin1();
    }
    EXPECT_GT(files[false].size(), 40 * 1000);
    EXPECT_TRUE(files[false] == files[true]) << "the files differ";
}

TEST(PdfNumbers, WrittenAsPlainDecimals) {
    struct Row {
        double Value;
        int Decimals;
        const char* Text;
    };
    for (const Row& row : {Row{0.5, 3, "0.5"}, Row{-0.06, 6, "-0.06"}, Row{2.0, 3, "2"}, Row{0.0004, 3, "0"},
                           Row{-0.0004, 3, "0"}, Row{1234.56789, 2, "1234.57"}, Row{1e300, 3, "1000000000"},
                           Row{std::nan(""), 3, "0"}, Row{-1e300, 1, "-1000000000"}}) {
        QByteArray out;
        PdfAppendReal(out, row.Value, row.Decimals);
        EXPECT_EQ(out, QByteArray(row.Text)) << row.Value;
    }
}

namespace {

// Each text right-aligned at one edge in bold 16 pt, as the column writers align: measured, then
// drawn; and once more from one left edge, so the width each writer draws shows by itself.
const QString kAligned[] = {QStringLiteral("Official affluent fiftyfold offer"),
                            QStringLiteral("Saldo final: 1.234,56 \u2014 Wolf AV To"),
                            QStringLiteral("ffi ffl fi fl ff")};

QString PrintAligned(QTemporaryDir& dir, const QString& family, TQtPrinter::TPdfWriter writer) {
    const QString file =
        dir.filePath(family + (writer == TQtPrinter::TPdfWriter::Own ? "-own.pdf" : "-qt.pdf"));
    auto printer = PdfPrinter(file, writer);
    EXPECT_TRUE(printer->BeginDoc()) << printer->LastError().toStdString();
    TCanvas& canvas = printer->Canvas();
    canvas.Brush = TBrush{clWhite, bsClear};
    canvas.Font = TFont{family, 16, fsBold, clBlack};
    int y = 600;
    for (const QString& text : kAligned) {
        canvas.TextOut(9000 - canvas.TextWidth(text), y, text);
        canvas.TextOut(600, y + 400, text);
        y += 1000;
    }
    EXPECT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    return file;
}

// Where each line of the page ends: the right edge of its last word, lines told apart by their tops.
std::vector<double> LineEnds(const QString& pdf) {
    std::map<int, double> ends;
    for (const TWordBox& word : PageWords(pdf)) {
        double& end = ends[int(std::lround(word.YMin))];
        end = std::max(end, word.XMax);
    }
    std::vector<double> out;
    for (const auto& [top, end] : ends)
        out.push_back(end);
    return out;
}

} // namespace

// Found in review: the writer drew plain texts glyph by glyph without the face's ligatures, while Qt's
// shaping had measured (and placed) them with ligatures; in DejaVu Sans Bold and C059 Bold a
// right-aligned 16 pt line ended 6 to 10.5 pt further right than Qt's writer ends it. Liberation faces
// have no such ligatures.
TEST(PdfWriter, AlignedTextEndsWhereQtsWriterEndsIt) {
    REQUIRE_POPPLER();
    for (const QString& family :
         {QStringLiteral("DejaVu Sans"), QStringLiteral("C059"), QStringLiteral("Liberation Serif")}) {
        if (!QFontDatabase::hasFamily(family)) GTEST_SKIP() << family.toStdString() << " is not installed";
        QTemporaryDir dir;
        const std::vector<double> own = LineEnds(PrintAligned(dir, family, TQtPrinter::TPdfWriter::Own));
        const std::vector<double> qt = LineEnds(PrintAligned(dir, family, TQtPrinter::TPdfWriter::Qt));
        ASSERT_EQ(own.size(), 2 * std::size(kAligned)) << family.toStdString();
        ASSERT_EQ(own.size(), qt.size()) << family.toStdString();
        for (std::size_t line = 0; line < own.size(); ++line)
            EXPECT_NEAR(own[line], qt[line], 0.3) << family.toStdString() << ", line " << line;
    }
}

// Ligatures copy out as the letters they join, in texts the face shapes by itself.
TEST(PdfWriter, LigaturesCopyOutAsTheirLetters) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ligatures.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    ASSERT_TRUE(printer->BeginDoc());
    printer->Canvas().Brush = TBrush{clWhite, bsClear};
    printer->Canvas().Font = TFont{QStringLiteral("DejaVu Sans"), 20, 0, clBlack};
    const QString text = QStringLiteral("office affluent fifty flow");
    printer->Canvas().TextOut(600, 600, text);
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    EXPECT_TRUE(PageText(file).contains(text)) << PageText(file).toStdString();
}

// Asked of the printer as Qt's writer is asked (QPrinter::setPdfVersion), PDF/A-1b is written: metadata
// that declares it, an sRGB output intent, a file identifier, fonts embedded, no soft mask; the page
// still looks as the plain file's.
TEST(PdfWriter, WritesPdfA1bWhenAskedFor) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString plain = PrintScene(dir, QStringLiteral("plain.pdf"), TQtPrinter::TPdfWriter::Own);
    const QString file = dir.filePath(QStringLiteral("archive.pdf"));
    {
        auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
        printer->QtPrinter().setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        printer->Title = QStringLiteral("Pr\u00E9stamo <&> \"1\"\u0007");
        ASSERT_TRUE(printer->BeginDoc());
        DrawScene(printer->Canvas());
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    }
    EXPECT_QPDF_PASSES(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n"));
    EXPECT_TRUE(bytes.contains("<pdfaid:part>1</pdfaid:part>"));
    EXPECT_TRUE(bytes.contains("<pdfaid:conformance>B</pdfaid:conformance>"));
    EXPECT_TRUE(bytes.contains("/OutputIntents [") && bytes.contains("/S /GTS_PDFA1"));
    EXPECT_FALSE(bytes.contains("/SMask")) << "PDF/A-1 has no soft masks";
    EXPECT_TRUE(bytes.contains("/ID [<"));
    // The title is the same text in both places, escaped as XML in the metadata.
    EXPECT_TRUE(bytes.contains("Pr\xC3\xA9stamo &lt;&amp;&gt; &quot;1&quot; </rdf:li>"));
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}).value_or(""));
    EXPECT_TRUE(info.contains(QStringLiteral("Pr\u00E9stamo <&> \"1\" \n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Metadata Stream:\\s+yes"))))
        << info.toStdString();
    // The output profile is a display RGB profile of ICC version 2, as PDF/A-1 wants.
    const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
    ASSERT_GE(profile.size(), 20);
    EXPECT_EQ(profile[8], 2);
    EXPECT_EQ(profile.mid(12, 8), QByteArray("mntrRGB "));
    const QString fonts = QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {file}).value_or(""));
    for (const QString& line : fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("yes\\s+yes\\s+yes"))))
            << line.toStdString();
    // The picture's transparent half still shows the box under it; the page is the plain file's.
    const QImage page = Render(file, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(1300 / 12, 6500 / 12), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(2300 / 12, 6500 / 12), qRgb(0, 0, 255));
    EXPECT_LT(DifferingShare(page, Render(plain, 100)), 0.001);
}

// Found in use: PDF/A-1b files failed PDFBox's validator ("The CIDSet entry is missing for the
// Composite Subset", once for each face). Every kind of drawing passes: the scene's TrueType faces and
// the stand-in faces of other scripts, shaped and laid-out text, styles Qt makes up, shapes and a
// picture with transparency.
TEST(PdfWriter, PdfA1bFilesPassPreflight) {
    REQUIRE_PDFBOX();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("archive.pdf"));
    auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
    printer->QtPrinter().setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    printer->Title = QStringLiteral("Pr\u00E9stamo");
    ASSERT_TRUE(printer->BeginDoc());
    DrawScene(printer->Canvas());
    printer->NewPage();
    TCanvas& canvas = printer->Canvas();
    canvas.Brush = TBrush{clWhite, bsClear};
    canvas.Font = TFont{QStringLiteral("DejaVu Math TeX Gyre"), 14, fsBold | fsItalic, clBlack};
    canvas.TextOut(600, 600, QStringLiteral("Made up \u05E9\u05DC\u05D5\u05DD \u226E \uFB01 AB\tCD"));
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    EXPECT_PREFLIGHT_PASSES(file);
}

namespace {

// The command line's way of printing a report of the main form into a PDF file, with no one watching:
// each page drawn as the preview draws it, then printed; here into a PDF/A-1b file.
QString PrintReportAsPdfA(QTemporaryDir& dir, const QString& name,
                          const std::function<TRunOutcome(TMainForm&)>& click) {
    const QString file = dir.filePath(name);
    TQtPlatform platform;
    platform.SetInteractive(false);
    SetCurrentPlatform(&platform);
    auto result = std::make_shared<TPageExportResult>();
    TPageExportRequest request;
    request.Print = true;
    platform.SetPreviewFactory([&] { return std::make_unique<TPageExportWindow>(96, request, result); });
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(file);
    platform.QtPrinter().QtPrinter().setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    {
        TMainForm form;
        form.MonthCalendar1->setSelectedDate(QDate(2023, 1, 31));
        form.LabeledEdit1->setText(QStringLiteral("10000"));
        form.LabeledEdit2->setText(QStringLiteral("2"));
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Mensual")));
        form.UpDown1->setValue(12);
        form.Prn().ShowPrintDialog = false;
        form.Prn().BeforePrint = nullptr;
        form.Prn().AfterPrint = nullptr;
        EXPECT_EQ(click(form), TRunOutcome::Completed);
    }
    SetCurrentPlatform(nullptr);
    EXPECT_TRUE(result->Shown);
    EXPECT_TRUE(result->Error.isEmpty()) << result->Error.toStdString();
    return file;
}

} // namespace

// The schedule (with its logo) and each demonstration report of the program, printed as PDF/A-1b,
// pass PDFBox's validator; the schedule's text copies out.
TEST(PdfWriter, TheProgramsReportsAsPdfA1bPassPreflight) {
    REQUIRE_POPPLER();
    REQUIRE_PDFBOX();
    QTemporaryDir dir;
    const std::pair<const char*, std::function<TRunOutcome(TMainForm&)>> reports[] = {
        {"schedule.pdf", [](TMainForm& form) { return form.SpeedButton1Click(); }},
        {"auto-paging.pdf", [](TMainForm& form) { return form.Demo1Click(); }},
        {"millimetre.pdf", [](TMainForm& form) { return form.SpecialBtnClick(); }},
    };
    for (const auto& [name, click] : reports) {
        SCOPED_TRACE(name);
        const QString file = PrintReportAsPdfA(dir, QString::fromLatin1(name), click);
        ASSERT_TRUE(QFileInfo(file).size() > 0);
        EXPECT_QPDF_PASSES(file);
        EXPECT_PREFLIGHT_PASSES(file);
    }
    const QString schedule = PageText(dir.filePath(QStringLiteral("schedule.pdf")));
    for (const QString& line : {QStringLiteral("Tabla de Amortizaci\u00F3n"),
                                QStringLiteral("Importe del Prestamo: 10000"), QStringLiteral("Page 1 of 1")})
        EXPECT_TRUE(schedule.contains(line)) << line.toStdString() << " not in:\n" << schedule.toStdString();
}

// Every file has an identifier, and says the version it was asked for.
TEST(PdfWriter, FilesHaveAnIdentifierAndTheVersionAskedFor) {
    QTemporaryDir dir;
    for (const auto& [version, header] :
         {std::pair{QPagedPaintDevice::PdfVersion_1_4, QByteArray("%PDF-1.4\n")},
          std::pair{QPagedPaintDevice::PdfVersion_1_6, QByteArray("%PDF-1.6\n")}}) {
        const QString file = dir.filePath(QStringLiteral("v%1.pdf").arg(int(version)));
        auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
        printer->QtPrinter().setPdfVersion(version);
        ASSERT_TRUE(printer->BeginDoc());
        ASSERT_TRUE(printer->EndDoc());
        EXPECT_QPDF_PASSES(file);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        EXPECT_TRUE(bytes.startsWith(header)) << bytes.left(9).toStdString();
        EXPECT_TRUE(QString::fromLatin1(bytes).contains(
            QRegularExpression(QStringLiteral("/ID \\[<[0-9A-F]{32}> <[0-9A-F]{32}>\\]"))));
        EXPECT_FALSE(bytes.contains("pdfaid")) << "only PDF/A files declare PDF/A";
    }
}

// Long files hang their pages in a balanced tree of at most 32 kids a node, so readers that walk the
// tree open them quickly; the pages and their order stay as drawn.
TEST(PdfWriter, TenThousandPagesHangInABalancedTree) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    constexpr int kPages = 10000;
    {
        auto printer = PdfPrinter(file, TQtPrinter::TPdfWriter::Own);
        ASSERT_TRUE(printer->BeginDoc());
        printer->Canvas().Font = TFont{QStringLiteral("Arial"), 10, 0, clBlack};
        for (int page = 1; page <= kPages; ++page) {
            if (page > 1) printer->NewPage();
            printer->Canvas().TextOut(600, 600, QStringLiteral("Page %1 end").arg(page));
        }
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    }
    EXPECT_QPDF_PASSES(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Every node: its kids and count; the root (object 2) counts every page.
    static const QRegularExpression node(QStringLiteral("(\\d+) 0 obj\\n<< /Type /Pages( /Parent \\d+ 0 R)? "
                                                        "/Kids \\[([^\\]]*)\\] /Count (\\d+)"));
    int nodes = 0;
    for (auto match = node.globalMatch(QString::fromLatin1(bytes)); match.hasNext();) {
        const auto m = match.next();
        ++nodes;
        const int kids = int(m.captured(3).count(QStringLiteral(" 0 R")));
        EXPECT_GE(kids, 1);
        EXPECT_LE(kids, 32);
        if (m.captured(1) == QLatin1String("2")) {
            EXPECT_TRUE(m.captured(2).isEmpty()) << "the root has no parent";
            EXPECT_EQ(m.captured(4).toInt(), kPages);
        }
    }
    // 10 000 pages: 313 nodes over the pages, 10 over those, and the root.
    EXPECT_EQ(nodes, 313 + 10 + 1);
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}).value_or(""));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+10000\\b"))))
        << info.toStdString();
    for (const int page : {1, 32, 33, 5000, 9999, 10000}) {
        const auto text = RunTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                   QString::number(page), file, QStringLiteral("-")});
        EXPECT_TRUE(text && text->contains(QStringLiteral("Page %1 end").arg(page).toLatin1())) << page;
    }
}
