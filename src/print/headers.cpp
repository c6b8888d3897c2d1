// SPDX-License-Identifier: MIT
// Headers, footers and page numbers: their settings, and writing them onto the page being finished.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/page_number_format.h>
#include <vantrel/print/print_object.h>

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

Word FontSizeWord(int size) {
    return Word(std::clamp(size, 0, 65535));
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

// Where a header or footer line of width w (canvas pixels) starts, in the current unit, between the
// box's left and right edges; nothing for an alignment that writes no text.
std::optional<float> AlignedX(const TKpPrintObject& prn, const TBoxCoordinates& box, int alignment, int w) {
    const long double left = box.XTop;
    const long double right = box.XBottom;
    const long double middle = left + (right - left) / 2.0f;
    switch (alignment) {
    case 0:
        return box.XTop;
    case 1:
        switch (prn.Measurement) {
        case mtMM:
            return float(middle - prn.PixelsToMMHorizontal(w / 2));
        case mtPixels:
            return float(ext::Difference(TruncToInt(middle), ext::Quotient(w, 2.0L)));
        case mtInches:
            break;
        }
        return float(middle - prn.PixelsToInchesHorizontal(w / 2));
    case 2:
        switch (prn.Measurement) {
        case mtMM:
            return float(right - prn.PixelsToMMHorizontal(w));
        case mtPixels:
            return float(right - w);
        case mtInches:
            break;
        }
        return float(right - prn.PixelsToInchesHorizontal(w));
    default:
        return std::nullopt;
    }
}

void DrawBand(TKpPrintObject& prn, const TBoxCoordinates& box) {
    if (!box.Boxed) return;
    if (std::int32_t(box.Shading) > 0)
        prn.DrawBoxShade(box.XTop, box.YTop, box.XBottom, box.YBottom, box.LineWidth, box.Shading);
    else
        prn.DrawBox(box.XTop, box.YTop, box.XBottom, box.YBottom, box.LineWidth);
}

} // namespace

void TKpPrintObject::WriteBandLines(const TBoxCoordinates& box,
                                    const std::array<TTextLineRecord, 10>& lines) {
    for (const TTextLineRecord& entry : lines) {
        if (entry.Text.isEmpty()) continue;
        if (entry.Font) SetFontInfo(*entry.Font);
        if (!TheCanvas) return;
        const std::optional<float> x =
            AlignedX(*this, box, entry.Alignment, TheCanvas->TextWidth(entry.Text));
        if (x)
            WriteLineAligned(*x, entry.YPosition, entry.Text,
                             entry.Alignment == 1   ? taCenter
                             : entry.Alignment == 2 ? taRight
                                                    : taLeft);
    }
}

void TKpPrintObject::SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                         Word lineWidth, Word shading) {
    if (!State().Going) return;
    const TColor grey = GreyOf(shading);
    HeaderCoordinates = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, grey, lineWidth};
    if (State().Recording() && reportPages_)
        reportPages_->StoreHeaderDim(XToInches(xTop), YToInches(yTop), XToInches(xBottom), YToInches(yBottom),
                                     boxed, lineWidth, grey);
}

void TKpPrintObject::SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                  Word lineWidth, TColor shading) {
    if (!State().Going) return;
    HeaderCoordinates = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, shading, lineWidth};
}

void TKpPrintObject::SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                         Word lineWidth, Word shading) {
    if (!State().Going) return;
    const TColor grey = GreyOf(shading);
    FooterCoordinates = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, grey, lineWidth};
    if (State().Recording() && reportPages_)
        reportPages_->StoreFooterDim(XToInches(xTop), YToInches(yTop), XToInches(xBottom), YToInches(yBottom),
                                     boxed, lineWidth, grey);
}

void TKpPrintObject::SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                  Word lineWidth, TColor shading) {
    if (!State().Going) return;
    FooterCoordinates = TBoxCoordinates{xTop, yTop, xBottom, yBottom, boxed, shading, lineWidth};
}

// Line numbers outside 1..10 are ignored without a message, below the table as above it.
// The font's colour is the canvas's current one.
void TKpPrintObject::SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment,
                                          const QString& fontName, Word fontSize, TFontStyles fontStyle) {
    if (!State().Going) return;
    SetHeaderInfo(line, yPosition, text, alignment,
                  TFont{fontName, fontSize, fontStyle, TheCanvas ? TheCanvas->Font.Color : clBlack});
}

void TKpPrintObject::SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment,
                                   const TFont& font) {
    if (!State().Going) return;
    TTextLineRecord* entry = LineEntry(Header, line);
    if (!entry) return;
    FillLine(*entry, yPosition, text, alignment, font);
    if (State().Recording() && reportPages_)
        reportPages_->StoreHeaderInf(line, YToInches(yPosition), text, alignment, font.Name,
                                     FontSizeWord(font.Size), font.Style, font.Color);
}

// The font's colour is the canvas's current one.
void TKpPrintObject::SetFooterInformation(int line, float yPosition, const QString& text, Word alignment,
                                          const QString& fontName, Word fontSize, TFontStyles fontStyle) {
    if (!State().Going) return;
    SetFooterInfo(line, yPosition, text, alignment,
                  TFont{fontName, fontSize, fontStyle, TheCanvas ? TheCanvas->Font.Color : clBlack});
}

void TKpPrintObject::SetFooterInfo(int line, float yPosition, const QString& text, Word alignment,
                                   const TFont& font) {
    if (!State().Going) return;
    TTextLineRecord* entry = LineEntry(Footer, line);
    if (!entry) return;
    FillLine(*entry, yPosition, text, alignment, font);
    if (State().Recording() && reportPages_)
        reportPages_->StoreFooterInf(line, YToInches(yPosition), text, alignment, font.Name,
                                     FontSizeWord(font.Size), font.Style, font.Color);
}

void TKpPrintObject::SetPageNumberInformation(float yPosition, const QString& text, Word alignment,
                                              bool includeTotal, const QString& fontName, Word fontSize,
                                              TFontStyles fontStyle) {
    SetPageNumberInfo(yPosition, text, alignment, includeTotal,
                      TFont{fontName, fontSize, fontStyle, TheCanvas ? TheCanvas->Font.Color : clBlack});
}

void TKpPrintObject::SetPageNumberInfo(float yPosition, const QString& text, Word alignment,
                                       bool includeTotal, const TFont& font) {
    if (!State().Going) return;
    PageNumber.YPosition = yPosition;
    PageNumber.Text = StoredText(text);
    PageNumber.Alignment = alignment;
    PageNumber.Font = font;
    PageNumber.ShowTotalPages = includeTotal;
    if (State().Recording() && reportPages_)
        reportPages_->StorePageNumber(YToInches(yPosition), text, alignment, includeTotal, font.Name,
                                      FontSizeWord(font.Size), font.Style, font.Color);
}

void TKpPrintObject::WriteHeader() {
    if (!State().Going) return;
    DrawBand(*this, HeaderCoordinates);
    SaveCurrentFont();
    // A header line placed with a line marker could otherwise page from inside NewPage, which writes
    // the header again: paging stays off while the lines are written, as for the footer.
    const bool paging = AutomaticPaging;
    AutomaticPaging = false;
    WriteBandLines(HeaderCoordinates, Header);
    RestoreCurrentFont();
    AutomaticPaging = paging;
}

void TKpPrintObject::WriteFooter() {
    if (!State().Going) return;
    SaveCurrentFont();
    DrawBand(*this, FooterCoordinates);
    const bool paging = AutomaticPaging;
    AutomaticPaging = false;
    WriteBandLines(FooterCoordinates, Footer);
    RestoreCurrentFont();
    AutomaticPaging = paging;
}

void TKpPrintObject::WritePageNumber() {
    if (!State().Going || !PrintPageNumbers || PageNumber.Text.isEmpty()) return;
    // An alignment that writes no text records nothing either: a page-number marker with no text after
    // it would fail at replay, with a message on every page shown or printed.
    if (PageNumber.Alignment > 2) return;

    // The text is the caller's: it goes through our own formatter, never printf.
    std::optional<QString> text = FormatPageNumber(PageNumber.Text, CurrentPageNumber());
    if (!text) {
        platform_.ShowMessage(
            QCoreApplication::translate("vantrel::PrintObject", "Error in page number formatting."));
        return;
    }
    if (PageNumber.ShowTotalPages) *text += QStringLiteral(" of ") + QString::number(PageCount);

    SaveCurrentFont();
    if (PageNumber.Font) SetFontInfo(*PageNumber.Font);
    const bool paging = AutomaticPaging;
    SetAutoPaging(false);

    if (State().Recording() && reportPages_) reportPages_->StoreGeneral(commWritePage);

    switch (PageNumber.Alignment) {
    case 0: {
        float x = PixelsToInchesHorizontal(LeftMargin);
        if ((State().Recording() || State().OnCallerCanvas()) && Measurement != mtInches)
            x = Measurement == mtMM ? PixelsToMMHorizontal(LeftMargin) : float(LeftMargin);
        WriteLine(x, PageNumber.YPosition, *text);
        break;
    }
    case 1:
        WriteLineCenter(PageNumber.YPosition, *text);
        break;
    default:
        WriteLineRight(PageNumber.YPosition, *text);
        break;
    }

    SetAutoPaging(paging);
    RestoreCurrentFont();
}

} // namespace vantrel
