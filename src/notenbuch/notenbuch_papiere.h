#pragma once

// The gradebook's papers for pupils and parents, made in the document frame
// (page model first, then painted on a PDF writer or a printer):
// - the "Leistungsstand" of a pupil: every grade with date, kind, area and
//   weight, the area means, the current total and the suggestion, marked
//   "vorläufig"; each pupil on pages of his own, with no other pupil's data;
// - the "Gewichtung" for the start of the year: how the group's grade is
//   formed, with "Bekanntgegeben am …".
// No widgets.

#include "notenbuch/notenbuch.h"
#include "storage/dokument_rahmen.h"

#include <QByteArray>
#include <QDate>

#include <functional>
#include <optional>
#include <vector>

namespace zw {

// The Leistungsstand at `zeitpunkt` as of `stand` (the date in its head)
// for the pupils `schueler` (indices into gruppe.schueler, in that order;
// empty: every pupil not marked "ausgetreten"). The grades listed are those
// of the moment's period: the first half-year, or the whole school year.
// Each pupil begins a new page. `nach_schueler`, when given, is called after
// each pupil's pages with the pupils done and their number; it may throw to
// stop the work.
dokument::Seitenmodell
leistungsstand_seiten(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt, const QDate& stand,
                      const std::vector<int>& schueler = {},
                      const std::function<void(int fertig, int von)>& nach_schueler = {});
QByteArray leistungsstand_pdf_bytes(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt,
                                    const QDate& stand, const std::vector<int>& schueler = {});

// The Gewichtung of the group: its areas and their weights as shares (or
// the Bavarian rule, or one pool), the kinds each area takes with their
// weights, the value of "+" and "−", the rounding of the total and the rule
// for x,50, the year grade's mode, and "Bekanntgegeben am" with the date
// (or a line to write it on).
dokument::Seitenmodell gewichtung_seiten(const Lerngruppe& gruppe,
                                         const std::optional<QDate>& bekanntgegeben);
QByteArray gewichtung_pdf_bytes(const Lerngruppe& gruppe,
                                const std::optional<QDate>& bekanntgegeben);

// The lines of the Gewichtung as its page shows them, heading by heading
// ("Bereiche und Gewichte", then its lines, ...): the text the window may
// show too.
struct GewichtungAbschnitt {
    QString ueberschrift;
    QStringList zeilen;
};
std::vector<GewichtungAbschnitt> gewichtung_text(const Lerngruppe& gruppe);

} // namespace zw
