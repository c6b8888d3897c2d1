#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the project needs on Debian 12 (skipped when everything is already there). The tests
# check PDF files with PDFBox (its PDF/A-1b validator and text extraction), which needs a Java runtime
# and, on current Java, the activation and XML binding APIs; tagged files with the PDF/UA checker of
# the test scripts, which reads them with pikepdf; and the windows as a screen reader reads them, through
# AT-SPI (its bus, a session bus to find it on, and its Python binding).
set -euo pipefail
PKGS="build-essential cmake ninja-build pkg-config clang-format qt6-base-dev libdeflate-dev libharfbuzz-dev libzstd-dev libgtest-dev libbenchmark-dev fonts-liberation2 fonts-dejavu-core fonts-urw-base35
xvfb xdotool imagemagick cups cups-client printer-driver-cups-pdf poppler-utils qpdf valgrind clang libclang-rt-14-dev
qt6-l10n-tools qt6-translations-l10n doxygen
libpdfbox2-java default-jre-headless libactivation-java libjaxb-api-java python3-pikepdf
help2man locales man-db debhelper lintian appstream ccache
at-spi2-core dbus-x11 python3-pyatspi time"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    for i in 1 2 3 4 5; do $SUDO apt-get update && break || sleep 5; done
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends $missing
fi
