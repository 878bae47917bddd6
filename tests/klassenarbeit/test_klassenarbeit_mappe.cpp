// The class test as a workbook, read back by real spreadsheet readers:
// LibreOffice Calc (as a teacher opens it, and recalculating every formula)
// and openpyxl. The figures below the table must be the sheet's own.

#include "common/dateifehler.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "kleines_dateisystem.h"
#include "tabellenkalkulation.h"
#include "test_umgebung.h"

#include <QJsonArray>

#include <cerrno>
#include <cmath>

using namespace zw;

namespace {

const QString SONDERNAME = QStringLiteral("Ber;\"t\nöß 😀");

struct Fall {
    const char* datei;
    Klassenarbeit blatt;
    Genehmigungsgrenze grenze;
};

Klassenarbeit blatt(Modus modus, DurchschnittsForm form, const QList<QStringList>& zeilen) {
    Klassenarbeit b = neue_klassenarbeit(modus, QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    b.titel = QStringLiteral("Klassenarbeit Nr. 2");
    b.klasse = QStringLiteral("7b");
    b.form = form;
    for (const QStringList& z : zeilen)
        b.zeilen.push_back({z.value(0), z.value(1), z.mid(2)});
    return b;
}

std::vector<Fall> faelle() {
    std::vector<Fall> f;
    // Points out of 50: 87 %, 84 %, absent, wrong without a name, negative,
    // 20 % (6), above the maximum (1), 40 % (5), an empty row.
    f.push_back({"punkte",
                 blatt(Modus::Punkte, DurchschnittsForm::Viertel,
                       {{SONDERNAME, "43,5"},
                        {"Anton", "42"},
                        {"Cem", ""},
                        {"", "x"},
                        {"Dana", "-3"},
                        {"Emil", "10"},
                        {"Fritz", "55"},
                        {"Gül", "20"},
                        {"", ""}}),
                 Genehmigungsgrenze::Drittel});
    // Errors: 2-, 3+, 1 and 2+; with thirds their average is 7,7 / 4 =
    // 1,925, exactly half-way between hundredths.
    f.push_back({"diktat",
                 blatt(Modus::Diktat, DurchschnittsForm::Drittel,
                       {{"Jonas", "2,5"}, {"Mia", "3"}, {"Ole", "0"}, {"Pia", "1"}}),
                 Genehmigungsgrenze::Haelfte});
    // Tasks of 10 and 20 points: a sum, a task above its maximum, absent,
    // one task left empty (it counts 0 and stays empty).
    Klassenarbeit aufgaben =
        blatt(Modus::Punkte, DurchschnittsForm::Ganz,
              {{"Anton", "", "8", "19,5"}, {"Berit", "", "11", "3"}, {"Cem"}, {"Dana", "", "7,5"}});
    aufgaben.aufgaben = {{QStringLiteral("Aufgabe 1"), 10}, {QStringLiteral("Aufgabe 2"), 20}};
    for (Schueler& s : aufgaben.zeilen)
        s.aufgaben.resize(2);
    f.push_back({"aufgaben", aufgaben, Genehmigungsgrenze::Keine});
    // Codes without a base grade ("x", "7"): graded, but no value, so they
    // count in no figure and raise no warning.
    Klassenarbeit ohne_wert =
        blatt(Modus::Diktat, DurchschnittsForm::Ganz, {{"Jonas", "0"}, {"Mia", "1"}, {"Ole", "2"}});
    ohne_wert.grenzen = DiktatGrenzen();
    ohne_wert.grenzen.setze(QStringLiteral("x"), 0);
    ohne_wert.grenzen.setze(QStringLiteral("7"), 1);
    ohne_wert.grenzen.setze(QStringLiteral("2"), 2);
    f.push_back({"ohne_notenwert", ohne_wert, Genehmigungsgrenze::Drittel});
    // Nothing typed yet.
    f.push_back({"leer", blatt(Modus::Punkte, DurchschnittsForm::Ganz, {{"", ""}}),
                 Genehmigungsgrenze::Dreissig});
    return f;
}

// Whether Calc's raw text of a figure is the window's value ("–" for none;
// a share as Calc writes it, "40%").
bool gleich(const QString& calc, std::optional<double> wert) {
    if (!wert)
        return calc == QStringLiteral("–");
    bool ok = false;
    const bool prozent = calc.endsWith(u'%');
    const double zahl = (prozent ? calc.chopped(1) : calc).toDouble(&ok) / (prozent ? 100 : 1);
    return ok && std::abs(zahl - *wert) < 1e-9;
}

} // namespace

class TestKlassenarbeitMappe : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    std::vector<Fall> m_faelle = faelle();
    test::CalcBlaetter m_geoeffnet, m_berechnet;
    QJsonObject m_openpyxl;

    QString pfad(const char* datei) const {
        return m_ordner.filePath(QString::fromUtf8(datei) + QStringLiteral(".xlsx"));
    }
    const Fall& fall(const QString& datei) const {
        for (const Fall& f : m_faelle) {
            if (datei == QString::fromUtf8(f.datei))
                return f;
        }
        qFatal("kein Fall %s", qPrintable(datei));
    }
    std::vector<QStringList> calc(const QString& datei, bool neu_berechnet) const {
        return (neu_berechnet ? m_berechnet : m_geoeffnet)
            .value(datei + u'-' + QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT));
    }
    QJsonObject zelle(int zeile, int spalte) const {
        return test::openpyxl_zelle(m_openpyxl, QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT), zeile,
                                    spalte);
    }

private Q_SLOTS:
    void initTestCase() {
        ZW_BRAUCHT_TABELLENKALKULATION();
        QStringList dateien;
        for (const Fall& f : m_faelle) {
            const auto gekuerzt = speichere_klassenarbeit_mappe(pfad(f.datei), f.blatt,
                                                                bewerte_alle(f.blatt), f.grenze);
            QVERIFY(gekuerzt.empty());
            dateien << pfad(f.datei);
        }
        QString fehler;
        m_geoeffnet = test::calc_lesen(dateien, test::Berechnung::WieGeoeffnet, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        m_berechnet = test::calc_lesen(dateien, test::Berechnung::NeuBerechnet, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        m_openpyxl = test::openpyxl_lesen(pfad("punkte"), fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // Cell types as openpyxl reads them: texts stay texts, numbers are
    // numbers, empty cells are empty, the figures are formulas.
    void zellen_data() {
        test::zellen_spalten();
        const auto text = [](const QString& t) { return QVariant(t); };
        QTest::newRow("Name mit ; \" Zeilenumbruch Emoji") << 1 << 0 << text(SONDERNAME) << "s"
                                                           << "@";
        QTest::newRow("halbe Punkte als Zahl") << 1 << 1 << QVariant(43.5) << "n"
                                               << "General";
        QTest::newRow("Note 2 bleibt Text") << 1 << 2 << text(QStringLiteral("2")) << "s"
                                            << "@";
        QTest::newRow("Note 2- bleibt Text") << 2 << 2 << text(QStringLiteral("2-")) << "s"
                                             << "@";
        QTest::newRow("Notenwert in Vierteln") << 1 << 3 << QVariant(2.0) << "n"
                                               << "0.00";
        QTest::newRow("Prozent als Anteil") << 1 << 5 << QVariant(0.87) << "n"
                                            << "0.0%";
        QTest::newRow("fehlt: Punkte leer") << 3 << 1 << QVariant() << "n"
                                            << "General";
        QTest::newRow("fehlt: Note") << 3 << 2 << text(QStringLiteral("fehlt")) << "s"
                                     << "@";
        QTest::newRow("fehlt: kein Notenwert") << 3 << 3 << QVariant() << "n"
                                               << "General";
        QTest::newRow("ungültig ohne Namen: leerer Name") << 4 << 0 << QVariant() << "n"
                                                          << "General";
        QTest::newRow("ungültig: Text wie getippt") << 4 << 1 << text(QStringLiteral("x")) << "s"
                                                    << "@";
        QTest::newRow("negativ: Text wie getippt") << 5 << 1 << text(QStringLiteral("-3")) << "s"
                                                   << "@";
        QTest::newRow("Durchschnitt als Formel")
            << 17 << 1 << text(QStringLiteral("=IFERROR(ROUND(AVERAGE($D$2:$D$9),2),\"–\")")) << "f"
            << "0.00";
    }
    void zellen() {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        QFETCH(QVariant, wert);
        QFETCH(QString, typ);
        QFETCH(QString, format);
        test::pruefe_zelle(zelle(zeile, spalte), wert, typ, format);
    }

    // The table as Calc shows it: every row of the window that is not empty,
    // its value where the window has it, the grades as texts.
    void tabelle_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QList<QStringList>>("zeilen");
        QTest::newRow("Punkte")
            << "punkte"
            << QList<QStringList>{{"Name", "Punkte", "Note", "Notenwert", "Notentext", "Prozent"},
                                  {SONDERNAME, "43.5", "2", "2", "gut (2)", "87%"},
                                  {"Anton", "42", "2-", "2.25", "gut (2-)", "84%"},
                                  {"Cem", "", "fehlt", "", "", ""},
                                  {"", "x", "ungültig", "", "", ""},
                                  {"Dana", "-3", "ungültig", "", "", ""},
                                  {"Emil", "10", "6", "6", "ungenügend (6)", "20%"},
                                  {"Fritz", "55", "1", "1", "sehr gut (1)", "110%"},
                                  {"Gül", "20", "5", "5", "mangelhaft (5)", "40%"}};
        QTest::newRow("Diktat") << "diktat"
                                << QList<QStringList>{
                                       {"Name", "Fehler", "Note", "Notenwert", "Notentext"},
                                       {"Jonas", "2.5", "2-", "2.3", "gut (2-)"},
                                       {"Mia", "3", "3+", "2.7", "befriedigend (3+)"},
                                       {"Ole", "0", "1", "1", "sehr gut (1)"},
                                       {"Pia", "1", "2+", "1.7", "gut (2+)"}};
        QTest::newRow("ohne Notenwert")
            << "ohne_notenwert"
            << QList<QStringList>{{"Name", "Fehler", "Note", "Notenwert", "Notentext"},
                                  {"Jonas", "0", "x", "", "ungenügend (x)"},
                                  {"Mia", "1", "7", "", " (7)"},
                                  {"Ole", "2", "2", "2", "gut (2)"}};
        QTest::newRow("Aufgaben")
            << "aufgaben"
            << QList<QStringList>{
                   {"Name", "Aufgabe 1 (10)", "Aufgabe 2 (20)", "Punkte", "Note", "Notenwert",
                    "Notentext", "Prozent"},
                   {"Anton", "8", "19.5", "27.5", "2", "2", "gut (2)", "91.6666666666667%"},
                   {"Berit", "11", "3", "", "ungültig", "", "", ""},
                   {"Cem", "", "", "", "fehlt", "", "", ""},
                   {"Dana", "7.5", "", "7.5", "5-", "5", "mangelhaft (5-)", "25%"}};
    }
    void tabelle() {
        QFETCH(QString, datei);
        QFETCH(QList<QStringList>, zeilen);
        for (const bool neu : {false, true}) {
            const std::vector<QStringList> c = calc(datei, neu);
            QVERIFY(c.size() > std::size_t(zeilen.size()));
            for (qsizetype i = 0; i < zeilen.size(); ++i)
                QCOMPARE(c[std::size_t(i)], zeilen[i]);
            // An empty row between the table and the figures.
            QCOMPARE(c[std::size_t(zeilen.size())].join(QString()), QString());
        }
    }

    // The figures below the table are those of the window, as a teacher
    // opens the file (the stored results) and as the formulas compute them.
    void kennzahlen_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("neu_berechnet");
        for (const Fall& f : m_faelle) {
            for (const bool neu : {false, true})
                QTest::addRow("%s %s", f.datei, neu ? "neu berechnet" : "wie geöffnet")
                    << QString::fromUtf8(f.datei) << neu;
        }
    }
    void kennzahlen() {
        QFETCH(QString, datei);
        QFETCH(bool, neu_berechnet);
        const Fall& f = fall(datei);
        const Kennzahlen k = berechne_kennzahlen(f.blatt, bewerte_alle(f.blatt), f.grenze);
        QHash<QString, QString> werte;
        QString warnung;
        const std::vector<QStringList> c = calc(datei, neu_berechnet);
        const qsizetype leer =
            std::find_if(c.begin(), c.end(),
                         [](const QStringList& z) { return z.join(QString()).isEmpty(); }) -
            c.begin();
        for (std::size_t i = std::size_t(leer) + 1; i < c.size(); ++i) {
            werte.insert(c[i].value(0), c[i].value(1));
            if (c[i].value(0).startsWith(u'⚠') || c[i].value(0).isEmpty())
                warnung += c[i].value(0);
        }
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(werte.value(QStringLiteral("Note %1").arg(n)),
                     QString::number(k.spiegel[std::size_t(n - 1)]));
        const QString schnitt = QStringLiteral("Durchschnitt (%1)").arg(form_text(f.blatt.form));
        QVERIFY2(gleich(werte.value(schnitt),
                        k.durchschnitt_hundertstel
                            ? std::optional<double>(*k.durchschnitt_hundertstel / 100.0)
                            : std::nullopt),
                 qPrintable(werte.value(schnitt)));
        QCOMPARE(werte.value(QStringLiteral("Noten 5 und 6")), QString::number(k.anzahl_5_6));
        QVERIFY2(gleich(werte.value(QStringLiteral("Anteil der Noten 5 und 6")),
                        k.benotet ? std::optional<double>(double(k.anzahl_5_6) / k.benotet)
                                  : std::nullopt),
                 qPrintable(werte.value(QStringLiteral("Anteil der Noten 5 und 6"))));
        QCOMPARE(werte.value(QStringLiteral("Schüler")), QString::number(k.schueler));
        QCOMPARE(werte.value(QStringLiteral("benotet")), QString::number(k.benotet));
        QCOMPARE(werte.value(QStringLiteral("fehlt")), QString::number(k.fehlt));
        QCOMPARE(werte.value(QStringLiteral("ungültig")), QString::number(k.ungueltig));
        QCOMPARE(werte.value(QStringLiteral("ohne Notenwert")), QString::number(k.ohne_notenwert));
        if (f.blatt.modus == Modus::Punkte) {
            QVERIFY2(gleich(werte.value(QStringLiteral("Mittel Punkte")), k.mittel_punkte),
                     qPrintable(werte.value(QStringLiteral("Mittel Punkte"))));
            QVERIFY2(gleich(werte.value(QStringLiteral("Mittel Prozent")),
                            k.mittel_prozent ? std::optional<double>(*k.mittel_prozent / 100)
                                             : std::nullopt),
                     qPrintable(werte.value(QStringLiteral("Mittel Prozent"))));
        } else {
            QVERIFY(!werte.contains(QStringLiteral("Mittel Punkte")));
        }
        // The task analysis: the graded rows only (not the invalid row's
        // points above the task's maximum), an empty cell as 0.
        for (std::size_t a = 0; a < f.blatt.aufgaben.size(); ++a) {
            const std::optional<double> mittel =
                k.benotet ? std::optional<double>(k.aufgaben_summe[a] / k.benotet) : std::nullopt;
            const QString m = QStringLiteral("Aufgabe %1: Mittel Punkte").arg(a + 1);
            const QString q = QStringLiteral("Aufgabe %1: Anteil am Maximum").arg(a + 1);
            QVERIFY2(gleich(werte.value(m), mittel), qPrintable(m + u' ' + werte.value(m)));
            QVERIFY2(gleich(werte.value(q),
                            mittel ? std::optional<double>(*mittel / f.blatt.aufgaben[a].max)
                                   : std::nullopt),
                     qPrintable(q + u' ' + werte.value(q)));
        }
        if (QLatin1String(f.datei) == QLatin1String("aufgaben")) {
            // Anton 8 and 19,5, Dana 7,5 and an empty cell.
            QCOMPARE(k.aufgaben_summe, (std::vector<double>{15.5, 19.5}));
        }
        QVERIFY(werte.contains(QStringLiteral("Genehmigungsgrenze: ") + grenze_text(f.grenze)));
        QCOMPARE(!warnung.isEmpty(), k.ueber_grenze);
        if (k.ueber_grenze)
            QVERIFY(warnung.contains(QStringLiteral("Genehmigung der Schulleitung")));
        QVERIFY(werte.contains(kopf_text(f.blatt)));
        if (f.blatt.modus == Modus::Punkte)
            QCOMPARE(werte.value(QStringLiteral("Maximalpunkte")),
                     QString::number(maximum(f.blatt)));
    }

    // The half-way average is rounded up, as the window rounds it, also when
    // the spreadsheet computes it; the share of 5 and 6 is above the third.
    void grenzfaelle() {
        const Fall& o = fall(QStringLiteral("ohne_notenwert"));
        const Kennzahlen ko = berechne_kennzahlen(o.blatt, bewerte_alle(o.blatt), o.grenze);
        QCOMPARE(ko.benotet, 3);
        QCOMPARE(ko.ohne_notenwert, 2);
        QCOMPARE(ko.durchschnitt_hundertstel, std::optional<int>(200));
        QVERIFY(!ko.ueber_grenze);
        const Fall& d = fall(QStringLiteral("diktat"));
        const Kennzahlen k = berechne_kennzahlen(d.blatt, bewerte_alle(d.blatt), d.grenze);
        QCOMPARE(k.durchschnitt_hundertstel, std::optional<int>(193));
        const Fall& p = fall(QStringLiteral("punkte"));
        QVERIFY(berechne_kennzahlen(p.blatt, bewerte_alle(p.blatt), p.grenze).ueber_grenze);
    }

    void dateiname_data() {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Titel und Klasse") << "Klassenarbeit Nr. 2"
                                          << "7b"
                                          << "Klassenarbeit Nr 2 – 7b – 2026-12-16.xlsx";
        QTest::newRow("ohne Titel") << ""
                                    << ""
                                    << "Klassenarbeit – 2026-12-16.xlsx";
        QTest::newRow("verbotene Zeichen") << "a/b\\c:d*e?f\"g<h>i|j"
                                           << " 7\tb\n"
                                           << "a_b_c_d_e_f_g_h_i_j – 7 b – 2026-12-16.xlsx";
    }
    void dateiname() {
        QFETCH(QString, titel);
        QFETCH(QString, klasse);
        QFETCH(QString, erwartet);
        Klassenarbeit b = blatt(Modus::Punkte, DurchschnittsForm::Ganz, {});
        b.titel = titel;
        b.klasse = klasse;
        QCOMPARE(klassenarbeit_mappen_name(b), erwartet);
        QCOMPARE(mit_xlsx_endung(QStringLiteral("/x/arbeit")), QStringLiteral("/x/arbeit.xlsx"));
        QCOMPARE(mit_xlsx_endung(QStringLiteral("/x/arbeit.XLSX")),
                 QStringLiteral("/x/arbeit.XLSX"));
        QCOMPARE(mit_xlsx_endung(QStringLiteral("/x/arbeit.v2")),
                 QStringLiteral("/x/arbeit.v2.xlsx"));
    }

    // A full disk: the German reason naming the file, the earlier workbook
    // byte for byte as it was, no temporary file left.
    void volle_platte() {
        ZW_KLEINES_DATEISYSTEM(platte, 64 * 1024);
        const QString ziel = platte.pfad() + QStringLiteral("/arbeit.xlsx");
        QFile alt(ziel);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        QCOMPARE(alt.write("alte Mappe"), qint64(10));
        alt.close();
        QVERIFY(platte.fuelle() >= 0);
        const QStringList vorher = QDir(platte.pfad()).entryList(QDir::Files | QDir::Hidden);
        const Fall& f = m_faelle.front();
        try {
            speichere_klassenarbeit_mappe(ziel, f.blatt, bewerte_alle(f.blatt), f.grenze);
            QFAIL("kein Fehler");
        } catch (const Fehler& fehler) {
            QCOMPARE(fehler.beschreibung(),
                     QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                         .arg(QDir::toNativeSeparators(ziel), systemfehler_text(ENOSPC)));
        }
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QCOMPARE(alt.readAll(), QByteArray("alte Mappe"));
        QCOMPARE(QDir(platte.pfad()).entryList(QDir::Files | QDir::Hidden), vorher);
    }
};

ZW_TEST_MAIN(TestKlassenarbeitMappe)
#include "test_klassenarbeit_mappe.moc"
