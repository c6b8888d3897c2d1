// SPDX-License-Identifier: MIT
// What the page-image canvas and the PDF canvas work out alike, so both draw the same thing: a font's Qt
// form at a resolution, the box a shape is stroked on, and the angles of an arc.
#pragma once

#include <vantrel/platform/types.h>

#include <QFont>
#include <QRectF>
#include <cstddef>
#include <vector>

namespace vantrel {

// The platform's MulDiv: a * b / c rounded half away from zero, in 64 bits so no int input overflows.
qint64 MulDiv(qint64 a, qint64 b, qint64 c);

// Qt rasterises some glyphs (marks and characters of scripts no installed face has) into images that
// grow with the square of the font's pixel height: 4 GB for one glyph at 60000 pixels. Text is drawn
// no taller than this, which a report never needs (a 245-point font at 1200 pixels per inch).
constexpr qint64 kMaxFontPixels = 4096;

// The Qt font of a TFont at ppi: a pixel size rather than a point size, since the height must follow
// the canvas's font resolution, which the preview sets apart from the device's.
QFont MakeQtFont(const TFont& font, int ppi);

// The entry of entries kept for (font, ppi), starting the search at the current one; nullptr when none.
template <typename Entry>
Entry* FindFontEntry(std::vector<Entry>& entries, std::size_t& current, const TFont& font, int ppi) {
    const auto matches = [&](const Entry& entry) { return entry.Ppi == ppi && entry.Font == font; };
    if (current < entries.size() && matches(entries[current])) return &entries[current];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (matches(entries[i])) {
            current = i;
            return &entries[i];
        }
    }
    return nullptr;
}

// A band far outside any device, to which coordinates are cut before Qt (whose rectangles compute their
// far edge in int) or a PDF reader sees them; what lies on the page is the same.
constexpr qint64 kFarEdge = qint64(1) << 28;

// Device coordinates may lie anywhere in the int range, so sizes and centres are worked out in 64 bits.
struct TBox {
    qint64 Left, Top, Right, Bottom;
    qint64 Width() const { return Right - Left; }
    qint64 Height() const { return Bottom - Top; }
};

TBox Normalized(int x1, int y1, int x2, int y2);

// The rectangle a shape whose bounding box excludes its right and bottom edges is stroked on; an
// inside-frame pen wider than a pixel keeps the whole stroke within the box.
QRectF ShapeRect(const TBox& box, const TPen& pen);

// An arc of the ellipse in box from the radial line through (x3, y3) counter-clockwise to the one
// through (x4, y4), all the way round when they coincide; in sixteenths of a degree, as Qt takes them.
struct TArcAngles {
    int Start16;
    int Span16;
};
TArcAngles ArcAngles(const TBox& box, int x3, int y3, int x4, int y4);

// Whether a face's kerning of a text is the sum of what it does to each pair of neighbours apart, given
// its GPOS table (empty when it has none; a legacy kern table is read pair by pair anyway): every lookup
// of a kern feature adjusts pairs and only their first glyph. A pair lookup that also adjusts the second
// glyph makes the shaper skip that glyph as the first of the next pair, so a sum of pairs would be wrong.
bool KerningAddsUp(const QByteArray& gpos);

} // namespace vantrel
