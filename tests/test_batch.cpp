// SPDX-License-Identifier: MIT
// Batch mode's pure parts: the CSV reader, the list's rows checked as the options are, ids made safe as
// file names, shards, the batch options, and the completeness test --resume trusts.
#include "app/batch.h"
#include "app/cli.h"
#include "app/csv_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// --- The CSV reader ---

struct CsvCase {
    const char* name;
    QByteArray text;
    QList<QStringList> fields; // each record's fields
    QList<int> lines;          // the line each starts on
};

// Each row must read with no error for the whole text and none for any record; the row's name
// becomes the test's name through the instantiation's name generator.
class BatchCsvReads : public ::testing::TestWithParam<CsvCase> {};

TEST_P(BatchCsvReads, GivesTheRecordsAsWritten) {
    const TCsvRead read = ReadCsv(GetParam().text);
    ASSERT_TRUE(read.ok()) << read.Error.toStdString();
    // Asserted, not expected, so the loop below never indexes past the row's lists of fields and
    // lines.
    ASSERT_EQ(read.Records.size(), GetParam().fields.size());
    for (qsizetype i = 0; i < read.Records.size(); ++i) {
        EXPECT_TRUE(read.Records[i].Error.isEmpty()) << read.Records[i].Error.toStdString();
        EXPECT_EQ(read.Records[i].Fields, GetParam().fields[i]) << "record " << i;
        // Lines count from 1 and give where a record starts, not where it ends.
        EXPECT_EQ(read.Records[i].Line, GetParam().lines[i]) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, BatchCsvReads,
    ::testing::Values(
        CsvCase{"CrLfLineEnds", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        CsvCase{"LfAloneAndNoLastLineEnd", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        // A quoted comma is part of the field, not a separator.
        CsvCase{"QuotedComma", "\"P\xc3\xa9rez, Ana\",2\r\n", {{QString::fromUtf8("Pérez, Ana"), "2"}}, {1}},
        CsvCase{"DoubledQuote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}, {1}},
        // A line break inside quotes stays in the field; the next record starts two lines on.
        CsvCase{"QuotedLineBreak", "\"a\r\nb\",c\r\nd,e\r\n", {{"a\r\nb", "c"}, {"d", "e"}}, {1, 3}},
        CsvCase{"EmptyFields", ",,\n", {{"", "", ""}}, {1}},
        CsvCase{"BlankLinesSkippedButCounted", "a\n\n\nb\n", {{"a"}, {"b"}}, {1, 4}},
        CsvCase{"ByteOrderMarkDropped", "\xef\xbb\xbfid,x\n", {{"id", "x"}}, {1}},
        CsvCase{"EmptyQuotedField", "\"\",1\n", {{"", "1"}}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchCsvReader, AMalformedRecordIsKeptWithItsErrorAndTheNextOneIsRead) {
    const TCsvRead read = ReadCsv("a,b\n\"x\"y,1\nc,\"d\n1,2\"3\ne,f\n");
    ASSERT_TRUE(read.ok());
    // A malformed record stays in Records with its own Error rather than ending the read, so the
    // list as a whole still reads ok() and holds four records.
    ASSERT_EQ(read.Records.size(), 4);
    EXPECT_TRUE(read.Records[0].Error.isEmpty());
    EXPECT_FALSE(read.Records[1].Error.isEmpty()) << "text after a closing quote";
    EXPECT_EQ(read.Records[1].Line, 2);
    // The reader goes on at the next line: record 3 is "c" with a quoted field running onto line 4,
    // which then goes on after its closing quote.
    EXPECT_EQ(read.Records[2].Line, 3);
    EXPECT_FALSE(read.Records[2].Error.isEmpty());
    EXPECT_EQ(read.Records[3].Line, 5);
    EXPECT_TRUE(read.Records[3].Error.isEmpty());
    EXPECT_EQ(read.Records[3].Fields, QStringList({"e", "f"}));
}

TEST(BatchCsvReader, AnUnclosedQuoteAndAStrayQuoteAreErrors) {
    // The unopened quote is never closed, so it swallows the rest of the text, "2" included; that
    // is why two records come back and not three.
    const TCsvRead unclosed = ReadCsv("a\n\"never closed,1\n2\n");
    ASSERT_EQ(unclosed.Records.size(), 2);
    EXPECT_FALSE(unclosed.Records[1].Error.isEmpty());
    // A quote inside an unquoted field is an error for its record alone.
    const TCsvRead stray = ReadCsv("ab\"c,1\n");
    ASSERT_EQ(stray.Records.size(), 1);
    EXPECT_FALSE(stray.Records[0].Error.isEmpty());
}

TEST(BatchCsvReader, TextThatIsNotUtf8IsRefusedWhole) {
    // Unlike a CSV error, which marks one record, text that is not UTF-8 fails the whole read and
    // leaves no records at all.
    const TCsvRead read = ReadCsv("id\n\xff\xfe\n");
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.Records.isEmpty());
}

// A long list is read a piece at a time: records, quoted line breaks, CRLF pairs and characters of two
// to four bytes cut by a piece's end read as when the list is one piece; a character the text ends
// inside is not UTF-8.
TEST(BatchCsvReader, ALongListReadsTheSameWhereverItsPiecesEnd) {
    QByteArray text;
    QList<QStringList> expected;
    // One name of each kind: a two-byte letter, three-byte characters, a four-byte character, and
    // a quoted CRLF that puts the record over two lines.
    const QString kinds[] = {QString::fromUtf8("Pérez"), QString::fromUtf8("日本"), QString::fromUtf8("😀x"),
                             QStringLiteral("a\r\nb")};
    for (int i = 0; i < 20000; ++i) {
        // The index makes each name longer than the last every so often, so record lengths keep
        // changing.
        const QString name = kinds[i % 4] + QString::number(i);
        expected << QStringList{QString::number(i), name, QStringLiteral("x")};
        // Varying lengths move the pieces' ends through every byte of the records.
        text += QByteArray::number(i) + ",\"" + name.toUtf8() + "\"," + QByteArray(1, 'x') +
                (i % 3 ? "\r\n" : "\n");
    }
    for (const int shift : {0, 1, 2, 3}) {
        SCOPED_TRACE(shift);
        const QByteArray shifted = QByteArray(shift, '\n') + text;
        const TCsvRead read = ReadCsv(shifted);
        ASSERT_TRUE(read.ok()) << read.Error.toStdString();
        ASSERT_EQ(read.Records.size(), expected.size());
        int line = 1 + shift;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(read.Records[i].Fields, expected[i]) << "record " << i;
            ASSERT_EQ(read.Records[i].Line, line) << "record " << i;
            // Only the CRLF kind holds a newline, and its record takes two lines.
            line += expected[i][1].contains(u'\n') ? 2 : 1;
        }
    }
    EXPECT_FALSE(ReadCsv(text + "\xe6\x97").ok()) << "the text ends inside a character";
    // Pieces of a few bytes cut every record, CRLF and character; the malformed records read the same.
    const QByteArray part = "a,b\n\"x\"y,1\nc,\"d\n1,2\"3\ne,f\n" + text.left(3000) + "\"open,\xe2\x82\xac";
    const TCsvRead whole = ReadCsv(part);
    // The same text read in pieces of 1, 2, 3 and 5 bytes must match the one-piece read record for
    // record, errors included.
    for (const qint64 chunk : {1, 2, 3, 5}) {
        SCOPED_TRACE(chunk);
        const TCsvRead pieces = ReadCsv(part, chunk);
        ASSERT_EQ(pieces.Records.size(), whole.Records.size());
        for (qsizetype i = 0; i < whole.Records.size(); ++i) {
            EXPECT_EQ(pieces.Records[i].Fields, whole.Records[i].Fields) << "record " << i;
            EXPECT_EQ(pieces.Records[i].Line, whole.Records[i].Line) << "record " << i;
            EXPECT_EQ(pieces.Records[i].Error, whole.Records[i].Error) << "record " << i;
        }
    }
}

// --- Ids as file names ---

struct StemCase {
    const char* name;
    QString id;
    QString stem; // empty: refused
};

class BatchStems : public ::testing::TestWithParam<StemCase> {};

TEST_P(BatchStems, AreSafeOrRefused) {
    // An id gives either a stem or an error, never both: the stem is empty exactly when the error
    // text is not.
    const TSafeStem stem = SafeFileStem(GetParam().id);
    EXPECT_EQ(stem.Stem, GetParam().stem);
    EXPECT_EQ(stem.Error.isEmpty(), !GetParam().stem.isEmpty()) << stem.Error.toStdString();
}

// From the expected stems: separators become underscores, as do a leading dot and the second dot
// of each pair, so "../../etc/passwd" gives "___.__etc_passwd"; control characters, empty ids and
// ids over kMaxStemBytes are refused.
INSTANTIATE_TEST_SUITE_P(
    Ids, BatchStems,
    ::testing::Values(StemCase{"Plain", "loan-17", "loan-17"},
                      StemCase{"AccentsAndSpacesKept", QString::fromUtf8("Pérez, Ana"),
                               QString::fromUtf8("Pérez, Ana")},
                      // A separator would put the file in another folder.
                      StemCase{"SlashesBecomeUnderscores", "../../etc/passwd", "___.__etc_passwd"},
                      StemCase{"Backslash", "a\\b", "a_b"}, StemCase{"DotDotAlone", "..", "__"},
                      StemCase{"DotDotInside", "a..b", "a._b"},
                      StemCase{"HiddenFile", ".profile", "_profile"}, StemCase{"Empty", "", ""},
                      StemCase{"ControlCharacter", "a\tb", ""},
                      StemCase{"LineBreakFromAQuotedField", "a\nb", ""},
                      StemCase{"AtTheLimit", QString(kMaxStemBytes, u'x'), QString(kMaxStemBytes, u'x')},
                      StemCase{"OverTheLimit", QString(kMaxStemBytes + 1, u'x'), ""},
                      // Bytes count, not characters: 61 two-byte letters are 122 bytes.
                      StemCase{"OverTheLimitInBytes", QString(61, QChar(0xE9)), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The list's rows ---

const QByteArray kHeading = "id,date,amount,interest,period,term\r\n";

struct RowCase {
    const char* name;
    QByteArray rows;        // after kHeading
    int goodLoans;          // rows taken
    QList<int> badLines;    // the lines skipped
    const char* errorWords; // in the first error
};

class BatchRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(BatchRows, BadRowsAreSkippedWithTheirLineAndTheOthersTaken) {
    const TBatchList list = ReadBatchList(kHeading + GetParam().rows);
    ASSERT_TRUE(list.ok()) << list.Error.toStdString();
    EXPECT_EQ(list.Loans.size(), GetParam().goodLoans);
    QList<int> lines;
    // Skipped rows are gathered in the order ReadBatchList reports them, and the row's list must
    // match that order.
    for (const TBatchRowError& error : list.Errors)
        lines << error.Line;
    EXPECT_EQ(lines, GetParam().badLines);
    // Only the first error's text is checked; rows with no bad lines carry an empty errorWords and
    // never reach it.
    if (!list.Errors.isEmpty()) {
        EXPECT_TRUE(list.Errors.front().Text.contains(QLatin1String(GetParam().errorWords)))
            << list.Errors.front().Text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checked, BatchRows,
    ::testing::Values(
        RowCase{"Good", "a,2023-01-31,10000,2,Mensual,12\r\nb,2024-02-29,5,0,anual,1\r\n", 2, {}, ""},
        RowCase{"MissingField",
                "a,2023-01-31,10000,2,Mensual\r\nb,2023-01-31,1,1,Diario,1\r\n",
                1,
                {2},
                "fields"},
        RowCase{"EmptyValue", "a,2023-01-31,,2,Mensual,12\r\n", 0, {2}, "amount is empty"},
        RowCase{"BadDate", "a,2023-02-30,1,2,Mensual,12\r\n", 0, {2}, "date:"},
        RowCase{"DateNotIso", "a,31/01/2023,1,2,Mensual,12\r\n", 0, {2}, "date:"},
        RowCase{"BadAmount", "a,2023-01-31,12.5,2,Mensual,12\r\n", 0, {2}, "amount"},
        RowCase{"BadInterest", "a,2023-01-31,1,-2,Mensual,12\r\n", 0, {2}, "interest"},
        RowCase{"BadPeriod", "a,2023-01-31,1,2,Monthly,12\r\n", 0, {2}, "period:"},
        // The term as --term takes it: 1 to 30 payments.
        RowCase{"TermOutOfRange", "a,2023-01-31,1,2,Mensual,31\r\n", 0, {2}, "term:"},
        RowCase{
            "DuplicateId", "a,2023-01-31,1,2,Mensual,1\r\na,2023-01-31,2,2,Mensual,1\r\n", 1, {3}, "line 2"},
        // Two ids that give one file name are one file.
        RowCase{"DuplicateAfterMakingSafe",
                "a/b,2023-01-31,1,2,Mensual,1\r\na_b,2023-01-31,2,2,Mensual,1\r\n",
                1,
                {3},
                "line 2"},
        RowCase{"DuplicateInAnotherCase",
                "Loan,2023-01-31,1,2,Mensual,1\r\nLOAN,2023-01-31,2,2,Mensual,1\r\n",
                1,
                {3},
                "line 2"},
        RowCase{"UnsafeId", "\"a\tb\",2023-01-31,1,2,Mensual,1\r\n", 0, {2}, "control character"},
        RowCase{"EmptyId", ",2023-01-31,1,2,Mensual,1\r\n", 0, {2}, "empty"},
        // Quoted, a comma is part of the id; unquoted in an amount it splits the row.
        RowCase{"QuotedCommaInId", "\"P\xc3\xa9rez, Ana\",2023-01-31,1,2,Mensual,1\r\n", 1, {}, ""},
        RowCase{"UnquotedCommaInAmount", "a,2023-01-31,10,000,2,Mensual,1\r\n", 0, {2}, "quotes"},
        RowCase{"QuotedCommaInAmount", "a,2023-01-31,\"10,000\",2,Mensual,1\r\n", 0, {2}, "amount"},
        // The line a row starts on, past a quoted line break and a blank line.
        RowCase{"LinesCountedPastBreaks",
                "\"x\ny\",2023-01-31,1,2,Mensual,1\r\n\r\nb,2023-01-31,1,2,Mensual,0\r\n",
                0,
                {2, 5},
                "control character"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchList, ColumnsInAnyOrderOthersIgnoredValuesTrimmed) {
    // Headings match in any case and order, and the extra "note" column is ignored; values have
    // their surrounding spaces trimmed.
    const TBatchList list = ReadBatchList("Term,note,PERIOD,interest,amount,date,id\n"
                                          " 12 ,whatever,mensual,2,0010000,2023-01-31, loan 1 \n");
    ASSERT_TRUE(list.ok()) << list.Error.toStdString();
    ASSERT_EQ(list.Loans.size(), 1);
    const TBatchLoan& loan = list.Loans.front();
    EXPECT_EQ(loan.Id, QStringLiteral("loan 1"));
    EXPECT_EQ(loan.Term, 12);
    EXPECT_EQ(loan.Period, QStringLiteral("Mensual"));
    // The period comes back spelled as the list of periods spells it, whatever case the row used.
    EXPECT_EQ(loan.Amount, QStringLiteral("10000")) << "leading zeros go, as for --amount";
    EXPECT_EQ(loan.Date, QDate(2023, 1, 31));
    EXPECT_EQ(loan.Line, 2);
    EXPECT_EQ(loan.Row, 0);
}

TEST(BatchList, RowNumbersCountBadRowsSoShardsSplitTheWholeList) {
    const TBatchList list = ReadBatchList(kHeading + "a,2023-01-31,1,2,Mensual,1\n"
                                                     "b,bad,1,2,Mensual,1\n"
                                                     "c,2023-01-31,1,2,Mensual,1\n");
    // Row is given to every data row, refused ones too: "b" keeps Row 1 and "c" is Row 2, so each
    // shard's share of the list does not depend on which rows are bad.
    ASSERT_EQ(list.Loans.size(), 2);
    EXPECT_EQ(list.Loans[0].Row, 0);
    EXPECT_EQ(list.Errors.front().Row, 1);
    EXPECT_EQ(list.Loans[1].Row, 2);
}

struct ListErrorCase {
    const char* name;
    QByteArray text;
    const char* words;
};

class BatchListErrors : public ::testing::TestWithParam<ListErrorCase> {};

// A heading error refuses the whole list: ok() is false and no loan is taken.
TEST_P(BatchListErrors, RefuseTheWholeList) {
    const TBatchList list = ReadBatchList(GetParam().text);
    EXPECT_FALSE(list.ok());
    EXPECT_TRUE(list.Error.contains(QLatin1String(GetParam().words))) << list.Error.toStdString();
    EXPECT_TRUE(list.Loans.isEmpty());
}

// "ID" repeats "id" in another case, so it counts as the same column twice.
INSTANTIATE_TEST_SUITE_P(
    Headings, BatchListErrors,
    ::testing::Values(ListErrorCase{"Empty", "", "empty"},
                      ListErrorCase{"ColumnMissing", "id,date,amount,interest,period\n", "term"},
                      ListErrorCase{"ColumnTwice", "id,date,amount,interest,period,term,ID\n", "twice"},
                      ListErrorCase{"NotUtf8", "id,date\xff\n", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Shards and the options ---

TEST(BatchShard, TakesKOfNAndRefusesTheRest) {
    TShard shard;
    QString error;
    // ParseShard returns its verdict and fills shard or error through its references; the index
    // counts from 0, so "0/1" is taken and "5/5" is not.
    ASSERT_TRUE(ParseShard(QStringLiteral("2/5"), shard, error));
    EXPECT_EQ(shard.Index, 2);
    EXPECT_EQ(shard.Count, 5);
    ASSERT_TRUE(ParseShard(QStringLiteral("0/1"), shard, error));
    // Each is refused: an index not below the count, a zero or negative number, a missing or extra
    // part, a leading space, and a count of ten digits.
    for (const char* bad : {"5/5", "1/0", "-1/3", "1", "1/", "/3", "a/b", "1/3/4", " 1/3", "1/9999999999"}) {
        // Cleared each time so the check below sees this input's message, not one left from
        // before.
        error.clear();
        EXPECT_FALSE(ParseShard(QLatin1String(bad), shard, error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(BatchOptions, AreTakenWithBatchAndOutOnly) {
    // The command line is split on single spaces, one argument per word.
    const TCliParse good = ParseCommandLine(QString("--batch l.csv --out d --jobs 3 --shard 1/4 --csv-too "
                                                    "--resume --pdf-ua")
                                                .split(u' '));
    ASSERT_TRUE(good.ok()) << good.Error.toStdString();
    EXPECT_EQ(good.Options.Batch, QStringLiteral("l.csv"));
    EXPECT_EQ(good.Options.OutDir, QStringLiteral("d"));
    EXPECT_EQ(good.Options.Jobs, 3);
    EXPECT_EQ(good.Options.Shard->Index, 1);
    EXPECT_EQ(good.Options.Shard->Count, 4);
    EXPECT_TRUE(good.Options.CsvToo && good.Options.Resume && good.Options.Run.PdfUa);
    EXPECT_TRUE(good.Options.HasOutput()) << "a batch needs no display";

    // Refused: batch options without both --batch and --out, single-run options mixed into a
    // batch, a job count of 0 or 257, shard 3/3, an empty --out, and a report choice.
    for (const char* bad : {"--batch l.csv", "--out d", "--jobs 2", "--resume", "--csv-too --pdf x.pdf",
                            "--batch l.csv --out d --amount 5", "--batch l.csv --out d --pdf x.pdf",
                            "--batch l.csv --out d --jobs 0", "--batch l.csv --out d --jobs 257",
                            "--batch l.csv --out d --shard 3/3",
                            "--batch l.csv --out=", "--batch l.csv --out d --report auto-paging"}) {
        const TCliParse parse = ParseCommandLine(QString::fromLatin1(bad).split(u' '));
        EXPECT_FALSE(parse.ok()) << bad;
    }
}

// --- Completeness ---

QByteArray MinimalPdf() {
    // Worked offsets: the header is nine bytes, so object 1 starts at byte 9 and its table entry
    // reads "0000000009".
    QByteArray pdf = "%PDF-1.4\n";
    const qsizetype first = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const qsizetype second = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, with generation 65535, as PDF's cross-reference table
    // requires.
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    pdf += QByteArray::number(first).rightJustified(10, '0') + " 00000 n \n";
    pdf += QByteArray::number(second).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte where the table starts, which a completeness test can follow back
    // to the offsets.
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(BatchResume, OnlyAWholePdfCountsAsComplete) {
    const QByteArray pdf = MinimalPdf();
    EXPECT_TRUE(PdfFileComplete(pdf));
    // Cut anywhere, it is not: every length but the whole.
    for (qsizetype size = 0; size < pdf.size() - 1; ++size)
        EXPECT_FALSE(PdfFileComplete(pdf.left(size))) << "cut to " << size << " bytes";
    QByteArray shifted = pdf;
    // The comment goes in right after the header, so every object moves on while the table still
    // lists the old offsets.
    shifted.insert(9, "% a comment that moves every object\n");
    EXPECT_FALSE(PdfFileComplete(shifted)) << "objects not where the table says";
    QByteArray notPdf = pdf;
    // The header no longer starts with the PDF signature.
    notPdf[1] = 'X';
    EXPECT_FALSE(PdfFileComplete(notPdf));
}

} // namespace
