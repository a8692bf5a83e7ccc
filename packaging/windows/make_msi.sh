#!/usr/bin/env bash
# The per-machine Windows Installer package of a staged portable folder, from
# packaging/windows/per-machine.wxs. Usage: make_msi.sh STAGE VERSION OUT_FILE
# (package.sh makes the stage; the MSI test makes an older release's from it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/scripts/source_date_epoch.sh"
source "$root/packaging/names.env"
[ $# -eq 3 ] || { echo "usage: $0 STAGE VERSION OUT_FILE" >&2; exit 2; }
stage=$(cd "$1" && pwd)
version=$2
out_file=$(realpath -m "$3")
die() { echo "make_msi: ERROR: $*" >&2; exit 1; }
for tool in wixl msibuild msiinfo python3; do
    command -v "$tool" >/dev/null || die "$tool missing (wixl, msitools)"
done
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "version $version is not MAJOR.MINOR.PATCH"
program=$PRODUCT_ID.exe
[ -f "$stage/$program" ] || die "no $program in $stage"
wxs=$root/packaging/windows/per-machine.wxs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What Settings > Apps, the Start menu and a refused downgrade show.
product_name=$PRODUCT_NAME_JA
shortcut_name=$PRODUCT_NAME_JA
guide_shortcut_name=$PRODUCT_GUIDE_TITLE
downgrade_message=${PRODUCT_NAME_JA}の新しいバージョンがすでにインストールされています。古いバージョンをインストールするには、先に新しいバージョンをアンインストールしてください。

upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || die "no UpgradeCode in $wxs"
# Each version its own ProductCode, the same at every build of it; the package code (one per
# distinct package) follows the files too, so an older release made again with other files is not
# taken for the same package.
read -r product_code package_code < <(python3 - "$upgrade_code" "$version" "$stage" <<'EOF'
import hashlib, os, sys, uuid
upgrade, version, stage = uuid.UUID(sys.argv[1]), sys.argv[2], sys.argv[3]
files = hashlib.sha256()
for top, dirs, names in sorted(os.walk(stage)):
    dirs.sort()
    for name in sorted(names):
        path = os.path.join(top, name)
        files.update(os.path.relpath(path, stage).encode() + b"\0")
        with open(path, "rb") as f:
            files.update(hashlib.sha256(f.read()).digest())
code = lambda text: "{%s}" % str(uuid.uuid5(upgrade, text)).upper()
print(code("product " + version), code("package " + version + " " + files.hexdigest()))
EOF
)

# Every staged file but the program (the .wxs holds it, with its shortcut), each its own component,
# whose GUID wixl derives from the file's path: the same file keeps its component across versions.
id_of() { printf '%s%s' "$1" "$(printf '%s' "$2" | md5sum | cut -c1-24)"; }
files_wxs=$work/files.wxs
: >"$work/refs.wxs"
emit_dir() # relative dir (. for the top), indent
{
    local dir=$1 indent=$2 file sub
    (cd "$stage/$dir" && find . -maxdepth 1 -type f ! -path "./$program" -printf '%P\n' |
        LC_ALL=C sort) | while read -r file; do
        local rel=$dir/$file
        rel=${rel#./}
        echo "<ComponentRef Id=\"$(id_of c "$rel")\"/>" >>"$work/refs.wxs"
        echo "$indent<Component Id=\"$(id_of c "$rel")\" Guid=\"*\">"
        if [ "$rel" = "$PRODUCT_GUIDE_PAGE" ]; then
            # The staff's guide, with its Start-menu entry beside the program's.
            echo "$indent  <File Id=\"$(id_of f "$rel")\" Source=\"$rel\" KeyPath=\"yes\">"
            echo "$indent    <Shortcut Id=\"GuideMenu\" Directory=\"ProgramMenuFolder\"" \
                "Name=\"GUIDE_SHORTCUT_NAME\" Advertise=\"no\"/>"
            echo "$indent  </File>"
        else
            echo "$indent  <File Id=\"$(id_of f "$rel")\" Source=\"$rel\" KeyPath=\"yes\"/>"
        fi
        echo "$indent</Component>"
    done
    (cd "$stage/$dir" && find . -mindepth 1 -maxdepth 1 -type d -printf '%P\n' | LC_ALL=C sort) |
        while read -r sub; do
            local rel=$dir/$sub
            rel=${rel#./}
            echo "$indent<Directory Id=\"$(id_of d "$rel")\" Name=\"$sub\">"
            emit_dir "$rel" "$indent  "
            echo "$indent</Directory>"
        done
}
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
    echo '<DirectoryRef Id="INSTALLDIR">'
    emit_dir . '  '
    echo '</DirectoryRef>'
    echo '<ComponentGroup Id="StagedFiles">'
    cat "$work/refs.wxs"
    echo '</ComponentGroup>'
    echo '</Fragment></Wix>'
} >"$files_wxs"
# wixl takes no names outside ASCII.
LC_ALL=C grep -q '[^ -~]' "$files_wxs" && die "a staged file's name is not plain ASCII"

size_kb=$(du -sk "$stage" | cut -f1)
msi=$work/package.msi
# Sources are found from the folder wixl runs in.
(cd "$stage" && TZ=UTC wixl -a x64 -D Version="$version" -D ProductCode="$product_code" \
    -D PackageCode="$package_code" -D SizeKb="$size_kb" -D ProductId="$PRODUCT_ID" \
    -D Vendor="$PRODUCT_VENDOR" -o "$msi" "$wxs" "$files_wxs") \
    >"$work/wixl.log" 2>&1 || {
    cat "$work/wixl.log" >&2
    die "wixl failed"
}

# Plain shortcuts to the installed files: wixl ignores Advertise="no" and names the feature as the
# target, which makes an advertised shortcut, one that Windows Installer may answer by repairing or
# asking for the package, and that shows no icon of its own without an Icon table. A file's path
# ([#id]) makes a plain one, with the target's own icon.
program_target="[#Program]"
guide_target="[#$(id_of f "$PRODUCT_GUIDE_PAGE")]"
guide_component=$(id_of c "$PRODUCT_GUIDE_PAGE")

# The Japanese strings, in a database of the Japanese code page, which Windows Installer reads on
# any Windows whatever its own language.
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
(cd "$work" && msibuild "$msi" -i _ForceCodepage.idt) || die "could not set the code page"
msibuild "$msi" \
    -q "UPDATE Property SET Value = '$product_name' WHERE Property = 'ProductName'" \
    -q "UPDATE Shortcut SET Name = '$shortcut_name' WHERE Shortcut = 'StartMenu'" \
    -q "UPDATE Shortcut SET Name = '$guide_shortcut_name' WHERE Shortcut = 'GuideMenu'" \
    -q "UPDATE Shortcut SET Target = '$program_target' WHERE Shortcut = 'StartMenu'" \
    -q "UPDATE Shortcut SET Target = '$guide_target' WHERE Shortcut = 'GuideMenu'" \
    -q "UPDATE LaunchCondition SET Description = '$downgrade_message'
        WHERE Condition = 'NOT WIX_DOWNGRADE_DETECTED'" ||
    die "could not write the Japanese strings and the shortcuts' targets"
msibuild "$msi" -s "$product_name" "$PRODUCT_VENDOR" "x64;1041" "$package_code" ||
    die "could not write the summary information"
# wixl stamps the time of its making, which msibuild cannot set: through the library both use, from
# Debian's Python, where its bindings are.
/usr/bin/python3 - "$msi" "$SOURCE_DATE_EPOCH" <<'EOF' || die "could not set the summary times"
import sys, gi
gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi
path, epoch = sys.argv[1], int(sys.argv[2])
db = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
info = Libmsi.SummaryInfo.new(db, 20)
for prop in (Libmsi.Property.CREATED_TM, Libmsi.Property.LASTSAVED_TM):
    info.set_filetime(prop, (epoch + 11644473600) * 10_000_000)  # FILETIME: 100 ns since 1601
info.persist()
db.commit()
EOF
# Read back, so a placeholder that a later wixl named otherwise cannot ship.
for table in Property Shortcut LaunchCondition; do
    msiinfo export "$msi" "$table"
done >"$work/tables.txt"
t=$'\t'
for wanted in "ProductName$t$product_name" \
    "StartMenu${t}ProgramMenuFolder$t$shortcut_name${t}Program$t$program_target$t" \
    "GuideMenu${t}ProgramMenuFolder$t$guide_shortcut_name$t$guide_component$t$guide_target$t" \
    "NOT WIX_DOWNGRADE_DETECTED$t$downgrade_message"; do
    grep -qF "$wanted" "$work/tables.txt" || die "not in the package's tables: $wanted"
done
mv "$msi" "$out_file"
