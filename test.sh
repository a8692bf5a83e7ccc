#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and runs every check; non-zero on any failure:
# formatting, the test suite (plain and under AddressSanitizer/UBSan/LeakSanitizer), the fuzz
# targets for a bounded time (as many at once as there are cores), the Debian package, and the
# Windows build: built here, tested under Wine, packed as a zip and an installer. FUZZ_SECONDS
# (default 60) sets the fuzzing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/source_date_epoch.sh
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
stage() { echo; echo "=== $* ($(date +%T))"; }

stage "formatting"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

stage "links in README.md and docs/, and the map of the code"
python3 tests/docs/links.py .
python3 tests/docs/map.py .

stage "build and test"
configure_and_build build -DKOMOREBI_WERROR=$werror
ctest --test-dir build --output-on-failure -j"$(nproc)"

stage "build and test with sanitizers"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKOMOREBI_SANITIZE=ON \
    -DKOMOREBI_BENCH=OFF -DKOMOREBI_WERROR=$werror
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

stage "fuzzing"
fuzz/run.sh "${FUZZ_SECONDS:-60}"

stage "package"
tests/packaging/install_deb.sh build

stage "apt waits for another package manager's lock"
tests/packaging/apt_waits.sh

stage "windows (Qt for Windows and its host tools are built once, about 32 minutes on two cores, then reused)"
scripts/windows/test_windows.sh

stage "built twice, the same: the four packages made again in build-again/, byte for byte"
tests/packaging/built_twice.sh build build-windows build-again

stage "all checks passed"
