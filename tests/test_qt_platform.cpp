// SPDX-License-Identifier: MIT
// The Qt backend: font metrics at a canvas's resolution, drawing pixels on a page image, pictures from
// files, the PDF printer's sheet, jobs and settings record, and the headless platform.
#include "support/picture_data.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <array>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tuple>
#include <vector>

using namespace vantrel;

namespace {

// Builds the font every metric test measures: only the face name and a 10-point size are set, all
// other fields keep their defaults.
TFont TimesNewRoman10() {
    TFont font;
    font.Name = QStringLiteral("Times New Roman");
    font.Size = 10;
    return font;
}

// Reads one pixel of the page's image and converts Qt's QRgb to a TColor, so the checks can
// compare against named colours such as clRed and clWhite.
TColor PixelAt(const TQtImagePage& page, int x, int y) {
    return FromQRgb(page.Image().pixel(x, y));
}

// A page of the given size at 96 dpi with a solid black one-pixel pen and a solid brush.
std::unique_ptr<TQtImagePage> SmallPage(int width, int height) {
    // The tests below expect clWhite wherever nothing was drawn, so a fresh page image must start
    // white.
    auto page = std::make_unique<TQtImagePage>(width, height, 96);
    // Every shape test relies on these defaults: outlines are drawn in black and fills are red.
    page->Canvas().Pen = TPen{1, clBlack, psSolid, pmCopy};
    page->Canvas().Brush = TBrush{clRed, bsSolid};
    return page;
}

// A PDF printer, whatever queues the machine has.
std::unique_ptr<TQtPrinter> PdfPrinter(const QString& file) {
    // The file set after SelectPdfOutput is the one a job writes, and WritesATwoPagePdf reads it
    // back through Name().
    auto printer = std::make_unique<TQtPrinter>();
    printer->SelectPdfOutput();
    printer->SetPdfFile(file);
    return printer;
}

// Returns -1 when the file cannot be opened, a value that never equals an expected page count.
int PdfPageCount(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) return -1;
    // Page objects carry "/Type /Page"; the page tree's "/Type /Pages" is not one.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?!s)"));
    // fromLatin1 maps each byte to exactly one character, so binary stream data in the PDF cannot
    // upset the decoding before the count.
    return int(QString::fromLatin1(pdf.readAll()).count(pageObject));
}

} // namespace

// ---- Fonts -------------------------------------------------------------------------------------------

struct FontHeightRow {
    // The row's name becomes the instance suffix, ppi is the image's resolution and height is the
    // expected TextHeight of "Ag".
    const char* name;
    int ppi;
    int height;
};

// A parameterised fixture with no state of its own; each FontHeightRow runs the same measuring
// test.
class QtFontHeight : public ::testing::TestWithParam<FontHeightRow> {};

// Measured figures of the metric-compatible Times New Roman face (Liberation Serif): 10 pt is 13 pixels
// at 96 dpi (cell 15) and 167 at 1200 dpi (cell 185).
TEST_P(QtFontHeight, TimesNewRoman10OnAnImage) {
    // A 10x10 image is enough, because only metrics are read and nothing is drawn.
    TQtImagePage page(10, 10, GetParam().ppi);
    page.Canvas().Font = TimesNewRoman10();
    // The reported resolution is checked first, so a height mismatch cannot come from the canvas
    // using another resolution.
    EXPECT_EQ(page.Canvas().PixelsPerInchY(), GetParam().ppi);
    // TextHeight returns the cell height, which is 15 and 185 here, not the glyph heights of 13
    // and 167.
    EXPECT_EQ(page.Canvas().TextHeight(QStringLiteral("Ag")), GetParam().height);
}

// The naming lambda gives instances such as
// Resolutions/QtFontHeight.TimesNewRoman10OnAnImage/Screen96.
INSTANTIATE_TEST_SUITE_P(Resolutions, QtFontHeight,
                         ::testing::Values(FontHeightRow{"Screen96", 96, 15},
                                           FontHeightRow{"Printer1200", 1200, 185}),
                         [](const auto& info) { return std::string(info.param.name); });

// The printer's canvas can be measured before BeginDoc, and it uses the same figures as a 1200-dpi
// image.
TEST(QtCanvas, PrinterCanvasMeasuresAtPrinterResolutionOutsideAJob) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    TCanvas& canvas = printer.Canvas();
    canvas.Font = TimesNewRoman10();
    // This resolution matches the Printer1200 row, so the expected height is the same 185.
    EXPECT_EQ(canvas.PixelsPerInchY(), 1200);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("Ag")), 185);
    // Drawing with no running job must be harmless, and Printing() has to stay false afterwards.
    canvas.TextOut(10, 10, QStringLiteral("no job"));
    EXPECT_FALSE(printer.Printing()) << "drawing outside a job must not start one";
}

// SetFontPixelsPerInch scales only the fonts; the image itself stays at 96 dpi.
TEST(QtCanvas, FontHeightFollowsFontPixelsPerInch) {
    TQtImagePage page(10, 10, 96);
    TQtCanvas& canvas = page.Canvas();
    canvas.Font = TimesNewRoman10();
    // This is the reference height, measured at the device's own 96 pixels per inch.
    const int at96 = canvas.TextHeight(QStringLiteral("A"));
    canvas.SetFontPixelsPerInch(49);
    const int at49 = canvas.TextHeight(QStringLiteral("A"));
    TQtImagePage page49(10, 10, 49);
    page49.Canvas().Font = TimesNewRoman10();
    // The "60 %" preview draws at 49 pixels per inch: the same font as a 49-dpi device's.
    EXPECT_EQ(at49, page49.Canvas().TextHeight(QStringLiteral("A")));
    // 49 / 96 is about 0.51, so the two heights are compared to one half with 0.1 of room for
    // rounding.
    EXPECT_NEAR(double(at49) / at96, 0.5, 0.1);
    // Passing 0 removes the override, and the measure must equal the first one taken at 96.
    canvas.SetFontPixelsPerInch(0);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("A")), at96) << "0 follows the device again";
}

// Fields of Font are changed in place rather than by assigning a new font, and any font the canvas
// keeps for measuring must notice that.
TEST(QtCanvas, FontChangesReachTheMeasureDespiteTheCache) {
    TQtImagePage page(10, 10, 96);
    TQtCanvas& canvas = page.Canvas();
    canvas.Font = TimesNewRoman10();
    const int width10 = canvas.TextWidth(QStringLiteral("Amortization"));
    // Doubling the size must raise the width above 1.5 times the 10-point width. With integer
    // arithmetic a width of 70 would need more than 105.
    canvas.Font.Size = 20;
    EXPECT_GT(canvas.TextWidth(QStringLiteral("Amortization")), width10 * 3 / 2);
    canvas.Font.Size = 10;
    // The size goes back to 10 first, so only the bold style can account for the change in width.
    canvas.Font.Style = fsBold;
    EXPECT_NE(canvas.TextWidth(QStringLiteral("Amortization")), width10);
}

// ---- Text and shapes ---------------------------------------------------------------------------------

TEST(QtCanvas, TextOutWithASolidBrushFillsTheTextCell) {
    // The page is 120x40, roomy enough for "AB" set at (10, 5).
    auto page = SmallPage(120, 40);
    TQtCanvas& canvas = page->Canvas();
    canvas.Font = TimesNewRoman10();
    canvas.Brush = TBrush{clYellow, bsSolid};
    const QString text = QStringLiteral("AB");
    // The cell is measured before drawing, so each of its edges can be probed exactly.
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    canvas.TextOut(10, 5, text);
    EXPECT_EQ(PixelAt(*page, 10, 5), clYellow) << "top-left corner of the cell";
    // The cell covers columns 10 to 10+width-1 and rows 5 to 5+height-1. The pixels just past
    // those limits are probed next and must be white.
    EXPECT_EQ(PixelAt(*page, 10 + width - 1, 5 + height - 1), clYellow) << "bottom-right corner of the cell";
    EXPECT_EQ(PixelAt(*page, 10 + width, 5), clWhite) << "the cell is exactly the text's width";
    EXPECT_EQ(PixelAt(*page, 10, 5 + height), clWhite) << "and its height";
}

// With a clear brush, TextOut draws only the glyphs and no cell behind them.
TEST(QtCanvas, TextOutWithAClearBrushLeavesTheBackground) {
    auto page = SmallPage(120, 40);
    TQtCanvas& canvas = page->Canvas();
    canvas.Font = TimesNewRoman10();
    canvas.Font.Color = clBlue;
    // The brush colour is yellow, but its style is clear. Any yellow pixel on the page would
    // therefore mean the colour was used anyway.
    canvas.Brush = TBrush{clYellow, bsClear};
    canvas.TextOut(10, 5, QStringLiteral("AB"));
    EXPECT_EQ(PixelAt(*page, 10, 5), clWhite);
    // Every pixel of the 120x40 page is counted, wherever the glyphs happen to fall.
    int yellow = 0, inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const TColor c = PixelAt(*page, x, y);
            yellow += c == clYellow;
            // Any pixel that is not white counts as ink, including the blended edges of the
            // glyphs.
            inked += c != clWhite;
        }
    EXPECT_EQ(yellow, 0);
    EXPECT_GT(inked, 20) << "the glyphs themselves are drawn";
}

// TRect holds left, top, right and bottom. {2,2,6,5} fills columns 2 to 5 and rows 2 to 4.
TEST(QtCanvas, FillRectExcludesRightAndBottom) {
    auto page = SmallPage(12, 12);
    page->Canvas().FillRect(TRect{2, 2, 6, 5});
    EXPECT_EQ(PixelAt(*page, 2, 2), clRed);
    EXPECT_EQ(PixelAt(*page, 5, 4), clRed);
    EXPECT_EQ(PixelAt(*page, 6, 2), clWhite);
    EXPECT_EQ(PixelAt(*page, 2, 5), clWhite);
}

// FrameRect draws in the brush colour, blue here, and not in the black pen.
TEST(QtCanvas, FrameRectDrawsAOnePixelBorderInTheBrushColour) {
    auto page = SmallPage(12, 12);
    page->Canvas().Brush.Color = clBlue;
    // {1,1,7,6} puts the border on columns 1 and 6 and on rows 1 and 5.
    page->Canvas().FrameRect(TRect{1, 1, 7, 6});
    // The probes are the four corners plus one point each on the top and left edges.
    for (const auto& [x, y] :
         std::array<std::pair<int, int>, 6>{{{1, 1}, {6, 1}, {1, 5}, {6, 5}, {3, 1}, {1, 3}}})
        EXPECT_EQ(PixelAt(*page, x, y), clBlue) << x << "," << y;
    EXPECT_EQ(PixelAt(*page, 3, 3), clWhite) << "inside stays";
    EXPECT_EQ(PixelAt(*page, 7, 1), clWhite) << "right edge exclusive";
    EXPECT_EQ(PixelAt(*page, 1, 6), clWhite) << "bottom edge exclusive";
}

// Ellipse(1, 1, 12, 12) is bounded like a TRect: column 12 and row 12 lie outside it.
TEST(QtCanvas, EllipseOutlinesWithThePenAndFillsWithTheBrushInsideItsBox) {
    auto page = SmallPage(14, 14);
    page->Canvas().Ellipse(1, 1, 12, 12);
    EXPECT_EQ(PixelAt(*page, 6, 6), clRed) << "centre";
    EXPECT_EQ(PixelAt(*page, 1, 6), clBlack) << "left extreme";
    EXPECT_EQ(PixelAt(*page, 11, 6), clBlack) << "right extreme is the last column inside the box";
    EXPECT_EQ(PixelAt(*page, 12, 6), clWhite) << "right edge exclusive";
    EXPECT_EQ(PixelAt(*page, 6, 12), clWhite) << "bottom edge exclusive";
    // Point (1,1) is inside the box but outside the curve, so neither the pen nor the brush
    // reaches it.
    EXPECT_EQ(PixelAt(*page, 1, 1), clWhite) << "corners are outside the ellipse";
}

TEST(QtCanvas, LineToLeavesOutTheLastPixelAndMovesThePen) {
    auto page = SmallPage(12, 12);
    TQtCanvas& canvas = page->Canvas();
    // MoveTo sets the current position without drawing. Each LineTo draws from that position and
    // then leaves it at its own end point.
    canvas.MoveTo(2, 2);
    canvas.LineTo(8, 2);
    canvas.LineTo(8, 6);
    EXPECT_EQ(PixelAt(*page, 2, 2), clBlack);
    EXPECT_EQ(PixelAt(*page, 7, 2), clBlack);
    // The first line stops at x = 7, so this pixel is black only because the second line begins
    // here.
    EXPECT_EQ(PixelAt(*page, 8, 2), clBlack) << "drawn by the second line, which starts there";
    EXPECT_EQ(PixelAt(*page, 8, 5), clBlack);
    // The path's final end point is never drawn, because no later line starts there.
    EXPECT_EQ(PixelAt(*page, 8, 6), clWhite) << "the end point is not drawn";
}

TEST(QtCanvas, PolygonFillsByAlternateRule) {
    // A five-pointed star drawn in one stroke: with alternate filling its centre is crossed twice and
    // stays empty, while its points are filled.
    auto page = SmallPage(60, 60);
    // With a clear pen, only the brush fill is tested and no outline pixels blur the probes.
    page->Canvas().Pen.Style = psClear;
    // Each vertex joins the second-next point of a pentagon. The five edges cross one another and
    // enclose a central pentagon.
    const std::array<TPointI, 5> star{{{30, 2}, {47, 55}, {2, 22}, {58, 22}, {13, 55}}};
    page->Canvas().Polygon(star);
    // Point (30, 32) lies in that central pentagon. A ray from it crosses the outline twice, so
    // the alternate rule leaves it unfilled.
    EXPECT_EQ(PixelAt(*page, 30, 32), clWhite) << "centre";
    EXPECT_EQ(PixelAt(*page, 30, 12), clRed) << "top point";
    EXPECT_EQ(PixelAt(*page, 8, 23), clRed) << "left point";
}

TEST(QtCanvas, ArcAndPieRunCounterClockwiseFromStartToEnd) {
    // Start on the right (3 o'clock), end at the top (12 o'clock): the upper-right quarter.
    auto page = SmallPage(42, 42);
    TQtCanvas& canvas = page->Canvas();
    // The bounding box runs from (1,1) to (41,41) with its centre at (21,21). The start point
    // (41,21) is the right middle and the end point (21,1) is the top middle, so going
    // counter-clockwise covers the upper-right quarter.
    canvas.Pie(1, 1, 41, 41, 41, 21, 21, 1);
    EXPECT_EQ(PixelAt(*page, 28, 14), clRed) << "inside the upper-right quarter";
    EXPECT_EQ(PixelAt(*page, 14, 28), clWhite) << "lower-left quarter untouched";
    EXPECT_EQ(PixelAt(*page, 14, 14), clWhite) << "upper-left quarter untouched";

    // A fresh page is used so the arc's pixels are counted without the pie's fill.
    auto arcPage = SmallPage(42, 42);
    arcPage->Canvas().Arc(1, 1, 41, 41, 41, 21, 21, 1);
    int upperRight = 0, elsewhere = 0;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 42; ++x)
            if (PixelAt(*arcPage, x, y) == clBlack) (x >= 20 && y <= 22 ? upperRight : elsewhere)++;
    EXPECT_GT(upperRight, 20);
    EXPECT_EQ(elsewhere, 0);
}

TEST(QtCanvas, PenModesCombineWithTheImage) {
    auto page = SmallPage(10, 10);
    TQtCanvas& canvas = page->Canvas();
    // pmXor combines the pen colour with each pixel by exclusive or. White xor red turns red off
    // and leaves green and blue full.
    canvas.Pen = TPen{1, clRed, psSolid, pmXor};
    canvas.MoveTo(0, 2);
    canvas.LineTo(10, 2);
    EXPECT_EQ(PixelAt(*page, 4, 2), clAqua) << "white xor red is cyan";
    // Drawing the same line a second time xors the same colour back out.
    canvas.MoveTo(0, 2);
    canvas.LineTo(10, 2);
    EXPECT_EQ(PixelAt(*page, 4, 2), clWhite) << "xor twice restores";
    // pmNop leaves the image alone, so the line on row 5 changes nothing.
    canvas.Pen.Mode = pmNop;
    canvas.MoveTo(0, 5);
    canvas.LineTo(10, 5);
    EXPECT_EQ(PixelAt(*page, 4, 5), clWhite);
}

// ---- Flood fill --------------------------------------------------------------------------------------

struct FloodRow {
    const char* name;
    // fsSurface fills the area that has the given colour; fsBorder fills up to a boundary of the
    // given colour.
    TFillStyle style;
    TColor color;     // the colour argument
    // The colour expected at (9,9) after the fill, a pixel that starts grey.
    TColor blobAfter; // a grey blob inside the frame
};

// One fixture runs both fill styles over the same drawing.
class QtFloodFill : public ::testing::TestWithParam<FloodRow> {};

// A black frame (2..17) on white holding a grey blob. A surface fill of white stops at the grey; a
// border fill up to black runs over it. Neither crosses the frame.
TEST_P(QtFloodFill, FillsTheRightArea) {
    auto page = SmallPage(20, 20);
    TQtCanvas& canvas = page->Canvas();
    canvas.Brush = TBrush{clBlack, bsSolid};
    canvas.FrameRect(TRect{2, 2, 18, 18});
    canvas.Brush.Color = clGray;
    // The grey blob covers pixels 8 to 10 in both directions, well inside the frame.
    canvas.FillRect(TRect{8, 8, 11, 11});
    // FloodFill paints with the brush, so lime marks every pixel the fill reached.
    canvas.Brush.Color = clLime;
    canvas.FloodFill(4, 4, GetParam().color, GetParam().style);
    EXPECT_EQ(PixelAt(*page, 4, 4), clLime);
    EXPECT_EQ(PixelAt(*page, 16, 16), clLime) << "far corner of the inside";
    // A surface fill of white stops at the grey, so the blob stays grey. A border fill up to black
    // covers everything that is not black, so the blob turns lime.
    EXPECT_EQ(PixelAt(*page, 9, 9), GetParam().blobAfter);
    EXPECT_EQ(PixelAt(*page, 2, 9), clBlack) << "frame kept";
    EXPECT_EQ(PixelAt(*page, 0, 0), clWhite) << "outside untouched";
    EXPECT_EQ(PixelAt(*page, 19, 19), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Styles, QtFloodFill,
                         ::testing::Values(FloodRow{"SurfaceOfWhite", fsSurface, clWhite, clGray},
                                           FloodRow{"BorderOfBlack", fsBorder, clBlack, clLime}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtCanvas, FloodFillIsFourConnectedAndIgnoresSeedsOffTheImage) {
    // Two white cells touching only at a corner: a surface fill of one does not leak into the other.
    auto page = SmallPage(4, 4);
    TQtCanvas& canvas = page->Canvas();
    canvas.Brush = TBrush{clBlack, bsSolid};
    // The whole 4x4 page is painted black first. The two white 2x2 squares then meet only where
    // (1,1) and (2,2) touch diagonally.
    canvas.FillRect(TRect{0, 0, 4, 4});
    canvas.Brush.Color = clWhite;
    canvas.FillRect(TRect{0, 0, 2, 2});
    canvas.FillRect(TRect{2, 2, 4, 4});
    canvas.Brush.Color = clLime;
    canvas.FloodFill(0, 0, clWhite, fsSurface);
    // These seeds lie outside the 4x4 image, at x = -1 and y = 9. Both calls must change nothing.
    canvas.FloodFill(-1, 2, clWhite, fsSurface);
    canvas.FloodFill(2, 9, clWhite, fsSurface);
    EXPECT_EQ(PixelAt(*page, 1, 1), clLime);
    // (2,2) touches the filled square only at a corner, so a four-connected fill must leave it
    // white.
    EXPECT_EQ(PixelAt(*page, 2, 2), clWhite);
}

TEST(QtCanvas, FloodFillOnAHighDensityImageStartsAtTheLogicalSeed) {
    // A page image at twice the density: logical (4, 4) is image pixel (8, 8).
    QImage image(40, 40, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    // The canvas paints straight onto this caller-owned image rather than onto a page.
    TQtCanvas canvas(&image);
    canvas.Brush = TBrush{clBlack, bsSolid};
    canvas.FrameRect(TRect{2, 2, 18, 18});
    canvas.Brush.Color = clLime;
    canvas.FloodFill(4, 4, clWhite, fsSurface);
    // Pixels are read only after EndPainting, which ends the canvas's painting on the image.
    canvas.EndPainting();
    // The alpha byte is masked off; 0x00FF00 is pure green, the same colour as clLime.
    EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, 0x00FF00u);
    // Image pixel 33 is logical 16, the inside corner next to the frame at 17.
    EXPECT_EQ(image.pixel(33, 33) & 0xFFFFFF, 0x00FF00u) << "far corner of the inside";
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "outside untouched";
}

// ---- Pictures ----------------------------------------------------------------------------------------

class QtGraphicFiles : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, and it is removed together with the fixture.
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    // QImage::save chooses the format from the file's extension. The path is returned even when
    // saving failed, and the failure is reported through EXPECT_TRUE.
    QString Save(const QImage& image, const QString& name) const {
        EXPECT_TRUE(image.save(Path(name)));
        return Path(name);
    }
    // Copies only the first keep bytes of a file to make a damaged copy. A source shorter than
    // keep is copied whole.
    QString Truncated(const QString& from, const QString& name, qint64 keep) const {
        QFile in(from);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(Path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.read(keep));
        return Path(name);
    }
    // Builds a solid image. Icons pass ARGB32 so the saved file has an alpha channel.
    static QImage Filled(int w, int h, QColor color, QImage::Format format = QImage::Format_RGB32) {
        QImage image(w, h, format);
        image.fill(color);
        return image;
    }
};

TEST_F(QtGraphicFiles, LoadsBitmapsIconsAndOtherImagesByTheirData) {
    struct Row {
        const char* file;
        QImage image;
        TGraphicKind kind;
    };
    // Each file's extension chooses the format it is saved in. The kind expected after loading
    // follows from that format.
    const Row rows[] = {
        {"logo.bmp", Filled(40, 30, Qt::blue), TGraphicKind::Bitmap},
        {"app.ico", Filled(32, 32, Qt::red, QImage::Format_ARGB32), TGraphicKind::Icon},
        {"photo.png", Filled(20, 10, Qt::green), TGraphicKind::Other},
    };
    for (const Row& row : rows) {
        // LoadGraphicFromFile returns a TGraphicLoad. It tests true when a picture was read and
        // otherwise carries an Error text.
        const TGraphicLoad load = LoadGraphicFromFile(Save(row.image, row.file));
        ASSERT_TRUE(load) << row.file << ": " << load.Error.toStdString();
        EXPECT_EQ(load.Graphic->Kind(), row.kind) << row.file;
        EXPECT_EQ(load.Graphic->Width(), row.image.width()) << row.file;
        EXPECT_EQ(load.Graphic->Height(), row.image.height()) << row.file;
    }
}

TEST_F(QtGraphicFiles, KindFollowsTheContentNotTheName) {
    // The data is BMP although the name ends in .png, so the kind can only be right if the loader
    // goes by the bytes.
    ASSERT_TRUE(Filled(8, 8, Qt::blue).save(Path(QStringLiteral("data.png")), "BMP"));
    const TGraphicLoad load = LoadGraphicFromFile(Path(QStringLiteral("data.png")));
    ASSERT_TRUE(load) << load.Error.toStdString();
    EXPECT_EQ(load.Graphic->Kind(), TGraphicKind::Bitmap);
}

TEST_F(QtGraphicFiles, DamagedFilesGiveAnErrorNotAPicture) {
    const QString bmp = Save(Filled(40, 30, Qt::blue), QStringLiteral("whole.bmp"));
    const QString ico = Save(Filled(32, 32, Qt::red, QImage::Format_ARGB32), QStringLiteral("whole.ico"));
    QFile garbage(Path(QStringLiteral("garbage.bmp")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 500 bytes of 'x' match no picture format.
    garbage.write(QByteArray(500, 'x'));
    garbage.close();
    QFile empty(Path(QStringLiteral("empty.bmp")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // The file is created with zero length.
    empty.close();
    struct Row {
        const char* name;
        QString path;
    };
    const Row rows[] = {
        // Qt's own reader takes a bitmap cut in its pixel rows and fills the rest with nothing.
        {"bitmap cut in its pixel rows", Truncated(bmp, QStringLiteral("cut-rows.bmp"), 1000)},
        {"bitmap cut in its headers", Truncated(bmp, QStringLiteral("cut-head.bmp"), 30)},
        {"icon cut short", Truncated(ico, QStringLiteral("cut.ico"), 1000)},
        {"not a picture", garbage.fileName()},
        {"empty file", empty.fileName()},
        {"missing file", Path(QStringLiteral("absent.bmp"))},
    };
    for (const Row& row : rows) {
        const TGraphicLoad load = LoadGraphicFromFile(row.path);
        EXPECT_FALSE(load) << row.name;
        EXPECT_FALSE(load.Error.isEmpty()) << row.name;
        // Every error must name the file it concerns.
        EXPECT_TRUE(load.Error.contains(row.path)) << row.name << ": " << load.Error.toStdString();
    }
    // The rows-cut bitmap must give an error that says "truncated", even though Qt's reader would
    // accept it.
    EXPECT_TRUE(LoadGraphicFromFile(Path(QStringLiteral("cut-rows.bmp")))
                    .Error.contains(QStringLiteral("truncated")));
}

TEST_F(QtGraphicFiles, IconKeepsItsFirstAndLargestImagesAndDrawsTheOneThatCoversTheTarget) {
    // Red 16, green 32 and blue 48 pixels square: the first gives the natural size, the largest serves
    // every target the first does not cover; the one in between is never decoded.
    const QByteArray icon = vantrel::testing::IconFile({vantrel::testing::IconBitmap(16, qRgb(255, 0, 0)),
                                                        vantrel::testing::IconBitmap(32, qRgb(0, 255, 0)),
                                                        vantrel::testing::IconBitmap(48, qRgb(0, 0, 255))},
                                                       {0, 1, 2});
    const TGraphicLoad load = LoadGraphicFromBytes(icon);
    ASSERT_TRUE(load) << load.Error.toStdString();
    EXPECT_EQ(load.Graphic->Kind(), TGraphicKind::Icon);
    EXPECT_EQ(load.Graphic->Width(), 16) << "the first image gives the size";
    // Only two of the three images are kept: the first one and the largest one.
    EXPECT_EQ(load.Graphic->FrameCount(), 2);
    // FrameFor picks the smallest kept frame that is at least as large as the target. The 16-pixel
    // frame covers 12x12.
    EXPECT_EQ(load.Graphic->FrameFor(QSize(12, 12)).width(), 16) << "smallest that covers";
    // 16 does not cover 24, and 48 is the only other kept frame.
    EXPECT_EQ(load.Graphic->FrameFor(QSize(24, 24)).width(), 48);
    EXPECT_EQ(load.Graphic->FrameFor(QSize(100, 100)).width(), 48) << "none covers: the largest";

    auto page = SmallPage(40, 40);
    // The 32x32 target is not covered by the 16-pixel frame, so the blue 48-pixel image is scaled
    // down. The green 32 would have fitted exactly, but it was not kept.
    page->Canvas().StretchDraw(TRect{0, 0, 32, 32}, *load.Graphic);
    EXPECT_EQ(PixelAt(*page, 10, 10), clBlue) << "drawn from the 48-pixel image";
}

// An icon whose PNG image claims 4294967295 pixels each way (found by the fuzzer: the size's product
// overflowed) is refused as too large, without decoding it.
TEST(QtGraphic, AnIconClaimingTheLargestSizeAHeaderHoldsIsTooLarge) {
    const QByteArray icon = QByteArray::fromBase64(
        "AAABAAEAAQEAAAEAIABGAAAAFgAAAIlQTkcNChoKAAAADUlIRFL/////////////////////////////////////////////"
        "////////////////////////////////////////////////////////////////////////////////////////////////"
        "AAAAAAEAAAAGAQgAwPCCLAAsAmRkAQA=");
    // Requiring more than 100 decoded bytes makes sure the literal decoded, so a refusal cannot
    // come from a nearly empty buffer.
    ASSERT_GT(icon.size(), 100);
    const TGraphicLoad load = LoadGraphicFromBytes(icon);
    EXPECT_FALSE(load);
    // The error has to say "too large", which tells this refusal apart from a damaged-file error.
    EXPECT_TRUE(load.Error.contains(QStringLiteral("too large"))) << load.Error.toStdString();
}

TEST(QtGraphic, CloneIsEqualAndOutlivesTheOriginal) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // FromImage wraps an in-memory image and gives it the Bitmap kind.
    auto graphic = TQtGraphic::FromImage(image);
    const std::unique_ptr<TGraphic> clone = graphic->Clone();
    // A dynamic_cast to a reference throws std::bad_cast if Clone returned another type, and the
    // test then fails.
    const auto& copy = dynamic_cast<const TQtGraphic&>(*clone);
    EXPECT_EQ(copy.Kind(), TGraphicKind::Bitmap);
    EXPECT_EQ(copy.Image(), graphic->Image());
    // The pixels are shared, not copied again (a large logo would cost its size twice), and stay with the
    // clone when the original goes or its image is changed.
    EXPECT_EQ(copy.Image().constBits(), graphic->Image().constBits());
    // This is a copy of the original's image. Under Qt's implicit sharing, filling it detaches it,
    // and the clone's pixels stay red.
    QImage changed = graphic->Image();
    changed.fill(Qt::blue);
    // Destroying the original must not take the clone's pixels with it.
    graphic.reset();
    EXPECT_EQ(copy.Image().pixel(3, 2), qRgb(255, 0, 0));
}

// The 2x2 picture goes into the 10x10 rectangle at (4,4), so each source pixel becomes a 5x5
// block. (5,5) is red, (12,5) green, (5,12) blue and (12,12) black.
TEST(QtCanvas, StretchDrawScalesThePictureIntoTheRectangle) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    const auto graphic = TQtGraphic::FromImage(image);
    auto page = SmallPage(20, 20);
    page->Canvas().StretchDraw(TRect{4, 4, 14, 14}, *graphic);
    EXPECT_EQ(PixelAt(*page, 5, 5), clRed);
    EXPECT_EQ(PixelAt(*page, 12, 5), clLime);
    EXPECT_EQ(PixelAt(*page, 5, 12), clBlue);
    EXPECT_EQ(PixelAt(*page, 12, 12), clBlack);
    // The rectangle covers 4 to 13, so (14,14) lies just outside it.
    EXPECT_EQ(PixelAt(*page, 14, 14), clWhite) << "right and bottom exclusive";
    EXPECT_EQ(PixelAt(*page, 3, 3), clWhite);
}

// ---- The PDF printer ---------------------------------------------------------------------------------

TEST(QtPrinter, LetterLandscapeSheetAndPrintableAreaAt1200Dpi) {
    QTemporaryDir dir;
    auto printer = PdfPrinter(dir.filePath(QStringLiteral("sheet.pdf")));
    // The fields mask says that orientation and paper are set. Paper code 1 is Letter, as in the
    // paper table below.
    printer->SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 1, DMORIENT_LANDSCAPE});
    TCanvas& canvas = printer->Canvas();
    EXPECT_EQ(canvas.PixelsPerInchX(), 1200);
    // 11 x 1200 = 13200 and 8.5 x 1200 = 10200. Landscape swaps the Letter sheet's width and
    // height.
    EXPECT_EQ(canvas.PhysicalPageSize(), (TPointI{13200, 10200})) << "11 x 8.5 in at 1200 dpi";
    // A PDF has no unprintable area: the gutters are its minimum margins, 0, not Qt's default 10 pt.
    EXPECT_EQ(canvas.PrintingOffset(), (TPointI{0, 0}));
    // With a zero offset, the printer's page size equals the canvas's physical sheet.
    EXPECT_EQ(printer->PageWidth(), 13200);
    EXPECT_EQ(printer->PageHeight(), 10200);
}

TEST(QtPrinter, WritesATwoPagePdf) {
    QTemporaryDir dir;
    // The blank in the file name checks that paths with spaces are written and found.
    const QString file = dir.filePath(QStringLiteral("two pages.pdf"));
    auto printer = PdfPrinter(file);
    // The title is set before BeginDoc; pdfinfo expects to find it in the document's metadata.
    printer->Title = QStringLiteral("Amortization");
    ASSERT_TRUE(printer->BeginDoc()) << printer->LastError().toStdString();
    EXPECT_TRUE(printer->Printing());
    // BeginDoc starts the count at page 1, and each NewPage adds one.
    EXPECT_EQ(printer->PageNumber(), 1);
    printer->Canvas().Font = TimesNewRoman10();
    printer->Canvas().TextOut(100, 100, QStringLiteral("Page 1 of 2"));
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    printer->Canvas().TextOut(100, 100, QStringLiteral("Page 2 of 2"));
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    EXPECT_FALSE(printer->Printing());
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_EQ(PdfPageCount(file), 2);
    // For a PDF printer, Name() reports the output file's path.
    EXPECT_EQ(printer->Name(), file);

    // The pdfinfo cross-check runs only when the tool is on PATH; otherwise it is skipped.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {file});
        // waitForFinished gives pdfinfo 30 seconds before the test fails.
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << out.toStdString();
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Title:\\s+Amortization"))))
            << out.toStdString();
    }
}

TEST(QtPrinter, UnwritablePdfPathFailsBeginDocWithAnError) {
    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created.
    const QString file = dir.filePath(QStringLiteral("no-such-folder/report.pdf"));
    auto printer = PdfPrinter(file);
    EXPECT_FALSE(printer->BeginDoc());
    EXPECT_FALSE(printer->Printing());
    // The error text names the file that could not be written.
    EXPECT_TRUE(printer->LastError().contains(file)) << printer->LastError().toStdString();
    // EndDoc with no running job returns false.
    EXPECT_FALSE(printer->EndDoc());
}

TEST(QtPrinter, AbortLeavesNoPdfBehind) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aborted.pdf"));
    auto printer = PdfPrinter(file);
    ASSERT_TRUE(printer->BeginDoc());
    // Something is drawn so the aborted job has had real content.
    printer->Canvas().FillRect(TRect{0, 0, 100, 100});
    printer->Abort();
    EXPECT_FALSE(printer->Printing());
    // Not even an empty file may remain at the path.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(QtPrinter, DefaultPdfFileIsNamedAfterTheTitleWithoutPathCharacters) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    // The leading dots are dropped, and every slash and colon becomes an underscore. The name
    // therefore cannot leave its folder.
    printer.Title = QStringLiteral("../Loan: 12/2024");
    const QFileInfo file(printer.PdfFile());
    EXPECT_EQ(file.fileName(), QStringLiteral("_Loan_ 12_2024.pdf"));
    // The default path is absolute even though only a title was given.
    EXPECT_TRUE(file.isAbsolute());
    printer.Title.clear();
    // An empty title falls back to the name report.
    EXPECT_EQ(QFileInfo(printer.PdfFile()).fileName(), QStringLiteral("report.pdf"));
}

// The name offered for a job's file: what the title says, read as it is written and cut between the
// characters a reader sees.
struct OfferedNameRow {
    const char* name;
    QString title;
    QString offered; // without ".pdf"
};

// Lets gtest print a row by its name instead of as a dump of bytes.
void PrintTo(const OfferedNameRow& row, std::ostream* os) {
    *os << row.name;
}

// Each row feeds one title to OutputFileFor.
class OfferedName : public ::testing::TestWithParam<OfferedNameRow> {};

TEST_P(OfferedName, IsMadeFromTheTitle) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    // OutputFileFor returns the path a job with this title would write to. Only the file name part
    // is compared.
    const QString offered = QFileInfo(printer.OutputFileFor(GetParam().title)).fileName();
    EXPECT_EQ(offered, GetParam().offered + QStringLiteral(".pdf"));
    // No U+FFFD may appear, which means no cut ever splits a character.
    EXPECT_FALSE(offered.contains(QChar::ReplacementCharacter));
    // The name is measured in UTF-8 bytes against the 255 a file name may have.
    EXPECT_LE(offered.toUtf8().size(), 255) << "a name the system takes";
}

// 119 letters then a pair of surrogates (a character past U+FFFF): the limit of 120 falls inside it.
const QString kPairAtTheLimit =
    QString(119, u'a') + QString::fromUcs4(U"\U0001F4C4") + QStringLiteral("tail");

// Each expected name leaves out ".pdf". The trailing dots and blanks of "Loan. . .  " go. 119 a's
// plus " bcd" are cut at 120, which leaves a blank that then goes too. U+8868 takes 3 bytes in
// UTF-8, so 84 of them would make 256 with ".pdf". Cut at 120, the accent would be parted from its
// e, so both go. A title with nothing left gives "report".
INSTANTIATE_TEST_SUITE_P(
    Titles, OfferedName,
    ::testing::Values(
        // Regression: the pair was cut in two and its half became U+FFFD.
        OfferedNameRow{"SurrogatePairAtTheLimitGoesWhole", kPairAtTheLimit, QString(119, u'a')},
        // Regression: U+202E showed "report.pdf" as "fdp.troper".
        OfferedNameRow{"BidirectionalControlsGo", QStringLiteral("Loan\u202Efdp.exe\u2066 x\u2069\u200F"),
                       QStringLiteral("Loanfdp.exe x")},
        // Regression: "Loan. . ." offered "Loan. . ..pdf".
        OfferedNameRow{"TrailingBlanksAndDotsGo", QStringLiteral("Loan. . .  "), QStringLiteral("Loan")},
        OfferedNameRow{"BlanksLeftAtTheCutGo", QString(119, u'a') + QStringLiteral(" bcd"),
                       QString(119, u'a')},
        // 3 bytes each: 83 of them and ".pdf" are 253 bytes, within the 255 a name may have.
        OfferedNameRow{"CutByBytesToo", QString(100, QChar(0x8868)), QString(83, QChar(0x8868))},
        // An accent after its letter stays with it.
        OfferedNameRow{"AccentStaysWithItsLetter", QString(119, u'a') + QStringLiteral("e\u0301z"),
                       QString(119, u'a')},
        OfferedNameRow{"OnlyDotsGiveTheDefault", QStringLiteral(" . . "), QStringLiteral("report")}),
    [](const auto& info) { return std::string(info.param.name); });

// A job into a file writes beside it and puts it in place only at its end. Regression: the file was
// opened with O_TRUNC, so a job that failed (here past a file-size limit, as on a full disk) or was
// aborted destroyed the old file, and an aborted Qt-engine job left nothing at all.
struct FailedJobRow {
    // This chooses which PDF writer produces the file: the library's own or Qt's engine.
    const char* name;
    TQtPrinter::TPdfWriter writer;
    // When false, the job ends past a 600-byte file-size limit.
    bool abort; // else the job fails past a file-size limit
};

// Lets gtest print a row by its name.
void PrintTo(const FailedJobRow& row, std::ostream* os) {
    *os << row.name;
}

class FailedPdfJob : public ::testing::TestWithParam<FailedJobRow> {};

// The old file is 500 bytes, 25 per line repeated 20 times. Every case must leave it exactly as it
// was.
TEST_P(FailedPdfJob, LeavesTheOldFileAsItWas) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray old = QByteArray("the report of last month\n").repeated(20);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    auto printer = PdfPrinter(file);
    // The writer is chosen before BeginDoc, so the whole job uses it.
    printer->SetPdfWriter(GetParam().writer);
    ASSERT_TRUE(printer->BeginDoc()) << printer->LastError().toStdString();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // After BeginDoc the target must still hold its old bytes.
        EXPECT_EQ(f.readAll(), old) << "untouched while the job runs";
    }
    // Three pages of text make the finished file larger than the 600-byte limit set below.
    for (int page = 0; page < 3; ++page) {
        if (page > 0) printer->NewPage();
        // The TFont fields in order are name, size, style and colour.
        printer->Canvas().Font = TFont{QStringLiteral("Arial"), 12, 0, clBlack};
        printer->Canvas().TextOut(100, 100, QStringLiteral("page text that fills the file"));
    }
    if (GetParam().abort) {
        printer->Abort();
        EXPECT_EQ(printer->AbortedJobs(), 1);
    } else {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 600;
        // The 600-byte limit applies to this process and lasts only for the EndDoc call below.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ended = printer->EndDoc();
        // The limit and the signal handler are restored straight after EndDoc, before any check
        // runs.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ended);
        EXPECT_TRUE(printer->LastError().contains(QStringLiteral("report.pdf")))
            << printer->LastError().toStdString();
        // A job that failed to end is not counted as ended.
        EXPECT_EQ(printer->EndedJobs(), 0);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // The listing includes hidden files, so any file written beside the target would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"report.pdf"})
        << "nothing left beside it";

    // The next job that ends well replaces it.
    ASSERT_TRUE(printer->BeginDoc());
    // Once a job ends well, its file takes the place of the old one.
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    // The handle opened before the job is closed and opened again. The read then goes through the
    // path as it now stands.
    ASSERT_TRUE(f.seek(0) || f.reset());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A finished PDF starts with the "%PDF-" header.
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
}

// Qt's engine is tested only for the abort case; the file-size failure uses the library's own
// writer.
INSTANTIATE_TEST_SUITE_P(
    Jobs, FailedPdfJob,
    ::testing::Values(FailedJobRow{"OwnWriterPastAFileSizeLimit", TQtPrinter::TPdfWriter::Own, false},
                      FailedJobRow{"OwnWriterAborted", TQtPrinter::TPdfWriter::Own, true},
                      FailedJobRow{"QtEngineAborted", TQtPrinter::TPdfWriter::Qt, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DevModeRow {
    const char* name;
    // The paper code from the table, such as 1 for Letter or 9 for A4.
    std::int16_t code;
    std::int16_t orientation;
    // The Qt page size expected on the underlying QPrinter.
    QPageSize::PageSizeId qtSize;
};

class QtDevMode : public ::testing::TestWithParam<DevModeRow> {};

TEST_P(QtDevMode, PaperCodeAndOrientationRoundTrip) {
    const DevModeRow& row = GetParam();
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, row.code, row.orientation});
    // The size is read straight from the underlying QPrinter's page layout.
    EXPECT_EQ(printer.QtPrinter().pageLayout().pageSize().id(), row.qtSize);
    const TDevMode back = printer.GetDevMode();
    EXPECT_EQ(back.PaperSize, row.code);
    EXPECT_EQ(back.Orientation, row.orientation);
    // Both fields must be flagged as set on the way back.
    EXPECT_EQ(back.Fields & (DM_ORIENTATION | DM_PAPERSIZE), DM_ORIENTATION | DM_PAPERSIZE);
    EXPECT_TRUE(back.Fields & DM_COLOR) << "PDF output is in colour";
}

// Codes of the paper table: Letter 1, Legal 5, A4 9, and the C envelopes whose codes are out of order.
INSTANTIATE_TEST_SUITE_P(
    Papers, QtDevMode,
    ::testing::Values(DevModeRow{"LetterPortrait", 1, DMORIENT_PORTRAIT, QPageSize::Letter},
                      DevModeRow{"LegalLandscape", 5, DMORIENT_LANDSCAPE, QPageSize::Legal},
                      DevModeRow{"A4Portrait", 9, DMORIENT_PORTRAIT, QPageSize::A4},
                      DevModeRow{"A4Landscape", 9, DMORIENT_LANDSCAPE, QPageSize::A4},
                      DevModeRow{"EnvelopeC3", 29, DMORIENT_PORTRAIT, QPageSize::EnvelopeC3},
                      DevModeRow{"EnvelopeC5", 28, DMORIENT_PORTRAIT, QPageSize::EnvelopeC5},
                      DevModeRow{"B4Is250x354mm", 12, DMORIENT_PORTRAIT, QPageSize::B4},
                      DevModeRow{"FolioIs8_5x13in", 14, DMORIENT_PORTRAIT, QPageSize::FanFoldGermanLegal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtPrinter, UnknownCodeLeavesThePaperAndCustomSizesReadAsCustom) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 5, DMORIENT_PORTRAIT});
    // 9999 has no entry in the table, so the paper stays Legal (code 5), but the landscape
    // orientation is still applied.
    printer.SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 9999, DMORIENT_LANDSCAPE});
    EXPECT_EQ(printer.GetDevMode().PaperSize, 5);
    EXPECT_EQ(printer.GetDevMode().Orientation, DMORIENT_LANDSCAPE) << "the orientation still applies";
    // A size set directly on the QPrinter matches no code and reads back as 256.
    printer.QtPrinter().setPageSize(QPageSize(QSizeF(3.3, 4.4), QPageSize::Inch));
    EXPECT_EQ(printer.GetDevMode().PaperSize, 256);
}

TEST(QtPrinter, GrayscaleOutputDropsTheColourFlag) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    // Grayscale is set on the underlying QPrinter, and GetDevMode must reflect it.
    printer.QtPrinter().setColorMode(QPrinter::GrayScale);
    EXPECT_FALSE(printer.GetDevMode().Fields & DM_COLOR);
}

TEST(QtPrinter, SelectingAnUnknownQueueChangesNothing) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    // SelectPrinter returns false for a queue name it does not know, and the PDF output stays
    // selected.
    EXPECT_FALSE(printer.SelectPrinter(QStringLiteral("no-such-queue-here")));
    EXPECT_TRUE(printer.PrintsToPdf());
}

// ---- Platform ----------------------------------------------------------------------------------------

TEST(QtPlatform, HeadlessAnswersWithoutShowingAnything) {
    TQtPlatform platform;
    // With interactivity off, every platform call answers at once without showing a window.
    platform.SetInteractive(false);
    // Headless, Confirm answers no.
    EXPECT_FALSE(platform.Confirm(QStringLiteral("Abort printing?")));
    // The request starts with AllPages false. The headless answer accepts the dialog and turns
    // AllPages on.
    TPrintDialogRequest request{1, 7, 2, 3, false, {}};
    EXPECT_TRUE(platform.ExecutePrintDialog(request));
    EXPECT_TRUE(request.AllPages);
    // The percent signs, %s and %n must come out as plain text. Headless, the call returns without
    // waiting for anyone.
    platform.ShowMessage(QStringLiteral("100% done %s %n")); // user text is never a format
}

namespace {
// Runs act on the print dialog once it is up; gives up (rejecting every dialog) after ten seconds so a
// test cannot hang.
void WhenPrintDialogShows(const std::function<void(QPrintDialog&)>& act) {
    // ExecutePrintDialog blocks in the dialog's own loop, so a timer parented to qApp polls every
    // 10 ms for the modal dialog.
    auto* timer = new QTimer(qApp);
    // The lambda captures a shared_ptr, so every copy of it reads the same clock.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            // deleteLater defers the deletion until control returns to the event loop, so the
            // timer still exists while this slot finishes.
            timer->deleteLater();
            timer->stop();
            // The timer is stopped before act runs, so act runs only once.
            act(*dialog);
        } else if (elapsed->elapsed() > 10000) {
            timer->deleteLater();
            timer->stop();
            // Rejecting every top-level dialog makes a blocked ExecutePrintDialog return, and the
            // test goes on to fail its checks.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<QDialog*>(widget)) other->reject();
        }
    });
    timer->start(10);
}
} // namespace

TEST(QtPlatform, PrintDialogAnswersTheRangeAndKeepsOurPdfFile) {
    QTemporaryDir dir;
    TQtPlatform platform;
    platform.QtPrinter().SelectPdfOutput();
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    platform.QtPrinter().SetPdfFile(file);
    // Regression: the dialog used to replace the PDF file with one of its own making.
    WhenPrintDialogShows([](QPrintDialog& dialog) {
        // "printRange" and "to" are looked up by object name in the dialog. If either is missing,
        // the dialog is accepted as it stands and the range checks fail.
        auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
        if (range && to) {
            range->setChecked(true);
            to->setValue(4);
        }
        dialog.accept();
    });
    // The request starts with AllPages true; the dialog then changes it to a range ending at page
    // 4.
    TPrintDialogRequest request{1, 7, 2, 5, true, {}};
    ASSERT_TRUE(platform.ExecutePrintDialog(request));
    EXPECT_FALSE(request.AllPages);
    EXPECT_EQ(request.FromPage, 2);
    EXPECT_EQ(request.ToPage, 4);
    // Accepting the dialog must leave the PDF file that was chosen before it.
    EXPECT_EQ(platform.Printer().Name(), file);

    // The same request is used again, and rejecting the dialog makes the call return false.
    WhenPrintDialogShows([](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(platform.ExecutePrintDialog(request)) << "cancelled";
}

// A home folder of the test's own, with or without a documents folder, for as long as the object lives.
class THomeScope {
public:
    // Records for each variable whether it was set and its value. HOME and XDG_CONFIG_HOME then
    // point into a fresh temporary folder, so QStandardPaths finds the documents folder there or
    // finds none.
    explicit THomeScope(bool documents) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", home_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toLocal8Bit());
        if (documents) QDir(home_.path()).mkdir(QStringLiteral("Documents"));
    }
    // Variables that were set get their old values back, and the ones that were unset are unset
    // again rather than left empty.
    ~THomeScope() {
        for (const auto& [name, set, value] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    // The path is returned whether or not the folder was made.
    QString Documents() const { return home_.filePath(QStringLiteral("Documents")); }

private:
    // The destructor's body restores the environment first; the folder itself is removed
    // afterwards, when this member is destroyed.
    QTemporaryDir home_;
    std::vector<std::tuple<const char*, bool, QByteArray>> saved_;
};

// With no printer installed the dialog offers a PDF file named after the job, in the documents folder
// (regression: it offered "report.pdf" in the current folder, the title being set only afterwards).
// Accepted as offered, the file goes on following each job's title; a file the user names stays.
TEST(QtPlatform, PrintDialogOffersAFileNamedAfterTheJobInTheDocuments) {
    const THomeScope home(true);
    TQtPlatform platform;
    platform.QtPrinter().SelectPdfOutput();
    // In the expected name, the title's colon, slash and angle brackets have become underscores,
    // and its blanks are kept.
    const QString offered = QDir(home.Documents()).filePath(QStringLiteral("Loan_ 2024_05 _final_.pdf"));
    QString shown;
    WhenPrintDialogShows([&shown](QPrintDialog& dialog) {
        // Records the file the dialog shows, which is the name offered to the user.
        shown = dialog.printer()->outputFileName();
        dialog.accept();
    });
    TPrintDialogRequest request{1, 3, 1, 3, true, QStringLiteral("Loan: 2024/05 <final>")};
    ASSERT_TRUE(platform.ExecutePrintDialog(request));
    EXPECT_EQ(shown, offered);
    // Accepted as offered, the output keeps following titles: another title gives another file in
    // the documents folder.
    EXPECT_EQ(platform.Printer().OutputFileFor(QStringLiteral("Other loan")),
              QDir(home.Documents()).filePath(QStringLiteral("Other loan.pdf")));

    const QString chosen = QDir(home.Documents()).filePath(QStringLiteral("mine.pdf"));
    WhenPrintDialogShows([&chosen](QPrintDialog& dialog) {
        // The user types another name into the dialog's file field.
        if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) field->setText(chosen);
        dialog.accept();
    });
    ASSERT_TRUE(platform.ExecutePrintDialog(request));
    // Once the user has named a file, every title maps to that file.
    EXPECT_EQ(platform.Printer().OutputFileFor(QStringLiteral("Other loan")), chosen);
}

TEST(QtPrinter, WithoutADocumentsFolderTheFileGoesIntoTheCurrentOne) {
    const THomeScope home(false);
    TQtPrinter printer;
    printer.SelectPdfOutput();
    // With no Documents folder in the home, the current folder is used instead.
    EXPECT_EQ(printer.OutputFileFor(QStringLiteral("Loan")),
              QDir::current().filePath(QStringLiteral("Loan.pdf")));
}

// The file a job went into is known once the job has ended well, and not before.
TEST(QtPrinter, TheFileOfTheLastJobIsKnownOnceItEnded) {
    QTemporaryDir dir;
    TQtPrinter printer;
    printer.SelectPdfOutput();
    const QString file = dir.filePath(QStringLiteral("job.pdf"));
    printer.SetPdfFile(file);
    // A file set with SetPdfFile is returned whatever the title.
    EXPECT_EQ(printer.OutputFileFor(QStringLiteral("any")), file);
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_EQ(printer.EndedJobs(), 0);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(printer.EndedJobs(), 1);
    // LastJobFile is the path the ended job wrote to.
    EXPECT_EQ(printer.LastJobFile(), file);
    ASSERT_TRUE(printer.BeginDoc());
    printer.Abort();
    // The count stays at 1 because the aborted job did not end.
    EXPECT_EQ(printer.EndedJobs(), 1) << "an aborted job wrote no file";
}

TEST(QtPlatform, DefaultPreviewSizesThePageFromTheScreenAndPaper) {
    TQtPlatform platform;
    // The preview's size is derived from this screen resolution, so the checks below hold on any
    // screen.
    const int ppi = platform.ScreenPixelsPerInch();
    ASSERT_GT(ppi, 0);
    auto preview = platform.CreatePreviewWindow();
    preview->SetPaperInches(8.5f, 11.0f);
    // The width is 8.5 inches of screen pixels, cut to an int. At 96 ppi it would be 816 and the
    // height 1056.
    EXPECT_EQ(preview->GetWidth(), int(ppi * 8.5L));
    EXPECT_EQ(preview->GetHeight(), ppi * 11);
    preview->SetOrient(poLandscape);
    // Landscape swaps the sides, so the width becomes the 11-inch length.
    EXPECT_EQ(preview->GetWidth(), ppi * 11);
    // The preview page's canvas uses the screen's resolution.
    EXPECT_EQ(preview->GetCurrentPage().PixelsPerInchX(), ppi);
    EXPECT_EQ(preview->GetPageNumber(), 1);
}

TEST(QtPlatform, InstalledFactoriesMakeTheWindows) {
    TQtPlatform platform;
    int made = 0;
    // The factory runs for each CreatePreviewWindow, and the counter proves that it was used.
    platform.SetPreviewFactory([&] {
        ++made;
        // A 72-ppi preview, so its page shows that the factory's window was returned.
        return std::make_unique<TQtImagePreview>(72);
    });
    auto preview = platform.CreatePreviewWindow();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(preview->GetCurrentPage().PixelsPerInchY(), 72);
    auto progress = platform.CreateProgressWindow();
    progress->SetMax(10);
    // IncBar(25) goes past the maximum of 10, and the position stays at 10.
    progress->IncBar(25);
    EXPECT_EQ(progress->Position(), 10) << "the bar stops at its maximum";
}
