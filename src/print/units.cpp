// SPDX-License-Identifier: MIT
// The layout engine's units and metrics: conversions at the current canvas's resolution and scale, the
// canvas's sheet and gutters, and the caller's unit.
#include "print/arith.h"
#include "print/layout.h"

namespace vantrel {

// Inch-to-pixel conversions pass scale_ along with the resolution, while the pixel-to-inch ones
// below pass only the resolution, so pixel values read back are taken at no scale.
int TKpLayout::InchesToPixelsHorizontal(float inches) const {
    return InchesToPixelsAt(inches, ppiHorizontal_, scale_);
}

int TKpLayout::InchesToPixelsVertical(float inches) const {
    return InchesToPixelsAt(inches, ppiVertical_, scale_);
}

float TKpLayout::PixelsToInchesHorizontal(int pixels) const {
    return PixelsToInchesAt(pixels, ppiHorizontal_);
}

float TKpLayout::PixelsToInchesVertical(int pixels) const {
    return PixelsToInchesAt(pixels, ppiVertical_);
}

// Millimetres go through inches first, so they are converted with the same resolution and scale as
// inch positions.
int TKpLayout::MMToPixelsHorizontal(float mm) const {
    return InchesToPixelsHorizontal(MillimetresToInches(mm));
}

int TKpLayout::MMToPixelsVertical(float mm) const {
    return InchesToPixelsVertical(MillimetresToInches(mm));
}

float TKpLayout::PixelsToMMHorizontal(int pixels) const {
    return InchesToMillimetres(PixelsToInchesHorizontal(pixels));
}

float TKpLayout::PixelsToMMVertical(int pixels) const {
    return InchesToMillimetres(PixelsToInchesVertical(pixels));
}

// Reports the resolution stored by the last CalculateMeasurements, truncated to Word, not a fresh
// reading from the canvas.
void TKpLayout::GetPixelsPerInch(Word& x, Word& y) const {
    x = TruncToWord(ppiHorizontal_);
    y = TruncToWord(ppiVertical_);
}

void TKpLayout::GetPixelsPerMM(Word& x, Word& y) const {
    x = TruncToWord(PixelsPerMMAt(ppiHorizontal_));
    y = TruncToWord(PixelsPerMMAt(ppiVertical_));
}

void TKpLayout::GetPixelsPerPage(Word& x, Word& y) const {
    // The printable part of the sheet.
    x = TruncToWord(ext::Difference(ext::Difference(pageWidthPixels_, gutterLeft_), gutterRight_));
    // Height works the same way; for example, a 6600-pixel sheet with a 100-pixel top and a
    // 150-pixel bottom gutter gives 6350.
    y = TruncToWord(ext::Difference(ext::Difference(pageHeightPixels_, gutterTop_), gutterBottom_));
}

void TKpLayout::GetGutter(Word& top, Word& bottom, Word& left, Word& right) const {
    top = TruncToWord(gutterTop_);
    bottom = TruncToWord(gutterBottom_);
    left = TruncToWord(gutterLeft_);
    right = TruncToWord(gutterRight_);
}

// The order matters here: the left and top gutters are set first because the fallback sheet size
// adds them, the far gutters need the sheet size, and the margins are clamped last against all
// four.
void TKpLayout::CalculateMeasurements() {
    if (!Canvas()) return;

    ppiVertical_ = Canvas()->PixelsPerInchY();
    ppiHorizontal_ = Canvas()->PixelsPerInchX();

    // A printer that reports no printable offset is taken to print from the sheet's corner.
    const TPointI offset = Canvas()->PrintingOffset().value_or(TPointI{});
    // On the caller's canvas or a preview page, positions count from the canvas's corner, so the
    // printer offset is ignored.
    if (state_.OnCallerCanvas() || state_.OnPreviewPage()) {
        gutterLeft_ = 0;
        gutterTop_ = 0;
    } else {
        gutterLeft_ = offset.X;
        gutterTop_ = offset.Y;
    }

    // A printer that reports no sheet size is taken to have no unprintable strip on the far sides.
    TPrinter& printer = platform_.Printer();
    const std::optional<TPointI> sheet = Canvas()->PhysicalPageSize();
    int width = 0;
    int height = 0;
    // A preview page takes the preview window's size, falling back to the physical sheet; the
    // caller's canvas uses the right and bottom margins as its extent.
    if (state_.OnPreviewPage()) {
        if (TKpPreviewWindow* preview = prn_.PreviewWindow()) {
            width = preview->GetWidth();
            height = preview->GetHeight();
        } else if (sheet) {
            width = sheet->X;
            height = sheet->Y;
        }
    } else if (state_.OnCallerCanvas()) {
        width = marginRight_;
        height = marginBottom_;
    } else if (sheet) {
        width = sheet->X;
        height = sheet->Y;
    } else {
        // With no sheet size, the sheet is the offset plus the printable size; for example, offset
        // 50 and width 4900 give 4950, which leaves a right gutter of 0.
        width = SaturatingAdd(gutterLeft_, printer.PageWidth());
        height = SaturatingAdd(gutterTop_, printer.PageHeight());
    }

    pageWidthPixels_ = width;
    pageHeightPixels_ = height;
    pageWidthInches_ = PixelsToInchesAt(width, ppiHorizontal_);
    pageHeightInches_ = PixelsToInchesAt(height, ppiVertical_);

    if (state_.OnCallerCanvas() || state_.OnPreviewPage()) {
        gutterRight_ = 0;
        gutterBottom_ = 0;
    } else {
        // The far gutter is whatever the sheet holds beyond the offset and the printable width;
        // for example, 5100 − 100 − 4800 gives 200 pixels.
        gutterRight_ = SaturatingDifference(pageWidthPixels_, gutterLeft_, printer.PageWidth());
        gutterBottom_ = SaturatingDifference(pageHeightPixels_, gutterTop_, printer.PageHeight());
    }

    // The margins are pulled inside the printable area: top and left are raised to at least their
    // gutters, and bottom and right are lowered to the sheet minus the far gutter.
    if (marginTop_ < gutterTop_) marginTop_ = gutterTop_;
    const int printableBottom = SaturatingDifference(pageHeightPixels_, gutterBottom_);
    if (printableBottom < marginBottom_) marginBottom_ = printableBottom;
    if (marginLeft_ < gutterLeft_) marginLeft_ = gutterLeft_;
    const int printableRight = SaturatingDifference(pageWidthPixels_, gutterRight_);
    if (printableRight < marginRight_) marginRight_ = printableRight;
}

void TKpLayout::SetMeasure(MeasureType meas) {
    Out().Measure(meas);
    prn_.Measurement = meas;
}

// Every change of scale runs CalculateMeasurements again, so the resolution, sheet and margin
// clamps are refreshed before the next write.
void TKpLayout::SetScale(float scale) {
    scale_ = scale;
    CalculateMeasurements();
}

// When CallerUnits() is false, x is already in inches; a pixel count loses its fraction before it
// is converted at the horizontal resolution.
float TKpLayout::XToInches(float x) const {
    if (!CallerUnits()) return x;
    switch (prn_.Measurement) {
    case mtMM:
        return MillimetresToInches(x);
    case mtPixels:
        return PixelsToInchesHorizontal(TruncToInt(x));
    case mtInches:
    default:
        return x;
    }
}

// Unknown units fall to the default case and pass through unchanged, as they do for X.
float TKpLayout::YToInches(float y) const {
    if (!CallerUnits()) return y;
    switch (prn_.Measurement) {
    case mtMM:
        return MillimetresToInches(y);
    case mtPixels:
        return PixelsToInchesVertical(TruncToInt(y));
    case mtInches:
    default:
        return y;
    }
}

} // namespace vantrel
