// Writes what an X11 window shows as a picture (binary PPM, 8 bits per
// colour), read from the screen as it is: the window tests look at the
// program's pixels from outside, as a user's eyes do. A window that reaches
// past the screen's edge gives the part on the screen.
//
//     fensterbild FENSTER-ID DATEI.ppm

#include "x_aufruf.h"

#include <X11/Xutil.h>

#include <cstdio>

namespace {

// The share of `maske` in `pixel` as 8 bits.
unsigned long _kanal(unsigned long pixel, unsigned long maske) {
    if (maske == 0)
        return 0;
    int verschiebung = 0;
    while (((maske >> verschiebung) & 1UL) == 0)
        ++verschiebung;
    const unsigned long hoechstens = maske >> verschiebung;
    return ((pixel & maske) >> verschiebung) * 255UL / hoechstens;
}

} // namespace

int main(int argc, char** argv) {
    const auto [anzeige, fenster, status] =
        x_aufruf(argc, argv, 2, "fensterbild FENSTER-ID DATEI.ppm");
    if (!anzeige)
        return status;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(anzeige, fenster, &a) || a.map_state != IsViewable) {
        std::fprintf(stderr, "Fenster %s ist nicht zu sehen\n", argv[1]);
        return 1;
    }
    // Read from the root window: a window partly off the screen can't be
    // read itself.
    const Window wurzel = DefaultRootWindow(anzeige);
    XWindowAttributes w{};
    XGetWindowAttributes(anzeige, wurzel, &w);
    int x0 = 0, y0 = 0;
    Window kind = 0;
    XTranslateCoordinates(anzeige, fenster, wurzel, 0, 0, &x0, &y0, &kind);
    const int links = x0 < 0 ? 0 : x0, oben = y0 < 0 ? 0 : y0;
    const int rechts = x0 + a.width > w.width ? w.width : x0 + a.width;
    const int unten = y0 + a.height > w.height ? w.height : y0 + a.height;
    if (rechts <= links || unten <= oben) {
        std::fprintf(stderr, "Fenster %s liegt nicht auf dem Bildschirm\n", argv[1]);
        return 1;
    }
    a.width = rechts - links;
    a.height = unten - oben;
    XImage* bild = XGetImage(anzeige, wurzel, links, oben, unsigned(a.width), unsigned(a.height),
                             AllPlanes, ZPixmap);
    if (!bild) {
        std::fprintf(stderr, "Das Bild des Fensters %s ist nicht zu lesen\n", argv[1]);
        return 1;
    }
    std::FILE* datei = std::fopen(argv[2], "wb");
    if (!datei) {
        std::fprintf(stderr, "%s ist nicht zu schreiben\n", argv[2]);
        return 1;
    }
    std::fprintf(datei, "P6\n%d %d\n255\n", a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(bild, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(_kanal(p, bild->red_mask)),
                                          static_cast<unsigned char>(_kanal(p, bild->green_mask)),
                                          static_cast<unsigned char>(_kanal(p, bild->blue_mask))};
            std::fwrite(rgb, 1, 3, datei);
        }
    }
    const bool ok = std::fclose(datei) == 0;
    XDestroyImage(bild);
    XCloseDisplay(anzeige);
    return ok ? 0 : 1;
}
