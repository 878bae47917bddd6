#!/usr/bin/env bash
# The main window on screens of several sizes under a window manager
# (Openbox), used from the keyboard as a teacher would: on each screen both
# views lie wholly on the screen, and where the screen is wide enough the
# window has exactly the size it has on a very wide one (the designed
# layout, the info line on one line).
#
#     bildschirm.sh MIT_X_SERVER PROGRAMM
#
# Each screen gets an X server of its own (MIT_X_SERVER with ZW_BILDSCHIRM);
# inside it, `bildschirm.sh --innen PROGRAMM` starts the program once per
# view and prints one line for it:
#     MODUS BREITE HOEHE LINKS OBEN RECHTS UNTEN SCHIRM_BREITE SCHIRM_HOEHE
# (the window's own size, its frame's edges on the screen, the screen).
set -euo pipefail

if [ "${1:-}" = "--innen" ]; then
    programm=$(readlink -f "$2")
    # shellcheck source=gemeinsam.sh
    source "$(dirname "$0")/gemeinsam.sh"
    eigenes_zuhause
    starte_fensterverwalter
    read -r schirm_b schirm_h < <(xdotool getdisplaygeometry)
    # The focus starts on "Lernzielkontrolle (Punkte)"; Tab leads on to
    # "Diktat (Fehler)".
    for fall in "punkte:space" "diktat:Tab space"; do
        modus=${fall%%:*}
        "$programm" >"$arbeit/ausgabe" 2>&1 &
        pid=$!
        haupt=
        for _ in $(seq 400); do
            haupt=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Zensurwerk - Kreidelicht  ' 2>/dev/null | head -n 1) || true
            [ -n "$haupt" ] && break
            sleep 0.05
        done
        [ -n "$haupt" ] || { echo "kein Hauptfenster" >&2; cat "$arbeit/ausgabe" >&2; exit 1; }
        xdotool windowactivate --sync "$haupt"
        # shellcheck disable=SC2086
        xdotool key --window "$haupt" ${fall#*:}
        # Measured once the window has kept its place and size for a moment.
        alt= neu=
        for _ in $(seq 50); do
            sleep 0.1
            neu=$(xwininfo -id "$haupt" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                  /Width:/{b=$NF} /Height:/{h=$NF} END{print x, y, b, h}')
            [ "$neu" = "$alt" ] && break
            alt=$neu
        done
        read -r x y b h <<<"$neu"
        read -r fl fr fo fu < <(xprop -id "$haupt" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        echo "$modus $b $h $((x - fl)) $((y - fo)) $((x + b + fr)) $((y + h + fu)) $schirm_b $schirm_h"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        pid=
    done
    exit 0
fi

mit_x=$1
programm=$2
fehler() {
    echo "FEHLER: $*" >&2
    exit 1
}

# Screen, and whether the designed layout must stay on it exactly.
declare -A messung
for schirm in 1024x768 1280x1024 1920x1080; do
    ausgabe=$(ZW_BILDSCHIRM=${schirm}x24 "$mit_x" "$0" --innen "$programm") ||
        fehler "auf $schirm: $ausgabe"
    echo "$schirm:"
    echo "$ausgabe" | sed 's/^/  /'
    while read -r modus b h links oben rechts unten sb sh; do
        [ "$links" -ge 0 ] && [ "$oben" -ge 0 ] && [ "$rechts" -le "$sb" ] && [ "$unten" -le "$sh" ] ||
            fehler "auf $schirm liegt die Ansicht $modus nicht ganz auf dem Bildschirm"
        messung[$schirm:$modus]="$b $h"
    done <<<"$ausgabe"
done
# Where the designed window fits, it keeps its size exactly.
for modus in punkte diktat; do
    [ "${messung[1280x1024:$modus]}" = "${messung[1920x1080:$modus]}" ] ||
        fehler "die Ansicht $modus ist auf 1280x1024 nicht wie entworfen: ${messung[1280x1024:$modus]} statt ${messung[1920x1080:$modus]}"
done
# On the small screen the dictation view's info line wraps: the window is
# narrower than designed.
read -r b_klein _ <<<"${messung[1024x768:diktat]}"
read -r b_gross _ <<<"${messung[1920x1080:diktat]}"
[ "$b_klein" -lt "$b_gross" ] || fehler "auf 1024x768 ist die Diktat-Ansicht nicht schmaler"
echo "Auf jedem Bildschirm ganz sichtbar; ab 1280 Pixeln wie entworfen"
