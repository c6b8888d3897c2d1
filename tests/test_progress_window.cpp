// The progress window: its layout, bar arithmetic, synchronous repaint and event pump, placement over the
// main window, colours, and the Cancel button through the active print object.
#include "support/fixtures.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/progress_window.h>

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

using namespace vantrel;
using vantrel::testing::PrintFixture;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Starts at zero for each counter; the repaint test makes a fresh counter for every update, so
    // counts never carry over between controls.
    int Paints = 0;

protected:
    // Returning false lets the paint event go on to the widget, so the filter only counts and
    // never suppresses drawing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

TEST(ProgressWindow, LaidOutAsDesigned) {
    TPrintBarForm form;
    // The form's 287 by 87 size is also the size the placement rows subtract from the main
    // window's width and height.
    EXPECT_EQ(form.size(), QSize(287, 87));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.PrintCaption->size(), QSize(275, 21));
    EXPECT_EQ(form.PrintCaption->font().pixelSize(), 13);
    EXPECT_TRUE(form.PrintCaption->font().bold());
    EXPECT_EQ(form.Panel2->geometry(), QRect(26, 31, 236, 22));
    EXPECT_EQ(form.CancelBtn->geometry(), QRect(108, 56, 77, 22));
    EXPECT_EQ(form.CancelBtn->text(), "Cancel");
    EXPECT_TRUE(form.CancelBtn->isHidden()) << "hidden until a caller shows it";
    EXPECT_EQ(form.Max(), 100);
    EXPECT_EQ(form.Position(), 50) << "the design position";
    EXPECT_EQ(form.PrintPanel->palette().color(QPalette::Window), ToQColor(clInfoBk));
}

// Each row sets the position with UpdateBar(start), then calls IncBar(step), and expects the
// resulting position; name becomes the test's name through the generator below.
struct BarRow {
    const char* name;
    int start;
    int step;
    int expected;
};

class ProgressBarArithmetic : public ::testing::TestWithParam<BarRow> {};

// The form's maximum is 100 by default, so the expected value is start plus step, capped at 100:
// 98 + 5 = 103 gives 100.
TEST_P(ProgressBarArithmetic, IncBarStopsAtTheMaximum) {
    const BarRow row = GetParam();
    TPrintBarForm form;
    form.UpdateBar(row.start);
    form.IncBar(row.step);
    EXPECT_EQ(form.Position(), row.expected);
    EXPECT_EQ(form.PrintBar->value(), row.expected) << "the bar shows the position";
}

// The generator returns each row's name as its parameter name, so the names must stay unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ProgressBarArithmetic,
                         ::testing::Values(BarRow{"FiveFromNinetyEightStopsAtMax", 98, 5, 100},
                                           BarRow{"ZeroRepaintsWithoutMoving", 40, 0, 40},
                                           BarRow{"PlainStep", 10, 7, 17},
                                           // Far past the maximum: no overflow on the way to the cap.
                                           BarRow{"HugeStepCaps", 99, 2147483647, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressWindow, MaximumOfZeroShowsAnEmptyBarNotABusyOne) {
    TPrintBarForm form;
    // With a maximum of 0 the position cannot rise, so IncBar(3) leaves it at 0.
    form.SetMax(0);
    form.IncBar(3);
    EXPECT_EQ(form.Position(), 0);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so the range
    // must stay non-empty.
    EXPECT_GT(form.PrintBar->maximum(), form.PrintBar->minimum()) << "an empty range animates as busy";
    EXPECT_EQ(form.PrintBar->value(), 0);
}

TEST(ProgressWindow, EmptyDisplayTextLeavesBarAndButtonWhereTheyAre) {
    TPrintBarForm form;
    form.SetCancelVisible(true);
    form.UpdateBar(30);
    // A null QString is passed, the emptiest input, to check that only the caption changes.
    form.SetDisplayText(QString());
    EXPECT_TRUE(form.PrintCaption->text().isEmpty());
    EXPECT_EQ(form.Position(), 30);
    EXPECT_FALSE(form.CancelBtn->isHidden());
    EXPECT_EQ(form.CancelBtn->geometry(), QRect(108, 56, 77, 22));
}

TEST(ProgressWindow, EveryUpdateRepaintsAtOnceAndLetsPendingEventsRun) {
    TPrintBarForm form;
    form.Show();
    // Paint events reach only a window that is exposed, so the repaint checks below wait for
    // exposure first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Each update and the control it changes.
    const std::pair<std::function<void()>, QWidget*> updates[] = {
        {[&] { form.UpdateBar(10); }, form.PrintBar},
        {[&] { form.IncBar(5); }, form.PrintBar},
        {[&] { form.SetDisplayText("Preparing Report......."); }, form.PrintCaption}};
    for (const auto& [update, changed] : updates) {
        PaintCounter counter;
        changed->installEventFilter(&counter);
        bool ran = false;
        // The zero-delay timer is queued before the update and can only fire if the update itself
        // processes pending events, so ran turning true shows the event pump happened inside the
        // call.
        QTimer::singleShot(0, &form, [&] { ran = true; });
        update();
        EXPECT_GT(counter.Paints, 0) << "painted before the call returns";
        EXPECT_TRUE(ran) << "a pending event ran inside the call";
        // The filter is removed before counter goes out of scope at the end of the iteration, so
        // the widget never holds a destroyed filter.
        changed->removeEventFilter(&counter);
    }
    form.Close();
}

struct PlaceRow {
    const char* name;
    QRect main;
    QPoint expected;
};

class ProgressWindowPlacement : public ::testing::TestWithParam<PlaceRow> {};

// The expected position is the main window's top-left corner plus a third of each size difference,
// using C++ integer division, which truncates toward zero.
TEST_P(ProgressWindowPlacement, ThirdOfTheWayAcrossTheMainWindow) {
    const PlaceRow row = GetParam();
    // Without a frame the main window's outer rectangle is the one set, whatever frame the platform draws.
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(row.main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The main form is set only around the placement call and cleared straight after, because main
    // is a local widget that is destroyed when the test ends.
    TPrintBarForm::SetApplicationMainForm(&main);
    TPrintBarForm form;
    form.PlaceOverMainWindow();
    TPrintBarForm::SetApplicationMainForm(nullptr);
    EXPECT_EQ(form.pos(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgressWindowPlacement,
    ::testing::Values(
        // 100 + (640 - 287) div 3 = 100 + 117; 50 + (480 - 87) div 3 = 50 + 131.
        PlaceRow{"WideMainWindow", QRect(100, 50, 640, 480), QPoint(217, 181)},
        // (100 - 287) div 3 = -62, truncated toward zero (floor would give -63); (60 - 87) div 3 = -9.
        PlaceRow{"NarrowerThanTheWindow", QRect(300, 200, 100, 60), QPoint(238, 191)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressWindow, ColoursAndCaptionComeFromTheCaller) {
    TPrintBarForm form;
    form.SetPanelColor(clAqua);
    form.SetTextColor(clMaroon);
    form.SetCancelCaption("Stop");
    // clAqua and clMaroon come out of the palette as these RGB values, so the colours pass through
    // unchanged.
    EXPECT_EQ(form.PrintPanel->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(form.PrintCaption->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(form.CancelBtn->text(), "Stop");
}

TEST(ProgressWindow, QtPlatformMakesThisWindowOnceInstalled) {
    TQtPlatform platform;
    // Until this call registers the Qt progress window, CreateProgressWindow is not checked to
    // make this type; the dynamic_cast confirms the concrete class.
    InstallQtProgressWindow(platform);
    const std::unique_ptr<TKpProgressWindow> window = platform.CreateProgressWindow();
    EXPECT_NE(dynamic_cast<TPrintBarForm*>(window.get()), nullptr);
}

// Qt blocks the input of every window but the modal one's own while it runs; the printing window shown
// over the modal preview belongs to the preview, so its Cancel button takes clicks (the script test
// cancel_while_printing clicks it in a real window). Outside a modal window it belongs to none.
TEST(ProgressWindow, AWindowMadeWhileAModalOneRunsBelongsToIt) {
    TQtPlatform platform;
    InstallQtProgressWindow(platform);
    // Yields the transient parent of the window's native handle, or null when the window is not a
    // TPrintBarForm or has no handle.
    const auto owner = [](const std::unique_ptr<TKpProgressWindow>& window) {
        auto* form = dynamic_cast<TPrintBarForm*>(window.get());
        return form && form->windowHandle() ? form->windowHandle()->transientParent() : nullptr;
    };
    EXPECT_EQ(owner(platform.CreateProgressWindow()), nullptr);

    QDialog modal;
    QWindow* made = nullptr;
    // Queued on the dialog, so it runs inside exec's event loop while the dialog is modal; accept
    // ends exec so the test does not block.
    QTimer::singleShot(0, &modal, [&] {
        made = owner(platform.CreateProgressWindow());
        modal.accept();
    });
    modal.exec();
    // The dialog's handle is compared after exec returns, since the window made inside should
    // carry it as its parent.
    ASSERT_NE(modal.windowHandle(), nullptr);
    EXPECT_EQ(made, modal.windowHandle());
}

class ProgressCancelTest : public PrintFixture {};

TEST_F(ProgressCancelTest, CancelClickAsksTheActivePrintObject) {
    StartRecording();
    TPrintBarForm form;
    form.SetCancelVisible(true);
    form.Show();
    // The Cancel click consults this global print object, which is set after the window is shown.
    ActivePrintObject = prn.get();

    // One queued answer per confirmation: false answers No to the abort question.
    Platform().ConfirmAnswers = {false};
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    // Questions records the prompt text, showing the click asked before stopping anything.
    EXPECT_EQ(Platform().Questions, QStringList({"Abort printing?"}));
    EXPECT_TRUE(prn->PrintingStatus()) << "No leaves the run going";

    Platform().ConfirmAnswers = {true};
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(prn->PrintingStatus());
    form.Close();
    // Cleared before Quit so later tests start with no active print object.
    ActivePrintObject = nullptr;
    prn->Quit();
}

} // namespace
