#!/usr/bin/env bash
# The portable zip's size and what it unpacks to, held to at most 75 % of the zip of 2027-01-03,
# the last one whose Qt carried every feature (11,250,437 bytes, unpacking to 27,207,806): Qt is
# built with only the features the program, its tests and the same-look bench use
# (scripts/windows/build_deps.sh), and a feature that comes back shows here. Byte counts, so no
# noise. Prints the figures, the largest files first. Usage: package_size.sh BUILD_FOLDER (after
# package.sh)
set -euo pipefail
# package_build_folder and fail.
source "$(dirname "$0")/package_test.sh"
package_build_folder "$@"
[ -f "$zip_file" ] || fail "$zip_file missing: run packaging/windows/package.sh $build first"

python3 - "$zip_file" <<'EOF'
import os
import sys
import zipfile

ZIP_BEFORE, UNPACKED_BEFORE = 11_250_437, 27_207_806
BOUND = 0.75
path = sys.argv[1]
with zipfile.ZipFile(path) as archive:
    files = [entry for entry in archive.infolist() if not entry.is_dir()]
zipped, unpacked = os.path.getsize(path), sum(entry.file_size for entry in files)
for entry in sorted(files, key=lambda entry: -entry.file_size):
    if entry.file_size >= 100_000:
        name = entry.filename.split("/", 1)[-1]
        print(f"  {entry.file_size:>12,} bytes  {name}")
failed = False
for what, now, before in (("zip", zipped, ZIP_BEFORE), ("unpacked", unpacked, UNPACKED_BEFORE)):
    share, bound = now / before, int(before * BOUND)
    verdict = "ok  " if now <= bound else "FAIL"
    failed |= now > bound
    print(f"{verdict} {what}: {now:,} bytes, {share:.1%} of {before:,} (bound {bound:,})")
sys.exit(1 if failed else 0)
EOF
