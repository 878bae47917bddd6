# shellcheck shell=bash
# What the window tests here share, sourced by them: a work folder that goes
# at the end with the program ($pid) and the window manager ($wm) if they
# still run, failing with the program's output, waiting, and finding windows.

arbeit=$(mktemp -d)
pid= wm=
aufraeumen() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

fehler() {
    echo "FEHLER: $*" >&2
    [ -f "$arbeit/ausgabe" ] && sed 's/^/  Programm: /' "$arbeit/ausgabe" >&2
    exit 1
}

# Waits up to $1 seconds until the command in the remaining arguments
# succeeds; fails at once when the program ($pid) has ended meanwhile.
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
hauptfenster_da() { haupt=$(sichtbares_fenster '^Zensurwerk - Kreidelicht  ') && [ -n "$haupt" ]; }

# An empty home and runtime folder in the work folder, the X server for Qt
# (not a platform the test environment names), and the work folder as the
# current folder.
eigenes_zuhause() {
    export HOME="$arbeit/home" XDG_RUNTIME_DIR="$arbeit/laufzeit"
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
    cd "$arbeit"
}

# Starts a window manager (Openbox) and waits until it has taken the screen
# and announced that it activates windows. Openbox names itself on the root
# window a moment before it lists what it supports, and xdotool refuses to
# activate a window until _NET_ACTIVE_WINDOW is in that list; on a busy
# machine the moment in between can be long.
starte_fensterverwalter() {
    openbox --sm-disable >"$arbeit/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -qw '_NET_ACTIVE_WINDOW' && return 0
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.05
    done
    sed 's/^/  Openbox: /' "$arbeit/openbox.log" >&2
    fehler "der Fenstermanager ist nicht bereit"
}

# Closes the main window ($haupt) as a window manager would, with the program
# $1 that sends the request, and checks that the program then ends with
# status 0.
schliesse_und_pruefe_ende() {
    "$1" "$haupt" || fehler "Schließen des Hauptfensters nicht gesendet"
    for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null && sleep 0.05 || break; done
    kill -0 "$pid" 2>/dev/null && fehler "das Programm läuft nach dem Schließen weiter"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fehler "Exit-Status $status statt 0"
}
