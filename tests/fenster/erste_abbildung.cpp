// Watches the top-level windows of an X server from outside, as a window
// manager sees them: the size each window has when it is first mapped, and
// every size it takes afterwards. Started before the program under test, it
// waits until a window whose name starts with NAME has been mapped and then
// kept its size for a second, and reports that window.
//
//     erste_abbildung NAMENSANFANG FRIST_SEKUNDEN
//
// Prints "bereit" once it listens, then one line
// "abgebildet BxH, danach: BxH BxH ..." and exits 0 when the window never
// changed its size after it was mapped, 1 when it did, 2 on other failures.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <poll.h>

namespace {

struct Groesse {
    int breite = 0;
    int hoehe = 0;
    bool operator==(const Groesse&) const = default;
};

struct Fenster {
    Groesse jetzt;               // as the server reported it last
    bool abgebildet = false;     // mapped at least once
    Groesse bei_abbildung;       // the size at the first map
    std::vector<Groesse> danach; // every size change after that
    std::chrono::steady_clock::time_point letzte_aenderung;
};

std::string name_von(Display* anzeige, Window fenster) {
    const Atom netz_name = XInternAtom(anzeige, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(anzeige, "UTF8_STRING", False);
    Atom typ = None;
    int format = 0;
    unsigned long anzahl = 0;
    unsigned long rest = 0;
    unsigned char* daten = nullptr;
    std::string name;
    if (XGetWindowProperty(anzeige, fenster, netz_name, 0, 1024, False, utf8, &typ, &format,
                           &anzahl, &rest, &daten) == Success &&
        daten) {
        name.assign(reinterpret_cast<const char*>(daten), anzahl);
        XFree(daten);
    }
    if (name.empty()) {
        char* alt = nullptr;
        if (XFetchName(anzeige, fenster, &alt) && alt) {
            name = alt;
            XFree(alt);
        }
    }
    return name;
}

int fehler_ignorieren(Display*, XErrorEvent*) {
    return 0; // a window gone before its name was read
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: erste_abbildung NAMENSANFANG FRIST_SEKUNDEN\n");
        return 2;
    }
    const std::string anfang = argv[1];
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    Display* anzeige = XOpenDisplay(nullptr);
    if (!anzeige) {
        std::fprintf(stderr, "Keine Verbindung zum X-Server\n");
        return 2;
    }
    XSetErrorHandler(fehler_ignorieren);
    const Window wurzel = DefaultRootWindow(anzeige);
    // Create, configure and map of every child of the root window.
    XSelectInput(anzeige, wurzel, SubstructureNotifyMask);
    XSync(anzeige, False);
    std::printf("bereit\n");
    std::fflush(stdout);

    std::map<Window, Fenster> fenster;
    Window gesucht = None;
    const auto ruhe = std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < frist) {
        const auto jetzt = std::chrono::steady_clock::now();
        if (gesucht != None && jetzt - fenster[gesucht].letzte_aenderung >= ruhe)
            break;
        if (!XPending(anzeige)) {
            pollfd warten{ConnectionNumber(anzeige), POLLIN, 0};
            poll(&warten, 1, 20);
            // Names are set as properties; look again for a mapped window.
            if (gesucht == None) {
                for (auto& [id, f] : fenster)
                    if (f.abgebildet && name_von(anzeige, id).rfind(anfang, 0) == 0)
                        gesucht = id;
            }
            continue;
        }
        XEvent e;
        XNextEvent(anzeige, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == wurzel) {
            Fenster& f = fenster[e.xcreatewindow.window];
            f.jetzt = {e.xcreatewindow.width, e.xcreatewindow.height};
            f.letzte_aenderung = std::chrono::steady_clock::now();
        } else if (e.type == ConfigureNotify && fenster.count(e.xconfigure.window)) {
            Fenster& f = fenster[e.xconfigure.window];
            const Groesse neu{e.xconfigure.width, e.xconfigure.height};
            if (!(neu == f.jetzt)) {
                f.jetzt = neu;
                if (f.abgebildet)
                    f.danach.push_back(neu);
                f.letzte_aenderung = std::chrono::steady_clock::now();
            }
        } else if (e.type == MapNotify && fenster.count(e.xmap.window)) {
            Fenster& f = fenster[e.xmap.window];
            if (!f.abgebildet) {
                f.abgebildet = true;
                f.bei_abbildung = f.jetzt;
                f.letzte_aenderung = std::chrono::steady_clock::now();
            }
        }
    }
    if (gesucht == None) {
        std::printf("kein abgebildetes Fenster, dessen Name mit „%s“ beginnt\n", anfang.c_str());
        return 2;
    }
    const Fenster& f = fenster[gesucht];
    std::printf("abgebildet %dx%d, danach:", f.bei_abbildung.breite, f.bei_abbildung.hoehe);
    for (const Groesse& g : f.danach)
        std::printf(" %dx%d", g.breite, g.hoehe);
    std::printf("\n");
    XCloseDisplay(anzeige);
    return f.danach.empty() ? 0 : 1;
}
