// SPDX-License-Identifier: MIT
// Vertical layout: margins and their rules, the detail area, line steps with automatic paging, the
// stack of saved positions, the tab and the line queries.
#include "support/fixtures.h"
#include "support/print_access.h"

#include <limits>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;

namespace {

// A 96-ppi preview of a Letter sheet (816 x 1056, no gutters) whose font is 24 pixels high: lines of
// 0.25 inch.
class LayoutTest : public PrintFixture {
protected:
    // Every test starts inside a recording run, so the records each call makes land on its pages
    // and can be counted.
    void SetUp() override { StartRecording(); }
    // Gives the kind names of the records on the last page from index count on; with a Count taken
    // before a call, this yields just what that call recorded.
    QStringList KindsSince(int count) const { return KindNames(Page(prn->PageCount)).mid(count); }
    int Count() const { return Page(prn->PageCount).Count(); }
};

// The margins are given in inches and expected back in pixels at 96 per inch, so 0.5 inch reads 48
// and 8.0 inches read 768.
struct MarginCase {
    const char* name;
    float top, bottom, left, right;
    int topPx, bottomPx, leftPx, rightPx;
};

TEST_F(LayoutTest, MarginRulesOnALetterSheet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases run in turn on one object, and each SetMargins replaces the last. In the first
    // case 0.5 + 8.0 equals the 8.5-inch width and is kept, while 0.5 + 10.5 equals the 11-inch
    // height and is refused, so top and bottom become 0 and 1056. In the last case a NaN in one
    // member of each pair leaves both pairs at the sheet's edges.
    const MarginCase cases[] = {
        {"width rule accepts equality, height rule does not", 0.5f, 10.5f, 0.5f, 8.0f, 0, 1056, 48, 768},
        {"width rule fails: 1.0 + 8.0 > 8.5", 0.5f, 10.0f, 1.0f, 8.0f, 48, 960, 0, 816},
        {"zero left and right fall back to the printable area", 1.0f, 2.0f, 0.0f, 0.0f, 96, 192, 0, 816},
        {"negative top replaced, bottom clamped to the sheet", -1.0f, 11.5f, 0.5f, 8.0f, 0, 1056, 48, 768},
        {"not a number is replaced", nan, 5.0f, 1.0f, nan, 0, 1056, 0, 816},
    };
    for (const MarginCase& c : cases) {
        prn->SetMargins(c.top, c.bottom, c.left, c.right);
        EXPECT_EQ(prn->MarginTop(), c.topPx) << c.name;
        EXPECT_EQ(prn->MarginBottom(), c.bottomPx) << c.name;
        EXPECT_EQ(prn->MarginLeft(), c.leftPx) << c.name;
        EXPECT_EQ(prn->MarginRight(), c.rightPx) << c.name;
    }
}

TEST_F(LayoutTest, SetMarginsRecordsTheConvertedValuesBeforeTheRules) {
    prn->SetMeasure(mtMM);
    const int before = Count();
    // In millimetres these are 1, 10, 0 and 2 inches; the record keeps them in the order top,
    // bottom, left, right as X1, Y1, X2 and Y2.
    prn->SetMargins(25.4f, 254.0f, 0.0f, 50.8f);
    ASSERT_EQ(KindsSince(before), QStringList({"commMargins"}));
    const auto& margins = static_cast<const TKpMargins&>(*Page(1).Get(before + 1));
    EXPECT_FLOAT_EQ(margins.X1(), 1.0f);
    EXPECT_FLOAT_EQ(margins.Y1(), 10.0f);
    EXPECT_EQ(margins.X2(), 0.0f) << "recorded as given, before zero is replaced";
    EXPECT_FLOAT_EQ(margins.Y2(), 2.0f);
    EXPECT_EQ(prn->MarginLeft(), 0);
    // A right margin of 2 inches is 192 pixels at 96 per inch.
    EXPECT_EQ(prn->MarginRight(), 192);
}

TEST_F(LayoutTest, ZeroLeftMarginOnAPrinterTakesTheGutter) {
    // On this 600-ppi printer canvas a zero left margin becomes 100, and a right margin of 8.0
    // inches gives 4800.
    Platform().TestPrinter.Configure(600, 5100, 6600, 100, 100, 4900, 6400);
    TKpTestAccess::UsePrinterCanvas(*prn);
    prn->SetMargins(1.0f, 10.0f, 0.0f, 8.0f);
    EXPECT_EQ(prn->MarginLeft(), 100);
    EXPECT_EQ(prn->MarginRight(), 4800);
    // Each margin is moved to the nearest printable pixel, and the pair is not refused as a whole.
    prn->SetMargins(1.0f, 10.0f, 0.1f, 8.4f);
    EXPECT_EQ(prn->MarginLeft(), 100) << "60 pixels lie in the gutter";
    EXPECT_EQ(prn->MarginRight(), 5000) << "5040 pixels pass the printable area";
}

TEST_F(LayoutTest, DetailAreaPutsTheLineJustAboveIt) {
    const int before = Count();
    // The area runs from 1 to 2 inches, and LastY is put one 0.25-inch line above its top, at
    // 0.75, so that the first NextLine lands exactly on 1.0.
    prn->SetDetailTopBottom(1.0f, 2.0f);
    EXPECT_EQ(prn->LastY(), 0.75f);
    EXPECT_EQ(KindsSince(before), QStringList({"commDetailArea"}));
    // Unlike the detail area setter, SetTopOfPage puts the position on the area's top itself and
    // sets X back to 0.
    prn->SetTopOfPage();
    EXPECT_EQ(prn->LastY(), 1.0f);
    EXPECT_EQ(prn->LastX(), 0.0f) << "the left margin of the printable area";
}

TEST_F(LayoutTest, DetailAreaInPixelsUsesTheVerticalResolution) {
    prn->SetMeasure(mtPixels);
    // In pixels the values are divided by the 96 vertical pixels per inch, so 96 and 192 become 1
    // and 2 inches.
    prn->SetDetailTopBottom(96, 192);
    EXPECT_EQ(prn->DetailAreaTop(), 1.0f);
    EXPECT_EQ(prn->DetailAreaBottom(), 2.0f);
}

// The paging sequence: four steps fit, the fifth would end below the area.
TEST_F(LayoutTest, NextLinePagesWhenTheNewLineWouldEndBelowTheDetailArea) {
    // Each case gives whether paging is on, the LastY expected after the fifth step, and the page
    // count after it.
    struct Case {
        const char* name;
        bool paging;
        float fifth;
        int pages;
    } const cases[] = {{"paging on", true, 1.0f, 2}, {"paging off", false, 2.0f, 1}};
    for (const Case& c : cases) {
        // Abort and a new recording run reset the object between cases, so each case starts on
        // page 1 at 0.75.
        prn->Abort();
        StartRecording();
        prn->SetAutoPaging(c.paging);
        prn->SetDetailTopBottom(1.0f, 2.0f);
        // From 0.75 each step adds 0.25 inch; a line starting at 1.75 ends at 2.0, exactly on the
        // bottom, and still fits.
        const float expected[] = {1.0f, 1.25f, 1.5f, 1.75f};
        for (float y : expected) {
            const int before = Count();
            prn->NextLine();
            EXPECT_EQ(prn->LastY(), y) << c.name;
            EXPECT_EQ(KindsSince(before), QStringList({"commNewLine"})) << c.name;
        }
        const int before = Count();
        // The fifth line would start at 2.0 and end at 2.25, below the area. With paging on it
        // opens page 2 and lands on the area's top at 1.0; with paging off it simply moves to 2.0.
        prn->NextLine();
        EXPECT_EQ(prn->LastY(), c.fifth) << c.name;
        EXPECT_EQ(prn->PageCount, c.pages) << c.name;
        if (c.paging)
            EXPECT_FALSE(KindNames(Page(2)).contains("commNewLine")) << "the step that paged records none";
        else
            EXPECT_EQ(KindsSince(before), QStringList({"commNewLine"}));
    }
}

TEST_F(LayoutTest, LineCounts) {
    prn->SetDetailTopBottom(1.0f, 2.0f);
    struct Case {
        float y;
        Word left;
    } const cases[] = {{1.0f, 4}, {1.75f, 1}, {2.1f, 0}};
    for (const Case& c : cases) {
        prn->SetYPosition(c.y);
        EXPECT_EQ(prn->GetLinesLeft(), c.left) << c.y;
    }
    EXPECT_EQ(prn->GetLinesInDetailArea(), 4);
    EXPECT_EQ(prn->GetLinesPerPage(), 44) << "1056 / 24";
    // LinesToPixels counts the lines above the last one: 3 lines give 2 x 24 = 48, and 1 line
    // gives 0.
    EXPECT_EQ(prn->LinesToPixels(0), 0);
    EXPECT_EQ(prn->LinesToPixels(1), 0);
    EXPECT_EQ(prn->LinesToPixels(3), 48);
    EXPECT_EQ(prn->GetLineHeightPixels(), 24);
    EXPECT_EQ(prn->GetLineHeightInches(), 0.25f);
    // 0.25 inch is 6.35 millimetres.
    EXPECT_FLOAT_EQ(prn->GetLineHeightMM(), 6.35f);
}

TEST_F(LayoutTest, LineCountsWithAFontWithoutHeightAreZero) {
    // The font is now 0 pixels high, and every count below answers 0.
    Platform().LivePreview->Page().GlyphHeight = 0;
    prn->SetDetailTopBottom(1.0f, 2.0f);
    EXPECT_EQ(prn->GetLinesPerPage(), 0);
    EXPECT_EQ(prn->GetLinesInDetailArea(), 0);
    EXPECT_EQ(prn->GetLinesLeft(), 0);
}

TEST_F(LayoutTest, NewLinesStopsOnTheTopOfTheDetailArea) {
    prn->SetDetailTopBottom(1.0f, 2.0f);
    prn->NewLines(3);
    EXPECT_EQ(prn->LastY(), 1.0f) << "the first step lands on the top and stops";

    prn->SetAutoPaging(true);
    // From 1.5 the first step reaches 1.75 and the second would end below 2.0, so it pages; the
    // new page opens at 1.0, and LastY stays there.
    prn->SetYPosition(1.5f);
    prn->NewLines(5);
    EXPECT_EQ(prn->PageCount, 2) << "paged on the second step";
    EXPECT_EQ(prn->LastY(), 1.0f);
    EXPECT_FALSE(KindNames(Page(2)).contains("commNewLine")) << "no blank lines carried over";
}

TEST_F(LayoutTest, PositionsInTheCallersUnit) {
    prn->SetMeasure(mtPixels);
    // 50 pixels at 96 per inch are 0.5208333 inches; in each unit used here, LastY holds inches.
    prn->SetYPosition(50);
    EXPECT_FLOAT_EQ(prn->LastY(), 0.5208333f);
    prn->SetYPosition(48);
    EXPECT_EQ(prn->GetYPosition(), 48.0f);
    prn->SetMeasure(mtMM);
    prn->SetYPosition(25.4f);
    EXPECT_EQ(prn->LastY(), 1.0f);
    prn->SetMeasure(mtInches);
    prn->SetYPosition(1.0f);
    // Assigning Measurement directly also changes the unit GetYPosition answers in, so the stored
    // 1 inch reads back as 25.4 millimetres.
    prn->Measurement = mtMM;
    EXPECT_FLOAT_EQ(prn->GetYPosition(), 25.4f);
}

TEST_F(LayoutTest, ElevenSavesAndRestores) {
    for (int i = 1; i <= 11; ++i) {
        prn->SetYPosition(float(i));
        prn->SaveCurrentY();
    }
    // The depth counts all eleven saves, yet the first restore only drops the eleventh and leaves
    // the position at 11; the next ten restores bring back 10 down to 1.
    EXPECT_EQ(prn->SavedYDepth(), 11);
    prn->RestoreCurrentY();
    EXPECT_EQ(prn->LastY(), 11.0f) << "the eleventh save stored nothing";
    for (int i = 10; i >= 1; --i) {
        prn->RestoreCurrentY();
        EXPECT_EQ(prn->LastY(), float(i));
    }
    EXPECT_EQ(prn->SavedYDepth(), 0);
}

TEST_F(LayoutTest, RestoreWithNothingSavedIsStillRecorded) {
    prn->SetYPosition(3.0f);
    const int before = Count();
    // With an empty stack the position and the depth stay as they are, but a restore record is
    // still written.
    prn->RestoreCurrentY();
    EXPECT_EQ(prn->LastY(), 3.0f);
    EXPECT_EQ(prn->SavedYDepth(), 0);
    EXPECT_EQ(KindsSince(before), QStringList({"commRestoreY"}));
}

TEST_F(LayoutTest, TabIsAlwaysInches) {
    prn->SetMeasure(mtMM);
    const int before = Count();
    // Under millimetres the tab is not converted, either when it is set or when it is recorded:
    // 0.25 stays 0.25 in both places.
    prn->SetTab(0.25f);
    EXPECT_EQ(prn->Tab(), 0.25f);
    ASSERT_EQ(KindsSince(before), QStringList({"commTab"}));
    EXPECT_EQ(static_cast<const TKpTab&>(*Page(1).Get(before + 1)).Tab(), 0.25f);
}

TEST_F(LayoutTest, NothingHappensOnceTheRunIsCancelled) {
    // Answers yes to the confirmation that cancelling asks for, so OnCancelPrint ends the run.
    Platform().ConfirmAnswers.push_back(true);
    prn->OnCancelPrint();
    // This call is already ignored: LastY stays 0, not 1.
    prn->SetYPosition(1.0f);
    const int before = Count();
    // From here on no call moves the position or adds a record.
    prn->SetYPosition(5.0f);
    prn->NextLine();
    prn->SetTab(1.0f);
    prn->SetMargins(1, 2, 3, 4);
    prn->SetDetailTopBottom(1, 2);
    EXPECT_EQ(prn->LastY(), 0.0f);
    EXPECT_EQ(Count(), before);
}

} // namespace
