// SPDX-License-Identifier: MIT
// The preview widget in a program's own window: a run handed to it through the print object's
// PreviewHost shows there and Quit returns at once; the pages stay until the next Start, Abort or Quit;
// what a run records does not depend on what the widget showed before; printing, saving and paging go
// on after Quit whatever the caller set meanwhile; either side may go first. Also what the Qt platform
// makes once the preview library is linked.
#include "platform/test/test_platform.h"
#include "preview/thumbnails.h"
#include "support/pdf_tools.h"
#include <vantrel/pages/dump.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_widget.h>
#include <vantrel/preview/preview_window.h>
#include <vantrel/preview/progress_window.h>
#include <vantrel/print/print_object.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// The smallest rectangle holding every pixel of the page image that is not white, in logical pixels.
QRect InkOn(const TKpPreviewWidget& widget) {
    const QImage& image = widget.Image();
    const QSize size = widget.ImageSize();
    QRect ink;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    return ink;
}

QString Dump(const TKpPrintObject& prn) {
    QString text;
    QTextStream out(&text);
    if (prn.ReportPages()) DumpPages(*prn.ReportPages(), out);
    return text;
}

class PreviewWidgetTest : public ::testing::Test {
protected:
    PreviewWidgetTest() {
        SetCurrentPlatform(&platform);
        auto* splitter = new QSplitter(&window);
        list = new QListWidget(splitter);
        list->addItems({QStringLiteral("Report A"), QStringLiteral("Report B")});
        widget = new TKpPreviewWidget(platform, splitter, 1);
        window.setCentralWidget(splitter);
        window.resize(1000, 700);
        window.show();
        prn = MakePrintObject();
    }
    ~PreviewWidgetTest() override {
        prn.reset();
        SetCurrentPlatform(nullptr);
    }

    std::unique_ptr<TKpPrintObject> MakePrintObject() {
        auto made = std::make_unique<TKpPrintObject>(&platform);
        made->ShowProgress = false;
        made->ShowPrintDialog = false;
        made->Preview = true;
        made->StartPercent = P6_Full;
        made->PreviewHost = widget;
        return made;
    }

    // Records `pages` pages (page 2 holds a box, the others a line of text each) and quits.
    void Run(TKpPrintObject& object, int pages) {
        object.Start();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) object.NewPage();
            object.SetFontInformation(QStringLiteral("Arial"), 12, 0);
            object.WriteLine(1.0f, 1.0f, QStringLiteral("Sheet number %1").arg(page));
            if (page == 2) object.DrawBox(1.0f, 3.0f, 5.0f, 5.0f, 1);
        }
        object.Quit();
    }

    TTestPlatform platform;
    QMainWindow window;
    QListWidget* list = nullptr;
    TKpPreviewWidget* widget = nullptr;
    std::unique_ptr<TKpPrintObject> prn;
};

// A run's links are areas of the page shown where they were placed (an inch in from the sheet's corner at
// 96 pixels an inch and 100 %), and its bookmarks a list nested by level whose entries lead to their
// pages; a run without bookmarks shows no list.
TEST_F(PreviewWidgetTest, LinksAreAreasOfThePageAndBookmarksAListOfPages) {
    prn->Start();
    prn->AddBookmark(QStringLiteral("Uno"));
    prn->AddLink(1.0f, 1.0f, 2.0f, 0.5f, QStringLiteral("https://vantrel.example/uno"));
    prn->NewPage();
    prn->AddBookmark(QStringLiteral("Dos"), 1);
    prn->NewPage();
    prn->AddBookmark(QStringLiteral("Tres"));
    prn->Quit();
    ASSERT_TRUE(widget->ShowsRun());
    ASSERT_EQ(widget->ZoomScale(), 1.0f);

    const auto links = widget->PageView()->Links();
    ASSERT_EQ(links.size(), 1u);
    const QRect area = links[0].first;
    EXPECT_NEAR(area.left(), 96, 2);
    EXPECT_NEAR(area.top(), 96, 2);
    EXPECT_NEAR(area.width(), 192, 2);
    EXPECT_NEAR(area.height(), 48, 2);
    EXPECT_EQ(widget->PageView()->LinkAt(area.center()), QUrl(QStringLiteral("https://vantrel.example/uno")));
    EXPECT_TRUE(widget->PageView()->LinkAt(area.bottomRight() + QPoint(3, 3)).isEmpty());

    QTreeWidget* list = widget->BookmarkList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Uno");
    ASSERT_EQ(list->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(0), "Dos");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Tres");
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 3);
    emit list->itemClicked(list->topLevelItem(0)->child(0), 0);
    EXPECT_EQ(widget->GetPageNumber(), 2);
    EXPECT_TRUE(widget->PageView()->Links().empty()) << "page 2 has no link";

    Run(*prn, 2);
    EXPECT_FALSE(widget->BookmarkList()->isVisible()) << "a run without bookmarks shows no list";
}

TEST_F(PreviewWidgetTest, QuitReturnsAtOnceWithThePagesShownInTheWidget) {
    EXPECT_FALSE(widget->ShowsRun());
    EXPECT_FALSE(widget->PrintButton()->isEnabled()) << "nothing to print before a run";
    // Were Quit to wait for a window (a modal loop), this would run inside it, say so and close it.
    QTimer inLoop;
    inLoop.setSingleShot(true);
    QObject::connect(&inLoop, &QTimer::timeout, [] {
        ADD_FAILURE() << "Quit runs an event loop";
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    inLoop.start(0);
    Run(*prn, 3);
    EXPECT_TRUE(inLoop.isActive()) << "no event loop ran inside Quit";
    EXPECT_EQ(platform.PreviewsCreated, 0) << "the platform's preview window is not made";
    EXPECT_TRUE(widget->ShowsRun());
    EXPECT_EQ(widget->PrintObject(), prn.get());
    EXPECT_EQ(widget->GetPageNumber(), 1);
    EXPECT_EQ(widget->PageCount(), 3);
    EXPECT_EQ(widget->PageBox()->text(), "1");
    EXPECT_TRUE(widget->PrintButton()->isEnabled());
    ASSERT_NE(prn->ReportPages(), nullptr) << "the pages are kept for the widget";
    EXPECT_TRUE(prn->PrintingStatus());
    EXPECT_FALSE(InkOn(*widget).isEmpty()) << "page 1 is drawn";
    EXPECT_EQ(widget->Pane()->accessibleName(), "Page 1 of 3");

    // The user pages on, as in the preview window.
    const QRect page1 = InkOn(*widget);
    widget->NextPageClick();
    EXPECT_EQ(widget->GetPageNumber(), 2);
    EXPECT_GT(InkOn(*widget).height(), page1.height()) << "page 2's box is drawn";
    EXPECT_EQ(widget->Pane()->accessibleName(), "Page 2 of 3");
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(" | ").toStdString();
}

// What ends a run kept for the widget, and what is left afterwards.
struct EndRow {
    const char* name;
    std::function<void(TKpPrintObject&)> end;
    bool pagesAfter; // the print object holds pages afterwards (a new run's)
};

void PrintTo(const EndRow& row, std::ostream* out) {
    *out << row.name;
}

class PreviewWidgetEndTest : public PreviewWidgetTest, public ::testing::WithParamInterface<EndRow> {};

TEST_P(PreviewWidgetEndTest, TheKeptRunEndsAndTheWidgetEmpties) {
    const EndRow& row = GetParam();
    Run(*prn, 3);
    ASSERT_TRUE(widget->ShowsRun());
    row.end(*prn);
    EXPECT_FALSE(widget->ShowsRun());
    EXPECT_EQ(widget->GetPageNumber(), 0);
    EXPECT_FALSE(widget->PageView()->isVisible()) << "no page shows";
    EXPECT_FALSE(widget->PrintButton()->isEnabled());
    EXPECT_EQ(widget->Pane()->accessibleName(), "No report shown");
    EXPECT_EQ(prn->ReportPages() != nullptr, row.pagesAfter);
    // The toolbar's operations do nothing now, and fail nowhere.
    widget->NextPageClick();
    widget->PrintBtnClick();
    EXPECT_FALSE(widget->SavePdf(QStringLiteral("/nonexistent/never.pdf")));
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(" | ").toStdString();
    // The next run shows again.
    if (row.pagesAfter) prn->Abort();
    Run(*prn, 2);
    EXPECT_TRUE(widget->ShowsRun());
    EXPECT_EQ(widget->PageCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewWidgetEndTest,
                         ::testing::Values(EndRow{"Abort", [](TKpPrintObject& p) { p.Abort(); }, false},
                                           // Quit again ends it: the pages are freed.
                                           EndRow{"QuitAgain", [](TKpPrintObject& p) { p.Quit(); }, false},
                                           // The next run begins: nothing shows until its own Quit.
                                           EndRow{"Start", [](TKpPrintObject& p) { p.Start(); }, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: the widget kept its page image from one run to the next, and a run records the texts'
// colours and widths from that image's canvas: after the widget had shown a page at 60 %, the same
// report recorded other line breaks and a page's last brush colour.
TEST_F(PreviewWidgetTest, WhatARunRecordsDoesNotDependOnWhatTheWidgetShowedBefore) {
    const auto record = [&] {
        prn->Start();
        prn->SetFontInformation(QStringLiteral("Times New Roman"), 11, 0);
        prn->WriteLine(1.0f, 1.0f, QStringLiteral("Before any colour"));
        prn->WriteLineWrap(1.0f, 3.3f, 2.0f,
                           QStringLiteral("The quick brown fox jumps over the lazy dog while the five boxing "
                                          "wizards jump quickly over the sleeping brown dogs of the farm"),
                           false, false);
        prn->SetBrushColor(clYellow);
        prn->WriteLine(1.0f, 5.0f, QStringLiteral("After the colour"));
        prn->Quit();
    };
    record();
    const QString first = Dump(*prn);
    ASSERT_FALSE(first.isEmpty());
    widget->ChooseZoom(0);
    widget->FirstPageClick();
    record();
    EXPECT_EQ(Dump(*prn), first);
}

// The caller's program goes on after Quit and may change the print object's unit and paging for its
// next run; the pages shown, printed and saved stay the ones recorded.
TEST_F(PreviewWidgetTest, PagingPrintingAndSavingAfterQuitIgnoreTheCallersLaterSettings) {
    REQUIRE_POPPLER();
    Run(*prn, 3);
    widget->NextPageClick();
    const QRect recorded = InkOn(*widget);
    widget->FirstPageClick();
    prn->Measurement = mtMM;
    prn->AutomaticPaging = true;
    widget->NextPageClick();
    EXPECT_EQ(InkOn(*widget), recorded) << "page 2 drawn where it was recorded";
    EXPECT_EQ(prn->Measurement, mtMM) << "the caller's unit is left as the caller set it";
    EXPECT_TRUE(prn->AutomaticPaging);

    platform.Log->Clear();
    widget->PrintButton()->click();
    EXPECT_EQ(platform.Log->Lines.filter(QStringLiteral("Printer.NewPage")).size(), 2) << "three pages";
    EXPECT_TRUE(platform.Log->Lines.contains(QStringLiteral("Printer.EndDoc")));
    EXPECT_EQ(prn->Measurement, mtMM);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.pdf"));
    EXPECT_TRUE(widget->SavePdf(file));
    const QString text = vantrel::testing::PageText(file);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Sheet number %1").arg(page))) << text.toStdString();
    EXPECT_EQ(prn->TheCanvas, &static_cast<TKpPreviewWindow*>(prn->PreviewWindow())->GetCurrentPage());
    EXPECT_EQ(widget->GetPageNumber(), 2);
}

TEST_F(PreviewWidgetTest, ThePrintObjectMayGoFirst) {
    Run(*prn, 3);
    widget->ShowThumbnails(true);
    prn.reset();
    EXPECT_FALSE(widget->ShowsRun());
    EXPECT_EQ(widget->PrintObject(), nullptr);
    // Miniatures due to be drawn, a page turn and a zoom find nothing to draw.
    for (int turn = 0; turn < 50; ++turn)
        QApplication::processEvents();
    widget->NextPageClick();
    widget->ChooseZoom(2);
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(" | ").toStdString();
}

TEST_F(PreviewWidgetTest, TheWidgetMayGoFirst) {
    prn->Start();
    prn->WriteLine(1.0f, 1.0f, QStringLiteral("recorded before the widget went"));
    delete widget;
    widget = nullptr;
    // The run records on the page image it was given, and shows nothing.
    prn->WriteLine(1.0f, 2.0f, QStringLiteral("and after"));
    prn->Quit();
    EXPECT_EQ(prn->ReportPages(), nullptr) << "nothing keeps the pages";
    prn->PreviewHost = nullptr;
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(" | ").toStdString();
}

TEST_F(PreviewWidgetTest, AnotherPrintObjectTakesTheWidgetOver) {
    Run(*prn, 3);
    auto other = MakePrintObject();
    Run(*other, 5);
    EXPECT_EQ(widget->PrintObject(), other.get());
    EXPECT_EQ(widget->PageCount(), 5);
    // The first object's run is no longer shown: ending it leaves the widget alone.
    prn->Abort();
    EXPECT_TRUE(widget->ShowsRun());
    EXPECT_EQ(widget->GetPageNumber(), 1);
    widget->LastPageClick();
    EXPECT_EQ(widget->GetPageNumber(), 5);
}

TEST_F(PreviewWidgetTest, TheFirstRunOpensAtItsStartZoomAndLaterRunsKeepTheUsersZoom) {
    prn->StartPercent = P2_Sixty;
    Run(*prn, 1);
    EXPECT_EQ(widget->ZoomList()->currentText(), "60 %");
    widget->ChooseZoom(TKpPreviewWidget::FitWidthIndex);
    widget->NextPageClick();
    Run(*prn, 2);
    EXPECT_EQ(widget->ZoomIndex(), TKpPreviewWidget::FitWidthIndex);
    EXPECT_EQ(widget->GetPageNumber(), 1) << "each run opens on page 1";
}

// The widget's keys work where its controls have the focus, and only there: the program's list keeps
// its own Page Down.
TEST_F(PreviewWidgetTest, TheKeysWorkInsideTheWidgetOnly) {
    prn->StartPercent = P2_Sixty;
    Run(*prn, 3);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    widget->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), widget->Pane()) << "the page takes the widget's focus";
    QTest::keyClick(widget->Pane(), Qt::Key_PageUp);
    EXPECT_EQ(widget->GetPageNumber(), 2);
    QTest::keyClick(widget->Pane(), Qt::Key_Plus);
    EXPECT_EQ(widget->ZoomList()->currentText(), "70 %");
    QTest::keyClick(widget->PageBox(), Qt::Key_Minus);
    EXPECT_EQ(widget->ZoomList()->currentText(), "60 %");
    QTest::keyClick(widget->Pane(), Qt::Key_PageDown);
    EXPECT_EQ(widget->GetPageNumber(), 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_PageUp);
    QTest::keyClick(list, Qt::Key_Plus);
    EXPECT_EQ(widget->GetPageNumber(), 1);
    EXPECT_EQ(widget->ZoomList()->currentText(), "60 %");
}

// Tab goes through the toolbar from left to right, then to the page; a click on a page button does not
// take the focus from the page box.
TEST_F(PreviewWidgetTest, TabGoesThroughTheToolbarInOrder) {
    Run(*prn, 3);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    widget->PrintButton()->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int press = 0; press < 10; ++press) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << press;
        order << QApplication::focusWidget()->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"Print", "Zoom", "First page", "Previous page", "Page number", "Next page",
                                  "Last page", "Save PDF", "Page miniatures", "Page 1 of 3"}));
    widget->PageBox()->setFocus();
    QTest::mouseClick(widget->NextPageButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), widget->PageBox());
}

// Every control says what it is to a screen reader, the glyph-only ones too.
TEST_F(PreviewWidgetTest, EveryControlHasAnAccessibleNameAndDescription) {
    Run(*prn, 3);
    window.resize(640, 500); // narrow: Save PDF and Pages show their glyphs alone
    QApplication::processEvents();
    ASSERT_TRUE(widget->SaveButton()->text().isEmpty());
    for (QWidget* control : widget->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(widget) || !control->focusPolicy()) continue;
        if (control->parentWidget() == widget->ZoomList()) continue; // the list's own parts
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
        EXPECT_FALSE(control->accessibleDescription().isEmpty()) << control->accessibleName().toStdString();
    }
    EXPECT_EQ(widget->SaveButton()->accessibleName(), "Save PDF");
    EXPECT_EQ(widget->ThumbnailsButton()->accessibleName(), "Page miniatures");
}

// Linking the preview library is enough: the Qt platform makes its windows by itself where it has
// widgets and is interactive (it made a preview shown nowhere before, so a run asking for a preview
// showed nothing); headless it makes the stand-ins, which say they show nothing.
TEST(PreviewLinked, TheQtPlatformMakesThePreviewWindowsWithoutACall) {
    TQtPlatform platform;
    std::unique_ptr<TKpPreviewWindow> preview = platform.CreatePreviewWindow();
    const auto* form = dynamic_cast<TPreviewForm*>(preview.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->NormalPpi(), platform.ScreenPixelsPerInch());
    EXPECT_TRUE(preview->ShowsPages());
    EXPECT_NE(dynamic_cast<TPrintBarForm*>(platform.CreateProgressWindow().get()), nullptr);

    platform.SetInteractive(false);
    preview = platform.CreatePreviewWindow();
    EXPECT_EQ(dynamic_cast<TPreviewForm*>(preview.get()), nullptr);
    EXPECT_FALSE(preview->ShowsPages());
    EXPECT_NE(dynamic_cast<TQtSilentProgress*>(platform.CreateProgressWindow().get()), nullptr);
}

} // namespace
