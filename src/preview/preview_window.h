// SPDX-License-Identifier: MIT
/// @file
/// The preview window: a toolbar (Close, Print, zoom list, page buttons and page box, the page count,
/// Save PDF and the miniatures' switch) above a scrollable page image onto which the print object
/// replays one recorded page at a time, with an optional side panel of page miniatures.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/platform.h>
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/print/print_object.h>

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QWheelEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QKeyEvent;

namespace vantrel {

class TQtPlatform;
class TThumbnailPanel;

/// The page image's widget: shows the part of the drawing surface its size covers.
class VANTREL_EXPORT TPageImageView : public QWidget {
public:
    /// Shows `image`, which must outlive the widget.
    TPageImageView(const QImage& image, QWidget* parent);

protected:
    /// Paints the image; what lies beyond it is white paper.
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& image_;
};

/// The preview window of the Qt platform: a modal dialog, opened maximized, that shows a run's pages one at
/// a time at a chosen zoom, prints them, saves them as a PDF file and shows their miniatures.
class VANTREL_EXPORT TPreviewForm : public QDialog, public TKpPreviewWindow {
public:
    /// The scale of each of the first five zoom list entries in per cent; the sixth has no entry of its
    /// own among these (the list goes on with the entries of ZoomEntries).
    static constexpr std::array<int, 6> ZoomFactors{52, 64, 78, 94, 100, 0};
    static constexpr int ZoomSteps = 5; ///< the first five entries: the steps a run can start with
    /// What each zoom list entry does: a scale in per cent, or a scale that follows the pane's size.
    enum class TZoomKind { Percent, FitWidth, WholePage };
    /// One zoom list entry.
    struct TZoomEntry {
        TZoomKind Kind; ///< a fixed scale or one that follows the pane
        int Percent;    ///< for TZoomKind::Percent
    };
    /// The zoom list: 60 %, 70 %, 80 %, 90 % and 100 % (drawn at 52, 64, 78, 94 and 100 per cent), Fit
    /// width, Whole page, 125 %, 150 % and 200 %.
    static constexpr std::array<TZoomEntry, 10> ZoomEntries{{{TZoomKind::Percent, 52},
                                                             {TZoomKind::Percent, 64},
                                                             {TZoomKind::Percent, 78},
                                                             {TZoomKind::Percent, 94},
                                                             {TZoomKind::Percent, 100},
                                                             {TZoomKind::FitWidth, 0},
                                                             {TZoomKind::WholePage, 0},
                                                             {TZoomKind::Percent, 125},
                                                             {TZoomKind::Percent, 150},
                                                             {TZoomKind::Percent, 200}}};
    /// The indexes of the page width and whole page entries.
    ///@{
    static constexpr int FitWidthIndex = 5;
    static constexpr int WholePageIndex = 6;
    ///@}
    /// The scales the pane-following entries stay within.
    ///@{
    static constexpr float MinimumFitScale = 0.05f;
    static constexpr float MaximumFitScale = 4.0f;
    ///@}
    static constexpr int ImageSide = 2000; ///< the drawing surface's side in logical pixels at the five steps
    static constexpr int MinimumWidth = 480; ///< the window is made no narrower, in logical pixels
    /// The scroll ranges reach this far past the page (10 above it, 20 below; 15 a side when centred).
    static constexpr int PaneMargin = 30;
    /// Saving a report of more pages than this shows a progress window.
    static constexpr int QuietSavePages = 20;

    /// platform: where messages and the busy cursor go. devicePixelRatio: the page image's pixels per
    /// logical pixel; 0 follows the window's screen, so text stays sharp on a high-resolution screen.
    explicit TPreviewForm(TPlatform& platform, qreal devicePixelRatio = 0);
    ~TPreviewForm() override;

    /// The print object's side.
    void SetCaptions(const TPreviewCaptions& captions) override;
    TCanvas& GetCurrentPage() override { return canvas_; }
    int GetPageNumber() const override { return CurrentPage; }
    /// Replays page CurrentPage onto the page image; a failure is shown and passed on.
    void CopyCurrentCanvas() override;
    void Abort() override;
    void SetPreviewPrn(TKpPrintObject* prn) override { PreviewPrn = prn; }
    void SetOrient(TPrinterOrientation orient) override { CanvasOrient = orient; }
    int GetWidth() override;
    int GetHeight() override;
    void SetStartPercent(int index) override;
    void ShowModal() override;

    /// The window's own operations, public so that the toolbar's behaviour can be driven directly.
    /// ZoomFactorChange passes a failure to show the page on, as CopyCurrentCanvas does; the others
    /// report failures themselves.
    /// Draws the shown page again at the zoom list's entry.
    void ZoomFactorChange();
    /// Makes the page image blank white paper.
    void ClearCurrentCanvas();
    /// Places the page image in the pane again after a change of the window's size.
    void FormResize();
    /// Takes the page box's number (kept within 1..page count) and shows that page.
    void PgNumbExit();
    /// The page buttons: the first, previous, next and last page.
    ///@{
    void FirstPageClick();
    void PrevPageClick();
    void NextPageClick();
    void LastPageClick();
    ///@}
    /// Prints the report through the print object (PrintFromPreview()) at scale 1, then goes on at the
    /// window's zoom; says where the report went when the printer wrote it into a file.
    void PrintBtnClick();
    /// Asks for a file (the save dialog) and saves the report into it as a PDF file.
    void SaveBtnClick();
    /// Saves the whole report into `file` as a PDF file, through the printer's own PDF writer, and says
    /// where it went; an existing file is replaced only by a complete one. False when nothing was saved
    /// (a failure, which is shown, or the user stopped it).
    bool SavePdf(const QString& file);
    /// Chooses a zoom list entry as the user does.
    void ChooseZoom(int index);
    /// The next larger (direction > 0) or smaller zoom among the list's entries, as Ctrl++ and Ctrl+-
    /// choose it; nothing when there is none.
    void StepZoom(int direction);
    /// Shows or hides the miniatures panel, as its button does.
    void ShowThumbnails(bool shown);

    /// Replaces the save dialog: called with the file offered, returns the file chosen (empty: cancelled).
    using TSaveFileChooser = std::function<QString(const QString& offered)>;
    /// Sets the save dialog's replacement (nothing: the dialog again).
    void SetSaveFileChooser(TSaveFileChooser chooser) { saveFileChooser_ = std::move(chooser); }

    /// The zoom list's entry chosen now.
    int ZoomIndex() const;
    /// The scale the page is drawn at, and the one a zoom list entry gives at the pane's present size.
    ///@{
    float ZoomScale() const { return factor_; }
    float ScaleOfEntry(int index) const;
    ///@}
    /// The page image's size and its place in the pane, in logical pixels.
    ///@{
    QSize ImageSize() const;
    QPoint ImagePosition() const;
    ///@}
    /// The resolution the page's fonts are sized at (it follows the zoom).
    int FontPixelsPerInch() const { return canvas_.FontPixelsPerInch(); }
    /// The page image's pixels per inch at 100 %: the screen's.
    Word NormalPpi() const { return NormalPixelsPerInch; }
    /// The zoom step the window opens at (SetStartPercent()).
    int StartIndex() const { return StartPercent; }
    /// The page image's pixels.
    const QImage& Image() const { return image_; }
    /// The window's controls, for tests that drive them as a user does.
    ///@{
    QLineEdit* PageBox() const { return pgNumb_; }
    QComboBox* ZoomList() const { return zoomFactor_; }
    QScrollArea* Pane() const { return previewPane_; }
    QPushButton* CloseButton() const { return closeBtn_; }
    QPushButton* PrintButton() const { return printBtn_; }
    QPushButton* SaveButton() const { return saveBtn_; }
    QToolButton* ThumbnailsButton() const { return thumbnailsBtn_; }
    TThumbnailPanel* Thumbnails() const { return thumbnails_; }
    QLabel* ZoomLabel() const { return zoomLabel_; }
    QLabel* PageCountLabel() const { return pageCountLabel_; }
    QToolButton* FirstPageButton() const { return firstPage_; }
    QToolButton* PrevPageButton() const { return prevPage_; }
    QToolButton* NextPageButton() const { return nextPage_; }
    QToolButton* LastPageButton() const { return lastPage_; }
    ///@}
    /// True while a print, or a save, started from this window runs.
    ///@{
    bool PrintingFromPreview() const { return busy_ == TBusy::Printing; }
    bool SavingPdf() const { return busy_ == TBusy::Saving; }
    ///@}
    /// The last file a save of this window went into (empty before).
    const QString& SavedFile() const { return savedFile_; }

protected:
    /// The window's keys in front of whichever control has the focus; leaving the page box shows its page.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The window's keys: pages (Page Up/Down, Home, End), scrolling, zoom (+, -), Ctrl+P, Ctrl+S, Esc.
    void keyPressEvent(QKeyEvent* event) override;
    /// Opens at the first page and the start zoom.
    void showEvent(QShowEvent* event) override;
    /// Places the toolbar and the page image again.
    void resizeEvent(QResizeEvent* event) override;
    /// Refused while a print or a save started from the window runs.
    void closeEvent(QCloseEvent* event) override;
    /// Closes the window without taking the page box's number.
    void done(int result) override;

private:
    enum class TBusy { None, Printing, Saving };

    void FormShow();
    /// Key handling in front of the focused control; true when the key is used up.
    bool FormKeyDown(const QKeyEvent& event);
    bool FormKeyPress(const QKeyEvent& event);
    bool PgNumbKeyDown(const QKeyEvent& event);
    bool PgNumbKeyPress(const QKeyEvent& event);
    /// Ctrl and the wheel over the page zoom one entry per notch.
    bool WheelZoom(const QWheelEvent& event);
    /// The zoom list or a key asked for a new zoom: failures end in a message box.
    void ZoomFromUser();
    /// The page image at its size and place, the pane's scroll ranges around it.
    void PlaceImage(int left);
    /// Left position of the page image in the pane: centred when the pane is wider, else `narrow`.
    int CentredLeft(int narrow) const;
    /// The page's width and height in logical pixels at scale 1, turned by the orientation.
    QSizeF UnscaledPage() const;
    /// The scale at which the page fills the pane's width, or fits in it whole.
    float FitScale(TZoomKind kind) const;
    /// A pane-following zoom draws the page again once the pane's size has changed.
    void RefitLater();
    /// The drawing surface for this logical size at the window's pixel ratio; throws when it cannot be
    /// made.
    void EnsureSurface(const QSize& logical);
    qreal SurfaceRatio() const;
    /// Where the toolbar's controls go, and where the last one ends.
    struct TToolbarPlaces {
        QRect Close, Print, ZoomLabel, ZoomList, FirstPage, PrevPage, PageBox, NextPage, LastPage, PageCount,
            Save, Pages;
        int Right = 0; ///< the room the toolbar takes, from the window's left edge
    };
    /// The places with Save PDF and Pages as glyphs alone (compact) or with their texts, and the zoom
    /// list `zoomWidth` wide.
    TToolbarPlaces ToolbarPlaces(bool compact, int zoomWidth) const;
    /// The zoom list's width that shows its longest entry whole.
    int ZoomListWidth() const;
    /// Places the toolbar's controls: each as wide as the design made it or as its text needs; where the
    /// window is too narrow, Save PDF and Pages show their glyphs alone.
    void PlaceToolbar();
    /// Before the window is shown: makes it wide enough for its toolbar with every text (within the
    /// screen).
    void FitOpeningWidth();
    /// Draws a page's miniature for the panel (a null image while printing or saving).
    QImage DrawMiniature(int page);
    /// Asks whether to stop the save that runs.
    void AskToStopSaving();
    int PageCount() const;
    void ShowError(const QString& text);
    void SetToolbarEnabled(bool enabled);

    TPlatform& platform_;
    const qreal requestedRatio_;

    /// Fields of the window.
    int CurrentPage = 1;
    Word NormalPixelsPerInch = 96;
    TPrinterOrientation CanvasOrient = poPortrait;
    int StartPercent = 0;
    TKpPrintObject* PreviewPrn = nullptr;

    /// The page image: its pixels, the canvas replay draws with, its logical size and position.
    QImage image_;
    TQtCanvas canvas_;
    QSize imageSize_{ImageSide, ImageSide};
    float factor_ = 1.0f; ///< the scale the page image was last drawn at
    /// Where page miniatures are drawn before the panel keeps a copy.
    QImage miniatureImage_;
    std::unique_ptr<TQtCanvas> miniatureCanvas_;
    static constexpr int ImageTop = 10;

    QWidget* panel2_ = nullptr;
    QPushButton* closeBtn_ = nullptr;
    QPushButton* printBtn_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QComboBox* zoomFactor_ = nullptr;
    QToolButton* firstPage_ = nullptr;
    QToolButton* prevPage_ = nullptr;
    QLineEdit* pgNumb_ = nullptr;
    QToolButton* nextPage_ = nullptr;
    QToolButton* lastPage_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QPushButton* saveBtn_ = nullptr;
    QToolButton* thumbnailsBtn_ = nullptr;
    TThumbnailPanel* thumbnails_ = nullptr;
    QScrollArea* previewPane_ = nullptr;
    QWidget* paneContent_ = nullptr;
    TPageImageView* displayPage_ = nullptr;

    QString lastHint_;
    TBusy busy_ = TBusy::None;
    bool stopSaving_ = false;
    bool inExit_ = false;
    bool closing_ = false;
    bool refitPending_ = false;
    bool followingScreen_ = false;
    int wheelDelta_ = 0; ///< wheel movement not yet turned into zoom steps
    QString savedFile_;
    TSaveFileChooser saveFileChooser_;
};

/// Makes the Qt platform create this window for every recorded run.
VANTREL_EXPORT void InstallQtPreviewWindow(TQtPlatform& platform);

} // namespace vantrel
