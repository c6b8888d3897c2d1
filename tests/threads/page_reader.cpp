// SPDX-License-Identifier: MIT
// Pages read on one thread while another records them: each page a reader gets must be the page a store
// recorded alone gives, compressed or not. scripts/test.sh runs this program under ThreadSanitizer too,
// which reports any data race between recording and reading.
#include <vantrel/pages/dump.h>
#include <vantrel/pages/pages.h>

#include <QStringList>
#include <cstdio>
#include <thread>

using namespace vantrel;

namespace {

// Each page brings texts, places and shared commands of its own, so the store's tables grow while the
// pages before it are read.
void RecordPage(TKpPages& store, int page) {
    store.NewPage();
    store.StoreFontChange(QStringLiteral("Liberation Sans"), std::uint16_t(8 + page % 5), fsBold, clBlack);
    for (int row = 0; row < 60; ++row) {
        const float y = 1 + float(row) * 0.15f;
        store.StoreText(0.5f, y, QString::number(page * 1000 + row), clWhite, taRight, 1.5f);
        store.StoreText(2, y, QStringLiteral("cuota %1 del préstamo").arg(row), clWhite);
        store.StoreText(5, y, QString::number(page * 31.25 + row, 'f', 2), clWhite);
    }
    store.StoreLine(0.5f, float(page), 8, float(page), std::uint16_t(1 + page % 3));
    store.StoreSetY(100.0f + float(page));
    store.StoreText(3, 50.0f + float(page) / 8, QStringLiteral("Ωμέγα %1").arg(page), clYellow);
}

QStringList Dumped(const TKpPageList& page) {
    QStringList lines;
    TKpPageReader reader(page);
    while (const TKpPrintCommand* command = reader.Next())
        lines << DumpCommand(*command);
    return lines;
}

} // namespace

int main() {
    constexpr int kPages = 400;
    TKpPages alone;
    for (int page = 1; page <= kPages; ++page)
        RecordPage(alone, page);

    int failures = 0;
    for (const std::size_t packAfter : {std::size_t(0), std::size_t(1) << 40}) {
        TKpPages store;
        store.SetPackPagesAfter(packAfter);
        std::thread recorder([&] {
            for (int page = 1; page <= kPages; ++page)
                RecordPage(store, page);
            store.EndRecording();
        });
        int read = 0;
        while (const TKpPageList* page = store.WaitForPage(read + 1)) {
            ++read;
            if (Dumped(*page) != Dumped(*alone.Get(read))) {
                std::fprintf(stderr, "page %d (compressed after %zu bytes) differs\n", read, packAfter);
                ++failures;
            }
        }
        recorder.join();
        if (read != kPages) {
            std::fprintf(stderr, "%d pages read of %d\n", read, kPages);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
