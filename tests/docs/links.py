"""Every link and picture that README.md and the pages under docs/ name resolves: a file of the
clone, relative to the page, and a heading of that page where the link names one. Links that leave
the clone (http, https, mailto) are not followed: nothing here has a network. The staff guide's
pictures (docs/guides/pictures/NAME.png) are made at packaging, not kept: such a picture resolves
when scripts/guide_pictures.sh names it among those it makes.
Usage: links.py [ROOT]"""
import pathlib
import re
import sys
import unicodedata

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
pages = [root / "README.md"] + sorted((root / "docs").rglob("*.md"))
made_pictures = root / "docs" / "guides" / "pictures"
picture_maker = (root / "scripts" / "guide_pictures.sh").read_text(encoding="utf-8")
made = set(re.findall(r"^#\s+([a-z-]+\.png)\s", picture_maker, flags=re.M))
link = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def anchors(page):
    """The anchors of a page's headings, as GitHub and pandoc make them."""
    found = set()
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            text = line.lstrip("#").strip().lower()
            text = "".join(c for c in text if c in " -_" or unicodedata.category(c)[0] in "LN")
            found.add(text.replace(" ", "-"))
    return found


broken = []
for page in pages:
    in_code = False
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            in_code = not in_code
        if in_code:
            continue
        for target in link.findall(line):
            if re.match(r"^(https?|mailto):", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(root)}:{number}: {target}"
            if resolved.parent == made_pictures and resolved.name in made:
                continue
            if not resolved.exists():
                broken.append(f"{where}: no such file")
            elif anchor and resolved.suffix == ".md" and anchor not in anchors(resolved):
                broken.append(f"{where}: no such heading")
for line in broken:
    print(f"FAIL: {line}", file=sys.stderr)
print(f"links in {len(pages)} pages: {'1 passed, 0 failed' if not broken else f'{len(broken)} broken'}")
sys.exit(1 if broken else 0)
