#pragma once

// ZIP archives in memory through Debian's minizip, the library the workbook
// writer (libxlsxwriter) loads anyway. One ZIP library in the process: a
// second copy of minizip (QuaZip carries one) exports the same names and
// takes over libxlsxwriter's calls.

#include <QByteArray>
#include <QByteArrayView>

#include <ioapi.h>

namespace zw::zip {

// The bytes minizip reads from or writes to: a ZIP never lies on a disk.
// Reading takes `lesen`; writing appends to (or overwrites within) `*daten`.
// Must outlive the archive opened on it.
struct Speicher {
    QByteArray* daten = nullptr; // writing
    QByteArrayView lesen;        // reading
    qint64 pos = 0;
    qint64 groesse() const { return daten ? daten->size() : lesen.size(); }
};

// minizip's file functions over `s` (for zipOpen2_64 / unzOpen2_64 with any
// name).
zlib_filefunc64_def funktionen(Speicher& s);

} // namespace zw::zip
