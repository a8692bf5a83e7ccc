"""The map of the code names every room: each folder that holds tracked files (a fuzz target's
corpus under its parent, fuzz/corpus/) and each top-level file in docs/layout.md, and each source
of src/ in docs/layout.md or docs/architecture.md, a family (x.h with x_posix.cpp and
x_windows.cpp) by its one name: `x`, `x_*`, `x.h`, `x_posix`, `x_windows` or a file of it.
A new folder or source that the map leaves out fails here.
Usage: map.py [ROOT]"""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
files = subprocess.run(["git", "-C", str(root), "ls-files"], check=True, capture_output=True,
                       text=True).stdout.split()
layout = (root / "docs" / "layout.md").read_text(encoding="utf-8")
maps = layout + (root / "docs" / "architecture.md").read_text(encoding="utf-8")
missing = []

folders = set()
for name in files:
    parts = pathlib.PurePosixPath(name).parts[:-1]
    if parts[:2] == ("fuzz", "corpus"):
        parts = parts[:2]
    for depth in range(1, len(parts) + 1):
        folders.add("/".join(parts[:depth]) + "/")
for folder in sorted(folders):
    if f"`{folder}`" not in layout:
        missing.append(f"docs/layout.md does not name the folder `{folder}`")

for name in sorted(n for n in files if "/" not in n and not n.startswith(".")):
    if f"`{name}`" not in layout:
        missing.append(f"docs/layout.md does not name the file `{name}`")

word = r"[A-Za-z0-9_]"
families = set()
for name in files:
    path = pathlib.PurePosixPath(name)
    if path.parts[0] != "src" or path.suffix not in (".h", ".cpp", ".in", ".manifest"):
        continue
    family = re.sub(r"_(posix|windows)$", "", path.name.split(".")[0])
    families.add((family, name))
for family, name in sorted(families):
    named = rf"(?<!{word}){re.escape(family)}(_\*|_posix|_windows)?(?!{word})"
    if not re.search(named, maps):
        missing.append(f"neither docs/layout.md nor docs/architecture.md names {family} ({name})")

for line in missing:
    print(line)
print(f"map: {len(folders)} folders and {len(families)} source files, {len(missing)} left out")
sys.exit(1 if missing else 0)
