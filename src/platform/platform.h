/// @file
/// The services a print run needs from its desktop: the printer, the screen's resolution, message and
/// confirmation boxes, the print dialog, the event pump, and the preview and progress windows.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/canvas.h>
#include <vantrel/platform/printer.h>

#include <QString>
#include <climits>
#include <memory>

namespace vantrel {

class TKpPrintObject;

/// Texts of the preview window's controls, filled from the string table when a run starts.
struct VANTREL_EXPORT TPreviewCaptions {
    QString Caption, CloseCaption, CloseHint, PrintCaption, PrintHint, ZoomLabel;
    QString FirstHint, PriorHint, NextHint, LastHint;
};

/// The preview window as the print object drives it. Its page image is the canvas a recorded run draws
/// on; it shows the finished pages modally and replays them through the print object.
class VANTREL_EXPORT TKpPreviewWindow {
public:
    virtual ~TKpPreviewWindow() = default;
    virtual void SetCaptions(const TPreviewCaptions& captions) = 0;
    virtual TCanvas& GetCurrentPage() = 0;
    virtual int GetPageNumber() const = 0;
    virtual void CopyCurrentCanvas() = 0;
    virtual void Abort() = 0;
    virtual void SetPreviewPrn(TKpPrintObject* prn) = 0;
    virtual void SetOrient(TPrinterOrientation orient) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void SetStartPercent(int index) = 0;
    /// Shows the window and returns when the user has closed it.
    virtual void ShowModal() = 0;

    /// The run's sheet in inches (portrait), from which the page image is sized.
    void SetPaperInches(float widthInches, float heightInches) {
        PaperWidthInches = widthInches;
        PaperHeightInches = heightInches;
    }

protected:
    /// The sheet across (`across`) or down at `ppi` pixels per inch, turned by `orient`: whole pixels,
    /// truncated and held inside the int range.
    int SheetPixels(int ppi, TPrinterOrientation orient, bool across) const {
        const bool width = across == (orient == poPortrait);
        const long double pixels = (long double)ppi * (width ? PaperWidthInches : PaperHeightInches);
        if (!(pixels == pixels)) return 0;
        if (pixels >= (long double)INT_MAX) return INT_MAX;
        if (pixels <= (long double)INT_MIN) return INT_MIN;
        return int(pixels);
    }

    float PaperWidthInches = 8.5f;
    float PaperHeightInches = 11.0f;
};

/// The progress window: a caption, a bar and an optional Cancel button wired to the active print object.
class VANTREL_EXPORT TKpProgressWindow {
public:
    virtual ~TKpProgressWindow() = default;
    virtual void SetPanelColor(TColor color) = 0;
    virtual void SetTextColor(TColor color) = 0;
    virtual void SetCancelVisible(bool visible) = 0;
    virtual void SetCancelCaption(const QString& caption) = 0;
    virtual void SetMax(int max) = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    /// Places the window a third of the way across the main window (the printing window does this).
    virtual void PlaceOverMainWindow() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Close() = 0;
    /// Each of these repaints at once and lets pending events run (a Cancel click is handled there).
    virtual void UpdateBar(int position) = 0;
    virtual void IncBar(int step) = 0;
    virtual void SetDisplayText(const QString& text) = 0;
};

/// What the print dialog is asked and answers: a page range within MinPage..MaxPage.
struct VANTREL_EXPORT TPrintDialogRequest {
    int MinPage = 1;
    int MaxPage = 1;
    int FromPage = 1;
    int ToPage = 1;
    bool AllPages = true; ///< the answer: all pages rather than the range
    QString Title;        ///< the job's: a printer that prints into a file offers a file named after it
};

class VANTREL_EXPORT TPlatform {
public:
    virtual ~TPlatform() = default;

    virtual TPrinter& Printer() = 0;
    virtual int ScreenPixelsPerInch() const = 0;

    virtual void ShowMessage(const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
    /// Shows the print dialog for the printer; false when the user cancels.
    virtual bool ExecutePrintDialog(TPrintDialogRequest& request) = 0;
    virtual void ProcessMessages() = 0;
    virtual void SetBusyCursor(bool busy) = 0;

    virtual std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() = 0;
    virtual std::unique_ptr<TKpProgressWindow> CreateProgressWindow() = 0;
};

/// The platform of this process: the Qt one in the application, the test one in tests. Set once at
/// start-up, before any print object is created.
VANTREL_EXPORT TPlatform& CurrentPlatform();
VANTREL_EXPORT void SetCurrentPlatform(TPlatform* platform);

} // namespace vantrel
