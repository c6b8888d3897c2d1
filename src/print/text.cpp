// SPDX-License-Identifier: MIT
// Fonts and line text: the canvas font and its stack, text widths, and the line writers (explicit,
// centred, right-aligned and wrapped).
#include "print/arith.h"
#include <vantrel/print/print_object.h>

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
    return (long double)value > -0.01L;
}

// A line that holds only blanks and control characters counts as empty.
bool IsBlank(const QString& line) {
    for (const QChar c : line)
        if (c.unicode() > 0x20) return false;
    return true;
}

} // namespace

void TKpPrintObject::SetFontInformation(const QString& name, Word size, TFontStyles style) {
    if (!PrintingOK || !TheCanvas) return;

    if (DryRun && reportPages_) reportPages_->StoreFontChange(name, size, style, TheCanvas->Font.Color);
    TheCanvas->Font.Name = name;
    TheCanvas->Font.Size = size;
    TheCanvas->Font.Style = style;
    CalculateMeasurements();
}

void TKpPrintObject::SetFontInfo(const TFont& font) {
    if (!PrintingOK || !TheCanvas) return;

    // The font may be one of our own saved slots; work on a copy.
    const TFont copy = font;
    if (DryRun && reportPages_)
        reportPages_->StoreFontChange(copy.Name, TruncToWord(copy.Size), copy.Style, copy.Color);
    TheCanvas->Font.Name = copy.Name;
    TheCanvas->Font.Size = copy.Size;
    TheCanvas->Font.Style = copy.Style;
    if (IsColor || !IsPrinting) TheCanvas->Font.Color = copy.Color;
    CalculateMeasurements();
}

void TKpPrintObject::SetFontColor(TColor color) {
    if (DryRun && reportPages_) reportPages_->StoreFColor(color);
    // A printer without a colour setting prints in its own font colour.
    if (TheCanvas && (IsColor || !IsPrinting)) TheCanvas->Font.Color = color;
}

TColor TKpPrintObject::GetFontColor() const {
    return TheCanvas ? TheCanvas->Font.Color : clBlack;
}

QString TKpPrintObject::GetFontName() const {
    return TheCanvas ? TheCanvas->Font.Name : QString();
}

Word TKpPrintObject::GetFontSize() const {
    return TheCanvas ? TruncToWord(TheCanvas->Font.Size) : Word(0);
}

TFontStyles TKpPrintObject::GetFontStyle() const {
    return TheCanvas ? TheCanvas->Font.Style : TFontStyles(0);
}

void TKpPrintObject::SaveCurrentFont() {
    if (!PrintingOK) return;

    if (CurrentFontRecord < INT_MAX) ++CurrentFontRecord;
    if (CurrentFontRecord >= 1 && CurrentFontRecord <= 10)
        CurrentFonts[std::size_t(CurrentFontRecord - 1)] = TheCanvas ? TheCanvas->Font : TFont{};
}

void TKpPrintObject::RestoreCurrentFont() {
    if (!PrintingOK || CurrentFontRecord < 1 || CurrentFontRecord > 10) return;

    std::optional<TFont>& slot = CurrentFonts[std::size_t(CurrentFontRecord - 1)];
    if (slot) {
        const TFont saved = *slot;
        SetFontInfo(saved);
    }
    slot.reset();
    --CurrentFontRecord;
}

int TKpPrintObject::GetTextWidth(const QString& text) {
    if (!TheCanvas) return 0;
    return TruncToInt((long double)TheCanvas->TextWidth(text) / (long double)ScaleByValue);
}

float TKpPrintObject::GetTextWidthInches(const QString& text) {
    return PixelsToInchesHorizontal(GetTextWidth(text));
}

float TKpPrintObject::GetTextWidthMM(const QString& text) {
    return PixelsToMMHorizontal(GetTextWidth(text));
}

void TKpPrintObject::WriteLine(float x, float y, const QString& text) {
    // Taken first, so that it never reaches a later text (paging below writes headers of its own).
    const TTextAlign align = std::exchange(NextTextAlign, taLeft);
    if (!PrintingOK || !TheCanvas) return;

    if (DryRun || ImagePrinting) {
        if (IsCoordinate(x)) x = XToInches(x);
        if (IsCoordinate(y)) y = YToInches(y);
    }

    int px = 0;
    if (x >= 0)
        px = InchesToPixelsHorizontal(x);
    else if (x == ContinueMarker)
        px = InchesToPixelsHorizontal(LastXPosition);
    else
        px = LeftMargin;
    if (px < GutterLeft) px = GutterLeft;
    if (CurrentTab > 0) px = SaturatingAdd(px, InchesToPixelsHorizontal(CurrentTab));

    int py = 0;
    if (IsCoordinate(y)) {
        py = InchesToPixelsVertical(y);
        if (py < GutterTop) py = GutterTop;
        // The sheet's metrics are unscaled while y is drawn at the scale: the bottom edge is taken at
        // the same scale, or a zoom above 1 would pull texts low on the page up to the middle.
        const int printableBottom =
            TruncToInt(((long double)TotalPageHeightPixels - GutterBottom) * (long double)ScaleByValue);
        if (py > printableBottom) py = printableBottom;
        LastYPosition = y;
    } else if (y == NextLineMarker) {
        // Pages when the top of the next line would lie below the detail area.
        if (DryRun && AutomaticPaging &&
            !((long double)DetailBottom / (long double)ScaleByValue >=
              (long double)LastYPosition + GetLineHeightInches())) {
            NewPage();
            // A page handler may have ended the run.
            if (!TheCanvas) return;
        }
        LastYPosition = float((long double)LastYPosition + GetLineHeightInches());
        py = InchesToPixelsVertical(LastYPosition);
    } else if (y == CurrentLineMarker) {
        if (DryRun && AutomaticPaging &&
            (long double)LastYPosition > (long double)DetailBottom / (long double)ScaleByValue) {
            NewPage();
            if (!TheCanvas) return;
        }
        py = InchesToPixelsVertical(LastYPosition);
    }

    const TBrush brush = TheCanvas->Brush;
    TheCanvas->Brush.Style = Transparent ? bsClear : bsSolid;

    const MeasureType unit = Measurement;
    SetMeasure(mtInches);
    SetYPosition(LastYPosition);
    SetMeasure(unit);

    const int widthPx = TheCanvas->TextWidth(text);
    const int unscaledX = TruncToInt((long double)px / (long double)ScaleByValue);
    const int unscaledWidth = TruncToInt((long double)widthPx / (long double)ScaleByValue);
    LastXPosition = PixelsToInchesHorizontal(SaturatingAdd(unscaledWidth, unscaledX));

    if (DryRun) {
        if (reportPages_) {
            // A centred or right-aligned text keeps where its centre or right end stands here.
            TTextAlign recordedAlign = taLeft;
            float anchor = 0;
            const long double perInch = (long double)PixelsPerInchHorizontal * (long double)ScaleByValue;
            if (align != taLeft && x >= 0 && perInch > 0) {
                const long double width = (long double)widthPx / perInch;
                anchor = float((long double)x + (align == taCenter ? width / 2 : width));
                if (std::isfinite(anchor)) recordedAlign = align;
            }
            reportPages_->StoreText(x, LastYPosition, text, TheCanvas->Brush.Color, recordedAlign,
                                    recordedAlign == taLeft ? 0.0f : anchor);
        }
    } else {
        TheCanvas->TextOut(SaturatingAdd(px, -GutterLeft), SaturatingAdd(py, -GutterTop), text);
    }

    TheCanvas->Brush = brush;
}

void TKpPrintObject::WriteLineCenter(float y, const QString& text) {
    if (!PrintingOK || !TheCanvas) return;

    const long long w = TheCanvas->TextWidth(text);
    const long long span = (long long)RightMargin - LeftMargin - w;
    WriteLineAtPixel(TruncToInt((long double)(span / 2 + LeftMargin)), y, text, taCenter);
}

void TKpPrintObject::WriteLineRight(float y, const QString& text) {
    if (!PrintingOK || !TheCanvas) return;

    const long long w = TheCanvas->TextWidth(text);
    WriteLineAtPixel(TruncToInt((long double)((long long)RightMargin - w)), y, text, taRight);
}

void TKpPrintObject::WriteLineAtPixel(int p, float y, const QString& text, TTextAlign align) {
    const float tab = CurrentTab;
    SetTab(0);
    float x = PixelsToInchesHorizontal(p);
    if (DryRun || ImagePrinting) {
        if (Measurement == mtMM)
            x = PixelsToMMHorizontal(p);
        else if (Measurement == mtPixels)
            x = float(p);
    }
    WriteLineAligned(x, y, text, align);
    SetTab(tab);
}

void TKpPrintObject::WriteLineAligned(float x, float y, const QString& text, TTextAlign align) {
    NextTextAlign = align;
    WriteLine(x, y, text);
}

float TKpPrintObject::ReplayTextX(const TKpText& command, const QString& text) const {
    const float recorded = command.X();
    const TTextAlign align = command.Alignment();
    if ((align != taCenter && align != taRight) || recorded < 0 || !TheCanvas) return recorded;
    const long double perInch = (long double)PixelsPerInchHorizontal * (long double)ScaleByValue;
    const long double anchor = command.Anchor();
    if (!(perInch > 0) || !std::isfinite(anchor)) return recorded;

    const long double width = (long double)TheCanvas->TextWidth(text) / perInch;
    long double x = anchor - (align == taCenter ? width / 2 : width);
    // Where the text measures as it did while recording, this is the recorded X but for the rounding of
    // the anchor: keep the recorded one, so the canvas the run was recorded on draws exactly as it did.
    if (std::fabs(x - (long double)recorded) * perInch < 1.0L / 64) return recorded;
    // A text wider than the room before its anchor starts at the sheet's edge: a negative X would read
    // as a marker.
    if (x < 0) x = 0;
    return float(x);
}

void TKpPrintObject::BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr) {
    // The band is always read in the caller's unit, whether or not the run records.
    const auto toInches = [this](float value) {
        switch (Measurement) {
        case mtMM:
            return MMToInches(value);
        case mtPixels:
            return PixelsToInchesHorizontal(TruncToInt(value));
        case mtInches:
        default:
            return value;
        }
    };
    xl = toInches(xl);
    xr = toInches(xr);
    const long double band = (long double)xr - (long double)xl;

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
        if (!((long double)GetTextWidthInches(line) <= band)) {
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

void TKpPrintObject::WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY,
                                   bool samePage) {
    if (!PrintingOK) return;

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
        NewPage();
        SaveCurrentY();
    }

    for (qsizetype i = 0; i < lines.size(); ++i) {
        WriteLine(xl, CurrentLineMarker, lines.at(i));
        if (i + 1 < lines.size()) NextLine();
    }

    if (keepY) RestoreCurrentY();
}

} // namespace vantrel
