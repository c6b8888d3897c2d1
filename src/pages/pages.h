// SPDX-License-Identifier: MIT
/// @file
/// The page store: pages of recorded commands in call order, with one store operation per command kind
/// and the print range. Freeing the store frees every page, command, font and picture below it.
///
/// A long report repeats the same small commands on every page (a tab, a position, a colour, a font), so
/// the store keeps one copy of each distinct command made of scalars (and of each font) and a page holds
/// its number, mostly in one byte; a text holds its characters and its x, and shares its line, alignment,
/// anchor and brush with the texts placed alike. A page is this code, a few bytes a command, in the
/// store's arena once the page is finished; the rest (header lines, pictures, polygons) are owned by
/// their page. Commands never change once recorded, so sharing them is safe.
///
/// Replay reads a page's code in order (TKpPageReader) without building its texts; Get and Commands
/// build them once, on first use, and keep them as long as the page lives.
#pragma once

#include <vantrel/export.h>

#include <vantrel/pages/commands.h>

#include <QHash>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace vantrel {

/// Memory handed out in order and given back all at once: no per-object header or free. Its blocks are
/// mapped apart from the heap, so a long-lived store does not pin the holes that short-lived allocations
/// leave in it (which slowed every later allocation of a long print run).
class VANTREL_EXPORT TKpArena {
public:
    /// An arena that holds no block yet.
    TKpArena() = default;
    TKpArena(const TKpArena&) = delete;
    TKpArena& operator=(const TKpArena&) = delete;
    /// Gives every block back (Release()).
    ~TKpArena() { Release(); }
    /// `bytes` of memory aligned to `align`, valid until Release(); a request larger
    /// than a block (1 MiB) gets a block of its own. Throws std::bad_alloc when no block can be mapped.
    char* Allocate(std::size_t bytes, std::size_t align);
    /// Gives every block back at once; whatever was placed in them is gone, and no destructor runs.
    void Release();
    /// Bytes of the blocks mapped so far (used or not).
    std::size_t BlockBytes() const { return blockBytes_; }

private:
    static constexpr std::size_t kBlockBytes = 1024 * 1024;
    struct TBlock {
        char* Data;
        std::size_t Size;
    };
    std::vector<TBlock> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t blockBytes_ = 0;
};

/// Where texts stand and how they are drawn, shared by the texts placed alike.
struct TKpTextStyle {
    float Y = 0;               ///< the line, inches from the top of the sheet
    TColor Brush = 0;          ///< the background colour behind the text
    TTextAlign Align = taLeft; ///< how the text stands against its anchor
    float Anchor = 0;          ///< the right end (right-aligned) or the middle (centred), inches
};

/// What a store's pages refer to by number: its shared commands and text styles.
struct TKpShared {
    std::vector<const TKpPrintCommand*> Commands; ///< one copy of each distinct scalar command and font
    std::vector<TKpTextStyle> TextStyles;         ///< one copy of each distinct text style
};

/// One page: its commands in the order they were recorded.
class VANTREL_EXPORT TKpPageList {
public:
    /// An empty page of no store (commands it owns or that are kept elsewhere only).
    TKpPageList();
    ~TKpPageList();
    TKpPageList(const TKpPageList&) = delete;
    TKpPageList& operator=(const TKpPageList&) = delete;

    /// Appends a command the page owns.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    /// Appends a command kept by someone who outlives the page (the page store).
    void AddKept(const TKpPrintCommand* command);
    /// Position from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPrintCommand* Get(int number) const;
    /// How many commands the page holds.
    int Count() const { return count_; }
    /// Every command in order; valid until the next command is added.
    std::span<const TKpPrintCommand* const> Commands() const;
    /// A finished page: its code moves into `arena`, exactly sized, and the growing buffer (with its
    /// room) goes to `next`, the page that follows.
    void Seal(TKpArena& arena, TKpPageList& next);

private:
    friend class TKpPages;
    friend class TKpPageReader;
    // One command of the code: a command as it is, or a text's fields.
    struct TEntry {
        const TKpPrintCommand* Command = nullptr; // nothing: a text
        const TKpTextStyle* Style = nullptr;
        float X = 0;
        const char* Chars = nullptr;
        std::uint32_t Length = 0;
        bool Latin1 = true;
        bool Packed = false; // two characters a byte: see Unpack
    };
    // A packed text's characters, as Latin-1.
    static void Unpack(const TEntry& entry, std::string& chars);
    explicit TKpPageList(const TKpShared* shared);
    void AddShared(std::uint32_t index);
    // A text of the store's style `style` (the store keeps it within the shared tables).
    void AddText(std::uint32_t style, float x, QStringView text);
    std::span<const std::uint8_t> Code() const {
        return sealed_ ? sealedCode_ : std::span<const std::uint8_t>(open_);
    }
    // Reads the entry at `at` and moves past it.
    TEntry Read(std::size_t& at) const;
    void PutNumber(std::uint64_t value);

    const TKpShared* shared_ = nullptr;
    std::vector<std::uint8_t> open_; // the code while the page is recorded
    std::span<const std::uint8_t> sealedCode_;
    bool sealed_ = false;
    int count_ = 0;
    std::vector<std::unique_ptr<TKpPrintCommand>> owned_;
    // The commands as objects, built on the first Get or Commands.
    struct TBuilt;
    mutable std::unique_ptr<TBuilt> built_;
};

/// Reads a page's commands in order without building them. Commands kept by the store or owned by the
/// page come as they are; a text is made in the reader, where it stays valid until two more commands
/// have been looked at. The page must not change while it is read.
class VANTREL_EXPORT TKpPageReader {
public:
    /// Reads `page` from its first command.
    explicit TKpPageReader(const TKpPageList& page) : page_(page) {}
    /// The next command without reading past it; nothing at the end.
    const TKpPrintCommand* Peek();
    /// The next command, read; nothing at the end.
    const TKpPrintCommand* Next();

private:
    const TKpPageList& page_;
    std::size_t at_ = 0;
    bool peeked_ = false;
    const TKpPrintCommand* next_ = nullptr;
    std::optional<TKpText> texts_[2];
    std::string unpacked_[2];
    int slot_ = 0;
};

/// A run's pages (TKpPrintObject::ReportPages()), the page range to print, and one store operation per
/// command kind, each of which appends its command to the current page. Positions come in inches (the
/// print object converts the caller's unit first), shapes' points in pixels of the recording canvas.
class VANTREL_EXPORT TKpPages {
public:
    /// Opens a new page after the others, which becomes the current one; the page before is finished.
    void NewPage();
    /// Appends to the current page; with no page open the command is dropped.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    /// Page from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPageList* Get(int number) const;
    /// How many pages there are.
    int Count() const { return int(PageList.size()); }
    /// The number of the page commands go to, from 1; 0 before the first NewPage().
    int CurrentPage() const { return currentPage_; }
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
    std::size_t ArenaBytes() const { return arena_.BlockBytes(); }

    /// A command without fields (commNewLine, commWritePage, commTopOfPage, commAutoPageTrue,
    /// commAutoPageFalse, commSaveY, commRestoreY); commNewPage opens a new page instead.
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

private:
    // The key of a command made only of scalars: its class and its arguments' bits.
    struct TSharedKey {
        const void* Class = nullptr;
        std::array<std::uint32_t, 9> Words{};
        bool operator==(const TSharedKey&) const = default;
    };
    struct TSharedKeyHash {
        std::size_t operator()(const TSharedKey& key) const;
    };
    template <class T> static std::uint32_t Word(T value) {
        if constexpr (std::is_floating_point_v<T>)
            return std::bit_cast<std::uint32_t>(float(value)); // bits: -0.0 and each NaN stay apart
        else if constexpr (std::is_enum_v<T>)
            return std::uint32_t(std::underlying_type_t<T>(value));
        else
            return std::uint32_t(value);
    }
    template <class C> static inline const char ClassTag = 0;
    // Past this many distinct commands a report is not repeating itself; new ones go on their page.
    static constexpr std::size_t kMaxShared = 1 << 16;

    template <class C, class... Args> void Store(Args&&... args) {
        if constexpr (((std::is_arithmetic_v<std::decay_t<Args>> ||
                        std::is_enum_v<std::decay_t<Args>>)&&...)) {
            static_assert(sizeof...(Args) <= std::tuple_size_v<decltype(TSharedKey::Words)>);
            TSharedKey key;
            key.Class = &ClassTag<C>;
            std::size_t i = 0;
            ((key.Words[i++] = Word(std::decay_t<Args>(args))), ...);
            if (const auto found = sharedIndex_.find(key); found != sharedIndex_.end()) {
                AddShared(found->second);
                return;
            }
            if (sharedOwned_.size() < kMaxShared) {
                AddShared(Share(key, std::make_unique<C>(std::forward<Args>(args)...)));
                return;
            }
        }
        Add(std::make_unique<C>(std::forward<Args>(args)...));
    }
    std::uint32_t Share(const TSharedKey& key, std::unique_ptr<TKpPrintCommand> command);
    void AddShared(std::uint32_t index);

    struct TFontKey {
        QString Name;
        int Size;
        TFontStyles Style;
        TColor Color;
        bool operator==(const TFontKey&) const = default;
    };
    struct TFontKeyHash {
        std::size_t operator()(const TFontKey& key) const {
            return qHashMulti(0, key.Name, key.Size, key.Style, key.Color);
        }
    };
    struct TStyleKeyHash {
        std::size_t operator()(const std::array<std::uint32_t, 4>& key) const;
    };

    std::vector<std::unique_ptr<TKpPageList>> PageList;
    int currentPage_ = 0;
    std::unique_ptr<TKpShared> tables_ = std::make_unique<TKpShared>();
    std::vector<std::unique_ptr<TKpPrintCommand>> sharedOwned_;
    std::unordered_map<TSharedKey, std::uint32_t, TSharedKeyHash> sharedIndex_;
    std::unordered_map<TFontKey, std::uint32_t, TFontKeyHash> fontIndex_;
    std::unordered_map<std::array<std::uint32_t, 4>, std::uint32_t, TStyleKeyHash> styleIndex_;
    TKpArena arena_;
};

} // namespace vantrel
