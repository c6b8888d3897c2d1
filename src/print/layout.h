// SPDX-License-Identifier: MIT
// The layout engine: the state of a run's layout (canvas metrics, margins, the current line and its
// stack, the tab, the font stack, columns, header, footer and page-number records) and the logic of
// lines, text, columns, headers, boxes, shapes and pictures. It writes to an output (layout_output.h):
// the recorder while the run records, a canvas otherwise.
//
// The print object's public calls come here with the caller's values; the player comes here with
// recorded ones. Values are read in the caller's unit (#Measurement) while the run records or draws on
// the caller's canvas, and as inches (shapes: recorded pixels) when the player replays a recorded page.
#pragma once

#include "print/layout_output.h"
#include "print/run_state.h"
#include <vantrel/print/print_object.h>

#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>
#include <span>

namespace vantrel {

class TKpLayout {
public:
    // The engine of `prn`, whose public properties (Measurement, AutomaticPaging, Transparent,
    // PrintPageNumbers, PageCount, TheCanvas, Orientation) are the run's settings, and of its run's state.
    TKpLayout(TKpPrintObject& prn, const TRunState& state, TPlatform& platform, TKpLayoutOutput& recorder,
              TKpLayoutOutput& canvas);
    TKpLayout(const TKpLayout&) = delete;
    TKpLayout& operator=(const TKpLayout&) = delete;

    // While set, the engine replays a recorded page: nothing is recorded, and values are inches (or
    // recorded pixels) except on a caller's canvas, where they always were read in the caller's unit.
    void SetReplaying(bool replaying) { replaying_ = replaying; }
    bool Replaying() const { return replaying_; }

    // --- Units, paper and printer metrics.
    int InchesToPixelsHorizontal(float inches) const;
    int InchesToPixelsVertical(float inches) const;
    float PixelsToInchesHorizontal(int pixels) const;
    float PixelsToInchesVertical(int pixels) const;
    int MMToPixelsHorizontal(float mm) const;
    int MMToPixelsVertical(float mm) const;
    float PixelsToMMHorizontal(int pixels) const;
    float PixelsToMMVertical(int pixels) const;
    void GetPixelsPerInch(Word& x, Word& y) const;
    void GetPixelsPerMM(Word& x, Word& y) const;
    void GetPixelsPerPage(Word& x, Word& y) const;
    void GetGutter(Word& top, Word& bottom, Word& left, Word& right) const;
    void CalculateMeasurements();
    void SetMeasure(MeasureType meas);
    float Scale() const { return scale_; }
    void SetScale(float scale);
    void ResetScale() { scale_ = 1.0f; }
    void SetColorPrinter(bool color) { colorPrinter_ = color; }
    bool ColorPrinter() const { return colorPrinter_; }

    // --- Vertical layout, margins and paging.
    void SetAutoPaging(bool value);
    void SetMargins(float top, float bottom, float left, float right);
    void SetDetailTopBottom(float top, float bottom);
    void SetYPosition(float yPosition);
    // SetYPosition in inches, whatever the run's unit: a table goes back to a row's top line to write
    // its next cell.
    void SetLineTopInches(float inches);
    // Whether the run records its structure (tagged output) and this is not a replay of it.
    bool Tagging() const { return structure_.On && !replaying_; }
    float GetYPosition() const;
    void SetTopOfPage();
    void NextLine();
    void NewLines(Word number);
    void SaveCurrentY();
    void RestoreCurrentY();
    void SetTab(float inches);
    Word GetLineHeightPixels();
    float GetLineHeightInches();
    float GetLineHeightMM();
    int GetLinesPerPage();
    Word GetLinesInDetailArea();
    Word GetLinesLeft();
    int LinesToPixels(int line);
    // NewPage: the output's next page, when it has pages of its own (the recorder); false otherwise.
    bool NextPage() { return Out().NextPage(); }
    // A new page of a recorded run or a printer's next sheet: the line above the detail area, at the
    // left margin.
    void PlaceAboveDetailArea();
    // Start: the printable area as the margins, no header or footer text, no tab, the first line.
    void BeginRun();
    // Quit and Abort: header, footer, columns and page number forgotten, the tab off.
    void ClearLayoutInformation();

    // --- Fonts and line text.
    void SetFontInformation(const QString& name, Word size, TFontStyles style);
    void SetFontInfo(const TFont& font);
    void SetFontColor(TColor color);
    TColor GetFontColor() const;
    QString GetFontName() const;
    Word GetFontSize() const;
    TFontStyles GetFontStyle() const;
    void SaveCurrentFont();
    void RestoreCurrentFont();
    int GetTextWidth(const QString& text);
    float GetTextWidthInches(const QString& text);
    float GetTextWidthMM(const QString& text);
    // Writes `text` with its left end at `x` (plus the tab) and its top at `y` (markers: see
    // TKpPrintObject); `align` says how the caller placed it there (centred or right-aligned texts are
    // recorded with their anchor).
    void WriteText(float x, float y, const QString& text, TTextAlign align);
    void WriteLineCenter(float y, const QString& text);
    void WriteLineRight(float y, const QString& text);
    void WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage);
    void BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr);
    // Where a recorded text starts on the current canvas: for a centred or right-aligned one, its anchor
    // less its width (or half of it) measured here.
    float ReplayTextX(const TKpText& command, const QString& text) const;
    float ReplayTextX(float recorded, TTextAlign align, float anchor, const QString& text) const;

    // Where texts are placed from: the metrics, margins, the current line and the tab. A text drawn
    // later (a page total known only at the end) is written from the placement of its page.
    struct TPlacement {
        float Scale = 1;
        int PpiH = 0, PpiV = 0, PageWidthPixels = 0, PageHeightPixels = 0;
        int GutterLeft = 0, GutterRight = 0, GutterTop = 0, GutterBottom = 0;
        int MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;
        float DetailTop = 0, DetailBottom = 0, LastY = 0, LastX = 0, Tab = 0;
        bool Replaying = false;
        bool operator==(const TPlacement&) const = default;
    };
    TPlacement Placement() const;
    void SetPlacement(const TPlacement& placement);
    // Takes the state of another engine as it stands (a printing thread's engine starts from the
    // recording one's).
    void CopyStateFrom(const TKpLayout& other);

    // --- Columns and text boxes.
    void CreateColumn(Word number, float xPosition, float length);
    float GetColumnLeft(Word number) const;
    float GetColumnRight(Word number) const;
    int GetColumnsPerLine() const;
    void WriteLineColumn(Word columnNumber, float y, const QString& text);
    void WriteLineColumnCenter(Word columnNumber, float y, const QString& text);
    void WriteLineColumnRight(Word columnNumber, float y, const QString& text);
    void WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY, bool samePage);
    void WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif,
                              const QVariantList& strings, bool keepY, bool samePage);
    void DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading,
                     const QString& text, int column, Word alignment);
    void TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading,
                       const QString& text, int column, Word alignment);

    // --- Headers, footers and page numbers.
    void SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             Word shading);
    void SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                      TColor shading);
    void SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             Word shading);
    void SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                      TColor shading);
    void SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment,
                              const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font);
    void SetFooterInformation(int line, float yPosition, const QString& text, Word alignment,
                              const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetFooterInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font);
    void SetPageNumberInformation(float yPosition, const QString& text, Word alignment, bool includeTotal,
                                  const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetPageNumberInfo(float yPosition, const QString& text, Word alignment, bool includeTotal,
                           const TFont& font);
    void WriteHeader();
    void WriteFooter();
    void WritePageNumber();
    const TPageNumberRecord& PageNumber() const { return pageNumber_; }
    // Between a page's number and the page count: the print object's property, read as pages are shown.
    const QString& PageTotalSeparator() const { return prn_.PageTotalSeparator; }
    TPageNumberRecord& PageNumber() { return pageNumber_; }

    // --- Lines and boxes.
    void DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth);
    void DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth);
    void DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading);
    void DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading);
    void SetLineWidth(Word width);
    Word GetLineWidth() const;

    // --- Shapes, pen and brush.
    void MoveTo(float x1, float y1);
    void LineTo(float x1, float y1);
    void Ellipse(float x1, float y1, float x2, float y2);
    void FillRect(float x1, float y1, float x2, float y2);
    void FrameRect(float x1, float y1, float x2, float y2);
    void FloodFill(float x, float y, TColor color, TFillStyle fillStyle);
    void Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void PolyLine(std::span<const float> points);
    void Polygon(std::span<const float> points);
    void SetBrushColor(TColor color);
    TColor GetBrushColor() const;
    void SetBrushStyle(TBrushStyle style);
    TBrushStyle GetBrushStyle() const;
    void SetPenColor(TColor color);
    TColor GetPenColor() const;
    void SetPenStyle(TPenStyle style);
    TPenStyle GetPenStyle() const;
    void SetPenMode(TPenMode mode);
    TPenMode GetPenMode() const;
    void SetPenWidth(int width);
    int GetPenWidth() const;
    void ClearCanvas(TColor color);
    void ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color);

    // --- Pictures.
    void PrintGraphic(float x, float y, float w, float h, const TImage& thePicture);
    // Places a picture's values (inches or -1) on the current canvas and draws it there.
    void DrawPicture(float x, float y, float w, float h, const TImage& thePicture);

    // --- Links, outline entries and the structure of tagged output (structure.cpp).
    // A clickable area at (x, y), `width` by `height` (the caller's unit; inches at replay) leading to
    // `url`, which the caller has checked.
    void AddLink(float x, float y, float width, float height, const QString& url);
    // An outline entry at the current line, or at replay at the recorded line `y` (inches).
    void AddBookmark(const QString& title, int level);
    void ReplayBookmark(const QString& title, int level, float y);
    // Whether the run asked for tagged output: taken at the run's start, so a run's structure stays
    // whole whatever the property does meanwhile.
    bool TaggedRun() const { return structure_.On; }
    // The level of the lines written from now on: 0 paragraphs, 1 to 6 headings.
    void SetHeadingLevel(int level);
    int HeadingLevel() const { return structure_.HeadingLevel; }
    // The alternative text of the next picture; a picture without one is page furniture.
    void SetGraphicAltText(const QString& alt) { structure_.FigureAlt = alt; }
    // Rows of column texts written while set are heading rows (the first row of a table always is).
    void SetHeadingRow(bool heading) { structure_.HeadingRow = heading; }
    // A table, its rows and cells as a caller lays them out itself (a table over pages): what is
    // written inside a cell is the cell's; texts written in a row outside a cell are a cell each.
    void BeginTable();
    void EndTable();
    void BeginTableRow(bool heading);
    void EndTableRow();
    void BeginTableCell();
    void EndTableCell();
    // What the caller writes from BeginFurniture to EndFurniture is page furniture (a table's heading row
    // written again at the top of each page it continues on).
    void BeginFurniture();
    void EndFurniture();
    // Closes whatever element is still open (the end of the run's pages).
    void CloseStructure();

    // --- The run's settings the player replays.
    void SetOrientation(TPrinterOrientation orientation);

    // --- State read by the print object's accessors.
    int PixelsPerInchH() const { return ppiHorizontal_; }
    int PixelsPerInchV() const { return ppiVertical_; }
    float LastY() const { return lastY_; }
    float LastX() const { return lastX_; }
    float Tab() const { return tab_; }
    int SavedYDepth() const { return savedYDepth_; }
    int SavedFontDepth() const { return savedFontDepth_; }
    int MarginTop() const { return marginTop_; }
    int MarginBottom() const { return marginBottom_; }
    int MarginLeft() const { return marginLeft_; }
    int MarginRight() const { return marginRight_; }
    float DetailAreaTop() const { return detailTop_; }
    float DetailAreaBottom() const { return detailBottom_; }
    int PageWidthPixels() const { return pageWidthPixels_; }
    int PageHeightPixels() const { return pageHeightPixels_; }
    float PageWidthInches() const { return pageWidthInches_; }
    float PageHeightInches() const { return pageHeightInches_; }
    int GutterLeft() const { return gutterLeft_; }
    // Tests put the margins where a public call sequence cannot.
    void SetMarginPixels(int top, int bottom, int left, int right);

    // The canvas drawn on now (the print object's TheCanvas).
    TCanvas* CurrentCanvas() const { return prn_.TheCanvas; }

private:
    TCanvas* Canvas() const { return prn_.TheCanvas; }
    // The output of what the engine does now: the recorder while the run records, else the canvas.
    TKpLayoutOutput& Out() const { return state_.Recording() && !replaying_ ? recorder_ : canvas_; }
    // Whether values arrive in the caller's unit: from the caller while recording or drawing directly.
    bool CallerUnits() const { return (state_.Recording() && !replaying_) || state_.OnCallerCanvas(); }
    float XToInches(float x) const;
    float YToInches(float y) const;
    // An X position in inches expressed in the caller's current unit, as the line writers read it.
    float InchesToCallerX(float inches) const;
    int UnscaledTextHeight();
    // Writes `text` at device pixel `p` across, in the caller's unit, with no tab in force; `align` says
    // how the caller placed it there.
    void WriteTextAtPixel(int p, float y, const QString& text, TTextAlign align);
    // Writes `text` at `x`, in the caller's unit, with no tab in force.
    void WritePlacedText(float x, float y, const QString& text, TTextAlign align);
    // The used lines of a header or footer, in order 1 to 10, each in its own font.
    void WriteBandLines(const TBoxCoordinates& box, const std::array<TTextLineRecord, 10>& lines);
    void DrawBand(const TBoxCoordinates& box);
    std::optional<float> AlignedX(const TBoxCoordinates& box, int alignment, int w) const;
    // The pen width of a line `lineWidth` printer pixels wide on the current canvas.
    int PenWidthOnCanvas(Word lineWidth) const;
    class TShapeMap;
    void PolyShape(const TShapeMap& map, std::span<const float> values, bool polygon);

    // Tagged output: what the texts written now are, and which elements are open.
    struct TStructure {
        bool On = false;
        int HeadingLevel = 0;
        QString FigureAlt;
        bool HeadingRow = false;
        int Furniture = 0;  // inside a header, footer or page number (one artifact around it all)
        int ColumnText = 0; // inside a column writer: its text is a table cell
        bool TableOpen = false, TableExplicit = false;
        bool RowOpen = false, RowExplicit = false, RowHeading = false;
        bool CellOpen = false;
        bool CallerFurniture = false;
        float RowY = 0;
        int RowPage = 0;
        int TableRows = 0;
    };
    enum class TTextTag { None, Element, Artifact };
    // Opens what the text about to be written at line `y` belongs to; TextTagEnds closes it.
    TTextTag TextTagBegins(float y);
    void TextTagEnds(TTextTag tag);
    void CloseImplicitTable();
    void OpenTag(const TStructTag& tag);
    void CloseTag();
    // Drawing of rules, boxes and shapes is layout furniture in a tagged run.
    class TLayoutArtifact;
    // Headers, footers and page numbers are pagination furniture in a tagged run.
    class TFurniture;
    // Texts of a column writer are table cells.
    class TColumnText;

    TKpPrintObject& prn_;
    const TRunState& state_;
    TPlatform& platform_;
    TKpLayoutOutput& recorder_;
    TKpLayoutOutput& canvas_;
    bool replaying_ = false;

    // Canvas metrics.
    float scale_ = 1.0f;
    bool colorPrinter_ = false;
    int ppiVertical_ = 0;
    int ppiHorizontal_ = 0;
    int pageWidthPixels_ = 0;
    int pageHeightPixels_ = 0;
    float pageHeightInches_ = 0;
    float pageWidthInches_ = 0;
    int gutterLeft_ = 0, gutterRight_ = 0, gutterTop_ = 0, gutterBottom_ = 0;

    // The margins in canvas pixels, from the printable area's corner; the detail area in inches from the
    // sheet's top.
    int marginTop_ = 0, marginBottom_ = 0, marginLeft_ = 0, marginRight_ = 0;
    float detailTop_ = 0, detailBottom_ = 0;

    // The current line, where the last text ended, the tab, and the stacks of lines and fonts.
    float lastY_ = 0;
    float lastX_ = 0;
    float tab_ = 0;
    std::array<std::optional<TFont>, 10> savedFonts_;
    std::array<float, 10> savedYs_{};
    int savedFontDepth_ = 0;
    int savedYDepth_ = 0;

    std::array<TTextLineRecord, 10> header_;
    std::array<TTextLineRecord, 10> footer_;
    std::array<TColumnInfo, 20> columns_{};
    TPageNumberRecord pageNumber_;
    THeaderCoordinates headerBox_;
    TFooterCoordinates footerBox_;
    TStructure structure_;
};

// The scopes of tagged output, used by the engine's files.
class TKpLayout::TLayoutArtifact {
public:
    explicit TLayoutArtifact(TKpLayout& layout);
    ~TLayoutArtifact();
    TLayoutArtifact(const TLayoutArtifact&) = delete;
    TLayoutArtifact& operator=(const TLayoutArtifact&) = delete;

private:
    TKpLayout& layout_;
    bool on_;
};

class TKpLayout::TFurniture {
public:
    // `draws`: whether anything is drawn inside; an empty header or footer marks nothing.
    TFurniture(TKpLayout& layout, bool draws);
    ~TFurniture();
    TFurniture(const TFurniture&) = delete;
    TFurniture& operator=(const TFurniture&) = delete;

private:
    TKpLayout& layout_;
    bool on_;
};

class TKpLayout::TColumnText {
public:
    explicit TColumnText(TKpLayout& layout) : layout_(layout) { ++layout_.structure_.ColumnText; }
    ~TColumnText() { --layout_.structure_.ColumnText; }
    TColumnText(const TColumnText&) = delete;
    TColumnText& operator=(const TColumnText&) = delete;

private:
    TKpLayout& layout_;
};

} // namespace vantrel
