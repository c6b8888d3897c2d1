// SPDX-License-Identifier: MIT
// The recorder: the one place that decides what each call of a recorded run keeps in the page store.
// It is the layout engine's output while the run records.
#pragma once

#include "print/canvas_output.h"
#include "print/layout_output.h"
#include "print/run_state.h"

#include <memory>

namespace vantrel {

class TKpPages;
class TKpPrintObject;

// Each override stores a command only while the run has a page store. The drawing calls (lines,
// moves, shapes, polylines, polygons) also draw through the drawing output whether or not a store
// exists; text and pictures are only stored.
class TKpRecorder final : public TKpLayoutOutput {
public:
    // Records into the run's page store (set at Start), pages the run `prn` when a page is full, and
    // draws lines and shapes on the page being recorded through `drawing`.
    TKpRecorder(TKpPrintObject& prn, const TRunState& state, const std::unique_ptr<TKpPages>& pages,
                TKpCanvasOutput& drawing)
        : prn_(prn), state_(state), pages_(pages), drawing_(drawing) {}
    // Opens the store's next page; the page before is finished.
    void NewPage();
    // Opens the store's next page when one exists, and returns true either way.
    bool NextPage() override;

    void AutoPaging(bool on) override;
    void Measure(MeasureType unit) override;
    void Margins(float top, float bottom, float left, float right) override;
    void DetailArea(float top, float bottom) override;
    void LineTop(float y) override;
    void TopOfPage() override;
    void SaveY() override;
    void RestoreY() override;
    void Tab(float inches) override;
    void Font(const QString& name, std::uint16_t size, TFontStyles style, TColor color) override;
    void FontColor(TColor color) override;
    void Column(std::uint16_t number, float x, float length) override;
    void HeaderBox(float x1, float y1, float x2, float y2, bool boxed, std::uint16_t width,
                   TColor shading) override;
    void FooterBox(float x1, float y1, float x2, float y2, bool boxed, std::uint16_t width,
                   TColor shading) override;
    void HeaderLine(int line, float y, const QString& text, std::uint16_t alignment,
                    const TFont& font) override;
    void FooterLine(int line, float y, const QString& text, std::uint16_t alignment,
                    const TFont& font) override;
    void PageNumberSetting(float y, const QString& text, std::uint16_t alignment, bool total,
                           const TFont& font) override;
    void LineWidth(std::uint16_t width) override;
    // Throws out_of_range for a width outside 0 to 65535, but only when a store exists. The width
    // is stored as a line width.
    void PenWidth(int width) override;
    void BrushColor(TColor color) override;
    void BrushStyle(TBrushStyle style) override;
    void PenColor(TColor color) override;
    void PenStyle(TPenStyle style) override;
    void PenMode(TPenMode mode) override;

    void NextLine() override;
    // Stores nothing itself: it hands the break to the print object's NewPage.
    void PageBreak() override;
    void TextPlacedBegins() override;
    void TextPlacedEnds(float tab) override;
    void PageNumberFollows() override;

    // Records, in order: the unit as inches, the line top (only while the run is going), the
    // caller's unit, then the text. For a centred or right-aligned text, the anchor is X plus half
    // or all of its width in inches. For example, X = 1 with 192 pixels at 96 per inch is 2 inches
    // wide, giving an anchor of 2 (centred) or 3 (right). A non-finite anchor is stored as
    // left-aligned with anchor 0.
    void Text(TCanvas& canvas, const TTextOut& text) override;
    void Line(TCanvas* canvas, const TLineOut& line) override;
    void Picture(float x, float y, float w, float h, const TImage& picture) override;
    void MoveTo(TCanvas& canvas, const TShapePoint& p) override;
    void LineTo(TCanvas& canvas, const TShapePoint& p) override;
    void Ellipse(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) override;
    void FillRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) override;
    void FrameRect(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b) override;
    void FloodFill(TCanvas& canvas, const TShapePoint& p, TColor color, TFillStyle style) override;
    void Arc(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
             const TShapePoint& d) override;
    void Pie(TCanvas& canvas, const TShapePoint& a, const TShapePoint& b, const TShapePoint& c,
             const TShapePoint& d) override;
    // Throws only when a store exists and there are more values than one TKpPolygon holds.
    void CheckPolyValues(std::size_t values, const char* operation) const override;
    void PolyLine(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) override;
    void Polygon(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) override;

    // Stored for replay only; nothing is drawn here.
    void Link(TCanvas* canvas, const TLinkOut& link) override;
    void Bookmark(TCanvas* canvas, const TBookmarkOut& bookmark) override;
    void BeginTag(TCanvas* canvas, const TStructTag& tag) override;
    void EndTag(TCanvas* canvas) override;
    void BeginArtifact(TCanvas* canvas, TArtifactKind kind) override;
    void EndArtifact(TCanvas* canvas) override;

private:
    // PageBreak calls this object's NewPage.
    TKpPrintObject& prn_;
    // Only Going is read, by Text.
    const TRunState& state_;
    // A reference to the run's own pointer, so the recorder sees the store created at Start and
    // its later release without owning it.
    const std::unique_ptr<TKpPages>& pages_;
    TKpCanvasOutput& drawing_;
};

} // namespace vantrel
