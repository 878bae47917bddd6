// Logged results taken into a gradebook: which records of the two result
// logs belong to a group (names and subjects under the completion's
// folding, never by prefix; dictations to Deutsch; the school year), and
// that a taken record is held, kept in the file and never offered again.

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch/notenbuch_protokolle.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "notenbuch_aufbau.h"
#include "storage/result_logs.h"
#include "storage/vorschlaege.h"
#include "test_umgebung.h"

using namespace zw;
using zw::test::Aufbau;

// Lets QtTest store UnifiedRows in a QVariant, which addColumn and QFETCH need for the two log
// columns of angeboten. It has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(zw::UnifiedRows)

namespace {

// Builds one row of the points log. The sixth field is the grade that gets taken over; wert
// becomes part of the record's key, so tests that compare keys pass it explicitly.
UnifiedRow _punkte(const QString& datum, const QString& name, const QString& fach,
                   const QString& note, const QString& wert = QStringLiteral("17")) {
    return UnifiedRow{
        datum, name, fach, QStringLiteral("Lernzielkontrolle"), wert, note, QStringLiteral("gut")};
}

// In a dictation row the third field holds the topic, where a points row holds the subject.
// Nothing in the row names a subject, so the group alone decides whether it fits.
UnifiedRow _diktat(const QString& datum, const QString& name, const QString& thema,
                   const QString& note, const QString& wert = QStringLiteral("4")) {
    return UnifiedRow{datum,
                      name,
                      thema,
                      QStringLiteral("Umdrehdiktat"),
                      wert,
                      note,
                      QStringLiteral("befriedigend")};
}

// Two pupils: "Zoë Müller" (Vorname Zoë, Nachname Müller) and "Jan Groß".
Lerngruppe _gruppe(const QString& fach = QStringLiteral("Mathematik")) {
    // The third pupil is marked as having left, which gives the tests a name that matches but must
    // get no offers. Expected values elsewhere use the positions here: 0 is Zoë, 1 is Jan.
    Aufbau a(EIGENE_GEWICHTUNG, 3);
    a.g.fach = fach;
    a.g.schueler[0].anzeigename = QStringLiteral("Müller, Zoë");
    a.g.schueler[0].vorname = QStringLiteral("Zoë");
    a.g.schueler[0].nachname = QStringLiteral("Müller");
    a.g.schueler[1].anzeigename = QStringLiteral("Jan Groß");
    a.g.schueler[2].anzeigename = QStringLiteral("Ausgetretene Person");
    a.g.schueler[2].ausgetreten = true;
    return a.g;
}

// Renders each offer as logged name, arrow, position in g.schueler. The name stays as it was
// written in the log, so one list comparison checks the spelling, the matched pupil and the number
// of offers together.
QStringList _namen(const std::vector<ProtokollErgebnis>& e) {
    QStringList n;
    for (const ProtokollErgebnis& x : e)
        n << QStringLiteral("%1→%2").arg(x.herkunft.name).arg(x.schueler);
    return n;
}

} // namespace

// QtTest runs each private slot as a test and calls the slot with the suffix _data first to get
// its rows. Each test builds its own group; only uebernehmen_und_nie_wieder goes through the logs
// and files on disk, the others pass rows or bytes directly.
class TestNotenbuchProtokolle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gleich_gefaltet_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("gleich");
        QTest::newRow("Groß- und Kleinschreibung") << "jan groß"
                                                   << "Jan Groß" << true;
        // Covers two foldings at once: ue equals ü, and ë equals a plain e.
        QTest::newRow("ue für ü") << "Zoe Mueller"
                                  << "Zoë Müller" << true;
        QTest::newRow("ü für ue") << "Müller"
                                  << "Mueller" << true;
        QTest::newRow("ss für ß") << "Jan Gross"
                                  << "Jan Groß" << true;
        QTest::newRow("Leerraum") << "  Jan   Groß "
                                  << "Jan Groß" << true;
        QTest::newRow("Anfang ist nicht gleich") << "Jan"
                                                 << "Jan Groß" << false;
        QTest::newRow("längerer Name ist nicht gleich") << "Jan Großmann"
                                                        << "Jan Groß" << false;
        QTest::newRow("anderer Buchstabe") << "Jan Grob"
                                           << "Jan Groß" << false;
        // ü folds to ue and not to u. Were both accepted, Mueller and Muller would become the same
        // pupil.
        QTest::newRow("ue gegen u bleibt verschieden") << "Mueller"
                                                       << "Muller" << false;
    }
    void gleich_gefaltet() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, gleich);
        // The zw:: is required: inside the class the plain name finds this test slot, which takes
        // no arguments, and hides the free function. The second comparison swaps the arguments,
        // because the result must not depend on which side comes from the log.
        QCOMPARE(zw::gleich_gefaltet(a, b), gleich);
        QCOMPARE(zw::gleich_gefaltet(b, a), gleich);
    }

    // Which records are offered, one case per row.
    void angeboten_data() {
        QTest::addColumn<QString>("fach");
        QTest::addColumn<UnifiedRows>("punkte");
        QTest::addColumn<UnifiedRows>("diktate");
        QTest::addColumn<QStringList>("erwartet");
        const QString M = QStringLiteral("Mathematik"), D = QStringLiteral("Deutsch");
        const QString tag = QStringLiteral("12.10.2026 09:15");
        // Name and subject both differ from the group in case, and the name also in spacing and ss
        // for ß. The expected text keeps the logged spelling, since folding serves only the
        // comparison.
        QTest::newRow("Anzeigename gefaltet")
            << M << UnifiedRows{_punkte(tag, "jan  gross", "mathematik", "2+")} << UnifiedRows{}
            << QStringList{"jan  gross→1"};
        // Pupil 0 is displayed as "Müller, Zoë", so this record can match only through first name
        // followed by last name.
        QTest::newRow("Vorname Nachname") << M << UnifiedRows{_punkte(tag, "Zoe Mueller", M, "3")}
                                          << UnifiedRows{} << QStringList{"Zoe Mueller→0"};
        // "Zoë" equals the complete first name of pupil 0 and still yields nothing: a first name
        // alone does not identify a pupil.
        QTest::newRow("nie nach dem Anfang")
            << M
            << UnifiedRows{_punkte(tag, "Jan", M, "3"), _punkte(tag, "Zoë", M, "3"),
                           _punkte(tag, "Jan Großmann", M, "3")}
            << UnifiedRows{} << QStringList{};
        // The subject follows the same rule as the name, so the beginning "Mathe" is not
        // Mathematik. A dash in place of the subject fits no group here either.
        QTest::newRow("anderes Fach") << M
                                      << UnifiedRows{_punkte(tag, "Jan Groß", "Mathe", "3"),
                                                     _punkte(tag, "Jan Groß", "-", "3")}
                                      << UnifiedRows{} << QStringList{};
        QTest::newRow("Diktat nur für Deutsch")
            << M << UnifiedRows{} << UnifiedRows{_diktat(tag, "Jan Groß", "Herbst", "2")}
            << QStringList{};
        // The group's subject is written in lower case, so the rule that gives dictations to
        // Deutsch must fold as well. Both logs contribute one offer.
        QTest::newRow("Diktat in Deutsch")
            << QStringLiteral("deutsch") << UnifiedRows{_punkte(tag, "Jan Groß", D, "4")}
            << UnifiedRows{_diktat(tag, "Jan Groß", "Herbst", "2")}
            << QStringList{"Jan Groß→1", "Jan Groß→1"};
        // The school year runs from 1 August to 31 July, both days included. Of the five rows the
        // second and third lie inside; the second also shows that a stamp without leading zeros is
        // read. A stamp that is no date is skipped without an error.
        QTest::newRow("Grenzen des Schuljahres")
            << M
            << UnifiedRows{_punkte("31.07.2026 23:59", "Jan Groß", M, "1"),
                           _punkte("1.8.2026 0:00", "Jan Groß", M, "2"),
                           _punkte("31.07.2027 12:00", "Jan Groß", M, "3"),
                           _punkte("01.08.2027 08:00", "Jan Groß", M, "4"),
                           _punkte("kein Datum", "Jan Groß", M, "5")}
            << UnifiedRows{} << QStringList{"Jan Groß→1", "Jan Groß→1"};
        // A dash and an empty text both count as no grade. The last row has a valid grade and a
        // matching name, and drops out only because the pupil has left.
        QTest::newRow("ohne Note und ausgetreten")
            << M
            << UnifiedRows{_punkte(tag, "Jan Groß", M, "-"), _punkte(tag, "Jan Groß", M, ""),
                           _punkte(tag, "Ausgetretene Person", M, "2")}
            << UnifiedRows{} << QStringList{};
    }
    void angeboten() {
        QFETCH(QString, fach);
        QFETCH(UnifiedRows, punkte);
        QFETCH(UnifiedRows, diktate);
        QFETCH(QStringList, erwartet);
        QCOMPARE(_namen(offene_protokoll_ergebnisse(_gruppe(fach), punkte, diktate)), erwartet);
    }

    // Display names "Jan Gross" and "Jan Groß" fold to the same text, so the record fits two
    // pupils. It is then offered to neither, rather than to the first one found.
    void zwei_gleiche_schueler_bekommen_nichts() {
        Lerngruppe g = _gruppe();
        g.schueler[0].anzeigename = QStringLiteral("Jan Gross");
        const UnifiedRows p{_punkte(QStringLiteral("12.10.2026 09:15"), "Jan Groß", g.fach, "2")};
        QVERIFY(offene_protokoll_ergebnisse(g, p, {}).empty());
    }

    void ausgeschlossene_schluessel() {
        const Lerngruppe g = _gruppe();
        const QString tag = QStringLiteral("12.10.2026 09:15");
        const UnifiedRows p{_punkte(tag, "Jan Groß", g.fach, "2", "30"),
                            _punkte(tag, "Zoë Müller", g.fach, "3", "25")};
        // The optional fourth argument lists keys to leave out in addition to those the group
        // already holds. A key consists of log, stamp, name and value, and all four must agree:
        // Jan's key matches and removes his record, Zoë's differs only in the log and leaves hers
        // in.
        const QSet<Herkunft> blatt{
            {Protokoll::Punkte, tag, QStringLiteral("Jan Groß"), QStringLiteral("30")},
            // the same key from the other log excludes nothing here
            {Protokoll::Diktat, tag, QStringLiteral("Zoë Müller"), QStringLiteral("25")}};
        QCOMPARE(_namen(offene_protokoll_ergebnisse(g, p, {}, blatt)), QStringList{"Zoë Müller→0"});
    }

    // A make-up result of the points view and a dictation of the dictation
    // view, written through the logs: offered once, taken, kept in the file,
    // never offered again.
    void uebernehmen_und_nie_wieder() {
        // The offers are counted below, so rows left in the logs by another test would break the
        // count of three.
        test::leere_datenverzeichnis();
        // Must be set before the three writes: the log functions stamp their rows from this clock,
        // and the expected stamp and date below depend on it.
        setze_uhr([] { return QDateTime(QDate(2026, 11, 3), QTime(10, 5)); });
        schreibe_csv_zeile(QStringLiteral("Jan Groß"), QStringLiteral("Deutsch"), 17,
                           QStringLiteral("2-"), QStringLiteral("gut"));
        diktat_csv_zeile(QStringLiteral("zoe mueller"), QStringLiteral("Herbst"),
                         QStringLiteral("Umdrehdiktat"), 4, QStringLiteral("3"),
                         QStringLiteral("befriedigend"));
        diktat_csv_zeile(QStringLiteral("Jan Groß"), QStringLiteral("Herbst"),
                         QStringLiteral("Umdrehdiktat"), 2, QStringLiteral("2"),
                         QStringLiteral("gut"));
        setze_uhr({});

        Lerngruppe g = _gruppe(QStringLiteral("Deutsch"));
        const std::vector<ProtokollErgebnis> offen = lies_offene_protokoll_ergebnisse(g);
        // The points log comes before the dictation log in the result; the checks by position rely
        // on that order. The value written as 17 is read back as "17.0", and this text is what
        // enters the key.
        QCOMPARE(offen.size(), std::size_t(3));
        QCOMPARE(offen[0].herkunft.stempel, QStringLiteral("03.11.2026 10:05"));
        QCOMPARE(offen[0].herkunft.name, QStringLiteral("Jan Groß"));
        QCOMPARE(offen[0].herkunft.wert, QStringLiteral("17.0"));
        QCOMPARE(offen[0].herkunft.protokoll, Protokoll::Punkte);
        QCOMPARE(offen[1].herkunft.protokoll, Protokoll::Diktat);
        QCOMPARE(offen[0].datum, QDate(2026, 11, 3));

        // The return value counts new columns, not records. Three records give two columns because
        // the two dictations share day, topic and kind and so become one column with two grades.
        QCOMPARE(uebernimm_protokoll_ergebnisse(g, offen, 0), 2);
        QCOMPARE(g.leistungen.size(), std::size_t(2));
        const Leistung& punkte = g.leistungen[0];
        QCOMPARE(punkte.art, QStringLiteral("Lernzielkontrolle"));
        QCOMPARE(punkte.datum, QDate(2026, 11, 3));
        QCOMPARE(punkte.noten.value(g.schueler[1].id), QStringLiteral("2-"));
        const Leistung& diktat = g.leistungen[1];
        QCOMPARE(diktat.art, QStringLiteral("Diktat"));
        QCOMPARE(diktat.titel, QStringLiteral("Herbst (Umdrehdiktat)"));
        QCOMPARE(diktat.bereich, 0);
        QCOMPARE(diktat.noten.size(), 2);
        QCOMPARE(diktat.herkunft.value(g.schueler[0].id).name, QStringLiteral("zoe mueller"));
        // Pupil 0 has a single grade in area 0, the 3 from the dictation, so the average is
        // exactly 3,00. This shows that taken grades enter the calculation like others.
        QCOMPARE(berechne(g, 0, Zeitpunkt::Halbjahr).bereiche[0].text, QStringLiteral("3,00"));

        // Held: neither offered again nor taken twice.
        QVERIFY(lies_offene_protokoll_ergebnisse(g).empty());
        // Passes the old list again, and with another area. The group itself recognises the held
        // records, so a stale list cannot create duplicates.
        QCOMPARE(uebernimm_protokoll_ergebnisse(g, offen, 1), 0);
        QCOMPARE(g.leistungen.size(), std::size_t(2));

        // Kept through the file (version 2), so a reopened group holds them too.
        speichere_notenbuch(g);
        QFile datei(notenbuch_pfad(g));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray bytes = datei.readAll();
        // The group now has sources, which is why version 2 is written; erste_version_wird_gelesen
        // shows version 1 for a group without them.
        QVERIFY(bytes.contains("\"version\": 2"));
        QVERIFY(bytes.contains("\"protokoll\": \"diktat\""));
        const Lerngruppe wieder = lade_notenbuch(notenbuch_pfad(g));
        QCOMPARE(wieder, g);
        QVERIFY(lies_offene_protokoll_ergebnisse(wieder).empty());

        // An emptied cell no longer holds the record: it is offered again.
        Lerngruppe leer = wieder;
        // Column 0 is the points result and pupil 1 is Jan. Clearing the grade also gives up its
        // source, so exactly this record returns while the two dictations stay held.
        setze_note(leer.leistungen[0], leer.schueler[1].id, QString());
        QCOMPARE(lies_offene_protokoll_ergebnisse(leer).size(), std::size_t(1));
    }

    void zweites_ergebnis_am_selben_tag_bekommt_eine_spalte() {
        Lerngruppe g = _gruppe();
        // Jan has two results of the same kind on one day, and a cell holds one grade, so a second
        // column is needed. Zoë's result fits into the first, which leaves two grades there and
        // one in the second.
        const UnifiedRows p{_punkte("5.10.2026 8:00", "Jan Groß", g.fach, "2", "10"),
                            _punkte("5.10.2026 9:00", "Jan Groß", g.fach, "3", "8"),
                            _punkte("5.10.2026 9:30", "Zoë Müller", g.fach, "1", "12")};
        QCOMPARE(uebernimm_protokoll_ergebnisse(g, offene_protokoll_ergebnisse(g, p, {}), 1), 2);
        QCOMPARE(g.leistungen[0].noten.size(), 2);
        QCOMPARE(g.leistungen[1].noten.size(), 1);
        QCOMPARE(g.leistungen[0].bereich, 1);
        QVERIFY(g.leistungen[0].id != g.leistungen[1].id);
        pruefe_lerngruppe(g);
        // A later record of that day goes into the column where the pupil
        // has no grade yet; in another area it makes a column of its own.
        const UnifiedRows spaeter{_punkte("5.10.2026 15:00", "Kind 3", g.fach, "4", "5"),
                                  _punkte("5.10.2026 16:00", "Kind 3", g.fach, "5", "2")};
        // _gruppe marks this pupil as having left; without the reset neither of the later records
        // would be offered.
        g.schueler[2].ausgetreten = false;
        g.schueler[2].anzeigename = QStringLiteral("Kind 3");
        const auto offen = offene_protokoll_ergebnisse(g, spaeter, {});
        // Zero here means that no column was added, yet the grade was stored, as the next check
        // shows. Columns 0 and 1 are both free for this pupil, and the first one is used.
        QCOMPARE(uebernimm_protokoll_ergebnisse(g, {offen[0]}, 1), 0);
        QCOMPARE(g.leistungen[0].noten.value(g.schueler[2].id), QStringLiteral("4"));
        // Column 1 has the same day and kind and a free cell for this pupil, but belongs to area
        // 1. Area 0 therefore gets a new column at position 2.
        QCOMPARE(uebernimm_protokoll_ergebnisse(g, {offen[1]}, 0), 1);
        QCOMPARE(g.leistungen[2].bereich, 0);
    }

    void fehler_aendern_nichts() {
        Lerngruppe g = _gruppe();
        const UnifiedRows p{_punkte("5.10.2026 8:00", "Jan Groß", g.fach, "2")};
        const auto offen = offene_protokoll_ergebnisse(g, p, {});
        const Lerngruppe vorher = g;
        // The areas of this group are numbered from 0, and 2 is out of range, which must throw
        // instead of creating a column.
        QVERIFY_THROWS_EXCEPTION(Fehler, uebernimm_protokoll_ergebnisse(g, offen, 2));
        // Fills the group to its limit with columns of another kind, so that the record cannot
        // join one and would need a new column. The call must throw and leave the full group equal
        // to the copy taken before it.
        while (g.leistungen.size() < std::size_t(NOTENBUCH_HOECHSTENS_LEISTUNGEN))
            g.leistungen.push_back(neue_leistung(g, QStringLiteral("Test"), test::IM_ERSTEN));
        const Lerngruppe voll = g;
        QVERIFY_THROWS_EXCEPTION(Fehler, uebernimm_protokoll_ergebnisse(g, offen, 0));
        QCOMPARE(g, voll);
    }

    // A file of the first version (no sources) is still read.
    void erste_version_wird_gelesen() {
        // Grades entered without a log record have no source, and such a group is written in the
        // first version's form. That provides the old file's bytes without a stored sample.
        const Lerngruppe g = Aufbau(EIGENE_GEWICHTUNG, 2).note(0, QStringLiteral("2"));
        const QByteArray v1 = notenbuch_json(g);
        QVERIFY(v1.contains("\"version\": 1"));
        QVERIFY(!v1.contains("herkunft"));
        QCOMPARE(notenbuch_aus_json(v1, QStringLiteral("x.json")), g);
        // Version 2 needs the member on every column.
        QByteArray v2 = v1;
        // Changes only the version number, so the columns still lack herkunft. The reader must
        // reject this rather than assume that there are no sources.
        v2.replace("\"version\": 1", "\"version\": 2");
        QVERIFY_THROWS_EXCEPTION(Fehler, notenbuch_aus_json(v2, QStringLiteral("x.json")));
    }
};

ZW_TEST_MAIN(TestNotenbuchProtokolle)
#include "test_notenbuch_protokolle.moc"
