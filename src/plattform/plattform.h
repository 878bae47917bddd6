#pragma once

// What the program needs from the operating system, in its own words, with
// the promise each operation keeps written above it. plattform_unix.cpp is
// the one implementation (Linux and other Unix systems); a port to another
// system replaces that file. No other file of the program calls the system's
// file or memory functions directly.
//
// Durability: "synced" means the bytes were handed to the disk (fsync or
// fdatasync) and the disk reported success, so a power cut right after the
// call keeps them. Names put into a folder are synced with the folder.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace zw::plattform {

// How an operation ended. Nothing of the operation happened unless it is
// Erledigt, except where a function says otherwise.
struct Ergebnis {
    enum class Art {
        Erledigt,
        Fehlt,                  // nothing at the path
        VerweisOhneZiel,        // a symbolic link to nothing at the path
        KeineGewoehnlicheDatei, // a FIFO, a device or a socket at the path
        ZuGross,                // larger than the bound the caller gave
        Vorhanden,              // the name exists already
        Gesperrt,               // another instance held the file longer than SPERRFRIST_MS
        Systemfehler,           // the system refused: see `systemfehler` (an errno value)
    };
    Art art = Art::Erledigt;
    int systemfehler = 0;

    static Ergebnis fehler(int errno_wert) { return {Art::Systemfehler, errno_wert}; }
    explicit operator bool() const { return art == Art::Erledigt; }
};

// ---- Reading -----------------------------------------------------------

// Reads the whole regular file at `pfad` into `inhalt`. Never blocks: the
// file is opened without waiting (a FIFO with or without a writer, a device)
// and checked on the open descriptor before any byte is read, so a FIFO,
// device or socket gives KeineGewoehnlicheDatei at once, and nothing is
// taken out of a FIFO; a folder gives the system's EISDIR. ZuGross when the
// file holds more than `hoechstens` bytes (by its size, or by what a read
// finds when it grew meanwhile): never more than `hoechstens` + 1 bytes are
// read, so the memory used is bounded. Fehlt when nothing is at the path,
// VerweisOhneZiel when a link there points to nothing.
Ergebnis lies_gewoehnliche_datei(const QString& pfad, qint64 hoechstens, QByteArray& inhalt);

// ---- Appending ---------------------------------------------------------

// What goes in front of an appended record, given the file's last byte
// (-1 when the file is empty or may not be read).
using Vorspann = std::function<QByteArray(int letztes_byte)>;

// How long an append waits for another instance of the program that is
// appending to the same file.
inline constexpr int SPERRFRIST_MS = 2000;

// Durable append of one record to the existing regular file at `pfad`:
// vorspann(last byte) followed by `datensatz` reach the file in one write(2)
// on a descriptor opened for appending, so the kernel puts them at the end
// and no byte before that end is read, moved or rewritten. Looking at the
// last byte and writing are one step with respect to every other caller of
// this function, in this process or another (an exclusive lock on the file,
// waited for at most SPERRFRIST_MS, else Gesperrt and nothing is written);
// programs that do not lock can still write in between. Synced before
// success is reported. When the write or the sync fails, exactly the bytes
// this call added are cut off again (when nothing else was written
// meanwhile), so a failed append leaves the file as it was. Never blocks on
// a FIFO or a device: anything but a regular file gives
// KeineGewoehnlicheDatei, a folder the system's EISDIR, a missing file Fehlt
// (also when the file was deleted or replaced while waiting for the lock), a
// link to nothing VerweisOhneZiel.
// A file that may be written but not read is appended to (vorspann gets -1).
Ergebnis haenge_an(const QString& pfad, QByteArrayView datensatz, const Vorspann& vorspann);

// ---- The lock of a path ------------------------------------------------

// An exclusive lock among the program's instances that belongs to a path,
// not to the file that stands there now: it is held on a lock file
// "<path>.sperrdatei" beside it, created when missing and never removed (a
// lock file removed while held could be held twice). So a step that moves
// the file away and puts another in its place is one step for every other
// holder of the same path's lock. Held until the object ends.
class PfadSperre {
public:
    PfadSperre() = default;
    ~PfadSperre();
    PfadSperre(const PfadSperre&) = delete;
    PfadSperre& operator=(const PfadSperre&) = delete;

    // Takes the lock of `pfad`, waiting at most SPERRFRIST_MS (else Gesperrt).
    // Where no lock file can be made (a folder the user may not write to, a
    // read-only file system) or the file system can't lock, it goes on
    // without: nothing of the path can change there through this program
    // either.
    Ergebnis nimm(const QString& pfad);

private:
    int m_fd = -1;
};

// ---- Creating ----------------------------------------------------------

// Exclusive create of a new file with its first content: `inhalt` is
// written to a temporary file beside `pfad`, synced, and only then given the
// name `pfad`, which never replaces anything. So the file appears whole or
// not at all; neither a failure nor a crash leaves it empty or short.
// Vorhanden when a file of that name exists (nothing is written then). The
// file gets the permissions a newly created file gets. Where the file system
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
// leaves the old or the new file, and at worst a temporary file
// "<name>.XXXXXX" that entferne_wenn_unbenutzt removes at the next start.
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
    // existing target that may not be written EACCES. The new file gets the
    // existing target's permissions, else those of a newly created file.
    Ergebnis oeffne();
    // Appends a piece; a short write is a failure (ENOSPC, EFBIG, EIO, ...).
    Ergebnis schreibe(QByteArrayView stueck);
    // Syncs the content and gives the temporary file its name beside the target.
    Ergebnis bereitstellen();
    // Renames it over the target and syncs the folder.
    Ergebnis einsetzen();

private:
    friend Ergebnis setze_gemeinsam_ein(Ersatzdatei&, Ersatzdatei&, int&);
    struct Daten;
    std::unique_ptr<Daten> m_d;
};

// Puts two prepared replacements (bereitstellen done) in place together:
// both targets get their new content, or, when a step fails, both keep
// their old one (a target that did not exist stays missing). The first
// target's old file is swapped out by an exchange of names (renameat2
// RENAME_EXCHANGE) and swapped back when the second rename fails. Where the
// file system can't exchange names, a plain rename is used and that
// promise weakens to "the first may be new while the second is old" for
// a failure of the second rename only. A crash between the two renames
// leaves the first new and the second old. `fehlgeschlagen` is 0 or 1: the
// replacement whose step failed.
Ergebnis setze_gemeinsam_ein(Ersatzdatei& erste, Ersatzdatei& zweite, int& fehlgeschlagen);

// Syncs the folder that holds `pfad`, so a name just put into it (a rename
// or a link) survives a power cut. Failures are ignored: the file itself is
// complete either way.
void synchronisiere_ordner(const QString& pfad) noexcept;

// ---- Clean-up ----------------------------------------------------------

// Removes the temporary file at `pfad` left by a save that never ended: a
// regular file (not a link, not a FIFO) that no running save holds locked
// (see Ersatzdatei, lege_exklusiv_an). Where the file system can't create
// unnamed files, a save's temporary file has its name a moment before its
// lock: there a file changed within the last minute stays as well. True
// when it was removed.
bool entferne_wenn_unbenutzt(const QString& pfad) noexcept;

// ---- Folders and the desktop's trash ------------------------------------

// Whether `pfad` is a folder in which this user may create and remove names.
bool ist_beschreibbarer_ordner(const QString& pfad) noexcept;

// The file system of the existing folder `pfad` (an id only comparable with
// other such ids), or nullopt when it is no folder. A move between two
// folders with the same id is a rename: it never copies.
std::optional<quint64> dateisystem_von_ordner(const QString& pfad) noexcept;

// Whether `pfad` is a folder shared by all users for their trash: a real
// folder (not a link) with the sticky bit, so no one removes another's files.
bool ist_geteilter_ordner(const QString& pfad) noexcept;

// The user's numeric id as text, as the trash folders of other file systems
// name it (".Trash-1000").
QString benutzerkennung();

// ---- Memory and process ------------------------------------------------

// The name of the user's home folder as the system hands it over, as bytes
// (on Unix the HOME variable, which QDir::homePath decodes as UTF-8).
QByteArray heimatordner_roh();

// A write beyond the file size limit then fails with EFBIG like any other
// write error and is reported, instead of ending the process in the middle
// of a record. Called once at start.
void schreibfehler_statt_abbruch_bei_groessengrenze() noexcept;

} // namespace zw::plattform
