// SPDX-License-Identifier: MIT
// Test-only access to the print object's run flags and margins, for putting it in states a public call
// sequence reaches only through printing (the printer canvas, colour printing).
#pragma once

#include "print/print_run.h"
#include <vantrel/print/print_object.h>

namespace vantrel {

struct TKpTestAccess {
    // Switches the running object to the printer's canvas the way printing does, and recalculates.
    static void UsePrinterCanvas(TKpPrintObject& prn) {
        prn.State().Target = TRunTarget::Printer;
        prn.TheCanvas = &prn.Platform().Printer().Canvas();
        prn.CalculateMeasurements();
    }
    static void SetPrinting(TKpPrintObject& prn, bool printing) { prn.State().PrintJob = printing; }
    // Recording on or off within an open run: off, the run draws as it does while its pages are shown.
    static void SetDryRun(TKpPrintObject& prn, bool dryRun) {
        prn.State().Stage = dryRun ? TRunStage::Recording : TRunStage::Presenting;
    }
    static void SetMarginPixels(TKpPrintObject& prn, int top, int bottom, int left, int right) {
        prn.Layout().SetMarginPixels(top, bottom, left, right);
    }
    static int GutterLeft(const TKpPrintObject& prn) { return prn.Layout().GutterLeft(); }
    static int OrigPaperSize(const TKpPrintObject& prn) { return prn.run_->OrigPaperSize; }
    static float PageWidthInches(const TKpPrintObject& prn) { return prn.Layout().PageWidthInches(); }
    static float PageHeightInches(const TKpPrintObject& prn) { return prn.Layout().PageHeightInches(); }
};

} // namespace vantrel
