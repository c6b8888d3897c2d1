// SPDX-License-Identifier: MIT
// The canvas output: drawing straight onto the current canvas.
#include "print/canvas_output.h"
#include "print/layout.h"

namespace vantrel {

namespace {
// The first point gives the left and top and the second the right and bottom; nothing reorders
// them, so the rectangle is exactly the one the two points give.
TRect RectOf(const TShapePoint& a, const TShapePoint& b) {
    return {a.Device.X, a.Device.Y, b.Device.X, b.Device.Y};
}
} // namespace

// The position is already in device pixels, and the text goes out in whatever font the canvas
// holds at the time.
void TKpCanvasOutput::Text(TCanvas& canvas, const TTextOut& text) {
    canvas.TextOut(text.Device.X, text.Device.Y, text.Text);
}

// The line takes its own pen width; the canvas keeps its pen afterwards.
void TKpCanvasOutput::Line(TCanvas* canvas, const TLineOut& line) {
    // When there is no canvas, DrawLine leaves From, To and PenWidth unset, so a null canvas has
    // nothing to draw.
    if (!canvas) return;
    // Saving and restoring around the stroke keeps a width set by SetLineWidth for later shapes:
    // with the pen at 1 and a line of 5, the line draws at 5 and the pen is back at 1 afterwards.
    const int savedWidth = canvas->Pen.Width;
    canvas->Pen.Width = line.PenWidth;
    canvas->MoveTo(line.From.X, line.From.Y);
    canvas->LineTo(line.To.X, line.To.Y);
    canvas->Pen.Width = savedWidth;
}

void TKpCanvasOutput::Picture(float x, float y, float w, float h, const TImage& picture) {
    // A picture goes back through the layout, in caller coordinates rather than device points;
    // with no layout set, it is dropped.
    if (layout_) layout_->DrawPicture(x, y, w, h, picture);
}

void TKpCanvasOutput::MoveTo(TCanvas& canvas, const TShapePoint& p) {
    canvas.MoveTo(p.Device.X, p.Device.Y);
}
void TKpCanvasOutput::LineTo(TCanvas& canvas, const TShapePoint& p) {
    canvas.LineTo(p.Device.X, p.Device.Y);
}
void TKpCanvasOutput::Ellipse(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) {
    canvas.Ellipse(a.Device.X, a.Device.Y, b.Device.X, b.Device.Y);
}
void TKpCanvasOutput::FillRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) {
    canvas.FillRect(RectOf(a, b));
}
void TKpCanvasOutput::FrameRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) {
    canvas.FrameRect(RectOf(a, b));
}
void TKpCanvasOutput::FloodFill(TCanvas& canvas, const TShapePoint& p, TColor color, TFillStyle style) {
    canvas.FloodFill(p.Device.X, p.Device.Y, color, style);
}
void TKpCanvasOutput::Arc(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
                          const TShapePoint& d) {
    canvas.Arc(a.Device.X, a.Device.Y, b.Device.X, b.Device.Y, c.Device.X, c.Device.Y, d.Device.X,
               d.Device.Y);
}
void TKpCanvasOutput::Pie(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
                          const TShapePoint& d) {
    canvas.Pie(a.Device.X, a.Device.Y, b.Device.X, b.Device.Y, c.Device.X, c.Device.Y, d.Device.X,
               d.Device.Y);
}
// A polyline or polygon of no points draws nothing.
void TKpCanvasOutput::PolyLine(TCanvas& canvas, std::span<const float>, std::span<const TPointI> points) {
    if (!points.empty()) canvas.Polyline(points);
}
void TKpCanvasOutput::Polygon(TCanvas& canvas, std::span<const float>, std::span<const TPointI> points) {
    if (!points.empty()) canvas.Polygon(points);
}

} // namespace vantrel
