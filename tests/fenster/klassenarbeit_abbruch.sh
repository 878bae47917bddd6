#!/usr/bin/env bash
# The class sheet survives a kill: the real program on an X server (run by
# tests/mit_x_server.sh), driven by keyboard alone through xdotool. The sheet
# is opened from the points view's menu, a title, a name and points are
# typed, the program is killed with SIGKILL a little over a second later,
# started again, and the sheet opens as it was (typing into it changes the
# same file, and no second sheet appears).
#
#     klassenarbeit_abbruch.sh PROGRAMM
set -euo pipefail

programm=$1
# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"

blatt_da() { blatt=$(sichtbares_fenster '^Klassenarbeit') && [ -n "$blatt" ]; }
ordner() { echo "$HOME/.zensurwerk_demo/klassenarbeiten"; }
eine_datei_mit() { [ "$(ls "$(ordner)"/*.json 2>/dev/null | wc -l)" -eq 1 ] && grep -q "$1" "$(ordner)"/*.json; }

eigenes_zuhause

hoehe() { xwininfo -id "$haupt" | sed -n 's/^ *Height: //p'; }
ansicht_da() { [ "$(hoehe)" != "$start_hoehe" ]; }
menue_offen() { [ "$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | grep -c .)" -ge 2 ]; }

# Starts the program and opens the class sheet with the keyboard, waiting for
# each step to show instead of for a fixed time: the focus starts on the
# points mode button and Space presses it; the view is there when the window
# has taken its size. From the name field six tabs lead to the menu button
# "📋 Übersicht", Space opens its menu (one more window of the program), and
# the first entry is "📝  Klassenarbeit auswerten".
starte_und_oeffne() {
    "$programm" >>"$arbeit/ausgabe" 2>&1 &
    pid=$!
    warte_bis 30 hauptfenster_da || fehler "kein Hauptfenster erschienen"
    xdotool windowfocus --sync "$haupt"
    start_hoehe=$(hoehe)
    xdotool key --window "$haupt" space
    warte_bis 10 ansicht_da || fehler "die Punkteansicht ist nicht erschienen"
    xdotool key --window "$haupt" --delay 50 Tab Tab Tab Tab Tab Tab space
    warte_bis 10 menue_offen || fehler "das Menü „📋 Übersicht“ ist nicht aufgegangen"
    xdotool key --delay 100 Down Return
    warte_bis 10 blatt_da || fehler "das Fenster „Klassenarbeit“ ist nicht erschienen"
    xdotool windowfocus --sync "$blatt"
    sleep 0.3
}

starte_und_oeffne
# The title field has the focus; thirteen tabs lead over the head (its group
# choice, teacher and school last) and the buttons into the table: a name,
# Tab, points, Return.
xdotool type --delay 20 "Abbruchprobe"
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Anton"
xdotool key Tab
xdotool type --delay 20 "42"
xdotool key Return
warte_bis 5 eine_datei_mit '"wert": "42"' ||
    fehler "die Klassenarbeit wurde nicht gespeichert: $(ls "$(ordner)" 2>&1; cat "$(ordner)"/*.json 2>&1)"
sleep 0.2
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
datei=$(ls "$(ordner)"/*.json)
grep -q '"titel": "Abbruchprobe"' "$datei" || fehler "Titel fehlt: $(cat "$datei")"
grep -q '"name": "Anton"' "$datei" || fehler "Name fehlt: $(cat "$datei")"
echo "nach SIGKILL gespeichert: $datei"

starte_und_oeffne
xdotool key End
xdotool type --delay 20 "X"
warte_bis 5 eine_datei_mit '"titel": "AbbruchprobeX"' ||
    fehler "nach dem Neustart nicht dieselbe Klassenarbeit: $(ls "$(ordner)")"
grep -q '"wert": "42"' "$datei" || fehler "Punkte verloren: $(cat "$datei")"
echo "nach dem Neustart dieselbe Klassenarbeit weitergeführt"
kill -9 "$pid"
