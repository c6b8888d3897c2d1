// The preview window's controls, page display, paging, zoom, keys and printing.
#include "preview/preview_window.h"

#include "platform/qt/qt_platform.h"
#include "preview/glyphs.h"
#include "print/arith.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace vantrel {

namespace {

// The page box's text as a whole number, or a failure that says why not.
int StrToInt(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

QString MessageOf(const std::exception& failure) {
    return QString::fromStdString(failure.what());
}

// Nearest whole pixel, halves to even, kept within what a widget can be.
int RoundPixels(long double value) {
    if (std::isnan(value) || value <= 0) return 0;
    const long double rounded = std::nearbyintl(value); // the default rounding mode: halves to even
    return int(std::min(rounded, (long double)QWIDGETSIZE_MAX));
}

qreal ScreenRatio(qreal requested) {
    if (requested > 0) return requested;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return std::max<qreal>(1, screen->devicePixelRatio());
    return 1;
}

// The drawing surface: ImageSide logical pixels square at the screen's logical resolution, with `ratio`
// device pixels to each logical one.
QImage MakePageImage(int ppi, qreal ratio) {
    const int side = qCeil(TPreviewForm::ImageSide * ratio);
    QImage image(side, side, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(ppi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

int ClampPpi(int ppi) {
    return std::clamp(ppi, 1, 65535);
}

// Toolbar glyphs: a triangle pointing left or right, with a bar for the first and last page.
QIcon PageGlyph(bool forward, bool bar) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath path;
    if (forward) {
        path.moveTo(bar ? 2 : 3, 1);
        path.lineTo(bar ? 8 : 9, 6);
        path.lineTo(bar ? 2 : 3, 11);
    } else {
        path.moveTo(bar ? 10 : 9, 1);
        path.lineTo(bar ? 4 : 3, 6);
        path.lineTo(bar ? 10 : 9, 11);
    }
    path.closeSubpath();
    painter.drawPath(path);
    if (bar) painter.drawRect(forward ? QRect(9, 1, 2, 10) : QRect(1, 1, 2, 10));
    return QIcon(pixmap);
}

} // namespace

TPageImageView::TPageImageView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPageImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Whatever lies beyond the drawing surface stays blank paper.
    painter.fillRect(area, Qt::white);
    const QRect onImage = area.intersected(QRect(0, 0, TPreviewForm::ImageSide, TPreviewForm::ImageSide));
    if (onImage.isEmpty()) return;
    const qreal ratio = image_.devicePixelRatio();
    painter.drawImage(
        QRectF(onImage), image_,
        QRectF(onImage.x() * ratio, onImage.y() * ratio, onImage.width() * ratio, onImage.height() * ratio));
}

TPreviewForm::TPreviewForm(TPlatform& platform, qreal devicePixelRatio)
    : platform_(platform),
      image_(MakePageImage(ClampPpi(platform.ScreenPixelsPerInch()), ScreenRatio(devicePixelRatio))),
      canvas_(&image_) {
    // FormCreate.
    CurrentPage = 1;
    CanvasOrient = poPortrait;
    NormalPixelsPerInch = Word(ClampPpi(canvas_.FontPixelsPerInch()));

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    resize(620, 460);
    setSizeGripEnabled(false);
    setMinimumWidth(MinimumWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel2_ = new QWidget(this);
    panel2_->setFixedHeight(28);
    panel2_->setAutoFillBackground(true);
    panel2_->setBackgroundRole(QPalette::Window);
    layout->addWidget(panel2_);

    closeBtn_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Close"),
                                panel2_);
    closeBtn_->setGeometry(7, 3, 92, 23);
    closeBtn_->setToolTip(QStringLiteral("close preview"));
    printBtn_ = new QPushButton(PrinterGlyph(), QStringLiteral("&Print"), panel2_);
    printBtn_->setGeometry(102, 3, 92, 23);
    printBtn_->setToolTip(QStringLiteral("print report"));
    // Enter belongs to the page box; no button may take it as the dialog's default.
    for (QPushButton* button : {closeBtn_, printBtn_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    zoomLabel_ = new QLabel(QStringLiteral("ZOOM"), panel2_);
    zoomLabel_->setGeometry(220, 7, 77, 13);
    zoomLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomLabel_->setForegroundRole(QPalette::WindowText);

    zoomFactor_ = new QComboBox(panel2_);
    zoomFactor_->setEditable(false);
    zoomFactor_->addItems({QStringLiteral("60 %"), QStringLiteral("70 %"), QStringLiteral("80 %"),
                           QStringLiteral("90 %"), QStringLiteral("100 %")});
    zoomFactor_->setGeometry(300, 3, 64, 21);

    const auto makePageButton = [this](int x, bool forward, bool bar) {
        auto* button = new QToolButton(panel2_);
        button->setGeometry(x, 5, 21, 18);
        button->setIcon(PageGlyph(forward, bar));
        button->setAutoRaise(true);
        // Like the page box's neighbours on the toolbar, these never take the focus, so clicking
        // one reads the page box as it stands.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    firstPage_ = makePageButton(370, false, true);
    firstPage_->setToolTip(QStringLiteral("first page"));
    prevPage_ = makePageButton(391, false, false);
    prevPage_->setToolTip(QStringLiteral("previous page"));
    pgNumb_ = new QLineEdit(panel2_);
    pgNumb_->setGeometry(412, 5, 35, 19);
    pgNumb_->setFrame(false);
    nextPage_ = makePageButton(446, true, false);
    nextPage_->setToolTip(QStringLiteral("next page"));
    lastPage_ = makePageButton(467, true, true);
    lastPage_->setToolTip(QStringLiteral("last page"));
    lastHint_ = QStringLiteral("last page");

    previewPane_ = new QScrollArea(this);
    previewPane_->setWidgetResizable(false);
    previewPane_->setBackgroundRole(QPalette::Dark);
    paneContent_ = new QWidget;
    previewPane_->setWidget(paneContent_);
    layout->addWidget(previewPane_, 1);

    displayPage_ = new TPageImageView(image_, paneContent_);
    displayPage_->setObjectName(QStringLiteral("DisplayPage"));
    PlaceImage(10); // created at (10, 10), as large as the drawing surface
    displayPage_->show();

    connect(closeBtn_, &QPushButton::clicked, this, &QDialog::close);
    connect(printBtn_, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(zoomFactor_, &QComboBox::activated, this, [this] { ZoomFromUser(); });
    connect(firstPage_, &QToolButton::clicked, this, [this] { FirstPageClick(); });
    connect(prevPage_, &QToolButton::clicked, this, [this] { PrevPageClick(); });
    connect(nextPage_, &QToolButton::clicked, this, [this] { NextPageClick(); });
    connect(lastPage_, &QToolButton::clicked, this, [this] { LastPageClick(); });

    // The window sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TPreviewForm::~TPreviewForm() {
    canvas_.EndPainting();
}

void TPreviewForm::SetCaptions(const TPreviewCaptions& captions) {
    setWindowTitle(captions.Caption);
    closeBtn_->setText(captions.CloseCaption);
    closeBtn_->setToolTip(captions.CloseHint);
    printBtn_->setText(captions.PrintCaption);
    printBtn_->setToolTip(captions.PrintHint);
    zoomLabel_->setText(captions.ZoomLabel);
    firstPage_->setToolTip(captions.FirstHint);
    prevPage_->setToolTip(captions.PriorHint);
    nextPage_->setToolTip(captions.NextHint);
    lastHint_ = captions.LastHint;
    lastPage_->setToolTip(captions.LastHint);
}

void TPreviewForm::SetStartPercent(int index) {
    // Only the five zoom list entries can be started with.
    StartPercent = std::clamp(index, 0, zoomFactor_->count() - 1);
}

void TPreviewForm::ShowModal() {
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

int TPreviewForm::GetWidth() {
    return SheetPixels(NormalPixelsPerInch, CanvasOrient, true);
}

int TPreviewForm::GetHeight() {
    return SheetPixels(NormalPixelsPerInch, CanvasOrient, false);
}

int TPreviewForm::PageCount() const {
    return PreviewPrn ? PreviewPrn->PageCount : 0;
}

void TPreviewForm::ShowError(const QString& text) {
    platform_.ShowMessage(text);
}

int TPreviewForm::ZoomIndex() const {
    return zoomFactor_->currentIndex();
}

QSize TPreviewForm::ImageSize() const {
    return imageSize_;
}

QPoint TPreviewForm::ImagePosition() const {
    return displayPage_->pos();
}

void TPreviewForm::FormShow() {
    zoomFactor_->setCurrentIndex(StartPercent);
    CurrentPage = 1;
    pgNumb_->setText(QStringLiteral("1"));
    lastPage_->setToolTip(lastHint_ + QStringLiteral(" (") + QString::number(PageCount()) +
                          QStringLiteral(")"));
    ZoomFromUser();
}

void TPreviewForm::ZoomFromUser() {
    try {
        ZoomFactorChange();
    } catch (const std::exception& failure) {
        ShowError(MessageOf(failure));
    } catch (...) {
        ShowError(QStringLiteral("The page could not be shown at this zoom."));
    }
}

void TPreviewForm::ChooseZoom(int index) {
    if (index < 0 || index >= zoomFactor_->count()) return;
    zoomFactor_->setCurrentIndex(index);
    ZoomFromUser();
}

void TPreviewForm::ZoomFactorChange() {
    // A print started from this window draws on the printer; the page image waits until it is done.
    if (printing_) return;
    const int i = zoomFactor_->currentIndex();
    if (i < 0 || i >= int(ZoomFactors.size())) throw std::out_of_range("The zoom step is out of range.");
    const float factor = float((long double)ZoomFactors[std::size_t(i)] / 100.0L);

    displayPage_->hide();

    const long double across = CanvasOrient == poPortrait ? PaperWidthInches : PaperHeightInches;
    const long double down = CanvasOrient == poPortrait ? PaperHeightInches : PaperWidthInches;
    const long double ppi = NormalPixelsPerInch;
    imageSize_ = QSize(RoundPixels(ppi * across * factor), RoundPixels(ppi * down * factor));
    displayPage_->resize(imageSize_);

    // Fonts keep their point size and take their pixel height from this, so text follows the zoom.
    canvas_.SetFontPixelsPerInch(TruncToInt(ppi * (long double)factor));

    if (PreviewPrn) PreviewPrn->SetScale(factor);

    CopyCurrentCanvas();
    displayPage_->show();
    FormResize();
}

void TPreviewForm::CopyCurrentCanvas() {
    try {
        ClearCurrentCanvas();
        if (PreviewPrn) {
            PreviewPrn->SetPrnPrinter(&canvas_);
            const TKpPages* pages = PreviewPrn->ReportPages();
            if (!pages) throw std::runtime_error("There are no recorded pages.");
            const TKpPageList* page = pages->Get(CurrentPage);
            if (!page) throw std::out_of_range("Page " + std::to_string(CurrentPage) + " was not recorded.");
            PreviewPrn->PrintPage(*page, CurrentPage);
        }
        canvas_.EndPainting();
        displayPage_->update();
    } catch (...) {
        canvas_.EndPainting();
        displayPage_->update();
        ShowError(QStringLiteral("There was an error displaying the page."));
        throw;
    }
}

void TPreviewForm::ClearCurrentCanvas() {
    // White paper whatever the brush, which is put back as it was.
    const TBrush saved = canvas_.Brush;
    canvas_.Brush = TBrush{clWhite, bsSolid};
    canvas_.FillRect(TRect{0, 0, imageSize_.width(), imageSize_.height()});
    canvas_.Brush = saved;
    canvas_.EndPainting();
    displayPage_->update();
    PlaceImage(CentredLeft(0));
}

int TPreviewForm::CentredLeft(int narrow) const {
    const int paneWidth = previewPane_->viewport()->width();
    return paneWidth > imageSize_.width() ? (paneWidth - imageSize_.width()) / 2 : narrow;
}

void TPreviewForm::PlaceImage(int left) {
    displayPage_->setGeometry(left, ImageTop, imageSize_.width(), imageSize_.height());
    // The scroll ranges reach 30 pixels past the image; a centred image may need the pane's width.
    paneContent_->resize(std::max(imageSize_.width() + 30, left + imageSize_.width()),
                         imageSize_.height() + 30);
}

void TPreviewForm::FormResize() {
    if (!previewPane_) return; // a resize while the window is still being built
    if (width() < MinimumWidth) resize(MinimumWidth, height());
    QScrollBar* vertical = previewPane_->verticalScrollBar();
    QScrollBar* horizontal = previewPane_->horizontalScrollBar();
    const int verticalPosition = vertical->value();
    const int horizontalPosition = horizontal->value();
    vertical->setValue(0);
    horizontal->setValue(0);
    PlaceImage(CentredLeft(5));
    vertical->setValue(verticalPosition);
    horizontal->setValue(horizontalPosition);
}

void TPreviewForm::PgNumbExit() {
    if (printing_ || inExit_) return;
    inExit_ = true;
    try {
        if (pgNumb_->text().isEmpty()) pgNumb_->setText(QStringLiteral("1"));
        int n = StrToInt(pgNumb_->text());
        if (n > PageCount())
            n = PageCount();
        else if (n < 1)
            n = 1;
        pgNumb_->setText(QString::number(n));
        CurrentPage = n;
        CopyCurrentCanvas();
        FormResize();
    } catch (const std::exception& failure) {
        ShowError(QStringLiteral("Error in page number.\n") + MessageOf(failure));
    } catch (...) {
        ShowError(QStringLiteral("Error in page number."));
    }
    inExit_ = false;
}

void TPreviewForm::FirstPageClick() {
    if (printing_) return;
    pgNumb_->setText(QStringLiteral("1"));
    PgNumbExit();
}

void TPreviewForm::PrevPageClick() {
    if (printing_) return;
    try {
        const int n = StrToInt(pgNumb_->text());
        if (n - 1 <= 0) return;
        pgNumb_->setText(QString::number(n - 1));
    } catch (const std::exception& failure) {
        ShowError(MessageOf(failure));
        return;
    }
    PgNumbExit();
}

void TPreviewForm::NextPageClick() {
    if (printing_) return;
    try {
        const int n = StrToInt(pgNumb_->text());
        if (n >= PageCount()) return;
        pgNumb_->setText(QString::number(n + 1));
    } catch (const std::exception& failure) {
        ShowError(MessageOf(failure));
        return;
    }
    PgNumbExit();
}

void TPreviewForm::LastPageClick() {
    if (printing_) return;
    pgNumb_->setText(QString::number(PageCount()));
    PgNumbExit();
}

void TPreviewForm::Abort() {
    CurrentPage = 0;
    if (PreviewPrn) PreviewPrn->PageCount = 0;
    ClearCurrentCanvas();
}

void TPreviewForm::SetToolbarEnabled(bool enabled) {
    for (QWidget* control : panel2_->findChildren<QWidget*>())
        control->setEnabled(enabled);
}

void TPreviewForm::PrintBtnClick() {
    if (printing_ || !PreviewPrn) return;
    TPrinter& printer = platform_.Printer();
    // A printer that prints into a file (no printer installed) names it after the run's title. The
    // print dialog shows the file and asks before it replaces one; without the dialog, ask here.
    if (!PreviewPrn->ShowPrintDialog) {
        const QString file = printer.OutputFileFor(PreviewPrn->Title);
        if (!file.isEmpty() && QFileInfo::exists(file) &&
            !platform_.Confirm(QStringLiteral("The file \"%1\" already exists. Replace it?")
                                   .arg(QDir::toNativeSeparators(file))))
            return;
    }
    const int endedJobs = printer.EndedJobs();
    printing_ = true;
    SetToolbarEnabled(false);
    platform_.SetBusyCursor(true);
    const float scale = PreviewPrn->GetScale();
    QString failure;
    try {
        PreviewPrn->SetScale(1.0f);
        PreviewPrn->PrintFromPreview();
    } catch (const std::exception& error) {
        failure = MessageOf(error);
    } catch (...) {
        failure = QStringLiteral("The report could not be printed.");
    }
    // The preview goes on at its own zoom on its own page image, also after a failed print.
    try {
        if (PreviewPrn->TheCanvas != &canvas_) PreviewPrn->SetPrnPrinter(&canvas_);
        PreviewPrn->SetScale(scale);
    } catch (const std::exception& error) {
        if (failure.isEmpty()) failure = MessageOf(error);
    }
    platform_.SetBusyCursor(false);
    printing_ = false;
    SetToolbarEnabled(true);
    if (!failure.isEmpty()) {
        ShowError(failure);
    } else if (printer.EndedJobs() != endedJobs && !printer.LastJobFile().isEmpty()) {
        // The report went into a file, not onto paper: say where.
        platform_.ShowMessage(QStringLiteral("The report was saved in the file \"%1\".")
                                  .arg(QDir::toNativeSeparators(printer.LastJobFile())));
    }
}

bool TPreviewForm::FormKeyDown(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Escape:
        // While a print from this window runs, Esc asks whether to stop it, as the printing window's
        // Cancel button does.
        if (!printing_)
            closeBtn_->click();
        else if (PreviewPrn && PreviewPrn->PrintingStatus())
            PreviewPrn->OnCancelPrint();
        return true;
    case Qt::Key_PageUp:
        NextPageClick();
        return true;
    case Qt::Key_PageDown:
        PrevPageClick();
        return true;
    case Qt::Key_Up: {
        QScrollBar* bar = previewPane_->verticalScrollBar();
        bar->setValue(bar->value() <= 10 ? 0 : bar->value() - 10);
        return true;
    }
    case Qt::Key_Down: {
        QScrollBar* bar = previewPane_->verticalScrollBar();
        // The bar's maximum is the range less the pane's height.
        bar->setValue(bar->value() < bar->maximum() - 10 ? bar->value() + 10 : bar->maximum());
        return true;
    }
    default:
        return false;
    }
}

bool TPreviewForm::FormKeyPress(const QKeyEvent& event) {
    const QString text = event.text();
    if (text == QStringLiteral("+")) {
        if (!printing_) {
            if (zoomFactor_->currentIndex() < zoomFactor_->count() - 1)
                zoomFactor_->setCurrentIndex(zoomFactor_->currentIndex() + 1);
            ZoomFromUser();
        }
        // Used up here: no control of this window takes a "+" or "-" as input.
        return true;
    }
    if (text == QStringLiteral("-")) {
        if (!printing_) {
            if (zoomFactor_->currentIndex() > 0)
                zoomFactor_->setCurrentIndex(zoomFactor_->currentIndex() - 1);
            ZoomFromUser();
        }
        return true;
    }
    return false;
}

bool TPreviewForm::PgNumbKeyDown(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    // Enter moves the focus on like Tab, once the key is done with; leaving the box shows the page.
    QCoreApplication::postEvent(pgNumb_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    return true;
}

bool TPreviewForm::PgNumbKeyPress(const QKeyEvent& event) {
    const QString text = event.text();
    // Delete is an editing key, although the window system hands it over with a character (DEL).
    if (text.isEmpty() || event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab ||
        event.key() == Qt::Key_Delete)
        return false;
    // Clipboard and undo shortcuts are commands, not typed characters.
    for (const QKeySequence::StandardKey command :
         {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::SelectAll,
          QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(command)) return false;
    }
    const bool digits = std::all_of(text.begin(), text.end(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return !digits;
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Popups (the zoom list's drop-down) keep their own keys.
        if (!widget || widget->window() != this) break;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key) || FormKeyPress(key)) return true;
        if (watched == pgNumb_ && (PgNumbKeyDown(key) || PgNumbKeyPress(key))) return true;
        break;
    }
    case QEvent::FocusOut:
        if (watched == pgNumb_ && isVisible() && !closing_) {
            // Only a move to another control of this window leaves the box; a message box or a
            // drop-down taking the focus for a while does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) PgNumbExit();
        }
        break;
    case QEvent::Resize:
        // The pane's visible width changes when its scroll bars come and go: keep the page centred.
        if (watched == previewPane_->viewport()) PlaceImage(CentredLeft(5));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(*event) || FormKeyPress(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    closing_ = false;
    FormShow();
}

void TPreviewForm::done(int result) {
    // Leaving the window is not leaving the page box: the page shown no longer matters.
    closing_ = true;
    QDialog::done(result);
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    // A print started from this window finishes first.
    if (printing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void InstallQtPreviewWindow(TQtPlatform& platform) {
    platform.SetPreviewFactory([&platform] { return std::make_unique<TPreviewForm>(platform); });
}

} // namespace vantrel
