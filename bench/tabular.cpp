// SPDX-License-Identifier: MIT
// bench-tabular: the tabular report through the library's own print path, for comparison with its peers.
//
//   bench-tabular OUT.pdf N            records N pages and prints them into the PDF file OUT.pdf
//   bench-tabular --flip ZOOM RENDERS  records a 100-page report, then replays its pages onto a preview
//                                      page image at ZOOM (1.0 is "100 %", 0.52 "60 %") RENDERS times
//                                      (after one untimed replay of every page) and prints the mean time
//                                      per page, measured in-process
#include "print/arith.h"
#include "tabular_report.h"
#include <vantrel/platform/qt/heap_tuning.h>
#include <vantrel/platform/qt/qt_platform.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

using namespace vantrel;

namespace {

constexpr int kFlipReportPages = 100;

// The headless Qt platform counting the messages a run shows (each one means the run went wrong).
class TBenchPlatform : public TQtPlatform {
public:
    int MessageCount = 0;
    void ShowMessage(const QString& text) override {
        ++MessageCount;
        TQtPlatform::ShowMessage(text);
    }
};

// A preview window that shows nothing: its page image is the recording canvas, as the real window's is,
// and showing it runs a callback on the print object in its place.
class TBenchPreview : public TKpPreviewWindow {
public:
    using TOnShow = std::function<void(TKpPrintObject&, TBenchPreview&)>;
    TBenchPreview(int ppi, TOnShow onShow) : ppi_(ppi), page_(2000, 2000, ppi), onShow_(std::move(onShow)) {}
    void SetCaptions(const TPreviewCaptions&) override {}
    TCanvas& GetCurrentPage() override { return page_.Canvas(); }
    int GetPageNumber() const override { return 1; }
    void CopyCurrentCanvas() override {}
    void Abort() override {}
    void SetPreviewPrn(TKpPrintObject* prn) override { prn_ = prn; }
    void SetOrient(TPrinterOrientation orient) override { orient_ = orient; }
    int GetWidth() override { return SheetPixels(ppi_, orient_, true); }
    int GetHeight() override { return SheetPixels(ppi_, orient_, false); }
    void SetStartPercent(int) override {}
    void ShowModal() override {
        if (prn_ && onShow_) onShow_(*prn_, *this);
    }

    int Ppi() const { return ppi_; }
    float Across() const { return orient_ == poPortrait ? PaperWidthInches : PaperHeightInches; }
    float Down() const { return orient_ == poPortrait ? PaperHeightInches : PaperWidthInches; }

private:
    int ppi_;
    TQtImagePage page_;
    TOnShow onShow_;
    TKpPrintObject* prn_ = nullptr;
    TPrinterOrientation orient_ = poPortrait;
};

int Usage() {
    std::fprintf(stderr, "usage: bench-tabular OUT.pdf N\n"
                         "       bench-tabular --flip ZOOM RENDERS\n");
    return 2;
}

// A whole positive number, or 0 when the text is not one.
int PositiveNumber(const char* text) {
    bool ok = false;
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// The process's resident memory now and at its peak, in MiB, from /proc (0 where there is none).
std::pair<double, double> ResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0, peak = 0;
    if (!status.open(QIODevice::ReadOnly)) return {now, peak};
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto value = [&] { return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024; };
        if (line.startsWith("VmRSS:")) now = value();
        if (line.startsWith("VmHWM:")) peak = value();
    }
    return {now, peak};
}

int PrintPdf(const QString& file, int pages) {
    TBenchPlatform platform;
    platform.SetInteractive(false);
    SetCurrentPlatform(&platform);
    platform.QtPrinter().SelectPdfOutput();
    platform.QtPrinter().SetPdfFile(QFileInfo(file).absoluteFilePath());
    // With VANTREL_BENCH_QT_PDF set, Qt's PDF engine writes the file instead of the printer's own writer.
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_QT_PDF"))
        platform.QtPrinter().SetPdfWriter(TQtPrinter::TPdfWriter::Qt);
    // With VANTREL_BENCH_ONE_THREAD set, the writer compresses and writes its pages on the main thread.
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_ONE_THREAD")) platform.QtPrinter().SetPdfWorkerThread(false);
    // With VANTREL_BENCH_PHASES set, the time of each phase goes to stderr.
    const bool phases = qEnvironmentVariableIsSet("VANTREL_BENCH_PHASES");
    QElapsedTimer timer;
    timer.start();
    qint64 recorded = 0, printed = 0;
    double arenaMiB = 0;
    std::pair<double, double> started = ResidentMiB(), afterRecording;
    {
        TKpPrintObject prn;
        bench::ConfigureTabular(prn);
        prn.Preview = false;
        // With VANTREL_BENCH_PRINT_AFTER set, the pages are printed after recording, not while.
        if (qEnvironmentVariableIsSet("VANTREL_BENCH_PRINT_AFTER")) prn.PrintWhileRecording = false;
        bench::RecordTabular(prn, pages);
        recorded = timer.nsecsElapsed();
        afterRecording = ResidentMiB();
        arenaMiB = prn.ReportPages()->ArenaBytes() / 1048576.0;
        prn.Quit();
        printed = timer.nsecsElapsed();
    }
    if (phases) {
        std::fprintf(stderr, "record_s=%.3f print_s=%.3f free_s=%.3f\n", recorded / 1e9,
                     (printed - recorded) / 1e9, (timer.nsecsElapsed() - printed) / 1e9);
        std::fprintf(stderr, "rss_mib: start=%.1f recorded=%.1f peak=%.1f page_arena=%.1f\n", started.first,
                     afterRecording.first, ResidentMiB().second, arenaMiB);
    }
    SetCurrentPlatform(nullptr);
    return platform.MessageCount == 0 ? 0 : 1;
}

// Replays the report's pages in turn onto a page image sized for the zoom, as the preview does on every
// page change: clear the image, replay the page, end painting.
void FlipPages(TKpPrintObject& prn, TBenchPreview& window, float factor, int renders) {
    const int ppi = window.Ppi();
    const double dpi = ppi * double(factor);
    TQtImagePage page(int(window.Across() * dpi + 0.5), int(window.Down() * dpi + 0.5), ppi);
    page.Canvas().SetFontPixelsPerInch(ScaledPixels(ppi, factor));
    prn.SetPrnPrinter(&page.Canvas());
    prn.SetScale(factor);

    const TKpPages* pages = prn.ReportPages();
    const int count = pages->Count();
    const auto render = [&](int i) {
        const int number = i % count + 1;
        page.Clear();
        prn.PrintPage(*pages->Get(number), number);
        page.Canvas().EndPainting();
    };
    for (int i = 0; i < count; ++i)
        render(i);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < renders; ++i)
        render(i);
    const qint64 ns = timer.nsecsElapsed();
    std::printf("flip zoom=%.2f size=%dx%d font_ppi=%d renders=%d total_ms=%.1f per_page_us=%.1f\n",
                double(factor), page.Image().width(), page.Image().height(),
                page.Canvas().FontPixelsPerInch(), renders, ns / 1e6, ns / 1e3 / renders);
}

int Flip(float factor, int renders) {
    TBenchPlatform platform;
    platform.SetInteractive(false);
    const int ppi = platform.ScreenPixelsPerInch();
    platform.SetPreviewFactory([&] {
        return std::make_unique<TBenchPreview>(ppi, [&](TKpPrintObject& prn, TBenchPreview& window) {
            FlipPages(prn, window, factor, renders);
        });
    });
    SetCurrentPlatform(&platform);
    {
        TKpPrintObject prn;
        bench::ConfigureTabular(prn);
        prn.Preview = true;
        bench::RecordTabular(prn, kFlipReportPages);
        prn.Quit();
    }
    SetCurrentPlatform(nullptr);
    return platform.MessageCount == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // As the application does. VANTREL_DEFAULT_HEAP=1 leaves glibc's defaults, to measure the gain.
    if (!qEnvironmentVariableIsSet("VANTREL_DEFAULT_HEAP")) KeepFreedHeapForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc == 4 && QByteArray(argv[1]) == "--flip") {
        bool ok = false;
        const float factor = QString::fromLocal8Bit(argv[2]).toFloat(&ok);
        const int renders = PositiveNumber(argv[3]);
        if (!ok || !std::isfinite(factor) || factor <= 0.0f || factor > 4.0f || renders == 0) return Usage();
        return Flip(factor, renders);
    }
    if (argc == 3 && argv[1][0] != '-') {
        const int pages = PositiveNumber(argv[2]);
        if (pages == 0) return Usage();
        return PrintPdf(QString::fromLocal8Bit(argv[1]), pages);
    }
    return Usage();
}
