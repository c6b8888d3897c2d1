// SPDX-License-Identifier: MIT
// A face as a PDF file embeds it, on HarfBuzz: texts are shaped with the face's own tables (ligatures,
// kerning, marks, as Qt's shaping sets them), so that what is measured is what is drawn, and the font
// program is cut down to the glyphs a document used by HarfBuzz's subsetter: a TrueType program for
// faces with TrueType outlines, the face's own CFF program for OpenType/CFF ones. A Type 1 face (no
// tables) is embedded as its OpenType twin, the same design in the CFF form, where the system has one.
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <vector>

struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace vantrel {

class TPdfFace {
public:
    // What the embedded program is: FontFile2 (TrueType outlines) or FontFile3 (a bare CFF program).
    enum class TProgram { TrueType, Cff };
    // One glyph of a shaped text, in font units. Cluster is the index in the text of the first UTF-16
    // unit the glyph stands for.
    struct TGlyph {
        quint32 Glyph = 0;
        int Advance = 0;
        int OffsetX = 0;
        int OffsetY = 0;
        int Cluster = 0;
    };

    // The face of a raw font with TrueType or CFF outlines, or of a Type 1 face whose OpenType twin is
    // installed; nothing for other faces (bitmap ones, Qt's stand-in that draws boxes, Type 1 faces
    // without a twin) or when its licence forbids embedding. Those are drawn as outlines instead.
    static std::shared_ptr<const TPdfFace> Load(const QRawFont& font);
    // What tells a face without a header table from others: its family, style, units and glyph
    // numbers. Empty for a raw font that is no installed face, such as Qt's stand-in that draws boxes.
    static QString KeyWithoutTables(const QRawFont& font);

    ~TPdfFace();
    TPdfFace(const TPdfFace&) = delete;
    TPdfFace& operator=(const TPdfFace&) = delete;

    TProgram Program() const { return program_; }
    int UnitsPerEm() const { return unitsPerEm_; }
    int GlyphCount() const { return int(advances_.size()); }
    // Advance of a glyph in font units, as the embedded program has it; 0 for a glyph it does not have.
    int Advance(quint32 glyph) const { return glyph < advances_.size() ? advances_[glyph] : 0; }
    int Ascender() const { return ascender_; }
    int Descender() const { return descender_; } // negative below the baseline
    int CapHeight() const { return capHeight_; }
    int XMin() const { return xMin_; }
    int YMin() const { return yMin_; }
    int XMax() const { return xMax_; }
    int YMax() const { return yMax_; }
    double ItalicAngle() const { return italicAngle_; }
    // The face's own style, whatever Qt makes up when it is drawn in another.
    bool Italic() const { return italic_; }
    bool Bold() const { return bold_; }
    // Weighted bold or heavier, whatever its style bits say.
    bool Heavy() const { return heavy_; }
    bool FixedPitch() const { return fixedPitch_; }
    // The PostScript name, letters, digits and hyphens only.
    const QByteArray& PostScriptName() const { return psName_; }

    // The glyph of the embedded program for a glyph of the raw font Qt laid the text out with: the same
    // number, but for a Type 1 face, whose twin numbers its glyphs otherwise; 0 for none.
    quint32 FromQtGlyph(quint32 glyph) const {
        if (qtGlyphs_.empty()) return glyph < advances_.size() ? glyph : 0;
        return glyph < qtGlyphs_.size() ? qtGlyphs_[glyph] : 0;
    }

    // Sets a left-to-right text in this face alone, as Qt's shaping does: the face's default
    // substitutions and positioning for HarfBuzz-shaped faces, its characters' glyphs and advances for a
    // Type 1 face (which Qt sets without either). False when a character has no glyph here. Faces are
    // used by one canvas at a time: the shaping buffer is the face's own.
    bool Shape(QStringView text, std::vector<TGlyph>& out) const;

    // The font program with the outlines of the glyphs marked in used (and of .notdef and the parts of
    // composite glyphs), every glyph keeping its number: the whole TrueType file, or the CFF table.
    // present, when given, is set to the glyphs the program then holds: those, .notdef and the parts.
    // The last few programs are kept: the files of a batch use mostly the same glyphs.
    QByteArray Subset(const std::vector<bool>& used, std::vector<bool>* present = nullptr) const;
    // The program Subset returned last as a file stores it, compressed at a level: made by pack the
    // first time and kept with the program, so the next file with the same glyphs is not compressed
    // again.
    struct TPackedProgram {
        QByteArray Bytes;
        bool Compressed = false;
    };
    const TPackedProgram& PackedProgram(int level,
                                        const std::function<TPackedProgram(const QByteArray&)>& pack) const;

private:
    TPdfFace() = default;
    static std::shared_ptr<TPdfFace> FromTables(const QRawFont& font);
    // The glyphs no substitution or positioning but pair kerning can touch, from HarfBuzz's lists of
    // what each lookup of the default features reads.
    void FindQuietGlyphs();
    // Sets the text from the character map when that is all shaping would do: every glyph quiet and no
    // pair of neighbours shaped otherwise than apart. False when it cannot tell.
    bool ShapeQuietly(QStringView text, std::vector<TGlyph>& out) const;
    quint32 CachedGlyph(char16_t c) const;
    // What shaping does to a pair of characters set alone: nothing (kPlain), only changes the two
    // glyphs' advances and offsets along the line by kerning (kKerned; the amounts in pairKern_), or
    // anything else.
    enum : quint8 { kUnknown = 0, kPlain = 1, kOther = 2, kKerned = 3 };
    quint8 PairKind(char16_t left, char16_t right) const;
    void Run(QStringView text) const;
    QByteArray MakeSubset(const std::vector<bool>& used, std::vector<bool>& present) const;

    struct TSubset {
        std::vector<bool> Used, Present;
        QByteArray Program;
        int PackedLevel = -1; // none made yet
        TPackedProgram Packed;
    };
    mutable std::vector<TSubset> subsets_; // the most recent last

    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    TProgram program_ = TProgram::TrueType;
    // Type 1 faces: glyphs set from the character map alone, and Qt's glyph numbers to the twin's.
    bool plain_ = false;
    std::vector<quint32> qtGlyphs_;
    std::vector<int> advances_;
    // Shaping without HarfBuzz's full pass for texts of the first kQuietChars characters, which is
    // most report text (a shaping pass costs about a microsecond): glyphs of the character map
    // (-1: not looked up yet), glyphs no lookup but pair kerning reads, and what shaping does to each
    // pair of characters (a kind above), with the pair's kerning where that is all it does. Kerned pairs
    // are set so only where the face's kerning adds up pair by pair (KerningAddsUp).
    bool quietShaping_ = false;
    bool kerningAddsUp_ = false;
    std::vector<bool> quiet_;
    mutable std::vector<qint32> glyphOf_;
    mutable std::vector<quint8> pairs_;
    mutable std::vector<std::array<qint16, 4>> pairKern_; // advance, offset of the first; of the second
    int unitsPerEm_ = 1000;
    int ascender_ = 0, descender_ = 0, capHeight_ = 0;
    int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
    double italicAngle_ = 0;
    bool italic_ = false;
    bool bold_ = false;
    bool heavy_ = false;
    bool fixedPitch_ = false;
    QByteArray psName_;
};

} // namespace vantrel
