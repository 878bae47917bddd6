#include "storage/gesamtuebersicht.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "storage/uebersicht/gesamt_mappe.h"
#include "storage/uebersicht/layout.h"
#include "storage/uebersicht/pdf.h"

#include <algorithm>
#include <functional>

// The overview command's operation: the rooms of storage/uebersicht/ in
// their order.
namespace zw {

namespace {

// Bytes held in memory, in pieces of 1 MiB, each one reported before it is
// written (so a cancel takes effect while the files are written too).
std::function<QByteArrayView()> _in_stuecken(const QByteArray& bytes,
                                             const std::function<void()>& bericht) {
    return [&bytes, bericht, anfang = qsizetype(0)]() mutable -> QByteArrayView {
        bericht();
        const QByteArrayView stueck = QByteArrayView(bytes).sliced(
            anfang, std::min<qsizetype>(1 << 20, bytes.size() - anfang));
        anfang += stueck.size();
        return stueck;
    };
}

} // namespace

GesamtErgebnis
combine_csvs_and_export_pdf_grouped_by_student(const Fortschrittsmeldung& fortschritt) {
    const auto melde = [&fortschritt](int promille, const QString& schritt) {
        if (fortschritt)
            fortschritt(promille, schritt);
    };
    melde(0, QStringLiteral("Die Ergebnistabellen werden gelesen …"));
    UnifiedRows rows = _lies_beide_protokolle();
    if (rows.empty())
        return {};

    melde(80, QStringLiteral("Die Ergebnisse werden nach Namen geordnet …"));
    const SchuelerGruppen gruppen = _ordne_nach_schueler(rows);
    melde(100, QStringLiteral("Die Ergebnisse werden für das PDF vorbereitet …"));
    const QByteArray csv = _gesamt_csv_bytes(rows);

    const QString einteilen = QStringLiteral("Die Seiten werden eingeteilt …");
    melde(120, einteilen);
    const pdf::Seitenmodell modell = pdf::gesamt_pdf_layout(
        rows, gruppen, zeitstempel(jetzt()),
        [&](int promille, const QString&) { melde(120 + promille * 13 / 100, einteilen); });
    const QByteArray pdf_bytes =
        pdf::gesamt_pdf_bytes(rows, modell, [&](int promille, const QString& schritt) {
            melde(250 + promille * 7 / 10,
                  QStringLiteral("Das PDF wird erstellt: %1 …").arg(schritt));
        });
    // All three files or none: a new table never stands beside an old PDF or
    // workbook. A cancel while they are written removes their temporary
    // files and the old files stay. Once all are complete, they are put in
    // place as one set.
    const QString speichern = QStringLiteral("Die Dateien werden gespeichert …");
    const auto bericht = [&] { melde(960, speichern); };
    std::vector<mappe::Kuerzung> gekuerzt;
    NeuerInhalt mappe{datenpfad(GESAMT_XLSX_FILE), {}};
    mappe.schreibe_ueber_pfad = [&](const QString& pfad) {
        gekuerzt = schreibe_gesamt_arbeitsmappe(pfad, rows, gruppen, bericht);
    };
    erstelle_datenverzeichnis();
    const NeuerInhalt dateien[] = {{datenpfad(GESAMT_CSV_FILE), _in_stuecken(csv, bericht)},
                                   {datenpfad(GESAMT_PDF_FILE), _in_stuecken(pdf_bytes, bericht)},
                                   mappe};
    schreibe_dateisatz(dateien, datenpfad(GESAMT_JOURNAL_FILE));

    GesamtErgebnis ergebnis;
    ergebnis.aehnliche_namen = _aehnliche_namen(gruppen);
    ergebnis.zeilen = qsizetype(rows.size());
    ergebnis.seiten = int(modell.seiten.size());
    ergebnis.gekuerzt = std::move(gekuerzt);
    ergebnis.schueler = std::count_if(gruppen.cbegin(), gruppen.cend(),
                                      [](const SchuelerGruppe& g) { return !g.ohne_namen; });
    return ergebnis;
}

} // namespace zw
