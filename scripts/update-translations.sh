#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Brings the translations up to date with the sources (Qt Linguist's lupdate, Debian qt6-l10n-tools):
# new texts appear unfinished, texts gone from the sources are dropped. Then translate the unfinished
# entries (Qt Linguist, or by hand) and commit the .ts files.
# Usage: scripts/update-translations.sh [FOLDER]   (FOLDER: where the .ts files are; translations/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DIR=${1:-$ROOT/translations}
LUPDATE=$(command -v lupdate || true)
[ -n "$LUPDATE" ] || LUPDATE=/usr/lib/qt6/bin/lupdate
[ -x "$LUPDATE" ] || { echo "lupdate is not installed (Debian qt6-l10n-tools)" >&2; exit 1; }
cd "$ROOT"
# Code includes the public headers as <vantrel/...>, from include/: lupdate reads them there, so it
# sees the classes whose texts it collects.
for ts in "$DIR"/vantrel_*.ts; do
    # The library: the page store, the print object, the platforms and the windows.
    "$LUPDATE" -silent -no-obsolete -locations relative -I src -I include src/pages src/print src/platform src/preview -ts "$ts"
done
for ts in "$DIR"/vantrel-preview_*.ts; do
    "$LUPDATE" -silent -no-obsolete -locations relative -I src -I include src/app -ts "$ts"
done
