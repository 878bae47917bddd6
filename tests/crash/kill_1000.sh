#!/usr/bin/env bash
# Runs the crash tests with 1,000 SIGKILLs each, with the data directory on the
# disk and (as root) on a tmpfs; CI runs 40 of each. Prints the counts:
# kills, kills in the middle of a save, torn records,
# leftovers removed, losses (always 0, else the test fails).
#   tests/crash/kill_1000.sh [build folder] [number of kills]
set -euo pipefail
build="${1:-$(dirname "$0")/../../build}"
export ZW_ABSTURZ_ANZAHL="${2:-1000}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
"$build/tests/test_absturz" -o -,txt 2>&1 | grep -v -E "^(PASS|Config|QStandardPaths)"
