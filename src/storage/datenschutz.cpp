#include "storage/datenschutz.h"

#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QStringList>

namespace zw {

namespace {

// Whether `name` is one of `eigene` or a file derived from it: its lock
// ("<name>.sperrdatei") or a save's temporary file ("<name>.XXXXXX").
bool _gehoert_zu(const QString& name, const QStringList& eigene) {
    for (const QString& e : eigene)
        if (name == e || (name.startsWith(e) && name.at(e.size()) == QLatin1Char('.')))
            return true;
    return false;
}

void _schuetze_eintraege(const QString& ordner, const QStringList& eigene) {
    const QStringList namen =
        QDir(ordner).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System | QDir::NoSymLinks);
    for (const QString& name : namen)
        if (_gehoert_zu(name, eigene))
            plattform::nur_fuer_besitzer(ordner + QLatin1Char('/') + name);
}

} // namespace

void schuetze_datenverzeichnis() {
    const QString ordner = config_dir();
    plattform::nur_fuer_besitzer(ordner);
    QStringList eigene;
    for (const char* name :
         {CONFIG_FILE, DIKTAT_CONFIG_FILE, EXPORT_FILE, DIKTAT_EXPORT_FILE, GESAMT_CSV_FILE,
          GESAMT_PDF_FILE, GESAMT_XLSX_FILE, GESAMT_JOURNAL_FILE, NOTENSCHLUESSEL_PDF_FILE,
          DIKTATGRENZEN_PDF_FILE, KLASSENARBEITEN_ORDNER, KLASSENARBEIT_EINSTELLUNGEN_FILE,
          KLASSENARBEIT_PDF_FILE, EINLEGER_PDF_FILE})
        eigene << QString::fromUtf8(name);
    _schuetze_eintraege(ordner, eigene);
    // The sheets' folder is the program's own: its sheets, their locks and
    // temporary files.
    const QString blaetter = klassenarbeiten_ordner();
    QStringList dateien;
    for (const QString& name :
         QDir(blaetter).entryList({QStringLiteral("*.json*")}, QDir::Files | QDir::Hidden))
        dateien << name;
    _schuetze_eintraege(blaetter, dateien);
}

} // namespace zw
