# Sourced by the tests that install the Windows package under Wine: the checks of a program that is
# run from where it was put. Needs work (the caller's scratch folder), title (the main window's)
# and fail (which ends the caller's test) from the caller, and its Wine prefix and display.

# A Windows path as Wine's debug trace prints it: backslashes and quotes escaped, anything but
# printable ASCII as \ and four hex digits.
wine_trace_path()
{
    local LC_ALL=C.UTF-8
    local path=$1 out='' c code i
    for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        printf -v code '%d' "'$c"
        if ((code < 32 || code >= 127)); then
            printf -v c '\\%04x' "$code"
        elif [ "$c" = '\' ] || [ "$c" = '"' ]; then
            c="\\$c"
        fi
        out+=$c
    done
    printf '%s\n' "$out"
}

# Starts the program from an unrelated folder and waits for its window; it must then still run,
# have loaded every DLL of its own, the platform plugin among them, from its folder and opened the
# Japanese catalogue there.
check_starts() # label exe(unix path) its folder as a Windows path
{
    local label=$1 exe=$2 win_dir=$3 log=$work/$1.log pid window deadline traced dll
    window=''
    mkdir -p "$work/elsewhere"
    # Wine would take its own build of a DLL of the same name (zlib1, say) before ours: for this
    # program alone (the environment would reach Wine's own processes too) it must load ours.
    # reg.exe was once refused here on a loaded machine while the installer's processes were still
    # ending: it is asked again after the server has gone quiet.
    local attempt
    for dll in $(cd "$(dirname "$exe")" && find . -maxdepth 2 -iname '*.dll' -printf '%f\n'); do
        for attempt in 1 2 3 4; do
            wine reg add 'HKCU\Software\Wine\AppDefaults\komorebi-memo.exe\DllOverrides' \
                /v "${dll%.*}" /d native /f >/dev/null 2>&1 && break
            [ "$attempt" -lt 4 ] || fail "could not set Wine's DLL order"
            timeout 30 wineserver -w || true
            sleep 1
        done
    done
    (cd "$work/elsewhere" && exec env WINEDEBUG=-all,+loaddll,trace+file WINEQT_DEBUG_PLUGINS=1 \
        WINEQT_FORCE_STDERR_LOGGING=1 wine "$exe") >"$log" 2>&1 &
    pid=$!
    deadline=$((SECONDS + 90))
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || {
        grep -v ':trace:' "$log" | tail -n 30 >&2
        fail "$label: no window titled '$title' opened"
    }
    sleep 5
    kill -0 "$pid" 2>/dev/null || {
        grep -v ':trace:' "$log" | tail -n 30 >&2
        fail "$label: the program ended within seconds of opening its window"
    }
    wineserver -k
    wait "$pid" 2>/dev/null || true
    traced=$(wine_trace_path "$win_dir")
    # Wine's own DLLs are builtin; every native one must be ours, from the package's folder.
    grep ':loaddll:.*: native$' "$log" >"$work/native.log" || true
    grep -viF "L\"$traced\\\\" "$work/native.log" >&2 && fail "$label: DLLs loaded from outside $win_dir"
    grep -iqF "L\"$traced\\\\platforms\\\\qwindows.dll\"" "$work/native.log" || {
        grep -v ':trace:' "$log" | grep -i 'qwindows\|platform' | tail -n 20 >&2
        fail "$label: the platform plugin was not loaded from $win_dir\\platforms"
    }
    # Qt may give the path a \\?\ prefix. Searched in a file, not through a pipe: a grep -q
    # that stops at its first match cuts off a long writer, which pipefail counts as no match.
    grep ':CreateFileW ' "$log" >"$work/opened.log" || true
    grep -iqF "$traced\\\\translations\\\\qtbase_ja.qm\"" "$work/opened.log" || {
        grep -i 'qtbase_ja\|qt_ja' "$log" | tail -n 20 >&2
        fail "$label: the Japanese catalogue was not opened from $win_dir\\translations"
    }
    echo "$label: window open, still running, $(wc -l <"$work/native.log") modules, the plugin" \
        "and the catalogue from $win_dir"
}
