#!/usr/bin/env bash
# Typing into the class sheet by keyboard alone on a real X server (run by
# tests/mit_x_server.sh, keys from xdotool as a desktop sends them): a German
# date typed as written, two rows typed, the current row deleted from the
# context menu key, restored with Ctrl+Z and deleted again with Ctrl+Y;
# Escape twice in the table leaves the sheet open.
#
#     klassenarbeit_tippen.sh PROGRAMM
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
datei() { ls "$(ordner)"/*.json 2>/dev/null | head -1; }
im_blatt() { [ -n "$(datei)" ] && grep -q "$1" "$(datei)"; }
nicht_im_blatt() { [ -n "$(datei)" ] && ! grep -q "$1" "$(datei)"; }

# Title, then three tabs to the date: typed over, with the short year.
xdotool type --delay 20 "Tippprobe"
xdotool key --delay 50 Tab Tab Tab ctrl+a
xdotool type --delay 30 "18.12.26"
warte_bis 5 im_blatt '"datum": "2026-12-18"' ||
    fehler "das Datum wurde nicht übernommen: $(cat "$(datei)" 2>&1)"
# Ten tabs on into the table (the maximum, the group, teacher and school,
# the buttons): two rows, name and points.
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Anton"
xdotool key Tab
xdotool type --delay 20 "42"
xdotool key Return
xdotool key --delay 50 Left
xdotool type --delay 20 "Berit"
xdotool key Tab
xdotool type --delay 20 "17"
xdotool key Return
warte_bis 5 im_blatt '"name": "Berit"' || fehler "Berit fehlt: $(cat "$(datei)")"
# Up to Berit's row; the context menu key, "Zeilen löschen".
xdotool key --delay 80 Up Menu
sleep 0.3
xdotool key --delay 80 Down Return
warte_bis 5 nicht_im_blatt '"name": "Berit"' || fehler "die Zeile blieb: $(cat "$(datei)")"
xdotool key ctrl+z
warte_bis 5 im_blatt '"name": "Berit"' || fehler "Strg+Z hat die Zeile nicht zurückgeholt"
xdotool key ctrl+y
warte_bis 5 nicht_im_blatt '"name": "Berit"' || fehler "Strg+Y hat das Löschen nicht wiederholt"
grep -q '"name": "Anton"' "$(datei)" || fehler "Anton fehlt: $(cat "$(datei)")"
# Escape twice in the table: the sheet stays.
xdotool key --delay 200 Escape Escape
sleep 0.5
blatt_da || fehler "Escape hat die Klassenarbeit geschlossen"
echo "Datum getippt, Zeile gelöscht, zurückgeholt, wieder gelöscht; Escape schließt nicht"
kill -9 "$pid"
