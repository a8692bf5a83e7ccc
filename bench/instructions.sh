# Sourced by bench.sh and bench/smoke.sh: the instructions that the in-process probe executes from
# its start to its first frame, counted by callgrind; a figure steady where times are not.
# first_frame_instructions BIN_FOLDER SIDE WORK_FOLDER prints the count, or nothing on failure.
first_frame_instructions()
{
    local out=$3/callgrind.$2
    valgrind --tool=callgrind --callgrind-out-file="$out" "$1/bench_startup_probe" "$2" \
        >/dev/null 2>&1 || return 0
    awk '/^(summary|totals):/ { print $2; exit }' "$out"
}
