// SPDX-License-Identifier: MIT
// Faces for the PDF writer on HarfBuzz: a face made of the tables Qt hands out, shaped and cut down by
// HarfBuzz; Type 1 faces through their OpenType twins.
#include "platform/qt/pdf_font.h"

#include "platform/qt/canvas_shared.h"

#include <QFontDatabase>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace vantrel {

namespace {

// The tables a face is made of: what shaping, metrics and the subsetter read. Qt hands out tables by
// tag only, so the face is put together from this list.
constexpr const char* kTables[] = {"cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post",
                                   "glyf", "loca", "cvt ", "fpgm", "prep", "gasp", "CFF ", "VORG",
                                   "kern", "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "morx",
                                   "kerx", "trak", "feat", "ankr", "vhea", "vmtx"};

// Tables a PDF reader never reads from an embedded program: shaping happened before the file was
// written, the text's characters are in the ToUnicode map, names and metrics in the font dictionaries.
constexpr const char* kDroppedTables[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern",
                                          "morx", "kerx", "trak", "feat", "ankr", "name", "post",
                                          "cmap", "OS/2", "gasp", "hdmx", "VDMX", "LTSH", "DSIG",
                                          "PCLT", "vhea", "vmtx", "VORG", "STAT", "meta"};

// Characters whose text may be set without a full shaping pass (Latin-1 and Latin Extended-A), and
// the features HarfBuzz applies to left-to-right text of simple scripts by default.
constexpr char16_t kQuietChars = 0x180;
constexpr const char* kDefaultSubstitutions[] = {"ccmp", "locl", "rlig", "rclt", "calt", "clig", "liga",
                                                 "rvrn", "ltra", "ltrm", "frac", "numr", "dnom"};
constexpr const char* kDefaultPositioning[] = {"mark", "mkmk", "curs", "dist", "abvm", "blwm"};
// Cut-down programs a face keeps.
constexpr std::size_t kSubsetsKept = 8;

hb_tag_t Tag(const char* tag) {
    return hb_tag_from_string(tag, 4);
}

// Big-endian numbers from a table the face holds; 0 beyond its end.
class TTable {
public:
    TTable(hb_face_t* face, const char* tag) : blob_(hb_face_reference_table(face, Tag(tag))) {
        unsigned length = 0;
        data_ = hb_blob_get_data(blob_, &length);
        size_ = length;
    }
    ~TTable() { hb_blob_destroy(blob_); }
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;
    unsigned Size() const { return size_; }
    const char* Data() const { return data_; }
    quint16 U16(unsigned at) const { return at + 2 <= size_ ? qFromBigEndian<quint16>(data_ + at) : 0; }
    qint16 S16(unsigned at) const { return qint16(U16(at)); }
    quint32 U32(unsigned at) const { return at + 4 <= size_ ? qFromBigEndian<quint32>(data_ + at) : 0; }

private:
    hb_blob_t* blob_;
    const char* data_ = nullptr;
    unsigned size_ = 0;
};

QByteArray SanitizedName(const QByteArray& name) {
    QByteArray out;
    for (const char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    }
    return out.left(100);
}

QByteArray BlobBytes(hb_blob_t* blob) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    return QByteArray(data, qsizetype(length));
}

// The raw font of a Type 1 face's OpenType twin: the same family and style in another file, with tables
// and the same units.
QRawFont OpenTypeTwin(const QRawFont& font) {
    const QString family = font.familyName(), style = font.styleName();
    QString base = family;
    if (const qsizetype foundry = base.indexOf(QLatin1String(" ["), 1); foundry > 0) base.truncate(foundry);
    for (const QString& candidate : QFontDatabase::families()) {
        if (candidate != base && !candidate.startsWith(base + QLatin1String(" ["))) continue;
        QFont plain(candidate);
        plain.setStyleName(style);
        plain.setPixelSize(qRound(font.unitsPerEm()));
        plain.setHintingPreference(QFont::PreferNoHinting);
        plain.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont twin = QRawFont::fromFont(plain);
        if (twin.isValid() && twin.styleName() == style && !twin.fontTable("head").isEmpty() &&
            twin.unitsPerEm() == font.unitsPerEm())
            return twin;
    }
    return {};
}

} // namespace

TPdfFace::~TPdfFace() {
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

QString TPdfFace::KeyWithoutTables(const QRawFont& font) {
    // Qt's stand-in for characters no face has is sized by no request and has no style name; asking it
    // for its family name crashes.
    if (!font.isValid() || font.pixelSize() <= 0 || font.styleName().isEmpty()) return {};
    QString key = font.familyName() + QLatin1Char('|') + font.styleName() + QLatin1Char('|') +
                  QString::number(font.unitsPerEm());
    // Glyph numbers differ between faces that a family and style name alike (two foundries' files).
    for (const quint32 glyph : font.glyphIndexesForString(QStringLiteral("AZaz09.")))
        key += QLatin1Char('|') + QString::number(glyph);
    return key;
}

std::shared_ptr<TPdfFace> TPdfFace::FromTables(const QRawFont& raw) {
    hb_face_t* builder = hb_face_builder_create();
    for (const char* tag : kTables) {
        const QByteArray table = raw.fontTable(tag);
        if (table.isEmpty()) continue;
        hb_blob_t* blob = hb_blob_create(table.constData(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE,
                                         nullptr, nullptr);
        hb_face_builder_add_table(builder, Tag(tag), blob);
        hb_blob_destroy(blob);
    }
    hb_blob_t* file = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    std::shared_ptr<TPdfFace> face(new TPdfFace);
    face->face_ = hb_face_create(file, 0);
    hb_blob_destroy(file);
    face->font_ = hb_font_create(face->face_);
    face->buffer_ = hb_buffer_create();
    if (!hb_buffer_allocation_successful(face->buffer_)) return nullptr;

    const TTable head(face->face_, "head"), os2(face->face_, "OS/2"), post(face->face_, "post");
    const bool truetype = TTable(face->face_, "glyf").Size() > 0 && TTable(face->face_, "loca").Size() > 0;
    const bool cff = TTable(face->face_, "CFF ").Size() > 0;
    if (head.Size() < 54 || (!truetype && !cff)) return nullptr;
    face->program_ = truetype ? TProgram::TrueType : TProgram::Cff;
    // Licence bits: "restricted" (2) and "bitmap embedding only" (0x200) forbid embedding outlines.
    if (os2.Size() >= 10) {
        const quint16 fsType = os2.U16(8);
        if ((fsType & 0xF) == 0x2 || (fsType & 0x200)) return nullptr;
    }
    face->unitsPerEm_ = int(hb_face_get_upem(face->face_));
    const unsigned glyphs = hb_face_get_glyph_count(face->face_);
    if (face->unitsPerEm_ < 16 || glyphs < 1 || glyphs > 0xFFFF) return nullptr;
    // hb_font_create scales to the face's units, so advances come in font units.
    std::vector<hb_codepoint_t> all(glyphs);
    std::vector<hb_position_t> advances(glyphs);
    for (unsigned g = 0; g < glyphs; ++g)
        all[g] = g;
    hb_font_get_glyph_h_advances(face->font_, glyphs, all.data(), sizeof(hb_codepoint_t), advances.data(),
                                 sizeof(hb_position_t));
    face->advances_.assign(advances.begin(), advances.end());

    face->xMin_ = head.S16(36);
    face->yMin_ = head.S16(38);
    face->xMax_ = head.S16(40);
    face->yMax_ = head.S16(42);
    hb_position_t position = 0;
    if (hb_ot_metrics_get_position(face->font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &position))
        face->ascender_ = position;
    if (hb_ot_metrics_get_position(face->font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &position))
        face->descender_ = position;
    face->capHeight_ =
        hb_ot_metrics_get_position(face->font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &position) && position > 0
            ? position
            : face->ascender_;
    // The face's own style, as the font engine reads it: OS/2 selection flags, else the header's bits.
    if (os2.Size() >= 64) {
        const quint16 selection = os2.U16(62);
        face->bold_ = selection & 0x20;
        face->italic_ = selection & 0x201; // italic or oblique
        face->heavy_ = os2.U16(4) >= 700;
    } else {
        face->bold_ = head.U16(44) & 0x1;
        face->italic_ = head.U16(44) & 0x2;
    }
    face->italicAngle_ = post.Size() >= 8 ? double(qint32(post.U32(4))) / 65536.0 : 0.0;
    face->fixedPitch_ = post.U32(12) != 0;
    char name[128] = {};
    unsigned length = sizeof name;
    hb_ot_name_get_utf8(face->face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name);
    face->psName_ = SanitizedName(QByteArray(name));
    if (face->psName_.isEmpty()) face->psName_ = "Font";
    face->FindQuietGlyphs();
    return face;
}

void TPdfFace::FindQuietGlyphs() {
    // Faces shaped by Apple's tables are shaped otherwise: always in full.
    if (TTable(face_, "morx").Size() > 0 || TTable(face_, "kerx").Size() > 0) return;
    hb_set_t* touched = hb_set_create();
    hb_set_t* context = hb_set_create();
    const auto collect = [&](hb_tag_t table, const std::vector<hb_tag_t>& features, bool pairsOnly) {
        hb_set_t* lookups = hb_set_create();
        hb_ot_layout_collect_lookups(face_, table, nullptr, nullptr, features.data(), lookups);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
            hb_set_t* input = hb_set_create();
            hb_set_clear(context);
            hb_ot_layout_lookup_collect_glyphs(face_, table, lookup, context, input, context, nullptr);
            // Kerning of neighbours is found pair by pair; kerning in context is not.
            if (!pairsOnly || !hb_set_is_empty(context)) {
                hb_set_union(touched, input);
                hb_set_union(touched, context);
            }
            hb_set_destroy(input);
        }
        hb_set_destroy(lookups);
    };
    const auto tags = [](const auto& names) {
        std::vector<hb_tag_t> out;
        for (const char* name : names)
            out.push_back(Tag(name));
        out.push_back(HB_TAG_NONE);
        return out;
    };
    constexpr const char* kKerning[] = {"kern"};
    collect(HB_OT_TAG_GSUB, tags(kDefaultSubstitutions), false);
    collect(HB_OT_TAG_GPOS, tags(kDefaultPositioning), false);
    collect(HB_OT_TAG_GPOS, tags(kKerning), true);
    quiet_.assign(advances_.size(), true);
    for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(touched, &glyph);)
        if (glyph < quiet_.size()) quiet_[glyph] = false;
    hb_set_destroy(context);
    hb_set_destroy(touched);
    glyphOf_.assign(kQuietChars, -1);
    pairs_.assign(std::size_t(kQuietChars) * kQuietChars, kUnknown);
    pairKern_.assign(std::size_t(kQuietChars) * kQuietChars, {});
    const TTable gpos(face_, "GPOS");
    kerningAddsUp_ = KerningAddsUp(QByteArray::fromRawData(gpos.Data(), qsizetype(gpos.Size())));
    quietShaping_ = true;
}

void TPdfFace::Run(QStringView text) const {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer_);
    // The whole text is one run, as Qt's shaping sees a text of one script and one face.
    hb_buffer_set_flags(buffer_, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_shape(font_, buffer_, nullptr, 0);
}

quint32 TPdfFace::CachedGlyph(char16_t c) const {
    qint32& known = glyphOf_[c];
    if (known < 0) {
        hb_codepoint_t glyph = 0;
        known = hb_font_get_nominal_glyph(font_, c, &glyph) && glyph < advances_.size() ? qint32(glyph) : 0;
    }
    return quint32(known);
}

quint8 TPdfFace::PairKind(char16_t left, char16_t right) const {
    const std::size_t at = std::size_t(left) * kQuietChars + right;
    quint8& known = pairs_[at];
    if (known == kUnknown) {
        // The pair shaped alone: plain when it comes out as its two glyphs at their advances; kerned
        // when only their advances and offsets along the line differ (HarfBuzz shares a pair's kerning
        // out between the two).
        const char16_t pair[2] = {left, right};
        Run(QStringView(pair, 2));
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
        bool same = count == 2;
        std::array<qint64, 4> kern{};
        for (unsigned i = 0; i < count && same; ++i) {
            same = infos[i].codepoint == CachedGlyph(pair[i]) && positions[i].y_offset == 0 &&
                   positions[i].y_advance == 0;
            kern[2 * i] = qint64(positions[i].x_advance) - Advance(infos[i].codepoint);
            kern[2 * i + 1] = positions[i].x_offset;
        }
        same = same &&
               std::all_of(kern.cbegin(), kern.cend(), [](qint64 v) { return v >= -32768 && v <= 32767; });
        if (!same) {
            known = kOther;
        } else if (std::all_of(kern.cbegin(), kern.cend(), [](qint64 v) { return v == 0; })) {
            known = kPlain;
        } else {
            known = kKerned;
            pairKern_[at] = {qint16(kern[0]), qint16(kern[1]), qint16(kern[2]), qint16(kern[3])};
        }
    }
    return known;
}

bool TPdfFace::ShapeQuietly(QStringView text, std::vector<TGlyph>& out) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= kQuietChars) return false;
        const quint32 glyph = CachedGlyph(c);
        if (glyph == 0 || !quiet_[glyph]) return false;
        if (i > 0) {
            const char16_t left = text[i - 1].unicode();
            const quint8 kind = PairKind(left, c);
            if (kind == kKerned && kerningAddsUp_) {
                const std::array<qint16, 4>& kern = pairKern_[std::size_t(left) * kQuietChars + c];
                out.back().Advance += kern[0];
                out.back().OffsetX += kern[1];
                out.push_back(TGlyph{glyph, advances_[glyph] + kern[2], kern[3], 0, int(i)});
                continue;
            }
            if (kind != kPlain) return false;
        }
        out.push_back(TGlyph{glyph, advances_[glyph], 0, 0, int(i)});
    }
    return true;
}

std::shared_ptr<const TPdfFace> TPdfFace::Load(const QRawFont& font) {
    if (!font.isValid()) return nullptr;
    if (!font.fontTable("head").isEmpty()) return FromTables(font);

    // A Type 1 face: its twin's program, once the twin is known to draw every character of the face at
    // its advance. Qt numbers the glyphs of the two files otherwise, so the face keeps a map from Qt's
    // numbers to the twin's, made through the characters (Qt sets such a face from its map alone).
    if (KeyWithoutTables(font).isEmpty()) return nullptr;
    const QRawFont twin = OpenTypeTwin(font);
    if (!twin.isValid()) return nullptr;
    std::shared_ptr<TPdfFace> face = FromTables(twin);
    if (!face) return nullptr;
    QList<QChar> chars;
    chars.reserve(0x10000 - 0x800);
    for (char16_t c = 1; c < 0xFFFF; ++c)
        if (!QChar::isSurrogate(c)) chars.append(QChar(c));
    QList<quint32> own(chars.size()), theirs(chars.size());
    int ownCount = int(own.size()), theirCount = int(theirs.size());
    if (!font.glyphIndexesForChars(chars.constData(), int(chars.size()), own.data(), &ownCount) ||
        !twin.glyphIndexesForChars(chars.constData(), int(chars.size()), theirs.data(), &theirCount) ||
        ownCount != theirCount)
        return nullptr;
    const quint32 highest = ownCount ? *std::max_element(own.cbegin(), own.cbegin() + ownCount) : 0;
    if (highest < 1 || highest >= 0xFFFF) return nullptr;
    face->qtGlyphs_.assign(highest + 1, 0);
    for (int i = 0; i < ownCount; ++i)
        if (own[i] && theirs[i] && !face->qtGlyphs_[own[i]]) face->qtGlyphs_[own[i]] = theirs[i];
    // The same design: the letters and digits advance alike in both files.
    const QList<quint32> sample = font.glyphIndexesForString(QStringLiteral("AZaz09 .,"));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(sample, QRawFont::UseDesignMetrics);
    const double toUnits = face->unitsPerEm_ / font.pixelSize();
    for (qsizetype i = 0; i < sample.size(); ++i)
        if (std::abs(face->Advance(face->FromQtGlyph(sample[i])) - advances.value(i).x() * toUnits) > 1)
            return nullptr;
    face->plain_ = true;
    face->italic_ = QFontDatabase::italic(font.familyName(), font.styleName());
    face->bold_ = QFontDatabase::weight(font.familyName(), font.styleName()) >= QFont::Bold;
    return face;
}

bool TPdfFace::Shape(QStringView text, std::vector<TGlyph>& out) const {
    out.clear();
    out.reserve(std::size_t(text.size()));
    if (plain_) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            hb_codepoint_t glyph = 0;
            if (!hb_font_get_nominal_glyph(font_, text[i].unicode(), &glyph) || glyph == 0) return false;
            out.push_back(TGlyph{glyph, Advance(glyph), 0, 0, int(i)});
        }
        return true;
    }
    if (quietShaping_ && ShapeQuietly(text, out)) return true;
    out.clear();
    Run(text);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
    for (unsigned i = 0; i < count; ++i) {
        if (infos[i].codepoint == 0 || infos[i].codepoint >= advances_.size()) return false;
        out.push_back(TGlyph{infos[i].codepoint, positions[i].x_advance, positions[i].x_offset,
                             positions[i].y_offset, int(infos[i].cluster)});
    }
    return true;
}

QByteArray TPdfFace::Subset(const std::vector<bool>& used, std::vector<bool>* present) const {
    const auto kept = std::find_if(subsets_.begin(), subsets_.end(),
                                   [&](const TSubset& subset) { return subset.Used == used; });
    if (kept == subsets_.end()) {
        TSubset made;
        made.Program = MakeSubset(used, made.Present);
        made.Used = used;
        if (subsets_.size() >= kSubsetsKept) subsets_.erase(subsets_.begin());
        subsets_.push_back(std::move(made));
    } else {
        std::rotate(kept, kept + 1, subsets_.end());
    }
    const TSubset& subset = subsets_.back();
    if (present) *present = subset.Present;
    return subset.Program;
}

const TPdfFace::TPackedProgram&
TPdfFace::PackedProgram(int level, const std::function<TPackedProgram(const QByteArray&)>& pack) const {
    static const TPackedProgram none;
    if (subsets_.empty()) return none;
    TSubset& last = subsets_.back();
    if (last.PackedLevel != level) {
        last.Packed = pack(last.Program);
        last.PackedLevel = level;
    }
    return last.Packed;
}

QByteArray TPdfFace::MakeSubset(const std::vector<bool>& used, std::vector<bool>& present) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return {};
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (std::size_t g = 0; g < used.size(); ++g)
        if (used[g]) hb_set_add(glyphs, hb_codepoint_t(g));
    // Glyph numbers stay, since the pages were written with them; hinting is left out (readers draw at
    // any size without it, and it is most of a cut-down TrueType program).
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : kDroppedTables)
        hb_set_add(dropped, Tag(tag));
    hb_face_t* subset = hb_subset_or_fail(face_, input);
    hb_subset_input_destroy(input);
    // Should the subsetter fail, the whole program still draws every glyph under its number.
    const bool whole = subset == nullptr;
    if (whole) subset = hb_face_reference(face_);
    {
        present.assign(used.size(), whole);
        for (std::size_t g = 0; g < used.size(); ++g)
            if (used[g]) present[g] = true;
        if (!present.empty()) present.front() = true;
        // The parts of composite glyphs the subsetter kept: TrueType glyphs with outline data.
        const TTable head(subset, "head"), loca(subset, "loca");
        const bool longOffsets = head.S16(50) != 0;
        const std::size_t entries = loca.Size() / (longOffsets ? 4 : 2);
        for (std::size_t g = 0; g + 1 < entries && g < present.size(); ++g) {
            const quint32 from = longOffsets ? loca.U32(unsigned(g * 4)) : 2u * loca.U16(unsigned(g * 2));
            const quint32 to =
                longOffsets ? loca.U32(unsigned(g * 4 + 4)) : 2u * loca.U16(unsigned(g * 2 + 2));
            if (to > from) present[g] = true;
        }
    }
    hb_blob_t* blob = program_ == TProgram::Cff ? hb_face_reference_table(subset, Tag("CFF "))
                                                : hb_face_reference_blob(subset);
    QByteArray program = BlobBytes(blob);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    return program;
}

} // namespace vantrel
