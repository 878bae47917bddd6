#pragma once

// Whether another instance of the program runs on the same data folder (see
// plattform.h).

#include "plattform/ergebnis.h"

#include <QString>

namespace zw::plattform {

// Every running instance holds a shared lock on one file in the data folder
// (created when missing, 0600, never removed); a step that must run alone (a
// restore that swaps the whole folder) holds it exclusively. The lock belongs
// to the descriptor, so a killed instance never leaves it held.
class InstanzSperre {
public:
    InstanzSperre() = default;
    ~InstanzSperre();
    InstanzSperre(const InstanzSperre&) = delete;
    InstanzSperre& operator=(const InstanzSperre&) = delete;

    // Takes the lock shared on the file `pfad`, waiting at most `warte_ms`
    // while another instance holds it alone. The file held is the one at
    // `pfad` after the wait (a restore may have swapped the folder meanwhile:
    // then the new folder's file is taken). Gesperrt when the wait ran out;
    // where no file can be made or locked it goes on without (Erledigt).
    Ergebnis nimm_geteilt(const QString& pfad, int warte_ms);
    // Takes it exclusively at once when no other instance holds it; false
    // when one does (the lock then stays shared). Only while held shared.
    bool nimm_allein();
    // From exclusive back to shared.
    void teile();
    // Whether a lock is held (false where it went on without).
    bool gehalten() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace zw::plattform
