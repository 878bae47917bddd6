#!/usr/bin/python3
"""Edits cells of a workbook with openpyxl, as a teacher corrects a value in a
spreadsheet program, and saves it under another name (without the stored
results of the formulas, so a reader has to recalculate).

mappe_aendern.py IN OUT SHEET!CELL=VALUE ...   (an empty VALUE clears the cell; one
that is no number, such as a single space, is written as a text)"""
import sys

import openpyxl

mappe = openpyxl.load_workbook(sys.argv[1])
for aenderung in sys.argv[3:]:
    ziel, wert = aenderung.split("=", 1)
    blatt, zelle = ziel.rsplit("!", 1)
    if not wert:
        mappe[blatt][zelle] = None
    else:
        try:
            mappe[blatt][zelle] = float(wert)
        except ValueError:
            mappe[blatt][zelle] = wert
mappe.save(sys.argv[2])
