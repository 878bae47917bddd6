#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace zw {

// Replaces a file's whole content atomically (plattform::Ersatzdatei): the
// bytes go to a temporary file beside it, are synced to the disk and then
// renamed over the old file. Any failure (full disk, file size limit, I/O
// error, ...) throws Fehler naming the file with the German reason and leaves
// the old file byte-identical and no temporary file behind. A crash leaves
// the old or the new file, and at worst a temporary file "<name>.XXXXXX"
// that entferne_temporaere_reste removes at the next start; while the save
// runs, the clean-up of another instance leaves that file alone.
void schreibe_datei(const QString& pfad, const QByteArray& inhalt);

// The same for a content made piece by piece, so it never has to be held
// whole: `naechstes_stueck` is called until it returns an empty piece, and
// each piece is written before the next call.
void schreibe_datei(const QString& pfad, const std::function<QByteArrayView()>& naechstes_stueck);

// One file of a pair that belongs together (see schreibe_dateien).
struct NeuerInhalt {
    QString pfad;
    std::function<QByteArrayView()> naechstes_stueck; // as for schreibe_datei
};

// Replaces two files that belong together: both contents are written to
// temporary files and synced first, then both take their places. A failure
// anywhere (full disk, I/O error, ...) throws Fehler naming the file it hit
// and leaves both old files byte-identical (a file that did not exist stays
// missing), so a new one never stands beside an old one. A crash leaves both
// old, both new, or, killed between the two renames, the first new.
void schreibe_dateien(const NeuerInhalt& erste, const NeuerInhalt& zweite);

// A piece source that hands out `inhalt` once; `inhalt` must outlive it.
std::function<QByteArrayView()> einmal(const QByteArray& inhalt);

// Removes from `ordner` the temporary files that saves of the files named in
// `eigene_dateien` left behind when the program was killed: regular files
// named "<own file name>.XXXXXX" (six letters or digits) that no running
// save holds (see plattform::entferne_wenn_unbenutzt). Nothing else is
// touched. Returns how many were removed.
int entferne_temporaere_reste(const QString& ordner, const QStringList& eigene_dateien);

// The same for the data directory and the program's files; called at start.
int entferne_temporaere_reste_im_datenverzeichnis();

} // namespace zw
