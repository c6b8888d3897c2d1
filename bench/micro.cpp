// Micro-benchmarks of the page store and replay on the tabular report: recording (commands per second,
// heap bytes per command with the text payload counted apart) and the replay of one page, on the
// deterministic test backend and, for recording, on the Qt backend as well.
#include "platform/test/test_platform.h"
#include "tabular_report.h"
#include <vantrel/platform/qt/qt_platform.h>

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>

using namespace vantrel;

namespace {

// Bytes of heap in use, whoever allocated them (the library's own objects and Qt's string data alike).
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

struct TStoreSize {
    long long Commands = 0;
    long long TextCommands = 0;
    long long TextBytes = 0; // every recorded text's characters, as UTF-16
};

// Counts the recorded commands and the characters they carry.
TStoreSize Measure(const TKpPages& pages) {
    TStoreSize size;
    for (int number = 1; number <= pages.Count(); ++number) {
        const TKpPageList& page = *pages.Get(number);
        size.Commands += page.Count();
        for (int position = 1; position <= page.Count(); ++position) {
            const TKpPrintCommand* command = page.Get(position);
            qsizetype length = -1;
            switch (command->Command()) {
            case commText:
                length = static_cast<const TKpText*>(command)->Text().size();
                break;
            case commHeaderInf:
                length = static_cast<const TKpHeaderInf*>(command)->Text().size();
                break;
            case commFooterInf:
                length = static_cast<const TKpFooterInf*>(command)->Text().size();
                break;
            case commPageNumber:
                length = static_cast<const TKpPageNumber*>(command)->Text().size();
                break;
            default:
                break;
            }
            if (length >= 0) {
                ++size.TextCommands;
                size.TextBytes += length * qsizetype(sizeof(QChar));
            }
        }
    }
    return size;
}

// Records `pages` pages per iteration and throws them away again. Reported: commands recorded per
// second and, when countHeap is set, heap bytes per command beside the text payload and the average
// text payload per text command. The Qt backend's page image and text cache grow the heap too, so only
// the test backend counts it.
void RecordOn(benchmark::State& state, TPlatform& platform, const std::function<void()>& afterIteration,
              bool countHeap) {
    const int pages = int(state.range(0));
    TStoreSize size;
    std::size_t heap = 0;
    for (auto _ : state) {
        TKpPrintObject prn(&platform);
        bench::ConfigureTabular(prn);
        const std::size_t before = HeapInUse();
        bench::RecordTabular(prn, pages);
        // The store's arena is mapped apart from malloc's heap: counted on its own.
        const std::size_t after = HeapInUse() + prn.ReportPages()->ArenaBytes();
        size = Measure(*prn.ReportPages());
        heap = after > before ? after - before : 0;
        prn.Abort();
        afterIteration();
    }
    const double commands = double(size.Commands);
    state.counters["commands/s"] =
        benchmark::Counter(commands * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["commands/page"] = commands / pages;
    if (!countHeap) return;
    // The heap grown by the recording includes the preview window and whatever else Start makes; per
    // command that share is small at these page counts.
    state.counters["bytes/command"] = (double(heap) - double(size.TextBytes)) / commands;
    state.counters["heap bytes/page"] = double(heap) / pages;
    state.counters["text bytes/text command"] =
        size.TextCommands ? double(size.TextBytes) / double(size.TextCommands) : 0.0;
}

void BM_RecordTestBackend(benchmark::State& state) {
    TTestPlatformScope platform;
    RecordOn(
        state, *platform, [&] { platform->Log->Clear(); }, true);
}
BENCHMARK(BM_RecordTestBackend)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RecordQtBackend(benchmark::State& state) {
    TQtPlatform platform;
    platform.SetInteractive(false);
    SetCurrentPlatform(&platform);
    RecordOn(
        state, platform, [] {}, false);
    SetCurrentPlatform(nullptr);
}
BENCHMARK(BM_RecordQtBackend)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// One full page replayed onto the preview page of the test backend (its logging off), pages in turn.
void BM_ReplayPageTestBackend(benchmark::State& state) {
    TTestPlatformScope platform;
    constexpr int kPages = 10;
    long long commands = 0;
    platform->OnShowPreview = [&](TTestPreviewWindow& window) {
        TKpPrintObject& prn = *window.Prn;
        const TKpPages& pages = *prn.ReportPages();
        int number = 0;
        for (auto _ : state) {
            number = number % kPages + 1;
            const TKpPageList& page = *pages.Get(number);
            prn.PrintPage(page, number);
            commands += page.Count();
        }
    };
    TKpPrintObject prn(&*platform);
    bench::ConfigureTabular(prn);
    prn.Preview = true;
    bench::RecordTabular(prn, kPages);
    prn.Quit();
    state.counters["commands/s"] = benchmark::Counter(double(commands), benchmark::Counter::kIsRate);
    if (!platform->Messages.isEmpty()) state.SkipWithError("the replay showed a message");
}
BENCHMARK(BM_ReplayPageTestBackend)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
