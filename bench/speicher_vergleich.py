#!/usr/bin/env python3
"""The running program's resident memory after the first and after the last of
several overviews, with the free memory given back after each ("mit") and as
before ("ohne"), each kind in processes of its own and in turns; medians of the
resident memory and of the overview's CPU time, and the CPU ratio mit / ohne.

    bench/speicher_vergleich.py build/bench/bench_speicher [--runden 3] [--laeufe 7]
"""
import argparse
import json
import os
import statistics
import subprocess

teile = argparse.ArgumentParser()
teile.add_argument("programm")
teile.add_argument("--runden", type=int, default=3)
teile.add_argument("--laeufe", type=int, default=7)
teile.add_argument("--zeilen", type=int, default=80000)
a = teile.parse_args()

umgebung = dict(os.environ, QT_QPA_PLATFORM="offscreen")
ergebnisse = {"mit": [], "ohne": []}
for runde in range(a.runden):
    # Alternating order, so a machine that gets busier hits both alike.
    for art in (["mit", "ohne"] if runde % 2 == 0 else ["ohne", "mit"]):
        aus = subprocess.run([a.programm, art, str(a.laeufe), str(a.zeilen)], check=True,
                             capture_output=True, text=True, env=umgebung).stdout
        # Only the lines of bench_speicher (the log writer prints its own).
        zeilen = [z for z in map(json.loads, aus.strip().splitlines()) if "art" in z]
        ergebnisse[art].append(zeilen)
        print(art, " ".join(f"{z['rss_mib']:.0f}" for z in zeilen if "rss_mib" in z), "MiB")

print(f"\n{a.zeilen} Ergebnisse, {a.laeufe} Gesamtübersichten je Prozess, "
      f"{a.runden} Prozesse je Art (Median):")
cpu = {}
for art in ("mit", "ohne"):
    laeufe = [z for p in ergebnisse[art] for z in p if "cpu_ms" in z]
    nach_1 = statistics.median(p[-1]["rss_nach_1_mib"] for p in ergebnisse[art])
    nach_n = statistics.median(p[-1]["rss_nach_letztem_mib"] for p in ergebnisse[art])
    cpu[art] = statistics.median(z["cpu_ms"] for z in laeufe)
    print(f"  {art:4s}  vor der ersten {statistics.median(p[0]['rss_mib'] for p in ergebnisse[art]):6.1f} MiB"
          f"  nach 1: {nach_1:6.1f} MiB  nach {a.laeufe}: {nach_n:6.1f} MiB"
          f"  ({nach_n / nach_1:.2f}×)  CPU je Übersicht {cpu[art]:7.1f} ms"
          f"  Wand {statistics.median(z['ms'] for z in laeufe):7.1f} ms")
print(f"  CPU mit / ohne: {cpu['mit'] / cpu['ohne']:.3f}")
