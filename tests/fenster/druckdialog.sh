# shellcheck shell=bash
# Printing into a PDF file through Qt's own print dialog on X11, by keyboard
# alone, as a teacher without a printer does (sourced after gemeinsam.sh,
# with the program's `pid`; its vorn and zu find the dialog).
#
# The dialog has the printer's name choice in front: "In PDF-Datei drucken"
# is its last entry, whatever printers the machine has besides, so End takes
# it. The output file's field is reached by its mnemonic, Alt+D
# ("Ausgabe&datei:"; "&Drucken" has the same letter, and Qt gives the first
# press to the field, which comes first in the dialog). The path is typed
# over the suggested one, and Return presses "Drucken", the dialog's default
# button. No file in the path's folder should begin with the new file's
# name, so the field's completion has nothing to offer when Return comes;
# nor may the file be there yet (the dialog would ask before replacing it),
# so an earlier one is removed first.

# Whether the file $1 is a whole PDF document.
druckdialog_pdf() { [ -s "$1" ] && pdfinfo "$1" >/dev/null 2>&1; }

# Prints through the print dialog titled $1 (a regular expression, as
# xdotool takes it), once it is in front, into the file $2, and waits until
# the dialog has gone and the file is a whole PDF document.
drucke_in_datei() {
    local titel=$1 datei=$2
    warte_bis 30 vorn "$titel" || fehler "kein Druckdialog „$titel“ im Vordergrund"
    rm -f "$datei"
    # The choice of printer has the focus; Alt+N would give it back to it.
    xdotool key --delay 80 alt+n End
    xdotool key --delay 80 alt+d ctrl+a
    xdotool type --delay 30 "$datei"
    sleep 0.3
    xdotool key Return
    warte_bis 30 zu "$titel" || fehler "der Druckdialog „$titel“ ging nicht zu"
    warte_bis 30 druckdialog_pdf "$datei" || fehler "der Druck ist nicht in „$datei“ angekommen: $(ls -la "$(dirname "$datei")")"
}
