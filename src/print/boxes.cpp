// SPDX-License-Identifier: MIT
// Lines and boxes: straight lines with their own recorded command, the line width, and outlined and
// shaded boxes built from the brush, pen-width, fill and frame operations of the shapes.
#include "print/arith.h"
#include "print/layout.h"

namespace vantrel {

namespace {

// The grey of a 16-bit shading: only the low eight bits count, red = green = blue = s.
TColor GreyOf(Word shading) {
    const TColor s = shading & 0xFFu;
    return s | (s << 8) | (s << 16);
}

} // namespace

// A line width counts printer pixels; on the printer and the preview it becomes the same share of the
// page on that canvas: the canvas's full page width over the printer's printable width, times the scale.
// A caller's canvas takes it as its own pixels.
int TKpLayout::PenWidthOnCanvas(Word lineWidth) const {
    if (state_.OnCallerCanvas()) return lineWidth;
    const int printerPageWidth = platform_.Printer().PageWidth();
    const long long product = (long long)lineWidth * pageWidthPixels_;
    // A printer that reports no printable width gives no ratio to apply; the width is then only scaled.
    if (printerPageWidth <= 0) return ScaledPixels(lineWidth, scale_);
    return ScaledPixels(ext::Quotient(product, printerPageWidth), scale_);
}

void TKpLayout::DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth) {
    if (!state_.Going) return;
    // At replay the values are already inches; the conversion knows.
    topX = XToInches(topX);
    topY = YToInches(topY);
    bottomX = XToInches(bottomX);
    bottomY = YToInches(bottomY);

    // The width travels inside the command, so the pen's own width is neither changed nor recorded.
    TLineOut line{topX, topY, bottomX, bottomY, lineWidth, {}, {}, 0};
    if (Canvas()) {
        line.From = {SaturatingAdd(InchesToPixelsHorizontal(topX), -gutterLeft_),
                     SaturatingAdd(InchesToPixelsVertical(topY), -gutterTop_)};
        line.To = {SaturatingAdd(InchesToPixelsHorizontal(bottomX), -gutterLeft_),
                   SaturatingAdd(InchesToPixelsVertical(bottomY), -gutterTop_)};
        line.PenWidth = PenWidthOnCanvas(lineWidth);
    }
    const TLayoutArtifact artifact(*this);
    Out().Line(Canvas(), line);
}

// Replay calls this for every recorded width, so each is rescaled for the canvas it is replayed on.
void TKpLayout::SetLineWidth(Word width) {
    Out().LineWidth(width);
    if (Canvas()) Canvas()->Pen.Width = PenWidthOnCanvas(width);
}

Word TKpLayout::GetLineWidth() const {
    return Canvas() ? TruncToWord(Canvas()->Pen.Width) : 0;
}

// Each box puts the pen width and brush colour back as it found them, also when a piece of it fails
// (a coordinate that does not fit the device), so later drawing and the recorded page stay consistent.

namespace {
template <class Draw> void KeepingPenAndBrush(TKpLayout& prn, Draw draw) {
    const int oldWidth = prn.GetPenWidth();
    const TColor oldColor = prn.GetBrushColor();
    const auto restore = [&] {
        prn.SetPenWidth(oldWidth);
        prn.SetBrushColor(oldColor);
    };
    try {
        draw();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
} // namespace

void TKpLayout::DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth) {
    if (!state_.Going) return;
    KeepingPenAndBrush(*this, [&] {
        SetBrushColor(clBlack);
        SetPenWidth(lineWidth);
        FrameRect(xTop, yTop, xBottom, yBottom);
    });
}

void TKpLayout::DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                             TColor shading) {
    if (!state_.Going) return;
    KeepingPenAndBrush(*this, [&] {
        SetPenWidth(lineWidth);
        SetBrushColor(shading);
        FillRect(xTop, yTop, xBottom, yBottom);
        SetBrushColor(clBlack);
        FrameRect(xTop, yTop, xBottom, yBottom);
    });
}

void TKpLayout::DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                              Word shading) {
    DrawBoxShade(xTop, yTop, xBottom, yBottom, lineWidth, GreyOf(shading));
}

} // namespace vantrel
