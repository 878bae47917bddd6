#pragma once

// How a platform operation ended, and how long one waits for another
// instance of the program (see plattform.h).

#include <QtGlobal>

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

// How long a step that locks a file (an append, the lock of a path, the
// journal of a set) waits for another instance of the program holding it.
inline constexpr int SPERRFRIST_MS = 2000;

} // namespace zw::plattform
