// Class sheets linked to their gradebook group: the group's column shows
// the sheet's grades as the sheet gives them now, a sheet gone or damaged
// counts nothing, the sheet's own log records are never offered by the log
// import, names not in the group are told apart, and the files keep the
// links while older files are still read.

#include "common/fehler.h"
#include "common/pfade.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch/notenbuch_protokolle.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "notenbuch/notenbuch_verknuepfung.h"
#include "notenbuch_aufbau.h"
#include "storage/papierkorb.h"
#include "test_umgebung.h"
#include "ui/notenbuch/notenbuch_modell.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUndoStack>

#include <memory>

using namespace zw;
using zw::test::Aufbau;

namespace {

const QDateTime JETZT(QDate(2026, 11, 20), QTime(10, 15, 30));

// Three pupils, the third "ausgetreten".
Lerngruppe _gruppe() {
    Aufbau a(EIGENE_GEWICHTUNG, 3);
    a.g.schueler[0].anzeigename = QStringLiteral("Anton");
    a.g.schueler[1].anzeigename = QStringLiteral("Berit");
    a.g.schueler[2].anzeigename = QStringLiteral("Cem");
    a.g.schueler[2].ausgetreten = true;
    return a.g;
}

// A points sheet of the group, out of 40: Anton 40 (a 1), Berit typed later.
Klassenarbeit _blatt(const Lerngruppe& g, Modus modus = Modus::Punkte) {
    Klassenarbeit b = neue_klassenarbeit(modus, JETZT);
    b.titel = QStringLiteral("Klassenarbeit Nr. 1");
    b.fach = QStringLiteral("Mathematik");
    b.datum = QDate(2026, 11, 18);
    b.maximalpunkte = QStringLiteral("40");
    uebernimm_schueler(b, g);
    b.zeilen[0].wert = QStringLiteral("40");
    return b;
}

KlassenarbeitLader _im_speicher(const std::vector<Klassenarbeit>& blaetter) {
    return [blaetter](const QString& id) {
        for (const Klassenarbeit& b : blaetter) {
            if (b.id == id)
                return GeladeneKlassenarbeit{b, QString()};
        }
        return GeladeneKlassenarbeit{};
    };
}

int _gezaehlt(const Lerngruppe& g, int schueler) {
    return berechne(g, schueler, Zeitpunkt::Halbjahr).anzahl;
}

} // namespace

class TestNotenbuchVerknuepfung : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }

    // The sheet takes the group's pupils (not the one who left) with their
    // ids; the group's column follows a correction in the sheet.
    void korrektur_im_blatt_ist_korrektur_im_notenbuch() {
        Lerngruppe g = _gruppe();
        Klassenarbeit b = _blatt(g);
        QCOMPARE(b.lerngruppe, g.id);
        QCOMPARE(b.zeilen.size(), std::size_t(2));
        QCOMPARE(b.zeilen[1].name, QStringLiteral("Berit"));
        QCOMPARE(b.zeilen[1].schueler_id, g.schueler[1].id);

        QCOMPARE(ergaenze_verknuepfungen(g, {b}), 1);
        QCOMPARE(ergaenze_verknuepfungen(g, {b}), 0); // linked once
        const Leistung& l = g.leistungen.back();
        QCOMPARE(l.klassenarbeit, b.id);
        QCOMPARE(l.datum, b.datum);
        QCOMPARE(l.titel, b.titel);
        QCOMPARE(l.art, QStringLiteral("Klassenarbeit"));
        QCOMPARE(l.bereich, 0);
        QCOMPARE(l.gewicht, 1);

        auto staende = loese_verknuepfungen(g, _im_speicher({b}));
        QCOMPARE(staende.size(), std::size_t(1));
        QVERIFY(staende[0].vorhanden);
        QCOMPARE(g.leistungen.back().noten.value(g.schueler[0].id), QStringLiteral("1"));
        QVERIFY(!g.leistungen.back().noten.contains(g.schueler[1].id));
        QCOMPARE(berechne(g, 0, Zeitpunkt::Halbjahr).gesamt_text, QStringLiteral("1,00"));

        // The correction: Anton had 20, Berit is typed now.
        b.zeilen[0].wert = QStringLiteral("20");
        b.zeilen[1].wert = QStringLiteral("40");
        loese_verknuepfungen(g, _im_speicher({b}));
        QCOMPARE(g.leistungen.back().noten.value(g.schueler[0].id), bewerte(b, b.zeilen[0]).note);
        QVERIFY(g.leistungen.back().noten.value(g.schueler[0].id) != QStringLiteral("1"));
        QCOMPARE(g.leistungen.back().noten.value(g.schueler[1].id), QStringLiteral("1"));
        QCOMPARE(_gezaehlt(g, 1), 1);

        // A dictation sheet's column is a Diktat.
        QCOMPARE(verknuepfte_leistung(g, _blatt(g, Modus::Diktat)).art, QStringLiteral("Diktat"));
    }

    // From the data folder: a sheet in the trash shows as gone, a damaged
    // one says why, and either counts nothing; the other columns still count.
    void blatt_im_papierkorb_oder_beschaedigt() {
        Lerngruppe g = Aufbau(EIGENE_GEWICHTUNG, 3).note(0, QStringLiteral("3")).g;
        g.schueler[0].anzeigename = QStringLiteral("Anton");
        Klassenarbeit b = _blatt(g);
        speichere_klassenarbeit(b);
        ergaenze_verknuepfungen(g, klassenarbeiten_der_gruppe(g.id));
        QCOMPARE(g.leistungen.size(), std::size_t(2));
        loese_verknuepfungen(g, klassenarbeiten_im_ordner());
        QCOMPARE(_gezaehlt(g, 0), 2);

        QVERIFY(QFile(klassenarbeit_pfad(b)).open(QIODevice::WriteOnly | QIODevice::Truncate));
        auto staende = loese_verknuepfungen(g, klassenarbeiten_im_ordner());
        QVERIFY(!staende[0].vorhanden);
        QVERIFY2(staende[0].fehler.contains(QStringLiteral("kann nicht geöffnet werden")),
                 qPrintable(staende[0].fehler));
        QCOMPARE(_gezaehlt(g, 0), 1);

        speichere_klassenarbeit(b);
        if (papierkorb_moeglich(klassenarbeit_pfad(b)))
            in_papierkorb(klassenarbeit_pfad(b));
        else
            QVERIFY(QFile::remove(klassenarbeit_pfad(b)));
        QVERIFY(!QFile::exists(klassenarbeit_pfad(b)));
        staende = loese_verknuepfungen(g, klassenarbeiten_im_ordner());
        QVERIFY(!staende[0].vorhanden);
        QCOMPARE(staende[0].fehler, KLASSENARBEIT_NICHT_MEHR_VORHANDEN);
        QVERIFY(g.leistungen.back().noten.isEmpty());
        const Ergebnis e = berechne(g, 0, Zeitpunkt::Halbjahr);
        QCOMPARE(e.anzahl, 1);
        QCOMPARE(e.gesamt_text, QStringLiteral("3,00"));

        // A loader that throws is the sheet's failure, not the gradebook's.
        staende = loese_verknuepfungen(g, [](const QString&) -> GeladeneKlassenarbeit {
            throw Fehler(QStringLiteral("Lesefehler"));
        });
        QCOMPARE(staende[0].fehler, QStringLiteral("Lesefehler"));
    }

    // A sheet entered into the result log: its records are never offered
    // to the group, while a record of the same pupil typed in the views is.
    void eigene_eintraege_nie_angeboten() {
        Lerngruppe g = _gruppe();
        Klassenarbeit b = _blatt(g);
        b.zeilen[1].wert = QStringLiteral("29,5");
        QCOMPARE(trage_ergebnisse_ein(b, JETZT), 2);
        speichere_klassenarbeit(b);
        ergaenze_verknuepfungen(g, klassenarbeiten_der_gruppe(g.id));

        QCOMPARE(lies_offene_protokoll_ergebnisse(g).size(), std::size_t(2));
        const QSet<Herkunft> eigene =
            verknuepfte_protokoll_schluessel(g, klassenarbeiten_im_ordner());
        QCOMPARE(eigene.size(), 2);
        QCOMPARE(eigene, eigene_protokoll_schluessel(b));
        QVERIFY(lies_offene_protokoll_ergebnisse(g, eigene).empty());

        // Without the link the group would be offered them again.
        g.leistungen.back().klassenarbeit.clear();
        QVERIFY(verknuepfte_protokoll_schluessel(g, klassenarbeiten_im_ordner()).isEmpty());
    }

    // The gradebook's table: the linked column's cells take no typing, show
    // the sheet's grades, follow a correction when the sheets are read again
    // and say so when the sheet is gone.
    void tabelle_mit_verknuepfter_spalte() {
        Lerngruppe g = _gruppe();
        auto blaetter = std::make_shared<std::vector<Klassenarbeit>>();
        blaetter->push_back(_blatt(g));
        NotenbuchModell m;
        m.setze_klassenarbeiten([blaetter] { return _im_speicher(*blaetter); },
                                [blaetter](const QString&) { return *blaetter; });
        m.setze_gruppe(g);
        QCOMPARE(m.gruppe().leistungen.size(), std::size_t(1));
        const int spalte = m.spalte_der_leistung(0);
        QVERIFY(spalte > 0);
        const QModelIndex zelle = m.index(0, spalte);
        QCOMPARE(zelle.data().toString(), QStringLiteral("1"));
        QVERIFY(!(m.flags(zelle) & Qt::ItemIsEditable));
        m.setData(zelle, QStringLiteral("5"));
        m.fuege_ein(0, spalte, {{QStringLiteral("5")}});
        QCOMPARE(zelle.data().toString(), QStringLiteral("1"));
        QCOMPARE(m.undo()->count(), 0);

        QSignalSpy geaendert(&m, &NotenbuchModell::dataChanged);
        blaetter->front().zeilen[0].wert = QStringLiteral("0");
        m.lies_verknuepfungen();
        QCOMPARE(geaendert.size(), 1);
        QCOMPARE(zelle.data().toString(), QStringLiteral("6"));
        QCOMPARE(m.ergebnis(0).gesamt_text, QStringLiteral("6,00"));

        blaetter->clear();
        m.lies_verknuepfungen();
        QCOMPARE(zelle.data().toString(), QString());
        QCOMPARE(zelle.data(Qt::ToolTipRole).toString(), KLASSENARBEIT_NICHT_MEHR_VORHANDEN);
        QVERIFY(m.headerData(spalte, Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .contains(KLASSENARBEIT_NICHT_MEHR_VORHANDEN));
        QCOMPARE(m.ergebnis(0).anzahl, 0);
    }

    // Rows not in the group are marked; filling again keeps a pupil's values.
    void namen_nicht_in_der_gruppe() {
        Lerngruppe g = _gruppe();
        Klassenarbeit b = _blatt(g);
        Schueler fremd;
        fremd.name = QStringLiteral("Dora");
        b.zeilen.push_back(fremd);
        Schueler ausgetreten;
        ausgetreten.name = QStringLiteral("Cem");
        ausgetreten.schueler_id = g.schueler[2].id;
        b.zeilen.push_back(ausgetreten);
        b.zeilen.push_back(Schueler{}); // an empty row

        QList<bool> markiert;
        for (const Schueler& z : b.zeilen)
            markiert << nicht_in_gruppe(z, g);
        QCOMPARE(markiert, (QList<bool>{false, false, true, true, false}));

        const QString id = b.zeilen[0].id;
        uebernimm_schueler(b, g);
        QCOMPARE(b.zeilen.size(), std::size_t(2));
        QCOMPARE(b.zeilen[0].wert, QStringLiteral("40"));
        QCOMPARE(b.zeilen[0].id, id);

        // A sheet typed by hand: a row whose name is a pupil's keeps its value.
        Klassenarbeit von_hand = neue_klassenarbeit(Modus::Punkte, JETZT);
        von_hand.zeilen.push_back(Schueler{QStringLiteral(" berit "), QStringLiteral("12"), {}});
        von_hand.zeilen.push_back(Schueler{QStringLiteral("Dora"), QStringLiteral("30"), {}});
        uebernimm_schueler(von_hand, g);
        QCOMPARE(von_hand.zeilen.size(), std::size_t(2));
        QCOMPARE(von_hand.zeilen[0].wert, QString());
        QCOMPARE(von_hand.zeilen[1].name, QStringLiteral("Berit"));
        QCOMPARE(von_hand.zeilen[1].wert, QStringLiteral("12"));
    }

    // The files keep the links; a sheet or group without one is written in
    // the earlier version, which is still read.
    void dateien_mit_und_ohne_verknuepfung() {
        Lerngruppe g = _gruppe();
        Klassenarbeit b = _blatt(g);
        const Klassenarbeit b2 = klassenarbeit_aus_json(klassenarbeit_json(b), QStringLiteral("x"));
        QCOMPARE(b2, b);
        QCOMPARE(QJsonDocument::fromJson(klassenarbeit_json(b)).object().value(u"version").toInt(),
                 3);

        Klassenarbeit ohne = neue_klassenarbeit(Modus::Punkte, JETZT);
        ohne.zeilen.push_back(Schueler{QStringLiteral("Anton"), QStringLiteral("3"), {}});
        const QByteArray alt = klassenarbeit_json(ohne);
        QCOMPARE(QJsonDocument::fromJson(alt).object().value(u"version").toInt(), 2);
        QVERIFY(!alt.contains("schueler_id") && !alt.contains("lerngruppe"));
        QCOMPARE(klassenarbeit_aus_json(alt, QStringLiteral("x")), ohne);

        Klassenarbeit falsch = b;
        falsch.zeilen[0].schueler_id = QStringLiteral("../x");
        QVERIFY_THROWS_EXCEPTION(
            Fehler, klassenarbeit_aus_json(klassenarbeit_json(falsch), QStringLiteral("x")));

        // The group: the link is kept, the sheet's grades are not.
        ergaenze_verknuepfungen(g, {b});
        loese_verknuepfungen(g, _im_speicher({b}));
        QVERIFY(!g.leistungen.back().noten.isEmpty());
        const QByteArray json = notenbuch_json(g);
        QCOMPARE(QJsonDocument::fromJson(json).object().value(u"version").toInt(), 3);
        Lerngruppe gelesen = notenbuch_aus_json(json, QStringLiteral("x"));
        QCOMPARE(gelesen.leistungen.back().klassenarbeit, b.id);
        QVERIFY(gelesen.leistungen.back().noten.isEmpty());

        const Lerngruppe alt_g = Aufbau(EIGENE_GEWICHTUNG, 2).note(0, QStringLiteral("2")).g;
        const QByteArray alt_json = notenbuch_json(alt_g);
        QCOMPARE(QJsonDocument::fromJson(alt_json).object().value(u"version").toInt(), 1);
        QCOMPARE(notenbuch_aus_json(alt_json, QStringLiteral("x")), alt_g);
    }
};

ZW_TEST_MAIN(TestNotenbuchVerknuepfung)
#include "test_notenbuch_verknuepfung.moc"
