#pragma once

// The head of a sheet file for the list "Frühere Klassenarbeiten": what the
// list shows of a sheet, written as the file's first member, so that the
// list reads a few kilobytes of each file instead of the whole sheet.
//
// The file keeps its format and version: the summary is one more member
// ("uebersicht") that every reader of the sheet ignores, the earlier
// program included; the sheet itself is always read from the other members.
// A file without it (written before, or by another tool that reordered the
// members) is read whole, within the sheet's bound, as before.
//
//   {
//       "uebersicht": {"angelegt": "…", "datum": "2026-12-16", …},
//       "aufgaben": [ …

#include "klassenarbeit/klassenarbeit.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zw {

// What the list shows of one sheet.
struct KlassenarbeitUebersicht {
    QString id;
    Modus modus = Modus::Punkte;
    QString titel;
    QString fach;  // points
    QString thema; // dictation
    QString klasse;
    QDate datum;
    QDateTime angelegt;
    std::optional<QDateTime> eingetragen_am;
    bool geaendert_nach_eintrag = false;
    int schueler = 0; // rows with a name or a value

    friend bool operator==(const KlassenarbeitUebersicht&,
                           const KlassenarbeitUebersicht&) = default;
};

KlassenarbeitUebersicht uebersicht_von(const Klassenarbeit& blatt);

// How much of a file's start the list reads for the summary; a summary that
// doesn't end within it (texts longer than a sheet may hold) is not used.
inline constexpr qint64 KLASSENARBEIT_KOPF_HOECHSTENS = 16 * 1024;
// How much of the file's end is read to see that it is complete.
inline constexpr qint64 KLASSENARBEIT_ENDE_LESEN = 64;

// The sheet file's bytes with the summary of `blatt` as its first member:
// `json` is the file as QJsonDocument writes it indented ("{\n    …"),
// `version` the file's version.
QByteArray mit_uebersicht(const Klassenarbeit& blatt, int version, const QByteArray& json);

// The summary when `kopf`, the start of a sheet file, begins with one that
// ends within it and is read strictly (its format, a version that has it,
// every field of its kind); else none.
std::optional<KlassenarbeitUebersicht> uebersicht_aus_kopf(const QByteArray& kopf);

// One row of the list.
struct GelisteteKlassenarbeit {
    QString pfad;
    std::optional<KlassenarbeitUebersicht> uebersicht; // empty when it can't be read
    QString fehler;                                    // why not (German, naming the file)
    qint64 gelesen = 0;                                // bytes read from the file for the row
    bool aus_dem_kopf = false; // from the summary (else the whole file was read)
};

// Reads the row of the sheet file at `pfad`: the summary at its head and
// its last bytes (a file cut short is shown as damaged), or, without a usable
// summary, the whole file as lade_klassenarbeit reads it. Never throws;
// never changes the file. Safe to run off the window's thread.
GelisteteKlassenarbeit lies_gelistete_klassenarbeit(const QString& pfad);

// The sheet files of `ordner` by name (KLASSENARBEIT_DATEI_MUSTER), after
// clearing the temporary files of saves that were killed, as
// liste_klassenarbeiten does. A missing folder gives none.
QStringList klassenarbeit_dateien(const QString& ordner);

// The list's order: newest first (the sheet's date, then when it was made),
// unreadable files last, by name.
bool steht_vor(const GelisteteKlassenarbeit& a, const GelisteteKlassenarbeit& b);

// Every row of the folder of sheets, in the list's order.
std::vector<GelisteteKlassenarbeit> liste_klassenarbeiten_kurz();

} // namespace zw
