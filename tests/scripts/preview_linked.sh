#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Linking the preview library is enough to get its windows: an outside program, built against the
# installed package with find_package(VantrelPreview) and with pkg-config's flags, links Vantrel::Preview
# but calls nothing of it (no InstallQtPreviewWindow); a run with Preview set shows the preview window
# at Quit, with the progress window while it records. Headless (offscreen) Qt: the program notes each
# window that shows and closes the modal one.
# Usage: bash preview_linked.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$(cd "$2" && pwd)
vt_need cmake pkg-config
vt_begin linked
CXX=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
GENERATOR=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$BUILD/CMakeCache.txt")
SANITIZE=$(sed -n 's/^VANTREL_SANITIZE:BOOL=//p' "$BUILD/CMakeCache.txt")
EXTRA=()
[ "$SANITIZE" = ON ] && EXTRA=(-fsanitize=address,undefined)

PREFIX=$VT_WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$VT_WORK/install.log" 2>&1 ||
    { vt_fail "install failed: $(tail -5 "$VT_WORK/install.log")"; exit 1; }

SRC=$VT_WORK/src
mkdir -p "$SRC"
cat >"$SRC/linked.cpp" <<'EOF'
// A report with Preview set, and not a word of the preview library.
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vantrel::TQtPlatform platform;
    vantrel::SetCurrentPlatform(&platform);
    // Every window is noted as it shows (the progress window may open and close between two ticks of a
    // timer); the modal one is closed from a timer once it runs its own loop.
    struct TShowSpy : QObject {
        QSet<QString> Seen;
        bool eventFilter(QObject* object, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(object);
            if (event->type() == QEvent::Show && widget && widget->isWindow() &&
                !Seen.contains(widget->windowTitle())) {
                Seen.insert(widget->windowTitle());
                std::printf("window: %s\n", qPrintable(widget->windowTitle()));
            }
            return false;
        }
    } spy;
    app.installEventFilter(&spy);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::printf("modal: %s\n", qPrintable(modal->windowTitle()));
            modal->close();
        }
    });
    watch.start(10);
    {
        vantrel::TKpPrintObject prn;
        prn.Preview = true;
        prn.ShowPrintDialog = false;
        prn.ProgressBarMax = 3;
        prn.Start();
        for (int line = 0; line < 3; ++line) {
            prn.WriteLine(1.0f, 1.0f + line, QStringLiteral("Linked, line %1").arg(line));
            prn.Increment();
        }
        prn.Quit();
    }
    std::printf("quit returned\n");
    std::fflush(stdout);
    vantrel::SetCurrentPlatform(nullptr);
    return 0;
}
EOF
cat >"$SRC/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(linked LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(VantrelPreview REQUIRED)
add_executable(linked linked.cpp)
target_link_libraries(linked PRIVATE Vantrel::Preview)
EOF

# Runs one build of the program and checks what it showed.
check() {
    local how=$1 program=$2 out
    out=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$program" 2>"$VT_WORK/$how.err")
    if ! grep -qx 'modal: Print Preview' <<<"$out"; then
        vt_fail "$how: Quit showed no preview window: $out $(cat "$VT_WORK/$how.err")"
    fi
    grep -qx 'window: Preparing Report.......' <<<"$out" ||
        vt_fail "$how: no progress window while the run recorded: $out"
    grep -qx 'quit returned' <<<"$out" || vt_fail "$how: the program did not finish: $out"
}

cmake -S "$SRC" -B "$VT_WORK/cmake-build" -G "$GENERATOR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" "-DCMAKE_CXX_FLAGS=${EXTRA[*]}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA[*]}" \
    >"$VT_WORK/configure.log" 2>&1 || vt_fail "the program did not configure: $(tail -15 "$VT_WORK/configure.log")"
if cmake --build "$VT_WORK/cmake-build" >"$VT_WORK/build.log" 2>&1; then
    check cmake "$VT_WORK/cmake-build/linked"
else
    vt_fail "the program did not build with CMake: $(tail -15 "$VT_WORK/build.log")"
fi

PCDIR=$(dirname "$(find "$PREFIX" -name vantrel-preview.pc | head -1)")
if FLAGS=$(PKG_CONFIG_PATH=$PCDIR pkg-config --cflags --libs vantrel-preview 2>"$VT_WORK/pkg.err"); then
    # shellcheck disable=SC2086
    if "$CXX" -std=c++20 -fPIC "${EXTRA[@]}" "$SRC/linked.cpp" -o "$VT_WORK/linked-pc" $FLAGS 2>"$VT_WORK/cc.err"; then
        check pkg-config "$VT_WORK/linked-pc"
    else
        vt_fail "the program did not build with pkg-config's flags: $(head -20 "$VT_WORK/cc.err")"
    fi
else
    vt_fail "pkg-config failed: $(cat "$VT_WORK/pkg.err")"
fi

[ "$VT_FAILED" -eq 0 ] && echo "PASS: a program linked with the preview library showed its windows without a call"
exit "$VT_FAILED"
