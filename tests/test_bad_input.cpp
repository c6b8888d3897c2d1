// SPDX-License-Identifier: MIT
// The bad-input table: what a user or the system can get wrong, each with its clear outcome and nothing
// lost or left open. Cases already tested elsewhere are listed with the test that holds them.
//
// | Input                                | Outcome                                      | Where           |
// |--------------------------------------|----------------------------------------------|-----------------|
// | amount or period empty               | the run button does nothing                  | test_report     |
// | interest or term empty               | the run button does nothing                  | here            |
// | letters in amount or interest        | message naming the field, run ended          | test_report     |
// | amount beyond a single               | message "too large", run ended               | test_report/cli |
// | interest beyond a single             | message "too large", run ended               | here            |
// | 40000 zeros and a 2 on the command   | leading zeros stripped: 2 %, never the cut   | test_cli,       |
// |   line (the field holds 32767)       |   value; 40000 nines: exit 2                 | app_environment |
// | amounts overflowing in the schedule  | message "too large to compute", run ended    | here            |
// | interest 0                           | equal instalments, no interest               | test_report     |
// | term "tres" or 31                    | message naming Plazo, run ended              | test_report     |
// | term 0, 31, "abc" on the command line| exit 2, nothing written                      | test_cli        |
// | term 0 reaching the report           | the page without rows                        | here            |
// | locale with native digits (ar, fa,   | the term box's "٣٠" read in its locale; the  | here,           |
// |   bn, mr, ne, my)                    |   schedule runs                              | app_environment |
// | period that is no item               | no dates; refused on the command line        | test_report/cli |
// | missing logo                         | no picture, no error                         | test_report     |
// | corrupt logo                         | message naming the logo, run ended           | test_report     |
// | truncated logo                       | message naming the logo, run ended           | here            |
// | icon of 20 entries on one 5000 x 5000| loads one image: 0.5 s, 100 MB (was a minute | here            |
// |   PNG (the crafted logo.bmp)         |   and 4 GB)                                  |                 |
// | icon of 65 535 entries on one image  | loads one image (exhausted memory)           | here            |
// | pictures beyond 64 megapixels (icon  | "too large", refused before decoding; a logo | here            |
// |   images together, PNG, RLE bitmap)  |   ends the run with a message naming it      |                 |
// | 34-megapixel colour logo (beyond Qt's| loads (was "Unable to read image data")      | here            |
// |   default 128 MiB image limit)       |                                              |                 |
// | PDF path that cannot be written      | the reason told, no file, run ended          | here, app_pdf   |
// | full disk under --pdf, --csv, --png  | exit 1, file and reason told, old file kept  | app_outputs     |
// |   (tmpfs, and a file-size limit)     |   byte for byte, no temporary file left      | test_output_file|
// | one output of several failing        | exit 1, none of them put in place            | app_outputs     |
// | --pdf /dev/stdout into a pipe        | the PDF arrives whole (qpdf --check), exit 0 | app_outputs     |
// | --csv onto a FIFO or /dev/null       | written in place, the node stays, exit 0     | app_outputs/    |
// |                                      |                                              | test_output_file|
// | --csv a symlink or hard link to --pdf| exit 2, nothing written                      | app_outputs/    |
// |                                      |                                              | test_output_file|
// | --png over a longer earlier run      | its extra pages removed (kept on a failure)  | app_outputs     |
// | output named by another user's link  | refused, the file it points at untouched     | test_output_file|
// |   in a sticky shared folder (/tmp)   |   (Save PDF too)                             | test_preview_win|
// | --csv /dev/stdout >> log, /dev/fd/N, | written as the descriptor is open: appended, | app_outputs/    |
// |   - (standard output)                |   nothing before it truncated                | test_output_file|
// | reader of standard output stops early| exit 1, no message, nothing left behind      | app_outputs     |
// | file name not UTF-8, or 254 bytes    | written under that very name                 | app_outputs/    |
// |                                      |                                              | test_output_file|
// | output through a symlink loop        | refused with the reason, exit 1, links kept  | app_outputs/    |
// |                                      |                                              | test_output_file|
// | SIGTERM, SIGHUP, SIGINT mid-run      | temporary files removed; those of a SIGKILL  | app_outputs/    |
// |                                      |   removed by the next run into the folder    | test_output_file|
// | --png x/a/b failing                  | the folders it made are removed              | app_outputs     |
// | print into a file failing (full disk)| the old file kept, the reason told           | print_to_file,  |
// |                                      |                                              | test_qt_platform|
// | no display, current folder unwritable| sample under a unique name, planted symlink  | app_outputs     |
// |                                      |   in the temporary folder not followed; with |                 |
// |                                      |   no folder at all, each one tried is named  |                 |
// | stale DISPLAY or unknown             | outputs draw offscreen, exit 0; the form and | app_environment |
// |   QT_QPA_PLATFORM (was SIGABRT)      |   --preview: exit 3 with the message of      |                 |
// |                                      |   docs/command-line.md                       |                 |
// | no printer installed                 | the job goes into a PDF file                 | cups_print      |
// | CUPS daemon stopped mid-job          | queued job kept; a job never taken is told   | cups_print      |
// | Cancel while recording               | the run ends quietly                         | test_report     |
// | Cancel while printing                | job ends with the pages sent, preview goes on| here            |
// | Cancel while printing into a file    | job abandoned, the file as it was, "stopped" | test_replay,    |
// |                                      |   told, preview goes on                      | cancel_while_pr.|
// | page-number text "%s%n%x"            | message, the rest of the page drawn          | here/test_replay|
// | page-number alignment other than 0-2 | no page number, nothing recorded, no message | test_headers    |
#include "app/demos.h"
#include "app/main_form.h"
#include "app/page_export.h"
#include "app/report.h"
#include "support/picture_data.h"
#include "support/report_fixture.h"
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace vantrel;
using vantrel::testing::JobLog;
using vantrel::testing::ReportRunFixture;
using vantrel::testing::TextsDrawn;

namespace {

TLoanFields Loan(const QString& amount, const QString& interest, const QString& period, const QString& term) {
    return {QDate(2023, 1, 31), amount, interest, period, term};
}

// --- The form's run button with one field empty. ---

struct EmptyFieldRow {
    const char* name;
    void (*clear)(TMainForm&);
};

void PrintTo(const EmptyFieldRow& row, std::ostream* os) {
    *os << row.name;
}

class EmptyFieldTest : public ::testing::TestWithParam<EmptyFieldRow> {
protected:
    TTestPlatformScope platform;
    TMainForm form;
};

TEST_P(EmptyFieldTest, TheRunButtonDoesNothing) {
    form.LabeledEdit1->setText(QStringLiteral("1000"));
    form.LabeledEdit2->setText(QStringLiteral("2"));
    form.ComboBox1->setCurrentIndex(3);
    GetParam().clear(form);
    EXPECT_EQ(form.SpeedButton1Click(), TRunOutcome::NotRun);
    EXPECT_EQ(platform->PreviewsCreated, 0);
    EXPECT_EQ(platform->ProgressCreated, 0) << "not even started";
    EXPECT_TRUE(platform->Messages.isEmpty()) << "no message either";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EmptyFieldTest,
    ::testing::Values(EmptyFieldRow{"Interest", [](TMainForm& f) { f.LabeledEdit2->clear(); }},
                      // The up-down keeps its edit filled; code can still empty it.
                      EmptyFieldRow{"Term", [](TMainForm& f) { f.LabeledEdit4->clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Locales whose digits are not ASCII: the term box writes them, the report reads them. ---

class NativeDigitsTest : public ::testing::TestWithParam<const char*> {
protected:
    NativeDigitsTest() { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    ~NativeDigitsTest() override { QLocale::setDefault(saved); }
    const QLocale saved;
};

TEST_P(NativeDigitsTest, TheScheduleRunsWithTheTermInTheLocalesDigits) {
    TTestPlatformScope platform;
    TMainForm form;
    int rows = 0;
    form.RowWritten = [&rows](const TScheduleRowText&) { ++rows; };
    form.LabeledEdit1->setText(QStringLiteral("1000"));
    form.LabeledEdit2->setText(QStringLiteral("2"));
    form.ComboBox1->setCurrentIndex(3);
    form.UpDown1->setValue(30);
    ASSERT_NE(form.LabeledEdit4->text(), QStringLiteral("30"))
        << "the term box writes the locale's own digits";
    EXPECT_EQ(form.SpeedButton1Click(), TRunOutcome::Completed);
    EXPECT_EQ(rows, 30);
    EXPECT_TRUE(platform->Messages.isEmpty()) << platform->Messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, NativeDigitsTest,
                         ::testing::Values("ar_EG", "fa_IR", "bn_BD", "mr_IN", "ne_NP", "my_MM"),
                         [](const auto& info) { return std::string(info.param); });

// --- The schedule run with inputs that do not convert or compute. ---

class BadInputReport : public ReportRunFixture {
protected:
    // A refused run: the form comes forward first, then one message holding `inMessage`; no preview,
    // nothing open.
    void ExpectRefused(const char* inMessage) {
        ASSERT_EQ(Platform().Messages.size(), 1);
        EXPECT_TRUE(Platform().Messages[0].startsWith(QStringLiteral("The report could not be completed.")));
        EXPECT_TRUE(Platform().Messages[0].contains(QString::fromUtf8(inMessage)))
            << Platform().Messages[0].toStdString();
        EXPECT_EQ(Events(), QStringList({"form forward", "message"}));
        ExpectNothingOpen();
    }
};

struct RefusedRow {
    const char* name;
    TLoanFields fields;
    const char* inMessage;
};

void PrintTo(const RefusedRow& row, std::ostream* os) {
    *os << row.name;
}

class RefusedLoanTest : public BadInputReport, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedLoanTest, EndsTheRunWithAClearMessage) {
    EXPECT_FALSE(Run(GetParam().fields));
    ExpectRefused(GetParam().inMessage);
    EXPECT_TRUE(rows.empty()) << "refused before any row is written";
}

INSTANTIATE_TEST_SUITE_P(
    Loans, RefusedLoanTest,
    ::testing::Values(
        // 10^40 per cent does not fit a single, as an amount of 10^40 does not.
        RefusedRow{"InterestOverflowsSingle", Loan("100", "1" + QString(40, u'0'), "Mensual", "3"),
                   "is too large: values up to about"},
        // 3 x 10^38 per cent fits a single, but amount x rate (3 x 10^40) does not: the rows would read
        // INF and NAN.
        RefusedRow{"InterestOverflowsTheInstalment", Loan("10000", "3" + QString(38, u'0'), "Mensual", "3"),
                   "too large to compute"},
        // An amount just below the largest single at 100 % doubles in one payment: 6.8 x 10^38.
        RefusedRow{"AmountOverflowsWithItsInterest", Loan("34" + QString(37, u'0'), "100", "Anual", "1"),
                   "too large to compute"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInputReport, TermZeroReachingTheReportGivesThePageWithoutRows) {
    // The up-down and the command line never give 0; the report writes no row for it, as for any
    // count of payments that is not positive, and does not convert the interest.
    int previews = 0;
    Platform().OnShowPreview = [&](TTestPreviewWindow&) { ++previews; };
    EXPECT_TRUE(Run(Loan("1000", "not read", "Mensual", "0")));
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(Platform().Messages.isEmpty());
    ExpectNothingOpen();
}

TEST_F(BadInputReport, ATruncatedLogoEndsTheRunWithAClearMessage) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString path = logoDir.filePath(settings.LogoFileName);
    ASSERT_TRUE(logo.save(path, "BMP"));
    // Cut in its pixel rows: the headers still say 40 x 20.
    ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
    EXPECT_FALSE(Run(Loan("100", "1", "Mensual", "1")));
    ExpectRefused("logo");
    EXPECT_TRUE(Platform().Messages[0].contains(QStringLiteral("truncated")));
}

// --- Pictures that promise more than they hold: decoded within a bound, or refused before decoding. ---

// A bitmap whose headers promise 10000 x 10000 pixels, run-length coded in two bytes: "end of bitmap".
QByteArray PromisingBitmap() {
    QByteArray bmp(14 + 40 + 1024, '\0');
    uchar* b = reinterpret_cast<uchar*>(bmp.data());
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size() + 2), b + 2);
    qToLittleEndian<quint32>(quint32(bmp.size()), b + 10); // the pixels follow the palette
    qToLittleEndian<quint32>(40, b + 14);
    qToLittleEndian<qint32>(10000, b + 18);
    qToLittleEndian<qint32>(10000, b + 22);
    qToLittleEndian<quint16>(1, b + 26);
    qToLittleEndian<quint16>(8, b + 28);
    qToLittleEndian<quint32>(1, b + 30); // RLE8
    qToLittleEndian<quint32>(2, b + 34);
    return bmp + QByteArray("\0\1", 2);
}

struct PictureRow {
    const char* name;
    QByteArray (*make)();
    QSize size; // the natural size when it loads; empty when it is refused
    int frames; // images decoded
};

void PrintTo(const PictureRow& row, std::ostream* os) {
    *os << row.name;
}

class OversizedPictureTest : public ::testing::TestWithParam<PictureRow> {};

TEST_P(OversizedPictureTest, DecodesWithinTheBoundOrIsRefusedBeforeDecoding) {
    const QByteArray bytes = GetParam().make();
    ASSERT_FALSE(bytes.isEmpty());
    const TGraphicLoad load = LoadGraphicFromBytes(bytes, "bmp");
    if (GetParam().size.isEmpty()) {
        ASSERT_FALSE(load);
        EXPECT_TRUE(load.Error.contains(QStringLiteral("too large"))) << load.Error.toStdString();
        EXPECT_TRUE(load.Error.contains(QStringLiteral("64 megapixels"))) << load.Error.toStdString();
        return;
    }
    ASSERT_TRUE(load) << load.Error.toStdString();
    EXPECT_EQ(QSize(load.Graphic->Width(), load.Graphic->Height()), GetParam().size);
    EXPECT_EQ(load.Graphic->FrameCount(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OversizedPictureTest,
    ::testing::Values(
        // 25 megapixels once, not twenty times.
        PictureRow{"CraftedLogoOf20EntriesOnOne5000PixelPng", &vantrel::testing::CraftedLogo,
                   QSize(5000, 5000), 1},
        PictureRow{"IconOf65535EntriesOnOneImage",
                   [] {
                       return vantrel::testing::IconFile({vantrel::testing::IconBitmap(256, qRgb(200, 0, 0))},
                                                         QList<int>(65535, 0));
                   },
                   QSize(256, 256), 1},
        // 25 + 49 megapixels: each fits the bound, the two together do not.
        PictureRow{"IconWhoseFirstAndLargestImagesExceedTheBoundTogether",
                   [] {
                       return vantrel::testing::IconFile(
                           {vantrel::testing::MonoPng(5000, 5000), vantrel::testing::MonoPng(7000, 7000)},
                           {0, 1});
                   },
                   QSize(), 0},
        // 134.6 MB of 32-bit pixels, past Qt's default allocation limit of 128 MiB but within the bound.
        PictureRow{"ColourPngOf34Megapixels", [] { return vantrel::testing::ColourPng(5800, 5800); },
                   QSize(5800, 5800), 1},
        PictureRow{"PngOf81Megapixels", [] { return vantrel::testing::MonoPng(9000, 9000); }, QSize(), 0},
        PictureRow{"RunLengthBitmapPromising100Megapixels", &PromisingBitmap, QSize(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInputReport, ALogoBeyondThePictureBoundEndsTheRunWithAClearMessage) {
    QFile logo(logoDir.filePath(settings.LogoFileName));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write(PromisingBitmap());
    logo.close();
    EXPECT_FALSE(Run(Loan("100", "1", "Mensual", "1")));
    ExpectRefused("logo");
    EXPECT_TRUE(Platform().Messages[0].contains(QStringLiteral("too large")));
}

// --- Printing. ---

TEST_F(BadInputReport, CancelWhilePrintingEndsTheJobAndThePreviewGoesOnShowingItsPages) {
    // The automatic paging demonstration has three pages; the user cancels once page 1 has printed.
    bool cancelled = false;
    QStringList jobLog, pageTwoAfterwards;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        Log().clear();
        Platform().OnPump = [&] {
            if (cancelled || !Platform().TestPrinter.Printing()) return;
            cancelled = true;
            Platform().ConfirmAnswers = {true};
            ASSERT_NE(ActivePrintObject, nullptr);
            ActivePrintObject->OnCancelPrint();
        };
        window.Prn->PrintFromPreview();
        Platform().OnPump = nullptr;
        jobLog = JobLog(Log());

        // The preview is still open: its next page is drawn as before.
        Log().clear();
        window.Page().Logging = true;
        window.Prn->SetPrnPrinter(&window.Page());
        window.Prn->PrintPage(*window.Prn->ReportPages()->Get(2), 2);
        window.Page().Logging = false;
        pageTwoAfterwards = TextsDrawn(Log());
    };
    EXPECT_TRUE(Run({}, kReportAutoPaging));

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(jobLog, QStringList({"Printer.BeginDoc 'Print Preview Test'", "Printer.EndDoc"}))
        << "page 1 printed, no sheet started for the pages not coming";
    EXPECT_EQ(Platform().Messages, QStringList({BeforePrintText(), AfterPrintText()}))
        << "the job ended with its pages, so AfterPrint ran";
    EXPECT_TRUE(pageTwoAfterwards.contains(QStringLiteral("Text printed using a 0.25\" tab setting...")))
        << pageTwoAfterwards.join(u'|').toStdString();
    EXPECT_TRUE(pageTwoAfterwards.contains(QStringLiteral("Page 2 of 3")));
    ExpectNothingOpen();
}

TEST_F(BadInputReport, APageNumberTextWithPrintfDirectivesIsRefusedAndTheRestOfThePageIsDrawn) {
    // The page-number text is the user's, never a format string for printf: it is refused while the run
    // records, so the page keeps no page number and the preview and the printer draw the rest.
    QStringList previewTexts;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        Log().clear();
        window.Page().Logging = true;
        window.Prn->SetPrnPrinter(&window.Page());
        window.Prn->PrintPage(*window.Prn->ReportPages()->Get(1), 1);
        window.Page().Logging = false;
        previewTexts = TextsDrawn(Log());
        window.Prn->PrintFromPreview();
    };
    prn->BeforePrint = nullptr;
    prn->AfterPrint = nullptr;
    prn->Start();
    prn->SetPageNumberInformation(10.0f, QStringLiteral("%s%n%x"), 1, true, QStringLiteral("Arial"), 10, 0);
    prn->WriteLine(1.0f, 2.0f, QStringLiteral("body"));
    prn->Quit();

    EXPECT_EQ(Platform().Messages, QStringList({"Error in page number formatting."}));
    EXPECT_EQ(previewTexts, QStringList({"body"}));
    EXPECT_EQ(JobLog(Log()), QStringList({"Printer.BeginDoc 'Print Preview Test'", "Printer.EndDoc"}));
    EXPECT_EQ(TextsDrawn(Log()), QStringList({"body", "body"})) << "the preview's page, then the printed one";
    ExpectNothingOpen();
}

// --- A PDF file that cannot be written, as the command line prints it. ---

TEST(BadInputPdf, AnUnwritablePathIsToldWithItsReasonAndTheNextRunWorks) {
    QTemporaryDir dir;
    TQtPlatform platform;
    platform.SetInteractive(false);
    platform.QtPrinter().SelectPdfOutput();
    auto result = std::make_shared<TPageExportResult>();
    TPageExportRequest request{QString(), 0, true};
    platform.SetPreviewFactory([&] { return std::make_unique<TPageExportWindow>(96, request, result); });
    TKpPrintObject prn(&platform);
    ApplyStoredProperties(prn);
    prn.ShowProgress = false;
    prn.ShowPrintDialog = false;
    prn.BeforePrint = nullptr;
    prn.AfterPrint = nullptr;
    TAppSettings settings;

    // A folder that does not exist: QPdfWriter cannot open the file.
    const QString bad = QDir(dir.path()).filePath(QStringLiteral("missing/out.pdf"));
    platform.QtPrinter().SetPdfFile(bad);
    EXPECT_TRUE(RunReport(prn, settings, Loan("10000", "2", "Mensual", "12")));
    EXPECT_TRUE(result->Shown);
    EXPECT_TRUE(result->Error.contains(QStringLiteral("Cannot write the PDF file")))
        << result->Error.toStdString();
    EXPECT_TRUE(result->Error.contains(bad)) << "the path is named";
    EXPECT_FALSE(QFileInfo::exists(bad));
    EXPECT_FALSE(prn.PrintingStatus());
    EXPECT_EQ(prn.ReportPages(), nullptr);
    EXPECT_FALSE(platform.Printer().Printing()) << "no job left open";

    // Nothing of the failed run is in the way of the next one.
    *result = TPageExportResult{};
    const QString good = QDir(dir.path()).filePath(QStringLiteral("out.pdf"));
    platform.QtPrinter().SetPdfFile(good);
    EXPECT_TRUE(RunReport(prn, settings, Loan("10000", "2", "Mensual", "12")));
    EXPECT_TRUE(result->Error.isEmpty()) << result->Error.toStdString();
    EXPECT_GT(QFileInfo(good).size(), 0);
}

} // namespace
