// SPDX-License-Identifier: MIT
/// @file
/// The recorded print commands: the closed list of kinds (declared once below), one plain data class per
/// kind, and the visitor that dispatches on the kind. Commands own copies of their texts, fonts and
/// pictures, so a caller may change or drop its own objects after recording.
///
/// Positions are kept in inches from the sheet's top-left corner (the caller's unit is converted as the
/// call is recorded, markers such as -1 kept as they are), except those of the shape commands, which
/// keep pixels of the canvas that was current while recording. Line widths are pixels.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/picture.h>
#include <vantrel/platform/tagging.h>
#include <vantrel/platform/types.h>

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

namespace vantrel {

/// The unit of the positions a caller passes to the print object (TKpPrintObject::Measurement).
enum MeasureType : std::uint8_t { mtInches, mtMM, mtPixels };

/// How a recorded text was placed: at its X, or centred or right-aligned on an anchor (the codes of the
/// alignment arguments: 0 left, 1 centre, 2 right).
enum TTextAlign : std::uint8_t { taLeft = 0, taCenter = 1, taRight = 2 };

/// A point of a shape command, in pixels of the recording canvas.
struct VANTREL_EXPORT TKpPoint {
    /// Across and down.
    ///@{
    float X = 0;
    float Y = 0;
    ///@}
};

class TKpPrintCommand;
class TKpLine;
class TKpGraphic;
class TKpDetail;
class TKpFont;
class TKpFooterDim;
class TKpFooterInf;
class TKpHeaderDim;
class TKpHeaderInf;
class TKpLineWidth;
class TKpMargins;
class TKpOrient;
class TKpPageNumber;
class TKpTab;
class TKpSetY;
class TKpText;
class TKpColumn;
class TKpFColor;
class TKpBColor;
class TKpPColor;
class TKpGraphicPoint;
class TKpEllipse;
class TKpBrushStyle;
class TKpFloodFill;
class TKpFillRect;
class TKpFrameRect;
class TKpPieArc;
class TKpPolygon;
class TKpMeasure;
class TKpPStyle;
class TKpPMode;
class TKpLink;
class TKpBookmark;
class TKpBeginTag;
class TKpBeginArtifact;

// The one list of kinds: ordinal, name, the class that carries it (TKpNoCommand: never stored).
// The enum, the names and the dispatch are all generated from it.
class TKpNoCommand;
/// Calls X(ordinal, name, class) for every command kind in order, commLine (0) to commEndArtifact (51).
#define VANTREL_COMMAND_KINDS(X)                                                                             \
    X(0, commLine, TKpLine)                                                                                  \
    X(1, commNewLine, TKpPrintCommand)                                                                       \
    X(2, commNewPage, TKpNoCommand)                                                                          \
    X(3, commGraphic, TKpGraphic)                                                                            \
    X(4, commWritePage, TKpPrintCommand)                                                                     \
    X(5, commDetailArea, TKpDetail)                                                                          \
    X(6, commFont, TKpFont)                                                                                  \
    X(7, commFooterDim, TKpFooterDim)                                                                        \
    X(8, commFooterInf, TKpFooterInf)                                                                        \
    X(9, commGraphicFile, TKpNoCommand)                                                                      \
    X(10, commHeaderDim, TKpHeaderDim)                                                                       \
    X(11, commHeaderInf, TKpHeaderInf)                                                                       \
    X(12, commLineWidth, TKpLineWidth)                                                                       \
    X(13, commMargins, TKpMargins)                                                                           \
    X(14, commOrient, TKpOrient)                                                                             \
    X(15, commPageNumber, TKpPageNumber)                                                                     \
    X(16, commTab, TKpTab)                                                                                   \
    X(17, commTopOfPage, TKpPrintCommand)                                                                    \
    X(18, commSetY, TKpSetY)                                                                                 \
    X(19, commText, TKpText)                                                                                 \
    X(20, commColumn, TKpColumn)                                                                             \
    X(21, commSetPrint, TKpNoCommand)                                                                        \
    X(22, commGetPrint, TKpNoCommand)                                                                        \
    X(23, commSizeLetter, TKpNoCommand)                                                                      \
    X(24, commSizeLegal, TKpNoCommand)                                                                       \
    X(25, commAutoPageTrue, TKpPrintCommand)                                                                 \
    X(26, commAutoPageFalse, TKpPrintCommand)                                                                \
    X(27, commSaveY, TKpPrintCommand)                                                                        \
    X(28, commRestoreY, TKpPrintCommand)                                                                     \
    X(29, commFColor, TKpFColor)                                                                             \
    X(30, commBColor, TKpBColor)                                                                             \
    X(31, commPColor, TKpPColor)                                                                             \
    X(32, commMoveTo, TKpGraphicPoint)                                                                       \
    X(33, commLineTo, TKpGraphicPoint)                                                                       \
    X(34, commEllipse, TKpEllipse)                                                                           \
    X(35, commBrushStyle, TKpBrushStyle)                                                                     \
    X(36, commFloodFill, TKpFloodFill)                                                                       \
    X(37, commFillRect, TKpFillRect)                                                                         \
    X(38, commFrameRect, TKpFrameRect)                                                                       \
    X(39, commArc, TKpPieArc)                                                                                \
    X(40, commPie, TKpPieArc)                                                                                \
    X(41, commPolyLine, TKpPolygon)                                                                          \
    X(42, commPolygon, TKpPolygon)                                                                           \
    X(43, commMeasure, TKpMeasure)                                                                           \
    X(44, commPStyle, TKpPStyle)                                                                             \
    X(45, commPMode, TKpPMode)                                                                               \
    X(46, commLink, TKpLink)                                                                                 \
    X(47, commBookmark, TKpBookmark)                                                                         \
    X(48, commBeginTag, TKpBeginTag)                                                                         \
    X(49, commEndTag, TKpPrintCommand)                                                                       \
    X(50, commBeginArtifact, TKpBeginArtifact)                                                               \
    X(51, commEndArtifact, TKpPrintCommand)

/// The kind of a recorded command, one per entry of VANTREL_COMMAND_KINDS: commLine = 0 to
/// commEndArtifact = 51. The kinds after commPMode came later and were appended, so the codes before
/// them never changed: links, bookmarks and the structure of tagged output.
/// A kind is named after the print object's call that records it (commText: a line of text, commSetY: a
/// new current line, ...). commNewPage, commGraphicFile, commSetPrint, commGetPrint, commSizeLetter and
/// commSizeLegal are never stored.
enum CommandSet : std::uint8_t {
#define VANTREL_ENUM_ENTRY(ord, name, cls) name = ord,
    VANTREL_COMMAND_KINDS(VANTREL_ENUM_ENTRY)
#undef VANTREL_ENUM_ENTRY
};

#define VANTREL_COUNT_ENTRY(ord, name, cls) +1
/// The number of kinds: 52.
constexpr int CommandKindCount = 0 VANTREL_COMMAND_KINDS(VANTREL_COUNT_ENTRY);
#undef VANTREL_COUNT_ENTRY
static_assert(CommandKindCount == 52 && commPMode == 45 && commEndArtifact == 51 && sizeof(CommandSet) == 1);

/// The kind's name, e.g. "commText"; "?" for a value outside the list.
VANTREL_EXPORT const char* CommandName(CommandSet kind);

/// A recorded command: its kind, and in a subclass its fields. The kinds without fields (commNewLine,
/// commWritePage, commTopOfPage, commAutoPageTrue, commAutoPageFalse, commSaveY, commRestoreY) are
/// plain TKpPrintCommand objects.
class VANTREL_EXPORT TKpPrintCommand {
public:
    /// A command of kind `command`.
    explicit TKpPrintCommand(CommandSet command) : fCommand(command) {}
    virtual ~TKpPrintCommand() = default;
    TKpPrintCommand(const TKpPrintCommand&) = delete;
    TKpPrintCommand& operator=(const TKpPrintCommand&) = delete;
    /// The command's kind.
    CommandSet Command() const { return fCommand; }

private:
    CommandSet fCommand;
};

/// commLine: a straight line (DrawLine()).
class VANTREL_EXPORT TKpLine final : public TKpPrintCommand {
public:
    /// A line from (x, y) to (x1, y1), in inches, `lineWidth` pixels wide.
    TKpLine(float x, float y, float x1, float y1, std::uint16_t lineWidth)
        : TKpPrintCommand(commLine), xTop(x), yTop(y), xBottom(x1), yBottom(y1), lWidth(lineWidth) {}
    /// The first end (X1, Y1) and the second (X2, Y2), inches from the sheet's top-left corner.
    ///@{
    float X1() const { return xTop; }
    float Y1() const { return yTop; }
    float X2() const { return xBottom; }
    float Y2() const { return yBottom; }
    ///@}
    /// The line's width, pixels.
    std::uint16_t LineWidth() const { return lWidth; }

private:
    float xTop, yTop, xBottom, yBottom;
    std::uint16_t lWidth;
};

/// commGraphic: a placed picture (PrintGraphic()). The third value is the width and the fourth the
/// height, although the accessors are named the other way round; recording and replay both keep this
/// order.
class VANTREL_EXPORT TKpGraphic final : public TKpPrintCommand {
public:
    /// Copies the picture when it is a bitmap or an icon; any other kind is kept as an empty picture.
    /// `ofType` is kept with a copied picture (ImageType()). A copy that fails is passed to `report` as a
    /// message (the page store shows it on its platform), and the command keeps what it holds by then.
    TKpGraphic(float x, float y, float x1, float y1, const TImage& bitmap, int ofType,
               const std::function<void(const QString&)>& report = {});
    /// The top-left corner, inches; -1: centred across (X) or down (Y) the sheet.
    ///@{
    float X() const { return xTop; }
    float Y() const { return yTop; }
    ///@}
    /// The picture's width (sic), inches; -1: its natural width.
    float Height() const { return xHeight; }
    /// The picture's height (sic), inches; -1: its natural height.
    float Width() const { return yWidth; }
    /// The command's own copy of the picture.
    const TImage& BitMap() const { return image; }
    /// The caller's type code of a copied picture; 0 when none was copied.
    int ImageType() const { return iType; }

private:
    float xTop, yTop, xHeight, yWidth;
    TImage image;
    int iType = 0;
};

/// commDetailArea: the area lines are written in (SetDetailTopBottom()).
class VANTREL_EXPORT TKpDetail final : public TKpPrintCommand {
public:
    /// The area from `x` (its top) to `y` (its bottom), inches from the sheet's top.
    TKpDetail(float x, float y) : TKpPrintCommand(commDetailArea), xTop(x), xBottom(y) {}
    /// The top of the detail area, inches.
    float X() const { return xTop; } // top of the detail area
    /// The bottom of the detail area, inches.
    float Y() const { return xBottom; } // bottom of the detail area

private:
    float xTop, xBottom;
};

/// commFont: a change of font (SetFontInformation(), SetFontInfo()).
class VANTREL_EXPORT TKpFont final : public TKpPrintCommand {
public:
    /// The font `name`, `size` points, `style` (#TFontStyle bits), `color`.
    TKpFont(const QString& name, int size, TFontStyles style, TColor color)
        : TKpPrintCommand(commFont), fFont{name, size, style, color} {}
    /// The whole font.
    const TFont& Font() const { return fFont; }
    /// Its family name, size in points, style bits and colour.
    ///@{
    const QString& Name() const { return fFont.Name; }
    int Size() const { return fFont.Size; }
    TFontStyles Style() const { return fFont.Style; }
    TColor Color() const { return fFont.Color; }
    ///@}

private:
    TFont fFont;
};

/// Header and footer boxes share one layout: TKpHeaderDim, TKpFooterDim.
template <CommandSet Kind> class TKpBoxDim : public TKpPrintCommand {
public:
    /// The box from (x, y) to (x1, y1), inches; framed `lineWidth` pixels wide when `boxed`; filled with
    /// the colour `shading` (0 or below, read as signed: no fill).
    TKpBoxDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t lineWidth, TColor shading)
        : TKpPrintCommand(Kind), xTop(x), yTop(y), xBottom(x1), yBottom(y1), isBox(boxed), lWidth(lineWidth),
          shade(shading) {}
    /// The left edge of the box, inches from the sheet's left.
    float X1() const { return xTop; }
    /// The top edge, inches from the sheet's top.
    float Y1() const { return yTop; }
    /// The right edge, inches from the sheet's left.
    float X2() const { return xBottom; }
    /// The bottom edge, inches from the sheet's top.
    float Y2() const { return yBottom; }
    /// Whether a frame is drawn around the box.
    bool Boxed() const { return isBox; }
    /// The frame's width, pixels.
    std::uint16_t LineWidth() const { return lWidth; }
    /// The fill colour; 0 or below, read as signed: no fill.
    TColor Shading() const { return shade; }

private:
    float xTop, yTop, xBottom, yBottom;
    bool isBox;
    std::uint16_t lWidth;
    TColor shade;
};
/// commHeaderDim: the header's box (SetHeaderDimensions(), SetHeaderDim()).
class VANTREL_EXPORT TKpHeaderDim final : public TKpBoxDim<commHeaderDim> {
    using TKpBoxDim::TKpBoxDim;
};
/// commFooterDim: the footer's box (SetFooterDimensions(), SetFooterDim()).
class VANTREL_EXPORT TKpFooterDim final : public TKpBoxDim<commFooterDim> {
    using TKpBoxDim::TKpBoxDim;
};

/// Header and footer lines share one layout (TKpHeaderInf, TKpFooterInf); the text is kept whole.
template <CommandSet Kind> class TKpLineInf : public TKpPrintCommand {
public:
    /// Line `line` (1..10): its top at `y` inches from the sheet's top, `text`, `alignment` (0 left,
    /// 1 centred, 2 right-aligned in the box's band) and its font (`size` in points).
    TKpLineInf(int line, float y, const QString& text, std::uint16_t alignment, const QString& fontName,
               std::uint16_t size, TFontStyles style, TColor color)
        : TKpPrintCommand(Kind), iLine(line), yBottom(y), sText(text),
          wAlign(alignment), fFont{fontName, size, style, color} {}
    /// The line's number, 1..10.
    int Line() const { return iLine; }
    /// The top of the text, inches from the sheet's top.
    float yPosition() const { return yBottom; }
    /// The text; empty clears the line.
    const QString& Text() const { return sText; }
    /// 0 left, 1 centred, 2 right-aligned in the box's band; any other value writes no text.
    std::uint16_t Alignment() const { return wAlign; }
    /// The line's font.
    const TFont& Font() const { return fFont; }
    /// The font's family name.
    const QString& FontName() const { return fFont.Name; }
    /// The font's size, points.
    int Size() const { return fFont.Size; }
    /// The font's TFontStyle bits.
    TFontStyles Style() const { return fFont.Style; }
    /// The text's colour.
    TColor Color() const { return fFont.Color; }

private:
    int iLine;
    float yBottom;
    QString sText;
    std::uint16_t wAlign;
    TFont fFont;
};
/// commHeaderInf: one header line (SetHeaderInformation(), SetHeaderInfo()).
class VANTREL_EXPORT TKpHeaderInf final : public TKpLineInf<commHeaderInf> {
    using TKpLineInf::TKpLineInf;
};
/// commFooterInf: one footer line (SetFooterInformation(), SetFooterInfo()).
class VANTREL_EXPORT TKpFooterInf final : public TKpLineInf<commFooterInf> {
    using TKpLineInf::TKpLineInf;
};

/// commLineWidth: the width of the lines and boxes that follow (SetLineWidth(), SetPenWidth()).
class VANTREL_EXPORT TKpLineWidth final : public TKpPrintCommand {
public:
    /// A width of `lineWidth` pixels.
    explicit TKpLineWidth(std::uint16_t lineWidth) : TKpPrintCommand(commLineWidth), lWidth(lineWidth) {}
    /// The width, pixels; replay scales it to the canvas it draws on.
    std::uint16_t LineWidth() const { return lWidth; }

private:
    std::uint16_t lWidth;
};

/// commMargins: margins in the order SetMargins takes them: top, bottom, left, right (inches).
class VANTREL_EXPORT TKpMargins final : public TKpPrintCommand {
public:
    /// Margins from the sheet's edges, inches.
    TKpMargins(float top, float bottom, float left, float right)
        : TKpPrintCommand(commMargins), xTop(top), yTop(bottom), xBottom(left), yBottom(right) {}
    /// The top margin, inches.
    float X1() const { return xTop; }
    /// The bottom margin, inches.
    float Y1() const { return yTop; }
    /// The left margin, inches.
    float X2() const { return xBottom; }
    /// The right margin, inches.
    float Y2() const { return yBottom; }

private:
    float xTop, yTop, xBottom, yBottom;
};

/// commOrient: the sheet's orientation; replay sets it on the print object.
class VANTREL_EXPORT TKpOrient final : public TKpPrintCommand {
public:
    /// The orientation `orientation`.
    explicit TKpOrient(TPrinterOrientation orientation) : TKpPrintCommand(commOrient), pOrient(orientation) {}
    /// Portrait or landscape.
    TPrinterOrientation Orientation() const { return pOrient; }

private:
    TPrinterOrientation pOrient;
};

/// commPageNumber: how page numbers are written (SetPageNumberInformation(), SetPageNumberInfo()).
class VANTREL_EXPORT TKpPageNumber final : public TKpPrintCommand {
public:
    /// The number's top at `y` inches, its `text` (one `%d`), `alignment` (0 left, 1 centred, 2 right
    /// between the margins), whether " of N" follows (`pageTotal`) and its font (`size` in points).
    TKpPageNumber(float y, const QString& text, std::uint16_t alignment, bool pageTotal,
                  const QString& fontName, std::uint16_t size, TFontStyles style, TColor color)
        : TKpPrintCommand(commPageNumber), yBottom(y), sText(text),
          wAlign(alignment), fFont{fontName, size, style, color}, DoTotal(pageTotal) {}
    /// The top of the number, inches from the sheet's top.
    float yPosition() const { return yBottom; }
    /// The text with one `%d` (flags and width allowed) and `%%`, formatted without printf.
    const QString& Text() const { return sText; }
    /// 0 left, 1 centred, 2 right-aligned between the margins.
    std::uint16_t Alignment() const { return wAlign; }
    /// The number's font.
    const TFont& Font() const { return fFont; }
    /// The font's family name, size in points, style bits and colour.
    ///@{
    const QString& FontName() const { return fFont.Name; }
    int Size() const { return fFont.Size; }
    TFontStyles Style() const { return fFont.Style; }
    TColor Color() const { return fFont.Color; }
    ///@}
    /// Whether " of N" follows, N the run's final page count.
    bool IncludeTotal() const { return DoTotal; }

private:
    float yBottom;
    QString sText;
    std::uint16_t wAlign;
    TFont fFont;
    bool DoTotal;
};

/// commTab: the indent added to the X of the lines that follow (SetTab()).
class VANTREL_EXPORT TKpTab final : public TKpPrintCommand {
public:
    /// An indent of `tab` inches.
    explicit TKpTab(float tab) : TKpPrintCommand(commTab), sTab(tab) {}
    /// The indent, inches.
    float Tab() const { return sTab; }

private:
    float sTab;
};

/// commSetY: a new current line (SetYPosition()).
class VANTREL_EXPORT TKpSetY final : public TKpPrintCommand {
public:
    /// The current line's top at `y` inches from the sheet's top.
    explicit TKpSetY(float y) : TKpPrintCommand(commSetY), yBottom(y) {}
    /// The line's top, inches from the sheet's top.
    float yPosition() const { return yBottom; }

private:
    float yBottom;
};

/// commText: one line of text (WriteLine() and the writers built on it).
///
/// Keeps its characters as Latin-1 when every one fits, else as UTF-16: report texts are mostly numbers
/// and words, and this halves what a page of them holds. The page store places the characters in its
/// own arena; a text made any other way owns a copy.
///
/// A centred or right-aligned text also keeps where its centre or right end stood (Anchor, inches), so
/// replay can place it by the width it has on the canvas it is drawn on: widths measured on the screen
/// do not scale to the printer or to the preview's zoom steps, and a page number's text changes at
/// replay. The two fit in the padding of the fields before them, so a text command takes no more room.
class VANTREL_EXPORT TKpText final : public TKpPrintCommand {
public:
    /// A text with its own copy of the characters: its left end at `x` and its top at `y` (inches), drawn
    /// on `brushColor`; `align` and `anchor` (inches) as Alignment() and Anchor().
    TKpText(float x, float y, QStringView text, TColor brushColor, TTextAlign align = taLeft,
            float anchor = 0);
    /// Frees the characters when the text owns them.
    ~TKpText() override;
    /// The left end, inches from the sheet's left; -1: where the last text ended, other negative values:
    /// the left margin.
    float X() const { return xTop; }
    /// The top of the line, inches from the sheet's top.
    float Y() const { return yTop; }
    /// The characters, as a new string.
    QString Text() const;
    /// The colour of the text's background cell.
    TColor BrushColor() const { return bColor; }
    /// How the caller placed the text: taLeft at X(), or centred or right-aligned on Anchor().
    TTextAlign Alignment() const { return fAlign; }
    /// Where the centre (taCenter) or right end (taRight) stood, inches from the sheet's left; 0 for taLeft.
    float Anchor() const { return fAnchor; }

    /// For the page store: bytes the characters of `text` take, and a text whose characters are
    /// written into `chars` (that many bytes, 2-aligned), which must outlive the command. CharBytes
    /// throws std::length_error for a text longer than 32 bits can count.
    static std::size_t CharBytes(QStringView text);
    /// Selects the constructor that writes the characters into the caller's memory.
    struct TCharsElsewhere {};
    /// As the first constructor, with the characters written into `chars`.
    TKpText(TCharsElsewhere, float x, float y, QStringView text, TColor brushColor, TTextAlign align,
            float anchor, char* chars);
    /// Selects the constructor that adopts characters kept elsewhere.
    struct TCharsAdopted {};
    /// For the page store: a text over `length` characters it keeps elsewhere, as they are (Latin-1
    /// bytes when `latin1`, else UTF-16 units 2-aligned), which must outlive the command.
    TKpText(TCharsAdopted, float x, float y, const char* chars, std::uint32_t length, bool latin1,
            TColor brushColor, TTextAlign align, float anchor)
        : TKpPrintCommand(commText), fLatin1(latin1), fAlign(align), xTop(x), yTop(y), bColor(brushColor),
          fLength(length), fAnchor(anchor), fChars(chars) {}

private:
    bool fLatin1 = true;
    bool fOwnsChars = false;
    TTextAlign fAlign = taLeft;
    float xTop, yTop;
    TColor bColor;
    std::uint32_t fLength = 0;
    float fAnchor = 0;
    const char* fChars = nullptr;
};

/// commColumn: a numbered column (CreateColumn()).
class VANTREL_EXPORT TKpColumn final : public TKpPrintCommand {
public:
    /// Column `number` (1..20): its left edge at `xPosition` inches from the sheet's left, `length` inches
    /// wide.
    TKpColumn(std::uint16_t number, float xPosition, float length)
        : TKpPrintCommand(commColumn), Numb(number), sPosition(xPosition), sLength(length) {}
    /// The column's number, 1..20.
    std::uint16_t Number() const { return Numb; }
    /// Its left edge, inches from the sheet's left.
    float XPosition() const { return sPosition; }
    /// Its width, inches.
    float Length() const { return sLength; }

private:
    std::uint16_t Numb;
    float sPosition, sLength;
};

/// A change of one colour: TKpFColor, TKpBColor, TKpPColor.
template <CommandSet Kind> class TKpColorCommand : public TKpPrintCommand {
public:
    /// The colour `iC`, 0x00BBGGRR.
    explicit TKpColorCommand(TColor iC) : TKpPrintCommand(Kind), iColor(iC) {}
    /// The colour, 0x00BBGGRR.
    TColor Color() const { return iColor; }

private:
    TColor iColor;
};
/// commFColor: the font colour (SetFontColor()).
class VANTREL_EXPORT TKpFColor final : public TKpColorCommand<commFColor> {
    using TKpColorCommand::TKpColorCommand;
};
/// commBColor: the brush colour (SetBrushColor()).
class VANTREL_EXPORT TKpBColor final : public TKpColorCommand<commBColor> {
    using TKpColorCommand::TKpColorCommand;
};
/// commPColor: the pen colour (SetPenColor()).
class VANTREL_EXPORT TKpPColor final : public TKpColorCommand<commPColor> {
    using TKpColorCommand::TKpColorCommand;
};

/// commPStyle: the pen style (SetPenStyle()).
class VANTREL_EXPORT TKpPStyle final : public TKpPrintCommand {
public:
    /// The style `style`.
    explicit TKpPStyle(TPenStyle style) : TKpPrintCommand(commPStyle), penStyle(style) {}
    /// The pen style, and a setter kept from the command's first form (recorded commands never change).
    ///@{
    TPenStyle Style() const { return penStyle; }
    void SetStyle(TPenStyle style) { penStyle = style; }
    ///@}

private:
    TPenStyle penStyle;
};

/// commPMode: the pen mode (SetPenMode()).
class VANTREL_EXPORT TKpPMode final : public TKpPrintCommand {
public:
    /// The mode `mode`.
    explicit TKpPMode(TPenMode mode) : TKpPrintCommand(commPMode), penMode(mode) {}
    /// The pen mode, and a setter kept from the command's first form (recorded commands never change).
    ///@{
    TPenMode Mode() const { return penMode; }
    void SetMode(TPenMode mode) { penMode = mode; }
    ///@}

private:
    TPenMode penMode;
};

/// commMoveTo or commLineTo: the pen moved, or a line drawn, to one point (MoveTo(), LineTo()). Shape
/// commands hold pixels of the canvas that was current while recording.
class VANTREL_EXPORT TKpGraphicPoint final : public TKpPrintCommand {
public:
    /// The point (x, y), pixels; `gType` must be commMoveTo or commLineTo (else std::invalid_argument).
    TKpGraphicPoint(float x, float y, CommandSet gType) : TKpPrintCommand(CheckKind(gType)), lPoint{x, y} {}
    /// The point, pixels of the recording canvas.
    ///@{
    float X1() const { return lPoint.X; }
    float Y1() const { return lPoint.Y; }
    ///@}

private:
    static CommandSet CheckKind(CommandSet kind);
    TKpPoint lPoint;
};

/// A shape in a box, two opposite corners in pixels of the recording canvas: TKpEllipse, TKpFillRect,
/// TKpFrameRect.
template <CommandSet Kind> class TKpTwoPoints : public TKpPrintCommand {
public:
    /// The box from (x1, y1) to (x2, y2), pixels.
    TKpTwoPoints(float x1, float y1, float x2, float y2)
        : TKpPrintCommand(Kind), Point1{x1, y1}, Point2{x2, y2} {}
    /// The first corner's X, pixels of the recording canvas.
    float X1() const { return Point1.X; }
    /// The first corner's Y, pixels.
    float Y1() const { return Point1.Y; }
    /// The opposite corner's X, pixels.
    float X2() const { return Point2.X; }
    /// The opposite corner's Y, pixels.
    float Y2() const { return Point2.Y; }

private:
    TKpPoint Point1, Point2;
};
/// commEllipse: an ellipse in its box (Ellipse()).
class VANTREL_EXPORT TKpEllipse final : public TKpTwoPoints<commEllipse> {
    using TKpTwoPoints::TKpTwoPoints;
};
/// commFillRect: a rectangle filled with the brush (FillRect()).
class VANTREL_EXPORT TKpFillRect final : public TKpTwoPoints<commFillRect> {
    using TKpTwoPoints::TKpTwoPoints;
};
/// commFrameRect: a rectangle's one-pixel border in the brush colour (FrameRect()).
class VANTREL_EXPORT TKpFrameRect final : public TKpTwoPoints<commFrameRect> {
    using TKpTwoPoints::TKpTwoPoints;
};

/// commBrushStyle: the brush style (SetBrushStyle()).
class VANTREL_EXPORT TKpBrushStyle final : public TKpPrintCommand {
public:
    /// The style `bStyle`.
    explicit TKpBrushStyle(TBrushStyle bStyle) : TKpPrintCommand(commBrushStyle), fStyle(bStyle) {}
    /// The brush style.
    TBrushStyle Style() const { return fStyle; }

private:
    TBrushStyle fStyle;
};

/// commFloodFill: a fill with the brush from one point (FloodFill()).
class VANTREL_EXPORT TKpFloodFill final : public TKpPrintCommand {
public:
    /// From (x1, y1), pixels: the surface of `color`, or up to a border of `color` (`fillStyle`).
    TKpFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle)
        : TKpPrintCommand(commFloodFill), lX(x1), lY(y1), lColor(color), lFill(fillStyle) {}
    /// The start point, pixels of the recording canvas.
    ///@{
    float X() const { return lX; }
    float Y() const { return lY; }
    ///@}
    /// The colour of the surface, or of its border.
    TColor Color() const { return lColor; }
    /// Whether the surface of Color() or everything up to a border of it is filled.
    TFillStyle FillStyle() const { return lFill; }

private:
    float lX, lY;
    TColor lColor;
    TFillStyle lFill;
};

/// commArc or commPie (Arc(), Pie()): on the ellipse in the box (X1, Y1)-(X2, Y2), counter-clockwise
/// from the ray towards (X3, Y3) to the ray towards (X4, Y4); all pixels of the recording canvas.
class VANTREL_EXPORT TKpPieArc final : public TKpPrintCommand {
public:
    /// The four points, pixels; `gType` must be commArc or commPie (else std::invalid_argument).
    TKpPieArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
              CommandSet gType)
        : TKpPrintCommand(CheckKind(gType)), Point1{x1, y1}, Point2{x2, y2}, Point3{x3, y3}, Point4{x4, y4} {}
    /// The box's corners (1, 2) and the points the start and end rays go towards (3, 4), pixels.
    ///@{
    float X1() const { return Point1.X; }
    float Y1() const { return Point1.Y; }
    float X2() const { return Point2.X; }
    float Y2() const { return Point2.Y; }
    float X3() const { return Point3.X; }
    float Y3() const { return Point3.Y; }
    float X4() const { return Point4.X; }
    float Y4() const { return Point4.Y; }
    ///@}

private:
    static CommandSet CheckKind(CommandSet kind);
    TKpPoint Point1, Point2, Point3, Point4;
};

/// commPolyLine or commPolygon (PolyLine(), Polygon()): up to 100 values (50 points) in the caller's
/// order X1, Y1, X2, Y2, ..., pixels of the recording canvas; an odd last value is kept but draws nothing.
class VANTREL_EXPORT TKpPolygon final : public TKpPrintCommand {
public:
    /// The most values one command holds.
    static constexpr int Capacity = 100;
    /// More than Capacity values is a range error (std::out_of_range); nothing is kept. `gType` must be
    /// commPolyLine or commPolygon (else std::invalid_argument).
    TKpPolygon(std::span<const float> iPoints, CommandSet gType);
    /// The values, X1, Y1, X2, Y2, ...
    std::span<const float> Values() const { return {Points.data(), std::size_t(Num)}; }
    /// How many values (not points) it holds.
    int Count() const { return Num; }

private:
    std::array<float, Capacity> Points{};
    int Num = 0;
};

/// Stands for the kinds that no class carries; never made.
class VANTREL_EXPORT TKpNoCommand final : public TKpPrintCommand {
    TKpNoCommand() = delete;
};

/// commMeasure: a change of the caller's unit (SetMeasure()). Replay acts on it only inside the group of
/// commands that wrote a page number.
class VANTREL_EXPORT TKpMeasure final : public TKpPrintCommand {
public:
    /// The unit `meas`, a #MeasureType value.
    explicit TKpMeasure(int meas) : TKpPrintCommand(commMeasure), Measure(meas) {}
    /// The unit: 0 inches, 1 millimetres, 2 pixels (#MeasureType); replay refuses any other value.
    int Meas() const { return Measure; }

private:
    int Measure;
};

/// commLink: a clickable area leading to an address (AddLink()).
class VANTREL_EXPORT TKpLink final : public TKpPrintCommand {
public:
    /// The area from (x, y), `width` wide and `height` high, inches from the sheet's top-left corner, and
    /// the address as the caller gave it (checked when recorded, and again where it is used).
    TKpLink(float x, float y, float width, float height, const QString& url)
        : TKpPrintCommand(commLink), xLeft(x), yTop(y), xWidth(width), yHeight(height), sUrl(url) {}
    /// The area's left, top, width and height, inches.
    ///@{
    float X() const { return xLeft; }
    float Y() const { return yTop; }
    float Width() const { return xWidth; }
    float Height() const { return yHeight; }
    ///@}
    /// The address.
    const QString& Url() const { return sUrl; }

private:
    float xLeft, yTop, xWidth, yHeight;
    QString sUrl;
};

/// commBookmark: an outline entry at a line of its page (AddBookmark()).
class VANTREL_EXPORT TKpBookmark final : public TKpPrintCommand {
public:
    /// The entry `title` at level `level` (0 the top), leading to the line whose top is `y` inches from
    /// the sheet's top.
    TKpBookmark(const QString& title, int level, float y)
        : TKpPrintCommand(commBookmark), sTitle(title), iLevel(level), yTop(y) {}
    /// The entry's title.
    const QString& Title() const { return sTitle; }
    /// Its level, 0 the top; an entry nests under the nearest one before it of a lower level.
    int Level() const { return iLevel; }
    /// The top of the line it leads to, inches from the sheet's top.
    float Y() const { return yTop; }

private:
    QString sTitle;
    int iLevel;
    float yTop;
};

/// commBeginTag: a structure element of tagged output opens (paragraph, heading, table, row, cell,
/// figure); commEndTag closes the innermost one. Recorded only by runs asked for tagged output.
class VANTREL_EXPORT TKpBeginTag final : public TKpPrintCommand {
public:
    /// The element `tag`.
    explicit TKpBeginTag(const TStructTag& tag) : TKpPrintCommand(commBeginTag), fTag(tag) {}
    /// An element without an alternative text: the page store shares one copy of each.
    TKpBeginTag(TStructRole role, TThScope scope) : TKpPrintCommand(commBeginTag), fTag{role, scope, {}} {}
    /// What the element is, a heading cell's scope and a figure's alternative text.
    const TStructTag& Tag() const { return fTag; }

private:
    TStructTag fTag;
};

/// commBeginArtifact: page furniture follows (headers, footers, page numbers; rules, boxes, shadings,
/// undescribed pictures), up to commEndArtifact. Recorded only by runs asked for tagged output.
class VANTREL_EXPORT TKpBeginArtifact final : public TKpPrintCommand {
public:
    /// Furniture of kind `kind`.
    explicit TKpBeginArtifact(TArtifactKind kind) : TKpPrintCommand(commBeginArtifact), fKind(kind) {}
    /// Pagination (headers, footers, page numbers) or layout (rules, boxes, shadings, pictures).
    TArtifactKind Kind() const { return fKind; }

private:
    TArtifactKind fKind;
};

/// Compile-time tag for one kind, so a visitor can tell kinds that share a class apart.
template <CommandSet K> using KindTag = std::integral_constant<CommandSet, K>;

/// Calls visitor(KindTag<kind>{}, commandAsItsClass) for the command's kind. A visitor without an
/// overload for some stored kind does not compile. Kinds that are never stored are not visited;
/// VisitCommand returns false for them (and for values outside the list).
template <class Visitor> bool VisitCommand(const TKpPrintCommand& command, Visitor&& visitor);

} // namespace vantrel

#include <vantrel/pages/commands_visit.h>
