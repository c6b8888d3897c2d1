// SPDX-License-Identifier: MIT
// Print jobs: PrintFromPreview sends a page range to the printer as one job, SetPrintOptions asks the
// print dialog for that range, PrintAllPagesOn replays the whole report on a printer of the caller's.
// Each page is drawn by the player (PrintPage).
#include "print/arith.h"
#include "print/piped_job.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

namespace vantrel {

namespace {

// The reasons a print job could not start or end, naming the printer and, when it gave one, its cause.
std::string JobStartFailed(const TPrinter& printer) {
    const QString reason = printer.LastError();
    return (reason.isEmpty() ? QCoreApplication::translate("vantrel::PrintObject",
                                                           "The print job on \"%1\" could not be started")
                                   .arg(printer.Name())
                             : QCoreApplication::translate("vantrel::PrintObject",
                                                           "The print job on \"%1\" could not be started: %2")
                                   .arg(printer.Name(), reason))
        .toStdString();
}
std::string JobEndFailed(const TPrinter& printer) {
    const QString reason = printer.LastError();
    return (reason.isEmpty()
                ? QCoreApplication::translate("vantrel::PrintObject",
                                              "The print job on \"%1\" could not be finished")
                      .arg(printer.Name())
                : QCoreApplication::translate("vantrel::PrintObject",
                                              "The print job on \"%1\" could not be finished: %2")
                      .arg(printer.Name(), reason))
        .toStdString();
}

// Banker's rounding, as the progress bar's percentage is rounded; independent of the FPU rounding mode.
int RoundHalfEven(long double value) {
    long double whole = std::floor(value);
    const long double fraction = value - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
    return int(whole);
}

// The run's tagged output asked of the printer for one job; the printer's own setting comes back after
// it. A run that asked for none leaves the printer as it is, so its files are what they always were.
class TTaggedJob {
public:
    TTaggedJob(TPrinter& printer, const TKpPrintObject& prn)
        : printer_(printer), saved_(printer.TaggedOutput()) {
        if (!prn.PdfTagged && !prn.PdfUa) return;
        if (!printer_.SetTaggedOutput({true, prn.PdfUa, prn.PdfLanguage}))
            throw std::runtime_error(
                QCoreApplication::translate("vantrel::PrintObject",
                                            "PdfLanguage: \"%1\" is not a language tag such as es-ES")
                    .arg(prn.PdfLanguage.left(40))
                    .toStdString());
        set_ = true;
    }
    ~TTaggedJob() {
        if (set_) printer_.SetTaggedOutput(saved_);
    }
    TTaggedJob(const TTaggedJob&) = delete;
    TTaggedJob& operator=(const TTaggedJob&) = delete;

private:
    TPrinter& printer_;
    TTaggedOutput saved_;
    bool set_ = false;
};

} // namespace

bool SetPrintOptions(TKpPages& pages, TKpPrintObject& prn) {
    TPrintDialogRequest request;
    request.Title = prn.Title;
    request.MinPage = 1;
    request.FromPage = 1;
    request.ToPage = prn.PageCount;
    request.MaxPage = prn.PageCount;
    if (!prn.Platform().ExecutePrintDialog(request)) return false;

    // Only the two numbers are read, not whether the user chose all pages or a range.
    pages.FromPage = request.FromPage;
    pages.ToPage = request.ToPage;

    // The print follows the orientation chosen in the dialog; the paper always comes back to the run's.
    if (prn.PaperSize >= PaperSizeCount)
        throw std::out_of_range("SetPrintOptions: the paper size is not one of the table's");
    TPrinter& printer = prn.Platform().Printer();
    TDevMode mode = printer.GetDevMode();
    prn.Orientation = mode.Orientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;
    mode.PaperSize = std::int16_t(PaperSizeTable[prn.PaperSize].Code);
    mode.Fields |= DM_PAPERSIZE;
    printer.SetDevMode(mode);
    return true;
}

void TKpPrintObject::PrintFromPreview() {
    // One job at a time: a printing event's handler that prints again is ignored, as NewPage is.
    if (State().OnCallerCanvas() || State().PrintJob) return;
    if (!run_->Pages)
        throw std::logic_error("PrintFromPreview: no run is active, so there are no pages to print");

    AutomaticPaging = false;
    WritePrinterSpecs(false);
    if (ShowPrintDialog && !SetPrintOptions(*run_->Pages, *this)) return;

    const int fromPage = run_->Pages->FromPage;
    const int toPage = run_->Pages->ToPage;
    if (toPage >= fromPage && (fromPage < 1 || toPage > run_->Pages->Count()))
        throw std::out_of_range("PrintFromPreview: pages " + std::to_string(fromPage) + " to " +
                                std::to_string(toPage) + " are not all in the report of " +
                                std::to_string(run_->Pages->Count()) + " pages");

    State().Target = TRunTarget::Printer;

    const long long pagesInRange = (long long)toPage + 1 - fromPage;
    const float step = pagesInRange > 0 ? float(ext::Quotient(100.0L, pagesInRange)) : 0.0f;
    float done = 0.0f;

    // The printing window is this job's own; only it is closed at the end.
    const bool ownWindow = ShowProgress;
    if (ownWindow) {
        run_->ProgressBar = platform_.CreateProgressWindow();
        // Set before the window can be clicked, so its Cancel always reaches this job.
        ActivePrintObject = this;
        run_->ProgressBar->SetCancelVisible(true);
        State().CancelStopsJob = true;
        run_->ProgressBar->SetDisplayText(KpString(1012));
        run_->ProgressBar->PlaceOverMainWindow();
        run_->ProgressBar->Show();
        run_->ProgressBar->UpdateBar(0);
    }
    // An event handler may close the window (Abort) while the job runs, so it is looked up at each use.
    const auto setBar = [&](int position) {
        if (ownWindow && run_->ProgressBar) run_->ProgressBar->UpdateBar(position);
    };

    State().PrintJob = true;
    TCanvas* const previewCanvas = TheCanvas;
    TPrinter& printer = platform_.Printer();
    // A cancel stops this job, not the run: a preview still open goes on drawing its pages (unless a
    // handler ended the run meanwhile).
    const bool runWasGoing = State().Going;
    // A handler that ends the run while it prints frees the preview whose canvas this was.
    const unsigned printedRun = run_->RunSerial;

    const auto endPrinting = [&] {
        const bool sameRun = State().Open() && run_->RunSerial == printedRun;
        if (runWasGoing && sameRun) State().Going = true;
        State().Target = TRunTarget::PreviewPage;
        if (sameRun)
            TheCanvas = previewCanvas;
        else if (!State().Open())
            TheCanvas = nullptr;
        else if (run_->PreviewForm)
            TheCanvas = &run_->PreviewForm->GetCurrentPage(); // a run a handler began: its own page
        if (ownWindow) CloseProgressBar();
        State().PrintJob = false;
    };

    bool stopped = false; // by a cancel confirmed in the printing window
    try {
        if (BeforePrint) BeforePrint(this);

        printer.Title = Title;
        const TTaggedJob tagged(printer, *this);
        if (!printer.BeginDoc()) {
            throw std::runtime_error(JobStartFailed(printer));
        }
        TheCanvas = &printer.Canvas();
        Layout().CalculateMeasurements();

        if (OnFirstPage) OnFirstPage(this);

        for (int i = fromPage; i <= toPage; ++i) {
            // The sheet for the next page is started only when that page comes, so a cancelled job
            // does not end on a blank sheet.
            if (i > fromPage) {
                printer.NewPage();
                Layout().SetTopOfPage();
            }
            const TKpPageList* page = run_->Pages ? run_->Pages->Get(i) : nullptr;
            if (!page) throw std::logic_error("PrintFromPreview: the report was ended while it was printing");
            PrintPage(*page, i);

            done = float(ext::Sum(done, step));
            setBar(RoundHalfEven(done));
            platform_.ProcessMessages();
            if (!State().Going) {
                stopped = true;
                break;
            }
        }

        if (OnLastPage) OnLastPage(this);
        setBar(100);
        if (stopped && printer.Printing() && !printer.OutputFileFor(Title).isEmpty()) {
            // A stopped job into a file is abandoned, so the file keeps what it held: unlike paper, a
            // part of a report in its place would pass for the whole.
            printer.Abort();
        } else {
            // A handler may have ended the job already (Abort); the pages sent so far are printed
            // either way.
            if (printer.Printing() && !printer.EndDoc()) {
                throw std::runtime_error(JobEndFailed(printer));
            }
            if (AfterPrint) AfterPrint(this);
        }
    } catch (...) {
        // The job is abandoned, not left open, and the preview gets its canvas back.
        if (printer.Printing()) printer.Abort();
        endPrinting();
        throw;
    }
    endPrinting();
}

bool TKpPrintObject::PrintAllPagesOn(TPrinter& printer, const std::function<bool(int)>& afterPage) {
    if (State().OnCallerCanvas() || State().PrintJob) return false;
    if (!run_->Pages)
        throw std::logic_error("PrintAllPagesOn: no run is active, so there are no pages to print");

    // As PrintFromPreview: replayed on a printer, the pages take the printer's metrics and gutters.
    AutomaticPaging = false;
    State().Target = TRunTarget::Printer;
    State().PrintJob = true;
    TCanvas* const previewCanvas = TheCanvas;
    const unsigned printedRun = run_->RunSerial;
    const auto endPrinting = [&] {
        State().Target = TRunTarget::PreviewPage;
        if (State().Open() && run_->RunSerial == printedRun)
            TheCanvas = previewCanvas;
        else if (!State().Open())
            TheCanvas = nullptr;
        State().PrintJob = false;
    };

    bool complete = true;
    try {
        printer.Title = Title;
        const TTaggedJob tagged(printer, *this);
        if (!printer.BeginDoc()) {
            throw std::runtime_error(JobStartFailed(printer));
        }
        TheCanvas = &printer.Canvas();
        Layout().CalculateMeasurements();
        const int count = run_->Pages->Count();
        for (int i = 1; i <= count; ++i) {
            if (i > 1) {
                printer.NewPage();
                Layout().SetTopOfPage();
            }
            const TKpPageList* page = run_->Pages ? run_->Pages->Get(i) : nullptr;
            if (!page) throw std::logic_error("PrintAllPagesOn: the report was ended while it was printing");
            PrintPage(*page, i);
            if (afterPage && !afterPage(i)) {
                complete = false;
                break;
            }
        }
        if (!complete) {
            printer.Abort();
        } else if (!printer.EndDoc()) {
            throw std::runtime_error(JobEndFailed(printer));
        }
    } catch (...) {
        if (printer.Printing()) printer.Abort();
        endPrinting();
        throw;
    }
    endPrinting();
    return complete;
}

} // namespace vantrel

namespace vantrel {

// What the job was begun with, to tell at Quit whether the caller changed it since.
struct TKpPipedJob::TJobSettings {
    QString Title;
    bool PdfTagged = false, PdfUa = false;
    QString PdfLanguage;
    TPrinterOrientation Orientation = poPortrait;
    PaperSizes PaperSize = PAPER_LETTER;
    std::unique_ptr<TTaggedJob> Tagged;
};

namespace {
// Nothing is shown, asked or run around the printing of prn's pages: they can go to the printer as they come.
bool PrintsUnattended(const TKpPrintObject& prn) {
    return !prn.Preview && !prn.ShowPrintDialog && !prn.ShowProgress && !prn.BeforePrint &&
           !prn.OnFirstPage && !prn.OnLastPage && !prn.AfterPrint;
}
} // namespace

bool TKpPipedJob::Qualifies(const TKpPrintObject& prn, TPlatform& platform) {
    if (!prn.PrintWhileRecording || prn.PreviewHost || !PrintsUnattended(prn)) return false;
    // One core would only take turns at both halves.
    if (std::thread::hardware_concurrency() < 2) return false;
    TPrinter& printer = platform.Printer();
    return !printer.Printing() && printer.Canvas().CanLeaveRoom();
}

bool TKpPipedJob::StillQualifies(const TKpPrintObject& prn) const {
    return PrintsUnattended(prn) && prn.Title == settings_->Title && prn.PdfTagged == settings_->PdfTagged &&
           prn.PdfUa == settings_->PdfUa && prn.PdfLanguage == settings_->PdfLanguage &&
           prn.Orientation == settings_->Orientation && prn.PaperSize == settings_->PaperSize;
}

TKpPipedJob::TKpPipedJob(TPlatform& platform, TKpPages& pages)
    : platform_(platform), pages_(pages), printing_(&platform), settings_(std::make_unique<TJobSettings>()) {}

std::unique_ptr<TKpPipedJob> TKpPipedJob::Begin(TKpPrintObject& prn, TPlatform& platform, TKpPages& pages) {
    std::unique_ptr<TKpPipedJob> job(new TKpPipedJob(platform, pages));
    TKpPrintObject& p = job->printing_;
    // The run's settings as printing reads them (Quit prints in inches, without paging).
    p.Title = prn.Title;
    p.Orientation = prn.Orientation;
    p.PaperSize = prn.PaperSize;
    p.PaperWidthInches = prn.PaperWidthInches;
    p.PaperHeightInches = prn.PaperHeightInches;
    p.PrintPageNumbers = prn.PrintPageNumbers;
    p.Transparent = prn.Transparent;
    p.PdfTagged = prn.PdfTagged;
    p.PdfUa = prn.PdfUa;
    p.PdfLanguage = prn.PdfLanguage;
    p.PageTotalSeparator = prn.PageTotalSeparator;
    p.Measurement = mtInches;
    p.AutomaticPaging = false;
    p.ShowProgress = false;
    p.ShowPrintDialog = false;
    // What the printing thread meets is told later by the caller's thread.
    p.SetErrorHandler([failures = &job->failures_](const QString& text) { failures->push_back(text); });
    job->settings_->Title = prn.Title;
    job->settings_->PdfTagged = prn.PdfTagged;
    job->settings_->PdfUa = prn.PdfUa;
    job->settings_->PdfLanguage = prn.PdfLanguage;
    // A job prints on one sheet, set from the run's when it begins.
    job->settings_->Orientation = prn.Orientation;
    job->settings_->PaperSize = prn.PaperSize;

    // The job begins here, on the caller's thread, so the printer is set up before recording and
    // printing share it.
    TPrinter& printer = platform.Printer();
    try {
        printer.Title = prn.Title;
        job->settings_->Tagged = std::make_unique<TTaggedJob>(printer, p);
    } catch (...) {
        return nullptr; // a bad language tag: Quit tells it as it always did
    }
    if (!printer.BeginDoc()) {
        job->settings_->Tagged.reset();
        return nullptr;
    }
    job->begun_ = true;
    TRunState& state = p.State();
    state.Stage = TRunStage::Presenting;
    state.Target = TRunTarget::Printer;
    state.Going = true;
    state.PrintJob = true;
    p.Layout().CopyStateFrom(prn.Layout());
    p.TheCanvas = &printer.Canvas();
    p.Layout().CalculateMeasurements();
    job->thread_ = std::thread([j = job.get()] { j->PrintPages(); });
    return job;
}

void TKpPipedJob::PrintPages() {
    TPrinter& printer = platform_.Printer();
    try {
        for (int i = 1;; ++i) {
            const TKpPageList* page = pages_.WaitForPage(i);
            if (!page || stop_.load(std::memory_order_relaxed)) return;
            if (i > 1) {
                printer.NewPage();
                printing_.Layout().SetTopOfPage();
            }
            PlayPageTotalLater(printing_.Layout(), printing_.run_->Failures, *page, i, totals_);
        }
    } catch (...) {
        error_ = std::current_exception();
    }
}

void TKpPipedJob::Stop() {
    stop_ = true;
    pages_.EndRecording(); // wakes the thread if it waits for a page
    if (thread_.joinable()) thread_.join();
    if (begun_ && platform_.Printer().Printing()) platform_.Printer().Abort();
    begun_ = false;
    settings_->Tagged.reset();
}

TKpPipedJob::~TKpPipedJob() {
    Stop();
}

void TKpPipedJob::Finish(const TKpPrintObject& prn, const std::function<void(const QString&)>& report) {
    pages_.EndRecording();
    if (thread_.joinable()) thread_.join();
    TPrinter& printer = platform_.Printer();
    const auto tell = [&] {
        for (const QString& text : failures_)
            report(text);
        failures_.clear();
    };
    if (error_) {
        Stop();
        tell();
        std::rethrow_exception(error_);
    }
    // The totals, now that the count is known, where their pages left room for them.
    totals_.Count = prn.PageCount;
    totals_.Separator = prn.PageTotalSeparator;
    if (printer.Printing() && printing_.TheCanvas)
        DrawPageTotals(printing_.Layout(), printing_.run_->Failures, *printing_.TheCanvas, totals_);
    totals_ = {};
    // A page handler may have ended the job meanwhile; the pages sent are printed either way.
    const bool ended = !printer.Printing() || printer.EndDoc();
    begun_ = false;
    settings_->Tagged.reset();
    tell();
    if (!ended) throw std::runtime_error(JobEndFailed(printer));
}

} // namespace vantrel
