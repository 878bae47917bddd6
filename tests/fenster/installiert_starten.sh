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

# shellcheck source=gemeinsam.sh
source "$(dirname "$0")/gemeinsam.sh"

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
eigenes_zuhause
"$prefix/bin/zensurwerk" >"$arbeit/ausgabe" 2>&1 &
pid=$!
warte_bis 20 hauptfenster_da || fehler "kein Hauptfenster des installierten Programms"
echo "Hauptfenster $haupt des installierten Programms erschienen"
if grep -qF "[Splash Warning]" "$arbeit/ausgabe"; then fehler "das installierte Programm fand seine Dateien nicht"; fi

# Desktop shells link a running window to its menu entry (and its icon) by
# the class of WM_CLASS, which the entry names as StartupWMClass.
klasse=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
[ -n "$klasse" ] || fehler "der Menüeintrag nennt keine StartupWMClass"
wm_class=$(xprop -id "$haupt" WM_CLASS)
echo "$wm_class"
[[ "$wm_class" == *", \"$klasse\"" ]] || fehler "WM_CLASS $wm_class passt nicht zu StartupWMClass=$klasse"

schliesse_und_pruefe_ende "$schliessen"
