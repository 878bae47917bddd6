// Closing the class sheet's window: a sheet that holds nothing but a loaded
// class list goes with it, and so when the window turns to a new sheet or
// another one; anything typed keeps it; the window's size and
// the line between the table and the figures are remembered in the data
// folder's settings and taken by the next window, within the screen.

#include "common/einstellungsdatei.h"
#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/uebersicht_menue.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>

using namespace zw;

class TestKlassenarbeitSchliessen : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

    KlassenarbeitFenster* oeffne() { return oeffne_klassenarbeit(); }

    // Closes the window as its button or the window manager does and waits
    // until it is gone.
    static void schliesse(KlassenarbeitFenster* f) {
        const QPointer<KlassenarbeitFenster> fenster(f);
        QVERIFY(f->close());
        QTRY_VERIFY(!fenster);
    }

private Q_SLOTS:
    void init() { baue_auf(); }
    void cleanup() {
        delete offene_klassenarbeit(Modus::Punkte);
        baue_ab();
    }

    void nur_klassenliste_data();
    void nur_klassenliste();
    void groesse_gemerkt_data();
    void groesse_gemerkt();
    void teiler_gemerkt();
};

// What the teacher did before the sheet left the window, how it left, and
// whether the sheet's file went.
void TestKlassenarbeitSchliessen::nur_klassenliste_data() {
    QTest::addColumn<QString>("vorher"); // typed before the list was loaded
    QTest::addColumn<QString>("danach"); // after it
    // "schließen"; "beenden": the program ends; "neu": "Neue Klassenarbeit";
    // "früher", "dieselbe": another sheet, or this one, opened from
    // "Frühere Klassenarbeiten…".
    QTest::addColumn<QString>("wie");
    QTest::addColumn<bool>("entfernt");
    const auto zeile = [](const char* name, const char* vorher, const char* danach, const char* wie,
                          bool entfernt) {
        QTest::newRow(name) << QString::fromUtf8(vorher) << QString::fromUtf8(danach)
                            << QString::fromUtf8(wie) << entfernt;
    };
    zeile("nur die Liste", "", "", "schließen", true);
    zeile("nur die Liste, Programm beendet", "", "", "beenden", true);
    zeile("nur die Liste, Neue Klassenarbeit", "", "", "neu", true);
    zeile("nur die Liste, frühere geöffnet", "", "", "früher", true);
    zeile("nur die Liste, dieselbe geöffnet", "", "", "dieselbe", false);
    zeile("zweimal geladen", "liste", "", "schließen", true);
    zeile("Titel getippt", "", "titel", "schließen", false);
    zeile("Titel getippt, frühere geöffnet", "", "titel", "früher", false);
    zeile("Titel vor der Liste", "titel", "", "schließen", false);
    zeile("ein Wert", "", "wert", "schließen", false);
    zeile("ein Wert, Programm beendet", "", "wert", "beenden", false);
    zeile("ein Wert, Neue Klassenarbeit", "", "wert", "neu", false);
    zeile("eine Aufgabe", "", "aufgabe", "schließen", false);
    zeile("eine Zeile gelöscht", "", "zeile", "schließen", false);
    zeile("Fach geändert", "fach", "", "schließen", false);
    zeile("Namen getippt, Liste angehängt", "name", "", "schließen", false);
}

void TestKlassenarbeitSchliessen::nur_klassenliste() {
    QFETCH(QString, vorher);
    QFETCH(QString, danach);
    QFETCH(QString, wie);
    QFETCH(bool, entfernt);
    // Another sheet of the folder (entered, so the window starts a new
    // one), which closing never touches.
    Klassenarbeit anderes = neue_klassenarbeit(Modus::Punkte, jetzt());
    anderes.titel = QStringLiteral("Früher");
    anderes.zeilen.push_back({QStringLiteral("Cem"), {}, {}});
    anderes.eingetragen_am = jetzt();
    speichere_klassenarbeit(anderes);
    const QString liste = QDir::homePath() + QStringLiteral("/7b.txt");
    QFile datei(liste);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write("Anton Richter\nBerit Lang\nCem Arslan\n");
    datei.close();

    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    const auto tippe = [f, &liste](const QString& was) {
        if (was == QLatin1String("titel"))
            QTest::keyClicks(f->findChild<QLineEdit*>(QStringLiteral("e_titel")), "Nr. 1");
        else if (was == QLatin1String("fach"))
            QTest::keyClicks(f->findChild<QLineEdit*>(QStringLiteral("e_fach")), "Physik");
        else if (was == QLatin1String("wert"))
            f->modell()->fuege_ein(0, 1, {{"37"}});
        else if (was == QLatin1String("aufgabe"))
            f->aufgabe_hinzufuegen(10);
        else if (was == QLatin1String("name"))
            f->modell()->fuege_ein(0, 0, {{"Zoë Abel"}});
        else if (was == QLatin1String("liste"))
            f->klassenliste_laden(liste);
        else if (was == QLatin1String("zeile"))
            f->modell()->entferne_zeilen({1});
    };
    tippe(vorher);
    m_knopf_wahl = QStringLiteral("Anhängen"); // to names already there
    f->klassenliste_laden(liste);
    QCOMPARE(f->modell()->rowCount(), vorher == QLatin1String("name")    ? 4
                                      : vorher == QLatin1String("liste") ? 6
                                                                         : 3);
    tippe(danach);
    QVERIFY(f->speichere_jetzt());
    const QString pfad = f->pfad();
    QVERIFY(QFile::exists(pfad));
    // Opens the sheet at `ziel` from "Frühere Klassenarbeiten…", as the
    // teacher picks its row and presses "Öffnen".
    const auto oeffne_frueher = [f](const QString& ziel) {
        f->fruehere_klassenarbeiten();
        auto* dialog = f->findChild<FruehereKlassenarbeitenDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(!dialog->liest());
        auto* tabelle = dialog->findChild<QTableView*>(QStringLiteral("lst_klassenarbeiten"));
        const QString titel =
            ziel == f->pfad() ? QStringLiteral("(ohne Titel)") : QStringLiteral("Früher");
        int zeile = 0;
        while (zeile < tabelle->model()->rowCount() &&
               !tabelle->model()->index(zeile, 0).data().toString().startsWith(titel))
            ++zeile;
        QVERIFY(zeile < tabelle->model()->rowCount());
        tabelle->setCurrentIndex(tabelle->model()->index(zeile, 0));
        dialog->findChild<QPushButton*>(QStringLiteral("btn_oeffnen"))->click();
        QCOMPARE(f->pfad(), ziel);
    };
    if (wie == QStringLiteral("beenden"))
        delete f;
    else if (wie == QStringLiteral("neu"))
        f->neue_klassenarbeit();
    else if (wie == QStringLiteral("früher"))
        oeffne_frueher(klassenarbeit_pfad(anderes));
    else if (wie == QStringLiteral("dieselbe"))
        oeffne_frueher(pfad);
    else
        schliesse(f);
    if (QTest::currentTestFailed())
        return;
    if (wie == QStringLiteral("neu"))
        QVERIFY(f->pfad() != pfad && f->blatt().zeilen.size() == 1);
    QCOMPARE(QFile::exists(pfad), !entfernt);
    QVERIFY(QFile::exists(klassenarbeit_pfad(anderes)));
    if (!entfernt) // what was typed is in the file
        QVERIFY(!(lade_klassenarbeit(pfad).zeilen.empty()));
    QVERIFY(m_meldungen.isEmpty());
}

// The size remembered, and within the screen (1280×900 here) and above the
// window's least size when the next window takes it.
void TestKlassenarbeitSchliessen::groesse_gemerkt_data() {
    QTest::addColumn<QString>("gemerkt"); // empty: the size the window is given
    QTest::addColumn<QSize>("erwartet");  // (0, 0): the window's least size
    QTest::newRow("wie zuletzt") << "" << QSize(1200, 700);
    QTest::newRow("größer als der Bildschirm") << "5000x4000" << QSize(1280, 900);
    QTest::newRow("zu klein") << "300x200" << QSize(0, 0);
    QTest::newRow("unlesbar, wie ohne") << "breit" << QSize(-1, -1);
}

void TestKlassenarbeitSchliessen::groesse_gemerkt() {
    QFETCH(QString, gemerkt);
    QFETCH(QSize, erwartet);
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    const QSize ohne = f->size(); // nothing remembered yet
    f->resize(1200, 700);
    schliesse(f);
    QCOMPARE(einstellung(EINSTELLUNG_KLASSENARBEIT_FENSTER), QStringLiteral("1200x700"));
    if (!gemerkt.isEmpty())
        setze_einstellung(EINSTELLUNG_KLASSENARBEIT_FENSTER, gemerkt);
    f = oeffne();
    QVERIFY(f);
    if (erwartet == QSize(0, 0)) { // as small as the window's content allows
        QVERIFY(f->width() > 300 && f->width() <= f->minimumSizeHint().width() + 20);
        QVERIFY(f->height() > 200 && f->height() <= f->minimumSizeHint().height() + 20);
        return;
    }
    QCOMPARE(f->size(), erwartet == QSize(-1, -1) ? ohne : erwartet);
}

void TestKlassenarbeitSchliessen::teiler_gemerkt() {
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    f->resize(1200, 700);
    auto* teiler = f->findChild<QSplitter*>(QStringLiteral("teiler"));
    QVERIFY(teiler);
    QTRY_VERIFY(teiler->sizes().value(0) > 0);
    const int summe = teiler->sizes().value(0) + teiler->sizes().value(1);
    teiler->setSizes({summe - 450, 450});
    const QList<int> breiten = teiler->sizes();
    QCOMPARE(breiten.value(1), 450);
    schliesse(f);
    QCOMPARE(einstellung(EINSTELLUNG_KLASSENARBEIT_TEILER),
             QStringLiteral("%1,450").arg(summe - 450));
    f = oeffne();
    QVERIFY(f);
    teiler = f->findChild<QSplitter*>(QStringLiteral("teiler"));
    QTRY_COMPARE(teiler->sizes(), breiten);
}

ZW_TEST_MAIN(TestKlassenarbeitSchliessen)
#include "test_klassenarbeit_schliessen.moc"
