// SPDX-License-Identifier: MIT
/// @file
/// The Qt platform: the printer, the screen's resolution, message and print dialogs (or their headless
/// answers on the command line), the event pump, the busy cursor, and the factories of the preview and
/// progress windows, with minimal offscreen windows for when none is installed.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/platform.h>
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <functional>
#include <memory>

namespace vantrel {

/// A preview that only holds the page image: 2000 x 2000 pixels at the screen's resolution, sized for
/// the paper in GetWidth/GetHeight, and shown nowhere.
class VANTREL_EXPORT TQtImagePreview : public TKpPreviewWindow {
public:
    /// A preview at `screenPpi` pixels per inch.
    explicit TQtImagePreview(int screenPpi);
    void SetCaptions(const TPreviewCaptions&) override {}
    TCanvas& GetCurrentPage() override { return page_.Canvas(); }
    int GetPageNumber() const override { return currentPage_; }
    /// Clears the page image; nothing is shown, so nothing is replayed.
    void CopyCurrentCanvas() override { page_.Clear(); }
    void Abort() override;
    void SetPreviewPrn(TKpPrintObject*) override {}
    void SetOrient(TPrinterOrientation orient) override { orient_ = orient; }
    int GetWidth() override;
    int GetHeight() override;
    void SetStartPercent(int) override {}
    void ShowModal() override {}
    /// Shows nothing: a run that asks for a preview here cannot be seen.
    bool ShowsPages() const override { return false; }

    /// The page image the run drew on.
    const TQtImagePage& Page() const { return page_; }

private:
    int ppi_;
    TQtImagePage page_;
    TPrinterOrientation orient_ = poPortrait;
    int currentPage_ = 1;
};

/// A progress window that keeps its numbers and shows nothing; updates still let events run.
class VANTREL_EXPORT TQtSilentProgress : public TKpProgressWindow {
public:
    void SetPanelColor(TColor) override {}
    void SetTextColor(TColor) override {}
    void SetCancelVisible(bool) override {}
    void SetCancelCaption(const QString&) override {}
    void SetMax(int max) override { max_ = max; }
    int Max() const override { return max_; }
    int Position() const override { return position_; }
    void PlaceOverMainWindow() override {}
    void Show() override {}
    void Hide() override {}
    void Close() override {}
    void UpdateBar(int position) override;
    void IncBar(int step) override;
    void SetDisplayText(const QString& text) override;

private:
    int max_ = 100;
    int position_ = 0;
};

class TQtPlatform;

/// The windows a Qt platform makes when no factory is set, where it has widgets (a QApplication) and is
/// interactive: Vantrel::Preview registers its preview and progress windows here as a program that links
/// it starts, so linking it is enough to get them. Unregistered (nothing linked), or headless, the
/// platform makes the stand-ins TQtImagePreview and TQtSilentProgress.
struct VANTREL_EXPORT TQtDefaultWindows {
    /// The preview window for a run on `platform`.
    std::unique_ptr<TKpPreviewWindow> (*Preview)(TQtPlatform& platform) = nullptr;
    /// The progress window.
    std::unique_ptr<TKpProgressWindow> (*Progress)() = nullptr;
};
/// Sets the windows every Qt platform makes when no factory is set (see TQtDefaultWindows).
VANTREL_EXPORT void SetQtDefaultWindows(const TQtDefaultWindows& windows);

/// The platform of a Qt program: a TQtPrinter, Qt message boxes and print dialog (or headless answers),
/// and the preview and progress windows its factories make. Widgets need a QApplication; with a lesser
/// application object it answers as if headless.
class VANTREL_EXPORT TQtPlatform : public TPlatform {
public:
    /// Makers of the preview and progress windows a run asks for.
    ///@{
    using TPreviewFactory = std::function<std::unique_ptr<TKpPreviewWindow>()>;
    using TProgressFactory = std::function<std::unique_ptr<TKpProgressWindow>()>;
    ///@}

    /// Interactive, on the system's default printer (or PDF output when there is none).
    TQtPlatform();
    /// Gives back the usual cursor if it was busy.
    ~TQtPlatform() override;

    TPrinter& Printer() override { return printer_; }
    /// The printer, with its Qt side (queue choice, PDF output).
    TQtPrinter& QtPrinter() { return printer_; }
    int ScreenPixelsPerInch() const override;

    /// Headless (false): messages go to stderr, questions are answered No, the print dialog answers
    /// all pages without showing anything.
    ///@{
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    bool Interactive() const { return interactive_; }
    ///@}

    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool ExecutePrintDialog(TPrintDialogRequest& request) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;

    /// The windows of the layer above; unset, those of SetQtDefaultWindows() where the platform has
    /// widgets and is interactive, else the minimal ones of this file.
    ///@{
    void SetPreviewFactory(TPreviewFactory factory) { previewFactory_ = std::move(factory); }
    void SetProgressFactory(TProgressFactory factory) { progressFactory_ = std::move(factory); }
    ///@}
    std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() override;
    std::unique_ptr<TKpProgressWindow> CreateProgressWindow() override;

private:
    TQtPrinter printer_;
    bool interactive_ = true;
    bool busy_ = false;
    TPreviewFactory previewFactory_;
    TProgressFactory progressFactory_;
};

} // namespace vantrel
