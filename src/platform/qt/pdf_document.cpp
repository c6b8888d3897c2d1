// SPDX-License-Identifier: MIT
// The PDF file: objects written as they are finished, fonts and page tree at the end.
#include "platform/qt/pdf_document.h"

#include <libdeflate.h>

#include <QColorSpace>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TPdfTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TQtPrinter)
};

constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kResources = 3;
constexpr int kInfo = 4;
// Kids of a page tree node: readers that walk the tree for every page open long files slowly when all
// pages hang from one node (Ghostscript took 181 s for 10 000 pages).
constexpr std::size_t kPageTreeFanOut = 32;

// A six-letter tag that names a cut-down font, from the glyphs it holds.
QByteArray SubsetTag(const std::vector<bool>& used, int index) {
    quint32 hash = 2166136261u + quint32(index);
    for (std::size_t g = 0; g < used.size(); ++g)
        if (used[g]) hash = (hash ^ quint32(g)) * 16777619u;
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i) {
        tag[i] = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// Why a write failed. Qt gives no reason ("Unknown error") when the system took part of a buffer before
// refusing the rest, as a full disk does; the system's own error then tells it.
QString WriteFailure(const QFileDevice& file, int error) {
    return error != 0 ? qt_error_string(error) : file.errorString();
}

// The standard structure type of a role, as the elements' /S and the marked content's tag name it; a
// value outside the list is written as a paragraph.
const char* RoleName(TStructRole role) {
    const char* name = StructRoleName(role);
    return name[0] == '?' ? "P" : name;
}

// Elements that hold content of their own; the others (Document, Table, TR) hold only elements.
bool HoldsContent(TStructRole role) {
    return role != TStructRole::Document && role != TStructRole::Table && role != TStructRole::TR;
}

// Elements nested deeper than this are taken as part of the innermost one kept: no report nests so
// deep, and readers walk the tree recursively.
constexpr std::size_t kMaxElementDepth = 100;
// Entries of a parent-tree node: a long file's tree is shallow, each node small enough to read fast.
constexpr std::size_t kNumberTreeFanOut = 128;

// A text for metadata and outlines: no control characters, lone surrogates or non-characters, which
// XML cannot hold and readers show as boxes; tabs and line breaks become spaces.
QString CleanText(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            clean += c;
            clean += text[++i];
        } else if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator) {
            clean += u' ';
        } else if (!(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c.isSurrogate() ||
                     c.unicode() >= 0xFFFE)) {
            clean += c;
        }
    }
    return clean;
}

// Bytes as a literal string, with the characters a literal string gives a meaning escaped.
void AppendLiteral(QByteArray& out, const QByteArray& bytes) {
    out += '(';
    for (const char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    out += ')';
}

void AppendReference(QByteArray& out, int object) {
    PdfAppendInt(out, object);
    out += " 0 R";
}

} // namespace

bool IsPdfLanguageTag(const QString& text) {
    // The shape of a BCP 47 tag: a language of letters, then subtags of letters and digits.
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    return text.size() <= 35 && tag.match(text).hasMatch();
}

QByteArray PdfCompactTextString(const QString& text) {
    const bool ascii = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    if (!ascii) return PdfTextString(text);
    QByteArray out;
    AppendLiteral(out, text.toLatin1());
    return out;
}

QByteArray PdfTextString(const QString& text) {
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        PdfAppendHex4(out, c.unicode());
    return out + '>';
}

void PdfAppendHex4(QByteArray& out, quint32 value) {
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(value >> 12) & 0xF], digits[(value >> 8) & 0xF], digits[(value >> 4) & 0xF],
                         digits[value & 0xF]};
    out.append(hex, 4);
}

void PdfAppendInt(QByteArray& out, qint64 value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end - text);
}

void PdfAppendReal(QByteArray& out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, -1e9, 1e9);
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const auto scaled = qint64(std::llround(value * scale));
    if (scaled % qint64(scale) == 0) {
        PdfAppendInt(out, scaled / qint64(scale));
        return;
    }
    char text[40];
    const auto end =
        std::to_chars(text, text + sizeof text, double(scaled) / scale, std::chars_format::fixed, decimals)
            .ptr;
    // Trailing zeros say nothing.
    const char* last = end;
    while (last > text && last[-1] == '0')
        --last;
    out.append(text, last - text);
}

TPdfDocument::TPdfDocument() = default;

TPdfDocument::~TPdfDocument() {
    if (IsOpen()) Abort();
    StopWorker();
}

TPdfDocument::TPacker::~TPacker() {
    Reset();
}

void TPdfDocument::TPacker::Reset() {
    if (Deflater) libdeflate_free_compressor(Deflater);
    Deflater = nullptr;
    Packed = QByteArray();
}

TPdfDocument::TPacked TPdfDocument::Pack(TPacker& packer, const QByteArray& data, bool compress) const {
    // A stream that cannot be compressed is written as it is.
    if (!compress || level_ == 0 || data.isEmpty()) return {data.constData(), data.size(), false};
    if (!packer.Deflater) packer.Deflater = libdeflate_alloc_compressor(level_);
    if (!packer.Deflater) return {data.constData(), data.size(), false};
    const std::size_t bound = libdeflate_zlib_compress_bound(packer.Deflater, std::size_t(data.size()));
    if (packer.Packed.size() < qsizetype(bound)) packer.Packed.resize(qsizetype(bound));
    const std::size_t size =
        libdeflate_zlib_compress(packer.Deflater, data.constData(), std::size_t(data.size()),
                                 packer.Packed.data(), std::size_t(packer.Packed.size()));
    if (size == 0) return {data.constData(), data.size(), false};
    return {packer.Packed.constData(), qsizetype(size), true};
}

QByteArray TPdfDocument::ObjectHead(int object) {
    QByteArray header;
    PdfAppendInt(header, object);
    header += " 0 obj\n";
    return header;
}

QByteArray TPdfDocument::StreamHead(const TPacked& packed, const QByteArray& dictionary) {
    QByteArray head = "<< /Length ";
    PdfAppendInt(head, packed.Size);
    if (packed.Compressed) head += " /Filter /FlateDecode";
    head += dictionary;
    head += " >>\nstream\n";
    return head;
}

void TPdfDocument::StartWorker() {
    if (worker_.joinable()) return;
    stop_ = false;
    worker_ = std::thread([this] { WorkerLoop(); });
}

void TPdfDocument::StopWorker() {
    if (!worker_.joinable()) return;
    {
        // Pages still queued are not written: Close drains the queue first, Abort wants none.
        const std::lock_guard lock(mutex_);
        queue_.clear();
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    queue_.clear();
    placed_.clear();
    spare_.clear();
    busy_ = false;
    workerPacker_.Reset();
}

void TPdfDocument::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopped with nothing left to write
        TJob job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        const bool failed = !workerError_.isEmpty();
        lock.unlock();
        done_.notify_all(); // room in the queue

        // Compressing and writing happen outside the lock, while the next page is drawn.
        const qint64 at = written_;
        QString error;
        if (!failed) {
            const bool stream = job.Object != 0;
            const TPacked packed =
                stream ? Pack(workerPacker_, job.Data, job.Compress) : TPacked{nullptr, 0, false};
            const QByteArray head = stream ? ObjectHead(job.Object) + StreamHead(packed, {}) : QByteArray();
            for (const auto& [bytes, size] :
                 {std::pair{head.constData(), head.size()}, std::pair{packed.Bytes, packed.Size},
                  std::pair{kStreamTail, stream ? qsizetype(sizeof kStreamTail - 1) : qsizetype(0)},
                  std::pair{job.Plain.constData(), job.Plain.size()}}) {
                if (size == 0) continue;
                errno = 0;
                if (file_.write(bytes, size) != size) {
                    error = WriteFailure(file_, errno);
                    if (error.isEmpty()) error = QStringLiteral("write error");
                    break;
                }
                written_ += size;
            }
        }

        lock.lock();
        if (!error.isEmpty() && workerError_.isEmpty()) workerError_ = error;
        if (job.Object) placed_.emplace_back(job.Object, at);
        // The plain objects follow the stream.
        const qint64 plainAt = written_ - job.Plain.size();
        for (const auto& [object, offset] : job.PlainObjects)
            placed_.emplace_back(object, plainAt + offset);
        job.Data.clear();
        spare_.push_back(std::move(job.Data));
        busy_ = false;
        done_.notify_all();
    }
}

void TPdfDocument::Drain() {
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty() && !busy_; });
    for (const auto& [object, at] : placed_)
        offsets_[std::size_t(object)] = at;
    placed_.clear();
    if (!workerError_.isEmpty()) Fail(workerError_);
}

bool TPdfDocument::Open(const QString& path, const QString& title, int level, TPdfVersion version) {
    error_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = file_.errorString();
        return false;
    }
    title_ = title;
    version_ = version;
    if (!IsPdfLanguageTag(tagging_.Language)) tagging_.Language = QStringLiteral("en-US");
    // Readers show a tagged file's title in place of its name: it needs one.
    if (tagging_.Tagged && title_.trimmed().isEmpty()) title_ = QFileInfo(path).completeBaseName();
    if (version_ == TPdfVersion::A1b || tagging_.Tagged || tagging_.ClaimUa) {
        // The title is also XML text in the metadata, where control characters and lone surrogates
        // cannot stand; both copies must say the same.
        for (qsizetype i = 0; i < title_.size(); ++i) {
            const QChar c = title_[i];
            const bool pair = c.isHighSurrogate() && i + 1 < title_.size() && title_[i + 1].isLowSurrogate();
            if (pair)
                ++i;
            else if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE)
                title_[i] = QLatin1Char(' ');
        }
    }
    created_ = QDateTime::currentDateTimeUtc();
    level_ = std::clamp(level, 0, 12);
    StopWorker();
    packer_.Reset();
    written_ = 0;
    offsets_.assign(5, -1);
    offsets_[0] = 0;
    pages_.clear();
    fonts_.clear();
    slots_.clear();
    fontIndex_.clear();
    images_.clear();
    imageIndex_.clear();
    elements_.clear();
    scopes_.clear();
    pageObject_ = 0;
    pageMcids_.clear();
    pageAnnots_.clear();
    parentTree_.clear();
    plain_.clear();
    plainObjects_.clear();
    outlines_.clear();
    waitingOutlines_.clear();
    structRoot_ = 0;
    if (tagging_.Tagged) {
        structRoot_ = NewObject();
        TElement document;
        document.Object = NewObject();
        document.Parent = structRoot_;
        document.Tag.Role = TStructRole::Document;
        elements_.push_back(std::move(document));
    }
    // The binary comment tells transfer programs the file is not text. PDF/A-1 is made on PDF 1.4.
    Write(version_ == TPdfVersion::V1_6 ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    if (error_.isEmpty()) return true;
    file_.close();
    RemovePartialFile();
    return false;
}

void TPdfDocument::RemovePartialFile() {
    // Only a file of our own making: a path may name a device or a pipe (/dev/stdout), never removed.
    const QFileInfo info(file_.fileName());
    if (info.isFile() && !info.isSymLink()) file_.remove();
}

int TPdfDocument::NewObject() {
    offsets_.push_back(-1);
    return int(offsets_.size()) - 1;
}

void TPdfDocument::StartObject(int object) {
    Drain();
    offsets_[std::size_t(object)] = written_;
    Write(ObjectHead(object));
}

void TPdfDocument::Write(const char* bytes, qsizetype size) {
    if (!error_.isEmpty() || size <= 0) return;
    errno = 0;
    if (file_.write(bytes, size) != size) {
        Fail(WriteFailure(file_, errno));
        return;
    }
    written_ += size;
}

void TPdfDocument::Write(const QByteArray& bytes) {
    Write(bytes.constData(), bytes.size());
}

void TPdfDocument::Fail(const QString& reason) {
    if (error_.isEmpty()) error_ = reason.isEmpty() ? TPdfTexts::tr("write error") : reason;
}

void TPdfDocument::WriteStream(int object, const QByteArray& dictionary, const QByteArray& data,
                               bool compress) {
    StartObject(object);
    const TPacked packed = Pack(packer_, data, compress);
    Write(StreamHead(packed, dictionary));
    Write(packed.Bytes, packed.Size);
    Write(kStreamTail, sizeof kStreamTail - 1);
}

void TPdfDocument::BeginPage(double widthPoints, double heightPoints) {
    if (pageOpen_) EndPage();
    pageOpen_ = true;
    pageWidth_ = widthPoints;
    pageHeight_ = heightPoints;
    content_.clear();
    // A tagged page's structure and annotations refer to it before it is written.
    if (tagging_.Tagged) pageObject_ = NewObject();
}

void TPdfDocument::EndPage() {
    if (!pageOpen_) return;
    pageOpen_ = false;
    // A page split for a later part and drawn no further ends on that part: no empty stream after it.
    const bool splitAndDone = !pageParts_.empty() && content_.isEmpty();
    const int contents = splitAndDone ? pageParts_.back() : NewObject();
    TPage& page = pages_.emplace_back();
    page.Contents = contents;
    page.Width = pageWidth_;
    page.Height = pageHeight_;
    page.Object = pageObject_;
    page.Annots = std::move(pageAnnots_);
    pageAnnots_.clear();
    if (!pageParts_.empty()) {
        if (!splitAndDone) pageParts_.push_back(contents);
        page.FirstPart = int(parts_.size());
        page.PartCount = int(pageParts_.size());
        parts_.insert(parts_.end(), pageParts_.begin(), pageParts_.end());
        pageParts_.clear();
    }
    pageObject_ = 0;
    if (!pageMcids_.empty()) {
        // The page's MCIDs, in order, to the elements they belong to.
        const int parents = NewObject();
        QByteArray array = "[";
        for (std::size_t i = 0; i < pageMcids_.size(); ++i) {
            if (i) array += (i % 16) ? " " : "\n";
            AppendReference(array, pageMcids_[i]);
        }
        array += ']';
        AddPlainObject(parents, array);
        page.StructParents = NextKey();
        parentTree_.emplace_back(page.StructParents, parents);
        pageMcids_.clear();
    }
    waitingOutlines_.clear();
    if (!useWorker_) {
        if (!splitAndDone) WriteStream(contents, {}, content_, true);
        content_.clear();
        FlushPlainObjects();
        // A page's operators are about the same size every time; keeping the capacity saves regrowing it.
        return;
    }
    content_ = Queue(
        TJob{splitAndDone ? 0 : contents, std::move(content_), std::move(plain_), std::move(plainObjects_)});
    plain_.clear();
    plainObjects_.clear();
}

QByteArray TPdfDocument::Queue(TJob job) {
    StartWorker();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.size() < kQueuedPages; });
    queue_.push_back(std::move(job));
    // A buffer the worker is done with, capacity and all, for the next page.
    QByteArray spare;
    if (!spare_.empty()) {
        spare = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    wake_.notify_one();
    return spare;
}

QByteArray TPdfDocument::QueueStream(int object, QByteArray data) {
    // A page total's few operators do not get smaller compressed; they are written as they are.
    const bool compress = data.size() >= kSmallestPacked;
    if (useWorker_) return Queue(TJob{object, std::move(data), {}, {}, compress});
    WriteStream(object, {}, data, compress);
    data.clear();
    return data;
}

int TPdfDocument::SplitContent() {
    if (!pageOpen_) return 0;
    const int before = NewObject();
    const int later = NewObject();
    pageParts_.push_back(before);
    pageParts_.push_back(later);
    laterParts_.push_back(later);
    laterWritten_.push_back(false);
    // The page goes on in a buffer of the last ones written, as a new page does.
    content_ = QueueStream(before, std::move(content_));
    return later;
}

void TPdfDocument::WriteLaterPart(int part, QByteArray data) {
    const auto found = std::lower_bound(laterParts_.begin(), laterParts_.end(), part);
    if (found == laterParts_.end() || *found != part) return;
    const auto index = std::size_t(found - laterParts_.begin());
    if (laterWritten_[index]) return;
    laterWritten_[index] = true;
    QueueStream(part, std::move(data));
}

int TPdfDocument::FontFor(const std::shared_ptr<const TPdfFace>& face) {
    const auto found = fontIndex_.find(face.get());
    if (found != fontIndex_.end()) return found->second;
    TFontUse use;
    use.Face = face;
    use.Used.assign(std::size_t(face->GlyphCount()), false);
    use.Text.assign(std::size_t(face->GlyphCount()), QString());
    use.CodeOf.assign(std::size_t(face->GlyphCount()), -1);
    fonts_.push_back(std::move(use));
    const int index = int(fonts_.size()) - 1;
    fontIndex_.emplace(face.get(), index);
    return index;
}

namespace {

// The byte values a literal string would need to escape (or that a reader would change: a carriage
// return reads as a line feed) are skipped: 256 - 5 codes a resource.
constexpr auto kCodes = [] {
    std::array<char, TPdfDocument::kCodesPerSlot> codes{};
    int n = 0;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '(' && byte != ')' && byte != '\\' && byte != '\r' && byte != '\n')
            codes[n++] = char(byte);
    return codes;
}();

} // namespace

TPdfDocument::TGlyphCode TPdfDocument::NewCode(TFontUse& use, quint32 glyph, QStringView text) {
    const bool first = use.CodeOf[glyph] < 0;
    if (!first) {
        const auto known = use.OtherCodes.find(std::pair(glyph, text.toString()));
        if (known != use.OtherCodes.end()) return {known->second >> 8, char(known->second & 0xFF)};
    }
    if (use.Slots.empty() || slots_[std::size_t(use.Slots.back())].Glyphs.size() >= kCodes.size()) {
        TSlot slot;
        slot.Font = int(&use - fonts_.data());
        slot.Object = NewObject();
        slot.Glyphs.reserve(64);
        slot.Texts.reserve(64);
        slots_.push_back(std::move(slot));
        use.Slots.push_back(int(slots_.size()) - 1);
    }
    const int index = use.Slots.back();
    TSlot& slot = slots_[std::size_t(index)];
    const char code = kCodes[slot.Glyphs.size()];
    const qint32 value = index << 8 | qint32(quint8(code));
    slot.Glyphs.push_back(glyph);
    slot.Texts.push_back(text.toString());
    use.Used[glyph] = true;
    if (first) {
        use.CodeOf[glyph] = value;
        use.Text[glyph] = slot.Texts.back();
    } else {
        use.OtherCodes.emplace(std::pair(glyph, slot.Texts.back()), value);
    }
    return {index, code};
}

void TPdfDocument::WriteFont(const TFontUse& font) {
    if (font.Slots.empty()) return; // asked for, never drawn with
    const TPdfFace& face = *font.Face;
    const bool cff = face.Program() == TPdfFace::TProgram::Cff;
    const int index = int(&font - fonts_.data());
    const QByteArray name = SubsetTag(font.Used, index) + '+' + face.PostScriptName();
    const double toThousandths = 1000.0 / face.UnitsPerEm();

    const int descendant = NewObject();
    const int descriptor = NewObject();
    const int program = NewObject();

    // Widths of the glyphs drawn, in runs of consecutive glyph numbers, as the program has them.
    QByteArray widths = "[";
    for (std::size_t g = 0; g < font.Used.size();) {
        if (!font.Used[g]) {
            ++g;
            continue;
        }
        PdfAppendInt(widths, qint64(g));
        widths += " [";
        bool first = true;
        for (; g < font.Used.size() && font.Used[g]; ++g) {
            if (!first) widths += ' ';
            first = false;
            PdfAppendReal(widths, face.Advance(quint32(g)) * toThousandths, 4);
        }
        widths += "] ";
    }
    widths += ']';
    // Glyphs are addressed by number: CIDs are glyph numbers in both kinds (a CFF program that is not
    // CID-keyed takes CIDs as glyph numbers).
    QByteArray cid = "<< /Type /Font /Subtype /" + QByteArray(cff ? "CIDFontType0" : "CIDFontType2") +
                     " /BaseFont /" + name +
                     " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                     " /FontDescriptor ";
    PdfAppendInt(cid, descriptor);
    if (!cff)
        cid += " 0 R /CIDToGIDMap /Identity";
    else
        cid += " 0 R";
    cid += " /DW 0 /W " + widths + " >>\nendobj\n";
    StartObject(descendant);
    Write(cid);

    const auto scaled = [&](int units) { return qint64(std::lround(units * toThousandths)); };
    // Flags: symbolic (4), as a font addressed by glyph numbers is; fixed pitch (1); italic (64).
    int flags = 4;
    if (face.FixedPitch()) flags |= 1;
    if (face.Italic()) flags |= 64;
    QByteArray desc = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    PdfAppendInt(desc, flags);
    desc += " /FontBBox [";
    for (const int v : {face.XMin(), face.YMin(), face.XMax(), face.YMax()}) {
        PdfAppendInt(desc, scaled(v));
        desc += ' ';
    }
    desc += "] /ItalicAngle ";
    PdfAppendReal(desc, face.ItalicAngle(), 2);
    desc += " /Ascent ";
    PdfAppendInt(desc, scaled(face.Ascender()));
    desc += " /Descent ";
    PdfAppendInt(desc, scaled(face.Descender()));
    desc += " /CapHeight ";
    PdfAppendInt(desc, scaled(face.CapHeight()));
    desc += cff ? " /StemV 80 /FontFile3 " : " /StemV 80 /FontFile2 ";
    PdfAppendInt(desc, program);
    desc += " 0 R";
    std::vector<bool> present;
    const QByteArray fontProgram = face.Subset(font.Used, &present);
    int cidSet = 0;
    if (version_ == TPdfVersion::A1b) {
        // PDF/A-1 wants a subset's CIDs listed: one bit a CID, the highest bit of the first byte for 0.
        cidSet = NewObject();
        desc += " /CIDSet ";
        PdfAppendInt(desc, cidSet);
        desc += " 0 R";
    }
    desc += " >>\nendobj\n";
    StartObject(descriptor);
    Write(desc);
    if (cidSet) {
        std::size_t last = 0;
        for (std::size_t g = 0; g < present.size(); ++g)
            if (present[g]) last = g;
        QByteArray bits(qsizetype(last / 8 + 1), '\0');
        for (std::size_t g = 0; g <= last && g < present.size(); ++g)
            if (present[g]) bits[qsizetype(g / 8)] = char(bits[qsizetype(g / 8)] | (0x80 >> (g % 8)));
        WriteStream(cidSet, {}, bits, true);
    }

    QByteArray programDict;
    if (cff) {
        programDict = " /Subtype /CIDFontType0C";
    } else {
        programDict = " /Length1 ";
        PdfAppendInt(programDict, fontProgram.size());
    }
    // The same glyphs give the same program, which the face keeps compressed for the next file.
    const TPdfFace::TPackedProgram& packed = face.PackedProgram(level_, [&](const QByteArray& bytes) {
        const TPacked made = Pack(packer_, bytes, true);
        return TPdfFace::TPackedProgram{QByteArray(made.Bytes, made.Size), made.Compressed};
    });
    StartObject(program);
    Write(StreamHead({packed.Bytes.constData(), packed.Bytes.size(), packed.Compressed}, programDict));
    Write(packed.Bytes.constData(), packed.Bytes.size());
    Write(kStreamTail, sizeof kStreamTail - 1);

    for (const int slot : font.Slots)
        WriteSlot(slots_[std::size_t(slot)], name, descendant);
}

void TPdfDocument::WriteSlot(const TSlot& slot, const QByteArray& name, int descendant) {
    const int encoding = NewObject();
    const int toUnicode = NewObject();
    QByteArray type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding ";
    PdfAppendInt(type0, encoding);
    type0 += " 0 R /DescendantFonts [";
    PdfAppendInt(type0, descendant);
    type0 += " 0 R] /ToUnicode ";
    PdfAppendInt(type0, toUnicode);
    type0 += " 0 R >>\nendobj\n";
    StartObject(slot.Object);
    Write(type0);

    // The codes in the order they were given, as one-byte codes to CIDs (the glyph numbers), and to the
    // text each stands for; a hundred to a block, as the format allows.
    const auto code = [&](std::size_t i, QByteArray& out) {
        const quint32 known = quint8(kCodes[i]);
        static const char digits[] = "0123456789ABCDEF";
        out += '<';
        out += digits[known >> 4];
        out += digits[known & 0xF];
        out += '>';
    };
    const int index = int(&slot - slots_.data());
    QByteArray cmapName = "Vantrel-F";
    PdfAppendInt(cmapName, index);
    QByteArray cids = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
                      "/CMapName /" +
                      cmapName +
                      " def\n/CMapType 1 def\n"
                      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (std::size_t i = 0; i < slot.Glyphs.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, slot.Glyphs.size() - i);
        PdfAppendInt(cids, qint64(n));
        cids += " begincidchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            code(k, cids);
            cids += ' ';
            PdfAppendInt(cids, slot.Glyphs[k]);
            cids += '\n';
        }
        cids += "endcidchar\n";
    }
    cids += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    WriteStream(encoding,
                " /Type /CMap /CMapName /" + cmapName +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /WMode 0",
                cids, true);

    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    std::vector<std::size_t> mapped;
    for (std::size_t i = 0; i < slot.Texts.size(); ++i)
        if (!slot.Texts[i].isEmpty()) mapped.push_back(i);
    for (std::size_t i = 0; i < mapped.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, mapped.size() - i);
        PdfAppendInt(cmap, qint64(n));
        cmap += " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            code(mapped[k], cmap);
            cmap += " <";
            // UTF-16 as the text has it: surrogate pairs stay pairs. A cluster's text is a few
            // characters; the format allows 512 bytes, and a longer one is cut between characters.
            const QStringView text = slot.Texts[mapped[k]];
            qsizetype length = std::min<qsizetype>(text.size(), 100);
            if (length < text.size() && text[length - 1].isHighSurrogate()) --length;
            for (const QChar c : text.left(length))
                PdfAppendHex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    WriteStream(toUnicode, {}, cmap, true);
}

int TPdfDocument::ImageFor(const QImage& source, bool gray, QRect part, QSize size) {
    if (part.isEmpty()) part = source.rect();
    if (size.isEmpty()) size = part.size();
    const auto key = std::make_tuple(source.cacheKey(), gray, part.x(), part.y(), part.width(), part.height(),
                                     size.width(), size.height());
    if (const auto found = imageIndex_.find(key); found != imageIndex_.end()) return found->second;

    QImage image = part == source.rect() ? source : source.copy(part);
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QImage pixels = image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int width = pixels.width();
    const int height = pixels.height();
    const qsizetype rowBytes = qsizetype(width) * (gray ? 1 : 3);
    QByteArray data;
    data.reserve(rowBytes * height);
    for (int y = 0; y < height; ++y)
        data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);

    int mask = 0;
    const bool hardMask = version_ == TPdfVersion::A1b;
    if (image.hasAlphaChannel() && hardMask) {
        // PDF/A-1 allows no soft masks: a pixel is drawn or not, at half its opacity.
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        const qsizetype maskRow = (qsizetype(width) + 7) / 8;
        QByteArray bits(maskRow * height, '\0');
        for (int y = 0; y < height; ++y) {
            const uchar* line = alpha.constScanLine(y);
            for (int x = 0; x < width; ++x)
                if (line[x] < 128)
                    bits[y * maskRow + x / 8] = char(bits[y * maskRow + x / 8] | (0x80 >> (x % 8)));
        }
        mask = NewObject();
        QByteArray dictionary = " /Type /XObject /Subtype /Image /Width ";
        PdfAppendInt(dictionary, width);
        dictionary += " /Height ";
        PdfAppendInt(dictionary, height);
        dictionary += " /ImageMask true /BitsPerComponent 1";
        WriteStream(mask, dictionary, bits, true);
    } else if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        QByteArray alphaData;
        alphaData.reserve(qsizetype(width) * height);
        for (int y = 0; y < height; ++y)
            alphaData.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), width);
        mask = NewObject();
        QByteArray dictionary = " /Type /XObject /Subtype /Image /Width ";
        PdfAppendInt(dictionary, width);
        dictionary += " /Height ";
        PdfAppendInt(dictionary, height);
        dictionary += " /ColorSpace /DeviceGray /BitsPerComponent 8";
        WriteStream(mask, dictionary, alphaData, true);
    }
    const int object = NewObject();
    QByteArray dictionary = " /Type /XObject /Subtype /Image /Width ";
    PdfAppendInt(dictionary, width);
    dictionary += " /Height ";
    PdfAppendInt(dictionary, height);
    dictionary += gray ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB";
    dictionary += " /BitsPerComponent 8";
    if (mask) {
        dictionary += hardMask ? " /Mask " : " /SMask ";
        PdfAppendInt(dictionary, mask);
        dictionary += " 0 R";
    }
    WriteStream(object, dictionary, data, true);
    images_.push_back(object);
    const int index = int(images_.size()) - 1;
    imageIndex_.emplace(key, index);
    return index;
}

// ---- structure, links and outlines ----

int TPdfDocument::NextKey() const {
    return parentTree_.empty() ? 0 : parentTree_.back().first + 1;
}

int TPdfDocument::CurrentPageObject() {
    if (!pageObject_) pageObject_ = NewObject();
    return pageObject_;
}

void TPdfDocument::AddPlainObject(int object, const QByteArray& body) {
    plainObjects_.emplace_back(object, plain_.size());
    plain_ += ObjectHead(object);
    plain_ += body;
    plain_ += "\nendobj\n";
}

void TPdfDocument::FlushPlainObjects() {
    if (plainObjects_.empty()) return;
    Drain();
    for (const auto& [object, offset] : plainObjects_)
        offsets_[std::size_t(object)] = written_ + offset;
    Write(plain_);
    plain_.clear();
    plainObjects_.clear();
}

TPdfDocument::TElement TPdfDocument::NewElement(const TStructTag& tag) {
    TElement element;
    element.Object = NewObject();
    element.Parent = elements_.back().Object;
    element.Tag = tag;
    elements_.back().Kids.push_back(TKid{TKid::kElement, element.Object, 0, 0});
    return element;
}

void TPdfDocument::BeginElement(const TStructTag& tag) {
    if (!tagging_.Tagged) return;
    const TMark current = CurrentMark();
    const bool inArtifact = current == TMark::Pagination || current == TMark::Layout;
    // Inside an artifact nothing is read, so no element is made; the Document is the root, always
    // there; past the depth kept, content goes to the innermost element kept. Each still takes its
    // EndElement.
    if (inArtifact || tag.Role == TStructRole::Document || elements_.size() > kMaxElementDepth) {
        scopes_.push_back(TScope{true, false, current});
        return;
    }
    TStructTag kept = tag;
    kept.Alt = CleanText(tag.Alt).trimmed();
    // A figure nobody described says nothing to a reader: it is drawn as an artifact.
    if (tag.Role == TStructRole::Figure && kept.Alt.isEmpty()) {
        scopes_.push_back(TScope{true, false, TMark::Layout});
        return;
    }
    elements_.push_back(NewElement(kept));
    // Outline entries made just before lead to the element that follows them on their page.
    for (const std::size_t entry : waitingOutlines_)
        outlines_[entry].Element = elements_.back().Object;
    waitingOutlines_.clear();
    scopes_.push_back(TScope{true, true, HoldsContent(tag.Role) ? TMark::Element : TMark::Unlabelled});
}

void TPdfDocument::EndElement() {
    if (scopes_.empty() || !scopes_.back().ByTag) return;
    if (scopes_.back().OpensElement) {
        WriteElement(elements_.back());
        elements_.pop_back();
    }
    scopes_.pop_back();
}

void TPdfDocument::BeginArtifact(TArtifactKind kind) {
    if (!tagging_.Tagged) return;
    scopes_.push_back(
        TScope{false, false, kind == TArtifactKind::Pagination ? TMark::Pagination : TMark::Layout});
}

void TPdfDocument::EndArtifact() {
    if (scopes_.empty() || scopes_.back().ByTag) return;
    scopes_.pop_back();
}

void TPdfDocument::OpenMark(QByteArray& out) {
    switch (CurrentMark()) {
    case TMark::Element:
        if (pageOpen_) {
            TElement& element = elements_.back();
            const int mcid = int(pageMcids_.size());
            const int page = CurrentPageObject();
            pageMcids_.push_back(element.Object);
            if (!element.Page) element.Page = page;
            element.Kids.push_back(TKid{TKid::kMcid, 0, page, mcid});
            out += '/';
            out += RoleName(element.Tag.Role);
            out += " <</MCID ";
            PdfAppendInt(out, mcid);
            out += ">> BDC\n";
            return;
        }
        break;
    case TMark::Pagination:
        out += "/Artifact <</Type /Pagination>> BDC\n";
        return;
    case TMark::Layout:
        out += "/Artifact <</Type /Layout>> BDC\n";
        return;
    case TMark::Unlabelled:
        break;
    }
    out += "/Artifact BMC\n";
}

void TPdfDocument::WriteElement(const TElement& element) {
    QByteArray body = "<< /Type /StructElem /S /";
    body += RoleName(element.Tag.Role);
    body += " /P ";
    AppendReference(body, element.Parent);
    if (element.Page) {
        body += " /Pg ";
        AppendReference(body, element.Page);
    }
    const TStructRole role = element.Tag.Role;
    if ((role == TStructRole::Figure || role == TStructRole::Link) && !element.Tag.Alt.isEmpty())
        body += " /Alt " + PdfTextString(element.Tag.Alt);
    if (role == TStructRole::TH && element.Tag.Scope != TThScope::None) {
        static const char* const scopes[] = {"", "Column", "Row", "Both"};
        body += " /A << /O /Table /Scope /";
        body += scopes[int(element.Tag.Scope)];
        body += " >>";
    }
    if (!element.Kids.empty()) {
        body += " /K [";
        for (std::size_t i = 0; i < element.Kids.size(); ++i) {
            const TKid& kid = element.Kids[i];
            if (i) body += (i % 16) ? " " : "\n";
            switch (kid.Type) {
            case TKid::kElement:
                AppendReference(body, kid.Object);
                break;
            case TKid::kMcid:
                if (kid.Page == element.Page) {
                    PdfAppendInt(body, kid.Mcid);
                } else {
                    body += "<< /Type /MCR /Pg ";
                    AppendReference(body, kid.Page);
                    body += " /MCID ";
                    PdfAppendInt(body, kid.Mcid);
                    body += " >>";
                }
                break;
            case TKid::kAnnotation:
                body += "<< /Type /OBJR /Obj ";
                AppendReference(body, kid.Object);
                body += " /Pg ";
                AppendReference(body, kid.Page);
                body += " >>";
                break;
            }
        }
        body += ']';
    }
    body += " >>";
    AddPlainObject(element.Object, body);
}

void TPdfDocument::AddLink(const QRectF& rect, const QByteArray& uri, const QString& text) {
    if (!IsOpen() || !pageOpen_ || uri.isEmpty()) return;
    const int annotation = NewObject();
    pageAnnots_.push_back(annotation);
    // A link reads as its Link element's alternative text, else as the text given (its address).
    const bool inLink =
        tagging_.Tagged && elements_.size() > 1 && elements_.back().Tag.Role == TStructRole::Link;
    const QString contents =
        inLink && !elements_.back().Tag.Alt.isEmpty() ? elements_.back().Tag.Alt : CleanText(text);
    // Printed (PDF/A wants the flag on every annotation), with no border drawn.
    QByteArray body = "<< /Type /Annot /Subtype /Link /Rect [";
    PdfAppendReal(body, rect.left(), 2);
    body += ' ';
    PdfAppendReal(body, rect.top(), 2);
    body += ' ';
    PdfAppendReal(body, rect.right(), 2);
    body += ' ';
    PdfAppendReal(body, rect.bottom(), 2);
    body += "] /Border [0 0 0] /F 4 /A << /Type /Action /S /URI /URI ";
    AppendLiteral(body, uri);
    body += " >> /Contents " + PdfCompactTextString(contents);
    if (tagging_.Tagged) {
        const int page = CurrentPageObject();
        // The annotation belongs to the open Link element, or to a Link element of its own.
        int element = 0;
        if (inLink) {
            elements_.back().Kids.push_back(TKid{TKid::kAnnotation, annotation, page, 0});
            element = elements_.back().Object;
        } else {
            TStructTag tag;
            tag.Role = TStructRole::Link;
            TElement link = NewElement(tag);
            link.Kids.push_back(TKid{TKid::kAnnotation, annotation, page, 0});
            link.Page = page;
            WriteElement(link);
            element = link.Object;
        }
        const int key = NextKey();
        parentTree_.emplace_back(key, element);
        body += " /StructParent ";
        PdfAppendInt(body, key);
        body += " /P ";
        AppendReference(body, page);
    }
    body += " >>";
    AddPlainObject(annotation, body);
}

void TPdfDocument::AddOutline(const QString& title, int level, double top) {
    if (!IsOpen() || !pageOpen_) return;
    TOutline entry;
    entry.Title = CleanText(title).trimmed();
    entry.Level = std::max(0, level);
    entry.Page = pages_.size();
    entry.Top = top;
    if (tagging_.Tagged) {
        if (elements_.size() > 1)
            entry.Element = elements_.back().Object;
        else
            waitingOutlines_.push_back(outlines_.size());
    }
    outlines_.push_back(std::move(entry));
}

int TPdfDocument::WriteParentTree() {
    // Bottom up, as the page tree: leaves of at most kNumberTreeFanOut entries with their key range,
    // then nodes over them, until one node holds everything.
    struct TNode {
        int Object = 0;
        int Low = 0, High = 0;
    };
    std::vector<TNode> level;
    const std::size_t count = parentTree_.size();
    if (count <= kNumberTreeFanOut) {
        const int root = NewObject();
        QByteArray body = "<< /Nums [";
        for (std::size_t i = 0; i < count; ++i) {
            if (i) body += '\n';
            PdfAppendInt(body, parentTree_[i].first);
            body += ' ';
            AppendReference(body, parentTree_[i].second);
        }
        body += "] >>\nendobj\n";
        StartObject(root);
        Write(body);
        return root;
    }
    const auto writeNode = [&](int object, const QByteArray& inside, int low, int high, bool root) {
        QByteArray body = "<< ";
        body += inside;
        if (!root) {
            body += " /Limits [";
            PdfAppendInt(body, low);
            body += ' ';
            PdfAppendInt(body, high);
            body += ']';
        }
        body += " >>\nendobj\n";
        StartObject(object);
        Write(body);
    };
    for (std::size_t begin = 0; begin < count; begin += kNumberTreeFanOut) {
        const std::size_t end = std::min(count, begin + kNumberTreeFanOut);
        QByteArray nums = "/Nums [";
        for (std::size_t i = begin; i < end; ++i) {
            if (i > begin) nums += '\n';
            PdfAppendInt(nums, parentTree_[i].first);
            nums += ' ';
            AppendReference(nums, parentTree_[i].second);
        }
        nums += ']';
        TNode leaf{NewObject(), parentTree_[begin].first, parentTree_[end - 1].first};
        writeNode(leaf.Object, nums, leaf.Low, leaf.High, false);
        level.push_back(leaf);
    }
    for (;;) {
        const bool root = level.size() <= kNumberTreeFanOut;
        std::vector<TNode> next;
        for (std::size_t begin = 0; begin < level.size(); begin += kNumberTreeFanOut) {
            const std::size_t end = std::min(level.size(), begin + kNumberTreeFanOut);
            QByteArray kids = "/Kids [";
            for (std::size_t i = begin; i < end; ++i) {
                if (i > begin) kids += (i - begin) % 16 ? " " : "\n";
                AppendReference(kids, level[i].Object);
            }
            kids += ']';
            TNode node{NewObject(), level[begin].Low, level[end - 1].High};
            writeNode(node.Object, kids, node.Low, node.High, root);
            next.push_back(node);
        }
        if (root) return next.front().Object;
        level = std::move(next);
    }
}

int TPdfDocument::WriteOutlines() {
    // Each entry's parent: the nearest entry before it of a lower level, else the outline's root.
    const std::size_t count = outlines_.size();
    const int root = NewObject();
    std::vector<int> objects(count);
    for (int& object : objects)
        object = NewObject();
    constexpr std::size_t kRoot = SIZE_MAX;
    std::vector<std::size_t> parent(count, kRoot);
    std::vector<std::vector<std::size_t>> kids(count);
    std::vector<std::size_t> top; // the root's kids
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < count; ++i) {
        while (!open.empty() && outlines_[open.back()].Level >= outlines_[i].Level)
            open.pop_back();
        if (open.empty()) {
            top.push_back(i);
        } else {
            parent[i] = open.back();
            kids[open.back()].push_back(i);
        }
        open.push_back(i);
    }
    // Every entry is shown open: its count is all its descendants. Entries come after their
    // descendants in reverse order, so one pass from the end adds them up.
    std::vector<qint64> descendants(count, 0);
    for (std::size_t i = count; i-- > 0;)
        if (parent[i] != kRoot) descendants[parent[i]] += descendants[i] + 1;

    const auto siblings = [&](QByteArray& out, const std::vector<std::size_t>& list) {
        out += " /First ";
        AppendReference(out, objects[list.front()]);
        out += " /Last ";
        AppendReference(out, objects[list.back()]);
    };
    QByteArray outlines = "<< /Type /Outlines";
    if (!top.empty()) siblings(outlines, top);
    outlines += " /Count ";
    PdfAppendInt(outlines, qint64(count));
    outlines += " >>\nendobj\n";
    StartObject(root);
    Write(outlines);
    const auto writeLevel = [&](const std::vector<std::size_t>& list) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::size_t i = list[k];
            const TOutline& entry = outlines_[i];
            QByteArray body = "<< /Title " + PdfCompactTextString(entry.Title) + " /Parent ";
            AppendReference(body, parent[i] == kRoot ? root : objects[parent[i]]);
            if (k > 0) {
                body += " /Prev ";
                AppendReference(body, objects[list[k - 1]]);
            }
            if (k + 1 < list.size()) {
                body += " /Next ";
                AppendReference(body, objects[list[k + 1]]);
            }
            if (!kids[i].empty()) {
                siblings(body, kids[i]);
                body += " /Count ";
                PdfAppendInt(body, descendants[i]);
            }
            body += " /Dest [";
            AppendReference(body, pages_[entry.Page].Object);
            body += " /XYZ 0 ";
            PdfAppendReal(body, entry.Top, 2);
            body += " null]";
            if (entry.Element) {
                body += " /SE ";
                AppendReference(body, entry.Element);
            }
            body += " >>\nendobj\n";
            StartObject(objects[i]);
            Write(body);
        }
    };
    writeLevel(top);
    for (std::size_t i = 0; i < count; ++i)
        if (!kids[i].empty()) writeLevel(kids[i]);
    return root;
}

void TPdfDocument::WritePageTree() {
    // Bottom up: the pages, then nodes of at most kPageTreeFanOut kids each, shared out evenly so the
    // tree is balanced, until one level fits under the root. Pages keep their order.
    struct TNode {
        int Object = 0;
        int Parent = 0;
        qint64 Count = 0;
        std::vector<int> Kids;
    };
    std::vector<TNode> pages(pages_.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!pages_[i].Object) pages_[i].Object = NewObject();
        pages[i].Object = pages_[i].Object;
    }
    std::vector<TNode> nodes;
    // The level being grouped: its items' objects and page counts, and where each item's parent goes.
    std::vector<int> objects;
    std::vector<qint64> counts;
    std::vector<int*> parents;
    for (TNode& page : pages) {
        objects.push_back(page.Object);
        counts.push_back(1);
        parents.push_back(&page.Parent);
    }
    nodes.reserve(pages_.size() / (kPageTreeFanOut - 1) + 2);
    for (;;) {
        const bool root = objects.size() <= kPageTreeFanOut;
        const std::size_t groups = root ? 1 : (objects.size() + kPageTreeFanOut - 1) / kPageTreeFanOut;
        std::vector<int> nextObjects;
        std::vector<qint64> nextCounts;
        std::vector<int*> nextParents;
        for (std::size_t g = 0; g < groups; ++g) {
            TNode& node = nodes.emplace_back();
            node.Object = root ? kPages : NewObject();
            const std::size_t begin = g * objects.size() / groups, end = (g + 1) * objects.size() / groups;
            for (std::size_t i = begin; i < end; ++i) {
                node.Kids.push_back(objects[i]);
                node.Count += counts[i];
                *parents[i] = node.Object;
            }
            nextObjects.push_back(node.Object);
            nextCounts.push_back(node.Count);
            nextParents.push_back(&node.Parent);
        }
        if (root) break;
        objects = std::move(nextObjects);
        counts = std::move(nextCounts);
        parents = std::move(nextParents);
    }

    // What every page has alike is said once, on the root, and inherited: the resources always, the
    // sheet's size when all pages share it.
    const bool oneSize = std::all_of(pages_.cbegin(), pages_.cend(), [&](const TPage& page) {
        return page.Width == pages_.front().Width && page.Height == pages_.front().Height;
    });
    const auto mediaBox = [](QByteArray& out, const TPage& page) {
        out += " /MediaBox [0 0 ";
        PdfAppendReal(out, page.Width);
        out += ' ';
        PdfAppendReal(out, page.Height);
        out += ']';
    };
    QByteArray dictionary;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        dictionary = "<< /Type /Page /Parent ";
        PdfAppendInt(dictionary, pages[i].Parent);
        dictionary += " 0 R";
        if (!oneSize) mediaBox(dictionary, pages_[i]);
        dictionary += " /Contents ";
        if (pages_[i].PartCount == 0) {
            PdfAppendInt(dictionary, pages_[i].Contents);
            dictionary += " 0 R";
        } else {
            dictionary += '[';
            for (int k = 0; k < pages_[i].PartCount; ++k) {
                if (k) dictionary += ' ';
                PdfAppendInt(dictionary, parts_[std::size_t(pages_[i].FirstPart + k)]);
                dictionary += " 0 R";
            }
            dictionary += ']';
        }
        if (!pages_[i].Annots.empty()) {
            dictionary += " /Annots [";
            for (std::size_t k = 0; k < pages_[i].Annots.size(); ++k) {
                if (k) dictionary += ' ';
                AppendReference(dictionary, pages_[i].Annots[k]);
            }
            dictionary += ']';
            // Tab order follows the structure, as the reading order does.
            if (tagging_.Tagged) dictionary += " /Tabs /S";
        }
        if (pages_[i].StructParents >= 0) {
            dictionary += " /StructParents ";
            PdfAppendInt(dictionary, pages_[i].StructParents);
        }
        dictionary += " >>\nendobj\n";
        StartObject(pages[i].Object);
        Write(dictionary);
    }
    for (const TNode& node : nodes) {
        dictionary = "<< /Type /Pages";
        if (node.Object != kPages) {
            dictionary += " /Parent ";
            PdfAppendInt(dictionary, node.Parent);
            dictionary += " 0 R";
        }
        dictionary += " /Kids [";
        for (std::size_t i = 0; i < node.Kids.size(); ++i) {
            if (i) dictionary += (i % 16) ? " " : "\n";
            PdfAppendInt(dictionary, node.Kids[i]);
            dictionary += " 0 R";
        }
        dictionary += "] /Count ";
        PdfAppendInt(dictionary, node.Count);
        if (node.Object == kPages) {
            dictionary += " /Resources 3 0 R";
            if (oneSize && !pages_.empty()) mediaBox(dictionary, pages_.front());
        }
        dictionary += " >>\nendobj\n";
        StartObject(node.Object);
        Write(dictionary);
    }
}

int TPdfDocument::WriteMetadata() {
    // XMP: the title, producer and date the information dictionary holds, and what the file declares
    // itself to be (PDF/A, PDF/UA). Not compressed, so that any reader finds it.
    const QString date = created_.toString(Qt::ISODate);
    QByteArray xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                     "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                     "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                     "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                     "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                     title_.toHtmlEscaped().toUtf8() +
                     "</rdf:li></rdf:Alt></dc:title>\n"
                     "</rdf:Description>\n"
                     "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                     "<xmp:CreateDate>" +
                     date.toLatin1() +
                     "</xmp:CreateDate>\n"
                     "</rdf:Description>\n"
                     "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                     "<pdf:Producer>Vantrel Preview</pdf:Producer>\n"
                     "</rdf:Description>\n";
    const bool pdfa = version_ == TPdfVersion::A1b;
    const bool ua = tagging_.ClaimUa;
    if (pdfa)
        xmp += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
               "<pdfaid:part>1</pdfaid:part>\n"
               "<pdfaid:conformance>B</pdfaid:conformance>\n"
               "</rdf:Description>\n";
    if (pdfa && ua)
        // PDF/A allows properties outside the schemas it knows only where the file describes them.
        xmp +=
            "<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
            " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
            " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
            "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
            "<pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
            "<pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
            "<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
            "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
            "<pdfaProperty:name>part</pdfaProperty:name>\n"
            "<pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
            "<pdfaProperty:category>internal</pdfaProperty:category>\n"
            "<pdfaProperty:description>Indicates which part of ISO 14289 the file conforms to"
            "</pdfaProperty:description>\n"
            "</rdf:li></rdf:Seq></pdfaSchema:property>\n"
            "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
            "</rdf:Description>\n";
    if (ua)
        xmp += "<rdf:Description rdf:about=\"\" xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">\n"
               "<pdfuaid:part>1</pdfuaid:part>\n"
               "</rdf:Description>\n";
    xmp += "</rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
    const int object = NewObject();
    WriteStream(object, " /Type /Metadata /Subtype /XML", xmp, false);
    return object;
}

int TPdfDocument::WriteOutputIntent() {
    // Colours are meant as sRGB; Qt makes the profile (ICC version 2, which PDF/A-1 needs).
    const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
    const int icc = NewObject();
    WriteStream(icc, " /N 3", profile, true);
    const int intent = NewObject();
    StartObject(intent);
    QByteArray dictionary =
        "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1)"
        " /Info (sRGB IEC61966-2.1) /DestOutputProfile ";
    PdfAppendInt(dictionary, icc);
    Write(dictionary + " 0 R >>\nendobj\n");
    return intent;
}

bool TPdfDocument::Close() {
    if (!IsOpen()) return false;
    EndPage();
    // A part nobody drew is an empty stream: the page still reads as it was drawn around it.
    for (std::size_t i = 0; i < laterParts_.size(); ++i)
        if (!laterWritten_[i]) WriteLaterPart(laterParts_[i], QByteArray());
    laterParts_.clear();
    laterWritten_.clear();
    // The pages the worker has yet to write come first; the rest is written here.
    Drain();
    StopWorker();
    int structTree = 0;
    if (tagging_.Tagged) {
        // Elements still open are closed here, the Document last.
        const int document = elements_.front().Object;
        while (!elements_.empty()) {
            WriteElement(elements_.back());
            elements_.pop_back();
        }
        scopes_.clear();
        FlushPlainObjects();
        const int parentTree = WriteParentTree();
        QByteArray root = "<< /Type /StructTreeRoot /K ";
        AppendReference(root, document);
        root += " /ParentTree ";
        AppendReference(root, parentTree);
        root += " /ParentTreeNextKey ";
        PdfAppendInt(root, NextKey());
        root += " >>\nendobj\n";
        StartObject(structRoot_);
        Write(root);
        structTree = structRoot_;
    }
    for (const TFontUse& font : fonts_)
        WriteFont(font);

    // Stroke adjustment keeps one-pixel lines and bars at least a pixel of the viewer's screen wide.
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC]"
                           " /ExtGState << /GS0 << /Type /ExtGState /SA true /SM 0.02 >> >>";
    if (!slots_.empty()) {
        resources += " /Font <<";
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            resources += " /F";
            PdfAppendInt(resources, qint64(i));
            resources += ' ';
            PdfAppendInt(resources, slots_[i].Object);
            resources += " 0 R";
        }
        resources += " >>";
    }
    if (!images_.empty()) {
        resources += " /XObject <<";
        for (std::size_t i = 0; i < images_.size(); ++i) {
            resources += " /Im";
            PdfAppendInt(resources, qint64(i));
            resources += ' ';
            PdfAppendInt(resources, images_[i]);
            resources += " 0 R";
        }
        resources += " >>";
    }
    resources += " >>\nendobj\n";
    StartObject(kResources);
    Write(resources);

    WritePageTree();
    const int outlines = outlines_.empty() ? 0 : WriteOutlines();

    const QByteArray now = created_.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (version_ == TPdfVersion::A1b) {
        const int metadata = WriteMetadata();
        const int intent = WriteOutputIntent();
        catalog += " /Metadata ";
        PdfAppendInt(catalog, metadata);
        catalog += " 0 R /OutputIntents [";
        PdfAppendInt(catalog, intent);
        catalog += " 0 R]";
    } else if (tagging_.Tagged || tagging_.ClaimUa) {
        catalog += " /Metadata ";
        AppendReference(catalog, WriteMetadata());
    }
    if (outlines) {
        catalog += " /Outlines ";
        AppendReference(catalog, outlines);
        catalog += " /PageMode /UseOutlines";
    }
    if (structTree) {
        catalog += " /StructTreeRoot ";
        AppendReference(catalog, structTree);
        catalog += " /MarkInfo << /Marked true >> /Lang ";
        AppendLiteral(catalog, tagging_.Language.toLatin1());
        catalog += " /ViewerPreferences << /DisplayDocTitle true >>";
    }
    StartObject(kCatalog);
    Write(catalog + " >>\nendobj\n");

    StartObject(kInfo);
    Write("<< /Title " + PdfTextString(title_) + " /Producer " +
          PdfTextString(QStringLiteral("Vantrel Preview")) + " /CreationDate (D:" + now + "Z) >>\nendobj\n");

    const qint64 xref = written_;
    QByteArray table = "xref\n0 ";
    PdfAppendInt(table, qint64(offsets_.size()));
    table += "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                      static_cast<long long>(std::max<qint64>(0, offsets_[i])));
        table.append(entry, 20);
    }
    table += "trailer\n<< /Size ";
    PdfAppendInt(table, qint64(offsets_.size()));
    // A file identifier, as readers and PDF/A want one: made of what tells this file from others,
    // written twice since the file is new.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(file_.fileName().toUtf8());
    hash.addData(title_.toUtf8());
    hash.addData(QByteArray::number(created_.toMSecsSinceEpoch()));
    hash.addData(QByteArray::number(written_));
    hash.addData(QByteArray::number(QRandomGenerator::global()->generate64()));
    const QByteArray id = hash.result().toHex().toUpper();
    table += " /Root 1 0 R /Info 4 0 R /ID [<" + id + "> <" + id + ">] >>\nstartxref\n";
    PdfAppendInt(table, xref);
    table += "\n%%EOF\n";
    Write(table);

    errno = 0;
    if (error_.isEmpty() && !file_.flush()) Fail(WriteFailure(file_, errno));
    file_.close();
    packer_.Reset();
    if (!error_.isEmpty()) {
        RemovePartialFile();
        return false;
    }
    return true;
}

void TPdfDocument::Abort() {
    if (!IsOpen()) return;
    StopWorker();
    file_.close();
    RemovePartialFile();
    packer_.Reset();
    pageOpen_ = false;
    content_.clear();
    pageParts_.clear();
    parts_.clear();
    laterParts_.clear();
    laterWritten_.clear();
}

} // namespace vantrel
