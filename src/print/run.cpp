// SPDX-License-Identifier: MIT
// The print run: construction, Start, NewPage, Quit, Abort, cancelling and the progress hooks.
#include "print/arith.h"
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace vantrel {

TKpPrintObject* ActivePrintObject = nullptr;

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
// Runs one step of Quit; a failure inside it is shown with the step's own text and Quit goes on.
template <class Step> void Guarded(TPlatform& platform, const QString& message, Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
        platform.ShowMessage(message);
    } catch (...) {
        platform.ShowMessage(message);
    }
}
} // namespace

TKpPrintObject::TKpPrintObject(TPlatform* platform) : platform_(platform ? *platform : CurrentPlatform()) {}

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
    if (RunOpen) Abort();

    ImagePrinting = ImageCanvas != nullptr;
    PrintingOK = true;
    RunOpen = true;
    ++RunSerial;
    // The property can hold any value of its type; one with no row in the paper table is taken as
    // Letter, its default, so the run has a sheet to lay out on and a code to give the printer.
    if (PaperSize >= PaperSizeCount) PaperSize = PAPER_LETTER;

    if (!ImagePrinting) {
        PreviewForm = PreviewHost ? PreviewHost->CreatePreviewWindow() : platform_.CreatePreviewWindow();
        PreviewForm->SetCaptions({KpString(1001), KpString(1003), KpString(1004), KpString(1005),
                                  KpString(1006), KpString(1007), KpString(1008), KpString(1009),
                                  KpString(1010), KpString(1011)});
    }

    ReadPrinterSpecs(true);
    WritePrinterSpecs(false);

    const TPaperSizeRow& paper = PaperSizeTable[PaperSize];
    PaperWidthInches = paper.Width;
    PaperHeightInches = paper.Height;
    if (PreviewForm) PreviewForm->SetPaperInches(PaperWidthInches, PaperHeightInches);

    SetPreviewMode(!ImagePrinting);

    if (!ImagePrinting) {
        reportPages_ = std::make_unique<TKpPages>();
        reportPages_->NewPage();
        reportPages_->FromPage = 1;
        reportPages_->ToPage = 1;
    }
    DryRun = !ImagePrinting;
    PageCount = 1;
    ScaleByValue = 1.0f;

    if (!ImagePrinting && ShowProgress) {
        ProgressBar = platform_.CreateProgressWindow();
        ProgressBar->SetPanelColor(ProgressFormColor);
        ProgressBar->SetTextColor(ProgressTextColor);
        ProgressBar->SetCancelVisible(ShowCancelBtn);
        ActivePrintObject = this;
        ProgressBar->SetDisplayText(KpString(1013));
        ProgressBar->SetCancelCaption(KpString(1002));
        ProgressBar->SetMax(ProgressBarMax);
        ProgressBar->Show();
        ProgressBar->UpdateBar(0);
        BarShowing = true;
    }

    PrintingInternal = false;

    if (ImagePrinting) {
        TheCanvas = ImageCanvas;
    } else {
        PreviewForm->SetOrient(Orientation);
        PreviewForm->SetPreviewPrn(this);
        SetPrnPrinter(&PreviewForm->GetCurrentPage());
    }

    CalculateMeasurements();

    PageNumber.Text.clear();

    // The printable area, in inches whatever unit the caller has chosen.
    const MeasureType callerUnit = Measurement;
    Measurement = mtInches;
    SetMargins(
        PixelsToInchesVertical(GutterTop), TotalPageHeightInches - PixelsToInchesVertical(GutterBottom),
        PixelsToInchesHorizontal(GutterLeft), TotalPageWidthInches - PixelsToInchesHorizontal(GutterRight));
    Measurement = callerUnit;

    for (TTextLineRecord& line : Header)
        line.Text.clear();
    for (TTextLineRecord& line : Footer)
        line.Text.clear();
    HeaderCoordinates.Boxed = false;
    HeaderCoordinates.Shading = 0;
    FooterCoordinates.Boxed = false;
    FooterCoordinates.Shading = 0;

    CurrentTab = 0;
    LastYPosition = 0;
    LastXPosition = 0;

    SetAutoPaging(AutomaticPaging);
    SetOrientation(Orientation);
    SetPaperSize(PaperSize);
}

void TKpPrintObject::NewPage() {
    if (ImagePrinting || !PrintingOK) return;
    // Output of the page handlers may want a new page of its own (a row of columns near the bottom);
    // nested calls are ignored so that cannot recurse without end.
    if (InNewPage) return;
    InNewPage = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{InNewPage};

    SaveCurrentFont();
    WriteHeader();
    WriteFooter();
    WritePageNumber();

    // Output of the handlers never pages by itself.
    bool paging = AutomaticPaging;
    SetAutoPaging(false);
    DoNewPage();
    SetAutoPaging(paging);

    if (DryRun) {
        if (reportPages_) reportPages_->NewPage();
        ++PageCount;
        LastYPosition = DetailTop - GetLineHeightInches();
        LastXPosition = PixelsToInchesHorizontal(LeftMargin);
    } else if (!PreviewMode) {
        platform_.Printer().NewPage();
        LastYPosition = DetailTop - GetLineHeightInches();
        LastXPosition = PixelsToInchesHorizontal(LeftMargin);
    }

    paging = AutomaticPaging;
    SetAutoPaging(false);
    DoAfterNewPage();
    SetAutoPaging(paging);

    SetTopOfPage();
    RestoreCurrentFont();
}

void TKpPrintObject::CloseProgressBar() {
    if (ProgressBar) {
        ProgressBar->Close();
        ProgressBar.reset();
    }
    if (ActivePrintObject == this) ActivePrintObject = nullptr;
    BarShowing = false;
}

void TKpPrintObject::Quit() {
    // A handler that Quit itself fires (OnNewPage, the printing events) may call Quit again; the
    // outer call ends the run, and a nested one would show or print it once more without end.
    if (!RunOpen || InQuit) return;
    InQuit = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{InQuit};
    if (ImagePrinting) {
        RunOpen = false;
        ImageCanvas = nullptr;
        PrintingOK = false;
        // The printer's own settings come back here too, as they do after a recorded run.
        WritePrinterSpecs(true);
        TheCanvas = nullptr;
        return;
    }

    // A run shown in place (TKpPreviewHost) stayed open after the Quit that showed it, as it is while a
    // preview window is up; this Quit ends it.
    const bool shownInPlace = !DryRun && PreviewForm && PreviewForm->ShowsInPlace();
    if (PrintingOK && !shownInPlace) {
        Guarded(platform_,
                QCoreApplication::translate("vantrel::PrintObject", "Error in completing last page."), [&] {
                    WriteHeader();
                    WriteFooter();
                    WritePageNumber();
                    DoNewPage();
                });
        DryRun = false;
        Guarded(platform_,
                QCoreApplication::translate("vantrel::PrintObject", "Error preparing final report."), [&] {
                    // The run's window is closed even when ShowProgress was cleared after Start made it; it
                    // would otherwise stay up with no run behind it.
                    CloseProgressBar();
                    BarShowing = false;
                    if (reportPages_) {
                        reportPages_->FromPage = 1;
                        reportPages_->ToPage = reportPages_->Count();
                    }
                });
        const bool paging = AutomaticPaging;
        const MeasureType unit = Measurement;
        AutomaticPaging = false;
        Measurement = mtInches;
        Guarded(platform_,
                QCoreApplication::translate("vantrel::PrintObject", "Error showing/printing final report."),
                [&] {
                    if (Preview)
                        ShowPreview();
                    else
                        PrintFromPreview();
                });
        Measurement = unit;
        AutomaticPaging = paging;
        // The preview in the caller's window goes on showing the pages: they stay until the run ends.
        if (RunOpen && PreviewForm && PreviewForm->ShowsInPlace()) return;
    } else {
        CloseProgressBar();
    }

    Guarded(platform_, QCoreApplication::translate("vantrel::PrintObject", "Error cleaning up report pages."),
            [&] {
                ClearLayoutInformation();
                reportPages_.reset();
            });
    reportPages_.reset();
    DryRun = false;
    PrintingOK = false;
    RunOpen = false;
    WritePrinterSpecs(true);

    // The preview window is done with, shown or not; nothing draws until the next Start.
    ReleasePreviewWindow();
    TheCanvas = nullptr;
    if (ActivePrintObject == this && !ProgressBar) ActivePrintObject = nullptr;
}

void TKpPrintObject::Abort() {
    if (!RunOpen) return;
    RunOpen = false;
    if (ImagePrinting) {
        ImageCanvas = nullptr;
        PrintingOK = false;
        ImagePrinting = false;
        WritePrinterSpecs(true);
        TheCanvas = nullptr;
        return;
    }

    ClearLayoutInformation();
    if (PreviewMode) {
        if (PreviewForm) PreviewForm->Abort();
        PageCount = 0;
    } else if (platform_.Printer().Printing()) {
        platform_.Printer().EndDoc();
    }
    if (BarShowing || ProgressBar) CloseProgressBar();
    reportPages_.reset();
    DryRun = false;
    PrintingOK = false;
    ImagePrinting = false;
    WritePrinterSpecs(true);
    ReleasePreviewWindow();
    TheCanvas = nullptr;
}

void TKpPrintObject::ReleasePreviewWindow() {
    // A handler running inside the shown window may end the run; the window must outlive its own
    // modal loop, so it is only retired here and freed once that loop has returned.
    if (PreviewShowing)
        RetiredPreview = std::move(PreviewForm);
    else
        PreviewForm.reset();
}

void TKpPrintObject::ClearLayoutInformation() {
    for (TTextLineRecord& line : Header) {
        line.Text.clear();
        line.Font.reset();
    }
    for (TTextLineRecord& line : Footer) {
        line.Text.clear();
        line.Font.reset();
    }
    ColumnInformation.fill(TColumnInfo{});
    PageNumber.Text.clear();
    PageNumber.Font.reset();
    SetTab(0);
}

void TKpPrintObject::OnCancelPrint() {
    if (ProgressBar) ProgressBar->Hide();
    if (platform_.Confirm(QCoreApplication::translate("vantrel::PrintObject", "Abort printing?"))) {
        PrintingOK = false;
        if (!PrintingInternal && OnCancel) OnCancel(this);
    }
    if (ProgressBar) ProgressBar->Show();
}

void TKpPrintObject::UpdateBar(int x) {
    if (!ImagePrinting && PrintingOK && ShowProgress && ProgressBar) ProgressBar->UpdateBar(x);
}

void TKpPrintObject::IncBar(int x) {
    if (!ImagePrinting && PrintingOK && ShowProgress && ProgressBar) ProgressBar->IncBar(x);
}

void TKpPrintObject::Increment() {
    IncBar(ProgressBarInc);
}

void TKpPrintObject::SetProgressMax(int max) {
    if (max < 0 || max > 65535)
        throw std::out_of_range("SetProgressMax: " + std::to_string(max) + " is outside 0..65535");
    ProgressBarMax = Word(max);
    if (BarShowing && ProgressBar) ProgressBar->SetMax(max);
}

void TKpPrintObject::SetAutoPaging(bool value) {
    if (DryRun && reportPages_) reportPages_->StoreGeneral(value ? commAutoPageTrue : commAutoPageFalse);
    AutomaticPaging = value;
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
    ScaleByValue = scaleFactor;
    CalculateMeasurements();
}

int TKpPrintObject::CurrentPageNumber() {
    if (PreviewMode) return PreviewForm ? PreviewForm->GetPageNumber() : 0;
    return platform_.Printer().PageNumber();
}

int TKpPrintObject::GetPageNumber() {
    if (ImagePrinting || !PrintingOK) return -1;
    return CurrentPageNumber();
}

void TKpPrintObject::DoNewPage() {
    if (OnNewPage) OnNewPage(this);
}

void TKpPrintObject::DoAfterNewPage() {
    if (AfterNewPage) AfterNewPage(this);
}

void TKpPrintObject::SetPreviewMode(bool value) {
    if (!PrintingOK) return;
    if (value && PreviewForm) TheCanvas = &PreviewForm->GetCurrentPage();
    PreviewMode = value;
}

void TKpPrintObject::ShowPreview() {
    if (!PreviewMode || !PreviewForm || PreviewShowing) return;
    TKpPreviewWindow& window = *PreviewForm;
    window.SetStartPercent(StartPercent);
    PreviewShowing = true;
    struct Shown {
        TKpPrintObject& prn;
        ~Shown() {
            prn.PreviewShowing = false;
            prn.RetiredPreview.reset();
        }
    } shown{*this};
    window.ShowModal();
}

int TKpPrintObject::UnscaledTextHeight() {
    if (!TheCanvas) return 0;
    // A tiny scale makes the quotient huge: it saturates rather than overflowing the int.
    return TruncToInt((long double)TheCanvas->TextHeight(QStringLiteral("A")) / (long double)ScaleByValue);
}

} // namespace vantrel
