# shellcheck shell=bash
# Qt's own print dialog on Unix (the program loads Qt's German texts),
# driven by keyboard alone. Sourced after gemeinsam.sh, with `vorn TITLE`
# (the window of that title shows and has the focus) and `warte_bis`.

# Prints from the dialog titled $1, which is in front, into the PDF file $2:
# Alt+N goes to the printer's name, End chooses its last entry "In
# PDF-Datei drucken" (after any printer the system has), Alt+D goes to
# "Ausgabedatei", the path is typed over the suggested one, and Return
# presses "Drucken". Waits until the dialog has gone and the file is a whole
# PDF document (pdfinfo reads it to its end).
_ganzes_pdf() { pdfinfo "$1" >/dev/null 2>&1; }
drucke_in_datei() {
    local titel=$1 ziel=$2
    warte_bis 30 vorn "$titel" || fehler "kein Druckdialog „$titel“ im Vordergrund"
    rm -f "$ziel"
    xdotool key --delay 80 alt+n End alt+d ctrl+a
    xdotool type --delay 30 "$ziel"
    xdotool key Return
    warte_bis 30 bash -c "! xdotool search --all --onlyvisible --pid $pid --name '$titel' >/dev/null 2>&1" ||
        fehler "der Druckdialog „$titel“ ist nicht zugegangen"
    warte_bis 30 _ganzes_pdf "$ziel" || fehler "„$titel“ hat keine PDF-Datei $ziel geschrieben"
}
