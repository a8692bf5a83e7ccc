# Sourced by the scripts that drive a program on screen: a private X server of their own.

# start_private_display WORK [WIDTHxHEIGHT]: starts Xvfb (1280x1024 unless told) on a display number
# it picks itself (written to WORK/display), sets xvfb_pid and exports DISPLAY. Fails when the
# server does not come up.
start_private_display()
{
    local work=$1 size=${2:-1280x1024}
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || {
        echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    }
    export DISPLAY=":$(head -n1 "$work/display")"
}
