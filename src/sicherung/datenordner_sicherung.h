#pragma once

// The backup of the data folder and its restore, without widgets: which
// files a backup holds (every existing file of the data folder's list,
// datenordner.h), the strict check of a backup's files before anything is
// replaced, and the restore as steps that a kill at any moment leaves as the
// old or the new folder, never a mix. Failures throw Fehler with a German
// description.

#include "sicherung/sicherung.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zw::sicherung {

// What a backup's files hold: results of both logs, class sheets, learning
// groups (gradebooks).
struct Zaehlung {
    qint64 ergebnisse = 0;
    qint64 klassenarbeiten = 0;
    qint64 lerngruppen = 0;
    friend bool operator==(const Zaehlung&, const Zaehlung&) = default;
};

// Whether `name` (relative, '/' between folders) is a file of the data
// folder's list that a backup holds: the tables, logs, overview, documents
// and settings, and the files of its folders that match the folder's
// pattern. Never a lock file, a journal or a temporary file.
bool gehoert_in_sicherung(const QString& name);

// The names of those files that exist in `ordner` (the data folder).
QStringList zu_sichernde_namen(const QString& ordner);

// Reads every file with its own strict reader (tables, logs, sheets,
// gradebooks, settings) and counts what they hold. Throws Fehler naming
// the first damaged file.
Zaehlung pruefe_dateien(const QList<Eintrag>& dateien);

// sicherung.json's counts for `zaehlung`.
QList<std::pair<QString, qint64>> anzahlen_fuer(const Zaehlung& zaehlung);

// ---- The restore, step by step --------------------------------------------
//
// Beside the data folder D stand, only while a restore runs or after a kill
// cut one short:
//   - the journal "<parent>/.<D's name>.zw-einspielen" (written atomically
//     before anything else) naming the staging folder and a random mark;
//   - the staging folder "<parent>/.<D's name>.zw-tmp-XXXXXX" (0700) with
//     the backup's files, and last the mark file ".zw-einspielen" in it.
// Then the two folders swap names in one step (plattform::tausche_ordner):
// the mark now lies in D. The old folder goes to the trash (or, without
// one, becomes "<D's name>-vor-Einspielen-<date>" beside D), the journal is
// removed, the mark last. A start that finds the journal finishes the
// restore when D holds the mark and undoes it otherwise (the staging folder
// is removed; D was never touched); a mark without a journal is removed.

// The journal's path for the data folder `ordner`.
QString einspiel_journal(const QString& ordner);

// The steps of a restore, for tests that cut it short.
enum class Schritt { Journal, Bereitgestellt, Getauscht, AlterOrdnerWeg, Fertig };

// Puts `dateien` in place of the folder `ordner` as above. `papierkorb`
// moves the old folder into the trash (else it is kept beside). `nach` is
// called after each step. Returns where the old folder went (empty when
// it is in the trash). Throws Fehler, with D unchanged, when a step before
// the swap fails.
QString spiele_ein(const QString& ordner, const QList<Eintrag>& dateien, bool papierkorb,
                   const std::function<void(Schritt)>& nach = {});

// What a start did with a restore a kill cut short.
enum class Nachlauf { Nichts, Vollendet, Rueckgaengig };
// Called at start before anything reads the data folder, while this
// instance holds the instance lock alone.
Nachlauf vollende_einspielen(const QString& ordner, bool papierkorb);

} // namespace zw::sicherung
