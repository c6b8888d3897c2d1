// SPDX-License-Identifier: MIT
// Table tests of the schedule's number text and of the amount and interest field parsing.
#include "app/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vantrel {
namespace {

struct TextCase {
    const char* name;
    float value;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesFifteenSignificantDigits) {
    EXPECT_EQ(NumberText(GetParam().value, QStringLiteral(".")), QString::fromLatin1(GetParam().expected));
}

// Expected texts come from the floats' exact decimal expansions (hex literals pin the float).
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    ::testing::Values(
        TextCase{"Zero", 0.0f, "0"},
        // A zero residue may come out negative; the sign of zero is not shown.
        TextCase{"NegativeZero", -0.0f, "0"},
        // Trailing zeros and an unneeded decimal point are dropped.
        TextCase{"WholeNumber", 100.0f, "100"}, TextCase{"Half", 1.5f, "1.5"},
        // The single nearest 0.1 is 0.100000001490116119384765625: its binary approximation shows.
        TextCase{"NearestToOneTenth", 0x1.99999ap-4f, "0.100000001490116"},
        // 332.3262939453125 ends in an exact half at the 16th digit: away from zero gives ...313
        // (printf's %.15g rounds the tie to even, ...312).
        TextCase{"ExactHalfRoundsAway", 332.3262939453125f, "332.326293945313"},
        TextCase{"ExactHalfRoundsAwayNegative", -332.3262939453125f, "-332.326293945313"},
        // Exactly 0.11484806239604949951171875: to 18 digits that is ...049500, which then rounds up
        // to ...05; rounding the exact value straight to 15 digits would give ...049.
        TextCase{"RoundedTo18DigitsFirst", 0x1.d66aecp-4f, "0.11484806239605"},
        // 2^-13 = 0.0001220703125 is above 0.0001: still fixed notation.
        TextCase{"SmallFixed", 0x1p-13f, "0.0001220703125"},
        // The single nearest 0.0001 lies just below it (9.99999974737875...E-5): exponent notation.
        TextCase{"NearestToOneTenThousandth", 0x1.a36e2ep-14f, "9.99999974737875E-5"},
        // 2^-16, written without a plus sign or leading zeros in the exponent.
        TextCase{"ExponentNegative", 0x1p-16f, "1.52587890625E-5"},
        // The single nearest 1e15 is 999999986991104: fifteen integer digits still print fixed.
        TextCase{"FifteenIntegerDigits", 1e15f, "999999986991104"},
        // 2^50 = 1125899906842624 needs sixteen integer digits: exponent notation.
        TextCase{"SixteenIntegerDigits", 0x1p50f, "1.12589990684262E15"},
        TextCase{"ExponentPositive", 3e20f, "3.00000006012263E20"},
        TextCase{"LargestFloat", std::numeric_limits<float>::max(), "3.40282346638529E38"},
        TextCase{"SmallestSubnormal", std::numeric_limits<float>::denorm_min(), "1.40129846432482E-45"},
        TextCase{"NegativeExponentNotation", -0x1p-16f, "-1.52587890625E-5"},
        // An overflowing instalment must still print something readable.
        TextCase{"Infinity", std::numeric_limits<float>::infinity(), "INF"},
        TextCase{"NegativeInfinity", -std::numeric_limits<float>::infinity(), "-INF"},
        TextCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), "NAN"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberText, UsesTheGivenDecimalSeparatorAndNoThousandsSeparator) {
    EXPECT_EQ(NumberText(0x1.99999ap-4f, QStringLiteral(",")), QStringLiteral("0,100000001490116"));
    EXPECT_EQ(NumberText(0x1p-16f, QStringLiteral(",")), QStringLiteral("1,52587890625E-5"));
    EXPECT_EQ(NumberText(9254.404296875f, QStringLiteral(",")), QStringLiteral("9254,404296875"));
}

TEST(NumberText, DefaultsToTheUserDecimalSeparator) {
    EXPECT_EQ(NumberText(1.5f), QStringLiteral("1") + QLocale::system().decimalPoint() + QStringLiteral("5"));
}

struct ParseCase {
    const char* name;
    std::string text;
    long double expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseFieldNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFieldNumberTest, Accepts) {
    const ParsedNumber parsed =
        ParseFieldNumber(QString::fromStdString(GetParam().text), QStringLiteral("Amount"));
    ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseFieldNumberTest,
    ::testing::Values(ParseCase{"Plain", "10000", 10000.0L}, ParseCase{"Zero", "0", 0.0L},
                      // A digits-only edit can hold leading zeros; they do not change the value.
                      ParseCase{"LeadingZeros", "007", 7.0L},
                      // Beyond 2^64 the text is rounded once to extended precision.
                      ParseCase{"AboveSixtyFourBits", "100000000000000000000", 1e20L},
                      // The largest float written out in full still fits.
                      ParseCase{"LargestFloat", "340282346638528859811704183484516925440",
                                static_cast<long double>(std::numeric_limits<float>::max())}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedParseCase {
    const char* name;
    std::string text;
    const char* errorPart;
};

void PrintTo(const RefusedParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseFieldNumberRefusedTest : public ::testing::TestWithParam<RefusedParseCase> {};

TEST_P(ParseFieldNumberRefusedTest, RefusesWithAMessageNamingTheField) {
    const ParsedNumber parsed =
        ParseFieldNumber(QString::fromStdString(GetParam().text), QStringLiteral("Interest"));
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.error.startsWith(QStringLiteral("Interest"))) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(GetParam().errorPart))) << parsed.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Refused, ParseFieldNumberRefusedTest,
    ::testing::Values(RefusedParseCase{"Empty", "", "empty"},
                      // The form's edits take digits only: no separator, sign, blank or exponent.
                      RefusedParseCase{"DecimalPoint", "12.5", "only the digits"},
                      RefusedParseCase{"DecimalComma", "12,5", "only the digits"},
                      RefusedParseCase{"Minus", "-5", "only the digits"},
                      RefusedParseCase{"Plus", "+5", "only the digits"},
                      RefusedParseCase{"LeadingBlank", " 5", "only the digits"},
                      RefusedParseCase{"TrailingBlank", "5 ", "only the digits"},
                      RefusedParseCase{"ExponentForm", "1e3", "only the digits"},
                      RefusedParseCase{"Letters", "abc", "only the digits"},
                      // Digits of other scripts are digits to Unicode but not to the form.
                      RefusedParseCase{"ArabicIndicDigits", "\u0661\u0662", "only the digits"},
                      // 1e39 exceeds the largest float; stored as a single it would be infinite.
                      RefusedParseCase{"OverflowsFloat",
                                       "1"
                                       "000000000"
                                       "0000000000"
                                       "0000000000"
                                       "0000000000",
                                       "too large"},
                      // Far beyond even extended precision: still a message, not a crash.
                      RefusedParseCase{"ThousandDigits", std::string(1000, '9'), "too large"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseFieldNumber, CutsALongTextInTheMessage) {
    const ParsedNumber parsed = ParseFieldNumber(QString(5000, u'x'), QStringLiteral("Amount"));
    ASSERT_FALSE(parsed.ok());
    EXPECT_LT(parsed.error.size(), 200);
}

} // namespace
} // namespace vantrel
