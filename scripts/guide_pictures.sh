#!/usr/bin/env bash
# The pictures of the staff's guide, made from the real program: driven from the keyboard, on a
# 1366 x 768 screen, to each step the guide shows, and each step saved as a PNG in OUT_FOLDER:
#   form.png         the top of the form filled in, the focus on the category
#   calendar.png     the calendar opened from the date
#   save-dialog.png  the dialog that asks where to save the log (Linux alone: under Wine it is
#                    Wine's dialog, not Windows', and make_guides.sh says in words what it asks)
#   saved.png        the box that says the log was saved
#   error.png        the box that says it could not be (Linux: a folder that is not there;
#                    Windows: the log held open by another program, as a spreadsheet holds it)
# A Linux program is shown under openbox, with openbox's frame; a Windows one (PROGRAM ends in
# .exe, KOMOREBI_WIN_PREFIX set, hold_file.exe beside it) under Wine, in a prefix of its own, in
# Japanese, as Windows shows it as far as Wine can: its own area without a frame (Wine's would pass
# for Windows'), its text in a Japanese sans-serif standing in for Windows' UI font, its folders a
# member of staff's (C:\Users\staff), not root's. The report, the folders and the screen are always
# the same, and no text input has the focus when a picture is taken, so the pictures change only
# when the window does.
# Usage: guide_pictures.sh PROGRAM OUT_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/packaging/names.env"
e2e=$root/tests/e2e
source "$e2e/session.sh"
[ $# = 2 ] || { echo "usage: $0 PROGRAM OUT_FOLDER" >&2; exit 2; }
program=$(realpath "$1")
out=$(realpath -m "$2")
say() { echo "guide pictures: $*"; }
[ -x "$program" ] || [ -f "$program" ] || fail "no program at $program"
windows=false
[[ "$program" == *.exe ]] && windows=true
title=$PRODUCT_WINDOW_TITLE

# One fixed home, so that the folders the dialogs show are the same in every run; one run at a time.
home=/tmp/$PRODUCT_ID-guide
exec 9>"$home.lock"
flock 9
rm -rf "$home"
mkdir -p "$home"
begin_session guide_pictures
at_session_end 'rm -rf "$home"'
mkdir -p "$out.tmp"
rm -f "$out.tmp"/*.png

start_private_display "$work" 1366x768 || fail "no X server"
if $windows; then
    start_wine_session
    # Wine speaks the user's language: Japanese, from a locale made here for it alone.
    mkdir -p "$work/locale"
    localedef -i ja_JP -c -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null ||
        [ -d "$work/locale/ja_JP.UTF-8" ] || fail "no Japanese locale could be made"
    # The user's folder, which the error box shows, as Windows names it: C:\Users\NAME, of a member
    # of staff, not of the root that CI runs as. Wine takes NAME from $USER at every start; the
    # save dialog gives the path as the folders on disk spell it, and the Documents folder it opens
    # in comes from the registry.
    wine_user=staff
    export LOCPATH=$work/locale LANG=ja_JP.UTF-8 HOME=$home USER=$wine_user LOGNAME=$wine_user
    ensure_wine_prefix
    registry() { wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1 || fail "Wine took no $2 in $1"; }
    registry 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\ProfileList' ProfilesDirectory 'C:\Users'
    [ -d "$WINEPREFIX/drive_c/Users" ] || mv "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/Users"
    # Qt takes its font from the message font that Windows gives, which Wine names "MS Shell Dlg"
    # and resolves through these substitutes. A Japanese prefix names MS UI Gothic, which is not
    # here, and Qt then draws Latin in a serif (C059) and Japanese in Noto's Hong Kong forms. Noto
    # Sans CJK JP stands in for the faces Windows draws its Japanese UI in, Latin and Japanese
    # alike, as Yu Gothic UI does.
    face="Noto Sans CJK JP"
    [ -n "$(fc-list "$face")" ] || fail "no $face (fonts-noto-cjk) for Wine's UI font"
    for ui_face in "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Yu Gothic UI" "Meiryo UI" "Segoe UI"
    do
        registry 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' "$ui_face" "$face"
    done
    keep_wine_server_up
    documents=$(winepath -u 'C:\Users\'"$wine_user"'\Documents' 2>/dev/null | tr -d '\r')
    mkdir -p "$documents"
    # The program's windows under openbox, which draws their frames: the X window that Wine makes
    # then holds the program's own area alone, which is all a picture shows.
    start_window_manager
    (cd "$home" && exec env -u WINEQT_QPA_PLATFORM wine "$program") >"$work/app.log" 2>&1 &
else
    # Where a Japanese desktop keeps its documents.
    documents=$home/ドキュメント
    mkdir -p "$documents" "$home/.config"
    printf 'XDG_DOCUMENTS_DIR="$HOME/ドキュメント"\n' >"$home/.config/user-dirs.dirs"
    start_window_manager
    (cd "$home" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME= LANG=C.UTF-8 HOME="$home" \
        XDG_CONFIG_HOME="$home/.config" "$program") >"$work/app.log" 2>&1 &
fi
app_pid=$!

focused_window() { xdotool getwindowfocus 2>/dev/null || true; }
focused_title() { xdotool getwindowname "$(focused_window)" 2>/dev/null || true; }
# wait_for_focus TITLE: until the window with the focus is titled so; "" is any window but ours.
wait_for_focus()
{
    local _ now
    for _ in $(seq 300); do
        now=$(focused_title)
        if [ -n "$1" ] && [ "$now" = "$1" ]; then sleep 0.5; return 0; fi
        if [ -z "$1" ] && [ -n "$(focused_window)" ] && [ "$now" != "$title" ] &&
            [ "$(focused_window)" != "$window" ]; then sleep 0.5; return 0; fi
        sleep 0.1
    done
    fail "no window titled '${1:-(a dialog)}' got the focus (focused: '$(focused_title)')"
}
key() { xdotool key --delay 120 "$@"; sleep 0.3; }
typed() { xdotool type --delay 60 "$1"; sleep 0.3; }
pasted() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; sleep 0.2; key ctrl+v; }
# save_as NAME: the first button's save dialog, its proposed name replaced by NAME; sets dialog.
# Wine's dialog has no title that X shows: it is the focused window that is not ours.
save_as()
{
    key space
    if $windows; then wait_for_focus ""; else wait_for_focus "名前を付けて保存"; fi
    dialog=$(focused_window)
    key End shift+Home BackSpace
    pasted "$1"
}
# shot NAME [WINDOW]: the window with the focus (or WINDOW), its frame (Linux; a Windows program's
# own area alone) and what lies over it (a popup), once drawn, as NAME.png.
area=
$windows && area=--own
shot()
{
    local name=$1 id=${2:-$(focused_window)} _
    for _ in $(seq 10); do
        sleep 1
        python3 "$e2e/window_picture.py" --drawn $area "$id" "$out.tmp/$name.png" &&
            { say "$name.png"; return 0; }
    done
    python3 "$e2e/window_picture.py" $area "$id" "$out.tmp/$name-undrawn.png"
    fail "$name: the window stayed undrawn: $out.tmp/$name-undrawn.png"
}

wait_for_window "$title"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" || true
wait_for_focus "$title"

# The form, filled in as staff fill it. From the window, Tab goes to the date, then the hour, the
# minute and the fields below; 17 Tabs from the date reach the first button.
key Tab
typed 2025-03-07
key Tab
typed 14
key Tab
typed 30
key Tab
pasted "山田　花子"
key Tab
pasted "食堂"
key Tab
pasted "介護職員　佐藤"
key Tab Down
key Tab
pasted "軽微"
key Tab
pasted "14:30 昼食後、席を立とうとして床に尻もちをついた。
14:32 発見、声かけ。痛みの訴えなし。"
key Tab
pasted "バイタル測定、異常なし。看護師に報告。"
# The top of the form, with the focus on the category, which shows no caret.
for _ in $(seq 3); do key shift+Tab; done
shot form "$window"

# The calendar, opened from the date (six fields back) by Alt+Down.
for _ in $(seq 6); do key shift+Tab; done
key alt+Down
sleep 1
shot calendar "$(focused_window)"
key Escape
wait_for_focus "$title"

# The save dialog, with the log's name typed; the name box then gives the focus up, so that no
# caret shows. Wine's dialog is not the one Windows shows: no picture of it.
for _ in $(seq 17); do key Tab; done
save_as "事故記録.csv"
if ! $windows; then
    key Tab
    shot save-dialog "$dialog"
fi
key Return
wait_for_focus "保存"
shot saved
key Return
wait_for_focus "$title"
[ -f "$documents/事故記録.csv" ] || fail "the log was not saved in $documents"

# An error box: the log again, where it cannot be written.
if $windows; then
    hold=$(dirname "$program")/hold_file.exe
    [ -f "$hold" ] || fail "no hold_file.exe beside $program"
    # It holds the file until its input ends: a pipe that this script keeps open.
    mkfifo "$work/hold-input"
    wine "$hold" 'C:\Users\'"$wine_user"'\Documents\事故記録.csv' <"$work/hold-input" \
        >"$work/hold.log" 2>&1 &
    session_owns $!
    exec 8>"$work/hold-input"
    for _ in $(seq 300); do grep -q held "$work/hold.log" && break; sleep 0.1; done
    grep -q held "$work/hold.log" || fail "the log could not be held open: $(cat "$work/hold.log")"
    save_as "事故記録.csv"
else
    save_as "$home/なくなったフォルダー/事故記録.csv"
fi
key Return
wait_for_focus "エラー"
shot error
key Return

rm -rf "$out"
mv "$out.tmp" "$out"
say "$(cd "$out" && ls | tr '\n' ' ')in $out"
