#!/usr/bin/env bash
# The bill of materials of the Windows packages: valid CycloneDX 1.6 (checked offline by the
# CycloneDX library's own validator, which the lock file in tests/packaging/bom pins); every file
# in the zip a component, and no other, with the file's SHA-256; each licence as the notices give
# it, Qt's too; Qt with its Debian source package, as the notices name it, and its CPE; the links
# the program stands on; every CVE that Debian's changelog of that source names since 6.8.2
# answered, each one resolved by a patch that the build applies; the copy in the zip and the one
# in the installer the file beside the packages. Usage: bom_windows.sh BUILD_FOLDER (after
# package.sh)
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

# Debian's packaging of that very source (its changelog and patches), fetched once into the
# build's tools, as build_deps.sh fetches the source: through apt, checked against the archive's
# signed index by its SHA-256.
kept=$build/bom-tools/qt6-base_$qt_source.debian.tar.xz
if [ ! -f "$kept" ]; then
    mkdir -p "$work/fetch"
    read -r _ file _ sum < <(cd "$work/fetch" && apt-get source --print-uris -qq \
        "qt6-base=$qt_source" 2>/dev/null | grep "\.debian\.tar\.xz'") ||
        fail "Debian's archive has no qt6-base $qt_source, which the shipped Qt was built from:" \
            "Debian has moved on (build the Windows Qt again) or no deb-src entry for Debian 13" \
            "is set (scripts/windows/build_deps.sh sets it)"
    (cd "$work/fetch" && apt-get source -d --diff-only -qq "qt6-base=$qt_source") \
        >"$work/fetch.log" 2>&1 || fail "apt could not fetch $file: $(tail -n2 "$work/fetch.log")"
    echo "${sum#SHA256:}  $work/fetch/$file" | sha256sum --check --status ||
        fail "$file does not match the SHA-256 of Debian's signed index"
    mv "$work/fetch/$file" "$kept"
fi
tar -xJf "$kept" -C "$work" debian/changelog debian/patches ||
    fail "no debian/changelog or debian/patches in $kept"
check() { NODE_PATH=$build/bom-tools/node_modules node "$here/bom/check.js" "$1" "$work/$name" \
    "$qt_source" "$work/debian" "$root"; }
check "$bom"

# The check refuses each fault it is there for, put into a copy of the bill: what the fault is, the
# change to the JSON (Python, on `bill`, with find and drop by name or id, and DEBIAN_QT, Qt's
# licence as Debian's copyright file gives it), and what the check must say.
faults=(
    "a shipped file left out"
    "drop('components', 'qt.conf')"
    "qt.conf is in the zip but not in the BOM"

    "Qt's licence as Debian's two choices"
    "find('components', 'Qt6Core.dll')['licenses'] = [{'expression': DEBIAN_QT}]"
    "Qt6Core.dll: the BOM gives LGPL-3.0-only OR GPL-2.0-only, the notices LGPL-3.0-only"

    "a CVE of Debian's changelog unanswered"
    "drop('vulnerabilities', 'CVE-2025-5992')"
    "names CVE-2025-5992, which the VEX does not answer"

    "a fix that Debian's series does not apply"
    "a = find('vulnerabilities', 'CVE-2025-3512')['analysis']
a['detail'] = a['detail'].replace('_fix_heap', '_other')"
    "upstream_cve-2025-3512_other_buffer_overflow.diff is not in the series of patches"
)
for ((i = 0; i < ${#faults[@]}; i += 3)); do
    what=${faults[i]} expected=${faults[i + 2]}
    python3 -c "import json, sys
bill = json.load(open(sys.argv[1]))
find = lambda kind, key: next(x for x in bill[kind] if key in (x.get('name'), x.get('id')))
drop = lambda kind, key: bill[kind].remove(find(kind, key))
DEBIAN_QT = 'LGPL-3.0-only OR GPL-2.0-only'
${faults[i + 1]}
json.dump(bill, open(sys.argv[2], 'w'))" "$bom" "$work/faulty.json"
    if check "$work/faulty.json" >"$work/faulty.log" 2>&1; then
        fail "the check passed a bill with $what"
    fi
    grep -qF "$expected" "$work/faulty.log" ||
        fail "a bill with $what: the check did not say '$expected': $(cat "$work/faulty.log")"
done
echo "bill of materials of the Windows packages: 1 passed, 0 failed," \
    "$((${#faults[@]} / 3)) faults refused"
