#!/usr/bin/env bash
# A class entered as a teacher would, with the keyboard alone: the real
# program on an X server (run by tests/mit_x_server.sh) under a window
# manager (Openbox), driven through xdotool.
#
# The class sheet is opened from the points view's menu; a subject, the
# test's date and the maximum are typed; "Klassenliste laden…" takes an .xlsx
# list with two classes through Qt's file dialog (the path typed), and the
# second class is chosen; the points are pasted from the clipboard into the
# value column and entered ("Ergebnisse eintragen" reached by Tab, pressed
# with Space); one pupil's points are corrected and the class entered again,
# the question answered "Ja". The points log then holds each pupil of the
# chosen class once, and the corrected row once more, all with the test's
# date.
#
# Each step waits for the window it expects by its title and for it to have
# the focus before keys go to it, so a loaded machine only makes it slower.
#
#     klassenarbeit_strasse.sh PROGRAMM MENUE_EINTRAEGE LISTE.xlsx
set -euo pipefail

programm=$(readlink -f "$1")
menue_eintraege=$(readlink -f "$2")
liste_quelle=$(readlink -f "$3")
# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"

eigenes_zuhause
daten="$HOME/.zensurwerk_demo"
protokoll="$daten/noten_export_demo.csv"
liste="$arbeit/klassenliste.xlsx"
cp "$liste_quelle" "$liste"
starte_fensterverwalter

# The sheet saves itself as it is typed: the step is in when its file holds $1.
im_blatt() { grep -q -F -- "$1" "$daten"/klassenarbeiten/*.json 2>/dev/null; }
zeilen() { if [ -f "$protokoll" ]; then tail -n +2 "$protokoll" | grep -c . || true; else echo 0; fi; }

# The points view's menu, for runter_zu.
eintraege=$(QT_QPA_PLATFORM=offscreen "$menue_eintraege" punkte 2>/dev/null)

# ---- The sheet opened -------------------------------------------------------
starte_punkteansicht
aus_dem_menue '📝  Klassenarbeit auswerten'
warte_vorn '^Klassenarbeit$' "Klassenarbeit auswerten"

# ---- The head, then the class list --------------------------------------------
# The title field has the focus; Tab leads to the subject, the class, the
# date (its day part selected; each full part moves on to the next) and the
# maximum, then over the group choice, teacher, school and "Notenschlüssel…" to "Klassenliste laden…".
schreibe "Bruchrechnung"
tasten Tab
schreibe "Mathe"
tasten Tab Tab
schreibe "18122026"
tasten Tab ctrl+a
schreibe "20"
tasten Tab Tab Tab Tab Tab space
warte_vorn '^Klassenliste laden$' "Klassenliste laden…"
# Qt's own file dialog: the name field has the focus and takes a whole path.
schreibe "$liste"
tasten Return
warte_vorn '^Klasse wählen$' "die Liste mit zwei Klassen"
# The classes in the list's order, the first chosen: Down to the second.
tasten Down Return
warte_vorn '^Klassenarbeit – Mathe 7b$' "die Klasse 7b gewählt"

# ---- Points pasted, entered ---------------------------------------------------
# The focus is back on "Klassenliste laden…"; four Tabs lead into the table
# (its first cell current), Right to the points.
tasten Tab Tab Tab Tab Right
printf '14\n17,5\n9\n' | xclip -selection clipboard
warte_bis 5 bash -c "xclip -o -selection clipboard 2>/dev/null | grep -q '17,5'" ||
    fehler "die Zwischenablage nimmt die Punkte nicht"
tasten ctrl+v
warte_bis 20 im_blatt '"wert": "17,5"' || fehler "die Punkte wurden nicht eingefügt"
# Ctrl+Tab leaves the table for the average's form, then the limit, then
# "Ergebnisse eintragen". The first entering asks nothing.
tasten ctrl+Tab Tab Tab space
warte_vorn '^Eingetragen$' "das erste Eintragen"
tasten Return
warte_vorn '^Klassenarbeit – Mathe 7b$' "nach dem ersten Eintragen"
[ "$(zeilen)" -eq 3 ] || fehler "nach dem ersten Eintragen $(zeilen) statt 3 Zeilen: $(cat "$protokoll")"
echo "drei Ergebnisse eingetragen"

# ---- One row corrected, entered again ---------------------------------------
# Back into the table (Shift+Tab over the limit and the form), Ctrl+Home to
# the first cell, the second pupil's points typed over.
tasten shift+Tab shift+Tab shift+Tab ctrl+Home Down Right
schreibe "11"
tasten Return
warte_bis 20 im_blatt '"wert": "11"' || fehler "die Korrektur kam nicht an"
tasten ctrl+Tab Tab Tab space
# The question: nothing new, one row changed; "Ja" is one Shift+Tab before
# "Nein", where the focus starts.
warte_vorn '^Klassenarbeit$' "das zweite Eintragen"
[ "$(zeilen)" -eq 3 ] || fehler "vor der Antwort schon eingetragen"
tasten shift+Tab space
warte_vorn '^Eingetragen$' "das zweite Eintragen"
tasten Return
warte_vorn '^Klassenarbeit – Mathe 7b$' "nach dem zweiten Eintragen"

# ---- The log ---------------------------------------------------------------------
# Each pupil of 7b once with the pasted points, the corrected row once more,
# all on the test's date; nobody of 7a.
erwartet=$(
    cat <<'ERWARTET'
18.12.2026;Berit Lang;Mathe;14.0
18.12.2026;Ayşe Yılmaz;Mathe;17.5
18.12.2026;Thomas Thomas;Mathe;9.0
18.12.2026;Ayşe Yılmaz;Mathe;11.0
ERWARTET
)
# The stamp's time of day and the grade columns left out.
ist=$(tail -n +2 "$protokoll" | tr -d '\r' | awk -F ';' '{ split($1, d, " "); print d[1] ";" $2 ";" $3 ";" $4 }')
[ "$ist" = "$erwartet" ] || fehler "das Protokoll hält:
$ist
statt:
$erwartet"
echo "Protokoll: jede Schülerin und jeder Schüler einmal, die Korrektur einmal dazu"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
