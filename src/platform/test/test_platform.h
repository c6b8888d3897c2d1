// SPDX-License-Identifier: MIT
// The deterministic test platform: a fake printer with a configurable sheet, scripted dialog answers,
// fake preview and progress windows, and one log of everything drawn and asked.
#pragma once

#include "platform/test/test_canvas.h"
#include <vantrel/platform/platform.h>

#include <deque>
#include <functional>

namespace vantrel {

class TTestPrinter : public TPrinter {
public:
    explicit TTestPrinter(std::shared_ptr<TDrawLog> log);

    // The sheet: 600 dpi Letter with 25-pixel gutters unless a test says otherwise.
    void Configure(int ppi, int sheetWidth, int sheetHeight, int offsetX, int offsetY, int printableWidth,
                   int printableHeight);
    TDevMode DevMode;
    bool FailBeginDoc = false;
    // Set: the printer prints into this file (it writes nothing there; a test makes it exist).
    QString OutputFile;

    bool BeginDoc() override;
    void NewPage() override;
    bool EndDoc() override;
    void Abort() override;
    bool Printing() const override { return printing_; }
    int PageNumber() const override { return page_; }
    QString LastError() const override {
        return FailBeginDoc ? QStringLiteral("printer refused the job") : QString();
    }
    TCanvas& Canvas() override { return canvas_; }
    int PageWidth() override { return printableWidth_; }
    int PageHeight() override { return printableHeight_; }
    TDevMode GetDevMode() const override { return DevMode; }
    void SetDevMode(const TDevMode& mode) override;
    QString Name() const override { return QStringLiteral("test-printer"); }
    QString OutputFileFor(const QString&) const override { return OutputFile; }
    QString LastJobFile() const override { return lastJobFile_; }
    int EndedJobs() const override { return endedJobs_; }
    int AbortedJobs() const override { return abortedJobs_; }

    TTestCanvas& TestCanvas() { return canvas_; }

private:
    std::shared_ptr<TDrawLog> log_;
    TTestCanvas canvas_;
    int printableWidth_ = 0;
    int printableHeight_ = 0;
    bool printing_ = false;
    int page_ = 0;
    QString lastJobFile_;
    int endedJobs_ = 0;
    int abortedJobs_ = 0;
};

class TTestPlatform;

class TTestPreviewWindow : public TKpPreviewWindow {
public:
    explicit TTestPreviewWindow(TTestPlatform& platform);
    ~TTestPreviewWindow() override;
    void SetCaptions(const TPreviewCaptions& captions) override { Captions = captions; }
    TCanvas& GetCurrentPage() override { return page_; }
    int GetPageNumber() const override { return CurrentPage; }
    void CopyCurrentCanvas() override;
    void Abort() override;
    void SetPreviewPrn(TKpPrintObject* prn) override { Prn = prn; }
    void SetOrient(TPrinterOrientation orient) override { Orient = orient; }
    int GetWidth() override;
    int GetHeight() override;
    void SetStartPercent(int index) override { StartPercent = index; }
    void ShowModal() override;
    bool ShowsPages() const override;

    TPreviewCaptions Captions;
    TKpPrintObject* Prn = nullptr;
    TPrinterOrientation Orient = poPortrait;
    int StartPercent = -1;
    int CurrentPage = 1;
    TTestCanvas& Page() { return page_; }

private:
    TTestPlatform& platform_;
    TTestCanvas page_;
};

class TTestProgressWindow : public TKpProgressWindow {
public:
    explicit TTestProgressWindow(TTestPlatform& platform);
    ~TTestProgressWindow() override;
    void SetPanelColor(TColor color) override { PanelColor = color; }
    void SetTextColor(TColor color) override { TextColor = color; }
    void SetCancelVisible(bool visible) override { CancelVisible = visible; }
    void SetCancelCaption(const QString& caption) override { CancelCaption = caption; }
    void SetMax(int max) override { max_ = max; }
    int Max() const override { return max_; }
    int Position() const override { return position_; }
    void PlaceOverMainWindow() override { PlacedOverMain = true; }
    void Show() override;
    void Hide() override;
    void Close() override;
    void UpdateBar(int position) override;
    void IncBar(int step) override;
    void SetDisplayText(const QString& text) override;

    TColor PanelColor = 0;
    TColor TextColor = 0;
    bool CancelVisible = false;
    bool PlacedOverMain = false;
    bool Visible = false;
    QString CancelCaption;
    QString DisplayText;

private:
    TTestPlatform& platform_;
    int max_ = 100;
    int position_ = 0;
};

class TTestPlatform : public TPlatform {
public:
    TTestPlatform();

    std::shared_ptr<TDrawLog> Log;
    TTestPrinter TestPrinter;
    int ScreenPpi = 96;

    // Scripted answers: Confirm pops the front (No when empty); the print dialog answers with
    // DialogAnswer unless DialogCancels.
    std::deque<bool> ConfirmAnswers;
    bool DialogCancels = false;
    TPrintDialogRequest DialogAnswer;
    bool DialogAnswerAll = true;
    TPrintDialogRequest LastDialog;
    QStringList Messages;
    QStringList Questions;
    int PumpCount = 0;
    // Runs inside ProcessMessages: where a test "clicks" Cancel.
    std::function<void()> OnPump;
    // Runs when a preview window is shown; the window stays reachable through it.
    std::function<void(TTestPreviewWindow&)> OnShowPreview;
    // False: the platform has no preview window, as a Qt platform without the preview library; its
    // preview windows show nothing.
    bool HasPreviewWindow = true;

    TTestPreviewWindow* LivePreview = nullptr;
    TTestProgressWindow* LiveProgress = nullptr;
    int PreviewsCreated = 0;
    int PreviewsDestroyed = 0;
    int ProgressCreated = 0;
    int ProgressDestroyed = 0;
    // The last progress window's bar positions, in order.
    QList<int> BarHistory;

    TPrinter& Printer() override { return TestPrinter; }
    int ScreenPixelsPerInch() const override { return ScreenPpi; }
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool ExecutePrintDialog(TPrintDialogRequest& request) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() override;
    std::unique_ptr<TKpProgressWindow> CreateProgressWindow() override;
};

// Installs a fresh test platform as the current one for the life of the object.
class TTestPlatformScope {
public:
    TTestPlatformScope() { SetCurrentPlatform(&platform_); }
    ~TTestPlatformScope() { SetCurrentPlatform(nullptr); }
    TTestPlatform& operator*() { return platform_; }
    TTestPlatform* operator->() { return &platform_; }

private:
    TTestPlatform platform_;
};

} // namespace vantrel
