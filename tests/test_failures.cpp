// SPDX-License-Identifier: MIT
// Failures a caller can handle: LastError() and Quit()'s result, the error handler that takes the place
// of the message boxes, a preview asked for where there is no preview window, and a PDF file that cannot
// be written, with the system's reason.
#include "support/fixtures.h"
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

using namespace vantrel;
using vantrel::testing::PrintFixture;

namespace {

// The fixture adds nothing to the shared print fixture; the tests use its print object and test
// platform as they are.
class FailuresTest : public PrintFixture {};

// The misuses of a run the print object answers with a message box, each with the text it shows.
struct Misuse {
    const char* name;
    std::function<void(TKpPrintObject&)> act;
    const char* text;
};

// Each entry causes one failure inside a started run. Column 25 is past the table, "%s" cannot be
// formatted when NewPage writes the page number, and one justification for two columns makes the
// cell lists disagree.
const Misuse kMisuses[] = {
    {"column 25", [](TKpPrintObject& prn) { prn.WriteLineColumn(25, -1, QStringLiteral("x")); },
     "Column value must be between 1 and 20."},
    {"a page-number text with a string directive",
     [](TKpPrintObject& prn) {
         prn.PrintPageNumbers = true;
         prn.SetPageNumberInformation(10.0f, QStringLiteral("Page %s"), 1, true, QStringLiteral("Arial"), 9,
                                      0);
         prn.NewPage();
     },
     "Error in page number formatting."},
    {"cells and columns of different counts",
     [](TKpPrintObject& prn) {
         prn.WriteLineColumnArray(-1, {1, 2}, {0}, {QStringLiteral("a"), QStringLiteral("b")}, false, false);
     },
     "TKpPrintObject Error: array sizes different."},
};

TEST_F(FailuresTest, ASuccessfulRunLeavesNoErrorAndQuitSaysSo) {
    // Preview is on, so Quit ends in the test platform's preview window rather than on a printer.
    prn->Preview = true;
    prn->Start();
    prn->WriteLine(1.0f, -1, QStringLiteral("fine"));
    EXPECT_TRUE(prn->LastError().isEmpty());
    // Quit answers true when the run had no failure; a later Quit with no run open answers false.
    EXPECT_TRUE(prn->Quit());
    EXPECT_TRUE(prn->LastError().isEmpty());
    EXPECT_TRUE(Platform().Messages.isEmpty());
    EXPECT_FALSE(prn->Quit()) << "no run is open any more";
}

TEST_F(FailuresTest, WithAHandlerAMisuseGoesToItAndNoBoxIsShown) {
    for (const Misuse& misuse : kMisuses) {
        SCOPED_TRACE(misuse.name);
        Platform().Messages.clear();
        QStringList handled;
        // The lambda captures this row's list by reference, which is why the handler is reset to
        // nullptr at the end of each row.
        prn->SetErrorHandler([&](const QString& text) { handled << text; });
        prn->Preview = true;
        prn->Start();
        misuse.act(*prn);
        // value(0) yields an empty string, not a failure, when the handler was never called.
        EXPECT_EQ(handled.value(0), QString::fromUtf8(misuse.text));
        EXPECT_EQ(prn->LastError(), handled.value(0));
        EXPECT_FALSE(prn->Quit()) << "the run had a failure";
        EXPECT_FALSE(prn->LastError().isEmpty()) << "kept after the run for the caller to read";
        EXPECT_TRUE(Platform().Messages.isEmpty()) << Platform().Messages.join("; ").toStdString();
        // The canvas log has no "Message " line either, so the handler fully replaced the box.
        EXPECT_EQ(Log().filter(QStringLiteral("Message ")), QStringList());

        // The next run starts clean.
        prn->Start();
        // Start clears LastError, so one run's failure does not carry over into the next.
        EXPECT_TRUE(prn->LastError().isEmpty());
        prn->Abort();
        prn->SetErrorHandler(nullptr);
    }
}

TEST_F(FailuresTest, WithoutAHandlerTheBoxIsShownAndLastErrorStillTellsIt) {
    for (const Misuse& misuse : kMisuses) {
        SCOPED_TRACE(misuse.name);
        Platform().Messages.clear();
        prn->Preview = true;
        prn->Start();
        misuse.act(*prn);
        // Without a handler the same text reaches the platform's message list, and LastError holds
        // it as well.
        EXPECT_EQ(Platform().Messages.value(0), QString::fromUtf8(misuse.text));
        EXPECT_EQ(prn->LastError(), QString::fromUtf8(misuse.text));
        EXPECT_FALSE(prn->Quit());
    }
}

TEST_F(FailuresTest, APreviewWhereNoPreviewWindowExistsIsAReportedFailure) {
    // With no preview window, Quit fails, its error names the cause, and no modal preview is ever
    // shown.
    Platform().HasPreviewWindow = false;
    prn->Preview = true;
    prn->Start();
    prn->WriteLine(1.0f, -1, QStringLiteral("unseen"));
    EXPECT_FALSE(prn->Quit());
    EXPECT_TRUE(prn->LastError().contains(QStringLiteral("no preview window")))
        << prn->LastError().toStdString();
    EXPECT_EQ(Platform().Messages, QStringList{prn->LastError()}) << "without a handler, a box tells it";
    EXPECT_TRUE(Log().filter(QStringLiteral("Preview.ShowModal")).isEmpty());

    QStringList handled;
    prn->SetErrorHandler([&](const QString& text) { handled << text; });
    Platform().Messages.clear();
    // The second run writes nothing and still fails the same way, now through the handler and
    // without a box.
    prn->Start();
    EXPECT_FALSE(prn->Quit());
    EXPECT_EQ(handled, QStringList{prn->LastError()});
    EXPECT_TRUE(Platform().Messages.isEmpty());
}

// A real Qt printer writing a PDF file into a folder that does not exist.
TEST(FailuresPdf, AnUnwritablePdfPathNamesTheFileAndTheSystemsReason) {
    // The temporary folder exists but its "missing" subfolder does not, so the PDF file cannot be
    // created.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("missing/report.pdf"));
    TQtPlatform platform;
    // With interaction, progress and the print dialog all switched off, the run needs no user.
    platform.SetInteractive(false);
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(file);
    TKpPrintObject prn(&platform);
    prn.ShowProgress = false;
    prn.ShowPrintDialog = false;
    prn.Preview = false;
    QStringList handled;
    prn.SetErrorHandler([&](const QString& text) { handled << text; });

    prn.Start();
    prn.WriteLine(1.0f, -1, QStringLiteral("lost"));
    EXPECT_FALSE(prn.Quit());

    const QString error = prn.LastError();
    // The error starts with the fixed report text, then names the file and gives the system's
    // reason the open failed.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error showing/printing final report.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("report.pdf"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("No such file or directory"))) << error.toStdString();
    EXPECT_EQ(handled, QStringList{error});
    // The failed run leaves no partial file behind.
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
