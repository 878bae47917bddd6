#!/usr/bin/env bash
# Starts the real program on an X server (run by tests/mit_x_server.sh) and uses
# it like a teacher: the splash appears and goes, the main window appears, a
# points grading through the window is written to the result log, and closing
# the main window ends the program with status 0.
#
#     rauchtest.sh PROGRAMM FENSTER_SCHLIESSEN
set -euo pipefail

programm=$1
schliessen=$2

# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"

splash_sichtbar() { splash=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$splash" ]; }
splash_weg() { ! xwininfo -id "$splash" 2>/dev/null | grep -q "Map State: IsViewable"; }

eigenes_zuhause
"$programm" >"$arbeit/ausgabe" 2>&1 &
pid=$!

warte_bis 20 splash_sichtbar || fehler "kein Startbild erschienen"
geometrie=$(xwininfo -id "$splash")
grep -q "Width: 340" <<<"$geometrie" && grep -q "Height: 260" <<<"$geometrie" ||
    fehler "das Startbild ist nicht 340×260 groß: $geometrie"
if hauptfenster_da; then fehler "das Hauptfenster erschien vor dem Ende des Startbilds"; fi
warte_bis 20 hauptfenster_da || fehler "kein Hauptfenster erschienen"
warte_bis 5 splash_weg || fehler "das Startbild ist nicht verschwunden"
echo "Startbild $splash erschienen und verschwunden, Hauptfenster $haupt"

# Points grading with the keyboard, as a teacher without a mouse would: the
# focus starts on the first mode button, "Lernzielkontrolle (Punkte)", and
# Space presses it. The view is there when the window has taken its size;
# then the name field has the focus, and three tabs lead over subject and
# maximum points to the points field: 42 and Return.
start_hoehe=$(hoehe)
xdotool windowfocus --sync "$haupt"
xdotool key --window "$haupt" space
warte_bis 10 ansicht_da || fehler "die Punkteansicht ist nicht erschienen"
xdotool key --window "$haupt" Tab Tab Tab
xdotool type --window "$haupt" --delay 20 42
xdotool key --window "$haupt" Return

protokoll="$HOME/.zensurwerk_demo/noten_export_demo.csv"
protokoll_hat_note() { [ -f "$protokoll" ] && grep -qF ';-;-;42.0;2-;gut (2-)' "$protokoll"; }
warte_bis 10 protokoll_hat_note || fehler "keine Note im Ergebnisprotokoll: $(cat "$protokoll" 2>/dev/null)"
echo "Ergebnisprotokoll: $(tail -n 1 "$protokoll")"

schliesse_und_pruefe_ende "$schliessen"
echo "Programm mit Status 0 beendet"
