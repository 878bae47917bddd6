#pragma once

// What the small X11 tools of the window tests share: their call, the
// connection to the X server and the window named first on the command line.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

struct XAufruf {
    Display* anzeige = nullptr; // null: the call failed, `status` says how
    Window fenster = 0;
    int status = 0;
};

// Checks that the tool got `anzahl` arguments (its call shown as `aufruf`
// otherwise: status 2), connects to the X server (status 1 without one) and
// reads the window id from the first argument (decimal or 0x hex).
inline XAufruf x_aufruf(int argc, char** argv, int anzahl, const char* aufruf) {
    if (argc != anzahl + 1) {
        std::fprintf(stderr, "Aufruf: %s\n", aufruf);
        return {nullptr, 0, 2};
    }
    Display* anzeige = XOpenDisplay(nullptr);
    if (!anzeige) {
        std::fprintf(stderr, "Keine Verbindung zum X-Server\n");
        return {nullptr, 0, 1};
    }
    return {anzeige, std::strtoul(argv[1], nullptr, 0), 0};
}
