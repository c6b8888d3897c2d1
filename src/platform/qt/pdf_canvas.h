// SPDX-License-Identifier: MIT
// The canvas of a printer that writes PDF files itself: every drawing operation becomes PDF operators in
// the page's content stream, in the printer's device pixels. Text is shaped once, and what the measure
// used is what is drawn: texts of simple scripts that the font's face sets alone are shaped by HarfBuzz
// with the face's tables (ligatures and kerning as Qt's shaping sets them); texts that need more
// (right to left, joining scripts, characters the face lacks) are laid out by Qt. Both are written by
// glyph number in the embedded faces. In a tagged document, what is drawn is marked as the content of
// the structure element open (each text or shape a marked-content sequence of its own, so sequences
// and text objects never cross) or as an artifact; links and outline entries go to any document.
#pragma once

#include "platform/qt/pdf_font.h"
#include <vantrel/platform/canvas.h>

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

class QPainterPath;
class QPrinter;

namespace vantrel {

class TPdfDocument;

class TPdfCanvas : public TCanvas {
public:
    // The printer gives the resolution and the page's geometry; it must outlive the canvas.
    explicit TPdfCanvas(const QPrinter* printer);
    ~TPdfCanvas() override;
    TPdfCanvas(const TPdfCanvas&) = delete;
    TPdfCanvas& operator=(const TPdfCanvas&) = delete;

    // Draws into the document's pages from now on (nullptr: draws nothing, measures still work);
    // colours become greys when gray is set.
    void SetDocument(TPdfDocument* document, bool gray);
    // Starts the document's next page at the printer's page size.
    void BeginPage();

    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;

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

    std::optional<TPointI> PrintingOffset() const override;
    std::optional<TPointI> PhysicalPageSize() const override;

    void BeginTag(const TStructTag& tag) override;
    void EndTag() override;
    void BeginArtifact(TArtifactKind kind) override;
    void EndArtifact() override;
    bool AddLink(const TRect& area, const QString& url) override;
    void AddBookmark(const QString& title, int level, int y) override;

    bool CanLeaveRoom() const override { return true; }
    int LeaveRoom() override;
    bool DrawInRoom(int room, const std::function<void()>& draw) override;

private:
    struct TFontEntry {
        TFont Font;
        int Ppi = -1;
        QFont QtFont;
        QRawFont Raw;
        std::shared_ptr<const TPdfFace> Face; // nothing: drawn as outlines
        int PixelSize = 1;
        int Ascent = 0;
        int Height = 0;
        int UnderlinePos = 0;
        int StrikeOutPos = 0;
        int LineWidth = 1;
        bool SyntheticBold = false;
        bool SyntheticItalic = false;
        qreal BoldOffset = 0;   // how far a made-up bold draws its glyphs again to the right
        int DocumentFont = -1;  // resource number in the current document
        int DocumentSerial = 0; // the document DocumentFont belongs to
    };
    // A text measured in the current font, as it is then drawn: the face's shaped glyphs, or Qt's
    // layout; and its width.
    struct TMeasured {
        const TFontEntry* Font = nullptr;
        QString Text;
        bool Simple = false;
        std::vector<TPdfFace::TGlyph> Glyphs;
        QList<QGlyphRun> Runs;
        std::unique_ptr<QTextLayout> Layout; // Qt's layout the runs come from
        qreal Ascent = 0;                    // of Qt's line, from whose top the runs are placed
        int Width = 0;
    };

    TFontEntry& CurrentFont();
    std::shared_ptr<const TPdfFace> FaceOf(const QRawFont& raw);
    const TMeasured& Measure(const QString& text);
    // The face's shaped glyphs at the pen position (x, baseline), in one text object.
    void DrawShaped(int x, qreal baseline, const TMeasured& measured, TFontEntry& font);
    // Qt's glyph runs, glyph by glyph from left to right.
    void DrawLaidOut(int x, qreal baseline, const TMeasured& measured, const TFontEntry& font);
    // The text each glyph of Qt's runs copies out as (in the runs' order, one after another): the
    // characters it stands for, none for a glyph that stands for no text of its own.
    static std::vector<QStringView> GlyphTexts(const TMeasured& measured);
    void DrawGlyphOutlines(const QRawFont& raw, const quint32* glyphs, const QPointF* positions,
                           qsizetype count, qreal x, qreal y);

    // The content stream for path and image operators: ends an open text object first.
    QByteArray& Out();
    // The content stream inside a text object, opened when none is.
    QByteArray& OpenText();
    // The same, with this font resource and size set.
    QByteArray& Text(int slot, double size);
    // Moves to a glyph origin in device pixels (y down): by the distance from the last origin when the
    // text object has one and neither is slanted, else by a text matrix; a made-up italic slants as
    // Qt's does.
    void MoveText(QByteArray& out, bool italic, qreal x, qreal y);
    // A face's glyph drawn for a text as the document encodes the pair, drawn at the pen: "(c) Tj".
    void ShowGlyph(QByteArray& out, int font, quint32 glyph, QStringView text, double size);
    // The content stream as it stands, for operators allowed both in and out of text objects (colours).
    QByteArray& Raw();
    // Ends the open text object of the page, if any.
    void EndText();
    // Ends the open marked-content sequence, if any (and the text object in it).
    void EndMark();
    // Opens the marked-content sequence of what is drawn now, when the document is tagged and none is.
    void Mark() {
        if (tagged_ && !markOpen_) OpenMark();
    }
    void OpenMark();
    void SetFill(TColor color);
    void SetStroke(TColor color);
    TColor Colour(TColor color) const;
    // Sets the pen's width, ends, joins and dashes; false when the pen draws nothing.
    bool ApplyPen();
    // The pen colour and brush after the pen mode, and whether the operation draws at all.
    bool PenModeColours(TColor& pen, TColor& brush) const;
    void AppendPath(QByteArray& out, const QPainterPath& path) const;
    // Fills the area the path operators enclose with the brush (solid or hatched) and strokes it with
    // the pen; bounds is the area's bounding box, for the hatch lines.
    void FillAndStroke(const QByteArray& path, const QRectF& bounds, bool fill, bool stroke, bool evenOdd);
    void Hatch(const QRectF& bounds, TColor color);
    void ArcOrPie(bool pie, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    const QPrinter* printer_;
    TPdfDocument* document_ = nullptr;
    int documentSerial_ = 0;
    // The printer's resolution while a page is drawn (0: none is), read when it begins: the page's
    // matrix is set for it, and asking the printer costs a property lookup, once per text.
    int pagePpi_ = 0;
    // The sheet in device pixels from the printable area's corner, while a page is drawn.
    QRect sheet_;
    // Where device pixels fall on the page in points (PDF's y upwards): the printable corner's place and
    // points a pixel, while a page is drawn.
    double pageLeft_ = 0, pageTop_ = 0, pageScale_ = 0;
    bool gray_ = false;
    bool tagged_ = false;   // the document is tagged
    bool markOpen_ = false; // a marked-content sequence is open in the page's content
    TPointI penPos_;

    std::vector<TFontEntry> fonts_;
    std::size_t currentFont_ = 0;
    QHash<QString, std::shared_ptr<const TPdfFace>> faces_;
    TMeasured measured_;

    // What the page's graphics state holds, so operators are written only when a value changes.
    struct TState {
        qint64 Fill = -1;
        qint64 Stroke = -1;
        int LineWidth = -1;
        int Cap = -1;
        int Dash = -1;
        int TextFont = -1; // the font and size set by the last Tf; they last across text objects
        double TextSize = -1;
        // The text object's last glyph origin, in hundredths of a pixel, and whether it was slanted.
        bool LineKnown = false;
        bool LineItalic = false;
        qint64 LineX = 0, LineY = 0;
        bool operator==(const TState&) const = default;
    };
    bool textOpen_ = false;
    TState state_;
    // The canvas as it stood where a room was left. Pages mostly leave theirs in the same state, kept
    // once.
    struct TRoomState {
        TFont Font;
        TPen Pen;
        TBrush Brush;
        TState State;
        bool MarkOpen = false;
        QRect Sheet;
        double PageLeft = 0, PageTop = 0, PageScale = 0;
        int PagePpi = 0;
        bool operator==(const TRoomState&) const = default;
    };
    TRoomState CurrentRoomState() const;
    void SetRoomState(const TRoomState& state);
    struct TRoom {
        int Part = 0; // the document's later part; 0 once drawn in
        std::uint32_t State = 0;
    };
    std::vector<TRoomState> roomStates_;
    std::vector<TRoom> rooms_;
    QByteArray scratch_;
    std::string show_; // a text's glyphs as operators, made once for both passes of a made-up bold
    std::string run_;  // the glyphs of one font resource within show_
};

} // namespace vantrel
