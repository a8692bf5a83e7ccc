#!/usr/bin/env bash
# Every input's frame closed on all four sides at 100, 125, 150 and 175 %: the real program on a
# screen tall enough for the whole form, its window made as tall, one screenshot at each scale,
# each input's white box scanned for its frame (frames_closed.py). The Linux build is scaled by
# QT_SCALE_FACTOR; the Windows one, run from its portable zip in a fresh Wine prefix, by the DPI
# that Windows keeps for the user (96, 120, 144, 168).
# Usage: frames_closed.sh PROGRAM | frames_closed.sh --wine PORTABLE.zip
set -euo pipefail
source "$(dirname "$0")/scaled_program.sh"
begin_run "$@"
# Sixteen inputs, the time being two fields.
boxes=17
# Wide enough for the window at 175 %, tall enough for the whole form there.
screen_width=1600 screen_height=2600
# The window at the screen's top, as tall as the screen, and no longer changing. (Under Wine with
# no window manager it opens in the middle.)
grown()
{
    local x y w h before
    read -r x y w h < <(client_geometry "$1")
    if [ "$y" -gt 0 ]; then
        xdotool windowmove "$1" 0 0
        return 1
    fi
    if [ "$h" -lt "$screen_height" ]; then
        xdotool windowsize "$1" "$w" "$screen_height"
        return 1
    fi
    before="$x $y $w $h"
    sleep 0.5
    [ "$before" = "$(client_geometry "$1")" ]
}
# A screenshot in which every input's box is found; frames_closed.py's verdict on it, in "scan".
scanned()
{
    local x y w h status=0
    read -r x y w h < <(client_geometry "$1")
    xwd -root -silent >"$work/screen.xwd"
    "$here/frames_closed.py" "$work/screen.xwd" "$x" "$y" "$w" "$h" "$2" "$boxes" \
        >"$work/scan" || status=$?
    # 2: not every box is there yet, the window still being drawn at its new size.
    [ "$status" != 2 ]
}

check_scale()
{
    local scale=$1
    case_name="$(awk -v s="$scale" 'BEGIN { printf "%d", 100 * s }') %"
    start_private_display "$work" "${screen_width}x$screen_height" || fail "no X server"
    pids+=("$xvfb_pid")
    start_program "$scale"
    wait_until xdotool search --onlyvisible --name "^$window_title\$" >"$work/window" ||
        fail "the window did not open; shown:" \
            "$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd ';')"
    local window
    window=$(head -n1 "$work/window")
    # The pointer off the window, so that no input is drawn as hovered.
    xdotool mousemove $((screen_width - 1)) $((screen_height - 1))
    wait_until grown "$window" || fail "the window did not grow to the screen's height"
    wait_until scanned "$window" "$scale" || fail "not $boxes boxes found: $(cat "$work/scan")"
    grep -v ': closed$' "$work/scan" >&2 && fail "a frame is open"
    echo "$case_name: $boxes boxes closed, window $(client_geometry "$window")"
    stop_all
}

take_program "$target"
for scale in 1 1.25 1.5 1.75; do check_scale "$scale"; done
echo "4 passed, 0 failed"
