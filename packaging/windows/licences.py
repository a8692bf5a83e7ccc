#!/usr/bin/env python3
"""The licences and notices of what the Windows packages ship, made from the source packages.

collect: run by build_deps.sh while Qt's build folder still exists. Keeps, beside the cached Qt
    and libzip, what the notices are later made from: each source package's version and licence
    files, Qt's attribution files with the licence texts they name, and for every DLL Qt built the
    source files that went into it (from Ninja's own record of inputs and included headers).
notices: run by package.sh on the staged package. Names every shipped binary with what it is, its
    version, its licence and the source it was built from, and writes the licence texts, keeping
    only the third-party notices of code that is inside the Qt DLLs actually shipped. A binary it
    cannot place stops the packaging.
"""
import argparse
import fnmatch
import json
import os
import re
import shutil
import subprocess
import sys
import textwrap
from pathlib import Path

from product_names import product_names


def fail(message):
    sys.exit(f"licences: ERROR: {message}")


def dsc_version(folder, package):
    """The version of a source package from the .dsc that apt-get source fetched."""
    for dsc in sorted(Path(folder).glob(f"{package}_*.dsc")):
        match = re.search(r"^Version: *(\S+)", dsc.read_text(errors="replace"), re.M)
        if match:
            return match.group(1)
    fail(f"no {package}_*.dsc with a Version in {folder}")


def dpkg_origin(path):
    """(binary package, its version, source package, source version) of an installed file."""
    owner = subprocess.run(["dpkg-query", "-S", str(path)], capture_output=True, text=True)
    if owner.returncode != 0:
        fail(f"no Debian package owns {path}")
    package = owner.stdout.split(":")[0].strip()
    fields = subprocess.run(
        ["dpkg-query", "-W", "-f", "${Version}\t${source:Package}\t${source:Version}", package],
        capture_output=True, text=True, check=True).stdout.split("\t")
    return package, fields[0], fields[1], fields[2]


def ninja_used_files(build, source, target):
    """Source-relative paths of every file that went into TARGET: its inputs, transitively, and the
    headers each object included."""
    def run(*args):
        return subprocess.run(["ninja", "-C", str(build), "-t", *args], capture_output=True,
                              text=True, check=True).stdout.splitlines()

    inputs = [line.strip() for line in run("inputs", target) if line.strip()]
    objects = [i for i in inputs if i.endswith((".obj", ".o"))]
    headers = []
    for start in range(0, len(objects), 500):
        headers += [line.strip() for line in run("deps", *objects[start:start + 500])
                    if line.startswith("    ")]
    used = set()
    for name in inputs + headers:
        path = os.path.normpath(os.path.join(build, name))
        if path.startswith(str(source) + os.sep):
            used.add(os.path.relpath(path, source))
    return sorted(used)


def attribution_entries(json_path):
    # Some of Qt's files hold raw tabs inside strings.
    data = json.loads(json_path.read_text(encoding="utf-8"), strict=False)
    return data if isinstance(data, list) else [data]


def as_list(value):
    if value is None:
        return []
    if isinstance(value, list):
        return value
    return str(value).split()


def collect(args):
    out = Path(args.out)
    work = Path(args.work)
    qt_src, qt_build, zip_src = Path(args.qt_source), Path(args.qt_build), Path(args.zip_source)
    if out.exists():
        shutil.rmtree(out)
    qt_out = out / "qt6-base"
    (qt_out / "used").mkdir(parents=True)
    (qt_out / "version").write_text(dsc_version(work, "qt6-base") + "\n")
    shutil.copy(qt_src / "debian" / "copyright", qt_out / "copyright")
    shutil.copytree(qt_src / "LICENSES", qt_out / "LICENSES")
    for json_path in sorted(qt_src.glob("src/**/qt_attribution.json")):
        relative = json_path.relative_to(qt_src)
        (qt_out / "source" / relative.parent).mkdir(parents=True, exist_ok=True)
        shutil.copy(json_path, qt_out / "source" / relative)
        for entry in attribution_entries(json_path):
            for name in as_list(entry.get("LicenseFile")) + as_list(entry.get("LicenseFiles")):
                text = (json_path.parent / name).resolve()
                target = qt_out / "source" / os.path.relpath(text, qt_src)
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copy(text, target)
    # Every DLL the Qt build made, by its path in the installed prefix.
    built = [line.split(":")[0] for line in subprocess.run(
        ["ninja", "-C", str(qt_build), "-t", "targets", "all"], capture_output=True, text=True,
        check=True).stdout.splitlines()]
    dlls = sorted({t for t in built if t.endswith(".dll") and t.startswith(("bin/", "plugins/"))})
    if not any(d.endswith("Qt6Core.dll") for d in dlls):
        fail(f"no Qt6Core.dll among the targets of {qt_build}")
    for dll in dlls:
        listing = qt_out / "used" / (dll + ".txt")
        listing.parent.mkdir(parents=True, exist_ok=True)
        listing.write_text("".join(f + "\n" for f in ninja_used_files(qt_build, qt_src, dll)))

    zip_out = out / "libzip"
    zip_out.mkdir()
    (zip_out / "version").write_text(dsc_version(work, "libzip") + "\n")
    shutil.copy(zip_src / "LICENSE", zip_out / "LICENSE")

    # zlib1.dll is copied into the prefix from Debian 12's package: its origin is kept with it.
    zlib = Path(args.zlib_dll)
    zlib_out = out / "zlib"
    zlib_out.mkdir()
    package, version, source, source_version = dpkg_origin(zlib)
    (zlib_out / "origin").write_text(f"{package}\t{version}\t{source}\t{source_version}\n")
    shutil.copy(f"/usr/share/doc/{package}/copyright", zlib_out / "copyright")
    (out / "mingw-w64-headers").write_text(args.mingw_headers + "\n")
    (out / ".complete").touch()


# --- Debian's machine-readable copyright files -------------------------------------------------

def dep5_paragraphs(text):
    """Paragraphs as lists of (field, value) with continuation lines kept as written."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text):
        fields = []
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name, value.strip()))
        if fields:
            paragraphs.append(fields)
    return paragraphs


def dep5_notice(copyright_path, wanted):
    """The paragraphs whose Files name one of the shipped parts (WANTED decides on each pattern),
    followed by the stand-alone licence paragraphs they refer to."""
    paragraphs = dep5_paragraphs(Path(copyright_path).read_text(encoding="utf-8"))
    chosen, names = [], set()
    for fields in paragraphs:
        values = dict(fields)
        if "Files" in values and any(wanted(p) for p in values["Files"].split()):
            chosen.append(fields)
            names.add(values.get("License", "").split("\n")[0].strip())
    for fields in paragraphs:
        values = dict(fields)
        if "Files" not in values and values.get("License", "").split("\n")[0].strip() in names:
            chosen.append(fields)
    if not chosen:
        fail(f"nothing of the shipped part found in {copyright_path}")
    return "\n\n".join("\n".join(f"{k}: {v}" for k, v in fields) for fields in chosen) + "\n"


def between(text, start, end, source):
    begin = text.find(start)
    finish = text.find(end, begin)
    if begin < 0 or finish < 0:
        fail(f"'{start}' ... '{end}' not found in {source}")
    return text[begin:finish + len(end)] + "\n"


# --- the notices ---------------------------------------------------------------------------------

QT_PARTS = {
    "Qt6Core.dll": "Qt Core: objects, events, text, files",
    "Qt6Gui.dll": "Qt GUI: windows, fonts, drawing, input methods",
    "Qt6Widgets.dll": "Qt Widgets: the form's controls and dialogs",
    "qwindows.dll": "Qt's Windows platform plugin: the link to the Windows desktop",
}
MINGW_PARTS = {
    "libstdc++-6.dll": "GCC's C++ standard library (libstdc++), POSIX threads flavour",
    "libgcc_s_seh-1.dll": "GCC's runtime support library (libgcc)",
    "libwinpthread-1.dll": "MinGW-w64's POSIX threads library (winpthreads)",
}


def attribution_applies(entry, json_dir, used):
    """Whether the code an attribution entry describes went into the shipped DLLs."""
    base = os.path.normpath(os.path.join(json_dir, entry.get("Path", "")))
    files = as_list(entry.get("Files"))
    if files:
        return any(fnmatch.filter(used, os.path.normpath(os.path.join(base, f))) for f in files)
    return any(u.startswith(base + "/") for u in used)


def qt_third_party(qt, used):
    sections = []
    for json_path in sorted((qt / "source").glob("src/**/qt_attribution.json")):
        json_dir = str(json_path.parent.relative_to(qt / "source"))
        for entry in attribution_entries(json_path):
            if not attribution_applies(entry, json_dir, used):
                continue
            texts = as_list(entry.get("LicenseFile")) + as_list(entry.get("LicenseFiles"))
            paths = [json_path.parent / t for t in texts]
            if not paths:
                ids = re.findall(r"[A-Za-z0-9.+-]+", entry.get("LicenseId", ""))
                paths = [qt / "LICENSES" / f"{i}.txt" for i in ids
                         if (qt / "LICENSES" / f"{i}.txt").is_file()]
            if not paths:
                fail(f"no licence text for {entry.get('Id')} in {json_path}")
            holders = entry.get("Copyright", "")
            copyright_lines = holders if isinstance(holders, list) else [holders]
            head = [entry.get("Name", entry.get("Id", "")),
                    "=" * len(entry.get("Name", entry.get("Id", "")))]
            if entry.get("Version"):
                head.append(f"Version: {entry['Version']}")
            head.append(f"Where in Qt: {json_dir}/{entry.get('Path', '')}".rstrip("/"))
            head.append(f"Licence: {entry.get('License', '')} ({entry.get('LicenseId', '')})")
            head += [c.strip() for c in copyright_lines if c.strip()]
            body = "\n".join(p.resolve().read_text(encoding="utf-8", errors="replace").strip()
                             for p in paths)
            sections.append("\n".join(head) + "\n\n" + body + "\n")
    return sections


def notices(args):
    src, out = Path(args.sources), Path(args.out)
    prefix = Path(args.prefix)
    if not (src / ".complete").is_file():
        fail(f"{src} is incomplete: scripts/windows/build_deps.sh makes it with the Qt build")
    qt = src / "qt6-base"
    qt_version = (qt / "version").read_text().strip()
    qt_upstream = qt_version.split("+")[0]
    zip_version = (src / "libzip" / "version").read_text().strip()
    zlib_package, zlib_version, zlib_source, zlib_source_version = (
        (src / "zlib" / "origin").read_text().strip().split("\t"))
    out.mkdir(parents=True, exist_ok=True)

    # The texts are written once all is known; those from Debian 12's packages come from the
    # copyright file of the package that holds the file shipped.
    entries, used, needs, copyright_of, compiler = [], set(), set(), {}, None
    for line in Path(args.manifest).read_text().splitlines():
        shipped, origin = line.split("\t")
        name = Path(shipped).name
        origin = Path(origin)
        inside = origin.is_relative_to(prefix)
        listing = qt / "used" / (str(origin.relative_to(prefix)) + ".txt") if inside else None
        if listing and listing.is_file():
            used.update(listing.read_text().split())
            entries.append((0, shipped, QT_PARTS.get(name, "a part of Qt"), f"Qt {qt_upstream}",
                            "LGPL-3.0-only (LGPL-3.0.txt, GPL-3.0.txt), with the third-party "
                            "code listed in Qt-third-party.txt",
                            f"Debian 13's source package qt6-base {qt_version}"))
            needs.update({"LGPL-3.0.txt", "GPL-3.0.txt", "Qt-third-party.txt"})
        elif inside and name.lower() == "libzip.dll":
            entries.append((1, shipped, "libzip: reading and writing zip archives (the .docx)",
                            f"libzip {zip_version.split('-')[0]}", "BSD-3-Clause (libzip.txt)",
                            f"Debian 12's source package libzip {zip_version}"))
            needs.add("libzip.txt")
        elif inside and name.lower() == "zlib1.dll":
            entries.append((2, shipped, "zlib: compression, for the zip archives and Qt's images",
                            f"zlib {zlib_version.split('+')[0]}", "Zlib (zlib.txt)",
                            f"Debian 12's binary package {zlib_package} {zlib_version}, of the "
                            f"source package {zlib_source} {zlib_source_version}"))
            needs.add("zlib.txt")
        elif name in MINGW_PARTS:
            package, version, source, source_version = dpkg_origin(origin)
            upstream = version.split("-")[0]
            if name == "libwinpthread-1.dll":
                label, part = "MinGW-w64", "winpthreads"
                licence = "MIT (Expat), BSD-3-Clause and public domain (winpthreads.txt)"
                needs_here = {"winpthreads.txt"}
            else:
                label, part, compiler = "GCC", "gcc", upstream
                licence = ("GPL-3.0-or-later with the GCC Runtime Library Exception 3.1 "
                           "(GPL-3.0.txt, GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt)")
                needs_here = {"GPL-3.0.txt", "GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt"}
            copyright_of[part] = f"/usr/share/doc/{package}/copyright"
            entries.append((3, shipped, MINGW_PARTS[name], f"{label} {upstream}", licence,
                            f"Debian 12's binary package {package} {version}, of the source "
                            f"package {source} {source_version}"))
            needs.update(needs_here)
        elif name.lower().endswith((".dll", ".exe")):
            fail(f"{shipped} (from {origin}) is not one whose licence is known: name it in "
                 f"{Path(__file__).name} before it is shipped")
        elif name.endswith(".qm"):
            package, version, source, source_version = dpkg_origin(origin)
            entries.append((4, shipped, "Qt's own texts in Japanese", f"Qt {version.split('-')[0]}",
                            "GPL-3.0-only with the Qt GPL Exception 1.0 (qt-translations.txt, "
                            "GPL-3.0.txt)", f"Debian 12's binary package {package} {version}, "
                            f"of the source package {source} {source_version}"))
            needs.update({"qt-translations.txt", "GPL-3.0.txt"})
            copyright_of["qt-translations"] = f"/usr/share/doc/{package}/copyright"

    texts = {
        "LGPL-3.0.txt": lambda: (qt / "LICENSES" / "LGPL-3.0-only.txt").read_text(),
        "GPL-3.0.txt": lambda: (qt / "LICENSES" / "GPL-3.0-only.txt").read_text(),
        "libzip.txt": lambda: (src / "libzip" / "LICENSE").read_text(),
        "zlib.txt": lambda: dep5_notice(src / "zlib" / "copyright", lambda p: p == "*"),
        "winpthreads.txt": lambda: dep5_notice(
            copyright_of["winpthreads"],
            lambda p: p.startswith("mingw-w64-libraries/winpthreads/") and "/tests" not in p),
        "GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt": lambda: between(
            Path(copyright_of["gcc"]).read_text(), "GCC RUNTIME LIBRARY EXCEPTION",
            "requirements of the license of GCC.", copyright_of["gcc"]),
        "Qt-third-party.txt": lambda: (
            "The third-party code inside the Qt DLLs shipped here, as Qt's own attribution files "
            "name it.\n\n" + "\n\n".join(qt_third_party(qt, sorted(used)))),
        "qt-translations.txt": lambda: Path(copyright_of["qt-translations"]).read_text(),
    }
    for name in sorted(needs):
        (out / name).write_text(texts[name](), encoding="utf-8", newline="\r\n")
    names = product_names()
    program = names["PRODUCT_ID"]
    shutil.copy(args.own_licence, out / f"{program}.txt")

    if compiler is None:
        fail("the GCC runtime is not among the shipped files: the compiler cannot be named")

    def paragraph(text, indent="  "):
        return textwrap.fill(text, 96, initial_indent=indent, subsequent_indent=indent,
                             break_on_hyphens=False)

    title = (f"Third-party software in {names['PRODUCT_NAME_JA']} ({names['PRODUCT_NAME']}) "
             f"{args.version} for Windows")
    lines = [title, "",
             paragraph(f"The program itself ({program}.exe) is under the MIT licence, in "
                       f"{program}.txt. It ships with the files below, each under its own "
                       "licence, whose full texts are in this folder.", ""), ""]
    for _, shipped, what, version, licence, source in sorted(entries):
        lines.append(shipped.replace("/", "\\"))
        for label, value in (("What", what), ("Version", version), ("Licence", licence),
                             ("Built from", source)):
            lines.append(textwrap.fill(f"{label}: {value}", 96, initial_indent="  ",
                                       subsequent_indent="      ", break_on_hyphens=False))
        lines.append("")
    headers = (src / "mingw-w64-headers").read_text().strip()
    lines += [
        "How these were built",
        paragraph(f"Qt and libzip were built for Windows by scripts/windows/build_deps.sh of this "
                  f"program's source, with Debian 12's MinGW-w64 compilers (GCC "
                  f"{compiler}, POSIX threads), from the source packages named above. "
                  f"The Qt build also used the UI Automation headers of MinGW-w64 {headers} (the "
                  f"source package mingw-w64 of Debian 13), which add declarations only. The "
                  f"MinGW-w64 runtime DLLs and the Japanese texts are those of the Debian 12 "
                  f"packages named above, the DLLs stripped of their symbols."),
        "",
        "Where the source is",
        paragraph(f"The complete source of each is the Debian source package named above, at the "
                  f"version given, as Debian's archive keeps it, with Debian's changes: for "
                  f"example apt-get source qt6-base={qt_version} or apt-get source "
                  f"libzip={zip_version}."),
        "",
        "Replacing Qt",
        paragraph(f"The program loads Qt from the DLLs beside it. You may replace Qt6Core.dll, "
                  f"Qt6Gui.dll, Qt6Widgets.dll and platforms\\qwindows.dll with your own build "
                  f"of Qt {qt_upstream}, modified or not, made with the same compiler, and the "
                  f"program will use it."), ""]
    (out / "THIRD-PARTY-NOTICES.txt").write_text("\n".join(lines), encoding="utf-8",
                                                 newline="\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("collect")
    for name in ("out", "work", "qt-source", "qt-build", "zip-source", "zlib-dll",
                 "mingw-headers"):
        c.add_argument(f"--{name}", required=True)
    n = commands.add_parser("notices")
    for name in ("manifest", "sources", "prefix", "out", "own-licence", "version"):
        n.add_argument(f"--{name}", required=True)
    args = parser.parse_args()
    collect(args) if args.command == "collect" else notices(args)


if __name__ == "__main__":
    main()
