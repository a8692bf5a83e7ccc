#!/usr/bin/env bash
# Times ./run.sh in a fresh clone of this repository, from the command to the window on screen,
# under a private Xvfb; the packages must already be installed. Prints the seconds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
git clone -q "$repo" "$work/clone"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
start=$(date +%s.%N)
(cd "$work/clone" && env -u QT_QPA_PLATFORM ./run.sh >"$work/run.log" 2>&1) &
until xdotool search --onlyvisible --class komorebi-memo >/dev/null 2>&1; do
    kill -0 $! 2>/dev/null || { cat "$work/run.log" >&2; exit 1; }
    sleep 0.1
done
echo "$(date +%s.%N) - $start" | bc
