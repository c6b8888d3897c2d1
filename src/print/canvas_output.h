// SPDX-License-Identifier: MIT
// The canvas output: the layout engine's drawing goes straight onto the current canvas. It serves a run
// drawn on the caller's canvas, the replay of recorded pages, and calls made while a run's pages are
// shown or printed. Settings need nothing more: the engine has taken them already.
#pragma once

#include "print/layout_output.h"

namespace vantrel {

class TKpLayout;

// Implements every hook of the layout output. The setting, measuring and paging hooks are empty
// because the engine has applied them itself, and the drawing hooks pass the engine's device
// coordinates straight to the canvas's matching call.
class TKpCanvasOutput final : public TKpLayoutOutput {
public:
    // The layout is not owned; until it is set, Picture draws nothing.
    void SetLayout(TKpLayout* layout) { layout_ = layout; }

    // Each of these takes its value and keeps nothing, so drawing through this output changes no
    // stored setting.
    void AutoPaging(bool) override {}
    void Measure(MeasureType) override {}
    void Margins(float, float, float, float) override {}
    void DetailArea(float, float) override {}
    void LineTop(float) override {}
    void TopOfPage() override {}
    void SaveY() override {}
    void RestoreY() override {}
    void Tab(float) override {}
    void Font(const QString&, std::uint16_t, TFontStyles, TColor) override {}
    void FontColor(TColor) override {}
    void Column(std::uint16_t, float, float) override {}
    void HeaderBox(float, float, float, float, bool, std::uint16_t, TColor) override {}
    void FooterBox(float, float, float, float, bool, std::uint16_t, TColor) override {}
    void HeaderLine(int, float, const QString&, std::uint16_t, const TFont&) override {}
    void FooterLine(int, float, const QString&, std::uint16_t, const TFont&) override {}
    void PageNumberSetting(float, const QString&, std::uint16_t, bool, const TFont&) override {}
    void LineWidth(std::uint16_t) override {}
    void PenWidth(int) override {}
    void BrushColor(TColor) override {}
    void BrushStyle(TBrushStyle) override {}
    void PenColor(TColor) override {}
    void PenStyle(TPenStyle) override {}
    void PenMode(TPenMode) override {}

    // No paging happens here: NextPage answers false, and the other markers do nothing.
    bool NextPage() override { return false; }
    void NextLine() override {}
    void PageBreak() override {}
    void TextPlacedBegins() override {}
    void TextPlacedEnds(float) override {}
    void PageNumberFollows() override {}

    // Drawing hooks that take a reference need a canvas; Line and the link, bookmark, tag and
    // artifact hooks take a pointer and do nothing when it is null.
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
    // Any count of values passes, because this output checks nothing about a polyline's input.
    void CheckPolyValues(std::size_t, const char*) const override {}
    void PolyLine(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) override;
    void Polygon(TCanvas& canvas, std::span<const float> values, std::span<const TPointI> points) override;

    // Links, bookmarks, structure tags and artifact marks go to the canvas's own calls; Begin and
    // End calls are passed on as they come, so their pairing rests on the caller.
    void Link(TCanvas* canvas, const TLinkOut& link) override {
        if (canvas) canvas->AddLink(link.Device, link.Url);
    }
    void Bookmark(TCanvas* canvas, const TBookmarkOut& bookmark) override {
        if (canvas) canvas->AddBookmark(bookmark.Title, bookmark.Level, bookmark.DeviceY);
    }
    void BeginTag(TCanvas* canvas, const TStructTag& tag) override {
        if (canvas) canvas->BeginTag(tag);
    }
    void EndTag(TCanvas* canvas) override {
        if (canvas) canvas->EndTag();
    }
    void BeginArtifact(TCanvas* canvas, TArtifactKind kind) override {
        if (canvas) canvas->BeginArtifact(kind);
    }
    void EndArtifact(TCanvas* canvas) override {
        if (canvas) canvas->EndArtifact();
    }

private:
    // Null until SetLayout; only Picture reads it.
    TKpLayout* layout_ = nullptr;
};

} // namespace vantrel
