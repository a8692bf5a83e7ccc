#!/usr/bin/env bash
# The Windows program under Wine on a real X server, with Windows' own platform plugin and native
# file dialog, driven from the keyboard: a report with a Japanese name (pasted, as Wine takes
# Unicode text from the X clipboard) is saved to the CSV log and exported to Word, and the bytes on
# disk are compared; the Word report is then read back by LibreOffice on the Linux side. Once the
# program has been closed, the user's registry holds no key of Qt's (HKCU\Software\QtProject).
# Usage: app_under_wine.sh PROGRAM.exe   (WINEPREFIX and, for a build tree, WINEPATH from outside)
set -euo pipefail
source "$(dirname "$0")/session.sh"
begin_session app_under_wine
program=$(realpath "$1")
# The prefix is the caller's; the server this run used ends with it all the same.
at_session_end "wineserver -k 2>/dev/null"
focused_title()
{
    local focused
    focused=$(xdotool getwindowfocus 2>/dev/null) || return 0
    xdotool getwindowname "$focused" 2>/dev/null || true
}
# Waits until the focused window's title matches the pattern (an extended regular expression).
wait_for_focus()
{
    local pattern=$1
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        focused_title | grep -Eq "^($pattern)\$" && { sleep 0.5; return 0; }
        sleep 0.2
    done
    fail "no window titled '$pattern' got the focus (focused: '$(focused_title)')"
}
# Wine's own file dialog has no title that X shows: it is the focused window that is not ours.
wait_for_file_dialog()
{
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        local focused
        focused=$(xdotool getwindowfocus 2>/dev/null) || true
        [ -n "$focused" ] && [ "$focused" != "$window" ] &&
            [ "$(xdotool getwindowname "$focused" 2>/dev/null)" != "$window_title" ] && {
            sleep 1
            return 0
        }
        sleep 0.2
    done
    fail "no file dialog got the focus (focused: '$(focused_title)')"
}
# The dialog proposes a name; the path replaces it.
type_path()
{
    keys End shift+Home BackSpace
    xdotool type --delay 30 "$(windows_path "$1")"
    keys Return
}
keys() { xdotool key --delay 120 "$@"; }
windows_path() { echo "Z:${1//\//\\}"; }

# Qt's dialogs keep their settings under this key where nothing stops them; the registry is read
# from the prefix's file, as the Wine server writes it when it ends.
qt_keys_in_registry() { grep -iF 'Software\\QtProject' "$WINEPREFIX/user.reg" 2>/dev/null; }
# The prefix is shared with the unit tests and with earlier runs: a key one of them left is removed
# first, so that a key found at the end is this run's.
if qt_keys_in_registry >/dev/null; then
    echo "removing HKCU\Software\QtProject, left in $WINEPREFIX before this run"
    wine reg delete 'HKCU\Software\QtProject' /f >/dev/null 2>&1 || fail "could not remove the key"
    wineserver -w
    ! qt_keys_in_registry >/dev/null || fail "the key left before this run is still there"
fi

start_private_display "$work" || fail "no X server"

# In a Wine desktop, Wine places and focuses its windows itself, as Windows does; a bare X server
# has no window manager to give a new dialog the focus.
(cd "$work" && exec env -u WINEQT_QPA_PLATFORM wine explorer /desktop=e2e,1280x1000 "$program") \
    >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$window_title"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for_focus "$window_title"

name="山田　花子"
printf '%s' "$name" | xclip -selection clipboard
# Tab: the date, the hour (its text selected), the minute, the name, the place; then past the
# other inputs to the first button.
keys Tab Tab
xdotool type --delay 80 '09'
keys Tab
xdotool type --delay 80 '30'
keys Tab ctrl+v Tab
xdotool type --delay 40 'Dining room, 2F'
for _ in $(seq 13); do keys Tab; done
keys space
wait_for_file_dialog
type_path "$work/log"
wait_for_focus "保存"
keys Return
wait_for_focus "$window_title"

today=$(date +%F)
{
    printf 'incident_date,incident_time,resident_name,location,reporter,category,severity,'
    printf 'timeline,initial_action,family_contact,medical_contact,cause_person,cause_staff,'
    printf 'cause_environment,cause_system,prevention_plan\r\n'
    printf '%s,09:30,%s,"Dining room, 2F",,,,,,,,,,,,\r\n' "$today" "$name"
} >"$work/expected.csv"
[ -f "$work/log.csv" ] || fail "no CSV log was written"
cmp "$work/expected.csv" "$work/log.csv" ||
    fail "the log differs: $(od -c "$work/log.csv" | head -n 20)"

# The focus is back on the first button; the next one exports the report.
keys Tab space
wait_for_file_dialog
type_path "$work/report"
wait_for_focus "出力完了"
keys Return
[ "$(head -c2 "$work/report.docx" 2>/dev/null)" = "PK" ] || fail "no Word document was written"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"

# A date refused as it is pasted shows why beside the date, until the next key.
printf '%s' '平成31年5月1日' | xclip -selection clipboard
keys Tab Tab ctrl+v
sleep 1
xwd -root -silent >"$work/refused.xwd"
tip=$(python3 "$(dirname "$0")/tip_pixels.py" "$work/refused.xwd" ${SCREENSHOT:+"$SCREENSHOT"})
[ "$tip" -gt 300 ] || fail "no balloon on the screen after a refused paste ($tip tip pixels)"
keys Right
sleep 1
xwd -root -silent >"$work/after.xwd"
[ "$(python3 "$(dirname "$0")/tip_pixels.py" "$work/after.xwd")" -lt 50 ] ||
    fail "the balloon stayed after the next key"

# Closed from the keyboard as on Windows, the program ends, and with it the Wine server, which
# then writes the registry out; the saves through the dialog left no key of Qt's there.
keys alt+F4
deadline=$((SECONDS + 60))
while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end when its window was closed"
    sleep 0.2
done
app_pid=
timeout 60 wineserver -w || fail "the Wine server did not end"
keys_left=$(qt_keys_in_registry) && fail "the registry holds Qt's keys: $keys_left"

# What the Windows program wrote, as a word processor reads it.
soffice --headless "-env:UserInstallation=file://$work/lo-profile" --convert-to txt:Text \
    --outdir "$work" "$work/report.docx" >"$work/lo.log" 2>&1 || fail "LibreOffice: $(cat "$work/lo.log")"
grep -q "利用者：$name　場所：Dining room, 2F" "$work/report.txt" ||
    fail "the report reads: $(head -n 5 "$work/report.txt")"
grep -q "発生日：$today　時刻：09:30" "$work/report.txt" ||
    fail "the report's time: $(head -n 5 "$work/report.txt")"
echo "1 passed, 0 failed"
