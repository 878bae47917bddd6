# shellcheck shell=bash
# What the window tests here share, sourced by them: a work folder that goes
# at the end with the program ($pid) and the window manager ($wm) if they
# still run, failing with the program's output, waiting, finding windows,
# keys, and the way into the points view and its menu.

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

# The visible windows of the program whose title matches $1 (a regular
# expression, as xdotool takes it), one id a line.
fenster() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true; }
# The id of the first of them.
sichtbares_fenster() { fenster "$1" | head -n 1; }
offen() { [ -n "$(fenster "$1")" ]; }
zu() { [ -z "$(fenster "$1")" ]; }
# Whether a window titled $1 shows and has the focus.
vorn() {
    local w aktiv
    aktiv=$(xdotool getactivewindow 2>/dev/null) || return 1
    for w in $(fenster "$1"); do [ "$w" = "$aktiv" ] && return 0; done
    return 1
}
# Waits until a window titled $1 is in front; $2 names the step if not.
warte_vorn() { warte_bis 30 vorn "$1" || fehler "$2: kein Fenster „$1“ im Vordergrund"; }
hauptfenster_da() { haupt=$(sichtbares_fenster '^Zensurwerk - Kreidelicht  ') && [ -n "$haupt" ]; }
# The main window's height; a view is there when it differs from the
# height at the start ($start_hoehe).
hoehe() { xwininfo -id "$haupt" | sed -n 's/^ *Height: //p'; }
ansicht_da() { [ "$(hoehe)" != "$start_hoehe" ]; }
# Whether at least $1 (or 2) windows of the program show: an open menu is
# one more.
menue_offen() { [ "$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | grep -c .)" -ge "${1:-2}" ]; }

# Keys to the window that has the focus, $tasten_pause ms apart (60 unless
# the test sets it). Unquoted: a test may pass several keys in one word.
tasten() {
    # shellcheck disable=SC2068
    xdotool key --delay "${tasten_pause:-60}" $@
}
schreibe() { xdotool type --delay 40 "$1"; }

# The Down presses from the top of a view's menu to the entry $1, counted in
# $eintraege (the menu's entries, one a line, as menue_eintraege prints them).
runter_zu() {
    local n
    # shellcheck disable=SC2154 # eintraege is the sourcing test's
    n=$(grep -n -x -F -- "$1" <<<"$eintraege" | cut -d: -f1)
    [ -n "$n" ] || fehler "kein Menüeintrag „$1“ in: $eintraege"
    printf 'Down %.0s' $(seq "$n")
}
# From the points view's name field six Tabs lead to the menu button
# "📋 Übersicht", Space opens its menu (one more window of the program), and
# the entry $1 is chosen.
aus_dem_menue() {
    local vorher
    vorher=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | grep -c .)
    tasten Tab Tab Tab Tab Tab Tab space
    warte_bis 20 menue_offen $((vorher + 1)) || fehler "das Menü „📋 Übersicht“ ist nicht aufgegangen"
    # shellcheck disable=SC2046
    tasten $(runter_zu "$1") Return
}

# Starts the program ($programm, its output in the work folder) under the
# window manager, brings the main window to the front and opens the points
# view: the focus starts on its mode button, and the view is there when the
# window has taken its size.
starte_punkteansicht() {
    # shellcheck disable=SC2154 # programm is the sourcing test's
    "$programm" >"$arbeit/ausgabe" 2>&1 &
    pid=$!
    warte_bis 30 hauptfenster_da || fehler "kein Hauptfenster"
    xdotool windowactivate --sync "$haupt"
    warte_vorn '^Zensurwerk - Kreidelicht  ' "Start"
    start_hoehe=$(hoehe)
    tasten space
    warte_bis 20 ansicht_da || fehler "die Punkteansicht ist nicht erschienen"
}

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
