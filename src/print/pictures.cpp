// SPDX-License-Identifier: MIT
// Pictures: placing a bitmap or icon at a position or centred, at a size or at its natural size.
#include "print/arith.h"
#include <vantrel/print/print_object.h>

#include <algorithm>
#include <stdexcept>

namespace vantrel {

namespace {

constexpr float Marker = -1.0f; // centred, or natural size; compared exactly and never converted

// A bitmap goes to the device as a plain copy of the whole bitmap stretched into the rectangle.
void PrintBitmap(TCanvas& canvas, const TRect& rect, const TGraphic& bitmap) {
    canvas.StretchDraw(rect, bitmap);
}

} // namespace

void TKpPrintObject::PrintGraphic(float x, float y, float w, float h, const TImage& thePicture) {
    if (!PrintingOK) return;

    if (x != Marker) x = XToInches(x);
    if (y != Marker) y = YToInches(y);
    if (w != Marker) w = XToInches(w);
    if (h != Marker) h = YToInches(h);

    if (DryRun) {
        // The command keeps its own copy of the picture; the width goes third, the height fourth.
        if (reportPages_) reportPages_->StoreGraphic(x, y, w, h, thePicture);
        return;
    }
    if (!TheCanvas) return;

    // Turns the picture control's screen pixels into device pixels; the larger resolution serves both
    // directions, so the picture keeps its proportions on a device with unequal resolutions.
    const int ppi = std::max(PixelsPerInchHorizontal, PixelsPerInchVertical);
    const float r = float((long double)ppi / (long double)platform_.ScreenPixelsPerInch());

    const int wPix = w == Marker
                         ? CheckedTruncToInt((long double)thePicture.Width * r * ScaleByValue, "PrintGraphic")
                         : InchesToPixelsHorizontal(w);
    w = float((long double)PixelsToInchesHorizontal(wPix) / ScaleByValue);
    int xPix = 0;
    if (x == Marker) {
        // The sheet's metrics are unscaled: the picture is centred when it is narrower than the sheet at
        // the scale it is drawn at.
        const int width = InchesToPixelsHorizontal(w);
        if (width < (long double)TotalPageWidthPixels * ScaleByValue)
            xPix = CheckedTruncToInt((long double)TotalPageWidthPixels * ScaleByValue - width - GutterLeft,
                                     "PrintGraphic") /
                   2;
    } else {
        xPix = CheckedTruncToInt((long double)InchesToPixelsHorizontal(x) - GutterLeft, "PrintGraphic");
    }

    const int hPix =
        h == Marker ? CheckedTruncToInt((long double)thePicture.Height * r * ScaleByValue, "PrintGraphic")
                    : InchesToPixelsVertical(h);
    h = float((long double)PixelsToInchesVertical(hPix) / ScaleByValue);
    int yPix = 0;
    if (y == Marker) {
        const int height = InchesToPixelsVertical(h);
        if (height < (long double)TotalPageHeightPixels * ScaleByValue)
            yPix = CheckedTruncToInt((long double)TotalPageHeightPixels * ScaleByValue - height - GutterTop,
                                     "PrintGraphic") /
                   2;
    } else {
        yPix = CheckedTruncToInt((long double)InchesToPixelsVertical(y) - GutterTop, "PrintGraphic");
    }

    const TRect rect{xPix, yPix, CheckedTruncToInt((long double)xPix + wPix, "PrintGraphic"),
                     CheckedTruncToInt((long double)yPix + hPix, "PrintGraphic")};

    if (ImagePrinting) {
        // A caller's canvas draws any kind of graphic itself; an empty picture draws nothing.
        if (thePicture.Graphic) TheCanvas->StretchDraw(rect, *thePicture.Graphic);
        return;
    }
    // A picture recorded from a kind that is neither a bitmap nor an icon was stored empty: its replay
    // fails every time, and replay reports it.
    if (!thePicture.Graphic) throw std::runtime_error("PrintGraphic: the picture holds no graphic");
    switch (thePicture.Graphic->Kind()) {
    case TGraphicKind::Icon:
        TheCanvas->StretchDraw(rect, *thePicture.Graphic);
        break;
    case TGraphicKind::Bitmap:
        PrintBitmap(*TheCanvas, rect, *thePicture.Graphic);
        break;
    case TGraphicKind::Other:
        break;
    }
}

} // namespace vantrel
