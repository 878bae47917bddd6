#pragma once

// Creating and replacing whole files durably, one at a time or as a set, and
// the start's clean-up of what a crash left (see plattform.h).

#include "plattform/ergebnis.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace zw::plattform {

// ---- Creating ----------------------------------------------------------

// Exclusive create of a new file with its first content: `inhalt` is
// written to a temporary file beside `pfad`, synced, and only then given the
// name `pfad`, which never replaces anything. So the file appears whole or
// not at all; neither a failure nor a crash leaves it empty or short.
// Vorhanden when a file of that name exists (nothing is written then). The
// file is for its owner only (0600, whatever the umask: see ordner.h). Where the file system
// has no hard links, a rename that never replaces gives the same promise.
// The temporary file is locked as an Ersatzdatei's is, so another instance's
// clean-up never takes it.
Ergebnis lege_exklusiv_an(const QString& pfad, QByteArrayView inhalt);

// ---- Replacing whole files ---------------------------------------------

// Whole-file replace: the new content goes to a temporary file beside the
// target and takes the target's place in one rename, so every reader sees
// the old file or the new one, whole. Use: oeffne, schreibe (any number of
// pieces), bereitstellen, einsetzen. Any step may fail; the target then stays
// byte-identical, and the destructor removes the temporary file. A crash
// leaves the old or the new file, and at worst a temporary file (its name
// made by temporaerer_name, see namen.h) that the next start removes.
//
// The temporary file is locked from before its name appears in the folder
// until its name is gone again (renamed or removed), so the clean-up of
// another instance never takes it. Where the file system can't create
// unnamed files (no O_TMPFILE), the name appears a moment before the lock;
// entferne_wenn_unbenutzt allows for that.
class Ersatzdatei {
public:
    // `pfad` is the target; a link there is followed, so its target is replaced.
    explicit Ersatzdatei(const QString& pfad);
    ~Ersatzdatei();
    Ersatzdatei(const Ersatzdatei&) = delete;
    Ersatzdatei& operator=(const Ersatzdatei&) = delete;

    // Creates the temporary file. A folder at the target gives EISDIR, an
    // existing target that may not be written EACCES. The new file is for
    // its owner only (0600, whatever the umask and the old file's
    // permissions): the program writes pupils' data, and a file it replaces
    // never stays readable by others (see ordner.h).
    Ergebnis oeffne();
    // Appends a piece; a short write is a failure (ENOSPC, EFBIG, EIO, ...).
    Ergebnis schreibe(QByteArrayView stueck);
    // Syncs the content and gives the temporary file its name beside the target.
    Ergebnis bereitstellen();
    // Renames it over the target and syncs the folder.
    Ergebnis einsetzen();

    // After oeffne and before bereitstellen: a path under which a library
    // that writes only to a path it opens itself (a spreadsheet writer) can
    // write the new content. It opens the temporary file itself, still
    // locked and unseen by others, which keeps every promise above. Valid
    // while this object lives.
    QString schreibpfad() const;

private:
    friend Ergebnis setze_als_satz_ein(std::span<Ersatzdatei* const>, const QString&, int&);
    struct Daten;
    std::unique_ptr<Daten> m_d;
};

// Puts prepared replacements (bereitstellen done) in place as one set:
// every target gets its new content, or none does. Before the first rename
// a journal at `journal` (a file beside the targets) names each temporary
// file, its target and the new file's identity, and is synced; it is removed
// after the last rename. A crash anywhere between leaves the journal, and
// vollende_journal at the next start puts the rest of the set in place, so
// after it the set is all old (crash before the journal was complete) or
// all new. The journal is locked while the set is put in place: a second
// instance waits for it (at most SPERRFRIST_MS, else Gesperrt) and the
// start of another instance leaves it alone.
//
// When a rename fails, the ones done are undone: each target but the last
// swaps names with its temporary file (renameat2 RENAME_EXCHANGE), so its
// old file stays at hand and is swapped back. Where the file system can't
// exchange names, a plain rename is used and that target can't be undone;
// the journal then stays and the next start completes the set (all new).
// `fehlgeschlagen` is the index of the replacement whose step failed, or -1
// when the journal could not be opened or written (then nothing was renamed):
// a link, a FIFO or a folder at its path is never followed, read or removed.
// A journal left by a crash is completed first, as vollende_journal does,
// with the targets of this set as the only ones it may name.
Ergebnis setze_als_satz_ein(std::span<Ersatzdatei* const> dateien, const QString& journal,
                            int& fehlgeschlagen);

// Completes the set a journal names (see setze_als_satz_ein), called at
// start before the clean-up: each new file that is still under its
// temporary name takes its target's place, then the journal goes. Only a
// journal whose targets are among `ziele` (file names in the journal's
// folder) and whose sources are the program's temporary names for them (or
// the pattern of earlier versions, see namen.h) is completed; for any other
// content nothing is renamed or removed but the journal itself, and
// `verworfen` is set. A journal that was not written to its end stands for
// a set none of which was put in place: it goes, and the clean-up removes the
// temporary files. Erledigt also when there is no journal; Gesperrt when
// another running instance holds it (it is left alone); a link, a FIFO or a
// folder at the journal's path is left alone and reported like any failure
// to open it (ELOOP, KeineGewoehnlicheDatei, EISDIR).
Ergebnis vollende_journal(const QString& journal, const QStringList& ziele, bool& verworfen);

// The temporary files a journal names (full paths), which the clean-up
// leaves alone: the set may still need them. Empty when there is none.
QStringList vom_journal_genannt(const QString& journal);

// Syncs the folder that holds `pfad`, so a name just put into it (a rename
// or a link) survives a power cut. Failures are ignored: the file itself is
// complete either way.
void synchronisiere_ordner(const QString& pfad) noexcept;

// ---- Clean-up ----------------------------------------------------------

// Removes the temporary file at `pfad` left by a save that never ended (the
// caller checks that its name is one of the program's, see namen.h): a
// regular file (not a link, not a FIFO) that no running save holds locked
// (see Ersatzdatei, lege_exklusiv_an). Where the file system can't create
// unnamed files, a save's temporary file has its name a moment before its
// lock: there a file changed within the last minute stays as well. True
// when it was removed.
bool entferne_wenn_unbenutzt(const QString& pfad) noexcept;

} // namespace zw::plattform
