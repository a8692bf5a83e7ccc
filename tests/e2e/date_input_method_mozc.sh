#!/usr/bin/env bash
# The date typed through Mozc, the engine of a widely used Japanese input method, under IBus, in
# hiragana mode, as staff type it: 2025-03-07, whose minus key Mozc commits as − (U+2212), and
# 2025/3/7, whose slash it commits as ・ (U+30FB), each composed and committed with Return, then
# saved through the file dialog and its CSV row read back. Mozc's server will not run as root: run
# as root, the script gives the whole session (X server, buses, input method and program) to an
# unprivileged user of its own, made if missing, with its own HOME.
# Usage: date_input_method_mozc.sh PROGRAM
set -euo pipefail
here=$(realpath "$(dirname "$0")")
user=komorebi-test
if [ "$(id -u)" -eq 0 ]; then
    id "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    work=$(mktemp -d)
    trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
    # The program and these scripts where the user may read them, as a clone made by mktemp is
    # root's alone: the program's libraries are the system's.
    install -m 755 "$1" "$work/komorebi-memo"
    install -m 755 -D -t "$work/e2e" "$here/date_input_method_mozc.sh" \
        "$here/session.sh" "$here/private_display.sh" "$here/keyboard_session.sh"
    chown -R "$user:" "$work"
    status=0
    setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
        env KEEP_WORK="${KEEP_WORK:-}" TMPDIR="$work" "$work/e2e/date_input_method_mozc.sh" \
        "$work/komorebi-memo" || status=$?
    exit "$status"
fi

source "$here/session.sh"
source "$here/keyboard_session.sh"
begin_session date_input_method_mozc
program=$1
# Mozc's server outlives the daemon that started it.
at_session_end 'pkill -u "$(id -u)" -f mozc_server 2>/dev/null'

start_private_display "$work" || fail "no X server"
export HOME=$work PATH=/usr/bin:/bin XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
# In hiragana mode from the start, as a member of staff leaves it; Mozc starts in direct input
# otherwise.
mkdir -p "$XDG_CONFIG_HOME/mozc"
# The file names Mozc's engines too: without them it offers none.
cat >"$XDG_CONFIG_HOME/mozc/ibus_config.textproto" <<'CONFIG'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
CONFIG
eval "$(dbus-launch --sh-syntax)"
start_ibus_engine mozc-jp
start_program "$work" "$program"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
# Clear, then Tab round to the date, its year selected.
new_date()
{
    click 760 698
    key Tab
}
# check_date CASE [DATE]: the date of a newly saved row against the date typed (or DATE).
check_date()
{
    save_row
    tally_date "$1" "$(cut -d, -f1 <<<"$row")" "${2:-$typed_date}" "row: $row"
}
for typed in "$typed_date" 2025/3/7; do
    new_date
    slowly "$typed"
    key Return
    check_date "$typed"
done
# Corrected, in hiragana mode, where Mozc composes the keys and Return commits them.
type_corrections
# Mozc was in hiragana mode: a name typed in romaji reached the program converted.
click 450 110
slowly yamada
key space
key Return
save_row
[ "$(cut -d, -f3 <<<"$row")" = 山田 ] || fail "Mozc is not in hiragana mode: yamada gave (row: $row)"
kill -0 "$app_pid" || fail "the program ended on its own"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
