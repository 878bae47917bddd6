#pragma once

class QWidget;

namespace zw {

// The program: data directory, hidden main window, window icon, splash screen
// and event loop. Returns the exit status.
int main(int argc, char** argv);

// Shows the main window and builds its content; run at the end of the splash.
void start_app(QWidget* root);

// Sets the default window icon from "logo.png" in the working directory;
// silently keeps the toolkit's icon when there is none.
void setze_fenstersymbol();

} // namespace zw
