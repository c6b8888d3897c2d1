// The page store: pages, commands, store operations, ranges and ownership.
#include "platform/test/test_platform.h"
#include "support/fixtures.h"
#include <vantrel/pages/pages.h>

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace vantrel;
using vantrel::testing::KindNames;

namespace {

// Counts live instances so a test can see that freeing the store frees every graphic copy.
struct CountingGraphic : TGraphic {
    static inline int Live = 0;
    TGraphicKind kind;
    explicit CountingGraphic(TGraphicKind k) : kind(k) { ++Live; }
    CountingGraphic(const CountingGraphic& other) : TGraphic(), kind(other.kind) { ++Live; }
    ~CountingGraphic() override { --Live; }
    TGraphicKind Kind() const override { return kind; }
    int Width() const override { return 20; }
    int Height() const override { return 10; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<CountingGraphic>(*this); }
};

} // namespace

TEST(CommandKinds, OrdinalsAndNamesFollowTheOneList) {
    EXPECT_EQ(commLine, 0);
    EXPECT_EQ(commNewPage, 2);
    EXPECT_EQ(commText, 19);
    EXPECT_EQ(commAutoPageTrue, 25);
    EXPECT_EQ(commMeasure, 43);
    EXPECT_EQ(commPMode, 45);
    EXPECT_STREQ(CommandName(commPolygon), "commPolygon");
    EXPECT_STREQ(CommandName(CommandSet(46)), "?");
}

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

TEST(PageStore, StoreGeneralOpensAPageForNewPageAndStoresPlainCommandsOtherwise) {
    TKpPages store;
    store.StoreGeneral(commNewPage);
    store.StoreGeneral(commNewLine);
    ASSERT_EQ(store.Count(), 1);
    ASSERT_EQ(store.Get(1)->Count(), 1);
    EXPECT_EQ(store.Get(1)->Get(1)->Command(), commNewLine);
}

TEST(PageStore, GetAboveCountIsNothingAndBelowOneIsAnIndexError) {
    TKpPages store;
    store.NewPage();
    store.StoreSetY(2.0f);
    EXPECT_EQ(store.Get(2), nullptr);
    EXPECT_THROW(store.Get(0), std::out_of_range);
    EXPECT_EQ(store.Get(1)->Get(2), nullptr);
    EXPECT_THROW(store.Get(1)->Get(0), std::out_of_range);
}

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
    for (int i = 0; i < int(kinds.size()); ++i)
        EXPECT_EQ(page.Get(i + 1)->Command(), kinds[std::size_t(i)]);
    EXPECT_EQ(static_cast<const TKpGraphicPoint*>(page.Get(2))->X1(), 3.0f);
    EXPECT_EQ(static_cast<const TKpPieArc*>(page.Get(4))->Y4(), 8.0f);
}

TEST(PageStore, PolygonHoldsAtMostOneHundredValues) {
    TKpPages store;
    store.NewPage();
    std::vector<float> hundred(100, 1.5f);
    store.StorePolyLine(hundred);
    EXPECT_EQ(static_cast<const TKpPolygon*>(store.Get(1)->Get(1))->Count(), 100);

    std::vector<float> tooMany(101, 1.5f);
    EXPECT_THROW(store.StorePolygon(tooMany), std::out_of_range);
    EXPECT_EQ(store.Get(1)->Count(), 1) << "a refused polygon leaves the page unchanged";

    store.StorePolyLine({});
    EXPECT_EQ(static_cast<const TKpPolygon*>(store.Get(1)->Get(2))->Count(), 0);
}

TEST(PageStore, GraphicKeepsWidthThirdAndHeightFourthAndItsOwnCopy) {
    TTestPlatformScope platform;
    TKpPages store;
    store.NewPage();
    {
        TImage picture = TImage::FromGraphic(std::make_unique<CountingGraphic>(TGraphicKind::Bitmap));
        store.StoreGraphic(0.5f, 0.5f, 3.0f, 2.0f, picture);
    } // the caller's picture is gone; the command's copy stays
    const auto& graphic = static_cast<const TKpGraphic&>(*store.Get(1)->Get(1));
    EXPECT_EQ(graphic.Height(), 3.0f) << "the field behind Height holds the width";
    EXPECT_EQ(graphic.Width(), 2.0f);
    EXPECT_EQ(graphic.ImageType(), 1);
    ASSERT_TRUE(graphic.BitMap().Graphic);
    EXPECT_EQ(CountingGraphic::Live, 1);
    store.ClearAll();
    EXPECT_EQ(CountingGraphic::Live, 0) << "freeing the pages frees the copies";
}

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
    EXPECT_EQ(static_cast<const TKpHeaderDim*>(store.Get(1)->Get(1))->Shading(), 0xEBEBEBu);
}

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

TEST(PageStore, VisitFindsTheClassOfEachKindAndRefusesAMismatch) {
    TKpPages store;
    store.NewPage();
    store.StoreText(0.5f, 1.0f, "abc", clWhite);
    store.StoreGeneral(commText); // a plain command under a data kind
    QString seen;
    auto visitor = [&](auto tag, const auto& command) {
        if constexpr (decltype(tag)::value == commText) seen = command.Text();
    };
    EXPECT_TRUE(VisitCommand(*store.Get(1)->Get(1), visitor));
    EXPECT_EQ(seen, "abc");
    EXPECT_THROW(VisitCommand(*store.Get(1)->Get(2), visitor), CommandClassError);
}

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
        EXPECT_EQ(TKpText(1, 2, texts[i], clWhite).Text(), texts[i]);
        EXPECT_EQ(recorded->X(), 1.0f);
        EXPECT_EQ(recorded->Y(), 2.0f);
    }
}

// Pages of a long report repeat their small commands; the store keeps one of each and the pages point
// to it, which must never let one value stand for another.
TEST(PageStore, RepeatedCommandsAreKeptOnceAndDifferentValuesNeverMix) {
    TKpPages store;
    for (int page = 0; page < 3; ++page) {
        store.NewPage();
        store.StoreTab(0.5f);
        store.StoreSetY(0.0f);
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
    EXPECT_NE(first.Get(2), first.Get(3)) << "0 and -0 are different values";
    EXPECT_TRUE(std::signbit(static_cast<const TKpSetY*>(first.Get(3))->yPosition()));
    EXPECT_NE(first.Get(5), first.Get(6)) << "kinds sharing a class stay apart";
    EXPECT_NE(first.Get(7), first.Get(8));
}

TEST(PageStore, ARunOfDistinctValuesBeyondTheSharedTableIsStillRecordedExactly) {
    TKpPages store;
    store.NewPage();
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
