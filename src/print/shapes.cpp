// SPDX-License-Identifier: MIT
// Shapes, pen and brush: the canvas's own drawing primitives in the caller's units, recorded in pixels of
// the recording canvas and drawn at once, and the pen and brush settings with their getters.
#include "print/arith.h"
#include "print/layout.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>

namespace vantrel {

namespace {
// Points one call can draw.
constexpr std::size_t MaxDrawnPoints = 100;
} // namespace

// Turns the values of one shape call into recorded pixels and then into device pixels of the current
// canvas. Shapes record pixels of the recording canvas (screen pixels), so the device needs the ratio of
// its resolution to the screen's on top of the scale.
class TKpLayout::TShapeMap {
public:
    TShapeMap(const TKpLayout& layout, const char* operation)
        : layout_(layout), operation_(operation), converts_(layout.CallerUnits()) {
        if (layout.state_.OnCallerCanvas()) {
            // On a caller's canvas the conversion already yields that canvas's pixels at the scale;
            // scaling them again by resolution would draw a 600 dpi canvas's shapes 6.25 times too far out.
            factor_ = 1.0L;
        } else {
            const int ppi = std::max(layout.ppiHorizontal_, layout.ppiVertical_);
            const float r = ScreenToDevice(ppi, layout.platform_.ScreenPixelsPerInch());
            factor_ = ext::Product(r, layout.scale_);
        }
    }

    // The value a shape records: while recording or drawing directly the caller's unit becomes pixels
    // of the current canvas; at replay the recorded pixels come back unchanged.
    float RecordX(float value) const {
        if (!converts_) return value;
        switch (layout_.prn_.Measurement) {
        case mtMM:
            return float(layout_.InchesToPixelsHorizontal(MillimetresToInches(value)));
        case mtPixels:
            return value;
        case mtInches:
        default:
            return float(layout_.InchesToPixelsHorizontal(value));
        }
    }
    float RecordY(float value) const {
        if (!converts_) return value;
        switch (layout_.prn_.Measurement) {
        case mtMM:
            return float(layout_.InchesToPixelsVertical(MillimetresToInches(value)));
        case mtPixels:
            return value;
        case mtInches:
        default:
            return float(layout_.InchesToPixelsVertical(value));
        }
    }

    int DeviceX(float value) const { return Device(value, layout_.gutterLeft_); }
    int DeviceY(float value) const { return Device(value, layout_.gutterTop_); }
    const char* Operation() const { return operation_; }

    TShapePoint Point(float x, float y) const {
        const float rx = RecordX(x);
        const float ry = RecordY(y);
        return {rx, ry, {DeviceX(rx), DeviceY(ry)}};
    }

private:
    int Device(float value, int gutter) const {
        const int scaled = CheckedTruncToInt(ext::Product(value, factor_), operation_);
        return CheckedTruncToInt(ext::Difference(scaled, gutter), operation_);
    }

    const TKpLayout& layout_;
    const char* operation_;
    bool converts_;
    long double factor_ = 1.0L;
};

// PolyLine and Polygon: values X0, Y0, X1, Y1, ...; an odd last value is recorded but draws nothing.
// Every check runs before anything is recorded or drawn, so a refused call leaves page and canvas as
// they were.
void TKpLayout::PolyShape(const TShapeMap& map, std::span<const float> values, bool polygon) {
    Out().CheckPolyValues(values.size(), map.Operation());
    const std::size_t pointCount = values.size() / 2;
    if (pointCount > MaxDrawnPoints)
        throw std::out_of_range(std::string(map.Operation()) + ": at most 100 points can be drawn, " +
                                std::to_string(pointCount) + " given");

    std::array<float, 2 * MaxDrawnPoints + 1> recorded{};
    std::array<int, 2 * MaxDrawnPoints + 1> device{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool isX = i % 2 == 0;
        recorded[i] = isX ? map.RecordX(values[i]) : map.RecordY(values[i]);
        device[i] = isX ? map.DeviceX(recorded[i]) : map.DeviceY(recorded[i]);
    }

    std::array<TPointI, MaxDrawnPoints> points{};
    for (std::size_t k = 0; k < pointCount; ++k)
        points[k] = {device[2 * k], device[2 * k + 1]};
    const std::span<const float> kept(recorded.data(), values.size());
    const std::span<const TPointI> drawn(points.data(), pointCount);
    const TLayoutArtifact artifact(*this);
    if (polygon)
        Out().Polygon(*Canvas(), kept, drawn);
    else
        Out().PolyLine(*Canvas(), kept, drawn);
}

// Every shape below works out all its device values before it records, so a value that does not fit
// the device fails the call with nothing recorded and nothing drawn. Without a canvas there is no run.

void TKpLayout::MoveTo(float x1, float y1) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "MoveTo");
    Out().MoveTo(*Canvas(), map.Point(x1, y1));
}

void TKpLayout::LineTo(float x1, float y1) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "LineTo");
    const TLayoutArtifact artifact(*this);
    Out().LineTo(*Canvas(), map.Point(x1, y1));
}

void TKpLayout::Ellipse(float x1, float y1, float x2, float y2) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "Ellipse");
    const TShapePoint a = map.Point(x1, y1);
    const TShapePoint b = map.Point(x2, y2);
    const TLayoutArtifact artifact(*this);
    Out().Ellipse(*Canvas(), a, b);
}

void TKpLayout::FillRect(float x1, float y1, float x2, float y2) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "FillRect");
    const TShapePoint a = map.Point(x1, y1);
    const TShapePoint b = map.Point(x2, y2);
    const TLayoutArtifact artifact(*this);
    Out().FillRect(*Canvas(), a, b);
}

void TKpLayout::FrameRect(float x1, float y1, float x2, float y2) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "FrameRect");
    const TShapePoint a = map.Point(x1, y1);
    const TShapePoint b = map.Point(x2, y2);
    const TLayoutArtifact artifact(*this);
    Out().FrameRect(*Canvas(), a, b);
}

void TKpLayout::FloodFill(float x, float y, TColor color, TFillStyle fillStyle) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "FloodFill");
    const TLayoutArtifact artifact(*this);
    Out().FloodFill(*Canvas(), map.Point(x, y), color, fillStyle);
}

void TKpLayout::Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "Arc");
    const TShapePoint a = map.Point(x1, y1);
    const TShapePoint b = map.Point(x2, y2);
    const TShapePoint c = map.Point(x3, y3);
    const TShapePoint d = map.Point(x4, y4);
    const TLayoutArtifact artifact(*this);
    Out().Arc(*Canvas(), a, b, c, d);
}

void TKpLayout::Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    if (!Canvas()) return;
    const TShapeMap map(*this, "Pie");
    const TShapePoint a = map.Point(x1, y1);
    const TShapePoint b = map.Point(x2, y2);
    const TShapePoint c = map.Point(x3, y3);
    const TShapePoint d = map.Point(x4, y4);
    const TLayoutArtifact artifact(*this);
    Out().Pie(*Canvas(), a, b, c, d);
}

void TKpLayout::PolyLine(std::span<const float> points) {
    if (!Canvas()) return;
    PolyShape(TShapeMap(*this, "PolyLine"), points, false);
}

void TKpLayout::Polygon(std::span<const float> points) {
    if (!Canvas()) return;
    PolyShape(TShapeMap(*this, "Polygon"), points, true);
}

// The setters record while recording and always apply at once; the getters read the canvas back.

void TKpLayout::SetBrushColor(TColor color) {
    Out().BrushColor(color);
    if (Canvas()) Canvas()->Brush.Color = color;
}

TColor TKpLayout::GetBrushColor() const {
    return Canvas() ? Canvas()->Brush.Color : TBrush{}.Color;
}

void TKpLayout::SetBrushStyle(TBrushStyle style) {
    Out().BrushStyle(style);
    if (Canvas()) Canvas()->Brush.Style = style;
}

TBrushStyle TKpLayout::GetBrushStyle() const {
    return Canvas() ? Canvas()->Brush.Style : TBrush{}.Style;
}

void TKpLayout::SetPenColor(TColor color) {
    Out().PenColor(color);
    if (Canvas()) Canvas()->Pen.Color = color;
}

TColor TKpLayout::GetPenColor() const {
    return Canvas() ? Canvas()->Pen.Color : TPen{}.Color;
}

void TKpLayout::SetPenStyle(TPenStyle style) {
    Out().PenStyle(style);
    if (Canvas()) Canvas()->Pen.Style = style;
}

TPenStyle TKpLayout::GetPenStyle() const {
    return Canvas() ? Canvas()->Pen.Style : TPen{}.Style;
}

void TKpLayout::SetPenMode(TPenMode mode) {
    Out().PenMode(mode);
    if (Canvas()) Canvas()->Pen.Mode = mode;
}

TPenMode TKpLayout::GetPenMode() const {
    return Canvas() ? Canvas()->Pen.Mode : TPen{}.Mode;
}

// Recorded as a line width, which replay rescales for its canvas through SetLineWidth; here the width is
// device pixels of the current canvas, unscaled.
void TKpLayout::SetPenWidth(int width) {
    Out().PenWidth(width);
    if (Canvas()) Canvas()->Pen.Width = width;
}

int TKpLayout::GetPenWidth() const {
    return Canvas() ? Canvas()->Pen.Width : TPen{}.Width;
}

// The two clearing operations act on a caller's canvas only, and are never recorded.

namespace {
// A ClearCanvasArea argument: the caller's unit straight to pixels of the caller's canvas.
template <class ToPixels> int ClearValue(MeasureType unit, int value, ToPixels toPixels) {
    switch (unit) {
    case mtMM:
        return toPixels(MillimetresToInches(float(value)));
    case mtPixels:
        return value;
    case mtInches:
    default:
        return toPixels(float(value));
    }
}
} // namespace

void TKpLayout::ClearCanvas(TColor color) {
    if (!state_.OnCallerCanvas() || !Canvas()) return;
    const TColor saved = Canvas()->Brush.Color;
    Canvas()->Brush.Color = color;
    Canvas()->FillRect({0, 0, marginRight_, marginBottom_});
    Canvas()->Brush.Color = saved;
}

void TKpLayout::ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color) {
    if (!state_.OnCallerCanvas() || !Canvas()) return;
    const MeasureType unit = prn_.Measurement;
    const auto across = [this](float inches) { return InchesToPixelsHorizontal(inches); };
    const auto down = [this](float inches) { return InchesToPixelsVertical(inches); };
    const TRect area{ClearValue(unit, xTop, across), ClearValue(unit, yTop, down),
                     ClearValue(unit, xBottom, across), ClearValue(unit, yBottom, down)};
    const TColor saved = Canvas()->Brush.Color;
    Canvas()->Brush.Color = color;
    Canvas()->FillRect(area);
    Canvas()->Brush.Color = saved;
}

} // namespace vantrel
