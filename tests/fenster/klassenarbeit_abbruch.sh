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
# shellcheck source=klassenarbeit_gemeinsam.sh
source "$(dirname "$0")/klassenarbeit_gemeinsam.sh"
eine_datei_mit() { [ "$(ls "$(ordner)"/*.json 2>/dev/null | wc -l)" -eq 1 ] && grep -q "$1" "$(ordner)"/*.json; }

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
