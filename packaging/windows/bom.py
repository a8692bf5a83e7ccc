#!/usr/bin/env python3
"""The bill of materials of the Windows packages, in CycloneDX 1.6 JSON.

Run by package.sh on the staged package, once the program files are signed (when they are), so the
hashes are those of the files shipped. Made from what the notices are made from: package.sh's list
of shipped files and where each came from, and the versions and Debian copyright files kept beside
the cached Qt (licences.py collect). Each shipped DLL, plugin and catalogue is a component with the
Debian source package it was built from, its licence as Debian's copyright file states it (in SPDX
terms), its SHA-256 and what it imports; the program is the BOM's own component. Every other file
that ships (qt.conf, the guides, the licence texts and notices, this bill) is a component too, so
the bill lists the whole package; a file it cannot place stops the packaging. The statements on
vulnerabilities come from packaging/windows/vex.json, each decided and checked against what was
built: a flaw in a Qt feature that the built Qt's configuration headers list as off is not
present, any other is resolved by the patch the statement names, in the DLLs built from its code.
Written with sorted keys, a time from SOURCE_DATE_EPOCH and a serial number made from the contents,
so the same files give the same bytes.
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

ROOT = Path(__file__).resolve().parents[2]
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


# Debian's copyright file gives Qt as "LGPL-3 or GPL-2"; the packages take the first, whose texts
# (LGPL-3.0.txt, with the GPL-3.0.txt it builds on) are the ones licences.py ships and the notices
# name. No GPL-2.0 text ships, so the bill must not offer it.
QT_LICENCE = "LGPL-3.0-only"

# The files of licenses/ that licences.py writes besides the notices and the program's own: the
# shipped file whose source each was taken from, and what it is.
LICENCE_TEXTS = {
    "LGPL-3.0.txt": ("Qt6Core.dll", "the GNU LGPL 3.0, Qt's licence, from Qt's source"),
    "GPL-3.0.txt": ("Qt6Core.dll", "the GNU GPL 3.0, which the LGPL 3.0, GCC's runtime and Qt's "
                    "texts build on, from Qt's source"),
    "Qt-third-party.txt": ("Qt6Core.dll", "the licences of the third-party code inside the Qt DLLs "
                           "shipped, from Qt's attribution files"),
    "libzip.txt": ("libzip.dll", "libzip's licence, from its source"),
    "zlib.txt": ("zlib1.dll", "zlib's licence, from Debian's copyright file"),
    "winpthreads.txt": ("libwinpthread-1.dll", "winpthreads' licences, from Debian's copyright "
                        "file"),
    "GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt": ("libstdc++-6.dll", "the GCC Runtime Library "
                                              "Exception 3.1, from Debian's copyright file"),
    "qt-translations.txt": ("translations/qtbase_ja.qm", "the licence of Qt's texts, Debian's "
                            "copyright file"),
}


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


def qt_licence(copyright_path):
    """QT_LICENCE, once Debian's copyright file is seen to offer it."""
    offered = debian_licence(copyright_path, lambda p: p == "*")
    if QT_LICENCE not in offered.split(" OR "):
        fail(f"{copyright_path} gives Qt as '{offered}', which does not offer {QT_LICENCE}")
    return QT_LICENCE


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


def qt_features(prefix):
    """Each Qt feature the built Qt's configuration headers define, as (on, the header's path in
    the prefix)."""
    features = {}
    for header in sorted((prefix / "include").rglob("q*config*.h")):
        for name, value in re.findall(r"^#define QT_FEATURE_(\w+) (-?1)\s*$",
                                      header.read_text(errors="replace"), re.M):
            features.setdefault(name, (value == "1", header.relative_to(prefix).as_posix()))
    if not features:
        fail(f"no QT_FEATURE_ in the configuration headers under {prefix / 'include'}")
    return features


def vex_statement(statement, components, used_by_dll, prefix):
    """One vulnerability of the bill, decided by what was built: a flaw in a feature that the
    built Qt has off is not present, provided none of the shipped DLLs was built from its code;
    any other is resolved by the statement's patch, in the DLLs that were built from its code.
    None when nothing shipped is of its source."""
    cve, source, code = statement["id"], statement["source"], statement["code"]
    of_source = [r for r, c in components.items() if c["_source"] == source]
    if not of_source:
        return None
    affected = sorted(statement.get("in") or of_source)
    for ref in affected:
        if ref not in of_source:
            fail(f"{cve} names {ref}, which is not a shipped file of {source}")
    built_from = {r: sorted(u for u in used_by_dll.get(r, ()) if u.startswith(tuple(code)))
                  for r in affected}
    feature = statement.get("feature")
    on = True
    if feature:
        features = qt_features(prefix)
        if feature not in features:
            fail(f"{cve}: the built Qt's configuration headers name no feature {feature}")
        on, header = features[feature]
    if not on:
        inside = sorted({u for r in used_by_dll for u in used_by_dll[r]
                         if u.startswith(tuple(code))})
        if inside:
            fail(f"{cve}: {feature} is off, yet the shipped files were built from {inside[0]}")
        option = f"-DFEATURE_{feature}=OFF"
        said = (f" ({option} in scripts/windows/build_deps.sh)"
                if option in (ROOT / "scripts/windows/build_deps.sh").read_text() else "")
        analysis = {"state": "not_affected", "justification": "code_not_present", "detail": (
            f"{statement['flaw']} The Windows Qt is built without it: {header} of the built Qt "
            f"defines QT_FEATURE_{feature} as -1{said}, and none of the shipped Qt DLLs was built "
            f"from {' or '.join(code)}, as the Qt build's own record of their inputs shows.")}
    else:
        fix = statement.get("fixed_by") or fail(
            f"{cve} is in code that is built, and the statement names no patch that fixes it")
        for ref, found in built_from.items():
            if not found:
                fail(f"{cve} is said to be in {ref}, which was not built from {' or '.join(code)}")
        if fix.startswith("debian/patches/"):
            how = (f"Debian's backport of Qt's fix, {fix} of the qt6-base source that the Windows "
                   "Qt is built from")
        elif fix.startswith("scripts/windows/patches/"):
            patch = ROOT / fix
            if not patch.is_file() or cve not in patch.read_text():
                fail(f"{cve}: {fix} does not exist or does not name it")
            how = (f"this project's own patch, {fix}, which scripts/windows/build_deps.sh applies "
                   "to Debian's source")
        else:
            fail(f"{cve}: {fix} is neither Debian's patch nor one of scripts/windows/patches")
        analysis = {"state": "resolved", "detail": (
            f"{statement['flaw']} It is in {' and '.join(affected)}, built from "
            f"{' and '.join(code)}, and fixed there by {how}.")}
    return {
        "bom-ref": cve,
        "id": cve,
        "source": {"name": "NVD", "url": f"https://nvd.nist.gov/vuln/detail/{cve}"},
        "analysis": analysis,
        "affects": [{"ref": r} for r in affected],
    }


def bom(args):
    src, prefix, stage = Path(args.sources), Path(args.prefix), Path(args.stage)
    if not (src / ".complete").is_file():
        fail(f"{src} is incomplete: scripts/windows/build_deps.sh makes it with the Qt build")
    qt = src / "qt6-base"
    qt_version = (qt / "version").read_text().strip()
    zip_version = (src / "libzip" / "version").read_text().strip()
    zlib_origin = (src / "zlib" / "origin").read_text().strip().split("\t")

    components, used_by_dll = {}, {}
    for line in Path(args.manifest).read_text().splitlines():
        shipped, origin = line.split("\t")
        name, origin = Path(shipped).name, Path(origin)
        inside = origin.is_relative_to(prefix)
        listing = qt / "used" / (str(origin.relative_to(prefix)) + ".txt") if inside else None
        if listing and listing.is_file():
            source, source_version = "qt6-base", qt_version
            version = qt_version.split("+")[0]
            licence = qt_licence(qt / "copyright")
            what = licences.QT_PARTS.get(name, "a part of Qt")
            used_by_dll[shipped] = set(listing.read_text().split())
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

    statements = json.loads(Path(args.vex).read_text(encoding="utf-8"))["statements"]
    vulnerabilities = [v for v in (vex_statement(st, components, used_by_dll, prefix)
                                   for st in statements) if v]

    own = {"supplier": {"name": publisher}, "licenses": [{"license": {"id": "MIT"}}]}
    bill_in_stage = [Path(o).resolve().relative_to(stage.resolve()).as_posix() for o in args.out
                     if Path(o).resolve().is_relative_to(stage.resolve())]
    for shipped in sorted(p.relative_to(stage).as_posix() for p in stage.rglob("*") if p.is_file()):
        if shipped == program_file or shipped in components or shipped in bill_in_stage:
            continue
        name = Path(shipped).name
        component = {"type": "file", "bom-ref": shipped, "name": name,
                     "evidence": {"occurrences": [{"location": shipped}]},
                     "hashes": [{"alg": "SHA-256", "content": sha256(stage / shipped)}]}
        if shipped.endswith(".html") and "/" not in shipped:
            component.update(own, version=args.version,
                             description="guide for staff and IT, an HTML page")
        elif shipped == "qt.conf":
            # Read by Qt Core as it starts: where its plugins and texts are.
            component.update(own, version=args.version,
                             description="Qt's paths: its plugins and texts beside the program")
            dependencies[by_name["qt6core.dll"]].add(shipped)
        elif shipped in ("licenses/THIRD-PARTY-NOTICES.txt", f"licenses/{product_id}.txt"):
            component.update(own, version=args.version, description=(
                "the notices of the third-party files shipped" if "NOTICES" in name
                else "the program's licence"))
        elif shipped.startswith("licenses/") and name in LICENCE_TEXTS:
            # Others' texts, shipped as their sources hold them: named by where they came from.
            # A licence's own text is under no licence that SPDX can name, so it states none.
            taken_from, what = LICENCE_TEXTS[name]
            origin = components.get(taken_from) or fail(f"{shipped} is taken from {taken_from}, "
                                                        "which is not shipped")
            component.update({k: origin[k] for k in ("version", "supplier", "manufacturer",
                                                      "purl")}, description=what)
        else:
            fail(f"{shipped} is staged, but {Path(__file__).name} does not know what it is: name "
                 "it here before it is shipped")
        components[shipped] = component
    for shipped in bill_in_stage:
        # The bill itself: it cannot hold its own hash.
        components[shipped] = {"type": "file", "bom-ref": shipped, "name": Path(shipped).name,
                               "version": args.version, "description": "this bill of materials",
                               "evidence": {"occurrences": [{"location": shipped}]}, **own}
    for component in components.values():
        component.pop("_source", None)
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
