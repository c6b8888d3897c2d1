// SPDX-License-Identifier: MIT
// Shapes, pen and brush: screen pixels in the record, device pixels at replay, the polyline limits, the
// setters and getters, and the clearing operations of direct runs.
#include "support/fixtures.h"

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace vantrel;
using vantrel::testing::Calls;
using vantrel::testing::KindNames;
using vantrel::testing::KindNamesFrom;
using vantrel::testing::PrintFixture;

namespace {

// Casts the page's last command to C without checking its kind, so the caller must know what the
// last call recorded, and the page must hold at least one command.
template <class C> const C& LastCommand(const TKpPageList& page) {
    return static_cast<const C&>(*page.Commands().back());
}

// Shape tests start a run through the fixture and end it with one of the two helpers below, so the
// draw calls checked afterwards come from one known replay.
class ShapesTest : public PrintFixture {
protected:
    // Ends the recorded run by printing it (no preview, no dialog); the printer's draw calls are in Log().
    void PrintRecording() {
        // Clearing before Quit leaves only the calls the printer makes while it replays the
        // recorded pages.
        Log().clear();
        prn->Preview = false;
        prn->ShowPrintDialog = false;
        prn->Quit();
    }

    // Ends the recorded run through the preview, which replays page 1 at the given zoom scale.
    void PreviewRecordingAt(float scale) {
        prn->Preview = true;
        // The handler runs when the preview window opens. It turns on that page's logging and
        // clears the log before it sets the scale and replays page 1, so the log holds just the
        // one replay at the new scale.
        Platform().OnShowPreview = [this, scale](TTestPreviewWindow& window) {
            window.Page().Logging = true;
            Log().clear();
            prn->SetScale(scale);
            prn->PrintPage(*prn->ReportPages()->Get(1), 1);
        };
        prn->Quit();
    }
};

// One inch is 96 screen pixels, so (1 in, 2 in) is recorded as (96, 192), and the live preview's
// pen is already there before the run ends.
TEST_F(ShapesTest, MoveToRecordsScreenPixelsAndMovesThePreviewPenAtOnce) {
    StartRecording();
    prn->MoveTo(1.0f, 2.0f);
    const auto& move = LastCommand<TKpGraphicPoint>(Page(1));
    EXPECT_EQ(move.Command(), commMoveTo);
    EXPECT_EQ(move.X1(), 96.0f);
    EXPECT_EQ(move.Y1(), 192.0f);
    EXPECT_EQ(Platform().LivePreview->Page().PenPos(), (TPointI{96, 192}));
}

// A shape recorded in one unit is the same screen pixels in any other.
TEST_F(ShapesTest, EachUnitRecordsPixelsOfTheRecordingCanvas) {
    // Each row gives a unit, the values passed to LineTo and the screen pixels that the recorded
    // command must hold.
    struct Row {
        const char* name;
        MeasureType unit;
        float x, y;
        float recordedX, recordedY;
    };
    // Worked numbers: 25.4 mm is 1 in, so 96 px; 0.999 in is 95.904 px, truncated to 95; and
    // -95.904 becomes -95, not the floor -96.
    const Row rows[] = {
        {"inches at 96 ppi", mtInches, 1.0f, 2.0f, 96, 192},
        {"millimetres: 25.4 mm is one inch", mtMM, 25.4f, 50.8f, 96, 192},
        {"pixels are kept as given", mtPixels, 100.0f, 50.0f, 100, 50},
        {"inches truncate toward zero: 0.999 in is 95.9 px", mtInches, 0.999f, -0.999f, 95, -95},
    };
    // One run serves every row. Measurement changes between calls, and each LineTo appends a
    // command that is read back as the page's last.
    StartRecording();
    for (const Row& row : rows) {
        prn->Measurement = row.unit;
        prn->LineTo(row.x, row.y);
        const auto& line = LastCommand<TKpGraphicPoint>(Page(1));
        EXPECT_EQ(line.Command(), commLineTo) << row.name;
        EXPECT_EQ(line.X1(), row.recordedX) << row.name;
        EXPECT_EQ(line.Y1(), row.recordedY) << row.name;
    }
}

TEST_F(ShapesTest, ReplayOnThePrinterScalesByTheResolutionRatioLessTheGutters) {
    // The default test printer: 600 ppi, 25-pixel gutters. r = 600 / 96 = 6.25.
    StartRecording();
    prn->MoveTo(1.0f, 2.0f);
    // The switch to pixels affects only later calls; the move already recorded stays at (96, 192).
    prn->Measurement = mtPixels;
    prn->LineTo(100.0f, 50.0f);
    PrintRecording();
    EXPECT_EQ(Calls(Log(), "MoveTo"), QStringList({"MoveTo 575,1175"})) << "96 x 6.25 - 25, 192 x 6.25 - 25";
    const QStringList lines = Calls(Log(), "LineTo");
    ASSERT_EQ(lines.size(), 1);
    // Only the start of the call is compared, because the logged pen follows the coordinates.
    EXPECT_TRUE(lines[0].startsWith("LineTo 600,287 "))
        << "625 - 25, trunc(312.5) - 25: " << lines[0].toStdString();
}

// The canvas reports 600 ppi across and 300 down. The test expects both axes to use the 600 ratio,
// so the result matches the default printer.
TEST_F(ShapesTest, TheLargerResolutionServesBothDirections) {
    Platform().TestPrinter.TestCanvas().SetResolution(600, 300);
    StartRecording();
    prn->MoveTo(1.0f, 2.0f);
    PrintRecording();
    EXPECT_EQ(Calls(Log(), "MoveTo"), QStringList({"MoveTo 575,1175"})) << "Y uses 600 ppi too, not 300";
}

TEST_F(ShapesTest, ReplayOnThePreviewFollowsTheZoomScale) {
    StartRecording();
    prn->MoveTo(1.0f, 2.0f);
    PreviewRecordingAt(0.52f);
    // The preview scale multiplies the screen pixels and no gutter is taken off, unlike the
    // printer replay.
    EXPECT_EQ(Calls(Log(), "MoveTo"), QStringList({"MoveTo 49,99"})) << "49.92 and 99.84, truncated";
}

// Each row lists the values passed and the polyline the live preview is expected to draw.
TEST_F(ShapesTest, PolyLinePairsTheValuesAndIgnoresAnOddLastOne) {
    struct Row {
        const char* name;
        std::vector<float> values;
        // A null pointer means the preview must log no Polyline call at all.
        const char* drawn; // nothing: no draw call at all
    };
    // The values are inches at 96 ppi, so 1 draws as 96 and 2 draws as 192.
    const Row rows[] = {
        {"six values are three points", {0, 0, 1, 1, 2, 0}, "Polyline [0,0 96,96 192,0]"},
        {"five values are two points, the fifth ignored", {0, 0, 1, 1, 2}, "Polyline [0,0 96,96]"},
        {"one value is no point", {1}, nullptr},
        {"an empty list draws nothing", {}, nullptr},
    };
    StartRecording();
    // Turning on logging for the live preview page puts the drawing that each PolyLine does at
    // once into Log().
    Platform().LivePreview->Page().Logging = true;
    for (const Row& row : rows) {
        Log().clear();
        prn->PolyLine(row.values);
        // The command is recorded even when no point is drawn, and it keeps every value, including
        // an odd last one.
        const auto& recorded = LastCommand<TKpPolygon>(Page(1));
        EXPECT_EQ(recorded.Command(), commPolyLine) << row.name;
        EXPECT_EQ(recorded.Count(), int(row.values.size())) << row.name << ": every value is recorded";
        const QStringList calls = Calls(Log(), "Polyline");
        if (row.drawn) {
            ASSERT_EQ(calls.size(), 1) << row.name;
            EXPECT_TRUE(calls[0].startsWith(row.drawn)) << row.name << ": " << calls[0].toStdString();
        } else {
            EXPECT_TRUE(calls.isEmpty()) << row.name;
        }
    }
}

TEST_F(ShapesTest, ARecordedPolyLineHoldsAtMostAHundredValues) {
    StartRecording();
    Platform().LivePreview->Page().Logging = true;
    prn->Measurement = mtPixels;
    // A hundred values make fifty points, which is exactly the recorded limit.
    const std::vector<float> hundred(100, 5.0f);
    prn->PolyLine(hundred);
    EXPECT_EQ(LastCommand<TKpPolygon>(Page(1)).Count(), 100);
    EXPECT_EQ(Calls(Log(), "Polyline").size(), 1) << "fifty points drawn";

    const int before = Page(1).Count();
    Log().clear();
    const std::vector<float> tooMany(101, 5.0f);
    // 101 values still make only fifty pairs but are refused, so the recorded limit counts values,
    // not points.
    EXPECT_THROW(prn->PolyLine(tooMany), std::out_of_range);
    const std::vector<float> polygon(102, 5.0f);
    EXPECT_THROW(prn->Polygon(polygon), std::out_of_range);
    EXPECT_EQ(Page(1).Count(), before) << "a refused list records nothing";
    EXPECT_TRUE(Log().isEmpty()) << "and draws nothing";

    // A refusal leaves the run usable: the same hundred values are recorded again.
    prn->PolyLine(hundred);
    EXPECT_EQ(Page(1).Count(), before + 1) << "the run goes on normally";
}

// A direct run has a different limit that counts points: 201 values are 100 points and drawn,
// while 202 values are 101 points and refused.
TEST_F(ShapesTest, ADirectRunDrawsAtMostAHundredPoints) {
    StartDirect();
    prn->Measurement = mtPixels;
    const std::vector<float> twoHundredAndOne(201, 1.0f);
    prn->Polygon(twoHundredAndOne);
    const QStringList drawn = Calls(Log(), "Polygon");
    ASSERT_EQ(drawn.size(), 1);
    // Each logged point is written "x,y", so the comma count equals the number of points.
    EXPECT_EQ(drawn[0].count(QLatin1Char(',')), 100) << "a hundred points; the odd value is ignored";

    Log().clear();
    const std::vector<float> twoHundredAndTwo(202, 1.0f);
    EXPECT_THROW(prn->Polygon(twoHundredAndTwo), std::out_of_range);
    EXPECT_TRUE(Log().isEmpty());
}

// Values that cannot become device coordinates are refused before anything is recorded. Here that
// is a huge value, NaN and infinity; the preview pen also stays at the origin.
TEST_F(ShapesTest, AValueBeyondTheDeviceFailsWithNothingRecorded) {
    StartRecording();
    prn->Measurement = mtPixels;
    const int before = Page(1).Count();
    EXPECT_THROW(prn->MoveTo(3.0e9f, 0.0f), std::out_of_range);
    EXPECT_THROW(prn->Ellipse(0.0f, 0.0f, NAN, 1.0f), std::out_of_range);
    EXPECT_THROW(prn->PolyLine(std::vector<float>{0.0f, 0.0f, INFINITY, 0.0f}), std::out_of_range);
    EXPECT_EQ(Page(1).Count(), before);
    EXPECT_EQ(Platform().LivePreview->Page().PenPos(), (TPointI{0, 0}));
}

// 400,000,000 px passes the recording check, but times 6.25 it is 2.5e9 device pixels. Replay
// reports the failed command in a message and goes on, so the following LineTo is still drawn.
TEST_F(ShapesTest, AShapeThatFitsTheScreenButNotThePrinterFailsAtReplayAndThePageGoesOn) {
    StartRecording();
    prn->Measurement = mtPixels;
    prn->MoveTo(400000000.0f, 0.0f); // 2.5e9 device pixels at 600 ppi
    prn->LineTo(10.0f, 10.0f);
    PrintRecording();
    EXPECT_EQ(Platform().Messages, QStringList({"Error in MoveTo command."}));
    EXPECT_EQ(Calls(Log(), "LineTo").size(), 1);
}

// Each setter records one command in call order and applies to the canvas at once, which is why
// the getters return the new values right away.
TEST_F(ShapesTest, SettersRecordApplyAtOnceAndGettersReadTheCanvasBack) {
    StartRecording();
    const int before = Page(1).Count();
    prn->SetBrushColor(clRed);
    prn->SetBrushStyle(bsCross);
    prn->SetPenColor(clBlue);
    prn->SetPenStyle(psDot);
    prn->SetPenMode(pmXor);
    prn->SetPenWidth(3);
    EXPECT_EQ(KindNamesFrom(Page(1), before + 1), QStringList({"commBColor", "commBrushStyle", "commPColor",
                                                               "commPStyle", "commPMode", "commLineWidth"}));
    EXPECT_EQ(prn->GetBrushColor(), clRed);
    EXPECT_EQ(prn->GetBrushStyle(), bsCross);
    EXPECT_EQ(prn->GetPenColor(), clBlue);
    EXPECT_EQ(prn->GetPenStyle(), psDot);
    EXPECT_EQ(prn->GetPenMode(), pmXor);
    EXPECT_EQ(prn->GetPenWidth(), 3) << "device pixels, unscaled";
    // Page commands are numbered from 1, so Get(Count()) is the last one, the width command.
    EXPECT_EQ(static_cast<const TKpLineWidth&>(*Page(1).Get(Page(1).Count())).LineWidth(), 3);
}

TEST_F(ShapesTest, ARecordedPenWidthIsRescaledAtReplay) {
    // Replay hands the width to SetLineWidth, which gives it the printer's share of the page.
    StartRecording();
    prn->SetPenWidth(101);
    prn->LineTo(1.0f, 1.0f);
    PrintRecording();
    const QStringList lines = Calls(Log(), "LineTo");
    ASSERT_EQ(lines.size(), 1);
    // The match stops at the slash, so only the pen's width field is checked.
    EXPECT_TRUE(lines[0].contains("pen=102/")) << "101 x 5100 / 5050 = 102: " << lines[0].toStdString();
}

// Both widths throw out_of_range; no command is added and the width in effect is unchanged.
TEST_F(ShapesTest, APenWidthThatCannotBeRecordedIsRefused) {
    StartRecording();
    const int before = Page(1).Count();
    const int width = prn->GetPenWidth();
    EXPECT_THROW(prn->SetPenWidth(-1), std::out_of_range);
    EXPECT_THROW(prn->SetPenWidth(65536), std::out_of_range);
    EXPECT_EQ(Page(1).Count(), before);
    EXPECT_EQ(prn->GetPenWidth(), width);
}

// In a recorded run both clearing calls are ignored: the page gains no command and the preview
// logs nothing.
TEST_F(ShapesTest, ClearingDoesNothingOutsideADirectRun) {
    StartRecording();
    Platform().LivePreview->Page().Logging = true;
    const int before = Page(1).Count();
    Log().clear();
    prn->ClearCanvas(clWhite);
    prn->ClearCanvasArea(1, 1, 2, 2, clRed);
    EXPECT_EQ(Page(1).Count(), before);
    EXPECT_TRUE(Log().isEmpty());
}

// In a direct run, clearing fills the caller's canvas straight away in the current unit and
// afterwards restores that canvas's own brush.
TEST_F(ShapesTest, ClearingFillsTheCallersCanvasAndKeepsItsBrush) {
    TTestCanvas& canvas = StartDirect();
    // 8.5 in × 96 = 816 and 6.25 in × 96 = 600, which are the bounds that ClearCanvas fills.
    prn->SetMargins(0.0f, 6.25f, 0.0f, 8.5f); // the caller's sheet: 816 x 600 pixels
    canvas.Brush.Color = clGreen;
    Log().clear();
    prn->ClearCanvasArea(1, 1, 2, 2, clRed);
    prn->ClearCanvas(clWhite);
    prn->Measurement = mtMM;
    // 254 mm is 10 in (960 px) and 127 mm is 5 in (480 px); the arguments are corners, as 1,1,2,2
    // in inches shows when it logs 96,96,192,192.
    prn->ClearCanvasArea(0, 0, 254, 127, clBlue);
    prn->Measurement = mtPixels;
    prn->ClearCanvasArea(3, 4, 5, 6, clBlue);
    EXPECT_EQ(Log(),
              QStringList({"FillRect 96,96,192,192 brush=#0000ff/0", "FillRect 0,0,816,600 brush=#ffffff/0",
                           "FillRect 0,0,960,480 brush=#ff0000/0", "FillRect 3,4,5,6 brush=#ff0000/0"}));
    EXPECT_EQ(canvas.Brush.Color, clGreen);
}

// Every shape goes straight to the caller's 96 ppi canvas in call order, for example 0.5 in
// becomes 48. Each logged call carries the pen or brush it used, so the width of 2 and the brush
// colour set here show up.
TEST_F(ShapesTest, ADirectRunDrawsEveryShapeOnTheCallersCanvas) {
    TTestCanvas& canvas = StartDirect();
    prn->SetPenWidth(2);
    prn->SetBrushColor(clYellow);
    prn->MoveTo(0.5f, 0.25f);
    prn->LineTo(1.0f, 1.0f);
    prn->Ellipse(1.0f, 1.0f, 2.0f, 1.5f);
    prn->FillRect(0.0f, 0.0f, 0.5f, 0.5f);
    prn->FrameRect(0.0f, 0.0f, 0.5f, 0.5f);
    prn->FloodFill(0.25f, 0.25f, clBlack, fsBorder);
    prn->Arc(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f);
    prn->Pie(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f);
    prn->PolyLine(std::vector<float>{0.0f, 0.0f, 1.0f, 0.5f});
    prn->Polygon(std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f});
    const QString pen = "pen=2/#000000/0/4";
    const QString brush = "brush=#00ffff/0";
    EXPECT_EQ(Log(), QStringList({
                         "MoveTo 48,24",
                         "LineTo 96,96 " + pen,
                         "Ellipse 96,96,192,144 " + pen + " " + brush,
                         "FillRect 0,0,48,48 " + brush,
                         "FrameRect 0,0,48,48 " + brush,
                         "FloodFill 24,24 #000000 border " + brush,
                         "Arc 0,0,96,96,96,48,48,0 " + pen,
                         "Pie 0,0,96,96,96,48,48,0 " + pen + " " + brush,
                         "Polyline [0,0 96,48] " + pen,
                         "Polygon [0,0 96,0 48,96] " + pen + " " + brush,
                     }));
    // The pen ends where LineTo left it; none of the later shapes in this list moves it.
    EXPECT_EQ(canvas.PenPos(), (TPointI{96, 96}));
}

// On a caller's canvas the shapes land where the caller asked at that canvas's own resolution.
TEST_F(ShapesTest, ADirectRunOnAHighResolutionCanvasIsNotScaledTwice) {
    // At 600 ppi, 1 in and 2 in become 600 and 1200. Pixel values are passed through unchanged,
    // with no ratio and no gutter.
    StartDirect(600);
    prn->MoveTo(1.0f, 2.0f);
    prn->Measurement = mtPixels;
    prn->LineTo(100.0f, 50.0f);
    EXPECT_EQ(Calls(Log(), "MoveTo"), QStringList({"MoveTo 600,1200"}));
    const QStringList lines = Calls(Log(), "LineTo");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("LineTo 100,50 ")) << lines[0].toStdString();
}

// With no run open, every call does nothing and throws nothing, even 300 values, which is past
// either limit. The getters return the default brush and pen, so the colour setter had no effect.
TEST_F(ShapesTest, WithoutARunNothingIsDrawnAndGettersGiveDefaults) {
    prn->MoveTo(1.0f, 1.0f);
    prn->PolyLine(std::vector<float>(300, 1.0f));
    prn->SetBrushColor(clRed);
    prn->ClearCanvas(clRed);
    EXPECT_EQ(prn->GetBrushColor(), TBrush{}.Color);
    EXPECT_EQ(prn->GetPenWidth(), TPen{}.Width);
    EXPECT_TRUE(Log().isEmpty());
}

// Each shape records one command of its own kind, in call order, holding screen pixels at 96 ppi.
TEST_F(ShapesTest, TheRecordedShapesMatchTheirCommandsFieldForField) {
    StartRecording();
    const int before = Page(1).Count();
    prn->Ellipse(1.0f, 2.0f, 3.0f, 4.0f);
    prn->FillRect(0.5f, 0.5f, 1.0f, 1.0f);
    prn->FrameRect(0.5f, 0.5f, 1.0f, 1.0f);
    prn->FloodFill(0.5f, 0.25f, clRed, fsSurface);
    prn->Arc(1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 4.0f, 4.0f);
    prn->Pie(1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 4.0f, 4.0f);
    prn->Polygon(std::vector<float>{1.0f, 2.0f});
    EXPECT_EQ(KindNamesFrom(Page(1), before + 1),
              QStringList({"commEllipse", "commFillRect", "commFrameRect", "commFloodFill", "commArc",
                           "commPie", "commPolygon"}));
    // Commands numbered before+1 to before+7 are the seven shapes in the order they were called.
    const auto& ellipse = static_cast<const TKpEllipse&>(*Page(1).Get(before + 1));
    // The ellipse's second corner (3 in, 4 in) is recorded as (288, 384).
    EXPECT_EQ(ellipse.X2(), 288.0f);
    EXPECT_EQ(ellipse.Y2(), 384.0f);
    // The flood fill at (0.5 in, 0.25 in) is recorded as (48, 24), together with its colour and
    // fill style.
    const auto& fill = static_cast<const TKpFloodFill&>(*Page(1).Get(before + 4));
    EXPECT_EQ(fill.X(), 48.0f);
    EXPECT_EQ(fill.Y(), 24.0f);
    EXPECT_EQ(fill.Color(), clRed);
    EXPECT_EQ(fill.FillStyle(), fsSurface);
    // The pie's fourth point, 4 in, is recorded as 384.
    const auto& pie = static_cast<const TKpPieArc&>(*Page(1).Get(before + 6));
    EXPECT_EQ(pie.X4(), 384.0f);
    // A single pair (1, 2) is still a valid polygon and is kept as the values 96 and 192.
    const auto& polygon = static_cast<const TKpPolygon&>(*Page(1).Get(before + 7));
    EXPECT_EQ(std::vector<float>(polygon.Values().begin(), polygon.Values().end()),
              (std::vector<float>{96, 192}));
}

} // namespace
