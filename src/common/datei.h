#pragma once

#include "plattform/ergebnis.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace zw {

// A whole file read with a bound, the one way the program reads a file
// whole (result logs, tables, class lists, sheets, settings, the changelog,
// pictures): plattform::lies_gewoehnliche_datei, so a FIFO, a device or a
// huge file at the path never blocks and never fills the memory.
struct BegrenztGelesen {
    plattform::Ergebnis ergebnis; // Erledigt, Fehlt, ZuGross, ...
    QByteArray bytes;             // the content when read
    // Why it was not read, in German, to follow "…: " after the file's
    // name: zu_gross_text(hoechstens) or grund_text; empty when read.
    QString grund;

    bool fehlt() const { return ergebnis.art == plattform::Ergebnis::Art::Fehlt; }
    bool zu_gross() const { return ergebnis.art == plattform::Ergebnis::Art::ZuGross; }
    explicit operator bool() const { return bool(ergebnis); }
};
BegrenztGelesen lies_begrenzte_datei(const QString& pfad, qint64 hoechstens);

// Replaces a file's whole content atomically (plattform::Ersatzdatei): the
// bytes go to a temporary file beside it, are synced to the disk and then
// renamed over the old file. Any failure (full disk, file size limit, I/O
// error, ...) throws Fehler naming the file with the German reason and leaves
// the old file byte-identical and no temporary file behind. A crash leaves
// the old or the new file, and at worst a temporary file of the program's
// (".<name>.zw-tmp-XXXXXX", see plattform/namen.h) that the next start
// removes (see common/datenordner.h); while the save runs, the clean-up of
// another instance leaves that file alone. The same holds for a file saved
// outside the data directory, where the teacher chose.
void schreibe_datei(const QString& pfad, const QByteArray& inhalt);

// The same for a content made piece by piece, so it never has to be held
// whole: `naechstes_stueck` is called until it returns an empty piece, and
// each piece is written before the next call.
void schreibe_datei(const QString& pfad, const std::function<QByteArrayView()>& naechstes_stueck);

// The same for a content that a writer puts into a path it opens itself (a
// spreadsheet library): `schreiber` gets the temporary file's path and
// throws Fehler with the reason (without the file's name) when it fails.
void schreibe_datei_ueber_pfad(const QString& pfad,
                               const std::function<void(const QString&)>& schreiber);

// One file of a set that belongs together (see schreibe_dateisatz).
struct NeuerInhalt {
    QString pfad;
    std::function<QByteArrayView()> naechstes_stueck; // as for schreibe_datei
    // Instead of pieces: a writer that needs a path it opens itself (a
    // spreadsheet library). It is given the temporary file's path and throws
    // Fehler with the reason (without the file's name) when it fails.
    std::function<void(const QString& pfad)> schreibe_ueber_pfad = {};
};

// Replaces files that belong together (the overview's table, document and
// workbook): every content is written to a temporary file and synced
// first, then all take their places as one set, with the journal
// `journal` (see plattform::setze_als_satz_ein). A failure anywhere (full
// disk, I/O error, ...) throws Fehler naming the file it hit and leaves
// every old file byte-identical (a file that did not exist stays missing),
// so a new one never stands beside an old one. A crash leaves all old, all
// new, or, killed between the renames, a journal with which the next start
// (entferne_temporaere_reste_im_datenverzeichnis) completes the set. When
// the journal can't be made (a link, a FIFO or a folder at its path, ...),
// the failure names the journal, says what stands there and changes nothing.
void schreibe_dateisatz(std::span<const NeuerInhalt> dateien, const QString& journal);

// A piece source that hands out `inhalt` once; `inhalt` must outlive it.
std::function<QByteArrayView()> einmal(const QByteArray& inhalt);

// Removes from `ordner` the program's temporary files (see
// plattform/namen.h) that kills left behind: regular files with such a name
// whose target's name `ziel_passt` accepts (an empty function: any), that no
// running save holds (see plattform::entferne_wenn_unbenutzt) and that no
// journal in `journale` names. Nothing else is touched: a teacher's copy such
// as "noten_export_demo.csv.Kopie1" stays. Returns how many were removed.
int entferne_temporaere_reste(const QString& ordner,
                              const std::function<bool(const QString& ziel)>& ziel_passt,
                              const QStringList& journale = {});

} // namespace zw
