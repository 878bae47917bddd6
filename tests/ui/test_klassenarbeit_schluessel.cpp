// The class sheet's own key: "Notenschlüssel…" / "Fehlergrenzen…" edit the
// sheet's copy in the program's table dialog, by its rules and with its
// messages, and never touch the program's table files or the views' keys.
// Every grade, figure and paper of the sheet follows its key; a change is
// one undo step, kept in the sheet's file, and entered as a correction.
// Offscreen, and once more on a real X server (modality as on a desktop).

#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/diktat.h"
#include "grading/punkte.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "storage/csv_lesen.h"
#include "tabellenkalkulation.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/tabellen_dialoge.h"
#include "ui/uebersicht_menue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

#include <variant>

using namespace zw;

namespace {

// The program's tables as a teacher left them: not the defaults, so a sheet
// made now carries them and a stray write would show.
const Schluessel PROGRAMM = {{1, 95.0}, {2, 82.5}, {3, 66.0}, {4, 50.0}, {5, 25.0}, {6, 0.0}};
DiktatGrenzen programm_grenzen() {
    DiktatGrenzen g = DIKTAT_DEFAULT;
    g.setze(QStringLiteral("3"), 5.0);
    return g;
}

// Every text the page model holds, one per line.
QString seiten_text(const dokument::Seitenmodell& m) {
    QStringList texte;
    for (const dokument::Seite& s : m.seiten)
        for (const dokument::Element& e : s.elemente)
            if (const auto* t = std::get_if<dokument::Text>(&e))
                texte << t->inhalt;
    return texte.join(QLatin1Char('\n'));
}

} // namespace

class TestKlassenarbeitSchluessel : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aendern_data();
    void aendern();
    void noten_folgen_dem_schluessel();
    void mappe_folgt_dem_schluessel();
    void datei_und_schluessel_des_programms();
    void eintragen_als_korrektur();
    void eigener_schluessel_angezeigt();

private:
    KlassenarbeitFenster* oeffne(Modus modus) { return oeffne_klassenarbeit(modus); }
    // Presses "Notenschlüssel…" / "Fehlergrenzen…" and returns the dialog.
    template <typename D> D* dialog(KlassenarbeitFenster* f) {
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_schluessel")),
                          Qt::LeftButton);
        return f->findChild<D*>();
    }
    static bool eigener(KlassenarbeitFenster* f) {
        return !f->findChild<QLabel*>(QStringLiteral("lbl_eigener_schluessel"))->isHidden();
    }
    static QString note(KlassenarbeitFenster* f, int zeile) {
        const KlassenarbeitModell* m = f->modell();
        return m->data(m->index(zeile, m->note_spalte())).toString();
    }

    QByteArray m_punkte_datei, m_diktat_datei;
};

void TestKlassenarbeitSchluessel::init() {
    setze_uhr({});
    baue_auf(true);
    speichere_schluessel(PROGRAMM);
    speichere_diktat_schluessel(programm_grenzen());
    m_punkte_datei = test::lies_datendatei(CONFIG_FILE);
    m_diktat_datei = test::lies_datendatei(DIKTAT_CONFIG_FILE);
}

void TestKlassenarbeitSchluessel::cleanup() {
    // Whatever a test did to a sheet's key, the program's tables stay.
    QCOMPARE(test::lies_datendatei(CONFIG_FILE), m_punkte_datei);
    QCOMPARE(test::lies_datendatei(DIKTAT_CONFIG_FILE), m_diktat_datei);
    for (const Modus m : {Modus::Punkte, Modus::Diktat})
        if (KlassenarbeitFenster* f = offene_klassenarbeit(m))
            delete f;
    baue_ab();
}

void TestKlassenarbeitSchluessel::aendern_data() {
    QTest::addColumn<bool>("punkte");
    QTest::addColumn<QString>("code");    // the field changed
    QTest::addColumn<QString>("text");    // typed into it
    QTest::addColumn<QString>("meldung"); // empty: taken
    QTest::addColumn<double>("wert");     // taken: the sheet's new bound or limit

    const QString fallend = QStringLiteral("Grenzen müssen fallend sein (1 > 2 > 3 ...).");
    const QString zahlen = QStringLiteral("Bitte gültige Zahlen eingeben.");
    const QString steigend =
        QStringLiteral("Grenzen müssen aufsteigend sein (z. B. 0, 0.5, 1, 2, …).");
    const QString zahlen_diktat = QStringLiteral("Bitte gültige Zahlen eingeben (z. B. 1.5).");
    QTest::newRow("Punkte: Komma") << true << "2"
                                   << "75,5"
                                   << "" << 75.5;
    QTest::newRow("Punkte: über 100") << true << "1"
                                      << "120"
                                      << "" << 120.0;
    QTest::newRow("Punkte: negativ") << true << "6"
                                     << "-5"
                                     << "" << -5.0;
    QTest::newRow("Punkte: Leerraum") << true << "5"
                                      << " 30 "
                                      << "" << 30.0;
    QTest::newRow("Punkte: gleich dem Nachbarn") << true << "3"
                                                 << "82,5" << fallend << 0.0;
    QTest::newRow("Punkte: steigend") << true << "4"
                                      << "70" << fallend << 0.0;
    QTest::newRow("Punkte: keine Zahl") << true << "2"
                                        << "abc" << zahlen << 0.0;
    QTest::newRow("Punkte: leer") << true << "5"
                                  << "" << zahlen << 0.0;
    QTest::newRow("Punkte: nan") << true << "2"
                                 << "nan" << fallend << 0.0;
    QTest::newRow("Diktat: Komma") << false << "1-"
                                   << "0,25"
                                   << "" << 0.25;
    QTest::newRow("Diktat: gleich dem Nachbarn") << false << "2"
                                                 << "1"
                                                 << "" << 1.0;
    QTest::newRow("Diktat: fallend") << false << "3+"
                                     << "2" << steigend << 0.0;
    QTest::newRow("Diktat: keine Zahl") << false << "4"
                                        << "vier" << zahlen_diktat << 0.0;
    QTest::newRow("Diktat: leer") << false << "6"
                                  << "" << zahlen_diktat << 0.0;
}

// An edit is taken by the table dialogs' rules: the sheet grades by it, as
// one undo step, and says that its key is its own; a refused one shows the
// dialogs' message, keeps the dialog open with the text as typed and changes
// nothing.
void TestKlassenarbeitSchluessel::aendern() {
    QFETCH(bool, punkte);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, meldung);
    QFETCH(double, wert);
    KlassenarbeitFenster* f = oeffne(punkte ? Modus::Punkte : Modus::Diktat);
    QVERIFY(f);
    f->modell()->fuege_ein(0, 0, {{"Anton", "3"}});
    const Klassenarbeit vorher = f->blatt();
    QCOMPARE(vorher.schluessel, punkte ? PROGRAMM : Schluessel());
    QVERIFY(!eigener(f));
    const int schritte = f->rueckgaengig()->count();

    QPointer<QWidget> d;
    QLineEdit* feld = nullptr;
    if (punkte) {
        auto* p = dialog<ProzentDialog>(f);
        QVERIFY(p);
        d = p;
        feld = p->entries().at(code.toInt());
    } else {
        auto* g = dialog<DiktatGrenzenDialog>(f);
        QVERIFY(g);
        d = g;
        for (const auto& [c, e] : g->entries())
            if (c == code)
                feld = e;
    }
    QVERIFY(feld);
    QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    feld->clear();
    QTest::keyClicks(feld, text);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_speichern")), Qt::LeftButton);

    if (meldung.isEmpty()) {
        QVERIFY(m_meldungen.isEmpty());
        QTRY_VERIFY(d.isNull());
        Klassenarbeit erwartet = vorher;
        if (punkte)
            erwartet.schluessel[code.toInt()] = wert;
        else
            erwartet.grenzen.setze(code, wert);
        QCOMPARE(f->blatt().schluessel, erwartet.schluessel);
        QVERIFY(f->blatt().grenzen == erwartet.grenzen);
        QCOMPARE(f->rueckgaengig()->count(), schritte + 1);
        QVERIFY(eigener(f));
        QCOMPARE(note(f, 0), punkte ? Zensurwerk(50, erwartet.schluessel).berechne(3)
                                    : diktat_note_von_fehlern(3, erwartet.grenzen));
        f->rueckgaengig()->undo();
        QVERIFY(f->blatt() == vorher);
        QVERIFY(!eigener(f));
    } else {
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].titel, QStringLiteral("Fehler"));
        QCOMPARE(m_meldungen[0].text, meldung);
        QVERIFY(d && d->isVisible());
        QCOMPARE(feld->text(), text);
        QVERIFY(f->blatt() == vorher);
        QCOMPARE(f->rueckgaengig()->count(), schritte);
        QVERIFY(!eigener(f));
        d->close();
    }
}

// With a key of its own, each grade of the sheet is the grade of that key:
// the table, the figures and the page (its key and its Notenspiegel); undo
// and redo move them together.
void TestKlassenarbeitSchluessel::noten_folgen_dem_schluessel() {
    KlassenarbeitFenster* f = oeffne(Modus::Punkte);
    QVERIFY(f);
    f->modell()->fuege_ein(0, 0, {{"Anton", "37"}, {"Berit", "29,5"}, {"Cem", "20"}});
    f->modell()->aendere_kopf([](Klassenarbeit& b) {
        b.maximalpunkte = QStringLiteral("40");
        b.mit_namensliste = true;
    });
    const Schluessel eigen = {{1, 90.0}, {2, 75.0}, {3, 60.0}, {4, 45.0}, {5, 20.0}, {6, 0.0}};
    const QString seite_vorher =
        seiten_text(klassenarbeit_seiten(f->blatt(), Genehmigungsgrenze::Keine, QString()));

    f->setze_schluessel(eigen);
    const QStringList punkte{"37", "29,5", "20"};
    QStringList noten;
    for (int z = 0; z < 3; ++z) {
        noten << Zensurwerk(40, eigen).berechne(lese_zahl(punkte[z]));
        QCOMPARE(note(f, z), noten.last());
    }
    QVERIFY(noten != QStringList({Zensurwerk(40, PROGRAMM).berechne(37),
                                  Zensurwerk(40, PROGRAMM).berechne(29.5),
                                  Zensurwerk(40, PROGRAMM).berechne(20)}));
    const Kennzahlen k =
        berechne_kennzahlen(f->blatt(), f->modell()->bewertungen(), Genehmigungsgrenze::Keine);
    std::array<int, 6> spiegel{};
    for (const QString& n : noten)
        ++spiegel[std::size_t(*grundnote(n) - 1)];
    QCOMPARE(k.spiegel, spiegel);
    // The page's key ranges come from the sheet's key at its maximum: 90 %
    // of 40 is 36, 75 % is 30, 20 % is 8.
    const QString seite =
        seiten_text(klassenarbeit_seiten(f->blatt(), Genehmigungsgrenze::Keine, QString()));
    QVERIFY(seite != seite_vorher);
    for (const char* bereich : {"36 – 40 Punkte", "30 – 35,5 Punkte", "8 – 17,5 Punkte"})
        QVERIFY2(seite.contains(QString::fromUtf8(bereich)), qPrintable(seite));

    // A cell typed after the key is a step of its own, undone first.
    KlassenarbeitModell* m = f->modell();
    m->setData(m->index(2, m->wert_spalte()), QStringLiteral("30"));
    f->rueckgaengig()->undo();
    QCOMPARE(m->data(m->index(2, m->wert_spalte())).toString(), QStringLiteral("20"));
    QCOMPARE(f->blatt().schluessel, eigen);
    QCOMPARE(note(f, 2), noten[2]);
    f->rueckgaengig()->undo();
    QCOMPARE(note(f, 0), Zensurwerk(40, PROGRAMM).berechne(37));
    QCOMPARE(seiten_text(klassenarbeit_seiten(f->blatt(), Genehmigungsgrenze::Keine, QString())),
             seite_vorher);
    f->rueckgaengig()->redo();
    QCOMPARE(f->blatt().schluessel, eigen);
    QCOMPARE(note(f, 0), noten[0]);
}

// The workbook, as LibreOffice Calc recalculates it, gives each row the
// grade of the sheet's key.
void TestKlassenarbeitSchluessel::mappe_folgt_dem_schluessel() {
    ZW_BRAUCHT_TABELLENKALKULATION();
    KlassenarbeitFenster* f = oeffne(Modus::Punkte);
    QVERIFY(f);
    f->modell()->fuege_ein(0, 0, {{"Anton", "37"}, {"Berit", "20"}});
    f->modell()->aendere_kopf([](Klassenarbeit& b) { b.maximalpunkte = QStringLiteral("40"); });
    const Schluessel eigen = {{1, 90.0}, {2, 75.0}, {3, 60.0}, {4, 45.0}, {5, 20.0}, {6, 0.0}};
    f->setze_schluessel(eigen);
    const QString pfad = QDir::homePath() + QStringLiteral("/Mathematik.xlsx");
    speichere_klassenarbeit_mappe(pfad, f->blatt(), f->modell()->bewertungen(),
                                  Genehmigungsgrenze::Keine);
    QString fehler;
    const test::CalcBlaetter blaetter =
        test::calc_lesen({pfad}, test::Berechnung::NeuBerechnet, fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    for (const auto& [name, punkte] : {std::pair{"Anton", 37.0}, std::pair{"Berit", 20.0}}) {
        const QString eigene = notenbeschreibung(Zensurwerk(40, eigen).berechne(punkte));
        QVERIFY(eigene != notenbeschreibung(Zensurwerk(40, PROGRAMM).berechne(punkte)));
        bool gefunden = false;
        for (const std::vector<QStringList>& blatt : blaetter)
            for (const QStringList& zeile : blatt)
                if (zeile.value(0) == QLatin1String(name)) {
                    gefunden = true;
                    QVERIFY2(zeile.contains(eigene), qPrintable(zeile.join(u';')));
                }
        QVERIFY2(gefunden, name);
    }
}

// The sheet's key is kept in its file and read back with it; the dialog's
// "Schlüssel des Programms übernehmen" brings the program's key back (one
// step more). The views keep the program's key throughout.
void TestKlassenarbeitSchluessel::datei_und_schluessel_des_programms() {
    for (const bool punkte : {true, false}) {
        KlassenarbeitFenster* f = oeffne(punkte ? Modus::Punkte : Modus::Diktat);
        QVERIFY(f);
        f->modell()->fuege_ein(0, 0, {{"Anton", "7"}});
        DiktatGrenzen eigene_grenzen = programm_grenzen();
        eigene_grenzen.setze(QStringLiteral("4"), 8.25);
        const Schluessel eigen = {{1, 97.5}, {2, 80.0}, {3, 60.0}, {4, 40.0}, {5, 12.5}, {6, 0.0}};
        if (punkte)
            f->setze_schluessel(eigen);
        else
            f->setze_grenzen(eigene_grenzen);
        QVERIFY(f->speichere_jetzt());
        const Klassenarbeit gelesen = lade_klassenarbeit(f->pfad());
        QCOMPARE(gelesen.schluessel, punkte ? eigen : Schluessel());
        QVERIFY(gelesen.grenzen == (punkte ? DiktatGrenzen() : eigene_grenzen));
        QVERIFY(gelesen == f->blatt());

        // Opened again from its file, the sheet still grades by its own key.
        const QString pfad = f->pfad();
        delete f;
        f = oeffne(punkte ? Modus::Punkte : Modus::Diktat);
        f->zeige_datei(pfad);
        QVERIFY(f->blatt() == gelesen);
        QVERIFY(eigener(f));

        const int schritte = f->rueckgaengig()->count();
        QWidget* d = punkte ? static_cast<QWidget*>(dialog<ProzentDialog>(f))
                            : static_cast<QWidget*>(dialog<DiktatGrenzenDialog>(f));
        QVERIFY(d);
        const QPointer<QWidget> offen(d);
        auto* programm = d->findChild<QPushButton*>(QStringLiteral("btn_programm"));
        QVERIFY(programm && programm->isEnabled());
        QCOMPARE(programm->text(), punkte ? QStringLiteral("Schlüssel des Programms übernehmen")
                                          : QStringLiteral("Grenzen des Programms übernehmen"));
        QTest::mouseClick(programm, Qt::LeftButton);
        QTRY_VERIFY(offen.isNull());
        QCOMPARE(f->blatt().schluessel, punkte ? PROGRAMM : Schluessel());
        QVERIFY(f->blatt().grenzen == (punkte ? DiktatGrenzen() : programm_grenzen()));
        QCOMPARE(f->rueckgaengig()->count(), schritte + 1);
        QVERIFY(!eigener(f));
        QVERIFY(f->speichere_jetzt());
        QVERIFY(lade_klassenarbeit(pfad) == f->blatt());
        // Now the sheet's key is the program's: nothing to take back.
        QWidget* wieder = punkte ? static_cast<QWidget*>(dialog<ProzentDialog>(f))
                                 : static_cast<QWidget*>(dialog<DiktatGrenzenDialog>(f));
        QVERIFY(!wieder->findChild<QPushButton*>(QStringLiteral("btn_programm"))->isEnabled());
        wieder->close();

        // The view's own table dialog still shows the program's table.
        f->hide();
        druecke(punkte ? QStringLiteral("btn_prozente") : QStringLiteral("btn_grenzen"));
        if (punkte) {
            auto* ansicht = m_root->findChild<ProzentDialog*>();
            QVERIFY(ansicht);
            QCOMPARE(ansicht->entries().at(4)->text(), QStringLiteral("50.0"));
            ansicht->close();
        } else {
            auto* ansicht = m_root->findChild<DiktatGrenzenDialog*>();
            QVERIFY(ansicht);
            for (const auto& [code, feld] : ansicht->entries())
                QCOMPARE(feld->text(), zahl_text(programm_grenzen().wert(code)));
            ansicht->close();
        }
        QCoreApplication::processEvents();
        delete f;
    }
}

// After entering, a new key is a correction: the rows whose grade it
// changes are entered once more, as new records, the others never; a
// second entering finds nothing new.
void TestKlassenarbeitSchluessel::eintragen_als_korrektur() {
    KlassenarbeitFenster* f = oeffne(Modus::Punkte);
    QVERIFY(f);
    f->modell()->fuege_ein(0, 0, {{"Anton", "37"}, {"Berit", "49"}});
    m_antwort = true;
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_eintragen")), Qt::LeftButton);
    const QByteArray log = test::lies_datendatei(EXPORT_FILE);
    QCOMPARE(log.count("\r\n"), 3); // the head and two records

    // 37 of 50 is 74 %: a 3 under the program's key, a 2 under this one;
    // Berit's 98 % stays a 1.
    Schluessel eigen = PROGRAMM;
    eigen[2] = 70.0;
    f->setze_schluessel(eigen);
    QVERIFY(f->blatt().geaendert_nach_eintrag);
    const Eintragsplan plan = plane_eintrag(f->blatt(), jetzt());
    QCOMPARE(plan.geaendert, QStringList{QStringLiteral("Anton")});
    QVERIFY(plan.neu.isEmpty());
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_eintragen")), Qt::LeftButton);
    const QByteArray danach = test::lies_datendatei(EXPORT_FILE);
    QVERIFY(danach.startsWith(log));
    const QByteArray neu = danach.mid(log.size());
    QCOMPARE(neu.count("\r\n"), 1);
    QVERIFY2(neu.contains(";Anton;-;37.0;" + Zensurwerk(50, eigen).berechne(37).toUtf8() + ";"),
             neu.constData());

    m_meldungen.clear();
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_eintragen")), Qt::LeftButton);
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), danach);
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Klassenarbeit"));
}

// The head says that the sheet's key is not the program's, with a label
// the keyboard never stops at; it follows a change of the program's table
// when the teacher comes back to the window.
void TestKlassenarbeitSchluessel::eigener_schluessel_angezeigt() {
    for (const bool punkte : {true, false}) {
        KlassenarbeitFenster* f = oeffne(punkte ? Modus::Punkte : Modus::Diktat);
        QVERIFY(f);
        auto* lbl = f->findChild<QLabel*>(QStringLiteral("lbl_eigener_schluessel"));
        QVERIFY(lbl);
        QCOMPARE(lbl->focusPolicy(), Qt::NoFocus);
        QCOMPARE(lbl->text(), punkte
                                  ? QStringLiteral("Eigener Notenschlüssel für diese Klassenarbeit")
                                  : QStringLiteral("Eigene Fehlergrenzen für diese Klassenarbeit"));
        QVERIFY(lbl->isHidden());
        // The program's table changes (in the view); the sheet keeps its own.
        if (punkte) {
            Schluessel anders = PROGRAMM;
            anders[1] = 99.0;
            speichere_schluessel(anders);
        } else {
            DiktatGrenzen anders = programm_grenzen();
            anders.setze(QStringLiteral("1"), 0.25);
            speichere_diktat_schluessel(anders);
        }
        QEvent aktiv(QEvent::ActivationChange);
        f->activateWindow();
        QCoreApplication::sendEvent(f, &aktiv);
        QTRY_VERIFY(!lbl->isHidden());
        QCOMPARE(f->blatt().schluessel, punkte ? PROGRAMM : Schluessel());
        // Back to the same table: the label goes.
        if (punkte)
            speichere_schluessel(PROGRAMM);
        else
            speichere_diktat_schluessel(programm_grenzen());
        QCoreApplication::sendEvent(f, &aktiv);
        QTRY_VERIFY(lbl->isHidden());
        delete f;
    }
}

ZW_TEST_MAIN(TestKlassenarbeitSchluessel)
#include "test_klassenarbeit_schluessel.moc"
