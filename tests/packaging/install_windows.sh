#!/usr/bin/env bash
# The Windows installer in a fresh Wine prefix: a silent install puts the very files of the zip and
# a Start-menu entry in place, the installed program starts with nothing but its own folder to load
# from, and a silent uninstall leaves nothing behind. Then the zip, unpacked into a folder of an
# awkward name, must start as well. Given a build of a newer version too, an update follows: that
# version installed over an older one, which shipped a file the newer does not, replaces it in
# place. Usage: install_windows.sh BUILD_FOLDER [NEWER_BUILD_FOLDER] (each after package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD_FOLDER [NEWER_BUILD_FOLDER]" >&2; exit 2; }
build=$(cd "$1" && pwd)
newer_build=${2:+$(cd "$2" && pwd)}
source "$root/tests/packaging/package_test.sh"
begin_package_test install_windows
version=$(build_version "$build")
setup=$build/komorebi-memo-$version-win64-setup.exe
zip_file=$build/komorebi-memo-$version-win64.zip
title=事故報告書作成アプリ　こもれびメモ

for f in "$setup" "$zip_file"; do
    [ -f "$f" ] || fail "$f missing: run packaging/windows/package.sh $build first"
done
# The requested level is what keeps Windows from asking for an administrator.
grep -aq 'level="asInvoker"' "$setup" || fail "the installer does not run as the invoking user"

step "fresh Wine prefix"
begin_wine_pc
local_app_data=$(win_var LOCALAPPDATA)
app_data=$(win_var APPDATA)
[ -n "$local_app_data" ] && [ -n "$app_data" ] || fail "Wine's user folders are not known"
install_win="$local_app_data\\Programs\\komorebi-memo"
install_dir=$(unix_path "$local_app_data")/Programs/komorebi-memo
shortcut="$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs/こもれびメモ.lnk"
guide_shortcut="$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs/こもれびメモの使い方.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\komorebi-memo'

step "the zip, unpacked"
unpacked="$work/展開 先"
mkdir -p "$unpacked"
unzip -q "$zip_file" -d "$unpacked"
portable=$unpacked/komorebi-memo-$version-win64
for guide in komorebi-memo-guide.html komorebi-memo-it-guide.html; do
    [ -f "$portable/$guide" ] || fail "the zip holds no $guide"
done
for f in komorebi-memo.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libzip.dll zlib1.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
    translations/qtbase_ja.qm; do
    [ -f "$portable/$f" ] || fail "$f is not in the zip"
done

# check_starts and the trace path it reads the log with.
source "$root/tests/packaging/wine_program.sh"

install_silently() # installer
{
    # Bounded: a dialog that should not be there would otherwise wait for a click for ever.
    timeout 300 wine "$1" /S || fail "the silent install of $(basename "$1") failed or hung"
    timeout 120 wineserver -w
    [ -d "$install_dir" ] || fail "nothing installed in $install_win"
}
listing() { (cd "$1" && find . -type f ! -path ./uninstall.exe -exec md5sum {} + | sort -k2); }
# Exactly the files of the portable folder, an uninstaller, the Start-menu entry and one entry in
# Settings > Apps, of this version, with what IT departments read there.
check_installed() # portable-folder version
{
    diff <(listing "$1") <(listing "$install_dir") >"$work/files.diff" || {
        cat "$work/files.diff" >&2
        fail "the installed files differ from those of the $2 zip"
    }
    [ -f "$install_dir/uninstall.exe" ] || fail "no uninstaller installed"
    [ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
    tr -d '\0' <"$shortcut" >"$work/shortcut.txt"
    grep -aqiF 'Programs\komorebi-memo\komorebi-memo.exe' "$work/shortcut.txt" ||
        fail "the Start-menu entry does not point to the installed program"
    [ -f "$guide_shortcut" ] || fail "no Start-menu entry for the guide at $guide_shortcut"
    tr -d '\0' <"$guide_shortcut" >"$work/guide-shortcut.txt"
    grep -aqiF 'Programs\komorebi-memo\komorebi-memo-guide.html' "$work/guide-shortcut.txt" ||
        fail "the guide's Start-menu entry does not point to the installed guide"
    # Every program's entry, to count ours among them.
    wine reg query "${uninstall_key%\\*}" /s 2>/dev/null | tr -d '\0\r' >"$work/apps.txt" || true
    local entries field
    entries=$(grep -Eic '^ +UninstallString +REG_SZ +.*komorebi-memo.*\\uninstall\.exe"$' \
        "$work/apps.txt" || true)
    [ "$entries" = 1 ] || fail "$entries entries of the program in Settings > Apps, not one"
    wine reg query "$uninstall_key" 2>/dev/null | tr -d '\0\r' >"$work/entry.txt" || true
    for field in DisplayName DisplayVersion Publisher EstimatedSize InstallLocation UninstallString; do
        grep -Eq "^ +$field +REG_(SZ|DWORD) +[^ ]" "$work/entry.txt" ||
            fail "the Settings > Apps entry has no $field"
    done
    grep -Eq "^ +DisplayVersion +REG_SZ +$2\$" "$work/entry.txt" ||
        fail "the entry's version is not $2: $(grep DisplayVersion "$work/entry.txt")"
    grep InstallLocation "$work/entry.txt" | grep -qiF "$install_win" ||
        fail "the entry's InstallLocation is not $install_win"
    grep UninstallString "$work/entry.txt" | grep -qiF "$install_win\\uninstall.exe" ||
        fail "the entry's UninstallString is not the installed uninstaller"
}
uninstall_silently()
{
    timeout 120 wine "$install_dir/uninstall.exe" /S || fail "the silent uninstall did not start"
    # The uninstaller runs on from a copy of itself in the temp folder, so its return says nothing.
    local deadline=$((SECONDS + 60))
    while [ -e "$install_dir" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.5; done
    timeout 120 wineserver -w
    [ ! -e "$install_dir" ] || fail "left behind in $install_win: $(cd "$install_dir" && find . | head)"
    [ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
    [ ! -e "$guide_shortcut" ] || fail "the guide's Start-menu entry is still there"
    if wine reg query "$uninstall_key" >/dev/null 2>&1; then
        fail "the uninstall entry is still in the registry"
    fi
}

step "silent install"
install_silently "$setup"
check_installed "$portable" "$version"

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
uninstall_silently

if [ -n "$newer_build" ]; then
    newer_version=$(build_version "$newer_build")
    [ "$newer_version" != "$version" ] || fail "the newer build is of the same version, $version"
    step "update: $version, which shipped a file since retired, then $newer_version over it"
    # The older release as it might have been: this version's files and one more.
    older=$work/older/komorebi-memo-$version-win64
    mkdir -p "$(dirname "$older")"
    cp -r "$build/package/komorebi-memo-$version-win64" "$older"
    echo 'a file only the older release shipped' >"$older/platforms/retired.txt"
    "$root/packaging/windows/make_installer.sh" "$older" "$version" "$work/older-setup.exe"
    install_silently "$work/older-setup.exe"
    check_installed "$older" "$version"
    unzip -q "$newer_build/komorebi-memo-$newer_version-win64.zip" -d "$work/newer"
    install_silently "$newer_build/komorebi-memo-$newer_version-win64-setup.exe"
    check_installed "$work/newer/komorebi-memo-$newer_version-win64" "$newer_version"
    check_starts updated "$install_dir/komorebi-memo.exe" "$install_win"
    step "silent uninstall of the update"
    uninstall_silently
fi

step "the unpacked zip"
check_starts unpacked "$portable/komorebi-memo.exe" "Z:${portable//\//\\}"

step "done"
echo "windows package installs, starts and uninstalls: 1 passed, 0 failed"
