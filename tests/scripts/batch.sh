#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Batch mode run as a user runs it: a list with good and bad rows gives one PDF (and CSV) per good loan,
# each bad row told with its line, a summary and exit 1; each PDF is the one the single-loan command
# prints for the same loan; --resume skips complete files and redoes a cut one; the files are the same
# with one worker or three; the union of three shards is the whole run; a batch ended by SIGTERM leaves
# only complete files and no temporary one. Pages are compared without the file's identifier and dates.
# Usage: bash batch.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
vt_need qpdf pdftotext
vt_begin batch
W=$VT_WORK
cd "$W" || exit 1

# The pages of a PDF as text to compare: uncompressed, without what differs from file to file.
pages_of() {
    qpdf --qdf --object-streams=disable "$1" - 2>/dev/null |
        grep -avE '^ */(ID|CreationDate|ModDate) |xmp:(Create|Modify|MetadataDate)|xmpMM:' ||
        echo "qpdf cannot read $1"
}

# Every PDF and CSV of folder $1 equals the one of the same name in $2, and both hold the same names.
same_folders() {
    local what=$1 a=$2 b=$3 f
    if [ "$(cd "$a" && ls | sort)" != "$(cd "$b" && ls | sort)" ]; then
        vt_fail "$what: the files differ: $(diff <(cd "$a" && ls | sort) <(cd "$b" && ls | sort) | head -5)"
        return
    fi
    for f in "$a"/*; do
        case $f in
        *.pdf) cmp -s <(pages_of "$f") <(pages_of "$b/${f##*/}") || vt_fail "$what: ${f##*/} differs" ;;
        *) cmp -s "$f" "$b/${f##*/}" || vt_fail "$what: ${f##*/} differs" ;;
        esac
    done
}

# Good rows, and bad ones the options would refuse, on known lines.
cat >loans.csv <<'EOF'
id,date,amount,interest,period,term,note
loan-1,2023-01-31,10000,2,Mensual,12,first
"Pérez, Ana",2024-02-29,5000,1,semanal,20,"a quoted, comma"
bad-date,2023-02-30,1000,2,Mensual,12,
bad-amount,2023-01-31,10.5,2,Mensual,12,
loan-1,2023-01-31,999,2,Mensual,3,duplicate id
../escape,2023-01-31,700,3,Anual,5,a path in the id
short,2023-01-31,100,2,Mensual
loan-4,2023-03-15,250000,1,Quincenal,30,
EOF

"$APP" --batch loans.csv --out out --csv-too --jobs 2 >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 1 ] || vt_fail "a list with bad rows exited $rc, not 1: $(cat err.txt)"
expected='Pérez, Ana.csv
Pérez, Ana.pdf
___escape.csv
___escape.pdf
loan-1.csv
loan-1.pdf
loan-4.csv
loan-4.pdf'
[ "$(cd out && LC_ALL=C ls -A | LC_ALL=C sort)" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    vt_fail "the folder holds $(cd out && ls -A | tr '\n' ' '), not the four loans' files"
grep -q '8 loans: 4 done, 0 skipped, 4 failed' out.txt || vt_fail "the summary is wrong: $(cat out.txt)"
for line in 4 5 6 8; do
    grep -q "failed: line $line: " out.txt || vt_fail "the summary does not name line $line: $(cat out.txt)"
    grep -q "line $line: skipped: " err.txt || vt_fail "the log does not tell line $line: $(cat err.txt)"
done
grep -q 'line 6: .*line 2' out.txt || vt_fail "the duplicate id does not name the first row: $(cat out.txt)"
# Not on a terminal: a line a loan.
[ "$(grep -c ': written$' err.txt)" -eq 4 ] || vt_fail "the log has no line for each loan written: $(cat err.txt)"
pdftotext out/loan-4.pdf - | grep -q '250000' || vt_fail "loan-4.pdf does not show its amount"
head -1 out/loan-1.csv | grep -q '^Fecha,Cuota,Capital,Interes,Saldo' || vt_fail "loan-1.csv has no heading"
[ "$(grep -c . out/loan-1.csv)" -eq 13 ] || vt_fail "loan-1.csv does not have its 12 rows"

# The same loan through the single-loan command gives the same pages and the same CSV.
"$APP" --amount 5000 --interest 1 --period Semanal --term 20 --date 2024-02-29 --pdf single.pdf \
    --csv single.csv 2>single.err || vt_fail "the single-loan command failed: $(cat single.err)"
cmp -s <(pages_of single.pdf) <(pages_of "out/Pérez, Ana.pdf") ||
    vt_fail "the batch's PDF differs from the single-loan command's"
cmp -s single.csv "out/Pérez, Ana.csv" || vt_fail "the batch's CSV differs from the single-loan command's"

# A good list exits 0.
grep -v -e bad- -e short -e escape -e 'duplicate' loans.csv >good.csv
"$APP" --batch good.csv --out good >good.out 2>good.err
rc=$?
[ "$rc" -eq 0 ] || vt_fail "a good list exited $rc: $(cat good.err)"
grep -q '3 loans: 3 done, 0 skipped, 0 failed' good.out || vt_fail "the good list's summary: $(cat good.out)"

# --resume: complete files are skipped, a cut one and a missing one are made again.
cp -a out before
loan1=$(stat -c %i out/loan-1.pdf)
head -c 2000 out/loan-4.pdf >cut && mv cut out/loan-4.pdf
rm "out/Pérez, Ana.csv"
"$APP" --batch loans.csv --out out --csv-too --resume --jobs 2 >resume.out 2>resume.err
grep -q '8 loans: 2 done, 2 skipped, 4 failed' resume.out || vt_fail "--resume's summary: $(cat resume.out)"
[ "$(stat -c %i out/loan-1.pdf)" = "$loan1" ] || vt_fail "--resume wrote a complete file again"
same_folders "--resume" before out

# One worker or three: the same files.
"$APP" --batch loans.csv --out one --csv-too --jobs 1 >/dev/null 2>&1
"$APP" --batch loans.csv --out three --csv-too --jobs 3 >/dev/null 2>&1
same_folders "--jobs 1 against --jobs 3" one three

# Three shards together give the whole run, and each bad row is told by one shard only.
for k in 0 1 2; do
    "$APP" --batch loans.csv --out shards --csv-too --shard "$k/3" >"shard$k.out" 2>/dev/null
done
same_folders "the union of three shards" one shards
failed=$(cat shard0.out shard1.out shard2.out | grep -c '^failed: ')
[ "$failed" -eq 4 ] || vt_fail "the shards told $failed bad rows, not 4"

# Bad uses: exit 2 and nothing written.
for args in "--batch missing.csv --out x" "--batch loans.csv --out x --shard 3/3" \
    "--batch loans.csv --out x --jobs 0" "--batch loans.csv" "--batch loans.csv --out x --amount 5"; do
    # shellcheck disable=SC2086
    "$APP" $args >/dev/null 2>bad.err
    rc=$?
    [ "$rc" -eq 2 ] || vt_fail "$args exited $rc, not 2"
    [ -s bad.err ] || vt_fail "$args said nothing"
    [ -e x ] && vt_fail "$args made the folder"
done
printf 'id,date,amount\nx,2023-01-31,5\n' >heading.csv
"$APP" --batch heading.csv --out x >/dev/null 2>bad.err
[ $? -eq 2 ] && grep -q 'interest, period, term' bad.err || vt_fail "a heading missing columns: $(cat bad.err)"

# Ended by SIGTERM part way: the files there are whole, and no temporary file is left.
{
    echo 'id,date,amount,interest,period,term'
    for i in $(seq 1 400); do echo "l$i,2023-01-31,$((1000 + i)),2,Mensual,30"; done
} >many.csv
"$APP" --batch many.csv --out killed --jobs 2 >/dev/null 2>killed.err &
pid=$!
vt_track "$pid"
for _ in $(seq 1 300); do
    [ "$(find killed -name '*.pdf' 2>/dev/null | wc -l)" -ge 5 ] && break
    sleep 0.1
done
kill -TERM "$pid"
vt_wait_exit "$pid" 20 >/dev/null
[ "$(find killed -name '*.pdf' | wc -l)" -lt 400 ] || vt_fail "the batch ended before the signal; nothing was tested"
leftovers=$(find killed -name '.*' -type f | head -3)
[ -z "$leftovers" ] || vt_fail "SIGTERM left temporary files: $leftovers"
for f in killed/*.pdf; do
    qpdf --check "$f" >/dev/null 2>&1 || vt_fail "SIGTERM left an incomplete $f"
done
# And --resume finishes it.
"$APP" --batch many.csv --out killed --jobs 2 --resume >killed.out 2>/dev/null ||
    vt_fail "--resume after SIGTERM failed: $(cat killed.out)"
[ "$(find killed -name '*.pdf' | wc -l)" -eq 400 ] || vt_fail "--resume did not finish the killed batch"

[ "$VT_FAILED" -eq 0 ] && echo "PASS: batch files, summary, resume, workers, shards and SIGTERM"
exit "$VT_FAILED"
