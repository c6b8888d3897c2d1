// bench-preview: the preview window with a long report, used as a person uses it.
//
//   bench-preview N TURNS   records the tabular report of N pages, then, in the real preview window (on
//                           the offscreen platform unless QT_QPA_PLATFORM says otherwise), measures
//                           - the time from Quit to the first page painted on the screen,
//                           - TURNS page turns (Page Up, each until the new page is painted; at the last
//                             page Home goes back to the first, untimed),
//                           - End (the last page) until painted,
//                           - opening the miniatures panel until the miniatures in view are drawn,
//                           - TURNS page turns with the panel open,
//                           and prints them on one line. Exit code 1 when the run showed a message.
#include "platform/qt/heap_tuning.h"
#include "platform/qt/qt_platform.h"
#include "preview/preview_window.h"
#include "preview/thumbnails.h"
#include "tabular_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantrel;

namespace {

class TBenchPlatform : public TQtPlatform {
public:
    int MessageCount = 0;
    void ShowMessage(const QString& text) override {
        ++MessageCount;
        TQtPlatform::ShowMessage(text);
    }
};

// Notes every paint of the page image's widget: a page counts as shown once it is painted.
class TPaintWatch : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("DisplayPage")) ++Paints;
        return false;
    }
};

struct TTimes {
    double Median = 0, Mean = 0, Max = 0;
};

TTimes Summarise(std::vector<double> values) {
    TTimes times;
    if (values.empty()) return times;
    std::sort(values.begin(), values.end());
    times.Median = values[values.size() / 2];
    for (const double value : values)
        times.Mean += value;
    times.Mean /= double(values.size());
    times.Max = values.back();
    return times;
}

// Presses a key in the window and returns the microseconds until the page image was painted again.
double PressUntilPainted(TPreviewForm& form, TPaintWatch& watch, Qt::Key key) {
    QElapsedTimer timer;
    timer.start();
    const int before = watch.Paints;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&form, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&form, &release);
    while (watch.Paints == before && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e3;
}

std::vector<double> Turns(TPreviewForm& form, TPaintWatch& watch, int turns, int pages) {
    std::vector<double> times;
    for (int turn = 0; turn < turns; ++turn) {
        if (form.GetPageNumber() >= pages) PressUntilPainted(form, watch, Qt::Key_Home);
        times.push_back(PressUntilPainted(form, watch, Qt::Key_PageUp));
    }
    return times;
}

int Usage() {
    std::fprintf(stderr, "usage: bench-preview N TURNS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    KeepFreedHeapForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) return Usage();
    const int pages = QString::fromLocal8Bit(argv[1]).toInt();
    const int turns = QString::fromLocal8Bit(argv[2]).toInt();
    if (pages < 2 || pages > 100000 || turns < 1 || turns > 100000) return Usage();

    TBenchPlatform platform;
    platform.SetInteractive(false);
    InstallQtPreviewWindow(platform);
    SetCurrentPlatform(&platform);
    TPaintWatch watch;
    app.installEventFilter(&watch);

    double quitMs = 0, endMs = 0, panelMs = 0;
    TTimes plain, withPanel;
    int miniatures = 0;
    {
        TKpPrintObject prn;
        bench::ConfigureTabular(prn);
        prn.Preview = true;
        prn.StartPercent = P6_Full;
        QElapsedTimer recording;
        recording.start();
        bench::RecordTabular(prn, pages);
        const double recordS = double(recording.nsecsElapsed()) / 1e9;

        QElapsedTimer sinceQuit;
        // Runs inside the window's modal loop once page 1 has been painted.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (watch.Paints == 0) return;
            poll.stop();
            quitMs = double(sinceQuit.nsecsElapsed()) / 1e6;
            auto* form = dynamic_cast<TPreviewForm*>(QApplication::activeModalWidget());
            if (!form) {
                std::fprintf(stderr, "bench-preview: no preview window\n");
                QCoreApplication::exit(1);
                return;
            }
            plain = Summarise(Turns(*form, watch, turns, pages));
            endMs = PressUntilPainted(*form, watch, Qt::Key_End) / 1e3;

            QElapsedTimer opening;
            opening.start();
            form->ThumbnailsButton()->click();
            TThumbnailPanel& panel = *form->Thumbnails();
            QCoreApplication::processEvents();
            const int inView = std::min(pages, panel.viewport()->height() / TThumbnailPanel::RowHeight + 1);
            while (panel.MiniaturesDrawn() < inView && opening.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            panelMs = double(opening.nsecsElapsed()) / 1e6;
            miniatures = panel.MiniaturesDrawn();
            withPanel = Summarise(Turns(*form, watch, turns, pages));
            form->close();
        });
        poll.start();
        std::fprintf(stderr, "recorded %d pages in %.2f s\n", pages, recordS);
        sinceQuit.start();
        prn.Quit();
    }
    SetCurrentPlatform(nullptr);
    std::printf("preview pages=%d quit_to_first_page_ms=%.1f turn_median_us=%.0f turn_mean_us=%.0f "
                "turn_max_us=%.0f end_ms=%.1f panel_open_ms=%.1f miniatures=%d "
                "turn_with_panel_median_us=%.0f turn_with_panel_mean_us=%.0f\n",
                pages, quitMs, plain.Median, plain.Mean, plain.Max, endMs, panelMs, miniatures,
                withPanel.Median, withPanel.Mean);
    return platform.MessageCount == 0 ? 0 : 1;
}
