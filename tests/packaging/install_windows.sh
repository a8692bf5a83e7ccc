#!/usr/bin/env bash
# The Windows installer in a fresh Wine prefix: a silent install puts the very files of the zip and
# a Start-menu entry in place, the installed program starts with nothing but its own folder to load
# from, and a silent uninstall leaves nothing behind; a first install on a drive too small for it
# fails with exit code 4 and leaves nothing there. Then the zip, unpacked into a folder of an
# awkward name, must start as well. Given a build of a newer version too, an update follows: that
# version refused with its exit code while the older one runs (3) or a file of it is held open (4),
# the older version left whole each time; then installed over the older one, which shipped a file
# the newer does not, it replaces it in place and keeps the user's own files there.
# Usage: install_windows.sh BUILD_FOLDER [NEWER_BUILD_FOLDER] (each after package.sh)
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
# exit_code INSTALLER ARGS...: the installer run, its exit code printed as Wine passes it on.
exit_code()
{
    local rc=0
    timeout 300 wine "$@" >/dev/null 2>&1 || rc=$?
    [ "$rc" != 124 ] || fail "$(basename "$1") hung"
    echo "$rc"
}
# Nothing beside the install folder: no staging folder, no installed version moved aside.
check_alone()
{
    local beside
    beside=$(cd "$(dirname "$install_dir")" && find . -mindepth 1 -maxdepth 1 ! -name komorebi-memo)
    [ -z "$beside" ] || fail "left beside $install_win: $beside"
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

step "a first install on a drive too small for it: exit code 4, nothing left there"
# Mounted for this prefix alone, and taken down again whatever happens.
trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true
    "$root/scripts/windows/small_drive.sh" down || true; end_package_test' EXIT
drive=$("$root/scripts/windows/small_drive.sh" up)
rc=$(exit_code "$setup" /S "/D=${drive}komorebi-memo")
timeout 120 wineserver -w
[ "$rc" = 4 ] || fail "the install on the full drive ended with $rc, not 4"
drive_dir=$(readlink "$WINEPREFIX/dosdevices/t:")
left=$(cd "$drive_dir" && find . -mindepth 1)
[ -z "$left" ] || fail "left on the full drive: $left"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "a Settings > Apps entry after it failed"
[ ! -e "$shortcut" ] && [ ! -e "$guide_shortcut" ] || fail "a Start-menu entry after it failed"
"$root/scripts/windows/small_drive.sh" down
echo "exit code 4, nothing on the drive, in Settings > Apps or the Start menu"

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
    newer_setup=$newer_build/komorebi-memo-$newer_version-win64-setup.exe

    # What stands in the update's way, and the exit code it must end with, leaving $version whole.
    hold=$build/bin/hold_file.exe
    [ -f "$hold" ] || fail "no $hold: the Windows build makes it"
    mkfifo "$work/hold-input"
    hold_open() # the installed Qt6Core.dll, open for reading, others let only read it
    {
        wine "$hold" "$install_win\\Qt6Core.dll" <"$work/hold-input" >"$work/hold.log" 2>&1 &
        holder=$!
        end_also+=("$holder")
        exec 8>"$work/hold-input"
        local deadline=$((SECONDS + 60))
        until grep -q held "$work/hold.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.2; done
        grep -q held "$work/hold.log" ||
            fail "Qt6Core.dll could not be held: $(cat "$work/hold.log")"
    }
    run_program() # the installed program, until its window shows
    {
        mkdir -p "$work/elsewhere"
        (cd "$work/elsewhere" && exec wine "$install_dir/komorebi-memo.exe") \
            >"$work/running.log" 2>&1 &
        holder=$!
        end_also+=("$holder")
        local deadline=$((SECONDS + 90))
        until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 ||
            [ "$SECONDS" -ge "$deadline" ]; do sleep 0.5; done
        xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 ||
            fail "the installed program's window did not open: $(tail -n 20 "$work/running.log")"
    }
    windows() # name count: the ids of the visible windows of that name, once there are as many
    {
        local deadline=$((SECONDS + 90)) found=''
        while [ "$SECONDS" -lt "$deadline" ]; do
            found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) || true
            [ "$(grep -c . <<<"$found")" -ge "$2" ] && { echo "$found"; return 0; }
            sleep 0.5
        done
        fail "not $2 windows named $1"
    }
    refusals=(
        "run_program 3 the installed program running"
        "hold_open 4 a file of it held open by another program"
    )
    for refusal in "${refusals[@]}"; do
        read -r begin wanted what <<<"$refusal"
        step "update refused, $what: exit code $wanted, $version left whole"
        "$begin"
        rc=$(exit_code "$newer_setup" /S)
        # Whatever held the files ends with the prefix's server.
        exec 8>&-
        wineserver -k 2>/dev/null || true
        wait "$holder" 2>/dev/null || true
        [ "$rc" = "$wanted" ] || fail "with $what the update ended with $rc, not $wanted"
        check_installed "$older" "$version"
        check_alone
        echo "exit code $rc; $version's files, Start-menu entries and Settings > Apps entry" \
            "as they were"
    done

    step "update to $newer_version, with the user's own files in the folder and a staging folder" \
        "that an interrupted update left beside it"
    echo 'ご利用者のメモ' >"$install_dir/利用者のメモ.txt"
    echo 'ご利用者の設定' >"$install_dir/platforms/利用者の設定.txt"
    # Named and marked as installer.nsi names and marks it.
    mkdir -p "$install_dir.installing/platforms" "$install_dir.installing/komorebi-memo.staging"
    echo 'half written' >"$install_dir.installing/platforms/qwindows.dll"
    install_silently "$newer_setup"
    for f in 利用者のメモ.txt platforms/利用者の設定.txt; do
        [ -f "$install_dir/$f" ] || fail "the user's own $f is gone after the update"
    done
    grep -qx 'ご利用者の設定' "$install_dir/platforms/利用者の設定.txt" ||
        fail "the user's own file changed in the update"
    rm "$install_dir/利用者のメモ.txt" "$install_dir/platforms/利用者の設定.txt"
    check_alone
    unzip -q "$newer_build/komorebi-memo-$newer_version-win64.zip" -d "$work/newer"
    check_installed "$work/newer/komorebi-memo-$newer_version-win64" "$newer_version"

    step "with the pages shown, while $newer_version runs: asked to close it; closed, Retry," \
        "installed"
    run_program
    program=$holder
    caption="こもれびメモ セットアップ"
    WINEDEBUG=+msgbox wine "$newer_setup" >"$work/pages.log" 2>&1 &
    setup_pid=$!
    end_also+=("$setup_pid")
    wizard=$(windows "$caption" 1 | head -n1)
    [ -n "$wizard" ] || fail "the installer's window did not open"
    timeout 10 xdotool windowfocus --sync "$wizard" 2>/dev/null || true
    # 次へ on the welcome page, インストール on the folder's.
    xdotool key --delay 500 Return Return
    windows "$caption" 2 >/dev/null
    grep -qF "MSGBOX_OnInit L\"$(wine_trace_path "こもれびメモが起動しています。")" "$work/pages.log" ||
        fail "the prompt does not ask to close the program:" \
            "$(grep -a MSGBOX_OnInit "$work/pages.log")"
    kill "$program"
    wait "$program" 2>/dev/null || true
    # 再試行, the prompt's default, then 完了 once the finish page shows; a key while the files are
    # written does nothing. Each to the prompt while it shows, else to the wizard, as the program's
    # end left no window with the focus.
    deadline=$((SECONDS + 120))
    while kill -0 "$setup_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        target=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | grep -vx "$wizard" |
            head -n1) || true
        timeout 10 xdotool windowfocus --sync "${target:-$wizard}" 2>/dev/null || true
        xdotool key Return
        sleep 1
    done
    ! kill -0 "$setup_pid" 2>/dev/null || fail "the installer did not finish after Retry"
    rc=0
    wait "$setup_pid" || rc=$?
    [ "$rc" = 0 ] || fail "the installer ended with $rc after Retry, not 0"
    # The finish page starts the program.
    wineserver -k 2>/dev/null || true
    check_installed "$work/newer/komorebi-memo-$newer_version-win64" "$newer_version"
    check_alone
    check_starts updated "$install_dir/komorebi-memo.exe" "$install_win"
    step "silent uninstall of the update"
    uninstall_silently
fi

step "the unpacked zip"
check_starts unpacked "$portable/komorebi-memo.exe" "Z:${portable//\//\\}"

step "done"
echo "windows package installs, starts and uninstalls: 1 passed, 0 failed"
