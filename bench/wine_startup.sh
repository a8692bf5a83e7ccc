#!/usr/bin/env bash
# Start-up of the Windows program under Wine, seen from outside as on Linux: komorebi-memo.exe
# against the same look drawn plainly and the toolkit's floor, built with the same Windows Qt, all
# three run from one unpacked portable zip in a fresh Wine prefix whose server stays up, so no side
# pays for starting Wine itself. Twice: warm, the files in the page cache, as a second start meets
# them; and cold, each run after the unpacked folder's files were dropped from the page cache, as
# the first start after a reboot meets Qt's DLLs. Prints the cold runs, each line begun with
# "cold ", and their medians, then the probe's warm lines, its summary last.
# Usage: wine_startup.sh RUNS OUTSIDE_PROBE WINDOWS_BUILD_FOLDER (on an X server of its own)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 RUNS OUTSIDE_PROBE WINDOWS_BUILD_FOLDER" >&2; exit 2; }
runs=$1
probe=$(realpath "$2")
build=$(realpath "$3")
zip=$(ls "$build"/komorebi-memo-*-win64.zip | head -n1)
floor=$build/bin/bench_startup_floor.exe
same_look=$build/bin/bench_startup_same_look.exe
[ -f "$zip" ] && [ -f "$floor" ] && [ -f "$same_look" ] ||
    { echo "no portable zip, floor or same-look program in $build" >&2; exit 1; }
work=$(mktemp -d)
export WINEPREFIX=$work/prefix KOMOREBI_WIN_PREFIX=
xvfb_pid=
trap 'wineserver -k 2>/dev/null || true; [ -n "$xvfb_pid" ] && kill "$xvfb_pid"; rm -rf "$work"' EXIT
source "$here/../tests/e2e/private_display.sh"
start_private_display "$work"
source "$here/../scripts/windows/wine_env.sh"
unpack_portable "$zip" "$work" || { echo "no komorebi-memo.exe in $zip" >&2; exit 1; }
# The other sides sit beside the program so that all load the very same Qt.
folder=$(dirname "$portable_program")
cp "$floor" "$same_look" "$folder/"
ensure_wine_prefix
keep_wine_server_up
# The probe runs a program without arguments: one small launcher a side, which becomes Wine by exec,
# so the process that owns the window is the one the probe started.
for side in komorebi-memo bench_startup_same_look bench_startup_floor; do
    printf '#!/bin/sh\nexec wine "%s"\n' "$folder/$side.exe" >"$work/$side"
    chmod +x "$work/$side"
done
sides=(app="$work/komorebi-memo" same_look="$work/bench_startup_same_look"
    floor="$work/bench_startup_floor")
# One round unmeasured: the first start of each reads Qt's DLLs from disk.
"$probe" 1 "${sides[@]}" >/dev/null
"$probe" "$runs" "${sides[@]}" >"$work/warm"

# Cold: every file of the folder written back and dropped from the page cache before each run, one
# side a run, the sides opening the rounds in turn; Wine's own files stay cached, as a PC keeps its
# system's. Where the page cache cannot be emptied so (tmpfs keeps files in it) no run would be
# cold: that stops the bench rather than give a warm figure for a cold one.
evict() { python3 "$here/evict.py" "$folder"; }
evict
resident=$(find "$folder" -type f -exec fincore --noheadings --bytes --output RES {} + |
    awk '{ sum += $1 } END { print sum + 0 }')
[ "$resident" -lt 65536 ] ||
    { echo "$resident bytes of $folder stayed in the page cache: no cold start here" >&2; exit 1; }
for ((i = 0; i < runs; i++)); do
    for ((k = 0; k < ${#sides[@]}; k++)); do
        evict
        "$probe" 1 "${sides[$(((i + k) % ${#sides[@]}))]}" | sed -n 's/^side=/cold side=/p'
    done
done >"$work/cold"
cat "$work/cold"
# Their medians, as the probe's summary gives the warm ones: "cold app_ms=... same_look_ratio=...".
python3 - "$work/cold" <<'PY'
import statistics
import sys

runs = {}
for line in open(sys.argv[1], encoding="utf-8"):
    fields = dict(field.split("=", 1) for field in line.split()[1:])
    runs.setdefault(fields["side"], []).append(float(fields["ms"]))
medians = {side: statistics.median(ms) for side, ms in runs.items()}
print("cold " + " ".join(f"{side}_ms={ms:.2f}" for side, ms in medians.items()) + "".join(
    f" {side}_ratio={medians['app'] / ms:.3f}" for side, ms in medians.items() if side != "app"))
PY
cat "$work/warm"
