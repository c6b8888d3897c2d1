// SPDX-License-Identifier: MIT
// Replay and printing: PrintPage turns a recorded page back into drawing on TheCanvas, PrintFromPreview
// sends a page range to the printer as one job, SetPrintOptions asks the print dialog for that range,
// PrintAllPagesOn replays the whole report on a printer of the caller's.
#include <vantrel/print/page_number_format.h>
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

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

// What a failing command does to the replay of its page.
enum class TOnFailure {
    Show,   // its message is shown and replay goes on with the next position
    PassOn, // the page's replay ends and the failure reaches the caller
    Ignore, // the kind does nothing at replay, so a malformed one changes nothing either
};

struct TFailurePolicy {
    TOnFailure What;
    const char* Message = nullptr;
};

constexpr TFailurePolicy Shows(const char* message) {
    return {TOnFailure::Show, message};
}

// One row per kind and no default: a kind added to the list without a row does not compile
// (-Werror=switch). The texts are the program's own, capitals and all; they are translated when shown.
constexpr TFailurePolicy FailurePolicy(CommandSet kind) {
    switch (kind) {
    case commLine:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Line Drawing command."));
    case commNewLine:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Next Line command."));
    case commGraphic:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Graphics Drawing routine."));
    case commWritePage:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error writing page number information."));
    case commDetailArea:
        return Shows(
            QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Detail Top/Bottom settings."));
    case commFont:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Changing Font information"));
    case commFooterDim:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Footer Dimensions."));
    case commFooterInf:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Footer Information."));
    case commHeaderDim:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Header Dimensions."));
    case commHeaderInf:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Header Information."));
    case commLineWidth:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Line Width."));
    case commMargins:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Margins."));
    case commOrient:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Page Orientation."));
    case commPageNumber:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Page Number Information."));
    case commTab:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Tab."));
    case commTopOfPage:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Top of Page."));
    case commSetY:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Vertical Position."));
    case commText:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Writing Line of Text."));
    case commColumn:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Creating Column Setting."));
    case commFColor:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Font Color change."));
    case commBColor:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Brush Color change."));
    case commPColor:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Pen Color change."));
    case commMoveTo:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in MoveTo command."));
    case commLineTo:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in LineTo command."));
    case commEllipse:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Ellipse command."));
    case commBrushStyle:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Brush Style."));
    case commFloodFill:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in FloodFill command."));
    case commFillRect:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in FillRect command."));
    case commFrameRect:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in FrameRect command."));
    case commArc:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Arc command."));
    case commPie:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Pie command."));
    case commPolyLine:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in PolyLine command."));
    case commPolygon:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Polygon command."));
    case commPStyle:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error setting pen style."));
    case commPMode:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error setting pen mode."));
    case commAutoPageTrue:
    case commAutoPageFalse:
    case commSaveY:
    case commRestoreY:
        return {TOnFailure::PassOn};
    case commNewPage:
    case commGraphicFile:
    case commSetPrint:
    case commGetPrint:
    case commSizeLetter:
    case commSizeLegal:
    case commMeasure:
        return {TOnFailure::Ignore};
    }
    return {TOnFailure::Ignore}; // a value outside the list of kinds is never acted on
}

// The command as the class its kind requires; the page-number group reads commands the visitor did not
// dispatch, so it checks the class itself.
template <class C> const C& As(const TKpPrintCommand& command) {
    if (typeid(command) != typeid(C)) throw CommandClassError(command.Command());
    return static_cast<const C&>(command);
}

class TPageNumberGroupError : public std::runtime_error {
public:
    TPageNumberGroupError(int page, const char* what)
        : std::runtime_error(
              QCoreApplication::translate("vantrel::PrintObject", "page-number group on page %1: %2")
                  .arg(page)
                  .arg(QCoreApplication::translate("vantrel::PrintObject", what))
                  .toStdString()) {}
};

// Banker's rounding, as the progress bar's percentage is rounded; independent of the FPU rounding mode.
int RoundHalfEven(long double value) {
    long double whole = std::floor(value);
    const long double fraction = value - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
    return int(whole);
}

} // namespace

// Replays one command of a page: one overload per stored kind and no catch-all, so VisitCommand does not
// compile for a kind that has none. Each calls the operation that recorded the command.
class TKpReplay {
public:
    TKpReplay(TKpPrintObject& prn, TKpPageReader& page, int iPage) : prn_(prn), page_(page), iPage_(iPage) {}

    void operator()(KindTag<commLine>, const TKpLine& c) {
        prn_.DrawLine(c.X1(), c.Y1(), c.X2(), c.Y2(), c.LineWidth());
    }
    void operator()(KindTag<commNewLine>, const TKpPrintCommand&) { prn_.NextLine(); }
    void operator()(KindTag<commGraphic>, const TKpGraphic& c) {
        // The command's Height carries the width and its Width the height, as PrintGraphic stored them.
        prn_.PrintGraphic(c.X(), c.Y(), c.Height(), c.Width(), c.BitMap());
    }
    void operator()(KindTag<commWritePage>, const TKpPrintCommand&) { WritePageNumberGroup(); }
    void operator()(KindTag<commDetailArea>, const TKpDetail& c) { prn_.SetDetailTopBottom(c.X(), c.Y()); }
    void operator()(KindTag<commFont>, const TKpFont& c) { prn_.SetFontInfo(c.Font()); }
    void operator()(KindTag<commFooterDim>, const TKpFooterDim& c) {
        prn_.SetFooterDim(c.X1(), c.Y1(), c.X2(), c.Y2(), c.Boxed(), c.LineWidth(), c.Shading());
    }
    void operator()(KindTag<commFooterInf>, const TKpFooterInf& c) {
        prn_.SetFooterInfo(c.Line(), c.yPosition(), c.Text(), c.Alignment(), c.Font());
    }
    void operator()(KindTag<commHeaderDim>, const TKpHeaderDim& c) {
        prn_.SetHeaderDim(c.X1(), c.Y1(), c.X2(), c.Y2(), c.Boxed(), c.LineWidth(), c.Shading());
    }
    void operator()(KindTag<commHeaderInf>, const TKpHeaderInf& c) {
        prn_.SetHeaderInfo(c.Line(), c.yPosition(), c.Text(), c.Alignment(), c.Font());
    }
    void operator()(KindTag<commLineWidth>, const TKpLineWidth& c) { prn_.SetLineWidth(c.LineWidth()); }
    void operator()(KindTag<commMargins>, const TKpMargins& c) {
        prn_.SetMargins(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commOrient>, const TKpOrient& c) { prn_.Orientation = c.Orientation(); }
    void operator()(KindTag<commPageNumber>, const TKpPageNumber& c) {
        prn_.SetPageNumberInfo(c.yPosition(), c.Text(), c.Alignment(), c.IncludeTotal(), c.Font());
    }
    void operator()(KindTag<commTab>, const TKpTab& c) { prn_.SetTab(c.Tab()); }
    void operator()(KindTag<commTopOfPage>, const TKpPrintCommand&) { prn_.SetTopOfPage(); }
    void operator()(KindTag<commSetY>, const TKpSetY& c) { prn_.SetYPosition(c.yPosition()); }
    void operator()(KindTag<commText>, const TKpText& c) {
        // The text is drawn on the brush colour it was recorded with; the canvas keeps its own afterwards.
        // A failing write leaves the recorded colour in place. A centred or right-aligned text is placed
        // by its width on this canvas.
        TCanvas* const canvas = prn_.TheCanvas;
        const TColor saved = canvas ? canvas->Brush.Color : TColor{};
        if (canvas) canvas->Brush.Color = c.BrushColor();
        const QString text = c.Text();
        prn_.WriteLine(prn_.ReplayTextX(c, text), c.Y(), text);
        if (canvas) canvas->Brush.Color = saved;
    }
    void operator()(KindTag<commColumn>, const TKpColumn& c) {
        prn_.CreateColumn(c.Number(), c.XPosition(), c.Length());
    }
    void operator()(KindTag<commAutoPageTrue>, const TKpPrintCommand&) { prn_.SetAutoPaging(true); }
    void operator()(KindTag<commAutoPageFalse>, const TKpPrintCommand&) { prn_.SetAutoPaging(false); }
    void operator()(KindTag<commSaveY>, const TKpPrintCommand&) { prn_.SaveCurrentY(); }
    void operator()(KindTag<commRestoreY>, const TKpPrintCommand&) { prn_.RestoreCurrentY(); }
    void operator()(KindTag<commFColor>, const TKpFColor& c) { prn_.SetFontColor(c.Color()); }
    void operator()(KindTag<commBColor>, const TKpBColor& c) { prn_.SetBrushColor(c.Color()); }
    void operator()(KindTag<commPColor>, const TKpPColor& c) { prn_.SetPenColor(c.Color()); }
    void operator()(KindTag<commMoveTo>, const TKpGraphicPoint& c) { prn_.MoveTo(c.X1(), c.Y1()); }
    void operator()(KindTag<commLineTo>, const TKpGraphicPoint& c) { prn_.LineTo(c.X1(), c.Y1()); }
    void operator()(KindTag<commEllipse>, const TKpEllipse& c) {
        prn_.Ellipse(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commBrushStyle>, const TKpBrushStyle& c) { prn_.SetBrushStyle(c.Style()); }
    void operator()(KindTag<commFloodFill>, const TKpFloodFill& c) {
        prn_.FloodFill(c.X(), c.Y(), c.Color(), c.FillStyle());
    }
    void operator()(KindTag<commFillRect>, const TKpFillRect& c) {
        prn_.FillRect(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commFrameRect>, const TKpFrameRect& c) {
        prn_.FrameRect(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commArc>, const TKpPieArc& c) {
        prn_.Arc(c.X1(), c.Y1(), c.X2(), c.Y2(), c.X3(), c.Y3(), c.X4(), c.Y4());
    }
    void operator()(KindTag<commPie>, const TKpPieArc& c) {
        prn_.Pie(c.X1(), c.Y1(), c.X2(), c.Y2(), c.X3(), c.Y3(), c.X4(), c.Y4());
    }
    void operator()(KindTag<commPolyLine>, const TKpPolygon& c) { prn_.PolyLine(c.Values()); }
    void operator()(KindTag<commPolygon>, const TKpPolygon& c) { prn_.Polygon(c.Values()); }
    // Acted on only inside a page-number group.
    void operator()(KindTag<commMeasure>, const TKpMeasure&) {}
    void operator()(KindTag<commPStyle>, const TKpPStyle& c) { prn_.SetPenStyle(c.Style()); }
    void operator()(KindTag<commPMode>, const TKpPMode& c) { prn_.SetPenMode(c.Mode()); }

private:
    // The commands after commWritePage that wrote the page number while recording: [commTab] commMeasure
    // commSetY commMeasure commText. The recorded text read as the page number did then; the real number
    // and the final page count are written instead. Each command taken here is read off the page before
    // it is applied, so a failure part-way never replays the group's commands a second time; a command
    // only looked at is replayed as usual.
    void WritePageNumberGroup() {
        const TKpPrintCommand* command = page_.Peek();
        const auto take = [&]() -> const TKpPrintCommand& {
            const TKpPrintCommand& taken = *page_.Next();
            command = page_.Peek();
            return taken;
        };
        const auto at = [&](CommandSet kind) { return command && command->Command() == kind; };

        if (at(commTab)) prn_.SetTab(As<TKpTab>(take()).Tab());
        if (at(commMeasure)) SetMeasure(As<TKpMeasure>(take()));
        if (at(commSetY)) prn_.SetYPosition(As<TKpSetY>(take()).yPosition());
        if (at(commMeasure)) SetMeasure(As<TKpMeasure>(take()));
        if (!command)
            throw TPageNumberGroupError(
                iPage_,
                QT_TRANSLATE_NOOP("vantrel::PrintObject", "the page ends before the page-number text"));
        if (!at(commText))
            throw TPageNumberGroupError(
                iPage_,
                QT_TRANSLATE_NOOP("vantrel::PrintObject", "no page-number text where one was recorded"));
        const TKpText& text = As<TKpText>(take());

        const std::optional<QString> number = FormatPageNumber(prn_.PageNumber.Text, iPage_);
        if (!number)
            throw TPageNumberGroupError(
                iPage_,
                QT_TRANSLATE_NOOP("vantrel::PrintObject", "the page-number text cannot be formatted"));
        QString line = *number;
        if (prn_.PageNumber.ShowTotalPages) line += QStringLiteral(" of ") + QString::number(prn_.PageCount);
        // A centred or right-aligned number is placed by the width of the text written now.
        prn_.WriteLine(prn_.ReplayTextX(text, line), text.Y(), line);
    }

    void SetMeasure(const TKpMeasure& c) {
        if (c.Meas() < mtInches || c.Meas() > mtPixels)
            throw TPageNumberGroupError(
                iPage_, QT_TRANSLATE_NOOP("vantrel::PrintObject",
                                          "a recorded unit is not one of inches, millimetres, pixels"));
        prn_.SetMeasure(MeasureType(c.Meas()));
    }

    TKpPrintObject& prn_;
    TKpPageReader& page_;
    int iPage_;
};

void TKpPrintObject::PrintPage(const TKpPageList& page, int iPage) {
    // Replay draws and never records: were it called while recording, the operations would append to the
    // store it is reading.
    const bool recording = DryRun;
    DryRun = false;
    struct TRestore {
        bool& flag;
        bool value;
        ~TRestore() { flag = value; }
    } restoreDryRun{DryRun, recording};

    SetTopOfPage();
    TKpPageReader reader(page);
    while (const TKpPrintCommand* command = reader.Next()) {
        const TFailurePolicy policy = FailurePolicy(command->Command());
        try {
            VisitCommand(*command, TKpReplay(*this, reader, iPage));
        } catch (...) {
            if (policy.What == TOnFailure::PassOn) throw;
            if (policy.What == TOnFailure::Show)
                platform_.ShowMessage(QCoreApplication::translate("vantrel::PrintObject", policy.Message));
        }
    }
}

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
    if (ImagePrinting || IsPrinting) return;
    if (!reportPages_)
        throw std::logic_error("PrintFromPreview: no run is active, so there are no pages to print");

    AutomaticPaging = false;
    WritePrinterSpecs(false);
    if (ShowPrintDialog && !SetPrintOptions(*reportPages_, *this)) return;

    const int fromPage = reportPages_->FromPage;
    const int toPage = reportPages_->ToPage;
    if (toPage >= fromPage && (fromPage < 1 || toPage > reportPages_->Count()))
        throw std::out_of_range("PrintFromPreview: pages " + std::to_string(fromPage) + " to " +
                                std::to_string(toPage) + " are not all in the report of " +
                                std::to_string(reportPages_->Count()) + " pages");

    PreviewMode = false;

    const long long pagesInRange = (long long)toPage + 1 - fromPage;
    const float step = pagesInRange > 0 ? float(100.0L / (long double)pagesInRange) : 0.0f;
    float done = 0.0f;

    // The printing window is this job's own; only it is closed at the end.
    const bool ownWindow = ShowProgress;
    if (ownWindow) {
        ProgressBar = platform_.CreateProgressWindow();
        // Set before the window can be clicked, so its Cancel always reaches this job.
        ActivePrintObject = this;
        ProgressBar->SetCancelVisible(true);
        PrintingInternal = true;
        ProgressBar->SetDisplayText(KpString(1012));
        ProgressBar->PlaceOverMainWindow();
        ProgressBar->Show();
        ProgressBar->UpdateBar(0);
        BarShowing = true;
    }
    // An event handler may close the window (Abort) while the job runs, so it is looked up at each use.
    const auto setBar = [&](int position) {
        if (ownWindow && ProgressBar) ProgressBar->UpdateBar(position);
    };

    IsPrinting = true;
    TCanvas* const previewCanvas = TheCanvas;
    TPrinter& printer = platform_.Printer();
    // A cancel stops this job, not the run: a preview still open goes on drawing its pages (unless a
    // handler ended the run meanwhile).
    const bool runWasGoing = PrintingOK;
    // A handler that ends the run while it prints frees the preview whose canvas this was.
    const unsigned printedRun = RunSerial;

    const auto endPrinting = [&] {
        const bool sameRun = RunOpen && RunSerial == printedRun;
        if (runWasGoing && sameRun) PrintingOK = true;
        PreviewMode = true;
        if (sameRun)
            TheCanvas = previewCanvas;
        else if (!RunOpen)
            TheCanvas = nullptr;
        else if (PreviewForm)
            TheCanvas = &PreviewForm->GetCurrentPage(); // a run a handler began: its own page
        if (ownWindow) CloseProgressBar();
        BarShowing = false;
        ImagePrinting = false;
        IsPrinting = false;
    };

    bool stopped = false; // by a cancel confirmed in the printing window
    try {
        if (BeforePrint) BeforePrint(this);

        printer.Title = Title;
        if (!printer.BeginDoc()) {
            throw std::runtime_error(JobStartFailed(printer));
        }
        TheCanvas = &printer.Canvas();
        CalculateMeasurements();

        if (OnFirstPage) OnFirstPage(this);

        for (int i = fromPage; i <= toPage; ++i) {
            // The sheet for the next page is started only when that page comes, so a cancelled job
            // does not end on a blank sheet.
            if (i > fromPage) {
                printer.NewPage();
                SetTopOfPage();
            }
            const TKpPageList* page = reportPages_ ? reportPages_->Get(i) : nullptr;
            if (!page) throw std::logic_error("PrintFromPreview: the report was ended while it was printing");
            PrintPage(*page, i);

            done = float((long double)done + (long double)step);
            setBar(RoundHalfEven(done));
            platform_.ProcessMessages();
            if (!PrintingOK) {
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
    if (ImagePrinting || IsPrinting) return false;
    if (!reportPages_)
        throw std::logic_error("PrintAllPagesOn: no run is active, so there are no pages to print");

    // As PrintFromPreview: replayed on a printer, the pages take the printer's metrics and gutters.
    AutomaticPaging = false;
    PreviewMode = false;
    IsPrinting = true;
    TCanvas* const previewCanvas = TheCanvas;
    const unsigned printedRun = RunSerial;
    const auto endPrinting = [&] {
        PreviewMode = true;
        if (RunOpen && RunSerial == printedRun)
            TheCanvas = previewCanvas;
        else if (!RunOpen)
            TheCanvas = nullptr;
        IsPrinting = false;
    };

    bool complete = true;
    try {
        printer.Title = Title;
        if (!printer.BeginDoc()) {
            throw std::runtime_error(JobStartFailed(printer));
        }
        TheCanvas = &printer.Canvas();
        CalculateMeasurements();
        const int count = reportPages_->Count();
        for (int i = 1; i <= count; ++i) {
            if (i > 1) {
                printer.NewPage();
                SetTopOfPage();
            }
            const TKpPageList* page = reportPages_ ? reportPages_->Get(i) : nullptr;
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
