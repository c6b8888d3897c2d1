// SPDX-License-Identifier: MIT
/// @file
/// The drawing surface every print operation goes through: resolution, font, pen, brush, text measure
/// and output, shapes and pictures. Backends: a QPainter one and a logging test one.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/picture.h>
#include <vantrel/platform/tagging.h>
#include <vantrel/platform/types.h>

#include <functional>
#include <optional>
#include <span>

namespace vantrel {

/// A drawing surface in device pixels, origin at the top-left corner, X to the right and Y down.
class VANTREL_EXPORT TCanvas {
public:
    virtual ~TCanvas() = default;

    /// Drawing state. Backends read it at each draw call, so callers set it as plain fields.
    ///@{
    TFont Font;
    TPen Pen;
    TBrush Brush;
    ///@}

    /// Pixels per inch of the device, across and down.
    ///@{
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    ///@}
    /// Resolution from which a font's point size becomes a pixel height. Follows the device unless set
    /// (the preview sets it to scale text with the zoom).
    virtual int FontPixelsPerInch() const { return fontPpi_ ? fontPpi_ : PixelsPerInchY(); }
    /// Sets the resolution FontPixelsPerInch() reports; 0 follows the device again.
    void SetFontPixelsPerInch(int ppi) { fontPpi_ = ppi; }

    /// The width of `text` in the current font, in pixels.
    virtual int TextWidth(const QString& text) = 0;
    /// The height of a line of the current font, in pixels (the same for every text).
    virtual int TextHeight(const QString& text) = 0;
    /// Draws text with its top-left corner at (x, y); fills the text's cell with the brush when the
    /// brush style is solid, leaves the background alone when it is clear.
    virtual void TextOut(int x, int y, const QString& text) = 0;

    /// Moves the pen to (x, y) without drawing.
    virtual void MoveTo(int x, int y) = 0;
    /// Draws a line with the pen from its position to (x, y), which becomes its position.
    virtual void LineTo(int x, int y) = 0;
    virtual void FillRect(const TRect& rect) = 0;  ///< with the brush
    virtual void FrameRect(const TRect& rect) = 0; ///< a one-pixel border with the brush colour
    /// The ellipse inside the box (x1, y1)-(x2, y2): outlined with the pen, filled with the brush.
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    /// Part of the outline of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise from the ray
    /// from its centre towards (x3, y3) to the ray towards (x4, y4).
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    /// As Arc(), closed by the two radii and filled with the brush.
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    /// Lines with the pen joining the points in order.
    virtual void Polyline(std::span<const TPointI> points) = 0;
    /// The closed shape through the points: outlined with the pen, filled (even-odd) with the brush.
    virtual void Polygon(std::span<const TPointI> points) = 0;
    /// Fills with the brush from (x, y): the surface of `color`, or up to a border of `color` (`style`).
    /// Only canvases whose pixels can be read back fill; others do nothing.
    virtual void FloodFill(int x, int y, TColor color, TFillStyle style) = 0;
    /// Draws the graphic scaled into `rect`.
    virtual void StretchDraw(const TRect& rect, const TGraphic& graphic) = 0;

    /// Printer canvases only: offset of the printable area from the sheet's corner, and the sheet size,
    /// in device pixels. Other canvases report nothing.
    ///@{
    virtual std::optional<TPointI> PrintingOffset() const { return std::nullopt; }
    virtual std::optional<TPointI> PhysicalPageSize() const { return std::nullopt; }
    ///@}

    /// Logical structure, for outputs that keep it (the PDF writer's, when tagged output is asked for);
    /// other canvases ignore it. What is drawn between BeginTag and the matching EndTag belongs to that
    /// structure element; elements nest, and their order is the reading order. What is drawn between
    /// BeginArtifact and EndArtifact is page furniture that readers skip. An End that does not match
    /// the innermost Begin (an EndTag inside an artifact, an End with nothing open) is ignored.
    /// Elements open at a page's end go on on the next page (a table over pages stays one table); those
    /// open at the document's end are closed then. What is drawn outside any element that holds
    /// content (with nothing open, or directly in a Document, Table or TR element) is an artifact, so
    /// that nothing unlabelled is read among the document's text.
    ///@{
    virtual void BeginTag(const TStructTag& /*tag*/) {}
    virtual void EndTag() {}
    virtual void BeginArtifact(TArtifactKind /*kind*/) {}
    virtual void EndArtifact() {}
    ///@}
    /// Makes the area a link to the address, on outputs that have links (the PDF writer's); true when a
    /// link was made. Addresses SafeLinkUrl() refuses, and areas off the page, make none. Inside an open
    /// Link element the area belongs to it; elsewhere it gets a Link element of its own.
    virtual bool AddLink(const TRect& /*area*/, const QString& /*url*/) { return false; }
    /// Adds an outline entry leading to this height (device pixels) of the page being drawn, on outputs
    /// that have outlines (the PDF writer's). Entries keep their order; one nests under the nearest
    /// entry before it of a lower level (levels below 0 are 0).
    virtual void AddBookmark(const QString& /*title*/, int /*level*/, int /*y*/) {}

    /// Room left in the page being drawn for drawing done when all the job's pages are drawn: what
    /// DrawInRoom() draws appears on that page, in this place among its drawing, under the drawing state
    /// (font, pen, brush, colours, marked content) the canvas has now, and changes nothing drawn after
    /// it. A text whose value is only known at the end (a page count) is written so. Outputs that can
    /// (the PDF writer's) say so by CanLeaveRoom(); on others LeaveRoom() is -1. A room is drawn in once,
    /// before the job ends; an aborted job drops its rooms.
    ///@{
    virtual bool CanLeaveRoom() const { return false; }
    virtual int LeaveRoom() { return -1; }
    virtual bool DrawInRoom(int /*room*/, const std::function<void()>& /*draw*/) { return false; }
    ///@}

private:
    int fontPpi_ = 0;
};

} // namespace vantrel
