// SPDX-License-Identifier: MIT
// Tables over pages: the heading row at the top of every page the table continues on, rows kept whole,
// cells wrapped in their columns, the shading and the rule recorded as the run's own commands, and bad
// input reported through the run's failures. Then a 200-row table printed into a PDF file and read back
// page by page with pdftotext, with the page total in Spanish.
#include "support/fixtures.h"
#include "support/pdf_tools.h"
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/qt/qt_printer.h>
#include <vantrel/print/table.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;
using vantrel::testing::TextsOn;
using vantrel::testing::Written;
using vantrel::testing::WrittenOn;

namespace {

// The three heading texts; the tests find them as the first three texts on a page.
const QStringList kHeadings = {QStringLiteral("Fecha"), QStringLiteral("Concepto"),
                               QStringLiteral("Importe")};

// The cells of row i, for example i = 3 gives "d3", "item 3" and "30", so every row can be
// recognised and checked in order.
QStringList RowCells(int i) {
    return {QStringLiteral("d%1").arg(i), QStringLiteral("item %1").arg(i), QString::number(i * 10)};
}

// Table tests open a recorded run whose detail area holds a chosen number of lines and put the
// same three columns on each table.
class TableTest : public PrintFixture {
protected:
    // A recorded run with a detail area of `lines` lines of the current font from 1 inch down.
    void StartWithLines(int lines) {
        prn->Start();
        const float h = prn->GetLineHeightInches();
        // The area is set to lines × the line height plus 0.001 in, so it is not shorter than
        // exactly that many lines of the current font.
        prn->SetDetailTopBottom(1.0f, 1.0f + float(lines) * h + 0.001f);
        prn->SetTopOfPage();
    }
    // The widths are 1.5, 3 and 1.5 in the current unit; the third column takes alignment 2.
    void AddColumns(TKpTable& table) {
        table.AddColumn(kHeadings[0], 1.5f, 0);
        table.AddColumn(kHeadings[1], 3.0f, 0);
        table.AddColumn(kHeadings[2], 1.5f, 2);
    }
};

// With 12 lines, the heading uses one and 11 rows fit under it, so 200 rows need well over 17
// pages.
TEST_F(TableTest, TheHeadingRowStartsEveryPageAndNoRowIsSplit) {
    prn->AutomaticPaging = true;
    StartWithLines(12);
    TKpTable table(*prn);
    AddColumns(table);
    for (int i = 1; i <= 200; ++i)
        table.AddRow(RowCells(i));
    table.End();
    // The table changes paging while it runs; AutomaticPaging was set before the run and must
    // still be true after End.
    EXPECT_TRUE(prn->AutomaticPaging) << "the caller's paging is left as it was";
    ASSERT_GE(prn->PageCount, 17); // 11 rows under the heading on each page
    EXPECT_TRUE(Platform().Messages.isEmpty()) << Platform().Messages.join("; ").toStdString();

    const float bottom = prn->DetailAreaBottom();
    const float h = prn->GetLineHeightInches();
    int expected = 1;
    // The variable `expected` carries the row number across pages, so a row that is missing,
    // repeated or out of order fails on the page where it happens.
    for (int p = 1; p <= prn->PageCount; ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = TextsOn(Page(p));
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts.mid(0, 3), kHeadings);
        // The rest of the page is whole rows, in order, none missing.
        const QStringList rows = texts.mid(3);
        EXPECT_EQ(rows.size() % 3, 0) << rows.join(", ").toStdString();
        for (qsizetype r = 0; r + 2 < rows.size(); r += 3, ++expected)
            EXPECT_EQ(rows.mid(r, 3), RowCells(expected));
        // A text's bottom is its Y plus one line height. It must not pass the detail area's
        // bottom, within 0.0001 in.
        for (const Written& text : WrittenOn(Page(p)))
            EXPECT_LE(text.Y + h, bottom + 0.0001f) << text.Text.toStdString() << " passes the detail area";
    }
    // 201 means all 200 rows were seen exactly once.
    EXPECT_EQ(expected, 201);
}

// Five lines per page for 12 rows needs at least three pages, and only the first page carries the
// heading.
TEST_F(TableTest, WithoutRepeatTheHeadingIsOnTheFirstPageOnly) {
    StartWithLines(5);
    TKpTable table(*prn);
    AddColumns(table);
    table.SetRepeatHeader(false);
    for (int i = 1; i <= 12; ++i)
        table.AddRow(RowCells(i));
    ASSERT_GE(prn->PageCount, 3);
    EXPECT_EQ(TextsOn(Page(1)).mid(0, 3), kHeadings);
    for (int p = 2; p <= prn->PageCount; ++p)
        EXPECT_FALSE(TextsOn(Page(p)).contains(kHeadings[1])) << "page " << p;
}

TEST_F(TableTest, ALongCellWrapsInItsColumnAndTheRowGrows) {
    StartWithLines(40);
    const float h = prn->GetLineHeightInches();
    TKpTable table(*prn);
    // The first column is just wider than "alpha beta", so the seven words must wrap over several
    // lines.
    const float narrow = prn->GetTextWidthInches(QStringLiteral("alpha beta")) + 0.1f;
    table.AddColumn(QStringLiteral("A"), narrow, 0);
    table.AddColumn(QStringLiteral("B"), 2.0f, 1);
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta");
    table.AddRow({words, QStringLiteral("beside")});
    table.AddRow({QStringLiteral("next"), QStringLiteral("row")});

    // Texts are keyed by their content, which works because every text written in this test is
    // different.
    std::map<QString, float> y;
    QStringList wrapped;
    // Every text other than the two headings and the other three cells is a line of the wrapped
    // cell.
    for (const Written& text : WrittenOn(Page(1))) {
        y[text.Text] = text.Y;
        if (text.Text != u"A" && text.Text != u"B" && text.Text != u"beside" && text.Text != u"next" &&
            text.Text != u"row")
            wrapped << text.Text;
    }
    ASSERT_GE(wrapped.size(), 3) << wrapped.join("|").toStdString();
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), words) << "every word, in order, none cut";
    for (const QString& line : wrapped)
        EXPECT_LE(prn->GetTextWidthInches(line), narrow) << line.toStdString();
    // Each wrapped line one line below the one before; the other cell on the row's first line.
    for (qsizetype i = 1; i < wrapped.size(); ++i)
        EXPECT_NEAR(y[wrapped[i]], y[wrapped[i - 1]] + h, 0.0001f);
    EXPECT_NEAR(y[QStringLiteral("beside")], y[wrapped[0]], 0.0001f);
    EXPECT_NEAR(y[QStringLiteral("next")], y[wrapped.last()] + h, 0.0001f) << "the row grew";
}

// Four lines per page, one of them the heading, leave three lines for the row. The column fits one
// word, so twelve words need at least four pages.
TEST_F(TableTest, ARowTallerThanAPageIsWrittenOverPagesAndNothingIsLost) {
    StartWithLines(4);
    TKpTable table(*prn);
    table.AddColumn(QStringLiteral("H"), prn->GetTextWidthInches(QStringLiteral("word00")) + 0.1f, 0);
    QStringList words;
    for (int i = 0; i < 12; ++i)
        words << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
    table.AddRow({words.join(QLatin1Char(' '))});
    table.End();
    QStringList seen;
    for (int p = 1; p <= prn->PageCount; ++p) {
        const QStringList texts = TextsOn(Page(p));
        // The heading is repeated by default, so every page starts with "H" and the words follow
        // it.
        EXPECT_EQ(texts.value(0), QStringLiteral("H")) << "page " << p;
        seen << texts.mid(1);
    }
    EXPECT_EQ(seen, words);
    EXPECT_GE(prn->PageCount, 4);
}

// Five rows with alternate shading shade rows 2 and 4. The rule under the heading is one line
// command with the given width.
TEST_F(TableTest, ShadingAndTheRuleAreRecordedAsTheRunsCommands) {
    StartWithLines(40);
    const int before = Page(1).Count();
    const TColor brush = prn->GetBrushColor();
    TKpTable table(*prn);
    AddColumns(table);
    table.SetAlternateShading(0xE0E0E0);
    table.SetHeadingRule(3);
    for (int i = 1; i <= 5; ++i)
        table.AddRow(RowCells(i));
    table.End();
    const QStringList kinds = KindNames(Page(1)).mid(before);
    EXPECT_EQ(kinds.count(QStringLiteral("commFillRect")), 2) << "rows 2 and 4";
    EXPECT_EQ(kinds.count(QStringLiteral("commLine")), 1) << "the rule under the heading";
    // The kind list counts from 0 and commands from 1, so list index k is command before + 1 + k.
    const auto& line = static_cast<const TKpLine&>(*Page(1).Get(before + 1 + kinds.indexOf("commLine")));
    EXPECT_EQ(line.LineWidth(), 3);
    // The brush comes back after a shaded row, so the caller's next text has its own background.
    EXPECT_EQ(prn->GetBrushColor(), brush);
}

// Widths and the left edge are given in millimetres, but the recorded X positions are read back in
// inches.
TEST_F(TableTest, ColumnsInMillimetresLineUpAsTheirWidthsSay) {
    prn->Measurement = mtMM;
    prn->Start();
    prn->SetDetailTopBottom(25.0f, 250.0f);
    TKpTable table(*prn);
    table.SetLeft(20.0f);
    table.AddColumn(QStringLiteral("one"), 25.4f, 0);
    table.AddColumn(QStringLiteral("two"), 50.8f, 0);
    table.AddRow({QStringLiteral("a"), QStringLiteral("b")});
    std::map<QString, float> x;
    for (const Written& text : WrittenOn(Page(1)))
        x[text.Text] = text.X;
    // Recorded in inches: the second column starts one inch right of the first.
    EXPECT_NEAR(x[QStringLiteral("two")] - x[QStringLiteral("one")], 1.0f, 0.001f);
    EXPECT_NEAR(x[QStringLiteral("one")], 20.0f / 25.4f + 0.04f, 0.001f);
}

// One misuse case: setUp must raise no failure, and fault must raise exactly one whose text
// contains `says`.
struct BadUse {
    const char* name;
    std::function<void(TKpPrintObject&, TKpTable&)> setUp; // good calls before the fault
    std::function<void(TKpPrintObject&, TKpTable&)> fault;
    const char* says;
};

void TwoColumns(TKpPrintObject&, TKpTable& t) {
    t.AddColumn(QStringLiteral("c"), 1.0f, 0);
    t.AddColumn(QStringLiteral("d"), 1.0f, 0);
}

// Each case gets a new handler, run and table, and the loop aborts the run before the next case
// starts.
TEST_F(TableTest, BadInputIsReportedAndWritesNothing) {
    const auto nothing = [](TKpPrintObject&, TKpTable&) {};
    // The last two cases end the run inside the case, so the page check below is skipped when no
    // run is printing.
    const BadUse cases[] = {
        {"a row before any column", nothing,
         [](TKpPrintObject&, TKpTable& t) { t.AddRow({QStringLiteral("x")}); }, "at least one column"},
        {"End with no column", nothing, [](TKpPrintObject&, TKpTable& t) { t.End(); }, "at least one column"},
        {"a negative width", nothing,
         [](TKpPrintObject&, TKpTable& t) { t.AddColumn(QStringLiteral("c"), -1.0f, 0); }, "positive"},
        {"a zero width", nothing,
         [](TKpPrintObject&, TKpTable& t) { t.AddColumn(QStringLiteral("c"), 0.0f, 0); }, "positive"},
        {"a width that is not a number", nothing,
         [](TKpPrintObject&, TKpTable& t) {
             t.AddColumn(QStringLiteral("c"), std::numeric_limits<float>::quiet_NaN(), 0);
         },
         "positive"},
        {"alignment 3", nothing,
         [](TKpPrintObject&, TKpTable& t) { t.AddColumn(QStringLiteral("c"), 1.0f, 3); }, "alignment"},
        {"a row with too few cells", TwoColumns,
         [](TKpPrintObject&, TKpTable& t) { t.AddRow({QStringLiteral("x")}); },
         "has 1 cells; the table has 2"},
        {"a row with too many cells", TwoColumns,
         [](TKpPrintObject&, TKpTable& t) {
             t.AddRow({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
         },
         "has 3 cells; the table has 2"},
        {"a row after End",
         [](TKpPrintObject& prn, TKpTable& t) {
             TwoColumns(prn, t);
             t.End();
         },
         [](TKpPrintObject&, TKpTable& t) {
             t.AddRow({QStringLiteral("x"), QStringLiteral("y")});
         },
         "ended already"},
        {"a column after the rows began",
         [](TKpPrintObject& prn, TKpTable& t) {
             TwoColumns(prn, t);
             t.AddRow({QStringLiteral("x"), QStringLiteral("y")});
         },
         [](TKpPrintObject&, TKpTable& t) { t.AddColumn(QStringLiteral("e"), 1.0f, 0); }, "rows have begun"},
        {"a row after the run ended", TwoColumns,
         [](TKpPrintObject& prn, TKpTable& t) {
             prn.Abort();
             t.AddRow({QStringLiteral("x"), QStringLiteral("y")});
         },
         "no print run is open"},
        {"a row in a later run",
         [](TKpPrintObject& prn, TKpTable& t) {
             TwoColumns(prn, t);
             t.AddRow({QStringLiteral("x"), QStringLiteral("y")});
             prn.Abort();
             prn.Start();
         },
         [](TKpPrintObject&, TKpTable& t) {
             t.AddRow({QStringLiteral("x"), QStringLiteral("y")});
         },
         "has ended"},
    };
    for (const BadUse& bad : cases) {
        SCOPED_TRACE(bad.name);
        QStringList handled;
        // The handler is set before the run starts, so any failure in setUp or fault lands in this
        // case's list instead of a message box.
        prn->SetErrorHandler([&](const QString& text) { handled << text; });
        StartWithLines(20);
        TKpTable table(*prn);
        bad.setUp(*prn, table);
        ASSERT_TRUE(handled.isEmpty()) << handled.join("; ").toStdString();
        // The count is taken after setUp, so only commands added by the fault would change it.
        const int count = Page(1).Count();
        bad.fault(*prn, table);
        ASSERT_EQ(handled.size(), 1);
        EXPECT_TRUE(handled[0].contains(QString::fromUtf8(bad.says))) << handled[0].toStdString();
        EXPECT_EQ(prn->LastError(), handled[0]);
        EXPECT_TRUE(Platform().Messages.isEmpty()) << "the handler took it, no box";
        if (prn->PrintingStatus()) {
            EXPECT_EQ(Page(1).Count(), count) << "nothing recorded";
        }
        prn->Abort();
    }
}

// With no handler set, failures become platform messages. Two are expected, and the first names
// the missing run.
TEST_F(TableTest, ATableWithNoRunOpenIsReportedWithoutAHandlerInABox) {
    TKpTable table(*prn);
    table.AddColumn(QStringLiteral("c"), 1.0f, 0);
    table.AddRow({QStringLiteral("x")});
    ASSERT_EQ(Platform().Messages.size(), 2);
    EXPECT_TRUE(Platform().Messages[0].contains(QStringLiteral("no print run is open")));
}

// The table and the page total printed into a PDF file, read back with poppler's pdftotext page by page.
TEST(TablePdf, TwoHundredRowsReadTheirHeadingAtTheTopOfEachPageAndThePageTotalInSpanish) {
    // The test needs poppler's pdftotext to read the file back.
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("table.pdf"));
    TQtPlatform platform;
    platform.SetInteractive(false);
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(file);
    TKpPrintObject prn(&platform);
    prn.ShowProgress = false;
    prn.ShowPrintDialog = false;
    prn.PrintPageNumbers = true;
    // With page numbers on and this separator, a page's number is expected to read, for example,
    // "Página 3 de 19".
    prn.PageTotalSeparator = QStringLiteral(" de ");
    QStringList failures;
    prn.SetErrorHandler([&](const QString& text) { failures << text; });

    prn.Start();
    prn.SetFontInformation(QStringLiteral("Liberation Sans"), 10, 0);
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Página %d"), 1, true,
                                 QStringLiteral("Liberation Sans"), 9, 0);
    prn.SetDetailTopBottom(1.0f, 10.0f);
    prn.SetTopOfPage();
    TKpTable table(prn);
    table.AddColumn(QStringLiteral("Fecha"), 1.5f, 0);
    table.AddColumn(QStringLiteral("Concepto"), 3.5f, 0);
    table.AddColumn(QStringLiteral("Importe"), 1.5f, 2);
    table.SetAlternateShading(0xEEEEEE);
    table.SetHeadingRule(2);
    for (int i = 1; i <= 200; ++i) {
        // Every seventh row wraps to more lines, so rows of two heights meet the page's end.
        const QString text =
            i % 7 == 0 ? QStringLiteral("item %1 ").arg(i) + QStringLiteral("más texto ").repeated(8)
                       : QStringLiteral("item %1").arg(i);
        table.AddRow({QStringLiteral("d%1").arg(i), text, QStringLiteral("%1,00").arg(i * 10)});
    }
    table.End();
    // The page total is read before Quit ends the run and writes the file.
    const int pages = prn.PageCount;
    EXPECT_TRUE(prn.Quit()) << prn.LastError().toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
    ASSERT_GE(pages, 3);

    int next = 1;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        // The arguments ask for a single page in layout mode, written to standard output.
        const auto out = vantrel::testing::RunTool(QStringLiteral("pdftotext"),
                                                   {QStringLiteral("-f"), QString::number(p),
                                                    QStringLiteral("-l"), QString::number(p),
                                                    QStringLiteral("-layout"), file, QStringLiteral("-")});
        ASSERT_TRUE(out.has_value());
        QStringList lines = QString::fromUtf8(*out).split(QLatin1Char('\n'));
        // Blank lines and lines that begin with a form feed are dropped, so the first line is the
        // heading and the last is the page number.
        lines.removeIf(
            [](const QString& l) { return l.trimmed().isEmpty() || l.startsWith(QLatin1Char('\f')); });
        ASSERT_FALSE(lines.isEmpty());
        static const QRegularExpression heading(QStringLiteral("^\\s*Fecha\\s+Concepto\\s+Importe\\s*$"));
        EXPECT_TRUE(heading.match(lines.first()).hasMatch()) << lines.first().toStdString();
        EXPECT_TRUE(lines.last().contains(QStringLiteral("Página %1 de %2").arg(p).arg(pages)))
            << lines.last().toStdString();
        // Every row on the page whole: its first line holds the date, the item and the amount; a wrapped
        // description's further lines follow it on the same page.
        static const QRegularExpression row(
            QStringLiteral("^\\s*d(\\d+)\\s+item (\\d+)\\b.*\\s(\\d+),00\\s*$"));
        static const QRegularExpression continuation(QStringLiteral("^\\s*((más|texto)\\s*)+$"));
        // The loop skips the heading line and the page number line and checks everything between
        // them.
        for (qsizetype l = 1; l + 1 < lines.size(); ++l) {
            const auto match = row.match(lines[l]);
            if (!match.hasMatch()) {
                EXPECT_TRUE(continuation.match(lines[l]).hasMatch()) << lines[l].toStdString();
                continue;
            }
            const int i = match.captured(1).toInt();
            EXPECT_EQ(i, next) << lines[l].toStdString();
            EXPECT_EQ(match.captured(2).toInt(), i);
            EXPECT_EQ(match.captured(3).toInt(), i * 10);
            // A wrapped row must have its next line on the same page, before the page number line,
            // and that line must be continuation text.
            if (i % 7 == 0) {
                ASSERT_LT(l + 1, lines.size() - 1) << "row " << i << " is split from its next line";
                EXPECT_TRUE(continuation.match(lines[l + 1]).hasMatch()) << lines[l + 1].toStdString();
            }
            next = i + 1;
        }
    }
    // The variable `next` crosses pages, so 201 means each of the 200 rows appeared once, in
    // order.
    EXPECT_EQ(next, 201) << "every row once, in order";
}

} // namespace
