/// @file
/// The preview window: a toolbar (Close, Print, zoom list, page buttons and page box) above a scrollable
/// page image onto which the print object replays one recorded page at a time.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/platform.h>
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/print/print_object.h>

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QKeyEvent;

namespace vantrel {

class TQtPlatform;

/// The page image's widget: shows the part of the 2000 x 2000 drawing surface its size covers.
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
    /// The scale of each zoom list entry in per cent; the sixth has no list entry.
    static constexpr std::array<int, 6> ZoomFactors{52, 64, 78, 94, 100, 0};
    static constexpr int ImageSide = 2000; ///< the drawing surface's side in logical pixels
    static constexpr int MinimumWidth = 480;

    /// platform: where messages and the busy cursor go. devicePixelRatio: the page image's pixels per
    /// logical pixel; 0 takes the screen's, so text stays sharp on a high-resolution screen.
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
    /// Chooses a zoom list entry as the user does.
    void ChooseZoom(int index);

    /// What tests and callers read back.
    int ZoomIndex() const;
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
    QLabel* ZoomLabel() const { return zoomLabel_; }
    QToolButton* FirstPageButton() const { return firstPage_; }
    QToolButton* PrevPageButton() const { return prevPage_; }
    QToolButton* NextPageButton() const { return nextPage_; }
    QToolButton* LastPageButton() const { return lastPage_; }
    bool PrintingFromPreview() const { return printing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    /// Key handling in front of the focused control; true when the key is used up.
    bool FormKeyDown(const QKeyEvent& event);
    bool FormKeyPress(const QKeyEvent& event);
    bool PgNumbKeyDown(const QKeyEvent& event);
    bool PgNumbKeyPress(const QKeyEvent& event);
    /// The zoom list or a key asked for a new zoom: failures end in a message box.
    void ZoomFromUser();
    /// The page image at its size and place, the pane's scroll ranges around it.
    void PlaceImage(int left);
    /// Left position of the page image in the pane: centred when the pane is wider, else `narrow`.
    int CentredLeft(int narrow) const;
    int PageCount() const;
    void ShowError(const QString& text);
    void SetToolbarEnabled(bool enabled);

    TPlatform& platform_;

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
    QScrollArea* previewPane_ = nullptr;
    QWidget* paneContent_ = nullptr;
    TPageImageView* displayPage_ = nullptr;

    QString lastHint_;
    bool printing_ = false;
    bool inExit_ = false;
    bool closing_ = false;
};

/// Makes the Qt platform create this window for every recorded run.
VANTREL_EXPORT void InstallQtPreviewWindow(TQtPlatform& platform);

} // namespace vantrel
