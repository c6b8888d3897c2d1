// SPDX-License-Identifier: MIT
// Printing a report while it is recorded: a run that prints at Quit with nothing to show or ask first
// has its finished pages played onto the printer by a thread of its own while the caller records the
// next ones. The thread draws through an engine of its own (a second print object that never records),
// so recording and printing share nothing but the page store, which is made to be read so. A page
// number with the total is left to the canvas to draw when the job ends, as the total is known only
// then. Failures the thread meets are kept and told by the caller's thread, in order, after it.
#pragma once

#include <vantrel/pages/pages.h>
#include <vantrel/print/print_object.h>

#include <QString>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace vantrel {

class TKpLayout;
class TPlatform;

// What a page total drawn at the end of the job reads: set before the job ends.
struct TKpLaterTotal {
    int Count = 0;
    QString Separator;
};

// Replays a page with its page total left for the end (player.cpp).
void PlayPageTotalLater(TKpLayout& layout, TPlatform& failures, const TKpPageList& page, int iPage,
                        const TKpLaterTotal& total);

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
    TKpLaterTotal total_;
    std::vector<QString> failures_; // the printing thread's, then the end's
    std::exception_ptr error_;
    std::atomic<bool> stop_{false};
    bool begun_ = false;
    std::thread thread_;
};

} // namespace vantrel
