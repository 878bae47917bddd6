#include "storage/result_logs.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "plattform/plattform.h"
#include "storage/csv_dialekt.h"
#include "storage/papierkorb.h"

#include <QDir>
#include <QStringList>

namespace zw {

namespace {

Fehler _schreibfehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

// A record torn by a crash, a power cut or another program leaves the log
// without its final line end. The new record starts on a fresh line: the
// missing CR LF (or LF after a lone CR) goes in front of it in the same
// write, so the torn record stays as it is and the new one is whole.
QByteArray _frische_zeile(int letztes_byte) {
    if (letztes_byte < 0 || letztes_byte == '\n')
        return QByteArray();
    return letztes_byte == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

// Takes the lock of the log at `pfad` (see PfadSperre); throws Fehler naming
// the file when another instance holds it too long.
void _sperre(plattform::PfadSperre& sperre, const QString& pfad) {
    const plattform::Ergebnis genommen = sperre.nimm(pfad);
    if (!genommen)
        throw _schreibfehler(pfad, grund_text(genommen));
}

// Appends the stamp and each of `felder` as records to the log `dateiname`
// in one write; the header row `kopf` goes first when the file did not exist.
void _haenge_an(const char* dateiname, const QStringList& kopf, const QList<QStringList>& felder,
                const QString& stempel_vorgabe = QString()) {
    if (felder.isEmpty())
        return;
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(dateiname);
    const QString stempel = stempel_vorgabe.isEmpty() ? zeitstempel(jetzt()) : stempel_vorgabe;
    QByteArray datensatz;
    for (const QStringList& f : felder)
        datensatz += csv_zeile(QStringList{stempel} + f);
    plattform::PfadSperre sperre;
    _sperre(sperre, pfad);

    // Existence alone decides about the header: an empty file already has its
    // place and gets none. The loop ends unless the log keeps vanishing and
    // reappearing between the two steps.
    using Art = plattform::Ergebnis::Art;
    for (int versuch = 0; versuch < 3; ++versuch) {
        const plattform::Ergebnis angehaengt =
            plattform::haenge_an(pfad, datensatz, _frische_zeile);
        if (angehaengt)
            return;
        if (angehaengt.art != Art::Fehlt)
            throw _schreibfehler(pfad, grund_text(angehaengt));
        // A new log appears with its header and first record at once, so a
        // failure or a crash never leaves it empty (it would get no header).
        const plattform::Ergebnis angelegt =
            plattform::lege_exklusiv_an(pfad, csv_zeile(kopf) + datensatz);
        if (angelegt)
            return;
        if (angelegt.art != Art::Vorhanden) // else another writer was first: append
            throw _schreibfehler(pfad, grund_text(angelegt));
    }
    throw _schreibfehler(pfad, systemfehler_text(ENOENT));
}

} // namespace

void schreibe_csv_zeile(const QString& name, const QString& fach, double punkte,
                        const QString& note, const QString& beschreibung) {
    _haenge_an(EXPORT_FILE,
               {QStringLiteral("Datum"), QStringLiteral("Name"), QStringLiteral("Fach"),
                QStringLiteral("Punkte"), QStringLiteral("Note"), QStringLiteral("Beschreibung")},
               {{name, fach, zahl_text(punkte), note, beschreibung}});
}

void schreibe_csv_zeilen(const std::vector<PunkteDatensatz>& datensaetze) {
    schreibe_csv_zeilen(datensaetze, QString());
}

void schreibe_csv_zeilen(const std::vector<PunkteDatensatz>& datensaetze, const QString& stempel) {
    QList<QStringList> felder;
    for (const PunkteDatensatz& d : datensaetze)
        felder.append({d.name, d.fach, zahl_text(d.punkte), d.note, d.beschreibung});
    _haenge_an(EXPORT_FILE,
               {QStringLiteral("Datum"), QStringLiteral("Name"), QStringLiteral("Fach"),
                QStringLiteral("Punkte"), QStringLiteral("Note"), QStringLiteral("Beschreibung")},
               felder, stempel);
}

namespace {
QStringList _diktat_kopf() {
    return {QStringLiteral("Datum"),       QStringLiteral("Name"),   QStringLiteral("Diktat-Thema"),
            QStringLiteral("Art"),         QStringLiteral("Fehler"), QStringLiteral("Note"),
            QStringLiteral("Beschreibung")};
}
} // namespace

void diktat_csv_zeile(const QString& name, const QString& thema, const QString& art, double fehler,
                      const QString& note, const QString& beschreibung) {
    _haenge_an(DIKTAT_EXPORT_FILE, _diktat_kopf(),
               {{name, thema, art, zahl_text(fehler), note, beschreibung}});
}

void diktat_csv_zeilen(const std::vector<DiktatDatensatz>& datensaetze) {
    diktat_csv_zeilen(datensaetze, QString());
}

void diktat_csv_zeilen(const std::vector<DiktatDatensatz>& datensaetze, const QString& stempel) {
    QList<QStringList> felder;
    for (const DiktatDatensatz& d : datensaetze)
        felder.append({d.name, d.thema, d.art, zahl_text(d.fehler), d.note, d.beschreibung});
    _haenge_an(DIKTAT_EXPORT_FILE, _diktat_kopf(), felder, stempel);
}

void setze_diktat_csv_zurueck(bool papierkorb) {
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(DIKTAT_EXPORT_FILE);
    plattform::PfadSperre sperre;
    _sperre(sperre, pfad);
    if (!papierkorb) {
        schreibe_datei(pfad, csv_zeile(_diktat_kopf()));
        return;
    }
    in_papierkorb(pfad);
    // Under the lock no append can have created a new log meanwhile; a
    // program that does not lock could have, and its log is left as it is.
    const plattform::Ergebnis angelegt =
        plattform::lege_exklusiv_an(pfad, csv_zeile(_diktat_kopf()));
    if (!angelegt && angelegt.art != plattform::Ergebnis::Art::Vorhanden)
        throw Fehler(QStringLiteral("Die bisherigen Diktatergebnisse wurden in den Papierkorb "
                                    "verschoben.\n\n") +
                     _schreibfehler(pfad, grund_text(angelegt)).beschreibung());
}

void entferne_protokoll(const char* dateiname, bool papierkorb) {
    const QString pfad = datenpfad(dateiname);
    plattform::PfadSperre sperre;
    _sperre(sperre, pfad);
    entferne_datei(pfad, papierkorb);
}

} // namespace zw
