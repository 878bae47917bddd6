#!/usr/bin/env bash
# The main window appears once, at its final size: started on a real X server
# (run by tests/mit_x_server.sh), the program's main window must be mapped with
# the size it keeps, not mapped at a default size and resized afterwards.
#
#     erste_groesse.sh PROGRAMM ERSTE_ABBILDUNG
set -uo pipefail

programm=$1
beobachter=$2

arbeit=$(mktemp -d)
pid=
beob_pid=
aufraeumen() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$beob_pid" ] && kill "$beob_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

# The observer listens before the program creates its first window.
"$beobachter" 'Zensurwerk - Kreidelicht  ' 30 >"$arbeit/bericht" 2>&1 &
beob_pid=$!
for _ in $(seq 200); do
    grep -q bereit "$arbeit/bericht" && break
    sleep 0.02
done
grep -q bereit "$arbeit/bericht" || { echo "FEHLER: Beobachter nicht bereit"; exit 1; }

mkdir -p "$arbeit/home"
HOME="$arbeit/home" XDG_RUNTIME_DIR="$arbeit" QT_QPA_PLATFORM=xcb "$programm" >"$arbeit/ausgabe" 2>&1 &
pid=$!

status=0
wait "$beob_pid" || status=$?
beob_pid=
sed -n '2,$p' "$arbeit/bericht"
if [ "$status" -ne 0 ]; then
    echo "FEHLER: das Hauptfenster änderte seine Größe nach dem ersten Erscheinen"
    sed 's/^/  Programm: /' "$arbeit/ausgabe"
    exit 1
fi
echo "OK"
