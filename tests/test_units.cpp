// SPDX-License-Identifier: MIT
// Units and printer metrics: conversions, canvas metrics on the three canvases, the paper table and the
// printer's paper size and orientation around a run.
#include "print/arith.h"
#include "support/fixtures.h"
#include "support/print_access.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;

namespace {

// StartAt sets the screen ppi before StartRecording, so the preview canvas is made at that ppi.
class UnitsTest : public PrintFixture {
protected:
    // A recording run whose preview canvas has `ppi` pixels per inch both ways.
    void StartAt(int ppi) {
        Platform().ScreenPpi = ppi;
        StartRecording();
    }
    void UsePrinter(int offset) {
        // The printer is configured at 600 ppi with a 5100 x 6600 sheet (8.5 x 11 inches). It gets
        // equal offsets and a printable area smaller by twice the offset each way. The print
        // object then switches to that canvas.
        Platform().TestPrinter.Configure(600, 5100, 6600, offset, offset, 5100 - 2 * offset,
                                         6600 - 2 * offset);
        TKpTestAccess::UsePrinterCanvas(*prn);
    }
};

// 25.4 millimetres is one inch, so at 600 ppi it is 600 pixels either way, and 600 pixels reads
// back as 25.4.
TEST_F(UnitsTest, MillimetresAndInches) {
    EXPECT_EQ(TKpPrintObject::MMToInches(25.4f), 1.0f);
    EXPECT_EQ(TKpPrintObject::InchesToMM(1.0f), 25.4f);
    StartAt(600);
    EXPECT_EQ(prn->MMToPixelsHorizontal(25.4f), 600) << "one inch at 600 ppi";
    EXPECT_EQ(prn->MMToPixelsVertical(25.4f), 600);
    EXPECT_FLOAT_EQ(prn->PixelsToMMHorizontal(600), 25.4f);
}

struct ToPixelsCase {
    const char* name;
    float scale;
    float inches;
    bool vertical;
    int pixels;
};

TEST_F(UnitsTest, InchesToPixelsTruncateTowardZero) {
    const ToPixelsCase cases[] = {
        {"half an inch at scale 1", 1.0f, 0.5f, false, 48},
        {"24.96 is truncated, not rounded", 0.52f, 0.5f, false, 24},
        {"negative truncates toward zero", 1.0f, -0.5f, true, -48},
        {"a hundredth of a pixel short stays below", 1.0f, 0.0104f, true, 0},
        {"vertical at scale 2", 2.0f, 1.0f, true, 192},
    };
    StartAt(96);
    for (const ToPixelsCase& c : cases) {
        prn->SetScale(c.scale);
        const int got =
            c.vertical ? prn->InchesToPixelsVertical(c.inches) : prn->InchesToPixelsHorizontal(c.inches);
        EXPECT_EQ(got, c.pixels) << c.name;
    }
}

// Pixels to inches divides by the ppi alone: 96 pixels is 1.0 inch even at scale 0.5. Going back
// multiplies by the scale, so 1.0 inch gives 48.
TEST_F(UnitsTest, PixelsToInchesIgnoresTheScale) {
    StartAt(96);
    prn->SetScale(0.5f);
    const float inches = prn->PixelsToInchesHorizontal(96);
    EXPECT_EQ(inches, 1.0f);
    EXPECT_EQ(prn->InchesToPixelsHorizontal(inches), 48) << "the scale enters only on the way to pixels";
    EXPECT_EQ(prn->PixelsToInchesVertical(48), 0.5f);
}

// Out-of-range results clamp to the int limits, and NaN gives 0.
TEST_F(UnitsTest, HugeAndNotANumberInputsSaturate) {
    StartAt(96);
    EXPECT_EQ(prn->InchesToPixelsHorizontal(1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(prn->InchesToPixelsVertical(-1e30f), std::numeric_limits<int>::min());
    EXPECT_EQ(prn->InchesToPixelsVertical(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Before any run the ppi is 0. Conversions return 0, and GetPixelsPerInch overwrites the starting
// 1s with 0.
TEST_F(UnitsTest, ConversionsBeforeAnyRunGiveZeroNotADivisionByZero) {
    EXPECT_EQ(prn->PixelsToInchesHorizontal(96), 0.0f);
    EXPECT_EQ(prn->InchesToPixelsVertical(1.0f), 0);
    prn->CalculateMeasurements(); // no canvas: nothing to measure
    Word x = 1, y = 1;
    prn->GetPixelsPerInch(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Pixels per millimetre is ppi / 25.4, truncated. 600 gives 23, 96 gives 3. Each case aborts so
// the next StartAt begins a new run.
TEST_F(UnitsTest, PixelsPerMMAreTruncated) {
    struct Case {
        int ppi;
        Word perMM;
    } const cases[] = {{600, 23} /* 23.62 */, {96, 3} /* 3.78 */};
    for (const Case& c : cases) {
        StartAt(c.ppi);
        Word x = 0, y = 0;
        prn->GetPixelsPerMM(x, y);
        EXPECT_EQ(x, c.perMM) << c.ppi;
        EXPECT_EQ(y, c.perMM) << c.ppi;
        prn->GetPixelsPerInch(x, y);
        EXPECT_EQ(x, c.ppi);
        prn->Abort();
    }
}

// The preview sheet is the whole letter page: 8.5 * 96 = 816 by 11 * 96 = 1056, with every gutter
// 0.
TEST_F(UnitsTest, PreviewSheetHasNoGutters) {
    StartAt(96);
    Word top = 9, bottom = 9, left = 9, right = 9;
    prn->GetGutter(top, bottom, left, right);
    EXPECT_EQ(top + bottom + left + right, 0);
    Word x = 0, y = 0;
    prn->GetPixelsPerPage(x, y);
    EXPECT_EQ(x, 816) << "8.5 inches at 96 ppi";
    EXPECT_EQ(y, 1056) << "11 inches";
}

TEST_F(UnitsTest, LandscapePreviewSheetIsTurned) {
    // Orientation is set before the run starts, and the landscape preview sheet comes out turned,
    // 1056 x 816.
    prn->Orientation = poLandscape;
    StartAt(96);
    Word x = 0, y = 0;
    prn->GetPixelsPerPage(x, y);
    EXPECT_EQ(x, 1056);
    EXPECT_EQ(y, 816);
}

// Top and left gutters are the offset, 100. Bottom is 6600 - 100 - 6400 and right is 5100 - 100 -
// 4900, both 100. Pixels per page is the printable 4900 x 6400. The page width is the full 5100,
// and the height is 6600 / 600 = 11 inches.
TEST_F(UnitsTest, PrinterGuttersComeFromOffsetSheetAndPrintableSize) {
    StartAt(96);
    UsePrinter(100);
    Word top = 0, bottom = 0, left = 0, right = 0;
    prn->GetGutter(top, bottom, left, right);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(bottom, 100) << "6600 - 100 - 6400";
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 100) << "5100 - 100 - 4900";
    Word x = 0, y = 0;
    prn->GetPixelsPerPage(x, y);
    EXPECT_EQ(x, 4900);
    EXPECT_EQ(y, 6400);
    EXPECT_EQ(prn->PageWidthPixels(), 5100);
    EXPECT_FLOAT_EQ(TKpTestAccess::PageHeightInches(*prn), 11.0f);
}

// Margins are set before the printer is used, then clamped into the printable area. Left 0 rises
// to 100 and top to 100. Right 5050 falls to 5000 and bottom 6600 to 6500.
TEST_F(UnitsTest, PrinterMetricsClampTheMarginsIntoThePrintableArea) {
    StartAt(96);
    TKpTestAccess::SetMarginPixels(*prn, 0, 6600, 0, 5050);
    UsePrinter(100);
    EXPECT_EQ(prn->MarginLeft(), 100) << "raised to the left gutter";
    EXPECT_EQ(prn->MarginRight(), 5000) << "lowered to 5100 - 100";
    EXPECT_EQ(prn->MarginTop(), 100);
    EXPECT_EQ(prn->MarginBottom(), 6500);
}

TEST_F(UnitsTest, ImageModeSheetIsTheRightAndBottomMargins) {
    // An image-canvas run takes its sheet from the right and bottom margins. 800 x 600 pixels at
    // 96 ppi is 8.333 x 6.25 inches, and there are no gutters.
    TTestCanvas canvas(96, 96);
    prn->SetPrinterCanvas(&canvas);
    prn->Start();
    TKpTestAccess::SetMarginPixels(*prn, 0, 600, 0, 800);
    prn->CalculateMeasurements();
    EXPECT_EQ(prn->PageWidthPixels(), 800);
    EXPECT_EQ(prn->PageHeightPixels(), 600);
    EXPECT_NEAR(TKpTestAccess::PageWidthInches(*prn), 8.333f, 0.001f);
    EXPECT_EQ(TKpTestAccess::PageHeightInches(*prn), 6.25f);
    Word top = 9, bottom = 9, left = 9, right = 9;
    prn->GetGutter(top, bottom, left, right);
    EXPECT_EQ(top + bottom + left + right, 0);
}

// The table as the paper sizes are defined: code, then the portrait sheet in inches.
TEST_F(UnitsTest, PaperTableHoldsAllThirtyEightRows) {
    // The ENV_C3, C4 and C5 rows carry codes 29, 30 and 28, so code order differs from row order
    // there. LEDGER and ENV_B6 are wider than tall. The TBA rows are 0 x 0.
    struct Row {
        PaperSizes size;
        int code;
        float width, height;
    } const rows[] = {
        {PAPER_LETTER, 1, 8.5f, 11},
        {PAPER_LETTERSMALL, 2, 8.5f, 11},
        {PAPER_TABLOID, 3, 11, 17},
        {PAPER_LEDGER, 4, 17, 11},
        {PAPER_LEGAL, 5, 8.5f, 14},
        {PAPER_STATEMENT, 6, 5.5f, 8.5f},
        {PAPER_EXECUTIVE, 7, 7.5f, 10.5f},
        {PAPER_A3, 8, 11.7f, 16.5f},
        {PAPER_A4, 9, 8.3f, 11.7f},
        {TBA1, 10, 0, 0},
        {PAPER_A5, 11, 5.9f, 8.3f},
        {PAPER_B4, 12, 9.9f, 14},
        {PAPER_B5, 13, 7.2f, 10.1f},
        {PAPER_FOLIO, 14, 8.5f, 13},
        {PAPER_QUARTO, 15, 8.5f, 10.8f},
        {PAPER_10X14, 16, 10, 14},
        {PAPER_11X17, 17, 11, 17},
        {PAPER_NOTE, 18, 8.5f, 11},
        {PAPER_ENV_9, 19, 3.875f, 8.9f},
        {PAPER_ENV_10, 20, 4.1f, 9.5f},
        {PAPER_ENV_11, 21, 4.5f, 10.4f},
        {PAPER_ENV_12, 22, 4.1f, 9.5f},
        {PAPER_ENV_14, 23, 5, 11.5f},
        {TBA2, 24, 0, 0},
        {TBA3, 25, 0, 0},
        {TBA4, 26, 0, 0},
        {PAPER_ENV_DL, 27, 4.3f, 8.7f},
        {PAPER_ENV_C3, 29, 12.8f, 18},
        {PAPER_ENV_C4, 30, 9, 12},
        {PAPER_ENV_C5, 28, 6.4f, 9},
        {PAPER_ENV_C6, 31, 4.5f, 6.4f},
        {PAPER_ENV_C65, 32, 4.5f, 9},
        {PAPER_ENV_B4, 33, 9.8f, 14},
        {PAPER_ENV_B5, 34, 7, 9.8f},
        {PAPER_ENV_B6, 35, 7, 5},
        {PAPER_ENV_ITALY, 36, 4.3f, 9.1f},
        {PAPER_ENV_MONARCH, 37, 3.9f, 7.5f},
        {PAPER_ENV_PERSONAL, 38, 3.6f, 6.5f},
    };
    // Ties the number of rows to PaperSizeCount, so a row added to either side fails at compile
    // time.
    static_assert(std::size(rows) == PaperSizeCount);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // ASSERT stops the loop at the first misplaced row, before later rows compare against the
        // wrong entries.
        ASSERT_EQ(std::size_t(row.size), i) << "rows in enumeration order";
        const TPaperSizeRow& got = PaperSizeTable[i];
        EXPECT_EQ(got.Code, row.code) << i;
        EXPECT_EQ(got.Width, row.width) << i;
        EXPECT_EQ(got.Height, row.height) << i;
        EXPECT_EQ(PaperSizeOfCode(row.code), row.size) << "codes read back to their own row, " << i;
    }
}

// Codes below the first, past the last (38) and far out of range have no paper size.
TEST_F(UnitsTest, CodesNoRowCarriesHaveNoPaperSize) {
    for (int code : {0, -1, 39, 256, 32767})
        EXPECT_FALSE(PaperSizeOfCode(code).has_value()) << code;
}

// Writing C3 puts 29 in the DevMode, and reading 29 gives C3. Reading 28 gives C5, so codes map by
// row and not by position in the enumeration.
TEST_F(UnitsTest, EnvelopeC3WritesCode29AndCode28ReadsBackAsC5) {
    TTestPrinter& printer = Platform().TestPrinter;
    prn->PaperSize = PAPER_ENV_C3;
    prn->SetPrinterSpecs();
    EXPECT_EQ(printer.DevMode.PaperSize, 29);

    printer.DevMode.PaperSize = 29;
    prn->PaperSize = PAPER_LETTER;
    prn->GetPrinterSpecs();
    EXPECT_EQ(prn->PaperSize, PAPER_ENV_C3);

    printer.DevMode.PaperSize = 28;
    prn->GetPrinterSpecs();
    EXPECT_EQ(prn->PaperSize, PAPER_ENV_C5);
    EXPECT_FALSE(prn->PrintingStatus()) << "the specs calls leave the run flag as they found it";
}

TEST_F(UnitsTest, ACustomPaperCodeLeavesThePaperSizeUnchanged) {
    // 256 matches no row, so reading leaves the A4 set before it.
    Platform().TestPrinter.DevMode.PaperSize = 256;
    prn->PaperSize = PAPER_A4;
    prn->GetPrinterSpecs();
    EXPECT_EQ(prn->PaperSize, PAPER_A4);
}

// Orientation 2 is the only value read as landscape. 0, 1 and 3 give portrait.
TEST_F(UnitsTest, OnlyOrientationTwoReadsAsLandscape) {
    struct Case {
        std::int16_t orientation;
        TPrinterOrientation expected;
    } const cases[] = {{0, poPortrait}, {1, poPortrait}, {2, poLandscape}, {3, poPortrait}};
    for (const Case& c : cases) {
        Platform().TestPrinter.DevMode.Orientation = c.orientation;
        prn->GetPrinterSpecs();
        EXPECT_EQ(prn->Orientation, c.expected) << c.orientation;
    }
}

// The DM_COLOR bit alone decides IsColorPrinter. Reading also sets the orientation and paper-size
// bits in Fields and leaves the bits already there.
TEST_F(UnitsTest, ColourBitGivesIsColourAndReadingAddsPaperAndOrientationBits) {
    TTestPrinter& printer = Platform().TestPrinter;
    printer.DevMode.Fields = DM_COLOR | 0x100;
    prn->GetPrinterSpecs();
    EXPECT_TRUE(prn->IsColorPrinter());
    EXPECT_EQ(printer.DevMode.Fields, DM_COLOR | 0x100 | DM_ORIENTATION | DM_PAPERSIZE);

    printer.DevMode.Fields = 0x100;
    prn->GetPrinterSpecs();
    EXPECT_FALSE(prn->IsColorPrinter());
}

// With Fields starting empty, Start writes legal (code 5), orientation 2 and both field bits. The
// paper inches stay the portrait 8.5 x 14 despite landscape.
TEST_F(UnitsTest, LegalLandscapeRunWritesItsSettingsAndPaperInches) {
    TTestPrinter& printer = Platform().TestPrinter;
    printer.DevMode.Fields = 0;
    prn->PaperSize = PAPER_LEGAL;
    prn->Orientation = poLandscape;
    StartRecording();
    EXPECT_EQ(printer.DevMode.PaperSize, 5);
    EXPECT_EQ(printer.DevMode.Orientation, 2);
    EXPECT_EQ(printer.DevMode.Fields & (DM_ORIENTATION | DM_PAPERSIZE), DM_ORIENTATION | DM_PAPERSIZE);
    EXPECT_EQ(prn->PaperWidthInches, 8.5f);
    EXPECT_EQ(prn->PaperHeightInches, 14.0f);
}

// Passing false outside a run skips both directions. PaperSize keeps its default letter, and the
// DevMode keeps code 9.
TEST_F(UnitsTest, ReadOutsideARunDoesNothing) {
    Platform().TestPrinter.DevMode.PaperSize = 9;
    prn->ReadPrinterSpecs(false);
    EXPECT_EQ(prn->PaperSize, PAPER_LETTER);
    prn->PaperSize = PAPER_A3;
    prn->WritePrinterSpecs(false);
    EXPECT_EQ(Platform().TestPrinter.DevMode.PaperSize, 9);
}

// Quit and Abort give the printer back what Start found, however the run ended.
TEST_F(UnitsTest, EndOfRunRestoresThePrinterSettingsFoundAtStart) {
    enum class End { Quit, CancelThenQuit, Abort };
    struct Case {
        const char* name;
        End end;
    } const cases[] = {
        {"quit", End::Quit}, {"cancelled, then quit", End::CancelThenQuit}, {"abort", End::Abort}};
    for (const Case& c : cases) {
        TTestPrinter& printer = Platform().TestPrinter;
        // Start finds code 9 and landscape, then writes legal (5) and portrait. Each ending must
        // put back 9 and landscape.
        printer.DevMode = TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 9, DMORIENT_LANDSCAPE};
        prn->PaperSize = PAPER_LEGAL;
        prn->Orientation = poPortrait;
        prn->Preview = true;
        StartRecording();
        EXPECT_EQ(printer.DevMode.PaperSize, 5) << c.name;
        EXPECT_EQ(printer.DevMode.Orientation, DMORIENT_PORTRAIT) << c.name;
        switch (c.end) {
        case End::Quit:
            prn->Quit();
            break;
        case End::CancelThenQuit:
            // The queued true accepts the cancel prompt, which ends the run. The restore still
            // happens on the later Quit.
            Platform().ConfirmAnswers.push_back(true);
            prn->OnCancelPrint();
            ASSERT_FALSE(prn->PrintingStatus());
            prn->Quit();
            break;
        case End::Abort:
            prn->Abort();
            break;
        }
        EXPECT_EQ(printer.DevMode.PaperSize, 9) << c.name;
        EXPECT_EQ(printer.DevMode.Orientation, DMORIENT_LANDSCAPE) << c.name;
    }
}

// Outside a run SetMeasure only changes Measurement. While recording, it also records one
// commMeasure with the new unit.
TEST_F(UnitsTest, SetMeasureRecordsOnlyWhileRecording) {
    prn->SetMeasure(mtMM);
    EXPECT_EQ(prn->Measurement, mtMM);
    StartRecording();
    const int before = Page(1).Count();
    prn->SetMeasure(mtPixels);
    EXPECT_EQ(prn->Measurement, mtPixels);
    ASSERT_EQ(KindNames(Page(1)).mid(before), QStringList({"commMeasure"}));
    EXPECT_EQ(static_cast<const TKpMeasure&>(*Page(1).Get(before + 1)).Meas(), int(mtPixels));
}

} // namespace

// The layout's truncation to pixels: toward zero whatever the FPU's rounding mode, exact for long
// doubles a double cannot tell from an integer, saturating at the ends of the int range.
TEST(Truncation, TowardZeroInEveryRoundingModeAndSaturatingAtTheEnds) {
    // A long double just below 3 must truncate to 2, not to 3. The value is not treated as 3 by
    // going through double first.
    const long double belowThree = std::nextafter(3.0L, 0.0L); // 3 once rounded to double
    const long double inf = std::numeric_limits<long double>::infinity();
    // INT_MAX - 0.5 and INT_MIN + 0.5 truncate inward by one. INT_MAX + 0.5, INT_MIN - 0.5, 1e300
    // and -infinity clamp to the ends, and NaN gives 0.
    const struct {
        long double value;
        int expected;
    } cases[] = {
        {0.0L, 0},
        {0.999L, 0},
        {-0.999L, 0},
        {2.5L, 2},
        {-2.5L, -2},
        {belowThree, 2},
        {-belowThree, -2},
        {1e9L + 0.75L, 1000000000},
        {-1e9L - 0.75L, -1000000000},
        {INT_MAX - 0.5L, INT_MAX - 1},
        {INT_MIN + 0.5L, INT_MIN + 1},
        {INT_MIN - 0.5L, INT_MIN},
        {INT_MAX + 0.5L, INT_MAX},
        {1e300L, INT_MAX},
        {-inf, INT_MIN},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    // The saved mode is put back after the loop, so later tests run in the rounding mode they
    // started with.
    const int savedMode = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& c : cases)
            EXPECT_EQ(TruncToInt(c.value), c.expected)
                << "value " << double(c.value) << " in rounding mode " << mode;
    }
    std::fesetround(savedMode);
}
