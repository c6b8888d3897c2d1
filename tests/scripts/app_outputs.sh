#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line's outputs never lose data and never report a failure as success: a full disk or a
# file-size limit leaves the old file byte for byte and no temporary file, with the file and the reason
# told and exit code 1; devices, FIFOs and pipes are written in place; standard output and other open
# descriptors as they are open (appending where they append, "-" is standard output), and a reader that
# stops early ends the run quietly; two names of one file are refused; names are bytes (not UTF-8, or
# of the longest length); a symlink loop is refused; temporary files go when the run is ended by a
# signal, and a later run removes those of a killed one; pages of an earlier, longer run go, and page
# folders a failed run made; the sample PDF never follows a planted symlink, and when no folder takes it
# the message says which were tried. The CSV is data: ISO 8601 dates and a full stop in every locale.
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

# --- Standard output and open descriptors: written as they are open, never reopened or truncated. ---
dir=$W/descriptors
mkdir -p "$dir"
for option in --csv --pdf; do
    for target in /dev/stdout - /dev/fd/1 /proc/self/fd/1; do
        echo "earlier line" >"$dir/log"
        "$APP" "${LOAN[@]}" "$option" "$target" >>"$dir/log" 2>"$W/err.txt"
        rc=$?
        [ "$rc" -eq 0 ] || vt_fail "$option $target >> log exited $rc: $(cat "$W/err.txt")"
        [ "$(head -1 "$dir/log")" = "earlier line" ] || vt_fail "$option $target >> log lost the line already in log"
    done
    for target in /dev/stdout -; do
        { echo HEAD; "$APP" "${LOAN[@]}" "$option" "$target" 2>"$W/err.txt"; echo FOOT; } >"$dir/f"
        [ "$(head -1 "$dir/f")" = HEAD ] || vt_fail "$option $target between two echoes lost HEAD: $(head -c 40 "$dir/f")"
        [ "$(tail -c 5 "$dir/f")" = "FOOT" ] || vt_fail "$option $target between two echoes: FOOT is not at the end"
    done
    # Another descriptor the shell opened, appending.
    echo "earlier line" >"$dir/three"
    "$APP" "${LOAN[@]}" "$option" /dev/fd/3 3>>"$dir/three" 2>"$W/err.txt"
    rc=$?
    [ "$rc" -eq 0 ] || vt_fail "$option /dev/fd/3 exited $rc: $(cat "$W/err.txt")"
    [ "$(head -1 "$dir/three")" = "earlier line" ] || vt_fail "$option /dev/fd/3 3>> lost the line already there"
done
# The CSV appended after the line, whole: a heading and 30 rows.
"$APP" "${LOAN[@]}" --csv - >"$dir/rows" 2>"$W/err.txt"
[ "$(wc -l <"$dir/rows")" -eq 31 ] || vt_fail "--csv - did not give a heading and 30 rows"
# The PDF appended after the line reads as the schedule once the line is taken off.
if command -v pdftotext >/dev/null; then
    echo "earlier line" >"$dir/log"
    "$APP" "${LOAN[@]}" --pdf - >>"$dir/log" 2>"$W/err.txt"
    tail -c +14 "$dir/log" >"$dir/appended.pdf"
    pdftotext "$dir/appended.pdf" - 2>/dev/null | grep -Fq "Tabla de Amortización" ||
        vt_fail "the PDF appended to standard output does not read as the schedule"
fi
[ ! -e "$dir/-" ] || vt_fail "\"-\" made a file named -"
[ -z "$(find "$dir" "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.*vantrel-*' 2>/dev/null)" ] ||
    vt_fail "temporary files were left: $(find "$dir" "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.*vantrel-*')"

# --- A reader that stops early: the run ends quietly, exit code 1. ---
for option in --dump "--csv -" "--pdf -"; do
    # shellcheck disable=SC2086
    "$APP" "${LOAN[@]}" $option 2>"$W/err.txt" | true
    rc=${PIPESTATUS[0]}
    [ "$rc" -eq 1 ] || vt_fail "$option | true exited $rc, not 1"
    [ ! -s "$W/err.txt" ] || vt_fail "$option | true said: $(cat "$W/err.txt")"
done

# --- Names are bytes: not UTF-8, or as long as a name may be. ---
dir=$W/names
mkdir -p "$dir"
eacute=$(printf 'é%.0s' $(seq 127))    # 254 bytes
han=$(printf '表%.0s' $(seq 84))x        # 253 bytes
for name in $'r\xff.csv' "$eacute" "$han"; do
    for option in --csv --pdf; do
        rm -rf "${dir:?}"/* "$dir"/.[!.]* 2>/dev/null
        run_in "$dir" "${LOAN[@]}" "$option" "$name"
        [ "$(cat "$W/rc")" -eq 0 ] ||
            vt_fail "$option, a name of ${#name} characters, exited $(cat "$W/rc"): $(cat "$W/err.txt")"
        [ -s "$dir/$name" ] || vt_fail "$option did not write under the name given: $(ls "$dir" | od -c | head -3)"
        [ "$(find "$dir" -mindepth 1 | wc -l)" -eq 1 ] || vt_fail "$option made files of other names: $(ls -A "$dir")"
    done
done
rm -rf "${dir:?}"/*
# Two names that differ in a byte past UTF-8 are two files.
run_in "$dir" "${LOAN[@]}" --pdf $'a\xfe' --csv $'a\xff'
[ "$(cat "$W/rc")" -eq 0 ] || vt_fail "--pdf a\\xfe --csv a\\xff exited $(cat "$W/rc"): $(cat "$W/err.txt")"
[ -s "$dir/"$'a\xfe' ] && [ -s "$dir/"$'a\xff' ] || vt_fail "--pdf a\\xfe --csv a\\xff did not write both"

# --- A symlink loop is refused, and stays a symlink. ---
dir=$W/loop
mkdir -p "$dir" && ln -s l2 "$dir/l1" && ln -s l1 "$dir/l2"
run_in "$dir" "${LOAN[@]}" --csv l1
[ "$(cat "$W/rc")" -eq 1 ] || vt_fail "--csv onto a symlink loop exited $(cat "$W/rc")"
grep -Fq "Too many levels of symbolic links" "$W/err.txt" || vt_fail "the loop was not told: $(cat "$W/err.txt")"
[ -L "$dir/l1" ] && [ -L "$dir/l2" ] || vt_fail "the symlink loop was replaced"

# --- A failed --png removes every page folder it made. ---
dir=$W/made
mkdir -p "$dir"
(ulimit -f 1 && run_in "$dir" --report auto-paging --png x/a/b)
[ "$(cat "$W/rc")" -eq 1 ] || vt_fail "a failed --png x/a/b exited $(cat "$W/rc")"
[ ! -e "$dir/x" ] || vt_fail "a failed --png x/a/b left folders: $(find "$dir/x")"

# --- Ended by a signal: the temporary files go. Killed outright: the next run removes them. ---
# Each run blocks on a FIFO nobody reads, its PDF and page images made beside their targets. A wrapper
# gives SIGINT its default action back: a shell starts background commands with it ignored.
run_blocked() {
    local dir=$1
    mkdir -p "$dir" && rm -f "$dir/rows.fifo" && mkfifo "$dir/rows.fifo"
    (cd "$dir" && exec python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$APP" "${LOAN[@]}" --pdf out.pdf --png pages --csv rows.fifo \
        >/dev/null 2>"$W/err.txt") &
    BLOCKED=$!
    vt_track "$BLOCKED"
    local tenths=600
    # Waiting for a reader: the kernel function it waits in is named so.
    until grep -Eqx 'wait_for_partner|fifo_open' "/proc/$BLOCKED/wchan" 2>/dev/null || [ "$tenths" -le 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    [ "$tenths" -gt 0 ] || vt_fail "the run did not reach its CSV: $(cat "$W/err.txt")"
}
# The hidden files in a run's folders: its temporary files, whatever they are named.
temporaries() {
    find "$1" -mindepth 1 -name '.*' | sort
}
if command -v python3 >/dev/null; then
    for signal in TERM HUP INT; do
        dir=$W/signal-$signal
        run_blocked "$dir"
        [ -n "$(temporaries "$dir")" ] || vt_fail "SIG$signal: no temporary file to remove; the test proves nothing"
        kill -s "$signal" "$BLOCKED"
        vt_wait_exit "$BLOCKED" 20
        rc=$?
        [ "$rc" -eq $((128 + $(kill -l "$signal"))) ] || vt_fail "SIG$signal: the run exited $rc, not by its signal"
        [ -z "$(temporaries "$dir")" ] || vt_fail "SIG$signal left temporary files: $(temporaries "$dir")"
    done
    dir=$W/killed
    run_blocked "$dir"
    kill -s KILL "$BLOCKED"
    vt_wait_exit "$BLOCKED" 20
    left=$(temporaries "$dir")
    [ "$(wc -l <<<"$left")" -ge 2 ] || vt_fail "SIGKILL left no temporary files; the test proves nothing"
    run_in "$dir" "${LOAN[@]}" --pdf out.pdf --png pages
    [ "$(cat "$W/rc")" -eq 0 ] || vt_fail "the run after a killed one exited $(cat "$W/rc"): $(cat "$W/err.txt")"
    [ -z "$(temporaries "$dir")" ] || vt_fail "the next run did not remove the killed one's temporary files: $(temporaries "$dir")"
else
    echo "NOTE: python3 is not installed; the runs ended by a signal are not tried"
fi

# --- The CSV is data: the same bytes in every locale, the heading kept. ---
expected=$'Fecha,Cuota,Capital,Interes,Saldo\r\n9999-10-31,5150.4951171875,4950.4951171875,200,5049.5048828125\r\n+10000-10-31,5150.4951171875,5049.5048828125,100.990097045898,0\r'
for locale in es_ES.UTF-8 en_US.UTF-8 de_DE.UTF-8 C; do
    got=$(LC_ALL=$locale LANG=$locale "$APP" --amount 10000 --interest 2 --period Anual --term 2 --date 9998-10-31 \
        --csv /dev/stdout 2>"$W/err.txt")
    [ "$got" = "$expected" ] || vt_fail "the CSV under $locale is not ISO dates and full stops: $(printf '%s' "$got" | tr '\r\n' '  ')"
done

# --- No folder takes the sample: the message names each folder tried; Qt makes no folder in /. ---
if unshare -rm true 2>/dev/null; then
    rootRuntime=absent
    [ -e /runtime-root ] && rootRuntime=there
    mkdir -p "$W/gone"
    # The work folder is under /tmp, which the read-only mount hides: the results go through descriptors.
    unshare -rm bash -c '
        cd "$1" && rmdir "$1" || exit 99
        mount -t tmpfs -o ro tmpfs /tmp || exit 99
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR TMPDIR=/nowhere "$2" 2>&3
        echo $? >&4
    ' _ "$W/gone" "$APP" 3>"$W/err.txt" 4>"$W/rc"
    [ "$(cat "$W/rc")" -eq 1 ] || vt_fail "the sample with no folder exited $(cat "$W/rc"): $(cat "$W/err.txt")"
    grep -q "no folder takes the sample schedule: neither the current one nor /tmp$" "$W/err.txt" ||
        vt_fail "the message does not name the folder tried: $(cat "$W/err.txt")"
    grep -q "'/runtime-" "$W/err.txt" && vt_fail "Qt took / for its temporary folder: $(cat "$W/err.txt")"
    if [ "$rootRuntime" = absent ] && [ -e /runtime-root ]; then
        vt_fail "Qt made /runtime-root"
        rmdir /runtime-root
    fi
else
    echo "NOTE: no mount namespace here; the sample with no folder is not tried"
fi

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
