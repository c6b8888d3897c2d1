// SPDX-License-Identifier: MIT
// The application's core: one of the program's reports run on a print object the caller gives, the loan
// fields and settings in, the outcome out. The main form, the command line and a batch of loans all run
// their reports through it. It touches no widget and keeps no state of its own: what a run shows or
// prints goes through the print object's own platform, so runs on separate print objects, each made with
// a platform of its own, do not meet.
#pragma once

#include "app/report.h"
#include <vantrel/print/print_object.h>

#include <QDate>
#include <QLocale>
#include <QString>

namespace vantrel {

// The program's reports.
enum class TReportChoice {
    Amortization, // the schedule as the run button starts it: only with all four loan fields filled
    ManualPaging, // the same schedule from the hidden demonstration button: the fields as they stand
    AutoPaging,   // the three-page automatic paging demonstration
    Millimetre    // the one page whose set-up is given in millimetres
};

// What a run came to.
enum class TRunOutcome {
    NotRun,    // a field was empty or the print object draws on a caller's canvas: nothing started
    Completed, // the report ran from Start to Quit
    Failed     // an error ended the run; it has been shown
};

struct TReportOutcome {
    TRunOutcome Outcome = TRunOutcome::NotRun;
    QString Error; // when Failed: what went wrong, as shown through the print object's platform
};

// The property values the program's print object starts with (the main form stores them): a preview
// with a progress window, the print dialog and the printing-event messages.
void ApplyStoredProperties(TKpPrintObject& prn);

// For a run nobody watches: no print dialog to answer, no printing-event messages to read.
void ApplyUnattendedProperties(TKpPrintObject& prn);

// What a run of the program's reports is asked to give, whoever starts it (the command line, a batch of
// loans).
struct TRunOptions {
    bool PdfUa = false; // PDF files tagged for screen readers and declared PDF/UA-1
};

// Sets the print object up for `options`. Tagged files declare Spanish, the language of the reports'
// texts, whatever the user's locale.
void ApplyRunOptions(TKpPrintObject& prn, const TRunOptions& options);

// The disbursement date the loan calendar starts on.
QDate DefaultLoanDate();

// The loan fields from their values, the term written in the locale's digits as the form's term box
// writes it (under some locales "٣٠"), so the report reads and prints it the same either way.
TLoanFields LoanFields(const QDate& date, const QString& amount, const QString& interest,
                       const QString& period, int term, const QLocale& locale = QLocale());

// True when amount, interest, period and term all hold something.
bool LoanFieldsFilled(const TLoanFields& fields);

// Runs `report` from Start to Quit. From settings the run reads the check boxes (LandscapePrinting,
// LegalSize) and sets what the run used: the edges the orientation gives, ReportKind and HeadingShade.
// Nothing starts (NotRun) while the print object draws on a caller's canvas, or for Amortization while
// a loan field is empty. An error escaping the report ends the open run (nothing stays recorded or
// shown), hooks.ShowMainForm is called and the error is shown through the platform (Failed).
TReportOutcome RunLoanReport(TKpPrintObject& prn, TReportChoice report, TAppSettings& settings,
                             const TLoanFields& fields, const TReportHooks& hooks = {});

// The runs RunLoanReport makes, for callers that set settings.ReportKind themselves: the report of
// settings.ReportKind (the schedule or the automatic paging demonstration) after the shared page set-up,
// and the millimetre test (which leaves Measurement at millimetres). Neither looks at the fields'
// filling or the caller's canvas. True when the run ended without an error.
bool RunReport(TKpPrintObject& prn, TAppSettings& settings, const TLoanFields& fields,
               const TReportHooks& hooks = {});
bool MillimetreTest(TKpPrintObject& prn, TAppSettings& settings, const TReportHooks& hooks = {});

} // namespace vantrel
