// SPDX-License-Identifier: MIT
// A program's main window with the preview in it: a list of reports on the left, the chosen report's
// pages on the right (TKpPreviewWidget), a status bar with the page shown. Choosing a report runs it into
// the preview; Quit() returns at once with page 1 shown, and the window stays responsive while the user
// pages (Page Up and Page Down), zooms, prints or saves a PDF file from the preview's toolbar.
// The status bar's text also goes to standard output, a line each time it changes, for scripts.
// Usage: report_browser
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_widget.h>
#include <vantrel/print/print_object.h>
#include <vantrel/print/table.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

using namespace vantrel;

namespace {

struct TReport {
    QString Name;
    int Rows; // rows of its table
};

// A report: a title and a table of `rows` rows, over as many pages as it needs.
void RunReport(TKpPrintObject& prn, const TReport& report) {
    prn.Start();
    prn.SetMargins(0.75f, 10.25f, 0.75f, 7.75f);
    prn.SetDetailTopBottom(1.0f, 10.0f);
    prn.SetHeaderDimensions(0.75f, 0.35f, 7.75f, 0.8f, true, 1, 0);
    prn.SetHeaderInformation(1, 0.45f, report.Name, 1, QStringLiteral("Arial"), 14, fsBold);
    prn.SetPageNumberInformation(10.3f, QStringLiteral("Página %d"), 1, true, QStringLiteral("Arial"), 9, 0);
    prn.SetFontInformation(QStringLiteral("Arial"), 11, 0);
    prn.SetTopOfPage();
    prn.AddBookmark(report.Name);
    TKpTable table(prn);
    table.AddColumn(QStringLiteral("N.º"), 0.8f, 2);
    table.AddColumn(QStringLiteral("Artículo"), 4.2f, 0);
    table.AddColumn(QStringLiteral("Unidades"), 2.0f, 2);
    table.SetAlternateShading(0xEEEEEE);
    for (int row = 1; row <= report.Rows; ++row)
        table.AddRow(
            {QString::number(row), QStringLiteral("Artículo %1").arg(row), QString::number(row * 7 % 500)});
    table.End();
    prn.Quit(); // with a PreviewHost: page 1 is shown in it, and Quit() returns at once
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TQtPlatform platform;
    SetCurrentPlatform(&platform); // before the preview widget is made

    const QList<TReport> reports = {{QStringLiteral("Ventas por tienda"), 130},
                                    {QStringLiteral("Existencias"), 60}};
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Report browser"));
    auto* splitter = new QSplitter(&window);
    auto* list = new QListWidget(splitter);
    for (const TReport& report : reports)
        list->addItem(report.Name);
    auto* preview = new TKpPreviewWidget(splitter);
    splitter->addWidget(list);
    splitter->addWidget(preview);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    window.setCentralWidget(splitter);
    auto* status = new QLabel(&window);
    window.statusBar()->addWidget(status);
    window.resize(1000, 720);

    int code = 0;
    {
        TKpPrintObject prn;
        prn.Preview = true;
        prn.PreviewHost = preview; // the runs are shown in the widget, not in a window of their own
        prn.ShowProgress = false;
        prn.PrintPageNumbers = true;
        prn.PageTotalSeparator = QStringLiteral(" de ");
        prn.StartPercent = P2_Sixty;
        prn.SetErrorHandler([&window](const QString& text) { window.statusBar()->showMessage(text, 10000); });

        QObject::connect(list, &QListWidget::currentRowChanged, &window, [&](int row) {
            if (row < 0) return;
            RunReport(prn, reports[row]);
            preview->PageView()->setFocus(); // the keys page through the report
        });

        // The status bar follows the page the user looks at.
        QTimer follow;
        QObject::connect(&follow, &QTimer::timeout, &window, [&] {
            const QString text = preview->ShowsRun() ? QStringLiteral("%1: página %2 de %3")
                                                           .arg(list->currentItem()->text())
                                                           .arg(preview->GetPageNumber())
                                                           .arg(preview->PageCount())
                                                     : QStringLiteral("Ningún informe");
            if (text == status->text()) return;
            status->setText(text);
            std::printf("%s\n", qPrintable(text));
            std::fflush(stdout);
        });
        follow.start(100);

        window.show();
        list->setCurrentRow(0);
        code = QApplication::exec();
    }
    SetCurrentPlatform(nullptr);
    return code;
}
