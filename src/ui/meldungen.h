#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace zw {

// Every box and question of the program: information, errors, and the two
// questions before a step that can't be undone. All go through here, so a
// test can answer or capture them instead of blocking on a modal window.
// Knoepfe: a question with buttons of its own (frage_mit_knoepfen).
enum class MeldungsArt { Info, Fehler, JaNein, OkAbbrechen, Knoepfe };

struct Meldung {
    MeldungsArt art;
    QString titel;
    QString text;
    QString knopf = {};        // the extra button of zeige_info_mit_knopf, else empty
    QWidget* eltern = nullptr; // a question's window when not the main window
    QStringList knoepfe = {};  // the buttons of frage_mit_knoepfen, else empty

    bool ist_frage() const {
        return art == MeldungsArt::JaNein || art == MeldungsArt::OkAbbrechen ||
               art == MeldungsArt::Knoepfe;
    }
    // Equal when all fields are: a test compares a captured box with one check.
    bool operator==(const Meldung&) const = default;
};

// Information and error boxes: the text, the box's symbol and "OK" (Return,
// Escape and closing the window all mean OK).
void zeige_info(QWidget* eltern, const QString& titel, const QString& text);
void zeige_fehler(QWidget* eltern, const QString& text,
                  const QString& titel = QStringLiteral("Fehler"));

// An information box with the button `knopf` beside OK; true when the user
// pressed `knopf`, false for OK or closing the box.
bool zeige_info_mit_knopf(QWidget* eltern, const QString& titel, const QString& text,
                          const QString& knopf);

// The two questions. Each opens a small window of the main window that blocks
// the program's other windows, waits in a nested event loop until it is gone
// and returns true only for "Ja" or "OK". Closing it with the window manager
// answers false.
//
// The question has no default button: Return answers nothing, Escape answers
// negatively (as closing it does), the focus starts on the negative button,
// Tab walks to the other one and Space presses the focused one.
bool frage_ja_nein(const QString& titel, const QString& text);
// The same question as a window of `eltern` (a window of its own such as the
// class sheet): it blocks the program as the other, and when it is answered
// the focus goes back to `eltern`'s window and the widget that had it.
bool frage_ja_nein(QWidget* eltern, const QString& titel, const QString& text);
bool frage_ok_abbrechen(const QString& titel, const QString& text);
// The question `frage` (JaNein or OkAbbrechen) describes.
bool stelle_frage(const Meldung& frage);

// A question with the buttons `knoepfe` (at least two, left to right); the
// last is the negative answer ("Abbrechen"). It is a window of `eltern` (the
// main window when null), behaves as the two questions do (no default
// button, Escape and closing answer the last button, the focus starts on
// it, Tab walks) and gives the focus back to the widget of `eltern`'s window
// that had it. Returns the index of the button pressed.
int frage_mit_knoepfen(QWidget* eltern, const QString& titel, const QString& text,
                       const QStringList& knoepfe);

// The window the questions belong to. The main window registers itself; a
// destroyed main window is forgotten.
void setze_hauptfenster(QWidget* fenster);

// What the test hook answers: true or false ("Ja"/"OK" or the negative
// answer of a question, the extra button of a box), or for a question with
// buttons of its own the text of the button pressed (true: the first, false
// or an unknown text: the last).
struct MeldungsAntwort {
    MeldungsAntwort(bool ja) : ja(ja) {}
    MeldungsAntwort(QString knopf) : ja(true), knopf(std::move(knopf)) {}
    MeldungsAntwort(const char* knopf) : MeldungsAntwort(QString::fromUtf8(knopf)) {}

    bool ja = false;
    QString knopf;
};

// The one test hook: while set, every box and question is first handed to
// this function. An answer it returns is taken instead of showing anything
// ("Ja" or "OK" for a question, the extra button for a box with one; a plain
// box ignores its value); without an answer the window is shown as usual.
void setze_meldungs_abfang(std::function<std::optional<MeldungsAntwort>(const Meldung&)> abfang);

} // namespace zw
