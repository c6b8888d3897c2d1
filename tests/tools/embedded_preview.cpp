// SPDX-License-Identifier: MIT
// embedded_preview: a program's main window with a list of reports, a notes field of its own and the
// preview widget beside them; choosing a report in the list runs it into the widget (Quit returns at
// once). The real-window script drives it with xdotool.
// Usage: embedded_preview
// It writes to stdout, one a line: "place NAME X Y" for the centres of the controls a script clicks
// (window coordinates: each report's row, "notes" and "page"), once the window is shown, and for each
// entry of the bookmark list ("bookmark_TITLE") once a report with bookmarks shows; "quit returned:
// REPORT" after each run's Quit; and "status page=P count=N zoom=Z notes=TEXT" whenever one of these
// changes. Exits 0 once its window is closed.
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_widget.h>
#include <vantrel/print/print_object.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace vantrel;

namespace {

void Say(const QString& line) {
    QTextStream(stdout) << line << Qt::endl;
}

// A report of `pages` pages, each telling its number in large type inside a frame; with `bookmarks`,
// an entry for each page ("Section N"), page 3's with an entry nested under it.
void RunReport(TKpPrintObject& prn, int pages, bool bookmarks) {
    prn.Start();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) prn.NewPage();
        if (bookmarks) prn.AddBookmark(QStringLiteral("Section %1").arg(page));
        if (bookmarks && page == 3) prn.AddBookmark(QStringLiteral("Detail of 3"), 1);
        prn.SetFontInformation(QStringLiteral("Arial"), 48, 1);
        prn.WriteLineCenter(2.0f, QStringLiteral("Page %1").arg(page));
        prn.SetFontInformation(QStringLiteral("Arial"), 12, 0);
        prn.WriteLineCenter(3.5f, QStringLiteral("of a report of %1 pages").arg(pages));
        prn.DrawBox(1.0f, 1.0f, 7.5f, 1.0f + page, 4);
    }
    prn.Quit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TQtPlatform platform;
    SetCurrentPlatform(&platform);
    // Linking the preview library gives the platform its windows; the widget needs no call either.

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Embedded preview test"));
    auto* central = new QWidget(&window);
    auto* row = new QHBoxLayout(central);
    auto* side = new QVBoxLayout;
    auto* reports = new QListWidget(central);
    const QList<QPair<QString, int>> kinds = {{QStringLiteral("Two pages"), 2},
                                              {QStringLiteral("Three pages"), 3},
                                              {QStringLiteral("Five pages"), 5}};
    for (const auto& kind : kinds)
        reports->addItem(kind.first);
    reports->setFixedWidth(180);
    auto* notes = new QLineEdit(central);
    notes->setPlaceholderText(QStringLiteral("notes"));
    side->addWidget(new QLabel(QStringLiteral("Reports"), central));
    side->addWidget(reports, 1);
    side->addWidget(notes);
    row->addLayout(side);
    auto* preview = new TKpPreviewWidget(central);
    row->addWidget(preview, 1);
    window.setCentralWidget(central);
    window.resize(1000, 700);

    int code = 0;
    {
        TKpPrintObject prn;
        prn.Preview = true;
        prn.PreviewHost = preview;
        prn.ShowProgress = false;
        prn.ShowPrintDialog = false;
        prn.StartPercent = P2_Sixty;

        // A click or Enter runs a report (not the list taking the focus, which makes a row current).
        const auto run = [&](QListWidgetItem* item) {
            const int chosen = reports->row(item);
            if (chosen < 0) return;
            RunReport(prn, kinds[chosen].second, kinds[chosen].second == 5);
            Say(QStringLiteral("quit returned: %1").arg(kinds[chosen].first));
            // Where the bookmark list's entries are, once the window has laid it out.
            QTimer::singleShot(300, &window, [&] {
                auto* list = preview->findChild<QTreeWidget*>(QStringLiteral("Bookmarks"));
                if (!list || !list->isVisible()) return;
                list->expandAll();
                for (QTreeWidgetItemIterator it(list); *it; ++it) {
                    const QPoint centre =
                        list->viewport()->mapTo(&window, list->visualItemRect(*it).center());
                    Say(QStringLiteral("place bookmark_%1 %2 %3")
                            .arg((*it)->text(0).replace(u' ', u'_'))
                            .arg(centre.x())
                            .arg(centre.y()));
                }
            });
        };
        QObject::connect(reports, &QListWidget::itemClicked, &window, run);
        QObject::connect(reports, &QListWidget::itemActivated, &window, run);

        QString last;
        QTimer status;
        QObject::connect(&status, &QTimer::timeout, [&] {
            const QString line = QStringLiteral("status page=%1 count=%2 zoom=%3 notes=%4")
                                     .arg(preview->GetPageNumber())
                                     .arg(preview->ShowsRun() ? preview->PageCount() : 0)
                                     .arg(preview->ZoomList()->currentText(), notes->text());
            if (line != last) Say(line);
            last = line;
        });
        status.start(50);

        window.show();
        QTimer::singleShot(300, [&] {
            const auto place = [&](const QString& name, QWidget* widget, const QRect& rect) {
                const QPoint centre = widget->mapTo(&window, rect.center());
                Say(QStringLiteral("place %1 %2 %3").arg(name).arg(centre.x()).arg(centre.y()));
            };
            for (int i = 0; i < reports->count(); ++i)
                place(reports->item(i)->text().replace(u' ', u'_'), reports->viewport(),
                      reports->visualItemRect(reports->item(i)));
            place(QStringLiteral("notes"), notes, notes->rect());
            place(QStringLiteral("page"), preview->Pane()->viewport(), preview->Pane()->viewport()->rect());
        });
        code = QApplication::exec();
    }
    SetCurrentPlatform(nullptr);
    return code;
}
