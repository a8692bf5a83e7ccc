# Sourced: the Wine settings under which the Windows build runs here. Needs KOMOREBI_WIN_PREFIX
# (the Qt and libzip prefix) and WINEPREFIX (a Wine prefix of the caller's own).
mingw_gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
mingw_sys_dlls=/usr/x86_64-w64-mingw32/lib
# The DLLs of Qt, libzip, zlib and the MinGW runtime, found as Windows finds them: on the path.
export WINEPATH="Z:$KOMOREBI_WIN_PREFIX/bin;Z:$mingw_gcc_dlls;Z:$mingw_sys_dlls"
export WINEDEBUG=-all
# No Mono or Gecko installer may ask for a download while a prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# Makes the Wine prefix when it does not exist yet.
ensure_wine_prefix()
{
    [ -f "$WINEPREFIX/system.reg" ] && return 0
    echo "Wine: making a prefix in $WINEPREFIX" >&2
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
}

# One Wine server for the caller's many runs, up with its services before the first, until
# `wineserver -k`: a run then never starts into a server shutting down after the last one. It is
# started apart from the caller's output, which it would otherwise hold open for as long as it runs.
keep_wine_server_up()
{
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1 || true
}

# unpack_portable ZIP FOLDER: the portable zip unpacked into FOLDER, to be run as on a Windows PC,
# where only the package's own folder supplies DLLs; sets portable_program to its program.
unpack_portable()
{
    unzip -q "$1" -d "$2"
    portable_program=$(find "$2" -name komorebi-memo.exe | head -n1)
    unset WINEPATH
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
    [ -n "$portable_program" ]
}
