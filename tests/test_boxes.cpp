// SPDX-License-Identifier: MIT
// Lines and boxes: the line command and its width rule, the commands a box records, the grey of a
// shading, and the pen and brush each box leaves behind.
#include "support/fixtures.h"

#include <stdexcept>

using namespace vantrel;
using vantrel::testing::At;
using vantrel::testing::Calls;
using vantrel::testing::KindNamesFrom;
using vantrel::testing::PrintFixture;

namespace {

class BoxesTest : public PrintFixture {
protected:
    // Clears the log first so it holds only what the replay draws; with preview and the print
    // dialog off, Quit plays the recording on the test printer, which is what the printer-side
    // tests below read back.
    void PrintRecording() {
        Log().clear();
        prn->Preview = false;
        prn->ShowPrintDialog = false;
        prn->Quit();
    }

    // Starts recording with a recognisable pen width (2) and brush colour (yellow) on the preview, and
    // returns the position the next command will take.
    int StartWithPenAndBrush() {
        StartRecording();
        prn->SetPenWidth(2);
        prn->SetBrushColor(clYellow);
        // Commands on a page are numbered from 1, so Count() is the last one and Count() + 1 is
        // the slot the next drawing call fills, after the two setting commands above.
        return Page(1).Count() + 1;
    }
};

// DrawBox sets a black brush and the box's width, frames, then records the previous width and
// brush back, so both the recording and the printer's own settings end as they began.
TEST_F(BoxesTest, DrawBoxRecordsFiveCommandsAndRestoresPenAndBrush) {
    const int first = StartWithPenAndBrush();
    prn->DrawBox(1.0f, 1.0f, 2.0f, 2.0f, 5);
    EXPECT_EQ(KindNamesFrom(Page(1), first),
              QStringList({"commBColor", "commLineWidth", "commFrameRect", "commLineWidth", "commBColor"}));
    EXPECT_EQ(At<TKpBColor>(Page(1), first).Color(), clBlack);
    EXPECT_EQ(At<TKpLineWidth>(Page(1), first + 1).LineWidth(), 5);
    const auto& frame = At<TKpFrameRect>(Page(1), first + 2);
    // Corners in inches become preview pixels at 96 per inch: 1.0 gives 96 and 2.0 gives 192,
    // unlike a line, which is recorded in inches.
    EXPECT_EQ(frame.X1(), 96.0f);
    EXPECT_EQ(frame.Y2(), 192.0f);
    EXPECT_EQ(At<TKpLineWidth>(Page(1), first + 3).LineWidth(), 2) << "the width found";
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 4).Color(), clYellow) << "the colour found";
    EXPECT_EQ(prn->GetPenWidth(), 2);
    EXPECT_EQ(prn->GetBrushColor(), clYellow);
}

// A shaded box fills before it frames: width, fill brush, fill, black brush, frame, then the old
// width and brush back.
TEST_F(BoxesTest, ShadedBoxesRecordSevenCommandsInOrder) {
    const QStringList seven{"commLineWidth", "commBColor",    "commFillRect", "commBColor",
                            "commFrameRect", "commLineWidth", "commBColor"};
    const int first = StartWithPenAndBrush();
    prn->DrawBoxShaded(1.0f, 1.0f, 2.0f, 2.0f, 3, 200);
    EXPECT_EQ(KindNamesFrom(Page(1), first), seven);
    EXPECT_EQ(At<TKpLineWidth>(Page(1), first).LineWidth(), 3);
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 1).Color(), RGBColor(200, 200, 200));
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 3).Color(), clBlack);
    EXPECT_EQ(At<TKpLineWidth>(Page(1), first + 5).LineWidth(), 2);
    EXPECT_EQ(At<TKpBColor>(Page(1), first + 6).Color(), clYellow);

    const int second = Page(1).Count() + 1;
    prn->DrawBoxShade(1.0f, 1.0f, 2.0f, 2.0f, 3, clTeal);
    EXPECT_EQ(KindNamesFrom(Page(1), second), seven);
    EXPECT_EQ(At<TKpBColor>(Page(1), second + 1).Color(), clTeal) << "a colour goes to the brush unchanged";
    EXPECT_EQ(prn->GetPenWidth(), 2);
    EXPECT_EQ(prn->GetBrushColor(), clYellow);
}

TEST_F(BoxesTest, OnlyTheLowEightBitsOfAShadingCount) {
    struct Row {
        const char* name;
        Word shading;
        TColor fill;
    };
    // Only shading & 0xFF forms the grey: 384 is 0x180, which keeps 0x80, and 65535 keeps 0xFF.
    const Row rows[] = {
        {"0 is black", 0, clBlack},
        {"128 is the middle grey", 128, 0x808080},
        {"255 is white", 255, clWhite},
        {"256 is black again", 256, clBlack},
        {"384 is 256 + 128, the grey of 128", 384, 0x808080},
        {"65535 keeps 255: white", 65535, clWhite},
    };
    StartRecording();
    for (const Row& row : rows) {
        const int first = Page(1).Count() + 1;
        prn->DrawBoxShaded(0.0f, 0.0f, 1.0f, 1.0f, 1, row.shading);
        // The fill colour is the second command of a shaded box, after its line width.
        EXPECT_EQ(At<TKpBColor>(Page(1), first + 1).Color(), row.fill) << row.name;
    }
}

TEST_F(BoxesTest, WithPrintingStoppedLinesAndBoxesDoNothing) {
    StartRecording();
    // With the preview page logging, any drawing that still reached the preview would show in
    // Log() as well as in the page's count.
    Platform().LivePreview->Page().Logging = true;
    // The single true answers the confirmation the cancel asks for, so printing really stops.
    Platform().ConfirmAnswers = {true};
    prn->OnCancelPrint();
    ASSERT_FALSE(prn->PrintingStatus());
    const int before = Page(1).Count();
    Log().clear();
    prn->DrawLine(0.0f, 0.0f, 1.0f, 1.0f, 1);
    prn->DrawBox(0.0f, 0.0f, 1.0f, 1.0f, 1);
    prn->DrawBoxShaded(0.0f, 0.0f, 1.0f, 1.0f, 1, 128);
    prn->DrawBoxShade(0.0f, 0.0f, 1.0f, 1.0f, 1, clRed);
    EXPECT_EQ(Page(1).Count(), before);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(BoxesTest, DrawLineRecordsInchesWhateverTheUnit) {
    struct Row {
        const char* name;
        MeasureType unit;
        float x1, y1, x2, y2;
        float inX1, inY1, inX2, inY2;
    };
    // Pixels are truncated toward zero before the division: 96.9 becomes 96, giving 1.0, and -24.7
    // becomes -24, giving -0.25; millimetres divide by 25.4, so 254 gives 10.
    const Row rows[] = {
        {"inches unchanged", mtInches, 0.5f, 1.5f, 2.5f, -1.0f, 0.5f, 1.5f, 2.5f, -1.0f},
        {"millimetres over 25.4", mtMM, 25.4f, 12.7f, 50.8f, 254.0f, 1.0f, 0.5f, 2.0f, 10.0f},
        {"pixels truncated, then over 96 ppi", mtPixels, 96.9f, 48.0f, 192.0f, -24.7f, 1.0f, 0.5f, 2.0f,
         -0.25f},
    };
    StartRecording();
    for (const Row& row : rows) {
        // The unit changes between rows within one recording; each row reads only the command it
        // has just added.
        prn->Measurement = row.unit;
        prn->DrawLine(row.x1, row.y1, row.x2, row.y2, 7);
        const auto& line = At<TKpLine>(Page(1), Page(1).Count());
        ASSERT_EQ(line.Command(), commLine) << row.name;
        EXPECT_FLOAT_EQ(line.X1(), row.inX1) << row.name;
        EXPECT_FLOAT_EQ(line.Y1(), row.inY1) << row.name;
        EXPECT_FLOAT_EQ(line.X2(), row.inX2) << row.name;
        EXPECT_FLOAT_EQ(line.Y2(), row.inY2) << row.name;
        EXPECT_EQ(line.LineWidth(), 7) << row.name;
    }
}

TEST_F(BoxesTest, ALineReplaysOnThePrinterWithItsWidthRescaledAndThePenPutBack) {
    StartRecording();
    prn->DrawLine(1.0f, 1.0f, 2.0f, 1.5f, 101);
    // Read after recording and before replay, so the check at the end shows that replay restores
    // the printer's pen.
    const int penBefore = Platform().TestPrinter.TestCanvas().Pen.Width;
    PrintRecording();
    // The points fit 600 pixels an inch less 25: 1.0 gives 575, 2.0 gives 1175 and 1.5 gives 875;
    // the width 101 becomes 101 x 5100 / 5050 = 102 exactly.
    EXPECT_EQ(Calls(Log(), "MoveTo"), QStringList({"MoveTo 575,575"}));
    const QStringList lines = Calls(Log(), "LineTo");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("LineTo 1175,875 pen=102/"))
        << "101 x 5100 / 5050: " << lines[0].toStdString();
    EXPECT_EQ(Platform().TestPrinter.TestCanvas().Pen.Width, penBefore);
}

TEST_F(BoxesTest, TheLineWidthIsThePrintersShareOfTheCanvasPage) {
    struct Row {
        const char* name;
        int printableWidth; // of the test printer; the preview page is 8.5 in x 96 = 816 pixels
        bool direct;
        Word width;
        Word onCanvas;
    };
    const Row rows[] = {
        {"preview page as wide as the printable width: unchanged", 816, false, 3, 3},
        {"preview page a sixth of it: 3 x 816 / 5050 truncates to 0", 5050, false, 3, 0},
        {"20 x 816 / 5050 = 3.2", 5050, false, 20, 3},
        {"a caller's canvas takes pixels as given", 5050, true, 3, 3},
    };
    for (const Row& row : rows) {
        Platform().TestPrinter.Configure(600, 5100, 6600, 25, 25, row.printableWidth, 6550);
        if (row.direct)
            StartDirect();
        else
            StartRecording();
        prn->SetLineWidth(row.width);
        // GetLineWidth reads the width on the canvas, not the one recorded, which stays as given.
        EXPECT_EQ(prn->GetLineWidth(), row.onCanvas) << row.name;
        // Each row ends its run and drops the printer canvas so that the next row can start a run
        // of either kind under its new configuration.
        prn->Abort();
        prn->SetPrinterCanvas(nullptr);
    }
}

TEST_F(BoxesTest, SetLineWidthRecordsTheWidthAsGiven) {
    StartRecording();
    prn->SetLineWidth(3);
    // The recording keeps 3 even where the canvas share would be smaller; the scaling is on the
    // canvas side.
    EXPECT_EQ(At<TKpLineWidth>(Page(1), Page(1).Count()).LineWidth(), 3);
}

TEST_F(BoxesTest, ABoxThatFailsPartWayStillPutsPenAndBrushBack) {
    const int first = StartWithPenAndBrush();
    // In pixels 3.0e9 is beyond what an int holds (about 2.1e9), and the test expects
    // std::out_of_range after the width and fill brush are recorded but before any fill.
    prn->Measurement = mtPixels;
    EXPECT_THROW(prn->DrawBoxShaded(0.0f, 0.0f, 3.0e9f, 10.0f, 5, 128), std::out_of_range);
    EXPECT_EQ(prn->GetPenWidth(), 2);
    EXPECT_EQ(prn->GetBrushColor(), clYellow);
    EXPECT_EQ(KindNamesFrom(Page(1), first),
              QStringList({"commLineWidth", "commBColor", "commLineWidth", "commBColor"}))
        << "the record ends with the settings put back, so its replay leaves nothing changed either";
}

TEST_F(BoxesTest, ARecordedShadedBoxReplaysOnThePrinter) {
    StartRecording();
    prn->DrawBoxShaded(1.0f, 1.0f, 2.0f, 2.0f, 3, 128);
    PrintRecording();
    // 128 gives a #808080 fill; the frame after it uses a black brush, at the printer coordinates
    // traced in the line test above.
    EXPECT_EQ(Calls(Log(), "FillRect"), QStringList({"FillRect 575,575,1175,1175 brush=#808080/0"}));
    EXPECT_EQ(Calls(Log(), "FrameRect"), QStringList({"FrameRect 575,575,1175,1175 brush=#000000/0"}));
}

TEST_F(BoxesTest, ADirectRunDrawsLinesAndBoxesOnTheCallersCanvas) {
    TTestCanvas& canvas = StartDirect();
    prn->DrawLine(1.0f, 1.0f, 2.0f, 1.0f, 3);
    prn->DrawBox(1.0f, 1.0f, 2.0f, 2.0f, 4);
    prn->DrawBoxShaded(0.5f, 0.5f, 1.0f, 1.0f, 2, 128);
    prn->DrawBoxShade(0.5f, 0.5f, 1.0f, 1.0f, 2, clRed);
    prn->Measurement = mtPixels;
    prn->DrawLine(10.0f, 20.0f, 30.0f, 40.0f, 1);
    // On the caller's canvas inches go at 96 per inch, so 0.5 gives 48; once Measurement is
    // pixels, 10,20 to 30,40 pass unchanged, and each line width stays as given.
    EXPECT_EQ(Log(), QStringList({
                         "MoveTo 96,96",
                         "LineTo 192,96 pen=3/#000000/0/4",
                         "FrameRect 96,96,192,192 brush=#000000/0",
                         "FillRect 48,48,96,96 brush=#808080/0",
                         "FrameRect 48,48,96,96 brush=#000000/0",
                         "FillRect 48,48,96,96 brush=#0000ff/0",
                         "FrameRect 48,48,96,96 brush=#000000/0",
                         "MoveTo 10,20",
                         "LineTo 30,40 pen=1/#000000/0/4",
                     }));
    // After all of it the canvas keeps neither the black of the frames nor the red of the last
    // fill.
    EXPECT_EQ(canvas.Pen.Width, 1);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
}

} // namespace
