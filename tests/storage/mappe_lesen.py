#!/usr/bin/python3
"""Reads a workbook with openpyxl, as another program would, and prints what
a test checks as JSON: each cell's value, type and number format, and each
sheet's frozen panes, filter, hidden columns, widths and print set-up."""
import datetime
import json
import sys

import openpyxl


def wert(zelle):
    v = zelle.value
    if isinstance(v, datetime.datetime):
        return v.strftime("%Y-%m-%d %H:%M:%S")
    return v


def blatt(ws):
    zeilen = []
    for reihe in ws.iter_rows():
        zeilen.append([
            {"v": wert(z), "t": z.data_type, "f": z.number_format, "fett": bool(z.font and z.font.b)}
            for z in reihe
        ])
    spalten = {}
    for buchstabe, d in ws.column_dimensions.items():
        spalten[buchstabe] = {"versteckt": bool(d.hidden), "breite": d.width}
    return {
        "zeilen": zeilen,
        "fixiert": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "spalten": spalten,
        "quer": ws.page_setup.orientation,
        "papier": ws.page_setup.paperSize,
        # An absent fitToWidth is 1 (the file format's default).
        "seiten_breit": 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,
        "seiten_hoch": ws.page_setup.fitToHeight,
        "an_seite": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
        "wiederholt": ws.print_title_rows,
    }


mappe = openpyxl.load_workbook(sys.argv[1])
json.dump({"blaetter": mappe.sheetnames, **{ws.title: blatt(ws) for ws in mappe.worksheets}},
          sys.stdout, ensure_ascii=False)
