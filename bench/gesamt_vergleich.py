#!/usr/bin/env python3
"""Runs the overview benchmark side by side with the Python yardstick.

Usage: bench/gesamt_vergleich.py [build/bench/bench_gesamtuebersicht] [--laeufe N]
                                 [--vorher OTHER_BUILD/bench_gesamtuebersicht]

For 25,000, 50,000 and 100,000 log records (half in each log) it writes the
logs into a temporary HOME, then runs, each in its own process and N times:
  - our read + order + CSV write      (bench_gesamtuebersicht csv)
  - the same in Python with csv       (gesamt_python.py)
  - our read + order + layout + PDF   (bench_gesamtuebersicht pdf)
and prints the medians, the peak memory (maximum resident set) of each
process, the ratios and the PDF pages per second. With --vorher, the PDF
measurement of an earlier build runs on the same logs as well, in turns with
this build's, and both are printed side by side (pages per CPU-second and
their ratio), so a change is measured under the same load; so does its
read + order + CSV, in turns with this build's and the Python script's.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HIER = os.path.dirname(os.path.abspath(__file__))


def lauf(befehl, home):
    umgebung = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen")
    prozess = subprocess.Popen(befehl, env=umgebung, stdout=subprocess.PIPE, text=True)
    ausgabe, _ = prozess.communicate()
    # wait4 is done by communicate; ru_maxrss of the child comes from the JSON it prints.
    if prozess.returncode != 0:
        sys.exit(f"{befehl} endete mit {prozess.returncode}")
    return json.loads(ausgabe.strip().splitlines()[-1])


def median(werte, schluessel):
    return statistics.median(w[schluessel] for w in werte)


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("programm", nargs="?",
                           default=os.path.join(HIER, "..", "build", "bench", "bench_gesamtuebersicht"))
    argumente.add_argument("--laeufe", type=int, default=5)
    argumente.add_argument("--zeilen", type=int, nargs="*", default=[25000, 50000, 100000])
    argumente.add_argument("--ohne-pdf", action="store_true",
                           help="only read + order + CSV (the PDF of a million rows takes minutes)")
    argumente.add_argument("--vorher", help="bench_gesamtuebersicht of an earlier build")
    a = argumente.parse_args()
    python = [sys.executable, os.path.join(HIER, "gesamt_python.py")]

    print(f"{'Zeilen':>8} | {'C++ ms':>8} {'CPU ms':>7} {'(lesen/ordnen/csv)':>20} {'MB':>6} | "
          f"{'Python ms':>9} {'CPU ms':>7} {'MB':>6} | {'Faktor':>6} {'CPU':>6} {'Speicher':>8} | "
          f"{'PDF-Seiten':>10} {'Layout ms':>9} {'PDF ms':>8} {'Seiten/s':>8} {'/CPU-s':>7} {'MB':>6}")
    for zeilen in a.zeilen:
        with tempfile.TemporaryDirectory() as home:
            lauf([a.programm, "erzeugen", str(zeilen)], home)
            cpp, py, cpp_vorher = [], [], []
            for _ in range(a.laeufe):
                cpp.append(lauf([a.programm, "csv"], home))
                py.append(lauf(python, home))
                if a.vorher:
                    cpp_vorher.append(lauf([a.vorher, "csv"], home))
            pdf, vorher = [], []
            for _ in range(0 if a.ohne_pdf else max(1, a.laeufe // 2)):
                pdf.append(lauf([a.programm, "pdf"], home))
                if a.vorher:
                    vorher.append(lauf([a.vorher, "pdf"], home))
        c_ms, p_ms = median(cpp, "gesamt_ms"), median(py, "gesamt_ms")
        c_mb, p_mb = median(cpp, "maxrss_kb") / 1024, median(py, "maxrss_kb") / 1024
        teile = "/".join(f"{median(cpp, k):.0f}" for k in ("lesen_ms", "ordnen_ms", "csv_ms"))
        c_cpu, p_cpu = median(cpp, "cpu_ms"), median(py, "cpu_ms")
        print(f"{zeilen:>8} | {c_ms:>8.1f} {c_cpu:>7.1f} {teile:>20} {c_mb:>6.1f} | "
              f"{p_ms:>9.1f} {p_cpu:>7.1f} {p_mb:>6.1f} | "
              f"{p_ms / c_ms:>5.1f}x {p_cpu / c_cpu:>5.1f}x {c_mb / p_mb:>7.2f}x | " +
              (f"{pdf[0]['seiten']:>10} "
               f"{median(pdf, 'layout_ms'):>9.0f} {median(pdf, 'pdf_ms'):>8.0f} "
               f"{median(pdf, 'seiten_pro_s'):>8.0f} {median(pdf, 'seiten_pro_cpu_s'):>7.0f} "
               f"{median(pdf, 'maxrss_kb') / 1024:>6.1f}" if pdf else "-"), flush=True)
        if cpp_vorher:
            v_cpu, v_mb = median(cpp_vorher, "cpu_ms"), median(cpp_vorher, "maxrss_kb") / 1024
            print(f"{'':>8}   CSV vorher: {v_cpu:.1f} CPU-ms ({p_cpu / v_cpu:.1f}x weniger als Python), "
                  f"{v_mb:.1f} MB ({v_mb / p_mb:.2f}x); jetzt {c_cpu:.1f} CPU-ms ({p_cpu / c_cpu:.1f}x), "
                  f"{c_mb:.1f} MB ({c_mb / p_mb:.2f}x)", flush=True)
        if vorher:
            jetzt, frueher = median(pdf, "seiten_pro_cpu_s"), median(vorher, "seiten_pro_cpu_s")
            print(f"{'':>8}   PDF vorher: {vorher[0]['seiten']} Seiten, {frueher:.0f} Seiten/CPU-s, "
                  f"{median(vorher, 'maxrss_kb') / 1024:.1f} MB; jetzt {jetzt:.0f} Seiten/CPU-s "
                  f"({jetzt / frueher:.2f}x)", flush=True)


if __name__ == "__main__":
    main()
