// TrueType tables read from a raw font, and the cut-down font program a PDF file embeds: a TrueType one,
// made from the outlines of a face that has CFF ones or, for a face without tables (Type 1), from what
// Qt tells of it.
#include "platform/qt/pdf_font.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <initializer_list>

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

// Index of a glyph in an OpenType coverage table; -1 when it is not covered.
int CoverageIndex(const QByteArray& table, qsizetype at, quint32 glyph) {
    const int format = U16(table, at), count = U16(table, at + 2);
    const int size = format == 1 ? 2 : 6;
    if ((format != 1 && format != 2) || at + 4 + qsizetype(count) * size > table.size()) return -1;
    // Sorted glyphs (format 1) or sorted ranges (format 2): the first entry not below the glyph.
    int low = 0, high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (U16(table, at + 4 + qsizetype(middle) * size + (format == 1 ? 0 : 2)) < glyph)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == count) return -1;
    const qsizetype entry = at + 4 + qsizetype(low) * size;
    if (format == 1) return U16(table, entry) == glyph ? low : -1;
    const quint16 start = U16(table, entry);
    return glyph >= start ? U16(table, entry + 4) + int(glyph - start) : -1;
}

// Class of a glyph in an OpenType class definition table; 0 for a glyph it does not list.
int ClassOf(const QByteArray& table, qsizetype at, quint32 glyph) {
    const int format = U16(table, at);
    if (format == 1) {
        const quint16 start = U16(table, at + 2);
        if (glyph < start || glyph - start >= U16(table, at + 4)) return 0;
        return U16(table, at + 6 + qsizetype(glyph - start) * 2);
    }
    if (format != 2) return 0;
    int low = 0, high = U16(table, at + 2) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const qsizetype range = at + 4 + qsizetype(middle) * 6;
        if (glyph < U16(table, range))
            high = middle - 1;
        else if (glyph > U16(table, range + 2))
            low = middle + 1;
        else
            return U16(table, range + 4);
    }
    return 0;
}

// The horizontal advance adjustment of the first glyph of a pair by a PairPos subtable; found tells
// whether the subtable applies to the pair, which ends its lookup.
int PairAdjustment(const QByteArray& gpos, qsizetype at, quint32 left, quint32 right, bool& found) {
    const int coverage = CoverageIndex(gpos, at + U16(gpos, at + 2), left);
    if (coverage < 0) return 0;
    const quint16 format1 = U16(gpos, at + 4), format2 = U16(gpos, at + 6);
    const int size1 = std::popcount(format1) * 2, size2 = std::popcount(format2) * 2;
    // XAdvance follows XPlacement and YPlacement when they are there.
    const int advance = (format1 & 0x4) ? std::popcount(quint16(format1 & 0x3)) * 2 : -1;
    if (U16(gpos, at) == 1) {
        if (coverage >= U16(gpos, at + 8)) return 0;
        const qsizetype set = at + U16(gpos, at + 10 + qsizetype(coverage) * 2);
        const int record = 2 + size1 + size2;
        int low = 0, high = U16(gpos, set) - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            const qsizetype pair = set + 2 + qsizetype(middle) * record;
            const quint16 second = U16(gpos, pair);
            if (second < right)
                low = middle + 1;
            else if (second > right)
                high = middle - 1;
            else {
                found = true;
                return advance < 0 ? 0 : S16(gpos, pair + 2 + advance);
            }
        }
        return 0;
    }
    const int class1 = ClassOf(gpos, at + U16(gpos, at + 8), left);
    const int class2 = ClassOf(gpos, at + U16(gpos, at + 10), right);
    const int count1 = U16(gpos, at + 12), count2 = U16(gpos, at + 14);
    if (class1 >= count1 || class2 >= count2) return 0;
    found = true;
    const qsizetype values = at + 16 + (qsizetype(class1) * count2 + class2) * (size1 + size2);
    return advance < 0 ? 0 : S16(gpos, values + advance);
}

// The PairPos subtables that the kern feature of the Latin (else the default, else the first) script
// applies, as (lookup, offset) in lookup order, as a shaper applies them.
std::vector<std::pair<int, qsizetype>> PairSubtables(const QByteArray& gpos) {
    std::vector<std::pair<int, qsizetype>> out;
    if (U16(gpos, 0) != 1) return out;
    const qsizetype scripts = U16(gpos, 4), features = U16(gpos, 6), lookups = U16(gpos, 8);
    const int scriptCount = U16(gpos, scripts);
    qsizetype langSys = 0;
    for (const char* wanted : {"latn", "DFLT", ""}) {
        for (int i = 0; i < scriptCount && langSys == 0; ++i) {
            const qsizetype record = scripts + 2 + qsizetype(i) * 6;
            if (*wanted && gpos.mid(record, 4) != wanted) continue;
            const qsizetype script = scripts + U16(gpos, record + 4);
            if (const quint16 defaultLangSys = U16(gpos, script)) langSys = script + defaultLangSys;
        }
    }
    if (langSys == 0) return out;
    const int featureIndexes = U16(gpos, langSys + 4);
    if (langSys + 6 + qsizetype(featureIndexes) * 2 > gpos.size()) return out;
    std::vector<bool> applied(U16(gpos, lookups), false);
    for (int i = 0; i < featureIndexes; ++i) {
        const int feature = U16(gpos, langSys + 6 + qsizetype(i) * 2);
        const qsizetype record = features + 2 + qsizetype(feature) * 6;
        if (feature >= U16(gpos, features) || gpos.mid(record, 4) != "kern") continue;
        const qsizetype table = features + U16(gpos, record + 4);
        const int n = U16(gpos, table + 2);
        if (table + 4 + qsizetype(n) * 2 > gpos.size()) continue;
        for (int k = 0; k < n; ++k) {
            const quint16 lookup = U16(gpos, table + 4 + qsizetype(k) * 2);
            if (lookup < applied.size()) applied[lookup] = true;
        }
    }
    for (int lookup = 0; lookup < int(applied.size()); ++lookup) {
        if (!applied[std::size_t(lookup)]) continue;
        const qsizetype table = lookups + U16(gpos, lookups + 2 + qsizetype(lookup) * 2);
        const int type = U16(gpos, table), n = U16(gpos, table + 4);
        if (table + 6 + qsizetype(n) * 2 > gpos.size()) continue;
        for (int i = 0; i < n; ++i) {
            qsizetype subtable = table + U16(gpos, table + 6 + qsizetype(i) * 2);
            // An extension subtable points on to the real one with a 32-bit offset.
            if (type == 9 && U16(gpos, subtable) == 1 && U16(gpos, subtable + 2) == 2)
                subtable += U32(gpos, subtable + 4);
            else if (type != 2)
                continue;
            const int format = U16(gpos, subtable);
            if ((format == 1 || format == 2) && subtable < gpos.size()) out.emplace_back(lookup, subtable);
        }
    }
    return out;
}

// A font file of these tables, given in tag order as its table directory lists them; empty ones are
// left out. The head table's checkSumAdjustment is set for the whole file.
QByteArray FontFile(quint32 version, std::initializer_list<std::pair<const char*, const QByteArray*>> all) {
    std::vector<std::pair<const char*, const QByteArray*>> tables;
    for (const auto& table : all)
        if (!table.second->isEmpty()) tables.push_back(table);
    const auto count = quint16(tables.size());
    quint16 searchRange = 1, selector = 0;
    while (searchRange * 2 <= count) {
        searchRange *= 2;
        ++selector;
    }
    QByteArray out;
    PutU32(out, version);
    PutU16(out, count);
    PutU16(out, quint16(searchRange * 16));
    PutU16(out, selector);
    PutU16(out, quint16(count * 16 - searchRange * 16));
    quint32 offset = 12 + 16 * quint32(count);
    qsizetype headOffset = -1;
    for (const auto& [tag, data] : tables) {
        const bool head = qstrcmp(tag, "head") == 0 && data->size() >= 12;
        out.append(tag, 4);
        // The head table's sum is taken with checkSumAdjustment at 0, a word of its own.
        PutU32(out, Checksum(*data) - (head ? U32(*data, 8) : 0));
        PutU32(out, offset);
        PutU32(out, quint32(data->size()));
        if (head) headOffset = offset;
        offset += (quint32(data->size()) + 3) & ~3u;
    }
    for (const auto& table : tables) {
        out.append(*table.second);
        while (out.size() % 4)
            out.append('\0');
    }
    if (headOffset >= 0) {
        qToBigEndian<quint32>(0, out.data() + headOffset + 8);
        qToBigEndian<quint32>(0xB1B0AFBAu - Checksum(out), out.data() + headOffset + 8);
    }
    return out;
}

struct TGlyphBox {
    int XMin = INT_MAX, YMin = INT_MAX, XMax = INT_MIN, YMax = INT_MIN;
    bool Empty() const { return XMin > XMax; }
    void Add(int x, int y) {
        XMin = std::min(XMin, x);
        YMin = std::min(YMin, y);
        XMax = std::max(XMax, x);
        YMax = std::max(YMax, y);
    }
    void Add(const TGlyphBox& box) {
        Add(box.XMin, box.YMin);
        Add(box.XMax, box.YMax);
    }
};

struct TOutlinePoint {
    int X, Y;
    bool OnCurve;
};

// Quadratic pieces close to a cubic curve, as (control, end) points: halved until one quadratic is
// within half a font unit of its part of the cubic.
void AddCubic(std::vector<TOutlinePoint>& contour, QPointF p0, QPointF p1, QPointF p2, QPointF p3,
              int depth = 0) {
    const QPointF d = p3 - 3 * p2 + 3 * p1 - p0;
    if (std::sqrt(3.0) / 36 * std::hypot(d.x(), d.y()) > 0.5 && depth < 10) {
        const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
        const QPointF ab = (a + b) / 2, bc = (b + c) / 2, middle = (ab + bc) / 2;
        AddCubic(contour, p0, a, ab, middle, depth + 1);
        AddCubic(contour, middle, bc, c, p3, depth + 1);
        return;
    }
    const QPointF control = (3 * (p1 + p2) - p0 - p3) / 4;
    contour.push_back(
        {qBound(-16000, qRound(control.x()), 16000), qBound(-16000, qRound(control.y()), 16000), false});
    contour.push_back({qRound(p3.x()), qRound(p3.y()), true});
}

void PutDelta(QByteArray& out, quint8& flag, int delta, quint8 shortBit, quint8 sameBit) {
    if (delta == 0) {
        flag |= sameBit;
    } else if (delta > -256 && delta < 256) {
        flag |= shortBit;
        if (delta > 0) flag |= sameBit;
        out += char(std::abs(delta));
    } else {
        PutU16(out, quint16(qint16(delta)));
    }
}

// A simple TrueType glyph from an outline in font units as Qt gives it (y down), its box and its size;
// nothing for an outline without area.
QByteArray TrueTypeGlyph(const QPainterPath& path, TGlyphBox& box, int& points, int& contours) {
    std::vector<std::vector<TOutlinePoint>> outline;
    // Kept within half the coordinate range (curve controls too), so that every delta fits.
    const auto point = [](qreal x, qreal y) {
        return QPointF(qBound(-16000.0, x, 16000.0), qBound(-16000.0, -y, 16000.0));
    };
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = point(e.x, e.y);
        if (e.isMoveTo() || outline.empty()) outline.emplace_back();
        if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            AddCubic(outline.back(), last, p, point(c2.x, c2.y), point(end.x, end.y));
            last = point(end.x, end.y);
            i += 2;
            continue;
        }
        outline.back().push_back({qRound(p.x()), qRound(p.y()), true});
        last = p;
    }

    QByteArray flags, xs, ys, ends;
    box = TGlyphBox();
    points = contours = 0;
    int x = 0, y = 0;
    for (std::vector<TOutlinePoint>& contour : outline) {
        // A contour closes by itself: the point that returns to its start goes, as do points repeated.
        if (contour.size() > 1 && contour.back().OnCurve && contour.back().X == contour.front().X &&
            contour.back().Y == contour.front().Y)
            contour.pop_back();
        contour.erase(std::unique(contour.begin(), contour.end(),
                                  [](const TOutlinePoint& a, const TOutlinePoint& b) {
                                      return a.OnCurve && b.OnCurve && a.X == b.X && a.Y == b.Y;
                                  }),
                      contour.end());
        if (contour.size() < 3 || points + contour.size() > 0xFFFF) continue;
        for (const TOutlinePoint& p : contour) {
            quint8 flag = p.OnCurve ? 0x1 : 0x0;
            PutDelta(xs, flag, p.X - x, 0x2, 0x10);
            PutDelta(ys, flag, p.Y - y, 0x4, 0x20);
            flags += char(flag);
            box.Add(p.X, p.Y);
            x = p.X;
            y = p.Y;
        }
        points += int(contour.size());
        ++contours;
        PutU16(ends, quint16(points - 1));
    }
    if (contours == 0) return {};
    QByteArray glyph;
    PutU16(glyph, quint16(contours));
    for (const int v : {box.XMin, box.YMin, box.XMax, box.YMax})
        PutU16(glyph, quint16(qint16(v)));
    glyph += ends;
    PutU16(glyph, 0); // no instructions
    return glyph + flags + xs + ys;
}

} // namespace

QString TTrueTypeFace::KeyWithoutTables(const QRawFont& font) {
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

std::shared_ptr<const TTrueTypeFace> TTrueTypeFace::LoadWithoutTables(const QRawFont& font) {
    const QString key = KeyWithoutTables(font);
    if (key.isEmpty()) return nullptr;
    const QString family = font.familyName(), style = font.styleName();
    const int unitsPerEm = qRound(font.unitsPerEm());
    if (unitsPerEm < 16 || unitsPerEm > 16384 || !QFontDatabase::isScalable(family, style)) return nullptr;
    std::shared_ptr<TTrueTypeFace> face(new TTrueTypeFace);
    // The face asked for in its own style, one pixel per unit: the raw font may be slanted by Qt, which
    // the canvas makes up itself. A family found in two files (Type 1 and OpenType) is asked for by the
    // name Qt gives each, its foundry added; the one with this face's style, units and glyph numbers is it.
    QString base = family;
    if (const qsizetype foundry = base.indexOf(QLatin1String(" ["), 1); foundry > 0) base.truncate(foundry);
    QStringList candidates{family};
    for (const QString& other : QFontDatabase::families())
        if (other != family && other.startsWith(base + QLatin1String(" ["))) candidates.append(other);
    const QString wanted = key.section(QLatin1Char('|'), 1);
    for (const QString& candidate : candidates) {
        QFont plain(candidate);
        plain.setStyleName(style);
        plain.setPixelSize(unitsPerEm);
        plain.setHintingPreference(QFont::PreferNoHinting);
        plain.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont outlines = QRawFont::fromFont(plain);
        if (outlines.isValid() && outlines.fontTable("head").isEmpty() &&
            KeyWithoutTables(outlines).section(QLatin1Char('|'), 1) == wanted) {
            face->outlines_ = outlines;
            break;
        }
    }
    const QRawFont& outlines = face->outlines_;
    if (!outlines.isValid()) return nullptr;

    // Qt does not tell how many glyphs a face has: as many as reach the highest one a character maps to,
    // which is as far as text can use.
    QList<QChar> chars;
    chars.reserve(0x10000 - 0x800);
    for (char16_t c = 1; c < 0xFFFF; ++c)
        if (!QChar::isSurrogate(c)) chars.append(QChar(c));
    QList<quint32> mapped(chars.size());
    int count = int(mapped.size());
    if (!outlines.glyphIndexesForChars(chars.constData(), int(chars.size()), mapped.data(), &count))
        return nullptr;
    mapped.resize(count);
    const quint32 highest = mapped.isEmpty() ? 0 : *std::max_element(mapped.cbegin(), mapped.cend());
    if (highest < 1 || highest >= 0xFFFF) return nullptr;
    face->glyphCount_ = face->hMetrics_ = int(highest) + 1;
    face->unitsPerEm_ = unitsPerEm;

    QList<quint32> glyphs(face->glyphCount_);
    for (int g = 0; g < face->glyphCount_; ++g)
        glyphs[g] = quint32(g);
    const QList<QPointF> advances =
        outlines.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    if (advances.size() != glyphs.size()) return nullptr;
    TGlyphBox fontBox;
    int advanceMax = 0, minLsb = INT_MAX, minRsb = INT_MAX, maxExtent = INT_MIN, pitch = -1;
    face->fixedPitch_ = true;
    for (int g = 0; g < face->glyphCount_; ++g) {
        const int advance = qBound(0, qRound(advances[g].x()), 0xFFFF);
        const QRectF rect = outlines.pathForGlyph(quint32(g)).boundingRect();
        const int left = qBound(-16000, qRound(rect.left()), 16000);
        PutU16(face->hmtx_, quint16(advance));
        PutU16(face->hmtx_, quint16(qint16(rect.isEmpty() ? 0 : left)));
        advanceMax = std::max(advanceMax, advance);
        // Every glyph one width (blank ones aside) makes a fixed-pitch face.
        if (advance > 0) {
            if (pitch >= 0 && pitch != advance) face->fixedPitch_ = false;
            pitch = advance;
        }
        if (rect.isEmpty()) continue;
        const int right = qBound(-16000, qRound(rect.right()), 16000);
        fontBox.Add(left, qBound(-16000, qRound(-rect.bottom()), 16000));
        fontBox.Add(right, qBound(-16000, qRound(-rect.top()), 16000));
        minLsb = std::min(minLsb, left);
        minRsb = std::min(minRsb, advance - right);
        maxExtent = std::max(maxExtent, right);
    }
    // Nothing drawable: a bitmap face, which is drawn as Qt draws it.
    if (fontBox.Empty()) return nullptr;
    face->xMin_ = fontBox.XMin;
    face->yMin_ = fontBox.YMin;
    face->xMax_ = fontBox.XMax;
    face->yMax_ = fontBox.YMax;
    face->ascender_ = qRound(outlines.ascent());
    face->descender_ = -qRound(outlines.descent());
    face->italic_ = QFontDatabase::italic(family, style);
    face->bold_ = QFontDatabase::weight(family, style) >= QFont::Bold;

    PutU32(face->head_, 0x00010000); // version
    PutU32(face->head_, 0x00010000); // fontRevision
    PutU32(face->head_, 0);          // checkSumAdjustment, set for the file
    PutU32(face->head_, 0x5F0F3CF5); // magicNumber
    PutU16(face->head_, 0x0003);     // baseline and left side bearing at 0; sizes not rounded
    PutU16(face->head_, quint16(unitsPerEm));
    face->head_.append(16, '\0'); // created, modified
    for (const int v : {fontBox.XMin, fontBox.YMin, fontBox.XMax, fontBox.YMax})
        PutU16(face->head_, quint16(qint16(v)));
    PutU16(face->head_, quint16((face->bold_ ? 0x1 : 0) | (face->italic_ ? 0x2 : 0))); // macStyle
    PutU16(face->head_, 8);                                                            // lowestRecPPEM
    PutU16(face->head_, 2);                                                            // fontDirectionHint
    PutU16(face->head_, 1);                                                            // indexToLocFormat
    PutU16(face->head_, 0);                                                            // glyphDataFormat

    PutU32(face->hhea_, 0x00010000);
    PutU16(face->hhea_, quint16(qint16(face->ascender_)));
    PutU16(face->hhea_, quint16(qint16(face->descender_)));
    PutU16(face->hhea_, quint16(qint16(std::max(0, qRound(outlines.leading())))));
    PutU16(face->hhea_, quint16(advanceMax));
    for (const int v : {minLsb, minRsb, maxExtent})
        PutU16(face->hhea_, quint16(qint16(qBound(-16000, v, 16000))));
    PutU16(face->hhea_, 1);       // caretSlopeRise: upright
    face->hhea_.append(14, '\0'); // caretSlopeRun, caretOffset, reserved, metricDataFormat
    PutU16(face->hhea_, quint16(face->hMetrics_));
    // Version 0.5 with the glyph count; the subset gets a full one.
    PutU32(face->maxp_, 0x00005000);
    PutU16(face->maxp_, quint16(face->glyphCount_));

    // The PostScript name is not told either: the family (without the foundry) and the style, as such
    // faces are named.
    face->psName_ = SanitizedName((base + QLatin1Char('-') + style).toLatin1());
    if (face->psName_.isEmpty()) face->psName_ = "Font";
    return face;
}

std::shared_ptr<const TTrueTypeFace> TTrueTypeFace::Load(const QRawFont& font) {
    if (!font.isValid()) return nullptr;
    if (font.fontTable("head").isEmpty()) return LoadWithoutTables(font);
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
    const bool cff = face->glyf_.isEmpty() && !font.fontTable("CFF ").isEmpty();
    if (face->head_.size() < 54 || face->hhea_.size() < 36 || face->maxp_.size() < 6 ||
        face->hmtx_.isEmpty() || (!cff && (face->loca_.isEmpty() || face->glyf_.isEmpty())))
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
    // The face's own style, as the font engine reads it: OS/2 selection flags, else the header's bits.
    if (face->os2_.size() >= 64) {
        const quint16 selection = U16(face->os2_, 62);
        face->bold_ = selection & 0x20;
        face->italic_ = selection & 0x201; // italic or oblique
        face->heavy_ = U16(face->os2_, 4) >= 700;
    } else {
        face->bold_ = U16(face->head_, 44) & 0x1;
        face->italic_ = U16(face->head_, 44) & 0x2;
    }
    face->longLoca_ = S16(face->head_, 50) != 0;
    face->glyphCount_ = U16(face->maxp_, 4);
    face->ascender_ = S16(face->hhea_, 4);
    face->descender_ = S16(face->hhea_, 6);
    face->hMetrics_ = std::min<int>(U16(face->hhea_, 34), int(face->hmtx_.size() / 4));
    const QByteArray name = font.fontTable("name");
    const QByteArray post = font.fontTable("post");
    if (cff) {
        // The outlines come from a font of the face's own tables, at one pixel per unit so they are in
        // font units: the raw font may be bolder or slanted by Qt, which the canvas makes up itself.
        const QByteArray program = font.fontTable("CFF ");
        face->outlines_ = QRawFont(FontFile(0x4F54544F, // 'OTTO'
                                            {{"CFF ", &program},
                                             {"OS/2", &face->os2_},
                                             {"head", &face->head_},
                                             {"hhea", &face->hhea_},
                                             {"hmtx", &face->hmtx_},
                                             {"maxp", &face->maxp_},
                                             {"name", &name},
                                             {"post", &post}}),
                                   face->unitsPerEm_);
        if (!face->outlines_.isValid()) return nullptr;
        // Hinting instructions would not fit the outlines made.
        face->loca_.clear();
        face->cvt_.clear();
        face->fpgm_.clear();
        face->prep_.clear();
    } else {
        const qsizetype locaEntries = face->loca_.size() / (face->longLoca_ ? 4 : 2);
        face->glyphCount_ = int(std::min<qsizetype>(face->glyphCount_, locaEntries - 1));
    }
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
    if (face->kernPairs_ == 0) {
        face->kern_.clear();
        // OpenType faces, CFF ones always, may keep their kerning in GPOS only, which is what Qt sets.
        face->gpos_ = font.fontTable("GPOS");
        face->pairSubtables_ = PairSubtables(face->gpos_);
        if (face->pairSubtables_.empty()) face->gpos_.clear();
    }
    face->fixedPitch_ = U32(post, 12) != 0;
    face->psName_ = SanitizedName(NameFromTable(name));
    if (face->psName_.isEmpty()) face->psName_ = "Font";
    return face;
}

int TTrueTypeFace::Advance(quint32 glyph) const {
    if (glyph >= quint32(glyphCount_)) return 0;
    const quint32 metric = std::min<quint32>(glyph, quint32(hMetrics_ - 1));
    return U16(hmtx_, qsizetype(metric) * 4);
}

int TTrueTypeFace::Kerning(quint32 left, quint32 right) const {
    if (kernPairs_ == 0) {
        // The first subtable of a lookup that applies to the pair is its only one; lookups add up.
        int total = 0, appliedLookup = -1;
        for (const auto& [lookup, subtable] : pairSubtables_) {
            if (lookup == appliedLookup) continue;
            bool found = false;
            total += PairAdjustment(gpos_, subtable, left, right, found);
            if (found) appliedLookup = lookup;
        }
        return total;
    }
    const quint32 key = (left << 16) | (right & 0xFFFF);
    int low = 0, high = kernPairs_ - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const qsizetype at = kernPairsAt_ + qsizetype(middle) * 6;
        const quint32 pair = U32(kern_, at);
        if (pair == key) return S16(kern_, at + 4);
        if (pair < key)
            low = middle + 1;
        else
            high = middle - 1;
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
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20)) break;
        }
    }

    const bool cff = outlines_.isValid();
    QByteArray glyf;
    QByteArray loca;
    QByteArray head = head_;
    QByteArray maxp = maxp_;
    QByteArray hmtx = hmtx_;
    TGlyphBox fontBox;
    int maxPoints = 0, maxContours = 0;
    loca.reserve(qsizetype(glyphCount_ + 1) * 4);
    for (int g = 0; g < glyphCount_; ++g) {
        PutU32(loca, quint32(glyf.size()));
        if (!keep[std::size_t(g)]) continue;
        if (cff) {
            TGlyphBox box;
            int points = 0, contours = 0;
            glyf += TrueTypeGlyph(outlines_.pathForGlyph(quint32(g)), box, points, contours);
            if (contours == 0) continue;
            fontBox.Add(box);
            maxPoints = std::max(maxPoints, points);
            maxContours = std::max(maxContours, contours);
            // The left side bearing is where the outline begins, as made, not as the CFF one was.
            const qsizetype lsb =
                g < hMetrics_ ? qsizetype(g) * 4 + 2 : qsizetype(hMetrics_) * 4 + (g - hMetrics_) * 2;
            if (lsb + 2 <= hmtx.size()) qToBigEndian<qint16>(qint16(box.XMin), hmtx.data() + lsb);
        } else {
            const auto [begin, end] = GlyphRange(quint32(g));
            glyf.append(glyf_.constData() + begin, qsizetype(end - begin));
        }
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    PutU32(loca, quint32(glyf.size()));

    head[50] = 0; // long offsets from here on
    head[51] = 1;
    if (cff) {
        head[52] = 0; // glyphDataFormat
        head[53] = 0;
        if (fontBox.Empty()) fontBox = TGlyphBox{0, 0, 0, 0};
        for (const auto& [at, v] :
             {std::pair{36, fontBox.XMin}, {38, fontBox.YMin}, {40, fontBox.XMax}, {42, fontBox.YMax}})
            qToBigEndian<qint16>(qint16(v), head.data() + at);
        // Version 1.0, which TrueType outlines need; no instructions, so no zones or stack beyond the least.
        maxp.clear();
        PutU32(maxp, 0x00010000);
        PutU16(maxp, quint16(glyphCount_));
        PutU16(maxp, quint16(maxPoints));
        PutU16(maxp, quint16(maxContours));
        PutU32(maxp, 0); // no composite glyphs
        PutU16(maxp, 2); // maxZones
        maxp.append(16, '\0');
    }

    return FontFile(0x00010000, {{"OS/2", &os2_},
                                 {"cvt ", &cvt_},
                                 {"fpgm", &fpgm_},
                                 {"glyf", &glyf},
                                 {"head", &head},
                                 {"hhea", &hhea_},
                                 {"hmtx", &hmtx},
                                 {"loca", &loca},
                                 {"maxp", &maxp},
                                 {"prep", &prep_}});
}

} // namespace vantrel
