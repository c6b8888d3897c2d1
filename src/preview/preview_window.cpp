// SPDX-License-Identifier: MIT
// The preview window's controls, page display, paging, zoom, keys, printing, saving as PDF and the
// miniatures panel.
#include <vantrel/preview/preview_window.h>

#include "platform/output_file.h"
#include "preview/glyphs.h"
#include "preview/thumbnails.h"
#include "print/arith.h"
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/progress_window.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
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
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TPreviewTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TPreviewForm)
};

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

// A drawing surface of `logical` pixels at the screen's logical resolution, with `ratio` device pixels to
// each logical one; a null image when it cannot be made.
QImage MakePageImage(const QSize& logical, int ppi, qreal ratio) {
    QImage image(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio), QImage::Format_RGB32);
    if (image.isNull()) return image;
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

// The width a push button needs to show `text` whole beside its glyph, as its style lays it out.
int PushButtonWidthFor(const QPushButton& button, const QString& text) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QSize label = button.fontMetrics().size(Qt::TextShowMnemonic, text);
    const int glyph = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
    const QSize contents(label.width() + glyph, std::max(label.height(), option.iconSize.height()));
    return button.style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, &button).width();
}

// The toolbar's design: the places of its controls when every text fits in them.
constexpr int DesignButtonWidth = 92;    // Close, Print and Save PDF
constexpr int DesignZoomLabelLeft = 220; // the zoom label, right-aligned up to the zoom list
constexpr int DesignZoomListLeft = 300;
constexpr int DesignZoomListWidth = 64;
constexpr int DesignPageCountLeft = 492;

// The zoom list is as wide as its longest entry, unless the window is too narrow for that: an entry
// longer than it then ends in an ellipsis rather than being cut off (the drop-down shows it whole).
class TZoomList : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

TPageImageView::TPageImageView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPageImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Whatever lies beyond the drawing surface stays blank paper.
    painter.fillRect(area, Qt::white);
    const QRect onImage = area.intersected(QRect(QPoint(0, 0), image_.deviceIndependentSize().toSize()));
    if (onImage.isEmpty()) return;
    const qreal ratio = image_.devicePixelRatio();
    painter.drawImage(
        QRectF(onImage), image_,
        QRectF(onImage.x() * ratio, onImage.y() * ratio, onImage.width() * ratio, onImage.height() * ratio));
}

TPreviewForm::TPreviewForm(TPlatform& platform, qreal devicePixelRatio)
    : platform_(platform), requestedRatio_(devicePixelRatio),
      image_(MakePageImage(QSize(ImageSide, ImageSide), ClampPpi(platform.ScreenPixelsPerInch()),
                           ScreenRatio(devicePixelRatio))),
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

    closeBtn_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                TPreviewTexts::tr("&Close"), panel2_);
    closeBtn_->setGeometry(7, 3, 92, 23);
    closeBtn_->setToolTip(TPreviewTexts::tr("close preview"));
    printBtn_ = new QPushButton(PrinterGlyph(), TPreviewTexts::tr("&Print"), panel2_);
    printBtn_->setGeometry(102, 3, 92, 23);
    printBtn_->setToolTip(TPreviewTexts::tr("print report"));
    // Enter belongs to the page box; no button may take it as the dialog's default.
    for (QPushButton* button : {closeBtn_, printBtn_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    zoomLabel_ = new QLabel(TPreviewTexts::tr("ZOOM"), panel2_);
    zoomLabel_->setGeometry(220, 7, 77, 13);
    zoomLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomLabel_->setForegroundRole(QPalette::WindowText);

    zoomFactor_ = new TZoomList(panel2_);
    zoomFactor_->setEditable(false);
    zoomFactor_->addItems({QStringLiteral("60 %"), QStringLiteral("70 %"), QStringLiteral("80 %"),
                           QStringLiteral("90 %"), QStringLiteral("100 %")});
    // After the five steps, at indices of their own: the pane-following zooms and larger steps.
    zoomFactor_->addItems({TPreviewTexts::tr("Fit width"), TPreviewTexts::tr("Whole page"),
                           QStringLiteral("125 %"), QStringLiteral("150 %"), QStringLiteral("200 %")});
    zoomFactor_->setGeometry(300, 3, 64, 21);
    // The list keeps its size on the toolbar; its drop-down is as wide as its longest entry.
    zoomFactor_->view()->setMinimumWidth(zoomFactor_->view()->sizeHintForColumn(0) + 8);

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
    firstPage_->setToolTip(TPreviewTexts::tr("first page"));
    prevPage_ = makePageButton(391, false, false);
    prevPage_->setToolTip(TPreviewTexts::tr("previous page"));
    pgNumb_ = new QLineEdit(panel2_);
    pgNumb_->setGeometry(412, 5, 35, 19);
    pgNumb_->setFrame(false);
    nextPage_ = makePageButton(446, true, false);
    nextPage_->setToolTip(TPreviewTexts::tr("next page"));
    lastPage_ = makePageButton(467, true, true);
    lastPage_->setToolTip(TPreviewTexts::tr("last page"));
    lastHint_ = TPreviewTexts::tr("last page");

    // Beyond the page buttons: the page count, Save PDF and the miniatures' switch. Like the page
    // buttons they never take the focus, so the page box keeps it and Enter there moves it on as before.
    pageCountLabel_ = new QLabel(panel2_);
    pageCountLabel_->setForegroundRole(QPalette::WindowText);
    saveBtn_ = new QPushButton(SaveGlyph(), TPreviewTexts::tr("&Save PDF"), panel2_);
    saveBtn_->setToolTip(TPreviewTexts::tr("save the report as a PDF file"));
    saveBtn_->setAutoDefault(false);
    saveBtn_->setFocusPolicy(Qt::NoFocus);
    thumbnailsBtn_ = new QToolButton(panel2_);
    thumbnailsBtn_->setText(TPreviewTexts::tr("Pages"));
    thumbnailsBtn_->setIcon(PagesGlyph());
    thumbnailsBtn_->setToolTip(TPreviewTexts::tr("show or hide the page miniatures"));
    thumbnailsBtn_->setCheckable(true);
    thumbnailsBtn_->setFocusPolicy(Qt::NoFocus);
    PlaceToolbar();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body, 1);

    // Off until asked for, so the window opens as it always has.
    thumbnails_ = new TThumbnailPanel(this);
    thumbnails_->hide();
    thumbnails_->SetRenderer([this](int page) { return DrawMiniature(page); });
    thumbnails_->OnPageClicked = [this](int page) {
        if (busy_ != TBusy::None) return;
        pgNumb_->setText(QString::number(page));
        PgNumbExit();
    };
    body->addWidget(thumbnails_);

    previewPane_ = new QScrollArea(this);
    previewPane_->setWidgetResizable(false);
    previewPane_->setBackgroundRole(QPalette::Dark);
    paneContent_ = new QWidget;
    previewPane_->setWidget(paneContent_);
    body->addWidget(previewPane_, 1);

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
    connect(saveBtn_, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(thumbnailsBtn_, &QToolButton::toggled, this, [this](bool on) { ShowThumbnails(on); });

    // The window sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    FitOpeningWidth();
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
    PlaceToolbar();
    FitOpeningWidth();
}

void TPreviewForm::SetStartPercent(int index) {
    // Only the five zoom steps can be started with.
    StartPercent = std::clamp(index, 0, ZoomSteps - 1);
}

void TPreviewForm::ShowModal() {
    // The page count's text is known now: the toolbar is measured with it.
    pageCountLabel_->setText(TPreviewTexts::tr("of %1").arg(PageCount()));
    PlaceToolbar();
    FitOpeningWidth();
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
    pageCountLabel_->setText(TPreviewTexts::tr("of %1").arg(PageCount()));
    PlaceToolbar();
    if (thumbnails_->isVisible()) ShowThumbnails(true);
    ZoomFromUser();
}

int TPreviewForm::ZoomListWidth() const {
    return std::max(DesignZoomListWidth, zoomFactor_->sizeHint().width());
}

TPreviewForm::TToolbarPlaces TPreviewForm::ToolbarPlaces(bool compact, int zoomWidth) const {
    TToolbarPlaces places;
    // Close and Print as designed, wider only for a longer caption.
    places.Close = QRect(7, 3, std::max(DesignButtonWidth, closeBtn_->sizeHint().width()), 23);
    places.Print =
        QRect(places.Close.right() + 4, 3, std::max(DesignButtonWidth, printBtn_->sizeHint().width()), 23);
    // A wider zoom list grows to the left, into the room the zoom label leaves free; only what does not fit
    // there moves the page buttons and what follows them to the right.
    const int labelWidth = zoomLabel_->sizeHint().width();
    const int designRight = DesignZoomListLeft + DesignZoomListWidth;
    const int zoomLeft = std::max(designRight - zoomWidth, places.Print.right() + 7 + labelWidth + 3);
    const int shift = zoomLeft + zoomWidth - designRight;
    places.ZoomList = QRect(zoomLeft, 3, zoomWidth, 21);
    const int labelLeft =
        std::max(places.Print.right() + 7, zoomLeft - 3 - (DesignZoomListLeft - 3 - DesignZoomLabelLeft));
    places.ZoomLabel = QRect(labelLeft, 7, zoomLeft - 3 - labelLeft, 13);
    places.FirstPage = QRect(370 + shift, 5, 21, 18);
    places.PrevPage = QRect(391 + shift, 5, 21, 18);
    places.PageBox = QRect(412 + shift, 5, 35, 19);
    places.NextPage = QRect(446 + shift, 5, 21, 18);
    places.LastPage = QRect(467 + shift, 5, 21, 18);
    const int countLeft = DesignPageCountLeft + shift;
    const int countWidth = pageCountLabel_->sizeHint().width();
    places.PageCount = QRect(countLeft, 5, countWidth, 19);
    const int saveLeft = countLeft + std::max(40, countWidth) + 8;
    if (compact) {
        places.Save = QRect(saveLeft, 3, 27, 23);
        places.Pages = QRect(saveLeft + 30, 3, 27, 23);
    } else {
        const int saveWidth =
            std::max(DesignButtonWidth, PushButtonWidthFor(*saveBtn_, TPreviewTexts::tr("&Save PDF")));
        places.Save = QRect(saveLeft, 3, saveWidth, 23);
        // Measured as its text alone with a blank either side, the way it shows when it has the room.
        QStyleOptionToolButton option;
        option.initFrom(thumbnailsBtn_);
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        option.text = TPreviewTexts::tr("Pages");
        const QFontMetrics metrics = thumbnailsBtn_->fontMetrics();
        QSize text = metrics.size(Qt::TextShowMnemonic, option.text);
        text.rwidth() += 2 * metrics.horizontalAdvance(u' ');
        const int pagesWidth =
            std::max(60, thumbnailsBtn_->style()
                             ->sizeFromContents(QStyle::CT_ToolButton, &option, text, thumbnailsBtn_)
                             .width());
        places.Pages = QRect(places.Save.right() + 4, 3, pagesWidth, 23);
    }
    places.Right = places.Pages.right() + 1 + 4;
    return places;
}

void TPreviewForm::PlaceToolbar() {
    // The texts of Save PDF and Pages where they fit, else their glyphs alone (with their tooltips and
    // Alt keys); narrower still, the zoom list gives up the width it took beyond the design's.
    int zoomWidth = ZoomListWidth();
    bool compact = false;
    TToolbarPlaces places = ToolbarPlaces(false, zoomWidth);
    if (places.Right > width()) {
        compact = true;
        places = ToolbarPlaces(true, zoomWidth);
    }
    if (places.Right > width() && zoomWidth > DesignZoomListWidth) {
        zoomWidth = std::max(DesignZoomListWidth, zoomWidth - (places.Right - width()));
        places = ToolbarPlaces(true, zoomWidth);
    }
    closeBtn_->setGeometry(places.Close);
    printBtn_->setGeometry(places.Print);
    zoomLabel_->setGeometry(places.ZoomLabel);
    zoomFactor_->setGeometry(places.ZoomList);
    firstPage_->setGeometry(places.FirstPage);
    prevPage_->setGeometry(places.PrevPage);
    pgNumb_->setGeometry(places.PageBox);
    nextPage_->setGeometry(places.NextPage);
    lastPage_->setGeometry(places.LastPage);
    pageCountLabel_->setGeometry(places.PageCount);
    const QString saveText = TPreviewTexts::tr("&Save PDF");
    if (compact) {
        saveBtn_->setText(QString());
        saveBtn_->setShortcut(QKeySequence::mnemonic(saveText));
        thumbnailsBtn_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        saveBtn_->setText(saveText); // the text's mnemonic takes over the Alt key again
        thumbnailsBtn_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    thumbnailsBtn_->setText(TPreviewTexts::tr("Pages"));
    saveBtn_->setGeometry(places.Save);
    thumbnailsBtn_->setGeometry(places.Pages);
}

void TPreviewForm::FitOpeningWidth() {
    if (isVisible()) return;
    // Wide enough for every control with its text; the glyphs alone are for a window made narrower.
    int wanted = ToolbarPlaces(false, ZoomListWidth()).Right;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > width()) resize(wanted, height());
}

void TPreviewForm::ZoomFromUser() {
    try {
        ZoomFactorChange();
    } catch (const std::exception& failure) {
        ShowError(MessageOf(failure));
    } catch (...) {
        ShowError(TPreviewTexts::tr("The page could not be shown at this zoom."));
    }
}

void TPreviewForm::ChooseZoom(int index) {
    if (index < 0 || index >= zoomFactor_->count()) return;
    zoomFactor_->setCurrentIndex(index);
    ZoomFromUser();
}

void TPreviewForm::StepZoom(int direction) {
    if (busy_ != TBusy::None || direction == 0) return;
    // The entries are taken by the scale they give now, so the pane-following ones fall into place.
    int best = -1;
    float bestScale = 0;
    for (int i = 0; i < zoomFactor_->count(); ++i) {
        const float scale = ScaleOfEntry(i);
        const bool further = direction > 0 ? scale > factor_ * 1.001f : scale < factor_ * 0.999f;
        if (!further) continue;
        if (best < 0 || (direction > 0 ? scale < bestScale : scale > bestScale)) {
            best = i;
            bestScale = scale;
        }
    }
    if (best >= 0) ChooseZoom(best);
}

QSizeF TPreviewForm::UnscaledPage() const {
    const long double across = CanvasOrient == poPortrait ? PaperWidthInches : PaperHeightInches;
    const long double down = CanvasOrient == poPortrait ? PaperHeightInches : PaperWidthInches;
    return {double(NormalPixelsPerInch * across), double(NormalPixelsPerInch * down)};
}

float TPreviewForm::FitScale(TZoomKind kind) const {
    const QSizeF page = UnscaledPage();
    if (!(page.width() > 0) || !(page.height() > 0)) return 1.0f;
    // The pane's room without scroll bars; the page leaves the scroll range's margin free, so that a
    // page that fits needs no scroll bar across.
    const QSize room = previewPane_->maximumViewportSize();
    const double across = room.width() - PaneMargin;
    const double down = room.height() - PaneMargin;
    double scale = across / page.width();
    if (kind == TZoomKind::WholePage) {
        scale = std::min(scale, down / page.height());
    } else if (page.height() * scale > down) {
        // The page is taller than the pane: the vertical scroll bar takes its share of the width.
        scale = (across - previewPane_->verticalScrollBar()->sizeHint().width()) / page.width();
    }
    return std::clamp(float(scale), MinimumFitScale, MaximumFitScale);
}

float TPreviewForm::ScaleOfEntry(int index) const {
    if (index < 0 || index >= int(ZoomEntries.size())) return 0.0f;
    const TZoomEntry& entry = ZoomEntries[std::size_t(index)];
    if (entry.Kind != TZoomKind::Percent) return FitScale(entry.Kind);
    return float((long double)entry.Percent / 100.0L);
}

qreal TPreviewForm::SurfaceRatio() const {
    if (requestedRatio_ > 0) return requestedRatio_;
    // Once shown, the window's own screen decides; before, the primary one.
    if (const QWindow* window = windowHandle(); window && isVisible())
        return std::max<qreal>(1, window->devicePixelRatio());
    return ScreenRatio(0);
}

void TPreviewForm::EnsureSurface(const QSize& logical) {
    const qreal ratio = SurfaceRatio();
    if (image_.deviceIndependentSize().toSize() == logical && image_.devicePixelRatio() == ratio) return;
    QImage surface = MakePageImage(logical, NormalPixelsPerInch, ratio);
    if (surface.isNull())
        throw std::runtime_error(
            TPreviewTexts::tr("There is not enough memory to show the page at this zoom.").toStdString());
    canvas_.EndPainting();
    image_ = std::move(surface);
}

void TPreviewForm::ZoomFactorChange() {
    // A print or save started from this window draws on its printer; the page image waits until it
    // is done.
    if (busy_ != TBusy::None) return;
    const int i = zoomFactor_->currentIndex();
    if (i < 0 || i >= int(ZoomEntries.size()))
        throw std::out_of_range(TPreviewTexts::tr("The zoom step is out of range.").toStdString());
    const float factor = ScaleOfEntry(i);

    displayPage_->hide();

    const long double across = CanvasOrient == poPortrait ? PaperWidthInches : PaperHeightInches;
    const long double down = CanvasOrient == poPortrait ? PaperHeightInches : PaperWidthInches;
    const long double ppi = NormalPixelsPerInch;
    const QSize size(RoundPixels(ppi * across * factor), RoundPixels(ppi * down * factor));
    // The five steps keep the fixed surface (what lands beyond it is not shown); the larger zooms get
    // a surface as large as the page, so the page is drawn whole and sharp.
    EnsureSurface(i < ZoomSteps
                      ? QSize(ImageSide, ImageSide)
                      : QSize(std::max(ImageSide, size.width()), std::max(ImageSide, size.height())));
    imageSize_ = size;
    displayPage_->resize(imageSize_);

    // Fonts keep their point size and take their pixel height from this, so text follows the zoom.
    canvas_.SetFontPixelsPerInch(TruncToInt(ppi * (long double)factor));

    if (PreviewPrn) PreviewPrn->SetScale(factor);
    factor_ = factor;

    CopyCurrentCanvas();
    displayPage_->show();
    FormResize();
}

void TPreviewForm::RefitLater() {
    if (refitPending_ || busy_ != TBusy::None || !isVisible()) return;
    const int i = zoomFactor_->currentIndex();
    if (i != FitWidthIndex && i != WholePageIndex) return;
    refitPending_ = true;
    // After the layout has settled; only a change of scale draws the page again.
    QTimer::singleShot(0, this, [this] {
        refitPending_ = false;
        const int index = zoomFactor_->currentIndex();
        if ((index == FitWidthIndex || index == WholePageIndex) && ScaleOfEntry(index) != factor_)
            ZoomFromUser();
    });
}

void TPreviewForm::CopyCurrentCanvas() {
    try {
        ClearCurrentCanvas();
        if (PreviewPrn) {
            PreviewPrn->SetPrnPrinter(&canvas_);
            const TKpPages* pages = PreviewPrn->ReportPages();
            if (!pages)
                throw std::runtime_error(TPreviewTexts::tr("There are no recorded pages.").toStdString());
            const TKpPageList* page = pages->Get(CurrentPage);
            if (!page)
                throw std::out_of_range(
                    TPreviewTexts::tr("Page %1 was not recorded.").arg(CurrentPage).toStdString());
            PreviewPrn->PrintPage(*page, CurrentPage);
        }
        canvas_.EndPainting();
        displayPage_->update();
        thumbnails_->SetCurrentPage(CurrentPage);
    } catch (...) {
        canvas_.EndPainting();
        displayPage_->update();
        ShowError(TPreviewTexts::tr("There was an error displaying the page."));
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
    if (busy_ != TBusy::None || inExit_) return;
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
        ShowError(TPreviewTexts::tr("Error in page number.") + u'\n' + MessageOf(failure));
    } catch (...) {
        ShowError(TPreviewTexts::tr("Error in page number."));
    }
    inExit_ = false;
}

void TPreviewForm::FirstPageClick() {
    if (busy_ != TBusy::None) return;
    pgNumb_->setText(QStringLiteral("1"));
    PgNumbExit();
}

void TPreviewForm::PrevPageClick() {
    if (busy_ != TBusy::None) return;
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
    if (busy_ != TBusy::None) return;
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
    if (busy_ != TBusy::None) return;
    pgNumb_->setText(QString::number(PageCount()));
    PgNumbExit();
}

void TPreviewForm::Abort() {
    CurrentPage = 0;
    if (PreviewPrn) PreviewPrn->PageCount = 0;
    ClearCurrentCanvas();
    thumbnails_->SetPages(0, 1);
}

void TPreviewForm::SetToolbarEnabled(bool enabled) {
    for (QWidget* control : panel2_->findChildren<QWidget*>())
        control->setEnabled(enabled);
    thumbnails_->setEnabled(enabled);
    // The miniatures wait while the print object draws elsewhere.
    if (enabled) thumbnails_->Resume();
}

void TPreviewForm::PrintBtnClick() {
    if (busy_ != TBusy::None || !PreviewPrn) return;
    TPrinter& printer = platform_.Printer();
    // A printer that prints into a file (no printer installed) names it after the run's title. The
    // print dialog shows the file and asks before it replaces one; without the dialog, ask here.
    if (!PreviewPrn->ShowPrintDialog) {
        const QString file = printer.OutputFileFor(PreviewPrn->Title);
        if (!file.isEmpty() && QFileInfo::exists(file) &&
            !platform_.Confirm(TPreviewTexts::tr("The file \"%1\" already exists. Replace it?")
                                   .arg(QDir::toNativeSeparators(file))))
            return;
    }
    const int endedJobs = printer.EndedJobs();
    const int abortedJobs = printer.AbortedJobs();
    busy_ = TBusy::Printing;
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
        failure = TPreviewTexts::tr("The report could not be printed.");
    }
    // The preview goes on at its own zoom on its own page image, also after a failed print.
    try {
        if (PreviewPrn->TheCanvas != &canvas_) PreviewPrn->SetPrnPrinter(&canvas_);
        PreviewPrn->SetScale(scale);
    } catch (const std::exception& error) {
        if (failure.isEmpty()) failure = MessageOf(error);
    }
    platform_.SetBusyCursor(false);
    busy_ = TBusy::None;
    SetToolbarEnabled(true);
    if (!failure.isEmpty()) {
        ShowError(failure);
    } else if (printer.EndedJobs() != endedJobs && !printer.LastJobFile().isEmpty()) {
        // The report went into a file, not onto paper: say where.
        platform_.ShowMessage(TPreviewTexts::tr("The report was saved in the file \"%1\".")
                                  .arg(ShownPath(printer.LastJobFile())));
    } else if (printer.AbortedJobs() != abortedJobs) {
        // Stopped: a job into a file is abandoned whole (a queue keeps the pages it was sent).
        const QString file = printer.OutputFileFor(PreviewPrn->Title);
        if (!file.isEmpty())
            platform_.ShowMessage(
                TPreviewTexts::tr("The print was stopped; the file \"%1\" was left as it was.")
                    .arg(ShownPath(file)));
    }
}

bool TPreviewForm::FormKeyDown(const QKeyEvent& event) {
    if (event.modifiers() & Qt::ControlModifier) {
        switch (event.key()) {
        case Qt::Key_S:
            if (busy_ == TBusy::None) SaveBtnClick();
            return true;
        case Qt::Key_P:
            // As a click: nothing while the button is disabled (a print or save runs).
            printBtn_->click();
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal: // the "+" key without Shift on many keyboards
            StepZoom(+1);
            return true;
        case Qt::Key_Minus:
            StepZoom(-1);
            return true;
        default:
            break;
        }
    }
    switch (event.key()) {
    case Qt::Key_Escape:
        // While a print from this window runs, Esc asks whether to stop it, as the printing window's
        // Cancel button does; while a save runs, whether to stop the save.
        if (busy_ == TBusy::None)
            closeBtn_->click();
        else if (busy_ == TBusy::Saving)
            AskToStopSaving();
        else if (PreviewPrn && PreviewPrn->PrintingStatus())
            PreviewPrn->OnCancelPrint();
        return true;
    case Qt::Key_PageUp:
        NextPageClick();
        return true;
    case Qt::Key_PageDown:
        PrevPageClick();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // In the page box they move the cursor, as in any edit box.
        if (QApplication::focusWidget() == pgNumb_) return false;
        if (event.key() == Qt::Key_Home)
            FirstPageClick();
        else
            LastPageClick();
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
    if (event.modifiers() & Qt::ControlModifier) return false;
    const QString text = event.text();
    const bool plus = text == QStringLiteral("+");
    if (!plus && text != QStringLiteral("-")) return false;
    if (busy_ == TBusy::None) {
        const int i = zoomFactor_->currentIndex();
        if (i >= 0 && i < ZoomSteps) {
            // Among the five steps, one step on and the page drawn again, also at either end.
            if (plus && i < ZoomSteps - 1)
                zoomFactor_->setCurrentIndex(i + 1);
            else if (!plus && i > 0)
                zoomFactor_->setCurrentIndex(i - 1);
            ZoomFromUser();
        } else {
            StepZoom(plus ? +1 : -1);
        }
    }
    // Used up here: no control of this window takes a "+" or "-" as input.
    return true;
}

bool TPreviewForm::WheelZoom(const QWheelEvent& event) {
    if (!(event.modifiers() & Qt::ControlModifier)) return false;
    // A notch is 120; finer wheels and touch pads add up to one.
    wheelDelta_ += event.angleDelta().y();
    while (std::abs(wheelDelta_) >= 120) {
        const int direction = wheelDelta_ > 0 ? +1 : -1;
        wheelDelta_ -= direction * 120;
        StepZoom(direction);
    }
    return true;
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
        // The pane itself changes with the window and the miniatures panel.
        if (watched == previewPane_) RefitLater();
        break;
    case QEvent::Wheel: {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && previewPane_->isAncestorOf(widget) && WheelZoom(*static_cast<QWheelEvent*>(event)))
            return true;
        break;
    }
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
    // On another screen the page is drawn again at that screen's pixel ratio.
    if (QWindow* window = windowHandle(); window && requestedRatio_ <= 0 && !followingScreen_) {
        followingScreen_ = true;
        connect(window, &QWindow::screenChanged, this, [this] {
            if (image_.devicePixelRatio() != SurfaceRatio()) ZoomFromUser();
        });
    }
    FormShow();
}

void TPreviewForm::done(int result) {
    // Leaving the window is not leaving the page box: the page shown no longer matters.
    closing_ = true;
    QDialog::done(result);
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceToolbar();
    FormResize();
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    // A print or save started from this window finishes first.
    if (busy_ != TBusy::None) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPreviewForm::ShowThumbnails(bool shown) {
    if (thumbnailsBtn_->isChecked() != shown) thumbnailsBtn_->setChecked(shown); // comes back here
    if (shown) {
        const QSizeF page = UnscaledPage();
        const int count = std::max(0, PageCount());
        if (thumbnails_->PageCount() != count)
            thumbnails_->SetPages(count, page.height() > 0 ? page.width() / page.height() : 1.0);
        thumbnails_->show();
        thumbnails_->SetCurrentPage(CurrentPage);
        thumbnails_->scrollTo(thumbnails_->model()->index(std::max(0, CurrentPage - 1), 0),
                              QAbstractItemView::PositionAtCenter);
    } else {
        thumbnails_->hide();
    }
}

QImage TPreviewForm::DrawMiniature(int page) {
    if (busy_ != TBusy::None || !PreviewPrn || !PreviewPrn->ReportPages()) return {};
    const TKpPageList* recorded = PreviewPrn->ReportPages()->Get(page);
    if (!recorded) throw std::out_of_range("Page " + std::to_string(page) + " was not recorded.");
    const QSizeF unscaled = UnscaledPage();
    const double longer = std::max(unscaled.width(), unscaled.height());
    if (!(longer > 0)) throw std::out_of_range("The page has no size.");
    // Drawn as the page image is, at a small scale: the miniature is the page, not a shrunk picture.
    const float scale = float(TThumbnailPanel::MiniatureSide / longer);
    const QSize size(std::max(1, RoundPixels((long double)unscaled.width() * scale)),
                     std::max(1, RoundPixels((long double)unscaled.height() * scale)));
    // One surface and canvas for every miniature of this size: the canvas keeps the fonts and shaped
    // texts that the next miniatures draw again.
    const qreal ratio = SurfaceRatio();
    if (!miniatureCanvas_ || miniatureImage_.deviceIndependentSize().toSize() != size ||
        miniatureImage_.devicePixelRatio() != ratio) {
        miniatureCanvas_.reset();
        miniatureImage_ = MakePageImage(size, NormalPixelsPerInch, ratio);
        if (miniatureImage_.isNull()) throw std::runtime_error("no memory for a miniature");
        miniatureCanvas_ = std::make_unique<TQtCanvas>(&miniatureImage_);
    } else {
        miniatureImage_.fill(Qt::white);
    }
    TQtCanvas& canvas = *miniatureCanvas_;
    canvas.SetFontPixelsPerInch(std::max(1, TruncToInt((long double)NormalPixelsPerInch * scale)));
    const float shown = factor_;
    const auto backToThePage = [&] {
        canvas.EndPainting();
        PreviewPrn->SetPrnPrinter(&canvas_);
        PreviewPrn->SetScale(shown);
    };
    try {
        PreviewPrn->SetPrnPrinter(&canvas);
        PreviewPrn->SetScale(scale);
        PreviewPrn->PrintPage(*recorded, page);
    } catch (...) {
        backToThePage();
        throw;
    }
    backToThePage();
    return miniatureImage_.copy();
}

void TPreviewForm::AskToStopSaving() {
    if (busy_ != TBusy::Saving || stopSaving_) return;
    if (platform_.Confirm(TPreviewTexts::tr("Stop saving the PDF file?"))) stopSaving_ = true;
}

void TPreviewForm::SaveBtnClick() {
    if (busy_ != TBusy::None || !PreviewPrn || !PreviewPrn->ReportPages()) return;
    // Offered: the file saved last from this window, else one named after the run's title in the
    // documents folder (as printing into a file offers).
    QString offered = savedFile_;
    if (offered.isEmpty()) {
        TQtPrinter namer;
        namer.SelectPdfOutput();
        offered = namer.OutputFileFor(PreviewPrn->Title);
    }
    QString file;
    if (saveFileChooser_) {
        file = saveFileChooser_(offered);
    } else {
        QFileDialog dialog(this, TPreviewTexts::tr("Save PDF"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(TPreviewTexts::tr("PDF files (*.pdf)"));
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        // The dialog asks itself before an existing file is replaced.
        dialog.setDirectory(QFileInfo(offered).absolutePath());
        dialog.selectFile(QFileInfo(offered).fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        file = dialog.selectedFiles().constFirst();
    }
    if (file.isEmpty()) return;
    SavePdf(file);
}

bool TPreviewForm::SavePdf(const QString& file) {
    if (busy_ != TBusy::None || !PreviewPrn || !PreviewPrn->ReportPages()) return false;
    const QString shownName = ShownPath(file);
    const auto fail = [&](const QString& reason) {
        ShowError(TPreviewTexts::tr("The PDF file \"%1\" could not be written: %2").arg(shownName, reason));
        return false;
    };

    // A printer of the save's own, writing with the printer's PDF writer on the run's paper, so the
    // file is what printing into a file gives; the printer the run prints on is left alone.
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetPdfWriter(TQtPrinter::TPdfWriter::Own);
    printer.QtPrinter().setColorMode(QPrinter::Color);
    TDevMode mode = printer.GetDevMode();
    mode.Fields |= DM_ORIENTATION | DM_PAPERSIZE;
    if (PreviewPrn->PaperSize < PaperSizeCount)
        mode.PaperSize = std::int16_t(PaperSizeTable[PreviewPrn->PaperSize].Code);
    mode.Orientation = PreviewPrn->Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    printer.SetDevMode(mode);

    // Written beside the file and put in its place once complete: a failed or stopped save leaves an
    // existing file as it was.
    TOutputFile output(file);
    if (!output.Open(TOutputFile::TFill::ByPath)) return fail(output.Reason());
    printer.SetPdfFile(file);
    printer.SetPdfWorkFile(output.WritePath());

    const int pages = PreviewPrn->ReportPages()->Count();
    std::unique_ptr<TPrintBarForm> progress;
    if (pages > QuietSavePages) {
        progress = std::make_unique<TPrintBarForm>(this);
        progress->SetCancelVisible(true);
        // Its Cancel stops this save, not a print of the run.
        QObject::disconnect(progress->CancelBtn, &QPushButton::clicked, nullptr, nullptr);
        connect(progress->CancelBtn, &QPushButton::clicked, this, [this] { AskToStopSaving(); });
        progress->SetDisplayText(TPreviewTexts::tr("Saving PDF......."));
        progress->PlaceOverMainWindow();
        progress->Show();
        progress->UpdateBar(0);
    }

    busy_ = TBusy::Saving;
    stopSaving_ = false;
    SetToolbarEnabled(false);
    platform_.SetBusyCursor(true);
    const float scale = PreviewPrn->GetScale();
    QString failure;
    bool complete = false;
    try {
        // Pages go to the file at full size, as they go to a printer.
        PreviewPrn->SetScale(1.0f);
        complete = PreviewPrn->PrintAllPagesOn(printer, [&](int page) {
            if (progress) progress->UpdateBar(int(std::lround(100.0 * page / pages)));
            // Esc and the progress window's Cancel are served here.
            platform_.ProcessMessages();
            return !stopSaving_;
        });
    } catch (const std::exception& error) {
        failure = MessageOf(error);
    } catch (...) {
        failure = TPreviewTexts::tr("the report could not be replayed");
    }
    try {
        if (PreviewPrn->TheCanvas != &canvas_) PreviewPrn->SetPrnPrinter(&canvas_);
        PreviewPrn->SetScale(scale);
    } catch (const std::exception& error) {
        if (failure.isEmpty()) failure = MessageOf(error);
    }
    progress.reset();
    platform_.SetBusyCursor(false);
    busy_ = TBusy::None;
    SetToolbarEnabled(true);

    if (!failure.isEmpty()) {
        // The writer names the file it wrote; the user knows the one asked for.
        return fail(failure.replace(output.WritePath(), shownName));
    }
    if (!complete) return false; // stopped: nothing to say, the file is as it was
    if (!output.Commit()) return fail(output.Reason());
    savedFile_ = file;
    platform_.ShowMessage(TPreviewTexts::tr("The report was saved in the file \"%1\".").arg(shownName));
    return true;
}

void InstallQtPreviewWindow(TQtPlatform& platform) {
    platform.SetPreviewFactory([&platform] { return std::make_unique<TPreviewForm>(platform); });
}

} // namespace vantrel
