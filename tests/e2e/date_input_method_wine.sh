#!/usr/bin/env bash
# The Windows program under Wine, typed into through a real Japanese input method, as on a Japanese
# desktop: IBus with Anthy in hiragana mode reaches Wine by X's input method protocol (XIM), and Wine
# hands the composition to the program as an IME's. A name typed in romaji must arrive converted and
# committed, which shows the route works; 2025-03-07 typed into the date, composed as
# ２０２５ー０３ー０７ and committed by Return, must become that date. Both are read back through
# the clipboard, the date once the focus has left it and come back, so that it shows its value.
# Usage: date_input_method_wine.sh PROGRAM.exe   (WINEPREFIX and, for a build tree, WINEPATH from
# outside)
set -euo pipefail
source "$(dirname "$0")/private_display.sh"
source "$(dirname "$0")/keyboard_session.sh"
program=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup()
{
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    stop_ibus
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail()
{
    echo "FAIL: $*" >&2
    [ -s "$work/app.log" ] && sed 's/^/app: /' "$work/app.log" >&2
    command -v xwd >/dev/null && xwd -root -silent \
        >"${TMPDIR:-/tmp}/date_input_method_wine-failure.xwd" 2>/dev/null &&
        echo "screen saved to ${TMPDIR:-/tmp}/date_input_method_wine-failure.xwd" >&2
    exit 1
}
keys() { xdotool key --delay 120 "$@"; }
# What the focused input holds, copied by Ctrl+A and Ctrl+C with IBus on plain keys, through which
# Wine's X input method once let a Ctrl+A through as a bare "a"; Anthy, in hiragana mode, comes back
# after.
copied()
{
    printf 'nothing copied' | xclip -selection clipboard 2>/dev/null
    ibus engine xkb:us::eng >/dev/null 2>&1 || true
    [ "$(ibus engine 2>/dev/null)" = xkb:us::eng ] || fail "IBus did not leave the Anthy engine"
    sleep 0.5
    keys ctrl+a ctrl+c
    sleep 1
    xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null || true
    ibus engine anthy >/dev/null 2>&1 || true
    [ "$(ibus engine 2>/dev/null)" = anthy ] || fail "IBus did not take the Anthy engine again"
    sleep 0.5
}

start_private_display "$work" || fail "no X server"
start_ibus_anthy "$work"

title="事故報告書作成アプリ　こもれびメモ"
# A UTF-8 locale, as a Japanese desktop's, in which X's input method carries Japanese text; Wine
# places and focuses its windows itself in a Wine desktop.
(cd "$work" && exec env -u WINEQT_QPA_PLATFORM LC_ALL=C.UTF-8 XMODIFIERS=@im=ibus \
    wine explorer /desktop=e2e,1280x1000 "$program") >"$work/app.log" 2>&1 &
app_pid=$!
window=
deadline=$((SECONDS + 90))
while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "the window did not open"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for_focus "$title"
sleep 1

# Tab: the date, its year selected; the date typed and committed. Then the hour, the minute, the
# name, into which a name is typed in romaji, converted by Space and committed by Return.
echo "the date typed through the input method, then a name"
keys Tab
xdotool type --delay 100 '2025-03-07'
sleep 0.5
keys Return
sleep 0.5
keys Tab Tab Tab
xdotool type --delay 100 yamada
sleep 0.5
keys space
sleep 0.5
keys Return
sleep 0.5
name=$(copied)
[ "$name" = "山田" ] ||
    fail "the name typed as yamada reads '$name': the input method does not reach the program"
echo "the input method reaches the program: yamada became $name"

# Back to the date, which the focus left: it shows its value.
keys shift+Tab shift+Tab shift+Tab
sleep 0.5
date=$(copied)
[ "$date" = 2025-03-07 ] || fail "the date typed as 2025-03-07 in hiragana mode became '$date'"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
echo "1 passed, 0 failed"
