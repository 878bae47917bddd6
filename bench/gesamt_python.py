#!/usr/bin/env python3
"""The overview's read, order and CSV write done with Python's csv module,
as the yardstick for bench_gesamtuebersicht (same files, same steps).

Usage: HOME=<dir> gesamt_python.py   -> prints one JSON line with the times.
"""
import csv
import json
import locale
import os
import resource
import sys
import time
from datetime import datetime

DATEN = os.path.join(os.path.expanduser("~"), ".zensurwerk_demo")
KOPF = ["Datum", "Name", "Fach/Thema", "Art", "Punkte/Fehler", "Note", "Beschreibung"]


def lies(datei, spalten, abbildung):
    pfad = os.path.join(DATEN, datei)
    rows = []
    if not os.path.exists(pfad):
        return rows
    with open(pfad, encoding="utf-8", newline="") as f:
        leser = csv.reader(f, delimiter=";")
        next(leser, None)
        for rec in leser:
            if len(rec) < spalten:
                continue
            rows.append(abbildung(rec))
    return rows


def noten(r):
    return {"Datum": r[0], "Name": r[1], "Fach/Thema": r[2] or "-", "Art": "Lernzielkontrolle",
            "Punkte/Fehler": r[3], "Note": r[4], "Beschreibung": r[5]}


def diktat(r):
    return {"Datum": r[0], "Name": r[1], "Fach/Thema": r[2] or "-", "Art": r[3] or "Diktat",
            "Punkte/Fehler": r[4], "Note": r[5], "Beschreibung": r[6]}


FRUEHEST = datetime(1, 1, 1)


def parse_date_safe(s):
    try:
        return datetime.strptime(s, "%d.%m.%Y %H:%M")
    except (ValueError, TypeError):
        return FRUEHEST


def cpu_ms():
    r = resource.getrusage(resource.RUSAGE_SELF)
    return (r.ru_utime + r.ru_stime) * 1000


def main():
    try:
        locale.setlocale(locale.LC_COLLATE, "de_DE.UTF-8")
        sortiere_text = locale.strxfrm
    except locale.Error:
        sortiere_text = str.casefold

    cpu0 = cpu_ms()
    t0 = time.perf_counter()
    rows = lies("noten_export_demo.csv", 6, noten) + lies("diktat_export_demo.csv", 7, diktat)
    t1 = time.perf_counter()

    def ohne(name):
        return name in ("", "-")

    namen = {r["Name"] for r in rows if not ohne(r["Name"])}
    rang = {n: i for i, n in enumerate(sorted(namen, key=lambda n: (sortiere_text(n), n)))}
    letzter = len(rang)
    rows.sort(key=lambda r: (letzter if ohne(r["Name"]) else rang[r["Name"]],
                             parse_date_safe(r["Datum"])))
    t2 = time.perf_counter()

    os.makedirs(DATEN, exist_ok=True)
    ziel = os.path.join(DATEN, "gesamt_export_demo_python.csv")
    with open(ziel, "w", encoding="utf-8", newline="") as f:
        schreiber = csv.DictWriter(f, fieldnames=KOPF, delimiter=";", lineterminator="\r\n")
        schreiber.writeheader()
        schreiber.writerows(rows)
    t3 = time.perf_counter()

    print(json.dumps({
        "zeilen": len(rows),
        "lesen_ms": (t1 - t0) * 1000,
        "ordnen_ms": (t2 - t1) * 1000,
        "csv_ms": (t3 - t2) * 1000,
        "gesamt_ms": (t3 - t0) * 1000,
        "cpu_ms": cpu_ms() - cpu0,
        "maxrss_kb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss,
    }))


if __name__ == "__main__":
    sys.exit(main())
