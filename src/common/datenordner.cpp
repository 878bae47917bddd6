/*
 * Holds the table of what the data directory contains and, driven by it, clears at start what a
 * killed run left behind. The clean-up finishes the overview's journal first, then sweeps the data
 * directory and its folders for leftovers of the table's names, and last sweeps the folders
 * remembered in the settings. Trouble with the journal or the settings becomes a German line on
 * stderr, and the clean-up goes on. A new file of the program needs a row here, or the sweep of
 * the data directory does not know its leftovers.
 */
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

// The columns are name, kind, aufraeumen, loeschbefehl, muster, inhalt. The kind steers the code
// below: Uebersicht rows are the targets the journal may name, and an Ordner row needs a muster
// because the clean-up builds a regular expression from it. The two lock rows have aufraeumen
// false and are skipped there.
constexpr DatenordnerEintrag DATEIEN[] = {
    {CONFIG_FILE, Art::Tabelle, true, false, nullptr,
     "der Notenschlüssel: die Prozentgrenzen der Noten 1 bis 6 (keine Schülerdaten)"},
    {DIKTAT_CONFIG_FILE, Art::Tabelle, true, false, nullptr,
     "die Fehlergrenzen der Diktate: die höchste Fehlerzahl jeder Note (keine Schülerdaten)"},
    {EXPORT_FILE, Art::Protokoll, true, true, nullptr,
     "die Ergebnisse der Lernzielkontrollen: Datum, Name, Fach, Punkte, Note"},
    {DIKTAT_EXPORT_FILE, Art::Protokoll, true, true, nullptr,
     "die Ergebnisse der Diktate: Datum, Name, Diktat-Thema, Fehler, Note"},
    {GESAMT_CSV_FILE, Art::Uebersicht, true, true, nullptr,
     "beide Ergebnisprotokolle in einer Tabelle, nach Schülerinnen und Schülern geordnet"},
    {GESAMT_PDF_FILE, Art::Uebersicht, true, true, nullptr,
     "dieselbe Übersicht als PDF, ein Abschnitt je Schülerin oder Schüler"},
    {GESAMT_XLSX_FILE, Art::Uebersicht, true, true, nullptr,
     "dieselbe Übersicht als Arbeitsmappe für Excel oder LibreOffice"},
    {GESAMT_JOURNAL_FILE, Art::Journal, true, false, nullptr,
     "nennt die neuen Dateien der Gesamtübersicht, während sie an ihren Platz kommen; nur "
     "nach einem Abbruch in diesem Moment vorhanden"},
    {NOTENSCHLUESSEL_PDF_FILE, Art::Dokument, true, false, nullptr,
     "der Notenschlüssel für eine Höchstpunktzahl, auf Wunsch (keine Schülerdaten)"},
    {DIKTATGRENZEN_PDF_FILE, Art::Dokument, true, false, nullptr,
     "die Fehlergrenzen als Tabelle, auf Wunsch (keine Schülerdaten)"},
    {KLASSENARBEIT_PDF_FILE, Art::Dokument, true, false, nullptr,
     "die Auswertung einer Klassenarbeit für die Akte und die Schulleitung: Namen, Punkte, "
     "Noten, Notenspiegel"},
    {EINLEGER_PDF_FILE, Art::Dokument, true, false, nullptr,
     "die Einleger einer Klassenarbeit, vier je Seite: Name, Punkte, Note"},
    {KLASSENARBEIT_EINSTELLUNGEN_FILE, Art::Einstellungen, true, false, nullptr,
     "die gewählte Genehmigungsgrenze der Klassenarbeiten (keine Schülerdaten)"},
    {EINSTELLUNGEN_FILE, Art::Einstellungen, true, false, nullptr,
     "was sich das Programm merkt: gewählte Ordner, die Namen von Lehrkraft und Schule, die "
     "Fenstergröße der Klassenarbeit (keine Schülerdaten)"},
    {KLASSENARBEITEN_ORDNER, Art::Ordner, true, true, KLASSENARBEIT_DATEI_MUSTER,
     "die gespeicherten Klassenarbeiten, je eine Datei „<Datum>_<Kennung>.json“: Kopf, "
     "Schlüssel, Namen, Punkte"},
    {NOTENBUECHER_ORDNER, Art::Ordner, true, false, NOTENBUCH_DATEI_MUSTER,
     "die Notenbücher, je Lerngruppe eine Datei „<Kennung>.json“: Schülerinnen und Schüler, "
     "Noten, Zeugnisnoten und ihre Begründungen"},
    {"*.sperrdatei", Art::Sperrdateien, false, false, nullptr,
     "leere Sperrdateien, eine neben jeder Datei, damit zwei laufende Programme nicht "
     "zugleich schreiben"},
    {INSTANZ_SPERRDATEI, Art::Instanzsperre, false, false, nullptr,
     "eine leere Datei, die jedes laufende Zensurwerk hält, damit das Einspielen einer "
     "Datensicherung kein zweites laufendes Programm überrascht"},
};

void _auf_die_konsole(const QString& zeile) {
    QTextStream(stderr) << zeile << Qt::endl;
}

// The permitted targets come from the Uebersicht rows, so a further overview file is permitted by
// its row alone. A journal that is locked (Gesperrt) is passed over without a message.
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
        // hindernis_an gives nullopt for a regular file or for nothing at that path, so other
        // failures print nothing. For a folder the placeholders become "ein Ordner", "ihn" and
        // "er".
        if (const std::optional<Hindernis> h = hindernis_an(journal))
            _auf_die_konsole(QStringLiteral("Zensurwerk: An der Stelle des Journals „%1“ steht %2. "
                                            "Zensurwerk rührt %3 nicht an; eine Gesamtübersicht "
                                            "lässt sich erst wieder erstellen, wenn %4 entfernt "
                                            "oder umbenannt ist.")
                                 .arg(name, h->was, h->akkusativ, h->nominativ));
    }
}

} // namespace

// The span points into the constexpr array, which lives as long as the program, so callers may
// keep it.
std::span<const DatenordnerEintrag> datenordner_dateien() {
    return DATEIEN;
}

// The journal has to be completed before anything is removed: the new overview files it names may
// still be temporary files, and without them the set could not be finished.
int entferne_temporaere_reste_im_datenverzeichnis() {
    _vollende_journal();
    const QString journal = datenpfad(GESAMT_JOURNAL_FILE);

    QSet<QString> eigene;
    int entfernt = 0;
    for (const DatenordnerEintrag& e : DATEIEN) {
        // The journal's row has aufraeumen true as well, but _vollende_journal has already dealt
        // with it, so its name does not join the sweep.
        if (!e.aufraeumen || e.art == Art::Journal)
            continue;
        if (e.art == Art::Ordner) {
            // hasMatch accepts a match anywhere in the name, so a muster must bring its own
            // anchors if it is to cover the whole name.
            const QRegularExpression muster(QString::fromUtf8(e.muster));
            entfernt +=
                entferne_temporaere_reste(datenpfad(e.name), [&muster](const QString& ziel) {
                    return muster.match(ziel).hasMatch();
                });
        } else {
            eigene.insert(QString::fromUtf8(e.name));
        }
    }
    // One pass over the data directory serves all plain names together; a leftover whose target is
    // not in the set is not accepted by the predicate.
    entfernt += entferne_temporaere_reste(
        config_dir(), [&eigene](const QString& ziel) { return eigene.contains(ziel); }, {journal});

    // Damaged settings come back empty, so only the remembered folders go unswept in that case;
    // the start continues.
    const Einstellungen einstellungen = lade_einstellungen();
    if (!einstellungen.schaden.isEmpty())
        _auf_die_konsole(QStringLiteral("Zensurwerk: ") + einstellungen.schaden);
    // Two purposes may remember the same folder; it is swept once.
    QStringList ordner = einstellungen.ordner.values();
    ordner.removeDuplicates();
    // canonicalPath resolves links, so the data directory is recognised under another spelling
    // too. The empty predicate sets no condition on the target's name, since the teacher chooses
    // the names of files in these folders.
    for (const QString& o : ordner) {
        // The data directory's own files were cleared above by their names.
        if (!o.isEmpty() && QDir(o).canonicalPath() != QDir(config_dir()).canonicalPath())
            entfernt += entferne_temporaere_reste(o, {});
    }
    return entfernt;
}

} // namespace zw
