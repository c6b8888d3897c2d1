// SPDX-License-Identifier: MIT
// Pictures: placing a bitmap or icon at a position or centred, at a size or at its natural size.
#include "print/arith.h"
#include "print/layout.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vantrel {

namespace {

constexpr float Marker = -1.0f; // centred, or natural size; compared exactly and never converted

// A bitmap goes to the device as a plain copy of the whole bitmap stretched into the rectangle.
void PrintBitmap(TCanvas& canvas, const TRect& rect, const TGraphic& bitmap) {
    canvas.StretchDraw(rect, bitmap);
}

} // namespace

void TKpLayout::PrintGraphic(float x, float y, float w, float h, const TImage& thePicture) {
    if (!state_.Going) return;

    if (x != Marker) x = XToInches(x);
    if (y != Marker) y = YToInches(y);
    if (w != Marker) w = XToInches(w);
    if (h != Marker) h = YToInches(h);

    // A described picture is a figure that reads as its description; any other is page furniture.
    if (Tagging()) {
        CloseImplicitTable();
        const QString alt = std::exchange(structure_.FigureAlt, QString());
        if (!alt.trimmed().isEmpty()) {
            OpenTag({TStructRole::Figure, TThScope::None, alt});
            Out().Picture(x, y, w, h, thePicture);
            CloseTag();
            return;
        }
    }
    const TLayoutArtifact artifact(*this);
    Out().Picture(x, y, w, h, thePicture);
}

void TKpLayout::DrawPicture(float x, float y, float w, float h, const TImage& thePicture) {
    if (!Canvas()) return;

    // Turns the picture control's screen pixels into device pixels; the larger resolution serves both
    // directions, so the picture keeps its proportions on a device with unequal resolutions.
    const int ppi = std::max(ppiHorizontal_, ppiVertical_);
    const float r = ScreenToDevice(ppi, platform_.ScreenPixelsPerInch());

    const int wPix = w == Marker ? CheckedTruncToInt(ext::Product(ext::Product(thePicture.Width, r), scale_),
                                                     "PrintGraphic")
                                 : InchesToPixelsHorizontal(w);
    w = float(UnscaledInches(PixelsToInchesHorizontal(wPix), scale_));
    int xPix = 0;
    if (x == Marker) {
        // The sheet's metrics are unscaled: the picture is centred when it is narrower than the sheet at
        // the scale it is drawn at.
        const int width = InchesToPixelsHorizontal(w);
        if (width < ext::Product(pageWidthPixels_, scale_))
            xPix = CheckedTruncToInt(
                       ext::Difference(ext::Difference(ext::Product(pageWidthPixels_, scale_), width),
                                       gutterLeft_),
                       "PrintGraphic") /
                   2;
    } else {
        xPix = CheckedTruncToInt(ext::Difference(InchesToPixelsHorizontal(x), gutterLeft_), "PrintGraphic");
    }

    const int hPix = h == Marker ? CheckedTruncToInt(ext::Product(ext::Product(thePicture.Height, r), scale_),
                                                     "PrintGraphic")
                                 : InchesToPixelsVertical(h);
    h = float(UnscaledInches(PixelsToInchesVertical(hPix), scale_));
    int yPix = 0;
    if (y == Marker) {
        const int height = InchesToPixelsVertical(h);
        if (height < ext::Product(pageHeightPixels_, scale_))
            yPix = CheckedTruncToInt(
                       ext::Difference(ext::Difference(ext::Product(pageHeightPixels_, scale_), height),
                                       gutterTop_),
                       "PrintGraphic") /
                   2;
    } else {
        yPix = CheckedTruncToInt(ext::Difference(InchesToPixelsVertical(y), gutterTop_), "PrintGraphic");
    }

    const TRect rect{xPix, yPix, CheckedTruncToInt(ext::Sum(xPix, wPix), "PrintGraphic"),
                     CheckedTruncToInt(ext::Sum(yPix, hPix), "PrintGraphic")};

    if (state_.OnCallerCanvas()) {
        // A caller's canvas draws any kind of graphic itself; an empty picture draws nothing.
        if (thePicture.Graphic) Canvas()->StretchDraw(rect, *thePicture.Graphic);
        return;
    }
    // A picture recorded from a kind that is neither a bitmap nor an icon was stored empty: its replay
    // fails every time, and replay reports it.
    if (!thePicture.Graphic) throw std::runtime_error("PrintGraphic: the picture holds no graphic");
    switch (thePicture.Graphic->Kind()) {
    case TGraphicKind::Icon:
        Canvas()->StretchDraw(rect, *thePicture.Graphic);
        break;
    case TGraphicKind::Bitmap:
        PrintBitmap(*Canvas(), rect, *thePicture.Graphic);
        break;
    case TGraphicKind::Other:
        break;
    }
}

} // namespace vantrel
