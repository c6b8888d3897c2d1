// SPDX-License-Identifier: MIT
/// @file
/// TKpPrintObject: builds a report as a print run (Start, output calls, NewPage, Quit) that is recorded
/// into a page store and then previewed or printed, or drawn straight onto a caller's canvas.
// This class is the public face: the run (run.cpp, print_jobs.cpp) and one line per output call
// (print_object.cpp) handing it to the layout engine (layout.h), which writes to the recorder or a canvas;
// the player (player.cpp) replays pages through the engine. docs/architecture.md shows how they fit.
#pragma once

#include <vantrel/export.h>

#include <vantrel/pages/pages.h>
#include <vantrel/platform/platform.h>

#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

/// A 16-bit unsigned value, the type of sizes, counts and line widths in the interface.
using Word = std::uint16_t;

// clang-format off
/// The paper sizes a run can ask of the printer, in the order of PaperSizeTable. The `TBA` entries are
/// reserved places with the size of their neighbours.
enum PaperSizes : std::uint8_t {
    PAPER_LETTER, PAPER_LETTERSMALL, PAPER_TABLOID, PAPER_LEDGER, PAPER_LEGAL, PAPER_STATEMENT,
    PAPER_EXECUTIVE, PAPER_A3, PAPER_A4, TBA1, PAPER_A5, PAPER_B4, PAPER_B5, PAPER_FOLIO, PAPER_QUARTO,
    PAPER_10X14, PAPER_11X17, PAPER_NOTE, PAPER_ENV_9, PAPER_ENV_10, PAPER_ENV_11, PAPER_ENV_12,
    PAPER_ENV_14, TBA2, TBA3, TBA4, PAPER_ENV_DL, PAPER_ENV_C3, PAPER_ENV_C4, PAPER_ENV_C5, PAPER_ENV_C6,
    PAPER_ENV_C65, PAPER_ENV_B4, PAPER_ENV_B5, PAPER_ENV_B6, PAPER_ENV_ITALY, PAPER_ENV_MONARCH,
    PAPER_ENV_PERSONAL
};
// clang-format on
/// The number of entries of #PaperSizes.
constexpr int PaperSizeCount = 38;

/// One paper size: the printer's code for it and the sheet in inches, portrait.
struct VANTREL_EXPORT TPaperSizeRow {
    int Code;     ///< the printer's paper code
    float Width;  ///< inches, portrait
    float Height; ///< inches, portrait
};
/// The sheet of every #PaperSizes entry, indexed by it.
extern VANTREL_EXPORT const std::array<TPaperSizeRow, PaperSizeCount> PaperSizeTable;
/// The paper size of a printer paper code; nothing for a code no row carries (a custom size).
VANTREL_EXPORT std::optional<PaperSizes> PaperSizeOfCode(int code);

/// The preview's zoom step to open at: "60 %" (shown at 0.52 of the page's size), "70 %" (0.64), "80 %"
/// (0.78), "90 %" (0.94) and "100 %" (1.0).
enum Percentages : std::uint8_t { P2_Sixty, P3_Seventy, P4_Eighty, P5_Ninety, P6_Full };

/// Texts of the component's own windows, by identifier 1001..1013 (window captions, button captions and
/// hints, progress captions); an empty text for any other identifier.
VANTREL_EXPORT QString KpString(int id);

class TKpPrintObject;
class TKpPrintRun;
class TKpLayout;
struct TRunState;
/// A handler of the print object's events; `sender` is the object that fires it.
using TNotifyEvent = std::function<void(TKpPrintObject* sender)>;

/// The box drawn around a header or footer, and the band its lines are aligned in.
struct VANTREL_EXPORT TBoxCoordinates {
    /// Corners, in the unit in force when they were set.
    ///@{
    float XTop = 0, YTop = 0, XBottom = 0, YBottom = 0;
    ///@}
    bool Boxed = false; ///< a frame is drawn around the band
    TColor Shading = 0; ///< fill colour; 0 or below, read as signed: no fill
    Word LineWidth = 0; ///< frame width in device pixels
};
/// The header's box and band.
using THeaderCoordinates = TBoxCoordinates;
/// The footer's box and band.
using TFooterCoordinates = TBoxCoordinates;

/// One header or footer line.
struct VANTREL_EXPORT TTextLineRecord {
    QString Text;               ///< at most 240 characters; empty: the line is not in use
    float YPosition = 0;        ///< top of the text, inches from the sheet's top
    std::int32_t Alignment = 0; ///< 0 left, 1 centred, 2 right-aligned in the band; any other: no text
    std::optional<TFont> Font;  ///< the line's own font
};

/// The page number written on every page.
struct VANTREL_EXPORT TPageNumberRecord {
    float YPosition = 0;        ///< top of the text, inches from the sheet's top
    QString Text;               ///< text with one `%d` (flags and width allowed) and `%%`; empty: none
    Word Alignment = 0;         ///< 0 left, 1 centred, 2 right-aligned between the margins
    std::optional<TFont> Font;  ///< the number's own font
    bool ShowTotalPages = true; ///< the separator and N follow, N the run's final page count
};

/// A numbered column: where it starts and how wide it is.
struct VANTREL_EXPORT TColumnInfo {
    float Position = 0; ///< left edge, inches from the sheet's left
    float Length = 0;   ///< width, inches
};

/// Builds a report as a print run and shows it in a preview window or prints it.
///
/// A run starts with Start(), is made of output calls and NewPage(), and ends with Quit() (shown or
/// printed) or Abort() (discarded). Every output call is recorded as commands into the run's page store
/// (ReportPages()), page by page; at Quit the pages are replayed onto the preview's page image or onto the
/// printer as one job, with headers, footers and page numbers ("Page 3 of 12") added to every page.
///
/// Positions are measured from the top-left corner of the physical sheet, X to the right and Y down, in
/// the unit of #Measurement: inches (the default), millimetres or the canvas's pixels. Markers are exact
/// values, never converted:
/// - in the Y argument of the line writers, -1 means the next line and -2 the current line;
/// - in the X argument of WriteLine(), -1 means where the last text ended, any other negative value the
///   left margin;
/// - in PrintGraphic(), -1 means centred (X, Y) or natural size (width, height).
///
/// Alignment codes everywhere are 0 left, 1 centred, 2 right-aligned; any other value writes no text.
/// Columns are numbered 1 to 20, header and footer lines 1 to 10. Colours are 0x00BBGGRR values
/// (#TColor); a grey level passed as a 16-bit `shading` uses its low eight bits s as red = green = blue = s.
///
/// Every output call does nothing while no run is open or after a Cancel (PrintingStatus() is false).
/// Failures inside a run are shown in a message box and the run goes on; SetErrorHandler() sends them to
/// the caller instead, and LastError() and Quit()'s result tell whether the run succeeded.
///
/// @code
/// TKpPrintObject prn;
/// prn.Start();
/// prn.SetFontInformation("Times New Roman", 11, 0);
/// prn.WriteLineCenter(-1, "Warehouse 1");
/// prn.CreateColumn(1, 0.75f, 4.0f);
/// prn.WriteLineColumn(1, -1, "Bolts, M6");
/// prn.Quit();
/// @endcode
class VANTREL_EXPORT TKpPrintObject {
public:
    /// A print object on `platform`'s canvas, printer and windows; nothing means the process's current
    /// platform (SetCurrentPlatform()).
    explicit TKpPrintObject(TPlatform* platform = nullptr);
    /// Drops the event handlers; a run still open is not ended.
    virtual ~TKpPrintObject();
    TKpPrintObject(const TKpPrintObject&) = delete;
    TKpPrintObject& operator=(const TKpPrintObject&) = delete;

    /// @name Print run
    ///@{
    /// Begins a run: gives the printer the run's paper size and orientation, opens page 1 of a new page
    /// store, shows the progress window when #ShowProgress is set, sets the margins to the printable area.
    void Start();
    /// Finishes the current page (its header, footer and page number, #OnNewPage) and opens the next one
    /// (#AfterNewPage), at the top of the detail area.
    void NewPage();
    /// Ends the run: finishes the last page, then shows the preview window when #Preview is set, or
    /// prints every page as one job; frees the pages afterwards and gives the printer back its paper.
    /// With a #PreviewHost the preview is shown there and Quit() returns with the run kept open for it;
    /// a later Quit() (or Abort(), or Start()) ends it.
    /// @return true when the run succeeded: no failure was reported from Start() on (LastError() is
    /// empty); false when one was, or when no run was open (or Quit() was called from inside Quit()).
    /// A preview asked for where no preview window exists (#Preview on a platform that shows none) is a
    /// failure.
    bool Quit();
    /// The reason of the last failure of the current or last run: the text its message box shows (or
    /// the error handler received), followed by the system's reason where there is one (a PDF file that
    /// cannot be written names the file and the cause). Empty while the run has had no failure;
    /// Start() clears it.
    QString LastError() const;
    /// Sends every failure the print object would show in a message box (a misuse such as column 25, a
    /// page-number text that cannot be formatted, a page that cannot be completed or replayed, a print
    /// job that fails) to `handler` instead, with the text LastError() then returns; no box is shown. An
    /// empty handler brings the boxes back. The handler must not end or start a run.
    void SetErrorHandler(std::function<void(const QString&)> handler);
    /// Reports `text` as a failure of this print object's run, as its own failures are: to the error
    /// handler when one is set, otherwise in a message box; LastError() returns it afterwards. The
    /// preview reports what fails in it this way (a page that cannot be shown, Print, Save PDF), so a
    /// caller with a handler gets those too.
    void ReportFailure(const QString& text);
    /// Ends the run and discards its pages; nothing is shown or printed.
    void Abort();
    /// Asks "Abort printing?" and, on Yes, stops the run's output (#OnCancel fires); the progress window's
    /// Cancel button calls it.
    void OnCancelPrint();
    /// Sets the progress bar to `x` (with a progress window up).
    void UpdateBar(int x);
    /// Advances the progress bar by `x`, not beyond its maximum.
    void IncBar(int x);
    /// Advances the progress bar by #ProgressBarInc.
    void Increment();
    /// Sets #ProgressBarMax (0 to 65535), and the bar's maximum when it is shown.
    void SetProgressMax(int max);
    /// Turns automatic paging on or off: with it, a line below the detail area starts a new page.
    void SetAutoPaging(bool value);
    /// The orientation the printer takes at the next Start() or print.
    void SetOrientation(TPrinterOrientation orient);
    /// The paper size the printer takes at the next Start() or print.
    void SetPaperSize(PaperSizes size);
    /// Makes `current` the canvas the object draws on.
    void SetPrnPrinter(TCanvas* current);
    /// The scale of every inch-to-pixel conversion (the preview's zoom factor; 1 when printing).
    float GetScale() const;
    /// Sets the scale and works the canvas metrics out again.
    void SetScale(float scaleFactor);
    /// Whether the page number is followed by #PageTotalSeparator and the run's page count.
    bool GetShowTotalPages() const;
    /// Sets whether the page number is followed by #PageTotalSeparator and the run's page count.
    void SetShowTotalPages(bool value);
    /// The page shown in the preview, or the printer's current page while printing.
    int CurrentPageNumber();
    /// As CurrentPageNumber(); -1 when drawing straight onto a caller's canvas or after a Cancel.
    int GetPageNumber();
    /// False while no run is open and after a Cancel: output calls then do nothing.
    bool PrintingStatus() const;
    /// The caller's canvas a run draws straight onto, if any.
    TCanvas* PrinterCanvas() const;
    /// Gives a canvas to draw straight onto at the next Start(), instead of recording pages.
    void SetPrinterCanvas(TCanvas* canvas);
    ///@}

    /// @name Properties
    ///@{
    bool AutomaticPaging = false; ///< a line below the detail area starts a new page
    QString Title;                ///< the print job's title
    bool Preview = false;         ///< Quit() shows the preview window instead of printing at once
    bool ShowProgress = true;     ///< a progress window accompanies the run
    bool ShowPrintDialog = true;  ///< printing asks for a page range first
    /// A run that prints at Quit with nothing to show or ask first (no #Preview, print dialog, progress
    /// window or printing events, on a printer whose canvas can draw a page total at the end: the PDF
    /// writer's) prints its finished pages on a second thread while the next ones are recorded; the file
    /// reads and looks the same. Clear it, before Start, to print after recording, as other runs do.
    bool PrintWhileRecording = true;
    TPrinterOrientation Orientation = poPortrait; ///< the run's orientation
    bool PrintPageNumbers = false;                ///< every page gets its page number
    Word ProgressBarMax = 100;                    ///< the progress bar's maximum
    Word ProgressBarInc = 1;                      ///< the step of Increment()
    bool Transparent = false;                     ///< pictures are drawn without their background
    Percentages StartPercent = P6_Full;           ///< the zoom step the preview opens at
    PaperSizes PaperSize = PAPER_LETTER;          ///< the run's paper size
    bool ShowCancelBtn = false;                   ///< the progress window has a Cancel button
    MeasureType Measurement = mtInches;           ///< the unit of the positions passed in
    TColor ProgressFormColor = clInfoBk;          ///< the progress window's background
    TColor ProgressTextColor = clBlack;           ///< the progress window's text colour
    /// Where the runs are shown: nothing (the default) is a preview window of the platform's, which Quit()
    /// shows modally; a place in the program's own window (TKpPreviewWidget) shows the pages there, and
    /// Quit() returns at once with the run still open and its pages kept for that place: the next
    /// Start(), Abort() or Quit() ends the run and frees them. It must outlive every run it is named for.
    TKpPreviewHost* PreviewHost = nullptr;
    /// What stands between the page number and the run's page count when the total is shown: "Page 1"
    /// and " of " and "3". Taken as it is (no directive in it is read), when a page's number is written
    /// and each time the page is shown or printed; `" de "` prints "Página 1 de 3".
    QString PageTotalSeparator = QStringLiteral(" of ");
    ///@}

    /// @name Events
    ///@{
    TNotifyEvent OnNewPage;    ///< a page is finished, before the next opens
    TNotifyEvent AfterNewPage; ///< the next page is open
    TNotifyEvent OnLastPage;   ///< the last page of a print job has been sent
    TNotifyEvent OnFirstPage;  ///< a print job has begun, before its first page
    TNotifyEvent BeforePrint;  ///< printing is about to begin
    TNotifyEvent AfterPrint;   ///< a print job has ended (also when cancelled)
    TNotifyEvent OnCancel;     ///< the user cancelled the run
    ///@}

    /// @name Units, paper and printer metrics
    /// Conversions between inches, millimetres and the current canvas's pixels (at the current scale;
    /// pixels truncated toward zero), and the canvas's resolution, page size and unprintable gutters.
    ///@{
    static float MMToInches(float mm);
    static float InchesToMM(float inches);
    int InchesToPixelsHorizontal(float inches) const;
    int InchesToPixelsVertical(float inches) const;
    float PixelsToInchesHorizontal(int pixels) const;
    float PixelsToInchesVertical(int pixels) const;
    int MMToPixelsHorizontal(float mm) const;
    int MMToPixelsVertical(float mm) const;
    float PixelsToMMHorizontal(int pixels) const;
    float PixelsToMMVertical(int pixels) const;
    void GetPixelsPerInch(Word& x, Word& y) const;
    void GetPixelsPerMM(Word& x, Word& y) const;
    void GetPixelsPerPage(Word& x, Word& y) const;
    void GetGutter(Word& top, Word& bottom, Word& left, Word& right) const;
    /// Works the metrics above out again from the current canvas and scale.
    void CalculateMeasurements();
    /// Sets #Measurement.
    void SetMeasure(MeasureType meas);
    /// Reads (and with `saveState` keeps) the printer's paper size and orientation.
    void ReadPrinterSpecs(bool saveState);
    /// Gives the printer the run's paper size and orientation (or, with `restoreState`, the kept ones).
    void WritePrinterSpecs(bool restoreState);
    void GetPrinterSpecs();
    void SetPrinterSpecs();
    ///@}

    /// @name Vertical layout, margins and paging
    /// Positions in the unit of #Measurement; SetTab() always takes inches.
    ///@{
    /// The margins, from the sheet's edges; each is kept inside the printable area.
    void SetMargins(float top, float bottom, float left, float right);
    /// The detail area, where lines go between the header and the footer.
    void SetDetailTopBottom(float top, float bottom);
    /// Makes `yPosition` the current line's top.
    void SetYPosition(float yPosition);
    /// The current line's top.
    float GetYPosition() const;
    /// Goes to the line above the detail area's top, so the next line is its first.
    void SetTopOfPage();
    /// Goes one line (of the current font) down; with automatic paging, past the detail area to a new page.
    void NextLine();
    /// NextLine() `number` times.
    void NewLines(Word number);
    /// Pushes the current line onto a stack of ten.
    void SaveCurrentY();
    /// Pops the line SaveCurrentY() pushed.
    void RestoreCurrentY();
    /// An indent, in inches, added to the X of every line written.
    void SetTab(float inches);
    /// The line height of the current font, in pixels, inches or millimetres.
    Word GetLineHeightPixels();
    float GetLineHeightInches();
    float GetLineHeightMM();
    /// Lines of the current font that fit on the sheet, in the detail area, and below the current line.
    int GetLinesPerPage();
    Word GetLinesInDetailArea();
    Word GetLinesLeft();
    /// The pixel height of `line` lines.
    int LinesToPixels(int line);
    ///@}

    /// @name Fonts and line text
    ///@{
    /// Sets the font: a family name, a size in points and a set of #TFontStyle bits.
    void SetFontInformation(const QString& name, Word size, TFontStyles style);
    /// Sets the font, colour included.
    void SetFontInfo(const TFont& font);
    /// Sets the colour texts are written in.
    void SetFontColor(TColor color);
    /// The current font's colour, name, size and style.
    TColor GetFontColor() const;
    QString GetFontName() const;
    Word GetFontSize() const;
    TFontStyles GetFontStyle() const;
    /// Pushes the current font onto a stack of ten.
    void SaveCurrentFont();
    /// Pops the font SaveCurrentFont() pushed.
    void RestoreCurrentFont();
    /// The width of `text` in the current font: pixels at scale 1, inches, millimetres.
    int GetTextWidth(const QString& text);
    float GetTextWidthInches(const QString& text);
    float GetTextWidthMM(const QString& text);
    /// Writes `text` with its left end at `x` (plus the tab) and its top at `y` (markers: see the class).
    void WriteLine(float x, float y, const QString& text);
    /// Writes `text` centred between the margins, on line `y` (-1 next line, -2 current line).
    void WriteLineCenter(float y, const QString& text);
    /// Writes `text` ending at the right margin, on line `y`.
    void WriteLineRight(float y, const QString& text);
    /// Writes `text` broken into lines that fit between `xl` and `xr`, from line `y`. With `keepY` the
    /// current line is left where it was; with `samePage` the paragraph goes to a new page when it does not
    /// fit on this one.
    void WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage);
    /// Breaks `text` at spaces into lines that fit between `xl` and `xr` in the current font, into `list`.
    void BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr);
    ///@}

    /// @name Columns and text boxes
    /// Columns are numbered 1 to 20; a number outside that range shows a message and writes nothing.
    ///@{
    /// Defines column `number`: its left edge at `xPosition` and its width `length`.
    void CreateColumn(Word number, float xPosition, float length);
    /// The column's left and right edges, in inches.
    float GetColumnLeft(Word number) const;
    float GetColumnRight(Word number) const;
    /// How many columns are defined.
    int GetColumnsPerLine() const;
    /// Writes `text` at the column's left edge, centred in it, or ending at its right edge, on line `y`.
    void WriteLineColumn(Word columnNumber, float y, const QString& text);
    void WriteLineColumnCenter(Word columnNumber, float y, const QString& text);
    void WriteLineColumnRight(Word columnNumber, float y, const QString& text);
    /// Writes `text` broken into lines that fit the column (`keepY`, `samePage`: as WriteLineWrap()).
    void WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY, bool samePage);
    /// Writes one row of cells: `strings[i]` in column `cols[i]` with alignment `justif[i]`, each broken to
    /// fit its column, the row as tall as its tallest cell. The three lists must be equally long.
    void WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif,
                              const QVariantList& strings, bool keepY, bool samePage);
    /// Draws a box filled with grey level `shading` and framed `lineWidth` pixels wide, then writes `text`
    /// on the current line in `column` with `alignment`.
    void DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading,
                     const QString& text, int column, Word alignment);
    /// As DrawTextBox(), filled with the colour `shading`.
    void TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading,
                       const QString& text, int column, Word alignment);
    ///@}

    /// @name Headers, footers and page numbers
    /// Written on every page as it is finished. Lines are numbered 1 to 10; a header or footer line is
    /// aligned within its box's band, the page number between the margins.
    ///@{
    /// The header's box: its corners, whether it is framed (`lineWidth` pixels) and its grey level.
    void SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             Word shading);
    /// As SetHeaderDimensions(), filled with the colour `shading`.
    void SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                      TColor shading);
    /// The footer's box, as SetHeaderDimensions().
    void SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             Word shading);
    /// As SetFooterDimensions(), filled with the colour `shading`.
    void SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                      TColor shading);
    /// Header line `line` (1..10): its top at `yPosition`, its text (at most 240 characters; empty clears
    /// the line), alignment and font.
    void SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment,
                              const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font);
    /// Footer line `line` (1..10), as SetHeaderInformation().
    void SetFooterInformation(int line, float yPosition, const QString& text, Word alignment,
                              const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetFooterInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font);
    /// The page number: its top at `yPosition`, its text with one `%d` (flags and width allowed; `%%` for a
    /// percent sign; any other directive is refused with a message), its alignment, whether
    /// #PageTotalSeparator and N follow (N the run's final page count) and its font. Written when
    /// #PrintPageNumbers is set.
    void SetPageNumberInformation(float yPosition, const QString& text, Word alignment, bool includeTotal,
                                  const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetPageNumberInfo(float yPosition, const QString& text, Word alignment, bool includeTotal,
                           const TFont& font);
    /// Writes the header, the footer, the page number now (NewPage() and Quit() call them).
    void WriteHeader();
    void WriteFooter();
    void WritePageNumber();
    ///@}

    /// @name Lines and boxes
    /// Line widths in device pixels; `shading` a grey level (low eight bits) or, in DrawBoxShade(), a
    /// colour.
    ///@{
    void DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth);
    void DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth);
    void DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading);
    void DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading);
    /// The line width of lines and boxes.
    void SetLineWidth(Word width);
    Word GetLineWidth() const;
    ///@}

    /// @name Shapes, pen and brush
    /// Positions in the unit of #Measurement. An arc or pie runs counter-clockwise on the ellipse in the
    /// box (x1, y1)-(x2, y2) from the ray towards (x3, y3) to the ray towards (x4, y4). PolyLine() and
    /// Polygon() take up to 100 values: X1, Y1, X2, Y2, ...
    ///@{
    void MoveTo(float x1, float y1);
    void LineTo(float x1, float y1);
    void Ellipse(float x1, float y1, float x2, float y2);
    void FillRect(float x1, float y1, float x2, float y2);
    void FrameRect(float x1, float y1, float x2, float y2);
    void FloodFill(float x, float y, TColor color, TFillStyle fillStyle);
    void Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void PolyLine(std::span<const float> points);
    void Polygon(std::span<const float> points);
    void SetBrushColor(TColor color);
    TColor GetBrushColor() const;
    void SetBrushStyle(TBrushStyle style);
    TBrushStyle GetBrushStyle() const;
    void SetPenColor(TColor color);
    TColor GetPenColor() const;
    void SetPenStyle(TPenStyle style);
    TPenStyle GetPenStyle() const;
    void SetPenMode(TPenMode mode);
    TPenMode GetPenMode() const;
    void SetPenWidth(int width);
    int GetPenWidth() const;
    /// Fills the whole canvas, or a rectangle of it in device pixels, with `color`.
    void ClearCanvas(TColor color);
    void ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color);
    ///@}

    /// Draws a bitmap or icon with its top-left corner at (`x`, `y`), `w` wide and `h` high. -1 for X or Y
    /// centres it across or down the sheet; -1 for a size takes the picture's natural size.
    void PrintGraphic(float x, float y, float w, float h, const TImage& thePicture);

    /// @name Links and bookmarks
    ///@{
    /// Makes the area at (`X`, `Y`), `Width` wide and `Height` high (the unit of #Measurement) on the
    /// current page a link to `url`: in PDF files a link annotation, in the preview a pointing hand and a
    /// click that opens the address. Only http and https addresses with a host and no user name, and
    /// mailto addresses, are taken; any other address (javascript:, file:, ...) or an area without width
    /// or height is refused with a message and false.
    bool AddLink(float X, float Y, float Width, float Height, const QString& url);
    /// An outline entry leading to the current line of the current page: in PDF files an outline (an
    /// entry nests under the nearest one before it of a lower level; levels below 0 are 0), in the
    /// preview the list beside the miniatures. An empty title is refused with a message and false.
    bool AddBookmark(const QString& title, int level = 0);
    ///@}

    /// @name Tagged output (accessible PDF)
    /// With #PdfTagged or #PdfUa set at Start(), the run records its structure: each text written as a
    /// paragraph (or a heading, SetHeadingLevel()), the texts of the column writers as table rows and
    /// cells (a row is the texts written on one line; the first row of a table, and rows written under
    /// SetHeadingRow(true), are heading rows), described pictures as figures, links as links; headers,
    /// footers, page numbers, rules, boxes, shadings and undescribed pictures as page furniture. PDF files
    /// the run prints or saves are tagged; nothing else changes. A run without either records exactly
    /// what it did before. The calls below do nothing in such a run.
    ///@{
    bool PdfTagged = false; ///< tagged PDF: the structure tree, the language, the title shown
    bool PdfUa = false;     ///< tagged PDF declared PDF/UA-1 (with PDF/A-1b asked of the printer, both)
    QString PdfLanguage;    ///< a BCP 47 tag ("es-ES"); empty: the locale's
    /// The lines written from now on are headings of `level` (1 to 6) or, with 0, paragraphs.
    void SetHeadingLevel(int level);
    int GetHeadingLevel() const;
    /// The next picture's alternative text: what a screen reader says for it.
    void SetGraphicAltText(const QString& alt);
    /// Rows of column texts written while set are heading rows.
    void SetHeadingRow(bool heading);
    /// A table laid out by its caller (a table over pages): its rows (`heading`: a row of column
    /// headings) and cells. What is written inside a cell belongs to it; a text written in a row outside
    /// a cell is a cell of its own. A table ends at EndTable(), or at the end of the run.
    void BeginTable();
    void EndTable();
    void BeginTableRow(bool heading = false);
    void EndTableRow();
    void BeginTableCell();
    void EndTableCell();
    /// What is written from BeginPageFurniture() to EndPageFurniture() is page furniture, skipped by
    /// readers: a table's heading row written again at the top of each page the table continues on.
    void BeginPageFurniture();
    void EndPageFurniture();
    ///@}

    /// @name Replay and printing
    ///@{
    /// Replays a recorded page onto the current canvas; `iPage` is its number (for the page number).
    void PrintPage(const TKpPageList& page, int iPage);
    /// Prints the run's pages as one job: asks for a page range (#ShowPrintDialog), fires #BeforePrint,
    /// #OnFirstPage, #OnLastPage and #AfterPrint around it, with a progress window that can cancel it.
    void PrintFromPreview();
    /// Replays every page of the report as one job on `printer`, a printer of the caller's own (the
    /// preview saves a PDF file through one), at the current scale: no print dialog, no printing events
    /// and no progress window of the print object's. `afterPage(number)` runs after each page; false from
    /// it ends the job there and abandons it (Abort). True when the job ended with every page. The
    /// caller sets the printer's paper; #TheCanvas and the run flags are as before afterwards.
    bool PrintAllPagesOn(TPrinter& printer, const std::function<bool(int page)>& afterPage);
    ///@}

    /// @name State of the run
    /// Read by the preview, the replay and tests.
    ///@{
    /// The run's page store, from Start() to the end of Quit() or Abort().
    TKpPages* ReportPages() const;
    int PageCount = 0;               ///< pages recorded so far
    float PaperWidthInches = 8.5f;   ///< the run's sheet, portrait
    float PaperHeightInches = 11.0f; ///< the run's sheet, portrait
    TPlatform& Platform() const { return platform_; }
    TCanvas* TheCanvas = nullptr; ///< the canvas drawn on now
    bool IsDryRun() const;
    bool IsPreviewMode() const;
    bool IsImagePrinting() const;
    bool IsPrintingNow() const;
    bool IsColorPrinter() const;
    int PixelsPerInchH() const;
    int PixelsPerInchV() const;
    float LastY() const;
    float LastX() const;
    float Tab() const;
    int SavedYDepth() const;
    int SavedFontDepth() const;
    int MarginTop() const;
    int MarginBottom() const;
    int MarginLeft() const;
    int MarginRight() const;
    float DetailAreaTop() const;
    float DetailAreaBottom() const;
    int PageWidthPixels() const;
    int PageHeightPixels() const;
    /// The preview window of the running run, while there is one.
    TKpPreviewWindow* PreviewWindow() const;
    ///@}

protected:
    /// Fires #OnNewPage; a subclass may do more.
    virtual void DoNewPage();
    /// Fires #AfterNewPage; a subclass may do more.
    virtual void DoAfterNewPage();

private:
    // Tests reach the run's state and the layout engine through it, to put the object in states a public
    // call sequence reaches only through printing.
    friend struct TKpTestAccess;
    // A table writes through the layout engine and reports through the run's failures.
    friend class TKpTable;
    // The printing thread's engine is a print object of its own.
    friend class TKpPipedJob;

    // run.cpp
    void SetPreviewMode(bool value);
    void ShowPreview();
    void ClearLayoutInformation();
    void CloseProgressBar();
    void ReleasePreviewWindow();
    TRunState& State();
    const TRunState& State() const;
    TKpLayout& Layout();
    const TKpLayout& Layout() const;

    TPlatform& platform_;
    // The run behind the public face: its state, the layout engine, the recorder, the page store and
    // the windows (print_run.h).
    std::unique_ptr<TKpPrintRun> run_;
};

/// The print object whose progress window is up on this thread; its Cancel button asks that object. Each
/// thread has its own, so print objects running on several threads do not take each other's place.
extern VANTREL_EXPORT thread_local TKpPrintObject* ActivePrintObject;

/// The print dialog for prn's run: offers pages 1..PageCount; on OK stores the chosen range in pages,
/// takes the printer's orientation into prn and gives the printer prn's paper size again. False on cancel.
VANTREL_EXPORT bool SetPrintOptions(TKpPages& pages, TKpPrintObject& prn);

} // namespace vantrel
