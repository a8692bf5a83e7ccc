#!/usr/bin/env bash
# The real program as a screen reader meets it: on the AT-SPI 2 bus that Orca reads, in a private
# X server and D-Bus session, accessibility on as an assistive technology would turn it on. What it
# reads there is accessibility_bus.py's.
# Usage: accessibility_bus.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
source "$here/session.sh"
begin_session accessibility_bus
program=$(realpath "$1")

start_private_display "$work" || fail "no X server"

start_accessibility_bus "$work" || fail "no accessibility bus"

(cd "$work" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME= QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program") >"$work/app.log" 2>&1 &
app_pid=$!

python3 "$here/accessibility_bus.py" "$window_title" "$program_name" ||
    fail "read on the accessibility bus"
kill -0 "$app_pid" || fail "the program ended on its own"
echo "1 passed, 0 failed"
