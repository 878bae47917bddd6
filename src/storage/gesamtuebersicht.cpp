#include "storage/gesamtuebersicht.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_dialekt.h"
#include "storage/csv_lesen.h"
#include "storage/gesamt_arbeitsmappe.h"
#include "storage/gesamt_pdf.h"
#include "storage/protokoll_zeilen.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace zw {

namespace {

// The bytes of a log; empty when it does not exist (no failure). Anything
// else at that path that is not a readable log fails with the reason.
QByteArray _protokoll_bytes(const char* dateiname) {
    return lies_utf8_datei(datenpfad(dateiname));
}

} // namespace

UnifiedRows _read_noten_csv_rows() {
    Bytezeilen zeilen;
    zeilen.lies_noten(_protokoll_bytes(EXPORT_FILE));
    return zeilen_als_text(zeilen.zeilen);
}

UnifiedRows _read_diktat_csv_rows() {
    Bytezeilen zeilen;
    zeilen.lies_diktat(_protokoll_bytes(DIKTAT_EXPORT_FILE));
    return zeilen_als_text(zeilen.zeilen);
}

UnifiedRows _lies_beide_protokolle() {
    const Bytezeilen zeilen = _lies_beide_als_bytes();
    return zeilen_als_text(zeilen.zeilen);
}

Bytezeilen _lies_beide_als_bytes() {
    QByteArray noten = _protokoll_bytes(EXPORT_FILE);
    QByteArray diktat = _protokoll_bytes(DIKTAT_EXPORT_FILE);
    Bytezeilen zeilen;
    zeilen.reserviere({noten, diktat});
    zeilen.lies_noten(std::move(noten));
    zeilen.lies_diktat(std::move(diktat));
    return zeilen;
}

void _ordne_bytezeilen(Zeilenfeld& zeilen) {
    ordne_um(zeilen, schuelerfolge(zeilen));
}

namespace {

void _haenge_zeile_an(QByteArray& bytes, const UnifiedRow& r) {
    haenge_csv_zeile_an(
        bytes, {r.datum, r.name, r.fach_thema, r.art, r.punkte_fehler, r.note, r.beschreibung});
}

} // namespace

QByteArray _gesamt_csv_bytes(const UnifiedRows& rows) {
    QByteArray bytes;
    // Records of the logs run to about 70 bytes; the guess only saves regrowth.
    bytes.reserve(64 + qsizetype(rows.size()) * 80);
    haenge_gesamt_kopf_an(bytes);
    for (const UnifiedRow& r : rows)
        _haenge_zeile_an(bytes, r);
    return bytes;
}

namespace {

// The overview table in pieces of about 64 KiB from one reused buffer: the
// bytes of the whole table are never held beside the rows, and the buffer
// is small enough to cost few page faults of its own.
constexpr qsizetype STUECK = 64 * 1024;
// How many rows ahead the bytes of a row are asked for (hole_vorab).
constexpr std::size_t VORAUS = 12;

std::function<QByteArrayView()> _gesamt_csv_stuecke(const UnifiedRows& rows) {
    auto puffer = std::make_shared<QByteArray>();
    puffer->reserve(STUECK + 4096);
    return [&rows, puffer, naechste = std::size_t(0), kopf = true]() mutable -> QByteArrayView {
        puffer->resize(0);
        if (kopf) {
            haenge_gesamt_kopf_an(*puffer);
            kopf = false;
        }
        while (naechste < rows.size() && puffer->size() < STUECK)
            _haenge_zeile_an(*puffer, rows[naechste++]);
        return *puffer;
    };
}

// The same from the rows' bytes. Each row is copied into the piece whose
// room is checked once per row: no growing, no cut per row.
std::function<QByteArrayView()> _gesamt_csv_stuecke(const Zeilenfeld& zeilen) {
    auto puffer = std::make_shared<QByteArray>();
    return [&zeilen, puffer, naechste = std::size_t(0), kopf = true]() mutable -> QByteArrayView {
        puffer->resize(0);
        if (kopf) {
            haenge_gesamt_kopf_an(*puffer);
            kopf = false;
        }
        qsizetype belegt = puffer->size();
        while (naechste < zeilen.size() && belegt < STUECK) {
            if (naechste + VORAUS < zeilen.size())
                hole_vorab(zeilen[naechste + VORAUS]);
            const Bytezeile& zeile = zeilen[naechste];
            const qsizetype bedarf = gesamt_zeile_hoechstens(zeile);
            if (belegt + bedarf > puffer->size()) {
                if (belegt > 0 && belegt + bedarf > STUECK + 4096)
                    break; // a long row starts the next piece
                puffer->resize(std::max(STUECK + 4096, belegt + bedarf));
            }
            belegt = schreibe_gesamt_zeile(puffer->data() + belegt, zeile) - puffer->constData();
            ++naechste;
        }
        puffer->resize(belegt);
        return *puffer;
    };
}

// Bytes held in memory, in pieces of 1 MiB.
std::function<QByteArrayView()> _in_stuecken(const QByteArray& bytes) {
    return [&bytes, anfang = qsizetype(0)]() mutable -> QByteArrayView {
        const QByteArrayView stueck = QByteArrayView(bytes).sliced(
            anfang, std::min<qsizetype>(1 << 20, bytes.size() - anfang));
        anfang += stueck.size();
        return stueck;
    };
}

} // namespace

void _write_gesamt_csv(const UnifiedRows& rows) {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(GESAMT_CSV_FILE), _gesamt_csv_stuecke(rows));
}

void _write_gesamt_csv_aus_bytes(const Zeilenfeld& zeilen) {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(GESAMT_CSV_FILE), _gesamt_csv_stuecke(zeilen));
}

QDateTime _parse_date_safe(const QString& s) {
    const qint64 minuten = datum_minuten(QStringView(s));
    const QDate erster(1, 1, 1);
    return QDateTime(erster.addDays(minuten / 1440),
                     QTime(int(minuten % 1440) / 60, int(minuten % 60)), Qt::UTC);
}

void _ordne_nach_schueler(UnifiedRows& rows) {
    ordne_um(rows, schuelerfolge(rows));
}

QList<QStringList> _aehnliche_namen(const UnifiedRows& rows) {
    // One look per group: its name without the differences of case and
    // white space (case folded, white space runs as one space, none at the ends).
    QHash<QString, qsizetype> satz_von;
    QList<QStringList> saetze;
    const QString* vorher = nullptr;
    for (const UnifiedRow& r : rows) {
        if (_ohne_namen(r.name) || (vorher && _gleicher_schueler(*vorher, r.name)))
            continue;
        vorher = &r.name;
        const QString nfc = r.name.normalized(QString::NormalizationForm_C);
        const QString kern = nfc.toCaseFolded().simplified();
        const auto it = satz_von.constFind(kern);
        if (it == satz_von.constEnd()) {
            satz_von.insert(kern, saetze.size());
            saetze.append(QStringList{nfc});
        } else if (!saetze[*it].contains(nfc)) {
            saetze[*it].append(nfc);
        }
    }
    QList<QStringList> ergebnis;
    for (const QStringList& satz : saetze) {
        if (satz.size() > 1)
            ergebnis.append(satz);
    }
    return ergebnis;
}

GesamtErgebnis erstelle_gesamtuebersicht(const Fortschritt& fortschritt) {
    const auto melde = [&fortschritt](int promille, const QString& schritt) {
        if (fortschritt)
            fortschritt(promille, schritt);
    };
    melde(0, QStringLiteral("Die Ergebnistabellen werden gelesen …"));
    Bytezeilen zeilen = _lies_beide_als_bytes();
    if (zeilen.zeilen.empty())
        return {};

    melde(80, QStringLiteral("Die Ergebnisse werden nach Namen geordnet …"));
    // Ordered and written to the table as the logs' bytes; only the document
    // needs the rows as text.
    _ordne_bytezeilen(zeilen.zeilen);
    // A report between the steps, so a cancel takes effect before the next.
    const QString vorbereiten = QStringLiteral("Die Ergebnisse werden für das PDF vorbereitet …");
    melde(100, vorbereiten);
    const UnifiedRows rows = zeilen_als_text(zeilen.zeilen, [&] { melde(100, vorbereiten); });
    const QString einteilen = QStringLiteral("Die Seiten werden eingeteilt …");
    melde(120, einteilen);
    const pdf::Seitenmodell modell =
        pdf::gesamt_pdf_layout(rows, zeitstempel(jetzt()), [&](int promille, const QString&) {
            melde(120 + promille * 13 / 100, einteilen);
        });
    const QByteArray pdf_bytes =
        pdf::gesamt_pdf_bytes(rows, modell, [&](int promille, const QString& schritt) {
            melde(250 + promille * 7 / 10,
                  QStringLiteral("Das PDF wird erstellt: %1 …").arg(schritt));
        });
    // All three files or none: a new table never stands beside an old PDF or
    // workbook. The pieces report as they are written, so a cancel takes
    // effect while the files are written too; their temporary files then go
    // and the old files stay. Once all are complete, they are put in place
    // as one set.
    const QString speichern = QStringLiteral("Die Dateien werden gespeichert …");
    melde(960, speichern);
    const auto mit_bericht = [&](std::function<QByteArrayView()> stuecke) {
        return [&, stuecke = std::move(stuecke)]() {
            melde(960, speichern);
            return stuecke();
        };
    };
    std::vector<SchuelerBereich> gruppen;
    for (const pdf::Gruppe& g : modell.gruppen)
        gruppen.push_back({g.titel, g.von, g.bis});
    std::vector<mappe::Kuerzung> gekuerzt;
    NeuerInhalt mappe{datenpfad(GESAMT_XLSX_FILE), {}};
    mappe.schreibe_ueber_pfad = [&](const QString& pfad) {
        gekuerzt =
            schreibe_gesamt_arbeitsmappe(pfad, rows, gruppen, [&] { melde(960, speichern); });
    };
    erstelle_datenverzeichnis();
    const NeuerInhalt dateien[] = {
        {datenpfad(GESAMT_CSV_FILE), mit_bericht(_gesamt_csv_stuecke(zeilen.zeilen))},
        {datenpfad(GESAMT_PDF_FILE), mit_bericht(_in_stuecken(pdf_bytes))},
        mappe};
    schreibe_dateisatz(dateien, datenpfad(GESAMT_JOURNAL_FILE));

    GesamtErgebnis ergebnis;
    ergebnis.aehnliche_namen = _aehnliche_namen(rows);
    ergebnis.zeilen = qsizetype(rows.size());
    ergebnis.seiten = int(modell.seiten.size());
    ergebnis.gekuerzt = std::move(gekuerzt);
    for (const pdf::Gruppe& g : modell.gruppen) {
        if (!_ohne_namen(rows[std::size_t(g.von)].name))
            ++ergebnis.schueler;
    }
    return ergebnis;
}

void combine_csvs_and_export_pdf_grouped_by_student() {
    erstelle_gesamtuebersicht();
}

} // namespace zw
