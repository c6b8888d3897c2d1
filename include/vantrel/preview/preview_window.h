// SPDX-License-Identifier: MIT
/// @file
/// The preview window: the preview widget (TKpPreviewWidget: a toolbar above a scrollable page image,
/// with an optional side panel of page miniatures) in a modal dialog with a Close button of its own.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/platform.h>
#include <vantrel/preview/preview_widget.h>
#include <vantrel/print/print_object.h>

#include <QDialog>

namespace vantrel {

class TQtPlatform;

/// The preview window of the Qt platform: a modal dialog, opened maximized, that shows a run's pages one at
/// a time at a chosen zoom, prints them, saves them as a PDF file and shows their miniatures. It is a
/// TKpPreviewWidget, with the window's Close button shown (Esc clicks it), in a dialog.
class VANTREL_EXPORT TPreviewForm : public QDialog, public TKpPreviewWindow {
public:
    /// The widget's constants (TKpPreviewWidget says what each is).
    ///@{
    static constexpr std::array<int, 6> ZoomFactors = TKpPreviewWidget::ZoomFactors;
    static constexpr int ZoomSteps = TKpPreviewWidget::ZoomSteps;
    using TZoomKind = TKpPreviewWidget::TZoomKind;
    using TZoomEntry = TKpPreviewWidget::TZoomEntry;
    static constexpr std::array<TZoomEntry, 10> ZoomEntries = TKpPreviewWidget::ZoomEntries;
    static constexpr int FitWidthIndex = TKpPreviewWidget::FitWidthIndex;
    static constexpr int WholePageIndex = TKpPreviewWidget::WholePageIndex;
    static constexpr float MinimumFitScale = TKpPreviewWidget::MinimumFitScale;
    static constexpr float MaximumFitScale = TKpPreviewWidget::MaximumFitScale;
    static constexpr int ImageSide = TKpPreviewWidget::ImageSide;
    static constexpr int PaneMargin = TKpPreviewWidget::PaneMargin;
    static constexpr int QuietSavePages = TKpPreviewWidget::QuietSavePages;
    ///@}
    static constexpr int MinimumWidth = TKpPreviewWidget::MinimumWidth; ///< the window is made no narrower

    /// platform: where messages and the busy cursor go. devicePixelRatio: the page image's pixels per
    /// logical pixel; 0 follows the window's screen, so text stays sharp on a high-resolution screen.
    explicit TPreviewForm(TPlatform& platform, qreal devicePixelRatio = 0);
    ~TPreviewForm() override;

    /// The widget the window is made of.
    TKpPreviewWidget& Widget() const { return *widget_; }

    /// The print object's side, forwarded to the widget.
    void SetCaptions(const TPreviewCaptions& captions) override;
    TCanvas& GetCurrentPage() override;
    int GetPageNumber() const override;
    /// Replays page GetPageNumber() onto the page image; a failure is shown and passed on.
    void CopyCurrentCanvas() override;
    void Abort() override;
    void SetPreviewPrn(TKpPrintObject* prn) override;
    void SetOrient(TPrinterOrientation orient) override;
    int GetWidth() override;
    int GetHeight() override;
    void SetStartPercent(int index) override;
    void ShowModal() override;
    void SetPaperInches(float widthInches, float heightInches) override;

    /// The widget's operations and controls, as TKpPreviewWidget has them (tests drive the window
    /// through them as a user does).
    ///@{
    void ZoomFactorChange() { widget_->ZoomFactorChange(); }
    void ClearCurrentCanvas() { widget_->ClearCurrentCanvas(); }
    void FormResize() { widget_->FormResize(); }
    void PgNumbExit() { widget_->PgNumbExit(); }
    void FirstPageClick() { widget_->FirstPageClick(); }
    void PrevPageClick() { widget_->PrevPageClick(); }
    void NextPageClick() { widget_->NextPageClick(); }
    void LastPageClick() { widget_->LastPageClick(); }
    void PrintBtnClick() { widget_->PrintBtnClick(); }
    void SaveBtnClick() { widget_->SaveBtnClick(); }
    bool SavePdf(const QString& file) { return widget_->SavePdf(file); }
    void ChooseZoom(int index) { widget_->ChooseZoom(index); }
    void StepZoom(int direction) { widget_->StepZoom(direction); }
    void ShowThumbnails(bool shown) { widget_->ShowThumbnails(shown); }
    using TSaveFileChooser = TKpPreviewWidget::TSaveFileChooser;
    void SetSaveFileChooser(TSaveFileChooser chooser) { widget_->SetSaveFileChooser(std::move(chooser)); }
    int ZoomIndex() const { return widget_->ZoomIndex(); }
    float ZoomScale() const { return widget_->ZoomScale(); }
    float ScaleOfEntry(int index) const { return widget_->ScaleOfEntry(index); }
    QSize ImageSize() const { return widget_->ImageSize(); }
    QPoint ImagePosition() const { return widget_->ImagePosition(); }
    int FontPixelsPerInch() const { return widget_->FontPixelsPerInch(); }
    Word NormalPpi() const { return widget_->NormalPpi(); }
    int StartIndex() const { return widget_->StartIndex(); }
    const QImage& Image() const { return widget_->Image(); }
    QLineEdit* PageBox() const { return widget_->PageBox(); }
    QComboBox* ZoomList() const { return widget_->ZoomList(); }
    QScrollArea* Pane() const { return widget_->Pane(); }
    QPushButton* CloseButton() const { return widget_->CloseButton(); }
    QPushButton* PrintButton() const { return widget_->PrintButton(); }
    QPushButton* SaveButton() const { return widget_->SaveButton(); }
    QToolButton* ThumbnailsButton() const { return widget_->ThumbnailsButton(); }
    TThumbnailPanel* Thumbnails() const { return widget_->Thumbnails(); }
    QLabel* ZoomLabel() const { return widget_->ZoomLabel(); }
    QLabel* PageCountLabel() const { return widget_->PageCountLabel(); }
    QToolButton* FirstPageButton() const { return widget_->FirstPageButton(); }
    QToolButton* PrevPageButton() const { return widget_->PrevPageButton(); }
    QToolButton* NextPageButton() const { return widget_->NextPageButton(); }
    QToolButton* LastPageButton() const { return widget_->LastPageButton(); }
    bool PrintingFromPreview() const { return widget_->PrintingFromPreview(); }
    bool SavingPdf() const { return widget_->SavingPdf(); }
    const QString& SavedFile() const { return widget_->SavedFile(); }
    ///@}

protected:
    /// The window's keys, as the widget takes them (Esc closes the window).
    void keyPressEvent(QKeyEvent* event) override;
    /// Opens at the first page and the start zoom.
    void showEvent(QShowEvent* event) override;
    /// Refused while a print or a save started from the window runs.
    void closeEvent(QCloseEvent* event) override;
    /// Closes the window without taking the page box's number.
    void done(int result) override;

private:
    /// Before the window is shown: makes it wide enough for its toolbar with every text (within the
    /// screen).
    void FitOpeningWidth();

    TKpPreviewWidget* widget_ = nullptr;
};

/// Makes the Qt platform create this window for every recorded run. A program linked with
/// Vantrel::Preview needs not call it: the Qt platform then makes this window by itself (where it has
/// widgets and is interactive), as it makes the progress window TPrintBarForm.
VANTREL_EXPORT void InstallQtPreviewWindow(TQtPlatform& platform);

} // namespace vantrel
