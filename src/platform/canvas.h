/// @file
/// The drawing surface every print operation goes through: resolution, font, pen, brush, text measure
/// and output, shapes and pictures. Backends: a QPainter one and a logging test one.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/picture.h>
#include <vantrel/platform/types.h>

#include <optional>
#include <span>

namespace vantrel {

class VANTREL_EXPORT TCanvas {
public:
    virtual ~TCanvas() = default;

    /// Drawing state. Backends read it at each draw call, so callers set it as plain fields.
    TFont Font;
    TPen Pen;
    TBrush Brush;

    /// Pixels per inch of the device, across and down.
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    /// Resolution from which a font's point size becomes a pixel height. Follows the device unless set
    /// (the preview sets it to scale text with the zoom).
    virtual int FontPixelsPerInch() const { return fontPpi_ ? fontPpi_ : PixelsPerInchY(); }
    void SetFontPixelsPerInch(int ppi) { fontPpi_ = ppi; }

    virtual int TextWidth(const QString& text) = 0;
    virtual int TextHeight(const QString& text) = 0;
    /// Draws text with its top-left corner at (x, y); fills the text's cell with the brush when the
    /// brush style is solid, leaves the background alone when it is clear.
    virtual void TextOut(int x, int y, const QString& text) = 0;

    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void FillRect(const TRect& rect) = 0;  ///< with the brush
    virtual void FrameRect(const TRect& rect) = 0; ///< a one-pixel border with the brush colour
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Polyline(std::span<const TPointI> points) = 0;
    virtual void Polygon(std::span<const TPointI> points) = 0;
    virtual void FloodFill(int x, int y, TColor color, TFillStyle style) = 0;
    virtual void StretchDraw(const TRect& rect, const TGraphic& graphic) = 0;

    /// Printer canvases only: offset of the printable area from the sheet's corner, and the sheet size,
    /// in device pixels. Other canvases report nothing.
    virtual std::optional<TPointI> PrintingOffset() const { return std::nullopt; }
    virtual std::optional<TPointI> PhysicalPageSize() const { return std::nullopt; }

private:
    int fontPpi_ = 0;
};

} // namespace vantrel
