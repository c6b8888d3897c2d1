// SPDX-License-Identifier: MIT
// Where a run's failures go: the one way every message box of the core passes (the engine's misuse
// messages, the player's replay messages, the page store's, Quit's steps). It stands in for the platform
// towards them, passing every other service through, and keeps the last failure for LastError(); with
// the caller's error handler set, the failure goes to the handler and no box is shown.
#pragma once

#include <vantrel/platform/platform.h>

#include <QString>
#include <functional>

namespace vantrel {

class TKpFailureRoute final : public TPlatform {
public:
    explicit TKpFailureRoute(TPlatform& platform) : platform_(platform) {}

    // A failure: `text` is what the box shows; `reason`, when there is one, is the system's cause, which
    // LastError() and the handler get after it. The box keeps its text alone, as it always read.
    void Report(const QString& text, const QString& reason = {}) {
        lastError_ = reason.isEmpty() ? text : text + QLatin1Char(' ') + reason;
        if (Handler)
            Handler(lastError_);
        else
            platform_.ShowMessage(text);
    }
    const QString& LastError() const { return lastError_; }
    void ClearLastError() { lastError_.clear(); }

    std::function<void(const QString&)> Handler;

    TPrinter& Printer() override { return platform_.Printer(); }
    int ScreenPixelsPerInch() const override { return platform_.ScreenPixelsPerInch(); }
    void ShowMessage(const QString& text) override { Report(text); }
    bool Confirm(const QString& text) override { return platform_.Confirm(text); }
    bool ExecutePrintDialog(TPrintDialogRequest& request) override {
        return platform_.ExecutePrintDialog(request);
    }
    void ProcessMessages() override { platform_.ProcessMessages(); }
    void SetBusyCursor(bool busy) override { platform_.SetBusyCursor(busy); }
    std::unique_ptr<TKpPreviewWindow> CreatePreviewWindow() override {
        return platform_.CreatePreviewWindow();
    }
    std::unique_ptr<TKpProgressWindow> CreateProgressWindow() override {
        return platform_.CreateProgressWindow();
    }

private:
    TPlatform& platform_;
    QString lastError_;
};

} // namespace vantrel
