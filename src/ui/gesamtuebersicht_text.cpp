/*
 * Puts together the German success message from a result that the caller passes in; nothing here
 * builds or reads a file. ergebnis_text fills in counts and paths and appends the two hints, each
 * of which brings its own leading blank line, so an absent hint leaves no gap. No state is shared
 * between the functions.
 */
#include "ui/gesamtuebersicht_text.h"

#include "common/pfade.h"
#include "common/zahlen.h"

#include <QDir>

#include <algorithm>

namespace zw {

QString namenshinweis(const QList<QStringList>& saetze) {
    if (saetze.isEmpty())
        return QString();
    constexpr qsizetype HOECHSTENS = 10;
    QString text =
        QStringLiteral("\n\nHinweis: Diese Namen unterscheiden sich nur in Groß- und "
                       "Kleinschreibung oder in Leerzeichen und stehen deshalb getrennt:");
    // With 12 sets this writes ten lines and the check below adds "…"; with exactly ten no "…"
    // follows.
    for (qsizetype i = 0; i < std::min(saetze.size(), HOECHSTENS); ++i) {
        QStringList namen;
        for (const QString& name : saetze[i])
            namen.append(QStringLiteral("„%1“").arg(name));
        text += u'\n' + namen.join(QStringLiteral(", "));
    }
    if (saetze.size() > HOECHSTENS)
        text += QStringLiteral("\n…");
    return text + QStringLiteral("\nIst dieselbe Person gemeint, bitte den Namen in der "
                                 "Ergebnistabelle angleichen.");
}

QString kuerzungshinweis(const std::vector<mappe::Kuerzung>& gekuerzt) {
    if (gekuerzt.empty())
        return QString();
    return QStringLiteral("\n\nHinweis: In der Arbeitsmappe %1 mit „…“ gekürzt, weil eine Zelle "
                          "höchstens %2 Zeichen fasst (Tabelle und PDF enthalten den ganzen "
                          "Text): %3.")
        .arg(gekuerzt.size() == 1
                 ? QStringLiteral("wurde ein Text")
                 : QStringLiteral("wurden %1 Texte").arg(anzahl_text(qint64(gekuerzt.size()))),
             anzahl_text(mappe::HOECHSTE_TEXTLAENGE), mappe::kuerzungen_text(gekuerzt));
}

QString ergebnis_text(const GesamtErgebnis& e) {
    // The first arg call fills %1 to %3, the second the remaining %4 to %6. Each replaces its
    // markers in one pass, so a percent sign in a path isn't taken for a marker; the hints are
    // joined on afterwards and never pass through arg here.
    return QStringLiteral("Die Gesamtübersicht wurde erstellt.\n\n"
                          "Ergebnisse: %1\nSchülerinnen und Schüler: %2\nSeiten im PDF: %3\n\n"
                          "Tabelle:\n%4\n\nArbeitsmappe:\n%5\n\nPDF:\n%6")
               .arg(anzahl_text(e.zeilen), anzahl_text(e.schueler), anzahl_text(e.seiten))
               .arg(QDir::toNativeSeparators(datenpfad(GESAMT_CSV_FILE)),
                    QDir::toNativeSeparators(datenpfad(GESAMT_XLSX_FILE)),
                    QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE))) +
           kuerzungshinweis(e.gekuerzt) + namenshinweis(e.aehnliche_namen);
}

} // namespace zw
