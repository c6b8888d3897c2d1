// TKpPrintObject: builds a report as a print run (Start, output calls, NewPage, Quit) that is recorded
// into a page store and then previewed or printed, or drawn straight onto a caller's canvas.
// The implementation is split by concern: run.cpp, units.cpp, layout.cpp, text.cpp, columns.cpp,
// headers.cpp, boxes.cpp, shapes.cpp, pictures.cpp, replay.cpp.
#pragma once

#include "pages/pages.h"
#include "platform/platform.h"

#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

using Word = std::uint16_t;

// clang-format off
enum PaperSizes : std::uint8_t {
    PAPER_LETTER, PAPER_LETTERSMALL, PAPER_TABLOID, PAPER_LEDGER, PAPER_LEGAL, PAPER_STATEMENT,
    PAPER_EXECUTIVE, PAPER_A3, PAPER_A4, TBA1, PAPER_A5, PAPER_B4, PAPER_B5, PAPER_FOLIO, PAPER_QUARTO,
    PAPER_10X14, PAPER_11X17, PAPER_NOTE, PAPER_ENV_9, PAPER_ENV_10, PAPER_ENV_11, PAPER_ENV_12,
    PAPER_ENV_14, TBA2, TBA3, TBA4, PAPER_ENV_DL, PAPER_ENV_C3, PAPER_ENV_C4, PAPER_ENV_C5, PAPER_ENV_C6,
    PAPER_ENV_C65, PAPER_ENV_B4, PAPER_ENV_B5, PAPER_ENV_B6, PAPER_ENV_ITALY, PAPER_ENV_MONARCH,
    PAPER_ENV_PERSONAL
};
// clang-format on
constexpr int PaperSizeCount = 38;

struct TPaperSizeRow {
    int Code;     // the printer's paper code
    float Width;  // inches, portrait
    float Height; // inches, portrait
};
extern const std::array<TPaperSizeRow, PaperSizeCount> PaperSizeTable;
// The paper size of a printer paper code; nothing for a code no row carries (a custom size).
std::optional<PaperSizes> PaperSizeOfCode(int code);

enum Percentages : std::uint8_t { P2_Sixty, P3_Seventy, P4_Eighty, P5_Ninety, P6_Full };

// Texts of the component's own windows, by identifier 1001..1013.
QString KpString(int id);

class TKpPrintObject;
using TNotifyEvent = std::function<void(TKpPrintObject* sender)>;

struct TBoxCoordinates {
    float XTop = 0, YTop = 0, XBottom = 0, YBottom = 0; // unit in force when set
    bool Boxed = false;
    TColor Shading = 0; // 0 or below, read as signed: no fill
    Word LineWidth = 0;
};
using THeaderCoordinates = TBoxCoordinates;
using TFooterCoordinates = TBoxCoordinates;

struct TTextLineRecord {
    QString Text; // at most 240 characters; empty: not in use
    float YPosition = 0;
    std::int32_t Alignment = 0;
    std::optional<TFont> Font;
};

struct TPageNumberRecord {
    float YPosition = 0;
    QString Text; // format text with one integer argument; empty: no page number
    Word Alignment = 0;
    std::optional<TFont> Font;
    bool ShowTotalPages = true;
};

struct TColumnInfo {
    float Position = 0; // inches
    float Length = 0;   // inches
};

class TKpPrintObject {
public:
    // platform: nothing means the process's current platform.
    explicit TKpPrintObject(TPlatform* platform = nullptr);
    virtual ~TKpPrintObject();
    TKpPrintObject(const TKpPrintObject&) = delete;
    TKpPrintObject& operator=(const TKpPrintObject&) = delete;

    // ---- Print run (run.cpp) ----
    void Start();
    void NewPage();
    void Quit();
    void Abort();
    void OnCancelPrint();
    void UpdateBar(int x);
    void IncBar(int x);
    void Increment();
    void SetProgressMax(int max);
    void SetAutoPaging(bool value);
    void SetOrientation(TPrinterOrientation orient);
    void SetPaperSize(PaperSizes size);
    void SetPrnPrinter(TCanvas* current);
    float GetScale() const { return ScaleByValue; }
    void SetScale(float scaleFactor);
    bool GetShowTotalPages() const { return PageNumber.ShowTotalPages; }
    void SetShowTotalPages(bool value) { PageNumber.ShowTotalPages = value; }
    int CurrentPageNumber();
    int GetPageNumber();
    bool PrintingStatus() const { return PrintingOK; }
    TCanvas* PrinterCanvas() const { return ImageCanvas; }
    void SetPrinterCanvas(TCanvas* canvas) { ImageCanvas = canvas; }

    // Published properties.
    bool AutomaticPaging = false; // field AutoPaging
    QString Title;
    bool Preview = false;
    bool ShowProgress = true;
    bool ShowPrintDialog = true;
    TPrinterOrientation Orientation = poPortrait;
    bool PrintPageNumbers = false;
    Word ProgressBarMax = 100;
    Word ProgressBarInc = 1;
    bool Transparent = false;
    Percentages StartPercent = P6_Full;
    PaperSizes PaperSize = PAPER_LETTER;
    bool ShowCancelBtn = false;
    MeasureType Measurement = mtInches;
    TColor ProgressFormColor = clInfoBk;
    TColor ProgressTextColor = clBlack;

    // Published events.
    TNotifyEvent OnNewPage;
    TNotifyEvent AfterNewPage;
    TNotifyEvent OnLastPage;
    TNotifyEvent OnFirstPage;
    TNotifyEvent BeforePrint;
    TNotifyEvent AfterPrint;
    TNotifyEvent OnCancel;

    // ---- Units, paper and printer metrics (units.cpp) ----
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
    void CalculateMeasurements();
    void SetMeasure(MeasureType meas);
    void ReadPrinterSpecs(bool saveState);
    void WritePrinterSpecs(bool restoreState);
    void GetPrinterSpecs();
    void SetPrinterSpecs();

    // ---- Vertical layout, margins and paging (layout.cpp) ----
    void SetMargins(float top, float bottom, float left, float right);
    void SetDetailTopBottom(float top, float bottom);
    void SetYPosition(float yPosition);
    float GetYPosition() const;
    void SetTopOfPage();
    void NextLine();
    void NewLines(Word number);
    void SaveCurrentY();
    void RestoreCurrentY();
    void SetTab(float inches);
    Word GetLineHeightPixels();
    float GetLineHeightInches();
    float GetLineHeightMM();
    int GetLinesPerPage();
    Word GetLinesInDetailArea();
    Word GetLinesLeft();
    int LinesToPixels(int line);

    // ---- Fonts and line text (text.cpp) ----
    void SetFontInformation(const QString& name, Word size, TFontStyles style);
    void SetFontInfo(const TFont& font);
    void SetFontColor(TColor color);
    TColor GetFontColor() const;
    QString GetFontName() const;
    Word GetFontSize() const;
    TFontStyles GetFontStyle() const;
    void SaveCurrentFont();
    void RestoreCurrentFont();
    int GetTextWidth(const QString& text);
    float GetTextWidthInches(const QString& text);
    float GetTextWidthMM(const QString& text);
    void WriteLine(float x, float y, const QString& text);
    void WriteLineCenter(float y, const QString& text);
    void WriteLineRight(float y, const QString& text);
    void WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage);
    void BreakTextIntoLines(const QString& text, QStringList& list, float xl, float xr);

    // ---- Columns and text boxes (columns.cpp) ----
    void CreateColumn(Word number, float xPosition, float length);
    float GetColumnLeft(Word number) const;
    float GetColumnRight(Word number) const;
    int GetColumnsPerLine() const;
    void WriteLineColumn(Word columnNumber, float y, const QString& text);
    void WriteLineColumnCenter(Word columnNumber, float y, const QString& text);
    void WriteLineColumnRight(Word columnNumber, float y, const QString& text);
    void WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY, bool samePage);
    void WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif,
                              const QVariantList& strings, bool keepY, bool samePage);
    void DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading,
                     const QString& text, int column, Word alignment);
    void TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading,
                       const QString& text, int column, Word alignment);

    // ---- Headers, footers and page numbers (headers.cpp) ----
    void SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             Word shading);
    void SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                      TColor shading);
    void SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                             Word shading);
    void SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                      TColor shading);
    void SetHeaderInformation(int line, float yPosition, const QString& text, Word alignment,
                              const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetHeaderInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font);
    void SetFooterInformation(int line, float yPosition, const QString& text, Word alignment,
                              const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetFooterInfo(int line, float yPosition, const QString& text, Word alignment, const TFont& font);
    void SetPageNumberInformation(float yPosition, const QString& text, Word alignment, bool includeTotal,
                                  const QString& fontName, Word fontSize, TFontStyles fontStyle);
    void SetPageNumberInfo(float yPosition, const QString& text, Word alignment, bool includeTotal,
                           const TFont& font);
    void WriteHeader();
    void WriteFooter();
    void WritePageNumber();

    // ---- Lines and boxes (boxes.cpp) ----
    void DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth);
    void DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth);
    void DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, Word shading);
    void DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, TColor shading);
    void SetLineWidth(Word width);
    Word GetLineWidth() const;

    // ---- Shapes, pen and brush (shapes.cpp) ----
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
    void ClearCanvas(TColor color);
    void ClearCanvasArea(int xTop, int yTop, int xBottom, int yBottom, TColor color);

    // ---- Pictures (pictures.cpp) ----
    void PrintGraphic(float x, float y, float w, float h, const TImage& thePicture);

    // ---- Replay and printing (replay.cpp) ----
    void PrintPage(const TKpPageList& page, int iPage);
    void PrintFromPreview();
    // Replays every page of the report as one job on `printer`, a printer of the caller's own (the
    // preview saves a PDF file through one), at the current scale: no print dialog, no printing events
    // and no progress window of the print object's. afterPage(number) runs after each page; false from
    // it ends the job there and abandons it (Abort). True when the job ended with every page. The
    // caller sets the printer's paper; TheCanvas and the run flags are as before afterwards.
    bool PrintAllPagesOn(TPrinter& printer, const std::function<bool(int page)>& afterPage);

    // ---- State other parts of the library read ----
    TKpPages* ReportPages() const { return reportPages_.get(); }
    int PageCount = 0;
    float PaperWidthInches = 8.5f;
    float PaperHeightInches = 11.0f;
    TPlatform& Platform() const { return platform_; }
    TCanvas* TheCanvas = nullptr;
    bool IsDryRun() const { return DryRun; }
    bool IsPreviewMode() const { return PreviewMode; }
    bool IsImagePrinting() const { return ImagePrinting; }
    bool IsPrintingNow() const { return IsPrinting; }
    bool IsColorPrinter() const { return IsColor; }
    int PixelsPerInchH() const { return PixelsPerInchHorizontal; }
    int PixelsPerInchV() const { return PixelsPerInchVertical; }
    float LastY() const { return LastYPosition; }
    float LastX() const { return LastXPosition; }
    float Tab() const { return CurrentTab; }
    int SavedYDepth() const { return CurrentYRecord; }
    int SavedFontDepth() const { return CurrentFontRecord; }
    int MarginTop() const { return TopMargin; }
    int MarginBottom() const { return BottomMargin; }
    int MarginLeft() const { return LeftMargin; }
    int MarginRight() const { return RightMargin; }
    float DetailAreaTop() const { return DetailTop; }
    float DetailAreaBottom() const { return DetailBottom; }
    int PageWidthPixels() const { return TotalPageWidthPixels; }
    int PageHeightPixels() const { return TotalPageHeightPixels; }
    // The preview window of the running run, while there is one.
    TKpPreviewWindow* PreviewWindow() const { return PreviewForm.get(); }

protected:
    virtual void DoNewPage();
    virtual void DoAfterNewPage();

    int TopMargin = 0, BottomMargin = 0, LeftMargin = 0, RightMargin = 0; // canvas pixels
    float DetailTop = 0, DetailBottom = 0;                                // inches

private:
    // Writes `text` at device pixel `p` across, in the caller's unit, with no tab in force; `align` says
    // how the caller placed it there.
    void WriteLineAtPixel(int p, float y, const QString& text, TTextAlign align);
    // WriteLine for a text the caller centred or right-aligned at x: recorded with its anchor.
    void WriteLineAligned(float x, float y, const QString& text, TTextAlign align);
    // Where a recorded text starts on the current canvas: for a centred or right-aligned one, its anchor
    // less its width (or half of it) measured here.
    float ReplayTextX(const TKpText& command, const QString& text) const;
    // The used lines of a header or footer, in order 1 to 10, each in its own font.
    void WriteBandLines(const TBoxCoordinates& box, const std::array<TTextLineRecord, 10>& lines);
    friend class TKpReplay;
    // Tests reach the run flags through it to put the object on a printer canvas directly.
    friend struct TKpTestAccess;

    // run.cpp
    void SetPreviewMode(bool value);
    void ShowPreview();
    void ClearLayoutInformation();
    int UnscaledTextHeight();
    void CloseProgressBar();
    void ReleasePreviewWindow();

    // units.cpp: the caller-unit conversion of X and Y arguments to inches.
    float XToInches(float x) const;
    float YToInches(float y) const;

    // Canvas metrics.
    int PixelsPerInchVertical = 0;
    int PixelsPerInchHorizontal = 0;
    int TotalPageWidthPixels = 0;
    int TotalPageHeightPixels = 0;
    float TotalPageHeightInches = 0;
    float TotalPageWidthInches = 0;
    int GutterLeft = 0, GutterRight = 0, GutterTop = 0, GutterBottom = 0;

    // Layout.
    float LastYPosition = 0;
    float LastXPosition = 0;
    float CurrentTab = 0;
    // How the next WriteLine's text was placed by its caller; taken (and reset) as WriteLine begins.
    TTextAlign NextTextAlign = taLeft;
    std::array<std::optional<TFont>, 10> CurrentFonts;
    std::array<float, 10> CurrentYPosition{};
    int CurrentFontRecord = 0;
    int CurrentYRecord = 0;
    std::array<TTextLineRecord, 10> Header;
    std::array<TTextLineRecord, 10> Footer;
    std::array<TColumnInfo, 20> ColumnInformation{};
    TPageNumberRecord PageNumber;
    THeaderCoordinates HeaderCoordinates;
    TFooterCoordinates FooterCoordinates;

    // Run flags.
    bool DryRun = false;
    bool PreviewMode = true;
    bool BarShowing = false;
    bool PrintingInternal = false;
    bool PrintingOK = false;
    bool ImagePrinting = false;
    bool IsColor = false;
    bool IsPrinting = false;
    float ScaleByValue = 1.0f;
    TCanvas* ImageCanvas = nullptr;
    int OrigPaperSize = 0;
    int OrigPaperOrient = 0;
    // From Start to the end of Quit or Abort; a Quit or Abort without a run has nothing to undo.
    bool RunOpen = false;
    // Counts the runs started, so code that a handler's Quit, Abort or Start outlived can tell.
    unsigned RunSerial = 0;

    TPlatform& platform_;
    std::unique_ptr<TKpPages> reportPages_;
    std::unique_ptr<TKpPreviewWindow> PreviewForm;
    std::unique_ptr<TKpPreviewWindow> RetiredPreview; // ended while shown; freed when its loop returns
    bool PreviewShowing = false;
    bool InNewPage = false;
    bool InQuit = false;
    std::unique_ptr<TKpProgressWindow> ProgressBar;
};

// The print object whose progress window is up; its Cancel button asks that object.
extern TKpPrintObject* ActivePrintObject;

// The print dialog for prn's run: offers pages 1..PageCount; on OK stores the chosen range in pages,
// takes the printer's orientation into prn and gives the printer prn's paper size again. False on cancel.
bool SetPrintOptions(TKpPages& pages, TKpPrintObject& prn);

} // namespace vantrel
