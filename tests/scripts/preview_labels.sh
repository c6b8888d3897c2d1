#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every button, label and zoom list entry of the preview reads whole, in English and in Spanish, at the
# size the window opens with and maximised (no window manager runs under Xvfb: maximised is the window
# sized to the screen), with the zoom list closed and with its drop-down open. The program reports
# through VANTREL_WIDGET_TEXTS, for each text a control shows, the pixels the text takes and the pixels
# its style leaves for it; each must fit, and each control must lie inside the window. Screenshots of
# every state are left in <build-dir>/Testing/preview_labels/.
# Usage: bash preview_labels.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$2
TOOL=$BUILD/print_report
[ -x "$APP" ] && [ -x "$TOOL" ] || { echo "FAIL: $APP or $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify awk
vt_begin preview-labels
# No printer: a scheduler the machine may run is not asked.
export CUPS_SERVER=$VT_WORK/no-cups.sock
vt_start_xvfb
read -r SCREEN_WIDTH SCREEN_HEIGHT < <(xdotool getdisplaygeometry)
SHOTS=$BUILD/Testing/preview_labels
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
vt_widget_texts
# A failure keeps the screen with the others.
VT_FAIL_SHOT=$SHOTS/failed.png

# Checks the state named $1: a screenshot, then every text's width against its room, and every control
# of the preview inside the preview's $2 pixels of width. $3, when given, is a text the preview must show.
check_state() {
    local state=$1 width=$2 wanted=${3:-} problems
    vt_screenshot "$SHOTS/$state.png" >/dev/null
    vt_read_texts
    grep -q '^fit: ' "$VT_TEXTS" || vt_give_up "$state: the program reported no text widths"
    problems=$(awk -v width="$width" '
        /^window: / { title = substr($0, 9); preview = title ~ /^(Print Preview|Vista preliminar)/; next }
        /^fit: / {
            split($4, at, ","); split($5, size, "x")
            text = $0; sub(/^fit: [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", text)
            if ($2 + 0 > $3 + 0) printf "%s is cut: it needs %d pixels and has %d; ", text, $2, $3
            if (preview && $6 != "drop-down:" && at[1] + size[1] > width)
                printf "%s reaches past the window (%d + %d > %d); ", text, at[1], size[1], width
        }' "$VT_TEXTS")
    [ -z "$problems" ] || vt_fail "$state: $problems(see $SHOTS/$state.png)"
    if [ -n "$wanted" ]; then
        grep -Fxq -- "$wanted" "$VT_TEXTS" || vt_fail "$state: the preview does not show \"$wanted\" (see $SHOTS/$state.png)"
    fi
}

# Opens the zoom list's drop-down with a click on its right end ($1: the list's right end, read from the
# texts), checks state $2 and closes it again with Esc.
check_drop_down() {
    local right=$1 state=$2 width=$3 before
    before=$(vt_screenshot "$VT_WORK/before.png")
    xdotool windowfocus --sync "$PREVIEW"
    xdotool mousemove --window "$PREVIEW" $((right - 8)) 14 click 1
    vt_screen_change "$VT_WORK/open.png" "$before" 10 >/dev/null
    check_state "$state" "$width"
    grep -q '^fit: .* drop-down: ' "$VT_TEXTS" || vt_fail "$state: no drop-down entries were reported"
    xdotool key Escape
    vt_screen_change "$VT_WORK/closed.png" "$(identify -format '%#' "$VT_WORK/open.png")" 10 >/dev/null
}

# The zoom list's right end in the preview, from the reported places of its entries.
zoom_list_right() {
    awk '/^window: / { preview = substr($0, 9) ~ /^(Print Preview|Vista preliminar)/ }
         preview && / entry: / { split($4, at, ","); split($5, size, "x"); print at[1] + size[1]; exit }' "$VT_TEXTS"
}

window_width() {
    xdotool getwindowgeometry --shell "$PREVIEW" | sed -n 's/^WIDTH=//p'
}

# Runs program $5... under locale $1 (its states named after $2) and checks its preview in every state;
# $3 and $4 are the texts of Save PDF and of a long zoom entry as the preview shows them, maximised.
check_program() {
    local locale=$1 name=$2 save=$3 entry=$4
    shift 4
    vt_start_app env "LC_ALL=$locale" "LANG=$locale" "$@"
    PREVIEW=$(vt_find_window '^(Print Preview|Vista preliminar)' 120) || vt_give_up "$name: the preview did not open"
    xdotool windowfocus --sync "$PREVIEW"
    local width right
    # As it opens.
    width=$(window_width)
    check_state "$name-opening" "$width"
    right=$(zoom_list_right)
    [ -n "$right" ] || vt_give_up "$name: the zoom list's entries were not reported"
    check_drop_down "$right" "$name-opening-drop-down" "$width"
    # Maximised: as large as the screen.
    xdotool windowmove --sync "$PREVIEW" 0 0
    xdotool windowsize --sync "$PREVIEW" "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
    sleep 0.5
    width=$(window_width)
    [ "$width" -eq "$SCREEN_WIDTH" ] || vt_fail "$name: the window is $width pixels wide, not the screen's $SCREEN_WIDTH"
    check_state "$name-maximised" "$width" "button: $save"
    grep -q "^fit: .* entry: $entry\$" "$VT_TEXTS" || vt_fail "$name: the zoom list has no entry \"$entry\""
    right=$(zoom_list_right)
    check_drop_down "$right" "$name-maximised-drop-down" "$width"
    # The longest entries chosen, as the list then shows them (seen in the screenshots).
    local index
    for index in 5 6; do
        xdotool windowfocus --sync "$PREVIEW"
        xdotool mousemove --window "$PREVIEW" $((right - 8)) 14 click 1
        sleep 0.5
        xdotool key Home
        for ((i = 0; i < index; i++)); do xdotool key Down; done
        xdotool key Return
        sleep 0.5
        check_state "$name-maximised-entry-$index" "$width"
    done
    xdotool windowfocus --sync "$PREVIEW" && xdotool key Escape
    vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "$name: Esc did not close the preview"
    local form
    form=$(vt_find_window '^Vantrel Preview$' 5) && vt_close_window "$form"
    vt_wait_exit "$VT_APP_PID" 30
    local rc=$?
    [ "$rc" -eq 0 ] || vt_fail "$name: the program exited with $rc"
}

check_program C english "&Save PDF" "Whole page" "$APP" --report auto-paging --preview
check_program es_ES.UTF-8 spanish "&Guardar PDF" "Página completa" "$APP" --report auto-paging --preview
# A longer page count ("de 2000") on a program built on the library.
check_program es_ES.UTF-8 spanish-2000-pages "&Guardar PDF" "Ajustar al ancho" "$TOOL" --preview --pages 2000

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the preview's texts read whole in English and Spanish, as opened and maximised"
exit "$VT_FAILED"
