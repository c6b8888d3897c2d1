// SPDX-License-Identifier: MIT
/// @file
/// The preview as a widget a program places in its own window: a toolbar (Print, zoom list, page buttons
/// and page box, the page count, Save PDF and the miniatures' switch) above a scrollable page image onto
/// which the print object replays one recorded page at a time, with an optional side panel of page
/// miniatures. The preview window (TPreviewForm) is this widget in a modal dialog.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/platform.h>
#include <vantrel/print/print_object.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QWheelEvent;

namespace vantrel {

class TQtCanvas;
class TThumbnailPanel;
class TPreviewForm;
class TWidgetPreviewWindow;

/// The page image's widget: shows the part of the drawing surface its size covers. Over a link of the
/// page the pointer is a pointing hand and the link's address is its tooltip; a click opens it.
class VANTREL_EXPORT TPageImageView : public QWidget {
public:
    /// Shows `image`, which must outlive the widget or be replaced first (SetImage()).
    TPageImageView(const QImage& image, QWidget* parent);
    /// Shows `image` from now on; it must outlive the widget or be replaced first.
    void SetImage(const QImage& image);
    /// The links of the page shown: areas in the image's logical pixels and their addresses.
    ///@{
    void SetLinks(std::vector<std::pair<QRect, QUrl>> links);
    const std::vector<std::pair<QRect, QUrl>>& Links() const { return links_; }
    ///@}
    /// The link under a point of the widget; an empty address where there is none.
    QUrl LinkAt(const QPoint& point) const;
    /// Opens a clicked link's address (by default QDesktopServices::openUrl); tests put their own.
    std::function<void(const QUrl&)> OpenLink;

protected:
    /// Paints the image; what lies beyond it is white paper.
    void paintEvent(QPaintEvent* event) override;
    /// The pointing hand over a link.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// A click on a link opens it: pressed and let go over the same link.
    ///@{
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    ///@}

private:
    const QImage* image_;
    std::vector<std::pair<QRect, QUrl>> links_;
    QUrl pressed_;
};

/// A finished run's pages in a program's own window: a main window with a list of reports beside it, a
/// dock, a tab. It shows the pages one at a time with the preview window's zooms, page buttons, keys,
/// miniatures, Save PDF and Print; only the preview window's Close button is not there (the program's
/// window decides when the preview goes).
///
/// **Handing a run to it.** Name the widget as the print object's TKpPrintObject::PreviewHost and set
/// TKpPrintObject::Preview. Start() then records the run on the widget's page image, and Quit() shows
/// page 1 in the widget and returns at once, so the program stays responsive: the user pages, zooms,
/// prints and saves while the program's other controls work as usual. The run stays open after that
/// Quit(), its pages kept by the print object for the widget, until the print object's next Start()
/// (which shows nothing until its own Quit()), an Abort() or a second Quit() (either of which empties the
/// widget), or until the print object is destroyed. The widget shows one run at a time: when another print
/// object names it and starts a run, the earlier object's run is no longer shown (that object's later
/// calls leave the widget alone).
///
/// @code
/// auto* preview = new vantrel::TKpPreviewWidget(mainWindow); // after SetCurrentPlatform()
/// mainWindow->setCentralWidget(preview);
/// prn.Preview = true;
/// prn.PreviewHost = preview;
/// // On each choice in the program's list of reports:
/// prn.Start();
/// prn.WriteLineCenter(-1, "Warehouse 1");
/// prn.Quit(); // returns with page 1 shown in `preview`
/// @endcode
///
/// **Lifetimes.** The widget must outlive every run it is named for, or be taken out of
/// TKpPrintObject::PreviewHost before it goes; a run whose widget was destroyed goes on drawing on a page
/// image of its own and shows nothing. The print object may go first: the widget is then emptied. The
/// widget must not be destroyed while a print or a save started from it runs.
///
/// **Keys.** While the focus is inside the widget: Page Up the next page and Page Down the previous one,
/// Home and End the first and last page (outside the page box), Up and Down scroll, "+" and "-" zoom,
/// Ctrl++ and Ctrl+- step through every zoom, Ctrl and the wheel zoom, Ctrl+P prints and Ctrl+S saves a PDF
/// file; Esc stops a print or save that runs. Tab moves through the toolbar from left to right, then to the
/// miniatures (when shown) and the page.
///
/// **Zoom.** The first run opens at the print object's TKpPrintObject::StartPercent; later runs keep the
/// zoom the user chose. Each run opens on page 1.
class VANTREL_EXPORT TKpPreviewWidget : public QWidget, public TKpPreviewHost {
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
    static constexpr int MinimumWidth = 480; ///< the narrowest the toolbar is laid out for, in logical pixels
    /// The scroll ranges reach this far past the page (10 above it, 20 below; 15 a side when centred).
    static constexpr int PaneMargin = 30;
    /// Saving a report of more pages than this shows a progress window.
    static constexpr int QuietSavePages = 20;

    /// A preview on the process's current platform (SetCurrentPlatform(), which must be set first, as for a
    /// print object made without a platform): its messages, busy cursor, printer and screen resolution.
    explicit TKpPreviewWidget(QWidget* parent = nullptr);
    /// A preview on `platform`, which must outlive it. devicePixelRatio: the page image's pixels per
    /// logical pixel; 0 follows the screen, so text stays sharp on a high-resolution screen.
    explicit TKpPreviewWidget(TPlatform& platform, QWidget* parent = nullptr, qreal devicePixelRatio = 0);
    ~TKpPreviewWidget() override;

    /// The preview of a new run shown in this widget (TKpPrintObject::Start() calls it when the widget
    /// is the print object's TKpPrintObject::PreviewHost). The run takes the widget over.
    std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() override;

    /// The print object whose run the widget serves (from its Start() on), or nothing.
    TKpPrintObject* PrintObject() const { return PreviewPrn; }
    /// True while a finished run's pages are shown.
    bool ShowsRun() const { return shown_; }
    /// The run's page count (0 while no run is shown).
    int PageCount() const;
    /// The number of the page shown, from 1; 0 while none is.
    int GetPageNumber() const { return shown_ ? CurrentPage : 0; }

    /// The widget's own operations, public so that a program (or a test) can drive the toolbar's
    /// behaviour directly; while no run is shown the user's ones do nothing. ZoomFactorChange and
    /// CopyCurrentCanvas pass a failure to show the page on; the others report failures themselves.
    /// Draws the shown page again at the zoom list's entry.
    void ZoomFactorChange();
    /// Replays page GetPageNumber() onto the page image; a failure is shown and passed on.
    void CopyCurrentCanvas();
    /// Makes the page image blank white paper.
    void ClearCurrentCanvas();
    /// Places the page image in the pane again after a change of the widget's size.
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
    /// Prints the report through the print object (TKpPrintObject::PrintFromPreview()) at scale 1, then
    /// goes on at the widget's zoom; says where the report went when the printer wrote it into a file.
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
    int FontPixelsPerInch() const;
    /// The page image's pixels per inch at 100 %: the screen's.
    Word NormalPpi() const { return NormalPixelsPerInch; }
    /// The zoom step a run opens at (TKpPrintObject::StartPercent).
    int StartIndex() const { return StartPercent; }
    /// The page image's pixels.
    const QImage& Image() const;
    /// The widget's controls, for tests that drive them as a user does.
    ///@{
    QLineEdit* PageBox() const { return pgNumb_; }
    QComboBox* ZoomList() const { return zoomFactor_; }
    QScrollArea* Pane() const { return previewPane_; }
    QPushButton* CloseButton() const { return closeBtn_; }
    QPushButton* PrintButton() const { return printBtn_; }
    QPushButton* SaveButton() const { return saveBtn_; }
    QToolButton* ThumbnailsButton() const { return thumbnailsBtn_; }
    TThumbnailPanel* Thumbnails() const { return thumbnails_; }
    QTreeWidget* BookmarkList() const { return bookmarks_; }
    QLabel* ZoomLabel() const { return zoomLabel_; }
    QLabel* PageCountLabel() const { return pageCountLabel_; }
    QToolButton* FirstPageButton() const { return firstPage_; }
    QToolButton* PrevPageButton() const { return prevPage_; }
    QToolButton* NextPageButton() const { return nextPage_; }
    QToolButton* LastPageButton() const { return lastPage_; }
    TPageImageView* PageView() const { return displayPage_; }
    ///@}
    /// True while a print, or a save, started from this widget runs.
    ///@{
    bool PrintingFromPreview() const { return busy_ == TBusy::Printing; }
    bool SavingPdf() const { return busy_ == TBusy::Saving; }
    ///@}
    /// The last file a save of this widget went into (empty before).
    const QString& SavedFile() const { return savedFile_; }

    /// The room the toolbar takes with every text shown whole, and at its narrowest; the widget's size
    /// hints follow them.
    ///@{
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    ///@}

protected:
    /// The widget's keys in front of whichever of its controls has the focus; leaving the page box shows
    /// its page.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The widget's keys: pages (Page Up/Down, Home, End), scrolling, zoom (+, -), Ctrl+P, Ctrl+S, Esc.
    void keyPressEvent(QKeyEvent* event) override;
    /// Follows the screen the widget's window is on.
    void showEvent(QShowEvent* event) override;
    /// Places the toolbar and the page image again.
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TPreviewForm;
    friend class TWidgetPreviewWindow;
    enum class TBusy { None, Printing, Saving };
    struct TSurface;

    TKpPreviewWidget(TPlatform* platform, QWidget* parent, qreal devicePixelRatio);

    // The print object's side, as TKpPreviewWindow has it; TPreviewForm and TWidgetPreviewWindow call it.
    void SetCaptions(const TPreviewCaptions& captions);
    TCanvas& GetCurrentPage();
    // The page the print object reads: 1 while the run records, as in a preview window not yet shown.
    int RunPage() const { return CurrentPage; }
    void Abort();
    void SetPreviewPrn(TKpPrintObject* prn) { PreviewPrn = prn; }
    void SetOrient(TPrinterOrientation orient) { CanvasOrient = orient; }
    void SetPaperInches(float widthInches, float heightInches);
    void SetStartPercent(int index);
    // Gives the widget to a new run: a page image of its own (the one before may still serve the earlier
    // run), nothing shown until ShowRun().
    void TakeOver(const TWidgetPreviewWindow* owner);
    // The run shown ended (its print object let go of it): the widget is emptied.
    void ReleaseRun();
    // The recorded run is complete: shows its page 1 (FormShow).
    void ShowRun();
    // The page count beside the page buttons, and the toolbar placed again for it.
    void ShowPageCount();
    void ClearPageCount();
    // The dialog's Close button shows and Esc clicks it.
    void SetCloseButtonShown(bool shown);
    // The dialog closes: leaving the page box no longer shows a page.
    void SetClosing(bool closing) { closing_ = closing; }
    bool Busy() const { return busy_ != TBusy::None; }

    void FormShow();
    // Key handling in front of the focused control; true when the key is used up.
    bool HandleKey(const QKeyEvent& event);
    bool FormKeyDown(const QKeyEvent& event);
    bool FormKeyPress(const QKeyEvent& event);
    bool PgNumbKeyDown(const QKeyEvent& event);
    bool PgNumbKeyPress(const QKeyEvent& event);
    // Ctrl and the wheel over the page zoom one entry per notch.
    bool WheelZoom(const QWheelEvent& event);
    // The zoom list or a key asked for a new zoom: failures end in a message box.
    void ZoomFromUser();
    // The page image at its size and place, the pane's scroll ranges around it.
    void PlaceImage(int left);
    // Left position of the page image in the pane: centred when the pane is wider, else `narrow`.
    int CentredLeft(int narrow) const;
    // The page's width and height in logical pixels at scale 1, turned by the orientation.
    QSizeF UnscaledPage() const;
    // The scale at which the page fills the pane's width, or fits in it whole.
    float FitScale(TZoomKind kind) const;
    // A pane-following zoom draws the page again once the pane's size has changed.
    void RefitLater();
    // The drawing surface for this logical size at the widget's pixel ratio; throws when it cannot be
    // made.
    void EnsureSurface(const QSize& logical);
    // A new surface of the fixed size, blank, with a canvas of its own; throws when it cannot be made.
    std::shared_ptr<TSurface> NewSurface() const;
    qreal SurfaceRatio() const;
    TQtCanvas& Canvas() const;
    // Where the toolbar's controls go, and where the last one ends.
    struct TToolbarPlaces {
        QRect Close, Print, ZoomLabel, ZoomList, FirstPage, PrevPage, PageBox, NextPage, LastPage, PageCount,
            Save, Pages;
        int Right = 0; // the room the toolbar takes, from the widget's left edge
    };
    // The places with Save PDF and Pages as glyphs alone (compact) or with their texts, and the zoom
    // list `zoomWidth` wide.
    TToolbarPlaces ToolbarPlaces(bool compact, int zoomWidth) const;
    // The zoom list's width that shows its longest entry whole.
    int ZoomListWidth() const;
    // Places the toolbar's controls: each as wide as the design made it or as its text needs; where the
    // widget is too narrow, Save PDF and Pages show their glyphs alone.
    void PlaceToolbar();
    // The width the toolbar takes with every text (the dialog opens this wide).
    int OpeningWidth() const;
    // Draws a page's miniature for the panel (a null image while printing or saving).
    QImage DrawMiniature(int page);
    // Asks whether to stop the save that runs.
    void AskToStopSaving();
    void ShowError(const QString& text);
    // Enables the toolbar's controls as the state allows: none while a print or save runs, only Close
    // while no run is shown.
    void UpdateEnabled();
    // What the page area tells a screen reader: the page shown and the count.
    void UpdatePageAccessibility();
    // The run's bookmarks in the list beside the miniatures, nested by level; the list shows only when
    // the run has some.
    void FillBookmarks();
    void ClearBookmarks();
    // The print object's replays draw in inches with no paging, as while Quit() shows the pages; a run
    // kept for this widget has the caller's settings back in between.
    template <class Replay> decltype(auto) Replaying(Replay&& replay);

    TPlatform& platform_;
    const qreal requestedRatio_;

    // Fields of the preview.
    int CurrentPage = 1;
    Word NormalPixelsPerInch = 96;
    TPrinterOrientation CanvasOrient = poPortrait;
    int StartPercent = 0;
    TKpPrintObject* PreviewPrn = nullptr;
    float PaperWidthInches = 8.5f;
    float PaperHeightInches = 11.0f;

    // The page image: its pixels and the canvas replay draws with, shared with the run that records on
    // it; its logical size and position.
    std::shared_ptr<TSurface> surface_;
    QSize imageSize_{ImageSide, ImageSide};
    float factor_ = 1.0f; // the scale the page image was last drawn at
    // Where page miniatures are drawn before the panel keeps a copy.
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
    QTreeWidget* bookmarks_ = nullptr;
    QScrollArea* previewPane_ = nullptr;
    QWidget* paneContent_ = nullptr;
    TPageImageView* displayPage_ = nullptr;

    QString lastHint_;
    TBusy busy_ = TBusy::None;
    // The run that owns the widget when it is embedded (nothing in the preview window), and a count of
    // the runs it was given to, so that code a new run outlived can tell.
    const TWidgetPreviewWindow* owner_ = nullptr;
    unsigned runSerial_ = 0;
    bool closeShown_ = false;
    bool shown_ = false;        // a finished run's pages are shown
    bool surfaceGiven_ = false; // the surface was given to a run, which may still hold it
    bool zoomChosen_ = false;   // a run was shown: the next one keeps the zoom
    bool stopSaving_ = false;
    bool inExit_ = false;
    bool closing_ = false;
    bool refitPending_ = false;
    bool followingScreen_ = false;
    int wheelDelta_ = 0; // wheel movement not yet turned into zoom steps
    // The print object's unit and paging as its replays for this widget leave them (see Replaying()).
    MeasureType replayUnit_ = mtInches;
    bool replayPaging_ = false;
    QString savedFile_;
    TSaveFileChooser saveFileChooser_;
};

} // namespace vantrel
