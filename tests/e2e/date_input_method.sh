#!/usr/bin/env bash
# The date typed through a real Japanese input method, IBus with Anthy, as staff type it (the cases
# are type_dates, in keyboard_session.sh): in hiragana mode, digits and hyphens composed and
# committed, and a date in words converted and committed; then both again in full-width alphanumeric
# mode, where each key commits at once. Each report is saved through the file dialog and its CSV row
# read back: its date must be the one typed, whatever characters the input method committed. Before
# each, the form is cleared, which sets today's date, so that each case has a date to change.
# Usage: date_input_method.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/private_display.sh"
source "$(dirname "$0")/keyboard_session.sh"
program=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup()
{
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    stop_ibus
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
# save_screen NAME: the screen, to be looked at after a failure.
save_screen()
{
    local file=${TMPDIR:-/tmp}/date_input_method-$1.xwd
    command -v xwd >/dev/null && xwd -root -silent >"$file" 2>/dev/null &&
        echo "screen saved to $file" >&2
}
fail()
{
    echo "FAIL: $*" >&2
    [ -s "$work/app.log" ] && sed 's/^/app: /' "$work/app.log" >&2
    # A box that has just opened is drawn before the screen is taken.
    sleep 1
    save_screen failure
    exit 1
}

[ "$(date +%F)" != "$typed_date" ] ||
    fail "today is $typed_date: clearing the form would not change the date"

start_private_display "$work" || fail "no X server"
start_ibus_anthy "$work"
start_program "$work" "$program"
xdotool windowfocus --sync "$window"
wait_for_focus "事故報告書作成アプリ　こもれびメモ"
sleep 0.5

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
# Clear sets today's date and leaves the focus on its button, the last of the form: Tab goes round
# to the date, with its year selected.
new_date()
{
    click 760 698
    key Tab
}
# Saves the report to the log and reads back the row it appended.
rows=1
row=
save_row()
{
    click 40 698
    type_path "$home/log.csv"
    wait_for_focus '保存'
    xdotool key Return
    rows=$((rows + 1))
    row=$(sed -n "${rows}p" "$home/log.csv" 2>/dev/null | tr -d '\r')
    [ -n "$row" ] || fail "the save appended no row to the log (it holds $((rows - 1)))"
}
column() { cut -d, -f"$1" <<<"$row"; }
# A name converted from romaji shows that the input method's conversions reach the program at all;
# a word in the place, that the full-width mode took. Both are checked in the row saved with the
# date.
prove_route()
{
    if [ "$1" = hiragana ]; then
        click 450 110
        slowly yamada
        key space
        key Return
        save_row
        [ "$(column 3)" = "山田" ] ||
            fail "the name typed as yamada was saved as '$(column 3)' (row: $row)"
    else
        click 450 147
        slowly room
        save_row
        [ "$(column 4)" = "ｒｏｏｍ" ] ||
            fail "Anthy is not in full-width alphanumeric mode: room was saved as '$(column 4)'" \
                "(row: $row)"
    fi
}
passed=0
failed=0
# check_date CASE: the date of the row prove_route has just saved, or else of a new one, against the
# date typed.
check_date()
{
    [ -n "$row" ] || save_row
    local date
    date=$(column 1)
    if [ "$date" = "$typed_date" ]; then
        echo "PASS: $1"
        passed=$((passed + 1))
    else
        echo "FAIL: $1: the date became $date (row: $row)" >&2
        save_screen "case$((passed + failed + 1))"
        failed=$((failed + 1))
    fi
    row=
}

type_dates
kill -0 "$app_pid" || fail "the program ended on its own"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
