// SPDX-License-Identifier: MIT
// Pictures: the recorded command, the -1 markers for centring and natural size, the ratio of device to
// screen resolution, and what each kind of graphic draws.
#include "support/fixtures.h"

#include <stdexcept>

using namespace vantrel;
using vantrel::testing::Calls;
using vantrel::testing::PrintFixture;

namespace {

TImage Picture(TGraphicKind kind, int width, int height) {
    return TImage::FromGraphic(std::make_unique<TTestGraphic>(kind, width, height));
}

class PicturesTest : public PrintFixture {
protected:
    void PrintRecording() {
        Log().clear();
        prn->Preview = false;
        prn->ShowPrintDialog = false;
        prn->Quit();
    }

    // A 300 ppi printer with a page 2550 pixels wide and 50-pixel gutters.
    void Use300PpiPrinter() { Platform().TestPrinter.Configure(300, 2550, 3300, 50, 50, 2450, 3200); }

    const TKpGraphic& LastGraphic() {
        const auto& command = *Page(1).Commands().back();
        EXPECT_EQ(command.Command(), commGraphic);
        return static_cast<const TKpGraphic&>(command);
    }
};

TEST_F(PicturesTest, RecordingStoresInchesWidthThirdAndHeightFourth) {
    struct Row {
        const char* name;
        MeasureType unit;
        float x, y, w, h;
        float inX, inY, inW, inH;
    };
    const Row rows[] = {
        {"inches unchanged", mtInches, 1.0f, 2.0f, 3.0f, 0.5f, 1.0f, 2.0f, 3.0f, 0.5f},
        {"millimetres over 25.4", mtMM, 25.4f, 50.8f, 76.2f, 12.7f, 1.0f, 2.0f, 3.0f, 0.5f},
        {"pixels truncated, over 96 ppi", mtPixels, 96.5f, 192.0f, 288.0f, 48.9f, 1.0f, 2.0f, 3.0f, 0.5f},
        {"markers stay -1 in millimetres", mtMM, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f},
        {"markers stay -1 in pixels", mtPixels, -1.0f, 96.0f, -1.0f, 48.0f, -1.0f, 1.0f, -1.0f, 0.5f},
        {"-2 is an ordinary coordinate", mtMM, -2.0f, 25.4f, 25.4f, 25.4f, -2.0f / 25.4f, 1.0f, 1.0f, 1.0f},
    };
    StartRecording();
    const TImage picture = Picture(TGraphicKind::Bitmap, 200, 40);
    for (const Row& row : rows) {
        prn->Measurement = row.unit;
        prn->PrintGraphic(row.x, row.y, row.w, row.h, picture);
        const TKpGraphic& graphic = LastGraphic();
        EXPECT_FLOAT_EQ(graphic.X(), row.inX) << row.name;
        EXPECT_FLOAT_EQ(graphic.Y(), row.inY) << row.name;
        EXPECT_FLOAT_EQ(graphic.Height(), row.inW) << row.name << ": the field behind Height holds the width";
        EXPECT_FLOAT_EQ(graphic.Width(), row.inH) << row.name << ": the field behind Width holds the height";
    }
}

TEST_F(PicturesTest, RecordingKeepsItsOwnCopyAndDrawsNothing) {
    StartRecording();
    Platform().LivePreview->Page().Logging = true;
    Log().clear();
    TImage picture = Picture(TGraphicKind::Icon, 32, 32);
    prn->PrintGraphic(1.0f, 1.0f, -1.0f, -1.0f, picture);
    picture = TImage{};
    const TImage& kept = LastGraphic().BitMap();
    ASSERT_TRUE(kept.Graphic);
    EXPECT_EQ(kept.Graphic->Kind(), TGraphicKind::Icon);
    EXPECT_EQ(kept.Width, 32);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(PicturesTest, NaturalSizeAndCentringOnA300PpiPrinter) {
    // r = 300 / 96 = 3.125: 200 x 40 screen pixels become 625 x 125; centred, (2550 - 625 - 50) div 2 = 937.
    Use300PpiPrinter();
    StartRecording();
    prn->PrintGraphic(-1.0f, 1.0f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 200, 40));
    PrintRecording();
    EXPECT_EQ(Calls(Log(), "StretchDraw"), QStringList({"StretchDraw 937,250,1562,375 bitmap 200x40"}))
        << "1 inch down is 300 - 50";
}

TEST_F(PicturesTest, CentringBothWaysAndAGivenSize) {
    Use300PpiPrinter();
    StartRecording();
    // Height 3300: (3300 - 125 - 50) div 2 = 1562.
    prn->PrintGraphic(-1.0f, -1.0f, -1.0f, -1.0f, Picture(TGraphicKind::Icon, 200, 40));
    // A given size in inches: 2 x 1 inch is 600 x 300 pixels; (2550 - 600 - 50) div 2 = 950.
    prn->PrintGraphic(-1.0f, 0.5f, 2.0f, 1.0f, Picture(TGraphicKind::Bitmap, 200, 40));
    // At least as wide as the page: flush with the printable area's left edge.
    prn->PrintGraphic(-1.0f, 0.5f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 900, 40));
    PrintRecording();
    EXPECT_EQ(Calls(Log(), "StretchDraw"), QStringList({
                                               "StretchDraw 937,1562,1562,1687 icon 200x40",
                                               "StretchDraw 950,100,1550,400 bitmap 200x40",
                                               "StretchDraw 0,100,2812,225 bitmap 900x40",
                                           }));
}

TEST_F(PicturesTest, TheLargerResolutionGivesTheNaturalSizeBothWays) {
    Platform().TestPrinter.TestCanvas().SetResolution(600, 300);
    StartRecording();
    prn->PrintGraphic(0.5f, 0.5f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 200, 40));
    PrintRecording();
    // r = 600 / 96 = 6.25 for both: 1250 x 250. X: 0.5 in x 600 - 25 = 275; Y: 0.5 in x 300 - 25 = 125.
    EXPECT_EQ(Calls(Log(), "StretchDraw"), QStringList({"StretchDraw 275,125,1525,375 bitmap 200x40"}));
}

TEST_F(PicturesTest, ThePreviewZoomScalesNaturalSizeAndCentring) {
    StartRecording();
    prn->PrintGraphic(-1.0f, 1.0f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 200, 40));
    prn->Preview = true;
    Platform().OnShowPreview = [this](TTestPreviewWindow& window) {
        window.Page().Logging = true;
        Log().clear();
        prn->SetScale(0.52f);
        prn->PrintPage(*prn->ReportPages()->Get(1), 1);
    };
    prn->Quit();
    // The scale as a single lies a hair under 0.52: 200 x 0.52 = 103.99... truncates to 103, 40 x 0.52 to 20.
    // The 816-pixel page at 0.52 is 424.32 wide: trunc(424.32 - 103) div 2 = 160. Y: 96 x 0.52 = 49.92.
    EXPECT_EQ(Calls(Log(), "StretchDraw"), QStringList({"StretchDraw 160,49,263,69 bitmap 200x40"}));
}

TEST_F(PicturesTest, ACentredPictureStaysCentredAtEveryZoom) {
    // 500 x 300 pixels on the 816 x 1056 page: at 200 % wider and taller than the unscaled page, and
    // still centred on the page as it is drawn.
    StartRecording();
    prn->PrintGraphic(-1.0f, -1.0f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 500, 600));
    struct Zoom {
        float scale;
        const char* drawn;
    } const zooms[] = {
        // 500 x 0.52 truncates to 259, 600 x 0.52 to 311: (424.32 - 259) div 2, (549.12 - 311) div 2.
        {0.52f, "StretchDraw 82,119,341,430 bitmap 500x600"},
        {1.0f, "StretchDraw 158,228,658,828 bitmap 500x600"},
        // The width goes through inches and back: 624 of the 625 pixels drawn count, (1020 - 624) div 2.
        {1.25f, "StretchDraw 198,285,823,1035 bitmap 500x600"},
        {2.0f, "StretchDraw 316,456,1316,1656 bitmap 500x600"},
    };
    prn->Preview = true;
    Platform().OnShowPreview = [&](TTestPreviewWindow& window) {
        window.Page().Logging = true;
        for (const Zoom& zoom : zooms) {
            Log().clear();
            prn->SetScale(zoom.scale);
            prn->PrintPage(*prn->ReportPages()->Get(1), 1);
            EXPECT_EQ(Calls(Log(), "StretchDraw"), QStringList({zoom.drawn})) << "at " << zoom.scale;
        }
    };
    prn->Quit();
}

TEST_F(PicturesTest, APictureOfAnotherKindIsRecordedEmptyAndFailsAtEveryReplay) {
    StartRecording();
    prn->PrintGraphic(1.0f, 1.0f, -1.0f, -1.0f, Picture(TGraphicKind::Other, 10, 10));
    EXPECT_FALSE(LastGraphic().BitMap().Graphic);
    prn->MoveTo(0.5f, 0.5f);
    PrintRecording();
    EXPECT_EQ(Platform().Messages, QStringList({"Error in Graphics Drawing routine."}));
    EXPECT_EQ(Calls(Log(), "MoveTo").size(), 1) << "the rest of the page is drawn";
    EXPECT_TRUE(Calls(Log(), "StretchDraw").isEmpty());
}

TEST_F(PicturesTest, AnEmptyPictureCannotBeDrawnOutsideADirectRun) {
    StartRecording();
    prn->Preview = true;
    Platform().OnShowPreview = [this](TTestPreviewWindow&) {
        EXPECT_THROW(prn->PrintGraphic(1.0f, 1.0f, 1.0f, 1.0f, TImage{}), std::runtime_error);
    };
    prn->Quit();
}

TEST_F(PicturesTest, ADirectRunDrawsEveryKindWithStretchDraw) {
    StartDirect(300);
    prn->PrintGraphic(1.0f, 2.0f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 200, 40));
    prn->PrintGraphic(0.0f, 0.0f, 1.0f, 0.5f, Picture(TGraphicKind::Icon, 16, 16));
    prn->PrintGraphic(0.0f, 0.0f, -1.0f, -1.0f, Picture(TGraphicKind::Other, 96, 96));
    prn->PrintGraphic(0.0f, 0.0f, 1.0f, 1.0f, TImage{});
    prn->Measurement = mtPixels;
    prn->PrintGraphic(30.0f, 60.0f, 90.0f, 120.0f, Picture(TGraphicKind::Bitmap, 8, 8));
    EXPECT_EQ(Log(), QStringList({
                         "StretchDraw 300,600,925,725 bitmap 200x40",
                         "StretchDraw 0,0,300,150 icon 16x16",
                         "StretchDraw 0,0,300,300 other 96x96",
                         "StretchDraw 30,60,120,180 bitmap 8x8",
                     }))
        << "natural size at 300 / 96; an empty picture draws nothing";
}

TEST_F(PicturesTest, NothingHappensWithPrintingStopped) {
    StartRecording();
    Platform().ConfirmAnswers = {true};
    prn->OnCancelPrint();
    const int before = Page(1).Count();
    prn->PrintGraphic(1.0f, 1.0f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 20, 20));
    EXPECT_EQ(Page(1).Count(), before);
}

TEST_F(PicturesTest, ARectangleBeyondTheDeviceFails) {
    StartDirect(300);
    prn->Measurement = mtPixels;
    EXPECT_THROW(prn->PrintGraphic(2.0e9f, 0.0f, 2.0e9f, 10.0f, Picture(TGraphicKind::Bitmap, 8, 8)),
                 std::out_of_range);
    EXPECT_THROW(prn->PrintGraphic(0.0f, 0.0f, -1.0f, -1.0f, Picture(TGraphicKind::Bitmap, 2000000000, 8)),
                 std::out_of_range);
    EXPECT_TRUE(Log().isEmpty());
}

} // namespace

namespace {
// A picture whose copy fails, as a copy does when memory runs out.
struct TUncopyableGraphic : TTestGraphic {
    using TTestGraphic::TTestGraphic;
    std::unique_ptr<TGraphic> Clone() const override { throw std::runtime_error("no room for the copy"); }
};
} // namespace

// A run on a platform of its own shows its messages there, also the one of a picture the page store
// could not copy; the process's platform hears nothing of it.
TEST(PictureCopyMessage, GoesToTheRunsOwnPlatform) {
    TTestPlatformScope current;
    TTestPlatform own;
    TKpPrintObject prn(&own);
    prn.ShowProgress = false;
    prn.Start();
    prn.PrintGraphic(1.0f, 1.0f, 1.0f, 1.0f,
                     TImage::FromGraphic(std::make_unique<TUncopyableGraphic>(TGraphicKind::Bitmap, 10, 10)));
    EXPECT_EQ(own.Messages, QStringList({"Error in TKpGrphic: no room for the copy"}));
    EXPECT_TRUE(current->Messages.isEmpty()) << current->Messages.join("; ").toStdString();
    EXPECT_TRUE(vantrel::testing::KindNames(*prn.ReportPages()->Get(1)).contains("commGraphic"))
        << "the command is kept with what it holds";
    prn.Abort();
}
