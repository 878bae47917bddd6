#pragma once

#include <QApplication>

class QWidget;

namespace zw {

// The program's application object. Its event delivery is the last line of
// defence against failures: an exception that a handler let through (a
// std::bad_alloc, any std::exception, the program's own Fehler) ends in the
// error box instead of ending the program, and the event loop goes on.
class Anwendung : public QApplication {
public:
    Anwendung(int& argc, char** argv);

    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

// The program: data directory, hidden main window, window icon, splash screen
// and event loop. Returns the exit status.
int main(int argc, char** argv);

// Installs Qt's German translations (standard buttons, Qt's own error texts)
// in the running application. False when they are not installed.
bool lade_qt_uebersetzung();

// Shows the main window and builds its content; run at the end of the splash.
void start_app(QWidget* root);

// Sets the default window icon from "logo.png" in the working directory;
// silently keeps the toolkit's icon when there is none.
void setze_fenstersymbol();

} // namespace zw
