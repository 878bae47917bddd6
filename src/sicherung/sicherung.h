#pragma once

// The backup: the data folder's files as a ZIP with one top folder and a
// description (sicherung.json), encrypted in the age format with a
// passphrase (see age.h). Built and read in memory, so no plaintext file
// exists anywhere; the caller chooses the files and writes or swaps folders.
// Failures throw Fehler with a German description.

#include "sicherung/age.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zw::sicherung {

// One file of the backup: its name relative to the data folder ('/'
// between folders) and its bytes.
struct Eintrag {
    QString name;
    QByteArray inhalt;
    friend bool operator==(const Eintrag&, const Eintrag&) = default;
};

// What sicherung.json says about the backup. The counts are the caller's
// (results, sheets, groups, ...); the number of files is always written.
struct Beschreibung {
    std::optional<QDateTime> datum;
    QString programmversion;
    QList<std::pair<QString, qint64>> anzahlen;
};

inline const QString BESCHREIBUNGSDATEI = QStringLiteral("sicherung.json");

// Bounds of the reader, so a hostile ZIP can't exhaust the memory.
inline constexpr int HOECHSTZAHL_EINTRAEGE = 20000;
inline constexpr qsizetype HOECHSTGROESSE_GESAMT = qsizetype(512) * 1024 * 1024;

// The backup's file name for a date: "Zensurwerk-Sicherung-2027-01-04.age";
// its ZIP's top folder is the same without ".age".
QString dateiname_fuer(const QDate& datum);

// Reads the named files (relative names) below `ordner`; a name that does
// not exist is left out, any other failure to read throws.
QList<Eintrag> lies_dateien(const QString& ordner, const QStringList& namen);

// The ZIP: `oberordner`/sicherung.json, then every file under `oberordner`/,
// deflated. Refuses a name the reader would refuse.
QByteArray erstelle_zip(const QList<Eintrag>& dateien, const Beschreibung& beschreibung,
                        const QString& oberordner);

// The entries of a ZIP as they stand (directories left out), checked
// strictly: only stored or deflated entries, no links, no encrypted entry,
// no absolute name or "..", no name twice, the CRC of each, and the bounds
// above (`hoechstgroesse`: the bound of all entries' bytes together).
QList<Eintrag> lies_zip(QByteArrayView zip, qsizetype hoechstgroesse = HOECHSTGROESSE_GESAMT);

// What a backup holds.
struct Inhalt {
    std::optional<QDateTime> datum; // nullopt: "Datum unbekannt"
    QString programmversion;
    QList<std::pair<QString, qint64>> anzahlen;
    QList<Eintrag> dateien;       // the known files, names relative to the data folder
    QStringList unbekannte_namen; // listed for the teacher, skipped

    // "04.01.2027" or "Datum unbekannt".
    QString datum_text() const;
};

// Which names the program knows in a data folder; the rest is skipped.
using BekannterName = std::function<bool(const QString& name)>;

// The entries of a ZIP made by the program (one top folder with
// sicherung.json) or by hand (the files in one top folder or at the top).
Inhalt ordne_ein(QList<Eintrag> eintraege, const BekannterName& bekannt);

// The whole backup file: ZIP, then the age encryption at `arbeitsfaktor`
// (18; tests pass a low one through this seam). The passphrase needs at
// least 10 characters.
QByteArray erstelle_sicherung(const QList<Eintrag>& dateien, const Beschreibung& beschreibung,
                              const Passphrase& passphrase, int arbeitsfaktor = ARBEITSFAKTOR);

// Decrypts and reads a backup file (made by the program or by `age -p` over
// a ZIP); nothing is written.
Inhalt lies_sicherung(QByteArrayView datei, const Passphrase& passphrase,
                      const BekannterName& bekannt);

} // namespace zw::sicherung
