#!/usr/bin/env bash
# The real program on a real X server, driven by keyboard and mouse as a person would: it opens its
# window; Tab, the arrows and a real Japanese input method work as a keyboard user expects; a report
# saved through Qt's file dialog lands in the CSV log, and one exported lands as a Word document;
# once it has ended, its home holds those two files and nothing else.
# Usage: app_under_x11.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/keyboard_session.sh"
begin_session app_under_x11
program=$1
tell_failure()
{
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "shown: '$(xdotool getwindowname "$id" 2>/dev/null)'" >&2
    done
}
start_private_display "$work" || fail "no X server"

# A real Japanese input method, in hiragana mode.
start_ibus_anthy "$work"
start_program "$work" "$program"

# From the keyboard alone: the first Tab reaches the date, with its year selected, the next the
# hour, whose text it selects; 2020 and 15 typed through the input method arrive as full-width
# digits (committed by Return), and the arrow steps from the number they hold. Then plain Latin
# typing for the rest.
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
shown_windows() { xdotool search --onlyvisible --class "$program_name" 2>/dev/null | sort; }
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
