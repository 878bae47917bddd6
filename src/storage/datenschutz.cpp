#include "storage/datenschutz.h"

#include "common/datenordner.h"
#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QStringList>

namespace zw {

namespace {

// Whether `name` is one of `eigene` or a file derived from it: its lock
// ("<name>.sperrdatei") or a copy beside it ("<name>.backup"), which holds
// the same pupils' data.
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
    // Every file and folder on the data folder's list; the locks are derived
    // names of their files and go with them.
    QStringList eigene;
    for (const DatenordnerEintrag& e : datenordner_dateien())
        if (e.art != DatenordnerEintrag::Art::Sperrdateien)
            eigene << QString::fromUtf8(e.name);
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
