// SPDX-License-Identifier: MIT
// Page replay and printing: record-then-replay equals direct drawing, page numbers rewritten at replay,
// failing commands, and the print job with its dialog, events, progress and cancelling.
#include "support/fixtures.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>

#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <set>
#include <stdexcept>

using namespace vantrel;
using vantrel::testing::JobLog;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;
using vantrel::testing::TextsDrawn;

namespace {

QStringList LinesStartingWith(const QStringList& log, const QString& prefix) {
    QStringList lines;
    for (const QString& line : log)
        if (line.startsWith(prefix)) lines << line;
    return lines;
}

// One call of every operation that records, so that every kind a page can hold is on the page. The
// header, footer and page number are written by Quit in a recorded run; a direct run writes them itself.
void DrawEveryKind(TKpPrintObject& prn, const TImage& picture, bool direct) {
    const TFont small{QStringLiteral("Arial"), 8, fsItalic, clMaroon};
    prn.SetMargins(0.5f, 10.5f, 0.5f, 8.0f);
    prn.SetDetailTopBottom(1.5f, 9.5f);
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 12, fsBold);
    prn.SetFontColor(clNavy);
    prn.SetHeaderDimensions(0.5f, 0.5f, 8.0f, 1.25f, true, 2, 0xC0);
    prn.SetHeaderInfo(1, 0.75f, QStringLiteral("Header line"), 1, small);
    prn.SetFooterDimensions(0.5f, 9.75f, 8.0f, 10.25f, true, 1, 0);
    prn.SetFooterInfo(1, 10.0f, QStringLiteral("Footer line"), 2, small);
    prn.SetPageNumberInfo(10.4f, QStringLiteral("Folio"), 1, true, small);
    prn.PrintPageNumbers = true;
    prn.CreateColumn(1, 1.0f, 2.5f);
    prn.SetTopOfPage();
    prn.WriteLine(1.0f, -1.0f, QStringLiteral("first line"));
    prn.NextLine();
    prn.SetTab(0.25f);
    prn.WriteLine(-1.0f, -2.0f, QStringLiteral("tabbed on"));
    prn.SetTab(0.0f);
    prn.SaveCurrentY();
    prn.SetYPosition(4.0f);
    prn.WriteLine(1.0f, -2.0f, QStringLiteral("at four inches"));
    prn.RestoreCurrentY();
    prn.WriteLine(2.0f, -1.0f, QStringLiteral("back where we were"));
    prn.SetAutoPaging(true);
    prn.SetAutoPaging(false);
    prn.SetLineWidth(3);
    prn.DrawLine(1.0f, 4.5f, 7.0f, 4.5f, 2);
    prn.SetBrushColor(clYellow);
    prn.SetBrushStyle(bsSolid);
    prn.SetPenColor(clRed);
    prn.SetPenStyle(psDash);
    prn.SetPenMode(pmCopy);
    prn.MoveTo(100, 480);
    prn.LineTo(300, 500);
    prn.Ellipse(100, 520, 200, 580);
    prn.FillRect(220, 520, 300, 580);
    prn.FrameRect(320, 520, 400, 580);
    prn.FloodFill(150, 550, clRed, fsBorder);
    prn.Arc(420, 520, 500, 600, 500, 560, 420, 560);
    prn.Pie(520, 520, 600, 600, 600, 560, 520, 560);
    const float line[] = {100, 620, 150, 640, 200, 620};
    prn.PolyLine(line);
    const float triangle[] = {300, 620, 350, 680, 250, 680};
    prn.Polygon(triangle);
    prn.PrintGraphic(1.0f, 7.5f, 1.0f, 0.5f, picture);
    // Links, bookmarks and the structure of a tagged run (a heading, a row of column texts, a figure).
    prn.AddBookmark(QStringLiteral("Mark"), 1);
    prn.AddLink(1.0f, 8.0f, 2.0f, 0.25f, QStringLiteral("https://vantrel.example/"));
    prn.SetHeadingLevel(2);
    prn.WriteLine(1.0f, -1.0f, QStringLiteral("a heading"));
    prn.SetHeadingLevel(0);
    prn.WriteLineColumn(1, -1.0f, QStringLiteral("a cell"));
    prn.SetGraphicAltText(QStringLiteral("described"));
    prn.PrintGraphic(3.0f, 7.5f, 1.0f, 0.5f, picture);
    if (direct) {
        prn.WriteHeader();
        prn.WriteFooter();
        prn.WritePageNumber();
    } else {
        // No operation records the orientation command; it has no drawing effect of its own.
        prn.ReportPages()->StoreOrient(poPortrait);
    }
}

// Every kind that a page can hold (the kinds no class carries are never stored).
std::set<QString> StorableKinds() {
    std::set<QString> kinds;
#define VANTREL_STORABLE(ord, name, cls)                                                                     \
    if (!std::is_same_v<cls, TKpNoCommand>) kinds.insert(QStringLiteral(#name));
    VANTREL_COMMAND_KINDS(VANTREL_STORABLE)
#undef VANTREL_STORABLE
    return kinds;
}

class ReplayTest : public PrintFixture {
protected:
    // Line widths count printer pixels and the preview scales them by its page width over the printer's;
    // a printer of the screen's resolution without gutters makes that ratio 1, so a direct run and a
    // replay on the preview must agree to the pixel.
    void UseScreenSizedPrinter() { Platform().TestPrinter.Configure(96, 816, 1056, 0, 0, 816, 1056); }

    // Replays page `number` of the finished run onto `canvas`, as the preview does.
    void ReplayOnto(TCanvas& canvas, int number, int iPage = 0) {
        prn->SetPrnPrinter(&canvas);
        prn->SetScale(1.0f);
        prn->PrintPage(*prn->ReportPages()->Get(number), iPage ? iPage : number);
    }

    // Records `pages` pages ("body 1", "body 2", ...), then calls `whilePreviewing` with the run finished
    // and the preview up.
    void RecordThenPreview(int pages, const std::function<void()>& whilePreviewing) {
        prn->Preview = true;
        Platform().OnShowPreview = [&](TTestPreviewWindow&) { whilePreviewing(); };
        StartRecording();
        WriteBodies(pages);
        prn->Quit();
    }

    void WriteBodies(int pages) {
        for (int i = 1; i <= pages; ++i) {
            if (i > 1) prn->NewPage();
            prn->WriteLine(1.0f, 2.0f, QStringLiteral("body %1").arg(i));
        }
    }

    // Records `pages` pages and prints them from Quit (Preview off).
    void RecordThenPrint(int pages) {
        prn->Preview = false;
        prn->Title = QStringLiteral("Replay test");
        StartRecording();
        WriteBodies(pages);
        Log().clear();
        prn->Quit();
    }

    QStringList BodiesPrinted() { return TextsDrawn(Log()).filter(QRegularExpression("^body ")); }

    TImage Picture() {
        return TImage::FromGraphic(std::make_unique<TTestGraphic>(TGraphicKind::Bitmap, 40, 20));
    }
};

TEST_F(ReplayTest, RecordThenReplayDrawsWhatDirectDrawingDraws) {
    UseScreenSizedPrinter();
    prn->PdfTagged = true; // so the structure's kinds are recorded and replayed too
    TTestCanvas direct(96, 96);
    prn->SetPrinterCanvas(&direct);
    prn->Start();
    DrawEveryKind(*prn, Picture(), true);
    prn->Quit();
    ASSERT_FALSE(direct.Log->Lines.isEmpty());

    TTestCanvas replayed(96, 96);
    prn->Preview = true;
    Platform().OnShowPreview = [&](TTestPreviewWindow&) {
        const QStringList kinds = KindNames(Page(1));
        const std::set<QString> stored(kinds.begin(), kinds.end());
        EXPECT_EQ(stored, StorableKinds()) << "the page holds every kind a page can hold";
        ReplayOnto(replayed, 1);
    };
    StartRecording();
    DrawEveryKind(*prn, Picture(), false);
    prn->Quit();

    EXPECT_EQ(replayed.Log->Lines, direct.Log->Lines);
    EXPECT_TRUE(Platform().Messages.isEmpty()) << Platform().Messages.join("; ").toStdString();
}

// A test platform whose preview page is a Qt image, so that a run records with the text metrics of the
// Qt canvas it is replayed on; showing the preview runs OnShow.
class QtPagePlatform : public TTestPlatform {
public:
    class Preview : public TQtImagePreview {
    public:
        Preview(int ppi, std::function<void()>& onShow) : TQtImagePreview(ppi), onShow_(onShow) {}
        void ShowModal() override {
            if (onShow_) onShow_();
        }
        // The test stands in for a window that shows the pages.
        bool ShowsPages() const override { return true; }

    private:
        std::function<void()>& onShow_;
    };
    std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() override {
        return std::make_unique<Preview>(ScreenPpi, OnShow);
    }
    std::function<void()> OnShow;
};

TEST(ReplayPixels, RecordThenReplayPaintsThePixelsDirectDrawingPaints) {
    QtPagePlatform platform;
    platform.TestPrinter.Configure(96, 816, 1056, 0, 0, 816, 1056); // as UseScreenSizedPrinter
    TKpPrintObject prn(&platform);
    prn.ShowProgress = false;
    QImage pixels(24, 12, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    const TImage picture = TImage::FromGraphic(TQtGraphic::FromImage(pixels));
    const int width = 816, height = 1056; // Letter at 96 pixels per inch

    TQtImagePage direct(width, height, 96);
    prn.SetPrinterCanvas(&direct.Canvas());
    prn.Start();
    DrawEveryKind(prn, picture, true);
    prn.Quit();
    direct.Canvas().EndPainting();

    TQtImagePage replayed(width, height, 96);
    prn.Preview = true;
    platform.OnShow = [&] {
        prn.SetPrnPrinter(&replayed.Canvas());
        prn.SetScale(1.0f);
        prn.PrintPage(*prn.ReportPages()->Get(1), 1);
    };
    prn.Start();
    DrawEveryKind(prn, picture, false);
    prn.Quit();
    replayed.Canvas().EndPainting();

    QImage blank(width, height, direct.Image().format());
    blank.fill(Qt::white);
    ASSERT_NE(direct.Image(), blank) << "something was drawn";
    EXPECT_EQ(replayed.Image(), direct.Image());
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join("; ").toStdString();
}

// Every zoom draws the same page, only scaled: texts low on the page (a footer line, the page number)
// stay where the scale puts them, and one below the sheet is held at the scaled sheet's bottom edge.
TEST_F(ReplayTest, TextsLowOnThePageKeepTheirPlaceAtEveryZoom) {
    const TFont small{QStringLiteral("Arial"), 8, 0, clBlack};
    TTestCanvas canvas(96, 96);
    QMap<QString, QList<int>> drawnAt; // each text's Y at each zoom
    const float scales[] = {0.52f, 1.0f, 1.25f, 2.0f};
    prn->Preview = true;
    prn->PrintPageNumbers = true;
    Platform().OnShowPreview = [&](TTestPreviewWindow&) {
        static const QRegularExpression textOut(QStringLiteral("^TextOut -?\\d+,(-?\\d+) '(.*)' font="));
        for (const float scale : scales) {
            canvas.Log->Clear();
            prn->SetPrnPrinter(&canvas);
            prn->SetScale(scale);
            prn->PrintPage(*prn->ReportPages()->Get(1), 1);
            for (const QString& line : canvas.Log->Lines)
                if (const auto match = textOut.match(line); match.hasMatch())
                    drawnAt[match.captured(2)] << match.captured(1).toInt();
        }
    };
    StartRecording();
    prn->SetFooterDimensions(0.5f, 10.0f, 8.0f, 10.5f, true, 1, 0);
    prn->SetFooterInfo(1, 10.25f, QStringLiteral("Footer line"), 1, small);
    prn->SetPageNumberInfo(10.5f, QStringLiteral("Page %d"), 1, true, small);
    prn->WriteLine(1.0f, 12.0f, QStringLiteral("below the sheet"));
    prn->Quit();

    // 10.25 and 10.5 inches at 96 pixels per inch, times the scale (0.52 as a single lies a hair under);
    // the sheet is 1056 pixels high.
    EXPECT_EQ(drawnAt.value("Footer line"), QList<int>({511, 984, 1230, 1968}));
    EXPECT_EQ(drawnAt.value("Page 1 of 1"), QList<int>({524, 1008, 1260, 2016}));
    EXPECT_EQ(drawnAt.value("below the sheet"), QList<int>({549, 1056, 1320, 2112}));
}

struct PageNumberRow {
    const char* name;
    Word alignment;
    bool total;
    const char* expected;
};

class ReplayPageNumberTest : public ReplayTest, public ::testing::WithParamInterface<PageNumberRow> {};

// Recorded as "Page 1 of n" while the run grew; replay writes the page's own number and the final total.
TEST_P(ReplayPageNumberTest, PageThreeOfSevenReadsItsOwnNumber) {
    const PageNumberRow row = GetParam();
    TTestCanvas canvas(96, 96);
    prn->Preview = true;
    prn->PrintPageNumbers = true;
    Platform().OnShowPreview = [&](TTestPreviewWindow&) { ReplayOnto(canvas, 3); };
    StartRecording();
    prn->SetPageNumberInformation(10.0f, QStringLiteral("Page %d"), row.alignment, row.total, "Arial", 10, 0);
    WriteBodies(7);
    prn->Quit();

    EXPECT_EQ(TextsDrawn(canvas.Log->Lines), QStringList({"body 3", row.expected}));
    EXPECT_TRUE(Platform().Messages.isEmpty()) << Platform().Messages.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Alignments, ReplayPageNumberTest,
                         ::testing::Values(
                             // Left: the group is commMeasure commSetY commMeasure commText.
                             PageNumberRow{"LeftWithTotal", 0, true, "Page 3 of 7"},
                             // Centred and right-aligned groups open with a commTab.
                             PageNumberRow{"CentredWithoutTotal", 1, false, "Page 3"},
                             PageNumberRow{"RightWithTotal", 2, true, "Page 3 of 7"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, UnformattablePageNumberTextFailsTheGroupAndTheRestOfThePageIsDrawn) {
    TTestCanvas canvas(96, 96);
    TKpPageList page;
    page.Add(std::make_unique<TKpPrintCommand>(commWritePage));
    page.Add(std::make_unique<TKpMeasure>(mtInches));
    page.Add(std::make_unique<TKpSetY>(10.0f));
    page.Add(std::make_unique<TKpMeasure>(mtInches));
    page.Add(std::make_unique<TKpText>(1.0f, 10.0f, QStringLiteral("Page 1"), clWhite));
    page.Add(std::make_unique<TKpText>(1.0f, 2.0f, QStringLiteral("after"), clWhite));
    RecordThenPreview(1, [&] {
        // %s would read a string argument that is not there.
        prn->SetPageNumberInformation(10.0f, QStringLiteral("Page %s"), 0, false, "Arial", 10, 0);
        prn->SetPrnPrinter(&canvas);
        prn->PrintPage(page, 1);
    });

    EXPECT_EQ(Platform().Messages, QStringList({"Error writing page number information."}));
    EXPECT_EQ(TextsDrawn(canvas.Log->Lines), QStringList({"after"})) << "the recorded number is not written";
}

struct FailingKindRow {
    const char* name;
    CommandSet kind;
    const char* message;
};

class ReplayFailureTest : public ReplayTest, public ::testing::WithParamInterface<FailingKindRow> {};

// A plain command stored under a kind whose class carries data cannot be read: the action fails with the
// kind's own message, letter for letter, and the commands after it are still drawn.
TEST_P(ReplayFailureTest, FailingCommandShowsItsMessageAndTheRestOfThePageIsDrawn) {
    const FailingKindRow row = GetParam();
    TTestCanvas canvas(96, 96);
    TKpPageList page;
    page.Add(std::make_unique<TKpText>(1.0f, 1.0f, QStringLiteral("before"), clWhite));
    page.Add(std::make_unique<TKpPrintCommand>(row.kind));
    page.Add(std::make_unique<TKpText>(1.0f, 2.0f, QStringLiteral("after"), clWhite));
    RecordThenPreview(1, [&] {
        prn->SetPrnPrinter(&canvas);
        prn->SetScale(1.0f);
        prn->PrintPage(page, 1);
    });

    EXPECT_EQ(Platform().Messages, QStringList({row.message}));
    EXPECT_EQ(TextsDrawn(canvas.Log->Lines), QStringList({"before", "after"}));
}

INSTANTIATE_TEST_SUITE_P(
    MessageTable, ReplayFailureTest,
    ::testing::Values(FailingKindRow{"Line", commLine, "Error in Line Drawing command."},
                      FailingKindRow{"Graphic", commGraphic, "Error in Graphics Drawing routine."},
                      FailingKindRow{"DetailArea", commDetailArea,
                                     "Error in Setting Detail Top/Bottom settings."},
                      // No full stop: the program's own text.
                      FailingKindRow{"Font", commFont, "Error in Changing Font information"},
                      FailingKindRow{"FooterDim", commFooterDim, "Error in Setting Footer Dimensions."},
                      FailingKindRow{"FooterInf", commFooterInf, "Error in Setting Footer Information."},
                      FailingKindRow{"HeaderDim", commHeaderDim, "Error in Setting Header Dimensions."},
                      FailingKindRow{"HeaderInf", commHeaderInf, "Error in Setting Header Information."},
                      FailingKindRow{"LineWidth", commLineWidth, "Error in Setting Line Width."},
                      FailingKindRow{"Margins", commMargins, "Error in Setting Margins."},
                      FailingKindRow{"Orient", commOrient, "Error in Setting Page Orientation."},
                      FailingKindRow{"PageNumber", commPageNumber, "Error Setting Page Number Information."},
                      FailingKindRow{"Tab", commTab, "Error Setting Tab."},
                      FailingKindRow{"SetY", commSetY, "Error Setting Vertical Position."},
                      FailingKindRow{"Text", commText, "Error Writing Line of Text."},
                      FailingKindRow{"Column", commColumn, "Error Creating Column Setting."},
                      FailingKindRow{"FColor", commFColor, "Error in Font Color change."},
                      FailingKindRow{"BColor", commBColor, "Error in Brush Color change."},
                      FailingKindRow{"PColor", commPColor, "Error in Pen Color change."},
                      FailingKindRow{"MoveTo", commMoveTo, "Error in MoveTo command."},
                      FailingKindRow{"LineTo", commLineTo, "Error in LineTo command."},
                      FailingKindRow{"Ellipse", commEllipse, "Error in Ellipse command."},
                      FailingKindRow{"BrushStyle", commBrushStyle, "Error Setting Brush Style."},
                      FailingKindRow{"FloodFill", commFloodFill, "Error in FloodFill command."},
                      FailingKindRow{"FillRect", commFillRect, "Error in FillRect command."},
                      FailingKindRow{"FrameRect", commFrameRect, "Error in FrameRect command."},
                      FailingKindRow{"Arc", commArc, "Error in Arc command."},
                      FailingKindRow{"Pie", commPie, "Error in Pie command."},
                      FailingKindRow{"PolyLine", commPolyLine, "Error in PolyLine command."},
                      FailingKindRow{"Polygon", commPolygon, "Error in Polygon command."},
                      // Lower case, unlike "Error Setting Tab.": the program's own text.
                      FailingKindRow{"PStyle", commPStyle, "Error setting pen style."},
                      FailingKindRow{"PMode", commPMode, "Error setting pen mode."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, MalformedPageNumberGroupIsReportedOnceAndWhatItConsumedIsNotReplayed) {
    TTestCanvas canvas(96, 96);
    TKpPageList page;
    page.Add(std::make_unique<TKpPrintCommand>(commWritePage));
    page.Add(std::make_unique<TKpMeasure>(mtInches));
    page.Add(std::make_unique<TKpSetY>(3.0f));
    // Where the group's text should be, a plain command: the group fails on it and has taken it, so the
    // main loop does not replay it (which would show "Error Writing Line of Text." as well).
    page.Add(std::make_unique<TKpPrintCommand>(commText));
    page.Add(std::make_unique<TKpText>(1.0f, 2.0f, QStringLiteral("after"), clWhite));
    page.Add(std::make_unique<TKpPrintCommand>(commWritePage)); // the page ends inside this group
    RecordThenPreview(1, [&] {
        prn->SetPrnPrinter(&canvas);
        prn->PrintPage(page, 1);
    });

    EXPECT_EQ(Platform().Messages, QStringList({"Error writing page number information.",
                                                "Error writing page number information."}));
    EXPECT_EQ(TextsDrawn(canvas.Log->Lines), QStringList({"after"}));
}

TEST_F(ReplayTest, TextReplaysOnItsRecordedBrushAndLeavesTheCanvasBrush) {
    TTestCanvas canvas(96, 96);
    TKpPageList page;
    page.Add(std::make_unique<TKpText>(1.0f, 1.0f, QStringLiteral("on yellow"), clYellow));
    RecordThenPreview(1, [&] {
        prn->SetPrnPrinter(&canvas);
        canvas.Brush.Color = clLime;
        prn->PrintPage(page, 1);
    });
    const QStringList drawn = LinesStartingWith(canvas.Log->Lines, "TextOut");
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_TRUE(drawn[0].contains("brush=" + ColorText(clYellow))) << drawn[0].toStdString();
    EXPECT_EQ(canvas.Brush.Color, clLime);
}

TEST_F(ReplayTest, KindsWithoutAReplayActionChangeNothing) {
    TTestCanvas canvas(96, 96);
    TKpPages store;
    store.NewPage();
    store.StoreMeasure(mtPixels);
    store.StoreGeneral(commGraphicFile);
    store.StoreGeneral(commSetPrint);
    store.StoreGeneral(commGetPrint);
    store.StoreGeneral(commSizeLetter);
    store.StoreGeneral(commSizeLegal);
    store.Add(std::make_unique<TKpPrintCommand>(commNewPage));
    store.Add(std::make_unique<TKpPrintCommand>(commMeasure)); // malformed, but never acted on
    RecordThenPreview(1, [&] {
        prn->SetPrnPrinter(&canvas);
        prn->PrintPage(*store.Get(1), 1);
        EXPECT_EQ(prn->Measurement, mtInches) << "a commMeasure by itself is not applied";
    });
    EXPECT_TRUE(canvas.Log->Lines.isEmpty());
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

// Regression: replaying the page being recorded appended every replayed command to that same page.
TEST_F(ReplayTest, ReplayWhileRecordingRecordsNothing) {
    StartRecording();
    WriteBodies(1);
    const int before = Page(1).Count();
    prn->PrintPage(Page(1), 1);
    EXPECT_EQ(Page(1).Count(), before);
    EXPECT_TRUE(prn->IsDryRun()) << "recording goes on afterwards";
    prn->Abort();
}

TEST_F(ReplayTest, PagesTwoToFourOfFivePrintAsOneJobWithTheBarAtThirds) {
    prn->ShowProgress = true;
    Platform().DialogAnswerAll = false;
    Platform().DialogAnswer.FromPage = 2;
    Platform().DialogAnswer.ToPage = 4;
    RecordThenPrint(5);

    EXPECT_EQ(BodiesPrinted(), QStringList({"body 2", "body 3", "body 4"}));
    EXPECT_EQ(JobLog(Log()), QStringList({"Printer.BeginDoc 'Replay test'", "Printer.NewPage 2",
                                          "Printer.NewPage 3", "Printer.EndDoc"}));
    // 100/3 as a Single is 33.33333; the sums 33.33, 66.67 and 100.0 round to 33, 67, 100; then 100 again.
    EXPECT_EQ(Platform().BarHistory, QList<int>({0, 33, 67, 100, 100}));
    EXPECT_EQ(Platform().ProgressCreated, 2) << "the recording window, then the printing window";
    EXPECT_EQ(Platform().ProgressDestroyed, 2);
}

TEST_F(ReplayTest, PrintingWindowAlwaysHasCancelAndSitsOverTheMainWindow) {
    prn->ShowProgress = true;
    prn->ShowCancelBtn = false;
    prn->ProgressFormColor = clAqua;
    bool checked = false;
    prn->OnFirstPage = [&](TKpPrintObject* sender) {
        TTestProgressWindow* window = Platform().LiveProgress;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->CancelVisible);
        EXPECT_TRUE(window->PlacedOverMain);
        EXPECT_TRUE(window->Visible);
        EXPECT_EQ(window->DisplayText, "Printing Report.......");
        EXPECT_EQ(window->Max(), 100) << "the recording window's maximum is not applied";
        EXPECT_EQ(window->PanelColor, TColor{0}) << "nor its colours";
        EXPECT_EQ(ActivePrintObject, sender);
        EXPECT_TRUE(sender->IsPrintingNow());
        EXPECT_FALSE(sender->IsPreviewMode());
        checked = true;
    };
    RecordThenPrint(2);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Platform().LiveProgress, nullptr);
}

TEST_F(ReplayTest, OnePageGoesToOneHundredWithoutANewPage) {
    prn->ShowProgress = true;
    RecordThenPrint(1);
    EXPECT_EQ(JobLog(Log()), QStringList({"Printer.BeginDoc 'Replay test'", "Printer.EndDoc"}));
    EXPECT_EQ(Platform().BarHistory, QList<int>({0, 100, 100}));
}

TEST_F(ReplayTest, CancelAfterPageTwoOfFiveEndsTheJobWithThePagesSent) {
    prn->ShowProgress = true;
    QStringList events;
    prn->BeforePrint = [&](TKpPrintObject*) { events << "BeforePrint"; };
    prn->OnFirstPage = [&](TKpPrintObject*) { events << "OnFirstPage"; };
    prn->OnLastPage = [&](TKpPrintObject*) { events << "OnLastPage"; };
    prn->AfterPrint = [&](TKpPrintObject*) { events << "AfterPrint"; };
    prn->OnCancel = [&](TKpPrintObject*) { events << "OnCancel"; };
    bool cancelled = false;
    Platform().OnPump = [&] {
        // The user clicks Cancel once page 2 has gone to the printer, and confirms.
        if (cancelled || !BodiesPrinted().contains("body 2")) return;
        cancelled = true;
        Platform().ConfirmAnswers = {true};
        ActivePrintObject->OnCancelPrint();
    };
    RecordThenPrint(5);

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(BodiesPrinted(), QStringList({"body 1", "body 2"}));
    // No sheet is started for a page that is not coming.
    EXPECT_EQ(JobLog(Log()),
              QStringList({"Printer.BeginDoc 'Replay test'", "Printer.NewPage 2", "Printer.EndDoc"}));
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnFirstPage", "OnLastPage", "AfterPrint"}))
        << "OnCancel does not fire while recorded pages print";
    EXPECT_EQ(Platform().BarHistory.last(), 100);
}

// Regression: a print into a file that was stopped ended like one on paper, and its first pages took
// the old file's place as if they were the report. Abandoned, the file keeps what it held.
TEST_F(ReplayTest, CancelOfAPrintIntoAFileAbandonsTheJob) {
    prn->ShowProgress = true;
    Platform().TestPrinter.OutputFile = QStringLiteral("/somewhere/report.pdf");
    QStringList events;
    prn->OnLastPage = [&](TKpPrintObject*) { events << "OnLastPage"; };
    prn->AfterPrint = [&](TKpPrintObject*) { events << "AfterPrint"; };
    bool cancelled = false;
    Platform().OnPump = [&] {
        if (cancelled || !BodiesPrinted().contains("body 2")) return;
        cancelled = true;
        Platform().ConfirmAnswers = {true};
        ActivePrintObject->OnCancelPrint();
    };
    RecordThenPrint(5);

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(JobLog(Log()),
              QStringList({"Printer.BeginDoc 'Replay test'", "Printer.NewPage 2", "Printer.Abort"}));
    EXPECT_EQ(Platform().TestPrinter.EndedJobs(), 0);
    EXPECT_EQ(Platform().TestPrinter.AbortedJobs(), 1) << "the preview tells that the print was stopped";
    EXPECT_EQ(events, QStringList({"OnLastPage"})) << "AfterPrint does not fire for an aborted job";
}

TEST_F(ReplayTest, WithoutThePrintDialogAllPagesPrint) {
    prn->ShowPrintDialog = false;
    Platform().DialogCancels = true; // would stop the print, were the dialog shown
    RecordThenPrint(3);
    EXPECT_EQ(BodiesPrinted(), QStringList({"body 1", "body 2", "body 3"}));
    EXPECT_EQ(Platform().LastDialog.MaxPage, TPrintDialogRequest{}.MaxPage) << "no dialog was asked";
}

TEST_F(ReplayTest, DialogOffersOneToPageCount) {
    RecordThenPrint(4);
    EXPECT_EQ(Platform().LastDialog.MinPage, 1);
    EXPECT_EQ(Platform().LastDialog.MaxPage, 4);
    EXPECT_EQ(Platform().LastDialog.FromPage, 1);
    EXPECT_EQ(Platform().LastDialog.ToPage, 4);
}

TEST_F(ReplayTest, CancelledDialogPrintsNothingAndFiresNothing) {
    prn->ShowProgress = true;
    bool fired = false;
    prn->BeforePrint = [&](TKpPrintObject*) { fired = true; };
    Platform().DialogCancels = true;
    RecordThenPrint(2);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(JobLog(Log()).isEmpty());
    EXPECT_EQ(Platform().ProgressCreated, 1) << "only the recording window";
}

TEST_F(ReplayTest, RangeBeyondTheReportIsRefusedBeforeTheJobStarts) {
    Platform().DialogAnswerAll = false;
    Platform().DialogAnswer.FromPage = 2;
    Platform().DialogAnswer.ToPage = 9;
    RecordThenPrint(3);
    EXPECT_TRUE(JobLog(Log()).isEmpty());
    EXPECT_EQ(Platform().Messages, QStringList({"Error showing/printing final report."}));
}

// The dialog of a platform whose user turns the page to landscape and picks another paper.
class LandscapeDialogPlatform : public TTestPlatform {
public:
    bool ExecutePrintDialog(TPrintDialogRequest& request) override {
        TestPrinter.DevMode.Orientation = DMORIENT_LANDSCAPE;
        TestPrinter.DevMode.PaperSize = 9;
        return TTestPlatform::ExecutePrintDialog(request);
    }
};

TEST(ReplayDialog, OrientationFollowsTheDialogWhileThePaperStaysTheRuns) {
    LandscapeDialogPlatform platform;
    TKpPrintObject prn(&platform);
    prn.ShowProgress = false;
    prn.PaperSize = PAPER_LEGAL;
    std::optional<TPrinterOrientation> orientation;
    std::optional<TDevMode> printerMode;
    prn.BeforePrint = [&](TKpPrintObject* sender) {
        orientation = sender->Orientation;
        printerMode = platform.TestPrinter.DevMode;
    };
    prn.Start();
    prn.Quit();
    ASSERT_TRUE(orientation && printerMode);
    EXPECT_EQ(*orientation, poLandscape);
    EXPECT_EQ(printerMode->Orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(printerMode->PaperSize, PaperSizeTable[PAPER_LEGAL].Code);
}

TEST_F(ReplayTest, FailingEventHandlerAbortsTheJobAndRestoresTheFlags) {
    prn->ShowProgress = true;
    bool afterPrint = false;
    prn->AfterPrint = [&](TKpPrintObject*) { afterPrint = true; };
    prn->OnFirstPage = [](TKpPrintObject*) { throw std::runtime_error("handler failed"); };
    TCanvas* previewCanvas = nullptr;
    prn->Title = QStringLiteral("Replay test");
    RecordThenPreview(2, [&] {
        previewCanvas = prn->TheCanvas;
        prn->ShowPrintDialog = false;
        Log().clear();
        EXPECT_THROW(prn->PrintFromPreview(), std::runtime_error);
        EXPECT_FALSE(prn->IsPrintingNow());
        EXPECT_TRUE(prn->IsPreviewMode());
        EXPECT_EQ(prn->TheCanvas, previewCanvas);
        EXPECT_EQ(Platform().LiveProgress, nullptr);
        EXPECT_FALSE(Platform().TestPrinter.Printing());
    });
    EXPECT_EQ(JobLog(Log()), QStringList({"Printer.BeginDoc 'Replay test'", "Printer.Abort"}));
    EXPECT_FALSE(afterPrint);
}

TEST_F(ReplayTest, PrinterThatCannotStartAJobGivesAClearError) {
    Platform().TestPrinter.FailBeginDoc = true;
    RecordThenPreview(1, [&] {
        prn->ShowPrintDialog = false;
        try {
            prn->PrintFromPreview();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "The print job on \"test-printer\" could not be started: printer refused the job");
        }
        EXPECT_FALSE(prn->IsPrintingNow());
        EXPECT_TRUE(prn->IsPreviewMode());
    });
    // From Quit, the same failure is the final report's.
    Platform().Messages.clear();
    RecordThenPrint(1);
    EXPECT_EQ(Platform().Messages, QStringList({"Error showing/printing final report."}));
}

TEST_F(ReplayTest, DirectRunPrintsNothing) {
    TTestCanvas canvas(96, 96);
    prn->SetPrinterCanvas(&canvas);
    prn->Start();
    prn->PrintFromPreview();
    EXPECT_TRUE(JobLog(Log()).isEmpty());
    prn->Quit();
}

} // namespace
