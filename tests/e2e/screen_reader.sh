#!/usr/bin/env bash
# The real program as a blind member of staff meets it: Orca running in a private X server, D-Bus
# session and accessibility bus, and what Orca sends to speech read back from its debug log. A
# refused key and a refused paste are spoken at once, with the focus left in the date and no "where
# am I" asked; the calendar says the day it opens on, and each move says the new day alone, once;
# an hour that stops a save is heard once, as the focus lands on it.
# A screenshot after the refused paste shows the reason beside the date.
# Usage: screen_reader.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
source "$here/session.sh"
begin_session screen_reader
program=$(realpath "$1")
tell_failure()
{
    [ -s "$work/orca.log" ] && grep -a "SPEECH OUTPUT" "$work/orca.log" | sed 's/^/orca: /' >&2
}

start_private_display "$work" || fail "no X server"
start_accessibility_bus "$work" || fail "no accessibility bus"

# As a desktop with a screen reader has it; Orca asks for it and waits otherwise.
gsettings set org.gnome.desktop.interface toolkit-accessibility true
# Orca with its default settings; what it would say is in its debug log, whether or not a speech
# synthesizer answers.
# Orca writes that log in blocks; run here with its files written line by line, it is read as it is
# written.
python3 - --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 <<'PYTHON' &
import builtins, runpy, sys

opened = builtins.open
builtins.open = lambda file, mode="r", *rest, **named: (
    opened(file, mode, 1, **named) if mode == "w" and not rest else opened(file, mode, *rest, **named))
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
PYTHON
orca_pid=$!
session_owns "$orca_pid"
deadline=$((SECONDS + 60))
until grep -qa "SPEECH OUTPUT" "$work/orca.log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not start: $(cat "$work/orca.out")"
    sleep 0.5
done

(cd "$work" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME= QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program") >"$work/app.log" 2>&1 &
app_pid=$!
window=
deadline=$((SECONDS + 60))
until window=$(xdotool search --onlyvisible --class "$program_name" 2>/dev/null |
    head -n1) && [ -n "$window" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the window did not open"
    sleep 0.2
done
xdotool windowfocus "$window"
# Orca has met the window once it has named it.
deadline=$((SECONDS + 30))
until grep -qaF "SPEECH OUTPUT: '$window_title" "$work/orca.log"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Orca did not hear the window"
    sleep 0.3
done

# step KEYS...: the keys given one by one, then what Orca said after them, once it has been quiet
# for a second, in said.txt, one utterance a line.
step()
{
    local from
    from=$(wc -l <"$work/orca.log")
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.15
    done
    local last=-1 now
    deadline=$((SECONDS + 20))
    while now=$(wc -l <"$work/orca.log") && [ "$now" != "$last" ] && [ "$SECONDS" -lt "$deadline" ]; do
        last=$now
        sleep 1
    done
    tail -n +"$((from + 1))" "$work/orca.log" | grep -a "SPEECH OUTPUT: " |
        sed -E "s/.*SPEECH OUTPUT: '(.*)' ?\{.*/\1/" >"$work/said.txt" || true
}
said() { grep -qxF -- "$1" "$work/said.txt"; }
said_once() { [ "$(grep -cF -- "$1" "$work/said.txt")" = 1 ]; }
paste() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; sleep 0.3; }

step Tab
step ctrl+a
# 2025-02-30, the last key refused: heard at once, the focus still in the date.
step 2 0 2 5 minus 0 2 minus 3 0
said "notification 2025年2月30日という日はありません。" ||
    fail "a refused key was not spoken: $(cat "$work/said.txt")"

paste '2025-03-07'
step ctrl+v
paste '平成31年5月1日'
step ctrl+v
said "notification 平成31年5月1日という日はありません。" ||
    fail "a refused paste was not spoken: $(cat "$work/said.txt")"
# Seen too: the balloon below the date, in the colours of a tip.
sleep 2
xwd -root -silent >"$work/refused.xwd"
tip=$(python3 "$here/tip_pixels.py" "$work/refused.xwd" ${SCREENSHOT:+"$SCREENSHOT"})
[ "$tip" -gt 300 ] || fail "no balloon on the screen after the refused paste ($tip tip pixels)"

step alt+Down
said "2025年3月7日 金曜日." || fail "the calendar did not say its day: $(cat "$work/said.txt")"
for move in "Right 2025年3月8日 土曜日" "Down 2025年3月15日 土曜日" "Next 2025年4月15日 火曜日"; do
    step "${move%% *}"
    day=${move#* }
    said_once "$day" && [ "$(grep -c '日 .曜日' "$work/said.txt")" = 1 ] ||
        fail "${move%% *} did not say $day alone, once: $(cat "$work/said.txt")"
done
step Escape

# An hour that is no number stops the save: the focus goes to it, and the reason is heard once.
step Tab a b c
step $(printf 'Tab %.0s' $(seq 16))
grep -qF "CSVに保存" "$work/said.txt" ||
    fail "sixteen Tabs from the hour did not reach CSVに保存: $(cat "$work/said.txt")"
step space
reason='発生時刻の「時」は数字で入力してください（"abc"）。'
said_once "$reason" || fail "the hour's reason was not said once: $(cat "$work/said.txt")"
kill -0 "$app_pid" || fail "the program ended on its own"
echo "1 passed, 0 failed"
