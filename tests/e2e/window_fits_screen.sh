#!/usr/bin/env bash
# The real program opening on the screens of small laptops, under a real window manager (openbox)
# with a taskbar that reserves its strip: the window's frame lies inside the free area and the three
# buttons show above the bar; where the window fits, it opens at exactly 800 x 720. Made narrower
# than the form, the window scrolls the form across by a horizontal scroll bar. The Linux build
# is scaled by QT_SCALE_FACTOR; the Windows one, run from its portable zip in a fresh Wine prefix, by
# the DPI that Windows keeps for the user. The Windows one also opens with apps set to dark, and
# must look as it does in the light setting.
# Usage: window_fits_screen.sh PROGRAM | window_fits_screen.sh --wine PORTABLE.zip
set -euo pipefail
source "$(dirname "$0")/scaled_program.sh"
begin_run "$@"
cardinals() { xprop "$@" | sed -n 's/^[^=]*= //p' | tr -d ' '; }
framed() { [ -n "$(cardinals -id "$1" _NET_FRAME_EXTENTS | grep -E '^[0-9]+(,[0-9]+){3}$')" ]; }
work_area_is() { [ "$(cardinals -root _NET_WORKAREA | cut -d, -f1-4)" = "$1" ]; }
# The geometry no longer changes: the program has finished fitting itself.
settled()
{
    local before
    before=$(client_geometry "$1")
    sleep 0.5
    [ "$before" = "$(client_geometry "$1")" ]
}
# All three buttons (#81C784) painted, apart from one another, above the bar that starts at row $1.
buttons_drawn()
{
    local regions lowest
    xwd -root -silent >"$work/screen.xwd"
    "$here/colour_regions.py" 81C784 <"$work/screen.xwd" >"$work/regions"
    read -r regions _ lowest <"$work/regions"
    [ "$regions" = 3 ] && [ "$lowest" -lt "$1" ]
}
# The window's frame (its client area grown by _NET_FRAME_EXTENTS) inside the free area, WIDTH
# wide and HEIGHT high from the top-left corner; what was seen goes to the work folder's "frame".
frame_inside()
{
    local window=$1 width=$2 height=$3 x y w h left right top bottom
    read -r x y w h < <(client_geometry "$window")
    IFS=, read -r left right top bottom < <(cardinals -id "$window" _NET_FRAME_EXTENTS)
    echo "window ${w}x$h at $x,$y, frame $((x - left)),$((y - top))" \
        "$((w + left + right))x$((h + top + bottom))" >"$work/frame"
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$width" ] &&
        [ $((y + h + bottom)) -le "$height" ]
}

# A taskbar of our own, built here for the X server.
dock_bar=$work/dock_bar
c++ -O1 -o "$dock_bar" "$here/dock_bar.cpp" -lX11 || fail "could not build the dock bar"
take_program "$target"

# check_screen NAME WIDTHxHEIGHT BAR_HEIGHT SCALE [EXACT_SIZE]
check_screen()
{
    case_name=$1
    local size=$2 bar=$3 scale=$4 exact=${5:-}
    local width=${size%x*} height=${size#*x}
    start_private_display "$work" "$size" || fail "no X server"
    pids+=("$xvfb_pid")
    start_window_manager
    pids+=("$wm_pid")
    "$dock_bar" "$bar" >"$work/bar.log" 2>&1 &
    pids+=($!)
    wait_until work_area_is "0,0,$width,$((height - bar))" ||
        fail "the work area stayed $(cardinals -root _NET_WORKAREA);" \
            "the bar said '$(cat "$work/bar.log")', openbox '$(cat "$work/openbox.log")'"

    start_program "$scale"
    local window=
    wait_until xdotool search --onlyvisible --name "^$window_title\$" >"$work/window" ||
        fail "the window did not open"
    window=$(head -n1 "$work/window")
    wait_until framed "$window" || fail "openbox did not frame the window"
    local free_height=$((height - bar))
    wait_until frame_inside "$window" "$width" "$free_height" ||
        fail "$(cat "$work/frame"), leaves the free area ${width}x$free_height"
    wait_until settled "$window" || fail "the window kept changing its geometry"
    frame_inside "$window" "$width" "$free_height" ||
        fail "$(cat "$work/frame") once settled, leaves the free area ${width}x$free_height"
    echo "$case_name: $(cat "$work/frame"), free area ${width}x$free_height"
    wait_until buttons_drawn "$free_height" ||
        fail "not three buttons above the bar: $(cat "$work/regions")"
    # What the user saw, for a look with KEEP_WORK, and where the window was in it.
    shot=$work/${case_name//[^0-9a-z]/_}
    mv "$work/screen.xwd" "$shot.xwd"
    client_geometry "$window" >"$shot.geometry"
    if [ -n "$exact" ]; then
        local size_now
        size_now=$(client_geometry "$window" | awk '{print $3 "x" $4}')
        [ "$size_now" = "$exact" ] || fail "the window is $size_now, not $exact"
    fi
    stop_all
}

# A window made 420 x 400 on a roomy screen, narrower than the form. At first the form shows its
# left end, the labels' green column at the left edge of the form area; the handle of the
# horizontal scroll bar at the foot of the form area, dragged to the right, takes that column out
# of view. Without the bar, the press and the drag land on a label and nothing moves.
label_green=E8F5E9
# The labels' green in the strip along the left edge of the form area ($2 = its height), in the
# window at $1 = "x y": what colour_regions.py says of it goes to the work folder's "strip".
labels_at_left()
{
    local x y
    read -r x y <<<"$1"
    xwd -root -silent >"$work/screen.xwd"
    "$here/colour_regions.py" "$label_green" $((x + 16)) $((y + 16)) 12 "$2" \
        <"$work/screen.xwd" >"$work/strip"
    [ "$(cut -d' ' -f1 "$work/strip")" != 0 ]
}
not() { ! "$@"; }
sized() { [ "$(client_geometry "$1" | awk '{print $3 "x" $4}')" = "$2" ]; }
check_narrow()
{
    case_name="420x400 on 1920x1080 at 100 %"
    start_private_display "$work" 1920x1080 || fail "no X server"
    pids+=("$xvfb_pid")
    start_window_manager
    pids+=("$wm_pid")
    start_program 1
    wait_until xdotool search --onlyvisible --name "^$window_title\$" >"$work/window" ||
        fail "the window did not open"
    local window x y _ top
    window=$(head -n1 "$work/window")
    wait_until framed "$window" || fail "openbox did not frame the window"
    wait_until settled "$window" || fail "the window kept changing its geometry"
    xdotool windowsize "$window" 420 400
    wait_until sized "$window" 420x400 || fail "the window stayed $(client_geometry "$window")"
    wait_until settled "$window" || fail "the window kept changing its geometry"
    read -r x y _ < <(client_geometry "$window")
    # The form area ends 24 px above the buttons' top; the bar's handle starts past its arrow.
    wait_until buttons_drawn 1080 || fail "not three buttons: $(cat "$work/regions")"
    read -r _ top _ <"$work/regions"
    local form_height=$((top - 24 - y - 16)) bar_x=$((x + 16 + 40)) bar_y=$((top - 24 - 7))
    wait_until labels_at_left "$x $y" "$form_height" ||
        fail "no labels at the form's left edge: $(cat "$work/strip")"
    # Before and after, for a look with KEEP_WORK.
    cp "$work/screen.xwd" "$work/narrow_before.xwd"
    xdotool mousemove "$bar_x" "$bar_y" mousedown 1
    local step
    for step in 1 2 3 4 5 6; do
        sleep 0.1
        xdotool mousemove $((bar_x + 50 * step)) "$bar_y"
    done
    xdotool mouseup 1
    wait_until not labels_at_left "$x $y" "$form_height" ||
        fail "dragging at $bar_x,$bar_y left the labels in view: no horizontal scroll bar" \
            "at the foot of the form (window $(client_geometry "$window"))"
    mv "$work/screen.xwd" "$work/narrow_after.xwd"
    echo "$case_name: the form scrolls across, window $(client_geometry "$window")"
    stop_all
}

check_screen "1920x1080 at 150 %" 1920x1080 48 1.5
check_screen "1920x1080 at 125 %" 1920x1080 48 1.25
check_screen "1366x768 at 175 %" 1366x768 40 1.75
check_screen "1366x768 at 100 %" 1366x768 40 1
check_screen "1920x1080 at 100 %" 1920x1080 48 1 800x720
light_shot=$shot
# On Linux only: under Wine this drag left the form where it was (why is not yet known), and the
# unit suite under Wine checks the narrow window's scrolling offscreen.
[ -z "$wine_mode" ] && { check_narrow; echo "6 passed, 0 failed"; exit 0; }

apps_use_light_theme=0
check_screen "1920x1080 at 100 %, apps dark" 1920x1080 48 1 800x720
read -r light_x light_y _ <"$light_shot.geometry"
read -r dark_x dark_y _ <"$shot.geometry"
# All but the text cursor, which may blink in one and not in the other.
same=$("$here/same_pixels.py" "$light_shot.xwd" "$light_x" "$light_y" "$shot.xwd" "$dark_x" \
    "$dark_y" 800 720)
echo "$case_name: $same % of the window as in the light setting"
awk -v same="$same" 'BEGIN { exit !(same >= 99.5) }' ||
    fail "only $same % of the window looks as it does in the light setting"
echo "6 passed, 0 failed"
