// SPDX-License-Identifier: MIT
/// @file
/// The progress window: a caption line, a bar and a Cancel button that asks the active print object. It
/// repaints and lets pending events run on every update, which is where a Cancel click is served.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/platform.h>

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel {

class TQtPlatform;

/// The progress window of the Qt platform: a small borderless window.
class VANTREL_EXPORT TPrintBarForm : public QWidget, public TKpProgressWindow {
public:
    /// The window's fixed size, in logical pixels.
    ///@{
    static constexpr int ClientWidth = 287;
    static constexpr int ClientHeight = 87;
    ///@}

    /// A borderless top-level window centred on the screen, hidden, with its bar at 50 of 0..100 and the
    /// Cancel button hidden. `owner`, when given, is the modal window it belongs to (see SetOwner).
    explicit TPrintBarForm(QWidget* owner = nullptr);
    ~TPrintBarForm() override;

    void SetPanelColor(TColor color) override;
    void SetTextColor(TColor color) override;
    void SetCancelVisible(bool visible) override;
    void SetCancelCaption(const QString& caption) override;
    void SetMax(int max) override;
    int Max() const override { return max_; }
    int Position() const override { return position_; }
    /// A third of the way across and down the application's main window; stays put when there is none.
    void PlaceOverMainWindow() override;
    void Show() override;
    void Hide() override;
    void Close() override;
    void UpdateBar(int position) override;
    void IncBar(int step) override;
    void SetDisplayText(const QString& text) override;
    /// The Cancel button's handler: the active print object asks whether to stop.
    void CancelBtnClick();
    /// Makes the window belong to `owner`'s window (nothing: to none). While a modal window runs, Qt
    /// blocks the input of every other window but those that belong to it: a progress window shown
    /// over the modal preview must belong to the preview, or its Cancel button takes no click. It is
    /// not a child widget of the owner, so its own owner (the print object) frees it.
    void SetOwner(QWidget* owner);

    /// The window PlaceOverMainWindow measures against. Unset (or gone), it is the visible top-level
    /// window that is neither a dialog nor a progress window, else the active window.
    static void SetApplicationMainForm(QWidget* form);

    QFrame* PrintPanel = nullptr;     ///< the sunken panel that fills the window
    QLabel* PrintCaption = nullptr;   ///< the caption line (SetDisplayText())
    QFrame* Panel2 = nullptr;         ///< the frame around the bar
    QProgressBar* PrintBar = nullptr; ///< the bar
    QPushButton* CancelBtn = nullptr; ///< the Cancel button, hidden unless asked for

private:
    /// Paints the window now and lets pending events run.
    void Refresh();
    void ShowPosition();

    int max_ = 100;
    int position_ = 50;
};

/// Makes the Qt platform create TPrintBarForm progress windows.
VANTREL_EXPORT void InstallQtProgressWindow(TQtPlatform& platform);

} // namespace vantrel
