#!/usr/bin/env bash
# The per-machine MSI in a fresh Wine prefix, as an IT department runs it: `msiexec /i … /qn` puts
# the very files of the zip into Program Files with a Start-menu entry and one entry in Settings >
# Apps, the installed program starts and saves, and `msiexec /x` leaves nothing. Then the major
# upgrade: an older release that shipped a since-retired file, the newer MSI over it, which must
# take that file away; the older MSI after the newer is refused and changes nothing.
# Usage: install_msi.sh BUILD_FOLDER NEWER_BUILD_FOLDER (each after package.sh)
#
# What Wine's msiexec does otherwise than Windows', and what is asserted instead:
# - exit codes come through modulo 256: a failed install (1603) reads 67;
# - it registers every package under HKLM, a per-user one too, so the entry's place shows nothing:
#   that the package is per-machine is read from its Property table (ALLUSERS=1);
# - it resolves ProgramMenuFolder to the user's Start menu even with ALLUSERS=1, where Windows
#   takes the one of all users: the entry is looked for in both, and must be in exactly one;
# - repair (/f) is not implemented, so it is not tried;
# - its log's texts are not Windows', so only files and the registry are asserted on.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 BUILD_FOLDER NEWER_BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
newer_build=$(cd "$2" && pwd)
source "$root/tests/packaging/package_test.sh"
begin_package_test install_msi
version=$(build_version "$build")
newer_version=$(build_version "$newer_build")
msi=$build/komorebi-memo-$version-win64.msi
newer_msi=$newer_build/komorebi-memo-$newer_version-win64.msi
title=事故報告書作成アプリ　こもれびメモ
product_name=こもれびメモ

[ "$newer_version" != "$version" ] || fail "the newer build is of the same version, $version"
for f in "$msi" "$newer_msi"; do
    [ -f "$f" ] || fail "$f missing: run packaging/windows/package.sh on its build first"
done

step "the package's tables"
table() { msiinfo export "$1" "$2" | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }
for f in "$msi" "$newer_msi"; do
    [ "$(property "$f" ProductName)" = "$product_name" ] ||
        fail "$(basename "$f"): ProductName is '$(property "$f" ProductName)', not $product_name"
    [ "$(property "$f" ALLUSERS)" = 1 ] || fail "$(basename "$f") is not per-machine (ALLUSERS)"
    [ "$(property "$f" ARPNOMODIFY)" = 1 ] || fail "$(basename "$f") offers Modify"
    table "$f" Shortcut | awk -F'\t' -v n="$product_name" \
        '$2 == "ProgramMenuFolder" && $3 == n { found = 1 } END { exit !found }' ||
        fail "$(basename "$f"): no Start-menu shortcut named $product_name in the Shortcut table"
    table "$f" Shortcut | awk -F'\t' -v n="${product_name}の使い方" \
        '$2 == "ProgramMenuFolder" && $3 == n { found = 1 } END { exit !found }' ||
        fail "$(basename "$f"): no Start-menu shortcut for the guide in the Shortcut table"
    # Plain shortcuts: each one's target the path of an installed file, as [#file] or [DIR]name, not
    # the feature (an advertised shortcut), and no icon of its own, so that the file's shows.
    targets=$(awk -F'\t' 'FNR <= 3 { next }
        FILENAME == ARGV[1] { feature[$1] = 1; next }
        FILENAME == ARGV[2] { name = $3; sub(/.*[|]/, "", name); file[$1] = name; next }
        { t = $5; target = "?" }
        t in feature { target = "the feature " t }
        t ~ /^[[]#[^]]+[]]$/ { k = substr(t, 3, length(t) - 3); if (k in file) target = file[k] }
        t ~ /^[[][A-Za-z_][A-Za-z0-9_.]*[]][^[]+$/ { target = t; sub(/^[^]]*[]]/, "", target) }
        { print $3 "\t" target "\t" $9 }' <(table "$f" Feature) <(table "$f" File) \
        <(table "$f" Shortcut) | sort)
    [ "$targets" = "$(printf '%s\t%s\t\n' "$product_name" komorebi-memo.exe \
        "${product_name}の使い方" komorebi-memo-guide.html | sort)" ] ||
        fail "$(basename "$f"): the shortcuts are not plain ones to the installed files" \
            "(name, target, icon):"$'\n'"$targets"
    table "$f" LaunchCondition | awk -F'\t' -v n="$product_name" \
        '$1 == "NOT WIX_DOWNGRADE_DETECTED" && index($2, n) { found = 1 } END { exit !found }' ||
        fail "$(basename "$f"): the downgrade is not refused with a Japanese message"
done
upgrade_code=$(property "$msi" UpgradeCode)
product_code=$(property "$msi" ProductCode)
newer_product_code=$(property "$newer_msi" ProductCode)
[ "$(property "$newer_msi" UpgradeCode)" = "$upgrade_code" ] ||
    fail "the two versions' UpgradeCodes differ: the newer would install beside the older"
[ "$newer_product_code" != "$product_code" ] || fail "both versions have ProductCode $product_code"
echo "ProductName, plain shortcuts and downgrade message in Japanese; UpgradeCode $upgrade_code;" \
    "ProductCodes $product_code, $newer_product_code"

# check_starts and the trace path it reads the log with.
source "$root/tests/packaging/wine_program.sh"

step "fresh Wine prefix"
begin_wine_pc
program_files=$(win_var ProgramW6432)
app_data=$(win_var APPDATA)
program_data=$(win_var ProgramData)
[ -n "$program_files" ] && [ -n "$app_data" ] && [ -n "$program_data" ] ||
    fail "Wine's folders are not known"
install_win="$program_files\\komorebi-memo"
install_dir=$(unix_path "$program_files")/komorebi-memo
menus=("$(unix_path "$program_data")/Microsoft/Windows/Start Menu/Programs"
    "$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs")
apps_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# msiexec PACKAGE-OR-PRODUCT-CODE ACTION: silent, as a deployment runs it; prints the exit code as
# Wine passes it on.
msiexec()
{
    local what=$1 rc=0
    [ -f "$what" ] && what=$(winepath -w "$what" 2>/dev/null)
    # Bounded: a dialog that should not be there would otherwise wait for a click for ever.
    timeout 300 wine msiexec "$2" "$what" /qn /norestart /l*v "$(winepath -w "$work/msiexec.log")" \
        >/dev/null 2>&1 || rc=$?
    timeout 120 wineserver -w
    [ "$rc" != 124 ] || fail "msiexec $2 $(basename "$1") hung"
    echo "$rc"
}
# The Settings > Apps entries as Windows' reg.exe writes them out: UTF-16, unlike its query, whose
# output Wine narrows to the console's code page, where the Japanese name is lost.
apps_export()
{
    rm -f "$work/apps.reg"
    wine reg export "$apps_key" "$(winepath -w "$work/apps.reg")" /y >/dev/null 2>&1 ||
        fail "could not read $apps_key"
    iconv -f UTF-16 -t UTF-8 "$work/apps.reg" | tr -d '\r'
}
listing() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k2); }
shortcuts() { find "${menus[@]}" -maxdepth 1 -name "$product_name.lnk" 2>/dev/null || true; }
guide_shortcuts()
{
    find "${menus[@]}" -maxdepth 1 -name "${product_name}の使い方.lnk" 2>/dev/null || true
}

# Exactly the files of the given folder in Program Files, the Start-menu entry, and one entry in
# Settings > Apps, of this version and ProductCode, with what IT departments read there.
check_installed() # folder version product-code
{
    diff <(listing "$1") <(listing "$install_dir") >"$work/files.diff" || {
        cat "$work/files.diff" >&2
        fail "the files in $install_win differ from those of the $2 package"
    }
    local links
    mapfile -t links < <(shortcuts)
    [ "${#links[@]}" = 1 ] || fail "${#links[@]} Start-menu entries named $product_name, not one"
    tr -d '\0' <"${links[0]}" >"$work/shortcut.txt"
    grep -aqiF 'Program Files\komorebi-memo\komorebi-memo.exe' "$work/shortcut.txt" ||
        fail "the Start-menu entry does not point to the installed program"
    mapfile -t links < <(guide_shortcuts)
    [ "${#links[@]}" = 1 ] || fail "${#links[@]} Start-menu entries for the guide, not one"
    tr -d '\0' <"${links[0]}" >"$work/guide-shortcut.txt"
    grep -aqiF 'Program Files\komorebi-memo\komorebi-memo-guide.html' "$work/guide-shortcut.txt" ||
        fail "the guide's Start-menu entry does not point to the installed guide"
    apps_export >"$work/apps.txt"
    local entries
    entries=$(grep -c "^\"DisplayName\"=\"$product_name\"\$" "$work/apps.txt" || true)
    [ "$entries" = 1 ] || fail "$entries entries named $product_name in Settings > Apps, not one"
    # The entry of this version alone, from its key to the next.
    key="[${apps_key/HKLM/HKEY_LOCAL_MACHINE}\\$3]" awk \
        '$0 == ENVIRON["key"] { on = 1; next } /^\[/ { on = 0 } on' "$work/apps.txt" \
        >"$work/entry.txt"
    local wanted
    for wanted in "\"DisplayName\"=\"$product_name\"" "\"DisplayVersion\"=\"$2\"" \
        '"Publisher"="Komorebi Memo"' "\"InstallLocation\"=\"${install_win//\\/\\\\}\\\\\"" \
        '"NoModify"=dword:00000001'; do
        grep -qixF "$wanted" "$work/entry.txt" ||
            fail "the Settings > Apps entry $3 lacks $wanted: $(cat "$work/entry.txt")"
    done
    # Windows works out EstimatedSize itself; Wine leaves it 0 and writes the package's ARPSIZE.
    grep -Eq '^"(Size"="[1-9][0-9]*|EstimatedSize"=dword:0*[1-9a-f][0-9a-f]*)"?$' \
        "$work/entry.txt" ||
        fail "the Settings > Apps entry gives no size"
    wine reg query "$apps_key\\$3" /v UninstallString 2>/dev/null | tr -d '\r' |
        grep -qiF "MsiExec.exe /X$3" || fail "the entry's UninstallString is not msiexec's /X$3"
}
# A GUID as Windows Installer writes it into its registry keys: each part reversed.
squished()
{
    python3 -c 'import sys; g = sys.argv[1].strip("{}").replace("-", "")
print(g[7::-1] + g[11:7:-1] + g[15:11:-1] + "".join(g[i + 1] + g[i] for i in range(16, 32, 2)))' \
        "$1"
}
check_nothing_left()
{
    [ ! -e "$install_dir" ] ||
        fail "left behind in $install_win: $(cd "$install_dir" && find . | head)"
    [ -z "$(shortcuts)" ] || fail "the Start-menu entry is still there: $(shortcuts)"
    [ -z "$(guide_shortcuts)" ] || fail "the guide's Start-menu entry is still there"
    apps_export >"$work/apps.txt"
    ! grep -qF "$product_name" "$work/apps.txt" || fail "an entry is still in Settings > Apps"
    # Nor does Windows Installer know the product any more: no package kept in its cache, nothing
    # registered under either version or the upgrade (the server is down, the registry on disk).
    local cached guid pattern
    cached=$(find "$WINEPREFIX/drive_c/windows/Installer" -iname '*.msi' 2>/dev/null)
    [ -z "$cached" ] || fail "Windows Installer still keeps $cached"
    for guid in "$product_code" "$newer_product_code" "$upgrade_code"; do
        pattern=${guid#\{}
        pattern="${pattern%\}}|$(squished "$guid")"
        ! grep -qiE "$pattern" "$WINEPREFIX/system.reg" ||
            fail "the registry still holds $guid:" \
                "$(grep -iE "$pattern" "$WINEPREFIX/system.reg" | head -n3)"
    done
}

step "msiexec /i $(basename "$msi") /qn"
rc=$(msiexec "$msi" /i)
[ "$rc" = 0 ] || fail "the silent install ended with $rc"
unzip -q "$build/komorebi-memo-$version-win64.zip" -d "$work/zip"
check_installed "$work/zip/komorebi-memo-$version-win64" "$version" "$product_code"

step "the installed program"
check_starts installed "$install_dir/komorebi-memo.exe" "$install_win"
step "end to end with the installed program"
# It brings its own X server; the fresh prefix and the absent WINEPATH are ours.
"$root/tests/e2e/app_under_wine.sh" "$install_dir/komorebi-memo.exe"
wineserver -k 2>/dev/null || true

step "msiexec /x $product_code /qn"
rc=$(msiexec "$product_code" /x)
[ "$rc" = 0 ] || fail "the silent uninstall ended with $rc"
check_nothing_left

step "major upgrade: $version, which shipped a file since retired, then $newer_version over it"
# The older release as it might have been: this version's files and one more.
older=$work/older/komorebi-memo-$version-win64
mkdir -p "$(dirname "$older")"
cp -r "$build/package/komorebi-memo-$version-win64" "$older"
echo 'a file only the older release shipped' >"$older/platforms/retired.txt"
"$root/packaging/windows/make_msi.sh" "$older" "$version" "$work/older.msi"
rc=$(msiexec "$work/older.msi" /i)
[ "$rc" = 0 ] || fail "the silent install of the older release ended with $rc"
check_installed "$older" "$version" "$product_code"
rc=$(msiexec "$newer_msi" /i)
[ "$rc" = 0 ] || fail "the silent upgrade to $newer_version ended with $rc"
unzip -q "$newer_build/komorebi-memo-$newer_version-win64.zip" -d "$work/newer"
newer_files=$work/newer/komorebi-memo-$newer_version-win64
check_installed "$newer_files" "$newer_version" "$newer_product_code"

step "downgrade: the $version MSI after $newer_version"
rc=$(msiexec "$work/older.msi" /i)
# 1603, the launch condition's refusal, as Wine passes it on.
[ "$rc" != 0 ] || fail "the downgrade to $version was not refused"
check_installed "$newer_files" "$newer_version" "$newer_product_code"
echo "refused with exit code $rc, $newer_version left as it was"

step "msiexec /x $newer_product_code /qn"
rc=$(msiexec "$newer_product_code" /x)
[ "$rc" = 0 ] || fail "the silent uninstall of $newer_version ended with $rc"
check_nothing_left

step "done"
echo "windows MSI installs, upgrades, refuses a downgrade and uninstalls: 1 passed, 0 failed"
