// SPDX-License-Identifier: MIT
// Fonts and line text: the canvas font and its stack, text widths, and the line writers (explicit,
// centred, right-aligned and wrapped).
#include "print/arith.h"
#include "print/layout.h"

#include <cmath>
#include <utility>

namespace vantrel {

namespace {

// The marker values of the line writers, compared exactly and never converted.
constexpr float NextLineMarker = -1.0f;
constexpr float CurrentLineMarker = -2.0f;
constexpr float ContinueMarker = -1.0f;

// Positions greater than this are coordinates; the rest are markers.
bool IsCoordinate(float value) {
    return value > -0.01L;
}

// A line that holds only blanks and control characters counts as empty.
bool IsBlank(const QString& line) {
    for (const QChar c : line)
        if (c.unicode() > 0x20) return false;
    return true;
}

} // namespace

void TKpLayout::SetFontInformation(const QString& name, Word size, TFontStyles style) {
    if (!state_.Going || !Canvas()) return;

    Out().Font(name, size, style, Canvas()->Font.Color);
    Canvas()->Font.Name = name;
    Canvas()->Font.Size = size;
    Canvas()->Font.Style = style;
    CalculateMeasurements();
}

void TKpLayout::SetFontInfo(const TFont& font) {
    if (!state_.Going || !Canvas()) return;

    // The font may be one of our own saved slots; work on a copy.
    const TFont copy = font;
    Out().Font(copy.Name, TruncToWord(copy.Size), copy.Style, copy.Color);
    Canvas()->Font.Name = copy.Name;
    Canvas()->Font.Size = copy.Size;
    Canvas()->Font.Style = copy.Style;
    if (colorPrinter_ || !state_.PrintJob) Canvas()->Font.Color = copy.Color;
    CalculateMeasurements();
}

void TKpLayout::SetFontColor(TColor color) {
    Out().FontColor(color);
    // A printer without a colour setting prints in its own font colour.
    if (Canvas() && (colorPrinter_ || !state_.PrintJob)) Canvas()->Font.Color = color;
}

TColor TKpLayout::GetFontColor() const {
    return Canvas() ? Canvas()->Font.Color : clBlack;
}

QString TKpLayout::GetFontName() const {
    return Canvas() ? Canvas()->Font.Name : QString();
}

Word TKpLayout::GetFontSize() const {
    return Canvas() ? TruncToWord(Canvas()->Font.Size) : Word(0);
}

TFontStyles TKpLayout::GetFontStyle() const {
    return Canvas() ? Canvas()->Font.Style : TFontStyles(0);
}

void TKpLayout::SaveCurrentFont() {
    if (!state_.Going) return;

    if (savedFontDepth_ < INT_MAX) ++savedFontDepth_;
    if (savedFontDepth_ >= 1 && savedFontDepth_ <= 10)
        savedFonts_[std::size_t(savedFontDepth_ - 1)] = Canvas() ? Canvas()->Font : TFont{};
}

void TKpLayout::RestoreCurrentFont() {
    if (!state_.Going || savedFontDepth_ < 1 || savedFontDepth_ > 10) return;

    std::optional<TFont>& slot = savedFonts_[std::size_t(savedFontDepth_ - 1)];
    if (slot) {
        const TFont saved = *slot;
        SetFontInfo(saved);
    }
    slot.reset();
    --savedFontDepth_;
}

int TKpLayout::GetTextWidth(const QString& text) {
    if (!Canvas()) return 0;
    return UnscaledPixels(Canvas()->TextWidth(text), scale_);
}

float TKpLayout::GetTextWidthInches(const QString& text) {
    return PixelsToInchesHorizontal(GetTextWidth(text));
}

float TKpLayout::GetTextWidthMM(const QString& text) {
    return PixelsToMMHorizontal(GetTextWidth(text));
}

void TKpLayout::WriteText(float x, float y, const QString& text, TTextAlign align) {
    if (!state_.Going || !Canvas()) return;

    if (CallerUnits()) {
        if (IsCoordinate(x)) x = XToInches(x);
        if (IsCoordinate(y)) y = YToInches(y);
    }

    int px = 0;
    if (x >= 0)
        px = InchesToPixelsHorizontal(x);
    else if (x == ContinueMarker)
        px = InchesToPixelsHorizontal(lastX_);
    else
        px = marginLeft_;
    if (px < gutterLeft_) px = gutterLeft_;
    if (tab_ > 0) px = SaturatingAdd(px, InchesToPixelsHorizontal(tab_));

    int py = 0;
    if (IsCoordinate(y)) {
        py = InchesToPixelsVertical(y);
        if (py < gutterTop_) py = gutterTop_;
        // The sheet's metrics are unscaled while y is drawn at the scale: the bottom edge is taken at
        // the same scale, or a zoom above 1 would pull texts low on the page up to the middle.
        const int printableBottom = ScaledPixels(ext::Difference(pageHeightPixels_, gutterBottom_), scale_);
        if (py > printableBottom) py = printableBottom;
        lastY_ = y;
    } else if (y == NextLineMarker) {
        // Pages when the top of the next line would lie below the detail area.
        if (prn_.AutomaticPaging && !LineEndsAbove(lastY_, GetLineHeightInches(), detailBottom_, scale_)) {
            Out().PageBreak();
            // A page handler may have ended the run.
            if (!Canvas()) return;
        }
        lastY_ = LineBelow(lastY_, GetLineHeightInches());
        py = InchesToPixelsVertical(lastY_);
    } else if (y == CurrentLineMarker) {
        if (prn_.AutomaticPaging && lastY_ > UnscaledInches(detailBottom_, scale_)) {
            Out().PageBreak();
            if (!Canvas()) return;
        }
        py = InchesToPixelsVertical(lastY_);
    }

    const TBrush brush = Canvas()->Brush;
    Canvas()->Brush.Style = prn_.Transparent ? bsClear : bsSolid;

    const int widthPx = Canvas()->TextWidth(text);
    const int unscaledX = UnscaledPixels(px, scale_);
    const int unscaledWidth = UnscaledPixels(widthPx, scale_);
    lastX_ = PixelsToInchesHorizontal(SaturatingAdd(unscaledWidth, unscaledX));

    const TTextOut out{x,
                       lastY_,
                       {SaturatingAdd(px, -gutterLeft_), SaturatingAdd(py, -gutterTop_)},
                       text,
                       Canvas()->Brush.Color,
                       align,
                       widthPx,
                       ScaledPixelsPerInch(ppiHorizontal_, scale_),
                       prn_.Measurement};
    const TTextTag tag = TextTagBegins(lastY_);
    Out().Text(*Canvas(), out);
    TextTagEnds(tag);

    Canvas()->Brush = brush;
}

void TKpLayout::WriteLineCenter(float y, const QString& text) {
    if (!state_.Going || !Canvas()) return;

    const long long w = Canvas()->TextWidth(text);
    const long long span = (long long)marginRight_ - marginLeft_ - w;
    WriteTextAtPixel(TruncToInt(span / 2 + marginLeft_), y, text, taCenter);
}

void TKpLayout::WriteLineRight(float y, const QString& text) {
    if (!state_.Going || !Canvas()) return;

    const long long w = Canvas()->TextWidth(text);
    WriteTextAtPixel(TruncToInt((long long)marginRight_ - w), y, text, taRight);
}

void TKpLayout::WriteTextAtPixel(int p, float y, const QString& text, TTextAlign align) {
    float x = PixelsToInchesHorizontal(p);
    if (CallerUnits()) {
        if (prn_.Measurement == mtMM)
            x = PixelsToMMHorizontal(p);
        else if (prn_.Measurement == mtPixels)
            x = float(p);
    }
    WritePlacedText(x, y, text, align);
}

// The text stands where its caller placed it: no tab is added while it is written (paging on the way
// writes headers and footers without one too).
void TKpLayout::WritePlacedText(float x, float y, const QString& text, TTextAlign align) {
    const float tab = tab_;
    if (state_.Going) {
        Out().TextPlacedBegins();
        tab_ = 0;
    }
    WriteText(x, y, text, align);
    // A page handler may have cancelled the run meanwhile: nothing more is written, the tab stays off.
    if (state_.Going) {
        Out().TextPlacedEnds(tab);
        tab_ = tab;
    }
}

float TKpLayout::ReplayTextX(const TKpText& command, const QString& text) const {
    return ReplayTextX(command.X(), command.Alignment(), command.Anchor(), text);
}

float TKpLayout::ReplayTextX(float recorded, TTextAlign align, float anchorInches,
                             const QString& text) const {
    if ((align != taCenter && align != taRight) || recorded < 0 || !Canvas()) return recorded;
    const long double perInch = ScaledPixelsPerInch(ppiHorizontal_, scale_);
    const long double anchor = anchorInches;
    if (!(perInch > 0) || !std::isfinite(anchor)) return recorded;

    const long double width = ext::Quotient(Canvas()->TextWidth(text), perInch);
    long double x = anchor - (align == taCenter ? width / 2 : width);
    // Where the text measures as it did while recording, this is the recorded X but for the rounding of
    // the anchor: keep the recorded one, so the canvas the run was recorded on draws exactly as it did.
    if (std::fabs(ext::Difference(x, recorded)) * perInch < 1.0L / 64) return recorded;
    // A text wider than the room before its anchor starts at the sheet's edge: a negative X would read
    // as a marker.
    if (x < 0) x = 0;
    return float(x);
}

void TKpLayout::BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr) {
    // The band is always read in the caller's unit, whether or not the run records.
    const auto toInches = [this](float value) {
        switch (prn_.Measurement) {
        case mtMM:
            return MillimetresToInches(value);
        case mtPixels:
            return PixelsToInchesHorizontal(TruncToInt(value));
        case mtInches:
        default:
            return value;
        }
    };
    xl = toInches(xl);
    xr = toInches(xr);
    const long double band = ext::Difference(xr, xl);

    // Positions count from 0 here; a line starts at `start` and a break cuts before `lastSpace`.
    qsizetype start = 0;
    qsizetype lastSpace = -1;
    QString line;
    const qsizetype length = text.size();
    for (qsizetype pos = 0; pos < length; ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char(' ')) lastSpace = pos;
        line += c;
        // A surrogate pair is one character: measured whole.
        if (c.isHighSurrogate() && pos + 1 < length && text.at(pos + 1).isLowSurrogate())
            line += text.at(++pos);
        if (!(GetTextWidthInches(line) <= band)) {
            const qsizetype count = lastSpace - start;
            list.append(count > 0 ? text.mid(start, count) : QString());
            start = lastSpace + 1;
            line.clear();
        }
    }
    if (list.isEmpty())
        list.append(text);
    else
        list.append(start < length ? text.mid(start) : QString());
}

void TKpLayout::WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage) {
    if (!state_.Going) return;

    QStringList lines;
    BreakTextIntoLines(text, lines, xl, xr);
    while (!lines.isEmpty() && IsBlank(lines.last()))
        lines.removeLast();

    if (keepY) SaveCurrentY();

    if (y == NextLineMarker)
        NextLine();
    else if (y != CurrentLineMarker)
        SetYPosition(y);

    // The whole paragraph moves to a new page when it does not fit on this one.
    if (samePage && lines.size() > GetLinesLeft()) {
        RestoreCurrentY();
        prn_.NewPage();
        SaveCurrentY();
    }

    for (qsizetype i = 0; i < lines.size(); ++i) {
        WriteText(xl, CurrentLineMarker, lines.at(i), taLeft);
        if (i + 1 < lines.size()) NextLine();
    }

    if (keepY) RestoreCurrentY();
}

} // namespace vantrel
