// SPDX-License-Identifier: MIT
// The page store: pages, commands, store operations, ranges and ownership.
#include "platform/test/test_platform.h"
#include "support/fixtures.h"
#include <vantrel/pages/dump.h>
#include <vantrel/pages/pages.h>

#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace vantrel;
using vantrel::testing::KindNames;

namespace {

// Counts live instances so a test can see that freeing the store frees every graphic copy.
struct CountingGraphic : TGraphic {
    // Shared by every instance: both constructors add one and the destructor takes one away, so it
    // always equals the number of CountingGraphic objects alive, including copies the store makes.
    static inline int Live = 0;
    TGraphicKind kind;
    explicit CountingGraphic(TGraphicKind k) : kind(k) { ++Live; }
    // The copy constructor counts too, so a Clone taken by the store appears as an extra live
    // instance until the store frees it.
    CountingGraphic(const CountingGraphic& other) : TGraphic(), kind(other.kind) { ++Live; }
    ~CountingGraphic() override { --Live; }
    TGraphicKind Kind() const override { return kind; }
    // Fixed size 20 by 10; the dump of a recorded graphic prints it as picture=20x10.
    int Width() const override { return 20; }
    int Height() const override { return 10; }
    // Clone goes through the counting copy constructor, so each copy the store keeps is counted.
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<CountingGraphic>(*this); }
};

} // namespace

// Pins the ordinals of several command kinds and the names CommandName returns; the value one past
// the last kind, CommandKindCount, has no name and yields "?".
TEST(CommandKinds, OrdinalsAndNamesFollowTheOneList) {
    EXPECT_EQ(commLine, 0);
    EXPECT_EQ(commNewPage, 2);
    EXPECT_EQ(commText, 19);
    EXPECT_EQ(commAutoPageTrue, 25);
    EXPECT_EQ(commMeasure, 43);
    EXPECT_EQ(commPMode, 45);
    EXPECT_STREQ(CommandName(commPolygon), "commPolygon");
    EXPECT_STREQ(CommandName(CommandSet(CommandKindCount)), "?");
}

// A CurrentPage of 0 means no page is open, and Store calls made then are discarded; pages are
// numbered from 1, so the first NewPage makes page 1 current.
TEST(PageStore, NewStoreHasNoPagesAndDropsCommandsUntilAPageOpens) {
    TKpPages store;
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.CurrentPage(), 0);
    store.StoreTab(1.0f); // no page open: dropped
    store.NewPage();
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.CurrentPage(), 1);
    EXPECT_EQ(store.Get(1)->Count(), 0);
    store.StoreTab(1.0f);
    EXPECT_EQ(store.Get(1)->Count(), 1);
}

// StoreGeneral with commNewPage opens a page instead of recording a command, so the new page holds
// only the commNewLine stored after it.
TEST(PageStore, StoreGeneralOpensAPageForNewPageAndStoresPlainCommandsOtherwise) {
    TKpPages store;
    store.StoreGeneral(commNewPage);
    store.StoreGeneral(commNewLine);
    ASSERT_EQ(store.Count(), 1);
    ASSERT_EQ(store.Get(1)->Count(), 1);
    EXPECT_EQ(store.Get(1)->Get(1)->Command(), commNewLine);
}

// Get is 1-based on the store and on a page alike: an index above Count returns nullptr, while 0
// throws std::out_of_range.
TEST(PageStore, GetAboveCountIsNothingAndBelowOneIsAnIndexError) {
    TKpPages store;
    store.NewPage();
    store.StoreSetY(2.0f);
    EXPECT_EQ(store.Get(2), nullptr);
    EXPECT_THROW(store.Get(0), std::out_of_range);
    EXPECT_EQ(store.Get(1)->Get(2), nullptr);
    EXPECT_THROW(store.Get(1)->Get(0), std::out_of_range);
}

// Kinds that share a class are told apart only by Command(): the casts below read LineTo through
// the point class and Pie through the arc class.
TEST(PageStore, SharedClassesDifferOnlyInKind) {
    TKpPages store;
    store.NewPage();
    store.StoreMoveTo(1, 2);
    store.StoreLineTo(3, 4);
    store.StoreArc(1, 2, 3, 4, 5, 6, 7, 8);
    store.StorePie(1, 2, 3, 4, 5, 6, 7, 8);
    const float values[] = {1, 2, 3, 4};
    store.StorePolyLine(values);
    store.StorePolygon(values);
    const TKpPageList& page = *store.Get(1);
    const std::vector<CommandSet> kinds = {commMoveTo, commLineTo,   commArc,
                                           commPie,    commPolyLine, commPolygon};
    // Page positions start at 1 and the vector at 0, hence i + 1.
    for (int i = 0; i < int(kinds.size()); ++i)
        EXPECT_EQ(page.Get(i + 1)->Command(), kinds[std::size_t(i)]);
    // X1 of StoreLineTo(3, 4) is its first argument, 3; Y4 of the pie is its last argument, 8.
    EXPECT_EQ(static_cast<const TKpGraphicPoint*>(page.Get(2))->X1(), 3.0f);
    EXPECT_EQ(static_cast<const TKpPieArc*>(page.Get(4))->Y4(), 8.0f);
}

// Count on a polygon command is the number of values stored, here 100 for 100 floats.
TEST(PageStore, PolygonHoldsAtMostOneHundredValues) {
    TKpPages store;
    store.NewPage();
    std::vector<float> hundred(100, 1.5f);
    store.StorePolyLine(hundred);
    EXPECT_EQ(static_cast<const TKpPolygon*>(store.Get(1)->Get(1))->Count(), 100);

    std::vector<float> tooMany(101, 1.5f);
    // With 101 values StorePolygon throws before adding anything, so the page keeps its single
    // command.
    EXPECT_THROW(store.StorePolygon(tooMany), std::out_of_range);
    EXPECT_EQ(store.Get(1)->Count(), 1) << "a refused polygon leaves the page unchanged";

    // An empty list is accepted and recorded as a polygon command with Count 0.
    store.StorePolyLine({});
    EXPECT_EQ(static_cast<const TKpPolygon*>(store.Get(1)->Get(2))->Count(), 0);
}

TEST(PageStore, GraphicKeepsWidthThirdAndHeightFourthAndItsOwnCopy) {
    // The scope supplies a platform whose posted messages the tests can inspect.
    TTestPlatformScope platform;
    TKpPages store;
    store.NewPage();
    {
        TImage picture = TImage::FromGraphic(std::make_unique<CountingGraphic>(TGraphicKind::Bitmap));
        // Arguments after x and y are 3 then 2; the checks below pin which getter returns each.
        store.StoreGraphic(0.5f, 0.5f, 3.0f, 2.0f, picture);
    } // the caller's picture is gone; the command's copy stays
    // The picture's scope has ended, so the one live CountingGraphic left is the clone held by the
    // command.
    const auto& graphic = static_cast<const TKpGraphic&>(*store.Get(1)->Get(1));
    EXPECT_EQ(graphic.Height(), 3.0f) << "the field behind Height holds the width";
    EXPECT_EQ(graphic.Width(), 2.0f);
    // ImageType is 1 for a kept bitmap picture and 0 when no picture is kept.
    EXPECT_EQ(graphic.ImageType(), 1);
    ASSERT_TRUE(graphic.BitMap().Graphic);
    EXPECT_EQ(CountingGraphic::Live, 1);
    // ClearAll destroys the commands, and with them the cloned graphic, bringing Live back to 0.
    store.ClearAll();
    EXPECT_EQ(CountingGraphic::Live, 0) << "freeing the pages frees the copies";
}

// A picture of kind Other is not kept: the command has no graphic, ImageType 0, and the platform
// gets no message.
TEST(PageStore, PictureOfAnotherKindIsRecordedEmptyWithoutAMessage) {
    TTestPlatformScope platform;
    TKpPages store;
    store.NewPage();
    store.StoreGraphic(0, 0, 1, 1,
                       TImage::FromGraphic(std::make_unique<CountingGraphic>(TGraphicKind::Other)));
    const auto& graphic = static_cast<const TKpGraphic&>(*store.Get(1)->Get(1));
    EXPECT_FALSE(graphic.BitMap().Graphic);
    EXPECT_EQ(graphic.ImageType(), 0);
    EXPECT_TRUE(platform->Messages.isEmpty());
}

TEST(PageStore, BoxShadingKeepsTheWholeColour) {
    TKpPages store;
    store.NewPage();
    store.StoreHeaderDim(0, 0, 1, 1, true, 2, RGBColor(235, 235, 235));
    // RGBColor(235, 235, 235) is read back as 0xEBEBEB, all three components intact rather than
    // one byte.
    EXPECT_EQ(static_cast<const TKpHeaderDim*>(store.Get(1)->Get(1))->Shading(), 0xEBEBEBu);
}

// ClearAll drops every page, sets FromPage and ToPage to 0 and leaves no page open, so the store
// behaves like a new one.
TEST(PageStore, ClearAllEmptiesTheStoreAndResetsTheRange) {
    TKpPages store;
    store.NewPage();
    store.StoreFontChange("Arial", 10, fsBold, clRed);
    store.NewPage();
    store.FromPage = 1;
    store.ToPage = 2;
    store.ClearAll();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.FromPage, 0);
    EXPECT_EQ(store.ToPage, 0);
    store.StoreTab(1);
    EXPECT_EQ(store.Count(), 0) << "a command stored after ClearAll is discarded until NewPage";
}

// CountCommands adds the Count of each page from FromPage to ToPage inclusive: pages 1 to 2 give 2
// + 1 = 3, page 2 alone gives 1, and 2 to 1 gives 0.
TEST(PageStore, CountCommandsAddsUpTheRange) {
    TKpPages store;
    store.NewPage();
    store.StoreTab(1);
    store.StoreTab(2);
    store.NewPage();
    store.StoreSetY(1);
    store.FromPage = 1;
    store.ToPage = store.Count();
    EXPECT_EQ(store.CountCommands(), 3);
    store.FromPage = 2;
    EXPECT_EQ(store.CountCommands(), 1);
    store.ToPage = 1;
    EXPECT_EQ(store.CountCommands(), 0) << "a range that ends before it starts counts nothing";
}

// VisitCommand picks the class that belongs to a command's kind and calls the visitor with a tag
// carrying that kind, so if constexpr lets the lambda call Text only for commText.
TEST(PageStore, VisitFindsTheClassOfEachKindAndRefusesAMismatch) {
    TKpPages store;
    store.NewPage();
    store.StoreText(0.5f, 1.0f, "abc", clWhite);
    // A plain command recorded under commText does not have the text class, so visiting it throws
    // CommandClassError instead of reading a missing field.
    store.StoreGeneral(commText); // a plain command under a data kind
    QString seen;
    auto visitor = [&](auto tag, const auto& command) {
        if constexpr (decltype(tag)::value == commText) seen = command.Text();
    };
    EXPECT_TRUE(VisitCommand(*store.Get(1)->Get(1), visitor));
    EXPECT_EQ(seen, "abc");
    EXPECT_THROW(VisitCommand(*store.Get(1)->Get(2), visitor), CommandClassError);
}

// The text and the font name are copied when stored, so changing the caller's QString and TFont
// afterwards leaves the recorded commands as they were.
TEST(PageStore, TextAndFontCommandsKeepTheirOwnCopies) {
    TKpPages store;
    store.NewPage();
    QString text = "caller's text";
    TFont font{"Times New Roman", 12, fsItalic, clBlue};
    store.StoreText(1, 1, text, clWhite);
    store.StoreFontChange(font.Name, std::uint16_t(font.Size), font.Style, font.Color);
    text = "changed";
    font.Name = "changed";
    EXPECT_EQ(static_cast<const TKpText*>(store.Get(1)->Get(1))->Text(), "caller's text");
    const auto* recorded = static_cast<const TKpFont*>(store.Get(1)->Get(2));
    EXPECT_EQ(recorded->Name(), "Times New Roman");
    EXPECT_EQ(recorded->Size(), 12);
    EXPECT_EQ(recorded->Style(), fsItalic);
    EXPECT_EQ(recorded->Color(), clBlue);
}

TEST(PageStore, TextsKeepEveryCharacterWhetherLatin1OrNot) {
    TKpPages store;
    store.NewPage();
    // Null and empty strings, digits, Latin-1 accents, characters beyond Latin-1, a surrogate pair
    // and a 5000-character run must all come back equal.
    const QString texts[] = {QString(),
                             QStringLiteral(""),
                             QStringLiteral("12345.67890123456"),
                             QStringLiteral("Tabla de Amortización ñ"),
                             QStringLiteral("€ 1.000 – Ωμέγα"),
                             QString(QChar(0xD83D)) + QChar(0xDE00) + QStringLiteral(" x"),
                             QString(5000, QChar(u'y'))};
    for (const QString& text : texts)
        store.StoreText(1, 2, text, clWhite);
    // Each also made outside the store, where the command owns its characters.
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const auto* recorded = static_cast<const TKpText*>(store.Get(1)->Get(int(i) + 1));
        EXPECT_EQ(recorded->Text(), texts[i]);
        // A TKpText built directly, outside the store, must also return the same characters.
        EXPECT_EQ(TKpText(1, 2, texts[i], clWhite).Text(), texts[i]);
        EXPECT_EQ(recorded->X(), 1.0f);
        EXPECT_EQ(recorded->Y(), 2.0f);
    }
}

// Pages of a long report repeat their small commands; the store keeps one of each and the pages point
// to it, which must never let one value stand for another.
TEST(PageStore, RepeatedCommandsAreKeptOnceAndDifferentValuesNeverMix) {
    // The same eight commands go on each of three pages, so the shared copies make page 1 and page
    // 3 return the same pointers at each position.
    TKpPages store;
    for (int page = 0; page < 3; ++page) {
        store.NewPage();
        store.StoreTab(0.5f);
        store.StoreSetY(0.0f);
        // 0.0f and -0.0f compare equal as floats, so sharing must tell them apart by more than ==;
        // the checks below expect two commands, the second keeping the sign bit.
        store.StoreSetY(-0.0f);
        store.StoreMeasure(mtInches);
        store.StoreGeneral(commNewLine);
        store.StoreGeneral(commSaveY);
        store.StoreMoveTo(1, 2);
        store.StoreLineTo(1, 2);
    }
    const TKpPageList& first = *store.Get(1);
    const TKpPageList& last = *store.Get(3);
    for (int n = 1; n <= first.Count(); ++n)
        EXPECT_EQ(first.Get(n), last.Get(n)) << "command " << n;
    EXPECT_EQ(KindNames(first), QStringList({"commTab", "commSetY", "commSetY", "commMeasure", "commNewLine",
                                             "commSaveY", "commMoveTo", "commLineTo"}));
    // commNewLine and commSaveY are both plain commands, and MoveTo and LineTo share a class and
    // coordinates, yet each keeps its own command because the kind differs.
    EXPECT_NE(first.Get(2), first.Get(3)) << "0 and -0 are different values";
    EXPECT_TRUE(std::signbit(static_cast<const TKpSetY*>(first.Get(3))->yPosition()));
    EXPECT_NE(first.Get(5), first.Get(6)) << "kinds sharing a class stay apart";
    EXPECT_NE(first.Get(7), first.Get(8));
}

TEST(PageStore, ARunOfDistinctValuesBeyondTheSharedTableIsStillRecordedExactly) {
    TKpPages store;
    store.NewPage();
    // Past the number of values the store shares, SetY commands must still record each value
    // exactly; every 997th is checked.
    constexpr int kValues = 70000; // more distinct values than the store shares
    for (int i = 0; i < kValues; ++i)
        store.StoreSetY(float(i));
    const TKpPageList& page = *store.Get(1);
    ASSERT_EQ(page.Count(), kValues);
    for (int i = 0; i < kValues; i += 997)
        EXPECT_EQ(static_cast<const TKpSetY*>(page.Get(i + 1))->yPosition(), float(i));
    store.ClearAll();
    EXPECT_EQ(store.Count(), 0);
}

namespace {

// Every command a page holds, as the dump writes it: looked up by position (Get), and read in order the
// way replay reads a page (TKpPageReader).
QStringList DumpedByPosition(const TKpPageList& page) {
    // Positions run from 1 to Count, matching Get's 1-based indexing.
    QStringList lines;
    for (int n = 1; n <= page.Count(); ++n)
        lines << DumpCommand(*page.Get(n));
    return lines;
}
// Next returns nullptr once the page is exhausted, which ends the loop.
QStringList DumpedInOrder(const TKpPageList& page) {
    QStringList lines;
    TKpPageReader reader(page);
    while (const TKpPrintCommand* command = reader.Next())
        lines << DumpCommand(*command);
    return lines;
}

// One command of every kind a report can record, texts of each way the store keeps them among them.
void RecordOneOfEach(TKpPages& store) {
    // The platform scope lasts only for this call, around the graphic recorded below.
    TTestPlatformScope platform;
    // Each call records one command in order; the expected dump in the next test lists them in
    // this same order.
    store.StoreGeneral(commNewLine);
    store.StoreLine(0.5f, 1, 7.5f, 1.25f, 3);
    store.StoreGraphic(1, 2, 3, 4,
                       TImage::FromGraphic(std::make_unique<CountingGraphic>(TGraphicKind::Bitmap)));
    store.StoreDetailArea(0.25f, 8);
    store.StoreFontChange("Liberation Serif", 11, fsBold, clRed);
    store.StoreFooterDim(0.5f, 10, 8, 10.5f, true, 2, RGBColor(1, 2, 3));
    store.StoreFooterInf(1, 10.1f, "pie ñ", 2, "Arial", 8, fsItalic, clBlue);
    store.StoreHeaderDim(0.5f, 0.5f, 8, 1, false, 1, clWhite);
    store.StoreHeaderInf(2, 0.6f, "título", 1, "Arial", 9, fsBold, clBlack);
    store.StoreLineWidth(4);
    store.StoreMargins(0.5f, 0.75f, 1, 1.25f);
    store.StoreOrient(poLandscape);
    store.StorePageNumber(10.2f, "Página {n}", 1, true, "Arial", 7, fsItalic, clGreen);
    store.StoreTab(1.5f);
    store.StoreSetY(-0.0f);
    // The texts differ in alignment, anchor, colour, emptiness and characters, and the last two
    // share one place with different texts.
    store.StoreText(1, 2, "Cuota", clWhite);
    store.StoreText(6.5f, 2, "12.345,67", clYellow, taRight, 7.25f);
    store.StoreText(3, 2, "1", clWhite, taCenter, 3.5f);
    store.StoreText(3, 2, "", clWhite);
    store.StoreText(3, 2.5f, "Ωμέγα €", clWhite);
    store.StoreText(3, 2.5f, "x", clWhite);
    store.StoreColumn(3, 4.5f, 1.25f);
    store.StoreFColor(clMaroon);
    store.StoreBColor(clNavy);
    store.StorePColor(clOlive);
    store.StoreBStyle(bsClear);
    store.StorePStyle(psDot);
    store.StorePMode(pmNop);
    store.StoreMoveTo(1, 2);
    store.StoreLineTo(3, 4);
    store.StoreEllipse(1, 2, 3, 4);
    store.StoreFillRect(1, 2, 3, 4);
    store.StoreFrameRect(5, 6, 7, 8);
    store.StoreFloodFill(1, 2, clAqua, fsBorder);
    store.StoreArc(1, 2, 3, 4, 5, 6, 7, 8);
    store.StorePie(8, 7, 6, 5, 4, 3, 2, 1);
    const float points[] = {1, 2, 3, 4, 5, 6};
    store.StorePolyLine(points);
    store.StorePolygon(points);
    store.StoreMeasure(mtMM);
    store.StoreGeneral(commSaveY);
}

} // namespace

// A page keeps its commands as a compact code with shared parts; every kind must come back as it was
// recorded, on finished pages and on the page still being recorded, looked up by position or read in
// order.
TEST(PageStore, EveryKindOfCommandComesBackAsRecordedOnFinishedAndOpenPages) {
    // No NewPage follows the third page, so it is still open when read, while pages 1 and 2 are
    // finished.
    TKpPages store;
    for (int page = 0; page < 3; ++page) {
        store.NewPage();
        RecordOneOfEach(store);
    }
    // A text with default alignment prints no align or anchor; taRight prints align=2 and taCenter
    // align=1. Colours print as the stored value in hex with the first component lowest, so
    // RGBColor(1, 2, 3) becomes #030201.
    const QStringList expected = {
        "commNewLine",
        "commLine x1=0.5 y1=1 x2=7.5 y2=1.25 width=3",
        "commGraphic x=1 y=2 w=3 h=4 picture=20x10",
        "commDetailArea top=0.25 bottom=8",
        "commFont font=\"Liberation Serif\" size=11 style=1 color=#0000ff",
        "commFooterDim x1=0.5 y1=10 x2=8 y2=10.5 boxed=1 width=2 shading=#030201",
        "commFooterInf line=1 y=10.1 align=2 text=\"pie ñ\" font=\"Arial\" size=8 style=2 color=#ff0000",
        "commHeaderDim x1=0.5 y1=0.5 x2=8 y2=1 boxed=0 width=1 shading=#ffffff",
        "commHeaderInf line=2 y=0.6 align=1 text=\"título\" font=\"Arial\" size=9 style=1 color=#000000",
        "commLineWidth width=4",
        "commMargins top=0.5 bottom=0.75 left=1 right=1.25",
        "commOrient orientation=1",
        "commPageNumber y=10.2 align=1 total=1 text=\"Página {n}\" font=\"Arial\" size=7 style=2 "
        "color=#008000",
        "commTab tab=1.5",
        "commSetY y=-0",
        "commText x=1 y=2 brush=#ffffff text=\"Cuota\"",
        "commText x=6.5 y=2 align=2 anchor=7.25 brush=#00ffff text=\"12.345,67\"",
        "commText x=3 y=2 align=1 anchor=3.5 brush=#ffffff text=\"1\"",
        "commText x=3 y=2 brush=#ffffff text=\"\"",
        "commText x=3 y=2.5 brush=#ffffff text=\"Ωμέγα €\"",
        "commText x=3 y=2.5 brush=#ffffff text=\"x\"",
        "commColumn number=3 x=4.5 length=1.25",
        "commFColor color=#000080",
        "commBColor color=#800000",
        "commPColor color=#008080",
        "commBrushStyle style=1",
        "commPStyle style=2",
        "commPMode mode=2",
        "commMoveTo x=1 y=2",
        "commLineTo x=3 y=4",
        "commEllipse x1=1 y1=2 x2=3 y2=4",
        "commFillRect x1=1 y1=2 x2=3 y2=4",
        "commFrameRect x1=5 y1=6 x2=7 y2=8",
        "commFloodFill x=1 y=2 color=#ffff00 fill=1",
        "commArc x1=1 y1=2 x2=3 y2=4 x3=5 y3=6 x4=7 y4=8",
        "commPie x1=8 y1=7 x2=6 y2=5 x3=4 y3=3 x4=2 y4=1",
        "commPolyLine points=3 values=1,2,3,4,5,6",
        "commPolygon points=3 values=1,2,3,4,5,6",
        "commMeasure measure=1",
        "commSaveY",
    };
    // Each page is read in order, looked up by position, then read in order again, to show that a
    // lookup leaves later reading unchanged.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page == 3 ? "the open page" : "a finished page");
        EXPECT_EQ(DumpedInOrder(*store.Get(page)), expected);
        EXPECT_EQ(DumpedByPosition(*store.Get(page)), expected);
        EXPECT_EQ(DumpedInOrder(*store.Get(page)), expected) << "read again after the lookup";
    }
}

// Texts of the open page that were looked up stay valid while the page grows and once it is finished,
// and whatever is added after a lookup is found too.
TEST(PageStore, TextsLookedUpOnTheOpenPageSurviveItsGrowthAndItsEnd) {
    TKpPages store;
    store.NewPage();
    store.StoreText(1, 2, "primero", clWhite);
    store.StoreText(1, 2, "2.500,00", clWhite);
    store.StoreText(1, 2, "Ωμέγα", clWhite);
    // These pointers are taken before 20000 more texts are added; they must stay valid as the open
    // page grows and after NewPage finishes it.
    const auto* first = static_cast<const TKpText*>(store.Get(1)->Get(1));
    const auto* third = static_cast<const TKpText*>(store.Get(1)->Get(3));
    for (int i = 0; i < 20000; ++i)
        store.StoreText(float(i % 7), 2, QString::number(i), clWhite);
    EXPECT_EQ(first->Text(), "primero");
    EXPECT_EQ(third->Text(), "Ωμέγα");
    // Three texts then 20000 more make position 20003 the last, written for i = 19999.
    EXPECT_EQ(static_cast<const TKpText*>(store.Get(1)->Get(20003))->Text(), "19999");
    store.NewPage();
    store.StoreText(1, 2, "otra", clWhite);
    EXPECT_EQ(first->Text(), "primero");
    EXPECT_EQ(static_cast<const TKpText*>(store.Get(1)->Get(2))->Text(), "2.500,00");
    // Position n holds the text of i = n - 4, so 12346 holds "12342".
    EXPECT_EQ(static_cast<const TKpText*>(store.Get(1)->Get(12346))->Text(), "12342");
    const QStringList read = DumpedInOrder(*store.Get(1));
    ASSERT_EQ(read.size(), 20003);
    // 19999 % 7 is 0, so the last text is dumped with x=0.
    EXPECT_EQ(read[20002], "commText x=0 y=2 brush=#ffffff text=\"19999\"");
    EXPECT_EQ(DumpedInOrder(*store.Get(2)), QStringList({"commText x=1 y=2 brush=#ffffff text=\"otra\""}));
}

// Texts long enough that their lengths take several bytes, in each way the store keeps characters.
TEST(PageStore, HugeTextsKeepEveryCharacter) {
    QString digits, latin1, wide;
    // 300001 characters each: digits from a 16-character set, characters from 0x20 within Latin-1,
    // and characters above Latin-1.
    for (int i = 0; i < 300001; ++i) {
        digits += QChar(u"0123456789.,/-: "[i % 16]);
        latin1 += QChar(0x20 + i % 0xDF);
        wide += QChar(0x391 + i % 0x600);
    }
    // digits + 'x' leaves the digit set by one trailing character; the last two texts are short
    // ones of 127 and 128 characters.
    const QString texts[] = {digits, latin1, wide, digits + QChar(u'x'), wide.left(127), wide.left(128)};
    TKpPages store;
    store.NewPage();
    for (const QString& text : texts)
        store.StoreText(1, 2, text, clWhite);
    store.NewPage();
    for (const QString& text : texts)
        store.StoreText(1, 2, text, clWhite); // on the open page
    // Page 1 is finished and page 2 still open; both must return all six texts by reader and by
    // position.
    for (int page = 1; page <= 2; ++page) {
        const TKpPageList& list = *store.Get(page);
        TKpPageReader reader(list);
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            const auto* read = static_cast<const TKpText*>(reader.Next());
            ASSERT_TRUE(read);
            EXPECT_TRUE(read->Text() == texts[i]) << "page " << page << ", text " << i << " read in order";
            EXPECT_TRUE(static_cast<const TKpText*>(list.Get(int(i) + 1))->Text() == texts[i])
                << "page " << page << ", text " << i << " looked up";
        }
        // After the six texts the reader has nothing left and returns nullptr.
        EXPECT_EQ(reader.Next(), nullptr);
    }
}

// Texts placed in more distinct ways than the store shares become commands of their own, still exact.
TEST(PageStore, TextsBeyondTheSharedPlacesAreStillRecordedExactly) {
    TKpPages store;
    store.NewPage();
    constexpr int kTexts = 70000;
    for (int i = 0; i < kTexts; ++i)
        store.StoreText(float(i % 3), float(i), i % 2 ? QString::number(i) : QStringLiteral("ñ%1").arg(i),
                        clWhite);
    // NewPage finishes the page before it is read back.
    store.NewPage();
    const TKpPageList& page = *store.Get(1);
    ASSERT_EQ(page.Count(), kTexts);
    TKpPageReader reader(page);
    for (int i = 0; i < kTexts; ++i) {
        const auto* text = static_cast<const TKpText*>(reader.Next());
        ASSERT_TRUE(text);
        const QString expected = i % 2 ? QString::number(i) : QStringLiteral("ñ%1").arg(i);
        // A single FAIL on the first mismatch avoids one failure per text over 70000 texts.
        if (text->Text() != expected || text->Y() != float(i) || text->X() != float(i % 3))
            FAIL() << "text " << i << " read back as " << text->Text().toStdString();
    }
    // Position 69999 holds i = 69998, an even i, so the text is "ñ69998".
    EXPECT_EQ(static_cast<const TKpText*>(page.Get(69999))->Text(), "ñ69998");
}

// Replay looks one command ahead: what Peek shows is what Next returns, and the command read before
// it stays valid meanwhile.
TEST(PageStore, PageReaderPeeksWithoutReadingAndKeepsTheLastCommandValid) {
    // Peek returns the next command without moving on; Next then returns that same pointer, and
    // the command read before the peek stays readable.
    TKpPages store;
    store.NewPage();
    store.StoreText(1, 2, "12/05/2026", clWhite);
    store.StoreText(1, 2, "Ωμέγα", clWhite);
    store.StoreTab(1);
    TKpPageReader reader(*store.Get(1));
    const auto* first = static_cast<const TKpText*>(reader.Next());
    const auto* peeked = reader.Peek();
    EXPECT_EQ(reader.Peek(), peeked);
    EXPECT_EQ(first->Text(), "12/05/2026");
    EXPECT_EQ(reader.Next(), peeked);
    EXPECT_EQ(static_cast<const TKpText*>(peeked)->Text(), "Ωμέγα");
    EXPECT_EQ(reader.Next()->Command(), commTab);
    // At the end both Peek and Next return nullptr.
    EXPECT_EQ(reader.Peek(), nullptr);
    EXPECT_EQ(reader.Next(), nullptr);
}

namespace {

// A page of every kind of command, with texts of its own so that no two pages are alike.
void RecordVariedPage(TKpPages& store, int page) {
    store.NewPage();
    RecordOneOfEach(store);
    // Forty rows each add a right-aligned number with anchor 7.5, built from the page number so no
    // two pages share them, and a row label.
    for (int row = 0; row < 40; ++row) {
        store.StoreText(float(row % 5), 2 + row * 0.25f, QString::number(page * 7919.0 + row / 8.0, 'f', 11),
                        clWhite, taRight, 7.5f);
        store.StoreText(1, 2 + row * 0.25f, QStringLiteral("fila %1 de la página %2").arg(row).arg(page),
                        clWhite);
    }
    store.StoreText(2, 9, QStringLiteral("Ωμέγα %1").arg(page), clYellow);
}

QList<QStringList> RecordVariedPages(TKpPages& store, int pages, int first = 1) {
    // Records pages numbered from first to first + pages - 1; the last one stays open because no
    // NewPage follows it.
    for (int page = first; page < first + pages; ++page)
        RecordVariedPage(store, page);
    QList<QStringList> dumped;
    // Dumps every page the store holds, not only those recorded by this call.
    for (int page = 1; page <= store.Count(); ++page)
        dumped << DumpedInOrder(*store.Get(page));
    return dumped;
}

} // namespace

// A long report's finished pages are kept compressed: read in order, looked up by position (whose texts
// point into the page's unpacked code) or from another thread, each comes back as recorded, from the
// first page compressed on, and again after the store is cleared and records other pages.
TEST(PageStore, CompressedPagesComeBackAsRecorded) {
    constexpr int kPages = 8;
    TKpPages plain;
    const QList<QStringList> expected = RecordVariedPages(plain, kPages);
    TKpPages plainAgain;
    // Pages numbered from 100 give a second, different set used after ClearAll.
    const QList<QStringList> expectedAgain = RecordVariedPages(plainAgain, kPages, 100);

    const struct {
        const char* name;
        std::size_t after;
    } cases[] = {{"every page", 0}, {"from the third page", 5000}, {"none", std::size_t(1) << 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKpPages store;
        store.SetPackPagesAfter(c.after);
        ASSERT_EQ(RecordVariedPages(store, kPages), expected);
        for (int page = 1; page <= kPages; ++page) {
            SCOPED_TRACE(page);
            const TKpPageList& list = *store.Get(page);
            EXPECT_EQ(DumpedByPosition(list), expected[page - 1]);
            EXPECT_EQ(DumpedInOrder(list), expected[page - 1]) << "read again after the lookup";
        }
        QList<QStringList> read(kPages);
        // The second thread reads the same pages while the main thread reads them too, so two
        // readers share each finished page.
        std::thread other([&] {
            for (int page = 1; page <= kPages; ++page)
                read[page - 1] = DumpedInOrder(*store.Get(page));
        });
        for (int page = 1; page <= kPages; ++page)
            EXPECT_EQ(DumpedInOrder(*store.Get(page)), expected[page - 1]);
        other.join();
        EXPECT_EQ(read, expected) << "read on another thread";

        // After ClearAll the store must record and return a new set of pages as if it were new.
        store.ClearAll();
        EXPECT_EQ(RecordVariedPages(store, kPages, 100), expectedAgain);
    }
}

namespace {

// A page of RecordVariedPage with commands and text places of its own, so the shared tables grow while
// the pages before it are read.
void RecordGrowingPage(TKpPages& store, int page) {
    RecordVariedPage(store, page);
    store.StoreSetY(100.0f + float(page));
    store.StoreLine(0, float(page), 1, float(page), std::uint16_t(page));
    store.StoreText(3, 50.0f + float(page) / 4, QStringLiteral("única %1").arg(page), clWhite);
}

} // namespace

// Pages are read on one thread while another records: each finished page is read as it was recorded,
// compressed or not, the page being recorded is never handed out, and the end of recording wakes a
// reader waiting for a page that will not come.
TEST(PageStore, PagesAreReadOnAnotherThreadWhileRecordingGoesOn) {
    constexpr int kPages = 60;
    TKpPages plain;
    QList<QStringList> expected;
    // The plain store, recorded without another thread, gives the expected dump of all 60 pages,
    // the last one read while still open.
    for (int page = 1; page <= kPages; ++page)
        RecordGrowingPage(plain, page);
    for (int page = 1; page <= kPages; ++page)
        expected << DumpedInOrder(*plain.Get(page));

    const struct {
        const char* name;
        std::size_t after;
    } cases[] = {{"compressed", 0}, {"plain", std::size_t(1) << 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKpPages store;
        store.SetPackPagesAfter(c.after);
        // The recorder fills pages on its own thread while this thread waits for each one;
        // EndRecording after the last page is what makes page 60 readable and wakes the final
        // wait.
        std::thread recorder([&] {
            for (int page = 1; page <= kPages; ++page)
                RecordGrowingPage(store, page);
            store.EndRecording();
        });
        QList<QStringList> read;
        // The loop asks for one page more than will be recorded; that wait must return nullptr
        // once recording has ended instead of blocking forever.
        for (int page = 1; page <= kPages + 1; ++page) {
            const TKpPageList* list = store.WaitForPage(page);
            if (!list) break;
            // A page returned by WaitForPage has been finished, so at least that many pages are
            // readable.
            EXPECT_GE(store.ReadablePages(), page);
            read << DumpedInOrder(*list);
        }
        recorder.join();
        // read must hold every page, the last one included, each equal to its plain recording.
        EXPECT_EQ(read, expected);
        EXPECT_EQ(store.WaitForPage(kPages + 5), nullptr);
        // Page 0 is below the 1-based range and throws, as Get does.
        EXPECT_THROW(store.WaitForPage(0), std::out_of_range);

        // Cleared, the store records again from nothing and hands out only finished pages.
        store.ClearAll();
        // Only finished pages count as readable: the open page adds nothing until the next NewPage
        // finishes it.
        EXPECT_EQ(store.ReadablePages(), 0);
        store.NewPage();
        store.StoreText(1, 2, "otra", clWhite);
        EXPECT_EQ(store.ReadablePages(), 0);
        store.NewPage();
        EXPECT_EQ(store.ReadablePages(), 1);
        EXPECT_EQ(DumpedInOrder(*store.WaitForPage(1)),
                  QStringList({"commText x=1 y=2 brush=#ffffff text=\"otra\""}));
    }
}
