// Test-only access to the print object's run flags and margins, for putting it in states a public call
// sequence reaches only through printing (the printer canvas, colour printing).
#pragma once

#include <vantrel/print/print_object.h>

namespace vantrel {

struct TKpTestAccess {
    // Switches the running object to the printer's canvas the way printing does, and recalculates.
    static void UsePrinterCanvas(TKpPrintObject& prn) {
        prn.PreviewMode = false;
        prn.TheCanvas = &prn.Platform().Printer().Canvas();
        prn.CalculateMeasurements();
    }
    static void SetPrinting(TKpPrintObject& prn, bool printing) { prn.IsPrinting = printing; }
    static void SetDryRun(TKpPrintObject& prn, bool dryRun) { prn.DryRun = dryRun; }
    static void SetMarginPixels(TKpPrintObject& prn, int top, int bottom, int left, int right) {
        prn.TopMargin = top;
        prn.BottomMargin = bottom;
        prn.LeftMargin = left;
        prn.RightMargin = right;
    }
    static int GutterLeft(const TKpPrintObject& prn) { return prn.GutterLeft; }
    static int OrigPaperSize(const TKpPrintObject& prn) { return prn.OrigPaperSize; }
    static float PageWidthInches(const TKpPrintObject& prn) { return prn.TotalPageWidthInches; }
    static float PageHeightInches(const TKpPrintObject& prn) { return prn.TotalPageHeightInches; }
};

} // namespace vantrel
