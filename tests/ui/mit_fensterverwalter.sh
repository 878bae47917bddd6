#!/usr/bin/env bash
# Runs a command under a window manager (Openbox) on the X server of
# $DISPLAY and returns the command's exit status. ZW_RAND_RECHTS and
# ZW_RAND_UNTEN (pixels, 0 if unset) keep a strip at the screen's right and
# bottom edge free, as a desktop's panels do: the work area that windows are
# placed in (and that Qt reports as a screen's available geometry) ends
# there.
#
#     mit_fensterverwalter.sh COMMAND [ARGUMENT ...]
#
# Openbox names itself on the root window a moment before it lists what it
# supports; the command starts once _NET_ACTIVE_WINDOW is in that list and
# the work area is the one asked for.
set -euo pipefail

arbeit=$(mktemp -d)
wm=
trap 'if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi; rm -rf "$arbeit"' EXIT
rechts=${ZW_RAND_RECHTS:-0}
unten=${ZW_RAND_UNTEN:-0}
cat >"$arbeit/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$unten</bottom><left>0</left><right>$rechts</right></margins>
</openbox_config>
XML
read -r breite hoehe < <(xdpyinfo | awk '/dimensions:/{split($2, m, "x"); print m[1], m[2]}')
flaeche="0, 0, $((breite - rechts)), $((hoehe - unten))"

openbox --sm-disable --config-file "$arbeit/rc.xml" >"$arbeit/openbox.log" 2>&1 &
wm=$!
bereit=
for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTED 2>/dev/null | grep -qw '_NET_ACTIVE_WINDOW' &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $flaeche\(,\|\$\)"; then
        bereit=1
        break
    fi
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$bereit" ]; then
    echo "Openbox nicht bereit (Arbeitsfläche: $(xprop -root _NET_WORKAREA 2>&1)):" >&2
    cat "$arbeit/openbox.log" >&2
    exit 1
fi

set +e
"$@"
status=$?
set -e
exit "$status"
