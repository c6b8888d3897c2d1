// SPDX-License-Identifier: MIT
// Vertical layout: margins, the detail area, the current line and its paging, the stack of saved
// positions, the tab and the line queries.
#include "print/layout.h"
#include "print/arith.h"

#include <cmath>

namespace vantrel {

// Keeps references only: `recorder` and `canvas` are the two outputs that Out() chooses between on
// each call, so both must outlive the engine.
TKpLayout::TKpLayout(TKpPrintObject& prn, const TRunState& state, TPlatform& platform,
                     TKpLayoutOutput& recorder, TKpLayoutOutput& canvas)
    : prn_(prn), state_(state), platform_(platform), recorder_(recorder), canvas_(canvas) {}

// Unlike most setters here, this has no Going check, so the output and the print object's
// AutomaticPaging are updated even between runs; NextLine reads the property to choose between a
// page break and a plain next line.
void TKpLayout::SetAutoPaging(bool value) {
    Out().AutoPaging(value);
    prn_.AutomaticPaging = value;
}

// Turns the caller's values into inches and passes them to the output as given. It then replaces
// any out-of-range values with the printable edges and stores the result as scaled pixels, clamped
// to the printable area. Bottom and right are compared with the page height and width less a
// gutter, so they act as positions from the top and left, not as widths.
void TKpLayout::SetMargins(float top, float bottom, float left, float right) {
    if (!state_.Going) return;

    top = YToInches(top);
    bottom = YToInches(bottom);
    left = XToInches(left);
    right = XToInches(right);

    if (state_.OnCallerCanvas()) {
        // The caller's canvas has no sheet of its own: these margins also give its size.
        marginTop_ = InchesToPixelsVertical(top);
        marginBottom_ = InchesToPixelsVertical(bottom);
        marginLeft_ = InchesToPixelsHorizontal(left);
        marginRight_ = InchesToPixelsHorizontal(right);
        CalculateMeasurements();
        return;
    }

    // The output receives the converted values before the fallbacks below, so it sees what the
    // caller asked for rather than the corrected margins.
    Out().Margins(top, bottom, left, right);

    // Each rule is written as "unless it holds", so a value that is not a number is replaced too.
    const float gutterLeftInches = PixelsToInchesHorizontal(gutterLeft_);
    const float printableRightInches =
        float(ext::Difference(pageWidthInches_, PixelsToInchesHorizontal(gutterRight_)));
    const float gutterTopInches = PixelsToInchesVertical(gutterTop_);
    const float printableBottomInches =
        float(ext::Difference(pageHeightInches_, PixelsToInchesVertical(gutterBottom_)));

    // For example, on an 8.5-inch-wide page, left 1 and right 8 sum to 9, so both fall back to the
    // left gutter and the page width less the right gutter.
    if (!(pageWidthInches_ >= ext::Sum(left, right))) {
        left = gutterLeftInches;
        right = printableRightInches;
    }
    if (!(left > 0)) left = gutterLeftInches;
    if (!(right > 0)) right = printableRightInches;

    if (!(pageHeightInches_ > ext::Sum(top, bottom))) {
        top = gutterTopInches;
        bottom = printableBottomInches;
    }
    if (!(top > 0)) top = gutterTopInches;
    if (!(bottom > 0)) bottom = printableBottomInches;

    // The margins' pixels are scaled once more (as they always were).
    marginTop_ = ScaledPixels(InchesToPixelsVertical(top), scale_);
    // Scaling can push a margin into the unprintable gutter; each side is clamped back to its
    // printable edge.
    if (marginTop_ < gutterTop_) marginTop_ = gutterTop_;

    marginBottom_ = ScaledPixels(InchesToPixelsVertical(bottom), scale_);
    // Saturating, so a large gutter cannot overflow the bound that marginBottom_ is clamped to.
    const int printableBottom = SaturatingDifference(pageHeightPixels_, gutterBottom_);
    if (marginBottom_ > printableBottom) marginBottom_ = printableBottom;

    marginLeft_ = ScaledPixels(InchesToPixelsHorizontal(left), scale_);
    if (marginLeft_ < gutterLeft_) marginLeft_ = gutterLeft_;

    marginRight_ = ScaledPixels(InchesToPixelsHorizontal(right), scale_);
    const int printableRight = SaturatingDifference(pageWidthPixels_, gutterRight_);
    if (marginRight_ > printableRight) marginRight_ = printableRight;
}

// Stores the detail area in inches from the sheet's top; NextLine, NewLines and GetLinesLeft
// measure against these two values.
void TKpLayout::SetDetailTopBottom(float top, float bottom) {
    if (!state_.Going) return;

    top = YToInches(top);
    bottom = YToInches(bottom);
    Out().DetailArea(top, bottom);

    detailTop_ = top;
    detailBottom_ = bottom;
    // One line above the area, so the first next-line step lands on its top.
    lastY_ = LineAbove(top, GetLineHeightInches());
}

// The caller's unit is converted here, whereas SetLineTopInches takes inches unchanged; both
// report the new line top to the output.
void TKpLayout::SetYPosition(float yPosition) {
    if (!state_.Going) return;

    yPosition = YToInches(yPosition);
    Out().LineTop(yPosition);
    lastY_ = yPosition;
}

void TKpLayout::SetLineTopInches(float inches) {
    if (!state_.Going) return;

    Out().LineTop(inches);
    lastY_ = inches;
}

// Reports lastY_ back in the caller's unit, so a value read here can be passed straight to
// SetYPosition; any other unit is read as inches.
float TKpLayout::GetYPosition() const {
    switch (prn_.Measurement) {
    case mtMM:
        return InchesToMillimetres(lastY_);
    case mtPixels:
        return float(InchesToPixelsVertical(lastY_));
    case mtInches:
    default:
        return lastY_;
    }
}

// The output is asked for the top of a page, and the engine moves to the detail area's top and the
// left margin.
void TKpLayout::SetTopOfPage() {
    if (!state_.Going) return;

    Out().TopOfPage();
    lastY_ = detailTop_;
    lastX_ = PixelsToInchesHorizontal(marginLeft_);
}

void TKpLayout::NextLine() {
    if (!state_.Going) return;

    lastY_ = LineBelow(lastY_, GetLineHeightInches());

    // Pages when the bottom of the new line would pass the detail area; a line ending exactly on it fits.
    const bool fits = LineEndsAbove(lastY_, GetLineHeightInches(), detailBottom_, scale_);
    // With automatic paging off, the line advances even past the detail area and nothing pages.
    if (prn_.AutomaticPaging && !fits)
        Out().PageBreak();
    else
        Out().NextLine();

    // Each new line starts again at the left margin, converted from pixels to inches.
    lastX_ = PixelsToInchesHorizontal(marginLeft_);
}

// Zero lines, or a run that is not going, does nothing and reaches no output.
void TKpLayout::NewLines(Word number) {
    if (!state_.Going || number == 0) return;

    for (Word i = 0; i < number; ++i) {
        NextLine();
        // Blank lines are not carried over to a new page.
        if (std::fabs(ext::Difference(lastY_, detailTop_)) < 0.001L) break;
    }
}

// The depth counts every save, saturating at INT_MAX, but only the first 10 positions are kept.
// For example, an 11th save raises the depth to 11 and stores nothing; its matching restore leaves
// lastY_ unchanged and lowers the depth to 10. The output is told of every save, kept or not.
void TKpLayout::SaveCurrentY() {
    if (savedYDepth_ < INT_MAX) ++savedYDepth_;
    if (savedYDepth_ >= 1 && savedYDepth_ <= 10) savedYs_[std::size_t(savedYDepth_ - 1)] = lastY_;
    Out().SaveY();
}

// The depth is lowered only after reading the slot, and it never drops below 0, so an unmatched
// restore leaves lastY_ as it is.
void TKpLayout::RestoreCurrentY() {
    if (savedYDepth_ >= 1 && savedYDepth_ <= 10) lastY_ = savedYs_[std::size_t(savedYDepth_ - 1)];
    Out().RestoreY();
    if (savedYDepth_ > 0) --savedYDepth_;
}

void TKpLayout::SetTab(float inches) {
    if (!state_.Going) return;

    Out().Tab(inches);
    tab_ = inches;
}

// The unscaled height of the letter A, truncated to a Word; the inch and millimetre forms derive
// from this pixel value.
Word TKpLayout::GetLineHeightPixels() {
    return TruncToWord(UnscaledTextHeight());
}

float TKpLayout::GetLineHeightInches() {
    return PixelsToInchesVertical(GetLineHeightPixels());
}

float TKpLayout::GetLineHeightMM() {
    return PixelsToMMVertical(GetLineHeightPixels());
}

// For example, a 3300-pixel-high page with 50-pixel top and bottom gutters and a 100-pixel text
// height gives 3200 / 100 = 32 lines.
int TKpLayout::GetLinesPerPage() {
    // A font without height gives no line count rather than a division by zero.
    const int height = UnscaledTextHeight();
    if (height <= 0) return 0;
    return TruncToInt(ext::Difference(ext::Difference(pageHeightPixels_, gutterTop_), gutterBottom_) /
                      height);
}

Word TKpLayout::GetLinesInDetailArea() {
    const int height = UnscaledTextHeight();
    if (height <= 0) return 0;
    const float area = float(ext::Difference(detailBottom_, detailTop_));
    return TruncToWord(InchesToPixelsVertical(area) / height);
}

// Zero when the current line is already below the detail area, or when the line height is zero,
// negative or not a number.
Word TKpLayout::GetLinesLeft() {
    if (detailBottom_ < lastY_) return 0;
    const float lineHeight = GetLineHeightInches();
    if (!(lineHeight > 0)) return 0;
    const float lines = float(ext::Difference(detailBottom_, lastY_) / lineHeight);
    return TruncToWord(lines);
}

int TKpLayout::LinesToPixels(int line) {
    if (line < 1) line = 1;
    return TruncToInt(ext::Product(line - 1, UnscaledTextHeight()));
}

// Unlike SetDetailTopBottom, this has no Going check and no output call; it only moves the
// engine's own position.
void TKpLayout::PlaceAboveDetailArea() {
    lastY_ = detailTop_ - GetLineHeightInches();
    lastX_ = PixelsToInchesHorizontal(marginLeft_);
}

// CalculateMeasurements must come first, so the gutters and page sizes used by SetMargins below
// are those of the current canvas.
void TKpLayout::BeginRun() {
    CalculateMeasurements();

    structure_ = TStructure{};
    structure_.On = prn_.PdfTagged || prn_.PdfUa;

    pageNumber_.Text.clear();

    // The printable area, in inches whatever unit the caller has chosen.
    const MeasureType callerUnit = prn_.Measurement;
    // With the unit set to inches, SetMargins' conversions leave these inch values unchanged; the
    // caller's unit is put back straight after. SetMargins does nothing unless the run is Going.
    prn_.Measurement = mtInches;
    SetMargins(PixelsToInchesVertical(gutterTop_), pageHeightInches_ - PixelsToInchesVertical(gutterBottom_),
               PixelsToInchesHorizontal(gutterLeft_),
               pageWidthInches_ - PixelsToInchesHorizontal(gutterRight_));
    prn_.Measurement = callerUnit;

    for (TTextLineRecord& line : header_)
        line.Text.clear();
    for (TTextLineRecord& line : footer_)
        line.Text.clear();
    headerBox_.Boxed = false;
    headerBox_.Shading = 0;
    footerBox_.Boxed = false;
    footerBox_.Shading = 0;

    tab_ = 0;
    lastY_ = 0;
    lastX_ = 0;
}

// Placement and SetPlacement cover the same fields, so a placement read and set again leaves these
// members as they were.
TKpLayout::TPlacement TKpLayout::Placement() const {
    return {scale_,        ppiHorizontal_, ppiVertical_, pageWidthPixels_, pageHeightPixels_,
            gutterLeft_,   gutterRight_,   gutterTop_,   gutterBottom_,    marginTop_,
            marginBottom_, marginLeft_,    marginRight_, detailTop_,       detailBottom_,
            lastY_,        lastX_,         tab_,         replaying_};
}

void TKpLayout::SetPlacement(const TPlacement& p) {
    scale_ = p.Scale;
    ppiHorizontal_ = p.PpiH;
    ppiVertical_ = p.PpiV;
    pageWidthPixels_ = p.PageWidthPixels;
    pageHeightPixels_ = p.PageHeightPixels;
    gutterLeft_ = p.GutterLeft;
    gutterRight_ = p.GutterRight;
    gutterTop_ = p.GutterTop;
    gutterBottom_ = p.GutterBottom;
    marginTop_ = p.MarginTop;
    marginBottom_ = p.MarginBottom;
    marginLeft_ = p.MarginLeft;
    marginRight_ = p.MarginRight;
    detailTop_ = p.DetailTop;
    detailBottom_ = p.DetailBottom;
    lastY_ = p.LastY;
    lastX_ = p.LastX;
    tab_ = p.Tab;
    replaying_ = p.Replaying;
}

void TKpLayout::CopyStateFrom(const TKpLayout& other) {
    SetPlacement(other.Placement());
    // SetPlacement copies the other engine's replay flag; clearing it afterwards means the copy
    // starts out neither replaying nor suppressing recording.
    replaying_ = false;
    colorPrinter_ = other.colorPrinter_;
    pageHeightInches_ = other.pageHeightInches_;
    pageWidthInches_ = other.pageWidthInches_;
    savedFonts_ = other.savedFonts_;
    savedYs_ = other.savedYs_;
    savedFontDepth_ = other.savedFontDepth_;
    savedYDepth_ = other.savedYDepth_;
    header_ = other.header_;
    footer_ = other.footer_;
    columns_ = other.columns_;
    pageNumber_ = other.pageNumber_;
    headerBox_ = other.headerBox_;
    footerBox_ = other.footerBox_;
    structure_ = other.structure_;
}

// Unlike BeginRun, this also drops the header, footer and page-number fonts and empties the
// columns. The tab is reset through SetTab, so that step reaches the output only while the run is
// Going.
void TKpLayout::ClearLayoutInformation() {
    for (TTextLineRecord& line : header_) {
        line.Text.clear();
        line.Font.reset();
    }
    for (TTextLineRecord& line : footer_) {
        line.Text.clear();
        line.Font.reset();
    }
    columns_.fill(TColumnInfo{});
    pageNumber_.Text.clear();
    pageNumber_.Font.reset();
    SetTab(0);
}

int TKpLayout::UnscaledTextHeight() {
    // Without a canvas there is no text height, so line counts elsewhere come out as 0.
    if (!Canvas()) return 0;
    // A tiny scale makes the quotient huge: it saturates rather than overflowing the int.
    return UnscaledPixels(Canvas()->TextHeight(QStringLiteral("A")), scale_);
}

// Sets the pixel margins directly, with no scaling, clamping or output call.
void TKpLayout::SetMarginPixels(int top, int bottom, int left, int right) {
    marginTop_ = top;
    marginBottom_ = bottom;
    marginLeft_ = left;
    marginRight_ = right;
}

void TKpLayout::SetOrientation(TPrinterOrientation orientation) {
    prn_.Orientation = orientation;
}

} // namespace vantrel
