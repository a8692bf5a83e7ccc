#!/usr/bin/env bash
# The date typed through a real Japanese input method, IBus with Anthy, as staff type it (the cases
# are type_dates, in keyboard_session.sh): in hiragana mode, digits and hyphens composed and
# committed, and a date in words converted and committed; then both again in full-width alphanumeric
# mode, where each key commits at once. Each report is saved through the file dialog and its CSV row
# read back: its date must be the one typed, whatever characters the input method committed. Before
# each, the form is cleared, which sets today's date, so that each case has a date to change. Last,
# the corrections of type_corrections, committed key by key.
# Usage: date_input_method.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/keyboard_session.sh"
begin_session date_input_method
program=$1

[ "$(date +%F)" != "$typed_date" ] ||
    fail "today is $typed_date: clearing the form would not change the date"

start_private_display "$work" || fail "no X server"
start_ibus_anthy "$work"
start_program "$work" "$program"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
# Clear sets today's date and leaves the focus on its button, the last of the form: Tab goes round
# to the date, with its year selected.
new_date()
{
    click 760 698
    key Tab
}
# The row that save_row read back, until check_date has judged it.
row=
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
# check_date CASE [DATE]: the date of the row prove_route has just saved, or else of a new one,
# against the date typed (or DATE).
check_date()
{
    [ -n "$row" ] || save_row
    tally_date "$1" "$(column 1)" "${2:-$typed_date}" "row: $row"
    row=
}

type_dates
# Still in full-width alphanumeric mode, where each key is committed as it is typed.
echo "full-width alphanumeric: the date corrected"
type_corrections
kill -0 "$app_pid" || fail "the program ended on its own"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
