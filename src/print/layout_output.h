// SPDX-License-Identifier: MIT
// Where the layout engine's work goes: the recorder (a recorded run: every call becomes commands of the
// page store) or a canvas (a run drawn straight onto the caller's canvas, and the replay of recorded
// pages). The engine keeps the canvas's font, pen and brush itself, since it measures with them; it tells
// its output of every change and hands it every drawing.
#pragma once

#include <vantrel/pages/commands.h>
#include <vantrel/platform/canvas.h>
#include <vantrel/platform/picture.h>
#include <vantrel/platform/tagging.h>

#include <QString>
#include <cstdint>
#include <span>

namespace vantrel {

// One line of text, placed: where it stands on the page (inches) and on the device (pixels, gutters
// taken off), with what a recorder keeps of it.
struct TTextOut {
    float X = 0;         // the left end as the caller placed it, inches (or a marker)
    float Y = 0;         // the line's top, inches
    TPointI Device;      // the left end and top on the canvas, pixels
    const QString& Text; // the characters
    TColor Brush = 0;    // the colour behind the text
    TTextAlign Align = taLeft;
    int WidthPixels = 0;           // the text's width on the canvas, pixels
    long double PixelsPerInch = 0; // the canvas's pixels per inch at the current scale
    MeasureType CallerUnit = mtInches;
};

// A straight line: its ends in inches (recorded) and on the device, and its pen width on the canvas.
struct TLineOut {
    float X1, Y1, X2, Y2;
    std::uint16_t Width; // pixels of the printer, as the caller gave it
    TPointI From, To;
    int PenWidth; // Width on the current canvas
};

// A shape's point: in pixels of the recording canvas (recorded) and on the device.
struct TShapePoint {
    float X, Y;
    TPointI Device;
};

// A clickable area: in inches (recorded) and on the device, and the address.
struct TLinkOut {
    float X, Y, Width, Height;
    TRect Device;
    const QString& Url;
};

// An outline entry: the line it leads to in inches (recorded) and on the device.
struct TBookmarkOut {
    const QString& Title;
    int Level;
    float Y;
    int DeviceY;
};

class TKpLayoutOutput {
public:
    virtual ~TKpLayoutOutput() = default;

    // --- Settings of the run. The engine has already taken them; a recorder keeps them.
    virtual void AutoPaging(bool on) = 0;
    virtual void Measure(MeasureType unit) = 0;
    virtual void Margins(float top, float bottom, float left, float right) = 0;
    virtual void DetailArea(float top, float bottom) = 0;
    virtual void LineTop(float y) = 0;
    virtual void TopOfPage() = 0;
    virtual void SaveY() = 0;
    virtual void RestoreY() = 0;
    virtual void Tab(float inches) = 0;
    virtual void Font(const QString& name, std::uint16_t size, TFontStyles style, TColor color) = 0;
    virtual void FontColor(TColor color) = 0;
    virtual void Column(std::uint16_t number, float x, float length) = 0;
    virtual void HeaderBox(float x1, float y1, float x2, float y2, bool boxed, std::uint16_t width,
                           TColor shading) = 0;
    virtual void FooterBox(float x1, float y1, float x2, float y2, bool boxed, std::uint16_t width,
                           TColor shading) = 0;
    virtual void HeaderLine(int line, float y, const QString& text, std::uint16_t alignment,
                            const TFont& font) = 0;
    virtual void FooterLine(int line, float y, const QString& text, std::uint16_t alignment,
                            const TFont& font) = 0;
    virtual void PageNumberSetting(float y, const QString& text, std::uint16_t alignment, bool total,
                                   const TFont& font) = 0;
    virtual void LineWidth(std::uint16_t width) = 0;
    // A pen width in pixels of the canvas; a recorder may refuse one it cannot keep (it throws before
    // anything is kept or changed).
    virtual void PenWidth(int width) = 0;
    virtual void BrushColor(TColor color) = 0;
    virtual void BrushStyle(TBrushStyle style) = 0;
    virtual void PenColor(TColor color) = 0;
    virtual void PenStyle(TPenStyle style) = 0;
    virtual void PenMode(TPenMode mode) = 0;

    // --- Lines and pages.
    // NewPage: a recorder opens the store's next page (true); a canvas has no pages of its own (false).
    virtual bool NextPage() = 0;
    // One line down, within the page.
    virtual void NextLine() = 0;
    // The page is full and automatic paging is on: a recorded run goes on on a new page; a canvas has
    // no next page, so its drawing goes on where it is.
    virtual void PageBreak() = 0;
    // A text placed by its caller (centred or right-aligned) takes no tab: the tab is off from here
    // until TextPlacedEnds.
    virtual void TextPlacedBegins() = 0;
    virtual void TextPlacedEnds(float tab) = 0;
    // The page number's text follows.
    virtual void PageNumberFollows() = 0;

    // --- Drawing.
    virtual void Text(TCanvas& canvas, const TTextOut& text) = 0;
    virtual void Line(TCanvas* canvas, const TLineOut& line) = 0;
    // A picture at (x, y), w wide and h high, inches or -1 (centred, natural size).
    virtual void Picture(float x, float y, float w, float h, const TImage& picture) = 0;
    // Shapes: values recorded in pixels of the recording canvas, and device pixels of the current one.
    virtual void MoveTo(TCanvas& canvas, const TShapePoint& p) = 0;
    virtual void LineTo(TCanvas& canvas, const TShapePoint& p) = 0;
    virtual void Ellipse(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) = 0;
    virtual void FillRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) = 0;
    virtual void FrameRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) = 0;
    virtual void FloodFill(TCanvas& canvas, const TShapePoint& p, TColor color, TFillStyle style) = 0;
    virtual void Arc(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
                     const TShapePoint& d) = 0;
    virtual void Pie(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
                     const TShapePoint& d) = 0;
    // Refuses (throws) a polyline or polygon of more values than this output keeps, before anything of
    // it is kept or drawn.
    virtual void CheckPolyValues(std::size_t values, const char* operation) const = 0;
    // Values X0, Y0, X1, Y1, ... (recorded), and the device points they make.
    virtual void PolyLine(TCanvas& canvas, std::span<const float> values,
                          std::span<const TPointI> points) = 0;
    virtual void Polygon(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) = 0;

    // --- Links, outline entries and the structure of tagged output (the engine tells only runs that
    // asked for tagged output of the structure).
    virtual void Link(TCanvas* canvas, const TLinkOut& link) = 0;
    virtual void Bookmark(TCanvas* canvas, const TBookmarkOut& bookmark) = 0;
    virtual void BeginTag(TCanvas* canvas, const TStructTag& tag) = 0;
    virtual void EndTag(TCanvas* canvas) = 0;
    virtual void BeginArtifact(TCanvas* canvas, TArtifactKind kind) = 0;
    virtual void EndArtifact(TCanvas* canvas) = 0;
};

} // namespace vantrel
