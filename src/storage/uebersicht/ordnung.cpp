#include "storage/gesamtuebersicht.h"

#include "common/uhr.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>

// The overview's order and its pupil groups, worked out together once.
namespace zw {

QDateTime _parse_date_safe(const QString& s) {
    const qint64 minuten = datum_minuten(QStringView(s));
    const QDate erster(1, 1, 1);
    return QDateTime(erster.addDays(minuten / 1440),
                     QTime(int(minuten % 1440) / 60, int(minuten % 60)), Qt::UTC);
}

namespace {

// A row's place in the order: its group's rank, its stamp, its row.
struct Platz {
    int rang = 0;
    qint64 minuten = 0;
    std::size_t zeile = 0;
};

// The rank of each name group by the German collation of its name in NFC;
// names the collator finds equal still get a fixed order.
std::vector<int> _raenge(const std::vector<QString>& nfc_namen) {
    QCollator kollator(QLocale(QLocale::German, QLocale::Germany));
    std::vector<QCollatorSortKey> schluessel;
    schluessel.reserve(nfc_namen.size());
    for (const QString& name : nfc_namen)
        schluessel.push_back(kollator.sortKey(name));
    std::vector<std::size_t> folge(nfc_namen.size());
    std::iota(folge.begin(), folge.end(), std::size_t(0));
    std::sort(folge.begin(), folge.end(), [&](std::size_t a, std::size_t b) {
        const int c = schluessel[a].compare(schluessel[b]);
        return c != 0 ? c < 0 : nfc_namen[a] < nfc_namen[b];
    });
    std::vector<int> rang(nfc_namen.size());
    for (std::size_t i = 0; i < folge.size(); ++i)
        rang[folge[i]] = int(i);
    return rang;
}

} // namespace

SchuelerGruppen _ordne_nach_schueler(UnifiedRows& rows) {
    // Each distinct text of a name is normalised once; names equal in NFC
    // share their group.
    QHash<QString, int> gruppe_von_text;
    QHash<QString, int> gruppe_von_nfc;
    std::vector<QString> nfc_namen;
    std::vector<Platz> plaetze(rows.size());
    std::vector<int> gruppe_der_zeile(rows.size(), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        plaetze[i].zeile = i;
        plaetze[i].minuten = datum_minuten(QStringView(rows[i].datum));
        const QString& name = rows[i].name;
        if (_ohne_namen(name))
            continue;
        auto it = gruppe_von_text.constFind(name);
        if (it == gruppe_von_text.constEnd()) {
            const QString nfc = name.normalized(QString::NormalizationForm_C);
            auto nfc_it = gruppe_von_nfc.constFind(nfc);
            if (nfc_it == gruppe_von_nfc.constEnd()) {
                nfc_it = gruppe_von_nfc.insert(nfc, int(nfc_namen.size()));
                nfc_namen.push_back(nfc);
            }
            it = gruppe_von_text.insert(name, *nfc_it);
        }
        gruppe_der_zeile[i] = *it;
    }
    const std::vector<int> rang = _raenge(nfc_namen);
    const int rang_ohne_namen = int(nfc_namen.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        plaetze[i].rang =
            gruppe_der_zeile[i] < 0 ? rang_ohne_namen : rang[std::size_t(gruppe_der_zeile[i])];

    std::stable_sort(plaetze.begin(), plaetze.end(), [](const Platz& a, const Platz& b) {
        return a.rang != b.rang ? a.rang < b.rang : a.minuten < b.minuten;
    });

    UnifiedRows geordnet;
    geordnet.reserve(rows.size());
    SchuelerGruppen gruppen;
    for (std::size_t k = 0; k < plaetze.size(); ++k) {
        if (k == 0 || plaetze[k].rang != plaetze[k - 1].rang) {
            if (!gruppen.empty())
                gruppen.back().bis = qsizetype(k);
            SchuelerGruppe g;
            g.ohne_namen = plaetze[k].rang == rang_ohne_namen;
            if (!g.ohne_namen)
                g.name = rows[plaetze[k].zeile].name;
            g.von = qsizetype(k);
            gruppen.push_back(std::move(g));
        }
        geordnet.push_back(std::move(rows[plaetze[k].zeile]));
    }
    if (!gruppen.empty())
        gruppen.back().bis = qsizetype(geordnet.size());
    rows = std::move(geordnet);
    return gruppen;
}

QList<QStringList> _aehnliche_namen(const SchuelerGruppen& gruppen) {
    // One look per group: its name without the differences of case and
    // white space (case folded, white space runs as one space, none at the ends).
    QHash<QString, qsizetype> satz_von;
    QList<QStringList> saetze;
    for (const SchuelerGruppe& g : gruppen) {
        if (g.ohne_namen)
            continue;
        const QString nfc = g.name.normalized(QString::NormalizationForm_C);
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

} // namespace zw
