#!/usr/bin/env bash
# What a screen reader on Windows is handed by the Windows program: the UI Automation events,
# property changes and notifications that Qt's Windows platform raises, recorded under Wine while
# the program is driven from the keyboard as staff drive it, and judged by uia_log.py. Qt loads the
# UI Automation core from the system folder, so in a Wine prefix of this run's own that folder's
# uiautomationcore.dll is the recorder (tests/uia/uia_recorder.cpp), loaded as native; Qt raises
# nothing before a window of its own is asked for its root, which a screen reader does on Windows
# and nothing does under Wine, so uia_activate.exe asks, once the window shows. The cases: Tab into
# the form and on to the hour; a letter typed into the date; a date with no such day pasted;
# CSVに保存 pressed with abc in the hour; the calendar opened by Alt+Down, moved by Right and Page
# Down, closed by Escape. The date is set first, and what it then holds is read back through the clipboard: the
# days expected in the calendar follow from it.
# Usage: uia_under_wine.sh PROGRAM.exe [FOLDER]   FOLDER holds uiautomationcore.dll and
#        uia_activate.exe (by default the build's uia/, beside the program's bin/);
#        KOMOREBI_WIN_PREFIX gives a build tree's Qt DLLs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 PROGRAM.exe [FOLDER]" >&2; exit 2; }
program=$(realpath "$1")
tools=$(realpath "${2:-$(dirname "$program")/../uia}")
for tool in uiautomationcore.dll uia_activate.exe; do
    [ -f "$tools/$tool" ] || { echo "no $tool in $tools" >&2; exit 2; }
done
begin_session uia_under_wine
log=$work/uia.jsonl
record=$work/record.txt
: >"$record"
# A failure's report: the checks on what was recorded up to then, unless they were what failed,
# and the whole log, beside the program's own.
judged=
tell_failure()
{
    [ -n "$judged" ] || [ ! -s "$log" ] ||
        python3 "$here/uia_log.py" judge "$log" "$record" >&2 || true
    if [ -s "$log" ]; then sed 's/^/uia: /' "$log" >&2; else echo "uia: (nothing recorded)" >&2; fi
}
text() { python3 "$here/uia_log.py" text "$1"; }
windows_path() { echo "Z:${1//\//\\}"; }

# A prefix of the run's own, made afresh (a few seconds), whose system folder may then be changed.
start_wine_session
ensure_wine_prefix
cp "$tools/uiautomationcore.dll" "$WINEPREFIX/drive_c/windows/system32/uiautomationcore.dll" ||
    fail "no system folder in the new prefix $WINEPREFIX"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;uiautomationcore=n"
start_private_display "$work" || fail "no X server"

title=$(text TITLE)
echo "the program, in a Wine desktop, with the recording UI Automation core"
(cd "$work" && exec env -u WINEQT_QPA_PLATFORM KOMOREBI_UIA_LOG="$(windows_path "$log")" \
    wine explorer /desktop=uia,1280x1000 "$program") >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$title"
timeout 90 wine "$tools/uia_activate.exe" "$title" >"$work/activate.log" 2>&1 ||
    fail "the window was not asked for its root: $(cat "$work/activate.log")"
deadline=$((SECONDS + 30))
until grep -qF '"kind":"root_requested"' "$log" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "Qt never handed its root to the UI Automation core"
    sleep 0.2
done

focused_title()
{
    local focused
    focused=$(xdotool getwindowfocus 2>/dev/null) || return 0
    xdotool getwindowname "$focused" 2>/dev/null || true
}
xdotool windowfocus --sync "$window" 2>/dev/null || true
deadline=$((SECONDS + 60))
until [ "$(focused_title)" = "$title" ]; do
    [ "$SECONDS" -lt "$deadline" ] ||
        fail "the window did not get the focus ('$(focused_title)' has it)"
    sleep 0.2
done

lines() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
# Until no line has been added for a second: what a key made Qt raise comes within the key's
# handling or just after, from queued calls.
settle()
{
    local last=-1 now deadline=$((SECONDS + 20))
    while now=$(lines) && [ "$now" != "$last" ] && [ "$SECONDS" -lt "$deadline" ]; do
        last=$now
        sleep 1
    done
}
focused_line='"event":"AutomationFocusChanged"'
notified_line='"kind":"notification"'
# step NAME EXPECTED COMMAND...: the command (keys), then until a line holding EXPECTED has been
# recorded since (- for none: the caller waits for what it needs), then until the log is quiet; the
# lines recorded meanwhile are the step's, for uia_log.py. A line that never comes is the judge's to
# report, after 15 s.
step()
{
    local name=$1 expected=$2 start
    shift 2
    start=$(lines)
    "$@"
    if [ "$expected" != - ]; then
        local deadline=$((SECONDS + 15))
        until tail -n +"$((start + 1))" "$log" | grep -qF -- "$expected"; do
            [ "$SECONDS" -lt "$deadline" ] || {
                echo "  ($name: no line with $expected recorded in 15 s)"
                break
            }
            sleep 0.2
        done
    fi
    settle
    printf 'step\t%s\t%s\t%s\n' "$name" "$start" "$(lines)" >>"$record"
}
fact() { printf 'fact\t%s\t%s\n' "$1" "$2" >>"$record"; }
keys() { xdotool key --delay 150 "$@"; }
typed() { xdotool type --delay 150 "$1"; }
# focus_on NAME KEY: KEY until the focus is told on NAME, at most 30 times.
focus_on()
{
    local _
    for _ in $(seq 30); do
        step "to $1" "$focused_line" keys "$2"
        local from
        from=$(tail -n1 "$record" | cut -f3)
        [ "$(python3 "$here/uia_log.py" last-focus "$log" "$from")" = "$1" ] && return 0
    done
    fail "$2 never brought the focus to $1"
}
# held: what the date holds, as Ctrl+A and Ctrl+C copy it; then the focus goes out and back, for
# the date to show as it does when Tab brings the focus to it.
read_date()
{
    printf 'nothing copied' | xclip -selection clipboard
    step copy - keys ctrl+a ctrl+c
    local deadline=$((SECONDS + 10))
    until held=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) &&
        [ "$held" != 'nothing copied' ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "nothing was copied from the date in 10 s"
        sleep 0.2
    done
    step out "$focused_line" keys Tab
    step back "$focused_line" keys shift+Tab
    echo "the date holds $held"
}
# The clipboard as X serves it, before Wine is asked for it.
clipboard_holds()
{
    printf '%s' "$1" | xclip -selection clipboard
    local deadline=$((SECONDS + 10))
    until [ "$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)" = "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the X clipboard does not serve '$1'"
        sleep 0.2
    done
}
date_name=$(text DATE)

echo "a. Tab into the form, then to the hour"
step tab_into_form "$focused_line" keys Tab
step tab_to_hour "$focused_line" keys Tab

echo "the date set to $(text TYPED_DATE), and read back"
focus_on "$date_name" shift+Tab
step select_all - keys ctrl+a
step type_date "\"value\":\"$(text TYPED_DATE)\"" typed "$(text TYPED_DATE)"
step out "$focused_line" keys Tab
step back "$focused_line" keys shift+Tab
read_date
fact date "$held"

echo "b. '$(text LETTER)' typed into the date"
step letter "$notified_line" typed "$(text LETTER)"

echo "c. $(text PASTED) pasted into the date"
clipboard_holds "$(text PASTED)"
step paste "$notified_line" keys ctrl+v

echo "d. $(text HOUR_TEXT) in the hour, then $(text SAVE) pressed from the keyboard"
focus_on "$(text HOUR)" Tab
step hour_text "\"value\":\"$(text HOUR_TEXT)\"" typed "$(text HOUR_TEXT)"
focus_on "$(text SAVE)" Tab
step save "$notified_line" keys space
fact focused_after_save "$(focused_title)"
# A dialog the press opened is closed, for the calendar's case to run.
for _ in 1 2 3; do
    [ "$(focused_title)" = "$title" ] && break
    keys Escape
    settle
done
[ "$(focused_title)" = "$title" ] ||
    fail "a window '$(focused_title)' stays in front of the program"

echo "e. the calendar: Alt+Down, Right, Page Down, Escape"
focus_on "$date_name" shift+Tab
read_date
fact calendar_date "$held"
step calendar "$focused_line" keys alt+Down
step right "$focused_line" keys Right
step page_down "$focused_line" keys Next
step escape "$focused_line" keys Escape

kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
judged=1
python3 "$here/uia_log.py" judge "$log" "$record" ||
    fail "what UI Automation was handed is not right"
