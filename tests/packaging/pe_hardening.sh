#!/usr/bin/env bash
# The PE files of the portable zip, as the loader and an administrator's tools see them: the program
# and every DLL with high-entropy ASLR, relocation and DEP, the program Terminal Server aware too;
# no import of libssp-0.dll, and every imported DLL either shipped beside the program or one of
# Windows' own from packaging/windows/system-dlls.txt; and the program narrowing where later DLL
# loads are looked for, its code checking its stack guard and calling fortified copies.
# Usage: pe_hardening.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
zip_file=$build/komorebi-memo-$version-win64.zip
[ -f "$zip_file" ] || { echo "FAIL: $zip_file missing: run packaging/windows/package.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip_file" -d "$work"
# Debian's python3-pefile, which a Python of the user's own may not see.
/usr/bin/python3 "$here/pe_hardening.py" "$work/komorebi-memo-$version-win64" \
    "$build/bin/komorebi-memo.exe" "$here/../../packaging/windows/system-dlls.txt"
