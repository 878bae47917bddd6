// Asks an X11 window to close the way a window manager does when the user
// clicks its close button: a WM_DELETE_WINDOW client message. The window
// tests use it to end the program through its own close handling.
//
//     fenster_schliessen FENSTER-ID

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: fenster_schliessen FENSTER-ID\n");
        return 2;
    }
    Display* anzeige = XOpenDisplay(nullptr);
    if (!anzeige) {
        std::fprintf(stderr, "Keine Verbindung zum X-Server\n");
        return 1;
    }
    const Window fenster = std::strtoul(argv[1], nullptr, 0);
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
