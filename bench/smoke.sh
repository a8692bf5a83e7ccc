#!/usr/bin/env bash
# Each start-up probe once per side (ours, the same look drawn plainly, the bare floor) on a private
# X server, to show that each still gives a figure: the outside probe, the in-process probe, and the
# instruction count under callgrind. No timing is judged here; bench.sh does that.
# Usage: smoke.sh BUILD_FOLDER
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/private_display.sh"
source "$(dirname "$0")/instructions.sh"
bin=$1/bin
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_private_display "$work"
export QT_QPA_PLATFORMTHEME=
failed=0
expect() # what, output, extended regular expression for the whole output
{
    if grep -Eqx "$3" <<<"$2"; then echo "ok    $1: $2"; else echo "FAIL  $1: '$2'"; failed=1; fi
}
number='[0-9]+(\.[0-9]+)?'

outside=$("$bin/bench_outside_probe" 1 app="$bin/komorebi-memo" same_look="$bin/bench_startup_same_look" \
    floor="$bin/bench_startup_floor" 2>"$work/outside.log" | tr '\n' ' ') || cat "$work/outside.log" >&2
run="ms=$number maxrss_kb=[0-9]+"
expect "outside probe" "$outside" "side=app $run side=same_look $run side=floor $run outside \
app_ms=$number same_look_ms=$number floor_ms=$number same_look_ratio=$number floor_ratio=$number \
app_kb=[0-9]+ same_look_kb=[0-9]+ floor_kb=[0-9]+ "
for side in app same_look floor; do
    expect "in-process probe, $side" "$("$bin/bench_startup_probe" "$side" 2>/dev/null)" \
        "startup_ms=$number maxrss_kb=[0-9]+"
    expect "instructions, $side" "$(first_frame_instructions "$bin" "$side" "$work")" '[0-9]+'
done
exit $failed
