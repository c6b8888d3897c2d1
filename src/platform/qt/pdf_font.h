// A TrueType face as a PDF file embeds it: its advances, its box and metrics, and a font program cut down
// to the glyphs a document used. A face with CFF outlines is embedded the same way, its outlines made
// TrueType ones, so that one kind of font program serves every face; so is a face without any of these
// tables (a Type 1 one), whose tables are made from what Qt tells of it.
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <memory>
#include <vector>

namespace vantrel {

class TTrueTypeFace {
public:
    // The face of a raw font with TrueType or CFF outlines, or of a scalable face without tables;
    // nothing for other faces (bitmap ones, Qt's stand-in that draws boxes) or when its licence forbids
    // embedding. Those are drawn as outlines instead.
    static std::shared_ptr<const TTrueTypeFace> Load(const QRawFont& font);
    // What tells a face without a header table from others: its family, style, units and glyph
    // numbers. Empty for a raw font that is no installed face, such as Qt's stand-in that draws boxes.
    static QString KeyWithoutTables(const QRawFont& font);

    int UnitsPerEm() const { return unitsPerEm_; }
    int GlyphCount() const { return glyphCount_; }
    // Advance of a glyph in font units; 0 for a glyph the face does not have.
    int Advance(quint32 glyph) const;
    // Kerning between two glyphs in font units: the kern table's horizontal pairs or, for a face without
    // one, the pair adjustments of its GPOS kern feature; 0 for none.
    int Kerning(quint32 left, quint32 right) const;
    bool HasKerning() const { return kernPairs_ > 0 || !pairSubtables_.empty(); }
    int Ascender() const { return ascender_; }
    int Descender() const { return descender_; } // negative below the baseline
    int XMin() const { return xMin_; }
    int YMin() const { return yMin_; }
    int XMax() const { return xMax_; }
    int YMax() const { return yMax_; }
    // The face's own style, whatever Qt makes up when it is drawn in another.
    bool Italic() const { return italic_; }
    bool Bold() const { return bold_; }
    // Weighted bold or heavier, whatever its style bits say.
    bool Heavy() const { return heavy_; }
    bool FixedPitch() const { return fixedPitch_; }
    // The PostScript name, letters, digits and hyphens only.
    const QByteArray& PostScriptName() const { return psName_; }

    // A font program with the outlines of the glyphs marked in used (and of .notdef and the parts of
    // composite glyphs); every other glyph is left empty, so glyph numbers stay as they are.
    QByteArray Subset(const std::vector<bool>& used) const;

private:
    TTrueTypeFace() = default;
    static std::shared_ptr<const TTrueTypeFace> LoadWithoutTables(const QRawFont& font);
    // Byte range of a glyph's outline in glyf; empty for a glyph without one.
    std::pair<quint32, quint32> GlyphRange(quint32 glyph) const;

    QByteArray kern_;
    qsizetype kernPairsAt_ = 0; // where the sorted pairs of the horizontal subtable start
    int kernPairs_ = 0;
    QByteArray gpos_;
    // The pair adjustment subtables of the kern feature, in the order they apply: (lookup, offset).
    std::vector<std::pair<int, qsizetype>> pairSubtables_;
    QByteArray head_, hhea_, maxp_, hmtx_, loca_, glyf_, cvt_, fpgm_, prep_, os2_;
    bool longLoca_ = false;
    // A CFF face rebuilt from its tables, or a face without tables loaded in its own style, one pixel per
    // font unit; else invalid.
    QRawFont outlines_;
    int glyphCount_ = 0;
    int hMetrics_ = 0;
    int unitsPerEm_ = 1000;
    int ascender_ = 0, descender_ = 0;
    int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
    bool italic_ = false;
    bool bold_ = false;
    bool heavy_ = false;
    bool fixedPitch_ = false;
    QByteArray psName_;
};

} // namespace vantrel
