#!/usr/bin/env bash
# The same commit built a second time, in another folder, packs the same bytes: the Debian package,
# the zip, the installer and the MSI. The cached Qt and libzip for Windows are shared; the program,
# its packages and their stripping are made again, the second build configured as the first was,
# with only what ships. The second build's packages are left in AGAIN_FOLDER under the same names;
# where one differs, diffoscope says how, and the check fails.
# Usage: built_twice.sh LINUX_BUILD WINDOWS_BUILD [AGAIN_FOLDER] (default: build-again in the clone)
#   LINUX_BUILD    after cpack -G DEB (tests/packaging/install_deb.sh makes it)
#   WINDOWS_BUILD  after packaging/windows/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/source_date_epoch.sh"
# make_deb
source "$root/scripts/packages.sh"
[ $# -ge 2 ] && [ $# -le 3 ] ||
    { echo "usage: $0 LINUX_BUILD WINDOWS_BUILD [AGAIN_FOLDER]" >&2; exit 2; }
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
again=$(realpath -m "${3:-$root/build-again}")
cd "$root"
started=$SECONDS
step() { echo "--- built twice: $* ($(date +%T))"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

debs=("$linux"/komorebi-memo_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb in $linux: run cpack -G DEB there"
name=komorebi-memo-$(cache_value "$windows" CMAKE_PROJECT_VERSION)-win64
firsts=("${debs[0]}" "$windows/$name.zip" "$windows/$name-setup.exe" "$windows/$name.msi")
for f in "${firsts[@]}"; do
    [ -f "$f" ] || fail "$f missing: package the first build first"
done
# The Qt that the first Windows build was made with, not whichever the cache holds by now.
KOMOREBI_WIN_PREFIX=$(cd "$(cache_value "$windows" Qt6_DIR)/../../.." && pwd)
export KOMOREBI_WIN_PREFIX
rm -rf "$again"
mkdir -p "$again"

# Only the options that could change a shipped byte are taken over; the tests and benchmarks stay
# out. The generator too: it decides the folder each file is compiled in, which the debug
# information names and the Linux binary's build ID hashes.
configure_again() # first-build folder-name [cmake options...]
{
    local first=$1 name=$2
    shift 2
    cmake -S . -B "$again/$name" -G "$(cache_value "$first" CMAKE_GENERATOR)" \
        -DCMAKE_BUILD_TYPE="$(cache_value "$first" CMAKE_BUILD_TYPE)" \
        -DKOMOREBI_WERROR="$(cache_value "$first" KOMOREBI_WERROR)" \
        -DKOMOREBI_VERSION="$(cache_value "$first" KOMOREBI_VERSION)" \
        -DBUILD_TESTING=OFF -DKOMOREBI_BENCH=OFF "$@" >"$again/$name-configure.log" 2>&1 || {
        cat "$again/$name-configure.log"
        exit 1
    }
}

# The staff guide's pictures are the first build's: taken of a running program, they are what the
# packages are made from, as the sources are, and not made again.
linux_pictures=$(cache_value "$linux" KOMOREBI_GUIDE_PICTURES)
[ -n "$linux_pictures" ] || linux_pictures=$linux/guide-pictures

step "the Linux program and its Debian package, again in $again/linux, under umask 0027"
# As a hardened machine builds it: its modes must not follow.
(
    umask 0027
    configure_again "$linux" linux -DKOMOREBI_GUIDE_PICTURES="$linux_pictures"
    cmake --build "$again/linux" -j"$(nproc)" >"$again/linux-build.log" 2>&1 ||
        { cat "$again/linux-build.log"; exit 1; }
    make_deb "$again/linux" >"$again/linux-cpack.log" 2>&1 ||
        { cat "$again/linux-cpack.log"; exit 1; }
)

# The same Qt reached through another path, on the other side of MinGW's own under /usr, as a
# cache kept elsewhere would be: its place must change no byte.
if [[ "$KOMOREBI_WIN_PREFIX" < /usr ]]; then elsewhere=/var/tmp; else elsewhere=/tmp; fi
elsewhere=$(mktemp -d -p "$elsewhere" komorebi-cache.XXXXXX)
trap 'rm -rf "$elsewhere"' EXIT
ln -s "$(dirname "$KOMOREBI_WIN_PREFIX")" "$elsewhere/cache"
step "the Windows program, its zip, installer and MSI, again in $again/windows, with Qt in $elsewhere"
(
    export KOMOREBI_WIN_PREFIX=$elsewhere/cache/$(basename "$KOMOREBI_WIN_PREFIX")
    configure_again "$windows" windows \
        -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw64-toolchain.cmake"
    cmake --build "$again/windows" -j"$(nproc)" --target komorebi-memo \
        >"$again/windows-build.log" 2>&1 || { cat "$again/windows-build.log"; exit 1; }
    KOMOREBI_GUIDE_PICTURES=$windows/guide-pictures \
        packaging/windows/package.sh "$again/windows" >"$again/windows-package.log" 2>&1 ||
        { cat "$again/windows-package.log"; exit 1; }
)

step "the four packages compared byte for byte"
seconds=("$again/linux/$(basename "${debs[0]}")" "$again/windows/$name.zip"
    "$again/windows/$name-setup.exe" "$again/windows/$name.msi")
differ=0
for i in "${!firsts[@]}"; do
    first=${firsts[$i]} second=${seconds[$i]} package=$(basename "${firsts[$i]}")
    [ -f "$second" ] || fail "the second build made no $package"
    cp "$second" "$again/"
    if cmp -s "$first" "$second"; then
        echo "same: $package ($(stat -c %s "$first") bytes)"
        continue
    fi
    differ=$((differ + 1))
    report=$again/$package.diffoscope.txt
    echo "DIFFERENT: $package; diffoscope's report (in full in $report):"
    diffoscope --timeout 60 --max-text-report-size 2000000 --text "$report" \
        "$first" "$again/$package" >/dev/null 2>&1 || true
    head -n 200 "$report"
done
echo "built twice in $((SECONDS - started)) s:" \
    "$((${#firsts[@]} - differ)) the same, $differ different"
[ "$differ" = 0 ] || fail "the same commit built twice gave different packages"
