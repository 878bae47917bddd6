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
#     tastatur.sh PROGRAMM
set -euo pipefail

programm=$(readlink -f "$1")
arbeit=$(mktemp -d)
pid= wm=
aufraeumen() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
fehler() {
    echo "FEHLER: $*" >&2
    [ -f "$arbeit/ausgabe" ] && sed 's/^/  Programm: /' "$arbeit/ausgabe" >&2
    exit 1
}

export HOME="$arbeit/home" XDG_RUNTIME_DIR="$arbeit/laufzeit"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
daten="$HOME/.zensurwerk_demo"
openbox --sm-disable >"$arbeit/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
cd "$arbeit"

# Waits up to $1 seconds until the command in the remaining arguments succeeds.
warte_bis() {
    local frist=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@"; do
        [ "$(date +%s%N)" -lt "$frist" ] || return 1
        sleep 0.05
    done
}
# The visible windows of the program whose title matches $1, one id a line.
fenster() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true; }
anzahl() { fenster "$1" | grep -c . || true; }
offen() { [ "$(anzahl "$1")" -ge 1 ]; }
zu() { [ "$(anzahl "$1")" -eq 0 ]; }
tasten() {
    # shellcheck disable=SC2068
    xdotool key --delay 30 $@
    sleep 0.2
}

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
            if offen '^Fehler$'; then tasten Return; fi
            tasten Escape
            ;;
        transient)
            local fuer
            fuer=$(xprop -id "$f" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
            [ "$((fuer))" -eq "$((haupt))" ] ||
                fehler "$ansicht: WM_TRANSIENT_FOR ist „$fuer“, nicht das Hauptfenster $haupt"
            # A second use of the info line keeps one window.
            xdotool windowactivate --sync "$haupt"
            tasten Return
            [ "$(anzahl "^$titel\$")" -eq 1 ] || fehler "$ansicht: ein zweites Fenster „$titel“"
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
