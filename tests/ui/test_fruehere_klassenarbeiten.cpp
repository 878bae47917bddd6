// "Frühere Klassenarbeiten": the table's columns for sheets of every kind,
// the summary at each file's head (the list never reads a sheet whole when
// it has one), and files of the earlier format read as before.

#include "common/fehler.h"
#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_uebersicht.h"
#include "sonderdateien.h"
#include "test_umgebung.h"
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"
#include "ui/meldungen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>

using namespace zw;

namespace {

const QDateTime JETZT(QDate(2026, 12, 16), QTime(14, 5, 7));

Klassenarbeit blatt(const QString& titel, const QString& klasse, const QDate& datum, int zeilen) {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.titel = titel;
    b.klasse = klasse;
    b.fach = QStringLiteral("Mathematik");
    b.datum = datum;
    b.maximalpunkte = QStringLiteral("40");
    for (int i = 0; i < zeilen; ++i)
        b.zeilen.push_back({QStringLiteral("Kind %1").arg(i + 1), QStringLiteral("30"), {}});
    return b;
}

// What the program wrote before the summary: the same object, without it.
QByteArray alte_bytes(const Klassenarbeit& b) {
    QJsonObject o = QJsonDocument::fromJson(klassenarbeit_json(b)).object();
    o.remove(QStringLiteral("uebersicht"));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

void schreibe(const QString& pfad, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A sheet at the limits: 1,000 rows of 100 tasks, every cell filled (about
// 3 MB in its file).
Klassenarbeit grosses_blatt() {
    Klassenarbeit b =
        blatt(QStringLiteral("Großes Blatt"), QStringLiteral("Q2"), QDate(2026, 12, 16), 0);
    for (int a = 0; a < KLASSENARBEIT_HOECHSTENS_AUFGABEN; ++a)
        b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(a + 1), 10});
    for (int z = 0; z < KLASSENARBEIT_HOECHSTENS_ZEILEN; ++z) {
        Schueler s{QStringLiteral("Schülerin mit einem langen Namen %1").arg(z), {}, {}};
        for (int a = 0; a < KLASSENARBEIT_HOECHSTENS_AUFGABEN; ++a)
            s.aufgaben << QStringLiteral("7,25");
        b.zeilen.push_back(s);
    }
    return b;
}

} // namespace

class TestFruehereKlassenarbeiten : public QObject {
    Q_OBJECT

private slots:
    void init() {
        test::leere_datenverzeichnis();
        m_meldungen.clear();
        setze_meldungs_abfang([this](const Meldung& m) -> std::optional<MeldungsAntwort> {
            m_meldungen << m.text;
            return MeldungsAntwort(false);
        });
    }
    void cleanup() { setze_meldungs_abfang({}); }

    void spalten();
    void liest_nebenher();
    void kopf_wie_das_blatt();
    void liest_nur_den_kopf_data();
    void liest_nur_den_kopf();
    void alte_leser_lesen_die_datei();
    void sonderdateien_data();
    void sonderdateien();
    void reihenfolge_wie_bisher();

private:
    QStringList m_meldungen;
};

// The dialog's rows, one text per row: every column, the damaged ones with
// their reason as tooltip.
void TestFruehereKlassenarbeiten::spalten() {
    Klassenarbeit neu =
        blatt(QStringLiteral("Klassenarbeit Nr. 2"), QStringLiteral("7b"), QDate(2026, 12, 16), 3);
    neu.zeilen.push_back({QString(), QStringLiteral("12"), {}}); // a value without a name counts
    neu.zeilen.push_back({});                                    // an empty row does not
    neu.eingetragen_am = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
    Klassenarbeit alt =
        blatt(QString(), QStringLiteral("7c"), QDate(2026, 12, 10), 2); // written before
    alt.fach = QStringLiteral("Physik");
    Klassenarbeit geaendert =
        blatt(QStringLiteral("Test"), QStringLiteral("7b"), QDate(2026, 12, 12), 1);
    geaendert.eingetragen_am = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    geaendert.geaendert_nach_eintrag = true;
    Klassenarbeit diktat = neue_klassenarbeit(Modus::Diktat, JETZT);
    Klassenarbeit abgeschnitten =
        blatt(QStringLiteral("Abgeschnitten"), QStringLiteral("8a"), QDate(2026, 12, 1), 30);
    for (const Klassenarbeit& b : {neu, geaendert, diktat})
        speichere_klassenarbeit(b);
    schreibe(klassenarbeit_pfad(alt), alte_bytes(alt));
    const QByteArray ganz = klassenarbeit_json(abgeschnitten);
    schreibe(klassenarbeit_pfad(abgeschnitten), ganz.left(ganz.size() / 2));
    const QString kaputt = klassenarbeiten_ordner() + QStringLiteral("/2026-12-01_0000beef.json");
    schreibe(kaputt, "{kaputt");

    FruehereKlassenarbeitenDialog::Fenster fenster;
    fenster.offener_pfad = [&] { return klassenarbeit_pfad(neu); };
    fenster.oeffne = [](const QString&) {};
    fenster.offene_geloescht = [] {};
    FruehereKlassenarbeitenDialog dialog(nullptr, Modus::Punkte, fenster);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy gelesen(&dialog, &FruehereKlassenarbeitenDialog::gelesen);
    dialog.show();
    QVERIFY(gelesen.wait(10000) || gelesen.count() == 1);
    auto* tabelle = dialog.findChild<QTableView*>(QStringLiteral("lst_klassenarbeiten"));
    QVERIFY(tabelle);
    const QAbstractItemModel* m = tabelle->model();
    QStringList kopf;
    for (int s = 0; s < m->columnCount(); ++s)
        kopf << m->headerData(s, Qt::Horizontal).toString();
    QCOMPARE(kopf, (QStringList{"Titel", "Klasse", "Fach", "Datum", "Schüler", "Eingetragen"}));
    QStringList zeilen, tipps;
    for (int z = 0; z < m->rowCount(); ++z) {
        QStringList zellen;
        for (int s = 0; s < m->columnCount(); ++s)
            zellen << m->index(z, s).data().toString();
        zeilen << zellen.join(u'|');
        tipps << m->index(z, 0).data(Qt::ToolTipRole).toString();
    }
    const QStringList erwartet{
        "Klassenarbeit Nr. 2 (geöffnet)|7b|Mathematik|16.12.2026|4|18.12.2026",
        "Test|7b|Mathematik|12.12.2026|1|13.12.2026, seitdem geändert",
        "(ohne Titel)|7c|Physik|10.12.2026|2|nein",
        "⚠ nicht lesbar: 2026-12-01_0000beef.json|||||",
        "⚠ nicht lesbar: " + QFileInfo(klassenarbeit_pfad(abgeschnitten)).fileName() + "|||||",
    };
    QCOMPARE(zeilen, erwartet);
    QVERIFY2(tipps[3].contains(QStringLiteral("kein gültiges JSON")), qPrintable(tipps[3]));
    QVERIFY2(tipps[4].contains(QStringLiteral("unvollständig")), qPrintable(tipps[4]));
    QVERIFY(tipps[0].isEmpty());
    QCOMPARE(tabelle->currentIndex().row(), 0);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lbl_stand"))->text(),
             QStringLiteral("5 Klassenarbeiten"));
    QVERIFY(m_meldungen.isEmpty());
}

// The files are read beside the window: the dialog is there before any row,
// the rows come through the event loop, and a dialog closed while it reads
// stops the reading.
void TestFruehereKlassenarbeiten::liest_nebenher() {
    for (int i = 0; i < 12; ++i) {
        Klassenarbeit b =
            blatt(QStringLiteral("B%1").arg(i), QStringLiteral("7b"), QDate(2026, 12, 1 + i), 3);
        schreibe(klassenarbeit_pfad(b), alte_bytes(b)); // read whole
    }
    FruehereKlassenarbeitenDialog::Fenster fenster;
    fenster.offener_pfad = [] { return QString(); };
    fenster.oeffne = [](const QString&) {};
    fenster.offene_geloescht = [] {};
    {
        FruehereKlassenarbeitenDialog dialog(nullptr, Modus::Punkte, fenster);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        const QAbstractItemModel* m =
            dialog.findChild<QTableView*>(QStringLiteral("lst_klassenarbeiten"))->model();
        QVERIFY(dialog.liest());
        QCOMPARE(m->rowCount(), 0);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lbl_stand"))
                    ->text()
                    .startsWith(QStringLiteral("Die Klassenarbeiten werden gelesen …")));
        QSignalSpy gelesen(&dialog, &FruehereKlassenarbeitenDialog::gelesen);
        QVERIFY(gelesen.wait(10000));
        QCOMPARE(m->rowCount(), 12);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("B11"));
    }
    for (int i = 0; i < 20; ++i) // gone at once, while it reads
        delete new FruehereKlassenarbeitenDialog(nullptr, Modus::Punkte, fenster);
}

// The summary says what the sheet says, for every kind of sheet the file
// keeps; a change to the sheet changes it.
void TestFruehereKlassenarbeiten::kopf_wie_das_blatt() {
    Klassenarbeit p = blatt(QStringLiteral("Nr. 3 \"Brüche\"\n; ä 🌱"), QStringLiteral("7b"),
                            QDate(2026, 11, 30), 2);
    p.eingetragen_am = JETZT.addSecs(60);
    Klassenarbeit d = neue_klassenarbeit(Modus::Diktat, JETZT.addSecs(5));
    d.thema = QStringLiteral("Bäume im Herbst");
    d.zeilen.push_back({QStringLiteral("Jonas"), QStringLiteral("3"), {}});
    Klassenarbeit g = blatt(QStringLiteral("Gruppe"), QStringLiteral("8a"), QDate(2026, 12, 2), 1);
    g.lerngruppe = QStringLiteral("0abc0def"); // written as version 3
    // Every head text as long as a sheet keeps it, in its longest JSON form:
    // the summary still ends within the head that is read.
    Klassenarbeit lang = blatt({}, {}, QDate(2026, 12, 3), 1);
    lang.titel = lang.fach = lang.thema = lang.klasse =
        QString(KLASSENARBEIT_HOECHSTENS_ZEICHEN, QChar(1));
    QCOMPARE(klassenarbeit_grenzen_fehler(lang), QString());
    for (const Klassenarbeit& b : {p, d, g, lang}) {
        speichere_klassenarbeit(b);
        const GelisteteKlassenarbeit gelistet = lies_gelistete_klassenarbeit(klassenarbeit_pfad(b));
        QVERIFY2(gelistet.fehler.isEmpty(), qPrintable(gelistet.fehler));
        QVERIFY(gelistet.aus_dem_kopf);
        QCOMPARE(*gelistet.uebersicht, uebersicht_von(lade_klassenarbeit(klassenarbeit_pfad(b))));
        QCOMPARE(*gelistet.uebersicht, uebersicht_von(b));
    }
    p.titel = QStringLiteral("Neu");
    speichere_klassenarbeit(p);
    QCOMPARE(lies_gelistete_klassenarbeit(klassenarbeit_pfad(p)).uebersicht->titel,
             QStringLiteral("Neu"));
}

// Reading a row costs a few kilobytes of a file with a summary, whatever
// its size: the bytes read are counted, and a file whose middle is no
// sheet at all still lists from its head. Without a summary, or when the
// summary itself is damaged, the file is read whole as before.
void TestFruehereKlassenarbeiten::liest_nur_den_kopf_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("aus_dem_kopf");
    QTest::addColumn<QString>("fehler"); // empty: readable
    QTest::newRow("großes Blatt") << "gross" << true << "";
    QTest::newRow("Mitte unlesbar") << "mitte" << true << "";
    QTest::newRow("alte Datei liest ganz") << "alt" << false << "";
    QTest::newRow("abgeschnitten") << "abgeschnitten" << false << "unvollständig";
    QTest::newRow("Übersicht beschädigt liest ganz") << "kopf" << false << "";
}

void TestFruehereKlassenarbeiten::liest_nur_den_kopf() {
    QFETCH(QString, art);
    QFETCH(bool, aus_dem_kopf);
    QFETCH(QString, fehler);
    static const Klassenarbeit gross = grosses_blatt();
    static const QByteArray bytes = klassenarbeit_json(gross);
    QVERIFY(bytes.size() > 2'000'000);
    QVERIFY(bytes.size() <= KLASSENARBEIT_HOECHSTENS);
    QByteArray datei = bytes;
    const qsizetype nach_kopf = datei.indexOf("\n    \"aufgaben\"");
    QVERIFY(nach_kopf > 0 && nach_kopf < 1000);
    if (art == QLatin1String("mitte")) // the sheet's members are garbage, up to its "}"
        datei = datei.left(nach_kopf) + QByteArray(4'000'000, '\xff') + "\n}\n";
    else if (art == QLatin1String("alt"))
        datei = alte_bytes(gross);
    else if (art == QLatin1String("abgeschnitten"))
        datei.truncate(datei.size() / 2);
    else if (art == QLatin1String("kopf")) {
        const qsizetype anzahl = datei.indexOf("\"schueler\":1000");
        QVERIFY(anzahl > 0 && anzahl < nach_kopf);
        datei.replace(anzahl, 15, "\"schueler\":-1.5");
    }
    const QString pfad = klassenarbeit_pfad(gross);
    schreibe(pfad, datei);

    const GelisteteKlassenarbeit g = lies_gelistete_klassenarbeit(pfad);
    QCOMPARE(g.aus_dem_kopf, aus_dem_kopf);
    if (!fehler.isEmpty()) {
        QVERIFY(!g.uebersicht);
        QVERIFY2(g.fehler.contains(fehler), qPrintable(g.fehler));
        QVERIFY2(g.fehler.contains(QDir::toNativeSeparators(pfad)), qPrintable(g.fehler));
        QVERIFY(g.gelesen <= KLASSENARBEIT_KOPF_HOECHSTENS + KLASSENARBEIT_ENDE_LESEN);
        return;
    }
    QVERIFY2(g.fehler.isEmpty(), qPrintable(g.fehler));
    QCOMPARE(*g.uebersicht, uebersicht_von(gross));
    if (aus_dem_kopf)
        QVERIFY2(g.gelesen <= KLASSENARBEIT_KOPF_HOECHSTENS + KLASSENARBEIT_ENDE_LESEN,
                 qPrintable(QString::number(g.gelesen)));
    else
        QCOMPARE(g.gelesen,
                 KLASSENARBEIT_KOPF_HOECHSTENS + KLASSENARBEIT_ENDE_LESEN + qint64(datei.size()));
    if (art == QLatin1String("mitte")) // opening it still refuses it
        QVERIFY_THROWS_EXCEPTION(Fehler, lade_klassenarbeit(pfad));
}

// The format stays what it was: the file is the earlier program's bytes
// with one line more, which every reader passes over.
void TestFruehereKlassenarbeiten::alte_leser_lesen_die_datei() {
    Klassenarbeit b = blatt(QStringLiteral("Nr. 1"), QStringLiteral("7b"), QDate(2026, 12, 16), 2);
    const QByteArray bytes = klassenarbeit_json(b);
    QList<QByteArray> zeilen = bytes.split('\n');
    QVERIFY2(zeilen[1].startsWith("    \"uebersicht\": {\""), zeilen[1].constData());
    zeilen.removeAt(1);
    QCOMPARE(zeilen.join('\n'), alte_bytes(b));
    QCOMPARE(QJsonDocument::fromJson(bytes).object().value(u"version").toInt(), 2);
    QCOMPARE(klassenarbeit_aus_json(alte_bytes(b), QStringLiteral("x.json")), b);
}

// A FIFO, a device, a folder, a link to nothing or a huge file where a
// sheet should be: its row says why at once, and nothing is taken from it.
void TestFruehereKlassenarbeiten::sonderdateien_data() {
    QTest::addColumn<test::Sonderdatei>("art");
    test::sonderdateien_zeilen();
}

void TestFruehereKlassenarbeiten::sonderdateien() {
    QFETCH(test::Sonderdatei, art);
    const QString pfad = klassenarbeiten_ordner() + QStringLiteral("/2026-12-16_0badc0de.json");
    const test::SonderdateiAn an(pfad, art, KLASSENARBEIT_HOECHSTENS);
    QVERIFY(an.angelegt());
    const GelisteteKlassenarbeit g = lies_gelistete_klassenarbeit(pfad);
    QVERIFY(!g.uebersicht);
    const QString grund = art == test::Sonderdatei::UeberDerGrenze
                              ? QStringLiteral("größer als")
                              : test::grund_fuer(art).chopped(1); // inside the sentence
    QVERIFY2(g.fehler.contains(grund), qPrintable(g.fehler));
    QVERIFY2(g.fehler.contains(QDir::toNativeSeparators(pfad)), qPrintable(g.fehler));
    QVERIFY(g.gelesen <= KLASSENARBEIT_KOPF_HOECHSTENS + KLASSENARBEIT_ENDE_LESEN);
    QVERIFY(an.unveraendert());
}

// The rows come in the order the earlier list had.
void TestFruehereKlassenarbeiten::reihenfolge_wie_bisher() {
    for (int i = 0; i < 6; ++i) {
        Klassenarbeit b = blatt(QStringLiteral("B%1").arg(i), QStringLiteral("7b"),
                                QDate(2026, 12, 10 + i % 3), 1);
        b.angelegt = JETZT.addSecs(i);
        speichere_klassenarbeit(b);
    }
    schreibe(klassenarbeiten_ordner() + QStringLiteral("/2026-01-01_0000beef.json"), "x");
    QStringList bisher, jetzt;
    for (const GespeicherteKlassenarbeit& g : liste_klassenarbeiten())
        bisher << g.pfad;
    for (const GelisteteKlassenarbeit& g : liste_klassenarbeiten_kurz())
        jetzt << g.pfad;
    QCOMPARE(jetzt, bisher);
}

ZW_TEST_MAIN(TestFruehereKlassenarbeiten)
#include "test_fruehere_klassenarbeiten.moc"
