// SPDX-License-Identifier: MIT
// The preview widget's controls, page display, paging, zoom, keys, printing, saving as PDF, the
// miniatures panel, what it tells a screen reader, and the run it shows when a program embeds it.
#include <vantrel/preview/preview_widget.h>

#include "platform/output_file.h"
#include "preview/glyphs.h"
#include "preview/thumbnails.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/qt/qt_printer.h>
#include <vantrel/preview/progress_window.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace vantrel {

namespace {

// A page's pixels per inch at a zoom, truncated as the print object truncates its own pixel values
// (toward zero, saturating, a NaN as 0).
int ScaledPixelsPerInch(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= INT_MAX) return INT_MAX;
    if (value <= INT_MIN) return INT_MIN;
    return int(value);
}

// The context of these texts in the translations: the preview window's, which is made of this widget.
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

// A caption as a screen reader says it: without its accelerator's "&".
QString Spoken(const QString& caption) {
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        spoken += caption[i];
    }
    return spoken;
}

void SetAccessible(QWidget* widget, const QString& name, const QString& description) {
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
    if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
}

// The page image is a picture to a screen reader, and the pane around it, where the focus goes, a pane
// rather than an anonymous filler. (The image's class has no meta-object of its own: Qt asks by its
// base's name.)
QAccessibleInterface* PageAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("QWidget"))
        if (auto* view = dynamic_cast<TPageImageView*>(object))
            return new QAccessibleWidget(view, QAccessible::Graphic);
    if (className == QLatin1String("QScrollArea") && object->objectName() == QLatin1String("PreviewPane"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    return nullptr;
}

// The toolbar's design: the places of its controls when every text fits in them.
constexpr int DesignButtonWidth = 92;    // Close, Print and Save PDF
constexpr int DesignZoomLabelLeft = 220; // the zoom label, right-aligned up to the zoom list
constexpr int DesignZoomListLeft = 300;
constexpr int DesignZoomListWidth = 64;
constexpr int DesignPageCountLeft = 492;
constexpr int ToolbarHeight = 28;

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

// The page image's pixels and the canvas that draws on them. The run that records on the canvas shares
// it, so a run outlives a widget that was destroyed or given to another run.
struct TKpPreviewWidget::TSurface {
    QImage Image;
    std::unique_ptr<TQtCanvas> Canvas; // draws on Image, so it goes first
    int Ppi = 96;
    ~TSurface() {
        if (Canvas) Canvas->EndPainting();
    }
};

// The preview window of a run shown in a widget: what the print object drives, forwarded to the widget
// while the run owns it. Once the widget has gone or shows another run, it keeps the page image the run
// records on and does nothing else.
class TWidgetPreviewWindow : public TKpPreviewWindow {
public:
    explicit TWidgetPreviewWindow(TKpPreviewWidget& widget) : widget_(&widget) {
        widget.TakeOver(this);
        surface_ = widget.surface_;
    }
    ~TWidgetPreviewWindow() override {
        if (Owns()) widget_->ReleaseRun();
    }
    TWidgetPreviewWindow(const TWidgetPreviewWindow&) = delete;
    TWidgetPreviewWindow& operator=(const TWidgetPreviewWindow&) = delete;

    void SetCaptions(const TPreviewCaptions& captions) override {
        if (Owns()) widget_->SetCaptions(captions);
    }
    TCanvas& GetCurrentPage() override { return Owns() ? widget_->GetCurrentPage() : *surface_->Canvas; }
    int GetPageNumber() const override { return Owns() ? widget_->RunPage() : 0; }
    void CopyCurrentCanvas() override {
        if (Owns()) widget_->CopyCurrentCanvas();
    }
    void Abort() override {
        if (Owns()) widget_->Abort();
    }
    void SetPreviewPrn(TKpPrintObject* prn) override {
        if (Owns()) widget_->SetPreviewPrn(prn);
    }
    void SetOrient(TPrinterOrientation orient) override {
        orient_ = orient;
        if (Owns()) widget_->SetOrient(orient);
    }
    int GetWidth() override { return SheetPixels(surface_->Ppi, orient_, true); }
    int GetHeight() override { return SheetPixels(surface_->Ppi, orient_, false); }
    void SetStartPercent(int index) override {
        if (Owns()) widget_->SetStartPercent(index);
    }
    void ShowModal() override {
        if (!Owns()) return;
        shown_ = true;
        widget_->ShowRun();
    }
    // Once shown it stays so for the print object, which keeps the run open until it ends it, also when
    // the widget has gone meanwhile.
    bool ShowsInPlace() const override { return shown_; }
    void SetPaperInches(float widthInches, float heightInches) override {
        TKpPreviewWindow::SetPaperInches(widthInches, heightInches);
        if (Owns()) widget_->SetPaperInches(widthInches, heightInches);
    }

private:
    bool Owns() const { return widget_ && widget_->owner_ == this; }

    QPointer<TKpPreviewWidget> widget_;
    std::shared_ptr<TKpPreviewWidget::TSurface> surface_;
    TPrinterOrientation orient_ = poPortrait;
    bool shown_ = false;
};

TPageImageView::TPageImageView(const QImage& image, QWidget* parent) : QWidget(parent), image_(&image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Only the schemes SafeLinkUrl takes ever get here; the system's handler opens them.
    OpenLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void TPageImageView::SetLinks(std::vector<std::pair<QRect, QUrl>> links) {
    links_ = std::move(links);
    pressed_.clear();
    unsetCursor();
    setToolTip({});
}

QUrl TPageImageView::LinkAt(const QPoint& point) const {
    // The last link drawn is on top, as a reader takes it.
    for (auto it = links_.rbegin(); it != links_.rend(); ++it)
        if (it->first.contains(point)) return it->second;
    return {};
}

void TPageImageView::mouseMoveEvent(QMouseEvent* event) {
    const QUrl url = LinkAt(event->position().toPoint());
    if (url.isEmpty()) {
        unsetCursor();
        setToolTip({});
    } else {
        setCursor(Qt::PointingHandCursor);
        setToolTip(url.toDisplayString());
    }
    QWidget::mouseMoveEvent(event);
}

void TPageImageView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : QUrl();
    QWidget::mousePressEvent(event);
}

// A link opens when the button is let go over the link it was pressed on, as a button's click.
void TPageImageView::mouseReleaseEvent(QMouseEvent* event) {
    const QUrl url = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : QUrl();
    const QUrl pressed = std::exchange(pressed_, QUrl());
    if (!url.isEmpty() && url == pressed && OpenLink) OpenLink(url);
    QWidget::mouseReleaseEvent(event);
}

void TPageImageView::SetImage(const QImage& image) {
    image_ = &image;
    update();
}

void TPageImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Whatever lies beyond the drawing surface stays blank paper.
    painter.fillRect(area, Qt::white);
    const QImage& image = *image_;
    const QRect onImage = area.intersected(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()));
    if (onImage.isEmpty()) return;
    const qreal ratio = image.devicePixelRatio();
    painter.drawImage(
        QRectF(onImage), image,
        QRectF(onImage.x() * ratio, onImage.y() * ratio, onImage.width() * ratio, onImage.height() * ratio));
}

TKpPreviewWidget::TKpPreviewWidget(QWidget* parent) : TKpPreviewWidget(nullptr, parent, 0) {}

TKpPreviewWidget::TKpPreviewWidget(TPlatform& platform, QWidget* parent, qreal devicePixelRatio)
    : TKpPreviewWidget(&platform, parent, devicePixelRatio) {}

TKpPreviewWidget::TKpPreviewWidget(TPlatform* platform, QWidget* parent, qreal devicePixelRatio)
    : QWidget(parent), platform_(platform ? *platform : CurrentPlatform()),
      requestedRatio_(devicePixelRatio) {
    static const bool accessibleImage = (QAccessible::installFactory(PageAccessible), true);
    (void)accessibleImage;

    // FormCreate.
    CurrentPage = 1;
    CanvasOrient = poPortrait;
    NormalPixelsPerInch = Word(ClampPpi(platform_.ScreenPixelsPerInch()));
    surface_ = NewSurface();
    NormalPixelsPerInch = Word(ClampPpi(surface_->Canvas->FontPixelsPerInch()));
    surface_->Ppi = NormalPixelsPerInch;

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAccessibleName(TPreviewTexts::tr("Print preview"));
    setAccessibleDescription(
        TPreviewTexts::tr("The report's pages, one at a time, with a toolbar above them"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel2_ = new QWidget(this);
    panel2_->setFixedHeight(ToolbarHeight);
    panel2_->setAutoFillBackground(true);
    panel2_->setBackgroundRole(QPalette::Window);
    SetAccessible(panel2_, TPreviewTexts::tr("Toolbar"),
                  TPreviewTexts::tr("Printing, saving, zoom and the page buttons"));
    layout->addWidget(panel2_);

    closeBtn_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                TPreviewTexts::tr("&Close"), panel2_);
    closeBtn_->setGeometry(7, 3, 92, 23);
    closeBtn_->setToolTip(TPreviewTexts::tr("close preview"));
    // Only the preview window has one: in a program's own window, that window decides.
    closeBtn_->hide();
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
    zoomLabel_->setBuddy(zoomFactor_);

    const auto makePageButton = [this](int x, bool forward, bool bar) {
        auto* button = new QToolButton(panel2_);
        button->setGeometry(x, 5, 21, 18);
        button->setIcon(PageGlyph(forward, bar));
        button->setAutoRaise(true);
        // Like the page box's neighbours on the toolbar, a click never takes the focus, so clicking one
        // reads the page box as it stands; Tab reaches them all the same.
        button->setFocusPolicy(Qt::TabFocus);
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
    // buttons a click does not take the focus, so the page box keeps it.
    pageCountLabel_ = new QLabel(panel2_);
    pageCountLabel_->setForegroundRole(QPalette::WindowText);
    ClearPageCount();
    saveBtn_ = new QPushButton(SaveGlyph(), TPreviewTexts::tr("&Save PDF"), panel2_);
    saveBtn_->setToolTip(TPreviewTexts::tr("save the report as a PDF file"));
    saveBtn_->setAutoDefault(false);
    saveBtn_->setFocusPolicy(Qt::TabFocus);
    thumbnailsBtn_ = new QToolButton(panel2_);
    thumbnailsBtn_->setText(TPreviewTexts::tr("Pages"));
    thumbnailsBtn_->setIcon(PagesGlyph());
    thumbnailsBtn_->setToolTip(TPreviewTexts::tr("show or hide the page miniatures"));
    thumbnailsBtn_->setCheckable(true);
    thumbnailsBtn_->setFocusPolicy(Qt::TabFocus);

    // What a screen reader says of each control, the glyph-only ones too; Close and Print follow their
    // captions (SetCaptions()).
    SetAccessible(closeBtn_, Spoken(closeBtn_->text()), TPreviewTexts::tr("Closes the preview (Esc)"));
    SetAccessible(printBtn_, Spoken(printBtn_->text()), TPreviewTexts::tr("Prints the report (Ctrl+P)"));
    SetAccessible(zoomLabel_, Spoken(zoomLabel_->text()), TPreviewTexts::tr("The zoom list's label"));
    SetAccessible(zoomFactor_, TPreviewTexts::tr("Zoom"),
                  TPreviewTexts::tr("The scale the page is shown at (+ and - step through it)"));
    SetAccessible(firstPage_, TPreviewTexts::tr("First page"),
                  TPreviewTexts::tr("Shows the first page (Home)"));
    SetAccessible(prevPage_, TPreviewTexts::tr("Previous page"),
                  TPreviewTexts::tr("Shows the previous page (Page Down)"));
    SetAccessible(pgNumb_, TPreviewTexts::tr("Page number"),
                  TPreviewTexts::tr("The page shown: type a page number and press Enter to show it"));
    SetAccessible(nextPage_, TPreviewTexts::tr("Next page"),
                  TPreviewTexts::tr("Shows the next page (Page Up)"));
    SetAccessible(lastPage_, TPreviewTexts::tr("Last page"), TPreviewTexts::tr("Shows the last page (End)"));
    SetAccessible(saveBtn_, TPreviewTexts::tr("Save PDF"),
                  TPreviewTexts::tr("Saves the report as a PDF file (Ctrl+S)"));
    SetAccessible(thumbnailsBtn_, TPreviewTexts::tr("Page miniatures"),
                  TPreviewTexts::tr("Shows or hides a miniature of every page beside the page"));
    PlaceToolbar();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body, 1);

    // Off until asked for, so the preview opens as it always has.
    thumbnails_ = new TThumbnailPanel(this);
    thumbnails_->hide();
    thumbnails_->SetRenderer([this](int page) { return DrawMiniature(page); });
    thumbnails_->OnPageClicked = [this](int page) {
        if (busy_ != TBusy::None) return;
        pgNumb_->setText(QString::number(page));
        PgNumbExit();
    };
    SetAccessible(thumbnails_, TPreviewTexts::tr("Page miniatures"),
                  TPreviewTexts::tr("A miniature of every page: click one to show its page"));
    body->addWidget(thumbnails_);

    bookmarks_ = new QTreeWidget(this);
    bookmarks_->setObjectName(QStringLiteral("Bookmarks"));
    bookmarks_->setHeaderHidden(true);
    bookmarks_->setColumnCount(1);
    bookmarks_->setFixedWidth(180);
    bookmarks_->hide();
    SetAccessible(bookmarks_, TPreviewTexts::tr("Bookmarks"),
                  TPreviewTexts::tr("The report's bookmarks: click one to show its page"));
    connect(bookmarks_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item || busy_ != TBusy::None || !shown_) return;
        const int page = item->data(0, Qt::UserRole).toInt();
        if (page < 1) return;
        pgNumb_->setText(QString::number(page));
        PgNumbExit();
    });
    body->addWidget(bookmarks_);

    previewPane_ = new QScrollArea(this);
    previewPane_->setObjectName(QStringLiteral("PreviewPane"));
    previewPane_->setWidgetResizable(false);
    previewPane_->setBackgroundRole(QPalette::Dark);
    paneContent_ = new QWidget;
    previewPane_->setWidget(paneContent_);
    body->addWidget(previewPane_, 1);

    displayPage_ = new TPageImageView(surface_->Image, paneContent_);
    displayPage_->setObjectName(QStringLiteral("DisplayPage"));
    PlaceImage(10); // created at (10, 10), as large as the drawing surface
    displayPage_->show();

    // Left to right along the toolbar, then the miniatures and the page.
    QWidget* const order[] = {closeBtn_, printBtn_, zoomFactor_, firstPage_,     prevPage_,   pgNumb_,
                              nextPage_, lastPage_, saveBtn_,    thumbnailsBtn_, thumbnails_, previewPane_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // A program giving the widget the focus gives it to the page, where the keys work.
    setFocusProxy(previewPane_);
    UpdatePageAccessibility();
    UpdateEnabled();

    connect(printBtn_, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(zoomFactor_, &QComboBox::activated, this, [this] { ZoomFromUser(); });
    connect(firstPage_, &QToolButton::clicked, this, [this] { FirstPageClick(); });
    connect(prevPage_, &QToolButton::clicked, this, [this] { PrevPageClick(); });
    connect(nextPage_, &QToolButton::clicked, this, [this] { NextPageClick(); });
    connect(lastPage_, &QToolButton::clicked, this, [this] { LastPageClick(); });
    connect(saveBtn_, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(thumbnailsBtn_, &QToolButton::toggled, this, [this](bool on) { ShowThumbnails(on); });

    // The widget sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TKpPreviewWidget::~TKpPreviewWidget() = default;

std::shared_ptr<TKpPreviewWidget::TSurface> TKpPreviewWidget::NewSurface() const {
    auto surface = std::make_shared<TSurface>();
    surface->Image = MakePageImage(QSize(ImageSide, ImageSide), ClampPpi(NormalPixelsPerInch),
                                   ScreenRatio(requestedRatio_));
    if (surface->Image.isNull())
        throw std::runtime_error(
            TPreviewTexts::tr("There is not enough memory for the page image.").toStdString());
    surface->Canvas = std::make_unique<TQtCanvas>(&surface->Image);
    surface->Ppi = NormalPixelsPerInch;
    return surface;
}

TQtCanvas& TKpPreviewWidget::Canvas() const {
    return *surface_->Canvas;
}

const QImage& TKpPreviewWidget::Image() const {
    return surface_->Image;
}

TCanvas& TKpPreviewWidget::GetCurrentPage() {
    return *surface_->Canvas;
}

int TKpPreviewWidget::FontPixelsPerInch() const {
    return surface_->Canvas->FontPixelsPerInch();
}

std::unique_ptr<TKpPreviewWindow> TKpPreviewWidget::CreatePreviewWindow() {
    return std::make_unique<TWidgetPreviewWindow>(*this);
}

void TKpPreviewWidget::TakeOver(const TWidgetPreviewWindow* owner) {
    // The page image the last run recorded on stays with that run; this one records on a fresh one, as
    // on a new preview window's, so what it records does not depend on what was shown before.
    if (surfaceGiven_) {
        surface_ = NewSurface();
        displayPage_->SetImage(surface_->Image);
        miniatureCanvas_.reset();
    }
    surfaceGiven_ = true;
    owner_ = owner;
    ++runSerial_;
    PreviewPrn = nullptr;
    shown_ = false;
    CurrentPage = 1;
    factor_ = 1.0f;
    displayPage_->hide();
    thumbnails_->SetPages(0, 1);
    ClearBookmarks();
    pgNumb_->clear();
    ClearPageCount();
    UpdateEnabled();
    UpdatePageAccessibility();
}

void TKpPreviewWidget::ReleaseRun() {
    owner_ = nullptr;
    ++runSerial_;
    PreviewPrn = nullptr;
    shown_ = false;
    CurrentPage = 0;
    displayPage_->hide();
    thumbnails_->SetPages(0, 1);
    ClearBookmarks();
    pgNumb_->clear();
    ClearPageCount();
    lastPage_->setToolTip(lastHint_);
    UpdateEnabled();
    UpdatePageAccessibility();
}

void TKpPreviewWidget::ShowRun() {
    shown_ = true;
    UpdateEnabled();
    displayPage_->show();
    FormShow();
}

void TKpPreviewWidget::SetCloseButtonShown(bool shown) {
    closeShown_ = shown;
    closeBtn_->setVisible(shown);
    PlaceToolbar();
}

void TKpPreviewWidget::SetCaptions(const TPreviewCaptions& captions) {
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
    SetAccessible(closeBtn_, Spoken(captions.CloseCaption), closeBtn_->accessibleDescription());
    SetAccessible(printBtn_, Spoken(captions.PrintCaption), printBtn_->accessibleDescription());
    SetAccessible(zoomLabel_, Spoken(captions.ZoomLabel), zoomLabel_->accessibleDescription());
    PlaceToolbar();
}

void TKpPreviewWidget::SetStartPercent(int index) {
    // Only the five zoom steps can be started with.
    StartPercent = std::clamp(index, 0, ZoomSteps - 1);
}

void TKpPreviewWidget::SetPaperInches(float widthInches, float heightInches) {
    PaperWidthInches = widthInches;
    PaperHeightInches = heightInches;
}

int TKpPreviewWidget::PageCount() const {
    return PreviewPrn ? PreviewPrn->PageCount : 0;
}

// A failure in the preview is the shown run's: its caller's error handler gets it when one is set.
void TKpPreviewWidget::ShowError(const QString& text) {
    if (PreviewPrn)
        PreviewPrn->ReportFailure(text);
    else
        platform_.ShowMessage(text);
}

int TKpPreviewWidget::ZoomIndex() const {
    return zoomFactor_->currentIndex();
}

QSize TKpPreviewWidget::ImageSize() const {
    return imageSize_;
}

QPoint TKpPreviewWidget::ImagePosition() const {
    return displayPage_->pos();
}

template <class Replay> decltype(auto) TKpPreviewWidget::Replaying(Replay&& replay) {
    // In the preview window the print object is inside Quit(), which set the unit and paging up for the
    // show; a run kept for this widget has the caller's back once Quit() returned, so they are swapped
    // for those of the show around each replay (and what the replay left is kept for the next).
    if (!owner_ || !PreviewPrn) return replay();
    struct TSwap {
        TKpPreviewWidget& widget;
        TKpPrintObject& prn;
        unsigned serial;
        MeasureType callerUnit;
        bool callerPaging;
        TSwap(TKpPreviewWidget& w, TKpPrintObject& p)
            : widget(w), prn(p), serial(w.runSerial_), callerUnit(p.Measurement),
              callerPaging(p.AutomaticPaging) {
            prn.Measurement = widget.replayUnit_;
            prn.AutomaticPaging = widget.replayPaging_;
        }
        ~TSwap() {
            // A handler that ended the run meanwhile left the print object to the caller's next run.
            if (widget.runSerial_ != serial) return;
            widget.replayUnit_ = prn.Measurement;
            widget.replayPaging_ = prn.AutomaticPaging;
            prn.Measurement = callerUnit;
            prn.AutomaticPaging = callerPaging;
        }
    } swap(*this, *PreviewPrn);
    return replay();
}

void TKpPreviewWidget::FormShow() {
    // The first run opens at its start zoom; in a program's window later runs keep the user's.
    if (!zoomChosen_) zoomFactor_->setCurrentIndex(StartPercent);
    zoomChosen_ = true;
    if (PreviewPrn) {
        replayUnit_ = PreviewPrn->Measurement;
        replayPaging_ = PreviewPrn->AutomaticPaging;
    }
    CurrentPage = 1;
    pgNumb_->setText(QStringLiteral("1"));
    lastPage_->setToolTip(lastHint_ + QStringLiteral(" (") + QString::number(PageCount()) +
                          QStringLiteral(")"));
    ShowPageCount();
    if (thumbnails_->isVisible()) ShowThumbnails(true);
    FillBookmarks();
    ZoomFromUser();
}

void TKpPreviewWidget::ClearBookmarks() {
    bookmarks_->clear();
    bookmarks_->hide();
}

void TKpPreviewWidget::FillBookmarks() {
    ClearBookmarks();
    const TKpPages* pages = PreviewPrn ? PreviewPrn->ReportPages() : nullptr;
    if (!pages) return;
    // Each entry nests under the nearest one before it of a lower level, as in a PDF file's outline.
    std::vector<std::pair<int, QTreeWidgetItem*>> open;
    for (int number = 1; number <= pages->Count(); ++number) {
        const TKpPageList* page = pages->Get(number);
        if (!page) continue;
        TKpPageReader reader(*page);
        while (const TKpPrintCommand* command = reader.Next()) {
            if (command->Command() != commBookmark) continue;
            const auto* bookmark = dynamic_cast<const TKpBookmark*>(command);
            if (!bookmark) continue;
            const int level = std::max(0, bookmark->Level());
            while (!open.empty() && open.back().first >= level)
                open.pop_back();
            auto* item =
                open.empty() ? new QTreeWidgetItem(bookmarks_) : new QTreeWidgetItem(open.back().second);
            item->setText(0, bookmark->Title());
            item->setToolTip(0, TPreviewTexts::tr("Page %1").arg(number));
            item->setData(0, Qt::UserRole, number);
            open.emplace_back(level, item);
        }
    }
    if (bookmarks_->topLevelItemCount() == 0) return;
    bookmarks_->expandAll();
    bookmarks_->show();
}

void TKpPreviewWidget::ShowPageCount() {
    pageCountLabel_->setText(TPreviewTexts::tr("of %1").arg(PageCount()));
    SetAccessible(pageCountLabel_, TPreviewTexts::tr("Page count: %1").arg(PageCount()),
                  TPreviewTexts::tr("The number of pages of the report"));
    PlaceToolbar();
}

void TKpPreviewWidget::ClearPageCount() {
    pageCountLabel_->clear();
    SetAccessible(pageCountLabel_, TPreviewTexts::tr("Page count"),
                  TPreviewTexts::tr("The number of pages of the report"));
}

int TKpPreviewWidget::ZoomListWidth() const {
    return std::max(DesignZoomListWidth, zoomFactor_->sizeHint().width());
}

TKpPreviewWidget::TToolbarPlaces TKpPreviewWidget::ToolbarPlaces(bool compact, int zoomWidth) const {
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
    // Without the Close button everything else moves left into its room.
    if (!closeShown_) {
        const int room = places.Print.left() - places.Close.left();
        for (QRect* place : {&places.Print, &places.ZoomLabel, &places.ZoomList, &places.FirstPage,
                             &places.PrevPage, &places.PageBox, &places.NextPage, &places.LastPage,
                             &places.PageCount, &places.Save, &places.Pages})
            place->translate(-room, 0);
    }
    places.Right = places.Pages.right() + 1 + 4;
    return places;
}

void TKpPreviewWidget::PlaceToolbar() {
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

int TKpPreviewWidget::OpeningWidth() const {
    return ToolbarPlaces(false, ZoomListWidth()).Right;
}

QSize TKpPreviewWidget::sizeHint() const {
    return {OpeningWidth(), 600};
}

QSize TKpPreviewWidget::minimumSizeHint() const {
    return {MinimumWidth, ToolbarHeight + 100};
}

void TKpPreviewWidget::ZoomFromUser() {
    try {
        ZoomFactorChange();
    } catch (const std::exception& failure) {
        ShowError(MessageOf(failure));
    } catch (...) {
        ShowError(TPreviewTexts::tr("The page could not be shown at this zoom."));
    }
}

void TKpPreviewWidget::ChooseZoom(int index) {
    if (!shown_ || index < 0 || index >= zoomFactor_->count()) return;
    zoomFactor_->setCurrentIndex(index);
    ZoomFromUser();
}

void TKpPreviewWidget::StepZoom(int direction) {
    if (busy_ != TBusy::None || !shown_ || direction == 0) return;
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

QSizeF TKpPreviewWidget::UnscaledPage() const {
    const long double across = CanvasOrient == poPortrait ? PaperWidthInches : PaperHeightInches;
    const long double down = CanvasOrient == poPortrait ? PaperHeightInches : PaperWidthInches;
    return {double(NormalPixelsPerInch * across), double(NormalPixelsPerInch * down)};
}

float TKpPreviewWidget::FitScale(TZoomKind kind) const {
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

float TKpPreviewWidget::ScaleOfEntry(int index) const {
    if (index < 0 || index >= int(ZoomEntries.size())) return 0.0f;
    const TZoomEntry& entry = ZoomEntries[std::size_t(index)];
    if (entry.Kind != TZoomKind::Percent) return FitScale(entry.Kind);
    return float((long double)entry.Percent / 100.0L);
}

qreal TKpPreviewWidget::SurfaceRatio() const {
    if (requestedRatio_ > 0) return requestedRatio_;
    // Once shown, the window's own screen decides; before, the primary one.
    if (const QWindow* handle = window()->windowHandle(); handle && isVisible())
        return std::max<qreal>(1, handle->devicePixelRatio());
    return ScreenRatio(0);
}

void TKpPreviewWidget::EnsureSurface(const QSize& logical) {
    const qreal ratio = SurfaceRatio();
    QImage& image = surface_->Image;
    if (image.deviceIndependentSize().toSize() == logical && image.devicePixelRatio() == ratio) return;
    QImage surface = MakePageImage(logical, NormalPixelsPerInch, ratio);
    if (surface.isNull())
        throw std::runtime_error(
            TPreviewTexts::tr("There is not enough memory to show the page at this zoom.").toStdString());
    Canvas().EndPainting();
    image = std::move(surface);
}

void TKpPreviewWidget::ZoomFactorChange() {
    // A print or save started from this widget draws on its printer; the page image waits until it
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
    Canvas().SetFontPixelsPerInch(ScaledPixelsPerInch(ppi * (long double)factor));

    if (PreviewPrn) PreviewPrn->SetScale(factor);
    factor_ = factor;

    CopyCurrentCanvas();
    // In a program's window nothing shows until a run's pages do.
    if (shown_ || !owner_) displayPage_->show();
    FormResize();
    UpdatePageAccessibility();
}

void TKpPreviewWidget::RefitLater() {
    if (refitPending_ || busy_ != TBusy::None || !isVisible() || !shown_) return;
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

void TKpPreviewWidget::CopyCurrentCanvas() {
    TQtCanvas& canvas = Canvas();
    try {
        ClearCurrentCanvas();
        if (PreviewPrn) {
            PreviewPrn->SetPrnPrinter(&canvas);
            const TKpPages* pages = PreviewPrn->ReportPages();
            if (!pages)
                throw std::runtime_error(TPreviewTexts::tr("There are no recorded pages.").toStdString());
            const TKpPageList* page = pages->Get(CurrentPage);
            if (!page)
                throw std::out_of_range(
                    TPreviewTexts::tr("Page %1 was not recorded.").arg(CurrentPage).toStdString());
            canvas.SetKeepsLinks(true);
            canvas.ClearLinks();
            Replaying([&] { PreviewPrn->PrintPage(*page, CurrentPage); });
        }
        canvas.EndPainting();
        std::vector<std::pair<QRect, QUrl>> links;
        for (const TQtCanvas::TLink& link : canvas.Links())
            links.emplace_back(QRect(QPoint(link.Area.Left, link.Area.Top),
                                     QPoint(link.Area.Right - 1, link.Area.Bottom - 1)),
                               link.Url);
        canvas.ClearLinks();
        displayPage_->SetLinks(std::move(links));
        displayPage_->update();
        thumbnails_->SetCurrentPage(CurrentPage);
        UpdatePageAccessibility();
    } catch (...) {
        canvas.EndPainting();
        displayPage_->update();
        ShowError(TPreviewTexts::tr("There was an error displaying the page."));
        throw;
    }
}

void TKpPreviewWidget::ClearCurrentCanvas() {
    // White paper whatever the brush, which is put back as it was.
    TQtCanvas& canvas = Canvas();
    const TBrush saved = canvas.Brush;
    canvas.Brush = TBrush{clWhite, bsSolid};
    canvas.FillRect(TRect{0, 0, imageSize_.width(), imageSize_.height()});
    canvas.Brush = saved;
    canvas.EndPainting();
    displayPage_->update();
    PlaceImage(CentredLeft(0));
}

int TKpPreviewWidget::CentredLeft(int narrow) const {
    const int paneWidth = previewPane_->viewport()->width();
    return paneWidth > imageSize_.width() ? (paneWidth - imageSize_.width()) / 2 : narrow;
}

void TKpPreviewWidget::PlaceImage(int left) {
    displayPage_->setGeometry(left, ImageTop, imageSize_.width(), imageSize_.height());
    // The scroll ranges reach 30 pixels past the image; a centred image may need the pane's width.
    paneContent_->resize(std::max(imageSize_.width() + 30, left + imageSize_.width()),
                         imageSize_.height() + 30);
}

void TKpPreviewWidget::FormResize() {
    if (!previewPane_) return; // a resize while the widget is still being built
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

void TKpPreviewWidget::PgNumbExit() {
    if (busy_ != TBusy::None || !shown_ || inExit_) return;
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

void TKpPreviewWidget::FirstPageClick() {
    if (busy_ != TBusy::None || !shown_) return;
    pgNumb_->setText(QStringLiteral("1"));
    PgNumbExit();
}

void TKpPreviewWidget::PrevPageClick() {
    if (busy_ != TBusy::None || !shown_) return;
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

void TKpPreviewWidget::NextPageClick() {
    if (busy_ != TBusy::None || !shown_) return;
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

void TKpPreviewWidget::LastPageClick() {
    if (busy_ != TBusy::None || !shown_) return;
    pgNumb_->setText(QString::number(PageCount()));
    PgNumbExit();
}

void TKpPreviewWidget::Abort() {
    CurrentPage = 0;
    if (PreviewPrn) PreviewPrn->PageCount = 0;
    ClearCurrentCanvas();
    thumbnails_->SetPages(0, 1);
    UpdatePageAccessibility();
}

void TKpPreviewWidget::UpdateEnabled() {
    const bool idle = busy_ == TBusy::None;
    for (QWidget* control : panel2_->findChildren<QWidget*>())
        control->setEnabled(idle && (shown_ || control == closeBtn_));
    thumbnails_->setEnabled(idle && shown_);
    // The miniatures wait while the print object draws elsewhere.
    if (idle && shown_) thumbnails_->Resume();
}

void TKpPreviewWidget::UpdatePageAccessibility() {
    QString name;
    QString description;
    if (shown_ && CurrentPage > 0) {
        name = TPreviewTexts::tr("Page %1 of %2").arg(CurrentPage).arg(PageCount());
        description = TPreviewTexts::tr("The page shown at %1: Page Up shows the next page, Page Down the "
                                        "previous one, + and - zoom, the arrow keys scroll")
                          .arg(zoomFactor_->currentText());
    } else {
        name = TPreviewTexts::tr("No report shown");
        description = TPreviewTexts::tr("The page of a report appears here once the report is complete");
    }
    SetAccessible(previewPane_, name, description);
    SetAccessible(displayPage_, name, description);
}

void TKpPreviewWidget::PrintBtnClick() {
    if (busy_ != TBusy::None || !shown_ || !PreviewPrn) return;
    TKpPrintObject& prn = *PreviewPrn;
    TPrinter& printer = platform_.Printer();
    // A printer that prints into a file (no printer installed) names it after the run's title. The
    // print dialog shows the file and asks before it replaces one; without the dialog, ask here.
    if (!prn.ShowPrintDialog) {
        const QString file = printer.OutputFileFor(prn.Title);
        if (!file.isEmpty() && QFileInfo::exists(file) &&
            !platform_.Confirm(TPreviewTexts::tr("The file \"%1\" already exists. Replace it?")
                                   .arg(QDir::toNativeSeparators(file))))
            return;
    }
    const int endedJobs = printer.EndedJobs();
    const int abortedJobs = printer.AbortedJobs();
    const unsigned serial = runSerial_;
    busy_ = TBusy::Printing;
    UpdateEnabled();
    platform_.SetBusyCursor(true);
    const float scale = prn.GetScale();
    QString failure;
    try {
        prn.SetScale(1.0f);
        Replaying([&] { prn.PrintFromPreview(); });
    } catch (const std::exception& error) {
        failure = MessageOf(error);
    } catch (...) {
        failure = TPreviewTexts::tr("The report could not be printed.");
    }
    // The preview goes on at its own zoom on its own page image, also after a failed print; unless the
    // run it showed ended meanwhile (its print object began another).
    if (runSerial_ == serial) {
        try {
            if (prn.TheCanvas != &Canvas()) prn.SetPrnPrinter(&Canvas());
            prn.SetScale(scale);
        } catch (const std::exception& error) {
            if (failure.isEmpty()) failure = MessageOf(error);
        }
    }
    platform_.SetBusyCursor(false);
    busy_ = TBusy::None;
    UpdateEnabled();
    if (!failure.isEmpty()) {
        ShowError(failure);
    } else if (printer.EndedJobs() != endedJobs && !printer.LastJobFile().isEmpty()) {
        // The report went into a file, not onto paper: say where.
        platform_.ShowMessage(TPreviewTexts::tr("The report was saved in the file \"%1\".")
                                  .arg(ShownPath(printer.LastJobFile())));
    } else if (printer.AbortedJobs() != abortedJobs && runSerial_ == serial) {
        // Stopped: a job into a file is abandoned whole (a queue keeps the pages it was sent).
        const QString file = printer.OutputFileFor(prn.Title);
        if (!file.isEmpty())
            platform_.ShowMessage(
                TPreviewTexts::tr("The print was stopped; the file \"%1\" was left as it was.")
                    .arg(ShownPath(file)));
    }
}

bool TKpPreviewWidget::HandleKey(const QKeyEvent& event) {
    return FormKeyDown(event) || FormKeyPress(event);
}

bool TKpPreviewWidget::FormKeyDown(const QKeyEvent& event) {
    if (event.modifiers() & Qt::ControlModifier) {
        switch (event.key()) {
        case Qt::Key_S:
            SaveBtnClick();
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
        // While a print from this widget runs, Esc asks whether to stop it, as the printing window's
        // Cancel button does; while a save runs, whether to stop the save. Otherwise it closes the
        // preview window; in a program's own window it is the program's.
        if (busy_ == TBusy::None) {
            if (!closeShown_) return false;
            closeBtn_->click();
        } else if (busy_ == TBusy::Saving) {
            AskToStopSaving();
        } else if (PreviewPrn && PreviewPrn->PrintingStatus()) {
            PreviewPrn->OnCancelPrint();
        }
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

bool TKpPreviewWidget::FormKeyPress(const QKeyEvent& event) {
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
    // Used up here: no control of this widget takes a "+" or "-" as input.
    return true;
}

bool TKpPreviewWidget::WheelZoom(const QWheelEvent& event) {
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

bool TKpPreviewWidget::PgNumbKeyDown(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    // Enter moves the focus on like Tab, once the key is done with; leaving the box shows the page.
    QCoreApplication::postEvent(pgNumb_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    return true;
}

bool TKpPreviewWidget::PgNumbKeyPress(const QKeyEvent& event) {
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

bool TKpPreviewWidget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Popups (the zoom list's drop-down) keep their own keys.
        if (!widget || widget->window() != window()) break;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (HandleKey(key)) return true;
        if (watched == pgNumb_ && (PgNumbKeyDown(key) || PgNumbKeyPress(key))) return true;
        break;
    }
    case QEvent::FocusOut:
        if (watched == pgNumb_ && isVisible() && !closing_ && shown_) {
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
    return QWidget::eventFilter(watched, event);
}

void TKpPreviewWidget::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TKpPreviewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    // On another screen the page is drawn again at that screen's pixel ratio.
    if (QWindow* handle = window()->windowHandle(); handle && requestedRatio_ <= 0 && !followingScreen_) {
        followingScreen_ = true;
        connect(handle, &QWindow::screenChanged, this, [this] {
            if (shown_ && Image().devicePixelRatio() != SurfaceRatio()) ZoomFromUser();
        });
    }
}

void TKpPreviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceToolbar();
    FormResize();
}

void TKpPreviewWidget::ShowThumbnails(bool shown) {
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

QImage TKpPreviewWidget::DrawMiniature(int page) {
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
    canvas.SetFontPixelsPerInch(std::max(1, ScaledPixelsPerInch((long double)NormalPixelsPerInch * scale)));
    const float shown = factor_;
    TKpPrintObject& prn = *PreviewPrn;
    const auto backToThePage = [&] {
        canvas.EndPainting();
        prn.SetPrnPrinter(&Canvas());
        prn.SetScale(shown);
    };
    try {
        prn.SetPrnPrinter(&canvas);
        prn.SetScale(scale);
        Replaying([&] { prn.PrintPage(*recorded, page); });
    } catch (...) {
        backToThePage();
        throw;
    }
    backToThePage();
    return miniatureImage_.copy();
}

void TKpPreviewWidget::AskToStopSaving() {
    if (busy_ != TBusy::Saving || stopSaving_) return;
    if (platform_.Confirm(TPreviewTexts::tr("Stop saving the PDF file?"))) stopSaving_ = true;
}

void TKpPreviewWidget::SaveBtnClick() {
    if (busy_ != TBusy::None || !shown_ || !PreviewPrn || !PreviewPrn->ReportPages()) return;
    // Offered: the file saved last from this widget, else one named after the run's title in the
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

bool TKpPreviewWidget::SavePdf(const QString& file) {
    if (busy_ != TBusy::None || !shown_ || !PreviewPrn || !PreviewPrn->ReportPages()) return false;
    TKpPrintObject& prn = *PreviewPrn;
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
    if (prn.PaperSize < PaperSizeCount) mode.PaperSize = std::int16_t(PaperSizeTable[prn.PaperSize].Code);
    mode.Orientation = prn.Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    printer.SetDevMode(mode);

    // Written beside the file and put in its place once complete: a failed or stopped save leaves an
    // existing file as it was.
    TOutputFile output(file);
    if (!output.Open(TOutputFile::TFill::ByPath)) return fail(output.Reason());
    printer.SetPdfFile(file);
    printer.SetPdfWorkFile(output.WritePath());

    const int pages = prn.ReportPages()->Count();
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

    const unsigned serial = runSerial_;
    busy_ = TBusy::Saving;
    stopSaving_ = false;
    UpdateEnabled();
    platform_.SetBusyCursor(true);
    const float scale = prn.GetScale();
    QString failure;
    bool complete = false;
    try {
        // Pages go to the file at full size, as they go to a printer.
        prn.SetScale(1.0f);
        complete = Replaying([&] {
            return prn.PrintAllPagesOn(printer, [&](int page) {
                if (progress) progress->UpdateBar(int(std::lround(100.0 * page / pages)));
                // Esc and the progress window's Cancel are served here.
                platform_.ProcessMessages();
                return !stopSaving_ && runSerial_ == serial;
            });
        });
    } catch (const std::exception& error) {
        failure = MessageOf(error);
    } catch (...) {
        failure = TPreviewTexts::tr("the report could not be replayed");
    }
    if (runSerial_ == serial) {
        try {
            if (prn.TheCanvas != &Canvas()) prn.SetPrnPrinter(&Canvas());
            prn.SetScale(scale);
        } catch (const std::exception& error) {
            if (failure.isEmpty()) failure = MessageOf(error);
        }
    }
    progress.reset();
    platform_.SetBusyCursor(false);
    busy_ = TBusy::None;
    UpdateEnabled();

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

} // namespace vantrel
