// Table tests of the page-number formatter: the accepted directives and the texts it refuses.
#include <vantrel/print/page_number_format.h>

#include <gtest/gtest.h>

#include <climits>

namespace vantrel {
namespace {

struct FormatCase {
    const char* name;
    const char* format;
    int number;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class PageNumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PageNumberFormatTest, FormatsTheNumber) {
    const FormatCase& c = GetParam();
    const std::optional<QString> text = FormatPageNumber(QString::fromUtf8(c.format), c.number);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, PageNumberFormatTest,
    ::testing::Values(
        // The application's own text.
        FormatCase{"PagePercentD", "Page %d", 3, "Page 3"},
        // No directive: the text stands as it is on every page.
        FormatCase{"NoDirective", "Page", 7, "Page"}, FormatCase{"EmptyText", "", 7, ""},
        // %% is an escape, so the d after it is plain text and the number is not used.
        FormatCase{"PercentEscape", "%d%% done, %%d", 50, "50% done, %d"},
        FormatCase{"NonAscii", "Página %d · Seite", 2, "Página 2 · Seite"},
        // Width pads on the left with blanks; a number wider than the width is never cut.
        FormatCase{"Width", "[%5d]", 42, "[   42]"},
        FormatCase{"WidthNarrowerThanNumber", "%1d", 12345, "12345"},
        FormatCase{"LeftAlign", "[%-5d]", 42, "[42   ]"},
        // Zeros go between the sign and the digits, so the sign stays in front.
        FormatCase{"ZeroPad", "%05d", 42, "00042"}, FormatCase{"ZeroPadNegative", "%05d", -42, "-0042"},
        // '-' overrides '0': zeros on the right would change the number.
        FormatCase{"LeftAlignBeatsZero", "[%-05d]", 42, "[42   ]"}, FormatCase{"PlusSign", "%+d", 7, "+7"},
        FormatCase{"SpaceSign", "% d", 7, " 7"}, FormatCase{"PlusBeatsSpace", "%+ d", 7, "+7"},
        FormatCase{"SignOnNegativeUnchanged", "%+d", -7, "-7"},
        // Precision is a minimum digit count; with it the '0' flag no longer applies.
        FormatCase{"Precision", "%.3d", 7, "007"}, FormatCase{"WidthAndPrecision", "[%6.3d]", 7, "[   007]"},
        FormatCase{"PrecisionBeatsZeroFlag", "[%06.3d]", 7, "[   007]"},
        FormatCase{"PrecisionNegative", "%.3d", -7, "-007"},
        // The most negative int has no positive int counterpart; it must still print whole.
        FormatCase{"MostNegativeInt", "%d", INT_MIN, "-2147483648"},
        FormatCase{"LargestInt", "%d", INT_MAX, "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* format;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class PageNumberFormatRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PageNumberFormatRefusedTest, Fails) {
    EXPECT_FALSE(FormatPageNumber(QString::fromUtf8(GetParam().format), 1).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, PageNumberFormatRefusedTest,
    ::testing::Values(
        // Directives that take another type of argument (%n would write through a pointer in printf).
        RefusedCase{"String", "Page %s"}, RefusedCase{"StoreCount", "Page %n"}, RefusedCase{"Hex", "Page %x"},
        RefusedCase{"Float", "Page %f"}, RefusedCase{"Pointer", "%p"},
        // printf's length modifiers and alternate form are not part of the directive.
        RefusedCase{"LengthModifier", "%ld"}, RefusedCase{"AlternateForm", "%#d"},
        // A width taken from the argument list would need a second argument.
        RefusedCase{"StarWidth", "%*d"},
        // Only one argument exists: the second directive has nothing to read.
        RefusedCase{"TwoDirectives", "Page %d of %d"}, RefusedCase{"LoneTrailingPercent", "Page %"},
        RefusedCase{"WidthWithoutType", "Page %5"}, RefusedCase{"FlagsWithoutType", "%-+"},
        RefusedCase{"PercentAfterWidth", "%5%"},
        // Huge widths are refused, including ones that would overflow an int while being read.
        RefusedCase{"WidthAboveLimit", "%1025d"}, RefusedCase{"PrecisionAboveLimit", "%.1025d"},
        RefusedCase{"WidthOverflowingInt", "%99999999999999999999d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageNumberFormat, WidthAtTheLimitIsHonoured) {
    const std::optional<QString> text = FormatPageNumber(QStringLiteral("%1024d"), 9);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), kMaxPageNumberWidth);
    EXPECT_TRUE(text->endsWith(u" 9"));
}

} // namespace
} // namespace vantrel
