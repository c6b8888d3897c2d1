// SPDX-License-Identifier: MIT
// The print run: construction, Start, NewPage, Quit, Abort, cancelling and the progress hooks.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace vantrel {

thread_local TKpPrintObject* ActivePrintObject = nullptr;

QString KpString(int id) {
    switch (id) {
    case 1001:
        return QCoreApplication::translate("vantrel::PrintObject", "Print Preview");
    case 1002:
        return QCoreApplication::translate("vantrel::PrintObject", "Cancel");
    case 1003:
        return QCoreApplication::translate("vantrel::PrintObject", "&Close");
    case 1004:
        return QCoreApplication::translate("vantrel::PrintObject", "close preview");
    case 1005:
        return QCoreApplication::translate("vantrel::PrintObject", "&Print");
    case 1006:
        return QCoreApplication::translate("vantrel::PrintObject", "print document");
    case 1007:
        return QCoreApplication::translate("vantrel::PrintObject", "ZOOM");
    case 1008:
        return QCoreApplication::translate("vantrel::PrintObject", "first page");
    case 1009:
        return QCoreApplication::translate("vantrel::PrintObject", "previous page");
    case 1010:
        return QCoreApplication::translate("vantrel::PrintObject", "next page");
    case 1011:
        return QCoreApplication::translate("vantrel::PrintObject", "last page");
    case 1012:
        return QCoreApplication::translate("vantrel::PrintObject", "Printing Report.......");
    case 1013:
        return QCoreApplication::translate("vantrel::PrintObject", "Preparing Report.......");
    default:
        return {};
    }
}

namespace {
// Runs one step of Quit; a failure inside it is reported with the step's own text, and the cause it
// carries (a printer's reason: the file and the system's error), and Quit goes on.
template <class Step> void Guarded(TKpFailureRoute& failures, const QString& message, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        failures.Report(message, QString::fromUtf8(e.what()));
    } catch (...) {
        failures.Report(message);
    }
}
} // namespace

TKpPrintObject::TKpPrintObject(TPlatform* platform)
    : platform_(platform ? *platform : CurrentPlatform()),
      run_(std::make_unique<TKpPrintRun>(*this, platform_)) {}

TKpPrintObject::~TKpPrintObject() {
    OnNewPage = nullptr;
    AfterNewPage = nullptr;
    OnLastPage = nullptr;
    OnFirstPage = nullptr;
    BeforePrint = nullptr;
    AfterPrint = nullptr;
    OnCancel = nullptr;
    if (ActivePrintObject == this) ActivePrintObject = nullptr;
}

void TKpPrintObject::Start() {
    // A run still open is ended first, so its store and windows are not left behind.
    if (State().Open()) Abort();
    run_->Failures.ClearLastError();

    // The run records its pages, or draws them straight onto the caller's canvas.
    TRunState& state = State();
    const bool direct = run_->ImageCanvas != nullptr;
    state.Stage = direct ? TRunStage::Direct : TRunStage::Recording;
    state.Target = direct ? TRunTarget::CallerCanvas : TRunTarget::PreviewPage;
    state.Going = true;
    ++run_->RunSerial;
    // The property can hold any value of its type; one with no row in the paper table is taken as
    // Letter, its default, so the run has a sheet to lay out on and a code to give the printer.
    if (PaperSize >= PaperSizeCount) PaperSize = PAPER_LETTER;

    if (!direct) {
        run_->PreviewForm =
            PreviewHost ? PreviewHost->CreatePreviewWindow() : platform_.CreatePreviewWindow();
        run_->PreviewForm->SetCaptions({KpString(1001), KpString(1003), KpString(1004), KpString(1005),
                                        KpString(1006), KpString(1007), KpString(1008), KpString(1009),
                                        KpString(1010), KpString(1011)});
    }

    ReadPrinterSpecs(true);
    WritePrinterSpecs(false);

    const TPaperSizeRow& paper = PaperSizeTable[PaperSize];
    PaperWidthInches = paper.Width;
    PaperHeightInches = paper.Height;
    if (run_->PreviewForm) run_->PreviewForm->SetPaperInches(PaperWidthInches, PaperHeightInches);

    SetPreviewMode(!direct);

    if (!direct) {
        run_->Pages = std::make_unique<TKpPages>(&run_->Failures);
        run_->Recorder.NewPage();
        run_->Pages->FromPage = 1;
        run_->Pages->ToPage = 1;
    }
    PageCount = 1;
    Layout().ResetScale();

    if (!direct && ShowProgress) {
        run_->ProgressBar = platform_.CreateProgressWindow();
        run_->ProgressBar->SetPanelColor(ProgressFormColor);
        run_->ProgressBar->SetTextColor(ProgressTextColor);
        run_->ProgressBar->SetCancelVisible(ShowCancelBtn);
        ActivePrintObject = this;
        run_->ProgressBar->SetDisplayText(KpString(1013));
        run_->ProgressBar->SetCancelCaption(KpString(1002));
        run_->ProgressBar->SetMax(ProgressBarMax);
        run_->ProgressBar->Show();
        run_->ProgressBar->UpdateBar(0);
    }

    state.CancelStopsJob = false;

    if (direct) {
        TheCanvas = run_->ImageCanvas;
    } else {
        run_->PreviewForm->SetOrient(Orientation);
        run_->PreviewForm->SetPreviewPrn(this);
        SetPrnPrinter(&run_->PreviewForm->GetCurrentPage());
    }

    Layout().BeginRun();

    SetAutoPaging(AutomaticPaging);
    SetOrientation(Orientation);
    SetPaperSize(PaperSize);

    // A run that will only print prints its pages as they are finished.
    if (!direct && run_->Pages && TKpPipedJob::Qualifies(*this, platform_))
        run_->Piped = TKpPipedJob::Begin(*this, platform_, *run_->Pages);
}

void TKpPrintObject::NewPage() {
    if (State().OnCallerCanvas() || !State().Going) return;
    // Output of the page handlers may want a new page of its own (a row of columns near the bottom);
    // nested calls are ignored so that cannot recurse without end.
    if (State().InNewPage) return;
    State().InNewPage = true;
    struct Done {
        TKpPrintRun& run;
        ~Done() { run.State.InNewPage = false; }
    } done{*run_};

    SaveCurrentFont();
    WriteHeader();
    WriteFooter();
    WritePageNumber();

    // Output of the handlers never pages by itself.
    bool paging = AutomaticPaging;
    SetAutoPaging(false);
    DoNewPage();
    SetAutoPaging(paging);

    // A recorded run goes on on its store's next page; a print job on the printer's next sheet.
    if (Layout().NextPage()) {
        ++PageCount;
        Layout().PlaceAboveDetailArea();
    } else if (!State().OnPreviewPage()) {
        platform_.Printer().NewPage();
        Layout().PlaceAboveDetailArea();
    }

    paging = AutomaticPaging;
    SetAutoPaging(false);
    DoAfterNewPage();
    SetAutoPaging(paging);

    SetTopOfPage();
    RestoreCurrentFont();
}

void TKpPrintObject::CloseProgressBar() {
    if (run_->ProgressBar) {
        run_->ProgressBar->Close();
        run_->ProgressBar.reset();
    }
    if (ActivePrintObject == this) ActivePrintObject = nullptr;
}

bool TKpPrintObject::Quit() {
    // A handler that Quit itself fires (OnNewPage, the printing events) may call Quit again; the
    // outer call ends the run, and a nested one would show or print it once more without end.
    if (!State().Open() || State().InQuit) return false;
    State().InQuit = true;
    struct Done {
        TKpPrintRun& run;
        ~Done() { run.State.InQuit = false; }
    } done{*run_};
    if (State().OnCallerCanvas()) {
        Layout().CloseStructure();
        State().Stage = TRunStage::Idle;
        run_->ImageCanvas = nullptr;
        State().Going = false;
        // The printer's own settings come back here too, as they do after a recorded run.
        WritePrinterSpecs(true);
        TheCanvas = nullptr;
        return LastError().isEmpty();
    }

    // A run shown in place (TKpPreviewHost) stayed open after the Quit that showed it, as it is while a
    // preview window is up; this Quit ends it.
    const bool shownInPlace = !State().Recording() && run_->PreviewForm && run_->PreviewForm->ShowsInPlace();
    if (State().Going && !shownInPlace) {
        Guarded(run_->Failures,
                QCoreApplication::translate("vantrel::PrintObject", "Error in completing last page."), [&] {
                    // A table still open ends with the report's text, before the last page's furniture.
                    Layout().CloseStructure();
                    WriteHeader();
                    WriteFooter();
                    WritePageNumber();
                    DoNewPage();
                });
        // The pages are complete: from here they are shown or printed, and nothing more is recorded. A
        // handler above may have ended the run already, or begun another one.
        if (State().Recording()) State().Stage = TRunStage::Presenting;
        Guarded(run_->Failures,
                QCoreApplication::translate("vantrel::PrintObject", "Error preparing final report."), [&] {
                    // The run's window is closed even when ShowProgress was cleared after Start made it; it
                    // would otherwise stay up with no run behind it.
                    CloseProgressBar();
                    if (run_->Pages) {
                        run_->Pages->FromPage = 1;
                        run_->Pages->ToPage = run_->Pages->Count();
                    }
                });
        const bool paging = AutomaticPaging;
        const MeasureType unit = Measurement;
        AutomaticPaging = false;
        Measurement = mtInches;
        Guarded(run_->Failures,
                QCoreApplication::translate("vantrel::PrintObject", "Error showing/printing final report."),
                [&] {
                    if (run_->Piped && run_->Piped->StillQualifies(*this)) {
                        run_->Piped->Finish(*this, [&](const QString& text) { run_->Failures.Report(text); });
                        return;
                    }
                    // Asked for something printing while recording cannot give: printed again, as
                    // any run.
                    run_->Piped.reset();
                    if (Preview)
                        ShowPreview();
                    else
                        PrintFromPreview();
                });
        Measurement = unit;
        AutomaticPaging = paging;
        // The preview in the caller's window goes on showing the pages: they stay until the run ends.
        if (State().Open() && run_->PreviewForm && run_->PreviewForm->ShowsInPlace())
            return LastError().isEmpty();
    } else {
        CloseProgressBar();
    }

    // A cancelled run's job is abandoned before its pages go.
    run_->Piped.reset();
    Guarded(run_->Failures,
            QCoreApplication::translate("vantrel::PrintObject", "Error cleaning up report pages."), [&] {
                ClearLayoutInformation();
                run_->Pages.reset();
            });
    run_->Pages.reset();
    State().Stage = TRunStage::Idle;
    State().Going = false;
    WritePrinterSpecs(true);

    // The preview window is done with, shown or not; nothing draws until the next Start.
    ReleasePreviewWindow();
    TheCanvas = nullptr;
    if (ActivePrintObject == this && !run_->ProgressBar) ActivePrintObject = nullptr;
    return LastError().isEmpty();
}

QString TKpPrintObject::LastError() const {
    return run_->Failures.LastError();
}

void TKpPrintObject::SetErrorHandler(std::function<void(const QString&)> handler) {
    run_->Failures.Handler = std::move(handler);
}

void TKpPrintObject::ReportFailure(const QString& text) {
    run_->Failures.Report(text);
}

void TKpPrintObject::Abort() {
    if (!State().Open()) return;
    if (State().OnCallerCanvas()) {
        // The object no longer reads as drawing on a caller's canvas, nor on the preview.
        State().Stage = TRunStage::Idle;
        State().Target = TRunTarget::Printer;
        run_->ImageCanvas = nullptr;
        State().Going = false;
        WritePrinterSpecs(true);
        TheCanvas = nullptr;
        return;
    }

    run_->Piped.reset();
    ClearLayoutInformation();
    State().Stage = TRunStage::Idle;
    if (State().OnPreviewPage()) {
        if (run_->PreviewForm) run_->PreviewForm->Abort();
        PageCount = 0;
    } else if (platform_.Printer().Printing()) {
        platform_.Printer().EndDoc();
    }
    if (run_->ProgressBar) CloseProgressBar();
    run_->Pages.reset();
    State().Going = false;
    WritePrinterSpecs(true);
    ReleasePreviewWindow();
    TheCanvas = nullptr;
}

void TKpPrintObject::ReleasePreviewWindow() {
    // A handler running inside the shown window may end the run; the window must outlive its own
    // modal loop, so it is only retired here and freed once that loop has returned.
    if (State().PreviewShowing)
        run_->RetiredPreview = std::move(run_->PreviewForm);
    else
        run_->PreviewForm.reset();
}

void TKpPrintObject::ClearLayoutInformation() {
    Layout().ClearLayoutInformation();
}

void TKpPrintObject::OnCancelPrint() {
    if (run_->ProgressBar) run_->ProgressBar->Hide();
    if (platform_.Confirm(QCoreApplication::translate("vantrel::PrintObject", "Abort printing?"))) {
        State().Going = false;
        if (!State().CancelStopsJob && OnCancel) OnCancel(this);
    }
    if (run_->ProgressBar) run_->ProgressBar->Show();
}

void TKpPrintObject::UpdateBar(int x) {
    if (!State().OnCallerCanvas() && State().Going && ShowProgress && run_->ProgressBar)
        run_->ProgressBar->UpdateBar(x);
}

void TKpPrintObject::IncBar(int x) {
    if (!State().OnCallerCanvas() && State().Going && ShowProgress && run_->ProgressBar)
        run_->ProgressBar->IncBar(x);
}

void TKpPrintObject::Increment() {
    IncBar(ProgressBarInc);
}

void TKpPrintObject::SetProgressMax(int max) {
    if (max < 0 || max > 65535)
        throw std::out_of_range("SetProgressMax: " + std::to_string(max) + " is outside 0..65535");
    ProgressBarMax = Word(max);
    if (run_->ProgressBar) run_->ProgressBar->SetMax(max);
}

void TKpPrintObject::SetOrientation(TPrinterOrientation orient) {
    Orientation = orient;
}

void TKpPrintObject::SetPaperSize(PaperSizes size) {
    PaperSize = size;
}

void TKpPrintObject::SetPrnPrinter(TCanvas* current) {
    TheCanvas = current;
}

void TKpPrintObject::SetScale(float scaleFactor) {
    // Every pixel measure is divided by the scale, so only a positive finite factor makes sense.
    if (!(scaleFactor > 0.0f) || !std::isfinite(scaleFactor))
        throw std::invalid_argument("SetScale: the scale must be a positive number");
    Layout().SetScale(scaleFactor);
}

int TKpPrintObject::CurrentPageNumber() {
    if (State().OnPreviewPage()) return run_->PreviewForm ? run_->PreviewForm->GetPageNumber() : 0;
    return platform_.Printer().PageNumber();
}

int TKpPrintObject::GetPageNumber() {
    if (State().OnCallerCanvas() || !State().Going) return -1;
    return CurrentPageNumber();
}

void TKpPrintObject::DoNewPage() {
    if (OnNewPage) OnNewPage(this);
}

void TKpPrintObject::DoAfterNewPage() {
    if (AfterNewPage) AfterNewPage(this);
}

void TKpPrintObject::SetPreviewMode(bool value) {
    if (!State().Going) return;
    if (value && run_->PreviewForm) TheCanvas = &run_->PreviewForm->GetCurrentPage();
    if (value)
        State().Target = TRunTarget::PreviewPage;
    else if (State().OnPreviewPage())
        State().Target = TRunTarget::Printer;
}

void TKpPrintObject::ShowPreview() {
    if (!State().OnPreviewPage() || !run_->PreviewForm || State().PreviewShowing) return;
    TKpPreviewWindow& window = *run_->PreviewForm;
    // The platform's stand-in shows nothing (no preview window linked, or no desktop): the caller asked
    // to see the report and must hear that it was not shown.
    if (!window.ShowsPages()) {
        run_->Failures.Report(QCoreApplication::translate(
            "vantrel::PrintObject",
            "The report was not shown: there is no preview window (link the preview library, and run on a "
            "desktop)."));
        return;
    }
    window.SetStartPercent(StartPercent);
    State().PreviewShowing = true;
    struct Shown {
        TKpPrintObject& prn;
        ~Shown() {
            prn.State().PreviewShowing = false;
            prn.run_->RetiredPreview.reset();
        }
    } shown{*this};
    window.ShowModal();
}

} // namespace vantrel
