#!/usr/bin/env bash
# The Windows installer in a fresh Wine prefix: a silent install puts the very files of the zip and
# a Start-menu entry in place, the installed program starts with nothing but its own folder to load
# from, and a silent uninstall leaves nothing behind. Then the zip, unpacked into a folder of an
# awkward name, must start as well. Usage: install_windows.sh BUILD_FOLDER (after package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
started=$SECONDS
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
setup=$build/komorebi-memo-$version-win64-setup.exe
zip_file=$build/komorebi-memo-$version-win64.zip
title=事故報告書作成アプリ　こもれびメモ

work=$(mktemp -d)
xvfb_pid=
cleanup()
{
    # Only our own prefix's processes, never those of a prefix someone else uses.
    [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
step() { echo "--- install_windows: $* ($((SECONDS - started)) s)"; }
fail()
{
    echo "FAIL: $*" >&2
    exit 1
}
for f in "$setup" "$zip_file"; do
    [ -f "$f" ] || fail "$f missing: run scripts/windows/package.sh $build first"
done
# The requested level is what keeps Windows from asking for an administrator.
grep -aq 'level="asInvoker"' "$setup" || fail "the installer does not run as the invoking user"

export WINEPREFIX=$work/prefix
export KOMOREBI_WIN_PREFIX=${KOMOREBI_WIN_PREFIX:-}
source "$root/scripts/windows/wine_env.sh"
source "$root/tests/e2e/private_display.sh"
# Only the package's own folder may supply DLLs, so a missing one shows here as it would on Windows.
unset WINEPATH
# No menu entries or file associations for the shortcut may leak into this machine's own desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

start_private_display "$work" || fail "no X server"

step "fresh Wine prefix"
ensure_wine_prefix
win_var() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null | sed 's:/*$::'; }
local_app_data=$(win_var LOCALAPPDATA)
app_data=$(win_var APPDATA)
[ -n "$local_app_data" ] && [ -n "$app_data" ] || fail "Wine's user folders are not known"
install_win="$local_app_data\\Programs\\komorebi-memo"
install_dir=$(unix_path "$local_app_data")/Programs/komorebi-memo
shortcut="$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs/こもれびメモ.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\komorebi-memo'

step "the zip, unpacked"
unpacked="$work/展開 先"
mkdir -p "$unpacked"
unzip -q "$zip_file" -d "$unpacked"
portable=$unpacked/komorebi-memo-$version-win64
for f in komorebi-memo.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libzip.dll zlib1.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
    translations/qtbase_ja.qm; do
    [ -f "$portable/$f" ] || fail "$f is not in the zip"
done

# A Windows path as Wine's debug trace prints it: backslashes and quotes escaped, anything but
# printable ASCII as \ and four hex digits.
wine_trace_path()
{
    local LC_ALL=C.UTF-8
    local path=$1 out='' c code i
    for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        printf -v code '%d' "'$c"
        if ((code < 32 || code >= 127)); then
            printf -v c '\\%04x' "$code"
        elif [ "$c" = '\' ] || [ "$c" = '"' ]; then
            c="\\$c"
        fi
        out+=$c
    done
    printf '%s\n' "$out"
}

# Starts the program from an unrelated folder and waits for its window; it must then still run,
# have loaded every DLL of its own, the platform plugin among them, from its folder and opened the
# Japanese catalogue there.
check_starts() # label exe(unix path) its folder as a Windows path
{
    local label=$1 exe=$2 win_dir=$3 log=$work/$1.log pid window deadline traced dll
    window=''
    mkdir -p "$work/elsewhere"
    # Wine would take its own build of a DLL of the same name (zlib1, say) before ours: for this
    # program alone (the environment would reach Wine's own processes too) it must load ours.
    # reg.exe was once refused here on a loaded machine while the installer's processes were still
    # ending: it is asked again after the server has gone quiet.
    local attempt
    for dll in $(cd "$(dirname "$exe")" && find . -maxdepth 2 -iname '*.dll' -printf '%f\n'); do
        for attempt in 1 2 3 4; do
            wine reg add 'HKCU\Software\Wine\AppDefaults\komorebi-memo.exe\DllOverrides' \
                /v "${dll%.*}" /d native /f >/dev/null 2>&1 && break
            [ "$attempt" -lt 4 ] || fail "could not set Wine's DLL order"
            timeout 30 wineserver -w || true
            sleep 1
        done
    done
    (cd "$work/elsewhere" && exec env WINEDEBUG=-all,+loaddll,trace+file WINEQT_DEBUG_PLUGINS=1 \
        WINEQT_FORCE_STDERR_LOGGING=1 wine "$exe") >"$log" 2>&1 &
    pid=$!
    deadline=$((SECONDS + 90))
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || {
        grep -v ':trace:' "$log" | tail -n 30 >&2
        fail "$label: no window titled '$title' opened"
    }
    sleep 5
    kill -0 "$pid" 2>/dev/null || {
        grep -v ':trace:' "$log" | tail -n 30 >&2
        fail "$label: the program ended within seconds of opening its window"
    }
    wineserver -k
    wait "$pid" 2>/dev/null || true
    traced=$(wine_trace_path "$win_dir")
    # Wine's own DLLs are builtin; every native one must be ours, from the package's folder.
    grep ':loaddll:.*: native$' "$log" >"$work/native.log" || true
    grep -viF "L\"$traced\\\\" "$work/native.log" >&2 && fail "$label: DLLs loaded from outside $win_dir"
    grep -iqF "L\"$traced\\\\platforms\\\\qwindows.dll\"" "$work/native.log" || {
        grep -v ':trace:' "$log" | grep -i 'qwindows\|platform' | tail -n 20 >&2
        fail "$label: the platform plugin was not loaded from $win_dir\\platforms"
    }
    # Qt may give the path a \\?\ prefix. Searched in a file, not through a pipe: a grep -q
    # that stops at its first match cuts off a long writer, which pipefail counts as no match.
    grep ':CreateFileW ' "$log" >"$work/opened.log" || true
    grep -iqF "$traced\\\\translations\\\\qtbase_ja.qm\"" "$work/opened.log" || {
        grep -i 'qtbase_ja\|qt_ja' "$log" | tail -n 20 >&2
        fail "$label: the Japanese catalogue was not opened from $win_dir\\translations"
    }
    echo "$label: window open, still running, $(wc -l <"$work/native.log") modules, the plugin" \
        "and the catalogue from $win_dir"
}

step "silent install"
# Bounded: a dialog that should not be there would otherwise wait for a click for ever.
timeout 300 wine "$setup" /S || fail "the silent install failed or hung"
timeout 120 wineserver -w
[ -d "$install_dir" ] || fail "nothing installed in $install_win"
listing() { (cd "$1" && find . -type f ! -path ./uninstall.exe -exec md5sum {} + | sort -k2); }
diff <(listing "$portable") <(listing "$install_dir") >"$work/files.diff" || {
    cat "$work/files.diff" >&2
    fail "the installed files differ from the zip's"
}
[ -f "$install_dir/uninstall.exe" ] || fail "no uninstaller installed"
[ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
tr -d '\0' <"$shortcut" >"$work/shortcut.txt"
grep -aqiF 'Programs\komorebi-memo\komorebi-memo.exe' "$work/shortcut.txt" ||
    fail "the Start-menu entry does not point to the installed program"
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | tr -d '\0' >"$work/uninstall.txt" ||
    true
grep -qiF "$install_win\\uninstall.exe" "$work/uninstall.txt" || fail "no uninstall entry in the registry"

step "the installed program"
check_starts installed "$install_dir/komorebi-memo.exe" "$install_win"
e2e=$root/tests/e2e/app_under_wine.sh
if [ -x "$e2e" ]; then
    step "end to end with the installed program"
    # It brings its own X server; the fresh prefix and the absent WINEPATH are ours.
    "$e2e" "$install_dir/komorebi-memo.exe"
    wineserver -k 2>/dev/null || true
else
    echo "no executable $e2e: the end-to-end run of the installed program is skipped"
fi

step "silent uninstall"
timeout 120 wine "$install_dir/uninstall.exe" /S || fail "the silent uninstall did not start"
# The uninstaller runs on from a copy of itself in the temp folder, so its return says nothing.
deadline=$((SECONDS + 60))
while [ -e "$install_dir" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.5; done
timeout 120 wineserver -w
[ ! -e "$install_dir" ] || fail "left behind in $install_win: $(cd "$install_dir" && find . | head)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstall entry is still in the registry"
fi

step "the unpacked zip"
check_starts unpacked "$portable/komorebi-memo.exe" "Z:${portable//\//\\}"

step "done"
echo "windows package installs, starts and uninstalls: 1 passed, 0 failed"
