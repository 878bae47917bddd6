#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zw {

// The program's two questions before a step that can't be undone. Each opens
// a small window of the main window that blocks the program's other windows,
// waits in a nested event loop until it is gone and returns true only for
// "Ja" or "OK". Closing it with the window manager answers false.
//
// The dialog has no default button and no key bindings of its own: Return
// answers nothing, Tab walks to the buttons and Space presses the focused one.
bool frage_ja_nein(const QString& titel, const QString& text);
bool frage_ok_abbrechen(const QString& titel, const QString& text);

enum class FragenArt { JaNein, OkAbbrechen };

struct Frage {
    FragenArt art;
    QString titel;
    QString text;
};

// While set, questions are handed to this function, which gives the answer,
// and no window opens. Tests use it so that they never wait on a question.
void setze_fragen_abfang(std::function<bool(const Frage&)> abfang);

// The window the questions belong to. The main window registers itself; a
// destroyed main window is forgotten.
void setze_hauptfenster(QWidget* fenster);

} // namespace zw
