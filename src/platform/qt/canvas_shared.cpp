// SPDX-License-Identifier: MIT
// Fonts, shape boxes and arc angles shared by the Qt canvases.
#include "platform/qt/canvas_shared.h"

#include <QtEndian>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vantrel {

// Adding half of c before a truncating division rounds half away from zero on either sign:
// MulDiv(3, 12, 72) = (36 + 36) / 72 = 1 and MulDiv(-3, 12, 72) = -1.
qint64 MulDiv(qint64 a, qint64 b, qint64 c) {
    const qint64 product = a * b;
    const qint64 half = c / 2;
    return product >= 0 ? (product + half) / c : (product - half) / c;
}

QFont MakeQtFont(const TFont& font, int ppi) {
    QFont qt;
    if (!font.Name.isEmpty()) qt.setFamily(font.Name);
    // The size's sign is dropped and points become pixels at ppi: 12 points at 96 ppi give 16; the
    // clamp keeps a zero size at 1 pixel.
    qt.setPixelSize(int(std::clamp<qint64>(MulDiv(std::abs(qint64(font.Size)), ppi, 72), 1, kMaxFontPixels)));
    qt.setBold(font.Style & fsBold);
    qt.setItalic(font.Style & fsItalic);
    qt.setUnderline(font.Style & fsUnderline);
    qt.setStrikeOut(font.Style & fsStrikeOut);
    return qt;
}

TBox Normalized(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

QRectF ShapeRect(const TBox& box, const TPen& pen) {
    // Inset by half the pen width on each side: a 0..100 box with a 4-pixel pen gives a 96-wide
    // rectangle starting at 2.
    if (pen.Style == psInsideFrame && pen.Width > 1) {
        const qreal half = pen.Width / 2.0;
        return QRectF(box.Left + half, box.Top + half, box.Width() - pen.Width, box.Height() - pen.Width);
    }
    // One pixel less across and down, so the stroke ends on the box's last included pixel: a 0..10
    // box gives a width of 9.
    return QRectF(box.Left, box.Top, box.Width() - 1, box.Height() - 1);
}

TArcAngles ArcAngles(const TBox& box, int x3, int y3, int x4, int y4) {
    // The radial lines cut the ellipse where Qt's parametric angle is atan2(-dy / ry, dx / rx).
    const double cx = (box.Left + box.Right) / 2.0;
    const double cy = (box.Top + box.Bottom) / 2.0;
    const double rx = box.Width() / 2.0;
    const double ry = box.Height() / 2.0;
    const auto angle = [&](int x, int y) {
        // Dividing by the radii maps the point onto a unit circle; y is negated because device y
        // grows downward while Qt's angles turn counter-clockwise.
        return qRadiansToDegrees(std::atan2(-(y - cy) / ry, (x - cx) / rx));
    };
    const double start = angle(x3, y3);
    double span = angle(x4, y4) - start;
    // Coinciding lines give 0, which becomes 360 for a full ellipse; a negative span wraps: start
    // 90 and end 0 give 270.
    while (span <= 0)
        span += 360;
    return {qRound(start * 16), qRound(span * 16)};
}

bool KerningAddsUp(const QByteArray& gpos) {
    if (gpos.isEmpty()) return true;
    const auto u16 = [&](qint64 at) -> quint32 {
        return at >= 0 && at + 2 <= gpos.size() ? qFromBigEndian<quint16>(gpos.constData() + at) : 0;
    };
    const auto u32 = [&](qint64 at) -> quint32 {
        return at >= 0 && at + 4 <= gpos.size() ? qFromBigEndian<quint32>(gpos.constData() + at) : 0;
    };
    // The lookups of every kern feature record, whatever script or language refers to it.
    const qint64 features = u16(6), lookups = u16(8);
    // GPOS header offsets 6 and 8 hold the FeatureList and LookupList; a table lacking either
    // counts as not additive.
    if (features == 0 || lookups == 0) return false;
    const quint32 lookupCount = u16(lookups);
    const quint32 featureCount = u16(features);
    for (quint32 f = 0; f < featureCount; ++f) {
        const qint64 record = features + 2 + qint64(f) * 6;
        if (u32(record) != 0x6B65726Eu) continue; // 'kern'
        const qint64 feature = features + u16(record + 4);
        const quint32 indices = u16(feature + 2);
        for (quint32 i = 0; i < indices; ++i) {
            const quint32 index = u16(feature + 4 + qint64(i) * 2);
            if (index >= lookupCount) return false;
            const qint64 lookup = lookups + u16(lookups + 2 + qint64(index) * 2);
            const quint32 type = u16(lookup);
            const quint32 subtables = u16(lookup + 4);
            for (quint32 s = 0; s < subtables; ++s) {
                qint64 subtable = lookup + u16(lookup + 6 + qint64(s) * 2);
                quint32 subtype = type;
                if (type == 9) { // an extension: the real subtable further on
                    subtype = u16(subtable + 2);
                    // An extension subtable carries the real lookup type at offset 2 and a 32-bit
                    // offset at 4, counted from itself.
                    subtable += u32(subtable + 4);
                }
                // In both pair formats offset 6 is valueFormat2; a nonzero value means the second
                // glyph is adjusted.
                const quint32 format = u16(subtable);
                // Pair adjustment (type 2) of either format, nothing in its second value record.
                if (subtype != 2 || (format != 1 && format != 2) || u16(subtable + 6) != 0) return false;
            }
        }
    }
    return true;
}

} // namespace vantrel
