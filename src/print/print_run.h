// SPDX-License-Identifier: MIT
// What a print object keeps behind its public face: the state of its run, the layout engine and its two
// outputs (the recorder and the canvas), the page store, and the run's windows.
//
//   TKpPrintObject (public calls, run logic: Start, NewPage, Quit, printing)
//        |                                        ^ NewPage when a recorded page is full
//        v                                        |
//   TKpLayout (layout state and logic) --Out()--> TKpRecorder --> TKpPages (the page store)
//        ^                               \------> TKpCanvasOutput --> TCanvas
//        |
//   TKpPlayer (replay of a recorded page)
#pragma once

#include "print/canvas_output.h"
#include "print/failures.h"
#include "print/layout.h"
#include "print/piped_job.h"
#include "print/recorder.h"
#include "print/run_state.h"
#include <vantrel/pages/pages.h>
#include <vantrel/print/print_object.h>

#include <memory>

namespace vantrel {

class TKpPrintRun {
public:
    TKpPrintRun(TKpPrintObject& prn, TPlatform& platform)
        : Failures(platform), Recorder(prn, State, Pages, Canvas),
          Layout(prn, State, Failures, Recorder, Canvas) {
        Canvas.SetLayout(&Layout);
    }
    TKpPrintRun(const TKpPrintRun&) = delete;
    TKpPrintRun& operator=(const TKpPrintRun&) = delete;

    TRunState State;
    // Every message box of the run goes this way; it outlives the pages and the engine that report to it.
    TKpFailureRoute Failures;
    // The run's pages, from Start to the end of Quit or Abort.
    std::unique_ptr<TKpPages> Pages;
    TKpCanvasOutput Canvas;
    TKpRecorder Recorder;
    TKpLayout Layout;

    std::unique_ptr<TKpPreviewWindow> PreviewForm;
    std::unique_ptr<TKpPreviewWindow> RetiredPreview; // ended while shown; freed when its loop returns
    std::unique_ptr<TKpProgressWindow> ProgressBar;
    // Printing while recording (piped_job.h); after Pages, so it ends before the pages go.
    std::unique_ptr<TKpPipedJob> Piped;
    // The caller's canvas the next Start draws on.
    TCanvas* ImageCanvas = nullptr;
    // The printer's paper as Start found it, given back when the run ends.
    int OrigPaperSize = 0;
    int OrigPaperOrient = 0;
    // Counts the runs started, so code that a handler's Quit, Abort or Start outlived can tell.
    unsigned RunSerial = 0;
};

inline TRunState& TKpPrintObject::State() {
    return run_->State;
}
inline const TRunState& TKpPrintObject::State() const {
    return run_->State;
}
inline TKpLayout& TKpPrintObject::Layout() {
    return run_->Layout;
}
inline const TKpLayout& TKpPrintObject::Layout() const {
    return run_->Layout;
}

} // namespace vantrel
