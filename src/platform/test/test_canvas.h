// SPDX-License-Identifier: MIT
// A deterministic canvas for tests: fixed resolution, fixed glyph metrics, and a text log of every draw.
#pragma once

#include <vantrel/platform/canvas.h>

#include <QHash>
#include <QStringList>
#include <memory>

namespace vantrel {

// Shared by a test's canvases and printer, so one log shows the order of everything that happened.
struct TDrawLog {
    QStringList Lines;
    void Add(const QString& line) { Lines.append(line); }
    void Clear() { Lines.clear(); }
};

class TTestCanvas : public TCanvas {
public:
    explicit TTestCanvas(int ppiX = 96, int ppiY = 96, std::shared_ptr<TDrawLog> log = {});

    // Glyph metrics at the canvas's own resolution; they scale with FontPixelsPerInch() / PixelsPerInchY().
    int GlyphWidth = 10;
    int GlyphHeight = 24;
    // Exact widths for particular texts (at the canvas's own resolution), for tests that need one.
    QHash<QString, int> FixedWidths;
    // Printer canvases report these through the printer escapes.
    std::optional<TPointI> Offset;
    std::optional<TPointI> SheetSize;
    // Whether draw calls are written to the log (measuring never is).
    bool Logging = true;

    std::shared_ptr<TDrawLog> Log;

    int PixelsPerInchX() const override { return ppiX_; }
    int PixelsPerInchY() const override { return ppiY_; }
    void SetResolution(int ppiX, int ppiY) {
        ppiX_ = ppiX;
        ppiY_ = ppiY;
    }

    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Polyline(std::span<const TPointI> points) override;
    void Polygon(std::span<const TPointI> points) override;
    void FloodFill(int x, int y, TColor color, TFillStyle style) override;
    void StretchDraw(const TRect& rect, const TGraphic& graphic) override;
    // Structure, links and outline entries are logged like drawing, so a replay can be compared with
    // the run that recorded it.
    void BeginTag(const TStructTag& tag) override;
    void EndTag() override;
    void BeginArtifact(TArtifactKind kind) override;
    void EndArtifact() override;
    bool AddLink(const TRect& area, const QString& url) override;
    void AddBookmark(const QString& title, int level, int y) override;
    std::optional<TPointI> PrintingOffset() const override { return Offset; }
    std::optional<TPointI> PhysicalPageSize() const override { return SheetSize; }

    TPointI PenPos() const { return penPos_; }

private:
    void Emit(const QString& line);
    QString PenText() const;
    QString BrushText() const;
    int ppiX_;
    int ppiY_;
    TPointI penPos_;
};

// A picture of a given kind and size, with no pixels.
class TTestGraphic : public TGraphic {
public:
    TTestGraphic(TGraphicKind kind, int width, int height) : kind_(kind), width_(width), height_(height) {}
    TGraphicKind Kind() const override { return kind_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTestGraphic>(*this); }

private:
    TGraphicKind kind_;
    int width_;
    int height_;
};

QString ColorText(TColor color);

} // namespace vantrel
