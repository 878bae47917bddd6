#!/usr/bin/env bash
# The program used with the keyboard alone, as a teacher would, on an X
# server (run by tests/mit_x_server.sh) under a window manager (Openbox):
#
# - in each key window ("Notenschlüssel", "Fehlergrenzen") Tab reaches
#   "Kopieren", "Als PDF öffnen" and "Schließen" (60 Tabs come back to the
#   start), Escape and Ctrl+W close it, a second use of the info line keeps
#   one window, and the window belongs to the main window (WM_TRANSIENT_FOR);
# - Escape answers the question before a delete negatively and changes
#   nothing;
# - completion: "mu" offers "Lena Müller" (a start, the umlaut folded) before
#   "Samuel Roth" (inside); Tab takes the only suggestion; after the log is
#   deleted none of its names is offered.
#
# Menu entries are chosen by their texts: MENUE_EINTRAEGE prints a view's
# menu, from which the Down presses are counted. Each step waits for the
# window it expects by its title (or for the file or clipboard it expects);
# fixed pauses remain only where nothing may appear (a watch) and where the
# completion lists are read again on a worker.
#
#     tastatur.sh PROGRAMM MENUE_EINTRAEGE
set -euo pipefail

programm=$(readlink -f "$1")
menue_eintraege=$(readlink -f "$2")
# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"

eigenes_zuhause
daten="$HOME/.zensurwerk_demo"
starte_fensterverwalter

# The visible windows of the program whose title matches $1, counted.
anzahl() { fenster "$1" | grep -c . || true; }
tasten_pause=30
# Fails when a window whose title matches $2 shows within $1 tenths of a
# second: for the steps after which nothing may appear.
bleibt_zu() {
    for _ in $(seq "$1"); do
        offen "$2" && return 1
        sleep 0.1
    done
    return 0
}

# The points view's menu, for runter_zu.
eintraege=$(QT_QPA_PLATFORM=offscreen "$menue_eintraege" punkte 2>/dev/null)
TABELLE_LOESCHEN='🗑️  Tabelle Endergebnis löschen'
GESAMT_LOESCHEN='🗑️  Gesamtübersicht löschen'

starte() {
    "$programm" >"$arbeit/ausgabe" 2>&1 &
    pid=$!
    warte_bis 20 offen '^Zensurwerk - Kreidelicht  ' || fehler "kein Hauptfenster"
    haupt=$(fenster '^Zensurwerk - Kreidelicht  ' | head -n 1)
    xdotool windowactivate --sync "$haupt"
}
beende() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

# ---- The key windows --------------------------------------------------------
# The focus starts on "Lernzielkontrolle (Punkte)", Tab leads on to "Diktat
# (Fehler)"; in a view the name field has the focus, and the seventh Tab
# reaches the info line.
pruefe_schluesselfenster() {
    local ansicht=$1 umschalten=$2 titel=$3 pdf=$4
    starte
    tasten $umschalten
    tasten Tab Tab Tab Tab Tab Tab Tab
    local fall tasten_dann erwartet
    # Keys in the freshly opened key window, and what must follow. The focus
    # starts on "Schließen"; the Tab chain is the table, "Kopieren", "Als PDF
    # öffnen", "Schließen".
    while IFS='|' read -r fall tasten_dann erwartet; do
        [ -n "$fall" ] || continue
        xdotool windowactivate --sync "$haupt"
        tasten Return
        warte_bis 5 offen "^$titel\$" || fehler "$ansicht, $fall: kein Fenster „$titel“"
        local f
        f=$(fenster "^$titel\$" | head -n 1)
        [ "$(anzahl "^$titel\$")" -eq 1 ] || fehler "$ansicht, $fall: mehr als ein Fenster „$titel“"
        rm -f "$daten/$pdf"
        printf '' | xclip -selection clipboard
        # shellcheck disable=SC2086
        tasten $tasten_dann
        case $erwartet in
        zu) warte_bis 3 zu "^$titel\$" || fehler "$ansicht, $fall: das Fenster blieb offen" ;;
        kopiert)
            warte_bis 3 bash -c "xclip -o -selection clipboard 2>/dev/null | grep -q 'Punkte von\|Fehler bis'" ||
                fehler "$ansicht, $fall: nichts kopiert"
            offen "^$titel\$" || fehler "$ansicht, $fall: das Fenster ging zu"
            tasten Escape
            ;;
        pdf)
            warte_bis 5 test -s "$daten/$pdf" || fehler "$ansicht, $fall: kein PDF geschrieben"
            # Without a PDF viewer a box says where the file is.
            if warte_bis 2 offen '^Fehler$'; then
                tasten Return
                warte_bis 3 zu '^Fehler$' || fehler "$ansicht, $fall: der Hinweis blieb offen"
            fi
            tasten Escape
            ;;
        transient)
            local fuer
            fuer=$(xprop -id "$f" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
            [ "$((fuer))" -eq "$((haupt))" ] ||
                fehler "$ansicht: WM_TRANSIENT_FOR ist „$fuer“, nicht das Hauptfenster $haupt"
            # A second use of the info line keeps one window: the window
            # titled so comes to the front (the key was handled), and no
            # second one shows meanwhile.
            xdotool windowactivate --sync "$haupt"
            tasten Return
            warte_bis 3 vorn "^$titel\$" || fehler "$ansicht: das Fenster „$titel“ kam nicht nach vorn"
            for _ in $(seq 5); do
                [ "$(anzahl "^$titel\$")" -eq 1 ] || fehler "$ansicht: ein zweites Fenster „$titel“"
                sleep 0.1
            done
            tasten Escape
            ;;
        esac
        warte_bis 3 zu "^$titel\$" || fehler "$ansicht, $fall: das Fenster ging nicht zu"
        echo "$ansicht, $fall: gut"
    done <<TABELLE
Escape|Escape|zu
Strg+W|ctrl+w|zu
Leertaste auf Schließen|space|zu
60 Tabs führen zurück|$(printf 'Tab %.0s' $(seq 60)) space|zu
Shift+Tab zu Als PDF öffnen|shift+Tab space|pdf
zwei Tabs zu Kopieren|Tab Tab space|kopiert
drei Tabs zu Als PDF öffnen|Tab Tab Tab space|pdf
gehört zum Hauptfenster|Tab|transient
TABELLE
    beende
}

pruefe_schluesselfenster Punkte space Notenschlüssel notenschluessel.pdf
pruefe_schluesselfenster Diktat "Tab space" Fehlergrenzen diktatgrenzen.pdf

# ---- Questions before a delete ---------------------------------------------
# The menu button is the sixth Tab from the name field; Space opens the menu,
# Down moves to the entry. The focus starts on the question's negative
# button; Escape answers it too.
protokoll="$daten/noten_export_demo.csv"
lege_daten_an() {
    mkdir -p "$daten"
    printf 'Datum;Name;Fach;Punkte;Note;Beschreibung\r\n%s\r\n%s\r\n' \
        '05.03.2025 08:00;Lena Müller;Mathe;42.0;2-;gut (2-)' \
        '06.03.2025 08:00;Samuel Roth;Mathe;42.0;2-;gut (2-)' >"$protokoll"
    printf 'Datum;Name\r\nalt;alt\r\n' >"$daten/gesamt_export_demo.csv"
    printf '%%PDF-1.4 alt' >"$daten/gesamt_export_demo.pdf"
}
lege_daten_an
(cd "$daten" && sha256sum ./* >"$arbeit/vorher")
starte
tasten space
tasten Tab Tab Tab Tab Tab Tab
while IFS='|' read -r fall eintrag titel antwort; do
    [ -n "$fall" ] || continue
    # shellcheck disable=SC2046
    tasten space $(runter_zu "$eintrag") Return
    warte_bis 5 offen "^$titel\$" || fehler "$fall: keine Frage „$titel“"
    tasten $antwort
    warte_bis 3 zu "^$titel\$" || fehler "$fall: die Frage blieb offen"
    bleibt_zu 5 '^(Fehler|Gelöscht|In den Papierkorb verschoben)' || fehler "$fall: eine Meldung erschien"
    (cd "$daten" && sha256sum -c --quiet "$arbeit/vorher") || fehler "$fall: Dateien haben sich geändert"
    echo "Frage, $fall: gut"
done <<TABELLE
Escape beim Ergebnis|$TABELLE_LOESCHEN|Tabelle Endergebnis löschen|Escape
Leertaste beim Ergebnis|$TABELLE_LOESCHEN|Tabelle Endergebnis löschen|space
Escape bei der Gesamtübersicht|$GESAMT_LOESCHEN|Gesamtübersicht löschen|Escape
TABELLE
beende

# ---- Completion -------------------------------------------------------------
# The name field has the focus in a fresh view; the points field is three
# Tabs on. "Lena Müller" is offered for "mu" before the more recent "Samuel
# Roth" (inside the name).
letzter_name() { tail -n 1 "$protokoll" | cut -d ';' -f 2; }
# The completion popup is a window of the program's class titled with its
# name (it carries no process id).
popup_da() {
    local w
    for w in $(xdotool search --onlyvisible --class '^zensurwerk$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Zensurwerk ] && return 0
    done
    return 1
}
starte
tasten space
# The logs are read on a worker after the view is shown: until its lists
# are in, "mu" offers nothing, so it is typed again until the popup shows.
for versuch in $(seq 20); do
    xdotool type --delay 40 mu
    warte_bis 1 popup_da && break
    [ "$versuch" -lt 20 ] || fehler "„mu“ bietet nichts an"
    tasten ctrl+a BackSpace
done
tasten Down Return Tab Tab Tab
xdotool type --delay 40 40
tasten Return
warte_bis 5 test "$(letzter_name)" = "Lena Müller" ||
    fehler "„mu“, Pfeil runter, Return: „$(letzter_name)“ statt „Lena Müller“"
echo "Vervollständigung, mu zuerst Lena Müller: gut"
# Tab takes the only suggestion and moves on to the subject.
tasten shift+Tab shift+Tab shift+Tab ctrl+a BackSpace
xdotool type --delay 40 'lena m'
tasten Tab Tab Tab ctrl+a
xdotool type --delay 40 41
tasten Return
warte_bis 5 test "$(tail -n 1 "$protokoll" | cut -d ';' -f 2,4)" = "Lena Müller;41.0" ||
    fehler "„lena m“ und Tab: $(tail -n 1 "$protokoll")"
echo "Vervollständigung, Tab nimmt den einzigen Vorschlag: gut"
# The points log deleted ("Ja" is one Shift+Tab before "Nein"): none of its
# names is offered any more, and Tab leaves "lena m" as typed.
tasten Tab Tab Tab space
# shellcheck disable=SC2046
tasten $(runter_zu "$TABELLE_LOESCHEN") Return
warte_bis 5 offen '^Tabelle Endergebnis löschen$' || fehler "keine Frage vor dem Löschen"
tasten shift+Tab space
warte_bis 5 offen '^(Gelöscht|In den Papierkorb verschoben)$' || fehler "keine Meldung nach dem Löschen"
tasten Return
warte_bis 3 test ! -e "$protokoll" || fehler "das Protokoll ist noch da"
warte_bis 3 zu '^(Gelöscht|In den Papierkorb verschoben)$' || fehler "die Meldung blieb offen"
sleep 0.5 # the completion lists are read again on a worker
tasten shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a BackSpace
xdotool type --delay 40 'lena m'
tasten Tab Tab Tab ctrl+a
xdotool type --delay 40 42
tasten Return
warte_bis 5 test -e "$protokoll" || fehler "keine neue Note protokolliert"
[ "$(letzter_name)" = "lena m" ] || fehler "nach dem Löschen: „$(letzter_name)“ statt „lena m“"
echo "Vervollständigung nach dem Löschen: gut"
beende
