#!/usr/bin/env bash
# Every text the sources mark for translation has its Spanish translation: lupdate, run on copies of the
# .ts files, must leave no entry unfinished or empty. Each translation keeps its source's placeholders
# (%1, %2, ...) and its one keyboard accelerator (&), so no argument is lost and every key still works.
# Usage: bash translations_complete.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
LUPDATE=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
vt_need "$LUPDATE" python3
vt_begin translations
cp "$ROOT"/translations/*.ts "$VT_WORK/"
bash "$ROOT/scripts/update-translations.sh" "$VT_WORK" >"$VT_WORK/lupdate.log" 2>&1 ||
    vt_fail "lupdate failed: $(cat "$VT_WORK/lupdate.log")"

python3 - "$VT_WORK"/*.ts <<'PY' || VT_FAILED=1
import re, sys
import xml.etree.ElementTree as ET

failed = False
for path in sys.argv[1:]:
    name = path.rsplit("/", 1)[-1]
    root = ET.parse(path).getroot()
    messages = list(root.iter("message"))
    if not messages:
        print(f"FAIL: {name} holds no text")
        failed = True
    for message in messages:
        source = message.findtext("source") or ""
        translation = message.find("translation")
        text = translation.text or "" if translation is not None else ""
        kind = translation.get("type", "") if translation is not None else "missing"
        if kind in ("unfinished", "missing") or not text:
            print(f"FAIL: {name}: no Spanish for {source!r}")
            failed = True
            continue
        if sorted(re.findall(r"%\d", source)) != sorted(re.findall(r"%\d", text)):
            print(f"FAIL: {name}: the placeholders of {source!r} differ in {text!r}")
            failed = True
        if source.replace("&&", "").count("&") != text.replace("&&", "").count("&"):
            print(f"FAIL: {name}: the accelerator of {source!r} is lost in {text!r}")
            failed = True
sys.exit(1 if failed else 0)
PY

[ "$VT_FAILED" -eq 0 ] && echo "PASS: every translatable text has its Spanish translation"
exit "$VT_FAILED"
