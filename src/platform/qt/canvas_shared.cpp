// SPDX-License-Identifier: MIT
// Fonts, shape boxes and arc angles shared by the Qt canvases.
#include "platform/qt/canvas_shared.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vantrel {

qint64 MulDiv(qint64 a, qint64 b, qint64 c) {
    const qint64 product = a * b;
    const qint64 half = c / 2;
    return product >= 0 ? (product + half) / c : (product - half) / c;
}

QFont MakeQtFont(const TFont& font, int ppi) {
    QFont qt;
    if (!font.Name.isEmpty()) qt.setFamily(font.Name);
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
    if (pen.Style == psInsideFrame && pen.Width > 1) {
        const qreal half = pen.Width / 2.0;
        return QRectF(box.Left + half, box.Top + half, box.Width() - pen.Width, box.Height() - pen.Width);
    }
    return QRectF(box.Left, box.Top, box.Width() - 1, box.Height() - 1);
}

TArcAngles ArcAngles(const TBox& box, int x3, int y3, int x4, int y4) {
    // The radial lines cut the ellipse where Qt's parametric angle is atan2(-dy / ry, dx / rx).
    const double cx = (box.Left + box.Right) / 2.0;
    const double cy = (box.Top + box.Bottom) / 2.0;
    const double rx = box.Width() / 2.0;
    const double ry = box.Height() / 2.0;
    const auto angle = [&](int x, int y) {
        return qRadiansToDegrees(std::atan2(-(y - cy) / ry, (x - cx) / rx));
    };
    const double start = angle(x3, y3);
    double span = angle(x4, y4) - start;
    while (span <= 0)
        span += 360;
    return {qRound(start * 16), qRound(span * 16)};
}

} // namespace vantrel
