// SPDX-License-Identifier: MIT
// The logging test canvas: every draw becomes one line of text with the state it drew with.
#include "platform/test/test_canvas.h"

namespace vantrel {

// Formats the colour as "#" and at least six lowercase, zero-padded hex digits, so 255 logs as
// "#0000ff".
QString ColorText(TColor color) {
    return QStringLiteral("#%1").arg(color, 6, 16, QLatin1Char('0'));
}

// With no log given, the canvas makes a private one. Passing a log shares it, so this canvas's
// lines interleave with the printer's and other canvases' in one order.
TTestCanvas::TTestCanvas(int ppiX, int ppiY, std::shared_ptr<TDrawLog> log)
    : Log(log ? std::move(log) : std::make_shared<TDrawLog>()), ppiX_(ppiX), ppiY_(ppiY) {}

// A FixedWidths entry wins over GlyphWidth per character. Either base is scaled by
// FontPixelsPerInch() / PixelsPerInchY() in long long before truncating. For "abc" at GlyphWidth
// 10, a font resolution of 192 on a 96-ppi canvas gives 30 * 192 / 96 = 60.
int TTestCanvas::TextWidth(const QString& text) {
    const auto fixed = FixedWidths.constFind(text);
    const long long base = fixed != FixedWidths.cend() ? *fixed : (long long)text.size() * GlyphWidth;
    return int(base * FontPixelsPerInch() / PixelsPerInchY());
}

// The height ignores the text and scales GlyphHeight the same way as TextWidth. Neither
// measurement calls Emit, so measuring never reaches the log.
int TTestCanvas::TextHeight(const QString&) {
    return int((long long)GlyphHeight * FontPixelsPerInch() / PixelsPerInchY());
}

// Every draw goes through here, so clearing Logging silences the whole canvas without changing any
// state it keeps, such as the pen position.
void TTestCanvas::Emit(const QString& line) {
    if (Logging) Log->Add(line);
}

// Produces "pen=width/#color/style/mode", appended to each line that strokes.
QString TTestCanvas::PenText() const {
    return QStringLiteral("pen=%1/%2/%3/%4")
        .arg(Pen.Width)
        .arg(ColorText(Pen.Color))
        .arg(Pen.Style)
        .arg(Pen.Mode);
}

QString TTestCanvas::BrushText() const {
    return QStringLiteral("brush=%1/%2").arg(ColorText(Brush.Color)).arg(Brush.Style);
}

// The two-string arg fills %3 with the text and %4 with the font name in one pass. The line
// records the font, its colour, the font resolution and the brush in effect at the call.
void TTestCanvas::TextOut(int x, int y, const QString& text) {
    Emit(QStringLiteral("TextOut %1,%2 '%3' font=%4/%5/%6/%7 ppi=%8 %9")
             .arg(x)
             .arg(y)
             .arg(text, Font.Name)
             .arg(Font.Size)
             .arg(Font.Style)
             .arg(ColorText(Font.Color))
             .arg(FontPixelsPerInch())
             .arg(BrushText()));
}

// The pen position is stored but not logged. Tests read it through PenPos().
void TTestCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
    Emit(QStringLiteral("MoveTo %1,%2").arg(x).arg(y));
}

// Logs first, then leaves the pen at the end point, so a following LineTo continues from here.
void TTestCanvas::LineTo(int x, int y) {
    Emit(QStringLiteral("LineTo %1,%2 %3").arg(x).arg(y).arg(PenText()));
    penPos_ = {x, y};
}

// Fills log only the brush, since they draw no outline.
void TTestCanvas::FillRect(const TRect& r) {
    Emit(QStringLiteral("FillRect %1,%2,%3,%4 %5")
             .arg(r.Left)
             .arg(r.Top)
             .arg(r.Right)
             .arg(r.Bottom)
             .arg(BrushText()));
}

void TTestCanvas::FrameRect(const TRect& r) {
    Emit(QStringLiteral("FrameRect %1,%2,%3,%4 %5")
             .arg(r.Left)
             .arg(r.Top)
             .arg(r.Right)
             .arg(r.Bottom)
             .arg(BrushText()));
}

// The two-string arg fills %5 with the pen and %6 with the brush.
void TTestCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Emit(QStringLiteral("Ellipse %1,%2,%3,%4 %5 %6")
             .arg(x1)
             .arg(y1)
             .arg(x2)
             .arg(y2)
             .arg(PenText(), BrushText()));
}

// An arc is only stroked, so only the pen is logged. Pie below adds the brush because it is
// filled.
void TTestCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Emit(QStringLiteral("Arc %1,%2,%3,%4,%5,%6,%7,%8 %9")
             .arg(x1)
             .arg(y1)
             .arg(x2)
             .arg(y2)
             .arg(x3)
             .arg(y3)
             .arg(x4)
             .arg(y4)
             .arg(PenText()));
}

void TTestCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Emit(QStringLiteral("Pie %1,%2,%3,%4,%5,%6,%7,%8 %9 %10")
             .arg(x1)
             .arg(y1)
             .arg(x2)
             .arg(y2)
             .arg(x3)
             .arg(y3)
             .arg(x4)
             .arg(y4)
             .arg(PenText(), BrushText()));
}

// Produces "x,y x,y ..."; an empty span gives an empty string, logged as "[]".
static QString PointsText(std::span<const TPointI> points) {
    QStringList parts;
    for (const TPointI& p : points)
        parts << QStringLiteral("%1,%2").arg(p.X).arg(p.Y);
    return parts.join(QLatin1Char(' '));
}

void TTestCanvas::Polyline(std::span<const TPointI> points) {
    Emit(QStringLiteral("Polyline [%1] %2").arg(PointsText(points), PenText()));
}

void TTestCanvas::Polygon(std::span<const TPointI> points) {
    Emit(QStringLiteral("Polygon [%1] %2 %3").arg(PointsText(points), PenText(), BrushText()));
}

// fsSurface logs as "surface"; any other style logs as "border".
void TTestCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
    Emit(QStringLiteral("FloodFill %1,%2 %3 %4 %5")
             .arg(x)
             .arg(y)
             .arg(ColorText(color))
             .arg(style == fsSurface ? QStringLiteral("surface") : QStringLiteral("border"))
             .arg(BrushText()));
}

// The role goes by StructRoleName, the scope as its integer value, then the alt text.
void TTestCanvas::BeginTag(const TStructTag& tag) {
    Emit(QStringLiteral("BeginTag %1 %2 %3")
             .arg(QLatin1String(StructRoleName(tag.Role)))
             .arg(int(tag.Scope))
             .arg(tag.Alt));
}
void TTestCanvas::EndTag() {
    Emit(QStringLiteral("EndTag"));
}
void TTestCanvas::BeginArtifact(TArtifactKind kind) {
    Emit(QStringLiteral("BeginArtifact %1").arg(int(kind)));
}
void TTestCanvas::EndArtifact() {
    Emit(QStringLiteral("EndArtifact"));
}
// Logs the address exactly as passed and always reports success.
bool TTestCanvas::AddLink(const TRect& r, const QString& url) {
    Emit(QStringLiteral("AddLink %1,%2,%3,%4 %5").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).arg(url));
    return true;
}
void TTestCanvas::AddBookmark(const QString& title, int level, int y) {
    Emit(QStringLiteral("AddBookmark %1 %2 %3").arg(title).arg(level).arg(y));
}

// Bitmap and icon are named; any other kind logs as "other", followed by the graphic's own width x
// height.
void TTestCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
    const char* kind = graphic.Kind() == TGraphicKind::Bitmap ? "bitmap"
                       : graphic.Kind() == TGraphicKind::Icon ? "icon"
                                                              : "other";
    Emit(QStringLiteral("StretchDraw %1,%2,%3,%4 %5 %6x%7")
             .arg(r.Left)
             .arg(r.Top)
             .arg(r.Right)
             .arg(r.Bottom)
             .arg(QLatin1String(kind))
             .arg(graphic.Width())
             .arg(graphic.Height()));
}

} // namespace vantrel
