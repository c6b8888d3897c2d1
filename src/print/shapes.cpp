// SPDX-License-Identifier: MIT
// Shapes, pen and brush: the canvas's own drawing primitives in the caller's units, recorded in pixels of
// the recording canvas and drawn at once, and the pen and brush settings with their getters.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>

namespace vantrel {

namespace {

// Values one recorded polyline or polygon holds, and points one call can draw.
constexpr std::size_t MaxRecordedValues = std::size_t(TKpPolygon::Capacity);
constexpr std::size_t MaxDrawnPoints = 100;

// Turns the values of one shape call into recorded pixels and then into device pixels of the current
// canvas. Shapes record pixels of the recording canvas (screen pixels), so the device needs the ratio of
// its resolution to the screen's on top of the scale.
class TShapeMap {
public:
    TShapeMap(const TKpPrintObject& prn, int gutterLeft, int gutterTop, const char* operation)
        : prn_(prn), operation_(operation), gutterLeft_(gutterLeft), gutterTop_(gutterTop),
          converts_(prn.IsDryRun() || prn.IsImagePrinting()) {
        if (prn.IsImagePrinting()) {
            // On a caller's canvas the conversion already yields that canvas's pixels at the scale;
            // scaling them again by resolution would draw a 600 dpi canvas's shapes 6.25 times too far out.
            factor_ = 1.0L;
        } else {
            const int ppi = std::max(prn.PixelsPerInchH(), prn.PixelsPerInchV());
            const float r = ScreenToDevice(ppi, prn.Platform().ScreenPixelsPerInch());
            factor_ = ext::Product(r, prn.GetScale());
        }
    }

    // The value a shape records: while recording or drawing directly the caller's unit becomes pixels
    // of the current canvas; at replay the recorded pixels come back unchanged.
    float RecordX(float value) const {
        if (!converts_) return value;
        switch (prn_.Measurement) {
        case mtMM:
            return float(prn_.InchesToPixelsHorizontal(TKpPrintObject::MMToInches(value)));
        case mtPixels:
            return value;
        case mtInches:
        default:
            return float(prn_.InchesToPixelsHorizontal(value));
        }
    }
    float RecordY(float value) const {
        if (!converts_) return value;
        switch (prn_.Measurement) {
        case mtMM:
            return float(prn_.InchesToPixelsVertical(TKpPrintObject::MMToInches(value)));
        case mtPixels:
            return value;
        case mtInches:
        default:
            return float(prn_.InchesToPixelsVertical(value));
        }
    }

    int DeviceX(float value) const { return Device(value, gutterLeft_); }
    int DeviceY(float value) const { return Device(value, gutterTop_); }
    const char* Operation() const { return operation_; }

private:
    int Device(float value, int gutter) const {
        const int scaled = CheckedTruncToInt(ext::Product(value, factor_), operation_);
        return CheckedTruncToInt(ext::Difference(scaled, gutter), operation_);
    }

    const TKpPrintObject& prn_;
    const char* operation_;
    int gutterLeft_;
    int gutterTop_;
    bool converts_;
    long double factor_ = 1.0L;
};

struct TShapePoint {
    float X, Y; // recorded pixels
    TPointI Device;
};

TShapePoint MapPoint(const TShapeMap& map, float x, float y) {
    const float rx = map.RecordX(x);
    const float ry = map.RecordY(y);
    return {rx, ry, {map.DeviceX(rx), map.DeviceY(ry)}};
}

TRect RectOf(const TShapePoint& a, const TShapePoint& b) {
    return {a.Device.X, a.Device.Y, b.Device.X, b.Device.Y};
}

// PolyLine and Polygon: values X0, Y0, X1, Y1, ...; an odd last value is recorded but draws nothing.
// Every check runs before anything is recorded or drawn, so a refused call leaves page and canvas as
// they were. `store` is the page store while recording, nothing otherwise.
void PolyShape(TCanvas& canvas, const TShapeMap& map, TKpPages* store, std::span<const float> values,
               bool polygon) {
    if (store && values.size() > MaxRecordedValues)
        throw std::out_of_range(std::string(map.Operation()) +
                                ": at most 100 values (50 points) can be recorded, " +
                                std::to_string(values.size()) + " given");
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

    const std::span<const float> kept(recorded.data(), values.size());
    if (store) {
        if (polygon)
            store->StorePolygon(kept);
        else
            store->StorePolyLine(kept);
    }

    std::array<TPointI, MaxDrawnPoints> points{};
    for (std::size_t k = 0; k < pointCount; ++k)
        points[k] = {device[2 * k], device[2 * k + 1]};
    if (pointCount == 0) return;
    const std::span<const TPointI> drawn(points.data(), pointCount);
    if (polygon)
        canvas.Polygon(drawn);
    else
        canvas.Polyline(drawn);
}

// Device value of a ClearCanvasArea argument: the caller's unit straight to pixels of the caller's canvas.
int ClearX(const TKpPrintObject& prn, int value) {
    switch (prn.Measurement) {
    case mtMM:
        return prn.InchesToPixelsHorizontal(TKpPrintObject::MMToInches(float(value)));
    case mtPixels:
        return value;
    case mtInches:
    default:
        return prn.InchesToPixelsHorizontal(float(value));
    }
}

int ClearY(const TKpPrintObject& prn, int value) {
    switch (prn.Measurement) {
    case mtMM:
        return prn.InchesToPixelsVertical(TKpPrintObject::MMToInches(float(value)));
    case mtPixels:
        return value;
    case mtInches:
    default:
        return prn.InchesToPixelsVertical(float(value));
    }
}

} // namespace

// Every shape below works out all its device values before it records, so a value that does not fit
// the device fails the call with nothing recorded and nothing drawn. Without a canvas there is no run.

void TKpPrintObject::MoveTo(float x1, float y1) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "MoveTo");
    const TShapePoint p = MapPoint(map, x1, y1);
    if (State().Recording() && reportPages_) reportPages_->StoreMoveTo(p.X, p.Y);
    TheCanvas->MoveTo(p.Device.X, p.Device.Y);
}

void TKpPrintObject::LineTo(float x1, float y1) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "LineTo");
    const TShapePoint p = MapPoint(map, x1, y1);
    if (State().Recording() && reportPages_) reportPages_->StoreLineTo(p.X, p.Y);
    TheCanvas->LineTo(p.Device.X, p.Device.Y);
}

void TKpPrintObject::Ellipse(float x1, float y1, float x2, float y2) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "Ellipse");
    const TShapePoint a = MapPoint(map, x1, y1);
    const TShapePoint b = MapPoint(map, x2, y2);
    if (State().Recording() && reportPages_) reportPages_->StoreEllipse(a.X, a.Y, b.X, b.Y);
    TheCanvas->Ellipse(a.Device.X, a.Device.Y, b.Device.X, b.Device.Y);
}

void TKpPrintObject::FillRect(float x1, float y1, float x2, float y2) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "FillRect");
    const TShapePoint a = MapPoint(map, x1, y1);
    const TShapePoint b = MapPoint(map, x2, y2);
    if (State().Recording() && reportPages_) reportPages_->StoreFillRect(a.X, a.Y, b.X, b.Y);
    TheCanvas->FillRect(RectOf(a, b));
}

void TKpPrintObject::FrameRect(float x1, float y1, float x2, float y2) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "FrameRect");
    const TShapePoint a = MapPoint(map, x1, y1);
    const TShapePoint b = MapPoint(map, x2, y2);
    if (State().Recording() && reportPages_) reportPages_->StoreFrameRect(a.X, a.Y, b.X, b.Y);
    TheCanvas->FrameRect(RectOf(a, b));
}

void TKpPrintObject::FloodFill(float x, float y, TColor color, TFillStyle fillStyle) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "FloodFill");
    const TShapePoint p = MapPoint(map, x, y);
    if (State().Recording() && reportPages_) reportPages_->StoreFloodFill(p.X, p.Y, color, fillStyle);
    TheCanvas->FloodFill(p.Device.X, p.Device.Y, color, fillStyle);
}

void TKpPrintObject::Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "Arc");
    const TShapePoint a = MapPoint(map, x1, y1);
    const TShapePoint b = MapPoint(map, x2, y2);
    const TShapePoint c = MapPoint(map, x3, y3);
    const TShapePoint d = MapPoint(map, x4, y4);
    if (State().Recording() && reportPages_) reportPages_->StoreArc(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
    TheCanvas->Arc(a.Device.X, a.Device.Y, b.Device.X, b.Device.Y, c.Device.X, c.Device.Y, d.Device.X,
                   d.Device.Y);
}

void TKpPrintObject::Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "Pie");
    const TShapePoint a = MapPoint(map, x1, y1);
    const TShapePoint b = MapPoint(map, x2, y2);
    const TShapePoint c = MapPoint(map, x3, y3);
    const TShapePoint d = MapPoint(map, x4, y4);
    if (State().Recording() && reportPages_) reportPages_->StorePie(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
    TheCanvas->Pie(a.Device.X, a.Device.Y, b.Device.X, b.Device.Y, c.Device.X, c.Device.Y, d.Device.X,
                   d.Device.Y);
}

void TKpPrintObject::PolyLine(std::span<const float> points) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "PolyLine");
    PolyShape(*TheCanvas, map, State().Recording() ? reportPages_.get() : nullptr, points, false);
}

void TKpPrintObject::Polygon(std::span<const float> points) {
    if (!TheCanvas) return;
    const TShapeMap map(*this, GutterLeft, GutterTop, "Polygon");
    PolyShape(*TheCanvas, map, State().Recording() ? reportPages_.get() : nullptr, points, true);
}

// The setters record while recording and always apply at once; the getters read the canvas back.

void TKpPrintObject::SetBrushColor(TColor color) {
    if (State().Recording() && reportPages_) reportPages_->StoreBColor(color);
    if (TheCanvas) TheCanvas->Brush.Color = color;
}

TColor TKpPrintObject::GetBrushColor() const {
    return TheCanvas ? TheCanvas->Brush.Color : TBrush{}.Color;
}

void TKpPrintObject::SetBrushStyle(TBrushStyle style) {
    if (State().Recording() && reportPages_) reportPages_->StoreBStyle(style);
    if (TheCanvas) TheCanvas->Brush.Style = style;
}

TBrushStyle TKpPrintObject::GetBrushStyle() const {
    return TheCanvas ? TheCanvas->Brush.Style : TBrush{}.Style;
}

void TKpPrintObject::SetPenColor(TColor color) {
    if (State().Recording() && reportPages_) reportPages_->StorePColor(color);
    if (TheCanvas) TheCanvas->Pen.Color = color;
}

TColor TKpPrintObject::GetPenColor() const {
    return TheCanvas ? TheCanvas->Pen.Color : TPen{}.Color;
}

void TKpPrintObject::SetPenStyle(TPenStyle style) {
    if (State().Recording() && reportPages_) reportPages_->StorePStyle(style);
    if (TheCanvas) TheCanvas->Pen.Style = style;
}

TPenStyle TKpPrintObject::GetPenStyle() const {
    return TheCanvas ? TheCanvas->Pen.Style : TPen{}.Style;
}

void TKpPrintObject::SetPenMode(TPenMode mode) {
    if (State().Recording() && reportPages_) reportPages_->StorePMode(mode);
    if (TheCanvas) TheCanvas->Pen.Mode = mode;
}

TPenMode TKpPrintObject::GetPenMode() const {
    return TheCanvas ? TheCanvas->Pen.Mode : TPen{}.Mode;
}

// Recorded as a line width, which replay rescales for its canvas through SetLineWidth; here the width is
// device pixels of the current canvas, unscaled.
void TKpPrintObject::SetPenWidth(int width) {
    if (State().Recording() && reportPages_) {
        if (width < 0 || width > 65535)
            throw std::out_of_range("SetPenWidth: a recorded width must be 0 to 65535, " +
                                    std::to_string(width) + " given");
        reportPages_->StoreLineWidth(Word(width));
    }
    if (TheCanvas) TheCanvas->Pen.Width = width;
}

int TKpPrintObject::GetPenWidth() const {
    return TheCanvas ? TheCanvas->Pen.Width : TPen{}.Width;
}

// The two clearing operations act on a caller's canvas only, and are never recorded.

void TKpPrintObject::ClearCanvas(TColor color) {
    if (!State().OnCallerCanvas() || !TheCanvas) return;
    const TColor saved = TheCanvas->Brush.Color;
    TheCanvas->Brush.Color = color;
    TheCanvas->FillRect({0, 0, RightMargin, BottomMargin});
    TheCanvas->Brush.Color = saved;
}

void TKpPrintObject::ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color) {
    if (!State().OnCallerCanvas() || !TheCanvas) return;
    const TRect area{ClearX(*this, xTop), ClearY(*this, yTop), ClearX(*this, xBottom),
                     ClearY(*this, yBottom)};
    const TColor saved = TheCanvas->Brush.Color;
    TheCanvas->Brush.Color = color;
    TheCanvas->FillRect(area);
    TheCanvas->Brush.Color = saved;
}

} // namespace vantrel
