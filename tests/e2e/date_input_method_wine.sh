#!/usr/bin/env bash
# The Windows program from its portable zip, under Wine in a fresh prefix, typed into through a real
# Japanese input method, as on a Japanese desktop: IBus with Anthy reaches Wine by X's input method
# protocol (XIM), and Wine hands the composition to the program as an IME's. The cases are those of
# date_input_method.sh (type_dates, in keyboard_session.sh): 2025-03-07 typed and the date in words
# converted, in hiragana and in full-width alphanumeric mode; each must become that date. A name
# typed in romaji must arrive converted, which shows the route works. Before each case, クリア sets
# today's date, so that each has a date to change. What an input holds is read back through the
# clipboard, the date once the focus has left it and come back, so that it shows its value.
# Usage: date_input_method_wine.sh PORTABLE.zip
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
source "$here/keyboard_session.sh"
[ $# -eq 1 ] || { echo "usage: $0 PORTABLE.zip" >&2; exit 2; }
zip=$(realpath "$1")
begin_session date_input_method_wine
keys() { xdotool key --delay 120 "$@"; sleep 0.5; }
# What the focused input holds, copied by Ctrl+A and Ctrl+C with IBus on plain keys, through which
# Wine's X input method once let a Ctrl+A through as a bare "a"; Anthy comes back after, in the mode
# it was in.
copied()
{
    printf 'nothing copied' | xclip -selection clipboard 2>/dev/null
    ibus engine xkb:us::eng >/dev/null 2>&1 || true
    [ "$(ibus engine 2>/dev/null)" = xkb:us::eng ] || fail "IBus did not leave the Anthy engine"
    sleep 0.5
    keys ctrl+a ctrl+c
    local text deadline=$((SECONDS + 10))
    until text=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) &&
        [ "$text" != 'nothing copied' ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "nothing was copied from the focused input in 10 s"
        sleep 0.2
    done
    ibus engine anthy >/dev/null 2>&1 || true
    [ "$(ibus engine 2>/dev/null)" = anthy ] || fail "IBus did not take the Anthy engine again"
    sleep 0.5
    printf '%s\n' "$text"
}

[ "$(date +%F)" != "$typed_date" ] ||
    fail "today is $typed_date: clearing the form would not change the date"

export KOMOREBI_WIN_PREFIX=
start_wine_session
unpack_portable "$zip" "$work/unpacked" || fail "no komorebi-memo.exe in $zip"
ensure_wine_prefix
start_private_display "$work" || fail "no X server"
start_ibus_anthy "$work"

# A UTF-8 locale, as a Japanese desktop's, in which X's input method carries Japanese text; Wine
# places and focuses its windows itself in a Wine desktop.
(cd "$work" && exec env -u WINEQT_QPA_PLATFORM LC_ALL=C.UTF-8 XMODIFIERS=@im=ibus \
    wine explorer /desktop=e2e,1280x1000 "$portable_program") >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$window_title"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for_focus "$window_title"
sleep 1

# click X Y, in the 800 x 720 of the program's own area: in a Wine desktop the X window holds Wine's
# frame too, as wide on the left, right and bottom, and its title bar above.
read -r width height < <(xwininfo -id "$window" | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
    END {print w, h}')
side=$(((width - 800) / 2))
top=$((height - 720 - side))
[ "$side" -ge 0 ] && [ "$top" -ge 0 ] || fail "the window is ${width}x$height, smaller than 800x720"
click() { xdotool mousemove --window "$window" $(($1 + side)) $(($2 + top)) click 1; sleep 0.5; }

# Clear sets today's date and leaves the focus on its button, the last of the form: Tab goes round
# to the date, with its year selected. Once the copy has selected all of it, the focus goes out and
# back in, for the year to be selected again.
new_date()
{
    click 760 698
    keys Tab
    local date
    date=$(copied)
    [ "$date" = "$(date +%F)" ] || fail "クリア did not set today's date: the date reads '$date'"
    keys Tab shift+Tab
}
# A name converted from romaji shows that the input method's conversions reach the program at all;
# a word in the place, that the full-width mode took. Name and place are the third and fourth
# inputs after the date, behind the hour and the minute.
prove_route()
{
    local word
    if [ "$1" = hiragana ]; then
        keys Tab Tab Tab
        slowly yamada
        key space
        key Return
        word=$(copied)
        [ "$word" = "山田" ] ||
            fail "the name typed as yamada reads '$word': the input method does not reach the program"
        echo "the input method reaches the program: yamada became $word"
        keys shift+Tab shift+Tab shift+Tab
    else
        keys Tab Tab Tab Tab
        slowly room
        word=$(copied)
        [ "$word" = "ｒｏｏｍ" ] ||
            fail "Anthy is not in full-width alphanumeric mode: room reads '$word'"
        keys shift+Tab shift+Tab shift+Tab shift+Tab
    fi
}
# check_date CASE [DATE]: the date, once the focus has left it and come back, against the date
# typed (or DATE).
check_date()
{
    keys Tab shift+Tab
    local date
    date=$(copied)
    tally_date "$1" "$date" "${2:-$typed_date}"
}

type_dates
echo "full-width alphanumeric: the date corrected"
type_corrections
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
