#!/usr/bin/env bash
# The linker launcher of the Windows build: names the libraries of our Windows prefix (Qt, libzip)
# relative to the build folder, through a link to the prefix there. The MinGW linker orders a
# program's imported DLLs by the paths of their import libraries, so with absolute paths the order,
# and with it the program's bytes, followed where the cache lies (before or after MinGW's own under
# /usr). Relative, they always come after Windows' own.
# Usage (by CMake, from the build folder): link_in_build.sh PREFIX LINKER ARGS...
set -euo pipefail
prefix=$1
shift
if [ "$(readlink win-prefix 2>/dev/null)" != "$prefix" ]; then
    # Links run side by side: the link is made apart and moved into place in one step.
    ln -sfn "$prefix" "win-prefix.$$"
    mv -Tf "win-prefix.$$" win-prefix
fi
args=()
for arg in "$@"; do
    case $arg in
    "$prefix"/*) args+=("win-prefix/${arg#"$prefix"/}") ;;
    -L"$prefix"/*) args+=("-Lwin-prefix/${arg#-L"$prefix"/}") ;;
    *) args+=("$arg") ;;
    esac
done
exec "${args[@]}"
