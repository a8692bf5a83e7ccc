#!/usr/bin/env bash
# Runs every fuzz target for the given seconds (default 60) each, as many at once as there are
# cores, on a throw-away copy of its seed corpus, after configuring and building build-fuzz with
# clang when needed. Fails on any crash, sanitizer report or broken property; the failing run's log
# and input are kept and named.
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [seconds per target]" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
# name and largest input; the time target gets room to pass the digit cap.
targets=(
    "fuzz_compose_time 9000"
    "fuzz_csv_row 4096"
    "fuzz_date_rules 256"
    "fuzz_docx_text 4096"
)

if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q '^KOMOREBI_FUZZ:[A-Z]*=ON' "$build/CMakeCache.txt"
then
    generator=()
    if command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ]; then
        generator=(-G Ninja)
    fi
    mkdir -p "$build"
    if ! cmake -S "$root" -B "$build" "${generator[@]}" -DKOMOREBI_FUZZ=ON \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=OFF -DKOMOREBI_BENCH=OFF >"$build/fuzz-configure.log" 2>&1
    then
        cat "$build/fuzz-configure.log" >&2
        exit 1
    fi
fi
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
if ! cmake --build "$build" --target "${names[@]}" -j "$(nproc)" >"$build/fuzz-build.log" 2>&1
then
    cat "$build/fuzz-build.log" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/komorebi-fuzz.XXXXXX")
status=0
# libFuzzer's exit code already tells, but a report in the log must not pass unnoticed either.
failure_pattern='PROPERTY FAILED\|ERROR: \(Address\|Leak\)Sanitizer\|ERROR: libFuzzer'
failure_pattern+='\|runtime error:'
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# run_target NAME MAX_LEN: one target's run in its own folder of the work folder, its exit code
# left in the folder's rc.
run_target()
{
    local name=$1 max_len=$2 rc=0
    local corpus=$work/$name/corpus artifacts=$work/$name/artifacts/
    mkdir -p "$corpus" "$artifacts"
    cp -r "$root/fuzz/corpus/$name/." "$corpus/"
    "$build/bin/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$corpus" >"$work/$name/log" 2>&1 || rc=$?
    echo "$rc" >"$work/$name/rc"
}
# Each target takes one core: as many run at once as there are cores, so that on two cores the
# stage takes half the time for the same runs of each.
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    run_target "${t%% *}" "${t##* }" &
done
wait
for name in "${names[@]}"; do
    log=$work/$name/log
    artifacts=$work/$name/artifacts/
    rc=$(cat "$work/$name/rc" 2>/dev/null || echo '?')
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 || true)
    if [ "$rc" = 0 ] && ! grep -q "$failure_pattern" "$log"; then
        printf '%-18s ok      %8s runs  %6s exec/s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$cov"
    else
        status=1
        printf '%-18s FAILED  (exit %s) log: %s  input: %s\n' "$name" "$rc" "$log" \
            "$(ls "$artifacts" 2>/dev/null | head -n1)"
        grep -m5 -A8 'PROPERTY FAILED\|ERROR: \|runtime error:' "$log" >&2 || tail -n 30 "$log" >&2
    fi
done

if [ "$status" -eq 0 ]; then
    rm -rf "$work"
else
    echo "kept $work for the failing runs" >&2
fi
exit "$status"
