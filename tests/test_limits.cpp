// SPDX-License-Identifier: MIT
// Limits the caller is meant to respect, passed anyway: column and line numbers outside the tables,
// long polylines, Word-sized and 32-bit results, deep save stacks, bad scales and page-number texts. The
// library answers each with a clamp or a clear refusal and keeps the run going; and the faults the
// fuzzers found, one test each.
#include "support/fixtures.h"
#include "support/print_access.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>

#include <QRegularExpression>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;

namespace {

// These are values that no finite coordinate or scale can reach, fed to the setters and shapes
// below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// This is the one message each column operation below expects for a column outside 1 to 20.
const QString kColumnRange = QStringLiteral("Column value must be between 1 and 20.");

class LimitsTest : public PrintFixture {
protected:
    // Collects the log lines for one canvas call, matched on the name followed by a space so that
    // a longer call name starting the same way does not match.
    QStringList Drawn(const QString& call) {
        QStringList found;
        for (const QString& line : Log())
            if (line.startsWith(call + QLatin1Char(' '))) found << line;
        return found;
    }
};

// ---- Column numbers: 1 to 20 ----

TEST_F(LimitsTest, EveryColumnOperationRefusesNumbersOutsideTheTable) {
    // Each operation takes the column number as a Word, so the checks see what a caller passing
    // any unsigned 16-bit value would get.
    struct Operation {
        const char* name;
        std::function<void(TKpPrintObject&, Word)> call;
    };
    const Operation operations[] = {
        {"CreateColumn", [](TKpPrintObject& p, Word n) { p.CreateColumn(n, 1.0f, 1.0f); }},
        {"WriteLineColumn", [](TKpPrintObject& p, Word n) { p.WriteLineColumn(n, 2.0f, "x"); }},
        {"WriteLineColumnCenter", [](TKpPrintObject& p, Word n) { p.WriteLineColumnCenter(n, 2.0f, "x"); }},
        {"WriteLineColumnRight", [](TKpPrintObject& p, Word n) { p.WriteLineColumnRight(n, 2.0f, "x"); }},
        {"WriteLineColumnWrap",
         [](TKpPrintObject& p, Word n) { p.WriteLineColumnWrap(n, 2.0f, "x y", true, true); }},
        {"WriteLineColumnArray",
         [](TKpPrintObject& p, Word n) {
             // Column 1 is valid and only the second entry is out of range; the expectations show
             // the whole call refused, with nothing written for column 1 either.
             p.WriteLineColumnArray(2.0f, {1, int(n)}, {0, 0}, {"a", "b"}, false, false);
         }},
    };
    // 0 is one below the table, 21 one above it, 65535 the largest Word a caller can pass.
    for (const Word number : {Word(0), Word(21), Word(65535)}) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + " " + std::to_string(number));
            // Each pass starts a fresh run with a valid column 1, so a refusal is not due to an
            // empty table; the count is taken after that column is recorded.
            StartRecording();
            prn->CreateColumn(1, 0.5f, 2.0f);
            const int count = Page(1).Count();
            // Cleared so that the check below sees exactly the one message this call gives.
            Platform().Messages.clear();
            operation.call(*prn, number);
            EXPECT_EQ(Platform().Messages, QStringList({kColumnRange}));
            EXPECT_EQ(Page(1).Count(), count) << "nothing written or recorded";
            // The column queries answer 0 for numbers outside the table.
            EXPECT_EQ(prn->GetColumnLeft(number), 0.0f);
            EXPECT_EQ(prn->GetColumnRight(number), 0.0f);
            // Ends the run so that the next pass starts from an empty first page.
            prn->Abort();
        }
    }
}

TEST_F(LimitsTest, TextBoxDrawsItsBoxButWritesNoTextForAColumnOutsideTheTable) {
    // The box does not depend on the column; only its text does.
    for (const int column : {0, 21, 65535, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(column);
        StartRecording();
        Platform().Messages.clear();
        const int before = Page(1).Count();
        prn->DrawTextBox(1.0f, 1.0f, 2.0f, 1.5f, 1, 235, "heading", column, 1);
        EXPECT_EQ(Platform().Messages, QStringList({kColumnRange}));
        // Only the records this call added, counted from before it, are looked at.
        EXPECT_FALSE(KindNames(Page(1)).mid(before).contains("commText"));
        EXPECT_TRUE(KindNames(Page(1)).mid(before).contains("commFillRect"));
        prn->Abort();
    }
}

// ---- Header and footer lines: 1 to 10 ----

TEST_F(LimitsTest, HeaderAndFooterLinesOutsideOneToTenAreIgnoredSilently) {
    // The header and footer setters take the line as an int, unlike the Word column numbers above.
    struct Operation {
        const char* name;
        std::function<void(TKpPrintObject&, int)> call;
    };
    // One default font is shared by the two TFont overloads through their by-reference captures.
    const TFont font;
    const Operation operations[] = {
        {"SetHeaderInformation",
         [](TKpPrintObject& p, int l) { p.SetHeaderInformation(l, 0.5f, "head", 0, "Arial", 10, 0); }},
        {"SetHeaderInfo", [&](TKpPrintObject& p, int l) { p.SetHeaderInfo(l, 0.5f, "head", 0, font); }},
        {"SetFooterInformation",
         [](TKpPrintObject& p, int l) { p.SetFooterInformation(l, 10.5f, "foot", 0, "Arial", 10, 0); }},
        {"SetFooterInfo", [&](TKpPrintObject& p, int l) { p.SetFooterInfo(l, 10.5f, "foot", 0, font); }},
    };
    // 0 and -1 lie below the table (a line below 1), 11 above it; the int limits at both ends.
    for (const int line : {0, -1, 11, INT_MIN, INT_MAX}) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + " " + std::to_string(line));
            StartRecording();
            const int count = Page(1).Count();
            operation.call(*prn, line);
            EXPECT_EQ(Page(1).Count(), count) << "nothing recorded";
            // Writing the header and footer out shows whether the bad line was stored anyway,
            // because any stored line would add a text record.
            prn->WriteHeader();
            prn->WriteFooter();
            EXPECT_FALSE(KindNames(Page(1)).mid(count).contains("commText")) << "no line was stored";
            EXPECT_TRUE(Platform().Messages.isEmpty());
            prn->Abort();
        }
    }
}

// ---- Polylines and polygons: at most 100 values recorded, 100 points drawn ----

TEST_F(LimitsTest, PolyShapeValueCounts) {
    // recording picks a recording run or drawing directly on the sheet, values is the count of
    // floats passed, and accepted says whether the call returns normally.
    struct Row {
        const char* name;
        bool recording;
        bool polygon;
        int values;
        bool accepted;
    };
    // Recorded shapes hold at most 100 values, while drawn shapes take at most 100 points of two
    // values each. An odd trailing value is dropped, so 201 values make 100 points and pass, while
    // 202 make 101 points and throw.
    const Row rows[] = {
        {"100 values fill a recorded polyline", true, false, 100, true},
        {"101 values cannot be recorded", true, false, 101, false},
        {"102 values cannot be recorded as a polygon", true, true, 102, false},
        {"120 values cannot be recorded", true, true, 120, false},
        {"200 values are 100 points, as many as one call draws", false, false, 200, true},
        {"201 values: the odd one is not a point", false, true, 201, true},
        {"202 values are 101 points, one too many to draw", false, true, 202, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.recording)
            StartRecording();
        else
            StartDirectOnSheet();
        const std::vector<float> values(std::size_t(row.values), 1.0f);
        // Only a recording run has a page to count; when drawing directly the count stays 0 and is
        // not used.
        const int count = row.recording ? Page(1).Count() : 0;
        // Cleared so that an empty log afterwards shows the refused call drew nothing.
        Log().clear();
        // Polygon and PolyLine take the same vector, so each row can try either one.
        const auto call = [&] { row.polygon ? prn->Polygon(values) : prn->PolyLine(values); };
        if (row.accepted) {
            EXPECT_NO_THROW(call());
        } else {
            EXPECT_THROW(call(), std::out_of_range);
            EXPECT_TRUE(Log().isEmpty()) << "nothing drawn";
            if (row.recording) {
                EXPECT_EQ(Page(1).Count(), count) << "nothing recorded";
            }
        }
        prn->Abort();
    }
}

// ---- Word-sized results ----

TEST_F(LimitsTest, WordSizedResultsSaturateOnHugeCanvases) {
    // printer sets up the test printer's sheet before the run starts, and query reads one Word
    // answer back.
    struct Row {
        const char* name;
        std::function<void(TTestPrinter&)> printer;
        std::function<Word(TKpPrintObject&)> query;
        Word expected;
    };
    // GetPixelsPerPage fills both of its Word outputs, and each lambda returns the one its row
    // checks.
    const auto across = [](TKpPrintObject& p) {
        Word x = 0, y = 0;
        p.GetPixelsPerPage(x, y);
        return x;
    };
    const auto down = [](TKpPrintObject& p) {
        Word x = 0, y = 0;
        p.GetPixelsPerPage(x, y);
        return y;
    };
    const auto ppi = [](TKpPrintObject& p) {
        Word x = 0, y = 0;
        p.GetPixelsPerInch(x, y);
        return x;
    };
    const auto gutterLeft = [](TKpPrintObject& p) {
        Word top = 0, bottom = 0, left = 0, right = 0;
        p.GetGutter(top, bottom, left, right);
        return left;
    };
    // Each row makes a value larger than a Word can hold, or just equal to the largest Word, and
    // expects 65535 back instead of a wrapped value.
    const Row rows[] = {
        // 200000 - 2 x 25 pixels printable is three times a Word: the largest Word answers.
        {"a sheet 200000 pixels wide",
         [](TTestPrinter& t) { t.Configure(600, 200000, 6600, 25, 25, 199950, 6550); }, across, 65535},
        {"a sheet 70000 pixels high",
         [](TTestPrinter& t) { t.Configure(600, 5100, 70000, 25, 25, 5050, 69950); }, down, 65535},
        {"a printable width just inside a Word",
         [](TTestPrinter& t) { t.Configure(600, 65585, 6600, 25, 25, 65535, 6550); }, across, 65535},
        {"70000 pixels per inch", [](TTestPrinter& t) { t.Configure(70000, 5100, 6600, 25, 25, 5050, 6550); },
         ppi, 65535},
        {"a left gutter of 70000 pixels",
         [](TTestPrinter& t) { t.Configure(600, 200000, 6600, 70000, 25, 100000, 6550); }, gutterLeft, 65535},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The printer is set up before the run starts, and its canvas is then put in use for the
        // query.
        row.printer(Platform().TestPrinter);
        StartRecording();
        TKpTestAccess::UsePrinterCanvas(*prn);
        EXPECT_EQ(row.query(*prn), row.expected);
        prn->Abort();
    }
}

TEST_F(LimitsTest, LineCountsAndFontSizeSaturateAtAWord) {
    StartRecording();
    // A detail area a million inches deep holds 4 million lines of a quarter inch: more than a Word.
    prn->SetDetailTopBottom(0.0f, 1e6f);
    // 4 million lines saturate both counts at 65535 instead of wrapping modulo 65536.
    EXPECT_EQ(prn->GetLinesInDetailArea(), 65535);
    EXPECT_EQ(prn->GetLinesLeft(), 65535);
    // Raising the glyph height past a Word saturates the line height as well.
    Platform().LivePreview->Page().GlyphHeight = 100000;
    EXPECT_EQ(prn->GetLineHeightPixels(), 65535) << "a line 100000 pixels high";
    Platform().LivePreview->Page().GlyphHeight = 0;
    // With the height back at zero, the counts answer 0 even in an area this deep.
    EXPECT_EQ(prn->GetLinesInDetailArea(), 0) << "a font without height has no lines";
    EXPECT_EQ(prn->GetLinesPerPage(), 0);
    TFont font;
    font.Size = 100000;
    // Font sizes outside a Word are saturated at both ends: 100000 reads 65535, and -12 reads 0.
    prn->SetFontInfo(font);
    EXPECT_EQ(prn->GetFontSize(), 65535);
    font.Size = -12;
    prn->SetFontInfo(font);
    EXPECT_EQ(prn->GetFontSize(), 0);
}

// ---- 32-bit pixel values ----

TEST_F(LimitsTest, TextPositionsBeyondTheIntRangeSaturate) {
    // Each row holds the x and y positions in inches and the pixel coordinates expected in the
    // drawn TextOut line.
    struct Row {
        const char* name;
        float x, y;
        int drawnX, drawnY;
    };
    // The canvas is 816 x 1056 pixels without gutters; the left margin is 0.
    const Row rows[] = {
        {"1e30 inches across saturates at the int limit", 1e30f, 1.0f, INT_MAX, 96},
        {"infinity across saturates too", kInf, 1.0f, INT_MAX, 96},
        {"-1e30 is a negative position: the left margin", -1e30f, 1.0f, 0, 96},
        {"NaN across is no coordinate: the left margin", kNaN, 1.0f, 0, 96},
        {"1e30 inches down stops at the sheet's bottom edge", 1.0f, 1e30f, 96, 1056},
        {"infinity down stops there too", 1.0f, kInf, 96, 1056},
        {"largest float across", FLT_MAX, 1.0f, INT_MAX, 96},
    };
    // At 96 pixels per inch, 1.0 inch is 96 pixels, and 1e30 inches are far past INT_MAX pixels.
    // Positions down the page are held at the 1056-pixel sheet, while positions across are not.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartDirectOnSheet();
        prn->WriteLine(row.x, row.y, "x");
        const QStringList drawn = Drawn("TextOut");
        ASSERT_EQ(drawn.size(), 1);
        // Only the start of the logged line, up to the coordinates, is compared.
        EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("TextOut %1,%2 ").arg(row.drawnX).arg(row.drawnY)))
            << drawn[0].toStdString();
        prn->Abort();
    }
}

// A shape records pixels saturated at the int limits; the largest of them, 2^31 once held in a float,
// does not fit the device, so a shape that far out is refused. The smallest, -2^31, still fits.
TEST_F(LimitsTest, ShapesWhoseDevicePixelsDoNotFitAnIntAreRefusedWithNothingRecorded) {
    struct Row {
        const char* name;
        std::function<void(TKpPrintObject&)> call;
    };
    // Each call puts at least one coordinate at 1e30, infinity or FLT_MAX, and each of these
    // saturates at INT_MAX, so the shape is refused.
    const Row rows[] = {
        {"MoveTo", [](TKpPrintObject& p) { p.MoveTo(1e30f, 1.0f); }},
        {"LineTo", [](TKpPrintObject& p) { p.LineTo(1.0f, 1e30f); }},
        {"Ellipse", [](TKpPrintObject& p) { p.Ellipse(0.0f, 0.0f, kInf, 1.0f); }},
        {"FillRect", [](TKpPrintObject& p) { p.FillRect(0.0f, 0.0f, 1.0f, FLT_MAX); }},
        {"FrameRect", [](TKpPrintObject& p) { p.FrameRect(0.0f, 0.0f, kInf, 1.0f); }},
        {"Arc", [](TKpPrintObject& p) { p.Arc(0, 0, 1, 1, 0, 0, 1e30f, 1); }},
        {"Pie", [](TKpPrintObject& p) { p.Pie(0, 0, 1, 1, 0, 0, 1, 1e30f); }},
        {"FloodFill", [](TKpPrintObject& p) { p.FloodFill(1e30f, 1e30f, clRed, fsSurface); }},
        {"PolyLine",
         [](TKpPrintObject& p) {
             p.PolyLine(std::vector<float>{0, 0, 1e30f, 1});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRecording();
        const int count = Page(1).Count();
        // The refusal is an out_of_range exception, and the record count shows the shape was not
        // kept.
        EXPECT_THROW(row.call(*prn), std::out_of_range);
        EXPECT_EQ(Page(1).Count(), count);
        prn->Abort();
    }
    // When drawing directly, both coordinates are far negative and saturate to INT_MIN, which
    // fits, so the MoveTo is drawn there.
    StartDirectOnSheet();
    prn->MoveTo(-1e30f, -kInf);
    EXPECT_EQ(Drawn("MoveTo"), QStringList({QStringLiteral("MoveTo %1,%1").arg(INT_MIN)}));
}

TEST_F(LimitsTest, BoxesBeyondTheIntRangeFailButGiveThePenAndBrushBack) {
    StartRecording();
    // The pen width and brush colour are saved here and compared after the failed box, to show the
    // box gives them back.
    const int width = prn->GetPenWidth();
    const TColor colour = prn->GetBrushColor();
    EXPECT_THROW(prn->DrawBoxShaded(0.0f, 0.0f, 1e30f, 1.0f, 3, 128), std::out_of_range);
    EXPECT_EQ(prn->GetPenWidth(), width);
    EXPECT_EQ(prn->GetBrushColor(), colour);
    // A replay of the page draws what was recorded without the failed shape.
    prn->Preview = false;
    prn->ShowPrintDialog = false;
    Log().clear();
    prn->Quit();
    // No FillRect in the log means the refused box left no record to replay.
    EXPECT_TRUE(Drawn("FillRect").isEmpty());
    EXPECT_TRUE(Log().contains("Printer.EndDoc")) << "the page printed to the end";
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

TEST_F(LimitsTest, LinesBeyondTheIntRangeAreClippedToIt) {
    StartDirectOnSheet();
    // The end point is 1e30 across and -1e30 down; the drawn LineTo is clipped to INT_MAX and
    // INT_MIN instead of being refused like the shapes above.
    prn->DrawLine(0.0f, 0.0f, 1e30f, -1e30f, 1);
    EXPECT_EQ(Drawn("LineTo").size(), 1);
    EXPECT_TRUE(Drawn("LineTo")[0].startsWith(QStringLiteral("LineTo %1,%2 ").arg(INT_MAX).arg(INT_MIN)));
}

TEST_F(LimitsTest, PicturesBeyondTheIntRangeAreRefused) {
    StartDirectOnSheet();
    const TImage picture = TImage::FromGraphic(std::make_unique<TTestGraphic>(TGraphicKind::Bitmap, 200, 40));
    // A picture at x = 1e30 inches cannot be placed on an int device.
    EXPECT_THROW(prn->PrintGraphic(1e30f, 1.0f, 1.0f, 1.0f, picture), std::out_of_range);
    // huge is a copy with only its width changed; the negative width and height ask for the
    // natural size, which at INT_MAX is too wide.
    TImage huge = picture;
    huge.Width = INT_MAX;
    EXPECT_THROW(prn->PrintGraphic(1.0f, 1.0f, -1.0f, -1.0f, huge), std::out_of_range)
        << "the natural size of a picture control too wide for the device";
    // Neither refused call reaches StretchDraw.
    EXPECT_TRUE(Drawn("StretchDraw").isEmpty());
}

// ---- More than ten saves ----

TEST_F(LimitsTest, DeepSaveStacksNeverReachPastTheTenSlots) {
    StartRecording();
    // A thousand saves of both the position and the font are made; the depth counts each save,
    // though only ten slots hold values.
    for (int i = 1; i <= 1000; ++i) {
        prn->SetYPosition(float(i));
        prn->SaveCurrentY();
        prn->SaveCurrentFont();
    }
    EXPECT_EQ(prn->SavedYDepth(), 1000);
    EXPECT_EQ(prn->SavedFontDepth(), 1000);
    // Restores above the tenth slot keep the position; the ten slots then come back in order.
    for (int i = 0; i < 990; ++i)
        prn->RestoreCurrentY();
    // 990 restores take the depth from 1000 down to 10 without changing the position, which is
    // still 1000.
    EXPECT_EQ(prn->LastY(), 1000.0f);
    // The 991st restore pops slot 10, which holds 10.0; nine more restores bring back 9 down to 1,
    // and the eleven after them meet an empty stack.
    prn->RestoreCurrentY();
    EXPECT_EQ(prn->LastY(), 10.0f);
    for (int i = 0; i < 20; ++i)
        prn->RestoreCurrentY();
    EXPECT_EQ(prn->SavedYDepth(), 0) << "restores with nothing saved stop at zero";
    EXPECT_EQ(prn->LastY(), 1.0f);
    // Fonts above ten saves are never restored (as documented), and a page change still works.
    prn->RestoreCurrentFont();
    EXPECT_EQ(prn->SavedFontDepth(), 1000);
    // A new page still opens after the deep font stack.
    prn->NewPage();
    EXPECT_EQ(prn->PageCount, 2);
}

// ---- The scale ----

TEST_F(LimitsTest, SetScaleRefusesWhatIsNotAPositiveNumber) {
    StartRecording();
    // A valid scale is set first, so each refusal can be seen to leave it in place.
    prn->SetScale(0.7f);
    // Negative zero is included because it compares equal to zero; NaN and both infinities are not
    // positive finite numbers.
    for (const float scale : {0.0f, -0.0f, -1.0f, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(scale);
        EXPECT_THROW(prn->SetScale(scale), std::invalid_argument);
        EXPECT_EQ(prn->GetScale(), 0.7f) << "the scale in force stays";
    }
}

TEST_F(LimitsTest, ExtremeButValidScalesKeepEveryPixelValueInRange) {
    // The smallest positive float divides pixel values into infinities; the largest multiplies them
    // past the int range. Both saturate instead of overflowing.
    for (const float scale : {std::numeric_limits<float>::denorm_min(), FLT_MIN, FLT_MAX}) {
        SCOPED_TRACE(scale);
        StartDirectOnSheet();
        prn->SetScale(scale);
        // Text, line steps, line queries, a text width and a line are each tried at this scale;
        // only the two texts are counted, and the other calls need only return.
        prn->WriteLine(1.0f, 1.0f, "x");
        prn->WriteLineCenter(2.0f, "centre");
        prn->NextLine();
        prn->GetLinesLeft();
        prn->GetLinesInDetailArea();
        prn->GetTextWidth("abc");
        prn->DrawLine(0.0f, 0.0f, 1.0f, 1.0f, 1);
        EXPECT_EQ(Drawn("TextOut").size(), 2);
        prn->Abort();
    }
}

// ---- Page-number texts ----

TEST_F(LimitsTest, PrintfDirectivesInThePageNumberTextAreAnErrorNotAFormat) {
    // Page numbers are turned on before the run starts.
    prn->PrintPageNumbers = true;
    StartRecording();
    // The text holds printf directives that would read arguments that are not there, and the
    // library treats them as an error.
    prn->SetPageNumberInformation(10.5f, "%s%n%x", 1, true, "Arial", 10, 0);
    // Two new pages make three pages in all.
    prn->NewPage();
    prn->NewPage();
    for (int page = 1; page <= 3; ++page)
        EXPECT_FALSE(KindNames(Page(page)).contains("commWritePage")) << "page " << page;
    prn->Preview = false;
    prn->ShowPrintDialog = false;
    prn->Quit();
    EXPECT_EQ(Platform().Messages, QStringList(3, QStringLiteral("Error in page number formatting.")))
        << "once for each page while the run records";
}

// ---- Faults the fuzzers found ----

TEST_F(LimitsTest, StartWithAPaperSizeOutsideTheTableUsesLetter) {
    // This value lies three past the end of the paper table.
    prn->PaperSize = PaperSizes(PaperSizeCount + 3);
    StartRecording();
    // Start replaces it with Letter, sets the sheet to 8.5 by 11 inches, and gives the device mode
    // Letter's code.
    EXPECT_EQ(prn->PaperSize, PAPER_LETTER);
    EXPECT_EQ(prn->PaperWidthInches, 8.5f);
    EXPECT_EQ(prn->PaperHeightInches, 11.0f);
    EXPECT_EQ(Platform().TestPrinter.DevMode.PaperSize, PaperSizeTable[PAPER_LETTER].Code);
    prn->Quit();
}

TEST_F(LimitsTest, LineHeightAtATinyScaleSaturatesInsteadOfOverflowing) {
    StartRecording();
    prn->SetScale(1e-12f);
    // 24 pixels at a scale of 1e-12 are 2.4e13 unscaled pixels, beyond an int and a Word alike.
    EXPECT_EQ(prn->GetLineHeightPixels(), 65535);
    EXPECT_FLOAT_EQ(prn->GetLineHeightInches(), 65535.0f / 96.0f);
    // Three lines span two line heights of 2.4e13 pixels each, so the result saturates at INT_MAX.
    EXPECT_EQ(prn->LinesToPixels(3), INT_MAX);
    EXPECT_EQ(prn->GetLinesPerPage(), 0) << "not one such line fits the sheet";
    prn->SetDetailTopBottom(1.0f, 2.0f);
    EXPECT_EQ(prn->GetLinesInDetailArea(), 0);
}

TEST_F(LimitsTest, ProgressStepsNearTheIntLimitsStopAtTheEndsOfTheBar) {
    prn->ShowProgress = true;
    StartRecording();
    // Two steps of INT_MAX would overflow an int sum, but the bar stops at its end, 100.
    prn->IncBar(INT_MAX);
    prn->IncBar(INT_MAX);
    EXPECT_EQ(Platform().LiveProgress->Position(), 100) << "the bar's end, not an overflow";
    // After two INT_MIN steps the test asks only that the bar end at 0 or below.
    prn->IncBar(INT_MIN);
    prn->IncBar(INT_MIN);
    EXPECT_LE(Platform().LiveProgress->Position(), 0);
    prn->Abort();

    // A silent progress with a maximum of 50 is held at 50 in the same way.
    TQtSilentProgress silent;
    silent.SetMax(50);
    silent.IncBar(INT_MAX);
    silent.IncBar(INT_MAX);
    EXPECT_EQ(silent.Position(), 50);
}

TEST_F(LimitsTest, QuitClosesTheProgressWindowEvenWhenShowProgressWasClearedDuringTheRun) {
    // ShowProgress is on at the start, so a progress window opens; clearing it before Quit checks
    // that Quit still closes that window.
    prn->ShowProgress = true;
    StartRecording();
    ASSERT_NE(Platform().LiveProgress, nullptr);
    prn->ShowProgress = false;
    prn->Preview = true;
    prn->Quit();
    EXPECT_EQ(Platform().LiveProgress, nullptr);
    // Equal creation and destruction counts mean no progress window outlives the run.
    EXPECT_EQ(Platform().ProgressCreated, Platform().ProgressDestroyed);
    EXPECT_NE(ActivePrintObject, prn.get()) << "Cancel no longer reaches the ended run";
}

TEST_F(LimitsTest, PrintingLeavesNoCanvasOfARunThatAHandlerEnded) {
    struct Row {
        const char* name;
        std::function<void(TKpPrintObject&)> install;
    };
    // Each row installs a handler that ends the run at a different point inside PrintFromPreview.
    const Row rows[] = {
        {"Quit before the job starts",
         [](TKpPrintObject& p) { p.BeforePrint = [](TKpPrintObject* q) { q->Quit(); }; }},
        {"Abort on the first page",
         [](TKpPrintObject& p) { p.OnFirstPage = [](TKpPrintObject* q) { q->Abort(); }; }},
        {"Abort after the last page",
         [](TKpPrintObject& p) { p.OnLastPage = [](TKpPrintObject* q) { q->Abort(); }; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRecording();
        row.install(*prn);
        prn->ShowPrintDialog = false;
        try {
            prn->PrintFromPreview();
        } catch (const std::exception&) {
            // The job may fail once its pages are gone; what matters is what it leaves behind.
        }
        // Both the canvas pointer and the report pages are cleared, so later calls have no page
        // left to reach.
        EXPECT_EQ(prn->TheCanvas, nullptr) << "the preview page went with the run";
        EXPECT_EQ(prn->ReportPages(), nullptr);
        // Nothing reaches the freed preview page (the sanitizer pass sees any that did).
        prn->SetLineWidth(3);
        prn->SetPenWidth(2);
        prn->SetFontColor(clRed);
        prn->WriteLine(1.0f, 1.0f, "after");
        // The handlers are cleared so that the next row runs with only its own handler installed.
        prn->BeforePrint = nullptr;
        prn->OnFirstPage = nullptr;
        prn->OnLastPage = nullptr;
    }
}

TEST_F(LimitsTest, QuitCalledFromItsOwnHandlersEndsTheRunOnce) {
    struct Row {
        const char* name;
        bool preview;
        std::function<void(TKpPrintObject&, int&)> install;
    };
    // In each row a handler calls Quit while Quit, or the print it starts, is still running;
    // preview chooses between previewing and printing.
    const Row rows[] = {
        {"OnNewPage, fired by Quit for the last page", true,
         [](TKpPrintObject& p, int& calls) {
             // The handler captures calls by reference, and calls lives for one pass of the loop
             // only.
             p.OnNewPage = [&calls](TKpPrintObject* q) {
                 ++calls;
                 q->Quit();
             };
         }},
        {"BeforePrint, fired by the printing Quit starts", false,
         [](TKpPrintObject& p, int& calls) {
             p.BeforePrint = [&calls](TKpPrintObject* q) {
                 ++calls;
                 q->Quit();
             };
         }},
        {"AfterPrint", false,
         [](TKpPrintObject& p, int& calls) {
             p.AfterPrint = [&calls](TKpPrintObject* q) {
                 ++calls;
                 q->Quit();
             };
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Counts the handler's calls for this row only.
        int calls = 0;
        row.install(*prn, calls);
        prn->Preview = row.preview;
        prn->ShowPrintDialog = false;
        StartRecording();
        prn->WriteLine(1.0f, 1.0f, "body");
        // Cleared so that the BeginDoc count below covers this Quit alone.
        Log().clear();
        prn->Quit();
        EXPECT_EQ(calls, 1) << "the handler ran once; the nested Quit did nothing";
        // The check is at most once, because the preview row does not print.
        EXPECT_LE(Log().count("Printer.BeginDoc ''"), 1) << "printed at most once";
        EXPECT_EQ(prn->ReportPages(), nullptr);
        EXPECT_FALSE(prn->PrintingStatus());
        // Cleared because each handler holds a reference to this pass's calls, which ends with the
        // pass.
        prn->OnNewPage = nullptr;
        prn->BeforePrint = nullptr;
        prn->AfterPrint = nullptr;
    }
}

TEST_F(LimitsTest, PrintingThatAHandlerRestartedLeavesTheNewRunDrawable) {
    // The handler clears itself first, so the restarted run cannot fire it again, and then starts
    // a new run in the middle of printing.
    prn->BeforePrint = [](TKpPrintObject* p) {
        p->BeforePrint = nullptr;
        p->Start();
    };
    StartRecording();
    prn->ShowPrintDialog = false;
    try {
        prn->PrintFromPreview();
    } catch (const std::exception&) {
    }
    // Printing the old run leaves the new run's pages and canvas in place.
    ASSERT_NE(prn->ReportPages(), nullptr) << "the new run goes on";
    ASSERT_NE(prn->TheCanvas, nullptr);
    prn->WriteLine(1.0f, 1.0f, "new run");
    prn->Abort();
}

// Device coordinates near the ends of the int range once overflowed the Qt canvas's rectangle
// arithmetic. The pixels on the page are what the same shapes cut to the page would give.
TEST(QtCanvasLimits, ShapesAtTheEndsOfTheIntRangeDrawOnlyWhatLiesOnThePage) {
    // A 20 x 20 page at 96 pixels per inch is drawn on directly through its Qt canvas.
    TQtImagePage page(20, 20, 96);
    TQtCanvas& canvas = page.Canvas();
    canvas.Brush = TBrush{clRed, bsSolid};
    // A rectangle spanning the whole int range contains the page, so every pixel turns red.
    canvas.FillRect(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    canvas.EndPainting();
    EXPECT_EQ(FromQRgb(page.Image().pixel(0, 0)), clRed) << "the whole page is inside";
    EXPECT_EQ(FromQRgb(page.Image().pixel(19, 19)), clRed);

    // Clear returns the page to white, as the checks below expect.
    page.Clear();
    canvas.Brush = TBrush{clBlue, bsSolid};
    // FrameRect draws in the brush colour; the near edges at x = 2 and y = 3 lie on the page, and
    // the far ones at INT_MAX do not.
    canvas.FrameRect(TRect{2, 3, INT_MAX, INT_MAX});
    canvas.FrameRect(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}); // every edge off the page
    canvas.EndPainting();
    EXPECT_EQ(FromQRgb(page.Image().pixel(10, 3)), clBlue) << "top edge";
    EXPECT_EQ(FromQRgb(page.Image().pixel(2, 10)), clBlue) << "left edge";
    EXPECT_EQ(FromQRgb(page.Image().pixel(10, 10)), clWhite) << "inside";
    EXPECT_EQ(FromQRgb(page.Image().pixel(19, 19)), clWhite) << "the far edges lie off the page";

    // Each of these used to overflow; they draw nothing on the page.
    page.Clear();
    // Text, an ellipse, an arc, a pie and a stretched picture follow, and the test expects none of
    // them to mark the page.
    canvas.TextOut(INT_MAX - 3, INT_MAX - 3, QStringLiteral("text"));
    canvas.TextOut(INT_MIN, INT_MIN, QStringLiteral("text"));
    canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MIN + 1);
    canvas.Arc(INT_MAX, INT_MAX, INT_MIN, INT_MIN + 5, 0, 0, 1, 1);
    canvas.Pie(INT_MIN, INT_MIN + 5, INT_MIN + 5, INT_MIN, 0, 0, 1, 1);
    // A 4 x 4 green picture is stretched into a rectangle two pixels high at the very top of the
    // int range, far above the page.
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::green);
    canvas.StretchDraw(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MIN + 2}, *TQtGraphic::FromImage(pixels));
    canvas.EndPainting();
    // Every pixel of the page must still be white.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(FromQRgb(page.Image().pixel(x, y)), clWhite) << x << "," << y;
}

TEST(QtCanvasLimits, FontsAreDrawnNoTallerThanAReportNeeds) {
    // At 66 pixels per inch a point size converts at 66/72 pixels per point.
    TQtImagePage page(40, 40, 66);
    TQtCanvas& canvas = page.Canvas();
    canvas.Font.Size = 10;
    // 10 points are about 9.2 pixels at this resolution.
    const int ordinary = canvas.TextHeight(QStringLiteral("A"));
    EXPECT_LT(ordinary, 20) << "ordinary sizes are drawn as asked";
    // 64307 points at 66 pixels per inch are 58948 pixels; a lone Telugu vowel sign at that height made
    // Qt ask for a 4 GB glyph image. Now the font stops at 4096 pixels.
    canvas.Font.Size = 64307;
    const int huge = canvas.TextHeight(QStringLiteral("A"));
    // The height is expected within a factor of two of 4096 pixels, far short of the 58948 asked
    // for.
    EXPECT_GT(huge, 4096 / 2);
    EXPECT_LT(huge, 2 * 4096);
    // Draws the vowel sign U+0C47 alone at the capped size.
    canvas.TextOut(0, 0, QString(QChar(0x0C47)));
    // The absolute value of the smallest int overflowed.
    canvas.Font.Size = INT_MIN;
    // A size of INT_MIN gives the same height as 64307 points.
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("A")), huge);
    canvas.EndPainting();
}

} // namespace
