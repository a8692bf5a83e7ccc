#!/usr/bin/env bash
# The real program on a real X server, driven by keyboard and mouse as a person would: it opens its
# window; Tab, the arrows and a real Japanese input method work as a keyboard user expects; a report
# saved through Qt's file dialog lands in the CSV log, and one exported lands as a Word document;
# once it has ended, its home holds those two files and nothing else.
# Usage: app_under_x11.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/private_display.sh"
program=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup()
{
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && ibus exit >/dev/null 2>&1 || true
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail()
{
    echo "FAIL: $*" >&2
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "shown: '$(xdotool getwindowname "$id" 2>/dev/null)'" >&2
    done
    [ -s "$work/app.log" ] && sed 's/^/app: /' "$work/app.log" >&2
    # A box that has just opened is drawn before the screen is taken.
    sleep 1
    command -v xwd >/dev/null && xwd -root -silent >"$work/screen.xwd" 2>/dev/null &&
        cp "$work/screen.xwd" "${TMPDIR:-/tmp}/app_under_x11-failure.xwd" &&
        echo "screen saved to ${TMPDIR:-/tmp}/app_under_x11-failure.xwd" >&2
    exit 1
}
# Waits until the focused window has this title. There is no window manager here to give a new
# window the focus, as a person's desktop would; once the window is up, it is given the focus.
wait_for_focus()
{
    local title=$1
    local deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        local focused
        focused=$(xdotool getwindowfocus 2>/dev/null) || true
        [ -n "$focused" ] && [ "$(xdotool getwindowname "$focused" 2>/dev/null)" = "$title" ] &&
            return 0
        local shown
        shown=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | tail -n1) || true
        [ -n "$shown" ] && xdotool windowfocus "$shown" 2>/dev/null
        sleep 0.2
    done
    fail "no window titled '$title' got the focus"
}

# Asks the window to close, as a window manager's close button does: WM_DELETE_WINDOW.
close_window()
{
    python3 - "$1" <<'PYTHON'
import ctypes, sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    # XClientMessageEvent, padded to the size of an XEvent (24 longs).
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("padding", ctypes.c_long * 12)]


display = x11.XOpenDisplay(None)
window = int(sys.argv[1])
message = ClientMessage(type=33, window=window, format=32,
                        message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(message))
x11.XFlush(display)
x11.XCloseDisplay(display)
PYTHON
}

# In the save dialog, once it has the focus: the proposed name selected, then replaced by the path,
# pasted as staff paste a folder's path. Typed, it went through IBus, which is known to reorder keys
# when the receiver is slow (the dialog's completer reads the folder at each key): twice, under load,
# an error box came instead of the next one, most likely for a folder that a reordered path named.
type_path()
{
    wait_for_focus '名前を付けて保存'
    # It serves the text until the server ends, and then says so on stderr.
    printf '%s' "$1" | xclip -selection clipboard 2>/dev/null
    sleep 0.5
    xdotool key ctrl+a
    sleep 0.3
    xdotool key ctrl+v
    sleep 0.5
    xdotool key Return
}

start_private_display "$work" || fail "no X server"

# A real Japanese input method, as a care worker types: IBus with Anthy in hiragana mode, which
# commits full-width digits for typed ones. Its settings and session stay in the work folder; its
# engine is a program of the system's Python, so /usr/bin comes first.
export PATH=/usr/bin:$PATH XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
eval "$(dbus-launch --sh-syntax)"
gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0
ibus-daemon --daemonize --xim --replace --panel=disable
deadline=$((SECONDS + 30))
# Setting the engine exits non-zero even when it worked; asking back tells.
until ibus engine anthy >/dev/null 2>&1; [ "$(ibus engine 2>/dev/null)" = anthy ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "IBus did not take the Anthy engine"
    sleep 0.5
done
# The program finds IBus by its address file, as its own configuration folder is elsewhere.
ibus_address=$(find "$XDG_CONFIG_HOME/ibus/bus" -type f | head -n1)
[ -n "$ibus_address" ] || fail "IBus wrote no address file"

# Started in an empty folder with the C locale: Qt's own texts must still be Japanese.
# Its home is a folder of its own, apart from IBus's, with every XDG folder at its default in it;
# the save dialogs start there, and nothing but the saved files may be left there.
home=$work/home
mkdir "$home"
(cd "$home" && exec env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME \
    -u XDG_STATE_HOME QT_QPA_PLATFORMTHEME= QT_IM_MODULE=ibus IBUS_ADDRESS_FILE="$ibus_address" \
    LANG=C LC_ALL=C HOME="$home" "$program") >"$work/app.log" 2>&1 &
app_pid=$!

# Generous: a sanitizer build on a machine busy with other tests starts slowly.
window=
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --class komorebi-memo 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the window did not open"
[ "$(xdotool getwindowname "$window")" = "事故報告書作成アプリ　こもれびメモ" ] || fail "title"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "800x720" ] || fail "window is $geometry, not 800x720"

# From the keyboard alone: the first Tab reaches the date, with its year selected, the next the
# hour, whose text it selects; 2020 and 15 typed through the input method arrive as full-width
# digits (committed by Return), and the arrow steps from the number they hold. Then plain Latin
# typing for the rest. No window manager gives the new window the focus here; a person's would.
xdotool windowfocus --sync "$window"
wait_for_focus "事故報告書作成アプリ　こもれびメモ"
sleep 0.5
xdotool key --delay 200 Tab
xdotool type --delay 100 '2020'
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key --delay 200 Tab
xdotool type --delay 100 '15'
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key Up
sleep 0.3
ibus engine xkb:us::eng >/dev/null 2>&1 || true
[ "$(ibus engine 2>/dev/null)" = xkb:us::eng ] || fail "IBus did not leave the Anthy engine"
sleep 0.5

# A click into the place's entry (the fifth row), then the text.
xdotool mousemove --window "$window" 450 137 click 1
sleep 0.3
xdotool type --delay 50 'Dining room, 2F'

xdotool mousemove --window "$window" 40 698 click 1
type_path "$home/log"
wait_for_focus '保存'
xdotool key Return

today=$(date +%F)
expected="incident_date,incident_time,resident_name,location,reporter,category,severity,timeline,initial_action,family_contact,medical_contact,cause_person,cause_staff,cause_environment,cause_system,prevention_plan"
[ -f "$home/log.csv" ] || fail "no CSV log was written"
header=$(head -n1 "$home/log.csv")
[ "$header" = "$expected"$'\r' ] || fail "header: $header"
row=$(sed -n 2p "$home/log.csv")
[[ "$row" == "2020-${today#*-},16:"??",,\"Dining room, 2F\",,,,,,,,,,,,"$'\r' ]] ||
    fail "row: $row"

xdotool mousemove --window "$window" 160 698 click 1
type_path "$home/report"
wait_for_focus '出力完了'
xdotool key Return
[ "$(head -c2 "$home/report.docx" 2>/dev/null)" = "PK" ] || fail "no Word document was written"

# The next report from the keyboard: Clear, with the form scrolled to its end, then Tab round to
# the date, shown again, into which the whole date is typed key by key, its hyphens included. The
# calendar opens with Alt+Down and Escape closes it, leaving the date as typed.
xdotool mousemove --window "$window" 760 698 click 1
sleep 0.3
xdotool mousemove --window "$window" 650 400
for _ in $(seq 20); do xdotool click 5; done
sleep 0.3
xdotool key Tab
sleep 0.3
xdotool type --delay 100 '2025-03-07'
sleep 0.3
shown_windows() { xdotool search --onlyvisible --class komorebi-memo 2>/dev/null | sort; }
before=$(shown_windows)
xdotool key alt+Down
deadline=$((SECONDS + 10))
until [ "$(shown_windows)" != "$before" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Alt+Down opened no calendar"
    sleep 0.2
done
xdotool key Escape
deadline=$((SECONDS + 10))
until [ "$(shown_windows)" = "$before" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Escape left the calendar open"
    sleep 0.2
done
xdotool mousemove --window "$window" 40 698 click 1
type_path "$home/log.csv"
wait_for_focus '保存'
xdotool key Return
row=$(sed -n 3p "$home/log.csv")
[[ "$row" == "2025-03-07,00:00,,,,,,,,,,,,,,"$'\r' ]] || fail "row after Clear and Tab: $row"

kill -0 "$app_pid" || fail "the program ended on its own"

# Closed as a person closes it, the program ends by itself, having stored nothing of its own:
# no settings, no dialog history, no log.
close_window "$window"
deadline=$((SECONDS + 30))
while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end when its window was closed"
    sleep 0.2
done
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status when its window was closed"
left=$(cd "$home" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./log.csv ./report.docx " ] || fail "its home holds more than the saved files: $left"
echo "1 passed, 0 failed"
