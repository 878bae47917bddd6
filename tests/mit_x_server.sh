#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024, 24 bit, or the
# screen that ZW_BILDSCHIRM names, such as 1024x768x24) and returns the
# command's exit status.
#
#     mit_x_server.sh COMMAND [ARGUMENT ...]
#
# The server picks a free display number itself and reports it once it
# accepts connections (-displayfd), so tests that run at the same time never
# race for a number, and a socket left behind by an earlier server is never
# mistaken for a free display. Access needs the cookie in an authority file
# of this run, as with xvfb-run.
#
# -noreset: by default the server resets when its last client disconnects,
# and a client that connects during the reset is refused ("could not connect
# to display"). A test that kills the program and starts it again, or runs
# one xdotool after another, would then race the reset.
#
# -r: no auto-repeat. xdotool presses and releases a key as two requests; on
# a loaded machine it can stall between them for longer than the repeat
# delay, and the server would then add presses of its own (a Tab too many
# sends the focus past its target).
set -euo pipefail

arbeit=$(mktemp -d)
xvfb=
aufraeumen() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

export XAUTHORITY="$arbeit/Xauthority"
cookie=$(mcookie)
# The server takes every cookie of the file, whatever display it names; the
# clients' entry for the display follows once its number is known.
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add ":0" . "$cookie"

Xvfb -displayfd 3 -noreset -r -screen 0 "${ZW_BILDSCHIRM:-1280x1024x24}" -nolisten tcp -auth "$XAUTHORITY" \
    3>"$arbeit/anzeige" 2>"$arbeit/xvfb.log" &
xvfb=$!
for _ in $(seq 400); do
    [ -s "$arbeit/anzeige" ] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb startete nicht:" >&2
        cat "$arbeit/xvfb.log" >&2
        exit 1
    fi
    sleep 0.025
done
nummer=$(head -n 1 "$arbeit/anzeige")
if [ -z "$nummer" ]; then
    echo "Xvfb nannte keine Anzeige" >&2
    exit 1
fi
export DISPLAY=":$nummer"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

set +e
"$@"
status=$?
set -e
exit "$status"
