// TrueType tables read from a raw font, and the cut-down font program a PDF file embeds.
#include "platform/qt/pdf_font.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace vantrel {

namespace {

quint16 U16(const QByteArray& table, qsizetype at) {
    if (at < 0 || at + 2 > table.size()) return 0;
    return qFromBigEndian<quint16>(table.constData() + at);
}
qint16 S16(const QByteArray& table, qsizetype at) {
    return qint16(U16(table, at));
}
quint32 U32(const QByteArray& table, qsizetype at) {
    if (at < 0 || at + 4 > table.size()) return 0;
    return qFromBigEndian<quint32>(table.constData() + at);
}
void PutU16(QByteArray& out, quint16 v) {
    const char bytes[2] = {char(v >> 8), char(v)};
    out.append(bytes, 2);
}
void PutU32(QByteArray& out, quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

quint32 Checksum(const QByteArray& data) {
    quint32 sum = 0;
    const qsizetype words = (data.size() + 3) / 4;
    for (qsizetype i = 0; i < words; ++i) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b) {
            const qsizetype at = i * 4 + b;
            word = (word << 8) | (at < data.size() ? quint8(data[at]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// The PostScript name (name id 6) from the name table: Windows UTF-16 or Mac Roman records.
QByteArray NameFromTable(const QByteArray& name) {
    const int count = U16(name, 2);
    const int strings = U16(name, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (U16(name, record + 6) != 6) continue;
        const int platform = U16(name, record);
        const int length = U16(name, record + 8);
        const qsizetype offset = strings + U16(name, record + 10);
        if (offset + length > name.size()) continue;
        QByteArray out;
        if (platform == 3 || platform == 0) {
            for (int k = 0; k + 1 < length; k += 2)
                out += char(U16(name, offset + k) & 0x7F);
        } else {
            out = name.mid(offset, length);
        }
        if (!out.isEmpty()) return out;
    }
    return {};
}

QByteArray SanitizedName(const QByteArray& name) {
    QByteArray out;
    for (const char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    }
    return out.left(100);
}

} // namespace

std::shared_ptr<const TTrueTypeFace> TTrueTypeFace::Load(const QRawFont& font) {
    if (!font.isValid()) return nullptr;
    std::shared_ptr<TTrueTypeFace> face(new TTrueTypeFace);
    face->head_ = font.fontTable("head");
    face->hhea_ = font.fontTable("hhea");
    face->maxp_ = font.fontTable("maxp");
    face->hmtx_ = font.fontTable("hmtx");
    face->loca_ = font.fontTable("loca");
    face->glyf_ = font.fontTable("glyf");
    face->cvt_ = font.fontTable("cvt ");
    face->fpgm_ = font.fontTable("fpgm");
    face->prep_ = font.fontTable("prep");
    face->os2_ = font.fontTable("OS/2");
    if (face->head_.size() < 54 || face->hhea_.size() < 36 || face->maxp_.size() < 6 || face->loca_.isEmpty() ||
        face->glyf_.isEmpty() || face->hmtx_.isEmpty())
        return nullptr;
    // Licence bits: "restricted" (2) and "bitmap embedding only" (0x200) forbid embedding outlines.
    if (face->os2_.size() >= 10) {
        const quint16 fsType = U16(face->os2_, 8);
        if ((fsType & 0xF) == 0x2 || (fsType & 0x200)) return nullptr;
    }
    face->unitsPerEm_ = U16(face->head_, 18);
    if (face->unitsPerEm_ < 16) return nullptr;
    face->xMin_ = S16(face->head_, 36);
    face->yMin_ = S16(face->head_, 38);
    face->xMax_ = S16(face->head_, 40);
    face->yMax_ = S16(face->head_, 42);
    face->italic_ = U16(face->head_, 44) & 0x2;
    face->longLoca_ = S16(face->head_, 50) != 0;
    face->glyphCount_ = U16(face->maxp_, 4);
    face->ascender_ = S16(face->hhea_, 4);
    face->descender_ = S16(face->hhea_, 6);
    face->hMetrics_ = std::min<int>(U16(face->hhea_, 34), int(face->hmtx_.size() / 4));
    const qsizetype locaEntries = face->loca_.size() / (face->longLoca_ ? 4 : 2);
    face->glyphCount_ = int(std::min<qsizetype>(face->glyphCount_, locaEntries - 1));
    if (face->glyphCount_ < 1 || face->hMetrics_ < 1) return nullptr;
    // The first horizontal, format 0 subtable of a kern table in its Windows layout (version 0).
    face->kern_ = font.fontTable("kern");
    if (U16(face->kern_, 0) == 0) {
        const int subtables = U16(face->kern_, 2);
        qsizetype at = 4;
        for (int i = 0; i < subtables && at + 14 <= face->kern_.size(); ++i) {
            const int length = U16(face->kern_, at + 2);
            const quint16 coverage = U16(face->kern_, at + 4);
            // Format 0, horizontal, not minimum values, not across the line.
            if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1) {
                const int pairs = U16(face->kern_, at + 6);
                if (at + 14 + qsizetype(pairs) * 6 <= face->kern_.size()) {
                    face->kernPairsAt_ = at + 14;
                    face->kernPairs_ = pairs;
                }
                break;
            }
            if (length < 6) break;
            at += length;
        }
    }
    if (face->kernPairs_ == 0) face->kern_.clear();
    const QByteArray post = font.fontTable("post");
    face->fixedPitch_ = U32(post, 12) != 0;
    face->psName_ = SanitizedName(NameFromTable(font.fontTable("name")));
    if (face->psName_.isEmpty()) face->psName_ = "Font";
    return face;
}

int TTrueTypeFace::Advance(quint32 glyph) const {
    if (glyph >= quint32(glyphCount_)) return 0;
    const quint32 metric = std::min<quint32>(glyph, quint32(hMetrics_ - 1));
    return U16(hmtx_, qsizetype(metric) * 4);
}

int TTrueTypeFace::Kerning(quint32 left, quint32 right) const {
    if (kernPairs_ == 0) return 0;
    const quint32 key = (left << 16) | (right & 0xFFFF);
    int low = 0, high = kernPairs_ - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const qsizetype at = kernPairsAt_ + qsizetype(middle) * 6;
        const quint32 pair = U32(kern_, at);
        if (pair == key) return S16(kern_, at + 4);
        if (pair < key) low = middle + 1;
        else high = middle - 1;
    }
    return 0;
}

std::pair<quint32, quint32> TTrueTypeFace::GlyphRange(quint32 glyph) const {
    if (glyph >= quint32(glyphCount_)) return {0, 0};
    quint32 begin, end;
    if (longLoca_) {
        begin = U32(loca_, qsizetype(glyph) * 4);
        end = U32(loca_, qsizetype(glyph) * 4 + 4);
    } else {
        begin = quint32(U16(loca_, qsizetype(glyph) * 2)) * 2;
        end = quint32(U16(loca_, qsizetype(glyph) * 2 + 2)) * 2;
    }
    if (end <= begin || end > quint32(glyf_.size())) return {0, 0};
    return {begin, end};
}

QByteArray TTrueTypeFace::Subset(const std::vector<bool>& used) const {
    // Marks the glyphs to keep: the used ones, .notdef, and every part of a composite glyph (parts
    // may be composite themselves).
    std::vector<bool> keep(std::size_t(glyphCount_), false);
    std::vector<quint32> pending;
    const auto mark = [&](quint32 glyph) {
        if (glyph < keep.size() && !keep[glyph]) {
            keep[glyph] = true;
            pending.push_back(glyph);
        }
    };
    mark(0);
    for (std::size_t g = 0; g < used.size(); ++g)
        if (used[g]) mark(quint32(g));
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        const auto [begin, end] = GlyphRange(glyph);
        if (end - begin < 10 || S16(glyf_, begin) >= 0) continue;
        qsizetype at = begin + 10;
        for (;;) {
            if (at + 4 > qsizetype(end)) break;
            const quint16 flags = U16(glyf_, at);
            mark(U16(glyf_, at + 2));
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8) at += 2;
            else if (flags & 0x40) at += 4;
            else if (flags & 0x80) at += 8;
            if (!(flags & 0x20)) break;
        }
    }

    QByteArray glyf;
    QByteArray loca;
    loca.reserve(qsizetype(glyphCount_ + 1) * 4);
    for (int g = 0; g < glyphCount_; ++g) {
        PutU32(loca, quint32(glyf.size()));
        if (!keep[std::size_t(g)]) continue;
        const auto [begin, end] = GlyphRange(quint32(g));
        glyf.append(glyf_.constData() + begin, qsizetype(end - begin));
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    PutU32(loca, quint32(glyf.size()));

    QByteArray head = head_;
    head[50] = 0; // long offsets from here on
    head[51] = 1;
    for (int i = 8; i < 12; ++i)
        head[i] = 0; // checkSumAdjustment, set once the file is whole

    struct TTable {
        std::array<char, 4> Tag;
        const QByteArray* Data;
    };
    // In tag order, as the table directory must be.
    const std::array<TTable, 10> all = {{{{'O', 'S', '/', '2'}, &os2_},
                                         {{'c', 'v', 't', ' '}, &cvt_},
                                         {{'f', 'p', 'g', 'm'}, &fpgm_},
                                         {{'g', 'l', 'y', 'f'}, &glyf},
                                         {{'h', 'e', 'a', 'd'}, &head},
                                         {{'h', 'h', 'e', 'a'}, &hhea_},
                                         {{'h', 'm', 't', 'x'}, &hmtx_},
                                         {{'l', 'o', 'c', 'a'}, &loca},
                                         {{'m', 'a', 'x', 'p'}, &maxp_},
                                         {{'p', 'r', 'e', 'p'}, &prep_}}};
    std::vector<const TTable*> tables;
    for (const TTable& table : all)
        if (!table.Data->isEmpty()) tables.push_back(&table);

    const auto count = quint16(tables.size());
    quint16 searchRange = 1, selector = 0;
    while (searchRange * 2 <= count) {
        searchRange *= 2;
        ++selector;
    }
    QByteArray out;
    PutU32(out, 0x00010000);
    PutU16(out, count);
    PutU16(out, quint16(searchRange * 16));
    PutU16(out, selector);
    PutU16(out, quint16(count * 16 - searchRange * 16));
    quint32 offset = 12 + 16 * quint32(count);
    qsizetype headOffset = 0;
    for (const TTable* table : tables) {
        out.append(table->Tag.data(), 4);
        PutU32(out, Checksum(*table->Data));
        PutU32(out, offset);
        PutU32(out, quint32(table->Data->size()));
        if (table->Data == &head) headOffset = offset;
        offset += (quint32(table->Data->size()) + 3) & ~3u;
    }
    for (const TTable* table : tables) {
        out.append(*table->Data);
        while (out.size() % 4)
            out.append('\0');
    }
    const quint32 adjustment = 0xB1B0AFBAu - Checksum(out);
    qToBigEndian<quint32>(adjustment, out.data() + headOffset + 8);
    return out;
}

} // namespace vantrel
