// SPDX-License-Identifier: MIT
// Headers, footers and page numbers: their settings, and writing them onto the page being finished.
#include "print/arith.h"
#include "print/layout.h"
#include <vantrel/print/page_number_format.h>

#include <QCoreApplication>
#include <algorithm>
#include <climits>

namespace vantrel {

namespace {

constexpr int kBandLines = 10;
// Stored header, footer and page-number texts keep at most this many characters.
constexpr qsizetype kStoredTextLength = 240;

// The grey whose red, green and blue are the low eight bits of a grey level.
TColor GreyOf(Word shading) {
    const TColor s = shading & 0xFFu;
    return s + 256u * s + 65536u * s;
}

// Texts are kept as Unicode, cut to the stored length without splitting a surrogate pair.
QString StoredText(const QString& text) {
    if (text.size() <= kStoredTextLength) return text;
    qsizetype length = kStoredTextLength;
    if (text[length - 1].isHighSurrogate()) --length;
    return text.left(length);
}

// The entry of a header or footer line; nothing for a number outside 1..10.
TTextLineRecord* LineEntry(std::array<TTextLineRecord, kBandLines>& table, int line) {
    if (line < 1 || line > kBandLines) return nullptr;
    return &table[std::size_t(line - 1)];
}

void FillLine(TTextLineRecord& entry, float y, const QString& text, Word alignment, const TFont& font) {
    entry.Text = StoredText(text);
    entry.YPosition = y;
    entry.Alignment = alignment;
    entry.Font = font;
}

// Whether a header or footer draws anything: its box, or a line of text.
bool BandDraws(const TBoxCoordinates& box, const std::array<TTextLineRecord, kBandLines>& lines) {
    return box.Boxed || std::any_of(lines.begin(), lines.end(),
                                    [](const TTextLineRecord& line) { return !line.Text.isEmpty(); });
}

} // namespace

// Where a header or footer line of width w (canvas pixels) starts, in the current unit, between the
// box's left and right edges; nothing for an alignment that writes no text.
std::optional<float> TKpLayout::AlignedX(const TBoxCoordinates& box, int alignment, int w) const {
    const long double left = box.XTop;
    const long double right = box.XBottom;
    const long double middle = left + (right - left) / 2.0f;
    switch (alignment) {
    case 0:
        return box.XTop;
    case 1:
        switch (prn_.Measurement) {
        case mtMM:
            return float(middle - PixelsToMMHorizontal(w / 2));
        case mtPixels:
            return float(ext::Difference(TruncToInt(middle), ext::Quotient(w, 2.0L)));
        case mtInches:
            break;
        }
        return float(middle - PixelsToInchesHorizontal(w / 2));
    case 2:
        switch (prn_.Measurement) {
        case mtMM:
            return float(right - PixelsToMMHorizontal(w));
        case mtPixels:
            return float(right - w);
        case mtInches:
            break;
        }
        return float(right - PixelsToInchesHorizontal(w));
    default:
        return std::nullopt;
    }
}

void TKpLayout::DrawBand(const TBoxCoordinates& box) {
    if (!box.Boxed) return;
    if (std::int32_t(box.Shading) > 0)
        DrawBoxShade(box.XTop, box.YTop, box.XBottom, box.YBottom, box.LineWidth, box.Shading);
    else
        DrawBox(box.XTop, box.YTop, box.XBottom, box.YBottom, box.LineWidth);
}

void TKpLayout::WriteBandLines(const TBoxCoordinates& box, const std::array<TTextLineRecord, 10>& lines) {
    for (const TTextLineRecord& entry : lines) {
        if (entry.Text.isEmpty()) continue;
        if (entry.Font) SetFontInfo(*entry.Font);
        if (!Canvas()) return;
        const std::optional<float> x = AlignedX(box, entry.Alignment, Canvas()->TextWidth(entry.Text));
        if (x)
            WriteText(*x, entry.YPosition, entry.Text,
                      entry.Alignment == 1   ? taCenter
                      : entry.Alignment == 2 ? taRight
                                             : taLeft);
    }
}

void TKpLayout::SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                    Word lineWidth, Word shading) {
    if (!state_.Going) return;
    const TColor grey = GreyOf(shading);
    headerBox_ = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, grey, lineWidth};
    Out().HeaderBox(XToInches(xTop), YToInches(yTop), XToInches(xBottom), YToInches(yBottom), boxed,
                    lineWidth, grey);
}

void TKpLayout::SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             TColor shading) {
    if (!state_.Going) return;
    headerBox_ = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, shading, lineWidth};
}

void TKpLayout::SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                    Word lineWidth, Word shading) {
    if (!state_.Going) return;
    const TColor grey = GreyOf(shading);
    footerBox_ = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, grey, lineWidth};
    Out().FooterBox(XToInches(xTop), YToInches(yTop), XToInches(xBottom), YToInches(yBottom), boxed,
                    lineWidth, grey);
}

void TKpLayout::SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             TColor shading) {
    if (!state_.Going) return;
    footerBox_ = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, shading, lineWidth};
}

// Line numbers outside 1..10 are ignored without a message, below the table as above it.
// The font's colour is the canvas's current one.
void TKpLayout::SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment,
                                     const QString& fontName, Word fontSize, TFontStyles fontStyle) {
    if (!state_.Going) return;
    SetHeaderInfo(line, yPosition, text, alignment,
                  TFont{fontName, fontSize, fontStyle, Canvas() ? Canvas()->Font.Color : clBlack});
}

void TKpLayout::SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment,
                              const TFont& font) {
    if (!state_.Going) return;
    TTextLineRecord* entry = LineEntry(header_, line);
    if (!entry) return;
    FillLine(*entry, yPosition, text, alignment, font);
    Out().HeaderLine(line, YToInches(yPosition), text, alignment, font);
}

// The font's colour is the canvas's current one.
void TKpLayout::SetFooterInformation(int line, float yPosition, const QString& text, Word alignment,
                                     const QString& fontName, Word fontSize, TFontStyles fontStyle) {
    if (!state_.Going) return;
    SetFooterInfo(line, yPosition, text, alignment,
                  TFont{fontName, fontSize, fontStyle, Canvas() ? Canvas()->Font.Color : clBlack});
}

void TKpLayout::SetFooterInfo(int line, float yPosition, const QString& text, Word alignment,
                              const TFont& font) {
    if (!state_.Going) return;
    TTextLineRecord* entry = LineEntry(footer_, line);
    if (!entry) return;
    FillLine(*entry, yPosition, text, alignment, font);
    Out().FooterLine(line, YToInches(yPosition), text, alignment, font);
}

void TKpLayout::SetPageNumberInformation(float yPosition, const QString& text, Word alignment,
                                         bool includeTotal, const QString& fontName, Word fontSize,
                                         TFontStyles fontStyle) {
    SetPageNumberInfo(yPosition, text, alignment, includeTotal,
                      TFont{fontName, fontSize, fontStyle, Canvas() ? Canvas()->Font.Color : clBlack});
}

void TKpLayout::SetPageNumberInfo(float yPosition, const QString& text, Word alignment, bool includeTotal,
                                  const TFont& font) {
    if (!state_.Going) return;
    pageNumber_.YPosition = yPosition;
    pageNumber_.Text = StoredText(text);
    pageNumber_.Alignment = alignment;
    pageNumber_.Font = font;
    pageNumber_.ShowTotalPages = includeTotal;
    Out().PageNumberSetting(YToInches(yPosition), text, alignment, includeTotal, font);
}

void TKpLayout::WriteHeader() {
    if (!state_.Going) return;
    const TFurniture furniture(*this, BandDraws(headerBox_, header_));
    DrawBand(headerBox_);
    SaveCurrentFont();
    // A header line placed with a line marker could otherwise page from inside NewPage, which writes
    // the header again: paging stays off while the lines are written, as for the footer.
    const bool paging = prn_.AutomaticPaging;
    prn_.AutomaticPaging = false;
    WriteBandLines(headerBox_, header_);
    RestoreCurrentFont();
    prn_.AutomaticPaging = paging;
}

void TKpLayout::WriteFooter() {
    if (!state_.Going) return;
    const TFurniture furniture(*this, BandDraws(footerBox_, footer_));
    SaveCurrentFont();
    DrawBand(footerBox_);
    const bool paging = prn_.AutomaticPaging;
    prn_.AutomaticPaging = false;
    WriteBandLines(footerBox_, footer_);
    RestoreCurrentFont();
    prn_.AutomaticPaging = paging;
}

void TKpLayout::WritePageNumber() {
    if (!state_.Going || !prn_.PrintPageNumbers || pageNumber_.Text.isEmpty()) return;
    // An alignment that writes no text records nothing either: a page-number marker with no text after
    // it would fail at replay, with a message on every page shown or printed.
    if (pageNumber_.Alignment > 2) return;

    // The text is the caller's: it goes through our own formatter, never printf.
    std::optional<QString> text = FormatPageNumber(pageNumber_.Text, prn_.CurrentPageNumber());
    if (!text) {
        platform_.ShowMessage(
            QCoreApplication::translate("vantrel::PrintObject", "Error in page number formatting."));
        return;
    }
    if (pageNumber_.ShowTotalPages) *text += prn_.PageTotalSeparator + QString::number(prn_.PageCount);

    const TFurniture furniture(*this, true);
    SaveCurrentFont();
    if (pageNumber_.Font) SetFontInfo(*pageNumber_.Font);
    const bool paging = prn_.AutomaticPaging;
    SetAutoPaging(false);

    Out().PageNumberFollows();

    switch (pageNumber_.Alignment) {
    case 0: {
        float x = PixelsToInchesHorizontal(marginLeft_);
        if (CallerUnits() && prn_.Measurement != mtInches)
            x = prn_.Measurement == mtMM ? PixelsToMMHorizontal(marginLeft_) : float(marginLeft_);
        WriteText(x, pageNumber_.YPosition, *text, taLeft);
        break;
    }
    case 1:
        WriteLineCenter(pageNumber_.YPosition, *text);
        break;
    default:
        WriteLineRight(pageNumber_.YPosition, *text);
        break;
    }

    SetAutoPaging(paging);
    RestoreCurrentFont();
}

} // namespace vantrel
