// The class test as a workbook, read back by real spreadsheet readers:
// LibreOffice Calc (as a teacher opens it, and recalculating every formula)
// and openpyxl. The grades looked up in the key sheet and the figures below
// the table must be the sheet's own, at every quarter point and after a
// value was corrected in the spreadsheet.

#include "common/dateifehler.h"
#include "common/einstellungsdatei.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/viertelstufen.h"
#include "kleines_dateisystem.h"
#include "notenbuch/konferenzliste.h"
#include "tabellenkalkulation.h"
#include "test_umgebung.h"

#include <QJsonArray>
#include <QProcess>

#include <cerrno>
#include <cmath>
#include <tuple>
#include <utility>

using namespace zw;

Q_DECLARE_METATYPE(zw::Klassenarbeit)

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
                        {"Hanna", "12,3"},
                        {"", ""}}),
                 Genehmigungsgrenze::Drittel});
    // Errors: 2-, 3+, 1 and 2+; with thirds their average is 7,7 / 4 =
    // 1,925, exactly half-way between hundredths.
    f.push_back({"diktat",
                 blatt(Modus::Diktat, DurchschnittsForm::Drittel,
                       {{"Jonas", "2,5"}, {"Mia", "3"}, {"Ole", "0"}, {"Pia", "1"}}),
                 Genehmigungsgrenze::Haelfte});
    // Tasks of 10 and 20 points: a sum, a task above its maximum, absent,
    // one task left empty (it counts 0 and stays empty), absent.
    Klassenarbeit aufgaben = blatt(Modus::Punkte, DurchschnittsForm::Ganz,
                                   {{"Anton", "", "8", "19,5"},
                                    {"Berit", "", "11", "3"},
                                    {"Cem"},
                                    {"Dana", "", "7,5"},
                                    {"Emil"}});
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
    // One row per quarter from 0 to a little beyond the maximum (or the
    // last limit), for the default key, two keys of their own and the
    // dictation's default limits.
    const auto viertel = [](Klassenarbeit b, double bis) {
        for (int k = 0; k <= int(bis * 4); ++k)
            b.zeilen.push_back({QStringLiteral("Zeile %1").arg(k), deutsche_zahl(k / 4.0), {}});
        return b;
    };
    f.push_back({"viertel_standard", viertel(blatt(Modus::Punkte, DurchschnittsForm::Ganz, {}), 51),
                 Genehmigungsgrenze::Drittel});
    Klassenarbeit vierzig = blatt(Modus::Punkte, DurchschnittsForm::Viertel, {});
    vierzig.maximalpunkte = QStringLiteral("40");
    vierzig.schluessel = {{1, 90}, {2, 80}, {3, 70}, {4, 60}, {5, 50}, {6, 0}};
    f.push_back({"viertel_40", viertel(vierzig, 41), Genehmigungsgrenze::Keine});
    Klassenarbeit hundert = blatt(Modus::Punkte, DurchschnittsForm::Drittel, {});
    hundert.maximalpunkte = QStringLiteral("100");
    hundert.schluessel = {{1, 92}, {2, 81}, {3, 67}, {4, 50}, {5, 30}, {6, 0}};
    f.push_back({"viertel_100", viertel(hundert, 100.5), Genehmigungsgrenze::Haelfte});
    f.push_back({"viertel_diktat",
                 viertel(blatt(Modus::Diktat, DurchschnittsForm::Viertel, {}), 20),
                 Genehmigungsgrenze::Keine});
    return f;
}

// A sheet of 40 points to correct in the spreadsheet.
Klassenarbeit zu_bearbeiten() {
    Klassenarbeit b = blatt(Modus::Punkte, DurchschnittsForm::Viertel,
                            {{"Anton", "38"},
                             {"Berit", "20"},
                             {"Cem", "30"},
                             {"Dana", ""},
                             {"Emil", "x"},
                             {"Fritz", "25"}});
    b.maximalpunkte = QStringLiteral("40");
    return b;
}

// The table's header row in Calc's rows (the head stands above it).
std::size_t kopfzeile(const std::vector<QStringList>& c) {
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i].value(0) == QStringLiteral("Name"))
            return i;
    }
    return c.size();
}

// A workbook cell's address ("B7") for the sheet's row `zeile` (0 is its
// first shown row) in the column titled `titel`.
QString adresse(const Klassenarbeit& b, int zeile, const QString& titel) {
    const mappe::Blatt blatt =
        klassenarbeit_mappen_blaetter(b, bewerte_alle(b), Genehmigungsgrenze::Keine).front();
    int spalte = 0;
    while (spalte < int(blatt.spalten.size()) && blatt.spalten[std::size_t(spalte)].titel != titel)
        ++spalte;
    return QStringLiteral("%1%2")
        .arg(mappen_spaltenname(spalte))
        .arg(blatt.darueber.size() + 2 + std::size_t(zeile));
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

// The figures below the table in Calc's rows `c` are those the window
// shows for `b`: the Notenspiegel, the average, the counts, the means, the
// task analysis, the limit and its warning.
void pruefe_kennzahlen(const std::vector<QStringList>& c, const Klassenarbeit& b,
                       Genehmigungsgrenze grenze) {
    const Kennzahlen k = berechne_kennzahlen(b, bewerte_alle(b), grenze);
    std::size_t i = kopfzeile(c);
    QVERIFY(i < c.size());
    while (i < c.size() && !c[i].join(QString()).isEmpty())
        ++i;
    QHash<QString, QString> werte;
    QString warnung;
    for (++i; i < c.size(); ++i) {
        werte.insert(c[i].value(0), c[i].value(1));
        if (c[i].value(0).startsWith(u'⚠') || c[i].value(0).isEmpty())
            warnung += c[i].value(0);
    }
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(werte.value(QStringLiteral("Note %1").arg(n)),
                 QString::number(k.spiegel[std::size_t(n - 1)]));
    const QString schnitt = QStringLiteral("Durchschnitt (%1)").arg(form_text(b.form));
    QVERIFY2(gleich(werte.value(schnitt),
                    k.durchschnitt_hundertstel
                        ? std::optional<double>(*k.durchschnitt_hundertstel / 100.0)
                        : std::nullopt),
             qPrintable(werte.value(schnitt)));
    QCOMPARE(werte.value(QStringLiteral("Noten 5 und 6")), QString::number(k.anzahl_5_6));
    QVERIFY2(gleich(werte.value(QStringLiteral("Anteil der Noten 5 und 6")),
                    k.mit_notenwert()
                        ? std::optional<double>(double(k.anzahl_5_6) / k.mit_notenwert())
                        : std::nullopt),
             qPrintable(werte.value(QStringLiteral("Anteil der Noten 5 und 6"))));
    QCOMPARE(werte.value(QStringLiteral("Schüler")), QString::number(k.schueler));
    QCOMPARE(werte.value(QStringLiteral("benotet")), QString::number(k.benotet));
    QCOMPARE(werte.value(QStringLiteral("fehlt")), QString::number(k.fehlt));
    QCOMPARE(werte.value(QStringLiteral("ungültig")), QString::number(k.ungueltig));
    QCOMPARE(werte.value(QStringLiteral("ohne Notenwert")), QString::number(k.ohne_notenwert));
    if (b.modus == Modus::Punkte) {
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
    for (std::size_t a = 0; a < b.aufgaben.size(); ++a) {
        const std::optional<double> mittel =
            k.benotet ? std::optional<double>(k.aufgaben_summe[a] / k.benotet) : std::nullopt;
        const QString m = QStringLiteral("Aufgabe %1: Mittel Punkte").arg(a + 1);
        const QString q = QStringLiteral("Aufgabe %1: Anteil am Maximum").arg(a + 1);
        QVERIFY2(gleich(werte.value(m), mittel), qPrintable(m + u' ' + werte.value(m)));
        QVERIFY2(gleich(werte.value(q),
                        mittel ? std::optional<double>(*mittel / b.aufgaben[a].max) : std::nullopt),
                 qPrintable(q + u' ' + werte.value(q)));
    }
    QVERIFY(werte.contains(QStringLiteral("Genehmigungsgrenze: ") + grenze_text(grenze)));
    QCOMPARE(!warnung.isEmpty(), k.ueber_grenze);
    if (k.ueber_grenze)
        QVERIFY(warnung.contains(QStringLiteral("Genehmigung der Schulleitung")));
}

// Calc's row `r` shows the program's grade of `s`: value, code, its value
// under the sheet's form, its text and the percent; for a row without a
// grade "fehlt" or "ungültig", with tasks no sum, and nothing computed.
void pruefe_zeile(const QStringList& r, const QStringList& kopf, const Klassenarbeit& b,
                  const Schueler& s) {
    const Bewertung bw = bewerte(b, s);
    const QString ort = s.name + QStringLiteral(": ") + r.join(u';');
    const auto zelle = [&](const char* titel) {
        return r.value(kopf.indexOf(QString::fromUtf8(titel)));
    };
    if (bw.art != Bewertung::Art::Benotet) {
        QVERIFY2(zelle("Note") == (bw.art == Bewertung::Art::Fehlt ? QStringLiteral("fehlt")
                                                                   : QStringLiteral("ungültig")),
                 qPrintable(ort));
        for (const char* titel : {"Notenwert", "Notentext", "Prozent", "Hinweis"})
            QVERIFY2(zelle(titel).isEmpty(), qPrintable(ort + u' ' + QString::fromUtf8(titel)));
        if (!b.aufgaben.empty())
            QVERIFY2(zelle("Punkte").isEmpty(), qPrintable(ort));
        return;
    }
    QVERIFY2(gleich(zelle(b.modus == Modus::Punkte ? "Punkte" : "Fehler"), bw.wert),
             qPrintable(ort));
    QVERIFY2(zelle("Note") == bw.note, qPrintable(ort + QStringLiteral(" Programm ") + bw.note));
    QVERIFY2(zelle("Notentext") == bw.text, qPrintable(ort));
    const std::optional<int> w = notenwert_hundertstel(bw.note, b.form);
    QVERIFY2(w && gleich(zelle("Notenwert"), *w / 100.0), qPrintable(ort));
    if (b.modus == Modus::Punkte)
        QVERIFY2(gleich(zelle("Prozent"), *bw.prozent / 100), qPrintable(ort));
    QVERIFY2(zelle("Hinweis").isEmpty(), qPrintable(ort));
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
    std::vector<QStringList>
    calc(const QString& datei, bool neu_berechnet,
         const QString& blatt = QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT)) const {
        return (neu_berechnet ? m_berechnet : m_geoeffnet).value(datei + u'-' + blatt);
    }
    QJsonObject zelle(int zeile, int spalte) const {
        return test::openpyxl_zelle(m_openpyxl, QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT), zeile,
                                    spalte);
    }
    // Corrects cells of the workbook `aus` with openpyxl into `ein`.
    static QString aendern(const QString& aus, const QString& ein, const QStringList& zellen) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(ZW_TESTQUELLEN "/klassenarbeit/mappe_aendern.py"), aus,
                            ein} +
                    zellen);
        if (!p.waitForFinished(10 * 60 * 1000) || p.exitCode() != 0)
            return QStringLiteral("openpyxl: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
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
        // Corrected in the spreadsheet: Anton's 38 to 29,5, Cem's 30 cleared,
        // Dana (absent) given 35, Emil's "x" to 14, Fritz's 25 to a space;
        // and Berit's 20 to 12,3, off the quarter grid.
        const Klassenarbeit b = zu_bearbeiten();
        const QString quelle = pfad("bearbeiten");
        speichere_klassenarbeit_mappe(quelle, b, bewerte_alle(b), Genehmigungsgrenze::Drittel);
        const QString blatt = QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT) + u'!';
        const QString punkte = QStringLiteral("Punkte");
        QString fehler = aendern(quelle, pfad("bearbeitet"),
                                 {blatt + adresse(b, 0, punkte) + QStringLiteral("=29.5"),
                                  blatt + adresse(b, 2, punkte) + u'=',
                                  blatt + adresse(b, 3, punkte) + QStringLiteral("=35"),
                                  blatt + adresse(b, 4, punkte) + QStringLiteral("=14"),
                                  blatt + adresse(b, 5, punkte) + QStringLiteral("= ")});
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // With tasks: Anton's 8 to 12, above the task's 10; Berit's 11 (above
        // it) to 9; Cem (absent) given 5 and 10; Dana's empty second task a
        // no-break space, a tab and a space; Emil (absent) given "x" and a space.
        const Fall& aufgaben = fall(QStringLiteral("aufgaben"));
        QStringList aufgaben_zellen;
        for (const auto& [zeile, a1, a2] :
             std::initializer_list<std::tuple<int, const char*, const char*>>{
                 {0, "12", nullptr},
                 {1, "9", nullptr},
                 {2, "5", "10"},
                 {3, nullptr, "\u00a0\t "},
                 {4, "x", " "}}) {
            for (const auto& [titel, wert] : {std::pair{QStringLiteral("Aufgabe 1 (10)"), a1},
                                              std::pair{QStringLiteral("Aufgabe 2 (20)"), a2}})
                if (wert)
                    aufgaben_zellen << blatt + adresse(aufgaben.blatt, zeile, titel) + u'=' +
                                           QString::fromUtf8(wert);
        }
        fehler = aendern(pfad("aufgaben"), pfad("aufgaben_bearbeitet"), aufgaben_zellen);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        fehler = aendern(quelle, pfad("bearbeitet_ausserhalb"),
                         {blatt + adresse(b, 1, punkte) + QStringLiteral("=12.3")});
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // One run of Calc for each way of reading.
        m_geoeffnet = test::calc_lesen(dateien, test::Berechnung::WieGeoeffnet, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        m_berechnet =
            test::calc_lesen(dateien + QStringList{pfad("bearbeitet"), pfad("aufgaben_bearbeitet"),
                                                   pfad("bearbeitet_ausserhalb")},
                             test::Berechnung::NeuBerechnet, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        m_openpyxl = test::openpyxl_lesen(pfad("punkte"), fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // Cell types as openpyxl reads them: texts stay texts, numbers are
    // numbers, empty cells are empty, the figures and the grades of rows on
    // the quarter grid are formulas; the head stands first.
    void zellen_data() {
        test::zellen_spalten();
        const auto text = [](const QString& t) { return QVariant(t); };
        const Fall& f = fall(QStringLiteral("punkte"));
        QTest::newRow("Kopf zuerst") << 0 << 0 << text(kopf_text(f.blatt)) << "s"
                                     << "@";
        QTest::newRow("Maximalpunkte im Kopf") << 1 << 1 << QVariant(50.0) << "n"
                                               << "General";
        QTest::newRow("Name mit ; \" Zeilenumbruch Emoji") << 4 << 0 << text(SONDERNAME) << "s"
                                                           << "@";
        QTest::newRow("halbe Punkte als Zahl") << 4 << 1 << QVariant(43.5) << "n"
                                               << "General";
        // Empty as the program finds it: nothing but spaces, tabs, line
        // breaks or no-break spaces.
        const auto leer = [](const char* zelle) {
            return QStringLiteral("LEN(TRIM(SUBSTITUTE(SUBSTITUTE(SUBSTITUTE(SUBSTITUTE(%1,CHAR(9),"
                                  "\" \"),CHAR(10),\" \"),CHAR(13),\" \"),\"\u00a0\",\" \")))=0")
                .arg(QLatin1String(zelle));
        };
        QTest::newRow("Note nachgeschlagen")
            << 4 << 2
            << text(QStringLiteral("=IF(%1,\"fehlt\",IF(ISNUMBER(B5),IF(B5<0,\"ungültig\","
                                   "IF(MOD(B5*4,1)=0,VLOOKUP(B5,'Notenschlüssel'!$A$3:$D$%2,2,"
                                   "TRUE),\"\")),\"ungültig\"))")
                        .arg(leer("B5"))
                        .arg(2 + viertel_stufen(f.blatt).size()))
            << "f"
            << "@";
        QTest::newRow("Prozent als Formel")
            << 4 << 5
            << text(QStringLiteral("=IF(%1,\"\",IF(ISNUMBER(B5),IF(B5<0,\"\",B5/$B$2),\"\"))")
                        .arg(leer("B5")))
            << "f"
            << "0.0%";
        QTest::newRow("fehlt: Punkte leer") << 6 << 1 << QVariant() << "n"
                                            << "General";
        // An absent row is looked up too, so points typed later grade it.
        QTest::newRow("fehlt: Note nachgeschlagen")
            << 6 << 2
            << text(QStringLiteral("=IF(%1,\"fehlt\",IF(ISNUMBER(B7),IF(B7<0,\"ungültig\","
                                   "IF(MOD(B7*4,1)=0,VLOOKUP(B7,'Notenschlüssel'!$A$3:$D$%2,2,"
                                   "TRUE),\"\")),\"ungültig\"))")
                        .arg(leer("B7"))
                        .arg(2 + viertel_stufen(f.blatt).size()))
            << "f"
            << "@";
        QTest::newRow("ungültig ohne Namen: leerer Name") << 7 << 0 << QVariant() << "n"
                                                          << "General";
        QTest::newRow("ungültig: Text wie getippt") << 7 << 1 << text(QStringLiteral("x")) << "s"
                                                    << "@";
        QTest::newRow("negativ: Text wie getippt") << 8 << 1 << text(QStringLiteral("-3")) << "s"
                                                   << "@";
        QTest::newRow("außerhalb der Viertel: Note fest")
            << 12 << 2 << text(QStringLiteral("5-")) << "s"
            << "@";
        QTest::newRow("außerhalb der Viertel: Notenwert fest") << 12 << 3 << QVariant(5.25) << "n"
                                                               << "0.00";
        QTest::newRow("außerhalb der Viertel: vermerkt")
            << 12 << 6
            << text(QStringLiteral("Punkte nicht in Viertelschritten: Note von Zensurwerk, fest "
                                   "eingetragen"))
            << "s"
            << "@";
        QTest::newRow("Durchschnitt als Formel")
            << 21 << 1 << text(QStringLiteral("=IFERROR(ROUND(AVERAGE($D$5:$D$13),2),\"–\")"))
            << "f"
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

    // The table as Calc shows it: the head first, then every row of the
    // window that is not empty, its value where the window has it, the
    // grades as texts.
    void tabelle_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QList<QStringList>>("zeilen");
        QTest::newRow("Punkte")
            << "punkte"
            << QList<QStringList>{
                   {"Name", "Punkte", "Note", "Notenwert", "Notentext", "Prozent", "Hinweis"},
                   {SONDERNAME, "43.5", "2", "2", "gut (2)", "87%", ""},
                   {"Anton", "42", "2-", "2.25", "gut (2-)", "84%", ""},
                   {"Cem", "", "fehlt", "", "", "", ""},
                   {"", "x", "ungültig", "", "", "", ""},
                   {"Dana", "-3", "ungültig", "", "", "", ""},
                   {"Emil", "10", "6", "6", "ungenügend (6)", "20%", ""},
                   {"Fritz", "55", "1", "1", "sehr gut (1)", "110%", ""},
                   {"Gül", "20", "5", "5", "mangelhaft (5)", "40%", ""},
                   {"Hanna", "12.3", "5-", "5.25", "mangelhaft (5-)", "24.6%",
                    "Punkte nicht in Viertelschritten: Note von Zensurwerk, fest "
                    "eingetragen"}};
        QTest::newRow("Diktat")
            << "diktat"
            << QList<QStringList>{{"Name", "Fehler", "Note", "Notenwert", "Notentext", "Hinweis"},
                                  {"Jonas", "2.5", "2-", "2.3", "gut (2-)", ""},
                                  {"Mia", "3", "3+", "2.7", "befriedigend (3+)", ""},
                                  {"Ole", "0", "1", "1", "sehr gut (1)", ""},
                                  {"Pia", "1", "2+", "1.7", "gut (2+)", ""}};
        // A code without a base grade has no value: "–", which no figure counts.
        QTest::newRow("ohne Notenwert")
            << "ohne_notenwert"
            << QList<QStringList>{{"Name", "Fehler", "Note", "Notenwert", "Notentext", "Hinweis"},
                                  {"Jonas", "0", "x", "–", "ungenügend (x)", ""},
                                  {"Mia", "1", "7", "–", " (7)", ""},
                                  {"Ole", "2", "2", "2", "gut (2)", ""}};
        QTest::newRow("Aufgaben")
            << "aufgaben"
            << QList<QStringList>{
                   {"Name", "Aufgabe 1 (10)", "Aufgabe 2 (20)", "Punkte", "Note", "Notenwert",
                    "Notentext", "Prozent", "Hinweis"},
                   {"Anton", "8", "19.5", "27.5", "2", "2", "gut (2)", "91.6666666666667%", ""},
                   {"Berit", "11", "3", "", "ungültig", "", "", "", ""},
                   {"Cem", "", "", "", "fehlt", "", "", "", ""},
                   {"Dana", "7.5", "", "7.5", "5-", "5", "mangelhaft (5-)", "25%", ""},
                   {"Emil", "", "", "", "fehlt", "", "", "", ""}};
    }
    void tabelle() {
        QFETCH(QString, datei);
        QFETCH(QList<QStringList>, zeilen);
        const Fall& f = fall(datei);
        for (const bool neu : {false, true}) {
            const std::vector<QStringList> c = calc(datei, neu);
            const std::size_t kopf = kopfzeile(c);
            QVERIFY(c.size() > kopf + std::size_t(zeilen.size()));
            // The head above the table: the test's line first, the maximum
            // in points mode, an empty row.
            QCOMPARE(c[0].value(0), kopf_text(f.blatt));
            if (f.blatt.modus == Modus::Punkte)
                QCOMPARE(c[1].mid(0, 2),
                         (QStringList{"Maximalpunkte", QString::number(maximum(f.blatt))}));
            QCOMPARE(c[kopf - 1].join(QString()), QString());
            // A formula's stored text keeps no leading space (libxlsxwriter
            // marks none to keep there): the 7's text " (7)" is compared trimmed.
            const auto getrimmt = [](QStringList z) {
                for (QString& t : z)
                    t = t.trimmed();
                return z;
            };
            for (qsizetype i = 0; i < zeilen.size(); ++i)
                QCOMPARE(getrimmt(c[kopf + std::size_t(i)]), getrimmt(zeilen[i]));
            // An empty row between the table and the figures.
            QCOMPARE(c[kopf + std::size_t(zeilen.size())].join(QString()), QString());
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
        pruefe_kennzahlen(calc(datei, neu_berechnet), f.blatt, f.grenze);
        if (QLatin1String(f.datei) == QLatin1String("aufgaben")) {
            // Anton 8 and 19,5, Dana 7,5 and an empty cell.
            const Kennzahlen k = berechne_kennzahlen(f.blatt, bewerte_alle(f.blatt), f.grenze);
            QCOMPARE(k.aufgaben_summe, (std::vector<double>{15.5, 19.5}));
        }
    }

    // The steps of the key: ascending from 0, on the quarter grid, each a
    // change of the grade; a lookup in them gives every quarter from 0 to
    // beyond the maximum (or the last limit) the grade bewerte gives it.
    void stufen_wie_bewertet_data() {
        QTest::addColumn<Klassenarbeit>("b");
        QTest::addColumn<double>("bis");
        const auto punkte = [](const char* max, Schluessel s = DEFAULT_SCHLUESSEL) {
            Klassenarbeit b = blatt(Modus::Punkte, DurchschnittsForm::Ganz, {});
            b.maximalpunkte = QString::fromLatin1(max);
            b.schluessel = std::move(s);
            return b;
        };
        QTest::newRow("Standard, 50") << punkte("50") << 52.0;
        QTest::newRow("90/80/70/60/50, 40")
            << punkte("40", {{1, 90}, {2, 80}, {3, 70}, {4, 60}, {5, 50}, {6, 0}}) << 42.0;
        QTest::newRow("92/81/67/50/30, 100")
            << punkte("100", {{1, 92}, {2, 81}, {3, 67}, {4, 50}, {5, 30}, {6, 0}}) << 102.0;
        // Full marks off the grid: 37,5 grades as 37,3, better than 37,25.
        QTest::newRow("Maximum 37,3")
            << punkte("37,3", {{1, 99.9}, {2, 80}, {3, 65}, {4, 48}, {5, 21}, {6, 0}}) << 40.0;
        QTest::newRow("Maximum 0,5") << punkte("0,5") << 2.0;
        Klassenarbeit aufgaben = punkte("1");
        aufgaben.aufgaben = {{QStringLiteral("A"), 10}, {QStringLiteral("B"), 20.5}};
        QTest::newRow("Aufgaben 10 + 20,5") << aufgaben << 32.0;
        Klassenarbeit diktat = blatt(Modus::Diktat, DurchschnittsForm::Ganz, {});
        QTest::newRow("Diktat, Standard") << diktat << 20.0;
        // Out of order, "6" in the middle, limits off the grid, below zero
        // and not a number.
        diktat.grenzen = DiktatGrenzen();
        for (const auto& [code, grenze] :
             std::initializer_list<std::pair<const char*, double>>{{"1", 0},
                                                                   {"6", 5},
                                                                   {"2", 10},
                                                                   {"x", std::nan("")},
                                                                   {"3", -1},
                                                                   {"4", 2.3},
                                                                   {"5", 2.3}})
            diktat.grenzen.setze(QString::fromLatin1(code), grenze);
        QTest::newRow("Diktat, eigene Grenzen") << diktat << 14.0;
    }
    void stufen_wie_bewertet() {
        QFETCH(Klassenarbeit, b);
        QFETCH(double, bis);
        const std::vector<ViertelStufe> stufen = viertel_stufen(b);
        QVERIFY(!stufen.empty());
        QCOMPARE(stufen.front().ab, 0.0);
        for (std::size_t i = 0; i < stufen.size(); ++i) {
            QVERIFY(im_viertelraster(stufen[i].ab));
            if (i > 0)
                QVERIFY(stufen[i - 1].ab < stufen[i].ab && stufen[i - 1].note != stufen[i].note);
        }
        std::size_t s = 0;
        for (int k = 0; k <= int(bis * 4); ++k) {
            const double wert = k / 4.0;
            while (s + 1 < stufen.size() && stufen[s + 1].ab <= wert)
                ++s;
            Schueler zeile{QStringLiteral("x"), deutsche_zahl(wert), {}};
            if (!b.aufgaben.empty())
                zeile.aufgaben = {deutsche_zahl(std::min(wert, 10.0)),
                                  deutsche_zahl(std::max(0.0, wert - 10))};
            const Bewertung bw = bewerte(b, zeile);
            if (bw.art != Bewertung::Art::Benotet)
                continue; // a task above its maximum
            QVERIFY2(stufen[s].note == bw.note,
                     qPrintable(
                         QStringLiteral("%1: %2 statt %3").arg(wert).arg(stufen[s].note, bw.note)));
        }
        QVERIFY(im_viertelraster(12.75) && !im_viertelraster(12.3) &&
                !im_viertelraster(std::nan("")) && !im_viertelraster(1e300));
    }

    // The "Done when" of the key: every quarter from 0 to the maximum (and
    // a little beyond) recalculated by Calc gives the program's grade, its
    // value, text and percent; the key sheet holds the program's steps.
    void jede_viertelstufe_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("neu_berechnet");
        for (const char* datei :
             {"viertel_standard", "viertel_40", "viertel_100", "viertel_diktat"})
            for (const bool neu : {true, false})
                QTest::addRow("%s %s", datei, neu ? "neu berechnet" : "wie geöffnet")
                    << QString::fromLatin1(datei) << neu;
    }
    void jede_viertelstufe() {
        QFETCH(QString, datei);
        QFETCH(bool, neu_berechnet);
        const Fall& f = fall(datei);
        const std::vector<QStringList> c = calc(datei, neu_berechnet);
        const std::size_t kopf = kopfzeile(c);
        QVERIFY(c.size() > kopf + f.blatt.zeilen.size());
        for (std::size_t i = 0; i < f.blatt.zeilen.size(); ++i) {
            pruefe_zeile(c[kopf + 1 + i], c[kopf], f.blatt, f.blatt.zeilen[i]);
            if (QTest::currentTestFailed())
                return;
        }
        const std::vector<QStringList> schluessel =
            calc(datei, neu_berechnet, klassenarbeit_schluessel_blatt(f.blatt.modus));
        const std::vector<ViertelStufe> stufen = viertel_stufen(f.blatt);
        QCOMPARE(schluessel.size(), stufen.size() + 2);
        for (std::size_t i = 0; i < stufen.size(); ++i) {
            QVERIFY(gleich(schluessel[i + 2].value(0), stufen[i].ab));
            QCOMPARE(schluessel[i + 2].value(1), stufen[i].note);
        }
    }

    // Corrected in the spreadsheet: the rows regrade as the program grades
    // the corrected sheet (a cleared value or one of only a space is
    // "fehlt", an absent or invalid row given points is graded, a task set
    // above its maximum or to a text makes the row "ungültig"), and the
    // percent, the Notenspiegel, the average and every other figure follow.
    void bearbeitet() {
        Klassenarbeit b = zu_bearbeiten();
        b.zeilen[0].wert = QStringLiteral("29,5");
        b.zeilen[2].wert.clear();
        b.zeilen[3].wert = QStringLiteral("35");
        b.zeilen[4].wert = QStringLiteral("14");
        b.zeilen[5].wert = QStringLiteral(" ");
        const std::vector<QStringList> c = calc(QStringLiteral("bearbeitet"), true);
        const std::size_t kopf = kopfzeile(c);
        QVERIFY(c.size() > kopf + b.zeilen.size());
        for (std::size_t i = 0; i < b.zeilen.size(); ++i)
            pruefe_zeile(c[kopf + 1 + i], c[kopf], b, b.zeilen[i]);
        QCOMPARE(c[kopf + 1].value(2), QStringLiteral("3"));
        QCOMPARE(c[kopf + 3].mid(0, 3), (QStringList{"Cem", "", "fehlt"}));
        QCOMPARE(c[kopf + 6].value(2), QStringLiteral("fehlt"));
        pruefe_kennzahlen(c, b, Genehmigungsgrenze::Drittel);

        // With tasks, each row's sum and grade follow its tasks.
        const Fall& f = fall(QStringLiteral("aufgaben"));
        Klassenarbeit a = f.blatt;
        a.zeilen[0].aufgaben[0] = QStringLiteral("12");
        a.zeilen[1].aufgaben[0] = QStringLiteral("9");
        a.zeilen[2].aufgaben = {QStringLiteral("5"), QStringLiteral("10")};
        a.zeilen[3].aufgaben[1] = QStringLiteral("\u00a0\t ");
        a.zeilen[4].aufgaben = {QStringLiteral("x"), QStringLiteral(" ")};
        using Art = Bewertung::Art;
        QList<Art> arten;
        for (const Bewertung& bw : bewerte_alle(a))
            arten << bw.art;
        QCOMPARE(arten, (QList<Art>{Art::Ungueltig, Art::Benotet, Art::Benotet, Art::Benotet,
                                    Art::Ungueltig}));
        const std::vector<QStringList> ca = calc(QStringLiteral("aufgaben_bearbeitet"), true);
        const std::size_t kopf_a = kopfzeile(ca);
        QVERIFY(ca.size() > kopf_a + a.zeilen.size());
        for (std::size_t i = 0; i < a.zeilen.size(); ++i)
            pruefe_zeile(ca[kopf_a + 1 + i], ca[kopf_a], a, a.zeilen[i]);
        pruefe_kennzahlen(ca, a, f.grenze);
    }

    // A value corrected off the quarter grid gets no grade from the
    // spreadsheet, and Hinweis says why; its percent still follows.
    void bearbeitet_ausserhalb() {
        const std::vector<QStringList> c = calc(QStringLiteral("bearbeitet_ausserhalb"), true);
        const std::size_t kopf = kopfzeile(c);
        QVERIFY(c.size() > kopf + 4);
        QCOMPARE(c[kopf + 2],
                 (QStringList{"Berit", "12.3", "", "", "", "30.75%",
                              "Punkte nicht in Viertelschritten: Note in Zensurwerk berechnen"}));
    }

    // The teacher and the school, when remembered, stand in the head under
    // its line; the formulas name the rows as they then are numbered.
    void kopf_mit_lehrkraft_und_schule() {
        setze_einstellung(EINSTELLUNG_LEHRKRAFT, QStringLiteral("Frau Dr. Weber"));
        setze_einstellung(EINSTELLUNG_SCHULE, QStringLiteral("Goethe-Schule"));
        const Klassenarbeit b = blatt(Modus::Punkte, DurchschnittsForm::Ganz, {{"Anton", "37"}});
        const std::vector<mappe::Blatt> blaetter =
            klassenarbeit_mappen_blaetter(b, bewerte_alle(b), Genehmigungsgrenze::Keine);
        setze_einstellung(EINSTELLUNG_LEHRKRAFT, QString());
        setze_einstellung(EINSTELLUNG_SCHULE, QString());
        QCOMPARE(blaetter.size(), std::size_t(2));
        QCOMPARE(blaetter[1].name, QStringLiteral("Notenschlüssel"));
        QVERIFY(blaetter[1].nur_lesen);
        const mappe::Blatt& m = blaetter[0];
        QCOMPARE(m.darueber.size(), std::size_t(5));
        QCOMPARE(m.darueber[0][0].text, kopf_text(b));
        QVERIFY(m.darueber[0][0].fett);
        QCOMPARE((QStringList{m.darueber[1][0].text, m.darueber[1][1].text}),
                 (QStringList{"Lehrkraft", "Frau Dr. Weber"}));
        QCOMPARE((QStringList{m.darueber[2][0].text, m.darueber[2][1].text}),
                 (QStringList{"Schule", "Goethe-Schule"}));
        QCOMPARE(m.darueber[3][0].text, QStringLiteral("Maximalpunkte"));
        QCOMPARE(m.darueber[3][1].zahl, 50.0);
        QCOMPARE(m.darueber[4][0].art, mappe::Zelle::Art::Leer);
        // The header in row 6, Anton in row 7, the figures from row 9.
        std::vector<mappe::Zelle> zeile(m.spalten.size());
        m.zeile(0, zeile);
        QVERIFY2(zeile[2].text.startsWith(QStringLiteral("=IF(LEN(TRIM(SUBSTITUTE(SUBSTITUTE("
                                                         "SUBSTITUTE(SUBSTITUTE(B7,")),
                 qPrintable(zeile[2].text));
        QVERIFY2(zeile[5].text.contains(QStringLiteral("B7/$B$4")), qPrintable(zeile[5].text));
        QCOMPARE(m.darunter[0][0].text, QStringLiteral("Notenspiegel"));
        QCOMPARE(m.darunter[7][1].text,
                 QStringLiteral("=IFERROR(ROUND(AVERAGE($D$7:$D$7),2),\"–\")"));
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
