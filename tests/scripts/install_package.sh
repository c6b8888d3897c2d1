#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library as another program uses it: installed into a scratch prefix, the examples build outside
# the tree with find_package(VantrelPreview) and print a PDF; pkg-config builds a program against the same
# prefix; CPack makes a Debian package holding the program, its menu entry, the headers and the CMake
# package, with its Qt dependencies worked out.
# Usage: bash install_package.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$(cd "$2" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
vt_begin install-package
WORK=$VT_WORK
for tool in cmake cpack pkg-config dpkg-deb pdftotext; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
# Outside programs compile with whatever compiler the build used.
CXX=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
GENERATOR=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$BUILD/CMakeCache.txt")

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || vt_fail "install failed: $(tail -5 "$WORK/install.log")"
for file in bin/vantrel-preview include/vantrel/print/print_object.h include/vantrel/platform/qt/qt_platform.h \
    include/vantrel/preview/preview_window.h include/vantrel/version.h \
    share/applications/vantrel-preview.desktop share/icons/hicolor/scalable/apps/vantrel-preview.svg; do
    [ -e "$PREFIX/$file" ] || vt_fail "the install lacks $file"
done
CONFIG=$(find "$PREFIX" -name VantrelPreviewConfig.cmake | head -1)
[ -n "$CONFIG" ] || vt_fail "the install lacks VantrelPreviewConfig.cmake"
PCFILE=$(find "$PREFIX" -name vantrel-preview.pc | head -1)
[ -n "$PCFILE" ] || vt_fail "the install lacks vantrel-preview.pc"
# Private headers stay in the tree.
[ -z "$(find "$PREFIX/include" -name 'pdf_*.h')" ] || vt_fail "private headers were installed"

# The examples as an outside project against the installed package.
cmake -S "$REPO/examples" -B "$WORK/examples" -G "$GENERATOR" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_PREFIX_PATH="$PREFIX" >"$WORK/configure.log" 2>&1 ||
    vt_fail "the examples did not configure: $(tail -15 "$WORK/configure.log")"
# The smallest one is enough here; installed_examples.sh builds and checks them all.
cmake --build "$WORK/examples" --target simple_report >"$WORK/build.log" 2>&1 || vt_fail "the example did not build: $(tail -15 "$WORK/build.log")"
if [ -x "$WORK/examples/simple_report" ]; then
    env -u DISPLAY QT_QPA_PLATFORM=offscreen "$WORK/examples/simple_report" "$WORK/report.pdf" >/dev/null 2>"$WORK/err.txt" ||
        vt_fail "the example failed: $(cat "$WORK/err.txt")"
    grep -Fq "Quarterly stock report" <(pdftotext "$WORK/report.pdf" - 2>&1) || vt_fail "the example's PDF lacks its title"
fi

# pkg-config against the same prefix: a program that prints the library's version.
cat >"$WORK/version.cpp" <<'EOF'
#include <vantrel/print/print_object.h>
#include <vantrel/version.h>

#include <cstdio>
#include <cstring>

int main() {
    vantrel::TKpPrintObject* none = nullptr;
    (void)none;
    std::printf("%s %s\n", vantrel::LibraryVersion(), VANTREL_VERSION_STRING);
    return std::strcmp(vantrel::LibraryVersion(), VANTREL_VERSION_STRING) == 0 ? 0 : 1;
}
EOF
FLAGS=$(PKG_CONFIG_PATH=$(dirname "$PCFILE") pkg-config --cflags --libs vantrel-preview 2>"$WORK/pkg.err") ||
    vt_fail "pkg-config failed: $(cat "$WORK/pkg.err")"
# shellcheck disable=SC2086
"$CXX" -std=c++20 "$WORK/version.cpp" -o "$WORK/version" $FLAGS 2>"$WORK/cc.err" ||
    vt_fail "a program built with pkg-config's flags did not build: $(head -20 "$WORK/cc.err")"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[ "$("$WORK/version" 2>&1)" = "$VERSION $VERSION" ] || vt_fail "the library's version is not $VERSION"
[ "$("$1" --version 2>&1 | grep -o '[0-9][0-9.]*' | head -1)" = "$VERSION" ] || vt_fail "--version does not say $VERSION"

# The Debian package.
if command -v dpkg-shlibdeps >/dev/null; then
    (cd "$WORK" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/deb" >"$WORK/cpack.log" 2>&1) ||
        vt_fail "cpack failed: $(tail -15 "$WORK/cpack.log")"
    DEB=$(find "$WORK/deb" -maxdepth 1 -name '*.deb' | head -1)
    if [ -n "$DEB" ]; then
        dpkg-deb -c "$DEB" >"$WORK/contents.txt"
        for entry in ./usr/bin/vantrel-preview ./usr/share/applications/vantrel-preview.desktop \
            ./usr/include/vantrel/print/print_object.h /VantrelPreviewConfig.cmake ./usr/share/vantrel-preview/logo.bmp; do
            grep -Fq "$entry" "$WORK/contents.txt" || vt_fail "the package lacks $entry"
        done
        grep -Eq 'libvantrel-core\.(a|so)' "$WORK/contents.txt" || vt_fail "the package lacks the libraries"
        DEPENDS=$(dpkg-deb -f "$DEB" Depends)
        echo "$DEPENDS" | grep -q 'libqt6widgets6' || vt_fail "the package does not depend on Qt: $DEPENDS"
    else
        vt_fail "cpack made no .deb"
    fi
else
    echo "note: dpkg-shlibdeps is not installed; the Debian package was not made"
fi

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
