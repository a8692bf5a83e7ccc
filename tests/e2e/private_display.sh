# Sourced by the scripts that drive a program on screen: a private X server of their own.

# start_private_display WORK [WIDTHxHEIGHT]: starts Xvfb (1280x1024 unless told) on a display number
# it picks itself (written to WORK/display), sets xvfb_pid and exports DISPLAY. Fails when the
# server does not come up.
#
# -noreset: by default the server resets whenever its last client leaves, and the reset drops every
# client still in its handshake, which then cannot open the display. A script's poll (xprop,
# xdotool) comes and goes while openbox or the program connects: on two loaded cores, 68 of 900
# clients opening a display where another came and went were reset in their handshake; none with
# -noreset.
start_private_display()
{
    local work=$1 size=${2:-1280x1024}
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || {
        echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    }
    export DISPLAY=":$(head -n1 "$work/display")"
}

# start_accessibility_bus WORK: a D-Bus session and the AT-SPI 2 bus that screen readers read, with
# everything the buses write in WORK; the system's Python, which has pyatspi, comes first. Started
# here rather than by D-Bus activation, so that the bus is a process of the caller's own: sets
# bus_launcher_pid, whose end ends the bus and its registry. Fails when the bus does not come up.
start_accessibility_bus()
{
    local work=$1
    export PATH=/usr/bin:$PATH HOME=$work XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    eval "$(dbus-launch --sh-syntax)"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
    bus_launcher_pid=$!
    local deadline=$((SECONDS + 30))
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
    do
        [ "$SECONDS" -lt "$deadline" ] || {
            echo "the accessibility bus did not start: $(cat "$work/bus.log")" >&2
            return 1
        }
        sleep 0.2
    done
}
