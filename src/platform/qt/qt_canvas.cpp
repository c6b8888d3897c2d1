// SPDX-License-Identifier: MIT
// The Qt canvas's drawing operations and the page image.
#include <vantrel/platform/qt/qt_canvas.h>

#include "platform/qt/canvas_shared.h"
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/tagging.h>

#include <QPaintEngine>
#include <QPrinter>
#include <QRawFont>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

namespace vantrel {

namespace {

// A rectangle to fill, right and bottom exclusive. Qt computes a rectangle's far edge in int, which a
// rectangle near the ends of the int range overflows; cut to a band far outside any device first, it
// covers the same device pixels.
QRect FillArea(qint64 left, qint64 top, qint64 right, qint64 bottom) {
    const auto cut = [](qint64 v) { return int(std::clamp(v, -kFarEdge, kFarEdge)); };
    return QRect(QPoint(cut(left), cut(top)), QPoint(cut(right) - 1, cut(bottom) - 1));
}

std::optional<QPainter::CompositionMode> RasterOpOf(TPenMode mode) {
    switch (mode) {
    case pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case pmWhite:
        return QPainter::RasterOp_SetDestination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmCopy:
    case pmNop:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor FromQRgb(QRgb rgb) {
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

TQtCanvas::TQtCanvas(QPaintDevice* device) : device_(device), printer_(dynamic_cast<QPrinter*>(device)) {}

TQtCanvas::~TQtCanvas() {
    EndPainting();
}

void TQtCanvas::SetPainter(QPainter* painter) {
    EndPainting();
    lent_ = painter;
}

void TQtCanvas::EndPainting() {
    if (own_ && own_->isActive()) own_->end();
    own_.reset();
}

int TQtCanvas::PixelsPerInchX() const {
    return device_->logicalDpiX();
}
int TQtCanvas::PixelsPerInchY() const {
    return device_->logicalDpiY();
}

namespace {

// A pair of number characters not yet measured together.
constexpr qint32 kUnknownPair = INT_MIN;

// Fonts a canvas keeps at once; a report switching between more starts afresh.
constexpr std::size_t kFontsKept = 32;
// Shaped texts per generation. A page image keeps those of about a hundred report pages, so flipping
// back and forth in the preview draws from them; a printer job draws each text once and keeps few.
constexpr qsizetype kImageTexts = 16384;
constexpr qsizetype kPrinterTexts = 64;

// Whether a text is drawn from one laid-out line: tabs, control characters and line or paragraph
// separators are measured by the font metrics' own rules (tab stops, the string terminator U+009C), so
// such texts are measured and drawn as strings. One character is measured without shaping there too.
bool LaysOut(const QString& text) {
    if (text.size() < 2) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFFFC) return false;
    }
    return true;
}

} // namespace

TQtCanvas::TFontEntry& TQtCanvas::CurrentFont() {
    const int ppi = FontPixelsPerInch();
    if (TFontEntry* kept = FindFontEntry(fonts_, currentFont_, Font, ppi)) return *kept;
    if (fonts_.size() >= kFontsKept) {
        fonts_.clear();
        recentTexts_.clear();
        olderTexts_.clear();
        lastLayout_.reset();
    }
    // Entries are handed out by reference; the vector never grows past what it reserved.
    fonts_.reserve(kFontsKept);

    TFontEntry entry;
    const QFont font = MakeQtFont(Font, ppi);
    entry.Font = Font;
    entry.Ppi = ppi;
    entry.Id = nextFontId_++;
    entry.QtFont = font;
    entry.Metrics.emplace(font, device_);
    entry.Ascent = entry.Metrics->ascent();
    entry.Height = entry.Metrics->height();
    entry.NumberAdvances.fill(-1);
    entry.NumberPairs.fill(kUnknownPair);
    entry.KerningAddsUp = KerningAddsUp(QRawFont::fromFont(font).fontTable("GPOS"));
    fonts_.push_back(std::move(entry));
    currentFont_ = fonts_.size() - 1;
    return fonts_.back();
}

namespace {

// The characters numbers, dates and amounts are written with, and their places in a font's tables.
constexpr std::string_view kNumberCharacters = "0123456789.,/-:+ ";
constexpr std::array<qint8, 128> kNumberIndex = [] {
    std::array<qint8, 128> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < kNumberCharacters.size(); ++i)
        index[std::size_t(kNumberCharacters[i])] = qint8(i);
    return index;
}();
static_assert(kNumberCharacters.size() == 17);

// A width as the metrics round it: 64ths of a pixel to the nearest pixel, halves up.
int RoundedAdvance(qint64 sixtyFourths) {
    return int(std::clamp<qint64>((sixtyFourths + 32) >> 6, INT_MIN, INT_MAX));
}

} // namespace

int TQtCanvas::MetricsWidth(TFontEntry& font, const QString& text) {
    if (const std::optional<int> width = NumberWidth(font, text)) return *width;
    return font.Metrics->horizontalAdvance(text);
}

std::optional<int> TQtCanvas::NumberWidth(TFontEntry& font, QStringView text) const {
    // Short and long texts go to the metrics: one character needs no sum, and a long one is rare.
    if (text.size() < 2 || text.size() > 64) return std::nullopt;
    qint64 sum = 0;
    int previous = -1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const int index = u < 128 ? kNumberIndex[u] : -1;
        if (index < 0) return std::nullopt;
        qint32& advance = font.NumberAdvances[std::size_t(index)];
        if (advance < 0) advance = qRound(QFontMetricsF(font.QtFont, device_).horizontalAdvance(c) * 64);
        if (previous >= 0) {
            qint32& pair = font.NumberPairs[std::size_t(previous * 17 + index)];
            if (pair == kUnknownPair) {
                const QChar pairChars[2] = {QLatin1Char(kNumberCharacters[std::size_t(previous)]), c};
                const QString both(pairChars, 2);
                const qint32 together =
                    qRound(QFontMetricsF(font.QtFont, device_).horizontalAdvance(both) * 64);
                pair = together - font.NumberAdvances[std::size_t(previous)] - advance;
            }
            if (pair != 0 && !font.KerningAddsUp) return std::nullopt;
            sum += pair;
        }
        sum += advance;
        previous = index;
    }
    return RoundedAdvance(sum);
}

const QFont& TQtCanvas::QtFont() {
    return CurrentFont().QtFont;
}

const QFontMetrics& TQtCanvas::Metrics() {
    return *CurrentFont().Metrics;
}

std::unique_ptr<QTextLayout> TQtCanvas::LayOut(const QString& text, const QFont& font) const {
    auto layout = std::make_unique<QTextLayout>(text, font, device_);
    // Keeps the shaped glyphs after the layout, so its glyph runs come without shaping the text again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    const QTextLine line = layout->createLine();
    layout->endLayout();
    // One line holding the whole text, or nothing to draw from.
    if (!line.isValid() || layout->lineCount() != 1 || line.textLength() != text.size()) return nullptr;
    return layout;
}

TQtCanvas::TShapedText& TQtCanvas::Shape(const QString& text) {
    TFontEntry& font = CurrentFont();
    TTextKey key{font.Id, text};
    if (const auto recent = recentTexts_.find(key); recent != recentTexts_.end()) return *recent;

    TShapedText shaped;
    if (const auto older = olderTexts_.find(key); older != olderTexts_.end()) {
        shaped = std::move(*older);
        olderTexts_.erase(older);
    } else {
        // Underlines and strike-outs are drawn with the string, where their lines sit as they always have.
        shaped.LaysOut = LaysOut(text) && !(Font.Style & (fsUnderline | fsStrikeOut));
        // A printer draws what it measures straight away: its measure lays the text out once for both.
        // A page image measures far more than it draws (a recording run draws no text), so it measures
        // with the metrics and lays out only what it draws.
        std::unique_ptr<QTextLayout> layout =
            printer_ && shaped.LaysOut ? LayOut(text, font.QtFont) : nullptr;
        if (layout) {
            // The width the font metrics give: the same sum of shaped advances, rounded the same way.
            shaped.Width = qRound(layout->lineAt(0).horizontalAdvance());
            lastLayout_ = std::move(layout);
            lastLayoutKey_ = key;
        } else {
            shaped.Width = MetricsWidth(font, text);
        }
    }

    const qsizetype capacity = printer_ ? kPrinterTexts : kImageTexts;
    if (recentTexts_.size() >= capacity) {
        olderTexts_ = std::move(recentTexts_);
        recentTexts_ = {};
    }
    return *recentTexts_.insert(std::move(key), std::move(shaped));
}

std::unique_ptr<QTextLayout> TQtCanvas::TakeLayout(const QString& text) {
    const TFontEntry& font = CurrentFont();
    if (lastLayout_ && lastLayoutKey_.FontId == font.Id && lastLayoutKey_.Text == text)
        return std::move(lastLayout_);
    return LayOut(text, font.QtFont);
}

const QList<QGlyphRun>* TQtCanvas::GlyphRuns(TShapedText& shaped, const QString& text) {
    if (!shaped.HasRuns) {
        const std::unique_ptr<QTextLayout> layout = TakeLayout(text);
        if (!layout) {
            shaped.LaysOut = false;
            return nullptr;
        }
        shaped.Runs = layout->glyphRuns();
        shaped.LineAscent = layout->lineAt(0).ascent();
        shaped.HasRuns = true;
    }
    return &shaped.Runs;
}

int TQtCanvas::TextWidth(const QString& text) {
    // A page image measures numbers from their characters' advances, which costs less than finding
    // the text among those kept: a report's numbers are mostly each measured once, and keeping them
    // only pushed out the texts worth keeping. A printer keeps them, since it draws what it measured.
    if (!printer_)
        if (const std::optional<int> width = NumberWidth(CurrentFont(), text)) return *width;
    return Shape(text).Width;
}

int TQtCanvas::TextHeight(const QString&) {
    return CurrentFont().Height;
}

QPen TQtCanvas::MakePen() const {
    if (Pen.Style == psClear) return QPen(Qt::NoPen);
    QPen pen(ToQColor(Pen.Color));
    // Width 0 is Qt's one-pixel cosmetic pen. Thin pens leave out a line's last pixel (flat caps) as
    // the platform's lines do; wide ones are round-ended.
    const bool thin = Pen.Width <= 1;
    pen.setWidth(std::max(0, Pen.Width));
    pen.setCapStyle(thin ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(thin ? Qt::MiterJoin : Qt::RoundJoin);
    // Dashed styles exist for thin pens only; a wide dashed pen draws solid, as on the platform. The
    // lengths are the platform's, in pixels.
    if (thin) {
        switch (Pen.Style) {
        case psDash:
            pen.setDashPattern({18, 6});
            break;
        case psDot:
            pen.setDashPattern({3, 3});
            break;
        case psDashDot:
            pen.setDashPattern({9, 6, 3, 6});
            break;
        case psDashDotDot:
            pen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        case psSolid:
        case psClear:
        case psInsideFrame:
            break;
        }
    }
    return pen;
}

QBrush TQtCanvas::MakeBrush() const {
    const QColor color = ToQColor(Brush.Color);
    switch (Brush.Style) {
    case bsSolid:
        return QBrush(color, Qt::SolidPattern);
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(color, Qt::HorPattern);
    case bsVertical:
        return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case bsCross:
        return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(color, Qt::DiagCrossPattern);
    }
    return QBrush(Qt::NoBrush);
}

bool TQtCanvas::RasterOpsWork(QPainter& painter) const {
    return device_->devType() == QInternal::Image && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster;
}

QPainter* TQtCanvas::Prepare(TPaintKind kind) {
    QPainter* painter = lent_;
    if (!painter) {
        if (printer_) return nullptr;
        if (!own_) {
            auto opened = std::make_unique<QPainter>();
            if (!opened->begin(device_)) return nullptr;
            own_ = std::move(opened);
        }
        painter = own_.get();
    }
    if (!painter->isActive()) return nullptr;
    // Only what differs is set: every setting marks the painter's state changed, and a PDF job writes
    // the state anew into the page for each change.
    constexpr QPainter::RenderHints smoothing = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;
    if (painter->renderHints() & smoothing) painter->setRenderHints(smoothing, false);
    if (painter->backgroundMode() != Qt::TransparentMode) painter->setBackgroundMode(Qt::TransparentMode);
    if (painter->brushOrigin() != QPointF(0, 0)) painter->setBrushOrigin(0, 0);
    if (painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Plain operations fill with a brush of their own or draw text and pictures: pen and brush stay.
    if (kind == TPaintKind::Plain) return painter;

    // The pen mode governs the outline and, for closed shapes, the fill too.
    QPen pen = MakePen();
    QBrush brush = kind == TPaintKind::Shape ? MakeBrush() : QBrush(Qt::NoBrush);
    if (Pen.Mode == pmNop) return nullptr;
    if (const auto op = RasterOpOf(Pen.Mode)) {
        if (RasterOpsWork(*painter)) {
            painter->setCompositionMode(*op);
        } else {
            // Raster operations need the image engine; elsewhere keep what a colour can express.
            const auto recolour = [&](const QColor& color) {
                pen.setColor(color);
                brush.setColor(color);
            };
            if (Pen.Mode == pmBlack) recolour(Qt::black);
            if (Pen.Mode == pmWhite) recolour(Qt::white);
            if (Pen.Mode == pmNotCopy) {
                pen.setColor(ToQColor(~Pen.Color & 0xFFFFFF));
                brush.setColor(ToQColor(~Brush.Color & 0xFFFFFF));
            }
        }
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    return painter;
}

void TQtCanvas::TextOut(int x, int y, const QString& text) {
    QPainter* painter = Prepare(TPaintKind::Plain);
    if (!painter) return;
    const TFontEntry& font = CurrentFont();
    TShapedText& shaped = Shape(text);
    // Any brush but a clear one makes the text opaque: its cell is filled with the brush colour first.
    if (Brush.Style != bsClear)
        painter->fillRect(FillArea(x, y, qint64(x) + shaped.Width, qint64(y) + font.Height),
                          ToQColor(Brush.Color));
    painter->setPen(ToQColor(Font.Color));
    // The baseline lies the font's rounded ascent below the text's top, wherever the text is drawn from.
    const qreal baseline = qreal(y) + font.Ascent;
    if (shaped.LaysOut) {
        if (printer_) {
            if (const std::unique_ptr<QTextLayout> layout = TakeLayout(text)) {
                layout->draw(painter, QPointF(x, baseline - layout->lineAt(0).ascent()));
                return;
            }
        } else if (const QList<QGlyphRun>* runs = GlyphRuns(shaped, text)) {
            for (const QGlyphRun& run : *runs)
                painter->drawGlyphRun(QPointF(x, baseline - shaped.LineAscent), run);
            return;
        }
    }
    painter->setFont(font.QtFont);
    painter->drawText(QPointF(x, baseline), text);
}

void TQtCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
}

void TQtCanvas::LineTo(int x, int y) {
    const TPointI from = penPos_;
    penPos_ = {x, y};
    if (QPainter* painter = Prepare(TPaintKind::Pen)) painter->drawLine(QPoint(from.X, from.Y), QPoint(x, y));
}

void TQtCanvas::FillRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || Brush.Style == bsClear) return;
    if (QPainter* painter = Prepare(TPaintKind::Plain))
        painter->fillRect(FillArea(rect.Left, rect.Top, rect.Right, rect.Bottom), MakeBrush());
}

void TQtCanvas::FrameRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || Brush.Style == bsClear) return;
    QPainter* painter = Prepare(TPaintKind::Plain);
    if (!painter) return;
    const QBrush brush = MakeBrush();
    const qint64 left = rect.Left, top = rect.Top, right = rect.Right, bottom = rect.Bottom;
    painter->fillRect(FillArea(left, top, right, top + 1), brush);
    if (bottom - top > 1) painter->fillRect(FillArea(left, bottom - 1, right, bottom), brush);
    if (bottom - top > 2) {
        painter->fillRect(FillArea(left, top + 1, left + 1, bottom - 1), brush);
        if (right - left > 1) painter->fillRect(FillArea(right - 1, top + 1, right, bottom - 1), brush);
    }
}

void TQtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const TBox box = Normalized(x1, y1, x2, y2);
    if (box.Width() < 1 || box.Height() < 1) return;
    if (QPainter* painter = Prepare(TPaintKind::Shape)) painter->drawEllipse(ShapeRect(box, Pen));
}

void TQtCanvas::ArcOrPie(bool pie, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const TBox box = Normalized(x1, y1, x2, y2);
    if (box.Width() < 1 || box.Height() < 1) return;
    QPainter* painter = Prepare(pie ? TPaintKind::Shape : TPaintKind::Pen);
    if (!painter) return;
    const TArcAngles arc = ArcAngles(box, x3, y3, x4, y4);
    if (pie)
        painter->drawPie(ShapeRect(box, Pen), arc.Start16, arc.Span16);
    else
        painter->drawArc(ShapeRect(box, Pen), arc.Start16, arc.Span16);
}

void TQtCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcOrPie(false, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TQtCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcOrPie(true, x1, y1, x2, y2, x3, y3, x4, y4);
}

namespace {
QPolygon ToPolygon(std::span<const TPointI> points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPointI& point : points)
        polygon.append(QPoint(point.X, point.Y));
    return polygon;
}
} // namespace

void TQtCanvas::Polyline(std::span<const TPointI> points) {
    if (points.size() < 2) return;
    if (QPainter* painter = Prepare(TPaintKind::Pen)) painter->drawPolyline(ToPolygon(points));
}

void TQtCanvas::Polygon(std::span<const TPointI> points) {
    if (points.size() < 2) return;
    if (QPainter* painter = Prepare(TPaintKind::Shape))
        painter->drawPolygon(ToPolygon(points), Qt::OddEvenFill);
}

void TQtCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
    // Reading pixels back needs an image; on other devices there is nothing to fill from.
    if (device_->devType() != QInternal::Image || Brush.Style == bsClear) return;
    const QImage& image = *static_cast<const QImage*>(device_);
    const int width = image.width();
    const int height = image.height();
    // The fill works on the image's own pixels; a high-density page has several per logical pixel.
    const qreal ratio = image.devicePixelRatio();
    x = int(x * ratio);
    y = int(y * ratio);
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    QPainter* painter = Prepare(TPaintKind::Plain);
    if (!painter) return;

    const QRgb target = qRgb(RedOf(color), GreenOf(color), BlueOf(color)) & RGB_MASK;
    const bool direct = image.depth() == 32;
    const auto rgbAt = [&](int px, int py) -> QRgb {
        if (direct) return reinterpret_cast<const QRgb*>(image.constScanLine(py))[px] & RGB_MASK;
        return image.pixel(px, py) & RGB_MASK;
    };
    // One bit a pixel marks what is filled, so the fill never revisits a pixel whatever the brush
    // paints; the stack holds one seed per run of fillable pixels next to a filled span.
    std::vector<bool> filled(std::size_t(width) * std::size_t(height), false);
    const auto fillable = [&](int px, int py) {
        if (filled[std::size_t(py) * std::size_t(width) + std::size_t(px)]) return false;
        const bool same = rgbAt(px, py) == target;
        return style == fsSurface ? same : !same;
    };
    const QBrush brush = MakeBrush();
    std::vector<QPoint> seeds{QPoint(x, y)};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        const int sy = seed.y();
        if (!fillable(seed.x(), sy)) continue;
        int left = seed.x();
        int right = seed.x();
        while (left > 0 && fillable(left - 1, sy))
            --left;
        while (right < width - 1 && fillable(right + 1, sy))
            ++right;
        std::fill_n(filled.begin() + std::ptrdiff_t(std::size_t(sy) * std::size_t(width) + std::size_t(left)),
                    right - left + 1, true);
        painter->fillRect(QRectF(left / ratio, sy / ratio, (right - left + 1) / ratio, 1 / ratio), brush);
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height) continue;
            bool inRun = false;
            for (int nx = left; nx <= right; ++nx) {
                const bool open = fillable(nx, ny);
                if (open && !inRun) seeds.emplace_back(nx, ny);
                inRun = open;
            }
        }
    }
}

void TQtCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    const auto* qtGraphic = dynamic_cast<const TQtGraphic*>(&graphic);
    if (!qtGraphic || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    QPainter* painter = Prepare(TPaintKind::Plain);
    if (!painter) return;
    // In floating point: the target's size sets the scaling, so it is not cut like a fill.
    const QRectF target(rect.Left, rect.Top, qreal(rect.Right) - rect.Left, qreal(rect.Bottom) - rect.Top);
    const QSize size(int(std::min<qreal>(target.width(), INT_MAX)),
                     int(std::min<qreal>(target.height(), INT_MAX)));
    painter->drawImage(target, qtGraphic->FrameFor(size));
}

std::optional<TPointI> TQtCanvas::PrintingOffset() const {
    if (!printer_) return std::nullopt;
    const QRect paint = printer_->pageLayout().paintRectPixels(printer_->resolution());
    return TPointI{paint.left(), paint.top()};
}

std::optional<TPointI> TQtCanvas::PhysicalPageSize() const {
    if (!printer_) return std::nullopt;
    const QRect full = printer_->pageLayout().fullRectPixels(printer_->resolution());
    return TPointI{full.width(), full.height()};
}

TQtImagePage::TQtImagePage(int width, int height, int ppi)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32), canvas_(&image_) {
    // The logical resolution is dots per metre rounded back to inches, so whole-number ppi are exact.
    const int dotsPerMeter = qRound(ppi / 0.0254);
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    image_.fill(Qt::white);
}

void TQtImagePage::Clear(TColor color) {
    canvas_.EndPainting();
    image_.fill(ToQColor(color));
}

bool TQtCanvas::AddLink(const TRect& area, const QString& url) {
    if (!keepsLinks_) return false;
    const QUrl safe = SafeLinkUrl(url);
    if (!safe.isValid()) return false;
    // The area as given from either corner.
    const TRect box{std::min(area.Left, area.Right), std::min(area.Top, area.Bottom),
                    std::max(area.Left, area.Right), std::max(area.Top, area.Bottom)};
    if (box.Left == box.Right || box.Top == box.Bottom) return false;
    links_.push_back({box, safe});
    return true;
}

} // namespace vantrel
