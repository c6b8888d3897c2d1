// The page store's pages, store operations and counts.
#include <vantrel/pages/pages.h>

#include <algorithm>
#include <cstdint>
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

const TKpPrintCommand* TKpPageList::Get(int number) const {
    if (number < 1) IndexError(number);
    if (number > Count()) return nullptr;
    return Commands()[std::size_t(number - 1)];
}

void TKpPageList::AddKept(const TKpPrintCommand* command) {
    if (sealed_) {
        // Only the store seals, and it adds to its last page only; a sealed page reopens all the same.
        Open.assign(Sealed.begin(), Sealed.end());
        Sealed = {};
        sealed_ = false;
    }
    Open.push_back(command);
}

void TKpPageList::Add(std::unique_ptr<TKpPrintCommand> command) {
    AddKept(command.get());
    Owned.push_back(std::move(command));
}

void TKpPageList::Seal(TKpArena& arena, TKpPageList& next) {
    if (sealed_) return;
    auto* const place = reinterpret_cast<const TKpPrintCommand**>(
        arena.Allocate(Open.size() * sizeof(const TKpPrintCommand*), alignof(const TKpPrintCommand*)));
    std::copy(Open.begin(), Open.end(), place);
    Sealed = {place, Open.size()};
    sealed_ = true;
    Open.clear();
    if (next.Open.empty()) std::swap(Open, next.Open);
    Open = {};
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

void TKpPages::NewPage() {
    PageList.push_back(std::make_unique<TKpPageList>());
    if (PageList.size() >= 2) PageList[PageList.size() - 2]->Seal(arena_, *PageList.back());
    ++currentPage_;
}

void TKpPages::Add(std::unique_ptr<TKpPrintCommand> command) {
    if (currentPage_ == 0 || PageList.empty()) return; // no page open: the command is dropped
    PageList.back()->Add(std::move(command));
}

void TKpPages::AddKept(const TKpPrintCommand* command) {
    if (currentPage_ == 0 || PageList.empty()) return;
    PageList.back()->AddKept(command);
}

const TKpPageList* TKpPages::Get(int number) const {
    if (number < 1) IndexError(number);
    if (number > Count()) return nullptr;
    return PageList[std::size_t(number - 1)].get();
}

void TKpPages::ClearAll() {
    while (!PageList.empty())
        PageList.pop_back();
    shared_.clear();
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
    Store<TKpFont>(name, int(size), style, color);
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
// Every text of a report is a text command: its alignment and anchor live in padding it had anyway.
static_assert(sizeof(void*) != 8 || sizeof(TKpText) == 40,
              "a text command grew: the page store holds millions");

void TKpPages::StoreText(float x, float y, const QString& text, TColor brushColor, TTextAlign align,
                         float anchor) {
    if (currentPage_ == 0 || PageList.empty()) return;
    const std::size_t charBytes = TKpText::CharBytes(text);
    char* const place = arena_.Allocate(sizeof(TKpText) + charBytes, alignof(TKpText));
    char* const chars = place + sizeof(TKpText);
    PageList.back()->AddKept(
        new (place) TKpText(TKpText::TCharsElsewhere{}, x, y, text, brushColor, align, anchor, chars));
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
