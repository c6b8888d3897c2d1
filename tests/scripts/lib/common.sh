# SPDX-License-Identifier: MIT
# Shared by the script tests (sourced, never run by itself): failures and skips, a private work folder,
# processes stopped by their PIDs, a virtual X display, the program under test in a real window, and a
# private CUPS daemon with a PDF queue.
# It lives below tests/scripts so that the test suite, which runs the scripts directly in that folder,
# does not take it for a test.

VT_FAILED=0
VT_WORK=
VT_PIDS=()
VT_INSTANCE_CONF=

vt_fail() {
    echo "FAIL: $*"
    VT_FAILED=1
}

vt_skip() {
    echo "SKIP: $*"
    exit 0
}

# Skips the test unless every named program is installed.
vt_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] || vt_skip "$tool is not installed"
    done
}

# True while the process runs; a child that has exited but was not waited for counts as ended.
vt_running() {
    local state
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}

# Waits up to $2 seconds for child $1 to end and returns its exit code; 124 when it still runs.
vt_wait_exit() {
    local pid=$1 tenths=$(($2 * 10))
    while vt_running "$pid" && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    vt_running "$pid" && return 124
    wait "$pid"
    local rc=$?
    vt_untrack "$pid"
    return "$rc"
}

# Remembers a started process, so that the cleanup stops it.
vt_track() {
    VT_PIDS+=("$1")
}

# Stops one started process: asked first, killed when it does not end within five seconds.
vt_stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    if vt_running "$pid"; then
        kill "$pid" 2>/dev/null
        vt_wait_exit "$pid" 5 >/dev/null 2>&1
        if vt_running "$pid"; then
            kill -KILL "$pid" 2>/dev/null
        fi
    fi
    wait "$pid" 2>/dev/null
    vt_untrack "$pid"
    return 0
}

# Forgets a process that has ended and was waited for: its PID may soon belong to another process.
vt_untrack() {
    local i
    for i in "${!VT_PIDS[@]}"; do
        [ "${VT_PIDS[i]}" = "$1" ] && unset 'VT_PIDS[i]'
    done
}

vt_cleanup() {
    local i
    local pids=("${VT_PIDS[@]}")
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        vt_stop "${pids[i]}"
    done
    [ -n "$VT_INSTANCE_CONF" ] && rm -f "$VT_INSTANCE_CONF"
    [ -n "$VT_WORK" ] && rm -rf "$VT_WORK"
}

# Makes the private work folder VT_WORK and installs the cleanup. Qt's runtime folder and the home
# folder (per-user CUPS settings, the documents folder) live inside it.
vt_begin() {
    VT_WORK=$(mktemp -d "/tmp/vantrel-$1.XXXXXX") || {
        echo "FAIL: no temporary folder"
        exit 1
    }
    trap vt_cleanup EXIT
    trap 'exit 143' TERM INT
    # The daemon's helpers run as the lp user and read below this folder.
    chmod 755 "$VT_WORK"
    export HOME=$VT_WORK/home
    export XDG_RUNTIME_DIR=$VT_WORK/runtime
    # Where vt_start_app sends the program's standard output and errors.
    VT_APP_OUT=$VT_WORK/app.out
    VT_APP_ERR=$VT_WORK/app.err
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export LC_ALL=C
    # Qt takes the language of its texts from LANGUAGE before LC_ALL: the texts stay as written.
    unset LANGUAGE
}

# --- A virtual X display: sets DISPLAY and VT_XVFB_PID. ---
# Xvfb takes a free display number itself and writes it once it accepts connections, so runs started
# at the same moment never share a display. -noreset: by default the server resets when its last client
# leaves (here the readiness check below), and a program connecting during that reset was refused
# ("could not connect to display") on a loaded machine. $1, when given, is the screen's size (WxH; by
# default 1024x768): a page at a large zoom needs a large screen to be seen whole.
vt_start_xvfb() {
    local number=$VT_WORK/xvfb.display tries=200 size=${1:-1024x768}
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$number" </dev/null >"$VT_WORK/xvfb.log" 2>&1 &
    VT_XVFB_PID=$!
    vt_track "$VT_XVFB_PID"
    while [ "$tries" -gt 0 ] && vt_running "$VT_XVFB_PID"; do
        if grep -q '^[0-9][0-9]*$' "$number" 2>/dev/null; then
            export DISPLAY=":$(cat "$number")"
            unset WAYLAND_DISPLAY
            xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "FAIL: no virtual display could be started: $(cat "$VT_WORK/xvfb.log" 2>/dev/null)"
    exit 1
}

# Waits up to $2 seconds for a visible window whose title matches the regular expression $1 and prints
# its id; the ids in $3 (space-separated) are passed over. Gives up early once process VT_APP_PID,
# when set, has ended.
vt_find_window() {
    local pattern=$1 tenths=$(($2 * 10)) skip=" ${3:-} " id
    while [ "$tenths" -gt 0 ]; do
        [ -z "${VT_APP_PID:-}" ] || vt_running "$VT_APP_PID" || return 1
        for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            case "$skip" in
            *" $id "*) ;;
            *)
                echo "$id"
                return 0
                ;;
            esac
        done
        sleep 0.1
        tenths=$((tenths - 1))
    done
    return 1
}

# True while the window is mapped.
vt_window_shown() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"
}

# Waits up to $2 seconds for window $1 to go away.
vt_wait_window_gone() {
    local tenths=$(($2 * 10))
    while vt_window_shown "$1"; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Asks window $1 to close, as a window manager's close button does (WM_DELETE_WINDOW). Xvfb runs no
# window manager and xdotool has no such command, so the message is sent through libX11 directly.
vt_close_window() {
    python3 - "$1" <<'EOF'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
sent = x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
sys.exit(0 if sent else 1)
EOF
}

# A fingerprint of the screen's pixels once drawing has settled (two pictures in a row alike, up to
# ten seconds); the picture is kept in file $1.
vt_screenshot() {
    local previous= current= tries=40
    while [ "$tries" -gt 0 ]; do
        import -window root "$1" 2>/dev/null && current=$(identify -format '%#' "$1" 2>/dev/null)
        [ -n "$current" ] && [ "$current" = "$previous" ] && break
        previous=$current
        sleep 0.25
        tries=$((tries - 1))
    done
    echo "$current"
}

# Takes settled screenshots into file $1 until one differs from fingerprint $2 (up to $3 seconds) and
# prints its fingerprint; the last one when none does.
vt_screen_change() {
    local shot tries=$(($3 * 2))
    while :; do
        shot=$(vt_screenshot "$1")
        [ "$shot" != "$2" ] || [ "$tries" -le 0 ] && break
        sleep 0.5
        tries=$((tries - 1))
    done
    echo "$shot"
}

# --- The program under test in a real window: started, watched and given up on. ---

# Starts "$@" on the virtual display in the background: its standard output goes to VT_APP_OUT, its
# errors to VT_APP_ERR, its PID is VT_APP_PID and the cleanup stops it. Variables for the program alone
# go first through env: vt_start_app env LC_ALL=es_ES.UTF-8 "$APP".
vt_start_app() {
    QT_QPA_PLATFORM=xcb "$@" >"$VT_APP_OUT" 2>"$VT_APP_ERR" &
    VT_APP_PID=$!
    vt_track "$VT_APP_PID"
}

# Says what the program wrote and, once vt_read_texts has asked for them, what its windows read.
vt_app_said() {
    echo "the program said: $(cat "$VT_APP_OUT" "$VT_APP_ERR" 2>/dev/null)"
    if [ -n "${VT_TEXTS:-}" ] && [ -f "$VT_TEXTS" ]; then
        echo "its windows read: $(cat "$VT_TEXTS")"
    fi
}

# Ends the test on a failure after which nothing more can be checked: says why ($*) and what the
# program wrote, and keeps the screen at that moment in VT_FAIL_SHOT, by default
# <build-dir>/Testing/<script>-failed.png beside the build's test results (BUILD names the build folder).
vt_give_up() {
    vt_fail "$*"
    vt_app_said
    local shot=${VT_FAIL_SHOT:-${BUILD:+$BUILD/Testing/$(basename "$0" .sh)-failed.png}}
    if [ -n "$shot" ] && mkdir -p "$(dirname "$shot")" && vt_screenshot "$shot" >/dev/null; then
        echo "the screen at that moment: $shot"
    fi
    exit 1
}

# Waits up to $2 seconds for the program to have written the line $1 (whole, taken as it stands) at
# least $3 times to its standard output; false when the time runs out or the program ends first.
vt_wait_output() {
    local tenths=$(($2 * 10))
    while [ "$(grep -cxF -- "$1" "$VT_APP_OUT")" -lt "$3" ]; do
        [ "$tenths" -gt 0 ] && vt_running "$VT_APP_PID" || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Presses key $2 in window $1 and waits for the window to go away; $3 names it when it does not.
vt_press_in() {
    xdotool windowfocus --sync "$1" && xdotool key "$2"
    vt_wait_window_gone "$1" 20 || vt_give_up "$3 did not close on $2"
}

# The programs write their windows' texts (see VisibleWidgetTexts) into this file when asked.
vt_widget_texts() {
    VT_TEXTS=$VT_WORK/texts.txt
    export VANTREL_WIDGET_TEXTS=$VT_TEXTS
}

# Asks the running program for its windows' texts; they are in VT_TEXTS once it returns.
vt_read_texts() {
    local tenths=50
    rm -f "$VT_TEXTS"
    kill -USR1 "$VT_APP_PID" 2>/dev/null
    while [ ! -f "$VT_TEXTS" ] && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    [ -f "$VT_TEXTS" ] || vt_give_up "the program wrote no texts of its windows"
}

# --- A private CUPS daemon with a queue that writes PDF files, made the default. ---
vt_need_cups() {
    vt_need /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat /usr/lib/cups/backend/cups-pdf
}

# Sets CUPS_SERVER (its socket), VT_QUEUE, VT_CUPS_OUT (where the queue's PDF files appear) and
# VT_CUPSD_PID. Its configuration, spool and logs are below VT_WORK, so neither a system daemon nor a
# parallel run gets in the way. The backend reads /etc/cups/cups-pdf-<instance>.conf, named after
# the device address; that file is removed by the cleanup.
vt_start_cupsd() {
    local conf=$VT_WORK/cups instance=vantrel$$
    VT_CUPS_CONF=$conf
    VT_CUPS_OUT=$VT_WORK/out
    VT_QUEUE=VantrelPDF
    mkdir -p "$conf/ppd" "$conf/ssl" "$VT_WORK/spool/tmp" "$VT_WORK/cache" "$VT_WORK/state" "$VT_WORK/log" \
        "$VT_CUPS_OUT"
    chmod 777 "$VT_CUPS_OUT"
    cat >"$conf/cups-files.conf" <<EOF
ServerRoot $conf
RequestRoot $VT_WORK/spool
TempDir $VT_WORK/spool/tmp
CacheDir $VT_WORK/cache
StateDir $VT_WORK/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $VT_WORK/log/access_log
ErrorLog $VT_WORK/log/error_log
PageLog $VT_WORK/log/page_log
SystemGroup root lpadmin
PeerCred on
EOF
    cat >"$conf/cupsd.conf" <<EOF
Listen $VT_WORK/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
    VT_INSTANCE_CONF=/etc/cups/cups-pdf-$instance.conf
    cat >"$VT_INSTANCE_CONF" <<EOF
Out $VT_CUPS_OUT
AnonDirName $VT_CUPS_OUT
Grp lpadmin
Log $VT_WORK/log
EOF
    export CUPS_SERVER=$VT_WORK/cups.sock

    # Another daemon answering at this address would print into the wrong place.
    if lpstat -r 2>/dev/null | grep -q 'is running'; then
        echo "FAIL: a CUPS scheduler already answers at $CUPS_SERVER"
        exit 1
    fi
    vt_run_cupsd || exit 1

    # pdftocairo keeps the text of the queue's PDF files extractable.
    lpadmin -p "$VT_QUEUE" -E -v "cups-pdf:/$instance" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
        -o pdftops-renderer-default=pdftocairo 2>>"$VT_WORK/log/lpadmin.err" || {
        echo "FAIL: the queue could not be set up: $(cat "$VT_WORK/log/lpadmin.err" "$VT_WORK/log/error_log" 2>/dev/null)"
        exit 1
    }
    # lpadmin -d, not lpoptions -d: the latter only writes a per-user file, and Qt would see no default.
    lpadmin -d "$VT_QUEUE" || {
        echo "FAIL: the queue could not be made the default"
        exit 1
    }
}

# Starts the daemon on the configuration made by vt_start_cupsd (again, after vt_stop_cupsd) and
# waits until it answers.
vt_run_cupsd() {
    /usr/sbin/cupsd -f -c "$VT_CUPS_CONF/cupsd.conf" -s "$VT_CUPS_CONF/cups-files.conf" </dev/null \
        >>"$VT_WORK/log/cupsd.out" 2>&1 &
    VT_CUPSD_PID=$!
    vt_track "$VT_CUPSD_PID"
    local tries=100
    while [ "$tries" -gt 0 ]; do
        lpstat -r 2>/dev/null | grep -q 'is running' && return 0
        vt_running "$VT_CUPSD_PID" || break
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "FAIL: the CUPS daemon did not start: $(cat "$VT_WORK/log/cupsd.out" "$VT_WORK/log/error_log" 2>/dev/null)"
    return 1
}

vt_stop_cupsd() {
    vt_stop "$VT_CUPSD_PID"
    VT_CUPSD_PID=
}

# Waits up to $1 seconds for the queue to finish its jobs and write a non-empty PDF file not among
# the paths in $2 (newline-separated); prints the new file's path.
vt_wait_queue_pdf() {
    local tenths=$(($1 * 10)) known=${2:-} file
    while [ "$tenths" -gt 0 ]; do
        if [ -z "$(lpstat -o "$VT_QUEUE" 2>/dev/null)" ]; then
            while IFS= read -r file; do
                [ -n "$file" ] || continue
                printf '%s\n' "$known" | grep -qxF -- "$file" && continue
                echo "$file"
                return 0
            done < <(find "$VT_CUPS_OUT" -name '*.pdf' -size +0 2>/dev/null)
        fi
        sleep 0.1
        tenths=$((tenths - 1))
    done
    return 1
}
