/*
 * Offers results from the points log and the dictation log to a gradebook group and enters the
 * chosen ones as grades. Each log row is identified by a Herkunft, stored beside the grade it
 * became; collecting skips the rows already held or excluded, and taking over checks again. The
 * search only reads, while uebernimm_protokoll_ergebnisse works on a copy of the columns and
 * replaces the group's own at the very end.
 */
#include "notenbuch/notenbuch_protokolle.h"

#include "common/fehler.h"
#include "storage/vorschlaege.h"

#include <QHash>

namespace zw {

namespace {

const QString DEUTSCH = QStringLiteral("Deutsch");
// This text and DIKTAT serve as the kind of a column and as a title. Existing columns are found
// again by comparing the kind exactly, so changing a text would separate new results from the
// columns already made.
const QString LERNZIELKONTROLLE = QStringLiteral("Lernzielkontrolle");
const QString DIKTAT = QStringLiteral("Diktat");

// The pupil a logged name belongs to: -1 for none, -2 for more than one.
int _schueler_zu(const Lerngruppe& g, const QString& name) {
    int gefunden = -1;
    for (int i = 0; i < int(g.schueler.size()); ++i) {
        const NotenbuchSchueler& s = g.schueler[std::size_t(i)];
        // Pupils who have left are passed over before the comparison, so they neither receive
        // results nor make a name ambiguous.
        if (s.ausgetreten)
            continue;
        bool gleich = gleich_gefaltet(name, s.anzeigename);
        // The joined name is tried only when both parts are filled, so a single first or last name
        // does not match by this route.
        if (!gleich && !s.vorname.trimmed().isEmpty() && !s.nachname.trimmed().isEmpty())
            gleich = gleich_gefaltet(name, s.vorname + QLatin1Char(' ') + s.nachname);
        if (!gleich)
            continue;
        // A second match ends the search: a name shared by two pupils is given to neither.
        if (gefunden >= 0)
            return -2;
        gefunden = i;
    }
    return gefunden;
}

void _sammle(const Lerngruppe& g, const UnifiedRows& zeilen, Protokoll protokoll,
             const Zeitraum& jahr, const QSet<Herkunft>& nicht,
             std::vector<ProtokollErgebnis>& aus) {
    // The dictation log belongs to German alone, so a group of another subject takes nothing from
    // it.
    const bool deutsch = gleich_gefaltet(g.fach, DEUTSCH);
    if (protokoll == Protokoll::Diktat && !deutsch)
        return;
    // Names repeat in a log: each distinct one is matched once.
    QHash<QString, int> schueler_von;
    for (const UnifiedRow& z : zeilen) {
        const QString note = z.note.trimmed();
        if (note.isEmpty() || note == u"-" || note.size() > NOTENBUCH_HOECHSTENS_NAME ||
            z.datum.size() > NOTENBUCH_HOECHSTENS_HERKUNFT ||
            z.punkte_fehler.size() > NOTENBUCH_HOECHSTENS_HERKUNFT ||
            z.name.size() > NOTENBUCH_HOECHSTENS_NAME)
            continue;
        // Only rows of the points log carry the subject in fach_thema; for a dictation the same
        // field holds the topic and is not compared.
        if (protokoll == Protokoll::Punkte && !gleich_gefaltet(z.fach_thema, g.fach))
            continue;
        const QDate tag = _parse_date_safe(z.datum).date();
        if (!jahr.enthaelt(tag))
            continue;
        // Failed matches are remembered too, as negative numbers, so an unknown name is not
        // searched for again on each row.
        auto it = schueler_von.constFind(z.name);
        if (it == schueler_von.cend())
            it = schueler_von.insert(z.name, _schueler_zu(g, z.name));
        if (*it < 0)
            continue;
        // Built from the row's texts as they stand, untrimmed; a changed spelling here would no
        // longer equal the stored Herkunft, and the row would be offered again.
        const Herkunft h{protokoll, z.datum, z.name, z.punkte_fehler};
        if (nicht.contains(h))
            continue;
        aus.push_back(
            {h, *it, tag, z.fach_thema, protokoll == Protokoll::Diktat ? z.art : QString(), note});
    }
}

} // namespace

QSet<Herkunft> gehaltene_herkuenfte(const Lerngruppe& gruppe) {
    QSet<Herkunft> alle;
    for (const Leistung& l : gruppe.leistungen) {
        for (const Herkunft& h : l.herkunft)
            alle.insert(h);
    }
    return alle;
}

std::vector<ProtokollErgebnis> offene_protokoll_ergebnisse(const Lerngruppe& gruppe,
                                                           const UnifiedRows& punkte,
                                                           const UnifiedRows& diktate,
                                                           const QSet<Herkunft>& ausgeschlossen) {
    std::vector<ProtokollErgebnis> aus;
    const std::optional<Zeitraum> jahr = schuljahr_zeitraum(gruppe.schuljahr);
    // A school year that gives no period yields an empty list, since no row could be placed in it.
    if (!jahr)
        return aus;
    QSet<Herkunft> nicht = gehaltene_herkuenfte(gruppe);
    nicht.unite(ausgeschlossen);
    _sammle(gruppe, punkte, Protokoll::Punkte, *jahr, nicht, aus);
    _sammle(gruppe, diktate, Protokoll::Diktat, *jahr, nicht, aus);
    return aus;
}

std::vector<ProtokollErgebnis>
lies_offene_protokoll_ergebnisse(const Lerngruppe& gruppe, const QSet<Herkunft>& ausgeschlossen) {
    return offene_protokoll_ergebnisse(gruppe, _read_noten_csv_rows(), _read_diktat_csv_rows(),
                                       ausgeschlossen);
}

int uebernimm_protokoll_ergebnisse(Lerngruppe& gruppe,
                                   const std::vector<ProtokollErgebnis>& gewaehlt, int bereich) {
    if (bereich < 0 || bereich >= int(gruppe.regeln.bereiche.size()))
        throw Fehler(QStringLiteral("Die Lerngruppe hat diesen Bereich nicht."));
    const QSet<Herkunft> gehalten = gehaltene_herkuenfte(gruppe);
    // Worked on a copy, so a failure changes nothing.
    std::vector<Leistung> spalten = gruppe.leistungen;
    const std::size_t vorher = spalten.size();
    QSet<QString> ids;
    for (const Leistung& l : spalten)
        ids.insert(l.id);
    QSet<Herkunft> genommen;
    for (const ProtokollErgebnis& e : gewaehlt) {
        // Skipped without an error: results already in the group, repeats within the selection,
        // and pupil indices outside the list.
        if (gehalten.contains(e.herkunft) || genommen.contains(e.herkunft) || e.schueler < 0 ||
            e.schueler >= int(gruppe.schueler.size()))
            continue;
        genommen.insert(e.herkunft);
        const QString& id = gruppe.schueler[std::size_t(e.schueler)].id;
        const bool diktat = e.herkunft.protokoll == Protokoll::Diktat;
        QString titel = LERNZIELKONTROLLE;
        if (diktat) {
            const QString thema = e.fach_thema.trimmed();
            const bool mit_thema = !thema.isEmpty() && thema != u"-";
            const QString art = e.art.trimmed();
            // Topic "Tiere" with kind "Lückentext" gives "Tiere (Lückentext)"; without a topic the
            // kind stands alone, and without both the title is "Diktat". The title is cut before
            // the column search, so a long one finds its column again.
            titel = mit_thema ? (art.isEmpty() ? thema : QStringLiteral("%1 (%2)").arg(thema, art))
                              : (art.isEmpty() ? DIKTAT : art);
            titel = titel.left(NOTENBUCH_HOECHSTENS_NAME);
        }
        const QString art = diktat ? DIKTAT : LERNZIELKONTROLLE;
        // A column taken from the same log on the same day, of the same kind,
        // title (as folded) and area, where the pupil has no grade yet: taken
        // in this call or earlier.
        Leistung* ziel = nullptr;
        for (Leistung& l : spalten) {
            // Columns without any Herkunft are not reused, so grades entered by hand stay
            // separate. A pupil's second result of the same day and title does not overwrite the
            // first but goes to another column.
            if (!l.herkunft.isEmpty() && l.herkunft.cbegin()->protokoll == e.herkunft.protokoll &&
                l.datum == e.datum && l.art == art && l.bereich == bereich &&
                gleich_gefaltet(l.titel, titel) && !l.noten.contains(id)) {
                ziel = &l;
                break;
            }
        }
        if (!ziel) {
            Leistung l = neue_leistung(gruppe, art, e.datum);
            // neue_leistung is given the unchanged group, which lacks the columns added in this
            // call, so the id is checked against all of them here.
            while (ids.contains(l.id))
                l.id = neue_notenbuch_id();
            ids.insert(l.id);
            l.bereich = bereich;
            l.titel = titel;
            spalten.push_back(std::move(l));
            // Set after push_back, which may move the elements; the pointer is not kept beyond
            // this result.
            ziel = &spalten.back();
        }
        ziel->noten.insert(id, e.note);
        ziel->herkunft.insert(id, e.herkunft);
    }
    const std::size_t neu = spalten.size() - vorher;
    if (spalten.size() > std::size_t(NOTENBUCH_HOECHSTENS_LEISTUNGEN))
        throw Fehler(QStringLiteral("Eine Lerngruppe hat höchstens %1 Leistungen; die gewählten "
                                    "Ergebnisse brauchten %2 neue.")
                         .arg(NOTENBUCH_HOECHSTENS_LEISTUNGEN)
                         .arg(neu));
    // The two sets share no entry, because held results were skipped above, so their sizes add up
    // to the new total.
    if (gehalten.size() + genommen.size() > NOTENBUCH_HOECHSTENS_HERKUENFTE)
        throw Fehler(QStringLiteral("Eine Lerngruppe hält höchstens %1 Noten aus den Protokollen.")
                         .arg(NOTENBUCH_HOECHSTENS_HERKUENFTE));
    gruppe.leistungen = std::move(spalten);
    // Counts new columns, not grades: it is 0 when every result found room in an existing column.
    return int(neu);
}

} // namespace zw
