// SPDX-License-Identifier: MIT
// The page store's pages, their code, the readers, the store operations and counts.
#include "pages/page_code.h"
#include <vantrel/pages/pages.h>
#include <vantrel/platform/platform.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#if defined(__unix__)
#include <sys/mman.h>
// On Unix, arena blocks come from anonymous memory mappings; everywhere else they come from
// operator new.
#define VANTREL_ARENA_MMAP 1
#else
#define VANTREL_ARENA_MMAP 0
#endif

namespace vantrel {

namespace {

[[noreturn]] void IndexError(int number) {
    // The message names the number asked for, for example "List index out of bounds (0)".
    throw std::out_of_range("List index out of bounds (" + std::to_string(number) + ")");
}

// The code's tags (page_code.h): a shared command numbered below kSharedShort is its number in one byte;
// every other entry starts with a tag. Numbers after a tag are LEB128.
constexpr std::uint8_t kSharedShort = 0xF0;
// This is the same value as kSharedShort: every byte below it is a one-byte shared number, so this
// is the first tag.
constexpr std::uint8_t kTagShared = 0xF0;
constexpr std::uint8_t kTagOwned = 0xF1;
constexpr std::uint8_t kTagLatin1 = 0xF3;
constexpr std::uint8_t kTagUtf16 = 0xF4;
constexpr std::uint8_t kTagPacked = 0xF5;

// The characters of numbers, dates and amounts, which most report texts are: a text of them alone
// keeps two to a byte.
constexpr char kPacked[] = "0123456789.,/-: ";
// Sixteen characters plus the terminating null, so each index fits in four bits.
static_assert(sizeof kPacked == 17);
// Maps an ASCII code to its four-bit index in kPacked, or -1 for any other character: '0' gives 0,
// '-' gives 13 and 'A' gives -1.
constexpr std::array<std::int8_t, 128> kPackedIndex = [] {
    std::array<std::int8_t, 128> index{};
    index.fill(-1);
    for (int i = 0; i < 16; ++i)
        index[std::size_t(kPacked[i])] = std::int8_t(i);
    return index;
}();

bool Packs(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 128 || kPackedIndex[c.unicode()] < 0) return false;
    // An empty text does not pack, so it is written as Latin-1 with length 0.
    return !text.isEmpty();
}

// Reads an LEB128 number, low seven bits first: bytes 0xAC 0x02 give 0x2C | 2 << 7 = 300.
std::uint64_t ReadNumber(std::span<const std::uint8_t> code, std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = code[at++];
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
}

bool FitsLatin1(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// A text of the code made into a command in `text`, its characters adopted from `chars` as they are.
TKpText& MakeText(std::optional<TKpText>& text, const TKpCodeEntry& entry, const char* chars) {
    // The text takes `chars` without a copy, so they must live as long as the text does.
    const TKpTextStyle& style = *entry.Style;
    return text.emplace(TKpText::TCharsAdopted{}, entry.X, style.Y, chars, entry.Length, entry.Latin1,
                        style.Brush, style.Align, style.Anchor);
}

} // namespace

void UnpackText(const TKpCodeEntry& entry, std::string& chars) {
    // Character i is the i-th four-bit half of the bytes, low half first: byte 0x21 gives "12".
    // With an odd length, the last byte's high half is never read.
    chars.resize(entry.Length);
    for (std::uint32_t i = 0; i < entry.Length; ++i) {
        const auto byte = std::uint8_t(entry.Chars[i / 2]);
        chars[i] = kPacked[i % 2 ? byte >> 4 : byte & 0xF];
    }
}

// --- A page's code.

void TKpPageList::TCode::PutNumber(std::uint64_t value) {
    // Writes LEB128: seven bits a byte, low bits first, with the top bit set on every byte but the
    // last. 300 is written as 0xAC 0x02.
    while (value >= 0x80) {
        Open.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    Open.push_back(std::uint8_t(value));
}

void TKpPageList::TCode::AddShared(std::uint32_t index) {
    if (IsSealed) return; // only the store seals, and it adds to its last page only
    // Numbers below 240 take one byte. 240 itself is written as the tag and then its LEB128 form:
    // 0xF0 0xF0 0x01.
    if (index < kSharedShort) {
        Open.push_back(std::uint8_t(index));
    } else {
        Open.push_back(kTagShared);
        PutNumber(index);
    }
    ++Count;
}

void TKpPageList::TCode::AddOwned(std::unique_ptr<TKpPrintCommand> command) {
    if (IsSealed) return;
    Owned.push_back(std::move(command));
    Open.push_back(kTagOwned);
    // The number is the command's place in Owned, which is where Read looks it up.
    PutNumber(Owned.size() - 1);
    ++Count;
}

void TKpPageList::TCode::AddText(std::uint32_t style, float x, QStringView text) {
    if (IsSealed) return;
    // The length is kept in 32 bits; no page holds a text of four thousand million characters.
    if (text.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::length_error("TKpText: text too long");
    // Packing is tried before Latin-1: "12.50" packs, "Total" is Latin-1, and a text with any
    // character above U+00FF is UTF-16.
    const bool packed = Packs(text);
    const bool latin1 = FitsLatin1(text);
    Open.push_back(packed ? kTagPacked : latin1 ? kTagLatin1 : kTagUtf16);
    PutNumber(style);
    // x is kept as its four bytes in the machine's byte order, and Read copies them back the same
    // way.
    const auto bits = std::bit_cast<std::array<std::uint8_t, 4>>(x);
    Open.insert(Open.end(), bits.begin(), bits.end());
    PutNumber(std::uint64_t(text.size()));
    if (packed) {
        for (qsizetype i = 0; i < text.size(); i += 2) {
            const int low = kPackedIndex[text[i].unicode()];
            // With an odd length, the last byte's high half is 0: "123" gives the bytes 0x21 and
            // 0x03.
            const int high = i + 1 < text.size() ? kPackedIndex[text[i + 1].unicode()] : 0;
            Open.push_back(std::uint8_t(low | high << 4));
        }
    } else if (latin1) {
        for (const QChar c : text)
            Open.push_back(std::uint8_t(c.unicode()));
    } else {
        // Pads to an even offset. Once sealed, the code sits at an arena place allocated with
        // alignment 2, so the UTF-16 units lie at even addresses.
        if (Open.size() % 2) Open.push_back(0);
        const auto* units = reinterpret_cast<const std::uint8_t*>(text.data());
        // Copies the UTF-16 units as they lie in memory, in the machine's byte order.
        Open.insert(Open.end(), units, units + text.size() * sizeof(QChar));
    }
    ++Count;
}

std::span<const std::uint8_t> TKpPageList::TCode::Bytes(std::vector<std::uint8_t>& buffer) const {
    // An open page is read where it grows. The span is good only until the next addition, which
    // may move the vector.
    if (!IsSealed) return Open;
    if (UnpackedSize == 0) return SealedBytes;
    // A buffer that already holds bytes holds this page's code, so each buffer unpacks the page at
    // most once.
    if (buffer.empty()) {
        // One context a thread: readers on several threads may unpack pages of one store at once.
        thread_local const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(),
                                                                                        &ZSTD_freeDCtx);
        if (!context) throw std::bad_alloc();
        buffer.resize(UnpackedSize);
        const std::size_t size =
            ZSTD_decompress_usingDDict(context.get(), buffer.data(), buffer.size(), SealedBytes.data(),
                                       SealedBytes.size(), Shared->Dictionary);
        // The store wrote these bytes itself; anything else is memory gone bad, not a report's fault.
        if (ZSTD_isError(size) || size != UnpackedSize)
            throw std::runtime_error("TKpPageList: a page's code is damaged");
    }
    return buffer;
}

TKpCodeEntry TKpPageList::TCode::Read(std::span<const std::uint8_t> code, std::size_t& at) const {
    const std::uint8_t tag = code[at++];
    TKpCodeEntry entry;
    // Any byte below 0xF0 is itself a shared command's number.
    if (tag < kSharedShort) {
        entry.Command = Shared->Commands[tag];
    } else if (tag == kTagShared) {
        entry.Command = Shared->Commands[std::size_t(ReadNumber(code, at))];
    } else if (tag == kTagOwned) {
        entry.Command = Owned[std::size_t(ReadNumber(code, at))].get();
    } else {
        // Any other tag is a text. Latin-1 and packed texts use single bytes; UTF-16 texts use two
        // bytes a character.
        entry.Latin1 = tag != kTagUtf16;
        entry.Packed = tag == kTagPacked;
        entry.Style = &Shared->TextStyles[std::size_t(ReadNumber(code, at))];
        std::array<std::uint8_t, 4> bits;
        // x is copied out byte by byte, since it may lie at any offset in the code.
        std::memcpy(bits.data(), code.data() + at, 4);
        at += 4;
        entry.X = std::bit_cast<float>(bits);
        entry.Length = std::uint32_t(ReadNumber(code, at));
        // Skips the same padding AddText wrote. Read walks the same bytes from offset 0, so an
        // offset here is odd exactly when AddText's was.
        if (!entry.Latin1 && at % 2) ++at;
        entry.Chars = reinterpret_cast<const char*>(code.data() + at);
        // A packed text takes half its length, rounded up: five characters fill three bytes.
        at += entry.Packed ? (std::size_t(entry.Length) + 1) / 2
                           : std::size_t(entry.Length) * (entry.Latin1 ? 1 : 2);
    }
    return entry;
}

void TKpPageList::TCode::Seal(TKpArena& arena, TCode& next, TKpPagePacker& packer, TKpShared& shared) {
    if (IsSealed) return;
    // Texts looked up while the page was open hold copies of their characters, so they stay valid. A
    // page's code is far below 4 GiB; one that is not is kept as it is.
    thread_local std::vector<std::uint8_t> packed;
    const bool pack =
        Open.size() <= std::numeric_limits<std::uint32_t>::max() && packer.Pack(Open, shared, packed);
    const std::vector<std::uint8_t>& kept = pack ? packed : Open;
    auto* const place =
        reinterpret_cast<std::uint8_t*>(arena.Allocate(std::max<std::size_t>(1, kept.size()), 2));
    std::copy(kept.begin(), kept.end(), place);
    SealedBytes = {place, kept.size()};
    // Pack refuses an empty code, so a packed page's size is never 0, and 0 can mark an unpacked
    // page.
    UnpackedSize = pack ? std::uint32_t(Open.size()) : 0;
    // The buffer keeps a page's room for the next; an unusually large page's is given back.
    if (packed.capacity() > (std::size_t(1) << 20)) packed = {};
    IsSealed = true;
    Open.clear();
    // clear() keeps Open's capacity. When the next page has written nothing, the swap hands it
    // that room. Open = {} then drops whatever remains: either the next page's empty buffer, or
    // the room itself if the next page had already written.
    if (next.Open.empty()) std::swap(Open, next.Open);
    Open = {};
}

// --- A page.

TKpPageList::TKpPageList() : code_(std::make_unique<TCode>(nullptr)) {}
TKpPageList::~TKpPageList() = default;

void TKpPageList::Add(std::unique_ptr<TKpPrintCommand> command) {
    // Only an open page takes a command; once the page is sealed, the command is dropped.
    code_->AddOwned(std::move(command));
}

int TKpPageList::Count() const {
    return code_->Count;
}

std::span<const TKpPrintCommand* const> TKpPageList::Commands() const {
    TCode& code = *code_;
    // The lookup is made on first use. Each call extends it from where the last one stopped, so a
    // page still being recorded gains its new commands in order.
    if (!code.Lookup) code.Lookup = std::make_unique<TCode::TLookup>();
    TCode::TLookup& lookup = *code.Lookup;
    // For a packed page, the unpacked code lives in the lookup; that is what the adopted texts
    // below point into.
    const std::span<const std::uint8_t> bytes = code.Bytes(lookup.Unpacked);
    while (lookup.Read < bytes.size()) {
        const TKpCodeEntry entry = code.Read(bytes, lookup.Read);
        if (entry.Command) {
            lookup.Commands.push_back(entry.Command);
            continue;
        }
        const TKpTextStyle& style = *entry.Style;
        // A packed text has no Latin-1 characters to adopt, so it gets a copy instead.
        if (entry.Packed) {
            std::string chars;
            UnpackText(entry, chars);
            lookup.Texts.emplace_back(entry.X, style.Y,
                                      QString::fromLatin1(chars.data(), qsizetype(chars.size())), style.Brush,
                                      style.Align, style.Anchor);
        } else if (code.IsSealed) {
            // The characters stay in the arena, or the lookup's unpacked code, as long as the page.
            const TKpTextStyle& style = *entry.Style;
            lookup.Texts.emplace_back(TKpText::TCharsAdopted{}, entry.X, style.Y, entry.Chars, entry.Length,
                                      entry.Latin1, style.Brush, style.Align, style.Anchor);
        } else {
            // The open page's code moves as it grows: the text keeps a copy.
            const QString text =
                entry.Latin1 ? QString::fromLatin1(entry.Chars, qsizetype(entry.Length))
                             : QString(reinterpret_cast<const QChar*>(entry.Chars), qsizetype(entry.Length));
            lookup.Texts.emplace_back(entry.X, style.Y, text, style.Brush, style.Align, style.Anchor);
        }
        // A deque keeps earlier texts where they are as it grows, so the addresses already in
        // Commands stay valid.
        lookup.Commands.push_back(&lookup.Texts.back());
    }
    return lookup.Commands;
}

const TKpPrintCommand* TKpPageList::Get(int number) const {
    // Numbers start at 1: a number below 1 throws, and one past the count gives nullptr.
    if (number < 1) IndexError(number);
    if (number > Count()) return nullptr;
    return Commands()[std::size_t(number - 1)];
}

// --- Reading a page in order.

TKpPageReader::TKpPageReader(const TKpPageList& page) : page_(page) {}
TKpPageReader::~TKpPageReader() = default;

const TKpPrintCommand* TKpPageReader::Peek() {
    // A second Peek without a Next returns the same command without reading further.
    if (peeked_) return next_;
    peeked_ = true;
    next_ = nullptr;
    const TKpPageList::TCode& code = *page_.code_;
    if (!made_) made_ = std::make_unique<TMade>();
    const std::span<const std::uint8_t> bytes = code.Bytes(made_->Code);
    // At the end this returns nullptr and stays peeked until Next. After that Next, a page still
    // being recorded is read further as commands are added.
    if (at_ >= bytes.size()) return nullptr;
    const TKpCodeEntry entry = code.Read(bytes, at_);
    if (entry.Command) {
        next_ = entry.Command;
        return next_;
    }
    // Alternates between places 0 and 1, so the text the previous Next returned stays valid while
    // this one is made.
    const int place = made_->Place ^ 1;
    made_->Place = place;
    const char* chars = entry.Chars;
    if (entry.Packed) {
        UnpackText(entry, made_->Unpacked[place]);
        chars = made_->Unpacked[place].data();
    }
    next_ = &MakeText(made_->Texts[place], entry, chars);
    return next_;
}

const TKpPrintCommand* TKpPageReader::Next() {
    const TKpPrintCommand* command = Peek();
    // Clearing the mark makes the following Peek or Next read the entry after this one.
    peeked_ = false;
    return command;
}

// --- Compressing finished pages.

void TKpPagePacker::Reset(TKpShared* shared) {
    // The zstd free functions accept null, so Reset also works on a packer that never packed.
    ZSTD_freeCCtx(context_);
    ZSTD_freeCDict(dictionary_);
    ZSTD_freeDDict(readDictionary_);
    context_ = nullptr;
    dictionary_ = nullptr;
    readDictionary_ = nullptr;
    seen_ = 0;
    if (shared) shared->Dictionary = nullptr;
}

bool TKpPagePacker::Pack(std::span<const std::uint8_t> code, TKpShared& shared,
                         std::vector<std::uint8_t>& out) {
    // Counts every page, packed or not. The page that takes the total past After becomes the
    // dictionary. For example, with After at 16 MiB and pages of 10 MiB each, the first page stays
    // as it is, and the second becomes the dictionary and is packed against itself.
    seen_ += code.size();
    if (seen_ <= After || code.empty()) return false;
    if (!context_) {
        // A fast level: the dictionary does most of the work. Level 1 packs a page of a table some 6 %
        // smaller than -1 in half as much time again; a run that prints while it records has recording
        // time to spare (printing is the longer half), and the store is most of a long report's memory.
        constexpr int kLevel = 1;
        context_ = ZSTD_createCCtx();
        // The compression dictionary and the reading dictionary are both made from this same
        // page's code.
        dictionary_ = ZSTD_createCDict(code.data(), code.size(), kLevel);
        readDictionary_ = ZSTD_createDDict(code.data(), code.size());
        if (!context_ || !dictionary_ || !readDictionary_) {
            // On failure nothing stays half-made, and the shared tables lose their dictionary.
            Reset(&shared);
            throw std::bad_alloc();
        }
        // From here on, readers of packed pages decompress with this dictionary.
        shared.Dictionary = readDictionary_;
    }
    out.resize(ZSTD_compressBound(code.size()));
    const std::size_t size =
        ZSTD_compress_usingCDict(context_, out.data(), out.size(), code.data(), code.size(), dictionary_);
    // A page that would not shrink is kept as it is.
    if (ZSTD_isError(size) || size >= code.size()) return false;
    out.resize(size);
    return true;
}

// --- The arena.

char* TKpArena::Allocate(std::size_t bytes, std::size_t align) {
    // Pads up to the next multiple of align: next_ at an address ending in 3 with align 2 gives
    // pad 1, and an aligned address gives 0.
    const std::size_t pad = next_ ? (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align : 0;
    if (!next_ || pad + bytes > left_) {
        // A request larger than a block gets a block of its own size.
        const std::size_t size = std::max(kBlockBytes, bytes + align);
        // Room for the block's entry first, so a full list cannot lose a block just mapped.
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 8);
#if VANTREL_ARENA_MMAP
        void* const data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) throw std::bad_alloc();
#else
        void* const data = ::operator new(size);
#endif
        blocks_.push_back({static_cast<char*>(data), size});
        blockBytes_ += size;
        next_ = static_cast<char*>(data);
        left_ = size;
        // The rest of the old block is left unused: allocation only moves forward, and Release
        // frees it with the rest.
        return Allocate(bytes, align);
    }
    char* const place = next_ + pad;
    next_ = place + bytes;
    left_ -= pad + bytes;
    return place;
}

void TKpArena::Release() {
    for (const TBlock& block : blocks_) {
#if VANTREL_ARENA_MMAP
        // Each block is unmapped with the size it was mapped with.
        munmap(block.Data, block.Size);
#else
        ::operator delete(block.Data);
#endif
    }
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    blockBytes_ = 0;
}

// --- The store.

std::size_t TKpPages::TStore::TSharedKeyHash::operator()(const TSharedKey& key) const {
    // FNV-1a over the words, seeded with the class.
    std::uint64_t hash = 14695981039346656037ull ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(key.Class));
    for (const std::uint32_t word : key.Words) {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    // Folds the high 32 bits into the low ones, so a 32-bit size_t still depends on them.
    return std::size_t(hash ^ (hash >> 32));
}

std::size_t TKpPages::TStore::TStyleKeyHash::operator()(const std::array<std::uint32_t, 4>& key) const {
    // The same FNV-1a as the shared key's hash, but without a class seed. Its four words are y,
    // brush, align and anchor.
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t word : key) {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    return std::size_t(hash ^ (hash >> 32));
}

std::uint32_t TKpPages::TStore::Share(const TSharedKey& key, std::unique_ptr<TKpPrintCommand> command) {
    // A command's number is its place in Commands. Commands and SharedOwned grow together, so
    // checking SharedOwned against kMaxShared also keeps Commands inside its reserved room, and
    // its entries never move.
    const auto index = std::uint32_t(Tables->Commands.size());
    Tables->Commands.push_back(command.get());
    SharedOwned.push_back(std::move(command));
    SharedIndex.emplace(key, index);
    return index;
}

TKpPages::TKpPages(TPlatform* platform) : store_(std::make_unique<TStore>(platform)) {}
TKpPages::~TKpPages() = default;

int TKpPages::Count() const {
    return int(store_->Pages.size());
}

int TKpPages::CurrentPage() const {
    return store_->CurrentPage;
}

std::size_t TKpPages::ArenaBytes() const {
    return store_->Arena.BlockBytes();
}

void TKpPages::SetPackPagesAfter(std::size_t bytes) {
    store_->Packer.After = bytes;
}

void TKpPages::NewPage() {
    TStore& store = *store_;
    auto page = std::make_unique<TKpPageList>();
    // Every page reads its shared commands and text styles from the store's tables.
    page->code_->Shared = store.Tables.get();
    {
        // A reader may be looking a finished page up while the list grows.
        const std::lock_guard lock(store.ReadersLock);
        store.Pages.push_back(std::move(page));
    }
    const std::size_t count = store.Pages.size();
    // The page before the new one is now finished. It is sealed, and its growing buffer is handed
    // to the new page.
    if (count >= 2) {
        // Sealed outside the lock: no reader sees this page until it is published below.
        store.Pages[count - 2]->code_->Seal(store.Arena, *store.Pages.back()->code_, store.Packer,
                                            *store.Tables);
        {
            const std::lock_guard lock(store.ReadersLock);
            // Every page but the new, still-open one is readable: with 3 pages, Readable is 2.
            store.Readable = int(count - 1);
        }
        store.PageReady.notify_all();
    }
    // CurrentPage counts the pages started, so HasPage holds from the first NewPage on.
    ++store.CurrentPage;
}

int TKpPages::ReadablePages() const {
    const std::lock_guard lock(store_->ReadersLock);
    return store_->Readable;
}

const TKpPageList* TKpPages::WaitForPage(int number) const {
    if (number < 1) IndexError(number);
    TStore& store = *store_;
    std::unique_lock lock(store.ReadersLock);
    // Waits until page `number` is published or recording has ended. After the end, a number past
    // the last page gives nullptr.
    store.PageReady.wait(lock, [&] { return store.Readable >= number || store.Ended; });
    return number <= store.Readable ? store.Pages[std::size_t(number - 1)].get() : nullptr;
}

void TKpPages::EndRecording() {
    TStore& store = *store_;
    {
        const std::lock_guard lock(store.ReadersLock);
        // Publishes every page, including the last, which stays unsealed.
        store.Readable = int(store.Pages.size());
        store.Ended = true;
    }
    store.PageReady.notify_all();
}

void TKpPages::Add(std::unique_ptr<TKpPrintCommand> command) {
    store_->Add(std::move(command)); // no page open: the command is dropped
}

const TKpPageList* TKpPages::Get(int number) const {
    if (number < 1) IndexError(number);
    if (number > Count()) return nullptr;
    return store_->Pages[std::size_t(number - 1)].get();
}

void TKpPages::ClearAll() {
    TStore& store = *store_;
    {
        const std::lock_guard lock(store.ReadersLock);
        // Readers learn that no pages are readable before any page is removed.
        store.Readable = 0;
        store.Ended = false;
    }
    while (!store.Pages.empty())
        store.Pages.pop_back();
    store.SharedIndex.clear();
    store.FontIndex.clear();
    store.StyleIndex.clear();
    store.SharedOwned.clear();
    store.Tables->Commands.clear();
    store.Tables->TextStyles.clear();
    // This also clears the dictionary pointer in Tables, which pointed at the packer's dictionary.
    store.Packer.Reset(store.Tables.get());
    // The texts and sealed codes in the arena own nothing else: their memory goes with it.
    store.Arena.Release();
    store.CurrentPage = 0;
    // The page range goes back to its starting values along with the pages.
    FromPage = 0;
    ToPage = 0;
}

int TKpPages::CountCommands() const {
    // The range includes both ends. Pages past Count add nothing, since Get gives nullptr for
    // them.
    if (ToPage < FromPage) return 0;
    int total = 0;
    for (int page = FromPage; page <= ToPage; ++page)
        if (const TKpPageList* list = Get(page)) total += list->Count();
    return total;
}

void TKpPages::StoreGeneral(CommandSet command) {
    // A new-page command is not recorded; it starts the next page instead.
    if (command == commNewPage) {
        NewPage();
        return;
    }
    // A general command's only argument is its kind, so each kind becomes one shared command.
    store_->Store<TKpPrintCommand>(command);
}

void TKpPages::StoreLine(float x, float y, float x1, float y1, std::uint16_t width) {
    // Every argument is a scalar, so equal lines share one command.
    store_->Store<TKpLine>(x, y, x1, y1, width);
}

void TKpPages::StoreGraphic(float x, float y, float h, float w, const TImage& bitmap) {
    TPlatform* const platform = store_->Platform;
    // Messages go to the store's platform, or to the current platform when none was given; that
    // platform is looked up when a message is sent.
    const auto report = [platform](const QString& message) {
        (platform ? *platform : CurrentPlatform()).ShowMessage(message);
    };
    // The image and the callback are not scalars, so every graphic becomes a command of its page's
    // own.
    store_->Store<TKpGraphic>(x, y, h, w, bitmap, 1, report);
}

void TKpPages::StoreDetailArea(float x, float x1) {
    store_->Store<TKpDetail>(x, x1);
}

void TKpPages::StoreFontChange(const QString& name, std::uint16_t size, TFontStyles style, TColor color) {
    TStore& store = *store_;
    // Unlike Store, this keeps nothing in the tables while no page is open.
    if (!store.HasPage()) return;
    // A report changes between a few fonts on every page: each is kept once.
    TStore::TFontKey key{name, int(size), style, color};
    if (const auto found = store.FontIndex.find(key); found != store.FontIndex.end()) {
        store.AddShared(found->second);
        return;
    }
    auto command = std::make_unique<TKpFont>(name, int(size), style, color);
    // The cap counts all shared commands, scalar ones as well as fonts.
    if (store.SharedOwned.size() >= TStore::kMaxShared) {
        store.Add(std::move(command));
        return;
    }
    const auto index = std::uint32_t(store.Tables->Commands.size());
    store.Tables->Commands.push_back(command.get());
    store.SharedOwned.push_back(std::move(command));
    store.FontIndex.emplace(std::move(key), index);
    store.AddShared(index);
}

void TKpPages::StoreFooterDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                              TColor shading) {
    store_->Store<TKpFooterDim>(x, y, x1, y1, boxed, width, shading);
}

void TKpPages::StoreFooterInf(int line, float y, const QString& text, std::uint16_t alignment,
                              const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                              TColor fontColor) {
    // The texts and font name are not scalars, so header and footer lines are always commands of
    // their page's own.
    store_->Store<TKpFooterInf>(line, y, text, alignment, fontName, fontSize, fontStyle, fontColor);
}

void TKpPages::StoreHeaderDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                              TColor shading) {
    store_->Store<TKpHeaderDim>(x, y, x1, y1, boxed, width, shading);
}

void TKpPages::StoreHeaderInf(int line, float y, const QString& text, std::uint16_t alignment,
                              const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                              TColor fontColor) {
    store_->Store<TKpHeaderInf>(line, y, text, alignment, fontName, fontSize, fontStyle, fontColor);
}

void TKpPages::StoreLineWidth(std::uint16_t width) {
    store_->Store<TKpLineWidth>(width);
}
void TKpPages::StoreMargins(float t, float b, float l, float r) {
    store_->Store<TKpMargins>(t, b, l, r);
}
void TKpPages::StoreOrient(TPrinterOrientation orient) {
    store_->Store<TKpOrient>(orient);
}

void TKpPages::StorePageNumber(float y, const QString& text, std::uint16_t alignment, bool totalPage,
                               const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                               TColor fontColor) {
    store_->Store<TKpPageNumber>(y, text, alignment, totalPage, fontName, fontSize, fontStyle, fontColor);
}

void TKpPages::StoreTab(float inches) {
    store_->Store<TKpTab>(inches);
}
void TKpPages::StoreSetY(float y) {
    store_->Store<TKpSetY>(y);
}
// Texts that are only built on demand still are text commands of this size, kept in a page's code.
static_assert(sizeof(void*) != 8 || sizeof(TKpText) == 40, "a text command grew");

void TKpPages::StoreText(float x, float y, const QString& text, TColor brushColor, TTextAlign align,
                         float anchor) {
    TStore& store = *store_;
    if (!store.HasPage()) return;
    // A style is keyed by the bits of y and anchor, with brush and align. x is not part of the
    // key, so texts on one line differ only in x and characters.
    const std::array<std::uint32_t, 4> key{std::bit_cast<std::uint32_t>(y), std::uint32_t(brushColor),
                                           std::uint32_t(align), std::bit_cast<std::uint32_t>(anchor)};
    std::uint32_t style = 0;
    if (const auto found = store.StyleIndex.find(key); found != store.StyleIndex.end()) {
        style = found->second;
    } else if (store.Tables->TextStyles.size() < TStore::kMaxShared) {
        style = std::uint32_t(store.Tables->TextStyles.size());
        store.Tables->TextStyles.push_back(TKpTextStyle{y, brushColor, align, anchor});
        store.StyleIndex.emplace(key, style);
    } else {
        // Past this many places a report is not repeating itself: the text is a command of its own.
        store.Add(std::make_unique<TKpText>(x, y, text, brushColor, align, anchor));
        return;
    }
    // HasPage was checked above, so Current() has a page.
    store.Current().AddText(style, x, text);
}
void TKpPages::StoreColumn(std::uint16_t number, float position, float length) {
    store_->Store<TKpColumn>(number, position, length);
}
void TKpPages::StoreFColor(TColor color) {
    store_->Store<TKpFColor>(color);
}
void TKpPages::StoreBColor(TColor color) {
    store_->Store<TKpBColor>(color);
}
void TKpPages::StorePColor(TColor color) {
    store_->Store<TKpPColor>(color);
}
void TKpPages::StoreBStyle(TBrushStyle style) {
    store_->Store<TKpBrushStyle>(style);
}
void TKpPages::StorePStyle(TPenStyle style) {
    store_->Store<TKpPStyle>(style);
}
void TKpPages::StorePMode(TPenMode mode) {
    store_->Store<TKpPMode>(mode);
}
void TKpPages::StoreMoveTo(float x, float y) {
    // The kind is one of the key's words, so a MoveTo and a LineTo to the same point stay
    // separate.
    store_->Store<TKpGraphicPoint>(x, y, commMoveTo);
}
void TKpPages::StoreLineTo(float x, float y) {
    store_->Store<TKpGraphicPoint>(x, y, commLineTo);
}
void TKpPages::StoreEllipse(float x1, float y1, float x2, float y2) {
    store_->Store<TKpEllipse>(x1, y1, x2, y2);
}
void TKpPages::StoreFillRect(float x1, float y1, float x2, float y2) {
    store_->Store<TKpFillRect>(x1, y1, x2, y2);
}
void TKpPages::StoreFrameRect(float x1, float y1, float x2, float y2) {
    store_->Store<TKpFrameRect>(x1, y1, x2, y2);
}
void TKpPages::StoreFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle) {
    store_->Store<TKpFloodFill>(x1, y1, color, fillStyle);
}
void TKpPages::StoreArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    store_->Store<TKpPieArc>(x1, y1, x2, y2, x3, y3, x4, y4, commArc);
}
void TKpPages::StorePie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    store_->Store<TKpPieArc>(x1, y1, x2, y2, x3, y3, x4, y4, commPie);
}
void TKpPages::StorePolyLine(std::span<const float> points) {
    // A span of points is not a scalar, so every polyline and polygon becomes a command of its
    // own.
    store_->Store<TKpPolygon>(points, commPolyLine);
}
void TKpPages::StorePolygon(std::span<const float> points) {
    store_->Store<TKpPolygon>(points, commPolygon);
}
void TKpPages::StoreMeasure(int meas) {
    store_->Store<TKpMeasure>(meas);
}
void TKpPages::StoreLink(float x, float y, float width, float height, const QString& url) {
    // A link's URL and a bookmark's title are texts, so these commands are always owned by their
    // page.
    store_->Add(std::make_unique<TKpLink>(x, y, width, height, url));
}
void TKpPages::StoreBookmark(const QString& title, int level, float y) {
    store_->Add(std::make_unique<TKpBookmark>(title, level, y));
}
// Paragraphs and cells open on every line of a tagged report: those without a text of their own are
// shared like any command of scalars.
void TKpPages::StoreBeginTag(const TStructTag& tag) {
    // Role and Scope are scalars, so a tag without alt text is shared; a tag with alt text is
    // owned and keeps the whole tag.
    if (tag.Alt.isEmpty())
        store_->Store<TKpBeginTag>(tag.Role, tag.Scope);
    else
        store_->Add(std::make_unique<TKpBeginTag>(tag));
}
void TKpPages::StoreBeginArtifact(TArtifactKind kind) {
    store_->Store<TKpBeginArtifact>(kind);
}

} // namespace vantrel
