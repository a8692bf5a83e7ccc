#!/usr/bin/env bash
# Start-up and memory against the same window drawn plainly with stock widgets (the same look) and,
# for context, the toolkit's bare floor; save costs; side by side in one run. Prints tables and
# exits non-zero when a bound is missed. Usage: ./bench.sh [runs per side]; BENCH_BUILD and
# BENCH_WINDOWS_BUILD name other build folders than build and build-windows.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}" xvfb xauth libbenchmark-dev libx11-dev libxdamage-dev valgrind
build=${BENCH_BUILD:-build}
windows=${BENCH_WINDOWS_BUILD:-build-windows}
# Under Wine where the Windows stage has built the zip and the floor; the same look must be there too.
measure_wine=
if ls "$windows"/komorebi-memo-*-win64.zip >/dev/null 2>&1 &&
    [ -f "$windows/bin/bench_startup_floor.exe" ]; then
    [ -f "$windows/bin/bench_startup_same_look.exe" ] || {
        echo "$windows has no bin/bench_startup_same_look.exe: build that target there" >&2
        exit 1
    }
    measure_wine=1
fi
configure_and_build "$build"
runs=${1:-15}
bin=$build/bin
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

# The tests' own X server, started as they start it.
source tests/e2e/private_display.sh
start_private_display "$work"
export QT_QPA_PLATFORMTHEME=

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# per_run FILE SIDE: the probe's figure of each run of a side, in the order of the rounds.
per_run() { sed -n "s/^side=$2 ms=\([0-9.]*\) .*/\1/p" "$1"; }
# repetitions FILE NAME COLUMN: Google Benchmark's figure of each repetition (3 real, 4 cpu).
repetitions() { grep -E "^\"$2/real_time\"" "$1" | cut -d, -f"$3"; }
ratio() { awk "BEGIN { printf \"%.3f\", $1 / $2 }"; }
more_mib() { awk "BEGIN { printf \"%+.1f\", ($1 - $2) / 1024 }"; }
shown() # unit (ms; M: a count shown in millions; MiB: kB shown in MiB), value
{
    case $1 in
    M) echo "$(($2 / 1000000)) M" ;;
    MiB) awk "BEGIN { printf \"%.1f MiB\", $2 / 1024 }" ;;
    *) echo "$2 $1" ;;
    esac
}
row() # a start-up row: measure, unit, then ours, the same look's and the bare floor's figures
{
    local measure=$1 unit=$2 against_same against_floor
    shift 2
    if [ "$unit" = MiB ]; then
        against_same="$(more_mib "$1" "$2") MiB" against_floor="$(more_mib "$1" "$3") MiB"
    else
        against_same="× $(ratio "$1" "$2")" against_floor="× $(ratio "$1" "$3")"
    fi
    echo "| $measure | $(shown "$unit" "$1") | $(shown "$unit" "$2") | $against_same |" \
        "$(shown "$unit" "$3") | $against_floor |"
}
sides=(app same_look floor)

# 1 and 2: process start to first painted frame, and the peak resident set, alternating the sides;
# from inside (the probe builds each window itself and reports its first paint)...
for _ in $(seq "$runs"); do
    for side in "${sides[@]}"; do
        STARTUP_T0_NS=$(date +%s%N) "$bin/bench_startup_probe" "$side" 2>/dev/null |
            sed -n "s/^startup_ms=\([0-9.]*\) maxrss_kb=\([0-9]*\)/\1 \2/p" >>"$work/$side"
    done
done
declare -A in_ms in_kb
for side in "${sides[@]}"; do
    in_ms[$side]=$(cut -d' ' -f1 "$work/$side" | median)
    in_kb[$side]=$(cut -d' ' -f2 "$work/$side" | median)
done
# ...and from outside, as a user meets it: the unchanged programs, until the X server reports the
# first damage on their window. The time and memory bounds hold on these.
"$bin/bench_outside_probe" "$runs" app="$bin/komorebi-memo" \
    same_look="$bin/bench_startup_same_look" floor="$bin/bench_startup_floor" \
    >"$work/outside" 2>"$work/outside.log" || { cat "$work/outside.log" >&2; exit 1; }
outside() { sed -n "s/^outside.* $1=\([0-9.]*\).*/\1/p" "$work/${2:-outside}"; }
# The same from outside for the Windows program under Wine, where the Windows stage has built it:
# warm, and cold (the program's files dropped from the page cache before each run).
wine_row="| under Wine, from outside (median) | not measured: run scripts/windows/test_windows.sh | | | | |"
wine_cold_row=
wine_interval=
wine_cold_interval=
if [ -n "$measure_wine" ]; then
    bench/wine_startup.sh "$runs" "$bin/bench_outside_probe" "$windows" >"$work/wine" \
        2>"$work/wine.log" || { cat "$work/wine.log" >&2; exit 1; }
    per_run "$work/wine" app >"$work/wine_app"
    per_run "$work/wine" same_look >"$work/wine_same_look"
    wine_interval=$(python3 bench/interval.py --paired "$work/wine_app" "$work/wine_same_look")
    wine_row=$(row "under Wine, from outside (median)" ms "$(outside app_ms wine)" \
        "$(outside same_look_ms wine)" "$(outside floor_ms wine)")
    sed -n 's/^cold //p' "$work/wine" >"$work/wine_cold"
    per_run "$work/wine_cold" app >"$work/wine_cold_app"
    per_run "$work/wine_cold" same_look >"$work/wine_cold_same_look"
    wine_cold_interval=$(python3 bench/interval.py --paired "$work/wine_cold_app" \
        "$work/wine_cold_same_look")
    cold() { sed -n "s/^cold .*$1=\([0-9.]*\).*/\1/p" "$work/wine"; }
    wine_cold_row=$'\n'$(row "under Wine, cold, from outside (median)" ms "$(cold app_ms)" \
        "$(cold same_look_ms)" "$(cold floor_ms)")
fi

source bench/instructions.sh
declare -A ir
for side in "${sides[@]}"; do
    ir[$side]=$(first_frame_instructions "$bin" "$side" "$work")
    [ -n "${ir[$side]}" ] || { echo "callgrind gave no count for $side" >&2; exit 1; }
done

# 3 and 4: Google Benchmark figures, as CSV rows of name,iterations,real,cpu,unit.
"$bin/bench_csv" --benchmark_out="$work/csv" --benchmark_out_format=csv >/dev/null 2>&1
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
# A ratio of medians judged on its 95 % interval: a miss only when the whole interval lies past the
# bound; a median past it with the interval reaching back is noise, and said so.
check_interval() # description, bound, "ratio low high"
{
    local ratio low high
    read -r ratio low high <<<"$3"
    local said="$1 (× $ratio, 95 % interval × $low to × $high)"
    if awk "BEGIN { exit !($ratio <= $2) }"; then
        echo "ok    $said"
    elif awk "BEGIN { exit !($low <= $2) }"; then
        echo "ok    $said: the median is past × $2, the interval is not"
    else
        echo "MISS  $said"
        failed=1
    fi
}
declare -A out_ms out_kb
for side in "${sides[@]}"; do
    out_ms[$side]=$(outside "${side}_ms")
    out_kb[$side]=$(outside "${side}_kb")
done
per_run "$work/outside" app >"$work/outside_app"
per_run "$work/outside" same_look >"$work/outside_same_look"
out_interval=$(python3 bench/interval.py --paired "$work/outside_app" "$work/outside_same_look")
ir_ratio=$(ratio "${ir[app]}" "${ir[same_look]}")
out_memory_mib=$(more_mib "${out_kb[app]}" "${out_kb[same_look]}")
csv_ratio_real=$(awk "BEGIN { printf \"%.2f\", $csv_big_real / $csv_empty_real }")
csv_ratio_cpu=$(awk "BEGIN { printf \"%.2f\", $csv_big_cpu / $csv_empty_cpu }")
repetitions "$work/csv" 'append_to_log/log_bytes:1073741824/repeats:[0-9]+' 4 >"$work/csv_big_cpu"
repetitions "$work/csv" 'append_to_log/log_bytes:0/repeats:[0-9]+' 4 >"$work/csv_empty_cpu"
csv_interval=$(python3 bench/interval.py "$work/csv_big_cpu" "$work/csv_empty_cpu")

cat <<TABLE
$(date +%F), $(nproc) cores, $runs runs per side

| start-up | ours | same look | ours against it | bare floor | ours against it |
|---|---|---|---|---|---|
$(row "to first frame, from outside (median)" ms "${out_ms[app]}" "${out_ms[same_look]}" "${out_ms[floor]}")
$(row "to first frame, in-process (median)" ms "${in_ms[app]}" "${in_ms[same_look]}" "${in_ms[floor]}")
$(row "instructions to first frame, in-process" M "${ir[app]}" "${ir[same_look]}" "${ir[floor]}")
$wine_row$wine_cold_row
$(row "peak resident set, from outside (median)" MiB "${out_kb[app]}" "${out_kb[same_look]}" "${out_kb[floor]}")
$(row "peak resident set, in-process (median)" MiB "${in_kb[app]}" "${in_kb[same_look]}" "${in_kb[floor]}")

| save | figure | base | ratio |
|---|---|---|---|
| CSV save, 1 GiB log vs empty (wall, median) | $csv_big_real µs | $csv_empty_real µs | × $csv_ratio_real |
| CSV save, 1 GiB log vs empty (CPU, median) | $csv_big_cpu µs | $csv_empty_cpu µs | × $csv_ratio_cpu |
| Word export, typical report | $docx_typical ms | | |
| Word export, 7 answers of 100 KiB | $docx_long ms | | |
| gathering, 7 answers of 100 KiB | $gather ms | | |

TABLE
check "instructions to the first frame at most 1.00 × the same look (× $ir_ratio)" \
    "${ir[app]} <= ${ir[same_look]}"
check_interval "start-up from outside at most 1.03 × the same look" 1.03 "$out_interval"
check "peak memory from outside at most 1 MiB above the same look ($out_memory_mib MiB)" \
    "${out_kb[app]} - ${out_kb[same_look]} <= 1024"
[ -z "$wine_interval" ] ||
    check_interval "start-up under Wine from outside at most 1.03 × the same look" 1.03 \
        "$wine_interval"
# Shown, not judged: a cold run reads the disk, whose speed is the machine's, not ours.
[ -z "$wine_cold_interval" ] || {
    read -r cold_ratio cold_low cold_high <<<"$wine_cold_interval"
    echo "info  start-up under Wine, cold, against the same look: × $cold_ratio (95 % interval" \
        "× $cold_low to × $cold_high), not judged"
}
# The sync to disk dominates the wall time and varies run to run; the CPU time shows the work.
check_interval "CSV save on a 1 GiB log within 1.1 × of an empty one (CPU)" 1.1 "$csv_interval"
check "typical Word export under 20 ms" "$docx_typical < 20"
exit $failed
