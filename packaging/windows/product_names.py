"""The product's names from packaging/names.env, read as the packaging scripts source it."""
import re
from pathlib import Path

NAMES_FILE = Path(__file__).resolve().parent.parent / "names.env"


def product_names():
    """Each KEY="value" of the file as a dict; any other line but a comment stops the packaging."""
    names = {}
    for number, line in enumerate(NAMES_FILE.read_text(encoding="utf-8").splitlines(), 1):
        if re.fullmatch(r"\s*(#.*)?", line):
            continue
        match = re.fullmatch(r'([A-Z][A-Z0-9_]*)="([^"\'$`\\]*)"', line)
        if not match:
            raise SystemExit(f"{NAMES_FILE}:{number}: not KEY=\"value\": {line}")
        names[match[1]] = match[2]
    return names
