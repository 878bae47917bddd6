// Asks an X11 window to close the way a window manager does when the user
// clicks its close button: a WM_DELETE_WINDOW client message. The window
// tests use it to end the program through its own close handling.
//
//     fenster_schliessen FENSTER-ID

#include "x_aufruf.h"

#include <X11/Xatom.h>

int main(int argc, char** argv) {
    const auto [anzeige, fenster, status] =
        x_aufruf(argc, argv, 1, "fenster_schliessen FENSTER-ID");
    if (!anzeige)
        return status;
    XEvent ereignis{};
    ereignis.xclient.type = ClientMessage;
    ereignis.xclient.window = fenster;
    ereignis.xclient.message_type = XInternAtom(anzeige, "WM_PROTOCOLS", False);
    ereignis.xclient.format = 32;
    ereignis.xclient.data.l[0] = static_cast<long>(XInternAtom(anzeige, "WM_DELETE_WINDOW", False));
    ereignis.xclient.data.l[1] = CurrentTime;
    const Status ok = XSendEvent(anzeige, fenster, False, NoEventMask, &ereignis);
    XSync(anzeige, False);
    XCloseDisplay(anzeige);
    return ok ? 0 : 1;
}
