// SPDX-License-Identifier: MIT
// Text on the Qt canvas: shaped once and reused, it still measures as the font metrics do and draws the
// same pixels as a string drawn by the painter, on a page image and on a printer.
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QPainter>
#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct TTextCase {
    const char* Name;
    QString Text;
};

// Texts that take each way through the canvas: plain runs, kerning pairs, ligatures, spaces at either
// end, marks, right-to-left and mixed scripts, characters the face lacks, and those the metrics measure
// by rules of their own (tab stops, line breaks, the string terminator), plus the empty text and one
// character.
const std::vector<TTextCase>& TextCases() {
    static const std::vector<TTextCase> cases{
        {"Number", QStringLiteral("12345.00000040503")},
        {"Date", QStringLiteral("01/01/2000")},
        {"KerningPairs", QStringLiteral("AV To Wa Yo")},
        {"Ligatures", QStringLiteral("fi ffl office")},
        {"LeadingSpace", QStringLiteral(" lead")},
        {"TrailingSpaces", QStringLiteral("trail  ")},
        {"CombiningMarks", QStringLiteral("e\u0301te\u0301")},
        {"Arabic",
         QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645")},
        {"MixedDirections", QStringLiteral("mixed \u05E2\u05D1\u05E8\u05D9\u05EA text")},
        {"Ideographs", QStringLiteral("\u65E5\u672C\u8A9E")},
        {"Tab", QStringLiteral("a\tb")},
        {"LineFeed", QStringLiteral("x\ny")},
        {"StringTerminator", QStringLiteral("cut\u009Chere")},
        {"LineSeparator", QStringLiteral("a\u2028b")},
        {"Empty", QString()},
        {"OneCharacter", QStringLiteral("W")},
    };
    return cases;
}

std::vector<TFont> Fonts() {
    return {TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack},
            TFont{QStringLiteral("Arial"), 12, fsBold, clBlack},
            TFont{QStringLiteral("Courier New"), 9, fsItalic | fsUnderline, clBlack},
            TFont{QStringLiteral("Arial"), 8, fsStrikeOut, clBlack}};
}

class QtTextTest : public ::testing::TestWithParam<TTextCase> {};

// Widths the canvas gives, first and repeated, against the font metrics of the same device.
TEST_P(QtTextTest, MeasuresAsTheFontMetrics) {
    const QString& text = GetParam().Text;
    TQtImagePage page(10, 10, 96);
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetPdfWriter(TQtPrinter::TPdfWriter::Qt); // the Qt canvas on a printer
    for (TQtCanvas* canvas : {&page.Canvas(), static_cast<TQtCanvas*>(&printer.Canvas())}) {
        for (const TFont& font : Fonts()) {
            canvas->Font = font;
            const int expected = canvas->Metrics().horizontalAdvance(text);
            EXPECT_EQ(canvas->TextWidth(text), expected) << font.Name.toStdString() << " " << font.Size;
            EXPECT_EQ(canvas->TextWidth(text), expected) << "measured again from the cache";
        }
    }
}

// The canvas draws with the text's top-left corner at (x, y); the painter draws a string on its baseline.
TEST_P(QtTextTest, DrawsThePixelsOfAStringDrawnByThePainter) {
    const QString& text = GetParam().Text;
    for (const TFont& font : Fonts()) {
        for (const int fontPpi : {96, 49}) {
            TQtImagePage page(320, 60, 96);
            TQtCanvas& canvas = page.Canvas();
            canvas.SetFontPixelsPerInch(fontPpi);
            canvas.Font = font;
            canvas.Font.Color = clNavy;
            canvas.Brush = TBrush{clWhite, bsClear};
            QImage expected = page.Image().copy();
            {
                QPainter painter(&expected);
                painter.setFont(canvas.QtFont());
                painter.setPen(ToQColor(clNavy));
                painter.drawText(QPointF(7, 11 + canvas.Metrics().ascent()), text);
            }
            canvas.TextOut(7, 11, text);
            canvas.EndPainting();
            EXPECT_TRUE(page.Image() == expected) << font.Name.toStdString() << " at " << fontPpi << " ppi";

            // Drawn again, now from the glyphs kept since the first time.
            page.Clear();
            canvas.TextOut(7, 11, text);
            canvas.EndPainting();
            EXPECT_TRUE(page.Image() == expected) << "drawn again, " << font.Name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, QtTextTest, ::testing::ValuesIn(TextCases()),
                         [](const ::testing::TestParamInfo<TTextCase>& info) { return info.param.Name; });

// Numbers, dates and amounts are measured from their characters' advances on a page image; whatever
// the face, size, style and resolution, that is the width the font metrics give the whole text, kerned
// pairs (as "11" or "/1" are in some faces) included, also runs of them ("111", a glyph kerned on both
// sides), which are summed pair by pair.
TEST(QtTextNumbers, MeasureAsTheFontMetricsInEveryFaceAndSize) {
    const QString characters = QStringLiteral("0123456789.,/-:+ ");
    quint32 seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    std::vector<QString> texts{
        QStringLiteral("11"),  QStringLiteral("1/1/2000"),   QStringLiteral("-1.00"),
        QStringLiteral("  7"), QStringLiteral("7  "),        QStringLiteral("12345.00000040503"),
        QStringLiteral("111"), QStringLiteral("11/11/2011"), QStringLiteral("1111111111.111")};
    const QString kerned = QStringLiteral("1111/.7-");
    for (int i = 0; i < 600; ++i) {
        const QString& alphabet = i % 2 ? kerned : characters;
        QString text;
        const int length = 2 + int(next() % 24);
        for (int k = 0; k < length; ++k)
            text += alphabet[qsizetype(next() % quint32(alphabet.size()))];
        texts.push_back(text);
    }
    const std::vector<TFont> fonts{{QStringLiteral("Times New Roman"), 10, 0, clBlack},
                                   {QStringLiteral("Arial"), 8, fsBold, clBlack},
                                   {QStringLiteral("Arial"), 13, fsItalic, clBlack},
                                   {QStringLiteral("Courier New"), 9, 0, clBlack},
                                   {QStringLiteral("DejaVu Sans"), 11, 0, clBlack},
                                   {QStringLiteral("Times New Roman"), 7, fsBold | fsItalic, clBlack},
                                   {QStringLiteral("Arial"), 10, fsUnderline, clBlack}};
    for (const int ppi : {96, 49, 120, 144}) {
        TQtImagePage page(10, 10, ppi);
        TQtCanvas& canvas = page.Canvas();
        for (const TFont& font : fonts) {
            canvas.Font = font;
            for (const QString& text : texts)
                ASSERT_EQ(canvas.TextWidth(text), canvas.Metrics().horizontalAdvance(text))
                    << font.Name.toStdString() << " " << font.Size << " at " << ppi << ": \""
                    << text.toStdString() << '"';
        }
    }
}

// A canvas switching between more fonts than it keeps starts afresh and still measures each right.
TEST(QtTextCache, ManyFontsInTurnMeasureAsTheirMetrics) {
    TQtImagePage page(10, 10, 96);
    TQtCanvas& canvas = page.Canvas();
    const QString text = QStringLiteral("Brennix & Tolvane");
    for (int round = 0; round < 2; ++round) {
        for (int size = 6; size < 56; ++size) {
            canvas.Font = TFont{QStringLiteral("Arial"), size, 0, clBlack};
            ASSERT_EQ(canvas.TextWidth(text), canvas.Metrics().horizontalAdvance(text)) << "size " << size;
        }
    }
}

// More texts than a generation holds: the oldest are dropped, and measuring them again is still right.
TEST(QtTextCache, TextsBeyondItsCapacityMeasureAsTheirMetrics) {
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetPdfWriter(TQtPrinter::TPdfWriter::Qt); // the Qt canvas on a printer
    TQtCanvas& canvas = static_cast<TQtCanvas&>(printer.Canvas());
    canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            const QString text = QStringLiteral("%1.%2").arg(i * 7919).arg(i * 104729);
            ASSERT_EQ(canvas.TextWidth(text), canvas.Metrics().horizontalAdvance(text)) << text.toStdString();
        }
    }
}

} // namespace
