// SPDX-License-Identifier: MIT
// The recorder: what a recorded run keeps of each call, in the page store's commands.
#include "print/recorder.h"
#include "print/arith.h"
#include <vantrel/pages/pages.h>
#include <vantrel/print/print_object.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vantrel {

namespace {
// Values one recorded polyline or polygon holds.
constexpr std::size_t MaxRecordedValues = std::size_t(TKpPolygon::Capacity);

std::uint16_t FontSizeWord(int size) {
    return std::uint16_t(std::clamp(size, 0, 65535));
}
} // namespace

void TKpRecorder::NewPage() {
    if (pages_) pages_->NewPage();
}

bool TKpRecorder::NextPage() {
    NewPage();
    return true;
}

void TKpRecorder::AutoPaging(bool on) {
    if (pages_) pages_->StoreGeneral(on ? commAutoPageTrue : commAutoPageFalse);
}
void TKpRecorder::Measure(MeasureType unit) {
    if (pages_) pages_->StoreMeasure(int(unit));
}
void TKpRecorder::Margins(float top, float bottom, float left, float right) {
    if (pages_) pages_->StoreMargins(top, bottom, left, right);
}
void TKpRecorder::DetailArea(float top, float bottom) {
    if (pages_) pages_->StoreDetailArea(top, bottom);
}
void TKpRecorder::LineTop(float y) {
    if (pages_) pages_->StoreSetY(y);
}
void TKpRecorder::TopOfPage() {
    if (pages_) pages_->StoreGeneral(commTopOfPage);
}
void TKpRecorder::SaveY() {
    if (pages_) pages_->StoreGeneral(commSaveY);
}
void TKpRecorder::RestoreY() {
    if (pages_) pages_->StoreGeneral(commRestoreY);
}
void TKpRecorder::Tab(float inches) {
    if (pages_) pages_->StoreTab(inches);
}
void TKpRecorder::Font(const QString& name, std::uint16_t size, TFontStyles style, TColor color) {
    if (pages_) pages_->StoreFontChange(name, size, style, color);
}
void TKpRecorder::FontColor(TColor color) {
    if (pages_) pages_->StoreFColor(color);
}
void TKpRecorder::Column(std::uint16_t number, float x, float length) {
    if (pages_) pages_->StoreColumn(number, x, length);
}
void TKpRecorder::HeaderBox(float x1, float y1, float x2, float y2, bool boxed, std::uint16_t width,
                            TColor shading) {
    if (pages_) pages_->StoreHeaderDim(x1, y1, x2, y2, boxed, width, shading);
}
void TKpRecorder::FooterBox(float x1, float y1, float x2, float y2, bool boxed, std::uint16_t width,
                            TColor shading) {
    if (pages_) pages_->StoreFooterDim(x1, y1, x2, y2, boxed, width, shading);
}
void TKpRecorder::HeaderLine(int line, float y, const QString& text, std::uint16_t alignment,
                             const TFont& font) {
    if (pages_)
        pages_->StoreHeaderInf(line, y, text, alignment, font.Name, FontSizeWord(font.Size), font.Style,
                               font.Color);
}
void TKpRecorder::FooterLine(int line, float y, const QString& text, std::uint16_t alignment,
                             const TFont& font) {
    if (pages_)
        pages_->StoreFooterInf(line, y, text, alignment, font.Name, FontSizeWord(font.Size), font.Style,
                               font.Color);
}
void TKpRecorder::PageNumberSetting(float y, const QString& text, std::uint16_t alignment, bool total,
                                    const TFont& font) {
    if (pages_)
        pages_->StorePageNumber(y, text, alignment, total, font.Name, FontSizeWord(font.Size), font.Style,
                                font.Color);
}
void TKpRecorder::LineWidth(std::uint16_t width) {
    if (pages_) pages_->StoreLineWidth(width);
}
// Kept as a line width, which replay rescales for its canvas.
void TKpRecorder::PenWidth(int width) {
    if (!pages_) return;
    if (width < 0 || width > 65535)
        throw std::out_of_range("SetPenWidth: a recorded width must be 0 to 65535, " + std::to_string(width) +
                                " given");
    pages_->StoreLineWidth(std::uint16_t(width));
}
void TKpRecorder::BrushColor(TColor color) {
    if (pages_) pages_->StoreBColor(color);
}
void TKpRecorder::BrushStyle(TBrushStyle style) {
    if (pages_) pages_->StoreBStyle(style);
}
void TKpRecorder::PenColor(TColor color) {
    if (pages_) pages_->StorePColor(color);
}
void TKpRecorder::PenStyle(TPenStyle style) {
    if (pages_) pages_->StorePStyle(style);
}
void TKpRecorder::PenMode(TPenMode mode) {
    if (pages_) pages_->StorePMode(mode);
}

void TKpRecorder::NextLine() {
    if (pages_) pages_->StoreGeneral(commNewLine);
}

void TKpRecorder::PageBreak() {
    prn_.NewPage();
}

// A text its caller placed is drawn where it was placed, with no tab added: the tab is recorded as 0
// before it and as it was after it, so replay adds none either.
void TKpRecorder::TextPlacedBegins() {
    Tab(0);
}
void TKpRecorder::TextPlacedEnds(float tab) {
    Tab(tab);
}

// The page number's text was written with the page count known so far; replay recognises the commands
// that follow this one as the page number and writes the real number and final count instead.
void TKpRecorder::PageNumberFollows() {
    if (pages_) pages_->StoreGeneral(commWritePage);
}

// A text is recorded with the line it stands on, in inches, followed by the caller's unit again, so
// that replay, which reads the commands in order, finds the line and the unit as they were.
void TKpRecorder::Text(TCanvas&, const TTextOut& text) {
    Measure(mtInches);
    // A page handler may have cancelled the run while this text paged: its line is not set then.
    if (state_.Going) LineTop(text.Y);
    Measure(text.CallerUnit);
    if (!pages_) return;
    // A centred or right-aligned text keeps where its centre or right end stands here.
    TTextAlign recordedAlign = taLeft;
    float anchor = 0;
    const long double perInch = text.PixelsPerInch;
    if (text.Align != taLeft && text.X >= 0 && perInch > 0) {
        const long double width = ext::Quotient(text.WidthPixels, perInch);
        anchor = float(ext::Sum(text.X, text.Align == taCenter ? width / 2 : width));
        if (std::isfinite(anchor)) recordedAlign = text.Align;
    }
    pages_->StoreText(text.X, text.Y, text.Text, text.Brush, recordedAlign,
                      recordedAlign == taLeft ? 0.0f : anchor);
}

// Lines and shapes are drawn on the page being recorded as well.
void TKpRecorder::Line(TCanvas* canvas, const TLineOut& line) {
    if (pages_) pages_->StoreLine(line.X1, line.Y1, line.X2, line.Y2, line.Width);
    drawing_.Line(canvas, line);
}

// The command keeps its own copy of the picture; the width goes third, the height fourth.
void TKpRecorder::Picture(float x, float y, float w, float h, const TImage& picture) {
    if (pages_) pages_->StoreGraphic(x, y, w, h, picture);
}

void TKpRecorder::MoveTo(TCanvas& canvas, const TShapePoint& p) {
    if (pages_) pages_->StoreMoveTo(p.X, p.Y);
    drawing_.MoveTo(canvas, p);
}
void TKpRecorder::LineTo(TCanvas& canvas, const TShapePoint& p) {
    if (pages_) pages_->StoreLineTo(p.X, p.Y);
    drawing_.LineTo(canvas, p);
}
void TKpRecorder::Ellipse(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) {
    if (pages_) pages_->StoreEllipse(a.X, a.Y, b.X, b.Y);
    drawing_.Ellipse(canvas, a, b);
}
void TKpRecorder::FillRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) {
    if (pages_) pages_->StoreFillRect(a.X, a.Y, b.X, b.Y);
    drawing_.FillRect(canvas, a, b);
}
void TKpRecorder::FrameRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) {
    if (pages_) pages_->StoreFrameRect(a.X, a.Y, b.X, b.Y);
    drawing_.FrameRect(canvas, a, b);
}
void TKpRecorder::FloodFill(TCanvas& canvas, const TShapePoint& p, TColor color, TFillStyle style) {
    if (pages_) pages_->StoreFloodFill(p.X, p.Y, color, style);
    drawing_.FloodFill(canvas, p, color, style);
}
void TKpRecorder::Arc(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
                      const TShapePoint& d) {
    if (pages_) pages_->StoreArc(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
    drawing_.Arc(canvas, a, b, c, d);
}
void TKpRecorder::Pie(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
                      const TShapePoint& d) {
    if (pages_) pages_->StorePie(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
    drawing_.Pie(canvas, a, b, c, d);
}

void TKpRecorder::CheckPolyValues(std::size_t values, const char* operation) const {
    if (pages_ && values > MaxRecordedValues)
        throw std::out_of_range(std::string(operation) +
                                ": at most 100 values (50 points) can be recorded, " +
                                std::to_string(values) + " given");
}
void TKpRecorder::PolyLine(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) {
    if (pages_) pages_->StorePolyLine(values);
    drawing_.PolyLine(canvas, values, points);
}
void TKpRecorder::Polygon(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) {
    if (pages_) pages_->StorePolygon(values);
    drawing_.Polygon(canvas, values, points);
}

// Links, outline entries and structure are kept for replay only: the page being recorded has no use
// for them.
void TKpRecorder::Link(TCanvas*, const TLinkOut& link) {
    if (pages_) pages_->StoreLink(link.X, link.Y, link.Width, link.Height, link.Url);
}
void TKpRecorder::Bookmark(TCanvas*, const TBookmarkOut& bookmark) {
    if (pages_) pages_->StoreBookmark(bookmark.Title, bookmark.Level, bookmark.Y);
}
void TKpRecorder::BeginTag(TCanvas*, const TStructTag& tag) {
    if (pages_) pages_->StoreBeginTag(tag);
}
void TKpRecorder::EndTag(TCanvas*) {
    if (pages_) pages_->StoreGeneral(commEndTag);
}
void TKpRecorder::BeginArtifact(TCanvas*, TArtifactKind kind) {
    if (pages_) pages_->StoreBeginArtifact(kind);
}
void TKpRecorder::EndArtifact(TCanvas*) {
    if (pages_) pages_->StoreGeneral(commEndArtifact);
}

} // namespace vantrel
