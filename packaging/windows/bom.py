#!/usr/bin/env python3
"""The bill of materials of the Windows packages, in CycloneDX 1.6 JSON.

Run by package.sh on the staged package, once the program files are signed (when they are), so the
hashes are those of the files shipped. Made from what the notices are made from: package.sh's list
of shipped files and where each came from, and the versions and Debian copyright files kept beside
the cached Qt (licences.py collect). Each shipped DLL, plugin and catalogue is a component with the
Debian source package it was built from, its licence as Debian's copyright file states it (in SPDX
terms), its SHA-256 and what it imports; the program is the BOM's own component. The statements on
vulnerabilities that do not apply come from packaging/windows/vex.json, each checked against what
ships. Written with sorted keys, a time from SOURCE_DATE_EPOCH and a serial number made from the
contents, so the same files give the same bytes.
"""
import argparse
import hashlib
import json
import os
import re
import sys
import uuid
from datetime import datetime, timezone
from pathlib import Path
from urllib.parse import quote

# Debian's package of pefile, which a Python of the user's own may not see.
sys.path.append("/usr/lib/python3/dist-packages")
import pefile  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
import licences  # noqa: E402
from licences import dep5_paragraphs, dpkg_origin  # noqa: E402
from product_names import product_names  # noqa: E402


def fail(message):
    sys.exit(f"bom: ERROR: {message}")


# Debian's short licence names, and the exceptions after "with", as SPDX names them.
DEBIAN_SPDX = {
    "LGPL-3": "LGPL-3.0-only", "GPL-2": "GPL-2.0-only", "GPL-2+": "GPL-2.0-or-later",
    "GPL-3": "GPL-3.0-only", "GPL-3+": "GPL-3.0-or-later", "LGPL-2.1": "LGPL-2.1-only",
    "Zlib": "Zlib", "Expat": "MIT", "BSD-3-clause": "BSD-3-Clause",
    # The 3-clause BSD licence with Lockless Inc. as its holder.
    "BSD-3-clause-Lockless": "BSD-3-Clause", "public-domain": "LicenseRef-public-domain",
}
DEBIAN_EXCEPTIONS = {"Qt-1.0": "Qt-GPL-exception-1.0"}
# Debian's files differ in case ("Expat", "expat").
DEBIAN_SPDX = {k.lower(): v for k, v in DEBIAN_SPDX.items()}
DEBIAN_EXCEPTIONS = {k.lower(): v for k, v in DEBIAN_EXCEPTIONS.items()}

# Whoever made each source package's code: Debian is the supplier of all of it, as the sources (and
# the MinGW runtime and the catalogue as built files) are its packages.
MANUFACTURERS = {
    "qt6-base": ("The Qt Company Ltd.", "https://www.qt.io"),
    "qt6-translations": ("The Qt Company Ltd.", "https://www.qt.io"),
    "libzip": ("Dieter Baron and Thomas Klausner", "https://libzip.org"),
    "libz-mingw-w64": ("Jean-loup Gailly and Mark Adler", "https://zlib.net"),
    "gcc-mingw-w64": ("Free Software Foundation", "https://gcc.gnu.org"),
    "mingw-w64": ("The MinGW-w64 project", "https://www.mingw-w64.org"),
}
DEBIAN = {"name": "Debian", "url": ["https://www.debian.org"]}
# The vendor and product scanners match these on in vulnerability databases. The catalogue has
# none: it holds texts, and Qt's CPE on it would draw every Qt library flaw onto it.
CPE_PRODUCTS = {"qt6-base": "qt:qt", "libzip": "libzip:libzip", "libz-mingw-w64": "zlib:zlib",
                "gcc-mingw-w64": "gnu:gcc"}


def spdx_of(debian):
    """A Debian licence expression ("LGPL-3 or GPL-2", "GPL-3 with Qt-1.0 exception") in SPDX
    terms."""
    terms = []
    for term in re.split(r"\s+(or|and)\s+", debian.strip()):
        if term in ("or", "and"):
            terms.append(term.upper())
            continue
        match = re.fullmatch(r"(\S+)(?:\s+with\s+(\S+)\s+exception)?", term)
        name, exception = ("", "")
        if match:
            name, exception = match.group(1).lower(), (match.group(2) or "").lower()
        if name not in DEBIAN_SPDX or (exception and exception not in DEBIAN_EXCEPTIONS):
            fail(f"no SPDX name known for the licence '{term}': add it to {Path(__file__).name}")
        spdx = DEBIAN_SPDX[name]
        if exception:
            spdx += f" WITH {DEBIAN_EXCEPTIONS[exception]}"
        terms.append(spdx)
    if "OR" in terms and "AND" in terms:
        fail(f"'{debian}' mixes or and and")
    return " ".join(terms)


def debian_licence(copyright_path, wanted):
    """The licence of the paragraphs of a Debian copyright file whose Files WANTED picks, in SPDX
    terms: all of them apply at once."""
    found = []
    for fields in dep5_paragraphs(Path(copyright_path).read_text(encoding="utf-8")):
        values = dict(fields)
        if "Files" in values and any(wanted(p) for p in values["Files"].split()):
            spdx = spdx_of(values.get("License", "").split("\n")[0])
            if spdx not in found:
                found.append(spdx)
    if not found:
        fail(f"nothing of the shipped part found in {copyright_path}")
    if len(found) == 1:
        return found[0]
    return " AND ".join(f"({s})" if " OR " in s else s for s in sorted(found))


def licence_field(spdx):
    # A single SPDX id is written as one, which the schema checks against SPDX's list.
    if re.fullmatch(r"[A-Za-z0-9.+-]+", spdx) and not spdx.startswith("LicenseRef-"):
        return [{"license": {"id": spdx}}]
    return [{"expression": spdx}]


def purl(source, version):
    return f"pkg:deb/debian/{source}@{quote(version, safe='.-_~')}?arch=source"


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def pe_facts(path):
    """(the DLLs a PE file imports, its version resource's strings)."""
    pe = pefile.PE(str(path), fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    imports = [e.dll.decode() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    strings = {}
    for info in (getattr(pe, "FileInfo", None) or [[]])[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return imports, strings


def bom(args):
    src, prefix, stage = Path(args.sources), Path(args.prefix), Path(args.stage)
    if not (src / ".complete").is_file():
        fail(f"{src} is incomplete: scripts/windows/build_deps.sh makes it with the Qt build")
    qt = src / "qt6-base"
    qt_version = (qt / "version").read_text().strip()
    zip_version = (src / "libzip" / "version").read_text().strip()
    zlib_origin = (src / "zlib" / "origin").read_text().strip().split("\t")

    components, used_by_source = {}, {}
    for line in Path(args.manifest).read_text().splitlines():
        shipped, origin = line.split("\t")
        name, origin = Path(shipped).name, Path(origin)
        inside = origin.is_relative_to(prefix)
        listing = qt / "used" / (str(origin.relative_to(prefix)) + ".txt") if inside else None
        if listing and listing.is_file():
            source, source_version = "qt6-base", qt_version
            version = qt_version.split("+")[0]
            licence = debian_licence(qt / "copyright", lambda p: p == "*")
            what = licences.QT_PARTS.get(name, "a part of Qt")
            used_by_source.setdefault(source, set()).update(listing.read_text().split())
        elif inside and name.lower() == "libzip.dll":
            source, source_version = "libzip", zip_version
            version = zip_version.split("-")[0]
            # Debian's copyright file is not kept for libzip: its LICENSE is the 3-clause BSD.
            if "Redistribution and use in source and binary forms" not in (
                    src / "libzip" / "LICENSE").read_text():
                fail("libzip's LICENSE is no longer the BSD licence it was")
            licence = "BSD-3-Clause"
            what = "libzip: reading and writing zip archives (the .docx)"
        elif inside and name.lower() == "zlib1.dll":
            _, binary_version, source, source_version = zlib_origin
            version = binary_version.split("+")[0]
            licence = debian_licence(src / "zlib" / "copyright", lambda p: p == "*")
            what = "zlib: compression, for the zip archives and Qt's images"
        elif name in licences.MINGW_PARTS:
            package, binary_version, source, source_version = dpkg_origin(origin)
            version = binary_version.split("-")[0]
            what = licences.MINGW_PARTS[name]
            if name == "libwinpthread-1.dll":
                licence = debian_licence(
                    f"/usr/share/doc/{package}/copyright",
                    lambda p: p.startswith("mingw-w64-libraries/winpthreads/")
                    and "/tests" not in p)
            else:
                # GCC's copyright file is not machine-readable; its runtime's terms are these.
                licence = "GPL-3.0-or-later WITH GCC-exception-3.1"
        elif name.endswith(".qm"):
            package, binary_version, source, source_version = dpkg_origin(origin)
            version = binary_version.split("-")[0]
            licence = debian_licence(f"/usr/share/doc/{package}/copyright", lambda p: p == "*")
            what = "Qt's own texts in Japanese"
        else:
            fail(f"{shipped} (from {origin}) is not one whose origin is known: name it in "
                 f"{Path(__file__).name} before it is shipped")
        staged = stage / shipped
        if not staged.is_file():
            fail(f"{shipped} is in the manifest but not in {stage}")
        maker, maker_url = MANUFACTURERS.get(source) or fail(f"no maker known for {source}")
        component = {
            "type": "file" if name.endswith(".qm") else "library",
            "bom-ref": shipped,
            "name": name,
            "version": version,
            "description": what,
            "supplier": DEBIAN,
            "manufacturer": {"name": maker, "url": [maker_url]},
            "licenses": licence_field(licence),
            "hashes": [{"alg": "SHA-256", "content": sha256(staged)}],
            "purl": purl(source, source_version),
            "evidence": {"occurrences": [{"location": shipped}]},
        }
        if source in CPE_PRODUCTS:
            component["cpe"] = f"cpe:2.3:a:{CPE_PRODUCTS[source]}:{version}:*:*:*:*:*:*:*"
        component["_source"] = source
        components[shipped] = component

    product_id = product_names()["PRODUCT_ID"]
    program_file = f"{product_id}.exe"
    exe = stage / program_file
    own_text = Path(args.own_licence).read_text()
    if "Permission is hereby granted, free of charge" not in own_text:
        fail(f"{args.own_licence} is no longer the MIT licence")
    _, resource = pe_facts(exe)
    publisher = resource.get("CompanyName") or fail(f"{program_file} names no CompanyName")
    program = {
        "type": "application",
        "bom-ref": program_file,
        "name": product_id,
        "version": args.version,
        "description": f"{resource.get('ProductName', product_id)} for Windows",
        "supplier": {"name": publisher},
        "licenses": [{"license": {"id": "MIT"}}],
        "hashes": [{"alg": "SHA-256", "content": sha256(exe)}],
        "evidence": {"occurrences": [{"location": program_file}]},
    }

    # What each PE file imports, among the files shipped; Windows' own DLLs are not components.
    by_name = {Path(s).name.lower(): s for s in components}
    dependencies = {}
    for ref in [program_file] + sorted(components):
        if ref.endswith(".qm"):
            dependencies[ref] = set()
            continue
        imports, _ = pe_facts(stage / ref)
        dependencies[ref] = {by_name[d.lower()] for d in imports if d.lower() in by_name}
    # Loaded at run time rather than imported: Qt GUI loads the platform plugin, and the program
    # loads Qt's catalogue.
    for ref in components:
        if ref.startswith("platforms/"):
            dependencies[by_name["qt6gui.dll"]].add(ref)
        elif ref.endswith(".qm"):
            dependencies[program_file].add(ref)

    vulnerabilities = []
    for statement in json.loads(Path(args.vex).read_text(encoding="utf-8"))["statements"]:
        affected = sorted(r for r, c in components.items() if c["_source"] == statement["source"])
        if not affected:
            continue
        gone = statement["code"]
        inside = sorted(u for u in used_by_source.get(statement["source"], ())
                        if u.startswith(gone))
        if inside:
            fail(f"{statement['id']} is said not to apply as {gone} is not shipped, yet the "
                 f"shipped files were built from {inside[0]} and {len(inside) - 1} more")
        vulnerabilities.append({
            "bom-ref": statement["id"],
            "id": statement["id"],
            "source": {"name": "NVD",
                       "url": f"https://nvd.nist.gov/vuln/detail/{statement['id']}"},
            "analysis": {"state": "not_affected", "justification": statement["justification"],
                         "detail": statement["detail"]},
            "affects": [{"ref": r} for r in affected],
        })

    for component in components.values():
        del component["_source"]
    # The guides that ship beside the program: its own, under its licence.
    for guide in sorted(p.name for p in stage.glob("*.html")):
        components[guide] = {
            "type": "file",
            "bom-ref": guide,
            "name": guide,
            "version": args.version,
            "description": "guide for staff and IT, an HTML page",
            "supplier": {"name": publisher},
            "licenses": [{"license": {"id": "MIT"}}],
            "hashes": [{"alg": "SHA-256", "content": sha256(stage / guide)}],
            "evidence": {"occurrences": [{"location": guide}]},
        }
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or fail("SOURCE_DATE_EPOCH is not set")
    document = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "version": 1,
        "metadata": {
            "timestamp": datetime.fromtimestamp(int(epoch), timezone.utc).strftime(
                "%Y-%m-%dT%H:%M:%SZ"),
            "lifecycles": [{"phase": "build"}],
            "component": program,
            "supplier": {"name": publisher},
        },
        "components": [components[r] for r in sorted(components)],
        "dependencies": [{"ref": r, "dependsOn": sorted(d)} for r, d in
                         sorted(dependencies.items())],
    }
    if vulnerabilities:
        document["vulnerabilities"] = vulnerabilities
    # The serial number names these contents: the same files give the same one.
    digest = hashlib.sha256(json.dumps(document, sort_keys=True).encode()).hexdigest()
    document["serialNumber"] = f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, 'bom:' + digest)}"
    text = json.dumps(document, indent=2, sort_keys=True, ensure_ascii=False) + "\n"
    for out in args.out:
        Path(out).parent.mkdir(parents=True, exist_ok=True)
        Path(out).write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("manifest", "sources", "prefix", "stage", "own-licence", "version", "vex"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--out", required=True, action="append", help="may be given again")
    bom(parser.parse_args())


if __name__ == "__main__":
    main()
