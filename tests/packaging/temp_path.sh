#!/usr/bin/env bash
# The Windows Qt's fix for CVE-2025-4211, as it ships: the zip's Qt6Core.dll looks GetTempPath2W up
# in kernel32 and, where the system has none (Wine 8 has none), falls back to GetTempPathW; and
# QDir::tempPath() of a program run from the unpacked zip is the Windows temporary folder of its
# Wine prefix. Usage: temp_path.sh BUILD_FOLDER (after package.sh)
set -euo pipefail
# package_build_folder and fail.
source "$(dirname "$0")/package_test.sh"
package_build_folder "$@"
probe=$build/bin/print_temp_path.exe
for f in "$zip_file" "$probe"; do
    [ -f "$f" ] || fail "$f missing: build $build and run packaging/windows/package.sh on it first"
done
# A Wine prefix of this test's own: the trace settings below stay out of every other test's.
export WINEPREFIX=$build/temp-path-wine
KOMOREBI_WIN_PREFIX=${KOMOREBI_WIN_PREFIX:-}
source "$(dirname "$0")/../../scripts/windows/wine_env.sh"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

unpack_portable "$zip_file" "$work" || fail "no komorebi-memo.exe in $zip_file"
folder=$(dirname "$portable_program")
grep -qaF GetTempPath2W "$folder/Qt6Core.dll" || fail "the zip's Qt6Core.dll does not name GetTempPath2W"
cp "$probe" "$folder/"

ensure_wine_prefix
# Wine's relay trace of the three calls alone: which temporary-folder function Qt asks for and calls.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude \
    /d 'GetProcAddress;GetTempPath2W;GetTempPathW' /f >/dev/null 2>&1
expected=$(wine cmd /c echo %TEMP% | tr -d '\r' | tr '\\' '/')
(cd "$work" && WINEDEBUG=-all,+relay wine "$folder/print_temp_path.exe") \
    >"$work/out.txt" 2>"$work/relay.log" || {
    tail -n 20 "$work/relay.log" >&2
    fail "print_temp_path.exe failed under Wine"
}
actual=$(tr -d '\r' <"$work/out.txt")

# The thread that looks the function up, the answer it gets and what it calls then: GetTempPathW
# only where the lookup found nothing.
# Thread ids are compared as text: awk would read 00e0 as a number, zero.
read -r thread answer < <(awk -F: '
    t == "" && /^[0-9a-f]+:Call KERNEL32\.GetProcAddress\(.*"GetTempPath2W"\)/ { t = $1 ""; next }
    t != "" && $1 "" == t && /:Ret  KERNEL32\.GetProcAddress\(\) retval=/ {
        sub(/.* retval=/, ""); sub(/ .*/, ""); print t, $0; exit }' "$work/relay.log") ||
    fail "Qt did not look GetTempPath2W up"
called=GetTempPath2W
[ $((16#$answer)) != 0 ] || called=GetTempPathW
grep -q "^$thread:Call [A-Z0-9]*\.$called(" "$work/relay.log" || fail "Qt did not call $called"
[[ "$expected" =~ ^[A-Z]:/.*/Temp$ ]] || fail "Wine's %TEMP% is '$expected'"
[ "$actual" = "$expected" ] || fail "QDir::tempPath() is '$actual', not Wine's %TEMP% '$expected'"
[ -d "$(winepath -u "$actual" 2>/dev/null)" ] || fail "$actual is not a folder of the Wine prefix"
echo "temp path: Qt6Core.dll looks GetTempPath2W up, calls $called; QDir::tempPath() is $actual"
