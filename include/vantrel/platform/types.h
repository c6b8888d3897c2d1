// SPDX-License-Identifier: MIT
/// @file
/// Value types shared by the canvas, printer and print object: colours, styles, fonts, pens, brushes,
/// geometry.
#pragma once

#include <vantrel/export.h>

#include <QString>
#include <cstdint>

/// Vantrel Preview: report printing with a print preview. TKpPrintObject is where a program starts.
namespace vantrel {

/// Colours are 0x00BBGGRR values, the order every recorded command and caller uses.
using TColor = std::uint32_t;

/// The colour of red, green and blue levels 0..255 (each taken modulo 256).
constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
/// The red, green and blue levels (0..255) of a colour.
///@{
constexpr int RedOf(TColor c) {
    return int(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return int((c >> 16) & 0xFF);
}
///@}

/// The sixteen named colours of the desktop's basic palette.
///@{
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
///@}
/// The desktop's tooltip background (a pale yellow), used as the default progress window colour.
constexpr TColor clInfoBk = 0xE1FFFF;

/// One bit of a font's style set (TFontStyles); the bits combine freely.
enum TFontStyle : std::uint8_t {
    fsBold = 1,      ///< bold weight
    fsItalic = 2,    ///< italic
    fsUnderline = 4, ///< underlined
    fsStrikeOut = 8  ///< struck through
};
using TFontStyles = std::uint8_t; ///< a set of TFontStyle bits

/// How the pen draws lines and shape outlines.
enum TPenStyle : std::uint8_t {
    psSolid,      ///< a solid line
    psDash,       ///< dashes
    psDot,        ///< dots
    psDashDot,    ///< dash, dot
    psDashDotDot, ///< dash, dot, dot
    psClear,      ///< no line at all
    psInsideFrame ///< solid, and a shape's outline wider than one pixel stays inside its box
};
/// How the pen's colour (P) combines with the pixels already drawn (D). A PDF page has no pixels to
/// combine with: there the combining modes draw as #pmCopy.
enum TPenMode : std::uint8_t {
    pmBlack,       ///< always black
    pmWhite,       ///< always white
    pmNop,         ///< D unchanged: nothing is drawn
    pmNot,         ///< not D
    pmCopy,        ///< P, the plain pen (the default)
    pmNotCopy,     ///< not P
    pmMergePenNot, ///< P or not D
    pmMaskPenNot,  ///< P and not D
    pmMergeNotPen, ///< not P or D
    pmMaskNotPen,  ///< not P and D
    pmMerge,       ///< P or D
    pmNotMerge,    ///< not (P or D)
    pmMask,        ///< P and D
    pmNotMask,     ///< not (P and D)
    pmXor,         ///< P xor D
    pmNotXor       ///< not (P xor D)
};
/// How the brush fills shapes, rectangles and the cells of written text.
enum TBrushStyle : std::uint8_t {
    bsSolid,      ///< filled with the brush colour
    bsClear,      ///< not filled: what lies below shows through
    bsHorizontal, ///< horizontal hatching
    bsVertical,   ///< vertical hatching
    bsFDiagonal,  ///< diagonal hatching, top-left to bottom-right
    bsBDiagonal,  ///< diagonal hatching, bottom-left to top-right
    bsCross,      ///< horizontal and vertical hatching
    bsDiagCross   ///< both diagonal hatchings
};
/// What a flood fill covers, from its start pixel.
enum TFillStyle : std::uint8_t {
    fsSurface, ///< the connected pixels of the given colour
    fsBorder   ///< the connected pixels up to a border of the given colour
};
/// The orientation of the sheet.
enum TPrinterOrientation : std::uint8_t {
    poPortrait, ///< upright
    poLandscape ///< on its side
};

/// A font as the print object sees it: name, size in points, style set and colour. Its pixel height
/// follows the pixels per inch of the canvas it is set on.
struct VANTREL_EXPORT TFont {
    QString Name = QStringLiteral("Arial"); ///< family name
    int Size = 10;                          ///< points
    TFontStyles Style = 0;                  ///< a set of #TFontStyle bits
    TColor Color = clBlack;                 ///< text colour
    /// Equal in every field.
    friend bool operator==(const TFont&, const TFont&) = default;
};

/// The pen lines and shape outlines are drawn with.
struct VANTREL_EXPORT TPen {
    int Width = 1;             ///< device pixels
    TColor Color = clBlack;    ///< line colour
    TPenStyle Style = psSolid; ///< solid, dashed, dotted or none
    TPenMode Mode = pmCopy;    ///< how it combines with what is drawn already
    /// Equal in every field.
    friend bool operator==(const TPen&, const TPen&) = default;
};

/// The brush shapes, rectangles and text cells are filled with.
struct VANTREL_EXPORT TBrush {
    TColor Color = clWhite;      ///< fill colour
    TBrushStyle Style = bsSolid; ///< solid, hatched or no fill
    /// Equal in every field.
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

/// A device point, in pixels from the top-left corner.
struct VANTREL_EXPORT TPointI {
    int X = 0; ///< pixels to the right
    int Y = 0; ///< pixels down
    /// Equal in both coordinates.
    friend bool operator==(const TPointI&, const TPointI&) = default;
};

/// Device rectangle; Right and Bottom are exclusive, as the platform's rectangles are.
struct VANTREL_EXPORT TRect {
    int Left = 0;   ///< first column, pixels
    int Top = 0;    ///< first row, pixels
    int Right = 0;  ///< column after the last, pixels
    int Bottom = 0; ///< row after the last, pixels
    /// Equal in every edge.
    friend bool operator==(const TRect&, const TRect&) = default;
};

} // namespace vantrel
