/*
 * Sets up the overview's fonts, sizes and weights in one place and formats the average grade.
 */
#include "storage/uebersicht/pdf_text.h"

#include "common/zahlen.h"
#include "storage/dokument.h"
#include "storage/gesamtuebersicht.h"


namespace zw::pdf {

Schriften::Schriften()
    : titel(dokument::schrift(260, true)), untertitel(dokument::schrift(100)),
      kennzahl(dokument::schrift(95)), kennzahl_fett(dokument::schrift(95, true)),
      ueberschrift(dokument::schrift(135, true)), fortsetzung(dokument::schrift(100, true)),
      kopf(dokument::schrift(90, true)), zelle(dokument::schrift(90)),
      zusammenfassung(dokument::schrift(90)), zusammenfassung_fett(dokument::schrift(90, true)),
      fuss(dokument::schrift(75)), balken(dokument::schrift(85)) {}

QString schnitt_text(const Statistik& s) {
    // Without grades _calc_stats leaves the average at 0.0, which would otherwise print like a
    // real result.
    if (s.count == 0)
        return QStringLiteral("–");
    return fest_deutsch(s.avg, 2);
}

} // namespace zw::pdf
