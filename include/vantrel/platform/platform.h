// SPDX-License-Identifier: MIT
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
    /// The window's caption; the Close and Print buttons' captions and hints; the zoom list's label.
    ///@{
    QString Caption, CloseCaption, CloseHint, PrintCaption, PrintHint, ZoomLabel;
    ///@}
    /// The hints of the first, previous, next and last page buttons.
    ///@{
    QString FirstHint, PriorHint, NextHint, LastHint;
    ///@}
};

/// The preview window as the print object drives it. Its page image is the canvas a recorded run draws
/// on; it shows the finished pages modally and replays them through the print object.
class VANTREL_EXPORT TKpPreviewWindow {
public:
    virtual ~TKpPreviewWindow() = default;
    /// Gives the window its texts (Start() passes the run's, in the user's language).
    virtual void SetCaptions(const TPreviewCaptions& captions) = 0;
    /// The canvas of the page image: the run records on it and the shown page is replayed onto it.
    virtual TCanvas& GetCurrentPage() = 0;
    /// The number of the page shown, from 1; 0 after Abort().
    virtual int GetPageNumber() const = 0;
    /// Replays the shown page onto the page image through the print object.
    virtual void CopyCurrentCanvas() = 0;
    /// The run was abandoned: no page is left to show, and the page image is blank.
    virtual void Abort() = 0;
    /// The print object whose pages the window shows and prints.
    virtual void SetPreviewPrn(TKpPrintObject* prn) = 0;
    /// The run's orientation: the page image is the sheet turned by it.
    virtual void SetOrient(TPrinterOrientation orient) = 0;
    /// The sheet's width and height, turned by the orientation, in pixels of the page image at 100 %.
    ///@{
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    ///@}
    /// The zoom step the window opens at: an index of #Percentages (0 = 60 % .. 4 = 100 %).
    virtual void SetStartPercent(int index) = 0;
    /// Shows the window and returns when the user has closed it; a preview that ShowsInPlace() shows the
    /// pages and returns at once.
    virtual void ShowModal() = 0;
    /// True once ShowModal() has shown the pages in a caller's window (TKpPreviewHost) and returned at
    /// once, the pages staying shown: Quit() then keeps the run open, with its pages, until the next
    /// Start(), Abort() or Quit().
    virtual bool ShowsInPlace() const { return false; }
    /// False for a stand-in that shows its pages nowhere (the Qt platform's, where no preview window is
    /// linked or the program runs headless): a run that asks for a preview there shows nothing.
    virtual bool ShowsPages() const { return true; }

    /// The run's sheet in inches (portrait), from which the page image is sized.
    virtual void SetPaperInches(float widthInches, float heightInches) {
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

    /// The run's sheet, portrait, in inches.
    ///@{
    float PaperWidthInches = 8.5f;
    float PaperHeightInches = 11.0f;
    ///@}
};

/// A place in a program's own window where finished runs are shown, such as the Qt preview widget
/// (TKpPreviewWidget). A print object whose TKpPrintObject::PreviewHost names it shows its runs there
/// instead of in a preview window of the platform's: Quit() shows the pages and returns at once.
class VANTREL_EXPORT TKpPreviewHost {
public:
    virtual ~TKpPreviewHost() = default;
    /// The preview of a new run, drawing into this place; Start() calls it. The place shows one run at a
    /// time: a later run's preview takes it over, and an earlier one's then does nothing.
    virtual std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() = 0;
};

/// The progress window: a caption, a bar and an optional Cancel button wired to the active print object.
class VANTREL_EXPORT TKpProgressWindow {
public:
    virtual ~TKpProgressWindow() = default;
    /// The window's background colour.
    virtual void SetPanelColor(TColor color) = 0;
    /// The colour of its caption.
    virtual void SetTextColor(TColor color) = 0;
    /// Shows or hides the Cancel button.
    virtual void SetCancelVisible(bool visible) = 0;
    /// The Cancel button's caption.
    virtual void SetCancelCaption(const QString& caption) = 0;
    /// The bar's maximum, and its position between 0 and that maximum.
    ///@{
    virtual void SetMax(int max) = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    ///@}
    /// Places the window a third of the way across the main window (the printing window does this).
    virtual void PlaceOverMainWindow() = 0;
    /// Shows, hides or closes the window.
    ///@{
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Close() = 0;
    ///@}
    /// Sets the bar's position, advances it by `step`, or sets the caption. Each of these repaints at
    /// once and lets pending events run (a Cancel click is handled there).
    ///@{
    virtual void UpdateBar(int position) = 0;
    virtual void IncBar(int step) = 0;
    virtual void SetDisplayText(const QString& text) = 0;
    ///@}
};

/// What the print dialog is asked and answers: a page range within MinPage..MaxPage.
struct VANTREL_EXPORT TPrintDialogRequest {
    int MinPage = 1;      ///< the first page that can be chosen
    int MaxPage = 1;      ///< the last page that can be chosen
    int FromPage = 1;     ///< the range's first page: offered, then chosen
    int ToPage = 1;       ///< the range's last page: offered, then chosen
    bool AllPages = true; ///< the answer: all pages rather than the range
    QString Title;        ///< the job's: a printer that prints into a file offers a file named after it
};

/// A desktop's services to print runs: one printer, the screen's resolution, dialogs and windows.
class VANTREL_EXPORT TPlatform {
public:
    virtual ~TPlatform() = default;

    /// The printer runs print on; it lives as long as the platform.
    virtual TPrinter& Printer() = 0;
    /// The screen's resolution, pixels per inch: pictures' on-screen sizes and shapes' recorded pixels
    /// are in it.
    virtual int ScreenPixelsPerInch() const = 0;

    /// Shows a message box and returns when it is closed.
    virtual void ShowMessage(const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
    /// Shows the print dialog for the printer; false when the user cancels.
    virtual bool ExecutePrintDialog(TPrintDialogRequest& request) = 0;
    /// Lets pending window events run (repaints, a click on Cancel).
    virtual void ProcessMessages() = 0;
    /// Shows the busy cursor, or the usual one again.
    virtual void SetBusyCursor(bool busy) = 0;

    /// A new preview window for a recorded run, and a new progress window.
    ///@{
    virtual std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() = 0;
    virtual std::unique_ptr<TKpProgressWindow> CreateProgressWindow() = 0;
    ///@}
};

/// The platform of this process: the Qt one in the application, the test one in tests. Set once at
/// start-up, before any print object is created; CurrentPlatform() throws std::logic_error while none
/// is set.
///@{
VANTREL_EXPORT TPlatform& CurrentPlatform();
VANTREL_EXPORT void SetCurrentPlatform(TPlatform* platform);
///@}

} // namespace vantrel
