// SPDX-License-Identifier: MIT
// The amortization schedule report: the values it reads, the shared page set-up, the five columns and
// the table body, written against the print object alone so any platform can drive them. The runs
// around the report bodies (Start to Quit, errors) are in app/report_run.h.
#pragma once

#include "app/schedule.h"
#include <vantrel/print/print_object.h>

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <stdexcept>

namespace vantrel {

// Which body RunReport writes.
inline constexpr int kReportAutoPaging = 1;
inline constexpr int kReportAmortization = 2;

// The application settings the reports share; lengths are inches from the paper's top left corner.
struct TAppSettings {
    double LeftEdge = 0.5;
    double TopEdge = 0.5;
    double RightEdge = 8.0;
    double BottomEdge = 0.0;
    int ReportKind = kReportAmortization;
    int HeadingShade = 235;
    // The hidden check boxes "Landscape Printing" (stored ticked) and "Legal Size Paper" (unticked).
    bool LandscapePrinting = true;
    bool LegalSize = false;
    // The logo bitmap looked for in the program's own directory.
    QString LogoFileName = QStringLiteral("logo.bmp");
};

// The main form's input fields as the report reads them.
struct TLoanFields {
    QDate Date;       // the calendar's date
    QString Amount;   // "Importe del Prestamo:"
    QString Interest; // "Interes:"
    QString Period;   // the period box's text
    QString Term;     // "Plazo"
    // The locale the form writes its numbers in: under some the term box shows native digits ("٣٠").
    QLocale Locale = QLocale::c();
};

// One schedule row as written, column by column, and the values behind it (for data outputs, which
// write them whatever the user's locale).
struct TScheduleRowText {
    QString Date, Instalment, Capital, Interest, Balance;
    ScheduleRow Values;
};

// What the caller adds around a report run.
struct TReportHooks {
    // Where the logo file is looked for; empty means the program's own directory, or for an installed
    // program PREFIX/share/vantrel-preview.
    QString LogoDirectory;
    // Told each row as it is written (the command line's CSV output).
    std::function<void(const TScheduleRowText&)> RowWritten;
    // Brings the main form forward once the run is over, before any error is shown.
    std::function<void()> ShowMainForm;
};

// A failure inside a report body that the user can act on: a field that does not convert, a logo that
// cannot be read. Its text is shown as it stands.
class TReportError : public std::runtime_error {
public:
    explicit TReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// A font of the reports' texts.
TFont MakeFont(const QString& name, int size, TFontStyles style, TColor color);

// The footer motto, plain for the schedule and accented for the millimetre test.
QString FooterMotto();
QString FooterMottoAccented();

// Sets the orientation and the right and bottom edges from the two hidden check boxes.
void SetFrameFromCheckBoxes(TKpPrintObject& prn, TAppSettings& settings);

// Page set-up shared by the schedule and the paging demonstration: font, margins, header lines and box,
// detail area, page number, footer box and motto.
void SetPageDefaults(TKpPrintObject& prn, const TAppSettings& settings);

// The five columns "Fecha", "Cuota", "Capital", "Interes", "Saldo", given in millimetres.
void SetReportColumns(TKpPrintObject& prn);

// The schedule body: six centred title lines, shaded headings, one right-aligned row per payment and the
// logo. Throws TReportError for an amount, interest or term that does not convert.
void PrintAmortizationTable(TKpPrintObject& prn, const TAppSettings& settings, const TLoanFields& fields,
                            const TReportHooks& hooks = {});

} // namespace vantrel
