#!/usr/bin/env bash
# What Windows reads from the program's own resources: one manifest, which keeps it from asking for
# an administrator, declares Windows 10 and 11, makes it DPI-aware per monitor and lets it take long
# paths; and the version resource with its Japanese name and the project's version, as Explorer
# shows them. Read back from the built .exe by windres. Usage: exe_resources.sh BUILD_FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
exe=$build/bin/komorebi-memo.exe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
fail()
{
    echo "FAIL: $*" >&2
    exit 1
}
[ -f "$exe" ] || fail "$exe missing"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# windres writes the resources out as a script, wide strings as \x escapes of UTF-16 units, which
# are turned back into UTF-8 here.
x86_64-w64-mingw32-windres -i "$exe" -O rc >"$work/raw.rc" || fail "windres cannot read $exe"
perl -CSD -pe 's/\\x([0-9a-f]{4})/chr(hex $1)/ge' "$work/raw.rc" >"$work/resources.rc"

# One manifest, as resource 1, which Windows reads when it starts the program: a second one, such
# as a toolchain's default, would make the link or the start fail.
manifests=$(grep -c ' 24 /\* RT_MANIFEST \*/$' "$work/resources.rc" || true)
[ "$manifests" = 1 ] || fail "$manifests manifests in the program, not one"
# Its text: the quoted lines of its block, joined, with quotes and line ends unescaped.
awk '/^1 24 \/\* RT_MANIFEST \*\/$/ { inside = 1; next } inside && /^END$/ { exit } inside' \
    "$work/resources.rc" |
    perl -ne 'if (/^\s*"(.*)"\s*$/) { $_ = $1; s/""/"/g; s/\\n/\n/g; s/\\t/\t/g; print }' \
        >"$work/manifest.xml"
[ -s "$work/manifest.xml" ] || fail "the manifest is not resource 1"
for entry in \
    '<requestedExecutionLevel level="asInvoker"' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'; do
    grep -qF "$entry" "$work/manifest.xml" || {
        cat "$work/manifest.xml" >&2
        fail "the manifest lacks $entry"
    }
done

# The version resource, read back in full: numbers and strings from the same version.
numbers="${version//./, }, 0"
grep -qx '1 VERSIONINFO' "$work/resources.rc" || fail "no version resource"
for line in \
    " FILEVERSION $numbers" \
    " PRODUCTVERSION $numbers" \
    ' FILETYPE 0x1' \
    '    BLOCK "041104B0"' \
    '      VALUE "CompanyName", "Komorebi Memo"' \
    '      VALUE "FileDescription", L"事故報告書作成アプリ"' \
    "      VALUE \"FileVersion\", \"$version\"" \
    '      VALUE "OriginalFilename", "komorebi-memo.exe"' \
    '      VALUE "ProductName", L"こもれびメモ"' \
    "      VALUE \"ProductVersion\", \"$version\"" \
    '    VALUE "Translation", 0x411, 1200'; do
    grep -qxF "$line" "$work/resources.rc" || {
        sed -n '/VERSIONINFO/,/^END$/p' "$work/resources.rc" >&2
        fail "the version resource lacks: $line"
    }
done
echo "exe_resources: one manifest with its five settings, version $version as こもれびメモ"
