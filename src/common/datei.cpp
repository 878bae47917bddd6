/*
 * Saves files by preparing the new content in a plattform::Ersatzdatei and putting it in place as
 * the last step, and clears away temporary files that such saves left behind. Every save goes
 * through _bereite_vor, which opens, fills and prepares the replacement in that order. The result
 * of each step passes through _pruefe, so a failed one throws and the placing is not reached. The
 * clean-up tests names strictly before it asks the platform to remove anything.
 */
#include "common/datei.h"

#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace zw {

namespace {

Fehler _speicherfehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

// A temporary file of the program's own: the name of a file in the data
// directory, a dot and six letters or digits (the pattern of whole-file
// saves and new logs).
bool _ist_eigene_temporaere_datei(const QString& name, const QStringList& eigene) {
    // The length is compared first, so reading the character at datei.size() stays in range. For
    // "noten_schluessel.json" (21 characters) a match has 28, such as
    // "noten_schluessel.json.a1B2c3": the dot at index 21, the letters and digits at 22 to 27.
    for (const QString& datei : eigene) {
        if (name.size() != datei.size() + 7 || !name.startsWith(datei) ||
            name.at(datei.size()) != QLatin1Char('.'))
            continue;
        bool passt = true;
        for (qsizetype i = datei.size() + 1; i < name.size() && passt; ++i) {
            const char16_t c = name.at(i).unicode();
            passt =
                (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        }
        if (passt)
            return true;
    }
    return false;
}

} // namespace

std::function<QByteArrayView()> einmal(const QByteArray& inhalt) {
    // The flag lives in the closure, so the second call returns the empty piece that ends the loop
    // in _bereite_vor. Empty content ends it at once, and the file is still put in place.
    return [&inhalt, geschrieben = false]() mutable -> QByteArrayView {
        if (std::exchange(geschrieben, true) || inhalt.isEmpty())
            return {};
        return inhalt;
    };
}

void schreibe_datei(const QString& pfad, const QByteArray& inhalt) {
    schreibe_datei(pfad, einmal(inhalt));
}

namespace {

// Throws the save's failure for `pfad` unless `ergebnis` is Erledigt.
void _pruefe(const QString& pfad, const plattform::Ergebnis& ergebnis) {
    if (!ergebnis)
        throw _speicherfehler(pfad, grund_text(ergebnis));
}

// Writes the new content into `datei` and makes it ready to take its place.
void _bereite_vor(plattform::Ersatzdatei& datei, const NeuerInhalt& neu) {
    _pruefe(neu.pfad, datei.oeffne());
    for (;;) {
        const QByteArrayView stueck = neu.naechstes_stueck();
        if (stueck.isEmpty())
            break;
        _pruefe(neu.pfad, datei.schreibe(stueck));
    }
    _pruefe(neu.pfad, datei.bereitstellen());
}

} // namespace

void schreibe_datei(const QString& pfad, const std::function<QByteArrayView()>& naechstes_stueck) {
    plattform::Ersatzdatei datei(pfad);
    _bereite_vor(datei, {pfad, naechstes_stueck});
    _pruefe(pfad, datei.einsetzen());
}

void schreibe_dateien(const NeuerInhalt& erste, const NeuerInhalt& zweite) {
    plattform::Ersatzdatei a(erste.pfad), b(zweite.pfad);
    _bereite_vor(a, erste);
    // Both contents are complete before either file is replaced: a failure here throws with the
    // first one still unplaced.
    _bereite_vor(b, zweite);
    int fehlgeschlagen = 0;
    const plattform::Ergebnis ergebnis = plattform::setze_gemeinsam_ein(a, b, fehlgeschlagen);
    _pruefe(fehlgeschlagen == 0 ? erste.pfad : zweite.pfad, ergebnis);
}

int entferne_temporaere_reste(const QString& ordner, const QStringList& eigene_dateien) {
    int entfernt = 0;
    const QStringList namen = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : namen) {
        // The name test comes first, so the platform call is reached for matching names alone; a
        // refused removal is not counted.
        if (_ist_eigene_temporaere_datei(name, eigene_dateien) &&
            plattform::entferne_wenn_unbenutzt(ordner + QLatin1Char('/') + name))
            ++entfernt;
    }
    return entfernt;
}

int entferne_temporaere_reste_im_datenverzeichnis() {
    QStringList eigene;
    for (const char* name :
         {CONFIG_FILE, DIKTAT_CONFIG_FILE, EXPORT_FILE, DIKTAT_EXPORT_FILE, GESAMT_CSV_FILE,
          GESAMT_PDF_FILE, NOTENSCHLUESSEL_PDF_FILE, DIKTATGRENZEN_PDF_FILE})
        eigene << QString::fromUtf8(name);
    return entferne_temporaere_reste(config_dir(), eigene);
}

} // namespace zw
