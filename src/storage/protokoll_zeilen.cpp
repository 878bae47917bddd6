#include "storage/protokoll_zeilen.h"

#include "common/plattform.h"
#include "common/zahlen.h"
#include "storage/csv_lesen.h"

#include <QChar>
#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace zw {

namespace {

constexpr QByteArrayView STRICH("-");
// The texts that stand in for empty values, behind each log's bytes.
constexpr QByteArrayView ERSATZ("-LernzielkontrolleDiktat");
constexpr QByteArrayView LERNZIELKONTROLLE("Lernzielkontrolle");
constexpr QByteArrayView DIKTAT("Diktat");
static_assert(ERSATZ.size() == 1 + LERNZIELKONTROLLE.size() + DIKTAT.size());

// The stand-ins behind one log's bytes.
struct Ersatz {
    QByteArrayView strich, lernzielkontrolle, diktat;
};

inline QByteArrayView _oder(QByteArrayView wert, QByteArrayView ersatz) {
    return wert.isEmpty() ? ersatz : wert;
}

// An upper bound of the records in the bytes: their line ends (CR LF, lone
// CR, lone LF), plus one for a last record without one.
std::size_t _hoechstens_datensaetze(QByteArrayView bytes) {
    return std::size_t(zeilenenden(bytes)) + 1;
}

} // namespace

void Bytezeilen::reserviere(std::initializer_list<QByteArrayView> protokolle) {
    std::size_t bedarf = zeilen.size();
    for (const QByteArrayView bytes : protokolle)
        bedarf += _hoechstens_datensaetze(bytes);
    zeilen.reserve(bedarf);
}

template <typename Abbildung>
void Bytezeilen::_lies(QByteArray bytes, std::size_t spalten, Abbildung abbildung) {
    if (bytes.isEmpty())
        return;
    const qsizetype laenge = bytes.size();
    if (quint64(laenge) + quint64(ERSATZ.size()) > quint64(UINT32_MAX))
        throw std::length_error("Bytezeilen: ein Protokoll über 4 GiB");
    reserviere({bytes});
    // Appended before any row points into the bytes: should this move them,
    // nothing refers to the old place yet.
    bytes.append(ERSATZ);
    m_protokolle.push_back(std::move(bytes));
    char* const anfang = m_protokolle.back().data();
    const Ersatz ersatz{QByteArrayView(anfang + laenge, 1),
                        QByteArrayView(anfang + laenge + 1, LERNZIELKONTROLLE.size()),
                        QByteArrayView(anfang + laenge + 1 + LERNZIELKONTROLLE.size(),
                                       DIKTAT.size())};

    // Rebuilt fields are rebuilt in the bytes themselves: every value of a
    // row lies in them.
    CsvLeser leser(anfang, laenge);
    std::vector<QByteArrayView> felder;
    // The first record stands for the header row, whatever it holds.
    if (!leser.naechster_datensatz(felder))
        return;
    while (leser.naechster_datensatz(felder)) {
        if (felder.size() < spalten)
            continue;
        const std::array<QByteArrayView, 7> werte = abbildung(felder, ersatz);
        Bytezeile& zeile = zeilen.emplace_back();
        zeile.basis = anfang;
        for (std::size_t i = 0; i < werte.size(); ++i) {
            if (werte[i].isEmpty())
                continue; // von and laenge 0
            zeile.von[i] = std::uint32_t(werte[i].data() - anfang);
            zeile.laenge[i] = std::uint32_t(werte[i].size());
        }
    }
}

void Bytezeilen::lies_noten(QByteArray bytes) {
    _lies(std::move(bytes), 6, [](const std::vector<QByteArrayView>& f, const Ersatz& e) {
        return std::array<QByteArrayView, 7>{
            f[0], f[1], _oder(f[2], e.strich), e.lernzielkontrolle, f[3], f[4], f[5]};
    });
}

void Bytezeilen::lies_diktat(QByteArray bytes) {
    _lies(std::move(bytes), 7, [](const std::vector<QByteArrayView>& f, const Ersatz& e) {
        return std::array<QByteArrayView, 7>{
            f[0], f[1], _oder(f[2], e.strich), _oder(f[3], e.diktat), f[4], f[5], f[6]};
    });
}

// ---------------------------------------------------------------- stamps

namespace {

// Minutes since 1 Jan 0001 00:00 of a date and time; 0 when there is no
// such day or time. The proleptic Gregorian calendar, as QDate has it; there
// is no year 0.
qint64 _minuten_von(int tag, int monat, int jahr, int stunde, int minute) {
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

// The stamp parser over UTF-16 units or, for stamps of ASCII bytes, bytes.
template <typename Einheit> qint64 _minuten(const Einheit* p, const Einheit* const ende) {
    const auto zahl = [&](int min_ziffern, int max_ziffern, int& wert) {
        int ziffern = 0;
        wert = 0;
        while (p < ende && ziffern < max_ziffern && *p >= '0' && *p <= '9') {
            wert = wert * 10 + int(*p - '0');
            ++p;
            ++ziffern;
        }
        return ziffern >= min_ziffern;
    };
    const auto zeichen = [&](char c) {
        if (p < ende && *p == Einheit(c)) {
            ++p;
            return true;
        }
        return false;
    };
    int tag = 0, monat = 0, jahr = 0, stunde = 0, minute = 0;
    if (!zahl(1, 2, tag) || !zeichen('.') || !zahl(1, 2, monat) || !zeichen('.') ||
        !zahl(4, 4, jahr))
        return 0;
    const Einheit* vor_leerraum = p;
    while (p < ende && ist_leerraum(char32_t(*p)))
        ++p;
    if (p == vor_leerraum)
        return 0;
    if (!zahl(1, 2, stunde) || !zeichen(':') || !zahl(1, 2, minute) || p != ende)
        return 0;
    return _minuten_von(tag, monat, jahr, stunde, minute);
}

// The program's own stamps, "dd.mm.yyyy hh:mm" exactly, read by position;
// -1 for any other text.
qint64 _minuten_eigener_stempel(QByteArrayView s) {
    if (s.size() != 16)
        return -1;
    const auto* d = reinterpret_cast<const unsigned char*>(s.data());
    if (d[2] != '.' || d[5] != '.' || d[10] != ' ' || d[13] != ':')
        return -1;
    for (const int i : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15}) {
        if (d[i] < '0' || d[i] > '9')
            return -1;
    }
    const auto zwei = [d](int i) { return (d[i] - '0') * 10 + (d[i + 1] - '0'); };
    return _minuten_von(zwei(0), zwei(3), zwei(6) * 100 + zwei(8), zwei(11), zwei(14));
}

} // namespace

qint64 datum_minuten(QStringView s) {
    return _minuten(s.utf16(), s.utf16() + s.size());
}

qint64 datum_minuten(QByteArrayView utf8) {
    if (const qint64 minuten = _minuten_eigener_stempel(utf8); minuten >= 0)
        return minuten;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const ende = p + utf8.size();
    for (const unsigned char* q = p; q < ende; ++q) {
        // White space beyond ASCII (a no-break space, say) may be white
        // space too: such a stamp is read as text.
        if (*q >= 0x80)
            return datum_minuten(QStringView(feld_text(utf8)));
    }
    return _minuten(p, ende);
}

// ---------------------------------------------------------------- order

namespace {

// A table from byte strings to values, for the few distinct values of a
// column among many rows: open addressing, no node per entry, the keys'
// bytes one after the other in one buffer; a look-up mostly touches one slot.
template <typename Wert> class Bytetabelle {
public:
    // Eight bytes at a time, each step mixed by a multiplication; the values
    // are short.
    static quint64 hash(QByteArrayView b) {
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

    // The value stored for `bytes` (whose hash is `h`), or nullptr. Valid
    // until the next insertion.
    const Wert* finde(QByteArrayView bytes, quint64 h) const {
        if (m_plaetze.empty())
            return nullptr;
        const Platz& platz = m_plaetze[_platz(bytes, h)];
        return platz.laenge < 0 ? nullptr : &platz.wert;
    }

    // Stores `wert` for `bytes`, which the table must not hold yet.
    void fuege_ein(QByteArrayView bytes, quint64 h, Wert wert) {
        if ((m_anzahl + 1) * 2 > m_plaetze.size())
            _wachsen();
        m_plaetze[_platz(bytes, h)] = {h, m_schluessel.size(), bytes.size(), std::move(wert)};
        m_schluessel.append(bytes);
        ++m_anzahl;
    }

    std::size_t size() const { return m_anzahl; }

private:
    struct Platz {
        quint64 hash = 0;
        qsizetype anfang = 0;
        qsizetype laenge = -1; // -1: free
        Wert wert{};
    };

    // The slot that holds `bytes`, or the free slot where they would go.
    std::size_t _platz(QByteArrayView bytes, quint64 h) const {
        const std::size_t maske = m_plaetze.size() - 1;
        for (std::size_t i = std::size_t(h) & maske;; i = (i + 1) & maske) {
            const Platz& platz = m_plaetze[i];
            if (platz.laenge < 0 ||
                (platz.hash == h && platz.laenge == bytes.size() &&
                 std::memcmp(m_schluessel.constData() + platz.anfang, bytes.data(),
                             std::size_t(bytes.size())) == 0))
                return i;
        }
    }

    void _wachsen() {
        std::vector<Platz> alt(std::max<std::size_t>(64, m_plaetze.size() * 2));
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
    QByteArray m_schluessel;      // the keys' bytes, one after the other
    std::size_t m_anzahl = 0;
};

// One group per pupil: names that are the same in NFC ("Özil" typed
// composed or decomposed) are one pupil (see _gleicher_schueler). Each
// distinct text is normalised once (a quick check for names in NFC already).
class Namensgruppen {
public:
    int gruppe(const QString& name) {
        QString nfc = name.normalized(QString::NormalizationForm_C);
        auto it = m_nfc.constFind(nfc);
        if (it == m_nfc.constEnd()) {
            it = m_nfc.insert(nfc, int(namen.size()));
            namen.push_back(std::move(nfc));
        }
        return *it;
    }

    std::vector<QString> namen; // each group's name in NFC

private:
    QHash<QString, int> m_nfc;
};

bool _ohne_namen_bytes(QByteArrayView name) {
    return name.isEmpty() || name == STRICH;
}

// A row's part in the order: its stamp in minutes and its group (-1: without
// a name). One array of them, so the ordering's memory is one block.
struct Ordnungseintrag {
    qint64 minuten = 0;
    int gruppe = -1;
};

// The order from each row's entry and the groups' names: groups by the German
// collation of their names (the group without a name last), inside a group
// by stamp, ties in file order.
Folge _folge(Grossfeld<Ordnungseintrag> eintraege, const std::vector<QString>& namen) {
    QCollator kollator(QLocale(QLocale::German, QLocale::Germany));
    std::vector<QCollatorSortKey> schluessel;
    schluessel.reserve(namen.size());
    for (const QString& name : namen)
        schluessel.push_back(kollator.sortKey(name));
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
    for (Ordnungseintrag& e : eintraege)
        e.gruppe = e.gruppe < 0 ? rang_ohne_namen : rang[std::size_t(e.gruppe)];

    // The rows by rank, counted into place (file order inside a rank); then
    // each rank's rows by date. A row index fits 32 bits.
    std::vector<std::uint32_t> anfang(namen.size() + 2, 0);
    for (const Ordnungseintrag& e : eintraege)
        ++anfang[std::size_t(e.gruppe) + 1];
    std::partial_sum(anfang.begin(), anfang.end(), anfang.begin());
    Folge folge(eintraege.size());
    {
        std::vector<std::uint32_t> frei(anfang.begin(), anfang.end() - 1);
        for (std::size_t i = 0; i < eintraege.size(); ++i)
            folge[frei[std::size_t(eintraege[i].gruppe)]++] = std::uint32_t(i);
    }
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
            stueck.push_back({eintraege[folge[k]].minuten, folge[k]});
        // The index as second key keeps equal stamps in their order.
        std::sort(stueck.begin(), stueck.end(), [](const Schluessel& a, const Schluessel& b) {
            return a.minuten != b.minuten ? a.minuten < b.minuten : a.index < b.index;
        });
        for (std::uint32_t k = von; k < bis; ++k)
            folge[k] = stueck[k - von].index;
    }
    return folge;
}

} // namespace

Folge schuelerfolge(const Zeilenfeld& zeilen) {
    // Distinct names by their bytes; only those are decoded.
    Bytetabelle<int> gruppe_von;
    Namensgruppen gruppen;
    Grossfeld<Ordnungseintrag> eintraege(zeilen.size());
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const QByteArrayView name = zeilen[i].feld(1);
        eintraege[i].minuten = datum_minuten(zeilen[i].feld(0));
        if (_ohne_namen_bytes(name))
            continue;
        const quint64 h = Bytetabelle<int>::hash(name);
        if (const int* gruppe = gruppe_von.finde(name, h)) {
            eintraege[i].gruppe = *gruppe;
        } else {
            eintraege[i].gruppe = gruppen.gruppe(feld_text(name));
            gruppe_von.fuege_ein(name, h, eintraege[i].gruppe);
        }
    }
    return _folge(std::move(eintraege), gruppen.namen);
}

Folge schuelerfolge(const UnifiedRows& zeilen) {
    // The readers share equal names, so most look-ups are by the shared
    // characters' address; the text decides where the address is new.
    QHash<QStringView, int> gruppe_von;
    QHash<const QChar*, int> gruppe_an;
    Namensgruppen gruppen;
    Grossfeld<Ordnungseintrag> eintraege(zeilen.size());
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const QString& name = zeilen[i].name;
        eintraege[i].minuten = datum_minuten(zeilen[i].datum);
        if (_ohne_namen(name))
            continue;
        const auto an = gruppe_an.constFind(name.constData());
        if (an != gruppe_an.constEnd()) {
            eintraege[i].gruppe = *an;
            continue;
        }
        auto it = gruppe_von.constFind(name);
        if (it == gruppe_von.constEnd())
            it = gruppe_von.insert(name, gruppen.gruppe(name));
        eintraege[i].gruppe = *it;
        gruppe_an.insert(name.constData(), *it);
    }
    return _folge(std::move(eintraege), gruppen.namen);
}

template <typename Liste> void ordne_um(Liste& zeilen, const Folge& folge) {
    // By following the permutation's cycles: a second list would hold every
    // row twice. The rows of a cycle lie all over the list; a scout runs a
    // few steps ahead on the cycle and asks for its rows, so they arrive
    // from memory while the rows before are moved.
    constexpr int VORAUS = 8;
    const auto hole = [&zeilen](std::size_t k) {
#if defined(__GNUC__)
        __builtin_prefetch(&zeilen[k]);
#else
        (void)zeilen;
        (void)k;
#endif
    };
    std::vector<bool> fertig(zeilen.size());
    for (std::size_t start = 0; start < zeilen.size(); ++start) {
        if (fertig[start])
            continue;
        typename Liste::value_type merk = std::move(zeilen[start]);
        std::size_t i = start;
        std::size_t spaeher = start; // start: the scout has come round
        for (int k = 0; k < VORAUS && (k == 0 || spaeher != start); ++k) {
            spaeher = folge[spaeher];
            hole(spaeher);
        }
        for (;;) {
            fertig[i] = true;
            const std::size_t von = folge[i];
            if (von == start) {
                zeilen[i] = std::move(merk);
                break;
            }
            zeilen[i] = std::move(zeilen[von]);
            i = von;
            if (spaeher != start) {
                spaeher = folge[spaeher];
                hole(spaeher);
            }
        }
    }
}

template void ordne_um(Zeilenfeld&, const Folge&);
template void ordne_um(UnifiedRows&, const Folge&);

// ---------------------------------------------------------------- table

namespace {

constexpr quint64 EINSEN = 0x0101010101010101ULL;
constexpr quint64 HOCH = 0x8080808080808080ULL;

// The high bit of each byte of `w` that equals `c`; bits above the lowest
// one may be set falsely, but a word without such a byte gives 0.
inline quint64 _gleiche_bytes(quint64 w, unsigned char c) {
    const quint64 x = w ^ (EINSEN * c);
    return (x - EINSEN) & ~x & HOCH;
}

inline bool _sonderbyte(char c) {
    return c == ';' || c == '"' || c == '\r' || c == '\n';
}

// Whether the field needs quotes: it holds ";", a double quote, CR or LF.
// Eight bytes at a time.
bool _braucht_anfuehrungszeichen(QByteArrayView feld) {
    const char* p = feld.data();
    qsizetype n = feld.size();
    if constexpr (std::endian::native == std::endian::little) {
        for (; n >= 8; n -= 8, p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (_gleiche_bytes(w, ';') | _gleiche_bytes(w, '"') | _gleiche_bytes(w, '\r') |
                _gleiche_bytes(w, '\n'))
                return true;
        }
    }
    for (; n > 0; --n, ++p) {
        if (_sonderbyte(*p))
            return true;
    }
    return false;
}

inline quint64 _sonderbytes(quint64 w) {
    return _gleiche_bytes(w, ';') | _gleiche_bytes(w, '"') | _gleiche_bytes(w, '\r') |
           _gleiche_bytes(w, '\n');
}

// Copies a field that needs no quotes to `ziel` and returns true; false
// (with `ziel` partly written) when it needs them. Most fields are short:
// for them two overlapping word copies, checked as they pass, cost less than
// a scan and a call of memcpy.
inline bool _kopiere_schlicht(char* ziel, QByteArrayView feld) {
    const char* quelle = feld.data();
    const qsizetype n = feld.size();
    if (n >= 16) {
        if (_braucht_anfuehrungszeichen(feld))
            return false;
        std::memcpy(ziel, quelle, std::size_t(n));
    } else if (n >= 8) {
        quint64 a, b;
        std::memcpy(&a, quelle, 8);
        std::memcpy(&b, quelle + n - 8, 8);
        if (_sonderbytes(a) | _sonderbytes(b))
            return false;
        std::memcpy(ziel, &a, 8);
        std::memcpy(ziel + n - 8, &b, 8);
    } else if (n >= 4) {
        quint32 a, b;
        std::memcpy(&a, quelle, 4);
        std::memcpy(&b, quelle + n - 4, 4);
        if (_sonderbytes(a) | _sonderbytes(b))
            return false;
        std::memcpy(ziel, &a, 4);
        std::memcpy(ziel + n - 4, &b, 4);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            if (_sonderbyte(quelle[i]))
                return false;
            ziel[i] = quelle[i];
        }
    }
    return true;
}

} // namespace

void haenge_gesamt_kopf_an(QByteArray& ziel) {
    ziel.append("Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n");
}

qsizetype gesamt_zeile_hoechstens(const Bytezeile& zeile) {
    // Every byte a doubled quote, the quotes, the separators and CR LF.
    qsizetype hoechstens = 2 + 7 * 3;
    for (const std::uint32_t laenge : zeile.laenge)
        hoechstens += 2 * qsizetype(laenge);
    return hoechstens;
}

char* schreibe_gesamt_zeile(char* p, const Bytezeile& zeile) {
    for (std::size_t i = 0; i < zeile.von.size(); ++i) {
        const QByteArrayView feld = zeile.feld(i);
        if (i > 0)
            *p++ = ';';
        if (_kopiere_schlicht(p, feld)) {
            p += feld.size();
            continue;
        }
        *p++ = '"';
        for (const char c : feld) {
            *p++ = c;
            if (c == '"')
                *p++ = '"';
        }
        *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// ---------------------------------------------------------------- text

namespace {

// Shares one QString among equal values of a column: a log repeats its
// names, subjects, kinds, grades and grade texts many times, and each shared
// value costs its characters once and is decoded once. A column whose values
// turn out to be mostly distinct stops being shared (its look-ups would only
// cost time).
class Textvorrat {
public:
    QString teile(QByteArrayView bytes) {
        if (bytes.isEmpty())
            return QString();
        if (m_aus)
            return feld_text(bytes);
        const quint64 h = Bytetabelle<QString>::hash(bytes);
        if (const QString* text = m_tabelle.finde(bytes, h))
            return *text;
        if (m_tabelle.size() >= GRENZE) {
            m_aus = true;
            m_tabelle = {};
            return feld_text(bytes);
        }
        QString text = feld_text(bytes);
        m_tabelle.fuege_ein(bytes, h, text);
        return text;
    }

private:
    static constexpr std::size_t GRENZE = 4096;
    Bytetabelle<QString> m_tabelle;
    bool m_aus = false;
};

} // namespace

UnifiedRows zeilen_als_text(const Zeilenfeld& zeilen,
                            const std::function<void()>& bericht) {
    UnifiedRows rows;
    rows.reserve(zeilen.size());
    plattform::grosse_seiten_anraten(rows.data(), rows.capacity() * sizeof(UnifiedRow));
    std::array<Textvorrat, 7> vorrat;
    // Stamps are mostly distinct, but records of the same minute often
    // follow each other: the last one is kept.
    QByteArrayView letztes_datum;
    QString datum;
    for (const Bytezeile& z : zeilen) {
        if (bericht && rows.size() % 8192 == 8191)
            bericht();
        const auto f = [&z](std::size_t i) { return z.feld(i); };
        if (f(0) != letztes_datum) {
            letztes_datum = f(0);
            datum = feld_text(f(0));
        }
        rows.push_back({datum, vorrat[1].teile(f(1)), vorrat[2].teile(f(2)), vorrat[3].teile(f(3)),
                        vorrat[4].teile(f(4)), vorrat[5].teile(f(5)), vorrat[6].teile(f(6))});
    }
    return rows;
}

} // namespace zw
