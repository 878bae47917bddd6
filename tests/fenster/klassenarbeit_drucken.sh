#!/usr/bin/env bash
# A class with four tasks typed, one task's maximum changed and the slips
# printed, by keyboard alone on a real X server under a window manager (run
# by tests/mit_x_server.sh; keys from xdotool as a desktop sends them).
#
# The head is typed with a German date, four tasks are added with
# "+ Aufgabe", and three pupils' points are typed task by task. Moving right
# to the fourth task scrolls the table; the names must still stand where
# they stood, which the test sees in the window's pixels (fensterbild). The
# second task's maximum is changed from the table's context menu ("Aufgabe
# ändern…") and the rows are sorted by name from the same menu. "Drucken…" →
# "Einleger drucken…" prints the slips through Qt's print dialog into a PDF
# file, whose text is then read with pdftotext: one slip per pupil in the
# sorted order, with the name, the points per task (the changed maximum
# among them) and the class's average. Then the page is printed with the
# name list.
#
#     klassenarbeit_drucken.sh PROGRAMM FENSTERBILD
set -euo pipefail

programm=$(readlink -f "$1")
fensterbild=$(readlink -f "$2")
# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"
# shellcheck source=klassenarbeit_gemeinsam.sh
source "$(dirname "$0")/klassenarbeit_gemeinsam.sh"
# shellcheck source=druckdialog.sh
source "$(dirname "$0")/druckdialog.sh"

datei() { ls "$(ordner)"/*.json 2>/dev/null | head -1; }
im_blatt() { [ -n "$(datei)" ] && grep -q -F -- "$1" "$(datei)"; }
# A dialog of the program other than the window $2, titled $1, in front.
neu_vorn() {
    local aktiv
    aktiv=$(xdotool getactivewindow 2>/dev/null) || return 1
    [ "$aktiv" != "${2:-}" ] && vorn "$1"
}

starte_fensterverwalter
starte_und_oeffne

# ---- The head, four tasks --------------------------------------------------
# Title, subject and class; the date typed over as written. Seven tabs on
# (the maximum, the group, teacher and school, "Notenschlüssel…",
# "Klassenliste laden…") lies "+ Aufgabe".
xdotool type --delay 20 "Bruchrechnung"
xdotool key Tab
xdotool type --delay 20 "Mathe"
xdotool key Tab
xdotool type --delay 20 "7b"
xdotool key --delay 50 Tab ctrl+a
xdotool type --delay 30 "18.12.2026"
warte_bis 5 im_blatt '"datum": "2026-12-18"' || fehler "das Datum wurde nicht übernommen"
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab
for n in 1 2 3 4; do
    xdotool key space
    warte_bis 10 vorn '^Aufgabe hinzufügen$' || fehler "kein Dialog für Aufgabe $n"
    xdotool type --delay 30 "10"
    xdotool key Return
    warte_bis 10 im_blatt "\"name\": \"Aufgabe $n\"" || fehler "Aufgabe $n fehlt: $(cat "$(datei)")"
    warte_bis 10 vorn '^Klassenarbeit' || fehler "nach Aufgabe $n nicht zurück im Blatt"
done

# ---- Three pupils, task by task -----------------------------------------------
# From "+ Aufgabe" over "Neue Klassenarbeit" and "Frühere Klassenarbeiten…"
# into the table. Tab walks a row's inputs; Return commits the last one and
# goes one row down, Home to its name.
xdotool key --delay 50 Tab Tab Tab
zeile() {
    xdotool type --delay 20 "$1"
    shift
    for p in "$@"; do
        xdotool key Tab
        xdotool type --delay 20 "$p"
    done
    xdotool key --delay 50 Return Home
}
zeile "Maximiliane Charlotte von Hohenzollern" 7 8 6 9
zeile "Berit Brandtmeier" 5 3 10 4
zeile "Carla Czerwinski" 2 6 1 8
# The sheet's file holds the rows as typed.
getippt() { python3 -c '
import json, sys
b = json.load(open(sys.argv[1]))
zeilen = [(z["name"], z["aufgaben"]) for z in b["zeilen"] if z["name"]]
sys.exit(0 if zeilen == [
    ("Maximiliane Charlotte von Hohenzollern", ["7", "8", "6", "9"]),
    ("Berit Brandtmeier", ["5", "3", "10", "4"]),
    ("Carla Czerwinski", ["2", "6", "1", "8"])] else 1)' "$(datei)"; }
warte_bis 10 getippt || fehler "die Zeilen sind nicht wie getippt: $(cat "$(datei)")"

# ---- The names in view while the table scrolls --------------------------------
# The first row's first task, the table at its left edge: picture A. Right
# three times to the fourth task, which scrolls the table: picture B, in
# which most lines of the table have changed. The three names (lines of dark
# text where the names begin) must stand in B as in A, pixel for pixel.
bild() { "$fensterbild" "$blatt" "$1" || fehler "kein Bild des Fensters"; }
# Takes pictures until two in a row are alike: the window has been painted.
ruhiges_bild() {
    bild "$1"
    for _ in $(seq 40); do
        sleep 0.2
        bild "$1.neu"
        if cmp -s "$1" "$1.neu"; then return 0; fi
        mv "$1.neu" "$1"
    done
    fehler "das Fenster kommt nicht zur Ruhe"
}
namen_stehen() {
    python3 - "$1" "$2" <<'PRUEFUNG'
import sys

def lies(pfad):
    with open(pfad, "rb") as f:
        kopf, groesse, _, pixel = f.read().split(b"\n", 3)
    b, h = map(int, groesse.split())
    return b, h, pixel

b, h, a = lies(sys.argv[1])
b2, h2, n = lies(sys.argv[2])
if (b, h) != (b2, h2):
    sys.exit("das Fenster hat seine Größe geändert")
# Per line of pixels the leftmost one that changed.
links = {}
for y in range(h):
    za, zn = a[y * b * 3:(y + 1) * b * 3], n[y * b * 3:(y + 1) * b * 3]
    if za != zn:
        links[y] = next(x for x in range(b) if za[x * 3:x * 3 + 3] != zn[x * 3:x * 3 + 3])
if len(links) < 80:
    sys.exit(f"die Tabelle hat nicht nach rechts geblättert ({len(links)} Bildzeilen geändert)")
# The lines of the names: dark text where the names begin, past the row
# numbers. Each must be the same in both pictures up to there.
anfang = range(30, 120)
def dunkel(y):
    return any(sum(a[(y * b + x) * 3:(y * b + x) * 3 + 3]) < 300 for x in anfang)
oben, unten = min(links), max(links)  # the table, from its header to its scroll bar
namen = [y for y in range(oben, unten + 1) if dunkel(y)]
baender = sum(1 for i, y in enumerate(namen) if i == 0 or y - namen[i - 1] > 2)
if baender < 3:
    sys.exit(f"im ersten Bild stehen {baender} statt 3 Namen")
verschoben = [y for y in namen if links.get(y, b) < anfang.stop]
if verschoben:
    sys.exit(f"die Namen haben sich mit der Tabelle verschoben (Bildzeilen {verschoben[0]} bis "
             f"{verschoben[-1]}, ab x={min(links[y] for y in verschoben)})")
print(f"Namen stehen: {baender} Namen an ihrem Platz, {len(links)} Bildzeilen geändert")
PRUEFUNG
}
xdotool key --delay 50 ctrl+Home Right
ruhiges_bild "$arbeit/a.ppm"
xdotool key --delay 50 Right Right Right
ruhiges_bild "$arbeit/b.ppm"
namen_stehen "$arbeit/a.ppm" "$arbeit/b.ppm" || fehler "die Namen sind beim Blättern verschwunden"

# ---- The second task's maximum, by the context menu key -------------------------
# Back to the second task; the menu key opens the table's menu: "Zeilen
# löschen", "Aufgabe ändern…", "Aufgabe entfernen". Two questions follow
# under one title: the name (kept with Return), then the maximum.
xdotool key --delay 80 Left Left Menu
sleep 0.3
xdotool key --delay 80 Down Down Return
warte_bis 10 vorn '^Aufgabe ändern$' || fehler "„Aufgabe ändern…“ kam nicht"
erste=$(xdotool getactivewindow)
xdotool key Return
warte_bis 10 neu_vorn '^Aufgabe ändern$' "$erste" || fehler "keine Frage nach dem Maximum"
xdotool key ctrl+a
xdotool type --delay 30 "20"
xdotool key Return
geaendert() { python3 -c '
import json, sys
b = json.load(open(sys.argv[1]))
sys.exit(0 if b["aufgaben"][1] == {"name": "Aufgabe 2", "max": 20} else 1)' "$(datei)"; }
warte_bis 10 geaendert || fehler "das Maximum der Aufgabe 2 ist nicht 20: $(cat "$(datei)")"
warte_bis 10 vorn '^Klassenarbeit' || fehler "nach „Aufgabe ändern“ nicht zurück im Blatt"

# ---- Sorted by name, from the same menu ---------------------------------------------
# After a separator: "Nach Namen sortieren", "Nach Punkten sortieren".
xdotool key --delay 80 Menu
sleep 0.3
xdotool key --delay 80 Down Down Down Down Return
sortiert() { python3 -c '
import json, sys
b = json.load(open(sys.argv[1]))
namen = [z["name"] for z in b["zeilen"] if z["name"]]
sys.exit(0 if namen == ["Berit Brandtmeier", "Carla Czerwinski",
                        "Maximiliane Charlotte von Hohenzollern"] else 1)' "$(datei)"; }
warte_bis 10 sortiert || fehler "nicht nach Namen sortiert: $(cat "$(datei)")"

# ---- The slips printed into a file ----------------------------------------------
# Ctrl+Tab leaves the table for the average's form; six Tabs on (the limit,
# "Ergebnisse eintragen", "Als PDF öffnen", "mit Namensliste", "Einleger")
# lies "Drucken…", whose menu has "Klassenarbeit drucken…" and "Einleger
# drucken…".
xdotool key --delay 80 ctrl+Tab Tab Tab Tab Tab Tab Tab space
sleep 0.3
xdotool key --delay 80 Down Down Return
mkdir "$arbeit/druck"
pdf="$arbeit/druck/Einleger 7b.pdf"
drucke_in_datei '^Einleger drucken$' "$pdf"
text=$(pdftotext "$pdf" - | tr -s ' \n' '  ')
for teil in \
    "Maximiliane Charlotte von Hohenzollern" "Berit Brandtmeier" "Carla Czerwinski" \
    "Aufgabe 1: 7 von 10 Aufgabe 2: 8 von 20 Aufgabe 3: 6 von 10 Aufgabe 4: 9 von 10" \
    "Aufgabe 1: 5 von 10 Aufgabe 2: 3 von 20 Aufgabe 3: 10 von 10 Aufgabe 4: 4 von 10" \
    "Aufgabe 1: 2 von 10 Aufgabe 2: 6 von 20 Aufgabe 3: 1 von 10 Aufgabe 4: 8 von 10" \
    "Ergebnis: 30 von 50 Punkten (60,0 %)" "Klassendurchschnitt: 4,67"; do
    grep -q -F -- "$teil" <<<"$text" || fehler "„$teil“ fehlt auf den Einlegern:
$text"
done
slips=$(grep -o -F "Unterschrift einer/eines Erziehungsberechtigten" <<<"$text" | grep -c .)
[ "$slips" -eq 3 ] || fehler "$slips Einleger statt 3"
# The slips in the table's order, now by name.
reihe=$(grep -o -E "Berit Brandtmeier|Carla Czerwinski|Maximiliane Charlotte" <<<"$text" | tr '\n' ,)
[ "$reihe" = "Berit Brandtmeier,Carla Czerwinski,Maximiliane Charlotte," ] ||
    fehler "die Einleger in der Reihe $reihe"

# ---- The page with the name list printed ----------------------------------------------
# The focus is back on "Drucken…": two Shift+Tabs to "mit Namensliste",
# ticked with Space, two Tabs back; "Klassenarbeit drucken…" is the menu's
# first entry.
warte_bis 10 vorn '^Klassenarbeit' || fehler "nach dem Drucken nicht zurück im Blatt"
xdotool key --delay 80 shift+Tab shift+Tab space
warte_bis 10 im_blatt '"mit_namensliste": true' || fehler "„mit Namensliste“ ist nicht angekreuzt"
xdotool key --delay 80 Tab Tab space
sleep 0.3
xdotool key --delay 80 Down Return
seite="$arbeit/druck/Klassenarbeit 7b.pdf"
drucke_in_datei '^Klassenarbeit drucken$' "$seite"
text=$(pdftotext "$seite" - | tr -s ' \n' '  ')
for teil in "Bruchrechnung" "Klasse: 7b" "Datum: 18.12.2026" "Maximalpunkte: 50" \
    "Notenschlüssel" "Teilnahme 3 Schüler, 3 benotet" "Aufgabe 2: 5,67 von 20 Punkten" \
    "Namensliste – Bruchrechnung" \
    "Maximiliane Charlotte von Hohenzollern" "Berit Brandtmeier" "Carla Czerwinski"; do
    grep -q -F -- "$teil" <<<"$text" || fehler "„$teil“ fehlt auf der Seite:
$text"
done
blatt_da || fehler "die Klassenarbeit ist nach dem Drucken zu"
echo "vier Aufgaben getippt, Namen beim Blättern sichtbar, Maximum geändert, sortiert, Einleger und Seite gedruckt"
kill -9 "$pid"
