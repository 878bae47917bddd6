#pragma once

// Swapping two folders in one step (see plattform.h), for putting a whole
// data folder in place of another.

#include "plattform/ergebnis.h"

#include <QString>

namespace zw::plattform {

// Swaps the names of the two existing folders `a` and `b` in one step:
// afterwards `a` names the folder that was `b` and `b` the one that was `a`.
// Every process sees either the old pair or the swapped pair, never a moment
// in which one of the names is missing or both name the same folder; a crash
// leaves one of the two states. On Erledigt the folders holding the two names
// are synced, so a power cut after the call keeps the swap.
//
// Nothing changes when it fails: Fehlt when either name is missing, a
// Systemfehler ENOTDIR when either is no folder (a link to a folder counts
// as no folder: it is never swapped), EXDEV when the two lie on different
// file systems, and EINVAL, ENOSYS or EOPNOTSUPP where the file system or
// the kernel can't exchange names (ext4, btrfs and tmpfs can; some network
// and FUSE file systems can't). There is no fallback through a third name:
// two renames would leave a moment with one name missing.
Ergebnis tausche_ordner(const QString& a, const QString& b);

} // namespace zw::plattform
