"""What the PE files of the unpacked Windows package say about themselves: the loader's hardening
bits in their headers, the DLLs they import, and, in the program's code, the call that narrows the
DLL search, the stack protector and the fortified copies. Prints each fault and exits 1 if there is any.

Usage: pe_hardening.py PACKAGE_FOLDER BUILT_PROGRAM SYSTEM_DLL_LIST
  BUILT_PROGRAM is the build's own program, with its symbols, of which the package ships a
  stripped copy."""

import re
import subprocess
import sys
from pathlib import Path

import pefile

HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
TERMINAL_SERVER_AWARE = 0x8000
BIT_NAMES = {HIGH_ENTROPY_VA: "HIGH_ENTROPY_VA", DYNAMIC_BASE: "DYNAMIC_BASE",
             NX_COMPAT: "NX_COMPAT", TERMINAL_SERVER_AWARE: "TERMINAL_SERVER_AWARE"}
DLL_BITS = HIGH_ENTROPY_VA | DYNAMIC_BASE | NX_COMPAT
PROGRAM_BITS = DLL_BITS | TERMINAL_SERVER_AWARE

# Shipped DLLs that may lack some of DLL_BITS, each with why it ships so (name in lower case:
# reason). None does today: every DLL comes from a linker that sets the bits by default.
LACKING_ALLOWED: dict[str, str] = {}

# One function of each of our targets: the executable, report_ui and report_core. Each has locals
# that -fstack-protector-strong guards, so each calls __stack_chk_fail when built with it.
GUARDED = ["qMain(int, char**)", "ReportApp::gather_data() const", "run_output("]

faults = []


def fault(text):
    faults.append(text)
    print(f"FAIL: {text}", file=sys.stderr)


def bit_names(bits):
    return "|".join(name for bit, name in BIT_NAMES.items() if bits & bit)


def imports(pe):
    """The DLLs the loader resolves for this file: at load and, delayed, at first call."""
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(
        pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    return sorted({entry.dll.decode("ascii") for entry in entries}, key=str.lower)


def check_headers_and_imports(folder, system_dlls):
    pe_files = sorted(p for p in folder.rglob("*") if p.suffix.lower() in (".exe", ".dll"))
    # Windows looks for a file's imports in the program's folder, not in the file's own, so a
    # DLL in platforms/ serves no import.
    beside_program = {p.name.lower() for p in folder.iterdir() if p.suffix.lower() == ".dll"}
    for path in pe_files:
        name = path.relative_to(folder).as_posix()
        pe = pefile.PE(str(path), fast_load=True)
        pe.parse_data_directories(directories=[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]])
        bits = pe.OPTIONAL_HEADER.DllCharacteristics
        wanted = PROGRAM_BITS if path.suffix.lower() == ".exe" else DLL_BITS
        missing = wanted & ~bits
        allowed = LACKING_ALLOWED.get(path.name.lower())
        if missing and allowed:
            print(f"note: {name} lacks {bit_names(missing)}, allowed: {allowed}")
        elif missing:
            fault(f"{name}: DllCharacteristics {bits:#06x} lack {bit_names(missing)}")
        elif allowed:
            fault(f"{name} has all of {bit_names(wanted)} now: take it off LACKING_ALLOWED")
        if path.suffix.lower() == ".exe" and b"SetDefaultDllDirectories" not in {
                function.name for entry in pe.DIRECTORY_ENTRY_IMPORT for function in entry.imports}:
            fault(f"{name} never narrows where later DLL loads are looked for")
        for dll in imports(pe):
            if dll.lower() == "libssp-0.dll":
                fault(f"{name} imports {dll}: the stack protector must be linked in")
            elif dll.lower() not in beside_program and dll.lower() not in system_dlls:
                fault(f"{name} imports {dll}, neither shipped beside the program nor in the "
                      "list of Windows' own DLLs")
    if not any(p.name.lower() == "komorebi-memo.exe" for p in pe_files):
        fault("no komorebi-memo.exe in the package")
    return pe_files


def check_stack_protector(shipped_program, built_program):
    # The built program's symbols name our functions; its code must be the shipped code.
    shipped = pefile.PE(str(shipped_program))
    built = pefile.PE(str(built_program))

    def text(pe):
        return next(s.get_data() for s in pe.sections if s.Name.rstrip(b"\0") == b".text")

    if text(shipped) != text(built):
        fault(f"the shipped program's code is not that of {built_program}")
    listing = subprocess.run(
        ["x86_64-w64-mingw32-objdump", "-d", "-C", "--no-show-raw-insn", str(built_program)],
        check=True, capture_output=True, text=True).stdout
    function = ""
    guarded = set()
    fortified = False
    for line in listing.splitlines():
        start = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if start:
            function = start.group(1)
        elif re.search(r"\scall\s.*<__stack_chk_fail>$", line):
            if not function.startswith("__stack_chk"):
                guarded.add(function)
        elif re.search(r"\scall\s.*<__[a-z]+_chk>$", line):
            fortified = True
    for wanted in GUARDED:
        if not any(f.startswith(wanted) for f in guarded):
            fault(f"{wanted} in the program does not check its stack guard")
    if not fortified:
        fault("the program calls no fortified function (__memcpy_chk and kin)")
    return len(guarded)


def main():
    folder, built_program, system_list = (Path(a) for a in sys.argv[1:4])
    system_dlls = {line.strip() for line in system_list.read_text().splitlines()
                   if line.strip() and not line.startswith("#")}
    pe_files = check_headers_and_imports(folder, system_dlls)
    guarded = check_stack_protector(folder / "komorebi-memo.exe", built_program)
    if faults:
        sys.exit(1)
    print(f"pe_hardening: {len(pe_files)} PE files: the program {PROGRAM_BITS:#06x}, each DLL "
          f"{DLL_BITS:#06x}; every import shipped or Windows' own; {guarded} functions of the "
          "program check their stack guard")


main()
