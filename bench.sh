#!/usr/bin/env bash
# Start-up, memory and save costs against the toolkit's own floor, side by side in one run.
# Prints a table and exits non-zero when a bound is missed. Usage: ./bench.sh [runs per side]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}" xvfb xauth libbenchmark-dev libx11-dev libxdamage-dev valgrind
configure_and_build build
runs=${1:-15}
bin=build/bin
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORMTHEME=

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# 1 and 2: process start to first painted frame, and the peak resident set, alternating the two;
# from inside (the probe builds either window itself and reports its first paint)...
for _ in $(seq "$runs"); do
    for side in app floor; do
        STARTUP_T0_NS=$(date +%s%N) "$bin/bench_startup_probe" "$side" 2>/dev/null |
            sed -n "s/^startup_ms=\([0-9.]*\) maxrss_kb=\([0-9]*\)/\1 \2/p" >>"$work/$side"
    done
done
app_ms=$(cut -d' ' -f1 "$work/app" | median)
floor_ms=$(cut -d' ' -f1 "$work/floor" | median)
app_kb=$(cut -d' ' -f2 "$work/app" | median)
floor_kb=$(cut -d' ' -f2 "$work/floor" | median)
# ...and from outside, as a user meets it: the unchanged programs, until the X server reports the
# first damage on their window. The bounds hold on these.
"$bin/bench_outside_probe" "$runs" "$bin/komorebi-memo" "$bin/bench_startup_floor" \
    >"$work/outside" 2>"$work/outside.log" || { cat "$work/outside.log" >&2; exit 1; }
outside() { sed -n "s/^outside.* $1=\([0-9.]*\).*/\1/p" "$work/${2:-outside}"; }
out_app_ms=$(outside app_ms)
out_floor_ms=$(outside floor_ms)
out_app_kb=$(outside app_kb)
out_floor_kb=$(outside floor_kb)
# The same from outside for the Windows program under Wine, where the Windows stage has built it.
wine_row="| start-up under Wine, from outside (median) | not measured: run scripts/windows/test_windows.sh | | |"
wine_ratio=
if ls build-windows/komorebi-memo-*-win64.zip >/dev/null 2>&1 &&
    [ -f build-windows/bin/bench_startup_floor.exe ]; then
    bench/wine_startup.sh "$runs" "$bin/bench_outside_probe" build-windows >"$work/wine" \
        2>"$work/wine.log" || { cat "$work/wine.log" >&2; exit 1; }
    wine_ratio=$(outside ratio wine)
    wine_row="| start-up under Wine, from outside (median) | $(outside app_ms wine) ms | $(outside floor_ms wine) ms | × $wine_ratio |"
fi

source bench/instructions.sh
app_ir=$(first_frame_instructions "$bin" app "$work")
floor_ir=$(first_frame_instructions "$bin" floor "$work")
[ -n "$app_ir" ] && [ -n "$floor_ir" ] || { echo "callgrind gave no count" >&2; exit 1; }

# 3 and 4: Google Benchmark figures, as CSV rows of name,iterations,real,cpu,unit.
"$bin/bench_csv" --benchmark_format=csv --benchmark_repetitions=15 2>/dev/null >"$work/csv"
"$bin/bench_docx" --benchmark_format=csv 2>/dev/null >"$work/docx"
"$bin/bench_gather" --benchmark_format=csv 2>/dev/null >"$work/gather"
figure() # file, name pattern, column (3 real, 4 cpu)
{
    grep -E "^\"$2\"" "$1" | head -n1 | cut -d, -f"$3"
}
csv_empty_real=$(figure "$work/csv" 'append_to_log/log_bytes:0/repeats:[0-9]+/real_time_median' 3)
csv_big_real=$(figure "$work/csv" 'append_to_log/log_bytes:1073741824/repeats:[0-9]+/real_time_median' 3)
csv_empty_cpu=$(figure "$work/csv" 'append_to_log/log_bytes:0/repeats:[0-9]+/real_time_median' 4)
csv_big_cpu=$(figure "$work/csv" 'append_to_log/log_bytes:1073741824/repeats:[0-9]+/real_time_median' 4)
docx_typical=$(figure "$work/docx" 'export_typical[^"]*' 3)
docx_long=$(figure "$work/docx" 'export_long_answers[^"]*' 3)
gather=$(figure "$work/gather" 'gather_large_answers[^"]*' 3)

failed=0
check() # description, awk condition
{
    if awk "BEGIN { exit !($2) }"; then echo "ok    $1"; else echo "MISS  $1"; failed=1; fi
}
ratio=$(awk "BEGIN { printf \"%.3f\", $app_ms / $floor_ms }")
memory_mib=$(awk "BEGIN { printf \"%.1f\", ($app_kb - $floor_kb) / 1024 }")
out_ratio=$(outside ratio)
out_memory_mib=$(awk "BEGIN { printf \"%.1f\", ($out_app_kb - $out_floor_kb) / 1024 }")
ir_ratio=$(awk "BEGIN { printf \"%.3f\", $app_ir / $floor_ir }")
csv_ratio_real=$(awk "BEGIN { printf \"%.2f\", $csv_big_real / $csv_empty_real }")
csv_ratio_cpu=$(awk "BEGIN { printf \"%.2f\", $csv_big_cpu / $csv_empty_cpu }")

cat <<TABLE
$(date +%F), $(nproc) cores, $runs runs per side

| measure | ours | floor / base | ratio or difference |
|---|---|---|---|
| start-up to first frame, from outside (median) | $out_app_ms ms | $out_floor_ms ms | × $out_ratio |
| start-up to first frame, in-process (median) | $app_ms ms | $floor_ms ms | × $ratio |
| instructions to first frame, in-process | $((app_ir / 1000000)) M | $((floor_ir / 1000000)) M | × $ir_ratio |
$wine_row
| peak resident set, from outside (median) | $((out_app_kb / 1024)) MiB | $((out_floor_kb / 1024)) MiB | + $out_memory_mib MiB |
| peak resident set, in-process (median) | $((app_kb / 1024)) MiB | $((floor_kb / 1024)) MiB | + $memory_mib MiB |
| CSV save, 1 GiB log vs empty (wall, median) | $csv_big_real µs | $csv_empty_real µs | × $csv_ratio_real |
| CSV save, 1 GiB log vs empty (CPU, median) | $csv_big_cpu µs | $csv_empty_cpu µs | × $csv_ratio_cpu |
| Word export, typical report | $docx_typical ms | | |
| Word export, 7 answers of 100 KiB | $docx_long ms | | |
| gathering, 7 answers of 100 KiB | $gather ms | | |

TABLE
check "start-up from outside at most 1.12 × the floor" "$out_ratio <= 1.12"
check "peak memory from outside at most 8 MiB above the floor" "$out_memory_mib <= 8"
[ -z "$wine_ratio" ] || check "start-up under Wine from outside at most 1.15 × the floor" \
    "$wine_ratio <= 1.15"
# The sync to disk dominates the wall time and varies run to run; the CPU time shows the work.
check "CSV save on a 1 GiB log within 1.1 × of an empty one (CPU)" "$csv_ratio_cpu <= 1.1"
check "typical Word export under 20 ms" "$docx_typical < 20"
exit $failed
