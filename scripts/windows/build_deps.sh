#!/usr/bin/env bash
# Builds Qt (Core, Gui, Widgets, Test) and libzip for 64-bit Windows from Debian's own source
# packages, into a cache folder outside the clone named after the versions; a later run that finds
# the folder complete does nothing. Prints the prefix on its last line.
#   KOMOREBI_CACHE   where the cache lives (default /var/cache/komorebi-memo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw64-toolchain.cmake
qt_version=6.4.2
zip_version=1.7.3
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
cache=${KOMOREBI_CACHE:-/var/cache/komorebi-memo}
prefix=$cache/win64-qt$qt_version-libzip$zip_version-gcc$gcc_version
stamp=$prefix/.complete

# Qt's Japanese texts are the same file on every platform: Debian's, where the Windows Qt looks.
install_catalogue()
{
    install -D -m 644 /usr/share/qt6/translations/qtbase_ja.qm "$prefix/translations/qtbase_ja.qm"
}

if [ -f "$stamp" ]; then
    install_catalogue
    echo "Windows Qt and libzip: reusing $prefix" >&2
    echo "$prefix"
    exit 0
fi

work=$cache/work
rm -rf "$prefix" "$work"
mkdir -p "$work" "$prefix"
export KOMOREBI_WIN_PREFIX=$prefix
jobs=$(nproc)

# Debian's source packages need a deb-src entry; we copy the machine's own archive entries.
ensure_source_entries()
{
    local list=/etc/apt/sources.list.d/komorebi-src.sources
    apt-get source --print-uris qt6-base >/dev/null 2>&1 && return 0
    [ -f /etc/apt/sources.list.d/debian.sources ] || {
        echo "no deb-src entry and no /etc/apt/sources.list.d/debian.sources to copy" >&2
        return 1
    }
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
    apt-get update -qq
}

fetch_source() # package version-prefix -> prints the unpacked folder
{
    (cd "$work" && apt-get source -qq "$1" >/dev/null 2>&1) || {
        echo "apt-get source $1 failed" >&2
        return 1
    }
    ls -d "$work/$1-$2"*/ | head -n1
}

ensure_source_entries

echo "Windows deps: fetching libzip $zip_version source" >&2
zip_src=$(fetch_source libzip "$zip_version")
echo "Windows deps: building libzip" >&2
cmake -S "$zip_src" -B "$work/build-libzip" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF >"$work/libzip-configure.log"
cmake --build "$work/build-libzip" -j"$jobs" >"$work/libzip-build.log"
cmake --install "$work/build-libzip" >/dev/null
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$prefix/bin/"

echo "Windows deps: fetching Qt $qt_version source" >&2
qt_src=$(fetch_source qt6-base "$qt_version")
echo "Windows deps: configuring Qt (a build of about half an hour on two cores)" >&2
cmake -S "$qt_src" -B "$work/build-qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DINPUT_opengl=no -DFEATURE_tabletevent=OFF \
    -DFEATURE_androiddeployqt=OFF >"$work/qt-configure.log" 2>&1 || {
    tail -n 40 "$work/qt-configure.log" >&2
    exit 1
}
# Ninja's own progress lines, thinned to one a minute, so the long step is seen to move.
(
    cmake --build "$work/build-qt" -j"$jobs" >"$work/qt-build.log" 2>&1
    echo $? >"$work/qt-build.rc"
) &
while [ ! -f "$work/qt-build.rc" ]; do
    sleep 60
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$work/qt-build.log" | tail -n1 || true)
    echo "Windows deps: Qt build $step ($(date +%T))" >&2
done
wait
if [ "$(cat "$work/qt-build.rc")" != 0 ]; then
    grep -B2 -A20 -m3 'FAILED\|error:' "$work/qt-build.log" >&2 || tail -n 40 "$work/qt-build.log" >&2
    exit 1
fi
cmake --install "$work/build-qt" >/dev/null
install_catalogue
touch "$stamp"
rm -rf "$work"
echo "Windows deps: done, $(du -sh "$prefix" | cut -f1) in $prefix" >&2
echo "$prefix"
