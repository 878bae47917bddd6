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

arbeit=$(mktemp -d)
pid=
aufraeumen() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

fehler() {
    echo "FEHLER: $*" >&2
    [ -f "$arbeit/ausgabe" ] && sed 's/^/  Programm: /' "$arbeit/ausgabe" >&2
    exit 1
}

# Waits up to $1 seconds until the command in the remaining arguments succeeds.
warte_bis() {
    local frist=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@"; do
        [ "$(date +%s%N)" -lt "$frist" ] || return 1
        kill -0 "$pid" 2>/dev/null || fehler "das Programm hat sich vorzeitig beendet"
        sleep 0.05
    done
}

# The id of the first visible window of the program whose name matches $1.
sichtbares_fenster() {
    xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1
}
splash_sichtbar() { splash=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$splash" ]; }
splash_weg() { ! xwininfo -id "$splash" 2>/dev/null | grep -q "Map State: IsViewable"; }
hauptfenster_da() { haupt=$(sichtbares_fenster '^Zensurwerk - Kreidelicht  ') && [ -n "$haupt" ]; }

export HOME="$arbeit/home" XDG_RUNTIME_DIR="$arbeit/laufzeit"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
cd "$arbeit"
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
hoehe() { xwininfo -id "$haupt" | sed -n 's/^ *Height: //p'; }
start_hoehe=$(hoehe)
ansicht_da() { [ "$(hoehe)" != "$start_hoehe" ]; }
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

"$schliessen" "$haupt" || fehler "Schließen des Hauptfensters nicht gesendet"
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null && sleep 0.05 || break; done
kill -0 "$pid" 2>/dev/null && fehler "das Programm läuft nach dem Schließen weiter"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fehler "Exit-Status $status statt 0"
echo "Programm mit Status 0 beendet"
