#!/usr/bin/env bash
# Builds Qt (Core, Gui, Widgets, Test) and libzip for 64-bit Windows from Debian's own source
# packages, into a cache folder outside the clone named after the versions; a later run that finds
# the folder complete does nothing. Prints the prefix on its last line.
#   KOMOREBI_CACHE   where the cache lives (default /var/cache/komorebi-memo)
#
# Qt is 6.8 LTS from Debian 13's source, which its makers and Debian still patch; libzip stays
# Debian 12's. A cross build of Qt 6.8 needs host tools of the same version (moc, rcc, uic,
# syncqt...), which Debian 12 does not have: they come from a minimal host build of the same source,
# kept in the same cache. Only source packages are taken from Debian 13; nothing of it is installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# apt_get: apt once no other package manager holds the package system.
source "$here/../packages.sh"
toolchain=$here/mingw64-toolchain.cmake
qt_version=6.8.2
qt_suite=trixie
# Our own patches on top of Debian's, in patches/: raised with every change to them, so that a cache
# built without one is built again under a new name.
qt_patch_level=p1
# The level of the list of Qt features turned off (qt_features_off below), raised with every change
# to it, so that a cache built with another list is built again under a new name.
qt_feature_level=f1
# How Qt is compiled, in the cache's name too: as a unity build (below).
qt_build_kind=unity
zip_version=1.7.3
zip_suite=bookworm
# The UI Automation headers that Qt 6.8's Windows plugin needs, from Debian 13's MinGW-w64.
mingw_headers_version=12.0.0
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
cache=${KOMOREBI_CACHE:-/var/cache/komorebi-memo}
qt_kind=qt$qt_version-$qt_patch_level-$qt_feature_level-$qt_build_kind
prefix=$cache/win64-$qt_kind-libzip$zip_version-gcc$gcc_version
host_prefix=$prefix/host
stamp=$prefix/.complete
work=$cache/work-$qt_kind
jobs=$(nproc)
say() { echo "Windows deps: $* ($(date +%T))" >&2; }

# Debian's source packages need deb-src entries: one for Debian 12 copied from the machine's own
# archive entries (as its libzip is), and one for Debian 13 on the same mirror, for sources only.
ensure_source_entries()
{
    local sources=/etc/apt/sources.list.d/debian.sources changed=
    if ! apt-get source --print-uris -qq "libzip/$zip_suite" >/dev/null 2>&1; then
        [ -f "$sources" ] || {
            echo "no deb-src entry and no $sources to copy" >&2
            return 1
        }
        sed -e 's/^Types: deb$/Types: deb-src/' "$sources" >/etc/apt/sources.list.d/komorebi-src.sources
        changed=1
    fi
    if ! apt-get source --print-uris -qq "qt6-base/$qt_suite" >/dev/null 2>&1; then
        local mirror
        mirror=$(sed -n 's/^URIs: *//p' "$sources" | head -n1)
        [ -n "$mirror" ] || {
            echo "no archive address in $sources to take Debian 13's sources from" >&2
            return 1
        }
        printf '%s\n' 'Types: deb-src' "URIs: $mirror" "Suites: $qt_suite" 'Components: main' \
            'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
            >/etc/apt/sources.list.d/komorebi-src-$qt_suite.sources
        changed=1
    fi
    [ -z "$changed" ] || apt_get update -qq
}

fetch_source() # package suite version-prefix -> prints the unpacked, patched folder
{
    (cd "$work" && apt-get source -qq "$1/$2" >/dev/null 2>&1) || {
        echo "apt-get source $1/$2 failed" >&2
        return 1
    }
    ls -d "$work/$1-$3"*/ | head -n1
}

# The upstream tarball of a source package, checked against the signed index by its SHA-256
# rather than by apt's exit code: on some mirrors the tarball comes while the .dsc answers 404.
fetch_orig() # package suite folder -> prints the tarball's path
{
    local line url file sum
    line=$(cd "$3" && apt-get source --print-uris -qq "$1/$2" | grep "\.orig\.tar\.[a-z0-9]*'" |
        head -n1)
    read -r url file _ sum <<<"$line"
    [ -n "$file" ] || { echo "no upstream tarball of $1 in $2" >&2; return 1; }
    (cd "$3" && apt-get source -d -qq "$1/$2" >/dev/null 2>&1) || true
    echo "${sum#SHA256:}  $3/$file" | sha256sum --check --status || {
        echo "$file of $1/$2 is missing or does not match the archive's SHA-256" >&2
        return 1
    }
    echo "$3/$file"
}

# Qt's Japanese texts are the same file on every platform: Debian 12's, where the Windows Qt looks.
# Debian 13's qttranslations source, which would give 6.8's own, is not on the archive that these
# machines reach; 6.8 looks its texts up by the same contexts, and those new since 6.4 stay English.
install_catalogue()
{
    install -D -m 644 /usr/share/qt6/translations/qtbase_ja.qm "$prefix/translations/qtbase_ja.qm"
}

licences=$prefix/licences
if [ -f "$stamp" ] && [ -f "$licences/.complete" ]; then
    install_catalogue
    say "reusing $prefix"
    echo "$prefix"
    exit 0
fi

# What the licence notices are made from needs Qt's build folder: a cache made before them is made
# again.
[ -f "$stamp" ] && say "$prefix has no licence sources: building it again"
rm -rf "$prefix" "$work"
mkdir -p "$work" "$prefix"
export KOMOREBI_WIN_PREFIX=$prefix
ensure_source_entries

# Ninja's own progress lines, thinned to one a minute, so a long step is seen to move.
build_with_progress() # build-folder label
{
    local log=$1.log
    (
        rc=0
        cmake --build "$1" -j"$jobs" >"$log" 2>&1 || rc=$?
        echo $rc >"$1.rc"
    ) &
    local waited=0
    while [ ! -f "$1.rc" ]; do
        sleep 5
        waited=$((waited + 5))
        if [ $((waited % 60)) = 0 ] && [ ! -f "$1.rc" ]; then
            say "$2 $(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n1 || true)"
        fi
    done
    wait
    if [ "$(cat "$1.rc")" != 0 ]; then
        grep -B2 -A20 -m3 'FAILED\|error:' "$log" >&2 || tail -n 40 "$log" >&2
        return 1
    fi
    cmake --install "$1" >/dev/null
}

configure() # log-name cmake-arguments...
{
    local log=$work/$1-configure.log
    shift
    cmake "$@" >"$log" 2>&1 || {
        tail -n 40 "$log" >&2
        return 1
    }
}

say "fetching libzip $zip_version source"
zip_src=$(fetch_source libzip "$zip_suite" "$zip_version")
say "building libzip"
configure libzip -S "$zip_src" -B "$work/build-libzip" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF
cmake --build "$work/build-libzip" -j"$jobs" >"$work/libzip-build.log"
cmake --install "$work/build-libzip" >/dev/null
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$prefix/bin/"

say "fetching Qt $qt_version source and MinGW-w64 $mingw_headers_version headers"
qt_src=$(fetch_source qt6-base "$qt_suite" "$qt_version")
# Security fixes for Windows that Debian's patches, made for Linux, do not carry.
for fix in "$here"/patches/qtbase-*.patch; do
    say "applying $(basename "$fix")"
    patch -d "$qt_src" -p1 --forward --batch --quiet <"$fix" || {
        echo "$fix does not apply to $qt_src" >&2
        exit 1
    }
done
# Debian 12's MinGW-w64 headers (v10) lack about fifteen of the UI Automation interfaces and
# functions that Qt 6.8's Windows plugin uses, and name a parameter `new`. Those of v12 have them;
# they are put before the system's own for the Qt build alone. Turning accessibility off instead
# would take screen readers and accessible names from the window.
uia_include=$work/uia-include
mkdir -p "$uia_include"
mingw_tarball=$(fetch_orig mingw-w64 "$qt_suite" "$work")
tar -xjf "$mingw_tarball" -C "$uia_include" --strip-components=3 --wildcards \
    "mingw-w64-v$mingw_headers_version/mingw-w64-headers/include/uiautomation*.h"
[ "$(ls "$uia_include" | wc -l)" -ge 4 ] || {
    echo "the UI Automation headers were not found in $mingw_tarball" >&2
    exit 1
}

# What neither the program nor its tests use stays out of both builds. Both are unity builds (Qt's
# sources compiled 32 to a unit, an option of its own build): on two cores that takes the host
# tools from 9 minutes to 7 and Qt for Windows from 33 to 23, the better part of a cold run.
trims=(-DQT_UNITY_BUILD=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_GENERATE_SBOM=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DINPUT_opengl=no -DFEATURE_tabletevent=OFF
    -DFEATURE_androiddeployqt=OFF)

say "configuring Qt $qt_version host tools"
configure qt-host -S "$qt_src" -B "$work/build-qt-host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$host_prefix" "${trims[@]}" \
    -DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_testlib=OFF -DFEATURE_icu=OFF \
    -DFEATURE_glib=OFF
say "building Qt host tools (about 2.5 minutes on two idle cores)"
build_with_progress "$work/build-qt-host" "Qt host tools"

# Of Qt for Windows, only what the program (src/), its tests (tests/, the Windows suites and the UI
# Automation recorder among them) and the same-look bench (bench/same_look_window.cpp,
# startup_same_look.cpp, startup_floor.cpp) use; the rest of Qt's own feature list
# (qt_feature() in qtbase/src/*/configure.cmake) is off. What stays on, and why, where it is not
# plain from a class the code names:
# - the file dialog: the program asks Windows' own (the platform plugin's), the suites run
#   offscreen and so drive Qt's widget-based one, which needs the tree, list and combo views, the
#   button group, splitter, stacked widget, completer, file system model and its watcher, settings
#   and the message box (it asks before overwriting);
# - draganddrop, and so the XPM format (Qt's drag cursors): a text dropped into an input is taken
#   as a paste is (form_inputs.cpp);
# - the style sheet, the CSS parser, the Windows style it builds on and the colour names: the same
#   look colours its buttons by a style sheet ("color: black");
# - freetype: the offscreen platform draws with FreeType on Windows; direct2d: Qt's DirectWrite
#   font database loads a font's file through it (qwindowsfontdatabasebase.cpp);
# - shortcut (QKeySequence, QKeyEvent::matches), process (the suites' QProcess), the XML stream
#   (the Word report, and its tests read it back), CBOR reading (a plugin's metadata), regular
#   expressions (a typed date), the translator and the library paths (qtbase_ja.qm), accessibility,
#   the input method, the clipboard, the wheel event, high DPI scaling, PNG;
# - the Markdown reader: nothing of ours reads Markdown, but tests/packaging/bom_windows.sh takes
#   CVE-2025-3512, fixed in it by Debian's patch, as its case of a flaw resolved by a patch; off, it
#   would be a flaw not present, and the check would lose that case.
# Turned off: widgets, dialogs and views nothing uses; rich text, and writing Markdown, ODF and PDF
# (every label and box is plain text); effects and animations (a menu or list fades in, a clear
# button fades: none is used, and a popup then shows at once); tooltips, status tips and "What's
# This"; the undo framework, pictures, movies and every image format but PNG and XPM, with image
# plugins (none is shipped); the tray icon, the session manager and desktop services; time zones
# (local time comes from Windows) and calendars other than the Gregorian; shared memory and
# semaphores, permissions, the MIME database, the command-line parser, CBOR writing, the future
# type, SHA-3 tuned for speed over size, the proxy models but the plain one, gestures and the
# kinetic scroller, 16-bit and floating-point painting; the Windows 11 and Vista styles (a plugin
# that is not shipped); Qt Test's item model tester. optimize_size compiles Qt for size (-Os): its
# DLLs are 29 % smaller than at -O3 and the start-up under Wine is the same (docs/benchmarks.md).
qt_features_off=(
    # Qt Widgets
    treewidget listwidget tablewidget columnview datawidgetmapper undoview
    commandlinkbutton radiobutton textbrowser syntaxhighlighter splashscreen formlayout lcdnumber
    dial progressbar keysequenceedit fontcombobox tabbar tabwidget toolbox
    mainwindow dockwidget mdiarea toolbar menubar statusbar resizehandler sizegrip rubberband
    graphicsview graphicseffect scroller effects tooltip statustip
    colordialog fontdialog progressdialog inputdialog errormessage wizard
    style_windowsvista style_windows11
    # Qt Gui
    texthtmlparser textmarkdownwriter textodfwriter pdf picture movie
    imageformatplugin ico imageformat_bmp imageformat_jpeg imageformat_ppm imageformat_xbm
    image_heuristic_mask image_text imageio_text_loading raster_64bit raster_fp
    systemtrayicon sessionmanager desktopservices whatsthis undocommand undostack undogroup
    # Qt Core
    timezone hijricalendar jalalicalendar islamiccivilcalendar sharedmemory systemsemaphore
    permissions mimetype commandlineparser cborstreamwriter future gestures animation easingcurve
    identityproxymodel sortfilterproxymodel transposeproxymodel concatenatetablesproxymodel
    sha3_fast
    # Qt Test
    itemmodeltester
)
features=(-DFEATURE_optimize_size=ON)
for feature in "${qt_features_off[@]}"; do features+=("-DFEATURE_$feature=OFF"); done

say "configuring Qt $qt_version for Windows"
# stack_clash_protection: GCC 12 for MinGW stops with an internal compiler error in the bundled
# PCRE2 (i386_pe_seh_unwind_emit). stack_protector: MinGW-w64 v10 has no __stack_chk_fail or
# __stack_chk_guard, so Qt6Core.dll does not link. Qt 6.4 set neither flag.
# direct2d1_1 only adds a second platform plugin, a rebuild of the Windows one we do not ship;
# JPEG and GIF are image formats nothing of ours reads.
# Where its sources and build folder lay on this machine goes into no DLL (__FILE__ in warnings).
prefix_maps="-ffile-prefix-map=${qt_src%/}=qtbase -ffile-prefix-map=$work/build-qt=build-qt"
configure qt -S "$qt_src" -B "$work/build-qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH="$host_prefix" -DQT_HOST_PATH_CMAKE_DIR="$host_prefix/lib/cmake" \
    "${trims[@]}" -DFEATURE_stack_clash_protection=OFF -DFEATURE_stack_protector=OFF \
    -DFEATURE_direct2d1_1=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF "${features[@]}" \
    -DCMAKE_C_FLAGS="-I$uia_include $prefix_maps" -DCMAKE_CXX_FLAGS="-I$uia_include $prefix_maps"
say "building Qt for Windows (about 5.5 minutes on two idle cores)"
build_with_progress "$work/build-qt" "Qt for Windows"

say "keeping the licences of what was built and the source files inside each Qt DLL"
python3 "$here/../../packaging/windows/licences.py" collect --out "$licences" --work "$work" \
    --qt-source "$qt_src" \
    --qt-build "$work/build-qt" --zip-source "$zip_src" \
    --zlib-dll /usr/x86_64-w64-mingw32/lib/zlib1.dll --mingw-headers "$mingw_headers_version"
install_catalogue
touch "$stamp"
rm -rf "$work"
say "done, $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix"
