// SPDX-License-Identifier: MIT
// Units, paper and printer metrics: conversions, canvas metrics, the paper table and the printer's
// paper size and orientation.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

namespace vantrel {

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

std::optional<PaperSizes> PaperSizeOfCode(int code) {
    for (int i = 0; i < PaperSizeCount; ++i)
        if (PaperSizeTable[std::size_t(i)].Code == code) return PaperSizes(i);
    return std::nullopt;
}

namespace {

// Restores the run's Going flag on every way out of GetPrinterSpecs and SetPrinterSpecs.
class TFlagRestore {
public:
    TFlagRestore(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~TFlagRestore() { flag_ = saved_; }
    TFlagRestore(const TFlagRestore&) = delete;
    TFlagRestore& operator=(const TFlagRestore&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

float TKpPrintObject::MMToInches(float mm) {
    return MillimetresToInches(mm);
}

float TKpPrintObject::InchesToMM(float inches) {
    return InchesToMillimetres(inches);
}

int TKpPrintObject::InchesToPixelsHorizontal(float inches) const {
    return InchesToPixelsAt(inches, PixelsPerInchHorizontal, ScaleByValue);
}

int TKpPrintObject::InchesToPixelsVertical(float inches) const {
    return InchesToPixelsAt(inches, PixelsPerInchVertical, ScaleByValue);
}

float TKpPrintObject::PixelsToInchesHorizontal(int pixels) const {
    return PixelsToInchesAt(pixels, PixelsPerInchHorizontal);
}

float TKpPrintObject::PixelsToInchesVertical(int pixels) const {
    return PixelsToInchesAt(pixels, PixelsPerInchVertical);
}

int TKpPrintObject::MMToPixelsHorizontal(float mm) const {
    return InchesToPixelsHorizontal(MMToInches(mm));
}

int TKpPrintObject::MMToPixelsVertical(float mm) const {
    return InchesToPixelsVertical(MMToInches(mm));
}

float TKpPrintObject::PixelsToMMHorizontal(int pixels) const {
    return InchesToMM(PixelsToInchesHorizontal(pixels));
}

float TKpPrintObject::PixelsToMMVertical(int pixels) const {
    return InchesToMM(PixelsToInchesVertical(pixels));
}

void TKpPrintObject::GetPixelsPerInch(Word& x, Word& y) const {
    x = TruncToWord(PixelsPerInchHorizontal);
    y = TruncToWord(PixelsPerInchVertical);
}

void TKpPrintObject::GetPixelsPerMM(Word& x, Word& y) const {
    x = TruncToWord(PixelsPerMMAt(PixelsPerInchHorizontal));
    y = TruncToWord(PixelsPerMMAt(PixelsPerInchVertical));
}

void TKpPrintObject::GetPixelsPerPage(Word& x, Word& y) const {
    // The printable part of the sheet.
    x = TruncToWord(ext::Difference(ext::Difference(TotalPageWidthPixels, GutterLeft), GutterRight));
    y = TruncToWord(ext::Difference(ext::Difference(TotalPageHeightPixels, GutterTop), GutterBottom));
}

void TKpPrintObject::GetGutter(Word& top, Word& bottom, Word& left, Word& right) const {
    top = TruncToWord(GutterTop);
    bottom = TruncToWord(GutterBottom);
    left = TruncToWord(GutterLeft);
    right = TruncToWord(GutterRight);
}

void TKpPrintObject::CalculateMeasurements() {
    if (!TheCanvas) return;

    PixelsPerInchVertical = TheCanvas->PixelsPerInchY();
    PixelsPerInchHorizontal = TheCanvas->PixelsPerInchX();

    // A printer that reports no printable offset is taken to print from the sheet's corner.
    const TPointI offset = TheCanvas->PrintingOffset().value_or(TPointI{});
    if (State().OnCallerCanvas() || State().OnPreviewPage()) {
        GutterLeft = 0;
        GutterTop = 0;
    } else {
        GutterLeft = offset.X;
        GutterTop = offset.Y;
    }

    // A printer that reports no sheet size is taken to have no unprintable strip on the far sides.
    TPrinter& printer = platform_.Printer();
    const std::optional<TPointI> sheet = TheCanvas->PhysicalPageSize();
    int width = 0;
    int height = 0;
    if (State().OnPreviewPage()) {
        if (PreviewForm) {
            width = PreviewForm->GetWidth();
            height = PreviewForm->GetHeight();
        } else if (sheet) {
            width = sheet->X;
            height = sheet->Y;
        }
    } else if (State().OnCallerCanvas()) {
        width = RightMargin;
        height = BottomMargin;
    } else if (sheet) {
        width = sheet->X;
        height = sheet->Y;
    } else {
        width = SaturatingAdd(GutterLeft, printer.PageWidth());
        height = SaturatingAdd(GutterTop, printer.PageHeight());
    }

    TotalPageWidthPixels = width;
    TotalPageHeightPixels = height;
    TotalPageWidthInches = PixelsToInchesAt(width, PixelsPerInchHorizontal);
    TotalPageHeightInches = PixelsToInchesAt(height, PixelsPerInchVertical);

    if (State().OnCallerCanvas() || State().OnPreviewPage()) {
        GutterRight = 0;
        GutterBottom = 0;
    } else {
        GutterRight = SaturatingDifference(TotalPageWidthPixels, GutterLeft, printer.PageWidth());
        GutterBottom = SaturatingDifference(TotalPageHeightPixels, GutterTop, printer.PageHeight());
    }

    if (TopMargin < GutterTop) TopMargin = GutterTop;
    const int printableBottom = SaturatingDifference(TotalPageHeightPixels, GutterBottom);
    if (printableBottom < BottomMargin) BottomMargin = printableBottom;
    if (LeftMargin < GutterLeft) LeftMargin = GutterLeft;
    const int printableRight = SaturatingDifference(TotalPageWidthPixels, GutterRight);
    if (printableRight < RightMargin) RightMargin = printableRight;
}

void TKpPrintObject::SetMeasure(MeasureType meas) {
    if (State().Recording() && reportPages_) reportPages_->StoreMeasure(int(meas));
    Measurement = meas;
}

void TKpPrintObject::ReadPrinterSpecs(bool saveState) {
    if (!State().Going) return;

    TPrinter& printer = platform_.Printer();
    TDevMode mode = printer.GetDevMode();
    IsColor = (mode.Fields & DM_COLOR) != 0;

    // The record is to carry paper size and orientation from now on; the printer is told only when
    // that adds something.
    const std::uint32_t fields = mode.Fields | DM_ORIENTATION | DM_PAPERSIZE;
    if (fields != mode.Fields) {
        mode.Fields = fields;
        printer.SetDevMode(mode);
    }

    if (saveState) {
        OrigPaperSize = mode.PaperSize;
        OrigPaperOrient = mode.Orientation;
    } else {
        // A custom size has no row in the table: the run keeps the paper size it had.
        if (const std::optional<PaperSizes> size = PaperSizeOfCode(mode.PaperSize)) PaperSize = *size;
        Orientation = mode.Orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
    }
}

void TKpPrintObject::WritePrinterSpecs(bool restoreState) {
    if (!restoreState && !State().Going) return;

    TPrinter& printer = platform_.Printer();
    TDevMode mode = printer.GetDevMode();
    mode.Fields |= DM_ORIENTATION | DM_PAPERSIZE;
    if (restoreState) {
        // Both were read from 16-bit fields, so they fit again.
        mode.PaperSize = std::int16_t(OrigPaperSize);
        mode.Orientation = std::int16_t(OrigPaperOrient);
    } else {
        // A paper size outside the table has no code to give; the printer keeps its own.
        if (PaperSize < PaperSizeCount) mode.PaperSize = std::int16_t(PaperSizeTable[PaperSize].Code);
        mode.Orientation = Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    printer.SetDevMode(mode);
}

void TKpPrintObject::GetPrinterSpecs() {
    TFlagRestore active(State().Going, true);
    ReadPrinterSpecs(false);
}

void TKpPrintObject::SetPrinterSpecs() {
    TFlagRestore active(State().Going, true);
    WritePrinterSpecs(false);
}

float TKpPrintObject::XToInches(float x) const {
    if (!State().Recording() && !State().OnCallerCanvas()) return x;
    switch (Measurement) {
    case mtMM:
        return MMToInches(x);
    case mtPixels:
        return PixelsToInchesHorizontal(TruncToInt(x));
    case mtInches:
    default:
        return x;
    }
}

float TKpPrintObject::YToInches(float y) const {
    if (!State().Recording() && !State().OnCallerCanvas()) return y;
    switch (Measurement) {
    case mtMM:
        return MMToInches(y);
    case mtPixels:
        return PixelsToInchesVertical(TruncToInt(y));
    case mtInches:
    default:
        return y;
    }
}

} // namespace vantrel
