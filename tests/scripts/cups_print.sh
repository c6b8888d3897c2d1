#!/usr/bin/env bash
# Real printing: a three-page report printed through the print object (preview off) on a CUPS queue
# that writes PDF files, then with no printer installed, when it goes into a PDF file.
# Usage: bash cups_print.sh <path-to-vantrel-preview> <build-dir>
# The CUPS daemon is a private one (own configuration, socket and spool under a temporary folder), so
# neither a system daemon nor a second run of this script gets in the way; it is stopped by its PID.
set -u

BUILD=$2
TOOL=$BUILD/print_report
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}

[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
for tool in pdftotext pdfinfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd

WORK=$(mktemp -d /tmp/vantrel-cups.XXXXXX)
# The backend reads its settings from /etc/cups/cups-pdf-<instance>.conf, named after the device URI.
INSTANCE=vantrel$$
INSTANCE_CONF=/etc/cups/cups-pdf-$INSTANCE.conf
CUPSD_PID=
cleanup() {
    [ -n "$CUPSD_PID" ] && kill "$CUPSD_PID" 2>/dev/null && wait "$CUPSD_PID" 2>/dev/null
    rm -f "$INSTANCE_CONF"
    rm -rf "$WORK"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
export LC_ALL=C
# Per-user CUPS settings (a default printer in ~/.cups) and the documents folder stay inside WORK.
export HOME=$WORK/home
mkdir -p "$HOME"
# The daemon's helpers run as the lp user and read the spool below WORK.
chmod 755 "$WORK"

# --- With no printer installed the job goes into a PDF file, and the run says which. ---
# A server address where no daemon listens: no queue exists, whatever else runs on this machine.
mkdir -p "$WORK/nopr"
(cd "$WORK/nopr" && CUPS_SERVER=$WORK/absent.sock "$TOOL" --title "No printer test" >out.txt 2>err.txt)
rc=$?
[ "$rc" -eq 0 ] || fail "printing without a printer exited $rc: $(cat "$WORK/nopr/err.txt")"
PDF=$(sed -n 's/^printed on: //p' "$WORK/nopr/out.txt")
case "$PDF" in
"$WORK"/*.pdf) ;;
*) fail "the run did not say which PDF file it wrote: $(cat "$WORK/nopr/out.txt")" ;;
esac
if [ -s "$PDF" ]; then
    pdfinfo "$PDF" | grep -Eq '^Pages:[[:space:]]+3$' || fail "the PDF file does not hold three pages"
    pdfinfo "$PDF" | grep -Eq '^Title:[[:space:]]+No printer test$' || fail "the PDF file does not carry the title"
    pdftotext "$PDF" - | grep -Fq "Page 2 of 3" || fail "the PDF file does not show \"Page 2 of 3\""
else
    fail "no PDF file at \"$PDF\""
fi

# --- A CUPS queue that writes PDF files. ---
for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat /usr/lib/cups/backend/cups-pdf; do
    if [ ! -x "$tool" ]; then
        echo "SKIP: $tool is not installed, so the CUPS queue is not tried"
        exit "$FAILED"
    fi
done
CONF=$WORK/cups
mkdir -p "$CONF/ppd" "$CONF/ssl" "$WORK/spool/tmp" "$WORK/cache" "$WORK/state" "$WORK/log" "$WORK/out"
chmod 777 "$WORK/out"
cat >"$CONF/cups-files.conf" <<EOF
ServerRoot $CONF
RequestRoot $WORK/spool
TempDir $WORK/spool/tmp
CacheDir $WORK/cache
StateDir $WORK/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $WORK/log/access_log
ErrorLog $WORK/log/error_log
PageLog $WORK/log/page_log
SystemGroup root lpadmin
PeerCred on
EOF
cat >"$CONF/cupsd.conf" <<EOF
Listen $WORK/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
cat >"$INSTANCE_CONF" <<EOF
Out $WORK/out
AnonDirName $WORK/out
Grp lpadmin
Log $WORK/log
EOF
export CUPS_SERVER=$WORK/cups.sock

# Another daemon answering at this address would print into the wrong place.
if lpstat -r 2>/dev/null | grep -q 'is running'; then
    echo "FAIL: a CUPS scheduler already answers at $CUPS_SERVER"
    exit 1
fi
/usr/sbin/cupsd -f -c "$CONF/cupsd.conf" -s "$CONF/cups-files.conf" </dev/null >"$WORK/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    kill -0 "$CUPSD_PID" 2>/dev/null || break
    sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    echo "FAIL: the CUPS daemon did not start: $(cat "$WORK/log/cupsd.out" "$WORK/log/error_log" 2>/dev/null)"
    exit 1
fi

QUEUE=VantrelPDF
# pdftocairo keeps the text of the queue's PDF files extractable.
lpadmin -p "$QUEUE" -E -v "cups-pdf:/$INSTANCE" -m "$PPD" -o pdftops-renderer-default=pdftocairo \
    2>>"$WORK/log/lpadmin.err" ||
    { echo "FAIL: the queue could not be set up: $(cat "$WORK/log/lpadmin.err" "$WORK/log/error_log" 2>/dev/null)"; exit 1; }
lpadmin -d "$QUEUE" || { echo "FAIL: the queue could not be made the default"; exit 1; }

mkdir -p "$WORK/pr"
(cd "$WORK/pr" && "$TOOL" --title "CUPS queue test" >out.txt 2>err.txt)
rc=$?
[ "$rc" -eq 0 ] || fail "printing on the queue exited $rc: $(cat "$WORK/pr/err.txt")"
grep -qx "printed on: $QUEUE" "$WORK/pr/out.txt" || fail "the job did not go to the default queue: $(cat "$WORK/pr/out.txt")"
[ -z "$(ls -A "$WORK/pr" | grep -v -e out.txt -e err.txt)" ] || fail "a file was written instead of printing"

# The queue writes its file once the job is done; an empty queue and a non-empty file mean done.
OUT=
for _ in $(seq 300); do
    if [ -z "$(lpstat -o "$QUEUE" 2>/dev/null)" ]; then
        OUT=$(find "$WORK/out" -name '*.pdf' -size +0 | head -1)
        [ -n "$OUT" ] && break
    fi
    sleep 0.1
done
if [ -n "$OUT" ]; then
    pdfinfo "$OUT" | grep -Eq '^Pages:[[:space:]]+3$' || fail "the queue's file does not hold three pages"
    pdftotext "$OUT" - | grep -Fq "Page 2 of 3" || fail "the queue's file does not show \"Page 2 of 3\""
    pdftotext "$OUT" - | grep -Fq "Body line 1 of sheet 3" || fail "the queue's file lacks the third page's body"
else
    fail "the queue wrote no PDF file: $(tail -5 "$WORK/log/error_log" 2>/dev/null)"
fi

[ "$FAILED" -eq 0 ] && echo "PASS: printed on a CUPS queue and into a PDF file with no printer"
exit "$FAILED"
