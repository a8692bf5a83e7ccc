#!/usr/bin/env bash
# The licences that the Windows zip and installer carry: every DLL shipped is named in the notices
# with its version, licence and source; each licence text is there and is the text it claims to
# be; the third-party notices of Qt are of the code inside the DLLs shipped, not of all Qt; and
# the installer holds the very same folder. Usage: licences_windows.sh BUILD_FOLDER (after
# package.sh)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
# build_version and fail.
source "$(dirname "$0")/package_test.sh"
version=$(build_version "$build")
name=komorebi-memo-$version-win64
zip_file=$build/$name.zip
setup=$build/$name-setup.exe
for f in "$zip_file" "$setup"; do
    [ -f "$f" ] || fail "$f missing: run packaging/windows/package.sh $build first"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip_file" -d "$work"
licences=$work/$name/licenses
notices=$licences/THIRD-PARTY-NOTICES.txt
[ -s "$notices" ] || fail "no licenses\\THIRD-PARTY-NOTICES.txt in the zip"
tr -d '\r' <"$notices" >"$work/notices.txt"

# Every DLL, as a line of its own, with the four facts under it.
dlls=0
while read -r dll; do
    dlls=$((dlls + 1))
    win=${dll//\//\\}
    # Its paragraph: the name alone on the first line, the facts indented below it.
    awk -v RS= -v name="$win" 'index($0, name "\n") == 1' "$work/notices.txt" >"$work/entry.txt"
    [ -s "$work/entry.txt" ] || fail "$win is not named in the notices"
    for fact in What Version Licence 'Built from'; do
        grep -q "^  $fact: ." "$work/entry.txt" || fail "$win has no '$fact' in the notices"
    done
done < <(cd "$work/$name" && find . -iname '*.dll' | sed 's:^\./::' | sort)
[ "$dlls" -ge 9 ] || fail "only $dlls DLLs in the zip"
grep -q "qt6-base 6\.8\.[0-9]*+dfsg-" "$work/notices.txt" || fail "the notices name no Qt source package"
grep -q "You may replace Qt6Core.dll" "$work/notices.txt" ||
    fail "the notices do not say that Qt may be replaced"

# Each text, by a line only it has.
while IFS='|' read -r file line; do
    [ -s "$licences/$file" ] || fail "licenses\\$file missing or empty"
    grep -qF "$line" "$licences/$file" || fail "licenses\\$file does not hold '$line'"
done <<'TEXTS'
komorebi-memo.txt|Permission is hereby granted, free of charge
LGPL-3.0.txt|GNU LESSER GENERAL PUBLIC LICENSE
GPL-3.0.txt|GNU GENERAL PUBLIC LICENSE
GPL-3.0.txt|Version 3, 29 June 2007
GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt|Version 3.1, 31 March 2009
libzip.txt|Dieter Baron and Thomas Klausner
zlib.txt|Jean-loup Gailly and Mark Adler
winpthreads.txt|mingw-w64-libraries/winpthreads/*
qt-translations.txt|The Qt Company GPL Exception 1.0
Qt-third-party.txt|HarfBuzz
Qt-third-party.txt|PCRE2
Qt-third-party.txt|The PNG Reference Library Authors
TEXTS
# Qt's test library and the code only other platforms build are not shipped: their notices stay out.
for absent in Catch2 'Valgrind' 'Cocoa' 'XCB' 'forkfd' 'Wasm\|DejaVu'; do
    grep -qi "$absent" "$licences/Qt-third-party.txt" && fail "Qt-third-party.txt names $absent, which is not shipped"
done

# 7-Zip reads an NSIS installer's file list: the same files under licenses.
(cd "$work/$name" && find licenses -type f | sort) >"$work/zip-list.txt"
7z l -slt "$setup" | sed -n 's/^Path = //p' | tr '\\' '/' | grep '^licenses/' | sort >"$work/setup-list.txt"
diff "$work/zip-list.txt" "$work/setup-list.txt" >&2 ||
    fail "the installer's licenses folder is not the zip's"
echo "licences in the Windows packages: $dlls DLLs named, $(wc -l <"$work/zip-list.txt") files in" \
    "licenses, the installer's the same: 1 passed, 0 failed"
