// SPDX-License-Identifier: MIT
// The application's core: the program's reports run from Start to Quit, their errors ended and shown.
#include "app/report_run.h"

#include "app/demos.h"

#include <QCoreApplication>
#include <exception>
#include <functional>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TRunTexts {
    // The run messages share the vantrel::TMainForm translation context with the report texts.
    Q_DECLARE_TR_FUNCTIONS(vantrel::TMainForm)
};

// Runs body inside an open run: an error escaping it ends the run with Abort, brings the main form
// forward and shows the error. The error shown, or a null string when body finished.
QString RunGuarded(TKpPrintObject& prn, const TReportHooks& hooks, const std::function<void()>& body) {
    // A null string means success. An exception whose what() is empty still gets a generic text,
    // so a failure is never taken for success.
    QString error;
    try {
        body();
    } catch (const TReportError& e) {
        error = e.Text();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        if (error.isEmpty()) error = TRunTexts::tr("an unexpected error occurred");
    } catch (...) {
        error = TRunTexts::tr("an unexpected error occurred");
    }
    // The run is ended before anything is shown, so no store, page or progress window outlives it.
    if (!error.isNull()) prn.Abort();
    // The main form is brought forward after a success too, and after Abort on failure.
    if (hooks.ShowMainForm) hooks.ShowMainForm();
    if (error.isNull()) return error;
    prn.Platform().ShowMessage(TRunTexts::tr("The report could not be completed.\n%1").arg(error));
    return error;
}

// HeadingShade is reset to 235 on every run. The frame is set before Start, outside the guard. A
// ReportKind that matches neither kind runs Start, the page set-up and Quit with no body.
QString RunOfKind(TKpPrintObject& prn, TAppSettings& settings, const TLoanFields& fields,
                  const TReportHooks& hooks) {
    settings.HeadingShade = 235;
    SetFrameFromCheckBoxes(prn, settings);
    // Start is inside the guard, so its failure is shown like any other. Quit is reached only when
    // nothing threw; otherwise the guard calls Abort.
    return RunGuarded(prn, hooks, [&] {
        prn.Start();
        SetPageDefaults(prn, settings);
        if (settings.ReportKind == kReportAutoPaging)
            AutoPagingDemo(prn, settings);
        else if (settings.ReportKind == kReportAmortization)
            PrintAmortizationTable(prn, settings, fields, hooks);
        prn.Quit();
    });
}

// The millimetre run skips SetPageDefaults and leaves HeadingShade as it is.
QString RunMillimetre(TKpPrintObject& prn, TAppSettings& settings, const TReportHooks& hooks) {
    SetFrameFromCheckBoxes(prn, settings);
    return RunGuarded(prn, hooks, [&] {
        prn.Start();
        MillimetrePage(prn, settings);
        prn.Quit();
    });
}

} // namespace

void ApplyStoredProperties(TKpPrintObject& prn) {
    prn.AutomaticPaging = false;
    prn.Title = QStringLiteral("Print Preview Test");
    prn.Preview = true;
    prn.ShowProgress = true;
    prn.ShowPrintDialog = true;
    prn.Orientation = poLandscape;
    prn.SetShowTotalPages(true);
    prn.PrintPageNumbers = true;
    prn.ProgressBarMax = 100;
    prn.ProgressBarInc = 1;
    prn.Transparent = true;
    prn.StartPercent = P2_Sixty;
    prn.PaperSize = PAPER_LETTER;
    prn.ShowCancelBtn = true;
    prn.Measurement = mtInches;
    prn.ProgressFormColor = clAqua;
    prn.ProgressTextColor = clBlack;
    prn.BeforePrint = PrnBeforePrint;
    prn.AfterPrint = PrnAfterPrint;
}

// This overrides only three of the stored values, so it must follow ApplyStoredProperties.
void ApplyUnattendedProperties(TKpPrintObject& prn) {
    prn.ShowPrintDialog = false;
    prn.BeforePrint = nullptr;
    prn.AfterPrint = nullptr;
}

void ApplyRunOptions(TKpPrintObject& prn, const TRunOptions& options) {
    prn.PdfUa = options.PdfUa;
    // Untagged output gets an empty language.
    prn.PdfLanguage = options.PdfUa ? QStringLiteral("es-ES") : QString();
}

QDate DefaultLoanDate() {
    return QDate(2023, 5, 7);
}

TLoanFields LoanFields(const QDate& date, const QString& amount, const QString& interest,
                       const QString& period, int term, const QLocale& locale) {
    TLoanFields fields;
    fields.Date = date;
    fields.Amount = amount;
    fields.Interest = interest;
    fields.Period = period;
    // As a spin box writes its value: the locale's digits, no group separator.
    fields.Term = locale.toString(term).remove(locale.groupSeparator());
    fields.Locale = locale;
    return fields;
}

// The date is not checked.
bool LoanFieldsFilled(const TLoanFields& fields) {
    return !fields.Amount.isEmpty() && !fields.Interest.isEmpty() && !fields.Term.isEmpty() &&
           !fields.Period.isEmpty();
}

TReportOutcome RunLoanReport(TKpPrintObject& prn, TReportChoice report, TAppSettings& settings,
                             const TLoanFields& fields, const TReportHooks& hooks) {
    // Only the run button's choice checks the fields. ManualPaging runs the same schedule with the
    // fields as they are.
    if (report == TReportChoice::Amortization && !LoanFieldsFilled(fields)) return {};
    // A run on a caller's canvas returns the default outcome: NotRun with a null error.
    if (prn.PrinterCanvas()) return {};
    QString error;
    switch (report) {
    case TReportChoice::Amortization:
    case TReportChoice::ManualPaging:
        settings.ReportKind = kReportAmortization;
        error = RunOfKind(prn, settings, fields, hooks);
        break;
    case TReportChoice::AutoPaging:
        settings.ReportKind = kReportAutoPaging;
        error = RunOfKind(prn, settings, fields, hooks);
        break;
    case TReportChoice::Millimetre:
        // ReportKind is left unchanged for the millimetre page.
        error = RunMillimetre(prn, settings, hooks);
        break;
    }
    if (error.isNull()) return {TRunOutcome::Completed, {}};
    return {TRunOutcome::Failed, error};
}

bool RunReport(TKpPrintObject& prn, TAppSettings& settings, const TLoanFields& fields,
               const TReportHooks& hooks) {
    // These wrappers reduce a run to success or failure; the error text has already been shown.
    return RunOfKind(prn, settings, fields, hooks).isNull();
}

bool MillimetreTest(TKpPrintObject& prn, TAppSettings& settings, const TReportHooks& hooks) {
    return RunMillimetre(prn, settings, hooks).isNull();
}

} // namespace vantrel
