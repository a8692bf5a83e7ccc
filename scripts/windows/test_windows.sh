#!/usr/bin/env bash
# The Windows stage: Qt and libzip for Windows (built once, then cached), the program and its tests
# built with MinGW-w64 and -Werror, the unit tests and the end-to-end run under Wine, then the zip
# and the installer, with the licences of all they ship; the program's manifest and version
# resource are read back, the installer is installed, used, updated by a newer release and removed
# again in a fresh Wine prefix, and the window from the zip is opened on small and scaled screens,
# where every input's frame must be closed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/source_date_epoch.sh
build=$root/build-windows
KOMOREBI_WIN_PREFIX=$(scripts/windows/build_deps.sh | tail -n1)
export KOMOREBI_WIN_PREFIX
export WINEPREFIX=$build/wine-prefix
source scripts/windows/wine_env.sh
step() { echo "--- windows: $* ($(date +%T))"; }
# Only for the update test: any version above the project's own.
newer_version=1.0.1

# A build folder configured against another Qt (a cache of other patches or features) is configured
# afresh: CMake would go on finding the Qt it found first, and the program would not be built
# against the Qt it ships with.
against_this_qt() # build-folder
{
    local found
    found=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
    [ -z "$found" ] || [[ $found == "$KOMOREBI_WIN_PREFIX"/* ]] || rm -f "$1/CMakeCache.txt"
}

step "configure and build"
mkdir -p "$build"
against_this_qt "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw64-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKOMOREBI_WERROR=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log"
    exit 1
}
cmake --build "$build" -j"$(nproc)"

step "unit tests under Wine"
ensure_wine_prefix
# A drive of 64 KiB, as drive T:, for the disk that fills up part-way.
drive=$(scripts/windows/small_drive.sh up)
# An X server for Wine's windows: the suites run offscreen, but the contrast theme's is drawn by
# Qt's Windows platform, in windows that Wine makes.
source tests/e2e/private_display.sh
suite_display=$(mktemp -d)
start_private_display "$suite_display"
trap 'wineserver -k 2>/dev/null || true; scripts/windows/small_drive.sh down;
    kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$suite_display"' EXIT
# One Wine server for all the suites. Without it each suite's server lingers 3 s after the suite
# and then shuts down with its services, so the next suite could start into a server on its way
# out: the likeliest way one once ended in 0.02 s without a line of its own, on a loaded machine
# (66 runs started around that shutdown, idle and loaded, did not bring it back). One at a time:
# a parallel start only queues behind it.
keep_wine_server_up
# Wine's own errors, not its notes, go into each suite's output, to be read when one fails.
suites=(env KOMOREBI_SMALL_DRIVE="$drive" WINEDEBUG=err+all,fixme-all
    ctest --test-dir "$build" --output-on-failure)
status=0
"${suites[@]}" || status=$?
if [ "$status" != 0 ]; then
    # A suite that failed with no line of Qt Test's at all never ran: Wine did not start it. Such
    # a suite, and no other, is run once more, and said so; any other failure fails the stage.
    unstarted=()
    while IFS=: read -r _ suite; do
        awk -v t="$suite" '$0 ~ "^[0-9]+/[0-9]+ Testing: " t "$" { found = 1 }
            found && /^Output:$/ { getline; on = 1; next } on && /^<end of output>$/ { exit } on' \
            "$build/Testing/Temporary/LastTest.log" >"$build/suite-output.txt"
        grep -q '^\*\*\*\*\*\*\*\*\* Start testing of ' "$build/suite-output.txt" && {
            echo "$suite failed after it had started: not run again" >&2
            exit 1
        }
        echo "$suite ended without one line of its own; Wine printed:" >&2
        sed 's/^/    /' "$build/suite-output.txt" >&2
        [ -s "$build/suite-output.txt" ] || echo "    (nothing)" >&2
        unstarted+=("$suite")
    done <"$build/Testing/Temporary/LastTestsFailed.log"
    echo "running once more, as Wine did not start them: ${unstarted[*]}" >&2
    "${suites[@]}" -R "^($(IFS='|'; echo "${unstarted[*]}"))\$"
fi
wineserver -k || true
kill "$xvfb_pid" 2>/dev/null || true
unset DISPLAY

step "end to end under Wine"
tests/e2e/app_under_wine.sh "$build/bin/komorebi-memo.exe"

step "what a screen reader is handed on Windows: Qt's UI Automation events, recorded under Wine"
tests/e2e/uia_under_wine.sh "$build/bin/komorebi-memo.exe" "$build/uia"

step "the staff guide's pictures, of the program under Wine"
scripts/guide_pictures.sh "$build/bin/komorebi-memo.exe" "$build/guide-pictures"

step "zip and installer"
packaging/windows/package.sh "$build"

step "the zip's size and what it unpacks to, within their bounds"
tests/packaging/package_size.sh "$build"

step "the date typed through a real input method under Wine, from the zip"
tests/e2e/date_input_method_wine.sh "$build"/komorebi-memo-*-win64.zip

step "manifest and version resource of the program"
tests/packaging/exe_resources.sh "$build"

step "hardening of the shipped program files, and every DLL they import shipped or Windows' own"
tests/packaging/pe_hardening.sh "$build"

step "the shipped Qt6Core.dll's temporary folder: GetTempPath2W where Windows has it, under Wine"
tests/packaging/temp_path.sh "$build"

step "licences and notices in the zip and the installer"
tests/packaging/licences_windows.sh "$build"

step "the bill of materials: valid CycloneDX, every shipped file's hash, Qt's package and CPE"
tests/packaging/bom_windows.sh "$build"

step "signed with a throwaway certificate: every program file, the installers, the uninstaller"
tests/packaging/signing.sh "$build"

step "a newer release of the same source, $newer_version, built and packed for the update test"
newer_build=$build/newer-release
against_this_qt "$newer_build"
cmake -S . -B "$newer_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw64-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKOMOREBI_WERROR=ON -DKOMOREBI_VERSION="$newer_version" \
    -DBUILD_TESTING=OFF -DKOMOREBI_BENCH=OFF >"$build/newer-configure.log" 2>&1 || {
    cat "$build/newer-configure.log"
    exit 1
}
cmake --build "$newer_build" -j"$(nproc)" --target komorebi-memo
KOMOREBI_GUIDE_PICTURES=$build/guide-pictures packaging/windows/package.sh "$newer_build" \
    >"$build/newer-package.log" ||
    { cat "$build/newer-package.log"; exit 1; }

step "installer in a fresh Wine prefix: installed, refused a full drive, the update to" \
    "$newer_version refused while the older release runs or is held open, then done over it"
tests/packaging/install_windows.sh "$build" "$newer_build"

step "the per-machine MSI in a fresh Wine prefix: plain shortcuts, install, major upgrade," \
    "downgrade refused, removal"
tests/packaging/install_msi.sh "$build" "$newer_build"

step "start-up probe under Wine, once: it gives a figure (bench.sh judges the timing)"
probe=$root/build/bin/bench_outside_probe
[ -x "$probe" ] || { echo "no $probe: the Linux build of ./test.sh makes it" >&2; exit 1; }
bench/wine_startup.sh 1 "$probe" "$build" | tail -n1 | tee "$build/wine_startup.txt"
grep -Eq '^outside app_ms=[0-9.]+ same_look_ms=[0-9.]+ floor_ms=[0-9.]+ same_look_ratio=[0-9.]+ floor_ratio=[0-9.]+ ' \
    "$build/wine_startup.txt"

step "the window on small and scaled screens under Wine, from the zip"
tests/e2e/window_fits_screen.sh --wine "$build"/komorebi-memo-*-win64.zip

step "every input's frame closed at 96, 120, 144 and 168 DPI under Wine, from the zip"
tests/e2e/frames_closed.sh --wine "$build"/komorebi-memo-*-win64.zip
