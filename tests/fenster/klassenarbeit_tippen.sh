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
# shellcheck source=klassenarbeit_gemeinsam.sh
source "$(dirname "$0")/klassenarbeit_gemeinsam.sh"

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
