#include "storage/vorschlaege.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_lesen.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace zw {

namespace {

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
            const QString text = feld_text(wert);
            const bool gilt = _gilt(text);
            m_platz.insert(wert.toByteArray(), gilt ? int(m_eintraege.size()) : -1);
            if (gilt)
                m_eintraege.push_back({text, minuten, folge});
            return;
        }
        if (*it < 0)
            return;
        Eintrag& e = m_eintraege[std::size_t(*it)];
        if (minuten > e.minuten || (minuten == e.minuten && folge > e.folge)) {
            e.minuten = minuten;
            e.folge = folge;
        }
    }

    QStringList liste() {
        const auto n = std::min(m_eintraege.size(), std::size_t(HOECHSTENS_VORSCHLAEGE));
        std::partial_sort(m_eintraege.begin(), m_eintraege.begin() + std::ptrdiff_t(n),
                          m_eintraege.end(), [](const Eintrag& a, const Eintrag& b) {
                              return a.minuten != b.minuten ? a.minuten > b.minuten
                                                            : a.folge > b.folge;
                          });
        QStringList l;
        l.reserve(qsizetype(n));
        for (std::size_t i = 0; i < n; ++i)
            l.append(m_eintraege[i].text);
        return l;
    }

private:
    static bool _gilt(const QString& text) {
        return text != u"-" && !trimme(text).isEmpty() && !text.contains(u'\n') &&
               !text.contains(u'\r');
    }

    struct Eintrag {
        QString text;
        qint64 minuten;
        qint64 folge;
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

} // namespace zw
