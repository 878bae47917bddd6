#pragma once

// Work that would block a window for longer than a frame or two (a paper of
// hundreds of pages, a large file read) runs on a worker thread while the
// caller waits for it: the call returns when the work has ended, so the
// command that started it goes on as before, but the window keeps painting
// meanwhile. The work gets its input as a copy taken before (it never reads
// a window's live state), and nothing can change it under the work: the
// teacher's input waits until the work has ended (it is handed on then), no
// window can be closed, and after half a second a progress window shows,
// modal to the whole program, with "Abbrechen" where stopping makes sense.
// Modal to the program, not to one window: another window (the main window,
// a class sheet) could otherwise quit the program or write a file that the
// work reads while it runs.
//
// The class sheet's papers and reading, the papers of ui/papier.h and
// ui/papier_hintergrund.h and the overview's command all take this road.

#include <QString>

#include <atomic>
#include <functional>

class QProgressDialog;
class QWidget;

template <typename T> class QPromise;

namespace zw {

// Thrown by Fortschritt::pruefe once the teacher cancelled: the work stops
// there, and im_hintergrund answers false.
struct Abgebrochen {};

// What the work sees of its progress window.
class Fortschritt {
public:
    Fortschritt(QPromise<void>& versprechen, const std::atomic<bool>& abbruch)
        : m_versprechen(versprechen), m_abbruch(abbruch) {}

    // `erledigt` of `gesamt` steps done (gesamt 0: how far is not known).
    void melde(int erledigt, int gesamt);
    // The same, and the progress window's text says the step ("Seite 3 von
    // 40 …"); once the teacher cancelled it keeps "Wird abgebrochen …".
    void melde(int erledigt, int gesamt, const QString& schritt);
    bool abgebrochen() const { return m_abbruch.load(); }
    // Throws Abgebrochen when the teacher cancelled.
    void pruefe() const {
        if (abgebrochen())
            throw Abgebrochen{};
    }

private:
    QPromise<void>& m_versprechen;
    const std::atomic<bool>& m_abbruch;
    int m_gesamt = 0;
};

struct Hintergrund {
    QString titel; // the progress window's title
    QString text;  // what it says: "Die Einleger werden erstellt …"
    bool abbrechbar = true;
    // The progress window's objectName (tests and scripts look it up).
    QString name = QStringLiteral("fortschritt");
};

// Runs `arbeit` on a worker thread and returns when it has ended: true when
// it ran to its end, false when it stopped because the teacher cancelled
// (Abgebrochen). A Fehler it throws is thrown here, on the caller's thread,
// for the command's handler to show; any other failure becomes a Fehler
// ("Nicht genügend Arbeitsspeicher." when memory ran out).
bool im_hintergrund(QWidget* eltern, const Hintergrund& was,
                    const std::function<void(Fortschritt&)>& arbeit);

// Tests: called with each progress window as it is made, before the work
// starts; it may cancel it, or keep it to cancel later.
void setze_hintergrund_abfang(std::function<void(QProgressDialog& anzeige)> abfang);

} // namespace zw
