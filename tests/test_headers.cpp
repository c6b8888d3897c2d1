// SPDX-License-Identifier: MIT
// Headers, footers and page numbers: their settings and what they record, the order and alignment of
// their lines, the page-number text with its total, and page-number texts that cannot be formatted.
#include "support/fixtures.h"

#include <QRegularExpression>

using namespace vantrel;
using vantrel::testing::At;
using vantrel::testing::KindNames;
using vantrel::testing::KindNamesFrom;
using vantrel::testing::PrintFixture;
using vantrel::testing::TextsDrawn;
using vantrel::testing::Written;
using vantrel::testing::WrittenOn;

namespace {

// The text shown each time a page-number format cannot be filled.
const QString kFormatMessage = QStringLiteral("Error in page number formatting.");

// Returns the texts of the page's recorded writes, in order.
QStringList TextNames(const TKpPageList& page) {
    QStringList names;
    for (const Written& w : WrittenOn(page))
        names << w.Text;
    return names;
}

// Scans the whole page and keeps the last command of the given kind, or returns nullptr when there
// is none. The static_cast assumes each caller pairs the kind with its matching class.
template <class C> const C* Last(const TKpPageList& page, CommandSet kind) {
    const C* found = nullptr;
    for (const auto& command : page.Commands())
        if (command->Command() == kind) found = static_cast<const C*>(command);
    return found;
}

class HeadersTest : public PrintFixture {
protected:
    // Sets a header line in Arial 10 with no style; the alignment defaults to 0, which is left.
    void SetLine(int line, float y, const QString& text, Word alignment = 0) {
        prn->SetHeaderInformation(line, y, text, alignment, "Arial", 10, 0);
    }
    // Ends a recorded run by printing it on the test printer, whose canvas logs what it draws.
    void PrintRecording() {
        // Preview and the print dialog are turned off so that Quit prints straight to the test
        // printer. The log is cleared first, so it afterwards holds only the printing.
        prn->Preview = false;
        prn->ShowPrintDialog = false;
        Log().clear();
        prn->Quit();
    }
    QStringList PrintedTexts() {
        // Captures the quoted text of every TextOut line, in drawing order.
        static const QRegularExpression pattern(QStringLiteral("^TextOut -?\\d+,-?\\d+ '(.*)' font="));
        QStringList texts;
        for (const QString& line : Log()) {
            const auto match = pattern.match(line);
            if (match.hasMatch()) texts << match.captured(1);
        }
        return texts;
    }
};

TEST_F(HeadersTest, LinesAreWrittenInNumberOrderSkippingEmptyOnes) {
    StartRecording();
    SetLine(3, 0.9f, "three");
    SetLine(1, 0.5f, "one");
    SetLine(5, 1.3f, "five");
    SetLine(2, 0.7f, "two");
    SetLine(5, 1.3f, "");
    const int first = Page(1).Count() + 1;
    prn->WriteHeader();
    EXPECT_EQ(TextNames(Page(1)), QStringList({"one", "two", "three"}));
    const QStringList line = {"commFont", "commMeasure", "commSetY", "commMeasure", "commText"};
    EXPECT_EQ(KindNamesFrom(Page(1), first), line + line + line + QStringList({"commFont"}))
        << "each line sets its font, and the saved font comes back at the end";
}

TEST_F(HeadersTest, LineNumbersOutsideOneToTenAreIgnoredSilently) {
    struct Row {
        const char* name;
        int line;
    };
    const Row rows[] = {
        {"11, one past the table", 11},
        {"0, just below it", 0},
        {"a negative number", -5},
    };
    StartRecording();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int count = Page(1).Count();
        SetLine(row.line, 1.0f, "never");
        // All four setters, by font name and by TFont, for headers and for footers, are tried with
        // each bad number, and none of them records a command.
        prn->SetHeaderInfo(row.line, 1.0f, "never", 0, TFont{});
        prn->SetFooterInformation(row.line, 1.0f, "never", 0, "Arial", 10, 0);
        prn->SetFooterInfo(row.line, 1.0f, "never", 0, TFont{});
        EXPECT_EQ(Page(1).Count(), count);
    }
    prn->WriteHeader();
    prn->WriteFooter();
    // Because nothing was kept, the writes produce no text and no message box.
    EXPECT_TRUE(TextNames(Page(1)).isEmpty());
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

TEST_F(HeadersTest, LongTextIsStoredCutWhileTheRecordKeepsItWhole) {
    StartRecording();
    // Of the 300 characters, the recorded TKpHeaderInf keeps all of them, while the written line
    // is cut to 240.
    const QString text = QString(300, QLatin1Char('h'));
    SetLine(1, 0.5f, text);
    const auto* setting = Last<TKpHeaderInf>(Page(1), commHeaderInf);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->Text(), text);
    prn->WriteHeader();
    EXPECT_EQ(TextNames(Page(1)), QStringList({QString(240, QLatin1Char('h'))}));
}

TEST_F(HeadersTest, CuttingNeverSplitsACharacterOutsideTheBasicPlane) {
    StartRecording();
    // 239 letters and then a character made of two UTF-16 units that would straddle the cut.
    const QString text = QString(239, QLatin1Char('a')) + QString::fromUcs4(U"\U0001D11E") + "tail";
    SetLine(1, 0.5f, text);
    prn->WriteHeader();
    // A cut at 240 would fall between the two units of the character at positions 240 and 241. The
    // whole character is dropped along with the tail, leaving the 239 letters.
    EXPECT_EQ(TextNames(Page(1)), QStringList({QString(239, QLatin1Char('a'))}));
}

TEST_F(HeadersTest, LineSettingsRecordTheYInInchesAndTheFont) {
    // 25.4 mm is recorded as 1.0 inch, and the footer's 50.8 mm below as 2.0.
    prn->Measurement = mtMM;
    StartRecording();
    // SetHeaderInformation takes no colour, so the recorded font gets red from the canvas font set
    // here.
    prn->SetFontColor(clRed);
    prn->SetHeaderInformation(2, 25.4f, "x", 1, "Courier", 12, fsBold);
    const auto* header = Last<TKpHeaderInf>(Page(1), commHeaderInf);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Line(), 2);
    EXPECT_FLOAT_EQ(header->yPosition(), 1.0f);
    EXPECT_EQ(header->Alignment(), 1);
    EXPECT_EQ(header->Font(), (TFont{"Courier", 12, fsBold, clRed})) << "the colour is the canvas font's";

    const TFont font{"Times", 9, fsItalic, clBlue};
    prn->SetFooterInfo(4, 50.8f, "y", 2, font);
    const auto* footer = Last<TKpFooterInf>(Page(1), commFooterInf);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->Line(), 4);
    EXPECT_FLOAT_EQ(footer->yPosition(), 2.0f);
    EXPECT_EQ(footer->Font(), font) << "every property of the given font";
}

TEST_F(HeadersTest, GreySettersRecordAndColourSettersDoNot) {
    StartRecording();
    const int first = Page(1).Count() + 1;
    // The colour setters SetHeaderDim and SetFooterDim record nothing; only the grey setters add
    // commHeaderDim and commFooterDim.
    prn->SetHeaderDim(0.5f, 0.25f, 8.0f, 1.0f, true, 1, clRed);
    prn->SetFooterDim(0.5f, 10.0f, 8.0f, 10.5f, true, 1, clRed);
    EXPECT_EQ(Page(1).Count(), first - 1);
    prn->SetHeaderDimensions(0.5f, 0.25f, 8.0f, 1.0f, true, 2, 128);
    prn->SetFooterDimensions(0.5f, 10.0f, 8.0f, 10.5f, false, 1, 384);
    EXPECT_EQ(KindNamesFrom(Page(1), first), QStringList({"commHeaderDim", "commFooterDim"}));
    const auto& header = At<TKpHeaderDim>(Page(1), first);
    // Grey level 128 is stored as the RGB colour with 128 in each channel.
    EXPECT_EQ(header.Shading(), RGBColor(128, 128, 128));
    EXPECT_EQ(header.LineWidth(), 2);
    EXPECT_TRUE(header.Boxed());
    EXPECT_FLOAT_EQ(header.X2(), 8.0f);
    EXPECT_EQ(At<TKpFooterDim>(Page(1), first + 1).Shading(), RGBColor(128, 128, 128))
        << "384 has the low eight bits of 128";
}

TEST_F(HeadersTest, BoxSettingsInPixelsAreRecordedInInches) {
    prn->Measurement = mtPixels;
    StartRecording();
    // At 96 pixels per inch: 48 / 96 = 0.5, 24 / 96 = 0.25, 768 / 96 = 8 and 96 / 96 = 1.
    prn->SetHeaderDimensions(48.9f, 24.0f, 768.0f, 96.0f, true, 1, 200);
    const auto* header = Last<TKpHeaderDim>(Page(1), commHeaderDim);
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->X1(), 0.5f) << "48.9 truncates to 48 pixels";
    EXPECT_FLOAT_EQ(header->Y1(), 0.25f);
    EXPECT_FLOAT_EQ(header->X2(), 8.0f);
    EXPECT_FLOAT_EQ(header->Y2(), 1.0f);
}

TEST_F(HeadersTest, BoxIsFilledOnlyForAPositiveShading) {
    struct Row {
        const char* name;
        bool grey;
        TColor shading;
        bool filled;
    };
    // A box is filled only for a positive shading. Grey level 0 and colour 0 are not positive, and
    // 0x80000000 is negative when read as a signed value.
    const Row rows[] = {
        {"grey level 0 is no fill", true, 0, false},
        {"grey level 128 fills", true, 128, true},
        {"colour 0 is no fill", false, 0, false},
        {"a colour with the top bit set reads negative: no fill", false, 0x80000000u, false},
        {"a plain colour fills", false, clAqua, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRecording();
        if (row.grey)
            prn->SetHeaderDimensions(0.5f, 0.25f, 8.0f, 1.0f, true, 1, Word(row.shading));
        else
            prn->SetHeaderDim(0.5f, 0.25f, 8.0f, 1.0f, true, 1, row.shading);
        const int first = Page(1).Count() + 1;
        prn->WriteHeader();
        const QStringList kinds = KindNamesFrom(Page(1), first);
        if (row.filled) {
            // A filled box records its width, fill colour and fill, then the frame colour and
            // frame, then restores the width and colour. An unfilled box sets colour and width,
            // frames, and restores both.
            EXPECT_EQ(kinds.mid(0, 7),
                      QStringList({"commLineWidth", "commBColor", "commFillRect", "commBColor",
                                   "commFrameRect", "commLineWidth", "commBColor"}));
            // The fill is the grey as an RGB colour for the grey setter, and the colour as given
            // for the colour setter.
            const TColor fill = row.grey ? RGBColor(128, 128, 128) : row.shading;
            EXPECT_EQ(At<TKpBColor>(Page(1), first + 1).Color(), fill);
        } else {
            EXPECT_EQ(kinds.mid(0, 5), QStringList({"commBColor", "commLineWidth", "commFrameRect",
                                                    "commLineWidth", "commBColor"}));
        }
        prn->Abort();
    }
}

TEST_F(HeadersTest, UnboxedHeaderDrawsNoBox) {
    StartRecording();
    // Shading 128 would fill, but with boxing off no box is drawn, and no header line was set.
    prn->SetHeaderDimensions(0.5f, 0.25f, 8.0f, 1.0f, false, 1, 128);
    const int first = Page(1).Count() + 1;
    prn->WriteHeader();
    EXPECT_EQ(KindNamesFrom(Page(1), first), QStringList({"commFont"}))
        << "no box, no lines: only the font restored";
}

TEST_F(HeadersTest, LinesAlignBetweenTheBoxEdgesInEveryUnit) {
    // At 100 pixels per inch, a 200-pixel text in a box from 0.5 to 10.5 inches.
    struct Row {
        const char* name;
        MeasureType unit;
        float left, right;
        Word alignment;
        float x; // inches, as recorded
    };
    const Row rows[] = {
        {"left: the box's left edge", mtInches, 0.5f, 10.5f, 0, 0.5f},
        {"centre: 5.5 less half of 2 inches", mtInches, 0.5f, 10.5f, 1, 4.5f},
        {"right: 10.5 less 2 inches", mtInches, 0.5f, 10.5f, 2, 8.5f},
        {"centre in millimetres", mtMM, 12.7f, 266.7f, 1, 4.5f},
        {"right in millimetres", mtMM, 12.7f, 266.7f, 2, 8.5f},
        {"centre in pixels: 550 less 100", mtPixels, 50.0f, 1050.0f, 1, 4.5f},
        {"right in pixels: 1050 less 200", mtPixels, 50.0f, 1050.0f, 2, 8.5f},
    };
    // At 100 pixels per inch the 200-pixel text is 2 inches wide. 12.7 and 266.7 mm are 0.5 and
    // 10.5 inches, and 50 and 1050 pixels are the same edges.
    Platform().ScreenPpi = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prn->Measurement = row.unit;
        StartRecording();
        // The fixed width goes on the live preview page's canvas, which the recorded write
        // measures with, so it is set again after each StartRecording.
        Platform().LivePreview->Page().FixedWidths.insert("title", 200);
        // Not boxed: the edges still bound the lines.
        prn->SetHeaderDim(row.left, 0.0f, row.right, 0.0f, false, 1, 0);
        prn->SetHeaderInformation(1, 0.0f, "title", row.alignment, "Arial", 10, 0);
        prn->WriteHeader();
        const auto texts = WrittenOn(Page(1));
        ASSERT_EQ(texts.size(), 1u);
        // The recorded X is in inches whatever the unit, so every row compares with one inch
        // value; EXPECT_NEAR allows for the millimetre conversion.
        EXPECT_NEAR(texts[0].X, row.x, 1e-5);
        prn->Abort();
    }
}

TEST_F(HeadersTest, UnknownAlignmentWritesNoLine) {
    StartRecording();
    // Alignment 3 is none of the three that write: 0, 1 and 2.
    SetLine(1, 0.5f, "odd", 3);
    prn->WriteHeader();
    EXPECT_TRUE(TextNames(Page(1)).isEmpty());
}

TEST_F(HeadersTest, FooterWritesWithAutomaticPagingOffAndRecordsNoPagingChange) {
    prn->AutomaticPaging = true;
    StartRecording();
    prn->SetDetailTopBottom(1.0f, 2.0f);
    // Y 5.0 lies well below the detail bottom of 2.0.
    prn->SetYPosition(5.0f);
    // On the next-line marker far below the detail area, a line would page if paging were on.
    prn->SetFooterInformation(1, -1.0f, "foot", 0, "Arial", 10, 0);
    const int first = Page(1).Count() + 1;
    prn->WriteFooter();
    // No page was added and AutomaticPaging is still true. The six recorded commands contain no
    // commAutoPage of either kind.
    EXPECT_EQ(prn->PageCount, 1);
    EXPECT_TRUE(prn->AutomaticPaging);
    EXPECT_EQ(KindNamesFrom(Page(1), first),
              QStringList({"commFont", "commMeasure", "commSetY", "commMeasure", "commText", "commFont"}));
}

TEST_F(HeadersTest, HeaderLineOnAMarkerDoesNotPageFromInsideNewPage) {
    prn->AutomaticPaging = true;
    StartRecording();
    prn->SetDetailTopBottom(1.0f, 2.0f);
    // The header line uses the −1 marker, and Y is left at 5.0, below the detail bottom, when
    // NewPage writes the header.
    SetLine(1, -1.0f, "head");
    prn->SetYPosition(5.0f);
    prn->NewPage();
    EXPECT_EQ(prn->PageCount, 2) << "one page break, not one for every header written";
    EXPECT_TRUE(prn->AutomaticPaging);
    EXPECT_EQ(TextNames(Page(1)), QStringList({"head"}));
}

TEST_F(HeadersTest, PageNumberRecordsItsGroupBetweenFontAndPagingChanges) {
    struct Row {
        const char* name;
        Word alignment;
        bool paging;
        QStringList group;
    };
    // These are the four commands of one written line; centred and right page numbers wrap them in
    // a commTab pair.
    const QStringList line = {"commMeasure", "commSetY", "commMeasure", "commText"};
    const Row rows[] = {
        {"left: no tab around the line", 0, false, line},
        {"centred: the tab is cleared and put back", 1, true,
         QStringList{"commTab"} + line + QStringList{"commTab"}},
        {"right: as centred", 2, false, QStringList{"commTab"} + line + QStringList{"commTab"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prn->PrintPageNumbers = true;
        prn->AutomaticPaging = row.paging;
        StartRecording();
        prn->SetPageNumberInformation(10.5f, "Page %d", row.alignment, false, "Arial", 8, 0);
        const int first = Page(1).Count() + 1;
        prn->WritePageNumber();
        // Paging is recorded as off before the number, then set back to the value AutomaticPaging
        // had; the test also checks that AutomaticPaging still has that value.
        const QStringList expected =
            QStringList({"commFont", "commAutoPageFalse", "commWritePage"}) + row.group +
            QStringList({row.paging ? "commAutoPageTrue" : "commAutoPageFalse", "commFont"});
        EXPECT_EQ(KindNamesFrom(Page(1), first), expected);
        EXPECT_EQ(prn->AutomaticPaging, row.paging);
        prn->Abort();
    }
}

// Regression: the page-number marker was recorded before the alignment was looked at, so every page
// shown or printed reported "Error writing page number information.".
TEST_F(HeadersTest, PageNumberAlignmentThatWritesNoTextRecordsNothing) {
    prn->PrintPageNumbers = true;
    prn->Preview = true;
    // OnShowPreview runs when Quit shows the preview. It checks that no page carries a
    // commWritePage and replays each page onto the logged preview canvas.
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        window.Page().Logging = true;
        for (int page = 1; page <= 3; ++page) {
            EXPECT_FALSE(KindNames(Page(page)).contains("commWritePage")) << "page " << page;
            window.CurrentPage = page;
            prn->PrintPage(*prn->ReportPages()->Get(page), page);
        }
    };
    StartRecording();
    // Alignment 3 writes no text, so WritePageNumber must record nothing at all.
    prn->SetPageNumberInformation(10.5f, "Page %d", 3, true, "Arial", 8, 0);
    const int before = Page(1).Count();
    prn->WritePageNumber();
    EXPECT_EQ(Page(1).Count(), before) << "no font, paging or text command either";
    // Two NewPage calls and Quit close three pages, each of which would otherwise get a page
    // number.
    prn->NewPage();
    prn->NewPage();
    Log().clear();
    prn->Quit();
    EXPECT_EQ(TextsDrawn(Log()), QStringList()) << "no page number shown";
    EXPECT_TRUE(Platform().Messages.isEmpty()) << Platform().Messages.join("; ").toStdString();
}

TEST_F(HeadersTest, LeftPageNumberStartsAtTheLeftMargin) {
    prn->PrintPageNumbers = true;
    StartRecording();
    // 0.75 is the left margin and becomes the X of the left-aligned number, which is written at
    // its own Y of 10.5.
    prn->SetMargins(0.5f, 10.0f, 0.75f, 7.5f);
    prn->SetPageNumberInformation(10.5f, "Page %d", 0, false, "Arial", 8, 0);
    prn->WritePageNumber();
    const auto texts = WrittenOn(Page(1));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Page 1");
    EXPECT_FLOAT_EQ(texts[0].X, 0.75f);
    EXPECT_FLOAT_EQ(texts[0].Y, 10.5f);
}

TEST_F(HeadersTest, NoPageNumberWithoutTheSwitchOrText) {
    StartRecording();
    // PrintPageNumbers is still clear here, so nothing is recorded; once the switch is on, an
    // empty text records nothing either.
    prn->SetPageNumberInformation(10.5f, "Page %d", 1, true, "Arial", 8, 0);
    int count = Page(1).Count();
    prn->WritePageNumber();
    EXPECT_EQ(Page(1).Count(), count) << "PrintPageNumbers is clear";
    prn->PrintPageNumbers = true;
    prn->SetPageNumberInformation(10.5f, "", 1, true, "Arial", 8, 0);
    count = Page(1).Count();
    prn->WritePageNumber();
    EXPECT_EQ(Page(1).Count(), count) << "the text is empty";
}

TEST_F(HeadersTest, PageNumbersCarryTheTotalInPreviewAndOnPaper) {
    struct Row {
        const char* name;
        QString format;
        bool total;
        QStringList recorded; // while recording the page is always 1 and the total is the running count
        QStringList printed;  // replay has the real page and the final total
    };
    const Row rows[] = {
        {"Page %d with the total",
         "Page %d",
         true,
         {"Page 1 of 1", "Page 1 of 2", "Page 1 of 3"},
         {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}},
        {"a text without a directive stands as it is",
         "Page",
         true,
         {"Page of 1", "Page of 2", "Page of 3"},
         {"Page of 3", "Page of 3", "Page of 3"}},
        {"no total", "-%03d-", false, {"-001-", "-001-", "-001-"}, {"-001-", "-002-", "-003-"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prn->PrintPageNumbers = true;
        StartRecording();
        prn->SetPageNumberInformation(10.5f, row.format, 1, row.total, "Arial", 8, 0);
        // Two NewPage calls and the page that Quit closes make three pages.
        prn->NewPage();
        prn->NewPage();
        // Quit writes the last page's number; the pages are still there when printing begins.
        QStringList recorded;
        // BeforePrint runs after Quit has written page 3's number and before the replay, so it can
        // read what each page recorded.
        prn->BeforePrint = [&](TKpPrintObject*) {
            for (int page = 1; page <= 3; ++page)
                recorded << TextNames(Page(page));
        };
        PrintRecording();
        EXPECT_EQ(recorded, row.recorded);
        EXPECT_EQ(PrintedTexts(), row.printed);
        EXPECT_TRUE(Platform().Messages.isEmpty());
    }
}

TEST_F(HeadersTest, PreviewShowsTheRealPageNumbers) {
    prn->PrintPageNumbers = true;
    prn->Preview = true;
    QStringList shown;
    // Each page is replayed with logging on. The text between the first pair of quotes in each
    // "'Page " line is the number that was shown.
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        window.Page().Logging = true;
        for (int page = 1; page <= 3; ++page) {
            Log().clear();
            window.CurrentPage = page;
            prn->PrintPage(*prn->ReportPages()->Get(page), page);
            for (const QString& line : Log())
                if (line.contains("'Page ")) shown << line.section('\'', 1, 1);
        }
    };
    StartRecording();
    // The numbers are right-aligned with the total, and the replay shows each page's own number
    // over the final count of 3.
    prn->SetPageNumberInformation(10.5f, "Page %d", 2, true, "Arial", 8, 0);
    prn->NewPage();
    prn->NewPage();
    prn->Quit();
    EXPECT_EQ(shown, QStringList({"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
}

TEST_F(HeadersTest, FormatTextThatNeedsAnotherArgumentGivesTheMessageAndNoPageNumber) {
    struct Row {
        const char* name;
        QString format;
    };
    const Row rows[] = {
        {"%s would read a string", "Page %s"},
        {"%n would write through a pointer", "Page %n"},
        {"a second %d has no argument", "%d of %d"},
        {"a lone percent sign at the end", "100%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Platform().Messages.clear();
        prn->PrintPageNumbers = true;
        StartRecording();
        prn->SetPageNumberInformation(10.5f, row.format, 1, true, "Arial", 8, 0);
        prn->NewPage();
        prn->NewPage();
        // Neither page holds a commWritePage, and page 1 has no text.
        const QStringList kinds = KindNames(Page(1)) + KindNames(Page(2));
        EXPECT_FALSE(kinds.contains("commWritePage"));
        EXPECT_TRUE(TextNames(Page(1)).isEmpty());
        PrintRecording();
        // Two NewPage calls and Quit close three pages, which gives three messages; the printing
        // adds none and draws no number.
        EXPECT_EQ(Platform().Messages, QStringList({kFormatMessage, kFormatMessage, kFormatMessage}))
            << "once for each page while the run records";
        EXPECT_TRUE(PrintedTexts().isEmpty());
    }
}

TEST_F(HeadersTest, NewPageWritesHeaderFooterAndPageNumberInThatOrder) {
    prn->PrintPageNumbers = true;
    StartRecording();
    SetLine(1, 0.5f, "head");
    prn->SetFooterInformation(1, 10.2f, "foot", 2, "Arial", 10, 0);
    prn->SetPageNumberInformation(10.5f, "Page %d", 1, false, "Arial", 8, 0);
    // NewPage closes page 1 by writing its header, footer and number, in that order; page 2 gets
    // its own only when it is closed.
    prn->NewPage();
    EXPECT_EQ(TextNames(Page(1)), QStringList({"head", "foot", "Page 1"}));
    EXPECT_TRUE(TextNames(Page(2)).isEmpty());
}

TEST_F(HeadersTest, SettingsChangeNothingOutsideARun) {
    // These calls come before any run, so the recording started afterwards has neither the box nor
    // the header line.
    prn->SetHeaderDimensions(1, 1, 2, 2, true, 1, 1);
    SetLine(1, 0.5f, "x");
    prn->SetPageNumberInformation(10.5f, "Page %d", 1, false, "Arial", 8, 0);
    prn->WriteHeader();
    prn->WriteFooter();
    prn->WritePageNumber();
    StartRecording();
    const int first = Page(1).Count() + 1;
    prn->WriteHeader();
    EXPECT_EQ(KindNamesFrom(Page(1), first), QStringList({"commFont"}))
        << "no box and no line was kept: only the saved font comes back";
}

} // namespace
