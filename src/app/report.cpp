// SPDX-License-Identifier: MIT
// The amortization schedule report: page set-up, columns and the table body.
#include "app/report.h"

#include "app/number_text.h"
#include "app/schedule.h"
#include <vantrel/platform/qt/qt_graphic.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <cmath>
#include <vector>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TReportTexts {
    // The tr() calls through this class look texts up under the context vantrel::TMainForm, so
    // these strings share that context's translation entries.
    Q_DECLARE_TR_FUNCTIONS(vantrel::TMainForm)
};

// This is the exact number of millimetres in an inch. SetReportColumns uses it because its columns
// are created while the measure is millimetres.
constexpr long double kInchesToMM = 25.4L;
// The heading boxes reach this far above and below the line, inches.
constexpr long double kHeadingPad = 0.02L;

// Left and Width are given in inches and converted only when the columns are created.
struct TColumnDef {
    double Left;  // inches
    double Width; // inches
    const char* Heading;
};
// Each column is 1.5 inches wide, and the left edges are 2 inches apart. For example, column 2
// starts at 2.5 × 25.4 = 63.5 mm and is 38.1 mm wide. The last column ends at 10.0 inches.
constexpr std::array<TColumnDef, 5> kColumns = {{
    {0.5, 1.5, "Fecha"},
    {2.5, 1.5, "Cuota"},
    {4.5, 1.5, "Capital"},
    {6.5, 1.5, "Interes"},
    {8.5, 1.5, "Saldo"},
}};

// The sum or product the report computes, held in extended precision until the call takes a Single.
float Single(long double v) {
    return static_cast<float>(v);
}

QString ShortDate(const QDate& date) {
    // The date is written in the system locale's short format, not in fields.Locale.
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// The term field as a count of payments, in ASCII digits or in the digits of the locale that wrote it
// (the up-down writes "٣٠" under Arabic, "۳۰" under Persian). The up-down keeps it within 1..30;
// anything else reaching here came from code and is refused rather than run off the one-page table.
int TermOf(const QString& text, const QLocale& locale) {
    // Both flags start false on an empty text, so an empty term is refused. Any character that is
    // not a digit (a sign, a point, a space) clears both flags: n stays 0 with ok false, and the
    // call throws.
    bool ascii = !text.isEmpty(), digits = !text.isEmpty();
    for (const QChar c : text) {
        ascii = ascii && c >= u'0' && c <= u'9';
        digits = digits && c.category() == QChar::Number_DecimalDigit;
    }
    bool ok = false;
    // "12" is ASCII, so toInt gives 12. "45" converts but is above 30 and is refused. "0" passes
    // and returns 0, which later gives an empty schedule.
    const int n = ascii ? text.toInt(&ok) : digits ? locale.toInt(text, &ok) : 0;
    // Only the first 40 characters of the bad text go into the message.
    if (!ok || n > 30)
        throw TReportError(
            TReportTexts::tr("Plazo \"%1\" is not a number of payments: enter a whole number from 1 to 30.")
                .arg(text.left(40)));
    return n;
}

long double FieldValue(const QString& text, const QString& label) {
    const ParsedNumber parsed = ParseFieldNumber(text, label);
    // ParseFieldNumber's own error text is thrown unchanged. The label passed in names the field.
    if (!parsed.ok()) throw TReportError(parsed.error);
    return parsed.value;
}

// An empty LogoFileName gives an empty path, which the caller treats as "no logo". A hook
// directory is used as given, without an existence check; the caller checks the file.
QString LogoPath(const TAppSettings& settings, const TReportHooks& hooks) {
    if (settings.LogoFileName.isEmpty()) return {};
    if (!hooks.LogoDirectory.isEmpty()) return QDir(hooks.LogoDirectory).filePath(settings.LogoFileName);
    // Next to the program (the build tree), else where an installed program keeps its data
    // (PREFIX/bin/../share/vantrel-preview).
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(settings.LogoFileName);
    const QString installed =
        programDir.filePath(QStringLiteral("../share/vantrel-preview/") + settings.LogoFileName);
    // The installed path is chosen only when the file beside the program is missing and the
    // installed one exists. Otherwise the beside path is returned even if neither exists.
    // cleanPath folds the "bin/.." step away.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? QDir::cleanPath(installed) : beside;
}

} // namespace

TFont MakeFont(const QString& name, int size, TFontStyles style, TColor color) {
    TFont font;
    font.Name = name;
    font.Size = size;
    font.Style = style;
    font.Color = color;
    return font;
}

QString FooterMotto() {
    return QStringLiteral(":: Cuentas claras, pagos a tiempo, prestamos sin sorpresas ::");
}

QString FooterMottoAccented() {
    return QStringLiteral(":: Cuentas claras, pagos a tiempo, préstamos sin sorpresas ::");
}

// Letter paper has a 10.5-inch long side and legal paper 13.5. Landscape letter, for example, sets
// RightEdge 10.5 and BottomEdge 8.0. These edges stay in settings and are later read as margins
// and box extents.
void SetFrameFromCheckBoxes(TKpPrintObject& prn, TAppSettings& settings) {
    const double longSide = settings.LegalSize ? 13.5 : 10.5;
    if (settings.LandscapePrinting) {
        prn.Orientation = poLandscape;
        settings.RightEdge = longSide;
        settings.BottomEdge = 8.0;
    } else {
        prn.Orientation = poPortrait;
        settings.RightEdge = 8.0;
        settings.BottomEdge = longSide;
    }
}

void SetPageDefaults(TKpPrintObject& prn, const TAppSettings& settings) {
    prn.Orientation = poLandscape;
    prn.SetMeasure(mtInches);

    // The 10-point black font is made current before the margins and header lines are set.
    TFont font = MakeFont(QStringLiteral("Times New Roman"), 10, 0, clBlack);
    prn.SetFontInfo(font);
    prn.SetMargins(Single(settings.TopEdge), Single(settings.BottomEdge), Single(settings.LeftEdge),
                   Single(settings.RightEdge));

    font.Color = clGreen;
    font.Size = 12;
    font.Style = fsBold;
    prn.SetHeaderInfo(1, 0.6f, QStringLiteral("Brennix"), 1, font);
    font.Color = clRed;
    prn.SetHeaderInfo(2, 0.75f, QStringLiteral("Tolvane"), 1, font);

    // The current font is saved so the 16-point bold font sets only the line height used for the
    // header box and detail area, then is restored.
    prn.SaveCurrentFont();
    font.Size = 16;
    font.Style = fsBold;
    prn.SetFontInfo(font);
    long double lh = prn.GetLineHeightInches();
    prn.SetHeaderDim(0.5f, 0.5f, Single(settings.RightEdge), Single(1.5L * lh + 0.625L), true, 0, 0x00E6FFFF);
    // The detail top sits half a 16-point line beyond the header box's fourth value. With lh =
    // 0.25, these are 2.0 × 0.25 + 0.625 = 1.125 against 1.0. The detail bottom is 0.1 inch above
    // the footer box, which starts at BottomEdge − 0.4.
    prn.SetDetailTopBottom(Single(2.0L * lh + 0.625L), Single(settings.BottomEdge - 0.5L));
    prn.RestoreCurrentFont();

    font = MakeFont(QStringLiteral("Times New Roman"), 8, 0, clBlack);
    // lh is read after RestoreCurrentFont, so it is the restored font's line height. The 8-point
    // font made above is only passed to SetPageNumberInfo.
    lh = prn.GetLineHeightInches();
    // The automatic paging demonstration gets alignment 2 and every other kind gets 1.
    const Word alignment = settings.ReportKind == kReportAutoPaging ? 2 : 1;
    prn.SetPageNumberInfo(Single(lh + settings.BottomEdge), QStringLiteral("Page %d"), alignment, true, font);

    font = MakeFont(QStringLiteral("Arial"), 10, 0, clBlue);
    prn.SetFooterDim(0.5f, Single(settings.BottomEdge - 0.4L), Single(settings.RightEdge),
                     Single(settings.BottomEdge), true, 0, 0x009BB9F0);
    prn.SetFooterInfo(1, Single(settings.BottomEdge - 0.25L), FooterMotto(), 1, font);
}

void SetReportColumns(TKpPrintObject& prn) {
    // CreateColumn reads its values in the current measure, so the measure is millimetres while
    // the columns are made. It is then put back to inches, which the callers expect.
    prn.Measurement = mtMM;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        prn.CreateColumn(Word(i + 1), Single(kColumns[i].Left * kInchesToMM),
                         Single(kColumns[i].Width * kInchesToMM));
    prn.Measurement = mtInches;
}

void PrintAmortizationTable(TKpPrintObject& prn, const TAppSettings& settings, const TLoanFields& fields,
                            const TReportHooks& hooks) {
    prn.ProgressBarInc = 2;
    // Paging is manual here, and TermOf caps the rows at 30 so the table stays on one page.
    prn.AutomaticPaging = false;

    prn.SetTopOfPage();
    prn.SetFontColor(clBlue);
    // Read aloud (tagged output), the title is the report's heading; the schedule's rows, written in
    // the columns, are a table whose first row is the column headings.
    prn.SetHeadingLevel(1);
    prn.WriteLineCenter(-1, QStringLiteral("Tabla de Amortización"));
    prn.SetHeadingLevel(0);
    prn.WriteLineCenter(-1, QStringLiteral("Sistema Frances"));
    prn.WriteLineCenter(-1, QStringLiteral("Cuota Fija, Amortización Creciente, Interes Decreciente"));
    prn.WriteLineCenter(-1, QStringLiteral("Fecha del Prestamo: ") + ShortDate(fields.Date));
    // The fields are printed as typed, not as the converted values.
    prn.WriteLineCenter(-1, QStringLiteral("Importe del Prestamo: ") + fields.Amount +
                                QStringLiteral("      Interes: ") + fields.Interest + QStringLiteral("% "));
    prn.WriteLineCenter(-1, QStringLiteral("Periodo: ") + fields.Period + QStringLiteral("     Plazo: ") +
                                fields.Term);

    prn.SetFontColor(clBlack);
    prn.NextLine();
    prn.NextLine();

    SetReportColumns(prn);

    // No NextLine runs inside this loop, so all five heading boxes share one y. Each box reaches
    // kHeadingPad (0.02 inch) above and below the line.
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const Word column = Word(i + 1);
        const long double y = prn.GetYPosition();
        const long double lh = prn.GetLineHeightInches();
        prn.DrawTextBox(prn.GetColumnLeft(column), Single(y - kHeadingPad), prn.GetColumnRight(column),
                        Single(y + lh + kHeadingPad), 1, Word(settings.HeadingShade),
                        QString::fromLatin1(kColumns[i].Heading), column, 1);
    }

    prn.NextLine();
    prn.Increment();
    // Rows are written while the measure is millimetres, until the logo switches it to pixels.
    prn.SetMeasure(mtMM);
    prn.SetFontColor(clBlack);
    prn.NextLine();

    ScheduleInput input;
    // The amount is converted before the term, so an amount error is reported ahead of a term
    // error.
    input.amount = FieldValue(fields.Amount, TReportTexts::tr("Importe del Prestamo"));
    input.term = TermOf(fields.Term, fields.Locale);
    // The interest is read once a row needs it, so an empty schedule never converts it.
    if (input.term > 0) input.interestPercent = FieldValue(fields.Interest, TReportTexts::tr("Interes"));
    input.disbursement = fields.Date;
    input.periodText = fields.Period;

    const std::vector<ScheduleRow> schedule = AmortizationSchedule(input);
    // A loan whose amounts do not fit a single would print INF and NAN rows: refused like an overflow.
    for (const ScheduleRow& row : schedule) {
        if (!std::isfinite(row.instalment) || !std::isfinite(row.capital) || !std::isfinite(row.interest) ||
            !std::isfinite(row.balance))
            throw TReportError(
                TReportTexts::tr("Importe del Prestamo \"%1\" at Interes \"%2\" gives amounts too "
                                 "large to compute: enter a smaller amount or interest.")
                    .arg(fields.Amount.left(40), fields.Interest.left(40)));
    }
    for (const ScheduleRow& row : schedule) {
        TScheduleRowText text;
        // Values keeps the unformatted floats for data outputs.
        text.Values = row;
        // A row has a date only when the period text matched a known period and the loan date was
        // valid. Otherwise the first column stays empty.
        if (row.date) {
            text.Date = ShortDate(*row.date);
            prn.WriteLineColumnRight(1, -2, text.Date);
        }
        text.Instalment = NumberText(row.instalment);
        text.Capital = NumberText(row.capital);
        text.Interest = NumberText(row.interest);
        text.Balance = NumberText(row.balance);
        prn.WriteLineColumnRight(2, -2, text.Instalment);
        prn.WriteLineColumnRight(3, -2, text.Capital);
        prn.WriteLineColumnRight(4, -2, text.Interest);
        prn.WriteLineColumnRight(5, -2, text.Balance);
        // The hook receives each row after it is written and before the line advances.
        if (hooks.RowWritten) hooks.RowWritten(text);
        prn.NextLine();
        prn.Increment();
    }

    prn.NewLines(3);

    prn.SetMeasure(mtPixels);
    const QString logo = LogoPath(settings, hooks);
    // A logo file that is missing is skipped without error. A file that exists but cannot be
    // loaded throws.
    if (!logo.isEmpty() && QFileInfo(logo).isFile()) {
        TGraphicLoad load = LoadGraphicFromFile(logo);
        if (!load)
            throw TReportError(TReportTexts::tr("The logo %1 could not be read: %2")
                                   .arg(QDir::toNativeSeparators(logo), load.Error));
        const TImage image = TImage::FromGraphic(std::move(load.Graphic));
        // The logo is placed at LeftEdge and BottomEdge, converted to pixels, and is drawn at the
        // image's own pixel size.
        prn.PrintGraphic(float(prn.InchesToPixelsHorizontal(Single(settings.LeftEdge))),
                         float(prn.InchesToPixelsVertical(Single(settings.BottomEdge))), float(image.Width),
                         float(image.Height), image);
    }
    prn.SetMeasure(mtInches);

    // The progress bar is set to full only while printing is in progress.
    if (prn.PrintingStatus()) {
        prn.SetPenColor(clBlack);
        prn.UpdateBar(100);
    }
}

} // namespace vantrel
