#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real printing: a three-page report printed through the print object (preview off) on a CUPS queue
# that writes PDF files, then with no printer installed, when it goes into a PDF file; and the CUPS
# daemon stopping under a job, queued or still being drawn.
# Usage: bash cups_print.sh <path-to-vantrel-preview> <build-dir>
# The CUPS daemon is a private one (own configuration, socket and spool under a temporary folder), so
# neither a system daemon nor a second run of this script gets in the way; it is stopped by its PID.
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$2
TOOL=$BUILD/print_report

[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need pdftotext pdfinfo
vt_begin cups
export QT_QPA_PLATFORM=offscreen

# --- With no printer installed the job goes into a PDF file, and the run says which. ---
# A server address where no daemon listens: no queue exists, whatever else runs on this machine.
mkdir -p "$VT_WORK/nopr"
(cd "$VT_WORK/nopr" && CUPS_SERVER=$VT_WORK/absent.sock "$TOOL" --title "No printer test" >out.txt 2>err.txt)
rc=$?
[ "$rc" -eq 0 ] || vt_fail "printing without a printer exited $rc: $(cat "$VT_WORK/nopr/err.txt")"
PDF=$(sed -n 's/^printed on: //p' "$VT_WORK/nopr/out.txt")
case "$PDF" in
"$VT_WORK"/*.pdf) ;;
*) vt_fail "the run did not say which PDF file it wrote: $(cat "$VT_WORK/nopr/out.txt")" ;;
esac
if [ -s "$PDF" ]; then
    pdfinfo "$PDF" | grep -Eq '^Pages:[[:space:]]+3$' || vt_fail "the PDF file does not hold three pages"
    pdfinfo "$PDF" | grep -Eq '^Title:[[:space:]]+No printer test$' || vt_fail "the PDF file does not carry the title"
    pdftotext "$PDF" - | grep -Fq "Page 2 of 3" || vt_fail "the PDF file does not show \"Page 2 of 3\""
else
    vt_fail "no PDF file at \"$PDF\""
fi

# --- A CUPS queue that writes PDF files. ---
for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat /usr/lib/cups/backend/cups-pdf; do
    if [ ! -x "$tool" ]; then
        echo "SKIP: $tool is not installed, so the CUPS queue is not tried"
        exit "$VT_FAILED"
    fi
done
vt_start_cupsd

mkdir -p "$VT_WORK/pr"
(cd "$VT_WORK/pr" && "$TOOL" --title "CUPS queue test" >out.txt 2>err.txt)
rc=$?
[ "$rc" -eq 0 ] || vt_fail "printing on the queue exited $rc: $(cat "$VT_WORK/pr/err.txt")"
grep -qx "printed on: $VT_QUEUE" "$VT_WORK/pr/out.txt" ||
    vt_fail "the job did not go to the default queue: $(cat "$VT_WORK/pr/out.txt")"
[ -z "$(ls -A "$VT_WORK/pr" | grep -v -e out.txt -e err.txt)" ] || vt_fail "a file was written instead of printing"

# The queue writes its file once the job is done; an empty queue and a non-empty file mean done.
if OUT=$(vt_wait_queue_pdf 30); then
    pdfinfo "$OUT" | grep -Eq '^Pages:[[:space:]]+3$' || vt_fail "the queue's file does not hold three pages"
    pdftotext "$OUT" - | grep -Fq "Page 2 of 3" || vt_fail "the queue's file does not show \"Page 2 of 3\""
    pdftotext "$OUT" - | grep -Fq "Body line 1 of sheet 3" || vt_fail "the queue's file lacks the third page's body"
else
    vt_fail "the queue wrote no PDF file: $(tail -5 "$VT_WORK/log/error_log" 2>/dev/null)"
fi
PRINTED=$(find "$VT_CUPS_OUT" -name '*.pdf')

# --- The daemon stops while a job waits in the queue: the program has handed the job over and ends
# as usual; the job is kept in the spool and printed once the daemon is back. ---
if command -v cupsdisable >/dev/null && command -v cupsenable >/dev/null; then
    # A stopped queue still takes jobs and holds them.
    cupsdisable "$VT_QUEUE"
    mkdir -p "$VT_WORK/queued"
    (cd "$VT_WORK/queued" && "$TOOL" --title "Queued job" >out.txt 2>err.txt)
    rc=$?
    [ "$rc" -eq 0 ] || vt_fail "printing on a stopped queue exited $rc: $(cat "$VT_WORK/queued/err.txt")"
    [ -n "$(lpstat -o "$VT_QUEUE" 2>/dev/null)" ] || vt_fail "the job is not waiting in the queue"
    vt_stop_cupsd
    vt_run_cupsd || exit 1
    [ -n "$(lpstat -o "$VT_QUEUE" 2>/dev/null)" ] || vt_fail "the queued job was lost when the daemon stopped"
    cupsenable "$VT_QUEUE"
    if OUT=$(vt_wait_queue_pdf 30 "$PRINTED"); then
        pdftotext "$OUT" - | grep -Fq "Body line 1 of sheet 3" || vt_fail "the queued job's file lacks its third page"
    else
        vt_fail "the queued job was not printed once the daemon was back"
    fi
    PRINTED=$(find "$VT_CUPS_OUT" -name '*.pdf')
else
    echo "note: cupsdisable/cupsenable are not installed, so a queued job is not tried"
fi

# --- The daemon stops while the job is still being drawn: the program cannot hand it over, so it
# says so and fails instead of claiming a job that no queue has. ---
mkdir -p "$VT_WORK/held"
"$TOOL" --title "Held job" --hold "$VT_WORK/held/go" >"$VT_WORK/held/out.txt" 2>"$VT_WORK/held/err.txt" &
HELD=$!
vt_track "$HELD"
for _ in $(seq 300); do
    grep -qx holding "$VT_WORK/held/out.txt" && break
    vt_running "$HELD" || break
    sleep 0.1
done
if grep -qx holding "$VT_WORK/held/out.txt"; then
    vt_stop_cupsd
    touch "$VT_WORK/held/go"
    vt_wait_exit "$HELD" 60
    rc=$?
    [ "$rc" -eq 1 ] || vt_fail "a job the daemon never got ended with exit code $rc, not 1"
    [ -s "$VT_WORK/held/err.txt" ] || vt_fail "a job the daemon never got was not reported"
else
    vt_fail "the held job did not reach its last page: $(cat "$VT_WORK/held/err.txt")"
fi

[ "$VT_FAILED" -eq 0 ] && echo "PASS: printed on a CUPS queue and into a PDF file with no printer; a stopped daemon lost no job unreported"
exit "$VT_FAILED"
