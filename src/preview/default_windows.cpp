// SPDX-License-Identifier: MIT
// Makes the Qt platform's preview and progress windows those of this library as the program starts, so
// a program linked with Vantrel::Preview gets them without a call of its own. A linker keeps an object
// file of a static library only when something refers to it: the library's CMake target and its
// pkg-config file make the linker refer to vantrel_preview_windows (--undefined), which keeps this one.
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/preview/preview_window.h>
#include <vantrel/preview/progress_window.h>

#include <QApplication>

namespace vantrel {
namespace {

int RegisterWindows() {
    TQtDefaultWindows windows;
    windows.Preview = [](TQtPlatform& platform) -> std::unique_ptr<TKpPreviewWindow> {
        return std::make_unique<TPreviewForm>(platform);
    };
    // As InstallQtProgressWindow(): a window made while a modal one runs belongs to that one.
    windows.Progress = []() -> std::unique_ptr<TKpProgressWindow> {
        return std::make_unique<TPrintBarForm>(QApplication::activeModalWidget());
    };
    SetQtDefaultWindows(windows);
    return 1;
}

} // namespace
} // namespace vantrel

// The symbol the linker is told to keep; its value says the windows were registered.
extern "C" VANTREL_EXPORT const int vantrel_preview_windows;
extern "C" VANTREL_EXPORT const int vantrel_preview_windows = vantrel::RegisterWindows();
