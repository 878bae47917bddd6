# What the class sheet's window tests share (sourced after gemeinsam.sh, with
# `programm` set): the sheet's folder, and starting the program and opening
# the sheet by keyboard. It gives the test its own HOME (eigenes_zuhause).
# shellcheck disable=SC2034 # pid and start_hoehe are read by gemeinsam.sh's helpers

blatt_da() { blatt=$(sichtbares_fenster '^Klassenarbeit') && [ -n "$blatt" ]; }
ordner() { echo "$HOME/.zensurwerk_demo/klassenarbeiten"; }

eigenes_zuhause

# Starts the program and opens the class sheet with the keyboard, waiting for
# each step to show instead of for a fixed time: the focus starts on the
# points mode button and Space presses it; the view is there when the window
# has taken its size. From the name field six tabs lead to the menu button
# "📋 Übersicht", Space opens its menu (one more window of the program), and
# the first entry is "📝  Klassenarbeit auswerten".
starte_und_oeffne() {
    "$programm" >>"$arbeit/ausgabe" 2>&1 &
    pid=$!
    warte_bis 30 hauptfenster_da || fehler "kein Hauptfenster erschienen"
    xdotool windowfocus --sync "$haupt"
    start_hoehe=$(hoehe)
    xdotool key --window "$haupt" space
    warte_bis 10 ansicht_da || fehler "die Punkteansicht ist nicht erschienen"
    xdotool key --window "$haupt" --delay 50 Tab Tab Tab Tab Tab Tab space
    warte_bis 10 menue_offen || fehler "das Menü „📋 Übersicht“ ist nicht aufgegangen"
    xdotool key --delay 100 Down Return
    warte_bis 10 blatt_da || fehler "das Fenster „Klassenarbeit“ ist nicht erschienen"
    xdotool windowfocus --sync "$blatt"
    sleep 0.3
}
