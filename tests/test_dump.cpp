// The recorded commands as text: one line a command, fields that read back as stored, texts that cannot
// break a line.
#include "support/fixtures.h"
#include <vantrel/pages/dump.h>

#include <QTextStream>
#include <gtest/gtest.h>

using namespace vantrel;

TEST(Dump, EachKindShowsItsFields) {
    // A bare page store is filled with one command of each kind. No print object is involved, so
    // only the store's own Store calls decide the fields.
    TKpPages store;
    store.NewPage();
    store.StoreText(1.5f, -1.0f, QStringLiteral("Total"), 0x00FFFFFF);
    store.StoreFontChange(QStringLiteral("Arial"), 12, 1, 0x0000FF);
    store.StoreLine(0.1f, 0.2f, 3.0f, 0.2f, 2);
    store.StoreHeaderInf(1, 0.5f, QStringLiteral("Head"), 1, QStringLiteral("Times New Roman"), 10, 0, 0);
    store.StoreFooterDim(0.5f, 10.0f, 8.0f, 10.5f, true, 1, 0xC0C0C0);
    store.StorePageNumber(10.5f, QStringLiteral("Page %d"), 2, true, QStringLiteral("Arial"), 9, 0, 0);
    store.StoreBColor(0x123456);
    // Four values make two points, as points=2 shows; 4.25 checks that fractions are printed in
    // full.
    const float values[] = {1, 2, 3, 4.25f};
    store.StorePolygon(values);
    store.StoreGeneral(commNewLine);

    QStringList lines;
    // Each command becomes exactly one line. The field order is the dump's own and can differ from
    // the Store arguments: the header line, for example, puts align before text.
    for (const TKpPrintCommand* c : store.Get(1)->Commands())
        lines << DumpCommand(*c);
    // Colours print as # and six lowercase hex digits, texts in double quotes, and true flags as
    // 1.
    const QStringList expected = {
        QStringLiteral("commText x=1.5 y=-1 brush=#ffffff text=\"Total\""),
        QStringLiteral("commFont font=\"Arial\" size=12 style=1 color=#0000ff"),
        QStringLiteral("commLine x1=0.1 y1=0.2 x2=3 y2=0.2 width=2"),
        QStringLiteral(
            "commHeaderInf line=1 y=0.5 align=1 text=\"Head\" font=\"Times New Roman\" size=10 style=0 "
            "color=#000000"),
        QStringLiteral("commFooterDim x1=0.5 y1=10 x2=8 y2=10.5 boxed=1 width=1 shading=#c0c0c0"),
        QStringLiteral("commPageNumber y=10.5 align=2 total=1 text=\"Page %d\" font=\"Arial\" size=9 style=0 "
                       "color=#000000"),
        QStringLiteral("commBColor color=#123456"),
        QStringLiteral("commPolygon points=2 values=1,2,3,4.25"),
        QStringLiteral("commNewLine"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(Dump, TextsCannotBreakTheirLine) {
    TKpPages store;
    store.NewPage();
    store.StoreText(0, 0, QStringLiteral("a\"b\\c\nd\te\x01") + QChar(0x2028) + QStringLiteral("ñ€"), 0);
    EXPECT_EQ(DumpCommand(*store.Get(1)->Get(1)),
              QStringLiteral("commText x=0 y=0 brush=#000000 text=\"a\\\"b\\\\c\\nd\\te\\u0001\\u2028ñ€\""));
}

TEST(Dump, PagesOfARecordedRun) {
    // A real run on the test platform records two pages; it is still recording when dumped, and
    // Abort ends it afterwards.
    TTestPlatformScope platform;
    TKpPrintObject prn(&*platform);
    prn.ShowProgress = false;
    prn.Start();
    prn.WriteLine(1.0f, 2.0f, QStringLiteral("first"));
    prn.NewPage();
    prn.WriteLine(1.0f, 2.0f, QStringLiteral("second"));
    prn.WriteLineRight(3.0f, QStringLiteral("right"));

    QString text;
    QTextStream out(&text);
    DumpPages(*prn.ReportPages(), out);
    out.flush();
    // Each page opens with a "page N: M commands" line. Its commands follow, indented by two
    // spaces, which the right-aligned pattern below relies on.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("page 1: ")));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^page \\d+: \\d+ commands?$"))).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("commText x=1 y=2 ")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("text=\"second\"")).size(), 1);
    // A right-aligned text shows the edge it keeps; left ones show no alignment.
    EXPECT_EQ(lines
                  .filter(QRegularExpression(
                      QStringLiteral("^  commText x=\\S+ y=3 align=2 anchor=\\S+ .*\"right\"$")))
                  .size(),
              1);
    // Only the right-aligned text shows align=, so the two left texts carry no alignment field.
    EXPECT_EQ(lines.filter(QStringLiteral("align=")).size(), 1);
    prn.Abort();
}
