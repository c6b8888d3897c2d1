// SPDX-License-Identifier: MIT
// The print object's public face: each output call goes to the layout engine, which records it or draws
// it; the state accessors read the engine and the run. The paper table and the printer's paper size and
// orientation are here too.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <cmath>

namespace vantrel {

// Each row holds a printer paper code and the sheet's two dimensions, indexed by PaperSizes.
// SetPrintOptions and WritePrinterSpecs read a row's Code by index, and PaperSizeOfCode goes back
// from a code to an index. Codes 28 to 30 do not follow row order: the C3, C4 and C5 rows carry
// 29, 30 and 28.
const std::array<TPaperSizeRow, PaperSizeCount> PaperSizeTable{{
    {1, 8.5f, 11.0f},   // PAPER_LETTER
    {2, 8.5f, 11.0f},   // PAPER_LETTERSMALL
    {3, 11.0f, 17.0f},  // PAPER_TABLOID
    {4, 17.0f, 11.0f},  // PAPER_LEDGER
    {5, 8.5f, 14.0f},   // PAPER_LEGAL
    {6, 5.5f, 8.5f},    // PAPER_STATEMENT
    {7, 7.5f, 10.5f},   // PAPER_EXECUTIVE
    {8, 11.7f, 16.5f},  // PAPER_A3
    {9, 8.3f, 11.7f},   // PAPER_A4
    {10, 0.0f, 0.0f},   // TBA1
    {11, 5.9f, 8.3f},   // PAPER_A5
    {12, 9.9f, 14.0f},  // PAPER_B4
    {13, 7.2f, 10.1f},  // PAPER_B5
    {14, 8.5f, 13.0f},  // PAPER_FOLIO
    {15, 8.5f, 10.8f},  // PAPER_QUARTO
    {16, 10.0f, 14.0f}, // PAPER_10X14
    {17, 11.0f, 17.0f}, // PAPER_11X17
    {18, 8.5f, 11.0f},  // PAPER_NOTE
    {19, 3.875f, 8.9f}, // PAPER_ENV_9
    {20, 4.1f, 9.5f},   // PAPER_ENV_10
    {21, 4.5f, 10.4f},  // PAPER_ENV_11
    {22, 4.1f, 9.5f},   // PAPER_ENV_12
    {23, 5.0f, 11.5f},  // PAPER_ENV_14
    {24, 0.0f, 0.0f},   // TBA2
    {25, 0.0f, 0.0f},   // TBA3
    {26, 0.0f, 0.0f},   // TBA4
    {27, 4.3f, 8.7f},   // PAPER_ENV_DL
    {29, 12.8f, 18.0f}, // PAPER_ENV_C3
    {30, 9.0f, 12.0f},  // PAPER_ENV_C4
    {28, 6.4f, 9.0f},   // PAPER_ENV_C5
    {31, 4.5f, 6.4f},   // PAPER_ENV_C6
    {32, 4.5f, 9.0f},   // PAPER_ENV_C65
    {33, 9.8f, 14.0f},  // PAPER_ENV_B4
    {34, 7.0f, 9.8f},   // PAPER_ENV_B5
    {35, 7.0f, 5.0f},   // PAPER_ENV_B6
    {36, 4.3f, 9.1f},   // PAPER_ENV_ITALY
    {37, 3.9f, 7.5f},   // PAPER_ENV_MONARCH
    {38, 3.6f, 6.5f},   // PAPER_ENV_PERSONAL
}};

// Maps a printer's paper code back to the table's row by searching every Code, not by arithmetic
// on the index, because the codes are out of order around the envelope rows. For example, code 28
// returns index 29 (the C5 row), and code 29 returns index 27 (the C3 row). The first matching row
// wins.
std::optional<PaperSizes> PaperSizeOfCode(int code) {
    // The bound is PaperSizeCount, so every row is compared, including the last.
    for (int i = 0; i < PaperSizeCount; ++i)
        if (PaperSizeTable[std::size_t(i)].Code == code) return PaperSizes(i);
    // A code with no row, such as a custom size the printer reports, yields no value.
    // ReadPrinterSpecs then leaves the run's PaperSize as it was.
    return std::nullopt;
}

// --- Units, paper and printer metrics.

float TKpPrintObject::MMToInches(float mm) {
    // A plain unit conversion that does not read the layout, so it gives the same answer whether
    // or not a run or canvas exists.
    return MillimetresToInches(mm);
}
float TKpPrintObject::InchesToMM(float inches) {
    return InchesToMillimetres(inches);
}
// The pixel conversions from here on use the layout engine's metrics, which CalculateMeasurements
// takes from the current canvas. PrintFromPreview and PrintAllPagesOn call it again after pointing
// TheCanvas at the printer, so during a print job these answers follow the printer's resolution.
int TKpPrintObject::InchesToPixelsHorizontal(float inches) const {
    return Layout().InchesToPixelsHorizontal(inches);
}
int TKpPrintObject::InchesToPixelsVertical(float inches) const {
    return Layout().InchesToPixelsVertical(inches);
}
float TKpPrintObject::PixelsToInchesHorizontal(int pixels) const {
    return Layout().PixelsToInchesHorizontal(pixels);
}
float TKpPrintObject::PixelsToInchesVertical(int pixels) const {
    return Layout().PixelsToInchesVertical(pixels);
}
int TKpPrintObject::MMToPixelsHorizontal(float mm) const {
    return Layout().MMToPixelsHorizontal(mm);
}
int TKpPrintObject::MMToPixelsVertical(float mm) const {
    return Layout().MMToPixelsVertical(mm);
}
float TKpPrintObject::PixelsToMMHorizontal(int pixels) const {
    return Layout().PixelsToMMHorizontal(pixels);
}
float TKpPrintObject::PixelsToMMVertical(int pixels) const {
    return Layout().PixelsToMMVertical(pixels);
}
// Both values are written through the references; the caller's variables are overwritten, not
// added to.
void TKpPrintObject::GetPixelsPerInch(Word& x, Word& y) const {
    Layout().GetPixelsPerInch(x, y);
}
void TKpPrintObject::GetPixelsPerMM(Word& x, Word& y) const {
    Layout().GetPixelsPerMM(x, y);
}
void TKpPrintObject::GetPixelsPerPage(Word& x, Word& y) const {
    Layout().GetPixelsPerPage(x, y);
}
// All four gutters are filled in one call, in the order top, bottom, left, right. Note that this
// differs from the left-to-right order some callers may expect.
void TKpPrintObject::GetGutter(Word& top, Word& bottom, Word& left, Word& right) const {
    Layout().GetGutter(top, bottom, left, right);
}
// Needed after any change of canvas or paper, since the conversions and page metrics above read
// what this call measured.
void TKpPrintObject::CalculateMeasurements() {
    Layout().CalculateMeasurements();
}
void TKpPrintObject::SetMeasure(MeasureType meas) {
    Layout().SetMeasure(meas);
}
float TKpPrintObject::GetScale() const {
    return Layout().Scale();
}

// Does nothing unless the run is going. GetPrinterSpecs wraps it in TGoingForAWhile so it also
// works outside a run.
void TKpPrintObject::ReadPrinterSpecs(bool saveState) {
    if (!State().Going) return;

    TPrinter& printer = platform_.Printer();
    TDevMode mode = printer.GetDevMode();
    // Whether the printer reports colour is taken from the DM_COLOR bit of the device mode's field
    // mask alone.
    Layout().SetColorPrinter((mode.Fields & DM_COLOR) != 0);

    // The record is to carry paper size and orientation from now on; the printer is told only when
    // that adds something.
    const std::uint32_t fields = mode.Fields | DM_ORIENTATION | DM_PAPERSIZE;
    // The mask only grows, so it differs from the old one exactly when DM_ORIENTATION or
    // DM_PAPERSIZE was missing. For example, a mask with DM_ORIENTATION but without DM_PAPERSIZE
    // gets written back once; a mask with both leaves the printer untouched.
    if (fields != mode.Fields) {
        mode.Fields = fields;
        printer.SetDevMode(mode);
    }

    // With saveState the printer's own values are kept in the run, untouched, so
    // WritePrinterSpecs(true) can put them back later. The run's PaperSize and Orientation are not
    // changed on this path.
    if (saveState) {
        run_->OrigPaperSize = mode.PaperSize;
        run_->OrigPaperOrient = mode.Orientation;
    } else {
        // A custom size has no row in the table: the run keeps the paper size it had.
        if (const std::optional<PaperSizes> size = PaperSizeOfCode(mode.PaperSize)) PaperSize = *size;
        // Only DMORIENT_LANDSCAPE gives landscape; any other value the printer reports is read as
        // portrait.
        Orientation = mode.Orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
    }
}

// The restoring call skips the Going check, so the printer can get its original paper and
// orientation back after the run has stopped.
void TKpPrintObject::WritePrinterSpecs(bool restoreState) {
    if (!restoreState && !State().Going) return;

    TPrinter& printer = platform_.Printer();
    TDevMode mode = printer.GetDevMode();
    // Both mask bits are set on every path, so the printer reads the two fields that follow
    // whichever branch fills them.
    mode.Fields |= DM_ORIENTATION | DM_PAPERSIZE;
    if (restoreState) {
        // Both were read from 16-bit fields, so they fit again.
        mode.PaperSize = std::int16_t(run_->OrigPaperSize);
        // Restores exactly what ReadPrinterSpecs(true) stored. Without an earlier saving call,
        // whatever the run's fields hold is sent.
        mode.Orientation = std::int16_t(run_->OrigPaperOrient);
    } else {
        // A paper size outside the table has no code to give; the printer keeps its own.
        if (PaperSize < PaperSizeCount) mode.PaperSize = std::int16_t(PaperSizeTable[PaperSize].Code);
        // Any Orientation other than poLandscape is written as portrait.
        mode.Orientation = Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    // Unlike ReadPrinterSpecs, the device mode is always written back here, even when nothing in
    // it changed.
    printer.SetDevMode(mode);
}

namespace {
// Lets the printer calls act outside a run, and restores the run's Going flag on every way out.
class TGoingForAWhile {
public:
    // Saves the current flag before forcing it on, so the destructor can put back exactly what the
    // run had.
    explicit TGoingForAWhile(TRunState& state) : state_(state), saved_(state.Going) { state_.Going = true; }
    // Runs on normal return and on a throw from the wrapped call alike. A run that was stopped
    // stays stopped afterwards.
    ~TGoingForAWhile() { state_.Going = saved_; }
    TGoingForAWhile(const TGoingForAWhile&) = delete;
    TGoingForAWhile& operator=(const TGoingForAWhile&) = delete;

private:
    TRunState& state_;
    bool saved_;
};
} // namespace

// Reads the printer's paper and orientation into this object even when no run is going, by holding
// Going on for the duration of the call.
void TKpPrintObject::GetPrinterSpecs() {
    TGoingForAWhile going(State());
    ReadPrinterSpecs(false);
}

// Sends this object's PaperSize and Orientation to the printer even outside a run. A PaperSize
// beyond the table leaves the printer's paper as it is.
void TKpPrintObject::SetPrinterSpecs() {
    TGoingForAWhile going(State());
    WritePrinterSpecs(false);
}

// --- Vertical layout, margins and paging.

void TKpPrintObject::SetMargins(float top, float bottom, float left, float right) {
    // The margin, position and paging calls below hand their arguments to the layout engine
    // unchanged. Units and checks are the engine's.
    Layout().SetMargins(top, bottom, left, right);
}
void TKpPrintObject::SetDetailTopBottom(float top, float bottom) {
    Layout().SetDetailTopBottom(top, bottom);
}
void TKpPrintObject::SetYPosition(float yPosition) {
    Layout().SetYPosition(yPosition);
}
float TKpPrintObject::GetYPosition() const {
    return Layout().GetYPosition();
}
void TKpPrintObject::SetTopOfPage() {
    Layout().SetTopOfPage();
}
void TKpPrintObject::NextLine() {
    Layout().NextLine();
}
void TKpPrintObject::NewLines(Word number) {
    Layout().NewLines(number);
}
// Saved positions form a stack whose depth SavedYDepth reports, so each save is meant to be
// matched by one restore.
void TKpPrintObject::SaveCurrentY() {
    Layout().SaveCurrentY();
}
void TKpPrintObject::RestoreCurrentY() {
    Layout().RestoreCurrentY();
}
void TKpPrintObject::SetTab(float inches) {
    Layout().SetTab(inches);
}
Word TKpPrintObject::GetLineHeightPixels() {
    return Layout().GetLineHeightPixels();
}
float TKpPrintObject::GetLineHeightInches() {
    return Layout().GetLineHeightInches();
}
float TKpPrintObject::GetLineHeightMM() {
    return Layout().GetLineHeightMM();
}
int TKpPrintObject::GetLinesPerPage() {
    return Layout().GetLinesPerPage();
}
Word TKpPrintObject::GetLinesInDetailArea() {
    return Layout().GetLinesInDetailArea();
}
Word TKpPrintObject::GetLinesLeft() {
    return Layout().GetLinesLeft();
}
int TKpPrintObject::LinesToPixels(int line) {
    return Layout().LinesToPixels(line);
}
// This sets the engine's paging. The AutomaticPaging field that the print jobs clear is a separate
// setting of this object.
void TKpPrintObject::SetAutoPaging(bool value) {
    Layout().SetAutoPaging(value);
}

// --- Fonts and line text.

void TKpPrintObject::SetFontInformation(const QString& name, Word size, TFontStyles style) {
    Layout().SetFontInformation(name, size, style);
}
void TKpPrintObject::SetFontInfo(const TFont& font) {
    Layout().SetFontInfo(font);
}
void TKpPrintObject::SetFontColor(TColor color) {
    Layout().SetFontColor(color);
}
TColor TKpPrintObject::GetFontColor() const {
    return Layout().GetFontColor();
}
QString TKpPrintObject::GetFontName() const {
    return Layout().GetFontName();
}
Word TKpPrintObject::GetFontSize() const {
    return Layout().GetFontSize();
}
TFontStyles TKpPrintObject::GetFontStyle() const {
    return Layout().GetFontStyle();
}
// Like SaveCurrentY, this pushes onto a stack whose depth SavedFontDepth reports.
void TKpPrintObject::SaveCurrentFont() {
    Layout().SaveCurrentFont();
}
void TKpPrintObject::RestoreCurrentFont() {
    Layout().RestoreCurrentFont();
}
int TKpPrintObject::GetTextWidth(const QString& text) {
    return Layout().GetTextWidth(text);
}
float TKpPrintObject::GetTextWidthInches(const QString& text) {
    return Layout().GetTextWidthInches(text);
}
float TKpPrintObject::GetTextWidthMM(const QString& text) {
    return Layout().GetTextWidthMM(text);
}
// Written through the engine's general text call, aligned left at x. The centre and right variants
// need no x because the engine places them.
void TKpPrintObject::WriteLine(float x, float y, const QString& text) {
    Layout().WriteText(x, y, text, taLeft);
}
void TKpPrintObject::WriteLineCenter(float y, const QString& text) {
    Layout().WriteLineCenter(y, text);
}
void TKpPrintObject::WriteLineRight(float y, const QString& text) {
    Layout().WriteLineRight(y, text);
}
void TKpPrintObject::WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY,
                                   bool samePage) {
    Layout().WriteLineWrap(xl, xr, y, text, keepY, samePage);
}
// Fills the caller's list with the engine's line breaks for the span from xl to xr; nothing is
// drawn.
void TKpPrintObject::BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr) {
    Layout().BreakTextIntoLines(text, list, xl, xr);
}

// --- Columns and text boxes.

void TKpPrintObject::CreateColumn(Word number, float xPosition, float length) {
    Layout().CreateColumn(number, xPosition, length);
}
float TKpPrintObject::GetColumnLeft(Word number) const {
    return Layout().GetColumnLeft(number);
}
float TKpPrintObject::GetColumnRight(Word number) const {
    return Layout().GetColumnRight(number);
}
int TKpPrintObject::GetColumnsPerLine() const {
    return Layout().GetColumnsPerLine();
}
// Column calls take a number given earlier to CreateColumn; the engine resolves it to that
// column's left edge and length.
void TKpPrintObject::WriteLineColumn(Word columnNumber, float y, const QString& text) {
    Layout().WriteLineColumn(columnNumber, y, text);
}
void TKpPrintObject::WriteLineColumnCenter(Word columnNumber, float y, const QString& text) {
    Layout().WriteLineColumnCenter(columnNumber, y, text);
}
void TKpPrintObject::WriteLineColumnRight(Word columnNumber, float y, const QString& text) {
    Layout().WriteLineColumnRight(columnNumber, y, text);
}
void TKpPrintObject::WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY,
                                         bool samePage) {
    Layout().WriteLineColumnWrap(columnNumber, y, text, keepY, samePage);
}
// The three lists are passed whole to the engine, which pairs columns, justifications and strings.
void TKpPrintObject::WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif,
                                          const QVariantList& strings, bool keepY, bool samePage) {
    Layout().WriteLineColumnArray(y, cols, justif, strings, keepY, samePage);
}
// The Word shading and TColor shading overloads (DrawTextBox and TextColumnBox, and likewise the
// header, footer and box pairs below) go to separate engine calls. Which one a caller uses decides
// how the shading value is read.
void TKpPrintObject::DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                 Word shading, const QString& text, int column, Word alignment) {
    Layout().DrawTextBox(xTop, yTop, xBottom, yBottom, lineWidth, shading, text, column, alignment);
}
void TKpPrintObject::TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                   TColor shading, const QString& text, int column, Word alignment) {
    Layout().TextColumnBox(xTop, yTop, xBottom, yBottom, lineWidth, shading, text, column, alignment);
}

// --- Headers, footers and page numbers.

void TKpPrintObject::SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                         Word lineWidth, Word shading) {
    Layout().SetHeaderDimensions(xTop, yTop, xBottom, yBottom, boxed, lineWidth, shading);
}
void TKpPrintObject::SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                  Word lineWidth, TColor shading) {
    Layout().SetHeaderDim(xTop, yTop, xBottom, yBottom, boxed, lineWidth, shading);
}
void TKpPrintObject::SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                         Word lineWidth, Word shading) {
    Layout().SetFooterDimensions(xTop, yTop, xBottom, yBottom, boxed, lineWidth, shading);
}
void TKpPrintObject::SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                  Word lineWidth, TColor shading) {
    Layout().SetFooterDim(xTop, yTop, xBottom, yBottom, boxed, lineWidth, shading);
}
void TKpPrintObject::SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment,
                                          const QString& fontName, Word fontSize, TFontStyles fontStyle) {
    Layout().SetHeaderInformation(line, yPosition, text, alignment, fontName, fontSize, fontStyle);
}
void TKpPrintObject::SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment,
                                   const TFont& font) {
    Layout().SetHeaderInfo(line, yPosition, text, alignment, font);
}
void TKpPrintObject::SetFooterInformation(int line, float yPosition, const QString& text, Word alignment,
                                          const QString& fontName, Word fontSize, TFontStyles fontStyle) {
    Layout().SetFooterInformation(line, yPosition, text, alignment, fontName, fontSize, fontStyle);
}
void TKpPrintObject::SetFooterInfo(int line, float yPosition, const QString& text, Word alignment,
                                   const TFont& font) {
    Layout().SetFooterInfo(line, yPosition, text, alignment, font);
}
void TKpPrintObject::SetPageNumberInformation(float yPosition, const QString& text, Word alignment,
                                              bool includeTotal, const QString& fontName, Word fontSize,
                                              TFontStyles fontStyle) {
    Layout().SetPageNumberInformation(yPosition, text, alignment, includeTotal, fontName, fontSize,
                                      fontStyle);
}
void TKpPrintObject::SetPageNumberInfo(float yPosition, const QString& text, Word alignment,
                                       bool includeTotal, const TFont& font) {
    Layout().SetPageNumberInfo(yPosition, text, alignment, includeTotal, font);
}
void TKpPrintObject::WriteHeader() {
    Layout().WriteHeader();
}
void TKpPrintObject::WriteFooter() {
    Layout().WriteFooter();
}
void TKpPrintObject::WritePageNumber() {
    Layout().WritePageNumber();
}
// Reads and writes the flag directly in the engine's page-number settings, with no other step, so
// it takes effect at the next page number written.
bool TKpPrintObject::GetShowTotalPages() const {
    return Layout().PageNumber().ShowTotalPages;
}
void TKpPrintObject::SetShowTotalPages(bool value) {
    Layout().PageNumber().ShowTotalPages = value;
}

// --- Lines and boxes.

void TKpPrintObject::DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth) {
    Layout().DrawLine(topX, topY, bottomX, bottomY, lineWidth);
}
void TKpPrintObject::DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth) {
    Layout().DrawBox(xTop, yTop, xBottom, yBottom, lineWidth);
}
void TKpPrintObject::DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                   Word shading) {
    Layout().DrawBoxShaded(xTop, yTop, xBottom, yBottom, lineWidth, shading);
}
void TKpPrintObject::DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                  TColor shading) {
    Layout().DrawBoxShade(xTop, yTop, xBottom, yBottom, lineWidth, shading);
}
void TKpPrintObject::SetLineWidth(Word width) {
    Layout().SetLineWidth(width);
}
Word TKpPrintObject::GetLineWidth() const {
    return Layout().GetLineWidth();
}

// --- Shapes, pen and brush.

void TKpPrintObject::MoveTo(float x1, float y1) {
    Layout().MoveTo(x1, y1);
}
void TKpPrintObject::LineTo(float x1, float y1) {
    Layout().LineTo(x1, y1);
}
void TKpPrintObject::Ellipse(float x1, float y1, float x2, float y2) {
    Layout().Ellipse(x1, y1, x2, y2);
}
void TKpPrintObject::FillRect(float x1, float y1, float x2, float y2) {
    Layout().FillRect(x1, y1, x2, y2);
}
void TKpPrintObject::FrameRect(float x1, float y1, float x2, float y2) {
    Layout().FrameRect(x1, y1, x2, y2);
}
void TKpPrintObject::FloodFill(float x, float y, TColor color, TFillStyle fillStyle) {
    Layout().FloodFill(x, y, color, fillStyle);
}
void TKpPrintObject::Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    Layout().Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TKpPrintObject::Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    Layout().Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}
// Points are passed as a flat span of floats, which the engine reads as coordinate pairs.
void TKpPrintObject::PolyLine(std::span<const float> points) {
    Layout().PolyLine(points);
}
void TKpPrintObject::Polygon(std::span<const float> points) {
    Layout().Polygon(points);
}
void TKpPrintObject::SetBrushColor(TColor color) {
    Layout().SetBrushColor(color);
}
TColor TKpPrintObject::GetBrushColor() const {
    return Layout().GetBrushColor();
}
void TKpPrintObject::SetBrushStyle(TBrushStyle style) {
    Layout().SetBrushStyle(style);
}
TBrushStyle TKpPrintObject::GetBrushStyle() const {
    return Layout().GetBrushStyle();
}
void TKpPrintObject::SetPenColor(TColor color) {
    Layout().SetPenColor(color);
}
TColor TKpPrintObject::GetPenColor() const {
    return Layout().GetPenColor();
}
void TKpPrintObject::SetPenStyle(TPenStyle style) {
    Layout().SetPenStyle(style);
}
TPenStyle TKpPrintObject::GetPenStyle() const {
    return Layout().GetPenStyle();
}
void TKpPrintObject::SetPenMode(TPenMode mode) {
    Layout().SetPenMode(mode);
}
TPenMode TKpPrintObject::GetPenMode() const {
    return Layout().GetPenMode();
}
void TKpPrintObject::SetPenWidth(int width) {
    Layout().SetPenWidth(width);
}
int TKpPrintObject::GetPenWidth() const {
    return Layout().GetPenWidth();
}
void TKpPrintObject::ClearCanvas(TColor color) {
    Layout().ClearCanvas(color);
}
void TKpPrintObject::ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color) {
    Layout().ClearCanvasArea(xTop, yTop, xBottom, yBottom, color);
}

// The picture is passed by reference to the engine, which records or draws it as it does the other
// output calls.
void TKpPrintObject::PrintGraphic(float x, float y, float w, float h, const TImage& thePicture) {
    Layout().PrintGraphic(x, y, w, h, thePicture);
}

// --- Links, bookmarks and tagged output.

bool TKpPrintObject::AddLink(float X, float Y, float Width, float Height, const QString& url) {
    // Outside a running run the call returns false with no message; otherwise each rejected
    // argument is reported to the user before false is returned.
    if (!PrintingStatus()) return false;
    // SafeLinkUrl decides which addresses pass. The message quotes at most 200 characters of the
    // address, so a very long one cannot swamp the dialog.
    if (!SafeLinkUrl(url).isValid()) {
        platform_.ShowMessage(
            QCoreApplication::translate("vantrel::PrintObject",
                                        "AddLink: \"%1\" is not an address a link may lead to; only http "
                                        "and https addresses with a host and mailto addresses are taken.")
                .arg(url.left(200)));
        return false;
    }
    // Written as !(Width > 0) so that NaN fails too. Infinity passes that test, so finiteness is
    // checked separately. X and Y may be zero or negative.
    if (!std::isfinite(X) || !std::isfinite(Y) || !(Width > 0) || !(Height > 0) || !std::isfinite(Width) ||
        !std::isfinite(Height)) {
        platform_.ShowMessage(QCoreApplication::translate(
            "vantrel::PrintObject", "AddLink: the area needs a position and a width and height above 0."));
        return false;
    }
    // The address handed on is trimmed of surrounding spaces.
    Layout().AddLink(X, Y, Width, Height, url.trimmed());
    return true;
}

// Returns false without a message outside a run. The level is passed on as given, without a check
// here.
bool TKpPrintObject::AddBookmark(const QString& title, int level) {
    if (!PrintingStatus()) return false;
    // A title of spaces alone counts as empty, but a title that passes is recorded untrimmed.
    if (title.trimmed().isEmpty()) {
        platform_.ShowMessage(
            QCoreApplication::translate("vantrel::PrintObject", "AddBookmark: a bookmark needs a title."));
        return false;
    }
    Layout().AddBookmark(title, level);
    return true;
}

// The tagged-output calls from here on only mark structure in the engine. They take effect in a
// job's file when the run asked for tagged output, which TTaggedJob sets on the printer.
void TKpPrintObject::SetHeadingLevel(int level) {
    Layout().SetHeadingLevel(level);
}
int TKpPrintObject::GetHeadingLevel() const {
    return Layout().HeadingLevel();
}
void TKpPrintObject::SetGraphicAltText(const QString& alt) {
    Layout().SetGraphicAltText(alt);
}
void TKpPrintObject::SetHeadingRow(bool heading) {
    Layout().SetHeadingRow(heading);
}
void TKpPrintObject::BeginTable() {
    Layout().BeginTable();
}
void TKpPrintObject::EndTable() {
    Layout().EndTable();
}
void TKpPrintObject::BeginTableRow(bool heading) {
    Layout().BeginTableRow(heading);
}
void TKpPrintObject::EndTableRow() {
    Layout().EndTableRow();
}
void TKpPrintObject::BeginTableCell() {
    Layout().BeginTableCell();
}
void TKpPrintObject::EndTableCell() {
    Layout().EndTableCell();
}
void TKpPrintObject::BeginPageFurniture() {
    Layout().BeginFurniture();
}
void TKpPrintObject::EndPageFurniture() {
    Layout().EndFurniture();
}

// --- State of the run.

TKpPages* TKpPrintObject::ReportPages() const {
    // Null when the run has no page list; the print calls treat that as no run being active.
    return run_->Pages.get();
}
// Returns the run's image canvas, the canvas a caller supplies, not the printer's own canvas.
TCanvas* TKpPrintObject::PrinterCanvas() const {
    return run_->ImageCanvas;
}
void TKpPrintObject::SetPrinterCanvas(TCanvas* canvas) {
    run_->ImageCanvas = canvas;
}
TKpPreviewWindow* TKpPrintObject::PreviewWindow() const {
    return run_->PreviewForm.get();
}
// True while the run's Going flag is set. A confirmed cancel in the printing window clears it, and
// PrintFromPreview stops at the next page.
bool TKpPrintObject::PrintingStatus() const {
    return State().Going;
}
bool TKpPrintObject::IsDryRun() const {
    return State().Recording();
}
bool TKpPrintObject::IsPreviewMode() const {
    return State().OnPreviewPage();
}
bool TKpPrintObject::IsImagePrinting() const {
    return State().OnCallerCanvas();
}
// True from the start of a print job until its end, including when it ends by a throw.
// PrintFromPreview and PrintAllPagesOn refuse to start another while it is set.
bool TKpPrintObject::IsPrintingNow() const {
    return State().PrintJob;
}
// Reflects the DM_COLOR bit as ReadPrinterSpecs last read it, not a fresh query of the printer.
bool TKpPrintObject::IsColorPrinter() const {
    return Layout().ColorPrinter();
}
int TKpPrintObject::PixelsPerInchH() const {
    return Layout().PixelsPerInchH();
}
int TKpPrintObject::PixelsPerInchV() const {
    return Layout().PixelsPerInchV();
}
float TKpPrintObject::LastY() const {
    return Layout().LastY();
}
float TKpPrintObject::LastX() const {
    return Layout().LastX();
}
float TKpPrintObject::Tab() const {
    return Layout().Tab();
}
int TKpPrintObject::SavedYDepth() const {
    return Layout().SavedYDepth();
}
int TKpPrintObject::SavedFontDepth() const {
    return Layout().SavedFontDepth();
}
// Margins are read back as the engine's integers, while SetMargins takes floats, so a value set
// may not read back the same.
int TKpPrintObject::MarginTop() const {
    return Layout().MarginTop();
}
int TKpPrintObject::MarginBottom() const {
    return Layout().MarginBottom();
}
int TKpPrintObject::MarginLeft() const {
    return Layout().MarginLeft();
}
int TKpPrintObject::MarginRight() const {
    return Layout().MarginRight();
}
float TKpPrintObject::DetailAreaTop() const {
    return Layout().DetailAreaTop();
}
float TKpPrintObject::DetailAreaBottom() const {
    return Layout().DetailAreaBottom();
}
// These page sizes are in pixels of the canvas last measured, so they change when a print job
// switches to the printer.
int TKpPrintObject::PageWidthPixels() const {
    return Layout().PageWidthPixels();
}
int TKpPrintObject::PageHeightPixels() const {
    return Layout().PageHeightPixels();
}

} // namespace vantrel
