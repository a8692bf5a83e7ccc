#!/usr/bin/env bash
# The bill of materials of the Windows packages: valid CycloneDX 1.6 (checked offline by the
# CycloneDX library's own validator, which the lock file in tests/packaging/bom pins); every
# program file in the zip a component whose SHA-256 is the file's; Qt with its Debian source
# package, as the notices name it, and its CPE; the links the program stands on; the copy in the
# zip and the one in the installer the file beside the packages. Usage: bom_windows.sh BUILD_FOLDER
# (after package.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
# build_version and fail.
source "$here/package_test.sh"
version=$(build_version "$build")
name=komorebi-memo-$version-win64
bom=$build/komorebi-memo-$version.cdx.json
for f in "$build/$name.zip" "$build/$name-setup.exe" "$bom"; do
    [ -f "$f" ] || fail "$f missing: run packaging/windows/package.sh $build first"
done
source "$root/scripts/packages.sh"
ensure_npm_tools "$here/bom" "$build/bom-tools"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$build/$name.zip" -d "$work"
in_zip=$work/$name/licenses/$(basename "$bom")
[ -f "$in_zip" ] || fail "no licenses\\$(basename "$bom") in the zip"
cmp "$bom" "$in_zip" || fail "the zip's bill of materials is not the one beside the packages"
7z e -so "$build/$name-setup.exe" "licenses/$(basename "$bom")" >"$work/in-setup.json" \
    2>/dev/null || fail "no licenses\\$(basename "$bom") in the installer"
cmp "$bom" "$work/in-setup.json" || fail "the installer's bill of materials is not the zip's"
# The Qt source package's version as the notices give it, for the BOM to agree with.
qt_source=$(tr -d '\r' <"$work/$name/licenses/THIRD-PARTY-NOTICES.txt" |
    sed -n "s/.*source package qt6-base \([^ ]*\).*/\1/p" | head -n1)
[ -n "$qt_source" ] || fail "the notices name no version of qt6-base"
NODE_PATH=$build/bom-tools/node_modules node "$here/bom/check.js" "$bom" "$work/$name" "$qt_source"
echo "bill of materials of the Windows packages: 1 passed, 0 failed"
