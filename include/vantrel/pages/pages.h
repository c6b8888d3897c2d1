// SPDX-License-Identifier: MIT
/// @file
/// The page store: pages of recorded commands in call order, with one store operation per command kind
/// and the print range. Freeing the store frees every page, command, font and picture below it.
///
/// A long report repeats the same small commands on every page (a tab, a position, a colour, a font), so
/// the store keeps one copy of each distinct command made of scalars (and of each font), and a page holds
/// its number, mostly in one byte; a text holds its characters and its x, and shares its line, alignment,
/// anchor and brush with the texts placed alike. A page is this code, a few bytes a command, kept in the
/// store's arena once the page is finished; the commands it cannot share (header lines, pictures,
/// polygons) are its own. Commands never change once recorded, so sharing them is safe.
///
/// Replay reads a page's code in order (TKpPageReader) without building its texts; Get and Commands
/// build them once, on first use, and keep them as long as the page lives.
#pragma once

#include <vantrel/export.h>

#include <vantrel/pages/commands.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vantrel {

class TPlatform;

/// One page: its commands in the order they were recorded.
class VANTREL_EXPORT TKpPageList {
public:
    /// An empty page of no store, holding only the commands added to it.
    TKpPageList();
    ~TKpPageList();
    TKpPageList(const TKpPageList&) = delete;
    TKpPageList& operator=(const TKpPageList&) = delete;

    /// Appends a command the page owns.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    /// Position from 1; nothing above Count; below 1 is an index error (std::out_of_range). The command
    /// stays valid as long as the page.
    const TKpPrintCommand* Get(int number) const;
    /// How many commands the page holds.
    int Count() const;
    /// Every command in order, each valid as long as the page; the list itself is valid until the next
    /// command is added.
    std::span<const TKpPrintCommand* const> Commands() const;

private:
    friend class TKpPages;
    friend class TKpPageReader;
    // The page's code and the commands it owns (pages/page_code.h).
    struct TCode;
    std::unique_ptr<TCode> code_;
};

/// Reads a page's commands in order without building the page's own list of them. A command Next()
/// returns stays valid until Next() is called again; Peek() shows that next command without ending the
/// one before. The page must not change while it is read.
class VANTREL_EXPORT TKpPageReader {
public:
    /// Reads `page` from its first command.
    explicit TKpPageReader(const TKpPageList& page);
    ~TKpPageReader();
    TKpPageReader(const TKpPageReader&) = delete;
    TKpPageReader& operator=(const TKpPageReader&) = delete;
    /// The next command without reading past it; nothing at the end.
    const TKpPrintCommand* Peek();
    /// The next command, read; nothing at the end.
    const TKpPrintCommand* Next();

private:
    // The texts the reader makes, in two places taken in turn (pages/page_code.h).
    struct TMade;
    const TKpPageList& page_;
    std::unique_ptr<TMade> made_;
    std::size_t at_ = 0;
    bool peeked_ = false;
    const TKpPrintCommand* next_ = nullptr;
};

/// A run's pages (TKpPrintObject::ReportPages()), the page range to print, and one store operation per
/// command kind, each of which appends its command to the current page. Positions come in inches (the
/// print object converts the caller's unit first), shapes' points in pixels of the recording canvas.
class VANTREL_EXPORT TKpPages {
public:
    /// A store without pages. Its messages (a picture that cannot be copied) are shown on `platform`;
    /// nothing means the process's current platform (SetCurrentPlatform()) at the time of the message.
    explicit TKpPages(TPlatform* platform = nullptr);
    /// Frees every page, command, font and picture.
    ~TKpPages();
    TKpPages(const TKpPages&) = delete;
    TKpPages& operator=(const TKpPages&) = delete;
    /// Opens a new page after the others, which becomes the current one; the page before is finished.
    void NewPage();
    /// Appends to the current page; with no page open the command is dropped.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    /// Page from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPageList* Get(int number) const;
    /// How many pages there are.
    int Count() const;
    /// The number of the page commands go to, from 1; 0 before the first NewPage().
    int CurrentPage() const;

    /// Reading on another thread while recording goes on. The recording thread calls NewPage() and the
    /// Store operations as usual; a page is finished, and can be read elsewhere, once the page after it
    /// is opened, or when recording ends (EndRecording()). Such a reader reads a page with
    /// TKpPageReader only (not TKpPageList::Commands(), whose list is built on first use), and must be
    /// done before the store is cleared or destroyed.
    ///@{
    /// How many pages, from the first, are finished and can be read on any thread. Any thread.
    int ReadablePages() const;
    /// Waits until page `number` (from 1) is finished and returns it; nothing when recording ended
    /// without it. Below 1 is an index error (std::out_of_range). Any thread.
    const TKpPageList* WaitForPage(int number) const;
    /// Recording is over: every page can be read, and readers waiting for a page that will not come
    /// wake with nothing. Nothing is recorded after it until ClearAll(). The recording thread.
    void EndRecording();
    ///@}
    /// The pages to print, FromPage to ToPage (from 1): the whole report once Quit() has it, or the range
    /// chosen in the print dialog.
    ///@{
    int FromPage = 0;
    int ToPage = 0;
    ///@}

    /// Drops every page and command and gives the arena's memory back; the range becomes 0..0.
    void ClearAll();
    /// How many commands the pages FromPage..ToPage hold together.
    int CountCommands() const;
    /// Memory the store's arena has mapped: texts and finished pages' lists (not counted by malloc).
    std::size_t ArenaBytes() const;
    /// Pages finished once the store's code has passed this many bytes (16 MiB unless set; about 5000
    /// pages of a table) are kept compressed, and unpacked each time they are read: a long report
    /// takes some 40 % of the memory, a short one no time. 0 compresses every page; set it before
    /// the first page.
    void SetPackPagesAfter(std::size_t bytes);

    /// A command without fields (commNewLine, commWritePage, commTopOfPage, commAutoPageTrue,
    /// commAutoPageFalse, commSaveY, commRestoreY, commEndTag, commEndArtifact); commNewPage opens a new
    /// page instead.
    void StoreGeneral(CommandSet command);
    /// commLine: from (x, y) to (x1, y1), inches, `width` pixels wide (TKpLine).
    void StoreLine(float x, float y, float x1, float y1, std::uint16_t width);
    /// commGraphic: a copy of the picture at (x, y), `h` wide and `w` high, inches or -1 (TKpGraphic).
    void StoreGraphic(float x, float y, float h, float w, const TImage& bitmap);
    /// commDetailArea: from `x` (top) to `x1` (bottom), inches (TKpDetail).
    void StoreDetailArea(float x, float x1);
    /// commFont: the font `name`, `size` points, `style` bits and `color` (TKpFont).
    void StoreFontChange(const QString& name, std::uint16_t size, TFontStyles style, TColor color);
    /// commFooterDim: the footer's box, inches; its frame `width` pixels; its fill colour (TKpFooterDim).
    void StoreFooterDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                        TColor shading);
    /// commFooterInf: footer line `line` (1..10) at `y` inches, its text, alignment and font
    /// (TKpFooterInf).
    void StoreFooterInf(int line, float y, const QString& text, std::uint16_t alignment,
                        const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                        TColor fontColor);
    /// commHeaderDim: the header's box, inches; its frame `width` pixels; its fill colour (TKpHeaderDim).
    void StoreHeaderDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                        TColor shading);
    /// commHeaderInf: header line `line` (1..10) at `y` inches, its text, alignment and font
    /// (TKpHeaderInf).
    void StoreHeaderInf(int line, float y, const QString& text, std::uint16_t alignment,
                        const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                        TColor fontColor);
    /// commLineWidth: `width` pixels (TKpLineWidth).
    void StoreLineWidth(std::uint16_t width);
    /// commMargins: top, bottom, left and right, inches (TKpMargins).
    void StoreMargins(float t, float b, float l, float r);
    /// commOrient: the sheet's orientation (TKpOrient).
    void StoreOrient(TPrinterOrientation orient);
    /// commPageNumber: the number's top at `y` inches, its text (one `%d`), alignment, whether " of N"
    /// follows, and its font (TKpPageNumber).
    void StorePageNumber(float y, const QString& text, std::uint16_t alignment, bool totalPage,
                         const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                         TColor fontColor);
    /// commTab: an indent of `inches` (TKpTab).
    void StoreTab(float inches);
    /// commSetY: the current line's top at `y` inches (TKpSetY).
    void StoreSetY(float y);
    /// commText: `text` at (x, y), inches, on `brushColor`, placed as `align` says; its characters go
    /// into the store's arena (TKpText).
    void StoreText(float x, float y, const QString& text, TColor brushColor, TTextAlign align = taLeft,
                   float anchor = 0);
    /// commColumn: column `number` (1..20), its left edge and width in inches (TKpColumn).
    void StoreColumn(std::uint16_t number, float position, float length);
    /// commFColor, commBColor, commPColor: the font, brush or pen colour (TKpFColor, TKpBColor,
    /// TKpPColor).
    ///@{
    void StoreFColor(TColor color);
    void StoreBColor(TColor color);
    void StorePColor(TColor color);
    ///@}
    /// commBrushStyle, commPStyle, commPMode: the brush style, pen style or pen mode (TKpBrushStyle,
    /// TKpPStyle, TKpPMode).
    ///@{
    void StoreBStyle(TBrushStyle style);
    void StorePStyle(TPenStyle style);
    void StorePMode(TPenMode mode);
    ///@}
    /// commMoveTo, commLineTo: the pen moved, or a line drawn, to (x, y), pixels (TKpGraphicPoint).
    ///@{
    void StoreMoveTo(float x, float y);
    void StoreLineTo(float x, float y);
    ///@}
    /// commEllipse, commFillRect, commFrameRect: a shape in the box (x1, y1)-(x2, y2), pixels (TKpEllipse,
    /// TKpFillRect, TKpFrameRect).
    ///@{
    void StoreEllipse(float x1, float y1, float x2, float y2);
    void StoreFillRect(float x1, float y1, float x2, float y2);
    void StoreFrameRect(float x1, float y1, float x2, float y2);
    ///@}
    /// commFloodFill: a fill from (x1, y1), pixels, of the surface of `color` or up to a border of it
    /// (TKpFloodFill).
    void StoreFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle);
    /// commArc, commPie: on the ellipse in the box (x1, y1)-(x2, y2), from the ray towards (x3, y3) to the
    /// ray towards (x4, y4), pixels (TKpPieArc).
    ///@{
    void StoreArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void StorePie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    ///@}
    /// commPolyLine, commPolygon: values X1, Y1, X2, Y2, ..., pixels (TKpPolygon). More than 100 values
    /// is a range error (std::out_of_range) and nothing is stored.
    ///@{
    void StorePolyLine(std::span<const float> points);
    void StorePolygon(std::span<const float> points);
    ///@}
    /// commMeasure: the caller's unit, a #MeasureType value (TKpMeasure).
    void StoreMeasure(int meas);
    /// commLink: the area at (x, y), `width` by `height`, inches, leading to `url` (TKpLink).
    void StoreLink(float x, float y, float width, float height, const QString& url);
    /// commBookmark: the entry `title` at `level`, leading to the line at `y` inches (TKpBookmark).
    void StoreBookmark(const QString& title, int level, float y);
    /// commBeginTag: the structure element `tag` opens (TKpBeginTag); commEndTag (StoreGeneral) closes it.
    void StoreBeginTag(const TStructTag& tag);
    /// commBeginArtifact: furniture of `kind` follows (TKpBeginArtifact); commEndArtifact (StoreGeneral)
    /// ends it.
    void StoreBeginArtifact(TArtifactKind kind);

private:
    // The pages, the shared commands and text styles, their indexes and the arena (pages/page_code.h).
    struct TStore;
    std::unique_ptr<TStore> store_;
};

} // namespace vantrel
