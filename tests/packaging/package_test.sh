# Sourced by the tests of the Windows packages: their scratch folder, their steps and failures, and
# a fresh Wine prefix set up as a PC that has nothing but the package. Needs `root` (the project's
# folder) from the caller.

build_version() { sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt"; }

# package_build_folder "$@": a check's one argument, a Windows build folder after package.sh, as
# `build`, with its `version` and the portable `zip_file`; exits with the usage otherwise.
package_build_folder()
{
    [ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
    build=$(cd "$1" && pwd)
    version=$(build_version "$build")
    zip_file=$build/komorebi-memo-$version-win64.zip
}

# begin_package_test NAME: makes the scratch folder `work`; at exit the processes in `end_also`,
# the Wine prefix's and the X server are ended and the folder removed, unless KEEP_WORK is set.
begin_package_test()
{
    test_name=$1
    started=$SECONDS
    work=$(mktemp -d)
    xvfb_pid=
    end_also=()
    trap end_package_test EXIT
}
end_package_test()
{
    local pid
    for pid in "${end_also[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Only our own prefix's processes, never those of a prefix someone else uses.
    [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
step() { echo "--- $test_name: $* ($((SECONDS - started)) s)"; }
fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# A fresh Wine prefix in the scratch folder, on an X server of its own. Only the package's own
# folder may supply DLLs, so a missing one shows here as it would on Windows; no menu entry or file
# association of a shortcut may leak into this machine's own desktop.
begin_wine_pc()
{
    export WINEPREFIX=$work/prefix
    export KOMOREBI_WIN_PREFIX=${KOMOREBI_WIN_PREFIX:-}
    source "$root/scripts/windows/wine_env.sh"
    source "$root/tests/e2e/private_display.sh"
    unset WINEPATH
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
    start_private_display "$work" || fail "no X server"
    ensure_wine_prefix
}
# A variable of the Windows environment, and a Windows path as a Linux one, in the prefix.
win_var() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null | sed 's:/*$::'; }
