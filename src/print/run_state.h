// SPDX-License-Identifier: MIT
// The state of a print run, in one place: what the run is doing, where its drawing lands, whether its
// output calls still act, and the guards against calls that re-enter the run from its own events. The
// print object's flags (IsDryRun(), IsPreviewMode(), IsImagePrinting(), IsPrintingNow(),
// PrintingStatus()) are read from it.
#pragma once

#include <cstdint>

namespace vantrel {

// What the run is doing.
enum class TRunStage : std::uint8_t {
    Idle,       // no run is open
    Recording,  // Start to Quit of a recorded run: output calls are recorded into the page store
    Direct,     // Start to Quit of a run drawn straight onto the caller's canvas
    Presenting, // Quit has the recorded pages shown or printed; nothing is recorded any more
};

// Where drawing lands. It outlives the run it was set for: after a direct run's Quit the object still
// reads as drawing on a caller's canvas, until the next Start says otherwise.
enum class TRunTarget : std::uint8_t {
    PreviewPage,  // the preview window's page image
    Printer,      // the printer's canvas
    CallerCanvas, // a canvas the caller gave (SetPrinterCanvas)
};

struct TRunState {
    TRunStage Stage = TRunStage::Idle;
    TRunTarget Target = TRunTarget::PreviewPage;
    // Output calls act: set by Start, cleared when the run ends or the user cancels it.
    bool Going = false;
    // Pages are being sent to a printer as one job (PrintFromPreview, PrintAllPagesOn).
    bool PrintJob = false;
    // The progress window's Cancel belongs to a print job: it stops the job, and the run's OnCancel
    // does not fire.
    bool CancelStopsJob = false;

    // Guards against a run's own events calling back into it: a nested NewPage or Quit is ignored, and
    // the preview window shown modally is only retired, not freed, when the run ends inside it.
    bool InNewPage = false;
    bool InQuit = false;
    bool PreviewShowing = false;

    bool Open() const { return Stage != TRunStage::Idle; }
    bool Recording() const { return Stage == TRunStage::Recording; }
    bool OnCallerCanvas() const { return Target == TRunTarget::CallerCanvas; }
    bool OnPreviewPage() const { return Target == TRunTarget::PreviewPage; }
};

} // namespace vantrel
