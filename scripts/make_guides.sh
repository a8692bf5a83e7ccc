#!/usr/bin/env bash
# The guides as self-contained HTML pages, for the packages: the Markdown sources in docs/guides,
# turned by pandoc into one file each, with the style sheet and any picture inside it, so a page
# needs nothing beside it and asks the network for nothing.
# Usage: make_guides.sh OUT_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"
# Names that every unzip tool on Windows keeps as they are: ASCII, short.
for pair in "staff-guide.ja.md:komorebi-memo-guide.html:こもれびメモの使い方" \
    "it-guide.ja.md:komorebi-memo-it-guide.html:こもれびメモ 導入ガイド"; do
    IFS=: read -r source page title <<<"$pair"
    # pandoc 2.17 (Debian 12) embeds with --self-contained; the pictures are found beside the source.
    # A line break between Japanese sentences is no space.
    (cd "$root/docs/guides" && pandoc --quiet --from=gfm+east_asian_line_breaks --to=html5 --standalone --self-contained \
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
