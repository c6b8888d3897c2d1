// SPDX-License-Identifier: MIT
// The application's core, which the form's buttons and the command line both run their reports through:
// the same fields and the same recorded pages whichever of them starts a report.
#include "app/cli.h"
#include "app/main_form.h"
#include "app/report_run.h"
#include "support/fixtures.h"
#include <vantrel/pages/dump.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTextStream>

using namespace vantrel;
using vantrel::testing::PrintFixture;

namespace {

// Compares the six fields one by one, so a failure names the field that differs instead of
// reporting a whole struct mismatch.
void ExpectSameFields(const TLoanFields& form, const TLoanFields& core) {
    EXPECT_EQ(form.Date, core.Date);
    EXPECT_EQ(form.Amount, core.Amount);
    EXPECT_EQ(form.Interest, core.Interest);
    EXPECT_EQ(form.Period, core.Period);
    EXPECT_EQ(form.Term, core.Term);
    EXPECT_EQ(form.Locale, core.Locale);
}

// --- The command line's loan fields: those the form gives once it shows the same options. ---

struct FieldsRow {
    const char* name;
    const char* locale; // the default locale while the row runs; null keeps it
    TCliOptions options;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const FieldsRow& row, std::ostream* os) {
    *os << row.name;
}

// A null string pointer or an empty optional leaves that option unset, as if the command line had
// not given it.
TCliOptions Options(std::optional<QDate> date, const char* amount, const char* interest, const char* period,
                    std::optional<int> term) {
    TCliOptions o;
    o.Date = date;
    if (amount) o.Amount = QString::fromLatin1(amount);
    if (interest) o.Interest = QString::fromLatin1(interest);
    if (period) o.Period = QString::fromLatin1(period);
    o.Term = term;
    return o;
}

// The locale is switched in the constructor because GetParam is already usable there and is
// restored in the destructor, so one row's locale never reaches the next test.
class CommandLineFields : public ::testing::TestWithParam<FieldsRow> {
protected:
    CommandLineFields() {
        if (GetParam().locale) QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    }
    ~CommandLineFields() override { QLocale::setDefault(saved); }
    // Members are built before the constructor body runs, so this captures the default locale as
    // it was before the row changed it.
    const QLocale saved;
};

TEST_P(CommandLineFields, AreTheFieldsTheFormShowsForTheSameOptions) {
    // Declared before the form so it is destroyed after it, keeping the platform alive for the
    // form's whole life.
    TTestPlatformScope platform;
    TMainForm form;
    FillForm(form, GetParam().options);
    // The form is filled from the options and then read back, so this checks that both paths end
    // with equal field values.
    ExpectSameFields(form.Fields(), LoanFieldsOf(GetParam().options));
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineFields,
    ::testing::Values(
        // Nothing given: the calendar's first date, empty fields and the term box's 1.
        FieldsRow{"NoneGiven", nullptr, Options(std::nullopt, nullptr, nullptr, nullptr, std::nullopt)},
        FieldsRow{"AllGivenAtAMonthEnd", nullptr, Options(QDate(2024, 2, 29), "10000", "2", "Mensual", 30)},
        FieldsRow{"OnlyTheDemonstrationsDefaults", nullptr,
                  Options(QDate(9999, 12, 31), nullptr, nullptr, "Anual", std::nullopt)},
        // The term box writes the locale's own digits ("١٢"); the report reads and prints them.
        FieldsRow{"NativeDigits", "ar_EG", Options(QDate(2023, 1, 31), "5000", "3", "Diario", 12)},
        FieldsRow{"OtherNativeDigits", "bn_BD", Options(std::nullopt, "99", "0", "Quincenal", 7)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Each report recorded alike through the form's button and through the core on a bare print object. ---

struct ChoiceRow {
    const char* name;
    TReportChoice report;
    // A pointer to a TMainForm member function, so each row pairs a report choice with the button
    // handler that starts the same report.
    TRunOutcome (TMainForm::*click)();
};

void PrintTo(const ChoiceRow& row, std::ostream* os) {
    *os << row.name;
}

class CoreRun : public ::testing::TestWithParam<ChoiceRow> {
protected:
    CoreRun() {
        // Each preview that is shown adds the text dump of its recorded pages, so each completed
        // run contributes exactly one entry to dumps.
        platform->OnShowPreview = [this](TTestPreviewWindow& window) {
            QString text;
            QTextStream out(&text);
            DumpPages(*window.Prn->ReportPages(), out);
            out.flush();
            dumps << text;
        };
    }

    TTestPlatformScope platform;
    QStringList dumps;
};

TEST_P(CoreRun, RecordsWhatTheFormsButtonRecords) {
    const TLoanFields fields = LoanFields(QDate(2023, 1, 31), QStringLiteral("10000"), QStringLiteral("2"),
                                          QStringLiteral("Mensual"), 12);
    {
        // The form lives in its own block so it and its run are gone before the core run starts on
        // a separate print object.
        TMainForm form;
        form.LabeledEdit1->setText(fields.Amount);
        form.LabeledEdit2->setText(fields.Interest);
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(fields.Period));
        form.MonthCalendar1->setSelectedDate(fields.Date);
        // 12 matches the Term given to LoanFields above, so the form and the core see the same
        // loan.
        form.UpDown1->setValue(12);
        ASSERT_EQ((form.*GetParam().click)(), TRunOutcome::Completed);
    }
    // Built on the same test platform as the form and given the stored properties, so both runs
    // start from the same print settings.
    TKpPrintObject prn(&*platform);
    ApplyStoredProperties(prn);
    TAppSettings settings;
    const TReportOutcome outcome = RunLoanReport(prn, GetParam().report, settings, fields);
    EXPECT_EQ(outcome.Outcome, TRunOutcome::Completed) << outcome.Error.toStdString();
    EXPECT_TRUE(outcome.Error.isEmpty());
    // One dump from the button's run and one from the core's; equal text means both recorded the
    // same pages.
    ASSERT_EQ(dumps.size(), 2);
    EXPECT_FALSE(dumps[0].isEmpty());
    EXPECT_EQ(dumps[1], dumps[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CoreRun,
    ::testing::Values(ChoiceRow{"Amortization", TReportChoice::Amortization, &TMainForm::SpeedButton1Click},
                      ChoiceRow{"ManualPaging", TReportChoice::ManualPaging, &TMainForm::Demo2Click},
                      ChoiceRow{"AutoPaging", TReportChoice::AutoPaging, &TMainForm::Demo1Click},
                      ChoiceRow{"Millimetre", TReportChoice::Millimetre, &TMainForm::SpecialBtnClick}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What the core refuses to start, and what it says of a run that fails. ---

class CoreRefusal : public PrintFixture {
protected:
    CoreRefusal() { ApplyStoredProperties(*prn); }
    TAppSettings settings;
};

TEST_F(CoreRefusal, NoReportStartsWhileThePrintObjectDrawsOnACallersCanvas) {
    const TLoanFields fields = LoanFields(DefaultLoanDate(), QStringLiteral("1000"), QStringLiteral("2"),
                                          QStringLiteral("Mensual"), 3);
    TTestCanvas canvas;
    // Once the print object draws on a caller's canvas, every report choice must refuse to start.
    prn->SetPrinterCanvas(&canvas);
    for (const TReportChoice report : {TReportChoice::Amortization, TReportChoice::ManualPaging,
                                       TReportChoice::AutoPaging, TReportChoice::Millimetre})
        EXPECT_EQ(RunLoanReport(*prn, report, settings, fields).Outcome, TRunOutcome::NotRun) << int(report);
    // The canvas is local to this test while the print object belongs to the fixture, so the
    // pointer is cleared before the canvas goes out of scope.
    prn->SetPrinterCanvas(nullptr);
    EXPECT_EQ(Platform().PreviewsCreated, 0);
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

// An empty amount is refused silently by the schedule report, while the manual paging
// demonstration starts, fails and reports the field by name.
TEST_F(CoreRefusal, TheScheduleWithAnEmptyFieldStartsOnlyFromTheManualPagingDemonstration) {
    const TLoanFields fields =
        LoanFields(DefaultLoanDate(), QString(), QStringLiteral("2"), QStringLiteral("Mensual"), 3);
    EXPECT_FALSE(LoanFieldsFilled(fields));
    EXPECT_EQ(RunLoanReport(*prn, TReportChoice::Amortization, settings, fields).Outcome,
              TRunOutcome::NotRun);
    EXPECT_TRUE(Platform().Messages.isEmpty());

    int forward = 0;
    TReportHooks hooks;
    // Counts the calls that bring the main form forward; a failed run is expected to make exactly
    // one.
    hooks.ShowMainForm = [&forward] { ++forward; };
    const TReportOutcome outcome = RunLoanReport(*prn, TReportChoice::ManualPaging, settings, fields, hooks);
    EXPECT_EQ(outcome.Outcome, TRunOutcome::Failed);
    EXPECT_TRUE(outcome.Error.contains(QStringLiteral("Importe del Prestamo")))
        << outcome.Error.toStdString();
    ASSERT_EQ(Platform().Messages.size(), 1);
    EXPECT_TRUE(Platform().Messages[0].endsWith(outcome.Error)) << "the error returned is the one shown";
    EXPECT_EQ(forward, 1);
    // A failed run leaves no recorded pages behind.
    EXPECT_EQ(prn->ReportPages(), nullptr);
}

} // namespace
