#!/usr/bin/env bash
# The per-user installer of a staged portable folder. Usage: make_installer.sh STAGE VERSION OUT_FILE
# (package.sh makes the stage; the update test makes an older release's from it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 STAGE VERSION OUT_FILE" >&2; exit 2; }
stage=$(cd "$1" && pwd)
version=$2
setup_file=$3
die() { echo "make_installer: ERROR: $*" >&2; exit 1; }
command -v makensis >/dev/null || die "makensis missing (nsis)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The installer writes and later deletes exactly these files, so its uninstaller leaves nothing
# behind and touches nothing else in the folder the user chose: INSTALL_FILES writes them into a
# folder given, each checked (installer.nsi defines the STAGE_ macros), CHECK_FILES makes sure
# those of an installed version can be replaced, UNINSTALL_FILES deletes them.
files_nsh=$work/files.nsh
{
    echo '!macro INSTALL_FILES ROOT'
    (cd "$stage" && find . -type d | sort) | while read -r dir; do
        win_dir=${dir#.}
        win_dir=${win_dir//\//\\}
        echo "  !insertmacro STAGE_FOLDER \"\${ROOT}$win_dir\""
        (cd "$stage" && find "$dir" -maxdepth 1 -type f | sort) | while read -r file; do
            echo "  !insertmacro STAGE_FILE \"\${ROOT}$win_dir\" \"${file##*/}\"" \
                "\"\${FILES_DIR}/${file#./}\""
        done
    done
    echo '!macroend'
    echo '!macro CHECK_FILES ROOT'
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        win_file=${file#./}
        echo "  !insertmacro CHECK_REPLACEABLE \"\${ROOT}\\${win_file//\//\\}\""
    done
    echo '!macroend'
    echo '!macro UNINSTALL_FILES'
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        win_file=${file#./}
        echo "  Delete \"\$INSTDIR\\${win_file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        win_dir=${dir#./}
        echo "  RMDir \"\$INSTDIR\\${win_dir//\//\\}\""
    done
    echo '!macroend'
} >"$files_nsh"
# The product's names, as the installer's defines: those of the file alone, none of the caller's.
names_nsh=$work/names.nsh
(
    unset "${!PRODUCT_@}"
    source "$root/packaging/names.env"
    for key in "${!PRODUCT_@}"; do
        printf '!define %s "%s"\n' "$key" "${!key}"
    done
) >"$names_nsh"
size_kb=$(du -sk "$stage" | cut -f1)
# With a certificate given, the uninstaller that the installer writes is signed like the rest.
sign_define=()
sign_status=0
"$here/sign.sh" --enabled || sign_status=$?
[ "$sign_status" -le 1 ] || die "the signing certificate is not given in full"
[ "$sign_status" = 1 ] || sign_define=(-DSIGN_COMMAND="$here/sign.sh")

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES_DIR="$stage" -DFILES_NSH="$files_nsh" \
    -DNAMES_NSH="$names_nsh" -DSIZE_KB="$size_kb" -DOUT_FILE="$setup_file" "${sign_define[@]}" \
    "$root/packaging/windows/installer.nsi" \
    >"$work/makensis.log" 2>&1 || {
    cat "$work/makensis.log" >&2
    die "makensis failed"
}
[ -s "$setup_file" ] || die "no installer was written"
