#!/usr/bin/env bash
# The gradebook as a teacher uses it, with the keyboard alone: the real
# program on an X server (run by tests/mit_x_server.sh) under a window
# manager (Openbox), driven through xdotool. Windows are switched with
# Alt+Tab and closed with Alt+F4, as the window manager offers them.
#
# The data folder holds a group "7b Mathe" of three pupils and two results
# in the points log (notenbuch_vorbereiten, the program's own writers). The
# gradebook is opened from the points view's menu and shows the group; a
# class sheet is opened the same way, linked to the group in its head (its
# rows become the group's pupils), points are typed for two of them, and the
# sheet is closed. The gradebook then holds a column for the sheet; from
# "Aus den Protokollen übernehmen…" only Ayşe's make-up result stays ticked
# and is taken. The Konferenzliste and Ayşe's Leistungsstand are printed
# through Qt's print dialog into PDF files; pdftotext shows the sheet's
# grades and the make-up result, and on the Leistungsstand no other pupil.
#
#     notenbuch_strasse.sh PROGRAMM MENUE_EINTRAEGE NOTENBUCH_VORBEREITEN
set -euo pipefail

programm=$(readlink -f "$1")
menue_eintraege=$(readlink -f "$2")
vorbereiten=$(readlink -f "$3")
# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"
# shellcheck source=druckdialog.sh
source "$(dirname "$0")/druckdialog.sh"

eigenes_zuhause
daten="$HOME/.zensurwerk_demo"
gruppe=$("$vorbereiten") || fehler "die Lerngruppe wurde nicht angelegt"
starte_fensterverwalter

# Alt+Tab until the window titled $1 is in front (the window manager walks
# its windows in the order they last had the focus).
wechsle_zu() {
    local _
    for _ in 1 2 3 4; do
        tasten alt+Tab
        warte_bis 3 vorn "$1" && return 0
    done
    fehler "Alt+Tab führt nicht zum Fenster „$1“"
}
im_notenbuch() { grep -q -F -- "$1" "$gruppe" 2>/dev/null; }
im_blatt() { grep -q -F -- "$1" "$daten"/klassenarbeiten/*.json 2>/dev/null; }

# The points view's menu, for aus_dem_menue.
eintraege=$(QT_QPA_PLATFORM=offscreen "$menue_eintraege" punkte 2>/dev/null)

# ---- The gradebook opened, showing the group ---------------------------------
starte_punkteansicht
aus_dem_menue '📒  Notenbuch'
# The first saved group opens with the window.
warte_vorn '^Notenbuch – .* · 7b · Mathe$' "Notenbuch"
echo "Notenbuch mit der Lerngruppe geöffnet"

# ---- A class sheet linked to the group -----------------------------------------
wechsle_zu '^Zensurwerk - Kreidelicht  '
# The focus went back to the menu button: Shift+Tab six times to the name field.
tasten shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
aus_dem_menue '📝  Klassenarbeit auswerten'
warte_vorn '^Klassenarbeit$' "Klassenarbeit auswerten"
# The title field has the focus; Tab leads to the subject, the class, the
# date and the maximum, then to the group choice: Down takes the first group
# after "keine", and the rows become its pupils.
schreibe "Bruchrechnung"
tasten Tab
schreibe "Mathe"
tasten Tab Tab Tab ctrl+a
schreibe "20"
tasten Tab Down
warte_bis 20 im_blatt '"lerngruppe": "' || fehler "die Lerngruppe wurde nicht gewählt"
# The rows taken, the focus is in the table: Ctrl+Home to its first cell,
# Right to the points. Berit and Thomas get points, Ayşe wrote no test.
tasten ctrl+Home Right
schreibe "19"
tasten Return Down
schreibe "9"
tasten Return
warte_bis 20 im_blatt '"wert": "9"' || fehler "die Punkte kamen nicht an"
tasten alt+F4
warte_bis 20 bash -c "! xdotool search --all --onlyvisible --pid $pid --name '^Klassenarbeit' >/dev/null 2>&1" ||
    fehler "die Klassenarbeit ist nicht zugegangen"
echo "Klassenarbeit verknüpft und getippt"

# ---- The linked column in the gradebook -----------------------------------------
# Back in the gradebook, it reads its sheets anew: the group gets a column
# for the sheet, saved in its file.
blatt_id=$(sed -n 's/^ *"id": "\([0-9a-f]*\)",*$/\1/p' "$daten"/klassenarbeiten/*.json | head -n 1)
[ -n "$blatt_id" ] || fehler "die Klassenarbeit hat keine Kennung: $(cat "$daten"/klassenarbeiten/*.json)"
wechsle_zu '^Notenbuch – '
warte_bis 20 im_notenbuch "\"klassenarbeit\": \"$blatt_id\"" ||
    fehler "das Notenbuch hat keine Spalte für die Klassenarbeit: $(cat "$gruppe")"
echo "Spalte der Klassenarbeit im Notenbuch"

# ---- The make-up result taken from the log ----------------------------------------
# The focus is on the group choice, where the window opened: four Tabs lead
# over "Neue Lerngruppe…", "Lerngruppe bearbeiten…" and "Zeugnis" into the
# table, Ctrl+Tab leaves it for "+ Note", Tab leads to "Aus den Protokollen
# übernehmen…". Both results are offered, ticked, in
# the log's order, Ayşe's current; Down to Thomas's, Space unticks it, and
# Return takes Ayşe's make-up result alone.
tasten Tab Tab Tab Tab ctrl+Tab Tab space
warte_vorn '^Aus den Protokollen übernehmen$' "Aus den Protokollen übernehmen…"
tasten Down space Return
warte_vorn '^Notenbuch – ' "nach dem Übernehmen"
# The taken grade keeps its record (stamp, name, value) as its source.
warte_bis 20 im_notenbuch '"wert": "15.0"' || fehler "das Nachschreiben wurde nicht übernommen: $(cat "$gruppe")"
im_notenbuch '"wert": "8.0"' && fehler "Thomas' Ergebnis wurde übernommen, obwohl abgewählt: $(cat "$gruppe")"
echo "Nachschreibearbeit aus dem Protokoll übernommen, das andere Ergebnis nicht"

# ---- The papers printed into PDF files ---------------------------------------------
# The focus is back on "Aus den Protokollen übernehmen…"; two Tabs lead to
# "Drucken…", the Konferenzliste's print dialog.
konferenz="$arbeit/Konferenzliste gedruckt.pdf"
tasten Tab Tab space
drucke_in_datei '^Konferenzliste drucken$' "$konferenz"
warte_vorn '^Notenbuch – ' "nach dem Drucken der Konferenzliste"

# The focus is back on "Drucken…": four Shift+Tabs lead back into the
# table, Down to Ayşe's row; Ctrl+Tab and four Tabs to "Papiere", whose
# menu's fifth entry prints the chosen pupil's Leistungsstand.
stand="$arbeit/Leistungsstand gedruckt.pdf"
tasten shift+Tab shift+Tab shift+Tab shift+Tab Down ctrl+Tab Tab Tab Tab Tab space
warte_bis 20 menue_offen 3 || fehler "das Menü „Papiere“ ist nicht aufgegangen"
tasten Down Down Down Down Down Return
drucke_in_datei '^Leistungsstand drucken$' "$stand"
warte_vorn '^Notenbuch – ' "nach dem Drucken des Leistungsstands"

# ---- What the papers say --------------------------------------------------------------
text() { pdftotext -layout "$1" - | tr -s ' ' | sed 's/^ //'; }
konferenz_text=$(text "$konferenz")
stand_text=$(text "$stand")
steht_da() { grep -q -F -- "$2" <<<"$1" || fehler "„$2“ fehlt in $3:
$1"; }
steht_nicht_da() { grep -q -F -- "$2" <<<"$1" && fehler "„$2“ steht in $3:
$1"; return 0; }
# The sheet's grades (19 and 9 of 20 points: 2+ and 5+) and the make-up
# result (3) count in the totals: Berit 2+ alone, Ayşe 3 alone, Thomas 5+.
steht_da "$konferenz_text" "Konferenzliste Halbjahr" "der Konferenzliste"
steht_da "$konferenz_text" "Berit Lang" "der Konferenzliste"
for zeile in "Berit Lang.*1,67" "Ayşe Yılmaz.*3,00" "Thomas Thomas.*4,67"; do
    grep -q -- "$zeile" <<<"$konferenz_text" || fehler "keine Zeile „$zeile“ in der Konferenzliste:
$konferenz_text"
done
echo "Konferenzliste gedruckt: die Noten der Klassenarbeit und das Nachschreiben zählen"
# Ayşe's page: her make-up result, the sheet's column, nobody else.
steht_da "$stand_text" "Leistungsstand" "dem Leistungsstand"
steht_da "$stand_text" "Ayşe Yılmaz" "dem Leistungsstand"
steht_da "$stand_text" "vorläufig" "dem Leistungsstand"
steht_nicht_da "$stand_text" "Berit" "dem Leistungsstand"
steht_nicht_da "$stand_text" "Thomas" "dem Leistungsstand"
echo "Leistungsstand gedruckt: nur Ayşe, mit ihrem Nachschreiben"
