// The page store: pages of recorded commands in call order, with one store operation per command kind
// and the print range. Freeing the store frees every page, command, font and picture below it.
//
// A long report repeats the same small commands on every page (a tab, a position, a colour), so the
// store keeps one copy of each distinct scalar-only command and the pages point to it; texts go into
// the store's arena with their characters; the rest (fonts, header lines, pictures, polygons) are owned
// by their page. Commands never change once recorded, so sharing them is safe.
#pragma once

#include <vantrel/export.h>

#include <vantrel/pages/commands.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace vantrel {

// Memory handed out in order and given back all at once: no per-object header or free. Its blocks are
// mapped apart from the heap, so a long-lived store does not pin the holes that short-lived allocations
// leave in it (which slowed every later allocation of a long print run).
class VANTREL_EXPORT TKpArena {
public:
    TKpArena() = default;
    TKpArena(const TKpArena&) = delete;
    TKpArena& operator=(const TKpArena&) = delete;
    ~TKpArena() { Release(); }
    char* Allocate(std::size_t bytes, std::size_t align);
    void Release();
    // Bytes of the blocks mapped so far (used or not).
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

// One page: its commands in the order they were recorded.
class VANTREL_EXPORT TKpPageList {
public:
    // Appends a command the page owns.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    // Appends a command kept by someone who outlives the page (the page store).
    void AddKept(const TKpPrintCommand* command);
    // Position from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPrintCommand* Get(int number) const;
    int Count() const { return int(Commands().size()); }
    std::span<const TKpPrintCommand* const> Commands() const {
        return sealed_ ? Sealed : std::span<const TKpPrintCommand* const>(Open);
    }
    // A finished page: its list moves into `arena`, exactly sized, and the growing list (with its
    // room) goes to `next`, the page that follows.
    void Seal(TKpArena& arena, TKpPageList& next);

private:
    std::vector<const TKpPrintCommand*> Open;
    std::span<const TKpPrintCommand* const> Sealed;
    bool sealed_ = false;
    std::vector<std::unique_ptr<TKpPrintCommand>> Owned;
};

class VANTREL_EXPORT TKpPages {
public:
    void NewPage();
    // Appends to the current page; with no page open the command is dropped.
    void Add(std::unique_ptr<TKpPrintCommand> command);
    // Page from 1; nothing above Count; below 1 is an index error (std::out_of_range).
    const TKpPageList* Get(int number) const;
    int Count() const { return int(PageList.size()); }
    int CurrentPage() const { return currentPage_; }
    int FromPage = 0;
    int ToPage = 0;

    void ClearAll();
    int CountCommands() const;
    // Memory the store's arena has mapped: texts and finished pages' lists (not counted by malloc).
    std::size_t ArenaBytes() const { return arena_.BlockBytes(); }

    void StoreGeneral(CommandSet command);
    void StoreLine(float x, float y, float x1, float y1, std::uint16_t width);
    void StoreGraphic(float x, float y, float h, float w, const TImage& bitmap);
    void StoreDetailArea(float x, float x1);
    void StoreFontChange(const QString& name, std::uint16_t size, TFontStyles style, TColor color);
    void StoreFooterDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                        TColor shading);
    void StoreFooterInf(int line, float y, const QString& text, std::uint16_t alignment,
                        const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                        TColor fontColor);
    void StoreHeaderDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                        TColor shading);
    void StoreHeaderInf(int line, float y, const QString& text, std::uint16_t alignment,
                        const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                        TColor fontColor);
    void StoreLineWidth(std::uint16_t width);
    void StoreMargins(float t, float b, float l, float r);
    void StoreOrient(TPrinterOrientation orient);
    void StorePageNumber(float y, const QString& text, std::uint16_t alignment, bool totalPage,
                         const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                         TColor fontColor);
    void StoreTab(float inches);
    void StoreSetY(float y);
    void StoreText(float x, float y, const QString& text, TColor brushColor, TTextAlign align = taLeft,
                   float anchor = 0);
    void StoreColumn(std::uint16_t number, float position, float length);
    void StoreFColor(TColor color);
    void StoreBColor(TColor color);
    void StorePColor(TColor color);
    void StoreBStyle(TBrushStyle style);
    void StorePStyle(TPenStyle style);
    void StorePMode(TPenMode mode);
    void StoreMoveTo(float x, float y);
    void StoreLineTo(float x, float y);
    void StoreEllipse(float x1, float y1, float x2, float y2);
    void StoreFillRect(float x1, float y1, float x2, float y2);
    void StoreFrameRect(float x1, float y1, float x2, float y2);
    void StoreFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle);
    void StoreArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void StorePie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    // More than 100 values is a range error (std::out_of_range) and nothing is stored.
    void StorePolyLine(std::span<const float> points);
    void StorePolygon(std::span<const float> points);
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
            if (const auto found = shared_.find(key); found != shared_.end()) {
                AddKept(found->second.get());
                return;
            }
            if (shared_.size() < kMaxShared) {
                auto command = std::make_unique<C>(std::forward<Args>(args)...);
                const TKpPrintCommand* kept = command.get();
                shared_.emplace(key, std::move(command));
                AddKept(kept);
                return;
            }
        }
        Add(std::make_unique<C>(std::forward<Args>(args)...));
    }
    void AddKept(const TKpPrintCommand* command);

    std::vector<std::unique_ptr<TKpPageList>> PageList;
    int currentPage_ = 0;
    std::unordered_map<TSharedKey, std::unique_ptr<TKpPrintCommand>, TSharedKeyHash> shared_;
    TKpArena arena_;
};

} // namespace vantrel
