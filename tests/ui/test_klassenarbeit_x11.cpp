// The class sheet's window on a real X server, driven as a teacher drives it:
// from the views' menus, by keyboard, with a block pasted from a spreadsheet.

#include "common/einstellungsdatei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/punkte.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/datum_feld.h"
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/uebersicht_menue.h"
#include "ui/vervollstaendigung.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace zw;

class TestKlassenarbeitX11 : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oeffnen_aus_beiden_menues();
    void tastatur_einfuegen_und_kennzahlen();
    void speichern_und_wieder_oeffnen();
    void eintragen_einmal_und_nachfrage();
    void fruehere_und_neue_klassenarbeit();
    void neues_blatt_nimmt_fach_und_maximum_der_ansicht();
    void klassenliste_und_bildschirmfoto();
    void schluessel_aufgaben_und_kopieren();
    void speichern_fehlgeschlagen();
    void als_excel_speichern();
    void namen_wie_in_den_ansichten();
    void kopf_behaelt_die_zelle();
    void ohne_notenwert_im_fenster();
    void kopie_bleibt_text();
    void neue_kennzahl_und_grenze_im_fenster();

private:
    // Presses `knopf` and answers the file dialog it opens as a user would:
    // notes the path it offers, then types `antwort` into its name field and
    // presses Return (empty: Escape, cancelled).
    static void druecke_mit_dateidialog(QPushButton* knopf, QStringList& angeboten,
                                        const QString& antwort) {
        QTimer warten;
        warten.setInterval(10);
        QObject::connect(&warten, &QTimer::timeout, &warten, [&warten, &angeboten, antwort] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            warten.stop();
            angeboten << dialog->selectedFiles().value(0);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (antwort.isEmpty() || !name) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            name->setText(antwort);
            QTest::keyClick(name, Qt::Key_Return);
        });
        warten.start();
        // The dialog runs its own event loop inside this press, and the timer with it.
        QTest::keyClick(knopf, Qt::Key_Space);
    }

    KlassenarbeitFenster* oeffne(const char* modus_knopf) {
        druecke(QString::fromLatin1(modus_knopf));
        waehle(EINTRAG_KLASSENARBEIT);
        KlassenarbeitFenster* f = offene_klassenarbeit(
            QByteArray(modus_knopf) == "btn_punkte" ? Modus::Punkte : Modus::Diktat);
        if (f) {
            // Every change the window makes to its model is checked by Qt's
            // model tester as long as the window lives.
            new QAbstractItemModelTester(f->modell(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest, f);
            (void)QTest::qWaitForWindowExposed(f);
        }
        return f;
    }
    template <typename T> T* in(QWidget* f, const char* name) {
        return f->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(QWidget* f, const char* label) { return in<QLabel>(f, label)->text(); }
    KlassenTabelle* tabelle(QWidget* f) { return in<KlassenTabelle>(f, "tbl_schueler"); }
    // Whether a cell editor of the table has the focus.
    static bool bearbeitet(KlassenTabelle* t) {
        QWidget* fokus = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(fokus) && fokus->parentWidget() == t->viewport();
    }
};

void TestKlassenarbeitX11::init() {
    setze_uhr({});
    baue_auf(true);
}

void TestKlassenarbeitX11::cleanup() {
    for (const Modus m : {Modus::Punkte, Modus::Diktat}) {
        if (KlassenarbeitFenster* f = offene_klassenarbeit(m))
            delete f;
    }
    baue_ab();
}

// Each view's menu opens the sheet of its mode; a second click raises the
// open one; a mode switch neither closes it nor loses what was typed.
void TestKlassenarbeitX11::oeffnen_aus_beiden_menues() {
    auto* e_max = m_root->findChild<QLineEdit*>(QStringLiteral("e_max"));
    QVERIFY(!e_max); // no view yet
    KlassenarbeitFenster* punkte = oeffne("btn_punkte");
    QVERIFY(punkte);
    QVERIFY(punkte->isWindow());
    QCOMPARE(punkte->windowTitle(), QStringLiteral("Klassenarbeit"));
    QCOMPARE(in<QLineEdit>(punkte, "e_max")->text(), QStringLiteral("50"));
    QCOMPARE(in<DatumFeld>(punkte, "e_datum")->date(), QDate::currentDate());
    QCOMPARE(punkte->modell()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Punkte"));
    punkte->modell()->setData(punkte->modell()->index(0, 0), QStringLiteral("Anton"));

    QCOMPARE(oeffne("btn_punkte"), punkte); // raised, not a second window
    QCOMPARE(punkte->modell()->data(punkte->modell()->index(0, 0)).toString(),
             QStringLiteral("Anton"));

    KlassenarbeitFenster* diktat = oeffne("btn_diktat");
    QVERIFY(diktat);
    QVERIFY(diktat != punkte);
    QVERIFY(offene_klassenarbeit(Modus::Punkte) == punkte); // survived the switch
    QVERIFY(punkte->isVisible());
    QCOMPARE(diktat->modell()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fehler"));
    QCOMPARE(in<QComboBox>(diktat, "cmb_art")->currentText(), QStringLiteral("klassisches Diktat"));
    QVERIFY(!in<QLineEdit>(diktat, "e_max"));
    QVERIFY(m_meldungen.isEmpty());
}

// A block pasted from a spreadsheet fills names and points; Return walks
// down and adds a row; Escape restores only the cell; Ctrl+Tab leaves the
// table. The grades are those of the one-pupil road; the figures follow.
void TestKlassenarbeitX11::tastatur_einfuegen_und_kennzahlen() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    f->activateWindow();
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    t->setCurrentIndex(m->index(0, 0));
    QGuiApplication::clipboard()->setText(
        QStringLiteral("Anton Richter\t42\r\nBerit Lang\t12,5\r\nCem Arslan\t\r\nDana\t55\r\n"));
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->rowCount(), 4);
    const QStringList werte{"42", "12,5", "", "55"};
    for (int r = 0; r < 4; ++r) {
        const QString note = m->data(m->index(r, 2)).toString();
        if (werte[r].isEmpty())
            QCOMPARE(note, QStringLiteral("fehlt"));
        else
            QCOMPARE(note, Zensurwerk(50, DEFAULT_SCHLUESSEL).berechne(lese_zahl(werte[r])));
    }

    // Row of Cem, points column: type, Return moves down to Dana.
    t->setCurrentIndex(m->index(2, 1));
    QTest::keyClicks(t->focusWidget(), QStringLiteral("9"));
    QTRY_VERIFY(bearbeitet(t));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(t->currentIndex(), m->index(3, 1));
    QCOMPARE(m->data(m->index(2, 1)).toString(), QStringLiteral("9"));
    QCOMPARE(m->data(m->index(2, 2)).toString(), QStringLiteral("6"));
    // Return past the last row adds one.
    QTest::keyClick(t, Qt::Key_Return);
    QCOMPARE(m->rowCount(), 5);
    QCOMPARE(t->currentIndex(), m->index(4, 1));
    // Escape while editing restores only that cell.
    t->setCurrentIndex(m->index(0, 1));
    QTest::keyClicks(t, QStringLiteral("1"));
    QTRY_VERIFY(bearbeitet(t));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!bearbeitet(t));
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("42"));
    QVERIFY(f->isVisible()); // Escape in a cell does not close the window
    // While typing, the editor says what is wrong with the text so far.
    t->setCurrentIndex(m->index(1, 1));
    QTest::keyClicks(t, QStringLiteral("x"));
    QTRY_VERIFY(bearbeitet(t));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor->toolTip().contains(QStringLiteral("x")));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(editor->toolTip().isEmpty());
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!bearbeitet(t));
    QCOMPARE(m->data(m->index(1, 1)).toString(), QStringLiteral("12,5"));
    // A wrong value marks its cell, the row counts nowhere, no box opens.
    m->setData(m->index(4, 1), QStringLiteral("-3"));
    QCOMPARE(m->data(m->index(4, 2)).toString(), QStringLiteral("ungültig"));
    QVERIFY(
        m->data(m->index(4, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("negativ")));
    QVERIFY(m_meldungen.isEmpty());

    // Figures: 2-, 5-, 6, 1 of four graded; 5 and 6: 2 of 4.
    QCOMPARE(text(f, "lbl_spiegel_1"), QStringLiteral("1"));
    QCOMPARE(text(f, "lbl_spiegel_2"), QStringLiteral("1"));
    QCOMPARE(text(f, "lbl_spiegel_5"), QStringLiteral("1"));
    QCOMPARE(text(f, "lbl_spiegel_6"), QStringLiteral("1"));
    QCOMPARE(text(f, "lbl_durchschnitt"), QStringLiteral("Durchschnitt: 3,50 (ganze Noten)"));
    QCOMPARE(text(f, "lbl_anteil"), QStringLiteral("Anteil der Noten 5 und 6: 2 von 4 (50 %)"));
    QCOMPARE(text(f, "lbl_zahlen"),
             QStringLiteral("Schüler: 5 · benotet: 4 · fehlt: 0 · ungültig: 1"));
    // Exactly at the half: no warning; above a third: the warning.
    auto* grenze = in<QComboBox>(f, "cmb_grenze");
    grenze->setCurrentIndex(3);
    Q_EMIT grenze->activated(3);
    QVERIFY(in<QLabel>(f, "lbl_warnung")->isHidden());
    grenze->setCurrentIndex(2);
    Q_EMIT grenze->activated(2);
    QVERIFY(!in<QLabel>(f, "lbl_warnung")->isHidden());
    QVERIFY(text(f, "lbl_warnung").contains(QStringLiteral("Genehmigung der Schulleitung")));
    QCOMPARE(lade_genehmigungsgrenze(), Genehmigungsgrenze::Drittel); // remembered
    auto* form = in<QComboBox>(f, "cmb_form");
    form->setCurrentIndex(1);
    Q_EMIT form->activated(1);
    // 2- 2,25 + 5- 5,25 + 6 + 1 = 14,5 / 4
    QCOMPARE(text(f, "lbl_durchschnitt"),
             QStringLiteral("Durchschnitt: 3,63 (mit Tendenz: 2+ = 1,75, 2- = 2,25)"));

    // Tab moves right inside the table; Ctrl+Tab leaves it, Ctrl+Shift+Tab
    // goes back out before it.
    t->setFocus();
    t->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(t, Qt::Key_Tab);
    QCOMPARE(t->currentIndex(), m->index(1, 1));
    QTest::keyClick(t, Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(form->hasFocus());
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(in<QPushButton>(f, "btn_frueher")));
}

// Saved at most a second after a change, strictly readable, and shown again
// when the window is opened anew.
void TestKlassenarbeitX11::speichern_und_wieder_oeffnen() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    QVERIFY(liste_klassenarbeiten().empty()); // nothing typed, nothing saved
    auto* titel = in<QLineEdit>(f, "e_titel");
    QTest::keyClicks(titel, QStringLiteral("Klassenarbeit Nr. 2"));
    f->modell()->fuege_ein(0, 0, {{"Anton", "37"}, {"Berit", "29,5"}});
    const QString pfad = klassenarbeit_pfad(f->blatt());
    QVERIFY(!QFile::exists(pfad)); // the single-shot timer writes it
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pfad), 5000);
    QTRY_COMPARE(lade_klassenarbeit(pfad), f->blatt());
    QCOMPARE(f->windowTitle(), QStringLiteral("Klassenarbeit"));
    QTest::keyClicks(in<QLineEdit>(f, "e_fach"), QStringLiteral("Mathe"));
    QTest::keyClicks(in<QLineEdit>(f, "e_klasse"), QStringLiteral("7b"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Klassenarbeit – Mathe 7b"));
    f->close(); // saves at once
    QTRY_VERIFY(!offene_klassenarbeit(Modus::Punkte));
    QCOMPARE(lade_klassenarbeit(pfad).klasse, QStringLiteral("7b"));

    KlassenarbeitFenster* wieder = oeffne("btn_punkte");
    QCOMPARE(wieder->blatt().titel, QStringLiteral("Klassenarbeit Nr. 2"));
    QCOMPARE(in<QLineEdit>(wieder, "e_titel")->text(), QStringLiteral("Klassenarbeit Nr. 2"));
    QCOMPARE(wieder->modell()->data(wieder->modell()->index(1, 1)).toString(),
             QStringLiteral("29,5"));
}

// One record per graded row in the mode's log; a second time asks first.
void TestKlassenarbeitX11::eintragen_einmal_und_nachfrage() {
    KlassenarbeitFenster* f = oeffne("btn_diktat");
    f->modell()->fuege_ein(0, 0, {{"Jonas", "3"}, {"Mia", ""}, {"Ole", "2,5"}});
    QTest::mouseClick(in<QPushButton>(f, "btn_eintragen"), Qt::LeftButton);
    const QByteArray log = test::lies_datendatei(DIKTAT_EXPORT_FILE);
    QVERIFY2(log.count("\r\n") == 3, log.constData());
    QVERIFY(log.contains(";Jonas;-;klassisches Diktat;3.0;3+;befriedigend (3+)\r\n"));
    QVERIFY(log.contains(";Ole;-;klassisches Diktat;2.5;2-;gut (2-)\r\n"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("2 Ergebnisse wurden in „diktat_export_demo.csv“ eingetragen."));
    QVERIFY(f->blatt().eingetragen_am);
    QVERIFY(text(f, "lbl_status").startsWith(QStringLiteral("Eingetragen am")));

    // A change afterwards says that the logs keep the earlier values.
    f->modell()->setData(f->modell()->index(0, 1), QStringLiteral("4"));
    QVERIFY(text(f, "lbl_status").contains(QStringLiteral("behalten die früheren Werte")));

    m_antwort = false;
    QTest::mouseClick(in<QPushButton>(f, "btn_eintragen"), Qt::LeftButton);
    QCOMPARE(m_fragen.size(), 1);
    QCOMPARE(m_fragen[0].art, MeldungsArt::JaNein);
    QVERIFY2(
        m_fragen[0].text.startsWith(QStringLiteral("0 Ergebnisse sind neu, 1 hat sich seit dem "
                                                   "Eintragen am ")),
        qPrintable(m_fragen[0].text));
    QVERIFY(m_fragen[0].text.endsWith(QStringLiteral(" geändert (Jonas); sie werden als neue "
                                                     "Zeilen eingetragen, die früheren bleiben "
                                                     "im Protokoll.")));
    QCOMPARE(test::lies_datendatei(DIKTAT_EXPORT_FILE), log);
    m_antwort = true;
    QTest::mouseClick(in<QPushButton>(f, "btn_eintragen"), Qt::LeftButton);
    // Only the corrected row arrives.
    QCOMPARE(test::lies_datendatei(DIKTAT_EXPORT_FILE).count("\r\n"), 4);
    const QByteArray danach = test::lies_datendatei(DIKTAT_EXPORT_FILE);
    QVERIFY2(danach.startsWith(log) &&
                 danach.mid(log.size()).contains(";Jonas;-;klassisches Diktat;4.0;"),
             danach.constData());
    QVERIFY(test::lies_datendatei(EXPORT_FILE) == "<fehlt>"); // the other mode's log untouched
}

// A new sheet takes the view's subject and maximum, also when the window
// was open before and is raised again from the view.
void TestKlassenarbeitX11::neues_blatt_nimmt_fach_und_maximum_der_ansicht() {
    druecke(QStringLiteral("btn_punkte"));
    auto* v_fach = m_root->findChild<QLineEdit*>(QStringLiteral("e_fach"));
    auto* v_max = m_root->findChild<QLineEdit*>(QStringLiteral("e_max"));
    QVERIFY(v_fach && v_max);
    v_fach->setText(QStringLiteral("Mathematik"));
    v_max->setText(QStringLiteral("40"));
    waehle(EINTRAG_KLASSENARBEIT);
    KlassenarbeitFenster* f = offene_klassenarbeit(Modus::Punkte);
    QVERIFY(f);
    QCOMPARE(f->blatt().fach, QStringLiteral("Mathematik"));
    QCOMPARE(f->blatt().maximalpunkte, QStringLiteral("40"));
    f->hide();
    v_fach->setText(QStringLiteral("Physik"));
    v_max->setText(QStringLiteral("24"));
    waehle(EINTRAG_KLASSENARBEIT);
    QCOMPARE(offene_klassenarbeit(Modus::Punkte), f);
    QCOMPARE(f->blatt().fach, QStringLiteral("Mathematik")); // the open sheet stays
    QTest::mouseClick(in<QPushButton>(f, "btn_neu"), Qt::LeftButton);
    QCOMPARE(f->blatt().fach, QStringLiteral("Physik"));
    QCOMPARE(f->blatt().maximalpunkte, QStringLiteral("24"));
    QCOMPARE(in<QLineEdit>(f, "e_fach")->text(), QStringLiteral("Physik"));
}

void TestKlassenarbeitX11::fruehere_und_neue_klassenarbeit() {
    // Each sheet made a minute after the one before.
    setze_uhr([minute = 0]() mutable {
        return QDateTime(QDate(2026, 12, 16), QTime(10, 0)).addSecs(60 * minute++);
    });
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    QTest::keyClicks(in<QLineEdit>(f, "e_titel"), QStringLiteral("Erste"));
    const QString erste_id = f->blatt().id;
    QTest::mouseClick(in<QPushButton>(f, "btn_neu"), Qt::LeftButton);
    QVERIFY(f->blatt().id != erste_id);
    QCOMPARE(in<QLineEdit>(f, "e_titel")->text(), QString());
    QTest::keyClicks(in<QLineEdit>(f, "e_titel"), QStringLiteral("Zweite"));
    QVERIFY(f->speichere_jetzt());

    QTest::mouseClick(in<QPushButton>(f, "btn_frueher"), Qt::LeftButton);
    auto* dialog =
        f->findChild<FruehereKlassenarbeitenDialog*>(QStringLiteral("fruehere_klassenarbeiten"));
    QVERIFY(dialog);
    QTRY_VERIFY(!dialog->liest());
    auto* liste = in<QTableView>(dialog, "lst_klassenarbeiten");
    const auto zelle = [&liste](int zeile, int spalte) {
        return liste->model()->index(zeile, spalte).data().toString();
    };
    QCOMPARE(liste->model()->rowCount(), 2);
    QCOMPARE(zelle(0, 0), QStringLiteral("Zweite (geöffnet)"));
    QCOMPARE(zelle(0, 3), QStringLiteral("16.12.2026"));
    QCOMPARE(zelle(0, 5), QStringLiteral("nein"));
    QCOMPARE(zelle(1, 0), QStringLiteral("Erste"));
    // By keyboard: down to the first sheet, Return opens it.
    liste->setFocus();
    QCOMPARE(liste->currentIndex().row(), 0);
    QTest::keyClick(liste, Qt::Key_Down);
    QTest::keyClick(liste, Qt::Key_Return);
    QCOMPARE(f->blatt().id, erste_id);
    QCOMPARE(in<QLineEdit>(f, "e_titel")->text(), QStringLiteral("Erste"));

    // Entf moves the file to the trash after asking.
    const QPointer<QDialog> erster(dialog);
    QTRY_VERIFY(!erster); // closed and gone
    QTest::mouseClick(in<QPushButton>(f, "btn_frueher"), Qt::LeftButton);
    QTRY_VERIFY(dialog = f->findChild<FruehereKlassenarbeitenDialog*>(
                    QStringLiteral("fruehere_klassenarbeiten")));
    QTRY_VERIFY(!dialog->liest());
    liste = in<QTableView>(dialog, "lst_klassenarbeiten");
    QCOMPARE(zelle(1, 0), QStringLiteral("Erste (geöffnet)"));
    m_antwort = true;
    const QString pfad = liste->model()->index(0, 0).data(Qt::UserRole).toString();
    liste->setFocus();
    QTest::keyClick(liste, Qt::Key_Delete);
    QCOMPARE(m_fragen.size(), 1);
    QVERIFY(!QFile::exists(pfad));
    QCOMPARE(QDir(QDir::homePath() + QStringLiteral("/.local/share/Trash/files"))
                 .entryList(QDir::Files)
                 .size(),
             1);
    QCOMPARE(liste->model()->rowCount(), 1);
    QCOMPARE(zelle(0, 0), QStringLiteral("Erste (geöffnet)"));
}

void TestKlassenarbeitX11::klassenliste_und_bildschirmfoto() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    const QString pfad = QDir::homePath() + QStringLiteral("/7b.csv");
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write("Nr;Sch\xfcler;Geburtstag\r\n1;Anton Richter;1.1.\r\n2;J\xfcrgen \xd6z;2.2.\r\n");
    datei.close();
    f->klassenliste_laden(pfad);
    QCOMPARE(f->modell()->rowCount(), 2);
    QCOMPARE(f->modell()->data(f->modell()->index(1, 0)).toString(), QStringLiteral("Jürgen Öz"));
    QCOMPARE(f->modell()->data(f->modell()->index(1, 2)).toString(), QStringLiteral("fehlt"));
    f->modell()->fuege_ein(0, 1, {{"37"}, {"12"}});
    auto* grenze = in<QComboBox>(f, "cmb_grenze");
    grenze->setCurrentIndex(1);
    Q_EMIT grenze->activated(1);
    QVERIFY(!in<QLabel>(f, "lbl_warnung")->isHidden()); // 1 of 2 is above 30 %
    const QString bild = qEnvironmentVariable("ZW_BILDSCHIRMFOTO");
    if (!bild.isEmpty())
        QVERIFY(f->grab().save(bild));
}

// "Notenschlüssel…" edits the sheet's own key in the table dialog, the
// sheet's maximum is its own; tasks add columns and make the maximum their
// sum; "Kopieren" puts the rows with grades on the clipboard as HTML and
// text.
void TestKlassenarbeitX11::schluessel_aufgaben_und_kopieren() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    auto* e_max = in<QLineEdit>(f, "e_max");
    e_max->selectAll();
    QTest::keyClicks(e_max, QStringLiteral("40"));
    QCOMPARE(f->blatt().maximalpunkte, QStringLiteral("40"));
    QTest::mouseClick(in<QPushButton>(f, "btn_schluessel"), Qt::LeftButton);
    QWidget* schluessel = f->findChild<QWidget*>(QStringLiteral("ProzentDialog"));
    QVERIFY(schluessel);
    QCOMPARE(schluessel->windowTitle(), QStringLiteral("Notenschlüssel dieser Klassenarbeit"));
    QCOMPARE(in<QLineEdit>(schluessel, "e_note_2")->text(), QStringLiteral("80.0"));
    schluessel->close();
    // The view's maximum is still 50: the sheet's maximum is its own.
    QCOMPARE(m_root->findChild<QLineEdit*>(QStringLiteral("e_max"))->text(), QStringLiteral("50"));

    f->aufgabe_hinzufuegen(10);
    f->aufgabe_hinzufuegen(20);
    KlassenarbeitModell* m = f->modell();
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Aufgabe 1 (10)"));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Punkte"));
    QVERIFY(!e_max->isEnabled());
    m->fuege_ein(0, 0, {{"Anton", "8", "19,5"}, {"Berit", "11", "3"}});
    QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("27,5"));
    QCOMPARE(m->data(m->index(0, 4)).toString(), Zensurwerk(30, DEFAULT_SCHLUESSEL).berechne(27.5));
    QCOMPARE(m->data(m->index(1, 4)).toString(), QStringLiteral("ungültig"));
    QVERIFY(!m->data(m->index(1, 1), Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!(m->flags(m->index(0, 3)) & Qt::ItemIsEditable)); // the sum is computed

    QTest::mouseClick(in<QPushButton>(f, "btn_kopieren"), Qt::LeftButton);
    const QString tsv = QGuiApplication::clipboard()->text();
    QVERIFY2(tsv.startsWith(QStringLiteral("Name\tPunkte\tNote\tNotentext\tProzent\r\n"
                                           "Anton\t27,5\t")),
             qPrintable(tsv));
    QVERIFY(tsv.contains(QStringLiteral("Berit\t\tungültig")));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// A sheet that can't be saved (a plain file stands where the folder goes)
// says so in the window, no box while typing; closing asks first.
void TestKlassenarbeitX11::speichern_fehlgeschlagen() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    QVERIFY(QDir().mkpath(config_dir()));
    QFile sperre(klassenarbeiten_ordner());
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    f->modell()->fuege_ein(0, 0, {{"Anton", "37"}});
    QTRY_VERIFY_WITH_TIMEOUT(
        text(f, "lbl_status").startsWith(QStringLiteral("Nicht gespeichert: ")), 5000);
    QVERIFY(m_meldungen.isEmpty());
    m_antwort = false;
    QVERIFY(!f->close());
    QCOMPARE(m_fragen.size(), 1);
    QVERIFY(m_fragen[0].text.contains(QStringLiteral("Trotzdem schließen?")));
    QVERIFY(f->isVisible());
    // The folder can be made again: the next save succeeds and closing is quiet.
    QVERIFY(QFile::remove(klassenarbeiten_ordner()));
    QVERIFY(f->close());
    QCOMPARE(m_fragen.size(), 1);
    QCOMPARE(liste_klassenarbeiten().size(), std::size_t(1));
}

// "Als Excel-Datei speichern…" follows "Kopieren" for the keyboard; it
// offers a name from the head, appends ".xlsx", asks before replacing a
// file the dialog did not ask about, and says where it saved or why not.
void TestKlassenarbeitX11::als_excel_speichern() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    QTest::keyClicks(in<QLineEdit>(f, "e_titel"), QStringLiteral("Klassenarbeit Nr. 2"));
    QTest::keyClicks(in<QLineEdit>(f, "e_klasse"), QStringLiteral("7b"));
    f->modell()->fuege_ein(0, 0, {{"Anton", "43,5"}, {"Berit", ""}});
    QStringList vorschlaege;
    QString antwort; // empty: cancelled

    auto* knopf = in<QPushButton>(f, "btn_excel");
    QVERIFY(knopf);
    QCOMPARE(knopf->text(), QStringLiteral("Als Excel-Datei speichern…"));
    auto* kopieren = in<QPushButton>(f, "btn_kopieren");
    f->activateWindow();
    kopieren->setFocus();
    QTRY_VERIFY(kopieren->hasFocus());
    QTest::keyClick(kopieren, Qt::Key_Tab);
    QTRY_VERIFY(knopf->hasFocus());
    druecke_mit_dateidialog(knopf, vorschlaege, antwort);
    // No documents folder in the test's home: the home itself.
    QCOMPARE(vorschlaege,
             QStringList{QDir::homePath() + QStringLiteral("/Klassenarbeit Nr 2 – 7b – %1.xlsx")
                                                .arg(f->blatt().datum.toString(u"yyyy-MM-dd"))});
    QVERIFY(m_meldungen.isEmpty());

    antwort = QDir::homePath() + QStringLiteral("/arbeit");
    const QString ziel = antwort + QStringLiteral(".xlsx");
    druecke_mit_dateidialog(knopf, vorschlaege, antwort);
    QFile datei(ziel);
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray mappe = datei.readAll();
    QVERIFY(mappe.startsWith("PK"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("Die Klassenarbeit wurde als Excel-Arbeitsmappe gespeichert:\n") +
                 ziel);

    // "arbeit.xlsx" now exists and the dialog asked about "arbeit": asked
    // here; "Nein" leaves the file alone.
    f->modell()->setData(f->modell()->index(1, 1), QStringLiteral("12"));
    m_antwort = false;
    druecke_mit_dateidialog(knopf, vorschlaege, antwort);
    QCOMPARE(m_fragen.size(), 1);
    QCOMPARE(m_fragen[0].text, QStringLiteral("Die Datei „%1“ gibt es schon. Ersetzen?").arg(ziel));
    QCOMPARE(m_meldungen.size(), 1);
    QVERIFY(datei.seek(0));
    QCOMPARE(datei.readAll(), mappe);

    // A folder that is not there: the reason, nothing written.
    antwort = QDir::homePath() + QStringLiteral("/fehlt/arbeit.xlsx");
    druecke_mit_dateidialog(knopf, vorschlaege, antwort);
    QCOMPARE(m_meldungen.size(), 2);
    QCOMPARE(m_meldungen[1].art, MeldungsArt::Fehler);
    QVERIFY2(m_meldungen[1].text.startsWith(
                 QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: ").arg(antwort)),
             qPrintable(m_meldungen[1].text));
    QVERIFY(m_meldungen[1].text.endsWith(
        QStringLiteral("Eine frühere Datei dieses Namens bleibt unverändert.")));
    QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/fehlt")));

    // A name longer than a cell holds is cut, and the box says where (the
    // first row below the head and the header); the next offer is in the
    // folder saved to last.
    QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/mappen")));
    f->modell()->setData(f->modell()->index(0, 0), QString(40000, QLatin1Char('x')));
    antwort = QDir::homePath() + QStringLiteral("/mappen/lang.xlsx");
    druecke_mit_dateidialog(knopf, vorschlaege, antwort);
    QCOMPARE(m_meldungen.size(), 3);
    QVERIFY2(m_meldungen[2].text.endsWith(
                 QStringLiteral("Hinweis: Ein Text wurde mit „…“ gekürzt, weil eine Zelle "
                                "höchstens 32.767 Zeichen fasst (die Klassenarbeit selbst behält "
                                "den ganzen Text): Blatt „Klassenarbeit“, Zeile 5, „Name“.")),
             qPrintable(m_meldungen[2].text));
    antwort.clear();
    druecke_mit_dateidialog(knopf, vorschlaege, antwort);
    QVERIFY(vorschlaege.last().startsWith(QDir::homePath() + QStringLiteral("/mappen/")));
    // remembered in the settings file, where the start clears the folder of
    // a killed save's temporary file
    QCOMPARE(gemerkter_ordner(QStringLiteral("klassenarbeit_mappe")),
             QDir::homePath() + QStringLiteral("/mappen"));
}

// A name cell completes as the views' name fields do: names that begin
// with the text first, umlauts folded ("mu" finds "Müller").
void TestKlassenarbeitX11::namen_wie_in_den_ansichten() {
    test::lege_datendatei_an(
        EXPORT_FILE, QStringLiteral("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                    "01.03.2025 08:00;Samuel Roth;Mathe;42.0;2-;gut (2-)\r\n"
                                    "02.03.2025 08:00;Lena Müller;Mathe;42.0;2-;gut (2-)\r\n")
                         .toUtf8());
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    auto* v = f->findChild<Vervollstaendigung*>();
    QVERIFY(v);
    QTRY_COMPARE(v->werte(Vervollstaendigung::Art::Namen).size(), 2);
    f->activateWindow();
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    t->setCurrentIndex(m->index(0, 0));
    QTest::keyClicks(t, QStringLiteral("m"));
    QTRY_VERIFY(bearbeitet(t));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QTest::keyClicks(editor, QStringLiteral("u"));
    QCompleter* c = Vervollstaendigung::vervollstaendiger(editor);
    QVERIFY(c);
    QTRY_VERIFY(c->popup()->isVisible());
    const QAbstractItemModel* angebot = c->popup()->model();
    QCOMPARE(angebot->index(0, 0).data().toString(), QStringLiteral("Lena Müller"));
    QCOMPARE(angebot->rowCount(), 2); // "Samuel Roth" holds "mu" inside
    // Down and Return take the first; Return again writes the cell.
    QTest::keyClick(c->popup(), Qt::Key_Down);
    QTest::keyClick(c->popup(), Qt::Key_Return);
    QTRY_VERIFY(!c->popup()->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Lena Müller"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!bearbeitet(t));
    QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Lena Müller"));
    // A second editor of the column completes as well (the first is gone).
    t->setCurrentIndex(m->index(1, 0));
    QTest::keyClicks(t, QStringLiteral("r"));
    QTRY_VERIFY(bearbeitet(t));
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QTest::keyClicks(editor, QStringLiteral("o"));
    c = Vervollstaendigung::vervollstaendiger(editor);
    QTRY_VERIFY(c->popup()->isVisible());
    QCOMPARE(c->popup()->model()->index(0, 0).data().toString(), QStringLiteral("Samuel Roth"));
    QVERIFY(m_meldungen.isEmpty());
}

// Typing the title changes the sheet, not the table: the current cell and
// the selection stay, the model is never reset. The maximum regrades the
// cells without a reset as well.
void TestKlassenarbeitX11::kopf_behaelt_die_zelle() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    m->fuege_ein(0, 0,
                 {{QStringLiteral("Anton"), QStringLiteral("40")},
                  {QStringLiteral("Berit"), QStringLiteral("20")}});
    t->setCurrentIndex(m->index(1, 1));
    t->selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select);
    const QModelIndexList gewaehlt = t->selectionModel()->selectedIndexes();
    QCOMPARE(gewaehlt.size(), 2);
    QSignalSpy zurueckgesetzt(m, &QAbstractItemModel::modelReset);
    QSignalSpy geaenderte_zellen(m, &QAbstractItemModel::dataChanged);
    f->activateWindow();
    auto* titel = in<QLineEdit>(f, "e_titel");
    titel->setFocus();
    QTRY_VERIFY(titel->hasFocus());
    QTest::keyClicks(titel, QStringLiteral("Klassenarbeit Nr. 2"));
    QCOMPARE(m->blatt().titel, QStringLiteral("Klassenarbeit Nr. 2"));
    QCOMPARE(zurueckgesetzt.count(), 0);
    QCOMPARE(geaenderte_zellen.count(), 0); // no cell shows the title
    QCOMPARE(t->currentIndex(), m->index(1, 1));
    QCOMPARE(t->selectionModel()->selectedIndexes(), gewaehlt);

    auto* e_max = in<QLineEdit>(f, "e_max");
    e_max->setFocus();
    QTRY_VERIFY(e_max->hasFocus());
    e_max->selectAll();
    QTest::keyClicks(e_max, QStringLiteral("40"));
    QCOMPARE(m->data(m->index(0, 2)).toString(), Zensurwerk(40, DEFAULT_SCHLUESSEL).berechne(40));
    QCOMPARE(zurueckgesetzt.count(), 0);
    QVERIFY(geaenderte_zellen.count() > 0);
    QCOMPARE(t->currentIndex(), m->index(1, 1));
    QCOMPARE(t->selectionModel()->selectedIndexes(), gewaehlt);
}

// A dictation code without a base grade is counted apart in the panel and
// leaves the Notenspiegel and the share of 5 and 6.
void TestKlassenarbeitX11::ohne_notenwert_im_fenster() {
    KlassenarbeitFenster* d = oeffne("btn_diktat");
    Klassenarbeit b = d->blatt();
    b.grenzen = DiktatGrenzen();
    b.grenzen.setze(QStringLiteral("x"), 0);
    b.grenzen.setze(QStringLiteral("2"), 1);
    b.zeilen = {{QStringLiteral("Jonas"), QStringLiteral("0"), {}},
                {QStringLiteral("Mia"), QStringLiteral("1"), {}}};
    d->zeige_blatt(b);
    QCOMPARE(text(d, "lbl_zahlen"),
             QStringLiteral("Schüler: 2 · benotet: 2 · fehlt: 0 · ohne Notenwert: 1"));
    QCOMPARE(text(d, "lbl_anteil"), QStringLiteral("Anteil der Noten 5 und 6: 0 von 1 (0 %)"));
    QCOMPARE(text(d, "lbl_spiegel_6"), QStringLiteral("0"));
}

// What the sheet copies stays text where it is pasted: "Kopieren" (HTML and
// text) and Ctrl+C on a cell put an apostrophe before a formula-like name;
// the placeholder "-" stays.
void TestKlassenarbeitX11::kopie_bleibt_text() {
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    f->modell()->fuege_ein(0, 0, {{"=1+1", "37"}, {"-", "20"}});
    QTest::mouseClick(in<QPushButton>(f, "btn_kopieren"), Qt::LeftButton);
    const QString tsv = QGuiApplication::clipboard()->text();
    QVERIFY2(tsv.contains(QStringLiteral("\r\n'=1+1\t37\t")), qPrintable(tsv));
    QVERIFY2(tsv.contains(QStringLiteral("\r\n-\t20\t")), qPrintable(tsv));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(
        QStringLiteral("<td>'=1+1</td>")));
    KlassenTabelle* t = tabelle(f);
    t->setFocus();
    t->setCurrentIndex(f->modell()->index(0, 0));
    QTest::keySequence(t, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("'=1+1"));
    t->setCurrentIndex(f->modell()->index(1, 0));
    QTest::keySequence(t, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-"));
}

// The panel reads the figure list and the choice the limit table: a figure
// with a line of its own gets its label, a new limit is offered and warns.
void TestKlassenarbeitX11::neue_kennzahl_und_grenze_im_fenster() {
    // The rows added here are taken out again however the test ends.
    struct Zusatz {
        std::size_t kennzahlen = kennzahlen_tabelle().size();
        std::size_t grenzen = genehmigungsgrenzen().size();
        ~Zusatz() {
            kennzahlen_tabelle().resize(kennzahlen);
            genehmigungsgrenzen().resize(grenzen);
        }
    } const zusatz;
    kennzahlen_tabelle().push_back([](const KennzahlKontext& c, std::vector<Kennzahl>& l) {
        Kennzahl k;
        k.schluessel = QStringLiteral("note_1");
        k.name = QStringLiteral("Noten 1");
        k.text = QString::number(c.k.spiegel[0]);
        k.fenster = {4, QStringLiteral("lbl_einsen"), QStringLiteral("Einsen"), k.text, true};
        l.push_back(std::move(k));
    });
    const auto VIERTEL = Genehmigungsgrenze(int(zusatz.grenzen));
    genehmigungsgrenzen().push_back({VIERTEL, QStringLiteral("ein Viertel"),
                                     QStringLiteral("mehr als ein Viertel"), 1, 4,
                                     QStringLiteral("%1*4>%2")});
    KlassenarbeitFenster* f = oeffne("btn_punkte");
    f->modell()->fuege_ein(0, 0, {{"Anton", "50"}, {"Berit", "1"}, {"Cem", "50"}});
    QTRY_COMPARE(text(f, "lbl_einsen"), QStringLiteral("Einsen: 2"));
    auto* grenze = in<QComboBox>(f, "cmb_grenze");
    QCOMPARE(grenze->itemText(grenze->count() - 1), QStringLiteral("mehr als ein Viertel"));
    grenze->setCurrentIndex(grenze->count() - 1);
    Q_EMIT grenze->activated(grenze->count() - 1);
    QVERIFY(in<QLabel>(f, "lbl_warnung")->isVisibleTo(f));
    QVERIFY(text(f, "lbl_warnung").contains(QStringLiteral("mehr als ein Viertel")));
    grenze->setCurrentIndex(0);
    Q_EMIT grenze->activated(0);
}

ZW_TEST_MAIN(TestKlassenarbeitX11)
#include "test_klassenarbeit_x11.moc"
