// The recorded print commands: the closed list of kinds (declared once below), one plain data class per
// kind, and the visitor that dispatches on the kind. Commands own copies of their texts, fonts and
// pictures, so a caller may change or drop its own objects after recording.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/picture.h>
#include <vantrel/platform/types.h>

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace vantrel {

enum MeasureType : std::uint8_t { mtInches, mtMM, mtPixels };

// How a recorded text was placed: at its X, or centred or right-aligned on an anchor (the codes of the
// alignment arguments: 0 left, 1 centre, 2 right).
enum TTextAlign : std::uint8_t { taLeft = 0, taCenter = 1, taRight = 2 };

struct VANTREL_EXPORT TKpPoint {
    float X = 0;
    float Y = 0;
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

// The one list of kinds: ordinal, name, the class that carries it (TKpNoCommand: never stored).
// The enum, the names and the dispatch are all generated from it.
class TKpNoCommand;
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
    X(45, commPMode, TKpPMode)

enum CommandSet : std::uint8_t {
#define VANTREL_ENUM_ENTRY(ord, name, cls) name = ord,
    VANTREL_COMMAND_KINDS(VANTREL_ENUM_ENTRY)
#undef VANTREL_ENUM_ENTRY
};

#define VANTREL_COUNT_ENTRY(ord, name, cls) +1
constexpr int CommandKindCount = 0 VANTREL_COMMAND_KINDS(VANTREL_COUNT_ENTRY);
#undef VANTREL_COUNT_ENTRY
static_assert(CommandKindCount == 46 && commPMode == 45 && sizeof(CommandSet) == 1);

// The kind's name, e.g. "commText"; "?" for a value outside the list.
VANTREL_EXPORT const char* CommandName(CommandSet kind);

class VANTREL_EXPORT TKpPrintCommand {
public:
    explicit TKpPrintCommand(CommandSet command) : fCommand(command) {}
    virtual ~TKpPrintCommand() = default;
    TKpPrintCommand(const TKpPrintCommand&) = delete;
    TKpPrintCommand& operator=(const TKpPrintCommand&) = delete;
    CommandSet Command() const { return fCommand; }

private:
    CommandSet fCommand;
};

class VANTREL_EXPORT TKpLine final : public TKpPrintCommand {
public:
    TKpLine(float x, float y, float x1, float y1, std::uint16_t lineWidth)
        : TKpPrintCommand(commLine), xTop(x), yTop(y), xBottom(x1), yBottom(y1), lWidth(lineWidth) {}
    float X1() const { return xTop; }
    float Y1() const { return yTop; }
    float X2() const { return xBottom; }
    float Y2() const { return yBottom; }
    std::uint16_t LineWidth() const { return lWidth; }

private:
    float xTop, yTop, xBottom, yBottom;
    std::uint16_t lWidth;
};

// A placed picture. The third value is the width and the fourth the height, although the accessors are
// named the other way round; recording and replay both keep this order.
class VANTREL_EXPORT TKpGraphic final : public TKpPrintCommand {
public:
    // Copies the picture when it is a bitmap or an icon; any other kind is kept as an empty picture.
    TKpGraphic(float x, float y, float x1, float y1, const TImage& bitmap, int ofType);
    float X() const { return xTop; }
    float Y() const { return yTop; }
    float Height() const { return xHeight; }
    float Width() const { return yWidth; }
    const TImage& BitMap() const { return image; }
    int ImageType() const { return iType; }

private:
    float xTop, yTop, xHeight, yWidth;
    TImage image;
    int iType = 0;
};

class VANTREL_EXPORT TKpDetail final : public TKpPrintCommand {
public:
    TKpDetail(float x, float y) : TKpPrintCommand(commDetailArea), xTop(x), xBottom(y) {}
    float X() const { return xTop; }    // top of the detail area
    float Y() const { return xBottom; } // bottom of the detail area

private:
    float xTop, xBottom;
};

class VANTREL_EXPORT TKpFont final : public TKpPrintCommand {
public:
    TKpFont(const QString& name, int size, TFontStyles style, TColor color)
        : TKpPrintCommand(commFont), fFont{name, size, style, color} {}
    const TFont& Font() const { return fFont; }
    const QString& Name() const { return fFont.Name; }
    int Size() const { return fFont.Size; }
    TFontStyles Style() const { return fFont.Style; }
    TColor Color() const { return fFont.Color; }

private:
    TFont fFont;
};

// Header and footer boxes share one layout.
template <CommandSet Kind> class TKpBoxDim : public TKpPrintCommand {
public:
    TKpBoxDim(float x, float y, float x1, float y1, bool boxed, std::uint16_t lineWidth, TColor shading)
        : TKpPrintCommand(Kind), xTop(x), yTop(y), xBottom(x1), yBottom(y1), isBox(boxed), lWidth(lineWidth),
          shade(shading) {}
    float X1() const { return xTop; }
    float Y1() const { return yTop; }
    float X2() const { return xBottom; }
    float Y2() const { return yBottom; }
    bool Boxed() const { return isBox; }
    std::uint16_t LineWidth() const { return lWidth; }
    TColor Shading() const { return shade; }

private:
    float xTop, yTop, xBottom, yBottom;
    bool isBox;
    std::uint16_t lWidth;
    TColor shade;
};
class VANTREL_EXPORT TKpHeaderDim final : public TKpBoxDim<commHeaderDim> {
    using TKpBoxDim::TKpBoxDim;
};
class VANTREL_EXPORT TKpFooterDim final : public TKpBoxDim<commFooterDim> {
    using TKpBoxDim::TKpBoxDim;
};

// Header and footer lines share one layout; the text is kept whole.
template <CommandSet Kind> class TKpLineInf : public TKpPrintCommand {
public:
    TKpLineInf(int line, float y, const QString& text, std::uint16_t alignment, const QString& fontName,
               std::uint16_t size, TFontStyles style, TColor color)
        : TKpPrintCommand(Kind), iLine(line), yBottom(y), sText(text),
          wAlign(alignment), fFont{fontName, size, style, color} {}
    int Line() const { return iLine; }
    float yPosition() const { return yBottom; }
    const QString& Text() const { return sText; }
    std::uint16_t Alignment() const { return wAlign; }
    const TFont& Font() const { return fFont; }
    const QString& FontName() const { return fFont.Name; }
    int Size() const { return fFont.Size; }
    TFontStyles Style() const { return fFont.Style; }
    TColor Color() const { return fFont.Color; }

private:
    int iLine;
    float yBottom;
    QString sText;
    std::uint16_t wAlign;
    TFont fFont;
};
class VANTREL_EXPORT TKpHeaderInf final : public TKpLineInf<commHeaderInf> {
    using TKpLineInf::TKpLineInf;
};
class VANTREL_EXPORT TKpFooterInf final : public TKpLineInf<commFooterInf> {
    using TKpLineInf::TKpLineInf;
};

class VANTREL_EXPORT TKpLineWidth final : public TKpPrintCommand {
public:
    explicit TKpLineWidth(std::uint16_t lineWidth) : TKpPrintCommand(commLineWidth), lWidth(lineWidth) {}
    std::uint16_t LineWidth() const { return lWidth; }

private:
    std::uint16_t lWidth;
};

// Margins in the order SetMargins takes them: top, bottom, left, right (inches).
class VANTREL_EXPORT TKpMargins final : public TKpPrintCommand {
public:
    TKpMargins(float top, float bottom, float left, float right)
        : TKpPrintCommand(commMargins), xTop(top), yTop(bottom), xBottom(left), yBottom(right) {}
    float X1() const { return xTop; }
    float Y1() const { return yTop; }
    float X2() const { return xBottom; }
    float Y2() const { return yBottom; }

private:
    float xTop, yTop, xBottom, yBottom;
};

class VANTREL_EXPORT TKpOrient final : public TKpPrintCommand {
public:
    explicit TKpOrient(TPrinterOrientation orientation) : TKpPrintCommand(commOrient), pOrient(orientation) {}
    TPrinterOrientation Orientation() const { return pOrient; }

private:
    TPrinterOrientation pOrient;
};

class VANTREL_EXPORT TKpPageNumber final : public TKpPrintCommand {
public:
    TKpPageNumber(float y, const QString& text, std::uint16_t alignment, bool pageTotal,
                  const QString& fontName, std::uint16_t size, TFontStyles style, TColor color)
        : TKpPrintCommand(commPageNumber), yBottom(y), sText(text),
          wAlign(alignment), fFont{fontName, size, style, color}, DoTotal(pageTotal) {}
    float yPosition() const { return yBottom; }
    const QString& Text() const { return sText; }
    std::uint16_t Alignment() const { return wAlign; }
    const TFont& Font() const { return fFont; }
    const QString& FontName() const { return fFont.Name; }
    int Size() const { return fFont.Size; }
    TFontStyles Style() const { return fFont.Style; }
    TColor Color() const { return fFont.Color; }
    bool IncludeTotal() const { return DoTotal; }

private:
    float yBottom;
    QString sText;
    std::uint16_t wAlign;
    TFont fFont;
    bool DoTotal;
};

class VANTREL_EXPORT TKpTab final : public TKpPrintCommand {
public:
    explicit TKpTab(float tab) : TKpPrintCommand(commTab), sTab(tab) {}
    float Tab() const { return sTab; }

private:
    float sTab;
};

class VANTREL_EXPORT TKpSetY final : public TKpPrintCommand {
public:
    explicit TKpSetY(float y) : TKpPrintCommand(commSetY), yBottom(y) {}
    float yPosition() const { return yBottom; }

private:
    float yBottom;
};

// Keeps its characters as Latin-1 when every one fits, else as UTF-16: report texts are mostly numbers
// and words, and this halves what a page of them holds. The page store places the characters in its
// own arena; a text made any other way owns a copy.
//
// A centred or right-aligned text also keeps where its centre or right end stood (Anchor, inches), so
// replay can place it by the width it has on the canvas it is drawn on: widths measured on the screen
// do not scale to the printer or to the preview's zoom steps, and a page number's text changes at
// replay. The two fit in the padding of the fields before them, so a text command takes no more room.
class VANTREL_EXPORT TKpText final : public TKpPrintCommand {
public:
    TKpText(float x, float y, QStringView text, TColor brushColor, TTextAlign align = taLeft,
            float anchor = 0);
    ~TKpText() override;
    float X() const { return xTop; }
    float Y() const { return yTop; }
    QString Text() const;
    TColor BrushColor() const { return bColor; }
    TTextAlign Alignment() const { return fAlign; }
    float Anchor() const { return fAnchor; }

    // For the page store: bytes the characters of `text` take, and a text whose characters are
    // written into `chars` (that many bytes, 2-aligned), which must outlive the command.
    static std::size_t CharBytes(QStringView text);
    struct TCharsElsewhere {};
    TKpText(TCharsElsewhere, float x, float y, QStringView text, TColor brushColor, TTextAlign align,
            float anchor, char* chars);
    // For the page store: a text over `length` characters it keeps elsewhere, as they are (Latin-1
    // bytes, or UTF-16 units 2-aligned), which must outlive the command.
    struct TCharsAdopted {};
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

class VANTREL_EXPORT TKpColumn final : public TKpPrintCommand {
public:
    TKpColumn(std::uint16_t number, float xPosition, float length)
        : TKpPrintCommand(commColumn), Numb(number), sPosition(xPosition), sLength(length) {}
    std::uint16_t Number() const { return Numb; }
    float XPosition() const { return sPosition; }
    float Length() const { return sLength; }

private:
    std::uint16_t Numb;
    float sPosition, sLength;
};

template <CommandSet Kind> class TKpColorCommand : public TKpPrintCommand {
public:
    explicit TKpColorCommand(TColor iC) : TKpPrintCommand(Kind), iColor(iC) {}
    TColor Color() const { return iColor; }

private:
    TColor iColor;
};
class VANTREL_EXPORT TKpFColor final : public TKpColorCommand<commFColor> {
    using TKpColorCommand::TKpColorCommand;
};
class VANTREL_EXPORT TKpBColor final : public TKpColorCommand<commBColor> {
    using TKpColorCommand::TKpColorCommand;
};
class VANTREL_EXPORT TKpPColor final : public TKpColorCommand<commPColor> {
    using TKpColorCommand::TKpColorCommand;
};

class VANTREL_EXPORT TKpPStyle final : public TKpPrintCommand {
public:
    explicit TKpPStyle(TPenStyle style) : TKpPrintCommand(commPStyle), penStyle(style) {}
    TPenStyle Style() const { return penStyle; }
    void SetStyle(TPenStyle style) { penStyle = style; }

private:
    TPenStyle penStyle;
};

class VANTREL_EXPORT TKpPMode final : public TKpPrintCommand {
public:
    explicit TKpPMode(TPenMode mode) : TKpPrintCommand(commPMode), penMode(mode) {}
    TPenMode Mode() const { return penMode; }
    void SetMode(TPenMode mode) { penMode = mode; }

private:
    TPenMode penMode;
};

// Shape commands hold pixels of the canvas that was current while recording.
class VANTREL_EXPORT TKpGraphicPoint final : public TKpPrintCommand {
public:
    TKpGraphicPoint(float x, float y, CommandSet gType) : TKpPrintCommand(CheckKind(gType)), lPoint{x, y} {}
    float X1() const { return lPoint.X; }
    float Y1() const { return lPoint.Y; }

private:
    static CommandSet CheckKind(CommandSet kind);
    TKpPoint lPoint;
};

template <CommandSet Kind> class TKpTwoPoints : public TKpPrintCommand {
public:
    TKpTwoPoints(float x1, float y1, float x2, float y2)
        : TKpPrintCommand(Kind), Point1{x1, y1}, Point2{x2, y2} {}
    float X1() const { return Point1.X; }
    float Y1() const { return Point1.Y; }
    float X2() const { return Point2.X; }
    float Y2() const { return Point2.Y; }

private:
    TKpPoint Point1, Point2;
};
class VANTREL_EXPORT TKpEllipse final : public TKpTwoPoints<commEllipse> {
    using TKpTwoPoints::TKpTwoPoints;
};
class VANTREL_EXPORT TKpFillRect final : public TKpTwoPoints<commFillRect> {
    using TKpTwoPoints::TKpTwoPoints;
};
class VANTREL_EXPORT TKpFrameRect final : public TKpTwoPoints<commFrameRect> {
    using TKpTwoPoints::TKpTwoPoints;
};

class VANTREL_EXPORT TKpBrushStyle final : public TKpPrintCommand {
public:
    explicit TKpBrushStyle(TBrushStyle bStyle) : TKpPrintCommand(commBrushStyle), fStyle(bStyle) {}
    TBrushStyle Style() const { return fStyle; }

private:
    TBrushStyle fStyle;
};

class VANTREL_EXPORT TKpFloodFill final : public TKpPrintCommand {
public:
    TKpFloodFill(float x1, float y1, TColor color, TFillStyle fillStyle)
        : TKpPrintCommand(commFloodFill), lX(x1), lY(y1), lColor(color), lFill(fillStyle) {}
    float X() const { return lX; }
    float Y() const { return lY; }
    TColor Color() const { return lColor; }
    TFillStyle FillStyle() const { return lFill; }

private:
    float lX, lY;
    TColor lColor;
    TFillStyle lFill;
};

class VANTREL_EXPORT TKpPieArc final : public TKpPrintCommand {
public:
    TKpPieArc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
              CommandSet gType)
        : TKpPrintCommand(CheckKind(gType)), Point1{x1, y1}, Point2{x2, y2}, Point3{x3, y3}, Point4{x4, y4} {}
    float X1() const { return Point1.X; }
    float Y1() const { return Point1.Y; }
    float X2() const { return Point2.X; }
    float Y2() const { return Point2.Y; }
    float X3() const { return Point3.X; }
    float Y3() const { return Point3.Y; }
    float X4() const { return Point4.X; }
    float Y4() const { return Point4.Y; }

private:
    static CommandSet CheckKind(CommandSet kind);
    TKpPoint Point1, Point2, Point3, Point4;
};

// Up to 100 values (50 points) in the caller's order X1, Y1, X2, Y2, ...
class VANTREL_EXPORT TKpPolygon final : public TKpPrintCommand {
public:
    static constexpr int Capacity = 100;
    // More than Capacity values is a range error (std::out_of_range); nothing is kept.
    TKpPolygon(std::span<const float> iPoints, CommandSet gType);
    std::span<const float> Values() const { return {Points.data(), std::size_t(Num)}; }
    int Count() const { return Num; }

private:
    std::array<float, Capacity> Points{};
    int Num = 0;
};

// Stands for the kinds that no class carries; never made.
class VANTREL_EXPORT TKpNoCommand final : public TKpPrintCommand {
    TKpNoCommand() = delete;
};

class VANTREL_EXPORT TKpMeasure final : public TKpPrintCommand {
public:
    explicit TKpMeasure(int meas) : TKpPrintCommand(commMeasure), Measure(meas) {}
    int Meas() const { return Measure; }

private:
    int Measure;
};

// Compile-time tag for one kind, so a visitor can tell kinds that share a class apart.
template <CommandSet K> using KindTag = std::integral_constant<CommandSet, K>;

// Calls visitor(KindTag<kind>{}, commandAsItsClass) for the command's kind. A visitor without an
// overload for some stored kind does not compile. Kinds that are never stored are not visited;
// VisitCommand returns false for them (and for values outside the list).
template <class Visitor> bool VisitCommand(const TKpPrintCommand& command, Visitor&& visitor);

} // namespace vantrel

#include <vantrel/pages/commands_visit.h>
