// SPDX-License-Identifier: MIT
// The page store's inside: a page is one form only, a byte code of its commands in order. Each entry is
// a shared command by number (one byte for the first 240), a command of the page's own by number, or a
// text's fields and characters written into the code itself. The code grows in a vector while the page
// is recorded and moves into the store's arena, exactly sized, once the page is finished; in a long
// report (past TKpPages::SetPackPagesAfter's bytes of code) compressed with zstd against a dictionary made of
// the page at which the report passed that size, since its pages repeat each other's commands and styles.
//
//   shared command 0..239:  one byte, its number
//   0xF0 number             a shared command numbered 240 or more (LEB128)
//   0xF1 number             a command the page owns (LEB128)
//   0xF3 style x length     a Latin-1 text: its style's number, x (4 bytes), length, then the characters
//   0xF4 style x length     a UTF-16 text: as 0xF3, padded to an even offset, then the UTF-16 units
//   0xF5 style x length     a text of digits and separators, two characters of kPacked a byte
#pragma once

#include <vantrel/pages/pages.h>

#include <QHash>
#include <QStringView>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <zstd.h>

namespace vantrel {

// Memory handed out in order and given back all at once: no per-object header or free. Its blocks are
// mapped apart from the heap, so a long-lived store does not pin the holes that short-lived allocations
// leave in it (which slowed every later allocation of a long print run).
class TKpArena {
public:
    TKpArena() = default;
    TKpArena(const TKpArena&) = delete;
    TKpArena& operator=(const TKpArena&) = delete;
    ~TKpArena() { Release(); }
    // `bytes` of memory aligned to `align`, valid until Release(); a request larger than a block (1 MiB)
    // gets a block of its own. Throws std::bad_alloc when no block can be mapped.
    char* Allocate(std::size_t bytes, std::size_t align);
    // Gives every block back at once; whatever was placed in them is gone, and no destructor runs.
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

// Where texts stand and how they are drawn, shared by the texts placed alike.
struct TKpTextStyle {
    float Y = 0;               // the line, inches from the top of the sheet
    TColor Brush = 0;          // the background colour behind the text
    TTextAlign Align = taLeft; // how the text stands against its anchor
    float Anchor = 0;          // the right end (right-aligned) or the middle (centred), inches
};

// What a store's pages refer to by number: its shared commands and text styles.
struct TKpShared {
    std::vector<const TKpPrintCommand*> Commands; // one copy of each distinct scalar command and font
    std::vector<TKpTextStyle> TextStyles;         // one copy of each distinct text style
    // What compressed pages were packed against (the packer's); read-only, so readers on any thread
    // may share it.
    const ZSTD_DDict* Dictionary = nullptr;
};

// Compresses finished pages once the store's code has passed a size: the dictionary is the code of the
// page that passed it, which the pages after it resemble. Used by the recording thread only.
class TKpPagePacker {
public:
    TKpPagePacker() = default;
    TKpPagePacker(const TKpPagePacker&) = delete;
    TKpPagePacker& operator=(const TKpPagePacker&) = delete;
    ~TKpPagePacker() { Reset(nullptr); }
    // Forgets the dictionary and the size seen (the store dropped its pages); `shared` loses its
    // dictionary.
    void Reset(TKpShared* shared);
    // The code of a finished page compressed into `out`, or false when it is kept as it is (a short
    // report, or a page that does not get smaller). Makes the dictionary when the size is first passed
    // and hands it to `shared`.
    bool Pack(std::span<const std::uint8_t> code, TKpShared& shared, std::vector<std::uint8_t>& out);

    std::size_t After = std::size_t(16) << 20;

private:
    std::size_t seen_ = 0;
    ZSTD_CCtx* context_ = nullptr;
    ZSTD_CDict* dictionary_ = nullptr;
    ZSTD_DDict* readDictionary_ = nullptr;
};

// One entry of a page's code, as read: a command as it is, or a text's fields.
struct TKpCodeEntry {
    const TKpPrintCommand* Command = nullptr; // nothing: a text
    const TKpTextStyle* Style = nullptr;
    float X = 0;
    const char* Chars = nullptr;
    std::uint32_t Length = 0;
    bool Latin1 = true;
    bool Packed = false; // two characters a byte: see UnpackText
};

// A packed text's characters, as Latin-1.
void UnpackText(const TKpCodeEntry& entry, std::string& chars);

struct TKpPageList::TCode {
    explicit TCode(const TKpShared* shared) : Shared(shared) {}

    void AddShared(std::uint32_t index);
    void AddOwned(std::unique_ptr<TKpPrintCommand> command);
    // A text of the store's style `style` (the store keeps it within the shared tables).
    void AddText(std::uint32_t style, float x, QStringView text);
    // The code as it reads: a compressed page's is unpacked into `buffer`, which it then lives in.
    std::span<const std::uint8_t> Bytes(std::vector<std::uint8_t>& buffer) const;
    // Reads the entry of `code` (this page's Bytes) at `at` and moves past it.
    TKpCodeEntry Read(std::span<const std::uint8_t> code, std::size_t& at) const;
    // A finished page: its code moves into `arena`, exactly sized (compressed when `packer` packs it),
    // and the growing buffer (with its room) goes to `next`, the page that follows.
    void Seal(TKpArena& arena, TCode& next, TKpPagePacker& packer, TKpShared& shared);

    const TKpShared* Shared = nullptr;
    std::vector<std::uint8_t> Open; // the code while the page is recorded
    std::span<const std::uint8_t> SealedBytes;
    std::uint32_t UnpackedSize = 0; // a compressed page's code size; 0: SealedBytes is the code itself
    bool IsSealed = false;
    int Count = 0;
    std::vector<std::unique_ptr<TKpPrintCommand>> Owned;

    // The lookup by position (Get, Commands): the commands in order and the texts made for them (a
    // deque keeps their places as it grows), and how much of the code they cover. Built on first use.
    struct TLookup {
        std::vector<const TKpPrintCommand*> Commands;
        std::deque<TKpText> Texts;
        std::size_t Read = 0;
        std::vector<std::uint8_t> Unpacked; // a compressed page's code, which its texts point into
    };
    mutable std::unique_ptr<TLookup> Lookup;

private:
    void PutNumber(std::uint64_t value);
};

// The texts a reader makes, in two places taken in turn: a text is made in the place the text before it
// is not in, so the one Next() returned last stays while Peek() makes the one after it. No allocation
// per text once the places have grown to a page's longest text.
struct TKpPageReader::TMade {
    std::optional<TKpText> Texts[2];
    std::string Unpacked[2];
    int Place = 0;                  // where the last text was made
    std::vector<std::uint8_t> Code; // a compressed page's code, unpacked
};

struct TKpPages::TStore {
    explicit TStore(TPlatform* platform) : Platform(platform), Tables(std::make_unique<TKpShared>()) {
        // A reader on another thread looks shared commands up by number while recording adds more: the
        // tables never move. Their room is only address space until it is used.
        Tables->Commands.reserve(kMaxShared);
        Tables->TextStyles.reserve(kMaxShared);
    }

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

    bool HasPage() const { return CurrentPage != 0 && !Pages.empty(); }
    TKpPageList::TCode& Current() { return *Pages.back()->code_; }

    // Appends a command of class C made of `args`: one shared copy when every argument is a scalar.
    template <class C, class... Args> void Store(Args&&... args) {
        if constexpr (((std::is_arithmetic_v<std::decay_t<Args>> ||
                        std::is_enum_v<std::decay_t<Args>>)&&...)) {
            static_assert(sizeof...(Args) <= std::tuple_size_v<decltype(TSharedKey::Words)>);
            TSharedKey key;
            key.Class = &ClassTag<C>;
            std::size_t i = 0;
            ((key.Words[i++] = Word(std::decay_t<Args>(args))), ...);
            if (const auto found = SharedIndex.find(key); found != SharedIndex.end()) {
                AddShared(found->second);
                return;
            }
            if (SharedOwned.size() < kMaxShared) {
                AddShared(Share(key, std::make_unique<C>(std::forward<Args>(args)...)));
                return;
            }
        }
        Add(std::make_unique<C>(std::forward<Args>(args)...));
    }
    // Keeps `command` among the shared ones, found again by `key`; its number.
    std::uint32_t Share(const TSharedKey& key, std::unique_ptr<TKpPrintCommand> command);
    void AddShared(std::uint32_t index) {
        if (HasPage()) Current().AddShared(index);
    }
    void Add(std::unique_ptr<TKpPrintCommand> command) {
        if (HasPage()) Current().AddOwned(std::move(command));
    }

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

    TPlatform* Platform; // where messages go; nothing: the current platform
    std::vector<std::unique_ptr<TKpPageList>> Pages;
    int CurrentPage = 0;
    std::unique_ptr<TKpShared> Tables;
    std::vector<std::unique_ptr<TKpPrintCommand>> SharedOwned;
    std::unordered_map<TSharedKey, std::uint32_t, TSharedKeyHash> SharedIndex;
    std::unordered_map<TFontKey, std::uint32_t, TFontKeyHash> FontIndex;
    std::unordered_map<std::array<std::uint32_t, 4>, std::uint32_t, TStyleKeyHash> StyleIndex;
    TKpArena Arena;
    TKpPagePacker Packer;

    // Pages read on other threads: `Pages` grows under the lock, and a page is published (`Readable`)
    // only once it is sealed.
    mutable std::mutex ReadersLock;
    mutable std::condition_variable PageReady;
    int Readable = 0;
    bool Ended = false;
};

} // namespace vantrel
