/*
 * Connects the group's grade columns with class sheets kept in files of their own. A linked column
 * stores the sheet's id, and loese_verknuepfungen refills its grades from the sheet through a
 * loader passed in by the caller. ergaenze_verknuepfungen creates columns for sheets that have
 * none yet; these stay without grades until the links are resolved. In the other direction,
 * uebernimm_schueler brings the group's pupils into a sheet, whose rows then carry the pupil ids
 * that resolving needs. The key functions collect the log records that belong to sheets, so they
 * can be kept from being offered as separate grades.
 */
#include "notenbuch/notenbuch_verknuepfung.h"

#include "common/fehler.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "storage/vorschlaege.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <memory>

namespace zw {

namespace {

// Both texts serve as a column's kind and as its title of last resort.
const QString KLASSENARBEIT = QStringLiteral("Klassenarbeit");
const QString DIKTAT = QStringLiteral("Diktat");

// The id in a sheet file's name "<yyyy-MM-dd>_<id>.json".
QString _id_aus_namen(const QString& pfad) {
    // Takes exactly eight lower-case hex digits before the ending: "<date>_0a1b2c3d.json" gives
    // "0a1b2c3d", any other name an empty id.
    static const QRegularExpression muster(QStringLiteral("_([0-9a-f]{8})\\.json$"));
    const QRegularExpressionMatch m = muster.match(QFileInfo(pfad).fileName());
    return m.hasMatch() ? m.captured(1) : QString();
}

// Turns a Fehler into a result without a sheet, so one unreadable sheet doesn't stop the work on
// the others.
GeladeneKlassenarbeit _lade(const KlassenarbeitLader& lade, const QString& id) {
    try {
        return lade(id);
    } catch (const Fehler& f) {
        return {std::nullopt, f.beschreibung()};
    }
}

} // namespace

KlassenarbeitLader klassenarbeiten_im_ordner() {
    // The folder is read once, here. The returned loader shares this table and keeps it alive, so
    // files changed later are seen only by a new loader.
    auto gefunden = std::make_shared<QHash<QString, GeladeneKlassenarbeit>>();
    for (GespeicherteKlassenarbeit& g : liste_klassenarbeiten()) {
        if (g.blatt) {
            // Two files of one id (a copy): the first, the newest, counts.
            const QString id = g.blatt->id;
            if (!gefunden->contains(id))
                gefunden->insert(id, {std::move(g.blatt), QString()});
            continue;
        }
        // A sheet that couldn't be read has no id to ask for, so the file name supplies it and the
        // error can reach the linked column. The first entry of an id counts here too, readable or
        // not.
        const QString id = _id_aus_namen(g.pfad);
        if (!id.isEmpty() && !gefunden->contains(id))
            gefunden->insert(id, {std::nullopt, g.fehler});
    }
    // An unknown id yields an empty result with neither sheet nor error, which
    // loese_verknuepfungen reports as a sheet that no longer exists.
    return [gefunden](const QString& id) { return gefunden->value(id); };
}

std::vector<VerknuepfungsStand> loese_verknuepfungen(Lerngruppe& gruppe,
                                                     const KlassenarbeitLader& lade) {
    // Pupils marked "ausgetreten" are included, so they keep their grades in linked columns.
    QSet<QString> ids;
    for (const NotenbuchSchueler& s : gruppe.schueler)
        ids.insert(s.id);
    std::vector<VerknuepfungsStand> staende;
    for (Leistung& l : gruppe.leistungen) {
        if (l.klassenarbeit.isEmpty())
            continue;
        // Emptied before loading: if the sheet is gone, the column shows no grades from an earlier
        // state.
        l.noten.clear();
        l.herkunft.clear();
        VerknuepfungsStand stand{l.id, l.klassenarbeit, false, QString()};
        const GeladeneKlassenarbeit geladen = _lade(lade, l.klassenarbeit);
        if (!geladen.blatt) {
            stand.fehler =
                geladen.fehler.isEmpty() ? KLASSENARBEIT_NICHT_MEHR_VORHANDEN : geladen.fehler;
            staende.push_back(stand);
            continue;
        }
        const Klassenarbeit& blatt = *geladen.blatt;
        const std::vector<Bewertung> bewertungen = bewerte_alle(blatt);
        // bewertungen[i] belongs to zeilen[i]. Rows without a pupil id, with an id from outside
        // the group or without a grade leave no entry, so they don't count in the means.
        for (std::size_t i = 0; i < blatt.zeilen.size(); ++i) {
            const QString& schueler = blatt.zeilen[i].schueler_id;
            if (schueler.isEmpty() || !ids.contains(schueler) ||
                bewertungen[i].art != Bewertung::Art::Benotet)
                continue;
            l.noten.insert(schueler, bewertungen[i].note);
        }
        stand.vorhanden = true;
        staende.push_back(stand);
    }
    return staende;
}

// Only builds the column; adding it to the group is up to the caller.
Leistung verknuepfte_leistung(const Lerngruppe& gruppe, const Klassenarbeit& blatt) {
    Leistung l;
    l.id = neue_notenbuch_id();
    // Draws ids until no column of the group has the same one.
    for (bool frei = false; !frei;) {
        frei = true;
        for (const Leistung& andere : gruppe.leistungen)
            frei = frei && andere.id != l.id;
        if (!frei)
            l.id = neue_notenbuch_id();
    }
    l.datum = blatt.datum;
    // The title falls back step by step: the sheet's own, then the topic of a dictation or the
    // subject of other work, then the kind. Trimming at each step makes blanks count as empty.
    QString titel = blatt.titel.trimmed();
    if (titel.isEmpty())
        titel = (blatt.modus == Modus::Diktat ? blatt.thema : blatt.fach).trimmed();
    if (titel.isEmpty())
        titel = blatt.modus == Modus::Diktat ? DIKTAT : KLASSENARBEIT;
    l.titel = titel.left(NOTENBUCH_HOECHSTENS_NAME);
    l.art = blatt.modus == Modus::Diktat ? DIKTAT : KLASSENARBEIT;
    l.bereich = 0;
    l.gewicht = 1;
    l.klassenarbeit = blatt.id;
    return l;
}

int ergaenze_verknuepfungen(Lerngruppe& gruppe, const std::vector<Klassenarbeit>& blaetter) {
    QSet<QString> verknuepft;
    for (const Leistung& l : gruppe.leistungen) {
        if (!l.klassenarbeit.isEmpty())
            verknuepft.insert(l.klassenarbeit);
    }
    int neu = 0;
    for (const Klassenarbeit& b : blaetter) {
        if (b.lerngruppe != gruppe.id || verknuepft.contains(b.id))
            continue;
        // At the limit the remaining sheets are left out without an error; the return value counts
        // only the columns added.
        if (gruppe.leistungen.size() >= std::size_t(NOTENBUCH_HOECHSTENS_LEISTUNGEN))
            break;
        gruppe.leistungen.push_back(verknuepfte_leistung(gruppe, b));
        // Noted at once, so a sheet listed twice in `blaetter` gets one column.
        verknuepft.insert(b.id);
        ++neu;
    }
    return neu;
}

std::vector<Klassenarbeit> klassenarbeiten_der_gruppe(const QString& gruppen_id) {
    std::vector<Klassenarbeit> aus;
    // An empty id would otherwise match every sheet that belongs to no group.
    if (gruppen_id.isEmpty())
        return aus;
    QSet<QString> gesehen;
    for (GespeicherteKlassenarbeit& g : liste_klassenarbeiten()) {
        if (g.blatt && g.blatt->lerngruppe == gruppen_id && !gesehen.contains(g.blatt->id)) {
            gesehen.insert(g.blatt->id);
            aus.push_back(std::move(*g.blatt));
        }
    }
    return aus;
}

void uebernimm_schueler(Klassenarbeit& blatt, const Lerngruppe& gruppe) {
    // A row keeps its values when it is the pupil's: by its pupil id, else
    // (a row typed by hand) by its name under the completion's folding.
    QHash<QString, const Schueler*> bisher;
    // Rows with an id are placed first, so a typed row of the same name can't displace them. The
    // table points into blatt.zeilen, which must therefore stay unchanged until the new rows are
    // complete.
    for (const Schueler& z : blatt.zeilen) {
        if (!z.schueler_id.isEmpty() && !bisher.contains(z.schueler_id))
            bisher.insert(z.schueler_id, &z);
    }
    for (const Schueler& z : blatt.zeilen) {
        if (!z.schueler_id.isEmpty() || z.name.trimmed().isEmpty())
            continue;
        for (const NotenbuchSchueler& s : gruppe.schueler) {
            if (!s.ausgetreten && !bisher.contains(s.id) &&
                gleich_gefaltet(z.name, s.anzeigename)) {
                // Each typed row goes to the first matching pupil still without one: with two
                // pupils of the same display name, the first such row goes to the first and the
                // second to the second.
                bisher.insert(s.id, &z);
                break;
            }
        }
    }
    std::vector<Schueler> zeilen;
    // The new rows follow the group's order. Rows that match no pupil, and those of pupils marked
    // "ausgetreten", drop out of the sheet with their values.
    for (const NotenbuchSchueler& s : gruppe.schueler) {
        if (s.ausgetreten)
            continue;
        Schueler z;
        if (const Schueler* alt = bisher.value(s.id, nullptr)) {
            z = *alt;
        } else {
            // A new row needs one empty entry per task to line up with blatt.aufgaben.
            z.aufgaben = QStringList(qsizetype(blatt.aufgaben.size()), QString());
        }
        z.name = s.anzeigename;
        z.schueler_id = s.id;
        zeilen.push_back(std::move(z));
    }
    blatt.zeilen = std::move(zeilen);
    blatt.lerngruppe = gruppe.id;
}

// A blank row is not reported. A row with a name but no pupil id is, even if the name equals a
// pupil's, because only the id links it.
bool nicht_in_gruppe(const Schueler& zeile, const Lerngruppe& gruppe) {
    if (zeile.name.trimmed().isEmpty() && zeile.schueler_id.isEmpty())
        return false;
    if (zeile.schueler_id.isEmpty())
        return true;
    for (const NotenbuchSchueler& s : gruppe.schueler) {
        if (s.id == zeile.schueler_id)
            return s.ausgetreten;
    }
    return true;
}

QSet<Herkunft> eigene_protokoll_schluessel(const Klassenarbeit& blatt) {
    // The log is part of the key, so equal stamps, names and values in the two logs stay distinct.
    const Protokoll protokoll =
        blatt.modus == Modus::Diktat ? Protokoll::Diktat : Protokoll::Punkte;
    QSet<Herkunft> aus;
    for (const auto& [id, d] : blatt.eingetragen)
        aus.insert(Herkunft{protokoll, d.stempel, d.name.trimmed(), d.wert});
    // An entering whose append may have reached the log before it was
    // marked: its records are the sheet's too.
    for (const auto& [id, d] : blatt.ausstehend)
        aus.insert(Herkunft{protokoll, d.stempel, d.name.trimmed(), d.wert});
    return aus;
}

// Loads each linked sheet once, even if several columns refer to it. A sheet that can't be loaded
// adds no keys.
QSet<Herkunft> verknuepfte_protokoll_schluessel(const Lerngruppe& gruppe,
                                                const KlassenarbeitLader& lade) {
    QSet<Herkunft> aus;
    QSet<QString> gesehen;
    for (const Leistung& l : gruppe.leistungen) {
        if (l.klassenarbeit.isEmpty() || gesehen.contains(l.klassenarbeit))
            continue;
        gesehen.insert(l.klassenarbeit);
        const GeladeneKlassenarbeit geladen = _lade(lade, l.klassenarbeit);
        if (geladen.blatt)
            aus.unite(eigene_protokoll_schluessel(*geladen.blatt));
    }
    return aus;
}

} // namespace zw
