// SPDX-License-Identifier: MIT
// Table tests of the amortization schedule: row dates, the single-precision arithmetic and its texts.
#include "app/number_text.h"
#include "app/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

ScheduleInput Loan(long double amount, long double interest, int term, const char* period = "Mensual",
                   QDate disbursement = QDate(2023, 5, 7)) {
    ScheduleInput in;
    in.disbursement = disbursement;
    in.amount = amount;
    in.interestPercent = interest;
    in.periodText = QString::fromUtf8(period);
    in.term = term;
    return in;
}

QString Text(float v) {
    return NumberText(v, QStringLiteral("."));
}

struct DateCase {
    const char* name;
    const char* period;
    QDate disbursement;
    std::vector<QDate> expected;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class ScheduleDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ScheduleDateTest, CountsEveryRowFromTheDisbursement) {
    const DateCase& c = GetParam();
    const std::vector<ScheduleRow> rows =
        AmortizationSchedule(Loan(1000, 2, static_cast<int>(c.expected.size()), c.period, c.disbursement));
    ASSERT_EQ(rows.size(), c.expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
        ASSERT_TRUE(rows[i].date.has_value()) << "row " << i + 1;
        EXPECT_EQ(*rows[i].date, c.expected[i]) << "row " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Periods, ScheduleDateTest,
    ::testing::Values(
        // One day per row, across a year end.
        DateCase{"DailyAcrossYearEnd",
                 "Diario",
                 QDate(2023, 12, 30),
                 {QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 1, 2)}},
        DateCase{"WeeklyFromFirstMarch",
                 "Semanal",
                 QDate(2023, 3, 1),
                 {QDate(2023, 3, 8), QDate(2023, 3, 15), QDate(2023, 3, 22)}},
        // Fifteen days, not half a month: 1 March + 30 days is 31 March.
        DateCase{"FortnightlyFromFirstMarch",
                 "Quincenal",
                 QDate(2023, 3, 1),
                 {QDate(2023, 3, 16), QDate(2023, 3, 31), QDate(2023, 4, 15)}},
        // 31 January falls back to the end of February, and that fall-back does not carry over.
        DateCase{"MonthlyFromJanuary31",
                 "Mensual",
                 QDate(2023, 1, 31),
                 {QDate(2023, 2, 28), QDate(2023, 3, 31), QDate(2023, 4, 30)}},
        DateCase{"MonthlyFromJanuary31LeapYear",
                 "Mensual",
                 QDate(2024, 1, 31),
                 {QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)}},
        DateCase{"YearlySameDay",
                 "Anual",
                 QDate(2023, 5, 7),
                 {QDate(2024, 5, 7), QDate(2025, 5, 7), QDate(2026, 5, 7)}},
        // 29 February clamps to 28 February in common years and comes back in the next leap year.
        DateCase{"YearlyFromLeapDay",
                 "Anual",
                 QDate(2024, 2, 29),
                 {QDate(2025, 2, 28), QDate(2026, 2, 28), QDate(2027, 2, 28), QDate(2028, 2, 29)}}),
    [](const auto& info) { return std::string(info.param.name); });

class UnknownPeriodTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnknownPeriodTest, LeavesTheDateColumnEmptyAndFillsTheRest) {
    const std::vector<ScheduleRow> rows = AmortizationSchedule(Loan(1000, 2, 3, GetParam()));
    ASSERT_EQ(rows.size(), 3u);
    for (const ScheduleRow& row : rows) {
        EXPECT_FALSE(row.date.has_value());
        EXPECT_GT(row.instalment, 0.0f);
    }
}

// The box is editable: any text that is not exactly one of its five items matches none.
INSTANTIATE_TEST_SUITE_P(Texts, UnknownPeriodTest,
                         ::testing::Values("", "Bimestral", "mensual", " Mensual", "Mensual "));

TEST(PeriodText, RoundTripsTheFiveItems) {
    for (const PaymentPeriod p : {PaymentPeriod::Daily, PaymentPeriod::Weekly, PaymentPeriod::Fortnightly,
                                  PaymentPeriod::Monthly, PaymentPeriod::Yearly})
        EXPECT_EQ(PeriodFromText(PeriodText(p)), p);
    EXPECT_EQ(PeriodText(PaymentPeriod::Fortnightly), QStringLiteral("Quincenal"));
}

// 10000 at 2 % over 12 months. The expected floats were worked out independently with exact
// rational arithmetic, rounding to 64-bit significands where the report computes and to 24 bits
// where it stores.
TEST(Schedule, TwelveMonthlyPaymentsMatchTheSinglePrecisionWorking) {
    const std::vector<ScheduleRow> rows = AmortizationSchedule(Loan(10000, 2, 12));
    ASSERT_EQ(rows.size(), 12u);
    const ScheduleRow& first = rows.front();
    EXPECT_EQ(first.instalment, 0x1.d8cc48p+9f);
    EXPECT_EQ(first.interest, 200.0f);
    EXPECT_EQ(first.capital, 0x1.74cc48p+9f);
    EXPECT_EQ(first.balance, 0x1.21333cp+13f);
    EXPECT_EQ(Text(first.instalment), QStringLiteral("945.595947265625"));
    EXPECT_EQ(Text(first.balance), QStringLiteral("9254.404296875"));
    EXPECT_EQ(rows[1].interest, 0x1.722d1ap+7f);
    EXPECT_EQ(Text(rows[1].interest), QStringLiteral("185.088088989258"));
    // The last balance is the residue of the single-precision arithmetic, not 0.
    EXPECT_EQ(rows.back().capital, 0x1.cf8704p+9f);
    EXPECT_EQ(rows.back().balance, 0x1.8p-11f);
    EXPECT_EQ(Text(rows.back().balance), QStringLiteral("0.000732421875"));
}

struct ShapeCase {
    const char* name;
    long double amount;
    long double interest;
    int term;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ScheduleShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The French system: one instalment for all rows, interest falling and capital rising, the
// capital shares together repaying the amount.
TEST_P(ScheduleShapeTest, FixedInstalmentFallingInterestRisingCapital) {
    const ShapeCase& c = GetParam();
    const std::vector<ScheduleRow> rows = AmortizationSchedule(Loan(c.amount, c.interest, c.term));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.term));
    double repaid = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].instalment, rows[0].instalment) << "row " << i + 1;
        if (i > 0) {
            EXPECT_LT(rows[i].interest, rows[i - 1].interest) << "row " << i + 1;
            EXPECT_GT(rows[i].capital, rows[i - 1].capital) << "row " << i + 1;
            EXPECT_LT(rows[i].balance, rows[i - 1].balance) << "row " << i + 1;
        }
        repaid += rows[i].capital;
    }
    EXPECT_NEAR(repaid, static_cast<double>(c.amount), static_cast<double>(c.amount) * 1e-5);
    EXPECT_NEAR(rows.back().balance, 0.0, static_cast<double>(c.amount) * 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Loans, ScheduleShapeTest,
                         ::testing::Values(ShapeCase{"SmallLoanShortTerm", 1000, 5, 3},
                                           ShapeCase{"TwelveMonths", 10000, 2, 12},
                                           ShapeCase{"LongestTermOnTheForm", 250000, 3, 30},
                                           ShapeCase{"HighRate", 5000, 40, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Schedule, TermOneRepaysTheWholeAmountInOneRow) {
    // 1000 at 5 %: instalment 1050, of which 50 interest; every value is exact in single precision.
    const std::vector<ScheduleRow> exact = AmortizationSchedule(Loan(1000, 5, 1));
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].instalment, 1050.0f);
    EXPECT_EQ(exact[0].interest, 50.0f);
    EXPECT_EQ(exact[0].capital, 1000.0f);
    EXPECT_EQ(exact[0].balance, 0.0f);

    // 0.03 is not exact in binary: the capital equals the amount up to single-precision rounding.
    const std::vector<ScheduleRow> rounded = AmortizationSchedule(Loan(10000, 3, 1));
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_NEAR(rounded[0].capital, 10000.0f, 0.01f);
    EXPECT_NEAR(rounded[0].balance, 0.0f, 0.01f);
}

TEST(Schedule, AmountZeroShowsZeroInEveryAmountColumn) {
    for (const ScheduleRow& row : AmortizationSchedule(Loan(0, 7, 3))) {
        EXPECT_EQ(Text(row.instalment), QStringLiteral("0"));
        EXPECT_EQ(Text(row.capital), QStringLiteral("0"));
        EXPECT_EQ(Text(row.interest), QStringLiteral("0"));
        EXPECT_EQ(Text(row.balance), QStringLiteral("0"));
    }
}

TEST(Schedule, ZeroInterestSplitsTheAmountIntoEqualInstalments) {
    // The formula would be 0/0; 100 / 3 rounded to single is 33.3333320617676 for every row.
    const std::vector<ScheduleRow> rows = AmortizationSchedule(Loan(100, 0, 3));
    ASSERT_EQ(rows.size(), 3u);
    for (const ScheduleRow& row : rows) {
        EXPECT_EQ(Text(row.instalment), QStringLiteral("33.3333320617676"));
        EXPECT_EQ(row.capital, row.instalment);
        EXPECT_EQ(row.interest, 0.0f);
    }
    // Three single-precision thirds fall short of 100 by 2^-17, which the last balance shows.
    EXPECT_EQ(rows.back().balance, 0x1p-17f);
    EXPECT_EQ(Text(rows.back().balance), QStringLiteral("7.62939453125E-6"));
}

TEST(Schedule, NoRowsWithoutAPositiveTerm) {
    EXPECT_TRUE(AmortizationSchedule(Loan(1000, 2, 0)).empty());
    EXPECT_TRUE(AmortizationSchedule(Loan(1000, 2, -4)).empty());
}

} // namespace
} // namespace vantrel
