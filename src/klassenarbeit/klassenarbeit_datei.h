#pragma once

#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zw {

// The folder of the sheets in the data directory (KLASSENARBEITEN_ORDNER) and
// the small settings file of the class sheet beside the tables
// (KLASSENARBEIT_EINSTELLUNGEN_FILE) are named in common/pfade.h.

// What a sheet may hold, so that every sheet the window accepts is read
// back: rows, tasks, the entries of its key, the characters of a name, title
// or other text (head fields, task names, the key's grade codes up to
// HOECHSTENS_ZEICHEN_NOTE) and of a value cell (points, errors, a task's
// points, the maximum).
inline constexpr int KLASSENARBEIT_HOECHSTENS_ZEILEN = 1000;
inline constexpr int KLASSENARBEIT_HOECHSTENS_AUFGABEN = 100;
inline constexpr int KLASSENARBEIT_HOECHSTENS_NOTEN = 100;
inline constexpr int KLASSENARBEIT_HOECHSTENS_ZEICHEN = 200;
inline constexpr int KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT = 20;
inline constexpr int KLASSENARBEIT_HOECHSTENS_ZEICHEN_NOTE = 20;

// The largest sheet file that is read: what a sheet at every limit takes,
// each character written in its longest JSON form ("\u0001", six bytes),
// with the file's indentation and names. A class of 40 takes about 10 KB.
inline constexpr qint64 KLASSENARBEIT_HOECHSTENS = [] {
    constexpr qint64 zeichen = 6;
    constexpr qint64 text = zeichen * KLASSENARBEIT_HOECHSTENS_ZEICHEN + 2;
    constexpr qint64 wert = zeichen * KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT + 2;
    constexpr qint64 note = zeichen * KLASSENARBEIT_HOECHSTENS_ZEICHEN_NOTE + 2;
    constexpr qint64 zahl = 40;                 // a number's shortest text, quoted
    constexpr qint64 notentext = note + 6 * 40; // "ungenügend (…)"
    constexpr qint64 feld = 64;                 // a member's name, indentation, separators
    constexpr qint64 kopf = 4096 + 16 * (text + feld);
    constexpr qint64 schluessel = KLASSENARBEIT_HOECHSTENS_NOTEN * (note + zahl + feld);
    constexpr qint64 aufgabe = text + zahl + 2 * feld;
    constexpr qint64 zeile =
        text + wert + KLASSENARBEIT_HOECHSTENS_AUFGABEN * (wert + feld) + 20 + 5 * feld;
    constexpr qint64 datensatz = 3 * text + zahl + note + notentext + 20 + 20 + 9 * feld;
    return kopf + schluessel + KLASSENARBEIT_HOECHSTENS_AUFGABEN * aufgabe +
           KLASSENARBEIT_HOECHSTENS_ZEILEN * (zeile + 2 * datensatz);
}();

// Why the sheet can't be saved as it is (a limit above passed), as a German
// sentence; empty when it may be.
QString klassenarbeit_grenzen_fehler(const Klassenarbeit& blatt);

QString klassenarbeiten_ordner();

// The sheet's file: "<yyyy-MM-dd>_<id>.json" in the folder; no typed text in
// the name.
QString klassenarbeit_pfad(const Klassenarbeit& blatt);

// The file's bytes (JSON, UTF-8).
QByteArray klassenarbeit_json(const Klassenarbeit& blatt);

// Reads a sheet strictly: any damage, another format or version, a key that
// is not valid, values of the wrong kind give Fehler with a German
// description naming `pfad` (used in the text only).
Klassenarbeit klassenarbeit_aus_json(const QByteArray& inhalt, const QString& pfad);

// Writes the sheet into the folder (creating it) through the atomic replace,
// as the file of a new sheet (klassenarbeit_pfad). Throws Fehler naming the
// file, or with klassenarbeit_grenzen_fehler (nothing written then).
void speichere_klassenarbeit(const Klassenarbeit& blatt);

// The file a window has open: it saves to the path it was opened from, and
// never over a file that changed since it read or wrote it last.
struct KlassenarbeitDatei {
    QString pfad;
    QByteArray zuletzt; // the bytes last read or written; empty: no file yet
};

// Writes the sheet to `datei.pfad` through the atomic replace, unless the
// file there now holds other bytes than `datei.zuletzt` (another program or
// instance saved it meanwhile): then Fehler says so and nothing is written.
// A missing file is written anew. On success `datei.zuletzt` holds the new
// bytes. Throws Fehler naming the file, or for a limit passed.
void speichere_klassenarbeit(const Klassenarbeit& blatt, KlassenarbeitDatei& datei);

// Reads the sheet file at `pfad` (a regular file of at most
// KLASSENARBEIT_HOECHSTENS bytes). Throws Fehler naming it; never changes it.
Klassenarbeit lade_klassenarbeit(const QString& pfad);

// One saved sheet for the list "Frühere Klassenarbeiten".
struct GespeicherteKlassenarbeit {
    QString pfad;
    std::optional<Klassenarbeit> blatt; // empty when the file can't be read
    QString fehler;                     // why not
};

// All sheet files of the folder, newest first (the sheet's date, then when
// it was made; unreadable files last, by name). Temporary files of saves
// that were killed are cleared away first. A missing folder is an empty list.
std::vector<GespeicherteKlassenarbeit> liste_klassenarbeiten();

// Reads the sheet at `pfad` to open it in a window: when another sheet file
// of the folder holds the same id (a copy of the file), this one gets a new
// id, so the two stay two sheets. `datei` gets the path and the bytes read.
Klassenarbeit oeffne_klassenarbeit_datei(const QString& pfad, KlassenarbeitDatei& datei);

// The newest readable sheet of the mode that has not been entered, if any,
// read to open it as oeffne_klassenarbeit_datei reads it (`datei` then gets
// its path and bytes); the folder's summaries are read once for both.
std::optional<Klassenarbeit> oeffne_letzte_offene_klassenarbeit(Modus modus,
                                                                KlassenarbeitDatei& datei);
// The same without the file.
std::optional<Klassenarbeit> letzte_offene_klassenarbeit(Modus modus);

// "Genehmigungsgrenze": "keine" unless the settings file says otherwise; a
// damaged file counts as missing (and is replaced at the next save).
Genehmigungsgrenze lade_genehmigungsgrenze();
void speichere_genehmigungsgrenze(Genehmigungsgrenze grenze);

} // namespace zw
