// SPDX-License-Identifier: MIT
// Vertical layout: margins, the detail area, the current line and its paging, the stack of saved
// positions, the tab and the line queries.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

#include <cmath>

namespace vantrel {

void TKpPrintObject::SetMargins(float top, float bottom, float left, float right) {
    if (!State().Going) return;

    top = YToInches(top);
    bottom = YToInches(bottom);
    left = XToInches(left);
    right = XToInches(right);

    if (State().OnCallerCanvas()) {
        // The caller's canvas has no sheet of its own: these margins also give its size.
        TopMargin = InchesToPixelsVertical(top);
        BottomMargin = InchesToPixelsVertical(bottom);
        LeftMargin = InchesToPixelsHorizontal(left);
        RightMargin = InchesToPixelsHorizontal(right);
        CalculateMeasurements();
        return;
    }

    if (State().Recording() && reportPages_) reportPages_->StoreMargins(top, bottom, left, right);

    // Each rule is written as "unless it holds", so a value that is not a number is replaced too.
    const float gutterLeftInches = PixelsToInchesHorizontal(GutterLeft);
    const float printableRightInches =
        float(ext::Difference(TotalPageWidthInches, PixelsToInchesHorizontal(GutterRight)));
    const float gutterTopInches = PixelsToInchesVertical(GutterTop);
    const float printableBottomInches =
        float(ext::Difference(TotalPageHeightInches, PixelsToInchesVertical(GutterBottom)));

    if (!(TotalPageWidthInches >= ext::Sum(left, right))) {
        left = gutterLeftInches;
        right = printableRightInches;
    }
    if (!(left > 0)) left = gutterLeftInches;
    if (!(right > 0)) right = printableRightInches;

    if (!(TotalPageHeightInches > ext::Sum(top, bottom))) {
        top = gutterTopInches;
        bottom = printableBottomInches;
    }
    if (!(top > 0)) top = gutterTopInches;
    if (!(bottom > 0)) bottom = printableBottomInches;

    // The margins' pixels are scaled once more (as they always were).
    TopMargin = ScaledPixels(InchesToPixelsVertical(top), ScaleByValue);
    if (TopMargin < GutterTop) TopMargin = GutterTop;

    BottomMargin = ScaledPixels(InchesToPixelsVertical(bottom), ScaleByValue);
    const int printableBottom = SaturatingDifference(TotalPageHeightPixels, GutterBottom);
    if (BottomMargin > printableBottom) BottomMargin = printableBottom;

    LeftMargin = ScaledPixels(InchesToPixelsHorizontal(left), ScaleByValue);
    if (LeftMargin < GutterLeft) LeftMargin = GutterLeft;

    RightMargin = ScaledPixels(InchesToPixelsHorizontal(right), ScaleByValue);
    const int printableRight = SaturatingDifference(TotalPageWidthPixels, GutterRight);
    if (RightMargin > printableRight) RightMargin = printableRight;
}

void TKpPrintObject::SetDetailTopBottom(float top, float bottom) {
    if (!State().Going) return;

    top = YToInches(top);
    bottom = YToInches(bottom);
    if (State().Recording() && reportPages_) reportPages_->StoreDetailArea(top, bottom);

    DetailTop = top;
    DetailBottom = bottom;
    // One line above the area, so the first next-line step lands on its top.
    LastYPosition = LineAbove(top, GetLineHeightInches());
}

void TKpPrintObject::SetYPosition(float yPosition) {
    if (!State().Going) return;

    yPosition = YToInches(yPosition);
    if (State().Recording() && reportPages_) reportPages_->StoreSetY(yPosition);
    LastYPosition = yPosition;
}

float TKpPrintObject::GetYPosition() const {
    switch (Measurement) {
    case mtMM:
        return InchesToMM(LastYPosition);
    case mtPixels:
        return float(InchesToPixelsVertical(LastYPosition));
    case mtInches:
    default:
        return LastYPosition;
    }
}

void TKpPrintObject::SetTopOfPage() {
    if (!State().Going) return;

    if (State().Recording() && reportPages_) reportPages_->StoreGeneral(commTopOfPage);
    LastYPosition = DetailTop;
    LastXPosition = PixelsToInchesHorizontal(LeftMargin);
}

void TKpPrintObject::NextLine() {
    if (!State().Going) return;

    LastYPosition = LineBelow(LastYPosition, GetLineHeightInches());

    // Pages when the bottom of the new line would pass the detail area; a line ending exactly on it fits.
    const bool fits = LineEndsAbove(LastYPosition, GetLineHeightInches(), DetailBottom, ScaleByValue);
    if (State().Recording() && AutomaticPaging && !fits) {
        NewPage();
    } else if (State().Recording() && reportPages_) {
        reportPages_->StoreGeneral(commNewLine);
    }

    LastXPosition = PixelsToInchesHorizontal(LeftMargin);
}

void TKpPrintObject::NewLines(Word number) {
    if (!State().Going || number == 0) return;

    for (Word i = 0; i < number; ++i) {
        NextLine();
        // Blank lines are not carried over to a new page.
        if (std::fabs(ext::Difference(LastYPosition, DetailTop)) < 0.001L) break;
    }
}

void TKpPrintObject::SaveCurrentY() {
    if (CurrentYRecord < INT_MAX) ++CurrentYRecord;
    if (CurrentYRecord >= 1 && CurrentYRecord <= 10)
        CurrentYPosition[std::size_t(CurrentYRecord - 1)] = LastYPosition;
    if (State().Recording() && reportPages_) reportPages_->StoreGeneral(commSaveY);
}

void TKpPrintObject::RestoreCurrentY() {
    if (CurrentYRecord >= 1 && CurrentYRecord <= 10)
        LastYPosition = CurrentYPosition[std::size_t(CurrentYRecord - 1)];
    if (State().Recording() && reportPages_) reportPages_->StoreGeneral(commRestoreY);
    if (CurrentYRecord > 0) --CurrentYRecord;
}

void TKpPrintObject::SetTab(float inches) {
    if (!State().Going) return;

    if (State().Recording() && reportPages_) reportPages_->StoreTab(inches);
    CurrentTab = inches;
}

Word TKpPrintObject::GetLineHeightPixels() {
    return TruncToWord(UnscaledTextHeight());
}

float TKpPrintObject::GetLineHeightInches() {
    return PixelsToInchesVertical(GetLineHeightPixels());
}

float TKpPrintObject::GetLineHeightMM() {
    return PixelsToMMVertical(GetLineHeightPixels());
}

int TKpPrintObject::GetLinesPerPage() {
    // A font without height gives no line count rather than a division by zero.
    const int height = UnscaledTextHeight();
    if (height <= 0) return 0;
    return TruncToInt(ext::Difference(ext::Difference(TotalPageHeightPixels, GutterTop), GutterBottom) /
                      height);
}

Word TKpPrintObject::GetLinesInDetailArea() {
    const int height = UnscaledTextHeight();
    if (height <= 0) return 0;
    const float area = float(ext::Difference(DetailBottom, DetailTop));
    return TruncToWord(InchesToPixelsVertical(area) / height);
}

Word TKpPrintObject::GetLinesLeft() {
    if (DetailBottom < LastYPosition) return 0;
    const float lineHeight = GetLineHeightInches();
    if (!(lineHeight > 0)) return 0;
    const float lines = float(ext::Difference(DetailBottom, LastYPosition) / lineHeight);
    return TruncToWord(lines);
}

int TKpPrintObject::LinesToPixels(int line) {
    if (line < 1) line = 1;
    return TruncToInt(ext::Product(line - 1, UnscaledTextHeight()));
}

} // namespace vantrel
