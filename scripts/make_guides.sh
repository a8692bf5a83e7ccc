#!/usr/bin/env bash
# The guides as self-contained HTML pages, for the packages: the Markdown sources in docs/guides,
# turned by pandoc into one file each, with the style sheet and the pictures inside it, so a page
# needs nothing beside it and asks the network for nothing. The pictures (pictures/NAME.png in the
# sources) are the ones scripts/guide_pictures.sh made of the program that ships, on PLATFORM
# (linux unless told). The Windows program's are taken under Wine, whose save dialog is its own,
# not Windows': that figure's words stand as a paragraph in its place.
# Usage: make_guides.sh OUT_FOLDER PICTURE_FOLDER [linux|windows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/packaging/names.env"
usage() { echo "usage: $0 OUT_FOLDER PICTURE_FOLDER [linux|windows]" >&2; exit 2; }
[ $# = 2 ] || [ $# = 3 ] || usage
platform=${3:-linux}
[ "$platform" = linux ] || [ "$platform" = windows ] || usage
out=$1
pictures=$(realpath "$2")
mkdir -p "$out"
sources=$(mktemp -d)
trap 'rm -rf "$sources"' EXIT
cp "$root"/docs/guides/{staff-guide,it-guide}.ja.md "$root"/docs/guides/guide.css "$sources/"
ln -s "$pictures" "$sources/pictures"
# Windows' own save dialog, in words; were the figure written otherwise, the check below fails.
if [ "$platform" = windows ]; then
    sed -i -E 's/^!\[([^]]*)\]\(pictures\/save-dialog\.png\)$/\1/' "$sources/staff-guide.ja.md"
fi
# pandoc leaves a picture it cannot find out with a warning alone; a guide must not ship without one.
for wanted in $(grep -oh 'pictures/[A-Za-z0-9_-]*\.png' "$sources"/*.md | sort -u); do
    [ -f "$sources/$wanted" ] || { echo "make_guides: no $wanted in $pictures" >&2; exit 1; }
done
for pair in "staff-guide.ja.md:$PRODUCT_GUIDE_PAGE:$PRODUCT_GUIDE_TITLE" \
    "it-guide.ja.md:$PRODUCT_IT_GUIDE_PAGE:$PRODUCT_IT_GUIDE_TITLE"; do
    IFS=: read -r source page title <<<"$pair"
    # pandoc 2.17 (Debian 12) embeds with --self-contained; the pictures are found beside the source.
    # A line break between Japanese sentences is no space.
    (cd "$sources" && pandoc --quiet --from=gfm+east_asian_line_breaks --to=html5 --standalone --self-contained \
        --metadata title="$title" --metadata lang=ja --css=guide.css \
        --variable pagetitle="$title" "$source" -o "$out/$page.tmp")
    # pandoc puts the title in a heading of its own; the source's first heading is the page's.
    python3 - "$out/$page.tmp" <<'PYTHON'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = re.sub(r'<header id="title-block-header">.*?</header>\s*', "", text, count=1, flags=re.S)
open(path, "w", encoding="utf-8").write(text)
PYTHON
    mv "$out/$page.tmp" "$out/$page"
done
