#!/usr/bin/env bash
# Times ./run.sh in a fresh clone of this repository, from the command to the window on screen,
# under a private Xvfb; the packages must already be installed. Prints the seconds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tests/e2e/private_display.sh"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
git clone -q "$repo" "$work/clone"
start_private_display "$work"
start=$(date +%s.%N)
(cd "$work/clone" && env -u QT_QPA_PLATFORM ./run.sh >"$work/run.log" 2>&1) &
until xdotool search --onlyvisible --class komorebi-memo >/dev/null 2>&1; do
    kill -0 $! 2>/dev/null || { cat "$work/run.log" >&2; exit 1; }
    sleep 0.1
done
echo "$(date +%s.%N) - $start" | bc
