#include "common/datenordner.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/einstellungsdatei.h"
#include "common/pfade.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace zw {

namespace {

using Art = DatenordnerEintrag::Art;

constexpr DatenordnerEintrag DATEIEN[] = {
    {CONFIG_FILE, Art::Tabelle, true, false},
    {DIKTAT_CONFIG_FILE, Art::Tabelle, true, false},
    {EXPORT_FILE, Art::Protokoll, true, true},
    {DIKTAT_EXPORT_FILE, Art::Protokoll, true, true},
    {GESAMT_CSV_FILE, Art::Uebersicht, true, true},
    {GESAMT_PDF_FILE, Art::Uebersicht, true, true},
    {GESAMT_XLSX_FILE, Art::Uebersicht, true, true},
    {GESAMT_JOURNAL_FILE, Art::Journal, true, false},
    {NOTENSCHLUESSEL_PDF_FILE, Art::Dokument, true, false},
    {DIKTATGRENZEN_PDF_FILE, Art::Dokument, true, false},
    {KLASSENARBEIT_PDF_FILE, Art::Dokument, true, false},
    {EINLEGER_PDF_FILE, Art::Dokument, true, false},
    {KLASSENARBEIT_EINSTELLUNGEN_FILE, Art::Einstellungen, true, false},
    {EINSTELLUNGEN_FILE, Art::Einstellungen, true, false},
    {KLASSENARBEITEN_ORDNER, Art::Ordner, true, true, KLASSENARBEIT_DATEI_MUSTER},
    {NOTENBUECHER_ORDNER, Art::Ordner, true, false, NOTENBUCH_DATEI_MUSTER},
    {"*.sperrdatei", Art::Sperrdateien, false, false},
    {INSTANZ_SPERRDATEI, Art::Instanzsperre, false, false},
};

void _auf_die_konsole(const QString& zeile) {
    QTextStream(stderr) << zeile << Qt::endl;
}

void _vollende_journal() {
    const QString journal = datenpfad(GESAMT_JOURNAL_FILE);
    QStringList ziele;
    for (const DatenordnerEintrag& e : DATEIEN)
        if (e.art == Art::Uebersicht)
            ziele << QString::fromUtf8(e.name);
    bool verworfen = false;
    const plattform::Ergebnis ergebnis = plattform::vollende_journal(journal, ziele, verworfen);
    const QString name = QDir::toNativeSeparators(journal);
    if (verworfen)
        _auf_die_konsole(QStringLiteral("Zensurwerk: Das Journal „%1“ nennt andere Dateien als "
                                        "die Gesamtübersicht und ihre vorläufigen Dateien. Es "
                                        "wurde entfernt; keine der genannten Dateien wurde "
                                        "umbenannt oder gelöscht.")
                             .arg(name));
    else if (!ergebnis && ergebnis.art != plattform::Ergebnis::Art::Gesperrt) {
        if (const std::optional<Hindernis> h = hindernis_an(journal))
            _auf_die_konsole(QStringLiteral("Zensurwerk: An der Stelle des Journals „%1“ steht %2. "
                                            "Zensurwerk rührt %3 nicht an; eine Gesamtübersicht "
                                            "lässt sich erst wieder erstellen, wenn %4 entfernt "
                                            "oder umbenannt ist.")
                                 .arg(name, h->was, h->akkusativ, h->nominativ));
    }
}

} // namespace

std::span<const DatenordnerEintrag> datenordner_dateien() {
    return DATEIEN;
}

int entferne_temporaere_reste_im_datenverzeichnis() {
    _vollende_journal();
    const QString journal = datenpfad(GESAMT_JOURNAL_FILE);

    QSet<QString> eigene;
    int entfernt = 0;
    for (const DatenordnerEintrag& e : DATEIEN) {
        if (!e.aufraeumen || e.art == Art::Journal)
            continue;
        if (e.art == Art::Ordner) {
            const QRegularExpression muster(QString::fromUtf8(e.muster));
            entfernt +=
                entferne_temporaere_reste(datenpfad(e.name), [&muster](const QString& ziel) {
                    return muster.match(ziel).hasMatch();
                });
        } else {
            eigene.insert(QString::fromUtf8(e.name));
        }
    }
    entfernt += entferne_temporaere_reste(
        config_dir(), [&eigene](const QString& ziel) { return eigene.contains(ziel); }, {journal});

    const Einstellungen einstellungen = lade_einstellungen();
    if (!einstellungen.schaden.isEmpty())
        _auf_die_konsole(QStringLiteral("Zensurwerk: ") + einstellungen.schaden);
    QStringList ordner = einstellungen.ordner.values();
    ordner.removeDuplicates();
    for (const QString& o : ordner) {
        // The data directory's own files were cleared above by their names.
        if (!o.isEmpty() && QDir(o).canonicalPath() != QDir(config_dir()).canonicalPath())
            entfernt += entferne_temporaere_reste(o, {});
    }
    return entfernt;
}

} // namespace zw
