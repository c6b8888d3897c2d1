#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line's outputs never lose data and never report a failure as success: a full disk or a
# file-size limit leaves the old file byte for byte and no temporary file, with the file and the reason
# told and exit code 1; devices, FIFOs and pipes are written in place; two names of one file are refused;
# pages of an earlier, longer run go; the sample PDF never follows a planted symlink.
# Usage: bash app_outputs.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
vt_begin outputs
W=$VT_WORK
LOAN=(--amount 10000 --interest 2 --period Mensual --term 30 --date 2023-01-31)
head -c 10000 /dev/urandom >"$W/old.bin"

# Runs the program in $1 (a folder) with the rest of the arguments; leaves rc, err.txt and out.txt in $W.
run_in() {
    local dir=$1
    shift
    (cd "$dir" && "$APP" "$@" >"$W/out.txt" 2>"$W/err.txt")
    echo $? >"$W/rc"
}

# A failed write: exit 1, the old file byte for byte, no file beside it, the file and reason named.
expect_kept() {
    local what=$1 dir=$2 name=$3 reason=$4
    local rc
    rc=$(cat "$W/rc")
    [ "$rc" -eq 1 ] || vt_fail "$what: exited $rc, not 1"
    cmp -s "$W/old.bin" "$dir/$name" || vt_fail "$what: the old $name was not kept byte for byte"
    grep -Fq -- "$name" "$W/err.txt" || vt_fail "$what: the message does not name $name: $(cat "$W/err.txt")"
    grep -Fq -- "$reason" "$W/err.txt" || vt_fail "$what: the message does not say \"$reason\": $(cat "$W/err.txt")"
    grep -Fq "Unknown error" "$W/err.txt" && vt_fail "$what: an unknown error was told"
    local left
    left=$(cd "$dir" && find . -name '.*' ! -name . -print)
    [ -z "$left" ] || vt_fail "$what: temporary files left: $left"
}

# The outputs of one run, each with the file its old content sits in.
CASES=(
    "--pdf|report.pdf|report.pdf"
    "--csv|rows.csv|rows.csv"
    "--png|pages|pages/page-1.png"
)

# --- A full disk: a small tmpfs in a mount namespace of our own. ---
if unshare -rm true 2>/dev/null; then
    for case in "${CASES[@]}"; do
        IFS='|' read -r option value name <<<"$case"
        mnt=$W/full
        mkdir -p "$mnt"
        # The tmpfs holds the old file, then a filler takes every block left.
        unshare -rm bash -c '
            mount -t tmpfs -o size=64k tmpfs "$1" || exit 99
            mkdir -p "$1/$(dirname "$3")" && cp "$2/old.bin" "$1/$3"
            dd if=/dev/zero of="$1/filler" bs=4096 2>/dev/null
            cd "$1" && "${@:4}" >"$2/out.txt" 2>"$2/err.txt"
            echo $? >"$2/rc"
            rm -f filler
            mkdir -p "$2/after" && cp -a . "$2/after/"
        ' _ "$mnt" "$W" "$name" "$APP" "${LOAN[@]}" "$option" "$value"
        expect_kept "$option on a full disk" "$W/after" "$name" "No space left on device"
        rm -rf "$W/after"
    done
else
    echo "NOTE: no mount namespace here; the full disk is shown by the file-size limit alone"
fi

# --- A file-size limit of 1 KB: every output is larger. ---
for case in "${CASES[@]}"; do
    IFS='|' read -r option value name <<<"$case"
    dir=$W/limit
    rm -rf "$dir" && mkdir -p "$dir/$(dirname "$name")" && cp "$W/old.bin" "$dir/$name"
    (ulimit -f 1 && run_in "$dir" "${LOAN[@]}" "$option" "$value")
    expect_kept "$option beyond the file-size limit" "$dir" "$name" "File too large"
done

# --- Several outputs: the CSV fits within 3 KB, the PDF does not; the run fails and keeps both. ---
dir=$W/together
mkdir -p "$dir" && cp "$W/old.bin" "$dir/rows.csv" && cp "$W/old.bin" "$dir/report.pdf"
(ulimit -f 3 && run_in "$dir" "${LOAN[@]}" --csv rows.csv --pdf report.pdf)
expect_kept "--pdf beyond the limit with --csv" "$dir" report.pdf "File too large"
cmp -s "$W/old.bin" "$dir/rows.csv" || vt_fail "the CSV of a failed run was put in place"

# --- Standard output and a pipe: written in place, exit 0. ---
dir=$W/pipe
mkdir -p "$dir"
(cd "$dir" && "$APP" "${LOAN[@]}" --pdf /dev/stdout 2>"$W/err.txt" | cat >piped.pdf)
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || vt_fail "--pdf /dev/stdout into a pipe exited $rc: $(cat "$W/err.txt")"
if command -v qpdf >/dev/null; then
    # qpdf reads only seekable files, so the bytes that came through the pipe are checked as a file.
    qpdf --check "$dir/piped.pdf" >"$W/qpdf.txt" 2>&1 || vt_fail "qpdf --check: $(cat "$W/qpdf.txt")"
else
    echo "NOTE: qpdf is not installed; the piped PDF is checked by pdftotext alone"
fi
if command -v pdftotext >/dev/null; then
    "$APP" "${LOAN[@]}" --pdf /dev/stdout 2>"$W/err.txt" | pdftotext - - >"$W/text.txt"
    rc=${PIPESTATUS[0]}
    [ "$rc" -eq 0 ] || vt_fail "--pdf /dev/stdout | pdftotext exited $rc: $(cat "$W/err.txt")"
    grep -Fq "Tabla de Amortización" "$W/text.txt" || vt_fail "the piped PDF does not read as the schedule"
fi
"$APP" "${LOAN[@]}" --csv /dev/stdout 2>"$W/err.txt" | cat >"$W/rows.txt"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] || vt_fail "--csv /dev/stdout exited $rc: $(cat "$W/err.txt")"
[ "$(wc -l <"$W/rows.txt")" -eq 31 ] || vt_fail "--csv /dev/stdout did not give a heading and 30 rows"

# --- A FIFO and a device node stay what they are. ---
mkfifo "$W/rows.fifo"
cat "$W/rows.fifo" >"$W/from-fifo.txt" &
reader=$!
vt_track "$reader"
run_in "$W" "${LOAN[@]}" --csv rows.fifo
vt_wait_exit "$reader" 10
[ "$(cat "$W/rc")" -eq 0 ] || vt_fail "--csv onto a FIFO exited $(cat "$W/rc"): $(cat "$W/err.txt")"
[ -p "$W/rows.fifo" ] || vt_fail "the FIFO was replaced"
[ "$(wc -l <"$W/from-fifo.txt")" -eq 31 ] || vt_fail "the FIFO's reader did not get the rows"
run_in "$W" "${LOAN[@]}" --csv /dev/null
[ "$(cat "$W/rc")" -eq 0 ] || vt_fail "--csv /dev/null exited $(cat "$W/rc"): $(cat "$W/err.txt")"
[ -c /dev/null ] || vt_fail "/dev/null is no longer a device"

# --- Two names of one file: refused with exit 2 before anything is written. ---
dir=$W/same
mkdir -p "$dir" && cp "$W/old.bin" "$dir/x.pdf"
ln -s x.pdf "$dir/symlink.csv"
ln "$dir/x.pdf" "$dir/hardlink.csv"
ln -s new.pdf "$dir/dangling.csv"
for pair in "x.pdf symlink.csv" "x.pdf hardlink.csv" "new.pdf dangling.csv"; do
    read -r pdf csv <<<"$pair"
    run_in "$dir" "${LOAN[@]}" --pdf "$pdf" --csv "$csv"
    [ "$(cat "$W/rc")" -eq 2 ] || vt_fail "--pdf $pdf --csv $csv exited $(cat "$W/rc"), not 2"
    grep -Fq "name the same file" "$W/err.txt" || vt_fail "--pdf $pdf --csv $csv: $(cat "$W/err.txt")"
    cmp -s "$W/old.bin" "$dir/x.pdf" || vt_fail "--pdf $pdf --csv $csv wrote into x.pdf"
    [ ! -e "$dir/new.pdf" ] || vt_fail "--pdf $pdf --csv $csv made new.pdf"
done

# --- Pages of an earlier, longer run: kept by a failed run, removed by a good one. ---
dir=$W/pages
mkdir -p "$dir/pages"
for n in 1 2 3 4 5; do cp "$W/old.bin" "$dir/pages/page-$n.png"; done
(ulimit -f 1 && run_in "$dir" --report auto-paging --png pages)
[ "$(cat "$W/rc")" -eq 1 ] || vt_fail "a failed --png run exited $(cat "$W/rc")"
for n in 1 2 3 4 5; do
    cmp -s "$W/old.bin" "$dir/pages/page-$n.png" || vt_fail "a failed --png run changed page-$n.png"
done
run_in "$dir" --report auto-paging --png pages
[ "$(cat "$W/rc")" -eq 0 ] || vt_fail "--png of three pages exited $(cat "$W/rc"): $(cat "$W/err.txt")"
[ "$(cd "$dir/pages" && echo *)" = "page-1.png page-2.png page-3.png" ] ||
    vt_fail "the folder does not hold this run's three pages alone: $(cd "$dir/pages" && echo *)"
cmp -s "$W/old.bin" "$dir/pages/page-1.png" && vt_fail "page-1.png was not replaced"
(ulimit -f 1 && run_in "$dir" --report auto-paging --png fresh)
[ ! -e "$dir/fresh" ] || vt_fail "a failed run left the page folder it made"

# --- The sample PDF with no display and a current folder that cannot be written. ---
# A removed current folder cannot be written, whoever runs the test (root writes anywhere else).
tmp=$W/tmp
mkdir -p "$tmp" "$W/gone"
cp "$W/old.bin" "$W/victim"
ln -s "$W/victim" "$tmp/vantrel-preview-sample.pdf"
for runtime in private none; do
    (
        cd "$W/gone" && rmdir "$W/gone"
        if [ "$runtime" = none ]; then unset XDG_RUNTIME_DIR; fi
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR="$tmp" "$APP" >"$W/out.txt" 2>"$W/err.txt"
        echo $? >"$W/rc"
    )
    mkdir -p "$W/gone"
    [ "$(cat "$W/rc")" -eq 0 ] || vt_fail "the sample ($runtime runtime folder) exited $(cat "$W/rc"): $(cat "$W/err.txt")"
    cmp -s "$W/old.bin" "$W/victim" || vt_fail "the sample followed the symlink planted in the temporary folder"
    where=$(sed -n 's/^.*wrote a sample schedule to //p' "$W/out.txt")
    [ -s "$where" ] && [ ! -L "$where" ] || vt_fail "the sample's file \"$where\" is not a file of its own"
    case $runtime in
    private) [ "$(dirname "$where")" = "$XDG_RUNTIME_DIR" ] || vt_fail "the sample is not in the runtime folder: $where" ;;
    none) [ "$(dirname "$where")" = "$tmp" ] || vt_fail "the sample is not in TMPDIR: $where" ;;
    esac
    rm -f "$where"
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
