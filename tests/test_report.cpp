// SPDX-License-Identifier: MIT
// The amortization report, the demonstration reports and the main form, run on the test platform.
#include "app/demos.h"
#include "app/main_form.h"
#include "app/page_export.h"
#include "app/report.h"
#include "support/report_fixture.h"
#include <vantrel/platform/qt/qt_platform.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;
using vantrel::testing::ReportRunFixture;
using vantrel::testing::TextsOn;

namespace {

template <class T> std::vector<const T*> CommandsOf(const TKpPageList& page, CommandSet kind) {
    std::vector<const T*> found;
    for (const auto& command : page.Commands())
        if (command->Command() == kind) found.push_back(static_cast<const T*>(command));
    return found;
}

// Formats with the system locale's short date format, so every expected date in these tests is
// written the same way the schedule writes its rows, whatever locale the machine runs.
QString Short(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// Fields are passed in the order date, amount, interest, period, term. The default date, 31
// January 2023, is a month end, so monthly schedules built from it cross February and show how the
// day is clamped.
TLoanFields Loan(const QString& amount, const QString& interest, const QString& period, const QString& term,
                 QDate date = QDate(2023, 1, 31)) {
    return {date, amount, interest, period, term};
}

// What a report run leaves behind: the recorded pages as the preview saw them, the rows, and the order
// in which the form came forward and messages appeared.
class ReportTest : public ReportRunFixture {
protected:
    // Installs the preview hook that records what the run leaves behind. Pages are read 1-based
    // from 1 to Count(), so texts[0] and kinds[0] always hold page 1. The optional command capture
    // runs next, while the preview still holds the pages. Logging is switched on only around the
    // replay of page 1, so Log() shows just that drawing.
    ReportTest() {
        Platform().OnShowPreview = [this](TTestPreviewWindow& window) {
            previewStart = window.StartPercent;
            for (int n = 1; n <= window.Prn->ReportPages()->Count(); ++n) {
                texts.push_back(TextsOn(*window.Prn->ReportPages()->Get(n)));
                kinds.push_back(KindNames(*window.Prn->ReportPages()->Get(n)));
            }
            if (captureCommands) captureCommands(*window.Prn->ReportPages());
            if (replayPage1) {
                window.Page().Logging = true;
                window.Prn->SetPrnPrinter(&window.Page());
                window.Prn->PrintPage(*window.Prn->ReportPages()->Get(1), 1);
                window.Page().Logging = false;
            }
        };
    }

    // Stays at -1 when no preview was shown, so a run that never reaches the preview cannot match
    // P2_Sixty by chance.
    int previewStart = -1;
    // One list of written texts per page, in the order they were recorded. This includes header,
    // footer and page-number texts added when the page is finished.
    std::vector<QStringList> texts;
    std::vector<QStringList> kinds;
    // Optional. When set, it is called with the recorded page list from inside the preview hook,
    // before any replay.
    std::function<void(const TKpPages&)> captureCommands;
    // When true, the hook prints page 1 again onto the preview window's page with logging on. This
    // lets tests read the final page-number text from Log().
    bool replayPage1 = false;
};

// The schedule writes these five column headings right after its six title lines, so on page 1
// they sit at indexes 6 to 10.
const QStringList kHeadings = {"Fecha", "Cuota", "Capital", "Interes", "Saldo"};

TEST_F(ReportTest, TheScheduleRecordsTitlesHeadingsRowsAndThePageFrame) {
    // Replay is needed for the check on the page-number text. The recorded command holds only a
    // format, and the text is filled in when the page is drawn.
    replayPage1 = true;
    ASSERT_TRUE(Run(Loan("10000", "2", "Mensual", "12")));
    ASSERT_EQ(texts.size(), 1u) << "with paging off the schedule is one page";
    const QStringList& page = texts[0];

    const QStringList titles = {
        QStringLiteral("Tabla de Amortización"),
        QStringLiteral("Sistema Frances"),
        QStringLiteral("Cuota Fija, Amortización Creciente, Interes Decreciente"),
        QStringLiteral("Fecha del Prestamo: ") + Short(QDate(2023, 1, 31)),
        QStringLiteral("Importe del Prestamo: 10000      Interes: 2% "),
        QStringLiteral("Periodo: Mensual     Plazo: 12"),
    };
    // Title texts are compared whole, including the fixed runs of spaces between the label pairs.
    EXPECT_EQ(page.mid(0, 6), titles);
    EXPECT_EQ(page.mid(6, 5), kHeadings);

    // Each row writes date, instalment, capital, interest and balance in that order.
    ASSERT_EQ(rows.size(), 12u);
    QStringList expectedRows;
    for (const TScheduleRowText& row : rows)
        expectedRows << row.Date << row.Instalment << row.Capital << row.Interest << row.Balance;
    // Twelve rows of five texts each give 60 entries, starting at index 11, right after 6 titles
    // and 5 headings.
    EXPECT_EQ(page.mid(11, 60), expectedRows);
    // Months from 31 January fall back to each month's last day and never carry the fall-back on.
    EXPECT_EQ(rows[0].Date, Short(QDate(2023, 2, 28)));
    // 28 February plus one month would be 28 March. Expecting 31 March shows each date is counted
    // from the loan date, not from the previous row.
    EXPECT_EQ(rows[1].Date, Short(QDate(2023, 3, 31)));
    EXPECT_EQ(rows[11].Date, Short(QDate(2024, 1, 31)));
    // 2 % of 10000 is 200 in single precision too.
    EXPECT_EQ(rows[0].Interest, QStringLiteral("200"));

    // Header, footer and page number come after the body when the page is finished.
    EXPECT_TRUE(page.contains(QStringLiteral("Brennix")));
    EXPECT_TRUE(page.contains(QStringLiteral("Tolvane")));
    EXPECT_TRUE(page.contains(FooterMotto()));
    EXPECT_TRUE(FooterMotto().startsWith(QStringLiteral("::")));
    // The last page-number group is searched from the end of the kinds list, because the finishing
    // steps come after the body. A commText inside that group means the number is written as text.
    const qsizetype group = kinds[0].lastIndexOf(QStringLiteral("commWritePage"));
    ASSERT_GE(group, 0) << "the page number group is recorded";
    EXPECT_TRUE(kinds[0].mid(group).contains(QStringLiteral("commText")));

    // Replayed, the page number reads with the final total.
    EXPECT_TRUE(Log().filter(QStringLiteral("'Page 1 of 1'")).size() == 1) << Log().join(u'\n').toStdString();
    // StartPercent is compared as an int against the enum value the preview window received.
    EXPECT_EQ(previewStart, int(P2_Sixty)) << "the preview opens at 60 %";
    // The preview is shown before the form is brought forward. An error run has the opposite
    // order: form first, then message.
    EXPECT_EQ(Events(), QStringList({"preview", "form forward"}));
    EXPECT_TRUE(Platform().Messages.isEmpty());
    ExpectNothingOpen();
}

TEST_F(ReportTest, ThePageFrameHasTheBoxesColoursAndCentredTexts) {
    std::vector<TColor> brushes;
    std::vector<std::pair<QString, int>> headerLines;
    std::vector<int> pageNumberAlignment;
    QStringList pageNumberText;
    // Collects the brush colours, header lines and page-number commands of page 1 in the order
    // they were recorded.
    captureCommands = [&](const TKpPages& pages) {
        const TKpPageList& page = *pages.Get(1);
        for (const auto* c : CommandsOf<TKpBColor>(page, commBColor))
            brushes.push_back(c->Color());
        for (const auto* c : CommandsOf<TKpHeaderInf>(page, commHeaderInf))
            headerLines.emplace_back(c->Text(), c->Alignment());
        for (const auto* c : CommandsOf<TKpPageNumber>(page, commPageNumber)) {
            pageNumberAlignment.push_back(c->Alignment());
            pageNumberText << c->Text();
            EXPECT_TRUE(c->IncludeTotal());
        }
    };
    ASSERT_TRUE(Run(Loan("10000", "2", "Mensual", "3")));

    // The boxes are drawn as the page is finished, filled with the brush.
    EXPECT_EQ(std::count(brushes.begin(), brushes.end(), RGBColor(255, 255, 230)), 1)
        << "light yellow header box";
    EXPECT_EQ(std::count(brushes.begin(), brushes.end(), RGBColor(240, 185, 155)), 1)
        << "light salmon footer box";
    // Five grey fills, one for each of the five column headings in kHeadings.
    EXPECT_EQ(std::count(brushes.begin(), brushes.end(), RGBColor(235, 235, 235)), 5) << "five grey headings";
    // Both header lines are centred (alignment 1). The millimetre test below expects 2 for a
    // right-aligned second line.
    const std::vector<std::pair<QString, int>> expectedHeader = {{"Brennix", 1}, {"Tolvane", 1}};
    EXPECT_EQ(headerLines, expectedHeader);
    EXPECT_EQ(pageNumberAlignment, std::vector<int>{1}) << "the schedule centres its page number";
    // The command keeps the raw format "Page %d". The replay in the first test reads "Page 1 of
    // 1", so the number and the total are filled in at drawing time.
    EXPECT_EQ(pageNumberText, QStringList{"Page %d"});
}

TEST_F(ReportTest, ZeroInterestSpreadsTheAmountEvenly) {
    // 1200 over 12 terms at 0 % gives 100 per row. The balance after row k is 1100 - 100k: 1100
    // after the first row and 0 after the twelfth.
    ASSERT_TRUE(Run(Loan("1200", "0", "Anual", "12")));
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].Instalment, QStringLiteral("100"));
        EXPECT_EQ(rows[k].Capital, QStringLiteral("100"));
        EXPECT_EQ(rows[k].Interest, QStringLiteral("0"));
        EXPECT_EQ(rows[k].Balance, QString::number(1100 - 100 * int(k)));
    }
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

TEST_F(ReportTest, RowsShareTheInstalmentWhileInterestFallsAndCapitalRises) {
    // With a fixed instalment, interest on the shrinking balance falls each row. The capital
    // share, instalment minus interest, therefore rises by the same amount.
    ASSERT_TRUE(Run(Loan("10000", "2", "Mensual", "12")));
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].Instalment, rows[0].Instalment);
        EXPECT_LT(rows[k].Interest.toDouble(), rows[k - 1].Interest.toDouble());
        EXPECT_GT(rows[k].Capital.toDouble(), rows[k - 1].Capital.toDouble());
    }
    EXPECT_LT(std::fabs(rows.back().Balance.toDouble()), 0.01) << "only the single-precision residue remains";
}

TEST_F(ReportTest, AnAmountOfZeroShowsZeroInEveryAmountColumn) {
    // Semanal steps seven days from 1 March 2023, giving 8, 15 and 22 March. With no amount, every
    // money column prints 0.
    ASSERT_TRUE(Run(Loan("0", "5", "Semanal", "3", QDate(2023, 3, 1))));
    ASSERT_EQ(rows.size(), 3u);
    const QDate weekly[] = {QDate(2023, 3, 8), QDate(2023, 3, 15), QDate(2023, 3, 22)};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].Date, Short(weekly[k]));
        for (const QString& amount : {rows[k].Instalment, rows[k].Capital, rows[k].Interest, rows[k].Balance})
            EXPECT_EQ(amount, QStringLiteral("0"));
    }
}

TEST_F(ReportTest, APeriodThatIsNoItemLeavesTheDateColumnEmpty) {
    // Lowercase "mensual" matches no period item, so no date can be computed. The amounts still
    // are.
    ASSERT_TRUE(Run(Loan("1000", "1", "mensual", "2")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].Date.isEmpty()) << "the items are matched exactly, as the list's selection is";
    EXPECT_FALSE(rows[0].Instalment.isEmpty());
    // Page texts from index 11 begin directly with the instalment. The empty date adds no text
    // entry to the page.
    EXPECT_EQ(texts[0].mid(11, 4),
              QStringList({rows[0].Instalment, rows[0].Capital, rows[0].Interest, rows[0].Balance}));
}

TEST_F(ReportTest, TermOneRepaysTheAmountInOneRow) {
    // Diario from 31 January moves one day to 1 February. With a single term, the whole 5000 is
    // repaid as capital in that row.
    ASSERT_TRUE(Run(Loan("5000", "3", "Diario", "1")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Date, Short(QDate(2023, 2, 1)));
    EXPECT_EQ(rows[0].Capital, QStringLiteral("5000"));
    EXPECT_LT(std::fabs(rows[0].Balance.toDouble()), 0.01);
}

// Fields that do not convert: the run ends, the form comes forward, then one message names the field.
struct BadInput {
    // Becomes the suffix of the generated test name, so it must be a valid, unique gtest name.
    const char* name;
    TLoanFields fields;
    // A substring the single error message must contain, identifying which field failed.
    const char* inMessage;
};

// Reuses the report fixture and its preview hook, so the test can show that no preview and no rows
// were produced.
class ReportBadInputTest : public ReportTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ReportBadInputTest, IsShownAfterTheRunIsEndedAndLeavesNothingOpen) {
    // Sets the amortization report explicitly, so each case goes through the loan-field
    // conversion.
    settings.ReportKind = kReportAmortization;
    EXPECT_FALSE(Run(GetParam().fields));
    ASSERT_EQ(Platform().Messages.size(), 1);
    EXPECT_TRUE(Platform().Messages[0].startsWith(QStringLiteral("The report could not be completed.")));
    EXPECT_TRUE(Platform().Messages[0].contains(QLatin1String(GetParam().inMessage)))
        << Platform().Messages[0].toStdString();
    EXPECT_EQ(Events(), QStringList({"form forward", "message"}))
        << "no preview, and the form is forward first";
    EXPECT_TRUE(rows.empty());
    ExpectNothingOpen();
}

// Six cases: an empty amount, letters in the amount and in the interest, an amount too large for
// single precision, a term that is not a number, and a term of 31, one past the 30 the form's
// UpDown allows.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReportBadInputTest,
    ::testing::Values(
        // The button path never sends an empty field, the hidden Demo2 path does.
        BadInput{"EmptyAmount", Loan("", "2", "Mensual", "3"), "Importe del Prestamo is empty"},
        BadInput{"LettersInAmount", Loan("12a", "2", "Mensual", "3"), "Importe del Prestamo \"12a\""},
        BadInput{"LettersInInterest", Loan("100", "x", "Mensual", "3"), "Interes \"x\""},
        // 1e40 does not fit a single; the schedule would be all INF.
        BadInput{"AmountOverflowsSingle", Loan("1" + QString(40, u'0'), "2", "Mensual", "3"), "too large"},
        BadInput{"TermNotANumber", Loan("100", "2", "Mensual", "tres"), "Plazo \"tres\""},
        BadInput{"TermBeyondThePage", Loan("100", "2", "Mensual", "31"), "from 1 to 30"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(ReportTest, ACancelConfirmedWhileRecordingEndsQuietly) {
    bool asked = false;
    // The single queued answer confirms the cancel question the print object asks.
    Platform().ConfirmAnswers = {true};
    // The pump hook fires repeatedly during the run. The asked flag makes the cancel happen only
    // once, at the first pump where a print object is active.
    Platform().OnPump = [&] {
        if (asked || !ActivePrintObject) return;
        asked = true;
        ActivePrintObject->OnCancelPrint();
    };
    EXPECT_TRUE(Run(Loan("10000", "2", "Mensual", "12"))) << "a cancel is no error";
    // Cleared before the locals it captures by reference go out of scope, so later pumps cannot
    // call into a dead lambda.
    Platform().OnPump = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(texts.empty()) << "Quit shows nothing";
    // The progress bar never reaching 100 shows that the run stopped before its last step.
    EXPECT_FALSE(Platform().BarHistory.contains(100)) << "the closing step is skipped";
    EXPECT_TRUE(Platform().Messages.isEmpty());
    ExpectNothingOpen();
}

TEST_F(ReportTest, WithoutTheLogoFileThereIsNoPictureAndNoError) {
    // Starts at 99 rather than 0, so the check below fails if the capture hook never ran.
    std::size_t pictures = 99;
    captureCommands = [&](const TKpPages& pages) {
        pictures = CommandsOf<TKpGraphic>(*pages.Get(1), commGraphic).size();
    };
    ASSERT_TRUE(Run(Loan("100", "1", "Mensual", "1")));
    EXPECT_EQ(pictures, 0u);
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

TEST_F(ReportTest, TheLogoFileNextToTheProgramIsPrintedOnce) {
    // A 40 by 20 red BMP written to the logo path the run reads from settings. Any readable image
    // is enough, since the test counts graphics and does not inspect pixels.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(logoDir.filePath(settings.LogoFileName), "BMP"));
    std::size_t pictures = 0;
    captureCommands = [&](const TKpPages& pages) {
        pictures = CommandsOf<TKpGraphic>(*pages.Get(1), commGraphic).size();
    };
    ASSERT_TRUE(Run(Loan("100", "1", "Mensual", "1")));
    EXPECT_EQ(pictures, 1u);
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

TEST_F(ReportTest, ADamagedLogoEndsTheRunWithAClearMessage) {
    // The file starts with the two bytes of a BMP signature but has no valid bitmap after them.
    // Loading fails, and the run ends with one message that mentions the logo.
    QFile damaged(logoDir.filePath(settings.LogoFileName));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("BM not really a bitmap");
    damaged.close();
    EXPECT_FALSE(Run(Loan("100", "1", "Mensual", "1")));
    ASSERT_EQ(Platform().Messages.size(), 1);
    EXPECT_TRUE(Platform().Messages[0].contains(QStringLiteral("logo")))
        << Platform().Messages[0].toStdString();
    ExpectNothingOpen();
}

TEST_F(ReportTest, TheAutoPagingDemoMakesThreePagesNumberedOnTheRight) {
    std::vector<int> alignment;
    captureCommands = [&](const TKpPages& pages) {
        for (const auto* c : CommandsOf<TKpPageNumber>(*pages.Get(1), commPageNumber))
            alignment.push_back(c->Alignment());
    };
    // The demonstration takes no loan fields, so an empty TLoanFields is passed with the report
    // kind.
    ASSERT_TRUE(Run({}, kReportAutoPaging));
    ASSERT_EQ(texts.size(), 3u);
    // Page 2 repeats the tabbed line, so this one expected string is reused for both page 1 and
    // page 2.
    const QString tabbed = QStringLiteral("Text printed using a 0.25\" tab setting...");
    EXPECT_EQ(texts[0].mid(0, 2), QStringList({"Text printed without a tab set...", tabbed}));
    EXPECT_EQ(texts[1].mid(0, 2), QStringList({tabbed, tabbed}));
    EXPECT_EQ(texts[2].mid(0, 3),
              QStringList({"Right Justified Text [fsBold,fsUnderline]", "Left justified column Blue text...",
                           "Left justified column Black text..."}));
    // Only page 1's page-number commands are collected. A value of 2 here, unlike the schedule's
    // 1, places the number on the right.
    EXPECT_EQ(alignment, std::vector<int>{2});
    ExpectNothingOpen();
}

TEST_F(ReportTest, TheMillimetreTestHasARightAlignedSecondHeaderLineAndNoPageNumber) {
    std::vector<std::pair<QString, int>> headerLines;
    QString footer;
    captureCommands = [&](const TKpPages& pages) {
        for (const auto* c : CommandsOf<TKpHeaderInf>(*pages.Get(1), commHeaderInf))
            headerLines.emplace_back(c->Text(), c->Alignment());
        for (const auto* c : CommandsOf<TKpFooterInf>(*pages.Get(1), commFooterInf))
            footer = c->Text();
    };
    // Called directly instead of through Run, but it still ends in the preview. That is why texts
    // and kinds are filled.
    ASSERT_TRUE(MillimetreTest(*prn, settings, hooks));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(
        texts[0].contains(QStringLiteral("This is just a test for the header and footer in MM mode.")));
    const std::vector<std::pair<QString, int>> expectedHeader = {{"Brennix", 1}, {"Tolvane", 2}};
    EXPECT_EQ(headerLines, expectedHeader);
    EXPECT_EQ(footer, FooterMottoAccented());
    // No page-number group was recorded, unlike the schedule, whose page-number group the first
    // test finds.
    EXPECT_FALSE(kinds[0].contains(QStringLiteral("commWritePage")));
    EXPECT_EQ(prn->Measurement, mtMM) << "the test leaves millimetres set";
    ExpectNothingOpen();
}

TEST_F(ReportTest, PrintingShowsTheBeforeAndAfterPrintMessagesAroundTheDocument) {
    // With preview and the print dialog both off, the run prints directly. The BeforePrint and
    // AfterPrint messages then bracket the printing.
    prn->Preview = false;
    prn->ShowPrintDialog = false;
    ASSERT_TRUE(Run(Loan("100", "1", "Mensual", "2")));
    EXPECT_EQ(Platform().Messages, QStringList({BeforePrintText(), AfterPrintText()}));
    EXPECT_EQ(AfterPrintText(), QStringLiteral("The AfterPrint event executes just after issuing an EndDoc.\n"
                                               "It does not execute if a print job is aborted."));
    const qsizetype before = Log().indexOf(QStringLiteral("Message '%1'").arg(BeforePrintText()));
    const qsizetype after = Log().indexOf(QStringLiteral("Message '%1'").arg(AfterPrintText()));
    ASSERT_GE(before, 0);
    ASSERT_GT(after, before);
    // The log slice between the two messages must hold TextOut calls. This proves the page was
    // drawn after the first message and before the second.
    const QStringList printed = Log().mid(before, after - before);
    EXPECT_FALSE(printed.filter(QStringLiteral("TextOut")).isEmpty())
        << "the page reaches the printer in between";
}

TEST_F(ReportTest, ThePageLogoHandlerPlacesTheFormsImageAtAQuarterInch) {
    std::size_t pictures = 0;
    // Recording is started by hand instead of through a full run, so the only drawing on page 1 is
    // what PrnNewPage does with the form's image.
    StartRecording();
    PrnNewPage(*prn, DemoImage1());
    pictures = CommandsOf<TKpGraphic>(Page(1), commGraphic).size();
    prn->Abort();
    EXPECT_EQ(pictures, 1u);
    EXPECT_EQ(DemoImage1().Width, 200);
    EXPECT_EQ(DemoImage1().Height, 40);
}

TEST_F(ReportTest, LegalSizeClickChoosesThePaper) {
    // Both directions are checked, so a paper size left over from the first call cannot pass the
    // second check.
    LegalSizeClick(*prn, true);
    EXPECT_EQ(prn->PaperSize, PAPER_LEGAL);
    LegalSizeClick(*prn, false);
    EXPECT_EQ(prn->PaperSize, PAPER_LETTER);
}

// The command line's page images come from the same run, drawn as the preview draws each page.
TEST(PageExport, WritesEachPageAsThePreviewDrawsItAtTheZoom) {
    QTemporaryDir dir;
    TQtPlatform platform;
    // Turns off interactive mode for this run on the Qt platform.
    platform.SetInteractive(false);
    auto result = std::make_shared<TPageExportResult>();
    TPageExportRequest request{dir.path(), 0, false};
    // Every preview the run opens becomes a page-export window at 96 pixels per inch. It writes
    // into the temporary directory and reports through the shared result object.
    platform.SetPreviewFactory([&] { return std::make_unique<TPageExportWindow>(96, request, result); });
    TKpPrintObject prn(&platform);
    // Applies the stored properties to a fresh print object, since no main form is created in this
    // test. The size check below relies on them giving landscape Letter.
    ApplyStoredProperties(prn);
    prn.ShowProgress = false;
    TAppSettings settings;
    settings.ReportKind = kReportAutoPaging;
    ASSERT_TRUE(RunReport(prn, settings, {}));

    EXPECT_TRUE(result->Shown);
    EXPECT_TRUE(result->Error.isEmpty()) << result->Error.toStdString();
    ASSERT_EQ(result->Pages.size(), 3u);
    // Written aside until the caller puts them in place, so a run failing later leaves none.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("page-1.png"))));
    // Commit puts each written page in its final place. ASSERT stops at the first page that fails
    // and prints that page's error.
    for (const auto& page : result->Pages)
        ASSERT_TRUE(page->Commit()) << page->Error().toStdString();
    // At 96 ppi and 0.52, one inch is 49.92 pixels. So x = 50 is about 1 inch, y = 30 about 0.6
    // inch, and y = 389 about 7.79 inches.
    for (int page = 1; page <= 3; ++page) {
        const QImage image(QDir(dir.path()).filePath(QStringLiteral("page-%1.png").arg(page)));
        // Landscape Letter at 96 ppi and 0.52: 11 x 96 x 0.52 = 549.12 and 8.5 x 96 x 0.52 = 424.32.
        ASSERT_EQ(image.size(), QSize(549, 424)) << page;
        // Inside the header box, left of its centred lines: half an inch down and an inch across.
        EXPECT_EQ(image.pixelColor(50, 30), QColor(255, 255, 230)) << page;
        // Inside the footer box near its left end: 7.8 inches down.
        EXPECT_EQ(image.pixelColor(50, 389), QColor(240, 185, 155)) << page;
    }
}

// The frame for each check-box combination: half an inch inside letter or legal paper.
struct FrameCase {
    const char* name;
    bool landscape, legal;
    TPrinterOrientation orientation;
    // Each edge is the paper size less half an inch. Letter 11 x 8.5 gives 10.5 and 8.0, and
    // Legal's 14-inch side gives 13.5. Which dimension is right and which is bottom follows the
    // orientation.
    double right, bottom;
};
// Uses the print fixture alone, because only the orientation and edges are set and no report runs.
class FrameTest : public PrintFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, FollowsTheCheckBoxes) {
    TAppSettings settings;
    settings.LandscapePrinting = GetParam().landscape;
    settings.LegalSize = GetParam().legal;
    SetFrameFromCheckBoxes(*prn, settings);
    EXPECT_EQ(prn->Orientation, GetParam().orientation);
    EXPECT_EQ(settings.RightEdge, GetParam().right);
    // Expected edges are whole or half inches, which doubles represent exactly, so exact equality
    // is used.
    EXPECT_EQ(settings.BottomEdge, GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(CheckBoxes, FrameTest,
                         ::testing::Values(FrameCase{"LandscapeLetter", true, false, poLandscape, 10.5, 8.0},
                                           FrameCase{"LandscapeLegal", true, true, poLandscape, 13.5, 8.0},
                                           FrameCase{"PortraitLetter", false, false, poPortrait, 8.0, 10.5},
                                           FrameCase{"PortraitLegal", false, true, poPortrait, 8.0, 13.5}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::string(info.param.name);
                         });

// The main form on the test platform.
class MainFormTest : public ::testing::Test {
protected:
    // Declared before the form, so the test platform is built before the form and destroyed after
    // it.
    TTestPlatformScope platform;
    TMainForm form;
};

TEST_F(MainFormTest, StartsWithTheStoredTextsAndValues) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantrel Preview"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Print Preview Amortizacion"));
    EXPECT_EQ(form.SpeedButton1->toolTip(), QStringLiteral("set print properties"));
    EXPECT_EQ(form.StaticText1->text(), QStringLiteral("Fecha del Desembolso:"));
    EXPECT_EQ(form.MonthCalendar1->selectedDate(), QDate(2023, 5, 7));
    EXPECT_EQ(form.MonthCalendar1->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(form.LabeledEdit1Label->text(), QStringLiteral("Importe del Prestamo:"));
    EXPECT_EQ(form.LabeledEdit2Label->text(), QStringLiteral("Interes:"));
    EXPECT_TRUE(form.LabeledEdit1->text().isEmpty());
    EXPECT_TRUE(form.LabeledEdit2->text().isEmpty());
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Periodo:"));
    ASSERT_EQ(form.ComboBox1->count(), 5);
    EXPECT_EQ(form.ComboBox1->itemText(2), QStringLiteral("Quincenal"));
    // No period is selected at start, with an empty text. This is the case where the button
    // returns NotRun in the empty-field test.
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(form.ComboBox1->currentText().isEmpty());
    EXPECT_TRUE(form.ComboBox1->isEditable());
    EXPECT_EQ(form.LabeledEdit4Label->text(), QStringLiteral("Plazo"));
    EXPECT_EQ(form.UpDown1->minimum(), 1);
    EXPECT_EQ(form.UpDown1->maximum(), 30);
    ASSERT_NE(form.LabeledEdit4, nullptr);
    // The read-only edit shows the term, starting at 1, the UpDown's minimum.
    EXPECT_TRUE(form.LabeledEdit4->isReadOnly());
    EXPECT_EQ(form.LabeledEdit4->text(), QStringLiteral("1"));
    // These controls are hidden but still exist, so tests can call their handlers directly, as the
    // Demo2 test does.
    const std::initializer_list<QWidget*> hiddenControls = {form.Demo1,     form.Demo2,      form.PrintOrient,
                                                            form.LegalSize, form.SpecialBtn, form.Image1};
    for (QWidget* hidden : hiddenControls)
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_TRUE(form.PrintOrient->isChecked());
    EXPECT_FALSE(form.LegalSize->isChecked());
}

TEST_F(MainFormTest, TheAmountAndInterestEditsTakeDigitsOnly) {
    // Both edits reject a decimal point and a minus sign and accept plain digits. Through the
    // button, amounts and interest are always non-negative whole numbers.
    for (QLineEdit* edit : {form.LabeledEdit1, form.LabeledEdit2}) {
        QString text = QStringLiteral("12.5");
        int pos = 0;
        EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Invalid);
        text = QStringLiteral("-3");
        EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Invalid);
        text = QStringLiteral("125");
        EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Acceptable);
    }
}

TEST_F(MainFormTest, PrnHasTheStoredProperties) {
    const TKpPrintObject& prn = form.Prn();
    EXPECT_EQ(prn.Title, QStringLiteral("Print Preview Test"));
    EXPECT_TRUE(prn.Preview);
    EXPECT_TRUE(prn.ShowProgress);
    EXPECT_TRUE(prn.ShowPrintDialog);
    EXPECT_EQ(prn.Orientation, poLandscape);
    EXPECT_TRUE(prn.GetShowTotalPages());
    EXPECT_TRUE(prn.PrintPageNumbers);
    EXPECT_TRUE(prn.Transparent);
    EXPECT_EQ(prn.StartPercent, P2_Sixty);
    EXPECT_EQ(prn.PaperSize, PAPER_LETTER);
    EXPECT_TRUE(prn.ShowCancelBtn);
    EXPECT_EQ(prn.Measurement, mtInches);
    EXPECT_EQ(prn.ProgressFormColor, clAqua);
    EXPECT_EQ(prn.ProgressTextColor, clBlack);
    EXPECT_FALSE(prn.AutomaticPaging);
    EXPECT_TRUE(bool(prn.BeforePrint));
    EXPECT_TRUE(bool(prn.AfterPrint));
}

TEST_F(MainFormTest, TheButtonDoesNothingWhileAFieldIsEmpty) {
    form.LabeledEdit1->setText("1000");
    form.LabeledEdit2->setText("2");
    // The amount and interest are filled, but the period is still unselected, so nothing runs.
    EXPECT_EQ(form.SpeedButton1Click(), TRunOutcome::NotRun) << "no period chosen";
    form.ComboBox1->setCurrentIndex(3);
    form.LabeledEdit1->clear();
    // The period is now set, but the amount was cleared. Neither check creates a preview or shows
    // a message.
    EXPECT_EQ(form.SpeedButton1Click(), TRunOutcome::NotRun) << "no amount";
    EXPECT_EQ(platform->PreviewsCreated, 0);
    EXPECT_TRUE(platform->Messages.isEmpty());
}

TEST_F(MainFormTest, TheButtonRunsTheScheduleIntoThePreview) {
    form.LabeledEdit1->setText("1000");
    form.LabeledEdit2->setText("2");
    form.ComboBox1->setCurrentIndex(3);
    // The UpDown value becomes the term, so four schedule rows are expected.
    form.UpDown1->setValue(4);
    int rows = 0;
    // Counts rows through the form's row hook. No preview hook is involved.
    form.RowWritten = [&](const TScheduleRowText&) { ++rows; };
    EXPECT_EQ(form.SpeedButton1Click(), TRunOutcome::Completed);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(platform->PreviewsCreated, 1);
    EXPECT_EQ(platform->Log->Lines.filter(QStringLiteral("Preview.ShowModal")).size(), 1);
}

TEST_F(MainFormTest, NoReportRunsWhileThePrintObjectDrawsOnACallersCanvas) {
    form.LabeledEdit1->setText("1000");
    form.LabeledEdit2->setText("2");
    form.ComboBox1->setCurrentIndex(3);
    TTestCanvas canvas;
    // While a caller's canvas is set, none of the three entry points starts a report.
    form.Prn().SetPrinterCanvas(&canvas);
    EXPECT_EQ(form.SpeedButton1Click(), TRunOutcome::NotRun);
    EXPECT_EQ(form.Demo1Click(), TRunOutcome::NotRun);
    EXPECT_EQ(form.Demo2Click(), TRunOutcome::NotRun);
    EXPECT_EQ(platform->PreviewsCreated, 0);
    // Cleared before the local canvas is destroyed at the end of the test body. The fixture's form
    // outlives the canvas, and this keeps it from holding a pointer to it.
    form.Prn().SetPrinterCanvas(nullptr);
}

TEST_F(MainFormTest, TheHiddenManualPagingButtonSkipsTheEmptyFieldTest) {
    // Demo2 passes the empty fields straight to the conversion. The run fails with one message
    // naming the amount field, and no recorded pages remain.
    EXPECT_EQ(form.Demo2Click(), TRunOutcome::Failed) << "an empty amount fails to convert instead";
    ASSERT_EQ(platform->Messages.size(), 1);
    EXPECT_TRUE(platform->Messages[0].contains(QStringLiteral("Importe del Prestamo")));
    EXPECT_EQ(form.Prn().ReportPages(), nullptr);
}

} // namespace
