#!/usr/bin/env bash
# The splash screen's fade on a real X server, without any input: every
# opacity step must reach the server at once. Run on an X server (tests/mit_x_server.sh).
# Starts the built program with a temporary HOME, follows the splash window's
# _NET_WM_WINDOW_OPACITY with `xprop -spy` (the server reports every change)
# and expects a rising then falling run of at least 15 distinct values,
# then the main window.
set -u
programm="$1"
# The version as the program has it, so a release needs no change here.
version=$(sed -n 's/^inline const QString VERSION = QStringLiteral("\(.*\)");$/\1/p' \
    "$(dirname "$0")/../../src/common/konstanten.h")
[ -n "$version" ] || { echo "VERSION nicht gefunden"; exit 1; }
titel="Zensurwerk - Kreidelicht  –  $version"

arbeit=$(mktemp -d)
prog_pid=""
spy_pid=""
aufraeumen() {
    [ -n "$spy_pid" ] && kill "$spy_pid" 2>/dev/null
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
scheitern() {
    echo "FEHLER: $*"
    [ -s "$arbeit/deckkraft.txt" ] && { echo "Aufgezeichnet:"; cat "$arbeit/deckkraft.txt"; }
    exit 1
}

mkdir "$arbeit/home"
HOME="$arbeit/home" QT_QPA_PLATFORM=xcb "$programm" >"$arbeit/ausgabe.txt" 2>&1 &
prog_pid=$!

# The splash is the program's only 340x260 window.
fenster=""
for _ in $(seq 1 250); do
    fenster=$(xwininfo -root -tree 2>/dev/null | awk '/ 340x260\+/ {print $1; exit}')
    [ -n "$fenster" ] && break
    kill -0 "$prog_pid" 2>/dev/null || scheitern "Programm beendet: $(cat "$arbeit/ausgabe.txt")"
    sleep 0.02
done
[ -n "$fenster" ] || scheitern "kein Splash-Fenster gefunden"

xprop -spy -id "$fenster" _NET_WM_WINDOW_OPACITY >"$arbeit/deckkraft.txt" 2>/dev/null &
spy_pid=$!

# Wait for the main window to be viewable (the fade takes about 3.1 s).
haupt=""
for _ in $(seq 1 300); do
    if xwininfo -name "$titel" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        haupt=ja
        break
    fi
    sleep 0.025
done
[ -n "$haupt" ] || scheitern "Hauptfenster nicht sichtbar"
sleep 0.1
kill "$spy_pid" 2>/dev/null
wait "$spy_pid" 2>/dev/null
spy_pid=""

# Values as fractions of 0xffffffff; consecutive repeats merged.
werte=$(awk -F' = ' '/_NET_WM_WINDOW_OPACITY\(CARDINAL\)/ {print $2}' "$arbeit/deckkraft.txt" | uniq)
anzahl=$(printf '%s\n' "$werte" | grep -c .)
verschieden=$(printf '%s\n' "$werte" | sort -u | grep -c .)
# Shape: strictly rising, then strictly falling (the turn is the maximum).
form=$(printf '%s\n' "$werte" | awk '
    NR == 1 { vorher = $1; phase = "auf"; auf = 0; ab = 0; next }
    {
        if (phase == "auf" && $1 > vorher) auf++
        else if ($1 < vorher) { phase = "ab"; ab++ }
        else { print "unordentlich"; exit }
        vorher = $1
    }
    END { if (phase != "") print auf, ab }')
echo "Stufen: $anzahl, verschiedene Werte: $verschieden, auf/ab: $form"
case "$form" in
unordentlich | "") scheitern "Deckkraft steigt nicht erst und faellt dann" ;;
esac
read -r auf ab <<<"$form"
[ "$auf" -ge 5 ] && [ "$ab" -ge 5 ] || scheitern "zu wenige Stufen auf ($auf) oder ab ($ab)"
[ "$verschieden" -ge 15 ] || scheitern "nur $verschieden verschiedene Deckkraftwerte"
echo "OK"
