#pragma once

// Reading and appending to files, and the lock of a path (see plattform.h).

#include "plattform/ergebnis.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace zw::plattform {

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

// The start and the end of a regular file, for a reader that needs only a
// file's head (and whether it ends as it should) and never the middle.
struct AnfangUndEnde {
    qint64 groesse = 0; // the file's size when it was opened
    QByteArray anfang;  // its first bytes, at most the number asked for
    QByteArray ende;    // its last bytes, at most the number asked for
};

// Reads at most `anfang` bytes from the start of the regular file at `pfad`
// and at most `ende` bytes from its end, opened and checked as
// lies_gewoehnliche_datei does (never blocks; the same results for a FIFO, a
// folder, a missing file or a link to nothing), so never more than
// `anfang` + `ende` bytes are read, however large the file. A file no
// longer than `anfang` is read once: both parts then come from that read.
Ergebnis lies_anfang_und_ende(const QString& pfad, qint64 anfang, qint64 ende,
                              AnfangUndEnde& teile);

// What stands at `pfad` itself (a link is not followed).
enum class Eintrag { Fehlt, Datei, Ordner, Verweis, Pipe, Anderes /* device, socket */ };
Eintrag eintrag_an(const QString& pfad) noexcept;

// ---- Appending ---------------------------------------------------------

// What goes in front of an appended record, given the file's last byte
// (-1 when the file is empty or may not be read).
using Vorspann = std::function<QByteArray(int letztes_byte)>;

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
// "<path>.sperrdatei" beside it, created when missing (0600) and never removed (a
// lock file removed while held could be held twice). So a step that moves
// the file away and puts another in its place is one step for every other
// holder of the same path's lock. Held until the object ends.
class PfadSperre {
public:
    PfadSperre() = default;
    ~PfadSperre();
    PfadSperre(const PfadSperre&) = delete;
    PfadSperre& operator=(const PfadSperre&) = delete;

    // Takes the lock of `pfad`, waiting at most `frist_ms` (else Gesperrt;
    // 0 tries once). Where no lock file can be made (a folder the user may
    // not write to, a read-only file system) or the file system can't lock,
    // it goes on without: nothing of the path can change there through this
    // program either.
    Ergebnis nimm(const QString& pfad, int frist_ms = SPERRFRIST_MS);

private:
    int m_fd = -1;
};

} // namespace zw::plattform
