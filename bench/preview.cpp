// bench-preview: the preview window with a long report, used as a person uses it.
//
//   bench-preview N TURNS   records the tabular report of N pages, then, in the real preview window (on
//                           the offscreen platform unless QT_QPA_PLATFORM says otherwise), measures
//                           - the time from Quit to the first page painted on the screen,
//                           - TURNS page turns from page 1 (Page Up, each until the new page is painted),
//                             and the part of each spent before the key press returned (replaying the
//                             page onto the page image),
//                           - End (the last page) until painted,
//                           - opening the miniatures panel until the miniatures in view are drawn,
//                           - the same TURNS page turns from page 1 with the panel open,
//                           and prints them on one line. Exit code 1 when the run showed a message.
//                           TURNS is at most N - 1, so that every turn of a pass shows a page the pass
//                           has not shown: the same work at every N (texts met again are not shaped
//                           again, which would flatter the short report).
#include "preview/thumbnails.h"
#include "tabular_report.h"
#include <vantrel/platform/qt/heap_tuning.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_window.h>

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

// Presses a key in the window and returns the microseconds until the page image was painted again;
// `handled` gets the part spent before the key press returned (the page's replay onto the image).
double PressUntilPainted(TPreviewForm& form, TPaintWatch& watch, Qt::Key key, double* handled = nullptr) {
    QElapsedTimer timer;
    timer.start();
    const int before = watch.Paints;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&form, &press);
    if (handled) *handled = double(timer.nsecsElapsed()) / 1e3;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&form, &release);
    while (watch.Paints == before && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e3;
}

// Page turns (whole, until painted) and their replay parts, in microseconds.
struct TTurns {
    std::vector<double> Whole, Replay;
};

TTurns Turns(TPreviewForm& form, TPaintWatch& watch, int turns) {
    TTurns times;
    if (form.GetPageNumber() != 1) PressUntilPainted(form, watch, Qt::Key_Home);
    for (int turn = 0; turn < turns; ++turn) {
        double replay = 0;
        times.Whole.push_back(PressUntilPainted(form, watch, Qt::Key_PageUp, &replay));
        times.Replay.push_back(replay);
    }
    return times;
}

int Usage() {
    std::fprintf(stderr, "usage: bench-preview N TURNS (2 <= N <= 100000, 1 <= TURNS < N)\n");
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
    if (pages < 2 || pages > 100000 || turns < 1 || turns >= pages) return Usage();

    TBenchPlatform platform;
    platform.SetInteractive(false);
    InstallQtPreviewWindow(platform);
    SetCurrentPlatform(&platform);
    TPaintWatch watch;
    app.installEventFilter(&watch);

    double quitMs = 0, endMs = 0, panelMs = 0;
    TTimes plain, plainReplay, withPanel;
    int miniatures = 0;
    {
        TKpPrintObject prn;
        bench::ConfigureTabular(prn);
        prn.Preview = true;
        // At "60 %", as the application opens its preview. (At "100 %" the page image's fonts are the
        // ones recording measured with, and a short report's texts would all still be shaped.)
        prn.StartPercent = P2_Sixty;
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
            const TTurns first = Turns(*form, watch, turns);
            plain = Summarise(first.Whole);
            plainReplay = Summarise(first.Replay);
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
            withPanel = Summarise(Turns(*form, watch, turns).Whole);
            form->close();
        });
        poll.start();
        std::fprintf(stderr, "recorded %d pages in %.2f s\n", pages, recordS);
        sinceQuit.start();
        prn.Quit();
    }
    SetCurrentPlatform(nullptr);
    std::printf("preview pages=%d quit_to_first_page_ms=%.1f turn_median_us=%.0f turn_mean_us=%.0f "
                "turn_max_us=%.0f turn_replay_median_us=%.0f end_ms=%.1f panel_open_ms=%.1f miniatures=%d "
                "turn_with_panel_median_us=%.0f turn_with_panel_mean_us=%.0f\n",
                pages, quitMs, plain.Median, plain.Mean, plain.Max, plainReplay.Median, endMs, panelMs,
                miniatures, withPanel.Median, withPanel.Mean);
    std::fflush(stdout);
    return platform.MessageCount == 0 ? 0 : 1;
}
