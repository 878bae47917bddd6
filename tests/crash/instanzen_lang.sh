#!/usr/bin/env bash
# The tests with several instances on one data directory in their long form,
# for hand runs (CI runs the short form): two processes appending 2 × 5,200
# short and 2 × 540 long records (on the disk and, as root, on a tmpfs), and
# 1,000 saves of each kind against a looping start-up clean-up. Prints what
# each run counted; any empty line, lost or doubled record or failed save
# fails the test.
#   tests/crash/instanzen_lang.sh [build folder]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
lauf() {
    ZW_INSTANZEN_ANZAHL="$1" "$build/tests/test_instanzen" "${@:2}" -o -,txt 2>&1 |
        grep -v -E "^(PASS|Config|QStandardPaths|\*\*\*)"
}
lauf 13 "anhaengen:kurz"
lauf 9 "anhaengen:lang, mehrere seiten" "anhaengen:lang, tmpfs"
lauf 5 "aufraeumen_beim_speichern:tabelle" "aufraeumen_beim_speichern:neues protokoll" \
    "aufraeumen_beim_speichern:tabelle, ohne unbenannte dateien" \
    "aufraeumen_beim_speichern:neues protokoll, ohne unbenannte dateien"
lauf 100 "aufraeumen_beim_speichern:gesamtübersicht"
