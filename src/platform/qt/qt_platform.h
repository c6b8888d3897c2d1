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
    explicit TQtImagePreview(int screenPpi);
    void SetCaptions(const TPreviewCaptions&) override {}
    TCanvas& GetCurrentPage() override { return page_.Canvas(); }
    int GetPageNumber() const override { return currentPage_; }
    void CopyCurrentCanvas() override { page_.Clear(); }
    void Abort() override;
    void SetPreviewPrn(TKpPrintObject*) override {}
    void SetOrient(TPrinterOrientation orient) override { orient_ = orient; }
    int GetWidth() override;
    int GetHeight() override;
    void SetStartPercent(int) override {}
    void ShowModal() override {}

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

class VANTREL_EXPORT TQtPlatform : public TPlatform {
public:
    using TPreviewFactory = std::function<std::unique_ptr<TKpPreviewWindow>()>;
    using TProgressFactory = std::function<std::unique_ptr<TKpProgressWindow>()>;

    TQtPlatform();
    ~TQtPlatform() override;

    TPrinter& Printer() override { return printer_; }
    TQtPrinter& QtPrinter() { return printer_; }
    int ScreenPixelsPerInch() const override;

    /// Headless (false): messages go to stderr, questions are answered No, the print dialog answers
    /// all pages without showing anything.
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    bool Interactive() const { return interactive_; }

    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool ExecutePrintDialog(TPrintDialogRequest& request) override;
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;

    /// The windows of the layer above; unset, the minimal ones of this file are made.
    void SetPreviewFactory(TPreviewFactory factory) { previewFactory_ = std::move(factory); }
    void SetProgressFactory(TProgressFactory factory) { progressFactory_ = std::move(factory); }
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
