#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it, starts the installed program
# offscreen, and removes the package again. Usage: install_deb.sh BUILD_FOLDER
set -euo pipefail
source "$(dirname "$0")/../../scripts/packages.sh"
build=$(cd "$1" && pwd)
make_deb "$build" >/dev/null
deb=$(ls "$build"/komorebi-memo_*.deb | head -n1)
dpkg-deb -f "$deb" Depends | grep -q fonts-noto-cjk || { echo "FAIL: no font dependency"; exit 1; }
# The libraries' dependencies are computed from the binary, the C library's among them.
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || { echo "FAIL: dependencies not computed"; exit 1; }
# Debian's own checker: any error it finds fails the package.
lintian --fail-on error "$deb" >"$build/lintian.txt" 2>&1 || {
    cat "$build/lintian.txt"
    echo "FAIL: lintian"
    exit 1
}
apt_get install -y -qq "$deb" >/dev/null
trap 'apt_get remove -y -qq komorebi-memo >/dev/null' EXIT
[ -x /usr/bin/komorebi-memo ] || { echo "FAIL: /usr/bin/komorebi-memo missing"; exit 1; }
entry=/usr/share/applications/komorebi-memo.desktop
grep -q '^Name\[ja\]=こもれびメモ$' "$entry" && grep -q '^Categories=Office;$' "$entry" ||
    { echo "FAIL: desktop entry"; exit 1; }
desktop-file-validate "$entry" || { echo "FAIL: desktop-file-validate"; exit 1; }
metainfo=/usr/share/metainfo/invalid.komorebi_memo.KomorebiMemo.metainfo.xml
[ -f "$metainfo" ] || { echo "FAIL: no AppStream metadata at $metainfo"; exit 1; }
# Warnings fail as well as errors; only its notes pass.
appstreamcli validate --no-net "$metainfo" || { echo "FAIL: appstreamcli validate"; exit 1; }
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$metainfo" ||
    { echo "FAIL: the metadata's release is not the package's version"; exit 1; }
# The guides for staff and IT, read in a real browser as they were installed.
guides=(/usr/share/doc/komorebi-memo/komorebi-memo-guide.html
    /usr/share/doc/komorebi-memo/komorebi-memo-it-guide.html)
for guide in "${guides[@]}"; do
    [ -f "$guide" ] || { echo "FAIL: $guide is not in the package"; exit 1; }
done
"$(dirname "$0")/../docs/guides_in_browser.sh" "$build/guide-screenshots" "${guides[@]}" ||
    { echo "FAIL: the guides in a browser"; exit 1; }
# Still running after a few seconds means it started and is in its event loop.
set +e
QT_QPA_PLATFORM=offscreen timeout 4 /usr/bin/komorebi-memo >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 124 ] || { echo "FAIL: the installed program ended with $rc"; exit 1; }
echo "package installs and starts: 1 passed, 0 failed"
