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
    TPageImageView(const QImage& image, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& image_;
};

class VANTREL_EXPORT TPreviewForm : public QDialog, public TKpPreviewWindow {
public:
    /// The scale of each of the first five zoom list entries in per cent; the sixth has no entry of its
    /// own among these (the list goes on with the entries of ZoomEntries).
    static constexpr std::array<int, 6> ZoomFactors{52, 64, 78, 94, 100, 0};
    static constexpr int ZoomSteps = 5; ///< the first five entries: the steps a run can start with
    /// What each zoom list entry does: a scale in per cent, or a scale that follows the pane's size.
    enum class TZoomKind { Percent, FitWidth, WholePage };
    struct TZoomEntry {
        TZoomKind Kind;
        int Percent; ///< for TZoomKind::Percent
    };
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
    static constexpr int FitWidthIndex = 5;
    static constexpr int WholePageIndex = 6;
    /// The scales the pane-following entries stay within.
    static constexpr float MinimumFitScale = 0.05f;
    static constexpr float MaximumFitScale = 4.0f;
    static constexpr int ImageSide = 2000; ///< the drawing surface's side in logical pixels at the five steps
    static constexpr int MinimumWidth = 480;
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
    void ZoomFactorChange();
    void ClearCurrentCanvas();
    void FormResize();
    void PgNumbExit();
    void FirstPageClick();
    void PrevPageClick();
    void NextPageClick();
    void LastPageClick();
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
    void SetSaveFileChooser(TSaveFileChooser chooser) { saveFileChooser_ = std::move(chooser); }

    /// What tests and callers read back.
    int ZoomIndex() const;
    /// The scale the page is drawn at, and the one a zoom list entry gives at the pane's present size.
    float ZoomScale() const { return factor_; }
    float ScaleOfEntry(int index) const;
    QSize ImageSize() const;
    QPoint ImagePosition() const;
    int FontPixelsPerInch() const { return canvas_.FontPixelsPerInch(); }
    Word NormalPpi() const { return NormalPixelsPerInch; }
    int StartIndex() const { return StartPercent; }
    const QImage& Image() const { return image_; }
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
    bool PrintingFromPreview() const { return busy_ == TBusy::Printing; }
    bool SavingPdf() const { return busy_ == TBusy::Saving; }
    /// The last file a save of this window went into (empty before).
    const QString& SavedFile() const { return savedFile_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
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
    /// The toolbar's controls after the page buttons, placed after the page count's text.
    void PlaceToolbarExtras();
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
