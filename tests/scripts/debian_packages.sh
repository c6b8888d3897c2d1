#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages as a Debian user gets them: dpkg-buildpackage builds them from a copy of the tree
# (debian/), lintian finds no error and no warning, apt-get installs them on this machine, the installed
# program prints a schedule with its logo and speaks Spanish, examples/ builds against the installed
# development package with find_package and with pkg-config, man renders the manual pages, and the
# packages are removed again, also when a check fails. Installing takes a lock, so that two test runs on
# one machine take turns; packages installed here before, not by this test, are left alone.
# Usage: bash debian_packages.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$(cd "$2" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
vt_need dpkg-buildpackage dh dpkg-parsechangelog dpkg-architecture apt-get flock pdftotext pdfimages
[ -f "$REPO/debian/control" ] || vt_skip "the tree has no debian/ folder"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || vt_skip "installing packages needs root or a sudo without password"
    SUDO="sudo -n"
fi
# The compiler cache is the user's, kept from one run to the next; vt_begin moves HOME and debhelper
# moves it again during the build, so the cache's folder is named outright.
if command -v ccache >/dev/null; then
    CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null)}
    [ -n "$CCACHE_DIR" ] && export CCACHE_DIR CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
vt_begin debian-packages
# apt reads the .deb files as its own unprivileged user.
chmod 755 "$VT_WORK"

PACKAGES=(libvantrel-preview0 libvantrel-preview-dev vantrel-preview vantrel-preview-doc)
MARKER=/var/tmp/vantrel-preview-debian-packages.installed
LOCK=${TMPDIR:-/tmp}/vantrel-preview-debian-packages.lock
INSTALLED_HERE=0
# The packages of the list that are installed (or left with their configuration files).
installed_packages() {
    local package
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -Eq ' (installed|config-files)$' && echo "$package"
    done
}
remove_packages() {
    [ "$INSTALLED_HERE" -eq 1 ] || return 0
    local left
    left=$(installed_packages)
    # apt-get refuses the whole request when it names a package it knows nowhere.
    if [ -n "$left" ]; then
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -o DPkg::Lock::Timeout=900 $left \
            >"$VT_WORK/purge.log" 2>&1 || vt_fail "the packages were not removed: $(tail -5 "$VT_WORK/purge.log")"
    fi
    left=$(installed_packages)
    if [ -z "$left" ]; then
        $SUDO rm -f "$MARKER"
    else
        vt_fail "still installed after the removal: $left"
    fi
    INSTALLED_HERE=0
}
trap 'remove_packages; vt_cleanup' EXIT

# The packages' version follows the project's.
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
DEB_VERSION=$(dpkg-parsechangelog -l "$REPO/debian/changelog" -S Version)
[ "${DEB_VERSION%-*}" = "$VERSION" ] ||
    vt_fail "debian/changelog's version $DEB_VERSION is not the project's $VERSION: add a changelog entry"

# A copy of the tree, for dpkg-buildpackage writes into the source folder and the packages beside it.
SRC=$VT_WORK/src/vantrel-preview
mkdir -p "$SRC"
if git -C "$REPO" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$REPO" && git ls-files -z -c -o --exclude-standard | xargs -0 cp --parents -t "$SRC") ||
        vt_fail "the tree could not be copied"
else
    tar -C "$REPO" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./obj-*' -cf - . |
        tar -C "$SRC" -xf - || vt_fail "the tree could not be copied"
fi
export CCACHE_BASEDIR=$VT_WORK CCACHE_NOHASHDIR=1
started=$(date +%s)
(cd "$SRC" && DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b) \
    >"$VT_WORK/build.log" 2>&1 || {
    vt_fail "dpkg-buildpackage failed: $(tail -30 "$VT_WORK/build.log")"
    exit 1
}
echo "note: the packages built in $(($(date +%s) - started)) s"
cd "$VT_WORK/src" || exit 1
ARCH=$(dpkg-architecture -qDEB_HOST_ARCH)
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
CHANGES=vantrel-preview_${DEB_VERSION}_$ARCH.changes
DEBS=()
for package in "${PACKAGES[@]}"; do
    deb=$(ls "$package"_"$DEB_VERSION"_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || vt_fail "no package $package was made"
    DEBS+=("$VT_WORK/src/$deb")
done
[ "${#DEBS[@]}" -eq "${#PACKAGES[@]}" ] || exit 1

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$CHANGES" >"$VT_WORK/lintian.txt" 2>&1 ||
        vt_fail "lintian reports errors or warnings: $(grep -v '^running with root' "$VT_WORK/lintian.txt")"
else
    echo "note: lintian is not installed; the packages were not checked with it"
fi

# The development package depends on the package of every pkg-config module its .pc file requires
# (pkg-config needs them all, the private ones too), and on pkg-config itself.
dpkg-deb -x "$VT_WORK/src/libvantrel-preview-dev_${DEB_VERSION}_$ARCH.deb" "$VT_WORK/dev"
PC=$VT_WORK/dev/usr/lib/$MULTIARCH/pkgconfig/vantrel-preview.pc
DEV_DEPENDS=$(dpkg-deb -f "$VT_WORK/src/libvantrel-preview-dev_${DEB_VERSION}_$ARCH.deb" Depends | tr -d ' ' | tr ',' '\n' |
    sed 's/(.*//')
if [ -f "$PC" ]; then
    for module in $(sed -n 's/^Requires\(\.private\)\?://p' "$PC"); do
        pcfile=$(pkg-config --variable=pcfiledir "$module" 2>/dev/null)/$module.pc
        owner=$(dpkg-query -S "$pcfile" 2>/dev/null | cut -d: -f1 | head -1)
        [ -n "$owner" ] || { vt_fail "no installed package holds the pkg-config module $module"; continue; }
        grep -qx "$owner" <<<"$DEV_DEPENDS" || vt_fail "libvantrel-preview-dev does not depend on $owner ($module)"
    done
    grep -qx pkg-config <<<"$DEV_DEPENDS" || vt_fail "libvantrel-preview-dev does not depend on pkg-config"
else
    vt_fail "libvantrel-preview-dev lacks usr/lib/$MULTIARCH/pkgconfig/vantrel-preview.pc"
fi

# The program's debug symbols are in its -dbgsym package, under the program's build ID.
dpkg-deb -x "$VT_WORK/src/vantrel-preview_${DEB_VERSION}_$ARCH.deb" "$VT_WORK/program"
PROGRAM_FILE=$VT_WORK/program/usr/bin/vantrel-preview
if readelf -S --wide "$PROGRAM_FILE" | grep -q '\.debug_info'; then
    vt_fail "the program is not stripped"
fi
BUILD_ID=$(readelf -n "$PROGRAM_FILE" | sed -n 's/^ *Build ID: //p')
DBGSYM=$(ls vantrel-preview-dbgsym_"$DEB_VERSION"_*.*deb 2>/dev/null | head -1)
if [ -z "$BUILD_ID" ] || [ -z "$DBGSYM" ]; then
    vt_fail "no build ID ($BUILD_ID) or no vantrel-preview-dbgsym package"
else
    dpkg-deb -c "$DBGSYM" >"$VT_WORK/dbgsym.txt"
    grep -q "usr/lib/debug/.build-id/${BUILD_ID:0:2}/${BUILD_ID:2}.debug" "$VT_WORK/dbgsym.txt" ||
        vt_fail "vantrel-preview-dbgsym lacks the debug symbols of build ID $BUILD_ID"
fi

# --- Installed on this machine, one test run at a time. ---
exec 9>>"$LOCK"
flock -w 1800 9 || {
    vt_fail "another run held $LOCK for half an hour"
    exit 1
}
FOUND=$(installed_packages | tr '\n' ' ')
if [ -n "$FOUND" ] && [ -e "$MARKER" ]; then
    # Left behind by a run that was killed: this test installed them, and removes them.
    INSTALLED_HERE=1
    remove_packages
    FOUND=""
fi
if [ -n "$FOUND" ]; then
    echo "note: installed before this test, left as they are: $FOUND; the installed packages were not tried"
    [ "$VT_FAILED" -eq 0 ] && echo "PASS"
    exit "$VT_FAILED"
fi

$SUDO touch "$MARKER"
INSTALLED_HERE=1
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 \
    "${DEBS[@]}" >"$VT_WORK/install.log" 2>&1 || {
    vt_fail "apt-get install failed: $(tail -20 "$VT_WORK/install.log")"
    exit 1
}

APP=/usr/bin/vantrel-preview
[ "$("$APP" --version 2>&1)" = "vantrel-preview $VERSION" ] || vt_fail "the installed --version: $("$APP" --version 2>&1)"

# The libraries in the multiarch folder under their SONAME, with their translations.
for library in core qtplatform preview; do
    file=/usr/lib/$MULTIARCH/libvantrel-$library.so.0
    [ -e "$file" ] || { vt_fail "$file is not installed"; continue; }
    objdump -p "$file" | grep -Eq "SONAME +libvantrel-$library\.so\.0$" || vt_fail "$file lacks its SONAME"
    [ "$(dpkg-query -S "$(readlink -f "$file")" 2>/dev/null | cut -d: -f1)" = libvantrel-preview0 ] ||
        vt_fail "$file is not in libvantrel-preview0"
done
dpkg-query -L libvantrel-preview0 | grep -q '/vantrel_es\.qm$' || vt_fail "libvantrel-preview0 lacks its Spanish translation"

# The installed program prints a schedule with the logo from /usr/share, and speaks Spanish.
mkdir -p "$VT_WORK/run" && cd "$VT_WORK/run" || exit 1
[ ! -e /usr/bin/logo.bmp ] || vt_fail "a logo lies beside the installed program"
LOAN=(--amount 10000 --interest 2 --period Mensual --term 12 --date 2023-01-31)
env -u DISPLAY LC_ALL=es_ES.UTF-8 "$APP" "${LOAN[@]}" --pdf schedule.pdf >out.txt 2>err.txt ||
    vt_fail "the installed program's --pdf failed: $(cat err.txt)"
pdftotext schedule.pdf schedule.txt 2>/dev/null || vt_fail "pdftotext cannot read the schedule"
for line in "Tabla de Amortización" "Importe del Prestamo: 10000" "Periodo: Mensual"; do
    grep -Fq "$line" schedule.txt || vt_fail "the schedule lacks \"$line\""
done
[ "$(pdfimages -list schedule.pdf 2>/dev/null | grep -c ' image ')" -ge 1 ] ||
    vt_fail "the schedule printed no logo (/usr/share/vantrel-preview/logo.bmp not found)"
LC_ALL=es_ES.UTF-8 "$APP" --help >help-es.txt 2>&1
LC_ALL=C "$APP" --help >help-c.txt 2>&1
grep -Fq "Opciones:" help-es.txt && grep -Fq "Muestra la versión." help-es.txt ||
    vt_fail "the installed program's --help is not Spanish under es_ES.UTF-8: $(head -5 help-es.txt)"
grep -Fq "Show the version." help-c.txt || vt_fail "the installed program's --help is not English under C"

# The manual pages, where man finds them.
[ "$(man -w vantrel-preview 2>/dev/null)" = /usr/share/man/man1/vantrel-preview.1.gz ] ||
    vt_fail "man does not find the page: $(man -w vantrel-preview 2>&1)"
for page in /usr/share/man/man1/vantrel-preview.1.gz /usr/share/man/es/man1/vantrel-preview.1.gz; do
    [ -f "$page" ] || { vt_fail "$page is not installed"; continue; }
    LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l "$page" >page.txt 2>page.err || vt_fail "man -l $page failed"
    [ ! -s page.err ] || vt_fail "man warns about $page: $(cat page.err)"
    grep -q -- '--pdf' page.txt || vt_fail "$page lacks --pdf"
done
grep -Fq "Muestra la versión." <(LC_ALL=C.UTF-8 MANWIDTH=100 man -E UTF-8 -l /usr/share/man/es/man1/vantrel-preview.1.gz 2>/dev/null) ||
    vt_fail "the Spanish manual page lacks the Spanish help"

# The menu entry, icon and AppStream description.
for file in /usr/share/applications/vantrel-preview.desktop /usr/share/icons/hicolor/scalable/apps/vantrel-preview.svg \
    /usr/share/doc/vantrel-preview-doc/html/index.html; do
    [ -f "$file" ] || vt_fail "$file is not installed"
done
METAINFO=$(ls /usr/share/metainfo/*vantrel* 2>/dev/null | head -1)
if [ -z "$METAINFO" ]; then
    vt_fail "no AppStream metainfo file is installed"
elif command -v appstreamcli >/dev/null; then
    appstreamcli validate "$METAINFO" >appstream.txt 2>&1 || vt_fail "appstreamcli validate: $(cat appstream.txt)"
fi

# examples/ against the installed development package: find_package, then pkg-config.
unset CMAKE_PREFIX_PATH PKG_CONFIG_PATH
cmake -S "$REPO/examples" -B "$VT_WORK/examples" -DCMAKE_BUILD_TYPE=Release >"$VT_WORK/configure.log" 2>&1 ||
    vt_fail "examples/ did not configure: $(tail -15 "$VT_WORK/configure.log")"
grep -q "^VantrelPreview_DIR:PATH=/usr/lib/$MULTIARCH/cmake/VantrelPreview$" "$VT_WORK/examples/CMakeCache.txt" ||
    vt_fail "find_package did not take the installed package: $(grep VantrelPreview_DIR "$VT_WORK/examples/CMakeCache.txt")"
cmake --build "$VT_WORK/examples" >"$VT_WORK/examples.log" 2>&1 ||
    vt_fail "examples/ did not build: $(tail -15 "$VT_WORK/examples.log")"
FLAGS=$(pkg-config --cflags --libs vantrel-preview 2>pkg.err) || vt_fail "pkg-config failed: $(cat pkg.err)"
grep -q -- '-fPIC' <<<"$FLAGS" && vt_fail "pkg-config hands a consumer -fPIC: $FLAGS"
# shellcheck disable=SC2086
c++ -std=c++20 "$REPO/examples/simple_report.cpp" -o simple_report_pc $FLAGS 2>cc.err ||
    vt_fail "simple_report.cpp did not build with pkg-config's flags: $(head -20 cc.err)"
for program in "$VT_WORK/examples/simple_report" "$VT_WORK/run/simple_report_pc"; do
    [ -x "$program" ] || continue
    rm -f report.pdf
    env -u DISPLAY QT_QPA_PLATFORM=offscreen "$program" report.pdf >/dev/null 2>err.txt ||
        vt_fail "$(basename "$program") failed: $(cat err.txt)"
    grep -Fq "Quarterly stock report" <(pdftotext report.pdf - 2>&1) || vt_fail "$(basename "$program")'s PDF lacks its title"
    # /lib is /usr/lib on a merged-/usr system.
    ldd "$program" | grep -Eq "=> (/usr)?/lib/$MULTIARCH/libvantrel-qtplatform\.so\.0 " ||
        vt_fail "$(basename "$program") does not run on the installed library"
done

cd "$VT_WORK" || exit 1
remove_packages
[ ! -e "$APP" ] || vt_fail "$APP is still there after the removal"

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
