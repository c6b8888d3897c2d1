// Fonts and line text: WriteLine's positions, markers, clamps, tab and paging, the recorded commands,
// centred and right-aligned text, the font colour rule, the font stack, line breaking and wrapping,
// and text placed by a real font on the Qt canvas.
#include "support/fixtures.h"
#include "support/print_access.h"
#include <vantrel/platform/qt/qt_canvas.h>

#include <QFontMetrics>
#include <QRegularExpression>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;

namespace {

// Commands on a page are numbered from 1, so Get(before + 1) is the first command added after
// Count() returned before, and Get(page.Count()) is the last. The static_cast is unchecked, so the
// caller must pass the position of a text command.
const TKpText& TextAt(const TKpPageList& page, int position) {
    return static_cast<const TKpText&>(*page.Get(position));
}

// The texts recorded on a page with their recorded Y, as "text@y".
QStringList TextsWithY(const TKpPageList& page) {
    // Only text commands are kept, in recorded order. Y is formatted through double, so 1.0 prints
    // as "1" and 1.25 as "1.25", as in "one two@1".
    QStringList texts;
    for (const auto& command : page.Commands())
        if (command->Command() == commText) {
            const auto& text = static_cast<const TKpText&>(*command);
            texts << QStringLiteral("%1@%2").arg(text.Text()).arg(double(text.Y()));
        }
    return texts;
}

// Draws straight onto a 96-ppi test canvas whose margins are 0.5 and 8.0 inches across and 0 and 11 down
// (so its sheet is 768 x 1056); lines are 24 pixels (0.25 inch) high.
class TextImageTest : public PrintFixture {
protected:
    // Only "wide" (96) and "hundred" (100) get fixed widths. The tab case implies other texts
    // measure 10 pixels per character: "x" drawn at 72 ends where the continuation starts, at 82.
    // SetMargins takes top, bottom, left, right. Clearing the log after Start leaves LastTextOut
    // only the drawing done by the test itself.
    void SetUp() override {
        canvas.FixedWidths.insert(QStringLiteral("wide"), 96);
        canvas.FixedWidths.insert(QStringLiteral("hundred"), 100);
        prn->SetPrinterCanvas(&canvas);
        prn->Start();
        prn->SetMargins(0.0f, 11.0f, 0.5f, 8.0f);
        canvas.Log->Clear();
    }
    // Where the last text was drawn, as "x,y".
    QString LastTextOut() const {
        // The pattern anchors on "TextOut " at the start of a log line and captures "x,y", minus
        // signs allowed. The loop walks the log from its newest line back, so the latest draw
        // wins. An empty string means nothing was drawn.
        static const QRegularExpression pattern(QStringLiteral("^TextOut (-?\\d+,-?\\d+) "));
        for (auto it = canvas.Log->Lines.crbegin(); it != canvas.Log->Lines.crend(); ++it) {
            const QRegularExpressionMatch match = pattern.match(*it);
            if (match.hasMatch()) return match.captured(1);
        }
        return {};
    }
    TTestCanvas canvas{96, 96};
};

// The same sheet while a run records: the preview page at 96 ppi with margins at 0.5 and 8.0 inches.
class TextRecordTest : public PrintFixture {
protected:
    // StartRecording comes first because the preview page the width is set on belongs to the run.
    // In the recording fixture, "abc" measures 30 pixels.
    void SetUp() override {
        StartRecording();
        PreviewPage().FixedWidths.insert(QStringLiteral("hundred"), 100);
        prn->SetMargins(0.5f, 10.5f, 0.5f, 8.0f);
    }
    TTestCanvas& PreviewPage() { return Platform().LivePreview->Page(); }
    // Count and KindsSince look at the last page, so they keep working after a page break.
    int Count() const { return Page(prn->PageCount).Count(); }
    QStringList KindsSince(int count) const { return KindNames(Page(prn->PageCount)).mid(count); }
};

// Trace at 96 ppi with 0.25-inch lines. Marker -1 moves from 1.0 to 1.25, drawn at 1.25 * 96 =
// 120. Marker -2 keeps 1.25. "wide" from 96 ends at 192 = 2.0 inches, where marker -1 for X
// continues. -3 falls back to the left margin, 48. 0.001 inch is 0.096 pixel and truncates to 0.
// 12 inches (1152) is drawn at the sheet's 1056, while LastY still reports 12.
TEST_F(TextImageTest, WriteLinePositions) {
    struct Step {
        const char* name;
        float x, y;
        const char* text;
        const char* drawnAt;
        float lastY;
    } const steps[] = {
        {"next line from 1.0 lands on 1.25 inches", 0.5f, -1.0f, "abc", "48,120", 1.25f},
        {"current line stays on it", 0.5f, -2.0f, "def", "48,120", 1.25f},
        {"a text that ends at 2.0 inches", 1.0f, 2.0f, "wide", "96,192", 2.0f},
        {"continuation starts where it ended", -1.0f, -2.0f, "ghi", "192,192", 2.0f},
        {"another negative X is the left margin", -3.0f, 2.0f, "x", "48,192", 2.0f},
        {"a tiny X truncates to the sheet edge", 0.001f, 2.0f, "x", "0,192", 2.0f},
        {"below the sheet is clamped to its bottom edge", 0.5f, 12.0f, "x", "48,1056", 12.0f},
    };
    prn->SetYPosition(1.0f);
    for (const Step& step : steps) {
        prn->WriteLine(step.x, step.y, QString::fromLatin1(step.text));
        EXPECT_EQ(LastTextOut(), QLatin1String(step.drawnAt)) << step.name;
        EXPECT_EQ(prn->LastY(), step.lastY) << step.name;
    }
}

// The tab of 0.25 inch is 24 pixels. 48 + 24 = 72. Y 3.0 is 288. "x" then ends at 82, and the
// continuation adds the tab again: 82 + 24 = 106.
TEST_F(TextImageTest, TabIsAddedToTheResolvedX) {
    prn->SetTab(0.25f);
    prn->WriteLine(0.5f, 3.0f, QStringLiteral("x"));
    EXPECT_EQ(LastTextOut(), "72,288");
    prn->WriteLine(-1.0f, -2.0f, QStringLiteral("y"));
    EXPECT_EQ(LastTextOut(), "106,288") << "the continuation (82) gets the tab once more";
}

// Between the margins, 48 to 768, there are 720 pixels. Centring puts the 100-pixel text at (720 -
// 100) / 2 + 48 = 358, and right alignment at 768 - 100 = 668. The second case shows both ignore a
// tab of 0.25 and leave it set afterwards.
TEST_F(TextImageTest, CentreAndRightOfAHundredPixelText) {
    struct Case {
        const char* name;
        float tab;
    } const cases[] = {{"no tab", 0.0f}, {"a tab is not added and comes back", 0.25f}};
    for (const Case& c : cases) {
        prn->SetTab(c.tab);
        prn->WriteLineCenter(2.0f, QStringLiteral("hundred"));
        EXPECT_EQ(LastTextOut(), "358,192") << c.name << ": (720 - 100) / 2 + 48";
        prn->WriteLineRight(2.0f, QStringLiteral("hundred"));
        EXPECT_EQ(LastTextOut(), "668,192") << c.name << ": 768 - 100";
        EXPECT_EQ(prn->Tab(), c.tab) << c.name;
    }
}

// The last log line ends with the brush the text was drawn with. It is bsClear when Transparent is
// set and bsSolid when not. The canvas brush set beforehand is back afterwards, in both
// directions.
TEST_F(TextImageTest, TransparentTextLeavesTheBackgroundAndTheBrushComesBack) {
    canvas.Brush = TBrush{clYellow, bsSolid};
    prn->Transparent = true;
    prn->WriteLine(1.0f, 1.0f, QStringLiteral("see-through"));
    ASSERT_FALSE(canvas.Log->Lines.isEmpty());
    EXPECT_TRUE(canvas.Log->Lines.last().endsWith(QStringLiteral("brush=#00ffff/%1").arg(int(bsClear))))
        << canvas.Log->Lines.last().toStdString();
    EXPECT_EQ(canvas.Brush, (TBrush{clYellow, bsSolid}));

    canvas.Brush = TBrush{clYellow, bsClear};
    prn->Transparent = false;
    prn->WriteLine(1.0f, 1.0f, QStringLiteral("painted"));
    EXPECT_TRUE(canvas.Log->Lines.last().endsWith(QStringLiteral("brush=#00ffff/%1").arg(int(bsSolid))));
    EXPECT_EQ(canvas.Brush.Style, bsClear);
}

// A WriteLine records four commands. The first measure switches to inches, SetY carries the
// resolved 1.25, and the second measure restores the caller's unit, here also inches. The text
// then carries X and Y in inches and the preview page's brush colour.
TEST_F(TextRecordTest, WriteLineRecordsFourCommands) {
    prn->SetYPosition(1.0f);
    const int before = Count();
    prn->WriteLine(0.5f, -1.0f, QStringLiteral("abc"));
    ASSERT_EQ(KindsSince(before), QStringList({"commMeasure", "commSetY", "commMeasure", "commText"}));
    EXPECT_EQ(static_cast<const TKpMeasure&>(*Page(1).Get(before + 1)).Meas(), int(mtInches));
    EXPECT_EQ(static_cast<const TKpSetY&>(*Page(1).Get(before + 2)).yPosition(), 1.25f);
    EXPECT_EQ(static_cast<const TKpMeasure&>(*Page(1).Get(before + 3)).Meas(), int(mtInches));
    const TKpText& text = TextAt(Page(1), before + 4);
    EXPECT_EQ(text.X(), 0.5f);
    EXPECT_EQ(text.Y(), 1.25f);
    EXPECT_EQ(text.Text(), "abc");
    EXPECT_EQ(text.BrushColor(), PreviewPage().Brush.Color);
    EXPECT_EQ(prn->LastY(), 1.25f);
}

// In millimetres, 12.7 is 0.5 inch and 25.4 is 1.0. The recorded X leaves the tab out, and the
// continuation records its -1 marker as is; the second write's text is before + 8, four commands
// later. LastX is in inches whatever the unit. 48 + 24 tab = 72, "x" ends at 82, the continuation
// gets 82 + 24 = 106 and ends at 116.
TEST_F(TextRecordTest, RecordedXIsInchesOrTheMarkerWithoutTheTab) {
    prn->SetMeasure(mtMM);
    prn->SetTab(0.25f);
    const int before = Count();
    prn->WriteLine(12.7f, 25.4f, QStringLiteral("x"));
    prn->WriteLine(-1.0f, -2.0f, QStringLiteral("y"));
    EXPECT_EQ(static_cast<const TKpMeasure&>(*Page(1).Get(before + 3)).Meas(), int(mtMM))
        << "the caller's unit back";
    EXPECT_FLOAT_EQ(TextAt(Page(1), before + 4).X(), 0.5f);
    EXPECT_FLOAT_EQ(TextAt(Page(1), before + 4).Y(), 1.0f);
    EXPECT_EQ(TextAt(Page(1), before + 8).X(), -1.0f);
    EXPECT_FLOAT_EQ(prn->LastX(), 116.0f / 96.0f)
        << "the continuation starts at 82, gets the tab (106) and ends 10 further";
}

// Automatic paging, detail area 1.0 to 2.0: the next-line marker pages when the new line's top would
// pass the bottom, the current-line marker when the current line's top already has.
TEST_F(TextRecordTest, MarkersPageAtTheirOwnPoints) {
    // from is the Y before the write, pages the expected page count, writtenAt the Y recorded on
    // the text.
    struct Case {
        const char* name;
        float from, marker;
        int pages;
        float writtenAt;
    } const cases[] = {
        {"next line from 1.75 ends on the bottom", 1.75f, -1.0f, 1, 2.0f},
        {"next line from 2.0 starts a page", 2.0f, -1.0f, 2, 1.25f},
        {"current line on the bottom stays", 2.0f, -2.0f, 1, 2.0f},
        {"current line below the bottom starts a page", 2.01f, -2.0f, 2, 1.0f},
    };
    for (const Case& c : cases) {
        // Each case aborts and starts a fresh run, so every count starts from page 1.
        prn->Abort();
        StartRecording();
        prn->SetAutoPaging(true);
        prn->SetDetailTopBottom(1.0f, 2.0f);
        prn->SetYPosition(c.from);
        prn->WriteLine(0.5f, c.marker, QStringLiteral("t"));
        EXPECT_EQ(prn->PageCount, c.pages) << c.name;
        const TKpPageList& page = Page(prn->PageCount);
        ASSERT_GE(page.Count(), 4);
        // Any page-break commands land before these four, so the write's own commands are always
        // the page's last four.
        EXPECT_EQ(KindNames(page).mid(page.Count() - 4),
                  QStringList({"commMeasure", "commSetY", "commMeasure", "commText"}))
            << c.name << ": the page break's commands come first";
        EXPECT_FLOAT_EQ(TextAt(page, page.Count()).Y(), c.writtenAt) << c.name;
    }
}

// Automatic paging is never turned on here. Y 3.0 lies below the 2.0 bottom, yet both writes stay
// on page 1, and the current-line write keeps 3.25.
TEST_F(TextRecordTest, NoPagingWhenAutomaticPagingIsOff) {
    prn->SetDetailTopBottom(1.0f, 2.0f);
    prn->SetYPosition(3.0f);
    prn->WriteLine(0.5f, -1.0f, QStringLiteral("t"));
    prn->WriteLine(0.5f, -2.0f, QStringLiteral("t"));
    EXPECT_EQ(prn->PageCount, 1);
    EXPECT_EQ(prn->LastY(), 3.25f);
}

// A centred write wraps its four commands in a commTab of 0 and a commTab restoring 0.25. The
// recorded X is the computed pixel position in inches: 358 / 96 for centre, 668 / 96 for right.
TEST_F(TextRecordTest, CentredAndRightTextRecordTheirXAndTheTabAround) {
    prn->SetTab(0.25f);
    int before = Count();
    prn->WriteLineCenter(2.0f, QStringLiteral("hundred"));
    ASSERT_EQ(KindsSince(before),
              QStringList({"commTab", "commMeasure", "commSetY", "commMeasure", "commText", "commTab"}));
    EXPECT_EQ(static_cast<const TKpTab&>(*Page(1).Get(before + 1)).Tab(), 0.0f);
    EXPECT_FLOAT_EQ(TextAt(Page(1), before + 5).X(), 3.7291667f) << "358 / 96";
    EXPECT_EQ(static_cast<const TKpTab&>(*Page(1).Get(before + 6)).Tab(), 0.25f);

    before = Count();
    prn->WriteLineRight(2.0f, QStringLiteral("hundred"));
    EXPECT_FLOAT_EQ(TextAt(Page(1), before + 5).X(), 6.9583333f) << "668 / 96";
}

// In pixels, a Y of 192 is recorded as 2.0 inches, and the centred X is still recorded in inches.
TEST_F(TextRecordTest, CentredXInTheCallersUnit) {
    prn->SetMeasure(mtPixels);
    const int before = Count();
    prn->WriteLineCenter(192, QStringLiteral("hundred"));
    EXPECT_FLOAT_EQ(TextAt(Page(1), before + 5).X(), 3.7291667f) << "358 pixels, recorded in inches";
    EXPECT_EQ(TextAt(Page(1), before + 5).Y(), 2.0f);
}

// Colours reach the canvas font unless a printer without a colour setting is printing.
TEST_F(TextRecordTest, FontColourRule) {
    // Setting DM_COLOR in the DevMode fields makes the printer a colour printer. The printing flag
    // is forced through the access helper.
    struct Case {
        const char* name;
        bool printing, colourPrinter;
        TColor expected;
    } const cases[] = {
        {"preview always shows it", false, false, clRed},
        {"monochrome printer keeps its own", true, false, clBlack},
        {"colour printer takes it", true, true, clRed},
    };
    for (const Case& c : cases) {
        prn->Abort();
        Platform().TestPrinter.DevMode.Fields =
            DM_ORIENTATION | DM_PAPERSIZE | (c.colourPrinter ? DM_COLOR : 0);
        StartRecording();
        // The canvas font starts black, so a black result shows the colour was not applied.
        PreviewPage().Font.Color = clBlack;
        TKpTestAccess::SetPrinting(*prn, c.printing);
        const int before = Count();
        prn->SetFontColor(clRed);
        EXPECT_EQ(prn->GetFontColor(), c.expected) << c.name;
        // The colour command is recorded even when the canvas keeps its own colour.
        EXPECT_EQ(KindsSince(before), QStringList({"commFColor"})) << c.name << ": recorded either way";

        PreviewPage().Font.Color = clBlack;
        prn->SetFontInfo(TFont{QStringLiteral("Courier New"), 12, fsBold, clRed});
        EXPECT_EQ(prn->GetFontColor(), c.expected) << c.name << " through SetFontInfo";
        EXPECT_EQ(prn->GetFontName(), "Courier New");
        // Printing is cleared before the loop goes on, so the next case's Abort acts on a run that
        // is not printing.
        TKpTestAccess::SetPrinting(*prn, false);
    }
}

// SetFontInformation sets name, size and style and keeps the canvas colour, here navy. It records
// one commFont holding all four.
TEST_F(TextRecordTest, SetFontInformationKeepsTheColourAndRecordsIt) {
    PreviewPage().Font.Color = clNavy;
    const int before = Count();
    prn->SetFontInformation(QStringLiteral("Times New Roman"), 14, fsItalic);
    ASSERT_EQ(KindsSince(before), QStringList({"commFont"}));
    const auto& font = static_cast<const TKpFont&>(*Page(1).Get(before + 1));
    EXPECT_EQ(font.Font(), (TFont{QStringLiteral("Times New Roman"), 14, fsItalic, clNavy}));
    EXPECT_EQ(prn->GetFontSize(), 14);
    EXPECT_EQ(prn->GetFontStyle(), fsItalic);
    EXPECT_EQ(prn->GetFontColor(), clNavy);
}

// Restores pop in reverse. The first brings back Arial 8, the second Courier New 12. Each records
// a commFont. A restore on an empty stack leaves the depth at 0.
TEST_F(TextRecordTest, FontStackRestoresInReverseOrder) {
    prn->SetFontInformation(QStringLiteral("Courier New"), 12, fsBold);
    prn->SaveCurrentFont();
    prn->SetFontInformation(QStringLiteral("Arial"), 8, 0);
    prn->SaveCurrentFont();
    prn->SetFontInformation(QStringLiteral("Arial"), 20, fsItalic);
    const int before = Count();
    prn->RestoreCurrentFont();
    EXPECT_EQ(prn->GetFontSize(), 8);
    prn->RestoreCurrentFont();
    EXPECT_EQ(prn->GetFontName(), "Courier New");
    EXPECT_EQ(prn->GetFontSize(), 12);
    EXPECT_EQ(KindsSince(before), QStringList({"commFont", "commFont"}));
    EXPECT_EQ(prn->SavedFontDepth(), 0);
    prn->RestoreCurrentFont();
    EXPECT_EQ(prn->SavedFontDepth(), 0) << "nothing saved: nothing happens";
}

// After eleven saves, the eleven restores change nothing. The font stays "Last", no command is
// recorded, and the depth stays at start + 11.
TEST_F(TextRecordTest, ElevenFontSavesThenElevenRestoresRestoreNothing) {
    const int start = prn->SavedFontDepth();
    for (int i = 0; i < 11; ++i) {
        prn->SetFontInformation(QStringLiteral("Font %1").arg(i), Word(10 + i), 0);
        prn->SaveCurrentFont();
    }
    prn->SetFontInformation(QStringLiteral("Last"), 30, 0);
    const int before = Count();
    for (int i = 0; i < 11; ++i)
        prn->RestoreCurrentFont();
    EXPECT_EQ(prn->GetFontName(), "Last");
    EXPECT_EQ(Count(), before) << "no font change recorded";
    EXPECT_EQ(prn->SavedFontDepth(), start + 11) << "the depth stays above ten";
}

// "abc" is 30 pixels. At scale 0.5 it reports 30 / 0.5 = 60. In inches that is 60 / 96 = 0.625,
// and in millimetres 0.625 * 25.4 = 15.875.
TEST_F(TextRecordTest, TextWidthsAreDividedByTheScale) {
    EXPECT_EQ(prn->GetTextWidth(QStringLiteral("abc")), 30);
    prn->SetScale(0.5f);
    EXPECT_EQ(prn->GetTextWidth(QStringLiteral("abc")), 60);
    EXPECT_EQ(prn->GetTextWidthInches(QStringLiteral("abc")), 0.625f);
    EXPECT_FLOAT_EQ(prn->GetTextWidthMM(QStringLiteral("abc")), 15.875f);
}

TEST_F(TextRecordTest, NothingIsWrittenOnceTheRunIsCancelled) {
    // The queued true answers the cancel prompt. After that, no write, wrap or font change adds a
    // command.
    Platform().ConfirmAnswers.push_back(true);
    prn->OnCancelPrint();
    const int before = Count();
    prn->WriteLine(1.0f, 1.0f, QStringLiteral("x"));
    prn->WriteLineCenter(1.0f, QStringLiteral("x"));
    prn->WriteLineRight(1.0f, QStringLiteral("x"));
    prn->WriteLineWrap(1.0f, 2.0f, 1.0f, QStringLiteral("x"), true, true);
    prn->SetFontInformation(QStringLiteral("Arial"), 10, 0);
    EXPECT_EQ(Count(), before);
}

// Without Start or a canvas, every call is a no-op. Getters return 0 or an empty name, and the
// platform log stays empty.
TEST(TextOutsideARun, OperationsWithoutACanvasDoNothing) {
    TTestPlatformScope platform;
    TKpPrintObject prn(&*platform);
    prn.WriteLine(1.0f, 1.0f, QStringLiteral("x"));
    prn.SetFontColor(clRed);
    EXPECT_EQ(prn.GetTextWidth(QStringLiteral("abc")), 0);
    EXPECT_EQ(prn.GetFontName(), QString());
    EXPECT_EQ(prn.GetLineHeightPixels(), 0);
    EXPECT_TRUE(platform->Log->Lines.isEmpty());
}

// 100 ppi, every character 10 pixels (0.1 inch) wide and 25 high; band from 1.0 to 1.75 inches unless
// the case widens it.
class BreakTest : public PrintFixture {
protected:
    void SetUp() override {
        // The ppi is set before Restart, so the run's preview page is created at 100 ppi.
        Platform().ScreenPpi = 100;
        Restart();
    }
    // A fresh run; each run has a preview page of its own.
    void Restart() {
        prn->Abort();
        StartRecording();
        // Each character is 10 pixels (0.1 inch) wide and 25 pixels (0.25 inch) high. Every run
        // gets a fresh page, so these are set again after each StartRecording.
        Platform().LivePreview->Page().GlyphWidth = 10;
        Platform().LivePreview->Page().GlyphHeight = 25;
    }
};

TEST_F(BreakTest, BreakTextIntoLines) {
    struct Case {
        const char* name;
        const char* text;
        float right;
        QStringList lines;
    } const cases[] = {
        {"the space before the break is dropped", "aaa bbb ccc", 1.75f, {"aaa bbb", "ccc"}},
        {"a one-inch band", "one two three four five six", 2.0f, {"one two", "three four", "five six"}},
        {"the carried-over part is not measured: 0.9 inch",
         "aaaa bbbb cccc dd",
         1.75f,
         {"aaaa", "bbbb cccc", "dd"}},
        {"a word wider than the band", "abcdefghijklmnopqrst", 1.75f, {"", "", "abcdefghijklmnopqrst"}},
        {"a trailing space leaves an empty line", "aaa bbb ", 1.75f, {"aaa bbb", ""}},
        {"the empty text is one empty line", "", 1.75f, {""}},
        {"a line end is measured like a letter", "ab\ncd efgh", 1.75f, {"ab\ncd", "efgh"}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        prn->BreakTextIntoLines(QString::fromLatin1(c.text), lines, 1.0f, c.right);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// 100 and 175 pixels at 100 ppi are the same 1.0 to 1.75 band. The lines match the inch case with
// the dry-run flag cleared.
TEST_F(BreakTest, BandIsReadInTheCallersUnitEvenOutsideRecording) {
    prn->SetMeasure(mtPixels);
    TKpTestAccess::SetDryRun(*prn, false);
    QStringList lines;
    prn->BreakTextIntoLines(QStringLiteral("aaa bbb ccc"), lines, 100, 175);
    EXPECT_EQ(lines, QStringList({"aaa bbb", "ccc"}));
}

// Lines are 0.25 inch apart, so from 1.0 with marker -1 they land on 1.25 and 1.5. KeepY brings
// LastY back to 1.0.
TEST_F(BreakTest, WrapWritesLineBelowLineAndKeepYGoesBack) {
    struct Case {
        const char* name;
        bool keepY;
        float endsAt;
    } const cases[] = {{"ends on the last line", false, 1.5f}, {"KeepY returns to the start", true, 1.0f}};
    for (const Case& c : cases) {
        Restart();
        prn->SetYPosition(1.0f);
        prn->WriteLineWrap(1.0f, 1.75f, -1.0f, QStringLiteral("aaa bbb ccc"), c.keepY, false);
        EXPECT_EQ(TextsWithY(Page(1)), QStringList({"aaa bbb@1.25", "ccc@1.5"})) << c.name;
        EXPECT_EQ(prn->LastY(), c.endsAt) << c.name;
    }
}

// Empty text writes no text. With KeepY it still records a save of Y, a new line and a restore.
TEST_F(BreakTest, WrapOfNothingWritesNothingButMovesAndKeeps) {
    prn->SetYPosition(1.0f);
    const int before = Page(1).Count();
    prn->WriteLineWrap(1.0f, 1.75f, -1.0f, QString(), true, false);
    EXPECT_EQ(KindNames(Page(1)).mid(before), QStringList({"commSaveY", "commNewLine", "commRestoreY"}));
    // Spaces alone write no text. With KeepY off and Y given as 3.0, LastY ends on 3.0.
    prn->WriteLineWrap(1.0f, 1.75f, 3.0f, QStringLiteral("   "), false, false);
    EXPECT_EQ(prn->LastY(), 3.0f);
    EXPECT_TRUE(TextsWithY(Page(1)).isEmpty());
}

// From 1.5 with bottom 2.0, only 1.75 and 2.0 remain for next-line writes. The three lines need
// one more, so none is written on page 1. Page 2 starts them at the top, 1.0, because marker -2
// writes on the current line.
TEST_F(BreakTest, SamePageMovesAParagraphThatDoesNotFitToANewPage) {
    prn->SetDetailTopBottom(1.0f, 2.0f);
    prn->SetYPosition(1.5f); // two lines left
    prn->WriteLineWrap(1.0f, 2.0f, -2.0f, QStringLiteral("one two three four five six"), false, true);
    EXPECT_EQ(prn->PageCount, 2);
    EXPECT_TRUE(TextsWithY(Page(1)).isEmpty());
    EXPECT_EQ(TextsWithY(Page(2)), QStringList({"one two@1", "three four@1.25", "five six@1.5"}));
    EXPECT_EQ(prn->SavedYDepth(), 1) << "with an empty stack the new page's top is left on it";
}

// Moving a KeepY paragraph leaves LastY on the new page's top, 1.0, with nothing left on the
// saved-Y stack.
TEST_F(BreakTest, SamePageWithKeepYEndsOnTheNewPagesTop) {
    prn->SetDetailTopBottom(1.0f, 2.0f);
    prn->SetYPosition(1.75f);
    prn->WriteLineWrap(1.0f, 1.75f, -2.0f, QStringLiteral("aaa bbb ccc"), true, true);
    EXPECT_EQ(prn->PageCount, 2);
    EXPECT_EQ(prn->LastY(), 1.0f);
    EXPECT_EQ(prn->SavedYDepth(), 0);
}

// Times New Roman 10 on a 96-ppi Qt page: the line height and the text's end come from the font.
TEST(QtText, TimesNewRomanPositionsFollowTheRealFont) {
    TTestPlatformScope platform;
    TKpPrintObject prn(&*platform);
    // The page is 816 x 1056 pixels at 96 ppi, letter size. Margins again give a left edge at 48.
    TQtImagePage page(816, 1056, 96);
    prn.SetPrinterCanvas(&page.Canvas());
    prn.Start();
    prn.SetMargins(0.0f, 11.0f, 0.5f, 8.0f);
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 10, 0);

    QFont font(QStringLiteral("Times New Roman"));
    // 10 points at 96 ppi is 10 * 96 / 72 = 13.33 pixels, set as 13.
    font.setPixelSize(13); // 10 points at 96 pixels per inch
    const QFontMetrics metrics(font, &page.Image());
    const int height = metrics.height();
    const QString first = QStringLiteral("Loan schedule");
    const int advance = metrics.horizontalAdvance(first);
    // The bounds only check the font loaded with a sensible size. Everything else uses the
    // measured height.
    ASSERT_GT(height, 10);
    ASSERT_LT(height, 24);

    EXPECT_EQ(prn.GetLineHeightPixels(), height);
    prn.SetYPosition(1.0f);
    prn.WriteLine(0.5f, -1.0f, first);
    // Pixel row where the first text's line begins: Y 1.0 is 96, plus one line.
    const int top = 96 + height;
    EXPECT_FLOAT_EQ(prn.LastY(), 1.0f + float(height) / 96.0f);
    EXPECT_FLOAT_EQ(prn.LastX(), float(48 + advance) / 96.0f);

    prn.WriteLine(-1.0f, -2.0f, QStringLiteral("X"));
    // Quit ends the run, and EndPainting finishes the image before its pixels are read.
    prn.Quit();
    page.Canvas().EndPainting();

    // Ink of the first text lies in its line below `top`, from the left margin to where the
    // continuation begins; nothing is drawn above the line.
    const QImage& image = page.Image();
    // True when any pixel in the half-open rectangle [x0, x1) by [y0, y1) is darker than grey 128.
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_FALSE(inked(0, image.width(), 0, top));
    EXPECT_TRUE(inked(48, 48 + advance, top, top + height));
    EXPECT_FALSE(inked(0, 48, top, top + height)) << "nothing left of the margin";
    // The "X" continuation must ink within 12 pixels after the first text's end, 48 + advance.
    EXPECT_TRUE(inked(48 + advance, 48 + advance + 12, top, top + height)) << "the continuation";
    EXPECT_FALSE(inked(0, image.width(), top + height, image.height()));
}

} // namespace
