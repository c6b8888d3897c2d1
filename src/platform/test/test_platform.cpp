// SPDX-License-Identifier: MIT
// The test platform's printer, windows and scripted dialogs.
#include "platform/test/test_platform.h"

#include <algorithm>
#include <climits>

namespace vantrel {

// The defaults are a Letter sheet at 600 dpi: 5100 x 6600 pixels is 8.5 x 11 inches. The printable
// area is 5050 x 6550, which is the sheet less a 25-pixel gutter on each side.
TTestPrinter::TTestPrinter(std::shared_ptr<TDrawLog> log) : log_(log), canvas_(600, 600, log) {
    Configure(600, 5100, 6600, 25, 25, 5050, 6550);
}

// Both axes get the same resolution. The sheet size and offset are what the canvas reports as its
// physical page and printing offset, while PageWidth/PageHeight return the printable size. Nothing
// checks that the printable area fits the sheet.
void TTestPrinter::Configure(int ppi, int sheetWidth, int sheetHeight, int offsetX, int offsetY,
                             int printableWidth, int printableHeight) {
    canvas_.SetResolution(ppi, ppi);
    canvas_.SheetSize = TPointI{sheetWidth, sheetHeight};
    canvas_.Offset = TPointI{offsetX, offsetY};
    printableWidth_ = printableWidth;
    printableHeight_ = printableHeight;
}

// A refused job returns before logging or changing state, and LastError then reports the refusal.
bool TTestPrinter::BeginDoc() {
    if (FailBeginDoc) return false;
    printing_ = true;
    page_ = 1;
    log_->Add(QStringLiteral("Printer.BeginDoc '%1'").arg(Title));
    return true;
}

void TTestPrinter::NewPage() {
    ++page_;
    log_->Add(QStringLiteral("Printer.NewPage %1").arg(page_));
}

// OutputFile is read at this moment, so changing it later does not change LastJobFile.
bool TTestPrinter::EndDoc() {
    printing_ = false;
    log_->Add(QStringLiteral("Printer.EndDoc"));
    lastJobFile_ = OutputFile;
    ++endedJobs_;
    return true;
}

// Only a job still printing counts as aborted, so Abort after EndDoc, or a second Abort, is logged
// but not counted.
void TTestPrinter::Abort() {
    if (printing_) ++abortedJobs_;
    printing_ = false;
    log_->Add(QStringLiteral("Printer.Abort"));
}

void TTestPrinter::SetDevMode(const TDevMode& mode) {
    DevMode = mode;
    log_->Add(
        QStringLiteral("Printer.SetDevMode paper=%1 orient=%2").arg(mode.PaperSize).arg(mode.Orientation));
}

// The page canvas measures at screen resolution and shares the log, but it is kept silent.
TTestPreviewWindow::TTestPreviewWindow(TTestPlatform& platform)
    : platform_(platform), page_(platform.ScreenPpi, platform.ScreenPpi, platform.Log) {
    // Drawing on the page image while a run records is not what tests look at.
    page_.Logging = false;
    ++platform_.PreviewsCreated;
    platform_.LivePreview = this;
}

// Clears LivePreview only while it still points here, since a newer window may already have
// replaced it.
TTestPreviewWindow::~TTestPreviewWindow() {
    ++platform_.PreviewsDestroyed;
    if (platform_.LivePreview == this) platform_.LivePreview = nullptr;
}

void TTestPreviewWindow::CopyCurrentCanvas() {
    platform_.Log->Add(QStringLiteral("Preview.Show %1").arg(CurrentPage));
}

void TTestPreviewWindow::Abort() {
    CurrentPage = 0;
    platform_.Log->Add(QStringLiteral("Preview.Abort"));
}

int TTestPreviewWindow::GetWidth() {
    return SheetPixels(platform_.ScreenPpi, Orient, true);
}

int TTestPreviewWindow::GetHeight() {
    return SheetPixels(platform_.ScreenPpi, Orient, false);
}

// The handler runs synchronously inside ShowModal, so a test can inspect or drive the window
// before it returns.
void TTestPreviewWindow::ShowModal() {
    platform_.Log->Add(QStringLiteral("Preview.ShowModal start=%1").arg(StartPercent));
    if (platform_.OnShowPreview) platform_.OnShowPreview(*this);
}

bool TTestPreviewWindow::ShowsPages() const {
    return platform_.HasPreviewWindow;
}

// Clearing here makes BarHistory hold only the newest progress window's positions.
TTestProgressWindow::TTestProgressWindow(TTestPlatform& platform) : platform_(platform) {
    ++platform_.ProgressCreated;
    platform_.LiveProgress = this;
    platform_.BarHistory.clear();
}

TTestProgressWindow::~TTestProgressWindow() {
    ++platform_.ProgressDestroyed;
    if (platform_.LiveProgress == this) platform_.LiveProgress = nullptr;
}

void TTestProgressWindow::Show() {
    Visible = true;
}
void TTestProgressWindow::Hide() {
    Visible = false;
}
void TTestProgressWindow::Close() {
    Visible = false;
}

// The position is taken unclamped. Each bar change pumps messages, so OnPump can cancel at any
// step.
void TTestProgressWindow::UpdateBar(int position) {
    position_ = position;
    platform_.BarHistory.append(position_);
    platform_.ProcessMessages();
}

// The sum is done in long long and capped at max_. Position 95 with max 100 and step 10 gives 100.
void TTestProgressWindow::IncBar(int step) {
    position_ = int(std::clamp<long long>((long long)position_ + step, INT_MIN, max_));
    platform_.BarHistory.append(position_);
    platform_.ProcessMessages();
}

void TTestProgressWindow::SetDisplayText(const QString& text) {
    DisplayText = text;
    platform_.ProcessMessages();
}

// Log is declared before TestPrinter, so it is built first and the printer receives the live
// shared log.
TTestPlatform::TTestPlatform() : Log(std::make_shared<TDrawLog>()), TestPrinter(Log) {}

void TTestPlatform::ShowMessage(const QString& text) {
    Messages.append(text);
    Log->Add(QStringLiteral("Message '%1'").arg(text));
}

// Every question is recorded; answers pop from the front, and an empty queue answers No.
bool TTestPlatform::Confirm(const QString& text) {
    Questions.append(text);
    if (ConfirmAnswers.empty()) return false;
    const bool answer = ConfirmAnswers.front();
    ConfirmAnswers.pop_front();
    return answer;
}

// The request is copied before it is answered, so LastDialog shows what the caller asked.
// Cancelling leaves the request untouched, and a page range is written only when not all pages
// were chosen.
bool TTestPlatform::ExecutePrintDialog(TPrintDialogRequest& request) {
    LastDialog = request;
    if (DialogCancels) return false;
    request.AllPages = DialogAnswerAll;
    if (!DialogAnswerAll) {
        request.FromPage = DialogAnswer.FromPage;
        request.ToPage = DialogAnswer.ToPage;
    }
    return true;
}

// Moving the handler out leaves OnPump empty while it runs, so a nested pump does not call it
// again. It is put back afterwards unless the handler installed a new one.
void TTestPlatform::ProcessMessages() {
    ++PumpCount;
    if (OnPump) {
        // A handler may pump again (a nested confirmation); run it once per outer pump.
        auto pump = std::move(OnPump);
        OnPump = nullptr;
        pump();
        if (!OnPump) OnPump = std::move(pump);
    }
}

void TTestPlatform::SetBusyCursor(bool busy) {
    Log->Add(busy ? QStringLiteral("Cursor busy") : QStringLiteral("Cursor normal"));
}

// The window holds a reference to this platform, so it must not outlive it.
std::unique_ptr<TKpPreviewWindow> TTestPlatform::CreatePreviewWindow() {
    return std::make_unique<TTestPreviewWindow>(*this);
}

std::unique_ptr<TKpProgressWindow> TTestPlatform::CreateProgressWindow() {
    return std::make_unique<TTestProgressWindow>(*this);
}

} // namespace vantrel
