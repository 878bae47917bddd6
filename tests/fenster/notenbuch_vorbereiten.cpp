// Prepares the data folder of the current HOME for the gradebook's keyboard
// road, with the program's own writers: a group "7b Mathe" of this school
// year with three pupils, and two results in the points log as the points
// view writes them (today's stamp): Ayşe Yılmaz's make-up test and one more
// of Thomas Thomas, both for the group to take or leave.
//
//     notenbuch_vorbereiten
//
// Prints the group's file.

#include "common/fehler.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_datei.h"
#include "storage/result_logs.h"

#include <QCoreApplication>
#include <QDate>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        const QDate heute = QDate::currentDate();
        zw::Lerngruppe g = zw::neue_lerngruppe(heute);
        g.klasse = QStringLiteral("7b");
        g.fach = QStringLiteral("Mathe");
        // Today's grades count at the half-year whenever the road runs.
        const auto jahr = zw::schuljahr_zeitraum(g.schuljahr);
        if (jahr && heute > g.halbjahr_ende)
            g.halbjahr_ende = std::min(heute, jahr->bis.addDays(-1));
        for (const QString& name : {QStringLiteral("Berit Lang"), QStringLiteral("Ayşe Yılmaz"),
                                    QStringLiteral("Thomas Thomas")}) {
            zw::NotenbuchSchueler s;
            s.id = zw::neue_notenbuch_id();
            s.anzeigename = name;
            g.schueler.push_back(s);
        }
        zw::speichere_notenbuch(g);
        zw::schreibe_csv_zeile(QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mathe"), 15,
                               QStringLiteral("3"), QStringLiteral("befriedigend"));
        zw::schreibe_csv_zeile(QStringLiteral("Thomas Thomas"), QStringLiteral("Mathe"), 8,
                               QStringLiteral("5"), QStringLiteral("mangelhaft"));
        std::printf("%s\n", qPrintable(zw::notenbuch_pfad(g)));
    } catch (const zw::Fehler& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.beschreibung()));
        return 1;
    }
    return 0;
}
