// SPDX-License-Identifier: MIT
// Lines and boxes: straight lines with their own recorded command, the line width, and outlined and
// shaded boxes built from the brush, pen-width, fill and frame operations of the shapes.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

namespace vantrel {

namespace {

// A line width counts printer pixels; on the printer and the preview it becomes the same share of the
// page on that canvas: the canvas's full page width over the printer's printable width, times the scale.
// A caller's canvas takes it as its own pixels.
int PenWidthOnCanvas(Word lineWidth, bool imagePrinting, int totalPageWidthPixels, int printerPageWidth,
                     float scale) {
    if (imagePrinting) return lineWidth;
    const long long product = (long long)lineWidth * totalPageWidthPixels;
    // A printer that reports no printable width gives no ratio to apply; the width is then only scaled.
    if (printerPageWidth <= 0) return ScaledPixels(lineWidth, scale);
    return ScaledPixels(ext::Quotient(product, printerPageWidth), scale);
}

// The grey of a 16-bit shading: only the low eight bits count, red = green = blue = s.
TColor GreyOf(Word shading) {
    const TColor s = shading & 0xFFu;
    return s | (s << 8) | (s << 16);
}

} // namespace

void TKpPrintObject::DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth) {
    if (!State().Going) return;
    // At replay the values are already inches; the conversion knows.
    topX = XToInches(topX);
    topY = YToInches(topY);
    bottomX = XToInches(bottomX);
    bottomY = YToInches(bottomY);

    // The width travels inside the command, so the pen changes below are not recorded.
    if (State().Recording() && reportPages_) reportPages_->StoreLine(topX, topY, bottomX, bottomY, lineWidth);
    if (!TheCanvas) return;

    const int x1 = SaturatingAdd(InchesToPixelsHorizontal(topX), -GutterLeft);
    const int x2 = SaturatingAdd(InchesToPixelsHorizontal(bottomX), -GutterLeft);
    const int y1 = SaturatingAdd(InchesToPixelsVertical(topY), -GutterTop);
    const int y2 = SaturatingAdd(InchesToPixelsVertical(bottomY), -GutterTop);

    const int savedWidth = TheCanvas->Pen.Width;
    TheCanvas->Pen.Width = PenWidthOnCanvas(lineWidth, State().OnCallerCanvas(), TotalPageWidthPixels,
                                            platform_.Printer().PageWidth(), ScaleByValue);
    TheCanvas->MoveTo(x1, y1);
    TheCanvas->LineTo(x2, y2);
    TheCanvas->Pen.Width = savedWidth;
}

// Replay calls this for every recorded width, so each is rescaled for the canvas it is replayed on.
void TKpPrintObject::SetLineWidth(Word width) {
    if (State().Recording() && reportPages_) reportPages_->StoreLineWidth(width);
    if (TheCanvas)
        TheCanvas->Pen.Width = PenWidthOnCanvas(width, State().OnCallerCanvas(), TotalPageWidthPixels,
                                                platform_.Printer().PageWidth(), ScaleByValue);
}

Word TKpPrintObject::GetLineWidth() const {
    return TheCanvas ? TruncToWord(TheCanvas->Pen.Width) : 0;
}

// Each box puts the pen width and brush colour back as it found them, also when a piece of it fails
// (a coordinate that does not fit the device), so later drawing and the recorded page stay consistent.

namespace {
template <class Draw> void KeepingPenAndBrush(TKpPrintObject& prn, Draw draw) {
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

void TKpPrintObject::DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth) {
    if (!State().Going) return;
    KeepingPenAndBrush(*this, [&] {
        SetBrushColor(clBlack);
        SetPenWidth(lineWidth);
        FrameRect(xTop, yTop, xBottom, yBottom);
    });
}

void TKpPrintObject::DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                  TColor shading) {
    if (!State().Going) return;
    KeepingPenAndBrush(*this, [&] {
        SetPenWidth(lineWidth);
        SetBrushColor(shading);
        FillRect(xTop, yTop, xBottom, yBottom);
        SetBrushColor(clBlack);
        FrameRect(xTop, yTop, xBottom, yBottom);
    });
}

void TKpPrintObject::DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                   Word shading) {
    DrawBoxShade(xTop, yTop, xBottom, yBottom, lineWidth, GreyOf(shading));
}

} // namespace vantrel
