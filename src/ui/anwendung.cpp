#include "ui/anwendung.h"

#include "common/datei.h"
#include "common/datenordner.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "plattform/plattform.h"
#include "storage/datenschutz.h"
#include "ui/bild.h"
#include "ui/datensicherung.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/splash.h"
#include "ui/update_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <new>

namespace zw {

namespace {

// Closing the main window ends the program, even while windows that the
// views opened are still around.
class HauptFenster : public QWidget {
protected:
    void closeEvent(QCloseEvent* ereignis) override {
        ereignis->accept();
        QCoreApplication::quit();
    }
};

// Shows what stopped a handler. Showing it must not fail in turn: a second
// failure (memory still short) goes to the console instead.
void _melde_abgebrochen(const QString& text) {
    try {
        QWidget* eltern = QApplication::activeModalWidget();
        if (!eltern)
            eltern = QApplication::activeWindow();
        zeige_fehler(eltern, text);
    } catch (...) {
        std::fputs(text.toLocal8Bit().constData(), stderr);
        std::fputs("\n", stderr);
    }
}

} // namespace

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (const Fehler& f) {
        _melde_abgebrochen(f.beschreibung());
    } catch (const std::bad_alloc&) {
        _melde_abgebrochen(QStringLiteral("Nicht genügend Arbeitsspeicher: Der Vorgang wurde "
                                          "abgebrochen."));
    } catch (const std::exception& e) {
        _melde_abgebrochen(QStringLiteral("Der Vorgang wurde wegen eines unerwarteten Fehlers "
                                          "abgebrochen:\n%1")
                               .arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        _melde_abgebrochen(
            QStringLiteral("Der Vorgang wurde wegen eines unerwarteten Fehlers abgebrochen."));
    }
    return false;
}

void setze_fenstersymbol() {
    const QString pfad = QDir::current().filePath(QStringLiteral("logo.png"));
    QImage bild;
    if (lies_bild(pfad, bild) && !bild.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(bild)));
}

bool lade_qt_uebersetzung() {
    auto* qt_deutsch = new QTranslator(QCoreApplication::instance());
    if (qt_deutsch->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(qt_deutsch))
        return true;
    delete qt_deutsch;
    return false;
}

void start_app(QWidget* root) {
    // Built before it is shown: the window then appears once, at the size its
    // content gives it, instead of at a default size that is corrected a moment
    // later.
    new MainView(root);
    root->show();
    // Precise: a coarse timer may fire up to 5 % early. Tied to root, so a
    // main window closed before then sends no request.
    QTimer::singleShot(UpdatePruefung::VERZOEGERUNG_MS, Qt::PreciseTimer, root,
                       [root] { pruefe_update(root); });
}

int main(int argc, char** argv) {
    plattform::schreibfehler_statt_abbruch_bei_groessengrenze();
    ignoriere_relative_xdg_ordner();
    Anwendung app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zensurwerk"));

    // The menu entry and icon of an installed program carry this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.zensurwerk.Zensurwerk"));
    lade_qt_uebersetzung();

    try {
        erstelle_datenverzeichnis();
        schuetze_datenverzeichnis();
    } catch (const Fehler& f) {
        QTextStream(stderr) << f.beschreibung() << Qt::endl;
        return 1;
    }
    // Held while the program runs; a restore that a kill cut short is
    // finished or undone before anything reads the data folder.
    if (const QString zeile = nimm_instanz_und_vollende_einspielen(); !zeile.isEmpty())
        QTextStream(stderr) << zeile << Qt::endl;
    // Temporary files of saves that a crash interrupted; they never hold the
    // only copy of anything (the rename happened or the old file is there).
    entferne_temporaere_reste_im_datenverzeichnis();

    HauptFenster root;
    root.hide();
    setze_fenstersymbol();
    return splash_screen(&root, [&root] { start_app(&root); });
}

} // namespace zw
