#!/usr/bin/python3
# Writes the ZIP fixtures of the backup reader's tests (and the seeds of its
# fuzz target). Run once; the outputs are committed.
import zipfile


def zip_mit(name, eintraege, methode=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(name, "w", methode) as z:
        for eintrag in eintraege:
            if isinstance(eintrag, zipfile.ZipInfo):
                z.writestr(eintrag, b"inhalt")
            else:
                z.writestr(eintrag[0], eintrag[1])


def info(name, attr=None, methode=zipfile.ZIP_DEFLATED):
    i = zipfile.ZipInfo(name, date_time=(2027, 1, 4, 9, 0, 0))
    i.compress_type = methode
    if attr is not None:
        i.create_system = 3
        i.external_attr = attr << 16
    return i


zip_mit("punkt_punkt.zip", [("../boese.json", b"{}")])
zip_mit("tief_punkt_punkt.zip", [("ordner/../../boese.json", b"{}")])
zip_mit("absolut.zip", [info("/etc/boese")])
zip_mit("laufwerk.zip", [info("C:/boese")])
zip_mit("rueckstrich.zip", [info("a\\..\\boese")])
zip_mit("verknuepfung.zip", [info("Sicherung/link", 0o120777)])
zip_mit("bzip2.zip", [info("Sicherung/a.json", None, zipfile.ZIP_BZIP2)])
zip_mit("doppelt.zip", [("a.json", b"1"), ("a.json", b"2")])
zip_mit("gut_oben.zip", [("ergebnisse.log", b"Zeile 1\n"), ("klassenarbeiten/x.json", b"{}"),
                         ("fremd.txt", b"?")])
with zipfile.ZipFile("gut_ordner.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(info("daten/", 0o040755), b"")
    z.writestr(info("daten/klassenarbeiten/", 0o040755), b"")
    z.writestr(info("daten/ergebnisse.log", 0o100644), b"Zeile 1\n")
    z.writestr(info("daten/klassenarbeiten/x.json", 0o100600, zipfile.ZIP_STORED), b"{}")

# A stored entry whose bytes no longer match its CRC.
zip_mit("crc.zip", [("a.json", b"{\"a\": 1}")], zipfile.ZIP_STORED)
with open("crc.zip", "r+b") as f:
    bytes_ = bytearray(f.read())
    stelle = bytes_.index(b"{\"a\": 1}")
    bytes_[stelle + 6] ^= 1
    f.seek(0)
    f.write(bytes_)
