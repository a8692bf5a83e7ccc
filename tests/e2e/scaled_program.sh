# Sourced by the scripts that open the real program at a display scale: the Linux build scaled by
# QT_SCALE_FACTOR; the Windows one, run from its portable zip in a fresh Wine prefix of the work
# folder, by the DPI that Windows keeps for the user. It reads session.sh and sets `here`, this
# folder, where the scripts' helpers are.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/session.sh"

# begin_run "$@": reads the script's arguments (PROGRAM | --wine PORTABLE.zip) into `target` and
# `wine_mode`, and begins the session (the work folder `work`); what each case starts (whose ids
# it keeps in `pids`) ends with the case, or with the session.
begin_run()
{
    wine_mode=
    [ "${1:-}" = --wine ] && { wine_mode=1; shift; }
    [ $# -eq 1 ] || { echo "usage: $0 PROGRAM | $0 --wine PORTABLE.zip" >&2; exit 2; }
    target=$(realpath "$1")
    begin_session "$(basename "$0" .sh)"
    pids=()
    at_session_end stop_all
}

# Runs the command until it succeeds, for at most 60 s.
wait_until()
{
    local deadline=$((SECONDS + 60))
    until "$@" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# The window's client area in screen pixels: x y width height.
client_geometry()
{
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# Ends all that the script started.
stop_all()
{
    local pid
    # Only our own prefix's processes, never those of a prefix someone else uses; and gone
    # before the next case starts, which must never start into a server on its way out.
    if [ -n "$wine_mode" ] && [ -d "$work/prefix" ]; then
        wineserver -k 2>/dev/null || true
        timeout 60 wineserver -w || true
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}

# take_program TARGET: sets `program` to the program to start: TARGET itself, or under Wine the
# program of the portable zip TARGET, unpacked into the work folder.
take_program()
{
    if [ -n "$wine_mode" ]; then
        export KOMOREBI_WIN_PREFIX=
        start_wine_session
        unpack_portable "$1" "$work/unpacked" || fail "no komorebi-memo.exe in $1"
        program=$portable_program
    else
        program=$1
    fi
}

# Windows' "app mode" of the user's settings: 1 light, 0 dark.
apps_use_light_theme=1
# start_program SCALE: the program started at the scale; the Windows one with the DPI and app mode
# that the user's settings give. Its log goes to the work folder's app.log.
start_program()
{
    local scale=$1
    if [ -n "$wine_mode" ]; then
        ensure_wine_prefix
        keep_wine_server_up
        local dpi
        dpi=$(awk -v s="$scale" 'BEGIN { printf "%d", 96 * s }')
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
            >/dev/null 2>&1 || fail "could not set the DPI to $dpi"
        wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
            /v AppsUseLightTheme /t REG_DWORD /d "$apps_use_light_theme" /f >/dev/null 2>&1 ||
            fail "could not set the app mode"
        # Wine's own errors in the log, which a failure prints.
        (cd "$work" && WINEDEBUG=err+all,fixme-all exec wine "$program") >"$work/app.log" 2>&1 &
    else
        (cd "$work" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME= QT_SCALE_FACTOR="$scale" \
            "$program") >"$work/app.log" 2>&1 &
    fi
    pids+=($!)
}
