# Sourced by the scripts that drive a program from the keyboard on a private X server, through a
# real Japanese input method. Read after session.sh, whose fail, save_screen and window names it
# uses.

# start_ibus_anthy WORK [INPUT_MODE]: a real Japanese input method, as a care worker types: IBus
# with Anthy, by default in hiragana mode (0), which commits full-width digits for typed ones; 4 is
# full-width alphanumeric. It serves X clients too (XIM). Its settings and session stay in WORK; its
# engine is a program of the system's Python, so /usr/bin comes first. Sets ibus_address to the
# file by which a program finds it.
start_ibus_anthy()
{
    local work=$1 mode=${2:-0}
    export PATH=/usr/bin:$PATH XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
    eval "$(dbus-launch --sh-syntax)"
    gsettings set org.freedesktop.ibus.engine.anthy.common input-mode "$mode"
    start_ibus_engine anthy
}

# start_ibus_engine ENGINE: the IBus daemon on the session bus already started, serving X clients
# too (XIM), with ENGINE taken. Sets ibus_address to the file by which a program finds it.
start_ibus_engine()
{
    ibus-daemon --daemonize --xim --replace --panel=disable
    ibus_started=1
    local deadline=$((SECONDS + 30))
    # Setting the engine exits non-zero even when it worked; asking back tells.
    until ibus engine "$1" >/dev/null 2>&1; [ "$(ibus engine 2>/dev/null)" = "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "IBus did not take the $1 engine: $(ibus list-engine 2>&1 | grep -i "$1")"
        sleep 0.5
    done
    ibus_address=$(find "$XDG_CONFIG_HOME/ibus/bus" -type f | head -n1)
    [ -n "$ibus_address" ] || fail "IBus wrote no address file"
}

# Ends what start_ibus_anthy started: the daemon, then its session bus.
stop_ibus()
{
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && ibus exit >/dev/null 2>&1 || true
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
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

# start_program WORK PROGRAM: the Linux program started with the C locale (Qt's own texts must
# still be Japanese) in WORK/home, an empty folder of its own apart from IBus's, with every XDG folder
# at its default in it: the save dialogs start there, and nothing but the saved files may be left
# there. It finds IBus by its address file. Sets home, app_pid and window, checks the window's
# title and size, and gives it the focus: no window manager gives a new window the focus here, as
# a person's would.
start_program()
{
    local work=$1 program=$2
    home=$work/home
    mkdir "$home"
    (cd "$home" && exec env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_CACHE_HOME \
        -u XDG_DATA_HOME -u XDG_STATE_HOME QT_QPA_PLATFORMTHEME= QT_IM_MODULE=ibus \
        IBUS_ADDRESS_FILE="$ibus_address" LANG=C LC_ALL=C HOME="$home" "$program") \
        >"$work/app.log" 2>&1 &
    app_pid=$!
    # Generous: a sanitizer build on a machine busy with other tests starts slowly.
    window=
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$(xdotool search --onlyvisible --class "$program_name" 2>/dev/null |
            head -n1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the window did not open"
    [ "$(xdotool getwindowname "$window")" = "$window_title" ] || fail "title"
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "800x720" ] || fail "window is $geometry, not 800x720"
    xdotool windowfocus --sync "$window"
    wait_for_focus "$window_title"
    sleep 0.5
}

# A key, or a text typed key by key, given the time to go through IBus and the program.
key() { xdotool key "$1"; sleep 0.5; }
slowly() { xdotool type --delay 100 -- "$1"; sleep 0.3; }

# save_row: the report saved by CSVに保存 through the file dialog to log.csv in the program's home,
# and the row that the save appended read back into `row`, without its CR. The caller defines
# click X Y, in the window.
rows=1
save_row()
{
    click 40 698
    type_path "$home/log.csv"
    wait_for_focus '保存'
    xdotool key Return
    rows=$((rows + 1))
    local deadline=$((SECONDS + 20))
    until row=$(sed -n "${rows}p" "$home/log.csv" 2>/dev/null | tr -d '\r') && [ -n "$row" ]; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the save appended no row to the log (it holds $((rows - 1)))"
        sleep 0.3
    done
}

# tally_date CASE DATE EXPECTED [SEEN]: the case passed when the date read back is the one expected;
# else failed, said with what else was seen and a screenshot. Counted in passed and failed, so
# that every case runs.
passed=0
failed=0
tally_date()
{
    if [ "$2" = "$3" ]; then
        echo "PASS: $1"
        passed=$((passed + 1))
    else
        echo "FAIL: $1: the date became '$2'${4:+ ($4)}" >&2
        save_screen "case$((passed + failed + 1))" || true
        failed=$((failed + 1))
    fi
}

# type_dates: 2025-03-07 typed into the date through Anthy, as staff type it. In hiragana mode the
# digits and hyphens are composed as ２０２５ー０３ー０７ and committed by Return, and the date in
# words is converted by Space to ２０２５年3月7日 and committed; then both again in full-width
# alphanumeric mode, where each key commits at once. That mode is reached as a person reaches it, by
# Anthy's key that goes round its input modes (hiragana, katakana, half-width katakana, Latin,
# full-width Latin): its setting is read only when the engine starts. The caller defines:
#   new_date          gives the date a value other than typed_date, and leaves the focus in the date
#                     with its year selected
#   prove_route MODE  after the first date of each mode (hiragana, full-width alphanumeric), types
#                     a word into another input and checks what arrived: that the input method
#                     reaches the program at all, and in that mode
#   check_date CASE   reads the date back and counts the case passed or failed
typed_date=2025-03-07
type_dates()
{
    local mode
    for mode in hiragana 'full-width alphanumeric'; do
        echo "$mode: $typed_date typed into the date"
        new_date
        if [ "$mode" != hiragana ]; then
            for _ in 1 2 3 4; do key ctrl+comma; done
        fi
        slowly "$typed_date"
        key Return
        prove_route "$mode"
        check_date "$mode, $typed_date"

        echo "$mode: the date in words"
        new_date
        slowly 2025nen3gatu7niti
        key space
        key Return
        check_date "$mode, 2025nen3gatu7niti"
    done
}

# type_corrections: the date typed as staff correct themselves, each case from a new date, in the
# input method's mode as it is: a whole date typed again over the first; after a separator key
# first; after a digit taken back by Backspace; and a date with no such day, which must leave the
# date as it was. Return commits a composition, and is a key the date passes over where each key
# commits at once. The caller defines new_date and check_date CASE [DATE], as for type_dates.
type_corrections()
{
    local today
    new_date
    slowly 2024-08-15
    key Return
    slowly "$typed_date"
    key Return
    check_date "$typed_date typed again over 2024-08-15"

    new_date
    slowly "-$typed_date"
    key Return
    check_date "$typed_date after a separator key"

    new_date
    slowly 5
    key Return
    key BackSpace
    slowly "$typed_date"
    key Return
    check_date "$typed_date after a digit taken back"

    new_date
    today=$(date +%F)
    slowly 2025-02-30
    key Return
    check_date "2025-02-30 refused: the date as it was" "$today"
}

