// Prints the entries of a view's "📋 Übersicht" menu, top to bottom, one a
// line (separators left out, as the arrow keys skip them), so the keyboard
// test counts its Down presses from the entries' texts:
//
//     menue_eintraege punkte|diktat
//
// Builds the real main window offscreen with a temporary HOME.

#include "ui/main_view.h"
#include "ui/uebersicht_menue.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "punkte") != 0 && std::strcmp(argv[1], "diktat") != 0)) {
        std::fprintf(stderr, "Aufruf: %s punkte|diktat\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget root;
    zw::MainView view(&root);
    view.wechsel_modus(QString::fromLatin1(argv[1]));
    auto* knopf = root.findChild<QToolButton*>(QStringLiteral("btn_uebersicht"));
    if (!knopf || !knopf->menu()) {
        std::fprintf(stderr, "Kein Übersichtsmenü\n");
        return 1;
    }
    for (const QString& text : zw::menue_texte(knopf->menu()))
        if (text != QStringLiteral("---"))
            std::printf("%s\n", text.toUtf8().constData());
    return 0;
}
