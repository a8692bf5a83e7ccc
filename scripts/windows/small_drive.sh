#!/usr/bin/env bash
# A drive of 64 KiB for the Windows tests of a disk that fills up part-way, which a Windows program
# cannot make for itself: a small tmpfs, mapped as drive T: of the Wine prefix in WINEPREFIX.
#
#   small_drive.sh up     mounts it and prints the drive's path, for KOMOREBI_SMALL_DRIVE
#   small_drive.sh down   unmounts it and removes the drive letter again
#
# Needs root, for mount. A drive left behind by an earlier run is taken down before a new one.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
letter=t:
link=$WINEPREFIX/dosdevices/$letter
stem=komorebi-small-drive.

down()
{
    [ -L "$link" ] || return 0
    local folder
    folder=$(readlink "$link")
    # Never take away a drive letter that someone else mapped.
    case "$(basename "$folder")" in
    "$stem"*) ;;
    *)
        echo "small_drive: $link leads to $folder, not to a drive of ours" >&2
        return 1
        ;;
    esac
    rm "$link"
    if mountpoint -q "$folder"; then
        umount "$folder"
    fi
    rmdir "$folder"
}

case "${1:-}" in
up)
    down
    if [ -e "$link" ]; then
        echo "small_drive: $link is taken" >&2
        exit 1
    fi
    mkdir -p "$WINEPREFIX/dosdevices"
    folder=$(mktemp -d "${TMPDIR:-/tmp}/$stem"XXXXXX)
    mount -t tmpfs -o size=64k tmpfs "$folder"
    ln -s "$folder" "$link"
    echo 'T:\'
    ;;
down)
    down
    ;;
*)
    echo "usage: $0 up|down" >&2
    exit 2
    ;;
esac
