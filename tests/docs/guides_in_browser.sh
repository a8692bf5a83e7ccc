#!/usr/bin/env bash
# Each guide page as a reader opens it from the installed package: headless Chromium at 1366 x 768.
# Every picture in it shows (its naturalWidth above 0) in a paragraph of its own, no request leaves the file (what the page
# loaded, as the browser's resource timing lists it, and every address its markup names, are file:
# or data: ones), and a screenshot of each is left in SHOTS_FOLDER to be looked at.
# Usage: guides_in_browser.sh SHOTS_FOLDER PAGE.html...
set -euo pipefail
shots=$1
shift
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
browser=$(command -v chromium || true)
[ -n "$browser" ] || fail "no chromium on PATH"
flags=(--headless=new --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/profile"
    --window-size=1366,768 --allow-file-access-from-files)
# Chromium will not start as root without it; staff's browsers are never run so.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
passed=0
for page in "$@"; do
    page=$(realpath "$page")
    name=$(basename "$page" .html)
    # The page inside a frame of a page of the test's own, whose script reads the pictures once all
    # has loaded and writes what it found into its own text, which --dump-dom prints.
    cat >"$work/$name-check.html" <<HTML
<!DOCTYPE html><html><body><pre id="result">waiting</pre>
<iframe id="guide" src="file://$page" width="1366" height="768"></iframe>
<script>
document.getElementById("guide").addEventListener("load", () => {
  const frame = document.getElementById("guide").contentWindow;
  const images = [...frame.document.images];
  const broken = images.filter(image => !(image.complete && image.naturalWidth > 0));
  // A picture stands in a paragraph of its own, not inside a line of the text around it.
  const inline = images.filter(image => image.parentElement.textContent.trim() !== "");
  const away = frame.performance.getEntriesByType("resource").map(entry => entry.name)
    .filter(name => !/^(file|data):/.test(name));
  document.getElementById("result").textContent =
    "images " + images.length + " broken " + broken.length + " inline " + inline.length +
    " away " + away.length +
    (away.length ? ": " + away.join(" ") : "");
});
</script></body></html>
HTML
    "$browser" "${flags[@]}" --virtual-time-budget=5000 --dump-dom "file://$work/$name-check.html" >"$work/$name-dom.html" 2>"$work/$name.log" ||
        fail "$name: chromium failed: $(tail -n 5 "$work/$name.log")"
    result=$(sed -n 's/.*<pre id="result">\([^<]*\)<\/pre>.*/\1/p' "$work/$name-dom.html")
    [[ $result == "images "*" broken 0 inline 0 away 0" ]] || fail "$name: $result"
    ! grep -Eo '(src|href)="(https?:)?//[^"]*"' "$page" | sed 's/^/names /' | grep . ||
        fail "$name: its markup names an address on the network"
    "$browser" "${flags[@]}" --screenshot="$shots/$name.png" "file://$page" >/dev/null 2>&1 ||
        fail "$name: no screenshot"
    echo "PASS: $name ($result, screenshot $shots/$name.png)"
    passed=$((passed + 1))
done
echo "$passed passed, 0 failed"
