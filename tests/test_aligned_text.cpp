// SPDX-License-Identifier: MIT
// Centred and right-aligned texts at replay: each is recorded with its alignment and anchor, and placed
// by the width it has on the canvas it is drawn on (the printer, the preview at a zoom step), so that
// its centre or right end stays where it stood when the run was recorded.
#include "support/fixtures.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

using namespace vantrel;
using vantrel::testing::PrintFixture;

namespace {

// A text drawn on a test canvas: its left edge (canvas pixels) and its text.
struct TDrawnText {
    int X = 0;
    QString Text;
};

QList<TDrawnText> DrawnTexts(const QStringList& log) {
    static const QRegularExpression textOut(QStringLiteral("^TextOut (-?\\d+),-?\\d+ '(.*)' font="));
    QList<TDrawnText> texts;
    for (const QString& line : log)
        if (const auto match = textOut.match(line); match.hasMatch())
            texts << TDrawnText{match.captured(1).toInt(), match.captured(2)};
    return texts;
}

// The recorded text command whose text is `text` on `page`.
const TKpText* RecordedText(const TKpPageList& page, const QString& text) {
    for (const TKpPrintCommand* command : page.Commands())
        if (command->Command() == commText && static_cast<const TKpText*>(command)->Text() == text)
            return static_cast<const TKpText*>(command);
    return nullptr;
}

class AlignedTextTest : public PrintFixture {
protected:
    // The test printer draws at 600 pixels per inch with the same glyph widths in its own pixels as the
    // 96-pixel preview page: a text is 6.25 times narrower there, in inches, than it was measured while
    // recording. Its printable area starts 25 pixels in.
    static constexpr int kPrinterPpi = 600;
    static constexpr int kGutter = 25;
    static constexpr int kGlyph = 10;

    void StartPage() {
        StartRecording();
        prn->SetMargins(0.5f, 10.5f, 0.5f, 8.0f);
        prn->SetDetailTopBottom(1.5f, 9.5f);
        prn->CreateColumn(1, 1.0f, 2.5f);
    }

    // Prints the recorded run (Preview off) and returns the texts drawn on the printer, in order.
    QList<TDrawnText> Print() {
        prn->Preview = false;
        prn->ShowPrintDialog = false;
        Log().clear();
        prn->Quit();
        return DrawnTexts(Log());
    }

    // The right end and the centre of a printed text, in inches from the sheet's left edge.
    static double RightEndInches(const TDrawnText& text) {
        return double(text.X + kGutter + kGlyph * text.Text.size()) / kPrinterPpi;
    }
    static double CentreInches(const TDrawnText& text) {
        return (text.X + kGutter + kGlyph * text.Text.size() / 2.0) / kPrinterPpi;
    }
};

struct WriterRow {
    const char* name;
    // Writes the text "aligned text" while the run records.
    std::function<void(TKpPrintObject&)> write;
    TTextAlign align;
    // Where the text's right end (right-aligned) or centre stands, in inches: the margins run from 0.5 to
    // 8.0, column 1 from 1.0 to 3.5, header and footer boxes from 0.5 to 8.0.
    double anchor;
    friend void PrintTo(const WriterRow& row, std::ostream* os) { *os << row.name; }
};

class AlignedWriterTest : public AlignedTextTest, public ::testing::WithParamInterface<WriterRow> {};

const QString kText = QStringLiteral("aligned text");

// Every writer that centres or right-aligns records its anchor, and the printer, where the text is far
// narrower than on the screen it was measured on, puts the text's centre or right end on that anchor
// instead of starting it where the screen's width put it.
TEST_P(AlignedWriterTest, PrintedTextStandsOnTheAnchorItWasRecordedWith) {
    const WriterRow& row = GetParam();
    StartPage();
    row.write(*prn);

    // Headers and footers are written as the page ends: the finished page is read as printing begins.
    bool found = false;
    prn->BeforePrint = [&](TKpPrintObject* sender) {
        const TKpText* recorded = RecordedText(*sender->ReportPages()->Get(1), kText);
        ASSERT_NE(recorded, nullptr);
        found = true;
        EXPECT_EQ(recorded->Alignment(), row.align);
        EXPECT_NEAR(recorded->Anchor(), row.anchor, 1e-5);
    };
    const QList<TDrawnText> printed = Print();
    EXPECT_TRUE(found);
    const auto it =
        std::find_if(printed.begin(), printed.end(), [](const TDrawnText& t) { return t.Text == kText; });
    ASSERT_NE(it, printed.end());
    const double at = row.align == taRight ? RightEndInches(*it) : CentreInches(*it);
    // Within a printer pixel; the screen's width would have put it about 1.1 inch off.
    EXPECT_NEAR(at, row.anchor, 1.0 / kPrinterPpi) << it->X;
    EXPECT_TRUE(Platform().Messages.isEmpty()) << Platform().Messages.join("; ").toStdString();
}

TFont SmallFont() {
    return TFont{QStringLiteral("Arial"), 8, 0, clBlack};
}

INSTANTIATE_TEST_SUITE_P(
    Writers, AlignedWriterTest,
    ::testing::Values(
        WriterRow{"LineRight", [](TKpPrintObject& p) { p.WriteLineRight(2.0f, kText); }, taRight, 8.0},
        WriterRow{"LineCentred", [](TKpPrintObject& p) { p.WriteLineCenter(2.0f, kText); }, taCenter, 4.25},
        // Right-aligned column text ends 0.02 inch inside the column.
        WriterRow{"ColumnRight", [](TKpPrintObject& p) { p.WriteLineColumnRight(1, 2.0f, kText); }, taRight,
                  3.48},
        WriterRow{"ColumnRightInMillimetres",
                  [](TKpPrintObject& p) {
                      p.Measurement = mtMM;
                      p.WriteLineColumnRight(1, 50.8f, kText);
                  },
                  taRight, 3.48},
        WriterRow{"ColumnCentred", [](TKpPrintObject& p) { p.WriteLineColumnCenter(1, 2.0f, kText); },
                  taCenter, 2.25},
        WriterRow{"CellOfARow",
                  [](TKpPrintObject& p) { p.WriteLineColumnArray(2.0f, {1}, {2}, {kText}, false, false); },
                  taRight, 3.48},
        WriterRow{"TextBox",
                  [](TKpPrintObject& p) {
                      p.SetYPosition(2.0f);
                      p.DrawTextBox(1.0f, 1.95f, 3.5f, 2.3f, 1, 235, kText, 1, 1);
                  },
                  taCenter, 2.25},
        WriterRow{"HeaderLineRight",
                  [](TKpPrintObject& p) {
                      p.SetHeaderDim(0.5f, 0.5f, 8.0f, 1.25f, false, 0, 0);
                      p.SetHeaderInfo(1, 0.75f, kText, 2, SmallFont());
                  },
                  taRight, 8.0},
        WriterRow{"FooterLineCentred",
                  [](TKpPrintObject& p) {
                      p.SetFooterDim(0.5f, 9.75f, 8.0f, 10.25f, false, 0, 0);
                      p.SetFooterInfo(1, 10.0f, kText, 1, SmallFont());
                  },
                  taCenter, 4.25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlignedTextTest, LeftAlignedTextKeepsItsRecordedPlace) {
    StartPage();
    prn->WriteLine(1.5f, 2.0f, kText);
    prn->WriteLineColumn(1, 3.0f, QStringLiteral("in a column"));
    const TKpText* recorded = RecordedText(Page(1), kText);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->Alignment(), taLeft);
    EXPECT_EQ(RecordedText(Page(1), QStringLiteral("in a column"))->Alignment(), taLeft);

    const QList<TDrawnText> printed = Print();
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.first().X + kGutter, 1.5 * kPrinterPpi);
}

struct PageNumberRow {
    const char* name;
    Word alignment;
    double anchor; // inches: the right margin, or the middle between the margins
    friend void PrintTo(const PageNumberRow& row, std::ostream* os) { *os << row.name; }
};

class AlignedPageNumberTest : public AlignedTextTest, public ::testing::WithParamInterface<PageNumberRow> {};

// A page number was recorded as "Page 1 of <pages so far>" and measured so; it is written as "Page 3 of
// 12" and placed by the width of that text, on the preview's page (the canvas it was recorded on) as on
// the printer.
TEST_P(AlignedPageNumberTest, EveryPageNumberOfTwelveStandsOnTheSameAnchor) {
    const PageNumberRow& row = GetParam();
    prn->PrintPageNumbers = true;
    StartPage();
    prn->SetPageNumberInformation(10.4f, QStringLiteral("Page %d"), row.alignment, true, "Arial", 8, 0);
    for (int page = 1; page <= 12; ++page) {
        if (page > 1) prn->NewPage();
        prn->WriteLine(1.0f, 2.0f, QStringLiteral("body %1").arg(page));
    }

    // On the recording canvas: the preview's page, replayed at scale 1.
    prn->Preview = true;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        for (int page = 1; page <= 12; ++page) {
            TTestCanvas screen(96, 96);
            prn->SetPrnPrinter(&screen);
            prn->PrintPage(*prn->ReportPages()->Get(page), page);
            const QList<TDrawnText> drawn = DrawnTexts(screen.Log->Lines);
            ASSERT_EQ(drawn.size(), 2);
            const TDrawnText& number = drawn.last();
            EXPECT_EQ(number.Text, QStringLiteral("Page %1 of 12").arg(page));
            const double at = row.alignment == 2 ? number.X + kGlyph * number.Text.size()
                                                 : number.X + kGlyph * number.Text.size() / 2.0;
            EXPECT_NEAR(at / 96.0, row.anchor, 0.5 / 96) << "page " << page;
        }
        prn->SetPrnPrinter(&window.Page());
    };
    prn->ShowPrintDialog = false;
    prn->Quit();

    // On the printer.
    prn->PrintPageNumbers = true;
    StartPage();
    prn->SetPageNumberInformation(10.4f, QStringLiteral("Page %d"), row.alignment, true, "Arial", 8, 0);
    for (int page = 1; page <= 12; ++page) {
        if (page > 1) prn->NewPage();
        prn->WriteLine(1.0f, 2.0f, QStringLiteral("body %1").arg(page));
    }
    QList<TDrawnText> numbers;
    for (const TDrawnText& text : Print())
        if (text.Text.startsWith(QStringLiteral("Page "))) numbers << text;
    ASSERT_EQ(numbers.size(), 12);
    for (int page = 1; page <= 12; ++page) {
        const TDrawnText& number = numbers[page - 1];
        EXPECT_EQ(number.Text, QStringLiteral("Page %1 of 12").arg(page));
        const double at = row.alignment == 2 ? RightEndInches(number) : CentreInches(number);
        EXPECT_NEAR(at, row.anchor, 1.0 / kPrinterPpi) << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, AlignedPageNumberTest,
                         ::testing::Values(PageNumberRow{"Right", 2, 8.0}, PageNumberRow{"Centred", 1, 4.25}),
                         [](const auto& info) { return std::string(info.param.name); });

// The preview at "60 %" draws at 0.52 of the recording's scale with fonts of 49 pixels per inch, whose
// widths are not 0.52 of the recorded ones: each right-aligned text is placed by its width there, so
// all of them end on the same pixel.
TEST_F(AlignedTextTest, AtAZoomStepRightAlignedTextsEndOnOnePixel) {
    const QStringList texts = {QStringLiteral("abc"), QStringLiteral("abcde"), QStringLiteral("abcdefgh"),
                               QStringLiteral("abcdefghijk")};
    StartPage();
    float y = 2.0f;
    for (const QString& text : texts) {
        prn->WriteLineColumnRight(1, y, text);
        y += 0.25f;
    }
    prn->Preview = true;
    QList<int> ends;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        TTestCanvas zoomed(96, 96);
        zoomed.SetFontPixelsPerInch(49);
        prn->SetPrnPrinter(&zoomed);
        prn->SetScale(0.52f);
        prn->PrintPage(*prn->ReportPages()->Get(1), 1);
        for (const TDrawnText& drawn : DrawnTexts(zoomed.Log->Lines))
            ends << drawn.X + zoomed.TextWidth(drawn.Text);
        prn->SetScale(1.0f);
        prn->SetPrnPrinter(&window.Page());
    };
    prn->Quit();

    ASSERT_EQ(ends.size(), texts.size());
    // The column's right edge less the inset, 3.48 inches, at 96 x 0.52 pixels per inch: 173.7.
    for (const int end : ends)
        EXPECT_EQ(end, 173);
}

} // namespace
