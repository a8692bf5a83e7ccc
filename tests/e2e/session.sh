# Sourced first by every end-to-end script: the one preamble, so that each script says only what it
# tests. It reads private_display.sh (the X server, the D-Bus session and AT-SPI bus); a script
# that types through an input method reads keyboard_session.sh after it, whose IBus the session
# then ends. It gives:
#
# begin_session NAME      makes the work folder `work` and, at the script's exit, ends all that the
#                         session started (see end_session) and removes the folder, unless
#                         KEEP_WORK is set. NAME names the screenshots.
# session_owns PID...     a process to end with the session.
# at_session_end COMMAND  a command run first at the end (a mounted drive, a lingering server).
# fail MESSAGE            says FAIL (with `case_name` when the script sets it) and what
#                         tell_failure adds where the script defines it, then the program's log
#                         (work/app.log) and a screenshot; exits 1.
# save_screen NAME        the screen, as ${TMPDIR:-/tmp}/SESSION-NAME.xwd, to be looked at.
# wait_for_window TITLE   until a window of that title shows.
# start_window_manager    openbox on the display, for the scripts where placement matters.
# start_wine_session [PREFIX]
#                         the Wine settings the Windows build runs under (wine_env.sh, whose
#                         ensure_wine_prefix then makes the prefix), with WINEPREFIX PREFIX or, by
#                         default, one in the work folder: the session's own, whose Wine server
#                         ends with the session.
# window_title, program_name
#                         the main window's title, as a user reads it, and the Linux program's
#                         name: its windows' X11 class and its application's on the accessibility
#                         bus.
session_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$session_here/private_display.sh"

# What the tests expect, written here and not asked of the program; the space is U+3000.
window_title="事故報告書作成アプリ　こもれびメモ"
program_name=komorebi-memo

begin_session()
{
    session_name=$1
    work=$(mktemp -d)
    xvfb_pid= app_pid= bus_launcher_pid= session_wine_prefix= case_name=
    session_pids=()
    session_end_commands=()
    trap end_session EXIT
}

session_owns() { session_pids+=("$@"); }

at_session_end() { session_end_commands+=("$*"); }

# Newest first: the script's own ends, the program, the input method, the Wine server, the buses,
# the X server; then the folder goes.
end_session()
{
    local command pid
    for command in "${session_end_commands[@]}"; do eval "$command" || true; done
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "${ibus_started:-}" ] && stop_ibus
    # Only the session's own prefix's processes, never those of a prefix someone else uses.
    if [ -n "$session_wine_prefix" ] && [ -d "$session_wine_prefix" ]; then
        wineserver -k 2>/dev/null || true
        timeout 60 wineserver -w 2>/dev/null || true
    fi
    # The launcher ends the accessibility bus it started, and the registry ends with that bus.
    [ -n "$bus_launcher_pid" ] && kill "$bus_launcher_pid" 2>/dev/null || true
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}

save_screen()
{
    local file=${TMPDIR:-/tmp}/${session_name:-e2e}-$1.xwd
    [ -n "${DISPLAY:-}" ] && command -v xwd >/dev/null && xwd -root -silent >"$file" 2>/dev/null &&
        echo "screen saved to $file" >&2
}

fail()
{
    echo "FAIL${case_name:+ ($case_name)}: $*" >&2
    ! declare -F tell_failure >/dev/null || tell_failure
    [ -n "${work:-}" ] && [ -s "$work/app.log" ] && sed 's/^/app: /' "$work/app.log" >&2
    # A box that has just opened is drawn before the screen is taken.
    sleep 1
    save_screen failure || true
    exit 1
}

# wait_for_window TITLE [SECONDS]: until a window of that title shows, 90 s unless told (Wine
# starts slowly on a busy machine); sets window.
wait_for_window()
{
    local deadline=$((SECONDS + ${2:-90}))
    window=
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
        [ -n "$window" ] && return 0
        sleep 0.2
    done
    fail "no window titled '$1' opened in ${2:-90} s"
}

# start_window_manager: openbox, whose process is wm_pid, ended with the session; fails when it
# does not take the screen.
start_window_manager()
{
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    session_owns "$wm_pid"
    local deadline=$((SECONDS + 60))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start: $(cat "$work/openbox.log")"
        sleep 0.2
    done
}

start_wine_session()
{
    export WINEPREFIX=${1:-$work/prefix}
    [ -n "${1:-}" ] || session_wine_prefix=$WINEPREFIX
    KOMOREBI_WIN_PREFIX=${KOMOREBI_WIN_PREFIX:-}
    source "$session_here/../../scripts/windows/wine_env.sh"
}
