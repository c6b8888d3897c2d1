// SPDX-License-Identifier: MIT
// The preview window: opening, paging through the page box, buttons and keys, zoom sizes, resizing,
// printing from it, and its page image on a high-resolution screen; the zooms after the five steps
// (pane-following and larger), Home, End and the Ctrl keys, the page count, saving as PDF and the
// miniatures panel.
#include "platform/test/test_platform.h"
#include "preview/thumbnails.h"
#include "support/pdf_tools.h"
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/translation.h>
#include <vantrel/preview/preview_window.h>
#include <vantrel/preview/progress_window.h>
#include <vantrel/print/print_object.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;

namespace {

// The test platform's printer and message log with the real preview window.
class TFormPlatform : public TTestPlatform {
public:
    std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() override {
        auto form = std::make_unique<TPreviewForm>(*this, Ratio);
        Form = form.get();
        return form;
    }
    // Set by each CreatePreviewWindow call and cleared by RunPreview once Quit has returned; it
    // never owns the window.
    TPreviewForm* Form = nullptr;
    // Passed to every window made afterwards. The high-resolution tests set it to 2, and the page
    // image then holds two device pixels for each logical one: the fixed 2000 x 2000 surface
    // becomes 4000 x 4000.
    qreal Ratio = 1;
};

// Each test gets a fresh test platform, made the current one, and a print object that previews at
// 100 % with neither the progress window nor the print dialog.
class PreviewWindowTest : public ::testing::Test {
protected:
    // The platform is made current before the print object that is built on it exists.
    PreviewWindowTest() {
        SetCurrentPlatform(&platform);
        prn = std::make_unique<TKpPrintObject>(&platform);
        prn->ShowProgress = false;
        prn->ShowPrintDialog = false;
        prn->Preview = true;
        prn->StartPercent = P6_Full;
    }
    // The print object is freed first, while its platform is still the current one, and only then
    // is the current platform cleared.
    ~PreviewWindowTest() override {
        prn.reset();
        SetCurrentPlatform(nullptr);
    }

    // Records a run of `pages` pages, shows its preview and runs `body` inside the modal window, which
    // is closed afterwards if the body left it open.
    // `content` writes each page as it is recorded.
    void RunPreview(int pages, const std::function<void(TPreviewForm&)>& body,
                    const std::function<void(int page)>& content = {}) {
        // Only pages after the first need NewPage. `content` runs after that call, so whatever it
        // draws lands on the page it is told about.
        prn->Start();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) prn->NewPage();
            if (content) content(page);
        }
        // Stays false if the timer never ran its body inside the window, which the check after
        // Quit reports.
        bool ran = false;
        // Quit shows the window modally and returns only after it closes, so the body cannot run
        // after Quit. A zero-delay timer queued beforehand fires inside the window's own event
        // loop, once the window is up.
        QTimer::singleShot(0, [&] {
            // The window that the platform made for this run's Quit.
            TPreviewForm& form = *platform.Form;
            // The window as the user has it: normal size, active, nothing in the page box's way.
            form.setWindowState(Qt::WindowNoState);
            form.resize(900, 700);
            // The window is activated so that keys sent to it are handled, and the events are
            // pumped so that the resize and the activation settle before the body reads any size
            // or position.
            form.activateWindow();
            QApplication::processEvents();
            body(form);
            ran = true;
            // Closing ends the modal loop so that Quit can return. A body that already closed the
            // window, as with Escape, is left as it is.
            if (form.isVisible()) form.close();
        });
        prn->Quit();
        // Quit has freed the window by now (EscapeClosesTheWindow checks that PreviewWindow() is
        // null), so the pointer is dropped before another run can use it by mistake.
        platform.Form = nullptr;
        EXPECT_TRUE(ran) << "the preview was not shown";
    }

    // Types into the page box as the user does: the old text selected, the new one typed over it.
    static void TypeIntoPageBox(TPreviewForm& form, const QString& text) {
        // Selecting all and pressing Delete empties the box, and keyClicks then sends the text one
        // character at a time. Each key therefore passes the box's own filter, so letters are
        // dropped just as they are when a user types them.
        QLineEdit* box = form.PageBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Leaves the page box by Enter, which moves the focus on once the posted Tab arrives.
    static void EnterInPageBox(TPreviewForm& form) {
        // Return posts a Tab instead of moving the focus at once. Pumping the events delivers it,
        // so the box's exit handling, with its clamping and messages, has run before the caller
        // checks the page.
        QTest::keyClick(form.PageBox(), Qt::Key_Return);
        QApplication::processEvents();
    }

    // Types the number and leaves the box by Enter, which is how a user reaches a page through the
    // box.
    static void GoToPage(TPreviewForm& form, int page) {
        TypeIntoPageBox(form, QString::number(page));
        EnterInPageBox(form);
    }

    TFormPlatform platform;
    std::unique_ptr<TKpPrintObject> prn;
};

TEST_F(PreviewWindowTest, OpensOnPageOneWithTheTotalInTheLastPageHint) {
    // Seven pages, so that the last-page hint shows a total that differs from the page shown.
    RunPreview(7, [](TPreviewForm& form) {
        EXPECT_EQ(form.GetPageNumber(), 1);
        EXPECT_EQ(form.PageBox()->text(), "1");
        EXPECT_EQ(form.LastPageButton()->toolTip(), "last page (7)");
        EXPECT_EQ(form.windowTitle(), "Print Preview");
        EXPECT_EQ(form.CloseButton()->text(), "&Close");
        EXPECT_EQ(form.CloseButton()->toolTip(), "close preview");
        EXPECT_EQ(form.PrintButton()->toolTip(), "print document")
            << "the string table replaces the design hint";
        EXPECT_EQ(form.NextPageButton()->toolTip(), "next page");
    });
}

// The window takes Page Up wherever it is sent: six presses to the window itself walk from page 1
// to page 7, and a seventh press, sent to the pane, stays on page 7.
TEST_F(PreviewWindowTest, PageUpGoesForwardToTheLastPageAndStopsThere) {
    RunPreview(7, [](TPreviewForm& form) {
        for (int press = 1; press <= 6; ++press) {
            QTest::keyClick(&form, Qt::Key_PageUp);
            EXPECT_EQ(form.GetPageNumber(), press + 1);
        }
        QTest::keyClick(form.Pane(), Qt::Key_PageUp);
        EXPECT_EQ(form.GetPageNumber(), 7) << "a seventh Page Up has nowhere to go";
        EXPECT_EQ(form.PageBox()->text(), "7");
        QTest::keyClick(&form, Qt::Key_PageDown);
        EXPECT_EQ(form.GetPageNumber(), 6) << "Page Down goes back";
    });
}

// Pressing Previous on page 1 and Next on page 7 changes nothing; the other buttons move by one
// page or jump to an end.
TEST_F(PreviewWindowTest, PageButtonsMoveWithinTheRun) {
    RunPreview(7, [](TPreviewForm& form) {
        form.PrevPageButton()->click();
        EXPECT_EQ(form.GetPageNumber(), 1) << "nothing before the first page";
        form.LastPageButton()->click();
        EXPECT_EQ(form.GetPageNumber(), 7);
        form.NextPageButton()->click();
        EXPECT_EQ(form.GetPageNumber(), 7) << "nothing after the last page";
        form.PrevPageButton()->click();
        EXPECT_EQ(form.GetPageNumber(), 6);
        form.FirstPageButton()->click();
        EXPECT_EQ(form.GetPageNumber(), 1);
        EXPECT_EQ(form.PageBox()->text(), "1");
    });
}

// One page-box case: what is typed over the box's old text, and what the window shows afterwards.
struct PageBoxRow {
    const char* name;
    const char* typed;
    int page;          // page shown after leaving the box
    const char* reads; // the box's text afterwards
};

// Lets gtest print a row by its name in failure messages and parameter lists.
void PrintTo(const PageBoxRow& row, std::ostream* out) {
    *out << row.name;
}

class PageBoxTest : public PreviewWindowTest, public ::testing::WithParamInterface<PageBoxRow> {};

// Each case starts from page 4, so a row that ends on page 1 or page 7 shows a real move and not
// just the page the window opened on.
TEST_P(PageBoxTest, LeavingThePageBoxShowsTheClampedPage) {
    // Copied, because the body lambda captures it by reference for as long as the window is open.
    const PageBoxRow row = GetParam();
    RunPreview(7, [&](TPreviewForm& form) {
        GoToPage(form, 4);
        ASSERT_EQ(form.GetPageNumber(), 4);
        TypeIntoPageBox(form, QString::fromLatin1(row.typed));
        EnterInPageBox(form);
        // Enter hands the focus on, so the page is set by leaving the box and not by a key the box
        // handled.
        EXPECT_NE(QApplication::focusWidget(), form.PageBox()) << "Enter moves the focus on";
        EXPECT_EQ(form.GetPageNumber(), row.page);
        EXPECT_EQ(form.PageBox()->text(), QString::fromLatin1(row.reads));
        // Clamping is silent: values out of range and empty input produce no message.
        EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(" | ").toStdString();
    });
}

// Worked through from page 4: "3" shows 3; "12" is past the 7 recorded pages and shows 7, with the
// box rewritten to "7"; "0" and "" show page 1; "05" reads as 5 and the box shows "5".
INSTANTIATE_TEST_SUITE_P(Rows, PageBoxTest,
                         ::testing::Values(PageBoxRow{"InRange", "3", 3, "3"},
                                           // Beyond the run: the last page, and the box says so.
                                           PageBoxRow{"BeyondTheLastPage", "12", 7, "7"},
                                           // Below the first page: page 1.
                                           PageBoxRow{"Zero", "0", 1, "1"},
                                           // Nothing typed reads as page 1.
                                           PageBoxRow{"Empty", "", 1, "1"},
                                           // A leading zero is still a number.
                                           PageBoxRow{"LeadingZero", "05", 5, "5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Typing "a5b-x" keeps only the 5. Home and then Delete remove that 5, which shows that editing
// keys still reach the box while typed characters are filtered.
TEST_F(PreviewWindowTest, ThePageBoxTakesDigitsOnly) {
    RunPreview(7, [](TPreviewForm& form) {
        TypeIntoPageBox(form, "a5b-x");
        EXPECT_EQ(form.PageBox()->text(), "5") << "letters and signs are not typed";
        QTest::keyClick(form.PageBox(), Qt::Key_Backspace);
        EXPECT_EQ(form.PageBox()->text(), "5") << "Backspace is a character the box does not take";
        QTest::keyClick(form.PageBox(), Qt::Key_Home);
        QTest::keyClick(form.PageBox(), Qt::Key_Delete);
        EXPECT_EQ(form.PageBox()->text(), "") << "editing keys still work";
    });
}

// Regression: X11 hands Delete over with a character (DEL, 127), which the box took for a typed
// character and discarded; Delete edits the box as in any edit box. Backspace (character 8) stays
// discarded. The events are the ones the window system sends (QTest's carry no character).
TEST_F(PreviewWindowTest, DeleteEditsThePageBoxAsTheWindowSystemSendsIt) {
    // The key events are built by hand because the ones QTest makes carry no character, and the
    // character is what the box filters on.
    RunPreview(7, [](TPreviewForm& form) {
        QLineEdit* box = form.PageBox();
        box->setFocus();
        // The text starts as "12" with the cursor before the "1".
        box->setText("12");
        box->setCursorPosition(0);
        const auto press = [box](Qt::Key key, const QString& text) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(box, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(box, &up);
        };
        // Delete carrying character 127 removes the "1", leaving "2".
        press(Qt::Key_Delete, QString(QChar(0x7F)));
        EXPECT_EQ(box->text(), "2");
        // With the cursor after the "2", an accepted Backspace would empty the box, so a box that
        // still reads "2" shows the key was discarded.
        box->setCursorPosition(1);
        press(Qt::Key_Backspace, QString(QChar(0x08)));
        EXPECT_EQ(box->text(), "2") << "Backspace is still discarded";
    });
}

// A paste is not typed key by key, so the digits-only filter lets "3x" in. Leaving the box then
// reports the conversion failure with the page-number prefix, and the window stays on page 3 with
// the box unchanged.
TEST_F(PreviewWindowTest, PastedTextThatIsNoNumberIsReportedAndThePageStays) {
    RunPreview(7, [&](TPreviewForm& form) {
        GoToPage(form, 3);
        QApplication::clipboard()->setText("3x");
        QLineEdit* box = form.PageBox();
        box->setFocus();
        box->selectAll();
        // Select-all first, so that the pasted text replaces the "3" left by GoToPage instead of
        // being added to it.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(box->text(), "3x") << "pasting is not typing";
        EnterInPageBox(form);
        EXPECT_EQ(platform.Messages, QStringList{"Error in page number.\n'3x' is not a valid integer value"});
        EXPECT_EQ(form.GetPageNumber(), 3);
        EXPECT_EQ(box->text(), "3x");
    });
}

// Pressing Next reads the box before it moves. A box that is not a number reports only the
// conversion text, without the "Error in page number." prefix, and the page stays at 1. The
// percent signs check that the text is shown as written.
TEST_F(PreviewWindowTest, NextPageWithANonNumberInTheBoxReportsTheConversionOnly) {
    RunPreview(7, [&](TPreviewForm& form) {
        form.PageBox()->setText("%s%n"); // user text, never a format
        form.NextPageClick();
        EXPECT_EQ(platform.Messages, QStringList{"'%s%n' is not a valid integer value"});
        EXPECT_EQ(form.GetPageNumber(), 1);
    });
}

// The run recorded 3 pages while PageCount claims 5, so page 5 passes the range check but is
// missing from the store. Two messages follow in order: first the display failure, then the
// page-number error that names the page.
TEST_F(PreviewWindowTest, APageThatWasNotRecordedIsReportedTwice) {
    RunPreview(3, [&](TPreviewForm& form) {
        prn->PageCount = 5; // more than the store holds
        form.PageBox()->setText("5");
        form.PgNumbExit();
        EXPECT_EQ(platform.Messages, QStringList({"There was an error displaying the page.",
                                                  "Error in page number.\nPage 5 was not recorded."}));
    });
}

// One step of the zoom list: its index and text, the scale it sets, the page image's logical size
// and the font resolution it yields.
struct ZoomRow {
    const char* name;
    int index;
    const char* text;
    float factor;
    QSize size; // Letter portrait at 96 pixels per inch
    int fontPpi;
};

void PrintTo(const ZoomRow& row, std::ostream* out) {
    *out << row.name;
}

class ZoomTest : public PreviewWindowTest, public ::testing::WithParamInterface<ZoomRow> {};

// The scale must equal the step's factor exactly: it is the float that the run's replay uses. The
// Ninety row, for instance, gives 816 x 0.94 = 767.04 → 767 wide, 1056 x 0.94 = 992.64 → 993 tall,
// and a font resolution of 90.24 cut to 90.
TEST_P(ZoomTest, EachZoomStepSizesThePageAndItsFonts) {
    const ZoomRow row = GetParam();
    RunPreview(2, [&](TPreviewForm& form) {
        form.ChooseZoom(row.index);
        EXPECT_EQ(form.ZoomList()->currentText(), QString::fromLatin1(row.text));
        EXPECT_EQ(form.ImageSize(), row.size);
        EXPECT_EQ(form.FontPixelsPerInch(), row.fontPpi);
        EXPECT_EQ(prn->GetScale(), row.factor);
    });
}

// Sizes are 816 x 1056 times the factor rounded to the nearest pixel; font resolutions are 96 times the
// factor cut down to a whole number.
INSTANTIATE_TEST_SUITE_P(Rows, ZoomTest,
                         ::testing::Values(
                             // "60 %" draws at 0.52: 424.32 x 549.12, font 49.92.
                             ZoomRow{"Sixty", 0, "60 %", 0.52f, QSize(424, 549), 49},
                             // 522.24 x 675.84 rounds up the height; font 61.44.
                             ZoomRow{"Seventy", 1, "70 %", 0.64f, QSize(522, 676), 61},
                             // 636.48 x 823.68; font 74.88 is cut to 74, not rounded to 75.
                             ZoomRow{"Eighty", 2, "80 %", 0.78f, QSize(636, 824), 74},
                             ZoomRow{"Ninety", 3, "90 %", 0.94f, QSize(767, 993), 90},
                             ZoomRow{"Full", 4, "100 %", 1.0f, QSize(816, 1056), 96}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each pass is a new run on the same print object, so the StartPercent set before it decides the
// first zoom: P6_Full opens at entry 4, P2_Sixty at 0 and P4_Eighty at 2.
TEST_F(PreviewWindowTest, TheStartPercentChoosesTheFirstZoom) {
    for (const auto& [start, index, text] : {std::tuple{P6_Full, 4, "100 %"}, std::tuple{P2_Sixty, 0, "60 %"},
                                             std::tuple{P4_Eighty, 2, "80 %"}}) {
        prn->StartPercent = start;
        RunPreview(1, [&](TPreviewForm& form) {
            EXPECT_EQ(form.ZoomIndex(), index);
            EXPECT_EQ(form.ZoomList()->currentText(), QString::fromLatin1(text));
        });
    }
}

// At 60 % the landscape image is 1056 x 0.52 = 549.12 → 549 wide and 816 x 0.52 = 424.32 → 424
// tall. GetWidth and GetHeight give the unscaled page, 1056 x 816.
TEST_F(PreviewWindowTest, LandscapeSwapsWidthAndHeight) {
    prn->Orientation = poLandscape;
    prn->StartPercent = P2_Sixty;
    RunPreview(1, [](TPreviewForm& form) {
        EXPECT_EQ(form.ImageSize(), QSize(549, 424));
        EXPECT_EQ(form.GetWidth(), 1056);
        EXPECT_EQ(form.GetHeight(), 816);
    });
}

// The screen resolution is changed before each run. At 97 ppi, 824.5 becomes 824 for the image
// (the even neighbour) and 824 for GetWidth (cut down). At 99 ppi, 841.5 becomes 842 for the image
// but 841 for GetWidth, which is where the two roundings part.
TEST_F(PreviewWindowTest, HalvesRoundToEvenWhileGetWidthCutsDown) {
    // 8.5 inches at 97 and 99 pixels per inch are 824.5 and 841.5 pixels at "100 %".
    for (const auto& [ppi, image, unscaled] : {std::tuple{97, 824, 824}, std::tuple{99, 842, 841}}) {
        platform.ScreenPpi = ppi;
        RunPreview(1, [&](TPreviewForm& form) {
            EXPECT_EQ(form.ImageSize().width(), image) << ppi;
            EXPECT_EQ(form.GetWidth(), unscaled) << ppi;
        });
    }
}

// The window opens at 100 %, entry 4, which is the last of the five steps, so "+" stays there.
// Minus sent to the page box still zooms to entry 3 (767 x 993). Five more presses reach entry 0
// and stop, and "+" then goes to entry 1.
TEST_F(PreviewWindowTest, PlusAndMinusStepThroughTheZoomList) {
    RunPreview(1, [](TPreviewForm& form) {
        QTest::keyClick(&form, Qt::Key_Plus);
        EXPECT_EQ(form.ZoomIndex(), 4) << "already at the last step";
        QTest::keyClick(form.PageBox(), Qt::Key_Minus);
        EXPECT_EQ(form.ZoomIndex(), 3) << "the window sees the key before the page box";
        EXPECT_EQ(form.ImageSize(), QSize(767, 993));
        EXPECT_EQ(form.PageBox()->text(), "1") << "and the box does not take it";
        for (int press = 0; press < 5; ++press)
            QTest::keyClick(&form, Qt::Key_Minus);
        EXPECT_EQ(form.ZoomIndex(), 0);
        QTest::keyClick(&form, Qt::Key_Plus);
        EXPECT_EQ(form.ZoomIndex(), 1);
    });
}

// Typing "7" into the list selects "70 %", and the redraw follows as it would for a mouse choice:
// 0.64 gives 816 x 0.64 = 522.24 → 522 by 1056 x 0.64 = 675.84 → 676.
TEST_F(PreviewWindowTest, ChoosingInTheZoomListRedrawsAtThatZoom) {
    RunPreview(1, [&](TPreviewForm& form) {
        // Typing an entry's first character picks it, as a user's choice does.
        QTest::keyClicks(form.ZoomList(), "7");
        EXPECT_EQ(form.ZoomList()->currentText(), "70 %");
        EXPECT_EQ(form.ImageSize(), QSize(522, 676));
        EXPECT_EQ(prn->GetScale(), 0.64f);
    });
}

// The smaller window makes the full page taller than the pane. Each arrow moves the vertical bar
// 10 pixels: Down twice (the second time sent to the zoom list) goes 0 → 10 → 20 while the zoom
// stays at entry 4, and Up twice goes back 20 → 10 → 0.
TEST_F(PreviewWindowTest, UpAndDownScrollByTenWithinTheRange) {
    RunPreview(1, [](TPreviewForm& form) {
        form.resize(600, 500);
        QApplication::processEvents();
        QScrollBar* bar = form.Pane()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 30) << "a full page is taller than the window";
        QTest::keyClick(&form, Qt::Key_Down);
        QTest::keyClick(form.ZoomList(), Qt::Key_Down);
        EXPECT_EQ(bar->value(), 20) << "the zoom list does not get Down either";
        EXPECT_EQ(form.ZoomIndex(), 4);
        QTest::keyClick(&form, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 10);
        QTest::keyClick(&form, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 0) << "10 or less goes to the top";
        // Starting 15 pixels short of the end, one Down gives maximum − 5 and the next stops at
        // the maximum instead of going past it.
        bar->setValue(bar->maximum() - 15);
        QTest::keyClick(&form, Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->maximum() - 5);
        QTest::keyClick(&form, Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->maximum()) << "the last step stops at the end";
        // The scroll range covers the page image plus 30 pixels beyond it, less the part the
        // viewport already shows.
        EXPECT_EQ(bar->maximum(), form.ImageSize().height() + 30 - form.Pane()->viewport()->height());
    });
}

// A resize below MinimumWidth ends at MinimumWidth once the events are handled, while a width
// above it is kept as given.
TEST_F(PreviewWindowTest, ResizingBelowTheMinimumWidthSnapsBack) {
    RunPreview(1, [](TPreviewForm& form) {
        form.resize(300, 400);
        QApplication::processEvents();
        EXPECT_EQ(form.width(), TPreviewForm::MinimumWidth);
        form.resize(700, 400);
        QApplication::processEvents();
        EXPECT_EQ(form.width(), 700);
    });
}

// At 60 % the 424-pixel image sits in the middle of a wide pane, 10 pixels from the top. At 100 %
// in a 600-wide window the 816-pixel page is wider than the pane, so it sits 5 pixels from the
// left, and the horizontal range is 816 + 30 less the viewport's width.
TEST_F(PreviewWindowTest, ThePageIsCentredInAWidePaneAndNearTheEdgeInANarrowOne) {
    prn->StartPercent = P2_Sixty;
    RunPreview(1, [](TPreviewForm& form) {
        form.resize(1200, 900);
        QApplication::processEvents();
        const int paneWidth = form.Pane()->viewport()->width();
        EXPECT_EQ(form.ImagePosition(), QPoint((paneWidth - 424) / 2, 10));
        form.ChooseZoom(4);
        form.resize(600, 900);
        QApplication::processEvents();
        EXPECT_EQ(form.ImagePosition(), QPoint(5, 10));
        EXPECT_EQ(form.Pane()->horizontalScrollBar()->maximum(), 816 + 30 - form.Pane()->viewport()->width());
    });
}

// Escape sent to the page box still closes the whole window, which the body sees before RunPreview
// would close it.
TEST_F(PreviewWindowTest, EscapeClosesTheWindow) {
    bool closedByKey = false;
    RunPreview(2, [&](TPreviewForm& form) {
        QTest::keyClick(form.PageBox(), Qt::Key_Escape);
        closedByKey = !form.isVisible();
    });
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(prn->PreviewWindow(), nullptr) << "Quit frees the window once it is closed";
}

// Paints a red 10 x 10 square with a solid brush and then restores the clear red brush. Turning to
// the next page must wipe the square even though the brush left on the canvas is a clear one, and
// must leave that brush as the test set it.
TEST_F(PreviewWindowTest, ShowingAPageClearsWhatWasDrawnBefore) {
    RunPreview(2, [](TPreviewForm& form) {
        TCanvas& canvas = form.GetCurrentPage();
        canvas.Brush = TBrush{clRed, bsClear};
        const TBrush before = canvas.Brush;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(TRect{100, 100, 110, 110});
        canvas.Brush = before;
        // EndPainting pushes the drawing into the image, so the pixel can be read back.
        static_cast<TQtCanvas&>(canvas).EndPainting();
        ASSERT_EQ(form.Image().pixelColor(105, 105), QColor(Qt::red));
        form.NextPageClick();
        EXPECT_EQ(form.Image().pixelColor(105, 105), QColor(Qt::white)) << "a clear brush still clears";
        EXPECT_EQ(canvas.Brush, before) << "the brush is put back";
    });
}

// The smallest rectangle holding every pixel of the page image that is not white, in logical pixels.
QRect InkOn(const TPreviewForm& form) {
    // Only the logical ImageSize part is scanned; the image can be larger (the fixed surface), and
    // anything outside the page does not count.
    const QImage& image = form.Image();
    const QSize size = form.ImageSize();
    QRect ink;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Only page 2 gets content, so pages 1 and 3 must come out blank: a page left over from an earlier
// replay would show as ink.
TEST_F(PreviewWindowTest, EachPageAndZoomIsReplayedOntoThePageImage) {
    const auto content = [&](int page) {
        // Page 2 holds a line of text and a box; the others stay blank.
        if (page != 2) return;
        prn->SetFontInformation("Arial", 20, 0);
        // The box runs from 1 to 5 inches across, which is 4 x 96 = 384 pixels at 100 %, and at
        // 0.52 is about 199.7 pixels.
        prn->WriteLine(1.0f, 1.0f, "MMMMMMMM");
        prn->DrawBox(1.0f, 3.0f, 5.0f, 5.0f, 1);
    };
    RunPreview(
        3,
        [&](TPreviewForm& form) {
            EXPECT_TRUE(InkOn(form).isEmpty()) << "page 1 is blank";
            form.NextPageClick();
            const QRect full = InkOn(form);
            ASSERT_FALSE(full.isEmpty()) << "page 2 is drawn";
            // The box spans 4 inches across at 96 pixels per inch and is the widest thing on the page.
            EXPECT_NEAR(full.width(), 4 * 96, 2);
            form.ChooseZoom(0);
            const QRect small = InkOn(form);
            EXPECT_NEAR(small.width(), 0.52 * full.width(), 3) << "the page shrinks with the zoom";
            EXPECT_NEAR(small.height(), 0.52 * full.height(), 3) << "text included";
            form.NextPageClick();
            EXPECT_TRUE(InkOn(form).isEmpty()) << "page 3 replaces page 2";
        },
        content);
}

// Abort from inside the window empties the run: the page number goes to 0 and the print object's
// page count to 0.
TEST_F(PreviewWindowTest, AbortEmptiesTheWindow) {
    RunPreview(3, [&](TPreviewForm& form) {
        form.Abort();
        EXPECT_EQ(form.GetPageNumber(), 0);
        EXPECT_EQ(prn->PageCount, 0);
    });
}

// BeforePrint records the scale while the print runs. It must be 1.0 for the job and go back to
// 0.52 afterwards, with the canvas again the window's page image at 424 x 549.
TEST_F(PreviewWindowTest, PrintingFromSixtyPercentPrintsAtFullScaleAndKeepsTheZoom) {
    prn->StartPercent = P2_Sixty;
    QList<float> scalesWhilePrinting;
    prn->BeforePrint = [&](TKpPrintObject* sender) { scalesWhilePrinting << sender->GetScale(); };
    RunPreview(3, [&](TPreviewForm& form) {
        ASSERT_EQ(prn->GetScale(), 0.52f);
        platform.Log->Clear();
        form.PrintButton()->click();
        EXPECT_EQ(scalesWhilePrinting, QList<float>{1.0f});
        EXPECT_EQ(prn->GetScale(), 0.52f);
        EXPECT_EQ(&form.GetCurrentPage(), prn->TheCanvas) << "the preview draws on its page image again";
        EXPECT_EQ(form.ImageSize(), QSize(424, 549));
        const QStringList log = platform.Log->Lines;
        ASSERT_FALSE(log.isEmpty());
        // A busy cursor is the first entry in the log and a normal cursor the last, so the cursor
        // is restored even though the job ran in between.
        EXPECT_EQ(log.first(), "Cursor busy");
        EXPECT_EQ(log.last(), "Cursor normal");
        EXPECT_TRUE(log.contains("Printer.EndDoc"));
    });
}

// The test platform calls OnPump from the print's event pump, and the flag limits the user's
// actions to the first call.
TEST_F(PreviewWindowTest, PagingAndZoomingWaitWhileAPrintFromTheWindowRuns) {
    prn->StartPercent = P2_Sixty;
    bool pumped = false;
    RunPreview(3, [&](TPreviewForm& form) {
        // Inside the print's event pump the user presses Page Up, "+", Esc (answering No to the
        // question it asks) and clicks Close.
        platform.OnPump = [&] {
            // Page Up, "+", Escape and Close all arrive while the print runs. The page stays at 1,
            // the zoom at entry 0 and the window open; Escape only asks its question, which is
            // answered No because no Yes is queued.
            if (pumped) return;
            pumped = true;
            EXPECT_TRUE(form.PrintingFromPreview());
            QTest::keyClick(&form, Qt::Key_PageUp);
            QTest::keyClick(&form, Qt::Key_Plus);
            QTest::keyClick(&form, Qt::Key_Escape);
            form.close();
            EXPECT_EQ(platform.Questions, QStringList({"Abort printing?"}));
            EXPECT_EQ(form.GetPageNumber(), 1);
            EXPECT_EQ(form.ZoomIndex(), 0);
            EXPECT_TRUE(form.isVisible());
            EXPECT_FALSE(form.PageBox()->isEnabled());
        };
        // Once the click returns, the window pages again and its page box is enabled.
        form.PrintButton()->click();
        platform.OnPump = nullptr;
        EXPECT_TRUE(pumped);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.PageBox()->isEnabled());
        QTest::keyClick(&form, Qt::Key_PageUp);
        EXPECT_EQ(form.GetPageNumber(), 2) << "afterwards the window pages again";
    });
}

// The rightmost pixel column with ink in the band of rows [top, bottom) of the page image; -1 when none.
int RightmostInk(const QImage& image, int top, int bottom) {
    // Each row is scanned from the right edge but stops at the best column found so far, so a
    // later row only looks for ink further right. Grey values of 240 or more count as paper, which
    // leaves out the faint edge pixels of anti-aliased glyphs. The band is clamped to the image.
    int rightmost = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = image.width() - 1; x > rightmost; --x)
            if (qGray(image.pixel(x, y)) < 240) {
                rightmost = x;
                break;
            }
    return rightmost;
}

// Widths in the page image's fonts do not follow the zoom factor, so amounts placed by their recorded
// widths ended a pixel or two apart; placed by their widths at each zoom step, they end flush.
TEST_F(PreviewWindowTest, RightAlignedAmountsEndFlushAtEveryZoomStep) {
    const QStringList amounts = {"5.00", "12,345.00", "678.00", "9,999,999.00", "40.00", "1,111.00"};
    constexpr float kTop = 2.0f;
    constexpr float kStep = 0.3f;
    RunPreview(
        1,
        [&](TPreviewForm& form) {
            for (int zoom = 0; zoom < 5; ++zoom) {
                form.ChooseZoom(zoom);
                // The pixels per inch at this step: 96 scaled by the step's ZoomFactors entry over
                // 100.
                const double pixelsPerInch = 96.0 * TPreviewForm::ZoomFactors[std::size_t(zoom)] / 100.0;
                QList<int> ends;
                for (qsizetype i = 0; i < amounts.size(); ++i) {
                    // Each amount gets a band a quarter-inch tall from its line's top. At 100 %
                    // the second amount's band is rows 2.3 x 96 = 220.8 → 220 up to 244.8 → 244.
                    const double top = (kTop + kStep * double(i)) * pixelsPerInch;
                    ends << RightmostInk(form.Image(), int(top), int(top + 0.25 * pixelsPerInch));
                }
                // The earliest and the latest end among the six amounts. The first check shows
                // every amount left ink; the second allows at most one pixel between the ends.
                const auto [first, last] = std::minmax_element(ends.begin(), ends.end());
                EXPECT_GT(*first, 0) << "zoom " << zoom;
                // Glyphs sit at fractional positions and a text's width is whole pixels, so the last
                // glyph's ink may end a pixel short; placed by the recorded widths they ended up to
                // three pixels apart.
                EXPECT_LE(*last - *first, 1) << "zoom " << zoom << ": " << ::testing::PrintToString(ends);
            }
        },
        [&](int) {
            // The single page gets its font, a column and the six right-aligned amounts.
            prn->SetFontInformation(QStringLiteral("Times New Roman"), 10, 0);
            prn->CreateColumn(1, 1.0f, 3.0f);
            for (qsizetype i = 0; i < amounts.size(); ++i)
                prn->WriteLineColumnRight(1, kTop + kStep * float(i), amounts[i]);
        });
}

// Esc while a print from the window runs asks what the printing window's Cancel asks; Yes ends the job
// after the page being printed, and the window stays open with its controls back.
TEST_F(PreviewWindowTest, EscWhilePrintingAsksToStopAndYesEndsTheJob) {
    // Counts pump calls, so that Escape arrives during the second one, while the job is under way.
    int pumps = 0;
    RunPreview(5, [&](TPreviewForm& form) {
        // The queued Yes answers the "Abort printing?" question that Escape asks.
        platform.ConfirmAnswers = {true};
        platform.OnPump = [&] {
            if (++pumps == 2) QTest::keyClick(&form, Qt::Key_Escape);
        };
        platform.Log->Clear();
        form.PrintButton()->click();
        platform.OnPump = nullptr;
        EXPECT_EQ(platform.Questions, QStringList({"Abort printing?"}));
        EXPECT_EQ(platform.Log->Lines.filter(QStringLiteral("Printer.NewPage")).size(), 1)
            << "pages 1 and 2 were printed";
        EXPECT_TRUE(platform.Log->Lines.contains(QStringLiteral("Printer.EndDoc")));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(prn->PrintingStatus()) << "the run goes on";
        QTest::keyClick(&form, Qt::Key_PageUp);
        EXPECT_EQ(form.GetPageNumber(), 2);
    });
}

// One case of printing from the preview into a file: the printer and file set-up, the user's
// answers, and what the test expects to have happened.
struct FilePrintRow {
    const char* name;
    bool printerWritesAFile; // no printer installed: the job goes into a file
    bool fileExists;
    bool dialog;          // the print dialog is shown (it asks about an existing file itself)
    bool dialogCancelled; // and the user cancels it
    // Queued answers to the platform's confirmations, taken one per question.
    std::deque<bool> answers;
    bool asked;   // "already exists. Replace it?" was asked
    bool printed; // a job ran
    bool told;    // "The report was saved in the file ..." was shown
    friend void PrintTo(const FilePrintRow& row, std::ostream* os) { *os << row.name; }
};

class PreviewFilePrintTest : public PreviewWindowTest, public ::testing::WithParamInterface<FilePrintRow> {};

// Printing from the preview into a file (no printer installed): without the dialog an existing file is
// replaced only after a Yes; once the job is done the user is told where the file went.
TEST_P(PreviewFilePrintTest, AsksBeforeReplacingAndTellsWhereTheFileWent) {
    // Held by reference: GetParam's row lives for the whole test.
    const FilePrintRow& row = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath("Loan 12.pdf");
    // Given an output file, the test printer writes the job into that file, as a system without a
    // printer does.
    if (row.printerWritesAFile) platform.TestPrinter.OutputFile = file;
    if (row.fileExists) {
        // Opening for writing creates an empty file; it is closed when the block ends, so it
        // exists before the print starts.
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    prn->ShowPrintDialog = row.dialog;
    // Whether the test platform's print dialog reports a cancel.
    platform.DialogCancels = row.dialogCancelled;
    RunPreview(2, [&](TPreviewForm& form) {
        platform.ConfirmAnswers = row.answers;
        platform.Log->Clear();
        form.PrintButton()->click();
        // The file name in the question is shown with the platform's native separators.
        const QString question =
            QStringLiteral("The file \"%1\" already exists. Replace it?").arg(QDir::toNativeSeparators(file));
        EXPECT_EQ(platform.Questions, row.asked ? QStringList{question} : QStringList());
        EXPECT_EQ(platform.Log->Lines.contains("Printer.EndDoc"), row.printed);
        const QString told =
            QStringLiteral("The report was saved in the file \"%1\".").arg(QDir::toNativeSeparators(file));
        EXPECT_EQ(platform.Messages, row.told ? QStringList{told} : QStringList());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.PrintButton()->isEnabled());
    });
}

// Without the dialog, an existing file brings the question: Yes prints and tells where the file
// went, No prints nothing and tells nothing. Through the dialog the preview asks nothing, and a
// cancel stops everything. On a queue the job runs and no file is mentioned.
INSTANTIATE_TEST_SUITE_P(
    Rows, PreviewFilePrintTest,
    ::testing::Values(FilePrintRow{"NewFile", true, false, false, false, {}, false, true, true},
                      FilePrintRow{
                          "ExistingFileReplaced", true, true, false, false, {true}, true, true, true},
                      FilePrintRow{"ExistingFileKept", true, true, false, false, {false}, true, false, false},
                      // The dialog shows the file and asks itself before it replaces one.
                      FilePrintRow{"ThroughTheDialog", true, true, true, false, {}, false, true, true},
                      FilePrintRow{"DialogCancelled", true, true, true, true, {}, false, false, false},
                      // A printer queue: paper, not a file.
                      FilePrintRow{"OnAQueue", false, false, false, false, {}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With Ratio 2 the fixed 2000 x 2000 logical surface is backed by 4000 x 4000 device pixels.
// Layout is unchanged: the canvas still reports 96 pixels per inch, and at 60 % the page is still
// 424 x 549 with fonts at 49.
TEST_F(PreviewWindowTest, OnAHighResolutionScreenThePageHasMorePixelsButTheSameLayout) {
    platform.Ratio = 2;
    prn->StartPercent = P2_Sixty;
    RunPreview(1, [](TPreviewForm& form) {
        EXPECT_EQ(form.Image().size(), QSize(4000, 4000));
        EXPECT_EQ(form.Image().deviceIndependentSize(), QSizeF(2000, 2000));
        EXPECT_EQ(form.GetCurrentPage().PixelsPerInchY(), 96) << "positions stay in logical pixels";
        EXPECT_EQ(form.NormalPpi(), 96);
        EXPECT_EQ(form.ImageSize(), QSize(424, 549));
        EXPECT_EQ(form.FontPixelsPerInch(), 49);

        // One logical pixel covers two by two device pixels.
        TCanvas& canvas = form.GetCurrentPage();
        // Fills the logical pixel at (3, 3). At twice the density it covers device pixels 6 and 7
        // on each axis, while device pixel 8 stays white.
        canvas.Brush = TBrush{clBlack, bsSolid};
        canvas.FillRect(TRect{3, 3, 4, 4});
        static_cast<TQtCanvas&>(canvas).EndPainting();
        for (const QPoint device : {QPoint(6, 6), QPoint(7, 7)})
            EXPECT_EQ(form.Image().pixelColor(device), QColor(Qt::black)) << device.x();
        EXPECT_EQ(form.Image().pixelColor(8, 8), QColor(Qt::white));
    });
}

// ---- After the five steps -------------------------------------------------------------------------

struct LargeZoomRow {
    // One of the steps after the five: index, text, scale, the page's logical size, the font
    // resolution and the drawing surface expected.
    const char* name;
    int index;
    const char* text;
    float factor;
    QSize size; // Letter portrait at 96 pixels per inch
    int fontPpi;
    // The five steps keep a fixed 2000 x 2000 surface; a step whose page is taller grows the
    // surface to the page's height.
    QSize surface; // the drawing surface in logical pixels: the page's size once it passes 2000
};

void PrintTo(const LargeZoomRow& row, std::ostream* out) {
    *out << row.name;
}

class LargeZoomTest : public PreviewWindowTest, public ::testing::WithParamInterface<LargeZoomRow> {};

// A line is drawn 10.5 inches down on every page. At 200 % it lies at 10.5 x 96 x 2 = 2016 pixels,
// past the fixed 2000, so it only shows if the surface grew to 2112. At 125 % it lies at 1260.
TEST_P(LargeZoomTest, TheLargerStepsDrawTheWholePageOnASurfaceLargeEnough) {
    const LargeZoomRow row = GetParam();
    RunPreview(
        1,
        [&](TPreviewForm& form) {
            form.ChooseZoom(row.index);
            EXPECT_EQ(form.ZoomList()->currentText(), QString::fromLatin1(row.text));
            EXPECT_EQ(form.ImageSize(), row.size);
            EXPECT_EQ(form.FontPixelsPerInch(), row.fontPpi);
            EXPECT_EQ(prn->GetScale(), row.factor);
            EXPECT_EQ(form.Image().deviceIndependentSize().toSize(), row.surface);
            // The box at the foot of the page is drawn, also beyond 2000 pixels down.
            const int footY = int(10.5 * 96 * row.factor);
            EXPECT_EQ(form.Image().pixelColor(int(4 * 96 * row.factor), footY), QColor(Qt::black))
                << "the line at 10.5 inches";
            // Going back to 100 % has to shrink the surface back to the fixed size.
            form.ChooseZoom(4);
            EXPECT_EQ(form.Image().deviceIndependentSize().toSize(), QSize(2000, 2000))
                << "the five steps keep the fixed surface";
        },
        [&](int) { prn->DrawLine(1.0f, 10.5f, 7.5f, 10.5f, 1); });
}

// 816 x 1056 times the factor; the surface grows to the page's height at 200 %.
INSTANTIATE_TEST_SUITE_P(Rows, LargeZoomTest,
                         ::testing::Values(LargeZoomRow{"OneTwentyFive", 7, "125 %", 1.25f, QSize(1020, 1320),
                                                        120, QSize(2000, 2000)},
                                           LargeZoomRow{"OneFifty", 8, "150 %", 1.5f, QSize(1224, 1584), 144,
                                                        QSize(2000, 2000)},
                                           LargeZoomRow{"TwoHundred", 9, "200 %", 2.0f, QSize(1632, 2112),
                                                        192, QSize(2000, 2112)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The room the pane gives a page that needs no scroll bar across: its width less the scroll range's
// margin, and less the vertical bar when the page is taller than the pane.
int FitWidthFor(TPreviewForm& form, bool tallerThanThePane) {
    // maximumViewportSize is the room the pane has with no scroll bars. The vertical bar's width
    // comes off when the page will be taller than the pane, because that bar will then show.
    const QSize room = form.Pane()->maximumViewportSize();
    return room.width() - TPreviewForm::PaneMargin -
           (tallerThanThePane ? form.Pane()->verticalScrollBar()->sizeHint().width() : 0);
}

// Fit width makes the image as wide as the pane allows and keeps the page's shape. An image 800
// wide, for example, is 1056 x 800 / 816 = 1035.29 → 1035 tall. The font resolution follows the
// scale cut down to a whole number.
TEST_F(PreviewWindowTest, FitWidthFillsThePanesWidthAndFollowsItsSize) {
    RunPreview(2, [&](TPreviewForm& form) {
        form.ChooseZoom(TPreviewForm::FitWidthIndex);
        EXPECT_EQ(form.ZoomList()->currentText(), "Fit width");
        QApplication::processEvents();
        EXPECT_EQ(form.ImageSize().width(), FitWidthFor(form, true));
        // The margin is split evenly, so the page sits PaneMargin / 2 from the left edge.
        EXPECT_EQ(form.ImagePosition().x(), TPreviewForm::PaneMargin / 2) << "centred";
        EXPECT_EQ(form.Pane()->horizontalScrollBar()->maximum(), 0) << "nothing to scroll across";
        EXPECT_EQ(form.ImageSize().height(), qRound(1056 * form.ImageSize().width() / 816.0))
            << "the page's shape";
        EXPECT_EQ(form.FontPixelsPerInch(), int(96 * prn->GetScale()));

        // A wider window: the page is drawn again at the new width once the layout has settled.
        form.resize(1200, 700);
        // Several turns of the event loop, because the new width reaches the pane through the
        // layout before the page is redrawn to it.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(form.ImageSize().width(), FitWidthFor(form, true));
        EXPECT_EQ(form.Pane()->horizontalScrollBar()->maximum(), 0);
    });
}

// In the 900 x 700 window a portrait page fits by height: the image is the room's height less the
// margin, no wider than the room allows, and neither scroll bar has any range.
TEST_F(PreviewWindowTest, WholePageShowsThePageWithoutScrolling) {
    RunPreview(1, [&](TPreviewForm& form) {
        form.ChooseZoom(TPreviewForm::WholePageIndex);
        QApplication::processEvents();
        const QSize room = form.Pane()->maximumViewportSize();
        EXPECT_EQ(form.ImageSize().height(), room.height() - TPreviewForm::PaneMargin)
            << "a portrait page in a landscape pane fits its height";
        EXPECT_LE(form.ImageSize().width(), room.width() - TPreviewForm::PaneMargin);
        EXPECT_EQ(form.Pane()->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(form.Pane()->horizontalScrollBar()->maximum(), 0);
    });
}

// Ctrl++ and Ctrl+- go through the list's entries in the order of the scale they give, so the
// pane-following ones fall in between the steps; "+" and "-" keep to the five steps as before.
TEST_F(PreviewWindowTest, CtrlPlusAndMinusStepThroughEveryZoomInOrderOfScale) {
    // Twelve Ctrl+- presses, more than the list has entries, reach the smallest scale, which in a
    // 700 x 500 window is the whole page. Twelve Ctrl++ presses then record each new scale and the
    // entry it came from, so the test can check that they rise in order.
    RunPreview(1, [&](TPreviewForm& form) {
        form.resize(700, 500);
        QApplication::processEvents();
        for (int press = 0; press < 12; ++press)
            QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(form.ZoomIndex(), TPreviewForm::WholePageIndex) << "the whole page is the smallest here";
        QList<float> up{form.ZoomScale()};
        QList<int> visited{form.ZoomIndex()};
        for (int press = 0; press < 12; ++press) {
            QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
            if (form.ZoomScale() != up.last()) {
                up << form.ZoomScale();
                visited << form.ZoomIndex();
            }
        }
        EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << ::testing::PrintToString(up);
        EXPECT_EQ(form.ZoomIndex(), 9) << "200 % is the largest";
        // Each entry is visited unless another gives the same scale.
        for (int entry = 0; entry < form.ZoomList()->count(); ++entry)
            EXPECT_TRUE(visited.contains(entry) || up.contains(form.ScaleOfEntry(entry))) << entry;
        // Ctrl with "-" works from the page box too, without typing into it.
        QTest::keyClick(form.PageBox(), Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(form.ZoomIndex(), 8) << "Ctrl+- from the page box too";
        EXPECT_EQ(form.PageBox()->text(), "1");
        QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(form.ZoomIndex(), 9) << "Ctrl+= is Ctrl++ without Shift";

        // "+" and "-" beyond the five steps zoom as the Ctrl keys do; at "100 %" "+" stays.
        QTest::keyClick(&form, Qt::Key_Minus);
        EXPECT_EQ(form.ZoomIndex(), 8);
        form.ChooseZoom(4);
        QTest::keyClick(&form, Qt::Key_Plus);
        EXPECT_EQ(form.ZoomIndex(), 4);
    });
}

// Starts at 80 %, entry 2, so the wheel can zoom both ways.
TEST_F(PreviewWindowTest, CtrlAndTheWheelZoomWhileTheWheelAloneScrolls) {
    prn->StartPercent = P4_Eighty;
    RunPreview(1, [&](TPreviewForm& form) {
        form.resize(700, 500);
        QApplication::processEvents();
        QWidget* viewport = form.Pane()->viewport();
        // Sends a wheel event to the viewport at (100, 100) with a vertical angle delta. 120 is
        // one standard notch, and smaller deltas are added up until a notch is reached.
        const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(100, 100);
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        const float before = form.ZoomScale();
        wheel(120, Qt::ControlModifier);
        EXPECT_GT(form.ZoomScale(), before) << "a notch up zooms in";
        wheel(-120, Qt::ControlModifier);
        EXPECT_EQ(form.ZoomIndex(), 2);
        // −60 followed by −60 adds up to one notch down, which moves from entry 2 to entry 1 only
        // on the second event.
        wheel(-60, Qt::ControlModifier);
        EXPECT_EQ(form.ZoomIndex(), 2) << "half a notch does nothing yet";
        wheel(-60, Qt::ControlModifier);
        EXPECT_EQ(form.ZoomIndex(), 1) << "the second half makes a notch";
        QScrollBar* bar = form.Pane()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Without Ctrl the same notch scrolls the pane and leaves the zoom at entry 1.
        wheel(-120, Qt::NoModifier);
        EXPECT_EQ(form.ZoomIndex(), 1);
        EXPECT_GT(bar->value(), 0) << "without Ctrl the wheel scrolls";
    });
}

// With the focus on Close, End goes to page 7. Home sent to the zoom list still goes to page 1 and
// leaves the zoom at entry 4. In the page box End only moves the cursor, and page 3 stays.
TEST_F(PreviewWindowTest, HomeAndEndShowTheFirstAndLastPageOutsideThePageBox) {
    RunPreview(7, [&](TPreviewForm& form) {
        form.CloseButton()->setFocus();
        QTest::keyClick(&form, Qt::Key_End);
        EXPECT_EQ(form.GetPageNumber(), 7);
        EXPECT_EQ(form.PageBox()->text(), "7");
        QTest::keyClick(form.ZoomList(), Qt::Key_Home);
        EXPECT_EQ(form.GetPageNumber(), 1) << "the zoom list does not take Home";
        EXPECT_EQ(form.ZoomIndex(), 4);
        // In the page box they move the cursor.
        GoToPage(form, 3);
        form.PageBox()->setFocus();
        QTest::keyClick(form.PageBox(), Qt::Key_End);
        EXPECT_EQ(form.GetPageNumber(), 3);
    });
}

// Ctrl+P sent to the page box runs one print job, just as the button does, and no "P" reaches the
// box.
TEST_F(PreviewWindowTest, CtrlPPrintsAsThePrintButtonDoes) {
    RunPreview(2, [&](TPreviewForm& form) {
        platform.Log->Clear();
        QTest::keyClick(form.PageBox(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(platform.Log->Lines.filter("Printer.EndDoc").size(), 1);
        EXPECT_EQ(form.PageBox()->text(), "1") << "not typed into the box";
    });
}

// At the 900 x 700 size that RunPreview sets, the "of 7" label sits between the page buttons and
// Save PDF. The pixel positions are the toolbar's layout at that width.
TEST_F(PreviewWindowTest, ThePageCountStandsBesideThePageButtons) {
    RunPreview(7, [&](TPreviewForm& form) {
        EXPECT_EQ(form.PageCountLabel()->text(), "of 7");
        EXPECT_GE(form.PageCountLabel()->x(), form.LastPageButton()->geometry().right());
        EXPECT_GT(form.SaveButton()->x(), form.PageCountLabel()->geometry().right());
        // The toolbar of the five steps is where it was, but for the zoom list, which reaches further
        // left to show its longer entries whole.
        EXPECT_EQ(form.ZoomList()->geometry().right(), 363);
        EXPECT_LE(form.ZoomList()->x(), 300);
        EXPECT_EQ(form.ZoomList()->height(), 21);
        EXPECT_EQ(form.PageBox()->geometry(), QRect(412, 5, 35, 19));
        EXPECT_EQ(form.LastPageButton()->geometry(), QRect(467, 5, 21, 18));
        EXPECT_FALSE(form.Thumbnails()->isVisible()) << "the miniatures are off until asked for";
    });
}

// The texts of the toolbar read whole in English and in Spanish: each zoom entry fits the list's field
// (the list shows the chosen one there), and Save PDF and Pages fit their buttons wherever they show
// their texts.
TEST_F(PreviewWindowTest, EveryToolbarTextReadsWholeInEveryLanguage) {
    // InstallLibraryTranslator reports whether it installed a translation; only Spanish has one,
    // so the C locale must report false.
    for (const QLocale& language : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        const bool translated = InstallLibraryTranslator(language);
        ASSERT_EQ(translated, language.language() == QLocale::Spanish);
        RunPreview(7, [&](TPreviewForm& form) {
            const QString where = language.name() + QStringLiteral(" at ");
            // The window's current width, then 1024 and 1600. The width is read back after each
            // resize because the window need not take the size asked for.
            for (const int width : {form.width(), 1024, 1600}) {
                form.resize(width, 700);
                QApplication::processEvents();
                const QString at = where + QString::number(form.width());
                QComboBox& list = *form.ZoomList();
                QStyleOptionComboBox option;
                option.initFrom(&list);
                // The width the style gives the combo box's text field. Each entry plus two pixels
                // must fit in it, since the chosen entry is shown there.
                const int field =
                    list.style()
                        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list)
                        .width();
                for (int i = 0; i < list.count(); ++i)
                    EXPECT_LE(list.fontMetrics().horizontalAdvance(list.itemText(i)) + 2, field)
                        << at.toStdString() << ": " << list.itemText(i).toStdString();
                QPushButton& save = *form.SaveButton();
                if (!save.text().isEmpty()) {
                    QStyleOptionButton button;
                    button.initFrom(&save);
                    const int room =
                        save.style()->subElementRect(QStyle::SE_PushButtonContents, &button, &save).width();
                    // The mnemonic "&" is not drawn, so it is removed before the text is measured
                    // against the button's contents rectangle, together with the icon and four
                    // pixels.
                    QString shown = save.text();
                    shown.remove(shown.indexOf(u'&'), 1);
                    EXPECT_LE(save.fontMetrics().horizontalAdvance(shown) + save.iconSize().width() + 4, room)
                        << at.toStdString() << ": " << shown.toStdString();
                }
                QToolButton& pages = *form.ThumbnailsButton();
                // The Pages button is checked only while it shows its text; it must then fit
                // inside the frame on both sides.
                if (pages.toolButtonStyle() == Qt::ToolButtonTextOnly) {
                    EXPECT_LE(pages.fontMetrics().horizontalAdvance(pages.text()),
                              pages.width() - 2 * pages.style()->pixelMetric(QStyle::PM_DefaultFrameWidth))
                        << at.toStdString() << ": " << pages.text().toStdString();
                }
                EXPECT_LE(form.ThumbnailsButton()->geometry().right(), form.width()) << at.toStdString();
            }
            EXPECT_FALSE(form.SaveButton()->text().isEmpty()) << "at 1600 pixels Save PDF shows its text";
        });
        // The C translator goes back before the next language, and the fixture's print object is
        // rebuilt with the settings the constructor gives it, so that the next run starts from a
        // fresh object.
        if (translated) InstallLibraryTranslator(QLocale::c());
        prn = std::make_unique<TKpPrintObject>(&platform);
        prn->ShowProgress = false;
        prn->ShowPrintDialog = false;
        prn->Preview = true;
        prn->StartPercent = P6_Full;
    }
}

TEST_F(PreviewWindowTest, SavePdfAndPagesStayInsideTheWindowAtEveryWidth) {
    // Ten thousand pages put a five-digit count in the label beside the page buttons, so the
    // buttons to its right are checked against a wide label.
    RunPreview(10000, [&](TPreviewForm& form) {
        const auto inside = [&] {
            EXPECT_LE(form.ThumbnailsButton()->geometry().right(), form.width()) << "at " << form.width();
            EXPECT_GT(form.ThumbnailsButton()->x(), form.SaveButton()->geometry().right());
        };
        // At the design's width, the two buttons show their glyphs alone and keep their keys; wider,
        // their texts.
        form.resize(620, 460);
        inside();
        EXPECT_TRUE(form.SaveButton()->text().isEmpty());
        // With its text hidden, the button still answers Alt+S and shows its icon.
        EXPECT_EQ(form.SaveButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
        EXPECT_FALSE(form.SaveButton()->icon().isNull());
        EXPECT_EQ(form.ThumbnailsButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        form.resize(1000, 460);
        inside();
        EXPECT_EQ(form.SaveButton()->text(), "&Save PDF");
        EXPECT_EQ(form.ThumbnailsButton()->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_EQ(form.ThumbnailsButton()->text(), "Pages");
    });
}

// ---- Saving as PDF ----------------------------------------------------------------------------------

class PreviewSaveTest : public PreviewWindowTest {
protected:
    // Each page says which it is, so the file's text shows every page went in.
    std::function<void(int)> Sheets() {
        // Every page is written with the same font, so only the page number differs between pages.
        return [this](int page) {
            prn->SetFontInformation("Arial", 12, 0);
            prn->WriteLine(1.0f, 1.0f, QStringLiteral("Sheet number %1").arg(page));
        };
    }
    // Hidden files are listed too, so a hidden work file left behind by a save would show up.
    static QStringList FilesIn(const QTemporaryDir& dir) {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
};

// Ctrl+S from the page box saves through the chooser, which returns the chosen file. The pump
// records the scale while the save runs, three times at 1.0, and no "Printer." line appears,
// because the file is written without the run's printer.
TEST_F(PreviewSaveTest, CtrlSWritesTheWholeReportAndSaysWhere) {
    REQUIRE_POPPLER();
    prn->Title = QStringLiteral("Loan: 2024/05");
    const QString file = dir.filePath("chosen.pdf");
    QString offered;
    QList<float> scales;
    bool printEvent = false;
    prn->BeforePrint = [&](TKpPrintObject*) { printEvent = true; };
    prn->StartPercent = P2_Sixty;
    RunPreview(
        3,
        [&](TPreviewForm& form) {
            form.SetSaveFileChooser([&](const QString& suggested) {
                offered = suggested;
                return file;
            });
            platform.OnPump = [&] { scales << prn->GetScale(); };
            platform.Log->Clear();
            QTest::keyClick(form.PageBox(), Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(platform.Log->Lines.filter("Printer.").isEmpty())
                << "the run's printer is left alone";
            platform.OnPump = nullptr;
            EXPECT_EQ(platform.Messages,
                      QStringList{QStringLiteral("The report was saved in the file \"%1\".").arg(file)});
            EXPECT_EQ(scales, QList<float>({1.0f, 1.0f, 1.0f})) << "pages go to the file at full size";
            EXPECT_EQ(prn->GetScale(), 0.52f) << "and the preview keeps its zoom";
            EXPECT_EQ(&form.GetCurrentPage(), prn->TheCanvas);
            EXPECT_FALSE(form.SavingPdf());
            EXPECT_TRUE(form.SaveButton()->isEnabled());

            // The next save offers the file saved before.
            form.SetSaveFileChooser([&](const QString& suggested) {
                offered = suggested;
                return QString();
            });
            form.SaveButton()->click();
            EXPECT_EQ(offered, file);
            EXPECT_EQ(platform.Messages.size(), 1) << "a cancelled dialog saves nothing";
        },
        Sheets());
    EXPECT_TRUE(offered.isEmpty() || offered == file);
    EXPECT_FALSE(printEvent) << "saving is not printing: no printing event fires";
    const QString text = vantrel::testing::PageText(file);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Sheet number %1").arg(page))) << text.toStdString();
    // pdfinfo confirms three pages, the run's title and Letter paper: 8.5 x 72 = 612 and 11 x 72 =
    // 792 points.
    const auto info = vantrel::testing::RunTool("pdfinfo", {file});
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->contains("Pages:           3")) << info->toStdString();
    EXPECT_TRUE(info->contains("Title:           Loan: 2024/05"));
    EXPECT_TRUE(info->contains("612 x 792 pts")) << "the run's paper";
    EXPECT_EQ(FilesIn(dir), QStringList{"chosen.pdf"}) << "nothing left beside it";
}

// Each ":", "/", "<" and ">" in the title becomes "_", so "Loan: 2024/05 <final>" gives "Loan_
// 2024_05 _final_.pdf", and the path offered is absolute.
TEST_F(PreviewSaveTest, TheFileOfferedIsNamedAfterTheTitle) {
    prn->Title = QStringLiteral("Loan: 2024/05 <final>");
    QString offered;
    RunPreview(1, [&](TPreviewForm& form) {
        form.SetSaveFileChooser([&](const QString& suggested) {
            offered = suggested;
            return QString();
        });
        form.SaveBtnClick();
    });
    EXPECT_TRUE(offered.endsWith("/Loan_ 2024_05 _final_.pdf")) << offered.toStdString();
    EXPECT_TRUE(QFileInfo(offered).isAbsolute());
}

// A save that is stopped or fails leaves an existing file as it was, and nothing beside it.
struct StoppedSaveRow {
    // One way of stopping a save: how many pages, whether Esc or the progress window's Cancel
    // stops it, the answers to the question, and whether the file ends up saved.
    const char* name;
    int pages;
    bool escape; // Esc in the preview, else the progress window's Cancel
    std::deque<bool> answers;
    bool saved;
};

void PrintTo(const StoppedSaveRow& row, std::ostream* out) {
    *out << row.name;
}

class StoppedSaveTest : public PreviewSaveTest, public ::testing::WithParamInterface<StoppedSaveRow> {};

// The file starts with the text "old", so the test can tell whether a stopped save replaced it.
TEST_P(StoppedSaveTest, StoppingAsksAndKeepsTheOldFile) {
    const StoppedSaveRow& row = GetParam();
    const QString file = dir.filePath("kept.pdf");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString progressCaption;
    RunPreview(
        row.pages,
        [&](TPreviewForm& form) {
            platform.ConfirmAnswers = row.answers;
            int pumps = 0;
            // On the second pump the visible progress window, if any, is found, its caption noted,
            // and its Cancel clicked unless Esc is the row's way of stopping. The 5-page rows show
            // no progress window at all, so only Esc can stop them.
            platform.OnPump = [&] {
                if (++pumps != 2) return;
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* bar = dynamic_cast<TPrintBarForm*>(window); bar && bar->isVisible()) {
                        progressCaption = bar->PrintCaption->text();
                        if (!row.escape) bar->CancelBtn->click();
                    }
                if (row.escape) QTest::keyClick(&form, Qt::Key_Escape);
                EXPECT_TRUE(form.isVisible()) << "Esc does not close the window while it saves";
            };
            // SavePdf returns whether the file was written.
            EXPECT_EQ(form.SavePdf(file), row.saved);
            platform.OnPump = nullptr;
            EXPECT_EQ(platform.Questions, QStringList{"Stop saving the PDF file?"});
            EXPECT_FALSE(form.SavingPdf());
            // Once the save is over the window pages again: Page Up from page 1 shows page 2.
            QTest::keyClick(&form, Qt::Key_PageUp);
            EXPECT_EQ(form.GetPageNumber(), 2) << "the window pages again afterwards";
        },
        Sheets());
    if (row.pages > TPreviewForm::QuietSavePages)
        EXPECT_EQ(progressCaption, "Saving PDF.......");
    else
        EXPECT_TRUE(progressCaption.isEmpty()) << "a short report saves without a progress window";
    QFile result(file);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    if (row.saved)
        EXPECT_TRUE(result.readAll().startsWith("%PDF-"));
    else
        EXPECT_EQ(result.readAll(), "old");
    EXPECT_EQ(FilesIn(dir), QStringList{"kept.pdf"});
}

// "EscYes" stops and keeps "old"; "EscNo" answers No and writes a full PDF; 30 pages bring the
// progress window, whose Cancel then stops the save.
INSTANTIATE_TEST_SUITE_P(Rows, StoppedSaveTest,
                         ::testing::Values(StoppedSaveRow{"EscYes", 5, true, {true}, false},
                                           // No: the save goes on to the end.
                                           StoppedSaveRow{"EscNo", 5, true, {false}, true},
                                           StoppedSaveRow{
                                               "CancelInTheProgressWindow", 30, false, {true}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file in a folder that does not exist, and a path that is itself a folder: each gives one
// message, the second naming the folder case, and nothing is left in the directory.
TEST_F(PreviewSaveTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    const QString missing = dir.filePath("no such folder/report.pdf");
    RunPreview(2, [&](TPreviewForm& form) {
        EXPECT_FALSE(form.SavePdf(missing));
        EXPECT_FALSE(form.SavePdf(dir.path()));
    });
    ASSERT_EQ(platform.Messages.size(), 2);
    EXPECT_TRUE(platform.Messages[0].startsWith(
        QStringLiteral("The PDF file \"%1\" could not be written: ").arg(missing)))
        << platform.Messages[0].toStdString();
    EXPECT_EQ(platform.Messages[1],
              QStringLiteral("The PDF file \"%1\" could not be written: it is a folder").arg(dir.path()));
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

// With the caller's error handler set, the preview's failures go to it, as the run's own do: no box.
TEST_F(PreviewSaveTest, AFailedSaveGoesToTheCallersHandler) {
    const QString missing = dir.filePath("no such folder/report.pdf");
    QStringList handled;
    prn->SetErrorHandler([&](const QString& text) { handled << text; });
    RunPreview(2, [&](TPreviewForm& form) { EXPECT_FALSE(form.SavePdf(missing)); });
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(" | ").toStdString();
    ASSERT_EQ(handled.size(), 1);
    EXPECT_TRUE(
        handled[0].startsWith(QStringLiteral("The PDF file \"%1\" could not be written: ").arg(missing)))
        << handled[0].toStdString();
    EXPECT_EQ(prn->LastError(), handled[0]);
}

// Regression: Save PDF followed a symlink another user planted in a shared sticky folder (as in /tmp)
// and replaced the file it led to, which the command line refused.
TEST_F(PreviewSaveTest, ALinkAnotherUserPlantedInASharedFolderIsRefused) {
    // Mode 01777 makes the folder writable by everyone with the sticky bit set, as a shared
    // temporary folder is.
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = dir.filePath("victim");
    {
        QFile old(victim);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QString link = QDir(shared).filePath(QStringLiteral("report.pdf"));
    // The link in the shared folder leads to the victim file outside it.
    ASSERT_TRUE(QFile::link(victim, link));
    // lchown changes the owner of the link itself, not of its target. Without the permission to do
    // that, the case cannot be set up, so the test is skipped.
    if (lchown(QFile::encodeName(link).constData(), 54321, 54321) != 0)
        GTEST_SKIP() << "giving the link to another user needs root";
    // The save is refused with a message that names another user, and the victim keeps its "old"
    // content.
    RunPreview(1, [&](TPreviewForm& form) { EXPECT_FALSE(form.SavePdf(link)); });
    ASSERT_EQ(platform.Messages.size(), 1);
    EXPECT_TRUE(platform.Messages[0].contains(QStringLiteral("another user")))
        << platform.Messages[0].toStdString();
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

// Regression: the work file was named ".NAME.XXXXXXXX.part" in full, so any name over 240 bytes failed
// with "File name too long".
TEST_F(PreviewSaveTest, ANameOfTheLongestLengthIsSaved) {
    // Each "é" is two bytes in UTF-8: 125 x 2 = 250, plus 4 for ".pdf", gives 254 bytes, just
    // under the 255 bytes most Linux file systems allow in a name.
    const QString file = dir.filePath(QString(125, QChar(0x00E9)) + QStringLiteral(".pdf")); // 254 bytes
    RunPreview(1, [&](TPreviewForm& form) { EXPECT_TRUE(form.SavePdf(file)); });
    EXPECT_EQ(platform.Messages,
              QStringList{QStringLiteral("The report was saved in the file \"%1\".").arg(file)});
    EXPECT_EQ(FilesIn(dir), QStringList{QFileInfo(file).fileName()});
}

// The real file is readable and writable by its owner only. Saving through the link must write the
// PDF into that file, leave the link a link, and keep the file's group and other read bits off.
TEST_F(PreviewSaveTest, ALinkIsFollowedAndTheFileItLeadsToReplaced) {
    const QString real = dir.filePath("real.pdf");
    const QString link = dir.filePath("link.pdf");
    {
        QFile old(real);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ASSERT_TRUE(QFile::link(real, link));
    RunPreview(1, [&](TPreviewForm& form) { EXPECT_TRUE(form.SavePdf(link)); });
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile result(real);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_TRUE(result.readAll().startsWith("%PDF-"));
    EXPECT_EQ(QFileInfo(real).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "the replaced file keeps its permissions";
}

// ---- The miniatures panel -----------------------------------------------------------------------------

// Lets the panel draw what is in view.
void DrawMiniatures() {
    // Two hundred turns of the event loop give the panel time to draw the miniatures that came
    // into view.
    for (int turn = 0; turn < 200; ++turn)
        QApplication::processEvents();
}

// Two hundred pages, so that most miniatures lie far out of view. Page 2 gets a box drawn with a
// wide line, which leaves dark pixels even at miniature size.
TEST_F(PreviewWindowTest, MiniaturesAreDrawnOnlyForThePagesInView) {
    RunPreview(
        200,
        [&](TPreviewForm& form) {
            form.ThumbnailsButton()->click();
            TThumbnailPanel& panel = *form.Thumbnails();
            ASSERT_TRUE(panel.isVisible());
            EXPECT_EQ(panel.PageCount(), 200);
            DrawMiniatures();
            // As many rows as the viewport holds, plus one partly visible; at most one more may
            // have been drawn.
            const int inView = panel.viewport()->height() / TThumbnailPanel::RowHeight + 1;
            ASSERT_NE(panel.Miniature(1), nullptr);
            EXPECT_LE(panel.MiniaturesDrawn(), inView + 1);
            EXPECT_EQ(panel.Miniature(150), nullptr) << "far out of view";
            // Page 2 carries a box, page 1 nothing: the miniature is the page drawn small.
            const auto inked = [](const QImage& image) {
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (qGray(image.pixel(x, y)) < 128) return true;
                return false;
            };
            EXPECT_FALSE(inked(*panel.Miniature(1)));
            ASSERT_NE(panel.Miniature(2), nullptr);
            EXPECT_TRUE(inked(*panel.Miniature(2)));

            // End shows the last page; the panel follows and draws what came into view.
            form.CloseButton()->setFocus();
            // With the focus on Close, End shows page 200. The panel scrolls to it and draws it,
            // while page 100, between the two views, stays undrawn.
            QTest::keyClick(&form, Qt::Key_End);
            EXPECT_EQ(panel.CurrentPage(), 200);
            DrawMiniatures();
            EXPECT_NE(panel.Miniature(200), nullptr);
            EXPECT_EQ(panel.Miniature(100), nullptr);
            // Drawing miniatures replays pages at another scale, so afterwards the scale and the
            // canvas must be back to the page shown.
            EXPECT_EQ(prn->GetScale(), 1.0f) << "the page's zoom is back after drawing miniatures";
            EXPECT_EQ(prn->TheCanvas, &form.GetCurrentPage());

            form.ThumbnailsButton()->click();
            EXPECT_FALSE(panel.isVisible());
        },
        [&](int page) {
            if (page == 2) prn->DrawBox(1.0f, 1.0f, 7.5f, 10.0f, 20);
        });
}

// A click at the centre of miniature 3 shows page 3, writes "3" into the box and moves the panel's
// mark. Page Up then moves the mark on to 4.
TEST_F(PreviewWindowTest, AClickOnAMiniatureShowsItsPage) {
    RunPreview(7, [&](TPreviewForm& form) {
        form.ShowThumbnails(true);
        TThumbnailPanel& panel = *form.Thumbnails();
        EXPECT_EQ(panel.CurrentPage(), 1) << "the page shown is marked";
        DrawMiniatures();
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, Qt::NoModifier, panel.PageRect(3).center());
        EXPECT_EQ(form.GetPageNumber(), 3);
        EXPECT_EQ(form.PageBox()->text(), "3");
        EXPECT_EQ(panel.CurrentPage(), 3);
        QTest::keyClick(&form, Qt::Key_PageUp);
        EXPECT_EQ(panel.CurrentPage(), 4) << "the mark follows the page shown";
    });
}

// The print's pump runs the event loop, which is where miniatures would be drawn. After the print,
// all four miniatures exist.
TEST_F(PreviewWindowTest, MiniaturesWaitWhileAPrintRunsAndComeAfterwards) {
    RunPreview(4, [&](TPreviewForm& form) {
        form.ShowThumbnails(true);
        TThumbnailPanel& panel = *form.Thumbnails();
        platform.OnPump = [&] { QApplication::processEvents(); };
        form.PrintButton()->click();
        platform.OnPump = nullptr;
        DrawMiniatures();
        for (int page = 1; page <= 4; ++page)
            EXPECT_NE(panel.Miniature(page), nullptr) << page;
    });
}

// At 200 % with Ratio 2 the logical surface is 2000 x 2112, because the page is taller than the
// fixed surface, and it is backed by 4000 x 4224 device pixels.
TEST_F(PreviewWindowTest, OnAHighResolutionScreenTheLargerZoomsAreSharpToo) {
    platform.Ratio = 2;
    RunPreview(1, [](TPreviewForm& form) {
        form.ChooseZoom(9);
        EXPECT_EQ(form.ImageSize(), QSize(1632, 2112));
        EXPECT_EQ(form.Image().size(), QSize(4000, 4224)) << "two device pixels to each logical one";
        EXPECT_EQ(form.Image().devicePixelRatio(), 2.0);
    });
}

// Headless, the platform makes no TPreviewForm of its own. After InstallQtPreviewWindow it makes
// one, set to the platform's screen resolution.
TEST(PreviewWindowInstall, TheQtPlatformMakesThisWindowOnceInstalled) {
    TQtPlatform platform;
    // Interactive, the linked preview library makes it already (test_preview_widget.cpp); headless, only
    // an installed factory does.
    platform.SetInteractive(false);
    EXPECT_EQ(dynamic_cast<TPreviewForm*>(platform.CreatePreviewWindow().get()), nullptr);
    InstallQtPreviewWindow(platform);
    const std::unique_ptr<TKpPreviewWindow> window = platform.CreatePreviewWindow();
    const auto* form = dynamic_cast<TPreviewForm*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->NormalPpi(), platform.ScreenPixelsPerInch());
}

} // namespace
