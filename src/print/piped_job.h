// SPDX-License-Identifier: MIT
// Printing a report while it is recorded: a run that prints at Quit with nothing to show or ask first
// has its finished pages played onto the printer by a thread of its own while the caller records the
// next ones. The thread draws through an engine of its own (a second print object that never records),
// so recording and printing share nothing but the page store, which is made to be read so. A page
// number with the total is left to the canvas to draw when the job ends, as the total is known only
// then. Failures the thread meets are kept and told by the caller's thread, in order, after it.
#pragma once

#include "print/layout.h"
#include <vantrel/pages/pages.h>
#include <vantrel/print/print_object.h>

#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace vantrel {

class TPlatform;

// The page numbers whose total is written when the job ends: where each page left room for it, and how
// it is placed (placements kept once for the pages that share one).
struct TKpLaterTotals {
    // How a page's total is placed: pages mostly share one.
    struct TShape {
        TKpLayout::TPlacement Placement;
        float X = 0, Y = 0, Anchor = 0;
        TTextAlign Align = taLeft;
        QString Format; // the page-number text: each page's number is formatted again
        bool operator==(const TShape&) const = default;
    };
    struct TRoom {
        int Room = 0;
        int Page = 0;
        std::uint32_t Shape = 0;
    };
    std::vector<TRoom> Rooms;
    std::vector<TShape> Shapes;
    // Set before the totals are drawn.
    int Count = 0;
    QString Separator;
};

// Replays a page, leaving room for its page total (player.cpp).
void PlayPageTotalLater(TKpLayout& layout, TPlatform& failures, const TKpPageList& page, int iPage,
                        TKpLaterTotals& totals);
// Writes every page total into the room its page left on `canvas`.
void DrawPageTotals(TKpLayout& layout, TPlatform& failures, TCanvas& canvas, const TKpLaterTotals& totals);

class TKpPipedJob {
public:
    // Whether prn's run, as it starts, may print while it records.
    static bool Qualifies(const TKpPrintObject& prn, TPlatform& platform);
    // Begins the print job for prn's run and starts printing its pages as they are finished; nothing
    // when the job cannot begin (the run then prints at Quit as any other, and fails there).
    static std::unique_ptr<TKpPipedJob> Begin(TKpPrintObject& prn, TPlatform& platform, TKpPages& pages);
    ~TKpPipedJob(); // stops: the job is abandoned, as a stopped job into a file is
    TKpPipedJob(const TKpPipedJob&) = delete;
    TKpPipedJob& operator=(const TKpPipedJob&) = delete;

    // Whether the run still prints as it did when the job began (the caller may have asked for a
    // preview, a dialog or printing events meanwhile, or changed the job's title or tagging).
    bool StillQualifies(const TKpPrintObject& prn) const;
    // Recording is over: waits for the last pages, writes the totals and ends the job. The failures
    // the pages met are told through `report`, in order; a failure of the job itself is thrown.
    void Finish(const TKpPrintObject& prn, const std::function<void(const QString&)>& report);

private:
    TKpPipedJob(TPlatform& platform, TKpPages& pages);
    void PrintPages();
    void Stop();

    TPlatform& platform_;
    TKpPages& pages_;
    TKpPrintObject printing_; // the printing thread's engine and state
    struct TJobSettings;
    std::unique_ptr<TJobSettings> settings_;
    TKpLaterTotals totals_;
    std::vector<QString> failures_; // the printing thread's, then the end's
    std::exception_ptr error_;
    std::atomic<bool> stop_{false};
    bool begun_ = false;
    std::thread thread_;
};

} // namespace vantrel
