#include "storage/vorschlaege.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_lesen.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zw {

namespace {

// The number of characters (code points) of a text.
qsizetype _zeichenzahl(QStringView text) {
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

// The text by which spellings count as the same: case folded, white space
// collapsed, in NFC.
QString _gleich_geschrieben(const QString& text) {
    return text.simplified().toCaseFolded().normalized(QString::NormalizationForm_C);
}

// The distinct values of one kind with the moment of their last use. A log
// repeats its values many times: the bytes are looked up without a copy, and
// each value is decoded once.
class Sammlung {
public:
    void nimm(QByteArrayView wert, qint64 minuten, qint64 folge) {
        if (wert.isEmpty())
            return;
        auto it = m_platz.find(QByteArray::fromRawData(wert.data(), wert.size()));
        if (it == m_platz.end()) {
            // A UTF-8 character takes at most four bytes: a longer value is
            // left out without decoding it.
            const bool zu_lang = wert.size() > 4 * HOECHSTENS_VORSCHLAG_ZEICHEN;
            const QString text = zu_lang ? QString() : feld_text(wert);
            const bool gilt = !zu_lang && _gilt(text);
            m_platz.insert(wert.toByteArray(), gilt ? int(m_eintraege.size()) : -1);
            if (gilt)
                m_eintraege.push_back({text, {minuten, folge}, 1});
            return;
        }
        if (*it < 0)
            return;
        Eintrag& e = m_eintraege[std::size_t(*it)];
        ++e.anzahl;
        const Zeitpunkt jetzt{minuten, folge};
        if (jetzt.nach(e.zuletzt))
            e.zuletzt = jetzt;
    }

    QStringList liste() {
        // Spellings that look alike form one group: its place is its latest
        // use, its text the spelling used most often (of equals, the latest).
        QHash<QString, std::size_t> gruppe_von;
        std::vector<Gruppe> gruppen;
        for (const Eintrag& e : m_eintraege) {
            const QString schluessel = _gleich_geschrieben(e.text);
            const auto it = gruppe_von.constFind(schluessel);
            if (it == gruppe_von.cend()) {
                gruppe_von.insert(schluessel, gruppen.size());
                gruppen.push_back({&e, e.zuletzt});
                continue;
            }
            Gruppe& g = gruppen[*it];
            if (e.anzahl > g.text->anzahl ||
                (e.anzahl == g.text->anzahl && e.zuletzt.nach(g.text->zuletzt)))
                g.text = &e;
            if (e.zuletzt.nach(g.zuletzt))
                g.zuletzt = e.zuletzt;
        }
        const auto n = std::min(gruppen.size(), std::size_t(HOECHSTENS_VORSCHLAEGE));
        std::partial_sort(
            gruppen.begin(), gruppen.begin() + std::ptrdiff_t(n), gruppen.end(),
            [](const Gruppe& a, const Gruppe& b) { return a.zuletzt.nach(b.zuletzt); });
        QStringList l;
        l.reserve(qsizetype(n));
        for (std::size_t i = 0; i < n; ++i)
            l.append(gruppen[i].text->text);
        return l;
    }

private:
    static bool _gilt(const QString& text) {
        return text != u"-" && !trimme(text).isEmpty() && !text.contains(u'\n') &&
               !text.contains(u'\r') && _zeichenzahl(text) <= HOECHSTENS_VORSCHLAG_ZEICHEN;
    }

    // A use: the stamp's minute, then the record's place across both logs.
    struct Zeitpunkt {
        qint64 minuten;
        qint64 folge;
        bool nach(const Zeitpunkt& z) const {
            return minuten != z.minuten ? minuten > z.minuten : folge > z.folge;
        }
    };
    struct Eintrag {
        QString text;
        Zeitpunkt zuletzt;
        qint64 anzahl; // records that use it
    };
    struct Gruppe {
        const Eintrag* text; // the spelling offered
        Zeitpunkt zuletzt;   // the latest use of any of its spellings
    };

    QHash<QByteArray, int> m_platz; // value's bytes -> index in m_eintraege, -1: left out
    std::vector<Eintrag> m_eintraege;
};

// Walks the records of one log: `nimm(felder, minuten, folge)` for each
// record of at least `spalten` fields. Returns the next record number.
template <typename Nimm>
qint64 _durchlaufe(QByteArrayView bytes, std::size_t spalten, qint64 folge, Nimm nimm) {
    if (bytes.isEmpty() || erste_ungueltige_utf8_stelle(bytes) >= 0)
        return folge;
    CsvLeser leser(bytes);
    std::vector<QByteArrayView> felder;
    if (!leser.naechster_datensatz(felder)) // the header row
        return folge;
    QByteArray datum_bytes;
    qint64 minuten = 0;
    while (leser.naechster_datensatz(felder)) {
        if (felder.size() < spalten)
            continue;
        // Records of the same minute follow each other: the stamp is read
        // again only when its bytes change.
        if (felder[0] != datum_bytes) {
            datum_bytes = felder[0].toByteArray();
            minuten = datum_minuten(felder[0]);
        }
        nimm(felder, minuten, folge++);
    }
    return folge;
}

} // namespace

Vorschlaege vorschlaege_aus(QByteArrayView noten_bytes, QByteArrayView diktat_bytes) {
    Sammlung namen, faecher, themen;
    const qint64 folge =
        _durchlaufe(noten_bytes, 6, 0, [&](const auto& f, qint64 minuten, qint64 nr) {
            namen.nimm(f[1], minuten, nr);
            faecher.nimm(f[2], minuten, nr);
        });
    _durchlaufe(diktat_bytes, 7, folge, [&](const auto& f, qint64 minuten, qint64 nr) {
        namen.nimm(f[1], minuten, nr);
        themen.nimm(f[2], minuten, nr);
    });
    return {namen.liste(), faecher.liste(), themen.liste()};
}

namespace {

// The bytes of a log, read in one go into a buffer of its size; empty when
// it is missing, can't be read or is not UTF-8.
QByteArray _log_bytes(const char* dateiname) {
    try {
        return lies_utf8_datei(datenpfad(dateiname));
    } catch (const Fehler&) {
        return QByteArray();
    }
}

} // namespace

Vorschlaege lies_vorschlaege() {
    return vorschlaege_aus(_log_bytes(EXPORT_FILE), _log_bytes(DIKTAT_EXPORT_FILE));
}

namespace {

// A folded character: its code point, and two marks.
constexpr std::uint32_t ZEICHEN = 0x1FFFFF;
constexpr std::uint32_t UMLAUT = 1u << 30;     // "ä", "ö", "ü": may stand for "ae", "oe", "ue"
constexpr std::uint32_t WORTANFANG = 1u << 31; // begins the value or a word of it

bool _ist_vokal_mit_umlaut(std::uint32_t z) {
    return z == u'a' || z == u'o' || z == u'u';
}

// Appends the folded characters of `text`: decomposed (NFD) with its marks
// dropped, case folded, "ß" as "ss", runs of white space as one space. A
// value is trimmed; a typed text keeps a space at either end (" mü": a word
// that begins so).
void _falte(QStringView text, bool eingabe, std::vector<std::uint32_t>& aus) {
    const QString zerlegt = text.toString().normalized(QString::NormalizationForm_D);
    const std::size_t anfang = aus.size();
    bool trenner = true;     // the character before was no letter or digit
    bool leerraum = false;   // white space since the last character
    bool mit_umlaut = false; // the last character may take a diaeresis
    const qsizetype n = zerlegt.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = zerlegt[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && zerlegt[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), zerlegt[++i].unicode());
        if (QChar::isMark(c)) {
            if (c == 0x0308 && mit_umlaut)
                aus.back() |= UMLAUT;
            mit_umlaut = false;
            continue;
        }
        mit_umlaut = false;
        if (QChar::isSpace(c)) {
            leerraum = true;
            trenner = true;
            continue;
        }
        if (leerraum && (aus.size() > anfang || eingabe))
            aus.push_back(u' ');
        leerraum = false;
        const std::uint32_t wortanfang = trenner ? WORTANFANG : 0;
        trenner = !QChar::isLetterOrNumber(c);
        const char32_t klein = QChar::toCaseFolded(c);
        if (klein == 0x00DF || c == 0x1E9E) {
            aus.push_back(u's' | wortanfang);
            aus.push_back(u's');
            continue;
        }
        aus.push_back(std::uint32_t(klein) | wortanfang);
        mit_umlaut = _ist_vokal_mit_umlaut(klein);
    }
    if (leerraum && eingabe)
        aus.push_back(u' ');
}

// Compares a typed text with the values: the folded input once, then each
// value's folded characters.
class Vergleich {
public:
    explicit Vergleich(QStringView eingabe) {
        _falte(eingabe, true, m_eingabe);
        m_leer = std::all_of(m_eingabe.begin(), m_eingabe.end(),
                             [](std::uint32_t z) { return (z & ZEICHEN) == u' '; });
    }

    Treffer mit(const std::uint32_t* wert, std::size_t laenge) {
        const std::size_t ne = m_eingabe.size();
        // Each character of the value stands for at most two typed ones.
        if (m_leer || ne > 2 * laenge)
            return Treffer::Keiner;
        m_wert = wert;
        m_laenge = laenge;
        m_besucht.assign((ne + 1) * (laenge + 1), false);
        Treffer t = Treffer::Keiner;
        for (std::size_t j = 0; j < laenge; ++j) {
            const bool am_anfang = (wert[j] & WORTANFANG) || ((m_eingabe[0] & ZEICHEN) == u' ');
            if (t == Treffer::Innen && !am_anfang)
                continue;
            if (!_passt_ab(j))
                continue;
            if (am_anfang)
                return Treffer::Anfang;
            t = Treffer::Innen;
            // The states that led here are not dead ends: start afresh for
            // the remaining word starts.
            std::fill(m_besucht.begin(), m_besucht.end(), false);
        }
        return t;
    }

private:
    // Whether the whole input matches the value from its character `j` on.
    // A depth-first walk over (typed, value) positions; each position pair is
    // tried once, so an input full of umlauts costs at most input x value
    // steps per start.
    bool _passt_ab(std::size_t j) {
        const std::size_t ne = m_eingabe.size();
        const std::uint32_t* e = m_eingabe.data();
        const std::uint32_t* w = m_wert;
        m_stapel.clear();
        m_stapel.push_back({0, j});
        while (!m_stapel.empty()) {
            const auto [i, k] = m_stapel.back();
            m_stapel.pop_back();
            if (i == ne)
                return true;
            if (k == m_laenge)
                continue;
            const std::size_t platz = i * (m_laenge + 1) + k;
            if (m_besucht[platz])
                continue;
            m_besucht[platz] = true;
            if ((e[i] & ZEICHEN) != (w[k] & ZEICHEN))
                continue;
            const bool e_umlaut = e[i] & UMLAUT, w_umlaut = w[k] & UMLAUT;
            // "ü" typed, "ue" in the value.
            if (e_umlaut && !w_umlaut && k + 1 < m_laenge && (w[k + 1] & ~WORTANFANG) == u'e')
                m_stapel.push_back({i + 1, k + 2});
            // "ue" typed, "ü" in the value.
            if (w_umlaut && !e_umlaut && i + 1 < ne && (e[i + 1] & ~WORTANFANG) == u'e')
                m_stapel.push_back({i + 2, k + 1});
            m_stapel.push_back({i + 1, k + 1});
        }
        return false;
    }

    std::vector<std::uint32_t> m_eingabe;
    bool m_leer = true;
    const std::uint32_t* m_wert = nullptr;
    std::size_t m_laenge = 0;
    std::vector<bool> m_besucht;
    std::vector<std::pair<std::size_t, std::size_t>> m_stapel;
};

} // namespace

Treffer vergleiche(QStringView eingabe, QStringView wert) {
    std::vector<std::uint32_t> w;
    _falte(wert, false, w);
    return Vergleich(eingabe).mit(w.data(), w.size());
}

bool gleich_gefaltet(QStringView a, QStringView b) {
    std::vector<std::uint32_t> x, y;
    _falte(a, false, x);
    _falte(b, false, y);
    // A walk over (a, b) positions as in Vergleich, but both texts must end
    // together; each pair is tried once.
    const std::size_t nx = x.size(), ny = y.size();
    std::vector<bool> besucht((nx + 1) * (ny + 1), false);
    std::vector<std::pair<std::size_t, std::size_t>> stapel{{0, 0}};
    while (!stapel.empty()) {
        const auto [i, k] = stapel.back();
        stapel.pop_back();
        if (i == nx && k == ny)
            return true;
        if (i == nx || k == ny || besucht[i * (ny + 1) + k])
            continue;
        besucht[i * (ny + 1) + k] = true;
        if ((x[i] & ZEICHEN) != (y[k] & ZEICHEN))
            continue;
        const bool x_umlaut = x[i] & UMLAUT, y_umlaut = y[k] & UMLAUT;
        if (x_umlaut && !y_umlaut && k + 1 < ny && (y[k + 1] & ZEICHEN) == u'e')
            stapel.push_back({i + 1, k + 2});
        if (y_umlaut && !x_umlaut && i + 1 < nx && (x[i + 1] & ZEICHEN) == u'e')
            stapel.push_back({i + 2, k + 1});
        stapel.push_back({i + 1, k + 1});
    }
    return false;
}

Suchliste::Suchliste(QStringList werte) : m_werte(std::move(werte)) {
    m_anfang.reserve(std::size_t(m_werte.size()) + 1);
    for (const QString& w : std::as_const(m_werte)) {
        m_anfang.push_back(m_zeichen.size());
        _falte(w, false, m_zeichen);
    }
    m_anfang.push_back(m_zeichen.size());
}

QStringList Suchliste::treffer(QStringView eingabe) const {
    Vergleich vergleich(eingabe);
    QStringList anfang, innen;
    for (qsizetype i = 0; i < m_werte.size(); ++i) {
        const std::size_t von = m_anfang[std::size_t(i)], bis = m_anfang[std::size_t(i) + 1];
        switch (vergleich.mit(m_zeichen.data() + von, bis - von)) {
        case Treffer::Anfang:
            anfang.append(m_werte[i]);
            break;
        case Treffer::Innen:
            innen.append(m_werte[i]);
            break;
        case Treffer::Keiner:
            break;
        }
    }
    return anfang + innen;
}

} // namespace zw
