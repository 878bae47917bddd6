#!/usr/bin/env python3
"""The overview's workbook beside its PDF, side by side in one run: for each
size, the two (and a run without either, for the rows' own memory) in turns,
each in a process of its own; medians of wall and CPU time, the highest peak
memory, and the workbook's time as a share of the PDF's.

    bench/arbeitsmappe_vergleich.py build/bench/bench_arbeitsmappe [--runden 5]
"""
import argparse
import json
import statistics
import subprocess

teile = argparse.ArgumentParser()
teile.add_argument("programm")
teile.add_argument("--runden", type=int, default=5)
teile.add_argument("--groessen", default="3000,100000")
a = teile.parse_args()

for n in [int(g) for g in a.groessen.split(",")]:
    messungen = {"mappe": [], "pdf": [], "keins": []}
    for runde in range(a.runden):
        # Alternating order, so a machine that gets busier hits both alike.
        folge = ["mappe", "pdf", "keins"] if runde % 2 == 0 else ["pdf", "mappe", "keins"]
        for art in folge:
            aus = subprocess.run([a.programm, art, str(n)], check=True, capture_output=True,
                                 text=True, env={"QT_QPA_PLATFORM": "offscreen"}).stdout
            messungen[art].append(json.loads(aus.strip().splitlines()[-1]))
    def median(art, feld):
        return statistics.median(m[feld] for m in messungen[art])
    def hoechst(art):
        return max(m["maxrss_kb"] for m in messungen[art])
    print(f"{n} Zeilen ({a.runden} Runden, Median):")
    for art in ("mappe", "pdf"):
        print(f"  {art:6s} {median(art, 'ms'):9.1f} ms  {median(art, 'cpu_ms'):9.1f} ms CPU  "
              f"{median(art, 'bytes') / 1e6:7.2f} MB  Spitze {hoechst(art) / 1024:7.1f} MiB "
              f"(+{(hoechst(art) - hoechst('keins')) / 1024:.1f} MiB über den Zeilen)")
    print(f"  Zeilen allein: Spitze {hoechst('keins') / 1024:.1f} MiB")
    print(f"  Mappe / PDF: {median('mappe', 'ms') / median('pdf', 'ms'):.3f} (Wand), "
          f"{median('mappe', 'cpu_ms') / median('pdf', 'cpu_ms'):.3f} (CPU)")
