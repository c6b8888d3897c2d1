// SPDX-License-Identifier: MIT
// The command line's parsing: good options and what they set, bad ones and what the error names.
#include "app/cli.h"
#include "platform/output_file.h"

#include <vantrel/version.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// Splits on single spaces and drops empty pieces, so a test line cannot carry a value that itself
// holds a space.
QStringList Args(const char* line) {
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

TEST(CliParse, AFullScheduleRunSetsEveryValue) {
    const TCliParse parse = ParseCommandLine(
        Args("--date 2023-01-31 --amount 10000 --interest 2 --period mensual --term 12 --pdf out.pdf"));
    ASSERT_TRUE(parse.ok()) << parse.Error.toStdString();
    const TCliOptions& o = parse.Options;
    EXPECT_EQ(o.Date, QDate(2023, 1, 31));
    EXPECT_EQ(o.Amount, QStringLiteral("10000"));
    EXPECT_EQ(o.Interest, QStringLiteral("2"));
    EXPECT_EQ(o.Period, QStringLiteral("Mensual")) << "any case gives the list's own item text";
    // The term is stored as a number, while amount and interest stay as their digit text.
    EXPECT_EQ(o.Term, 12);
    EXPECT_EQ(o.Pdf, QStringLiteral("out.pdf"));
    // No --report was given, so the amortization schedule is the choice; the --pdf makes HasOutput
    // true.
    EXPECT_EQ(o.Report, TReportChoice::Amortization);
    EXPECT_TRUE(o.HasOutput());
    // MissingFields is empty because amount, interest and period were all given.
    EXPECT_TRUE(MissingFields(o).isEmpty());
}

// Good values and the one setting each decides.
struct GoodCase {
    const char* name;
    const char* line;
    // The check run on the parsed options; the case passes when it returns true.
    std::function<bool(const TCliOptions&)> holds;
};

class CliGood : public ::testing::TestWithParam<GoodCase> {};

// Each case must parse without error and then satisfy its own check; the error text goes to the
// failure message.
TEST_P(CliGood, IsAccepted) {
    const TCliParse parse = ParseCommandLine(Args(GetParam().line));
    ASSERT_TRUE(parse.ok()) << parse.Error.toStdString();
    EXPECT_TRUE(GetParam().holds(parse.Options));
}

// Periods are taken by name in any case or by a number from 0: 4 is the fifth of Diario, Semanal,
// Quincenal, Mensual and Anual, so Anual, and 3 is Mensual. Leading zeros are dropped but one zero
// stays, so 000 becomes 0. Each case's name becomes the test's name through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Options, CliGood,
    ::testing::Values(GoodCase{"PeriodByNumber", "--period 4",
                               [](const TCliOptions& o) { return o.Period == QStringLiteral("Anual"); }},
                      GoodCase{"PeriodUpperCase", "--period QUINCENAL",
                               [](const TCliOptions& o) { return o.Period == QStringLiteral("Quincenal"); }},
                      GoodCase{"ValueAfterEquals", "--amount=250",
                               [](const TCliOptions& o) { return o.Amount == QStringLiteral("250"); }},
                      // Zero is a whole number the digits-only edit takes.
                      GoodCase{"ZeroInterest", "--interest 0",
                               [](const TCliOptions& o) { return o.Interest == QStringLiteral("0"); }},
                      GoodCase{"LeadingZerosGo", "--interest 0002",
                               [](const TCliOptions& o) { return o.Interest == QStringLiteral("2"); }},
                      GoodCase{"AllZerosKeepOne", "--amount 000",
                               [](const TCliOptions& o) { return o.Amount == QStringLiteral("0"); }},
                      GoodCase{"TermLowEnd", "--term 1", [](const TCliOptions& o) { return o.Term == 1; }},
                      GoodCase{"TermHighEnd", "--term 30", [](const TCliOptions& o) { return o.Term == 30; }},
                      GoodCase{"LeapDay", "--date 2024-02-29",
                               [](const TCliOptions& o) { return o.Date == QDate(2024, 2, 29); }},
                      GoodCase{"AutoPaging", "--report auto-paging",
                               [](const TCliOptions& o) { return o.Report == TReportChoice::AutoPaging; }},
                      GoodCase{"Millimetre", "--report millimetre",
                               [](const TCliOptions& o) { return o.Report == TReportChoice::Millimetre; }},
                      GoodCase{"PngAtFull", "--png pages --zoom 100",
                               [](const TCliOptions& o) {
                                   // Zoom steps are 60, 70, 80, 90 and 100 numbered from 0, so 100
                                   // is index 4; without --zoom the index stays unset.
                                   return o.PngDir == QStringLiteral("pages") && o.ZoomIndex == 4;
                               }},
                      GoodCase{"PngDefaultZoom", "--png pages",
                               [](const TCliOptions& o) { return !o.ZoomIndex.has_value(); }},
                      GoodCase{"Preview", "--preview",
                               [](const TCliOptions& o) { return o.Preview && !o.HasOutput(); }},
                      GoodCase{"PrinterQueue", "--printer PDF",
                               [](const TCliOptions& o) { return o.Printer == QStringLiteral("PDF"); }},
                      GoodCase{"PdfPngCsvTogether", "--pdf a.pdf --png dir --csv a.csv",
                               [](const TCliOptions& o) {
                                   // The three outputs can be asked for in one run.
                                   return !o.Pdf.isEmpty() && !o.PngDir.isEmpty() && !o.Csv.isEmpty();
                               }},
                      GoodCase{"Help", "--help", [](const TCliOptions& o) { return o.Help; }},
                      GoodCase{"ShortHelp", "-h", [](const TCliOptions& o) { return o.Help; }},
                      GoodCase{"Version", "--version", [](const TCliOptions& o) { return o.Version; }},
                      // The loan's values may come with it: the schedule is recorded and dumped.
                      GoodCase{"DumpOfTheSchedule", "--amount 100 --interest 1 --period 3 --dump",
                               [](const TCliOptions& o) { return o.Dump && o.HasOutput(); }},
                      // A value that starts with one dash is a value: negative numbers reach their check.
                      GoodCase{"PdfNamedWithTwoDashesAfterEquals", "--pdf=--out.pdf",
                               [](const TCliOptions& o) { return o.Pdf == QStringLiteral("--out.pdf"); }},
                      GoodCase{"PdfNamedWithADash", "--pdf -out.pdf",
                               [](const TCliOptions& o) { return o.Pdf == QStringLiteral("-out.pdf"); }}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// Bad arguments: each error names the option (or the argument) and what is accepted.
struct BadCase {
    const char* name;
    const char* line;
    // A piece of text the error must contain; it need not be the whole message.
    const char* inError;
};

class CliBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CliBad, IsRefusedWithAnErrorNamingIt) {
    const TCliParse parse = ParseCommandLine(Args(GetParam().line));
    ASSERT_FALSE(parse.ok());
    // Only containment is checked, so several cases give just the part of the message that matters
    // to them.
    EXPECT_TRUE(parse.Error.contains(QString::fromUtf8(GetParam().inError))) << parse.Error.toStdString();
}

// A following word that starts with two dashes counts as the next option, known or not, so the
// earlier option has no value; a word with one dash where an option is due is refused. The word
// after -- is still refused as positional. 99999999999 is past an int yet still gets the range
// text, and 1e39 is past a float's largest, about 3.4e38. Zoom needs --png, and --csv, --dump and
// --preview each refuse the combinations listed.
INSTANTIATE_TEST_SUITE_P(
    Options, CliBad,
    ::testing::Values(
        BadCase{"UnknownOption", "--amout 5", "unknown option \"--amout\""},
        BadCase{"Positional", "report.pdf", "unexpected argument \"report.pdf\""},
        BadCase{"SingleDash", "-amount 5", "unknown option \"-amount\": options start with --"},
        BadCase{"EndOfOptionsThenAWord", "-- report.pdf", "unexpected argument \"report.pdf\""},
        BadCase{"MissingValueAtEnd", "--amount", "Missing value after '--amount'"},
        BadCase{"MissingValueBeforeOption", "--pdf --png d", "--pdf needs a value"},
        BadCase{"MissingValueBeforeOptionWithValue", "--csv --term=3", "--csv needs a value"},
        BadCase{"MissingValueBeforeAMistypedOption", "--pdf --pgn d", "--pdf needs a value"},
        BadCase{"FlagWithValue", "--preview=yes", "Unexpected value after '--preview'"},
        BadCase{"HelpGivenTwice", "-h --help", "--help is given twice"},
        BadCase{"GivenTwice", "--term 2 --term 3", "--term is given twice"},
        BadCase{"DateNotIso", "--date 31/01/2023",
                "--date: \"31/01/2023\" is not accepted; it takes a date YYYY-MM-DD"},
        BadCase{"DateThatDoesNotExist", "--date 2023-02-29", "--date: \"2023-02-29\""},
        BadCase{"DateBeforeTheCalendar", "--date 1500-01-01", "from 1601-01-01 to 9999-12-31"},
        BadCase{"AmountWithDecimals", "--amount 12.5", "--amount \"12.5\" is not a whole number"},
        BadCase{"AmountNegative", "--amount=-5", "--amount \"-5\" is not a whole number"},
        // Beyond the largest single the schedule would be all INF.
        BadCase{"AmountOverflowsSingle", "--amount 1000000000000000000000000000000000000000", "--amount"},
        BadCase{"InterestWithSign", "--interest +3", "--interest \"+3\""},
        BadCase{"PeriodUnknown", "--period weekly", "it takes Diario, Semanal, Quincenal, Mensual or Anual"},
        BadCase{"PeriodNumberTooHigh", "--period 5", "--period: \"5\""},
        BadCase{"TermZero", "--term 0",
                "--term: \"0\" is not accepted; it takes a whole number of payments from 1 to 30"},
        BadCase{"TermTooHigh", "--term 31", "from 1 to 30"},
        BadCase{"TermHuge", "--term 99999999999", "from 1 to 30"},
        BadCase{"TermNegative", "--term -1", "--term: \"-1\""},
        BadCase{"ReportUnknown", "--report manual", "it takes amortization, auto-paging or millimetre"},
        BadCase{"ZoomNotAStep", "--png d --zoom 75",
                "--zoom: \"75\" is not accepted; it takes 60, 70, 80, 90 or 100"},
        BadCase{"ZoomWithoutPng", "--zoom 80", "--zoom sets the zoom of --png"},
        BadCase{"EmptyPdfName", "--pdf=", "--pdf: the value is empty"},
        BadCase{"PdfAndPrinter", "--pdf a.pdf --printer PDF", "--pdf and --printer"},
        BadCase{"PreviewWithOutput", "--preview --png d", "--preview opens the preview window"},
        BadCase{"CsvOfADemo", "--report auto-paging --csv rows.csv",
                "--csv writes the amortization schedule's rows"},
        BadCase{"DumpWithPdf", "--dump --pdf a.pdf", "--dump prints the recorded commands"},
        BadCase{"DumpWithPreview", "--preview --dump", "it cannot be combined with --preview"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(CliParse, AValueLongerThanTheFormsFieldLosesItsLeadingZerosNotItsDigits) {
    // The field holds 32767 characters: 40000 zeros and a 2 would reach the report as 0 %.
    const QString interest = QString(40000, u'0') + u'2';
    // The value is passed as one argument, not through Args, so its 40001 characters reach the
    // parser whole.
    const TCliParse parse = ParseCommandLine({QStringLiteral("--interest"), interest});
    ASSERT_TRUE(parse.ok()) << parse.Error.toStdString();
    EXPECT_EQ(parse.Options.Interest, QStringLiteral("2"));
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("--amount"), QString(40000, u'9')}).ok())
        << "a long value without leading zeros is far beyond a single";
}

TEST(CliParse, TheScheduleNeedsItsThreeFieldsToRunAtOnce) {
    TCliOptions o = ParseCommandLine(Args("--amount 100 --pdf a.pdf")).Options;
    // MissingFields names each schedule field left unset; here --amount was given, so only
    // --interest and --period are listed.
    EXPECT_TRUE(MissingFields(o).contains(QStringLiteral("missing: --interest, --period")));
    o.Report = TReportChoice::Millimetre;
    EXPECT_TRUE(MissingFields(o).isEmpty()) << "the demonstration reports use no field";
}

TEST(CliParse, SampleValuesFillOnlyWhatIsMissing) {
    TCliOptions o = ParseCommandLine(Args("--amount 5000 --term 3")).Options;
    // FillSampleValues sets only the fields still unset, so the amount 5000 and term 3 survive
    // while interest and period gain values.
    FillSampleValues(o);
    EXPECT_EQ(o.Amount, QStringLiteral("5000"));
    EXPECT_EQ(o.Term, 3);
    EXPECT_TRUE(o.Interest.has_value());
    EXPECT_TRUE(o.Period.has_value());
    EXPECT_TRUE(MissingFields(o).isEmpty());
}

TEST(CliPaths, OutputFoldersAreCheckedBeforeAnythingIsWritten) {
    // CheckOutputPaths returns an error text, empty when every path passes; each step below
    // changes one path and reads the result.
    QTemporaryDir dir;
    TCliOptions o;
    o.Pdf = dir.filePath("no-such-folder/out.pdf");
    // A file in a folder that does not exist is refused before anything is written.
    EXPECT_TRUE(CheckOutputPaths(o).contains(QStringLiteral("--pdf: the folder of")));
    // The temporary folder itself, named as the PDF file.
    o.Pdf = dir.path();
    EXPECT_TRUE(CheckOutputPaths(o).contains(QStringLiteral("is a folder")));
    o.Pdf = dir.filePath("out.pdf");
    o.Csv = dir.filePath("out.pdf");
    EXPECT_TRUE(CheckOutputPaths(o).contains(QStringLiteral("the same file")));
    o.Csv.clear();
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing plain file named as the page folder is refused for --png.
    o.PngDir = file.fileName();
    EXPECT_TRUE(CheckOutputPaths(o).contains(QStringLiteral("--png")));
    o.PngDir = dir.filePath("pages-not-made-yet");
    EXPECT_TRUE(CheckOutputPaths(o).isEmpty()) << "the page folder is made when the run writes";
    EXPECT_FALSE(QDir(o.PngDir).exists()) << "checking writes nothing";
}

TEST(CliCsv, QuotesOnlyFieldsThatNeedItAndEndsRecordsWithCrLf) {
    const QList<QStringList> records = {
        {"Fecha", "Cuota", "Capital", "Interes", "Saldo"},
        {"31/01/2023", "945,5", "745.5", "200", "0"},
        {"", "say \"hi\"", "a\nb", "1", "2"},
    };
    // A field is quoted only when it holds a comma, a quote or a line break; quotes inside are
    // doubled, a line break inside quotes stays a bare LF, an empty field stays empty, and each
    // record ends with CR LF.
    const QByteArray expected = "Fecha,Cuota,Capital,Interes,Saldo\r\n"
                                "31/01/2023,\"945,5\",745.5,200,0\r\n"
                                ",\"say \"\"hi\"\"\",\"a\nb\",1,2\r\n";
    EXPECT_EQ(CsvText(records), expected);
}

// The CSV is data: the row's values, not the texts the report printed in the user's locale (which
// were "12/31/00" for 9999-12-31 under en_US, the year lost, and "945,5" under Spanish).
TEST(CliCsv, RowsAreWrittenAsIsoDatesAndNumbersWithAFullStop) {
    // Each row's printed texts are placeholders that differ from its values, so the expected CSV
    // can only come from Values.
    const auto row = [](QDate date, float instalment, float capital, float interest, float balance) {
        TScheduleRowText text{"12/31/00", "945,5", "x", "x", "x", {}};
        text.Values = ScheduleRow{1, date, instalment, capital, interest, balance};
        return text;
    };
    // Dates are ISO, a year past 9999 gets a sign and five digits as +10029, and numbers use a
    // full stop with exponent form for very small or large values; 1.52587890625E-5 is 2 to the
    // power -16, exact in a float.
    const QByteArray expected = "Fecha,Cuota,Capital,Interes,Saldo\r\n"
                                "9999-12-31,945.5,745.5,200,0\r\n"
                                "1602-01-05,0.25,1.52587890625E-5,3.00000006012263E20,-1\r\n"
                                "+10029-12-31,1,1,1,1\r\n";
    EXPECT_EQ(ScheduleCsv({row(QDate(9999, 12, 31), 945.5f, 745.5f, 200.0f, 0.0f),
                           row(QDate(1602, 1, 5), 0.25f, 1.52587890625E-5f, 3.00000006012263E20f, -1.0f),
                           row(QDate(10029, 12, 31), 1, 1, 1, 1)}),
              expected);
}

// Standard output is "-" for both; two names that differ past UTF-8 are two files (regression: the
// arguments were decoded into U+FFFD, so $'a\xfe' and $'a\xff' were refused as the same file).
TEST(CliOutputs, TellsOutputsApartByTheirBytes) {
    QTemporaryDir dir;
    TCliOptions o;
    o.Pdf = QStringLiteral("-");
    o.Csv = QStringLiteral("/dev/stdout");
    EXPECT_TRUE(CheckOutputPaths(o).contains(QStringLiteral("the same file")));
    // encodeName gives the folder's path as native bytes, so the two names differ only in their
    // last byte, 0xFE or 0xFF, neither of which is valid UTF-8.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    o.Pdf = DecodeNativePath(folder + "a\xfe");
    o.Csv = DecodeNativePath(folder + "a\xff");
    EXPECT_TRUE(CheckOutputPaths(o).isEmpty()) << CheckOutputPaths(o).toStdString();
}

TEST(CliText, UsageSaysWhatTheCsvHoldsAndWhereMinusGoes) {
    const QString usage = UsageText().simplified(); // the parser wraps long descriptions
    // simplified() joins the wrapped lines back into single spaces, so a phrase split across lines
    // still matches.
    EXPECT_TRUE(usage.contains(QStringLiteral("YYYY-MM-DD and numbers with a full stop")));
    EXPECT_EQ(usage.count(QStringLiteral("(- for standard output)")), 2) << "--pdf and --csv";
}

TEST(CliText, UsageNamesEveryOption) {
    const QString usage = UsageText();
    // Every option the parser accepts in the cases above must appear somewhere in the usage text.
    for (const char* option :
         {"--date", "--amount", "--interest", "--period", "--term", "--report", "--preview", "--pdf", "--png",
          "--zoom", "--csv", "--printer", "--dump", "--help", "--version"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    // The version line is the program name, a space and the library's version string.
    EXPECT_EQ(VersionText(), QStringLiteral("vantrel-preview ") + QLatin1String(LibraryVersion()));
    EXPECT_STREQ(LibraryVersion(), VANTREL_VERSION_STRING) << "the library and its header agree";
}

} // namespace
