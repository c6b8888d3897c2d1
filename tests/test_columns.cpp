// SPDX-License-Identifier: MIT
// Columns: the column table in every unit, the inset of left- and right-aligned column text, rows of
// wrapped cells, shaded heading boxes, and what bad column numbers and cell lists do.
#include "support/fixtures.h"

#include <QRegularExpression>

using namespace vantrel;
using vantrel::testing::At;
using vantrel::testing::KindNames;
using vantrel::testing::KindNamesFrom;
using vantrel::testing::PrintFixture;
using vantrel::testing::Written;
using vantrel::testing::WrittenOn;

namespace {

// The exact text that CreateColumn, WriteLineColumnArray and DrawTextBox are expected to add to
// the platform's message list when a column number falls outside the twenty-entry table.
const QString kRangeMessage = QStringLiteral("Column value must be between 1 and 20.");

// Collects the text of each recorded write, in recording order, so that a test can compare a whole
// sequence of lines at once.
QStringList TextNames(const std::vector<Written>& texts) {
    QStringList names;
    for (const Written& w : texts)
        names << w.Text;
    return names;
}

class ColumnsTest : public PrintFixture {
protected:
    // The left X at which the canvas drew `text`; -1 when it did not.
    int DrawnX(const QString& text) {
        // Matches the canvas log's TextOut lines and captures x, y and the quoted text. The
        // pattern is static, so it is compiled once for every call. The first logged draw of
        // `text` wins, so a text drawn twice reports its first X.
        static const QRegularExpression pattern(QStringLiteral("^TextOut (-?\\d+),(-?\\d+) '(.*)' font="));
        for (const QString& line : Log()) {
            const auto match = pattern.match(line);
            // Only the X capture is returned; the Y and the font part of the line are not used.
            if (match.hasMatch() && match.captured(3) == text) return match.captured(1).toInt();
        }
        return -1;
    }
};

TEST_F(ColumnsTest, ColumnNumberOutsideTheTableShowsTheRangeMessageAndStoresNothing) {
    struct Row {
        const char* name;
        Word number;
    };
    // Both ends of the table are covered, 0 and 21, along with the largest value a Word can hold.
    const Row rows[] = {
        {"zero, just below the table", 0},
        {"21, one past the twenty entries", 21},
        {"the largest Word", 65535},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Messages are cleared and a fresh recording is started on each row, and Abort ends it.
        // Each row therefore starts with only column 5 set and sees only its own message.
        Platform().Messages.clear();
        StartRecording();
        // Column 5 is filled first so that the check below can show the bad call left a valid
        // entry untouched, as well as storing nothing new.
        prn->CreateColumn(5, 1.0f, 2.0f);
        const int count = Page(1).Count();
        prn->CreateColumn(row.number, 3.0f, 4.0f);
        EXPECT_EQ(Platform().Messages, QStringList({kRangeMessage}));
        EXPECT_EQ(Page(1).Count(), count) << "nothing recorded";
        // Every entry is read back. Column 5 keeps left 1.0 and right 1.0 + 2.0 = 3.0, because the
        // right edge is the left plus the length; every other entry reads zero.
        for (Word n = 1; n <= 20; ++n) {
            EXPECT_FLOAT_EQ(prn->GetColumnLeft(n), n == 5 ? 1.0f : 0.0f) << "column " << n;
            EXPECT_FLOAT_EQ(prn->GetColumnRight(n), n == 5 ? 3.0f : 0.0f) << "column " << n;
        }
        prn->Abort();
    }
}

TEST_F(ColumnsTest, MillimetreColumnsAreHeldAndRecordedInInches) {
    prn->Measurement = mtMM;
    StartRecording();
    // 50.8 mm is 2 inches and 25.4 mm is 1 inch. The recorded TKpColumn holds these inch values,
    // and the right edge reads back as 2 + 1 = 3.
    prn->CreateColumn(2, 50.8f, 25.4f);
    // At counts commands from 1, so Page(1).Count() picks the command recorded last, which is the
    // column just created.
    const auto& column = At<TKpColumn>(Page(1), Page(1).Count());
    EXPECT_EQ(column.Command(), commColumn);
    EXPECT_EQ(column.Number(), 2);
    EXPECT_FLOAT_EQ(column.XPosition(), 2.0f);
    EXPECT_FLOAT_EQ(column.Length(), 1.0f);
    // The queries answer in inches although the caller works in millimetres.
    EXPECT_FLOAT_EQ(prn->GetColumnLeft(2), 2.0f);
    EXPECT_FLOAT_EQ(prn->GetColumnRight(2), 3.0f);
}

TEST_F(ColumnsTest, PixelColumnsAreTruncatedThenConverted) {
    // At 600 pixels per inch the conversions come out exact.
    Platform().ScreenPpi = 600;
    prn->Measurement = mtPixels;
    StartRecording();
    prn->CreateColumn(1, 300.7f, 1200.0f);
    // 300.7 truncates to 300 pixels: half an inch at 600 pixels per inch.
    EXPECT_FLOAT_EQ(prn->GetColumnLeft(1), 0.5f);
    // 1200 pixels is a length of 2 inches at 600 per inch, so the right edge is 0.5 + 2 = 2.5.
    EXPECT_FLOAT_EQ(prn->GetColumnRight(1), 2.5f);
}

TEST_F(ColumnsTest, ColumnQueriesOutsideTheTableAnswerZero) {
    StartRecording();
    // Unlike CreateColumn, the queries show no message for a bad number; they only return zero.
    EXPECT_EQ(prn->GetColumnLeft(0), 0.0f);
    EXPECT_EQ(prn->GetColumnRight(21), 0.0f);
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

TEST_F(ColumnsTest, LeftColumnTextStartsTheInsetInsideTheColumn) {
    StartRecording();
    prn->CreateColumn(1, 0.5f, 2.0f);
    // first is the 1-based index of the first command this write records, so KindNamesFrom sees
    // only the line's own commands.
    const int first = Page(1).Count() + 1;
    prn->WriteLineColumn(1, 2.0f, "abc");
    EXPECT_EQ(KindNamesFrom(Page(1), first),
              QStringList({"commMeasure", "commSetY", "commMeasure", "commText"}))
        << "the commands of one line, no tab change";
    const auto texts = WrittenOn(Page(1));
    ASSERT_EQ(texts.size(), 1u);
    // 0.52 is the column's left edge, 0.5, plus a 0.02-inch inset; the Y is the requested 2.0.
    EXPECT_FLOAT_EQ(texts[0].X, 0.52f);
    EXPECT_FLOAT_EQ(texts[0].Y, 2.0f);
}

TEST_F(ColumnsTest, RightColumnTextEndsInsideTheEdgeExceptInPixels) {
    // Column 1 spans 96..288 pixels; "abc" is 30 pixels wide, so it starts at 258 when it ends on the edge.
    struct Row {
        const char* name;
        MeasureType unit;
        int x;
    };
    const Row rows[] = {
        {"inches: 2.6875 - 0.02 inch is 256.08 pixels, truncated", mtInches, 256},
        {"millimetres: the same inset in millimetres", mtMM, 256},
        {"pixels: no inset, the text ends on the edge", mtPixels, 258},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The column is always created in inches, from 1 to 3, and only then is the row's unit
        // set. The three rows therefore differ only in the unit the right writer sees.
        prn->Measurement = mtInches;
        // The writes reach the canvas log that DrawnX reads, and each row ends with Quit before
        // the next one starts.
        StartDirectOnSheet();
        prn->CreateColumn(1, 1.0f, 2.0f);
        prn->Measurement = row.unit;
        prn->WriteLineColumnRight(1, -2.0f, "abc");
        // The right edge at 3 inches is 288 pixels. With the inset, 2.98 × 96 = 286.08, less 30 is
        // 256.08, truncated to 256; without the inset, 288 − 30 = 258.
        EXPECT_EQ(DrawnX("abc"), row.x);
        prn->Quit();
    }
}

TEST_F(ColumnsTest, OnlyTheLeftWriterAddsTheTabAndTheOthersKeepIt) {
    StartDirectOnSheet();
    prn->CreateColumn(1, 1.0f, 2.0f);
    // A 0.25-inch tab is 24 pixels at 96 per inch.
    prn->SetTab(0.25f);
    prn->WriteLineColumn(1, 1.0f, "left");
    prn->WriteLineColumnCenter(1, 2.0f, "abc");
    // The centred writer leaves the caller's tab as it found it, and the right writer below does
    // the same.
    EXPECT_FLOAT_EQ(prn->Tab(), 0.25f);
    prn->WriteLineColumnRight(1, 3.0f, "xyz");
    EXPECT_FLOAT_EQ(prn->Tab(), 0.25f);
    // 1.02 inch is 97 pixels, the tab 24 more.
    EXPECT_EQ(DrawnX("left"), 97 + 24);
    // Centre: 192 / 2 + 96 - 30 / 2 = 177, without the tab.
    EXPECT_EQ(DrawnX("abc"), 177);
    // 256 is the same inset right edge as in the previous test; the tab neither moves it nor is
    // lost.
    EXPECT_EQ(DrawnX("xyz"), 256);
}

TEST_F(ColumnsTest, CentredAndRightColumnTextRecordTheTabAroundTheLine) {
    StartRecording();
    prn->CreateColumn(1, 1.0f, 2.0f);
    prn->SetTab(0.25f);
    // Both writers run in one recording on the same column, and each is checked from its own first
    // command.
    for (const bool centred : {true, false}) {
        SCOPED_TRACE(centred ? "centred" : "right");
        const int first = Page(1).Count() + 1;
        if (centred)
            prn->WriteLineColumnCenter(1, 2.0f, "abc");
        else
            prn->WriteLineColumnRight(1, 2.0f, "abc");
        EXPECT_EQ(KindNamesFrom(Page(1), first),
                  QStringList({"commTab", "commMeasure", "commSetY", "commMeasure", "commText", "commTab"}));
        // The first commTab clears the tab to 0 before the line. The last one, five commands
        // later, puts 0.25 back, so the caller's tab survives the write.
        EXPECT_EQ(At<TKpTab>(Page(1), first).Tab(), 0.0f);
        EXPECT_EQ(At<TKpTab>(Page(1), first + 5).Tab(), 0.25f);
    }
}

TEST_F(ColumnsTest, WrappedColumnTextBreaksWithinTheColumnWithoutInset) {
    StartRecording();
    // A detail area from 1 to 10 inches leaves room for both wrapped lines on page 1.
    prn->SetDetailTopBottom(1.0f, 10.0f);
    // 0.75 inch holds seven 10-pixel characters at 96 pixels per inch.
    prn->CreateColumn(3, 1.0f, 0.75f);
    prn->WriteLineColumnWrap(3, 2.0f, "aaa bbb ccc", false, false);
    const auto texts = WrittenOn(Page(1));
    ASSERT_EQ(texts.size(), 2u);
    // "aaa bbb" is 70 pixels and fits the 72-pixel column; adding " ccc" would need 110 pixels, so
    // "ccc" goes to the next line.
    EXPECT_EQ(TextNames(texts), QStringList({"aaa bbb", "ccc"}));
    // The X is the column's left edge with no 0.02 inset, unlike WriteLineColumn, and the second
    // line sits one 0.25-inch step lower.
    EXPECT_FLOAT_EQ(texts[0].X, 1.0f);
    EXPECT_FLOAT_EQ(texts[1].Y, 2.25f);
}

class ColumnArrayTest : public ColumnsTest {
protected:
    // Every test of this class starts recording with both columns set and a 1-to-10-inch detail
    // area. Single tests shrink the area to 3 inches to force paging.
    void SetUp() override {
        StartRecording();
        prn->SetDetailTopBottom(1.0f, 10.0f);
        // Column 1 breaks "aaa bbb ccc ddd eee" into three lines; column 2 takes one short text.
        prn->CreateColumn(1, 1.0f, 0.75f);
        prn->CreateColumn(2, 2.0f, 1.0f);
    }
    // At ten pixels a character, column 1's 72 pixels break this into "aaa bbb", "ccc ddd" and
    // "eee", so a row holding it takes three lines.
    const QString kLong = QStringLiteral("aaa bbb ccc ddd eee");
};

TEST_F(ColumnArrayTest, ListsOfDifferentLengthsShowTheMessageAndWriteNothing) {
    const int count = Page(1).Count();
    // The first call has three columns and three justifications but only two texts; the second has
    // two columns against three justifications. Both fail before anything is recorded, and each
    // shows its own message.
    prn->WriteLineColumnArray(2.0f, {1, 2, 1}, {0, 0, 0}, {"a", "b"}, false, false);
    prn->WriteLineColumnArray(2.0f, {1, 2}, {0, 0, 0}, {"a", "b"}, false, false);
    EXPECT_EQ(Platform().Messages, QStringList({"TKpPrintObject Error: array sizes different.",
                                                "TKpPrintObject Error: array sizes different."}));
    EXPECT_EQ(Page(1).Count(), count);
}

TEST_F(ColumnArrayTest, RowsFollowTheLongestCellAndEndBelowTheBlock) {
    // Rows are written line by line across the cells: the first line of each cell, then the second
    // line. The short cell "x" is therefore second in recording order.
    prn->WriteLineColumnArray(2.0f, {1, 2}, {0, 0}, {kLong, "x"}, false, false);
    const auto texts = WrittenOn(Page(1));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(TextNames(texts), QStringList({"aaa bbb", "x", "ccc ddd", "eee"}));
    EXPECT_FLOAT_EQ(texts[1].Y, 2.0f) << "the short cell is in the first row";
    // The short cell gets the left inset: column 2's edge, 2.0, plus 0.02.
    EXPECT_FLOAT_EQ(texts[1].X, 2.02f);
    EXPECT_FLOAT_EQ(texts[2].Y, 2.25f);
    EXPECT_FLOAT_EQ(texts[3].Y, 2.5f);
    // Three lines from 2.0 at 0.25 each leave LastY at 2.0 + 3 × 0.25 = 2.75.
    EXPECT_FLOAT_EQ(prn->LastY(), 2.75f) << "every row ends with a line step, the last one too";
}

TEST_F(ColumnArrayTest, KeepYReturnsToTheFirstRow) {
    const int first = Page(1).Count() + 1;
    // With keepY set, the block is bracketed by SaveY and RestoreY, so the next write starts back
    // at 2.0 while all four texts are still written.
    prn->WriteLineColumnArray(2.0f, {1, 2}, {0, 0}, {kLong, "x"}, true, false);
    EXPECT_FLOAT_EQ(prn->LastY(), 2.0f);
    const QStringList kinds = KindNamesFrom(Page(1), first);
    EXPECT_EQ(kinds.mid(0, 2), QStringList({"commSetY", "commSaveY"}));
    EXPECT_EQ(kinds.last(), "commRestoreY");
    EXPECT_EQ(WrittenOn(Page(1)).size(), 4u);
}

TEST_F(ColumnArrayTest, UnknownJustificationWritesNothingButCountsItsRows) {
    // Justification 3 for the long cell in column 1 is not one the writer handles, so that cell
    // draws nothing. Its three lines still count, and LastY ends at 2.0 + 3 × 0.25 = 2.75.
    prn->WriteLineColumnArray(2.0f, {2, 1}, {0, 3}, {"x", kLong}, false, false);
    EXPECT_EQ(TextNames(WrittenOn(Page(1))), QStringList({"x"}));
    EXPECT_FLOAT_EQ(prn->LastY(), 2.75f);
}

TEST_F(ColumnArrayTest, EmptyListsOnlyPosition) {
    const int first = Page(1).Count() + 1;
    // With no cells, the call records only the Y move and, because keepY is true, the save and
    // restore around an empty block.
    prn->WriteLineColumnArray(2.0f, {}, {}, {}, true, false);
    EXPECT_EQ(KindNamesFrom(Page(1), first), QStringList({"commSetY", "commSaveY", "commRestoreY"}));
    EXPECT_FLOAT_EQ(prn->LastY(), 2.0f);
}

TEST_F(ColumnArrayTest, SamePageMovesTheBlockWholeToANewPage) {
    // Only 3 − 2.5 = 0.5 inch, which is two 0.25-inch lines, remains below 2.5, while the long
    // cell needs three lines.
    prn->SetDetailTopBottom(1.0f, 3.0f);
    // At 2.5 two lines are left, fewer than the three rows.
    prn->WriteLineColumnArray(2.5f, {1, 2}, {0, 0}, {kLong, "x"}, false, true);
    EXPECT_EQ(prn->PageCount, 2);
    EXPECT_TRUE(WrittenOn(Page(1)).empty());
    const auto texts = WrittenOn(Page(2));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_FLOAT_EQ(texts[0].Y, 1.0f) << "the first row lands on the top of the detail area";
    EXPECT_FLOAT_EQ(texts[3].Y, 1.5f);
}

TEST_F(ColumnArrayTest, WithoutAutomaticPagingTheRowsStillPageAtTheBottom) {
    prn->SetDetailTopBottom(1.0f, 3.0f);
    prn->WriteLineColumnArray(2.5f, {1, 2}, {0, 0}, {kLong, "x"}, false, false);
    // Rows at 2.5 and 2.75 fit; after the second the next row would end below 3.0.
    EXPECT_EQ(TextNames(WrittenOn(Page(1))), QStringList({"aaa bbb", "x", "ccc ddd"}));
    // The third row, holding only "eee", moves to page 2 at the top of the detail area.
    ASSERT_EQ(prn->PageCount, 2);
    const auto second = WrittenOn(Page(2));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(second[0].Y, 1.0f);
}

TEST_F(ColumnArrayTest, KeepYAfterAPageChangeGoesToTheTopOfTheNewPage) {
    prn->SetDetailTopBottom(1.0f, 3.0f);
    // The saved-Y depth is read before the call, so the check can count what the call leaves on
    // it.
    const int depth = prn->SavedYDepth();
    prn->WriteLineColumnArray(2.5f, {1, 2}, {0, 0}, {kLong, "x"}, true, false);
    EXPECT_EQ(prn->PageCount, 2);
    // After the page break the position goes to the new page's top, 1.0, and page 2's last command
    // is commTopOfPage rather than a return to 2.5.
    EXPECT_FLOAT_EQ(prn->LastY(), 1.0f);
    EXPECT_EQ(KindNames(Page(2)).last(), "commTopOfPage");
    EXPECT_EQ(prn->SavedYDepth(), depth + 1) << "the position saved on the first page stays saved";
}

TEST_F(ColumnArrayTest, CellsThatNameNoColumnShowTheRangeMessageAndWriteNothing) {
    const int count = Page(1).Count();
    // Column 21 in the second cell fails the whole call, valid first cell included; a column given
    // as the text "one" fails the same way.
    prn->WriteLineColumnArray(2.0f, {1, 21}, {0, 0}, {"a", "b"}, false, false);
    prn->WriteLineColumnArray(2.0f, {"one"}, {0}, {"a"}, false, false);
    EXPECT_EQ(Platform().Messages, QStringList({kRangeMessage, kRangeMessage}));
    EXPECT_EQ(Page(1).Count(), count);
}

TEST_F(ColumnsTest, WritersGivenNoColumnShowTheRangeMessageAndWriteNothing) {
    StartRecording();
    const int count = Page(1).Count();
    // Each writer given 0, 21 or 65535 shows one message and records nothing, so four calls give
    // four messages.
    prn->WriteLineColumn(0, 2.0f, "a");
    prn->WriteLineColumnCenter(21, 2.0f, "a");
    prn->WriteLineColumnRight(65535, 2.0f, "a");
    prn->WriteLineColumnWrap(0, 2.0f, "a", true, true);
    EXPECT_EQ(Platform().Messages.size(), 4);
    EXPECT_EQ(Page(1).Count(), count);
}

TEST_F(ColumnsTest, TextBoxFillsWithTheGreyFramesInBlackAndCentresItsHeading) {
    StartRecording();
    prn->CreateColumn(4, 1.0f, 2.0f);
    prn->SetPenWidth(2);
    prn->SetBrushColor(clYellow);
    prn->SetYPosition(2.0f);
    const int first = Page(1).Count() + 1;
    // 235 + 256: only the low eight bits are the grey.
    prn->DrawTextBox(1.0f, 1.98f, 3.0f, 2.27f, 3, 235 + 256, "Head", 4, 1);
    EXPECT_EQ(KindNamesFrom(Page(1), first),
              QStringList({"commLineWidth", "commBColor", "commFillRect", "commLineWidth", "commBColor",
                           "commFrameRect", "commBColor", "commTab", "commMeasure", "commSetY", "commMeasure",
                           "commText", "commTab"}));
    // These are offsets into the sequence above. first is the fill's width and first + 1 its
    // colour; first + 3 and first + 4 belong to the frame, first + 6 is the restored brush, and
    // first + 11 is the heading text.
    EXPECT_EQ(At<TKpLineWidth>(Page(1), first).LineWidth(), 3);
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 1).Color(), RGBColor(235, 235, 235));
    EXPECT_EQ(At<TKpLineWidth>(Page(1), first + 3).LineWidth(), 2) << "the old pen width";
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 4).Color(), clBlack);
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 6).Color(), clYellow) << "the old brush colour";
    const auto& text = At<TKpText>(Page(1), first + 11);
    // Centre of a 192-pixel column at 96 less half of 40 pixels: 172 pixels.
    EXPECT_FLOAT_EQ(text.X(), 172.0f / 96.0f);
    EXPECT_FLOAT_EQ(text.Y(), 2.0f) << "the heading is on the current line";
}

TEST_F(ColumnsTest, ColumnBoxUsesItsColourUnchanged) {
    StartRecording();
    prn->CreateColumn(4, 1.0f, 2.0f);
    const int first = Page(1).Count() + 1;
    // TextColumnBox takes a full colour, so 0x123456 reaches commBColor as given, without the
    // low-eight-bit grey step of DrawTextBox. Alignment 0 writes the heading at the left.
    prn->TextColumnBox(1.0f, 1.98f, 3.0f, 2.27f, 1, 0x123456, "Head", 4, 0);
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 1).Color(), 0x123456u);
    EXPECT_EQ(TextNames(WrittenOn(Page(1))), QStringList({"Head"}));
}

TEST_F(ColumnsTest, TextBoxWithoutAColumnDrawsTheBoxAndWritesNoText) {
    StartRecording();
    const int first = Page(1).Count() + 1;
    // With column −1 and alignment 1, the seven box commands are still recorded and the range
    // message is shown, but no text follows.
    prn->DrawTextBox(1.0f, 1.98f, 3.0f, 2.27f, 1, 200, "Head", -1, 1);
    EXPECT_EQ(KindNamesFrom(Page(1), first).size(), 7);
    EXPECT_EQ(Platform().Messages, QStringList({kRangeMessage}));
    // An alignment that writes nothing needs no column.
    prn->DrawTextBox(1.0f, 1.98f, 3.0f, 2.27f, 1, 200, "Head", 99, 5);
    // The message count stays at one, so column 99 with alignment 5 raised no message.
    EXPECT_EQ(Platform().Messages.size(), 1);
    EXPECT_TRUE(WrittenOn(Page(1)).empty());
}

TEST_F(ColumnsTest, ColumnsPerLineCountsTheLetterBAcrossThePrintableWidth) {
    // 600 pixels per inch over 8 printable inches gives 4800 pixels.
    TTestCanvas& canvas = StartDirectOnSheet(600, 8.0f);
    // FixedWidths sets the canvas width of "B", so the count is 4800 / 50 = 96 columns.
    canvas.FixedWidths.insert("B", 50);
    EXPECT_EQ(prn->GetColumnsPerLine(), 96) << "4800 printable pixels over 50";
    canvas.FixedWidths.insert("B", 0);
    EXPECT_EQ(prn->GetColumnsPerLine(), 0)
        << "a font without width fits nothing, and does not divide by zero";
}

TEST_F(ColumnsTest, NothingHappensOutsideARun) {
    // No run has been started here. None of these calls records, writes or shows a message, and
    // the queries answer zero even for the column just "created".
    prn->CreateColumn(1, 1.0f, 1.0f);
    prn->WriteLineColumn(1, 1.0f, "a");
    prn->WriteLineColumnCenter(1, 1.0f, "a");
    prn->WriteLineColumnRight(1, 1.0f, "a");
    prn->WriteLineColumnWrap(1, 1.0f, "a", true, true);
    prn->WriteLineColumnArray(1.0f, {1}, {0}, {"a"}, true, true);
    prn->DrawTextBox(0, 0, 1, 1, 1, 1, "a", 1, 1);
    EXPECT_EQ(prn->GetColumnLeft(1), 0.0f);
    EXPECT_EQ(prn->GetColumnsPerLine(), 0);
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

} // namespace
