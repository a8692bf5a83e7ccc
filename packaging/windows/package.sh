#!/usr/bin/env bash
# From a finished Windows build, the portable folder the program runs from wherever it is unpacked,
# then the zip of it and the per-user installer of the same files. Usage: package.sh BUILD_FOLDER
#   KOMOREBI_WIN_PREFIX      the Qt and libzip prefix (default: read from the build's CMake cache)
#   KOMOREBI_GUIDE_PICTURES  the staff guide's pictures (default: BUILD_FOLDER/guide-pictures,
#                            which scripts/guide_pictures.sh makes from the build's program)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/scripts/source_date_epoch.sh"
source "$root/packaging/names.env"
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
started=$SECONDS
say() { echo "package: $*"; }
die() { echo "package: ERROR: $*" >&2; exit 1; }

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[ -f "$build/CMakeCache.txt" ] || die "$build is not a CMake build folder"
version=$(cache_value CMAKE_PROJECT_VERSION)
[ -n "$version" ] || die "no CMAKE_PROJECT_VERSION in $build/CMakeCache.txt"
exe=$build/bin/$PRODUCT_ID.exe
[ -f "$exe" ] || die "$exe missing: build the $PRODUCT_ID target first"
if [ -z "${KOMOREBI_WIN_PREFIX:-}" ]; then
    qt_dir=$(cache_value Qt6_DIR)
    [ -n "$qt_dir" ] || die "KOMOREBI_WIN_PREFIX unset and no Qt6_DIR in the CMake cache"
    KOMOREBI_WIN_PREFIX=$(cd "$qt_dir/../../.." && pwd)
fi
win_prefix=$KOMOREBI_WIN_PREFIX
[ -f "$win_prefix/bin/Qt6Core.dll" ] || die "no Qt for Windows in $win_prefix"
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
command -v "$objdump" >/dev/null || die "$objdump missing (binutils-mingw-w64-x86-64)"
command -v zip >/dev/null || die "zip missing"

# Where a DLL we ship may come from, in the order Windows would find it beside our own Qt; the
# posix flavour of the GCC runtime, as the program was linked against it.
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
dll_dirs=("$win_prefix/bin" "$gcc_dlls" /usr/x86_64-w64-mingw32/lib)
# A DLL found in none of those must be part of Windows itself: an API set, which Windows resolves
# by name, or one of the DLLs that Wine builds as Windows' own, so a dependency we forgot cannot
# pass for a system one.
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[ -d "$system_dlls" ] || die "$system_dlls missing (wine64): needed to tell system DLLs apart"
translations=$win_prefix/translations/qtbase_ja.qm
[ -f "$translations" ] || die "$translations missing: scripts/windows/build_deps.sh puts it there"

name=$PRODUCT_ID-$version-win64
work=$build/package
stage=$work/$name
zip_file=$build/$name.zip
setup_file=$build/$name-setup.exe
rm -rf "$work" "$zip_file" "$setup_file"
mkdir -p "$stage/platforms" "$stage/translations"

find_file() # name dir... -> path, matched without regard to case as Windows does
{
    local wanted=$1 dir hit
    shift
    for dir in "$@"; do
        hit=$(find "$dir" -maxdepth 1 -type f -iname "$wanted" -print -quit)
        [ -n "$hit" ] && { echo "$hit"; return 0; }
    done
    return 0
}

# Symbols and debug information are more than half of the size and of no use to a user.
ship_binary() # file dest_dir
{
    "$strip" --strip-unneeded -o "$2/$(basename "$1")" "$1" || die "could not copy $1"
}

declare -A shipped=()
# Each file of others' that is shipped, and where it came from: the licence notices are made from it.
manifest=$work/third-party.tsv
: >"$manifest"
# Copies every DLL that BINARY names (and those they name in turn) and is not Windows' own.
ship_imports()
{
    local binary=$1 dll path
    for dll in $("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r'); do
        [ -n "${shipped[${dll,,}]:-}" ] && continue
        path=$(find_file "$dll" "${dll_dirs[@]}")
        if [ -z "$path" ]; then
            [[ ${dll,,} == api-ms-win-* || ${dll,,} == ext-ms-win-* ]] ||
                [ -n "$(find_file "$dll" "$system_dlls")" ] ||
                die "$(basename "$binary") needs $dll, found neither among ours nor Windows'"
            shipped[${dll,,}]=system
            continue
        fi
        shipped[${dll,,}]=$path
        ship_binary "$path" "$stage"
        printf '%s\t%s\n' "$(basename "$path")" "$path" >>"$manifest"
        say "  $dll ($(basename "$(dirname "$path")"))"
        ship_imports "$path"
    done
}

say "$name from $build"
ship_binary "$exe" "$stage"
say "dependencies of $PRODUCT_ID.exe:"
ship_imports "$exe"
# Fusion, the only style the program uses, is built into Qt6Widgets (in 6.8 too: only the native
# Windows styles moved to a plugin, styles/qmodernwindowsstyle.dll, which is never loaded once the
# program has chosen Fusion), and it loads no images; the platform plugin is the one plugin it
# cannot start without.
plugin=$win_prefix/plugins/platforms/qwindows.dll
[ -f "$plugin" ] || die "$plugin missing"
ship_binary "$plugin" "$stage/platforms"
printf '%s\t%s\n' "platforms/$(basename "$plugin")" "$plugin" >>"$manifest"
say "dependencies of platforms/qwindows.dll not yet shipped:"
count=$(find "$stage" -type f | wc -l)
ship_imports "$plugin"
[ "$(find "$stage" -type f | wc -l)" -gt "$count" ] || say "  none"
cp "$translations" "$stage/translations/"
# build_deps.sh copies it there from Debian's own package of Qt's texts.
printf '%s\t%s\n' translations/qtbase_ja.qm /usr/share/qt6/translations/qtbase_ja.qm >>"$manifest"
# Qt would guess its prefix from where Qt6Core.dll lies; this says it outright: the program's own
# folder, wherever that is. Written with Windows line ends, as zip and makensis copy it as it is.
printf '%s\r\n' '[Paths]' 'Prefix=.' 'Plugins=.' 'Translations=translations' >"$stage/qt.conf"
say "the guides for staff and IT"
pictures=${KOMOREBI_GUIDE_PICTURES:-$build/guide-pictures}
[ -d "$pictures" ] ||
    die "no guide pictures in $pictures: scripts/guide_pictures.sh $exe $build/guide-pictures"
"$root/scripts/make_guides.sh" "$stage" "$pictures" windows || die "the guides could not be made"
for needed in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll libzip.dll zlib1.dll; do
    [ -f "$stage/$needed" ] || die "$needed is not among the program's dependencies"
done
say "licences and notices of what is shipped, from the source packages"
python3 "$here/licences.py" notices --manifest "$manifest" \
    --sources "$win_prefix/licences" --prefix "$win_prefix" --out "$stage/licenses" \
    --own-licence "$root/LICENSE" --version "$version" || die "no licence notices"
say "staged $(find "$stage" -type f | wc -l) files, $(du -sh "$stage" | cut -f1)"
# Signed (when a certificate is given) once stripped, so the zip and the installers carry them so.
find "$stage" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z |
    xargs -0 "$here/sign.sh" || die "the program files could not be signed"
# The bill of materials, once signed: its hashes are those of the files shipped.
/usr/bin/python3 "$here/bom.py" --manifest "$manifest" --sources "$win_prefix/licences" \
    --prefix "$win_prefix" --stage "$stage" --own-licence "$root/LICENSE" --version "$version" \
    --vex "$root/packaging/windows/vex.json" --out "$build/$PRODUCT_ID-$version.cdx.json" \
    --out "$stage/licenses/$PRODUCT_ID-$version.cdx.json" || die "no bill of materials"

say "zip: $zip_file"
# The same bytes from the same files: every entry with the one time, in the UTC that zip's local
# times are read in, fixed modes, a sorted order and no extra fields.
find "$stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -9 -X -@ "$zip_file")

say "installer: $setup_file"
"$here/make_installer.sh" "$stage" "$version" "$setup_file" || die "no installer was made"
"$here/sign.sh" "$setup_file" || die "the installer could not be signed"
"$here/make_msi.sh" "$stage" "$version" "$build/$name.msi" || die "no MSI was made"
[ -s "$zip_file" ] || die "no zip was written"
[ -s "$setup_file" ] || die "no installer was written"
[ -s "$build/$name.msi" ] || die "no MSI was written"
"$here/sign.sh" "$build/$name.msi" || die "the MSI could not be signed"
say "done in $((SECONDS - started)) s: $(du -h "$zip_file" | cut -f1) zip," \
    "$(du -h "$setup_file" | cut -f1) installer, $(du -h "$build/$name.msi" | cut -f1) MSI"
