#include "storage/gesamtuebersicht.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "storage/csv_dialekt.h"
#include "storage/csv_lesen.h"
#include "storage/gesamt_pdf.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace zw {

namespace {

// Shares one QString among equal field values: a log repeats its grades,
// grade texts, kinds, subjects, names and stamps many times, and each shared
// value costs its characters once.
class Textvorrat {
public:
    QString teile(QStringView text) {
        if (text.isEmpty())
            return QString();
        const auto it = m_texte.find(text);
        if (it != m_texte.end())
            return *it;
        return *m_texte.insert(text.toString()).first;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(QStringView s) const noexcept { return qHash(s); }
        std::size_t operator()(const QString& s) const noexcept { return qHash(QStringView(s)); }
    };
    struct Gleich {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    std::unordered_set<QString, Hash, Gleich> m_texte;
};

// Reads one log by the common steps; `zeile` maps a record of at least
// `spalten` fields to its row.
template <typename Abbildung>
UnifiedRows _lies_protokoll(const char* dateiname, std::size_t spalten, Abbildung zeile) {
    UnifiedRows rows;
    const QString pfad = datenpfad(dateiname);
    // A missing log is no failure; anything else at that path is read (and
    // fails with the reason when it is, say, a folder).
    if (!QFileInfo::exists(pfad))
        return rows;
    const QString text = lies_utf8_datei(pfad);
    CsvLeser leser(text);
    std::vector<QStringView> felder;
    Textvorrat vorrat;
    // The first record stands for the header row, whatever it holds.
    if (!leser.naechster_datensatz(felder))
        return rows;
    // A log of records of about 60 characters; the guess only saves regrowth.
    rows.reserve(std::size_t(text.size() / 64));
    while (leser.naechster_datensatz(felder)) {
        if (felder.size() < spalten)
            continue;
        rows.push_back(zeile(felder, vorrat));
    }
    rows.shrink_to_fit();
    return rows;
}

QString _oder(QString text, const QString& ersatz) {
    return text.isEmpty() ? ersatz : text;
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
    while (p < ende && QChar(*p).isSpace())
        ++p;
    if (p == vor_leerraum)
        return 0;
    if (!zahl(1, 2, stunde) || !zeichen(u':') || !zahl(1, 2, minute) || p != ende)
        return 0;
    const QDate datum(jahr, monat, tag);
    if (!datum.isValid() || stunde > 23 || minute > 59)
        return 0;
    static const qint64 ERSTER_TAG = QDate(1, 1, 1).toJulianDay();
    return (datum.toJulianDay() - ERSTER_TAG) * 1440 + stunde * 60 + minute;
}

} // namespace

UnifiedRows _read_noten_csv_rows() {
    static const QString LERNZIELKONTROLLE = QStringLiteral("Lernzielkontrolle");
    static const QString STRICH = QStringLiteral("-");
    return _lies_protokoll(
        EXPORT_FILE, 6, [](const std::vector<QStringView>& f, Textvorrat& v) -> UnifiedRow {
            return {v.teile(f[0]),     v.teile(f[1]), _oder(v.teile(f[2]), STRICH),
                    LERNZIELKONTROLLE, v.teile(f[3]), v.teile(f[4]),
                    v.teile(f[5])};
        });
}

UnifiedRows _read_diktat_csv_rows() {
    static const QString DIKTAT = QStringLiteral("Diktat");
    static const QString STRICH = QStringLiteral("-");
    return _lies_protokoll(DIKTAT_EXPORT_FILE, 7,
                           [](const std::vector<QStringView>& f, Textvorrat& v) -> UnifiedRow {
                               return {v.teile(f[0]),
                                       v.teile(f[1]),
                                       _oder(v.teile(f[2]), STRICH),
                                       _oder(v.teile(f[3]), DIKTAT),
                                       v.teile(f[4]),
                                       v.teile(f[5]),
                                       v.teile(f[6])};
                           });
}

QByteArray _gesamt_csv_bytes(const UnifiedRows& rows) {
    QByteArray bytes;
    // Records of the logs run to about 70 bytes; the guess only saves regrowth.
    bytes.reserve(64 + qsizetype(rows.size()) * 80);
    haenge_csv_zeile_an(bytes, {u"Datum", u"Name", u"Fach/Thema", u"Art", u"Punkte/Fehler", u"Note",
                                u"Beschreibung"});
    for (const UnifiedRow& r : rows)
        haenge_csv_zeile_an(
            bytes, {r.datum, r.name, r.fach_thema, r.art, r.punkte_fehler, r.note, r.beschreibung});
    return bytes;
}

void _write_gesamt_csv(const UnifiedRows& rows) {
    const QByteArray bytes = _gesamt_csv_bytes(rows);
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(GESAMT_CSV_FILE), bytes);
}

Statistik _calc_stats(const UnifiedRows& rows) {
    Statistik s;
    qint64 summe = 0;
    for (const UnifiedRow& r : rows) {
        const QStringView note = QStringView(r.note).trimmed();
        if (note.isEmpty())
            continue;
        const char16_t c = note.front().unicode();
        if (c < u'1' || c > u'6')
            continue;
        const int grad = c - u'0';
        ++s.count;
        summe += grad;
        ++s.spiegel[std::size_t(grad - 1)];
    }
    s.avg = s.count > 0 ? double(summe) / double(s.count) : 0.0;
    return s;
}

QDateTime _parse_date_safe(const QString& s) {
    const qint64 minuten = _datum_minuten(s);
    const QDate erster(1, 1, 1);
    return QDateTime(erster.addDays(minuten / 1440),
                     QTime(int(minuten % 1440) / 60, int(minuten % 60)), Qt::UTC);
}

bool _ohne_namen(const QString& name) {
    return name.isEmpty() || name == u"-";
}

void _ordne_nach_schueler(UnifiedRows& rows) {
    // Group by the exact name; the collator orders the distinct names only.
    QHash<QStringView, int> gruppe_von;
    std::vector<QStringView> namen;
    std::vector<int> gruppe(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString& name = rows[i].name;
        if (_ohne_namen(name)) {
            gruppe[i] = -1;
            continue;
        }
        auto it = gruppe_von.constFind(name);
        if (it == gruppe_von.constEnd())
            it = gruppe_von.insert(name, int(namen.size()));
        if (*it == int(namen.size()))
            namen.push_back(name);
        gruppe[i] = *it;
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

    struct Schluessel {
        int rang;
        qint64 minuten;
        std::size_t index;
    };
    std::vector<Schluessel> folge(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        folge[i] = {gruppe[i] < 0 ? rang_ohne_namen : rang[std::size_t(gruppe[i])],
                    _datum_minuten(rows[i].datum), i};
    // The index as last key keeps equal stamps in their order.
    std::sort(folge.begin(), folge.end(), [](const Schluessel& a, const Schluessel& b) {
        if (a.rang != b.rang)
            return a.rang < b.rang;
        if (a.minuten != b.minuten)
            return a.minuten < b.minuten;
        return a.index < b.index;
    });

    UnifiedRows geordnet;
    geordnet.reserve(rows.size());
    for (const Schluessel& s : folge)
        geordnet.push_back(std::move(rows[s.index]));
    rows = std::move(geordnet);
}

GesamtErgebnis erstelle_gesamtuebersicht(const Fortschritt& fortschritt) {
    const auto melde = [&fortschritt](int promille, const QString& schritt) {
        if (fortschritt)
            fortschritt(promille, schritt);
    };
    melde(0, QStringLiteral("Die Ergebnistabellen werden gelesen …"));
    UnifiedRows rows = _read_noten_csv_rows();
    melde(40, QStringLiteral("Die Ergebnistabellen werden gelesen …"));
    UnifiedRows diktat = _read_diktat_csv_rows();
    rows.insert(rows.end(), std::make_move_iterator(diktat.begin()),
                std::make_move_iterator(diktat.end()));
    UnifiedRows().swap(diktat);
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
    _write_gesamt_csv(rows);
    schreibe_datei(datenpfad(GESAMT_PDF_FILE), pdf_bytes);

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
