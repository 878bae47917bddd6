#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the desktop files and
# starts the installed program on an X server (run by tests/mit_x_server.sh) until
# its main window exists; the program must find its installed resources.
#
#     installiert_starten.sh BUILD-ORDNER FENSTER_SCHLIESSEN
set -euo pipefail

build=$1
schliessen=$2
app_id=example.zensurwerk.Zensurwerk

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

prefix="$arbeit/prefix"
cmake --install "$build" --prefix "$prefix" >"$arbeit/install.log" || {
    cat "$arbeit/install.log"
    fehler "cmake --install schlug fehl"
}

for datei in \
    bin/zensurwerk \
    share/zensurwerk/logo.png \
    share/zensurwerk/changelog.txt \
    "share/applications/$app_id.desktop" \
    "share/metainfo/$app_id.metainfo.xml" \
    "share/icons/hicolor/256x256/apps/$app_id.png" \
    "share/icons/hicolor/48x48/apps/$app_id.png"; do
    [ -s "$prefix/$datei" ] || fehler "nicht installiert: $datei"
done
file "$prefix/share/icons/hicolor/256x256/apps/$app_id.png" | grep -q "256 x 256" ||
    fehler "das Symbol 256x256 hat die falsche Größe"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$app_id.metainfo.xml"

# The installed program, started from elsewhere with an empty home.
export HOME="$arbeit/home" XDG_RUNTIME_DIR="$arbeit/laufzeit"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
cd "$arbeit"
"$prefix/bin/zensurwerk" >"$arbeit/ausgabe" 2>&1 &
pid=$!
haupt=
for _ in $(seq 400); do
    haupt=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Zensurwerk - Kreidelicht  ' 2>/dev/null | head -n 1) || true
    [ -n "$haupt" ] && break
    kill -0 "$pid" 2>/dev/null || fehler "das installierte Programm hat sich beendet"
    sleep 0.05
done
[ -n "$haupt" ] || fehler "kein Hauptfenster des installierten Programms"
echo "Hauptfenster $haupt des installierten Programms erschienen"
if grep -qF "[Splash Warning]" "$arbeit/ausgabe"; then fehler "das installierte Programm fand seine Dateien nicht"; fi

# Desktop shells link a running window to its menu entry (and its icon) by
# the class of WM_CLASS, which the entry names as StartupWMClass.
klasse=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
[ -n "$klasse" ] || fehler "der Menüeintrag nennt keine StartupWMClass"
wm_class=$(xprop -id "$haupt" WM_CLASS)
echo "$wm_class"
[[ "$wm_class" == *", \"$klasse\"" ]] || fehler "WM_CLASS $wm_class passt nicht zu StartupWMClass=$klasse"

"$schliessen" "$haupt"
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null && sleep 0.05 || break; done
kill -0 "$pid" 2>/dev/null && fehler "das Programm läuft nach dem Schließen weiter"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fehler "Exit-Status $status statt 0"
