#pragma once

// The Konferenzliste of a learning group at a report moment: the paper the
// teacher takes into the grade conference. Laid out in the document frame
// (storage/dokument_rahmen.h), so the same model becomes the PDF and the
// printout.

#include "notenbuch/notenbuch.h"
#include "storage/dokument_rahmen.h"

#include <QString>

namespace zw {

// What the head names besides the group: optional, from the settings file.
struct KonferenzKopf {
    QString lehrkraft;
    QString schule;
    QString stempel; // "4.1.2027 9:30", the footer's date of making
};

// The settings' keys of the head's teacher and school.
inline const QString EINSTELLUNG_LEHRKRAFT = QStringLiteral("lehrkraft");
inline const QString EINSTELLUNG_SCHULE = QStringLiteral("schule");

// "Konferenzliste Halbjahr 2026/27" / "Konferenzliste Schuljahr 2026/27".
QString konferenzliste_titel(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt);

// The paper: the head (school year, class, subject, course, teacher and
// school where given, the rules), per pupil on the lists (not those who
// left) the area means with their counts, the total, the suggestion, the
// decision, the flags and the reason; at the end the distribution of the
// decided grades and their average, and every reason in full.
dokument::Seitenmodell konferenzliste_seiten(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt,
                                             const KonferenzKopf& kopf);

// The average of the decided grades of the pupils on the lists, in
// hundredths rounded half up, and the count per grade (index 0 is grade 1).
struct Verteilung {
    std::array<int, 6> anzahl{};
    int entschieden = 0;
    std::optional<std::int64_t> durchschnitt_hundertstel;
};
Verteilung verteilung(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt);

} // namespace zw
