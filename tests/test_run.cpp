// SPDX-License-Identifier: MIT
// The print run: Start, NewPage, Quit, Abort, events, cancelling, direct runs and what Quit restores.
#include "support/fixtures.h"

#include <stdexcept>

using namespace vantrel;
using vantrel::testing::KindNames;
using vantrel::testing::PrintFixture;
using vantrel::testing::TextsOn;

namespace {

// Adds nothing to PrintFixture; it only gives these tests their own suite name.
class RunTest : public PrintFixture {};

} // namespace

// With four pages, OnNewPage fires once for each page as it closes, including the last page that
// Quit closes, while AfterNewPage fires only when a new page opens, which is three times.
TEST_F(RunTest, NPagesFireOnNewPageNTimesAndAfterNewPageNMinusOneTimes) {
    int onNewPage = 0, afterNewPage = 0, toPageSeen = 0;
    prn->OnNewPage = [&](TKpPrintObject*) { ++onNewPage; };
    prn->AfterNewPage = [&](TKpPrintObject*) { ++afterNewPage; };
    prn->Preview = true;
    // Captures ToPage while the preview is up, because the pages are freed once Quit returns.
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        toPageSeen = window.Prn->ReportPages()->ToPage;
    };
    StartRecording();
    for (int i = 0; i < 3; ++i)
        prn->NewPage();
    EXPECT_EQ(prn->PageCount, 4);
    prn->Quit();
    EXPECT_EQ(onNewPage, 4) << "the last OnNewPage comes from Quit";
    EXPECT_EQ(afterNewPage, 3);
    EXPECT_EQ(toPageSeen, 4) << "the preview sees the whole range";
    EXPECT_EQ(prn->ReportPages(), nullptr);
    EXPECT_FALSE(prn->PrintingStatus());
}

// OnNewPage writes on the page being closed and AfterNewPage on the one just opened; automatic
// paging is off inside both handlers and comes back afterwards.
TEST_F(RunTest, HandlerOutputLandsOnTheRightPage) {
    prn->AutomaticPaging = true;
    prn->OnNewPage = [](TKpPrintObject* p) { p->WriteLine(1.0f, 5.0f, "closing"); };
    prn->AfterNewPage = [](TKpPrintObject* p) {
        EXPECT_FALSE(p->AutomaticPaging) << "handlers never page by themselves";
        p->WriteLine(1.0f, 1.0f, "opening");
    };
    StartRecording();
    prn->WriteLine(1.0f, 2.0f, "body 1");
    prn->NewPage();
    EXPECT_TRUE(prn->AutomaticPaging);
    EXPECT_EQ(TextsOn(Page(1)), QStringList({"body 1", "closing"}));
    EXPECT_EQ(TextsOn(Page(2)), QStringList({"opening"}));
}

// NewPage brackets its handlers with paging off and then on again, at the end of page 1 and at the
// start of page 2; page 2 then ends by restoring the saved font.
TEST_F(RunTest, NewPageRecordsThePagingStateAroundTheHandlers) {
    prn->AutomaticPaging = true;
    StartRecording();
    const int before = Page(1).Count();
    prn->NewPage();
    const QStringList tail = KindNames(Page(1)).mid(before);
    ASSERT_GE(tail.size(), 2);
    EXPECT_EQ(tail.mid(tail.size() - 2), QStringList({"commAutoPageFalse", "commAutoPageTrue"}));
    const QStringList head = KindNames(Page(2));
    ASSERT_GE(head.size(), 4);
    EXPECT_EQ(head.mid(0, 2), QStringList({"commAutoPageFalse", "commAutoPageTrue"}));
    EXPECT_TRUE(head.contains("commTopOfPage"));
    EXPECT_EQ(head.last(), "commFont") << "the font saved before the header comes back last";
}

// Assigning AutomaticPaging only changes the property, while SetAutoPaging also records a command,
// so recorded pages replay only changes made through the method.
TEST_F(RunTest, SetAutoPagingRecordsWhileThePropertyDoesNot) {
    StartRecording();
    const int before = Page(1).Count();
    prn->AutomaticPaging = true;
    EXPECT_EQ(Page(1).Count(), before);
    prn->SetAutoPaging(true);
    EXPECT_EQ(KindNames(Page(1)).mid(before), QStringList({"commAutoPageTrue"}));
}

TEST_F(RunTest, StartLeavesTheMarginsAndPagingStateOnPageOne) {
    prn->Measurement = mtMM;
    StartRecording();
    const QStringList names = KindNames(Page(1));
    ASSERT_FALSE(names.isEmpty());
    ASSERT_EQ(names.first(), "commMargins");
    EXPECT_EQ(names.last(), "commAutoPageFalse");
    // The static_cast relies on this entry being the margins command whose kind was checked just
    // above.
    const auto& margins = static_cast<const TKpMargins&>(*Page(1).Get(1));
    EXPECT_FLOAT_EQ(margins.X1(), 0.0f) << "the preview has no gutters, so the printable area is the sheet";
    EXPECT_FLOAT_EQ(margins.Y1(), 11.0f) << "applied as inches even though the caller works in millimetres";
    EXPECT_FLOAT_EQ(margins.Y2(), 8.5f);
}

TEST_F(RunTest, PreviewShowsModallyAndFiresNoPrintingEvent) {
    QStringList events;
    prn->BeforePrint = [&](TKpPrintObject*) { events << "BeforePrint"; };
    prn->AfterPrint = [&](TKpPrintObject*) { events << "AfterPrint"; };
    prn->Preview = true;
    // Even with a start percentage set, the log below shows the preview starting at 0.
    prn->StartPercent = P2_Sixty;
    StartRecording();
    prn->Quit();
    EXPECT_TRUE(Log().contains("Preview.ShowModal start=0"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(Platform().PreviewsDestroyed, Platform().PreviewsCreated) << "the preview window is released";
}

TEST_F(RunTest, CancelAnsweredNoChangesNothing) {
    prn->ShowProgress = true;
    prn->ShowCancelBtn = true;
    bool cancelled = false;
    prn->OnCancel = [&](TKpPrintObject*) { cancelled = true; };
    StartRecording();
    ASSERT_EQ(ActivePrintObject, prn.get());
    // The queued answer says no to the abort question; OnPump asks to cancel from inside the
    // message pump that Increment runs.
    Platform().ConfirmAnswers = {false};
    Platform().OnPump = [] { ActivePrintObject->OnCancelPrint(); };
    prn->Increment();
    // Cleared so that later pumps, including those in Quit, do not ask again.
    Platform().OnPump = nullptr;
    EXPECT_EQ(Platform().Questions, QStringList({"Abort printing?"}));
    EXPECT_TRUE(prn->PrintingStatus());
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(Platform().LiveProgress->Visible) << "the window comes back after the question";
    // The run is still open after the refusal, so it has to be ended here.
    prn->Quit();
}

TEST_F(RunTest, CancelAnsweredYesStopsOutputAndQuitOnlyCleansUp) {
    prn->ShowProgress = true;
    prn->Preview = true;
    bool cancelled = false;
    prn->OnCancel = [&](TKpPrintObject*) { cancelled = true; };
    // The printer's own paper size and orientation, so the test can check they are put back after
    // the run.
    Platform().TestPrinter.DevMode = {DM_ORIENTATION | DM_PAPERSIZE, 5, DMORIENT_LANDSCAPE};
    StartRecording();
    Platform().ConfirmAnswers = {true};
    Platform().OnPump = [] { ActivePrintObject->OnCancelPrint(); };
    // Answering yes ends printing at once and fires OnCancel; later output and NewPage calls are
    // ignored.
    prn->IncBar(5);
    Platform().OnPump = nullptr;
    EXPECT_FALSE(prn->PrintingStatus());
    EXPECT_TRUE(cancelled);
    const int count = Page(1).Count();
    prn->WriteLine(1, 1, "ignored");
    prn->NewPage();
    EXPECT_EQ(Page(1).Count(), count) << "output after a cancel does nothing";
    EXPECT_EQ(prn->PageCount, 1);
    prn->Quit();
    // A cancelled run is not shown: Quit only releases the windows and the pages.
    EXPECT_FALSE(Log().contains("Preview.ShowModal start=4"));
    EXPECT_EQ(prn->ReportPages(), nullptr);
    EXPECT_EQ(Platform().ProgressDestroyed, Platform().ProgressCreated);
    EXPECT_EQ(Platform().TestPrinter.DevMode.PaperSize, 5) << "the printer gets its own paper back";
    EXPECT_EQ(Platform().TestPrinter.DevMode.Orientation, DMORIENT_LANDSCAPE);
}

TEST_F(RunTest, DirectRunDrawsOnTheCallersCanvasAndRecordsNothing) {
    TTestCanvas canvas(96, 96, Platform().Log);
    prn->SetPrinterCanvas(&canvas);
    bool fired = false;
    prn->OnNewPage = [&](TKpPrintObject*) { fired = true; };
    prn->Start();
    EXPECT_EQ(prn->ReportPages(), nullptr);
    EXPECT_EQ(Platform().PreviewsCreated, 0);
    EXPECT_EQ(Platform().ProgressCreated, 0);
    // A direct run keeps no page count, so GetPageNumber gives -1.
    EXPECT_EQ(prn->GetPageNumber(), -1);
    prn->NewPage();
    prn->UpdateBar(10);
    prn->Quit();
    EXPECT_FALSE(fired) << "no event fires in a direct run";
    EXPECT_EQ(prn->PrinterCanvas(), nullptr);
    EXPECT_FALSE(prn->PrintingStatus());
}

TEST_F(RunTest, AbortDiscardsTheRunWithoutEventsOrOutput) {
    prn->ShowProgress = true;
    bool fired = false;
    // One handler on both events, so any event fired during Abort sets the flag.
    prn->OnNewPage = prn->AfterPrint = [&](TKpPrintObject*) { fired = true; };
    StartRecording();
    prn->Abort();
    EXPECT_FALSE(fired);
    EXPECT_TRUE(Log().contains("Preview.Abort"));
    EXPECT_EQ(prn->PageCount, 0);
    EXPECT_EQ(prn->ReportPages(), nullptr);
    EXPECT_EQ(Platform().ProgressDestroyed, 1);
    EXPECT_EQ(Platform().PreviewsDestroyed, 1) << "the never-shown preview window is released";
    EXPECT_FALSE(prn->PrintingStatus());
    // Abort discards the run without starting a printer document.
    EXPECT_FALSE(Log().contains("Printer.BeginDoc ''"));
}

TEST_F(RunTest, FailingQuitStepShowsItsMessageAndStillCleansUp) {
    // The printer starts in portrait while the run asks for landscape, so the check below shows
    // Quit restores the printer even after a failing step.
    Platform().TestPrinter.DevMode = {DM_ORIENTATION | DM_PAPERSIZE, 9, DMORIENT_PORTRAIT};
    prn->Orientation = poLandscape;
    prn->Preview = true;
    // The throw happens while Quit closes the last page; Quit shows one message and carries on
    // with its remaining steps.
    prn->OnNewPage = [](TKpPrintObject*) { throw std::runtime_error("handler failed"); };
    StartRecording();
    prn->Quit();
    EXPECT_EQ(Platform().Messages, QStringList({"Error in completing last page."}));
    EXPECT_TRUE(Log().contains("Preview.ShowModal start=4")) << "the next steps still run";
    EXPECT_EQ(prn->ReportPages(), nullptr);
    EXPECT_FALSE(prn->PrintingStatus());
    EXPECT_EQ(Platform().TestPrinter.DevMode.PaperSize, 9);
    EXPECT_EQ(Platform().TestPrinter.DevMode.Orientation, DMORIENT_PORTRAIT);
}

TEST_F(RunTest, FailureInsideThePreviewIsReportedAndTheStoreFreed) {
    prn->Preview = true;
    // A failure while the report is shown or printed gets its own message, and the page store is
    // still freed.
    Platform().OnShowPreview = [](TTestPreviewWindow&) { throw std::runtime_error("display failed"); };
    StartRecording();
    prn->Quit();
    EXPECT_EQ(Platform().Messages, QStringList({"Error showing/printing final report."}));
    EXPECT_EQ(prn->ReportPages(), nullptr);
}

TEST_F(RunTest, MeasurementAndAutomaticPagingComeBackAfterQuit) {
    prn->Preview = true;
    prn->Measurement = mtMM;
    prn->AutomaticPaging = true;
    // Start values opposite to what is expected, so the checks fail if the preview hook never ran.
    MeasureType seenUnit = mtPixels;
    bool seenPaging = true;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        seenUnit = window.Prn->Measurement;
        seenPaging = window.Prn->AutomaticPaging;
    };
    StartRecording();
    prn->Quit();
    EXPECT_EQ(seenUnit, mtInches) << "the finished run is shown in inches";
    EXPECT_FALSE(seenPaging);
    EXPECT_EQ(prn->Measurement, mtMM);
    EXPECT_TRUE(prn->AutomaticPaging);
}

// Starting again ends the open run first: its preview window is released and the new run begins on
// a single page.
TEST_F(RunTest, StartWhileARunIsOpenEndsTheEarlierRunFirst) {
    StartRecording();
    prn->NewPage();
    StartRecording();
    EXPECT_EQ(Platform().PreviewsCreated, 2);
    EXPECT_EQ(Platform().PreviewsDestroyed, 1);
    EXPECT_EQ(prn->ReportPages()->Count(), 1);
    EXPECT_EQ(prn->PageCount, 1);
    // Ends the second run so the fixture does not finish with a run still open.
    prn->Abort();
}

TEST_F(RunTest, ProgressHooksFollowTheBarAndItsMaximum) {
    prn->ShowProgress = true;
    prn->ProgressBarMax = 10;
    StartRecording();
    // Taken after Start because the progress window exists only during a run.
    TTestProgressWindow& bar = *Platform().LiveProgress;
    EXPECT_EQ(bar.DisplayText, "Preparing Report.......");
    EXPECT_EQ(bar.CancelCaption, "Cancel");
    EXPECT_FALSE(bar.CancelVisible);
    EXPECT_EQ(bar.PanelColor, clInfoBk);
    prn->IncBar(7);
    // 7 plus 7 would be 14, but the position stops at the maximum of 10.
    prn->IncBar(7);
    EXPECT_EQ(bar.Position(), 10) << "never beyond the maximum";
    prn->SetProgressMax(50);
    EXPECT_EQ(bar.Max(), 50);
    // A maximum outside the accepted range throws and leaves ProgressBarMax unchanged.
    EXPECT_THROW(prn->SetProgressMax(70000), std::out_of_range);
    EXPECT_THROW(prn->SetProgressMax(-1), std::out_of_range);
    EXPECT_EQ(prn->ProgressBarMax, 50) << "a refused maximum changes nothing";
    // UpdateBar sets the position outright, unlike IncBar, which adds to it.
    prn->UpdateBar(3);
    EXPECT_EQ(bar.Position(), 3);
    prn->Abort();
}

TEST_F(RunTest, PreviewWindowGetsTheStringTableTexts) {
    StartRecording();
    // The preview window's captions and hints come from the string table; KpString reads entries
    // from the same table.
    const TPreviewCaptions& captions = Platform().LivePreview->Captions;
    EXPECT_EQ(captions.Caption, "Print Preview");
    EXPECT_EQ(captions.CloseCaption, "&Close");
    EXPECT_EQ(captions.PrintHint, "print document");
    EXPECT_EQ(captions.LastHint, "last page");
    EXPECT_EQ(KpString(1012), "Printing Report.......");
    prn->Abort();
}

// With no run open, output, paging, Quit and Abort all do nothing and show no message.
TEST_F(RunTest, OperationsOutsideARunDoNothing) {
    prn->WriteLine(1, 1, "nothing");
    prn->NewPage();
    prn->DrawBox(1, 1, 2, 2, 1);
    prn->MoveTo(1, 1);
    prn->Quit();
    prn->Abort();
    EXPECT_TRUE(Platform().Messages.isEmpty());
    EXPECT_EQ(prn->ReportPages(), nullptr);
}

TEST_F(RunTest, AbortFromInsideTheShownPreviewKeepsTheWindowAliveUntilItCloses) {
    prn->Preview = true;
    // Starts at -1 so the check fails if the preview hook never ran.
    int destroyedWhileShown = -1;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        // Aborting from inside the shown preview must not destroy the window while its own loop is
        // still running; it is released once the preview closes.
        window.Prn->Abort();
        destroyedWhileShown = Platform().PreviewsDestroyed;
        window.CurrentPage = 2; // the window is still usable inside its own loop
    };
    StartRecording();
    prn->Quit();
    EXPECT_EQ(destroyedWhileShown, 0);
    EXPECT_EQ(Platform().PreviewsDestroyed, 1);
    EXPECT_FALSE(prn->PrintingStatus());
    EXPECT_EQ(prn->ReportPages(), nullptr);
}

// A NewPage called from inside OnNewPage neither fires the handler again nor adds a page: one
// outer call gives one handler call and two pages.
TEST_F(RunTest, PageHandlerThatAsksForANewPageDoesNotRecurse) {
    int calls = 0;
    prn->OnNewPage = [&](TKpPrintObject* p) {
        ++calls;
        p->NewPage();
    };
    StartRecording();
    prn->NewPage();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(prn->PageCount, 2);
    prn->Abort();
}
