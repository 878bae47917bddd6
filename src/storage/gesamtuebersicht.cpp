#include "storage/gesamtuebersicht.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "common/plattform.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_dialekt.h"
#include "storage/csv_lesen.h"
#include "storage/gesamt_pdf.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

namespace zw {

namespace {

QString _oder(QString text, const QString& ersatz) {
    return text.isEmpty() ? ersatz : text;
}

// Shares one QString among equal values of a column: a log repeats its
// names, subjects, kinds, grades and grade texts many times, and each shared
// value costs its characters once and is decoded once. A column whose values
// turn out to be mostly distinct stops being shared (its look-ups would only
// cost time). An open-addressing table over the values' bytes: no node per
// value, and a look-up mostly touches one slot.
class Textvorrat {
public:
    QString teile(QByteArrayView bytes) {
        if (bytes.isEmpty())
            return QString();
        if (m_aus)
            return feld_text(bytes);
        if (m_plaetze.empty())
            m_plaetze.resize(64);
        const quint64 h = _hash(bytes);
        std::size_t i = std::size_t(h) & (m_plaetze.size() - 1);
        for (;; i = (i + 1) & (m_plaetze.size() - 1)) {
            Platz& platz = m_plaetze[i];
            if (platz.laenge < 0)
                break;
            if (platz.hash == h && platz.laenge == bytes.size() &&
                std::memcmp(m_schluessel.constData() + platz.anfang, bytes.data(),
                            std::size_t(bytes.size())) == 0)
                return platz.text;
        }
        if (m_anzahl >= GRENZE) {
            m_aus = true;
            std::vector<Platz>().swap(m_plaetze);
            QByteArray().swap(m_schluessel);
            return feld_text(bytes);
        }
        Platz& platz = m_plaetze[i];
        platz = {h, m_schluessel.size(), bytes.size(), feld_text(bytes)};
        m_schluessel.append(bytes);
        if (++m_anzahl * 2 > m_plaetze.size()) {
            const QString text = platz.text;
            _wachsen();
            return text;
        }
        return platz.text;
    }

private:
    static constexpr std::size_t GRENZE = 4096;
    struct Platz {
        quint64 hash = 0;
        qsizetype anfang = 0;
        qsizetype laenge = -1; // -1: free
        QString text;
    };

    // Eight bytes at a time, each step mixed by a multiplication; the
    // fields are short.
    static quint64 _hash(QByteArrayView b) {
        constexpr quint64 K = 0x9E3779B97F4A7C15ULL;
        quint64 h = quint64(b.size()) * K;
        const char* p = b.data();
        qsizetype rest = b.size();
        for (; rest >= 8; rest -= 8, p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * K;
            h ^= h >> 29;
        }
        if (rest > 0) {
            quint64 w = 0;
            std::memcpy(&w, p, std::size_t(rest));
            h = (h ^ w) * K;
            h ^= h >> 29;
        }
        return h ^ (h >> 32);
    }

    void _wachsen() {
        std::vector<Platz> alt(m_plaetze.size() * 2);
        alt.swap(m_plaetze);
        const std::size_t maske = m_plaetze.size() - 1;
        for (Platz& platz : alt) {
            if (platz.laenge < 0)
                continue;
            std::size_t i = std::size_t(platz.hash) & maske;
            while (m_plaetze[i].laenge >= 0)
                i = (i + 1) & maske;
            m_plaetze[i] = std::move(platz);
        }
    }

    std::vector<Platz> m_plaetze; // a power of two of them, at most half used
    QByteArray m_schluessel;      // the values' bytes, one after the other
    std::size_t m_anzahl = 0;
    bool m_aus = false;
};

struct Vorraete {
    std::array<Textvorrat, 7> spalte;
    // Stamps are mostly distinct over a log, but records written in the same
    // minute follow each other: the last one is kept.
    QByteArray datum_bytes;
    QString datum;
    QString teile_datum(QByteArrayView bytes) {
        if (bytes != datum_bytes) {
            // Copied into the kept buffer, which keeps its room.
            datum_bytes.resize(bytes.size());
            if (!bytes.isEmpty())
                std::memcpy(datum_bytes.data(), bytes.data(), std::size_t(bytes.size()));
            datum = feld_text(bytes);
        }
        return datum;
    }
};

// An upper bound of the records in the bytes: their line ends (CR LF, lone
// CR, lone LF), plus one for a last record without one.
std::size_t _hoechstens_datensaetze(QByteArrayView bytes) {
    return std::size_t(zeilenenden(bytes)) + 1;
}

// Appends the rows of one log to `rows` by the common steps; `zeile` maps a
// record of at least `spalten` fields to its row. `rows` has room reserved.
template <typename Abbildung>
void _lies_protokoll(QByteArrayView bytes, std::size_t spalten, Abbildung zeile,
                     UnifiedRows& rows) {
    CsvLeser leser(bytes);
    std::vector<QByteArrayView> felder;
    Vorraete vorraete;
    // The first record stands for the header row, whatever it holds.
    if (!leser.naechster_datensatz(felder))
        return;
    while (leser.naechster_datensatz(felder)) {
        if (felder.size() < spalten)
            continue;
        rows.push_back(zeile(felder, vorraete));
    }
}

// The bytes of a log; empty when it does not exist (no failure). Anything
// else at that path that is not a readable log fails with the reason.
QByteArray _protokoll_bytes(const char* dateiname) {
    return lies_utf8_datei(datenpfad(dateiname));
}

UnifiedRow _noten_zeile(const std::vector<QByteArrayView>& f, Vorraete& v) {
    static const QString LERNZIELKONTROLLE = QStringLiteral("Lernzielkontrolle");
    static const QString STRICH = QStringLiteral("-");
    auto& s = v.spalte;
    return {v.teile_datum(f[0]), s[1].teile(f[1]), _oder(s[2].teile(f[2]), STRICH),
            LERNZIELKONTROLLE,   s[4].teile(f[3]), s[5].teile(f[4]),
            s[6].teile(f[5])};
}

UnifiedRow _diktat_zeile(const std::vector<QByteArrayView>& f, Vorraete& v) {
    static const QString DIKTAT = QStringLiteral("Diktat");
    static const QString STRICH = QStringLiteral("-");
    auto& s = v.spalte;
    return {v.teile_datum(f[0]),
            s[1].teile(f[1]),
            _oder(s[2].teile(f[2]), STRICH),
            _oder(s[3].teile(f[3]), DIKTAT),
            s[4].teile(f[4]),
            s[5].teile(f[5]),
            s[6].teile(f[6])};
}

// Parses a stamp into minutes since 1 Jan 0001 00:00; 0 for anything else.
qint64 _datum_minuten(QStringView s) {
    const char16_t* p = s.utf16();
    const char16_t* const ende = p + s.size();
    const auto zahl = [&](int min_ziffern, int max_ziffern, int& wert) {
        int ziffern = 0;
        wert = 0;
        while (p < ende && ziffern < max_ziffern && *p >= u'0' && *p <= u'9') {
            wert = wert * 10 + (*p - u'0');
            ++p;
            ++ziffern;
        }
        return ziffern >= min_ziffern;
    };
    const auto zeichen = [&](char16_t c) {
        if (p < ende && *p == c) {
            ++p;
            return true;
        }
        return false;
    };
    int tag = 0, monat = 0, jahr = 0, stunde = 0, minute = 0;
    if (!zahl(1, 2, tag) || !zeichen(u'.') || !zahl(1, 2, monat) || !zeichen(u'.') ||
        !zahl(4, 4, jahr))
        return 0;
    const char16_t* vor_leerraum = p;
    while (p < ende && ist_leerraum(*p))
        ++p;
    if (p == vor_leerraum)
        return 0;
    if (!zahl(1, 2, stunde) || !zeichen(u':') || !zahl(1, 2, minute) || p != ende)
        return 0;
    // The proleptic Gregorian calendar, as QDate has it; there is no year 0.
    static constexpr int TAGE_DAVOR[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int TAGE[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool schaltjahr = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1 ||
        tag > TAGE[monat - 1] + (monat == 2 && schaltjahr ? 1 : 0) || stunde > 23 || minute > 59)
        return 0;
    const qint64 j = jahr - 1;
    const qint64 tage = j * 365 + j / 4 - j / 100 + j / 400 + TAGE_DAVOR[monat - 1] +
                        (monat > 2 && schaltjahr ? 1 : 0) + tag - 1;
    return tage * 1440 + stunde * 60 + minute;
}

// Reserves room for `n` rows, filled from the front (see grosse_seiten_anraten).
void _reserviere(UnifiedRows& rows, std::size_t n) {
    rows.reserve(n);
    plattform::grosse_seiten_anraten(rows.data(), rows.capacity() * sizeof(UnifiedRow));
}

} // namespace

UnifiedRows _read_noten_csv_rows() {
    const QByteArray bytes = _protokoll_bytes(EXPORT_FILE);
    UnifiedRows rows;
    _reserviere(rows, _hoechstens_datensaetze(bytes));
    _lies_protokoll(bytes, 6, _noten_zeile, rows);
    rows.shrink_to_fit();
    return rows;
}

UnifiedRows _read_diktat_csv_rows() {
    const QByteArray bytes = _protokoll_bytes(DIKTAT_EXPORT_FILE);
    UnifiedRows rows;
    _reserviere(rows, _hoechstens_datensaetze(bytes));
    _lies_protokoll(bytes, 7, _diktat_zeile, rows);
    rows.shrink_to_fit();
    return rows;
}

UnifiedRows _lies_beide_protokolle() {
    // Both logs into one list, its room reserved once: a second list joined
    // to the first would hold every row twice for a moment.
    QByteArray noten = _protokoll_bytes(EXPORT_FILE);
    QByteArray diktat = _protokoll_bytes(DIKTAT_EXPORT_FILE);
    UnifiedRows rows;
    _reserviere(rows, _hoechstens_datensaetze(noten) + _hoechstens_datensaetze(diktat));
    _lies_protokoll(noten, 6, _noten_zeile, rows);
    QByteArray().swap(noten);
    _lies_protokoll(diktat, 7, _diktat_zeile, rows);
    return rows;
}

namespace {

void _haenge_kopf_an(QByteArray& bytes) {
    haenge_csv_zeile_an(bytes, {u"Datum", u"Name", u"Fach/Thema", u"Art", u"Punkte/Fehler", u"Note",
                                u"Beschreibung"});
}

void _haenge_zeile_an(QByteArray& bytes, const UnifiedRow& r) {
    haenge_csv_zeile_an(
        bytes, {r.datum, r.name, r.fach_thema, r.art, r.punkte_fehler, r.note, r.beschreibung});
}

} // namespace

QByteArray _gesamt_csv_bytes(const UnifiedRows& rows) {
    QByteArray bytes;
    // Records of the logs run to about 70 bytes; the guess only saves regrowth.
    bytes.reserve(64 + qsizetype(rows.size()) * 80);
    _haenge_kopf_an(bytes);
    for (const UnifiedRow& r : rows)
        _haenge_zeile_an(bytes, r);
    return bytes;
}

namespace {

// The overview table in pieces of about 256 KiB from one reused buffer: the
// bytes of the whole table are never held beside the rows.
std::function<QByteArrayView()> _gesamt_csv_stuecke(const UnifiedRows& rows) {
    constexpr qsizetype STUECK = 256 * 1024;
    auto puffer = std::make_shared<QByteArray>();
    puffer->reserve(STUECK + 4096);
    return [&rows, puffer, naechste = std::size_t(0), kopf = true]() mutable -> QByteArrayView {
        puffer->resize(0);
        if (kopf) {
            _haenge_kopf_an(*puffer);
            kopf = false;
        }
        while (naechste < rows.size() && puffer->size() < STUECK)
            _haenge_zeile_an(*puffer, rows[naechste++]);
        return *puffer;
    };
}

} // namespace

void _write_gesamt_csv(const UnifiedRows& rows) {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(GESAMT_CSV_FILE), _gesamt_csv_stuecke(rows));
}

QDateTime _parse_date_safe(const QString& s) {
    const qint64 minuten = _datum_minuten(s);
    const QDate erster(1, 1, 1);
    return QDateTime(erster.addDays(minuten / 1440),
                     QTime(int(minuten % 1440) / 60, int(minuten % 60)), Qt::UTC);
}

void _ordne_nach_schueler(UnifiedRows& rows) {
    // Group by the exact name; the collator orders the distinct names only.
    // The readers share equal names, so most look-ups are by the shared
    // characters' address; the text decides where the address is new.
    QHash<QStringView, int> gruppe_von;
    QHash<const QChar*, int> gruppe_an;
    std::vector<QStringView> namen;
    std::vector<int> gruppe(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString& name = rows[i].name;
        if (_ohne_namen(name)) {
            gruppe[i] = -1;
            continue;
        }
        const auto an = gruppe_an.constFind(name.constData());
        if (an != gruppe_an.constEnd()) {
            gruppe[i] = *an;
            continue;
        }
        auto it = gruppe_von.constFind(name);
        if (it == gruppe_von.constEnd())
            it = gruppe_von.insert(name, int(namen.size()));
        if (*it == int(namen.size()))
            namen.push_back(name);
        gruppe[i] = *it;
        gruppe_an.insert(name.constData(), *it);
    }

    QCollator kollator(QLocale(QLocale::German, QLocale::Germany));
    std::vector<QCollatorSortKey> schluessel;
    schluessel.reserve(namen.size());
    for (const QStringView name : namen)
        schluessel.push_back(kollator.sortKey(name.toString()));
    std::vector<int> namensfolge(namen.size());
    std::iota(namensfolge.begin(), namensfolge.end(), 0);
    std::sort(namensfolge.begin(), namensfolge.end(), [&](int a, int b) {
        const int c = schluessel[std::size_t(a)].compare(schluessel[std::size_t(b)]);
        // Names the collator finds equal still get a fixed order.
        return c != 0 ? c < 0 : namen[std::size_t(a)] < namen[std::size_t(b)];
    });
    std::vector<int> rang(namen.size());
    for (std::size_t i = 0; i < namensfolge.size(); ++i)
        rang[std::size_t(namensfolge[i])] = int(i);
    const int rang_ohne_namen = int(namen.size());
    for (int& g : gruppe)
        g = g < 0 ? rang_ohne_namen : rang[std::size_t(g)];

    // The rows by rank, counted into place (file order inside a rank); then
    // each rank's rows by date. A row index fits 32 bits: a row takes more
    // than 168 bytes.
    std::vector<std::uint32_t> anfang(namen.size() + 2, 0);
    for (const int r : gruppe)
        ++anfang[std::size_t(r) + 1];
    std::partial_sum(anfang.begin(), anfang.end(), anfang.begin());
    std::vector<std::uint32_t> folge(rows.size());
    {
        std::vector<std::uint32_t> frei(anfang.begin(), anfang.end() - 1);
        for (std::size_t i = 0; i < rows.size(); ++i)
            folge[frei[std::size_t(gruppe[i])]++] = std::uint32_t(i);
    }
    std::vector<int>().swap(gruppe);
    // The stamps are parsed in file order, where their characters lie one
    // after the other in memory; the sort below then reads only this list.
    std::vector<qint64> minuten(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        minuten[i] = _datum_minuten(rows[i].datum);
    struct Schluessel {
        qint64 minuten;
        std::uint32_t index;
    };
    std::vector<Schluessel> stueck;
    for (std::size_t r = 0; r + 1 < anfang.size(); ++r) {
        const std::uint32_t von = anfang[r], bis = anfang[r + 1];
        if (bis - von < 2)
            continue;
        stueck.clear();
        for (std::uint32_t k = von; k < bis; ++k)
            stueck.push_back({minuten[folge[k]], folge[k]});
        // The index as second key keeps equal stamps in their order.
        std::sort(stueck.begin(), stueck.end(), [](const Schluessel& a, const Schluessel& b) {
            return a.minuten != b.minuten ? a.minuten < b.minuten : a.index < b.index;
        });
        for (std::uint32_t k = von; k < bis; ++k)
            folge[k] = stueck[k - von].index;
    }
    std::vector<qint64>().swap(minuten);

    // Put the rows in place by following the permutation's cycles: a second
    // list would hold every row twice.
    std::vector<bool> fertig(rows.size());
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (fertig[start])
            continue;
        // Position i receives the row from folge[i].index.
        UnifiedRow merk = std::move(rows[start]);
        std::size_t i = start;
        for (;;) {
            fertig[i] = true;
            const std::size_t von = folge[i];
            if (von == start) {
                rows[i] = std::move(merk);
                break;
            }
            rows[i] = std::move(rows[von]);
            i = von;
        }
    }
}

GesamtErgebnis erstelle_gesamtuebersicht(const Fortschritt& fortschritt) {
    const auto melde = [&fortschritt](int promille, const QString& schritt) {
        if (fortschritt)
            fortschritt(promille, schritt);
    };
    melde(0, QStringLiteral("Die Ergebnistabellen werden gelesen …"));
    UnifiedRows rows = _lies_beide_protokolle();
    if (rows.empty())
        return {};

    melde(80, QStringLiteral("Die Ergebnisse werden nach Namen geordnet …"));
    _ordne_nach_schueler(rows);
    melde(120, QStringLiteral("Die Seiten werden eingeteilt …"));
    const pdf::Seitenmodell modell = pdf::gesamt_pdf_layout(rows, zeitstempel(jetzt()));
    const QByteArray pdf_bytes =
        pdf::gesamt_pdf_bytes(rows, modell, [&](int promille, const QString& schritt) {
            melde(250 + promille * 7 / 10,
                  QStringLiteral("Das PDF wird erstellt: %1 …").arg(schritt));
        });
    // The last report: both files are written after it, so a cancel in a
    // report never leaves one file new and the other old.
    melde(960, QStringLiteral("Die Dateien werden gespeichert …"));
    // Both files or neither: a new table never stands beside an old PDF.
    erstelle_datenverzeichnis();
    schreibe_dateien({datenpfad(GESAMT_CSV_FILE), _gesamt_csv_stuecke(rows)},
                     {datenpfad(GESAMT_PDF_FILE), einmal(pdf_bytes)});

    GesamtErgebnis ergebnis;
    ergebnis.zeilen = qsizetype(rows.size());
    ergebnis.seiten = int(modell.seiten.size());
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
