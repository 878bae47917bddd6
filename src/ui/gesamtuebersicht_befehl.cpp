#include "ui/gesamtuebersicht_befehl.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "plattform/ordner.h"
#include "storage/gesamtuebersicht.h"
#include "ui/gesamtuebersicht_text.h"
#include "ui/im_hintergrund.h"
#include "ui/meldungen.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace zw {

namespace {

// Set by tests only, before a command starts; read by its worker.
std::function<void(int)>& _fortschritts_haken() {
    static std::function<void(int)> haken;
    return haken;
}

} // namespace

void setze_fortschritts_haken(std::function<void(int promille)> haken) {
    _fortschritts_haken() = std::move(haken);
}

void gesamtuebersicht_befehl(QWidget* root) {
    const QPointer<QWidget> eltern = root ? root->window() : nullptr;
    // The files are put in place only after the last progress report, so a
    // cancel (thrown through a report) changes nothing.
    std::optional<GesamtErgebnis> ergebnis;
    std::optional<QString> fehler;
    const std::function<void(int)> haken = _fortschritts_haken();
    try {
        im_hintergrund(eltern,
                       {QStringLiteral("Gesamtübersicht"),
                        QStringLiteral("Die Gesamtübersicht wird erstellt …"), true,
                        QStringLiteral("fortschritt_gesamtuebersicht")},
                       [&](Fortschritt& f) {
                           f.melde(0, 1000);
                           ergebnis = combine_csvs_and_export_pdf_grouped_by_student(
                               [&f, &haken](int promille, const QString& schritt) {
                                   if (haken)
                                       haken(promille);
                                   f.pruefe();
                                   f.melde(promille, 1000, schritt);
                               });
                       });
    } catch (const Fehler& e) {
        fehler = e.beschreibung();
    }
    // The worker's reading, ordering and pages freed a few hundred MiB that
    // the allocator would otherwise keep for good (more after each run).
    plattform::gib_freien_speicher_zurueck();

    if (fehler) {
        zeige_fehler(eltern, QStringLiteral("Gesamtübersicht fehlgeschlagen:\n") + *fehler);
        return;
    }
    if (!ergebnis)
        return; // cancelled by the user: nothing was written
    if (ergebnis->zeilen == 0) {
        zeige_info(eltern, QStringLiteral("Gesamtübersicht"),
                   QStringLiteral("Es gibt noch keine gespeicherten Ergebnisse: Beide "
                                  "Ergebnistabellen fehlen oder sind leer.\n\nEs wurde keine "
                                  "Gesamtübersicht erstellt; eine frühere bleibt unverändert."));
        return;
    }
    if (zeige_info_mit_knopf(eltern, QStringLiteral("Gesamtübersicht erstellt"),
                             ergebnis_text(*ergebnis), QStringLiteral("PDF öffnen"))) {
        // Without a viewer the teacher learns where the document is.
        const QString pfad = datenpfad(GESAMT_PDF_FILE);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
            zeige_fehler(eltern, QStringLiteral("Das PDF „%1“ wurde gespeichert, konnte aber nicht "
                                                "geöffnet werden: Es ist kein Programm für "
                                                "PDF-Dateien eingerichtet.")
                                     .arg(QDir::toNativeSeparators(pfad)));
    }
}

} // namespace zw
