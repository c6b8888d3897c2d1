// SPDX-License-Identifier: MIT
// The page store's pages, store operations and counts.
#include <vantrel/pages/pages.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <stdexcept>

#if defined(__unix__)
#include <sys/mman.h>
#define VANTREL_ARENA_MMAP 1
#else
#define VANTREL_ARENA_MMAP 0
#endif
#include <string>

namespace vantrel {

namespace {
[[noreturn]] void IndexError(int number) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(number) + ")");
}
} // namespace

namespace {

// The code's entries: a shared command numbered below kSharedShort is its number in one byte; the rest
// start with a tag. Numbers after a tag are LEB128.
constexpr std::uint8_t kSharedShort = 0xF0;
constexpr std::uint8_t kTagShared = 0xF0; // number
constexpr std::uint8_t kTagOwned = 0xF1;  // number in the page's own commands
constexpr std::uint8_t kTagKept = 0xF2;   // the command's address
constexpr std::uint8_t kTagLatin1 = 0xF3; // style, x (4 bytes), length, characters
constexpr std::uint8_t kTagUtf16 = 0xF4;  // style, x, length, padding to an even offset, UTF-16 units
constexpr std::uint8_t kTagPacked = 0xF5; // style, x, length, two characters of kPacked a byte

// The characters of numbers, dates and amounts, which most report texts are: a text of them alone
// keeps two to a byte.
constexpr char kPacked[] = "0123456789.,/-: ";
static_assert(sizeof kPacked == 17);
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
    return !text.isEmpty();
}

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

} // namespace

// The commands as objects: the pointers in order and the texts made for them (a deque keeps their
// places as it grows), and how much of the code they cover.
struct TKpPageList::TBuilt {
    std::vector<const TKpPrintCommand*> Commands;
    std::deque<TKpText> Texts;
    std::size_t Read = 0;
};

TKpPageList::TKpPageList() = default;
TKpPageList::TKpPageList(const TKpShared* shared) : shared_(shared) {}
TKpPageList::~TKpPageList() = default;

void TKpPageList::PutNumber(std::uint64_t value) {
    while (value >= 0x80) {
        open_.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    open_.push_back(std::uint8_t(value));
}

void TKpPageList::AddShared(std::uint32_t index) {
    if (sealed_) return; // only the store seals, and it adds to its last page only
    if (index < kSharedShort) {
        open_.push_back(std::uint8_t(index));
    } else {
        open_.push_back(kTagShared);
        PutNumber(index);
    }
    ++count_;
}

void TKpPageList::AddKept(const TKpPrintCommand* command) {
    if (sealed_) return;
    open_.push_back(kTagKept);
    const auto address = reinterpret_cast<std::uintptr_t>(command);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&address);
    open_.insert(open_.end(), bytes, bytes + sizeof address);
    ++count_;
}

void TKpPageList::Add(std::unique_ptr<TKpPrintCommand> command) {
    if (sealed_) return;
    owned_.push_back(std::move(command));
    open_.push_back(kTagOwned);
    PutNumber(owned_.size() - 1);
    ++count_;
}

void TKpPageList::AddText(std::uint32_t style, float x, QStringView text) {
    if (sealed_) return;
    // The length is kept in 32 bits; no page holds a text of four thousand million characters.
    if (text.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::length_error("TKpText: text too long");
    const bool packed = Packs(text);
    const bool latin1 = FitsLatin1(text);
    open_.push_back(packed ? kTagPacked : latin1 ? kTagLatin1 : kTagUtf16);
    PutNumber(style);
    const auto bits = std::bit_cast<std::array<std::uint8_t, 4>>(x);
    open_.insert(open_.end(), bits.begin(), bits.end());
    PutNumber(std::uint64_t(text.size()));
    if (packed) {
        for (qsizetype i = 0; i < text.size(); i += 2) {
            const int low = kPackedIndex[text[i].unicode()];
            const int high = i + 1 < text.size() ? kPackedIndex[text[i + 1].unicode()] : 0;
            open_.push_back(std::uint8_t(low | high << 4));
        }
    } else if (latin1) {
        for (const QChar c : text)
            open_.push_back(std::uint8_t(c.unicode()));
    } else {
        if (open_.size() % 2) open_.push_back(0);
        const auto* units = reinterpret_cast<const std::uint8_t*>(text.data());
        open_.insert(open_.end(), units, units + text.size() * sizeof(QChar));
    }
    ++count_;
}

TKpPageList::TEntry TKpPageList::Read(std::size_t& at) const {
    const std::span<const std::uint8_t> code = Code();
    const std::uint8_t tag = code[at++];
    TEntry entry;
    if (tag < kSharedShort) {
        entry.Command = shared_->Commands[tag];
    } else if (tag == kTagShared) {
        entry.Command = shared_->Commands[std::size_t(ReadNumber(code, at))];
    } else if (tag == kTagOwned) {
        entry.Command = owned_[std::size_t(ReadNumber(code, at))].get();
    } else if (tag == kTagKept) {
        std::uintptr_t address = 0;
        std::memcpy(&address, code.data() + at, sizeof address);
        at += sizeof address;
        entry.Command = reinterpret_cast<const TKpPrintCommand*>(address);
    } else {
        entry.Latin1 = tag != kTagUtf16;
        entry.Packed = tag == kTagPacked;
        entry.Style = &shared_->TextStyles[std::size_t(ReadNumber(code, at))];
        std::array<std::uint8_t, 4> bits;
        std::memcpy(bits.data(), code.data() + at, 4);
        at += 4;
        entry.X = std::bit_cast<float>(bits);
        entry.Length = std::uint32_t(ReadNumber(code, at));
        if (!entry.Latin1 && at % 2) ++at;
        entry.Chars = reinterpret_cast<const char*>(code.data() + at);
        at += entry.Packed ? (std::size_t(entry.Length) + 1) / 2
                           : std::size_t(entry.Length) * (entry.Latin1 ? 1 : 2);
    }
    return entry;
}

std::span<const TKpPrintCommand* const> TKpPageList::Commands() const {
    if (!built_) built_ = std::make_unique<TBuilt>();
    TBuilt& built = *built_;
    const std::size_t size = Code().size();
    while (built.Read < size) {
        const TEntry entry = Read(built.Read);
        if (entry.Command) {
            built.Commands.push_back(entry.Command);
            continue;
        }
        const TKpTextStyle& style = *entry.Style;
        if (entry.Packed) {
            std::string chars;
            TKpPageList::Unpack(entry, chars);
            built.Texts.emplace_back(entry.X, style.Y,
                                     QString::fromLatin1(chars.data(), qsizetype(chars.size())), style.Brush,
                                     style.Align, style.Anchor);
        } else if (sealed_) {
            // The characters stay in the arena as long as the page.
            built.Texts.emplace_back(TKpText::TCharsAdopted{}, entry.X, style.Y, entry.Chars, entry.Length,
                                     entry.Latin1, style.Brush, style.Align, style.Anchor);
        } else {
            // The open page's code moves as it grows: the text keeps a copy.
            const QString text =
                entry.Latin1 ? QString::fromLatin1(entry.Chars, qsizetype(entry.Length))
                             : QString(reinterpret_cast<const QChar*>(entry.Chars), qsizetype(entry.Length));
            built.Texts.emplace_back(entry.X, style.Y, text, style.Brush, style.Align, style.Anchor);
        }
        built.Commands.push_back(&built.Texts.back());
    }
    return built.Commands;
}

void TKpPageList::Unpack(const TEntry& entry, std::string& chars) {
    chars.resize(entry.Length);
    for (std::uint32_t i = 0; i < entry.Length; ++i) {
        const auto byte = std::uint8_t(entry.Chars[i / 2]);
        chars[i] = kPacked[i % 2 ? byte >> 4 : byte & 0xF];
    }
}

const TKpPrintCommand* TKpPageList::Get(int number) const {
    if (number < 1) IndexError(number);
    if (number > Count()) return nullptr;
    return Commands()[std::size_t(number - 1)];
}

void TKpPageList::Seal(TKpArena& arena, TKpPageList& next) {
    if (sealed_) return;
    // Texts built from the open code hold copies; rebuilt from the arena they would not, so they stay.
    auto* const place =
        reinterpret_cast<std::uint8_t*>(arena.Allocate(std::max<std::size_t>(1, open_.size()), 2));
    std::copy(open_.begin(), open_.end(), place);
    sealedCode_ = {place, open_.size()};
    sealed_ = true;
    open_.clear();
    if (next.open_.empty()) std::swap(open_, next.open_);
    open_ = {};
}

const TKpPrintCommand* TKpPageReader::Peek() {
    if (peeked_) return next_;
    peeked_ = true;
    next_ = nullptr;
    if (at_ >= page_.Code().size()) return nullptr;
    const TKpPageList::TEntry entry = page_.Read(at_);
    if (entry.Command) {
        next_ = entry.Command;
    } else {
        const TKpTextStyle& style = *entry.Style;
        slot_ ^= 1;
        const char* chars = entry.Chars;
        if (entry.Packed) {
            TKpPageList::Unpack(entry, unpacked_[slot_]);
            chars = unpacked_[slot_].data();
        }
        next_ = &texts_[slot_].emplace(TKpText::TCharsAdopted{}, entry.X, style.Y, chars, entry.Length,
                                       entry.Latin1, style.Brush, style.Align, style.Anchor);
    }
    return next_;
}

const TKpPrintCommand* TKpPageReader::Next() {
    const TKpPrintCommand* command = Peek();
    peeked_ = false;
    return command;
}

char* TKpArena::Allocate(std::size_t bytes, std::size_t align) {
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

std::size_t TKpPages::TSharedKeyHash::operator()(const TSharedKey& key) const {
    // FNV-1a over the words, seeded with the class.
    std::uint64_t hash = 14695981039346656037ull ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(key.Class));
    for (const std::uint32_t word : key.Words) {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    return std::size_t(hash ^ (hash >> 32));
}

std::size_t TKpPages::TStyleKeyHash::operator()(const std::array<std::uint32_t, 4>& key) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t word : key) {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    return std::size_t(hash ^ (hash >> 32));
}

void TKpPages::NewPage() {
    PageList.push_back(std::unique_ptr<TKpPageList>(new TKpPageList(tables_.get())));
    if (PageList.size() >= 2) PageList[PageList.size() - 2]->Seal(arena_, *PageList.back());
    ++currentPage_;
}

void TKpPages::Add(std::unique_ptr<TKpPrintCommand> command) {
    if (currentPage_ == 0 || PageList.empty()) return; // no page open: the command is dropped
    PageList.back()->Add(std::move(command));
}

std::uint32_t TKpPages::Share(const TSharedKey& key, std::unique_ptr<TKpPrintCommand> command) {
    const auto index = std::uint32_t(tables_->Commands.size());
    tables_->Commands.push_back(command.get());
    sharedOwned_.push_back(std::move(command));
    sharedIndex_.emplace(key, index);
    return index;
}

void TKpPages::AddShared(std::uint32_t index) {
    if (currentPage_ == 0 || PageList.empty()) return;
    PageList.back()->AddShared(index);
}

const TKpPageList* TKpPages::Get(int number) const {
    if (number < 1) IndexError(number);
    if (number > Count()) return nullptr;
    return PageList[std::size_t(number - 1)].get();
}

void TKpPages::ClearAll() {
    while (!PageList.empty())
        PageList.pop_back();
    sharedIndex_.clear();
    fontIndex_.clear();
    styleIndex_.clear();
    sharedOwned_.clear();
    tables_->Commands.clear();
    tables_->TextStyles.clear();
    // The texts and sealed lists in the arena own nothing else: their memory goes with it.
    arena_.Release();
    currentPage_ = 0;
    FromPage = 0;
    ToPage = 0;
}

int TKpPages::CountCommands() const {
    if (ToPage < FromPage) return 0;
    int total = 0;
    for (int page = FromPage; page <= ToPage; ++page)
        if (const TKpPageList* list = Get(page)) total += list->Count();
    return total;
}

void TKpPages::StoreGeneral(CommandSet command) {
    if (command == commNewPage) {
        NewPage();
        return;
    }
    Store<TKpPrintCommand>(command);
}

void TKpPages::StoreLine(float x, float y, float x1, float y1, std::uint16_t width) {
    Store<TKpLine>(x, y, x1, y1, width);
}

void TKpPages::StoreGraphic(float x, float y, float h, float w, const TImage& bitmap) {
    Store<TKpGraphic>(x, y, h, w, bitmap, 1);
}

void TKpPages::StoreDetailArea(float x, float x1) {
    Store<TKpDetail>(x, x1);
}

void TKpPages::StoreFontChange(const QString& name, std::uint16_t size, TFontStyles style, TColor color) {
    if (currentPage_ == 0 || PageList.empty()) return;
    // A report changes between a few fonts on every page: each is kept once.
    TFontKey key{name, int(size), style, color};
    if (const auto found = fontIndex_.find(key); found != fontIndex_.end()) {
        AddShared(found->second);
        return;
    }
    auto command = std::make_unique<TKpFont>(name, int(size), style, color);
    if (sharedOwned_.size() >= kMaxShared) {
        Add(std::move(command));
        return;
    }
    const auto index = std::uint32_t(tables_->Commands.size());
    tables_->Commands.push_back(command.get());
    sharedOwned_.push_back(std::move(command));
    fontIndex_.emplace(std::move(key), index);
    AddShared(index);
}

void TKpPages::StoreFooterDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                              TColor shading) {
    Store<TKpFooterDim>(x, y, x1, y1, boxed, width, shading);
}

void TKpPages::StoreFooterInf(int line, float y, const QString& text, std::uint16_t alignment,
                              const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                              TColor fontColor) {
    Store<TKpFooterInf>(line, y, text, alignment, fontName, fontSize, fontStyle, fontColor);
}

void TKpPages::StoreHeaderDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t width,
                              TColor shading) {
    Store<TKpHeaderDim>(x, y, x1, y1, boxed, width, shading);
}

void TKpPages::StoreHeaderInf(int line, float y, const QString& text, std::uint16_t alignment,
                              const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                              TColor fontColor) {
    Store<TKpHeaderInf>(line, y, text, alignment, fontName, fontSize, fontStyle, fontColor);
}

void TKpPages::StoreLineWidth(std::uint16_t width) {
    Store<TKpLineWidth>(width);
}
void TKpPages::StoreMargins(float t, float b, float l, float r) {
    Store<TKpMargins>(t, b, l, r);
}
void TKpPages::StoreOrient(TPrinterOrientation orient) {
    Store<TKpOrient>(orient);
}

void TKpPages::StorePageNumber(float y, const QString& text, std::uint16_t alignment, bool totalPage,
                               const QString& fontName, std::uint16_t fontSize, TFontStyles fontStyle,
                               TColor fontColor) {
    Store<TKpPageNumber>(y, text, alignment, totalPage, fontName, fontSize, fontStyle, fontColor);
}

void TKpPages::StoreTab(float inches) {
    Store<TKpTab>(inches);
}
void TKpPages::StoreSetY(float y) {
    Store<TKpSetY>(y);
}
// Texts that are only built on demand still are text commands of this size, kept in a page's code.
static_assert(sizeof(void*) != 8 || sizeof(TKpText) == 40, "a text command grew");

void TKpPages::StoreText(float x, float y, const QString& text, TColor brushColor, TTextAlign align,
                         float anchor) {
    if (currentPage_ == 0 || PageList.empty()) return;
    const std::array<std::uint32_t, 4> key{std::bit_cast<std::uint32_t>(y), std::uint32_t(brushColor),
                                           std::uint32_t(align), std::bit_cast<std::uint32_t>(anchor)};
    std::uint32_t style = 0;
    if (const auto found = styleIndex_.find(key); found != styleIndex_.end()) {
        style = found->second;
    } else if (tables_->TextStyles.size() < kMaxShared) {
        style = std::uint32_t(tables_->TextStyles.size());
        tables_->TextStyles.push_back(TKpTextStyle{y, brushColor, align, anchor});
        styleIndex_.emplace(key, style);
    } else {
        // Past this many places a report is not repeating itself: the text is a command of its own.
        Add(std::make_unique<TKpText>(x, y, text, brushColor, align, anchor));
        return;
    }
    PageList.back()->AddText(style, x, text);
}
void TKpPages::StoreColumn(std::uint16_t number, float position, float length) {
    Store<TKpColumn>(number, position, length);
}
void TKpPages::StoreFColor(TColor color) {
    Store<TKpFColor>(color);
}
void TKpPages::StoreBColor(TColor color) {
    Store<TKpBColor>(color);
}
void TKpPages::StorePColor(TColor color) {
    Store<TKpPColor>(color);
}
void TKpPages::StoreBStyle(TBrushStyle style) {
    Store<TKpBrushStyle>(style);
}
void TKpPages::StorePStyle(TPenStyle style) {
    Store<TKpPStyle>(style);
}
void TKpPages::StorePMode(TPenMode mode) {
    Store<TKpPMode>(mode);
}
void TKpPages::StoreMoveTo(float x, float y) {
    Store<TKpGraphicPoint>(x, y, commMoveTo);
}
void TKpPages::StoreLineTo(float x, float y) {
    Store<TKpGraphicPoint>(x, y, commLineTo);
}
void TKpPages::StoreEllipse(float x1, float y1, float x2, float y2) {
    Store<TKpEllipse>(x1, y1, x2, y2);
}
void TKpPages::StoreFillRect(float x1, float y1, float x2, float y2) {
    Store<TKpFillRect>(x1, y1, x2, y2);
}
void TKpPages::StoreFrameRect(float x1, float y1, float x2, float y2) {
    Store<TKpFrameRect>(x1, y1, x2, y2);
}
void TKpPages::StoreFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle) {
    Store<TKpFloodFill>(x1, y1, color, fillStyle);
}
void TKpPages::StoreArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    Store<TKpPieArc>(x1, y1, x2, y2, x3, y3, x4, y4, commArc);
}
void TKpPages::StorePie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    Store<TKpPieArc>(x1, y1, x2, y2, x3, y3, x4, y4, commPie);
}
void TKpPages::StorePolyLine(std::span<const float> points) {
    Store<TKpPolygon>(points, commPolyLine);
}
void TKpPages::StorePolygon(std::span<const float> points) {
    Store<TKpPolygon>(points, commPolygon);
}
void TKpPages::StoreMeasure(int meas) {
    Store<TKpMeasure>(meas);
}

} // namespace vantrel
