// SPDX-License-Identifier: MIT
// The preview window: the preview widget in a modal dialog, its Close button, its opening size and the
// print object's calls passed on to the widget.
#include <vantrel/preview/preview_window.h>

#include <vantrel/platform/qt/qt_platform.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TPreviewTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TPreviewForm)
};

} // namespace

TPreviewForm::TPreviewForm(TPlatform& platform, qreal devicePixelRatio)
    : widget_(new TKpPreviewWidget(platform, this, devicePixelRatio)) {
    setFont(widget_->font());
    resize(620, 460);
    setSizeGripEnabled(false);
    setMinimumWidth(MinimumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget_);
    widget_->SetCloseButtonShown(true);
    connect(widget_->CloseButton(), &QPushButton::clicked, this, &QDialog::close);
    setAccessibleDescription(TPreviewTexts::tr("The report's pages before they are printed"));
    FitOpeningWidth();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetCaptions(const TPreviewCaptions& captions) {
    setWindowTitle(captions.Caption);
    widget_->SetCaptions(captions);
    FitOpeningWidth();
}

TCanvas& TPreviewForm::GetCurrentPage() {
    return widget_->GetCurrentPage();
}

int TPreviewForm::GetPageNumber() const {
    return widget_->RunPage();
}

void TPreviewForm::CopyCurrentCanvas() {
    widget_->CopyCurrentCanvas();
}

void TPreviewForm::Abort() {
    widget_->Abort();
}

void TPreviewForm::SetPreviewPrn(TKpPrintObject* prn) {
    widget_->SetPreviewPrn(prn);
}

void TPreviewForm::SetOrient(TPrinterOrientation orient) {
    widget_->SetOrient(orient);
}

int TPreviewForm::GetWidth() {
    return SheetPixels(widget_->NormalPpi(), widget_->CanvasOrient, true);
}

int TPreviewForm::GetHeight() {
    return SheetPixels(widget_->NormalPpi(), widget_->CanvasOrient, false);
}

void TPreviewForm::SetStartPercent(int index) {
    widget_->SetStartPercent(index);
}

void TPreviewForm::SetPaperInches(float widthInches, float heightInches) {
    TKpPreviewWindow::SetPaperInches(widthInches, heightInches);
    widget_->SetPaperInches(widthInches, heightInches);
}

void TPreviewForm::ShowModal() {
    // The page count's text is known now: the toolbar is measured with it.
    widget_->ShowPageCount();
    FitOpeningWidth();
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TPreviewForm::FitOpeningWidth() {
    if (isVisible()) return;
    // Wide enough for every control with its text; the glyphs alone are for a window made narrower.
    int wanted = widget_->OpeningWidth();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > width()) resize(wanted, height());
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    if (widget_->HandleKey(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    widget_->SetClosing(false);
    widget_->ShowRun();
}

void TPreviewForm::done(int result) {
    // Leaving the window is not leaving the page box: the page shown no longer matters.
    widget_->SetClosing(true);
    QDialog::done(result);
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    // A print or save started from this window finishes first.
    if (widget_->Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void InstallQtPreviewWindow(TQtPlatform& platform) {
    platform.SetPreviewFactory([&platform] { return std::make_unique<TPreviewForm>(platform); });
}

} // namespace vantrel
