/// @file
/// Value types shared by the canvas, printer and print object: colours, styles, fonts, pens, brushes,
/// geometry.
#pragma once

#include <vantrel/export.h>

#include <QString>
#include <cstdint>

namespace vantrel {

/// Colours are 0x00BBGGRR values, the order every recorded command and caller uses.
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) {
    return int(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return int((c >> 16) & 0xFF);
}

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
/// The desktop's tooltip background (a pale yellow), used as the default progress window colour.
constexpr TColor clInfoBk = 0xE1FFFF;

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t; ///< a set of TFontStyle bits

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : std::uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TFillStyle : std::uint8_t { fsSurface, fsBorder };
enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

/// A font as the print object sees it: name, size in points, style set and colour. Its pixel height
/// follows the pixels per inch of the canvas it is set on.
struct VANTREL_EXPORT TFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    TFontStyles Style = 0;
    TColor Color = clBlack;
    friend bool operator==(const TFont&, const TFont&) = default;
};

struct VANTREL_EXPORT TPen {
    int Width = 1; ///< device pixels
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TPen&, const TPen&) = default;
};

struct VANTREL_EXPORT TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct VANTREL_EXPORT TPointI {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPointI&, const TPointI&) = default;
};

/// Device rectangle; Right and Bottom are exclusive, as the platform's rectangles are.
struct VANTREL_EXPORT TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

} // namespace vantrel
