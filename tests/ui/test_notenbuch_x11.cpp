// The gradebook on a real X server, driven by keyboard as a teacher drives
// it: opened from the view's menu, a new group from an .xlsx class list of
// two classes, two oral columns, grades typed and pasted, a decision that
// differs from the suggestion with its reason, the Konferenzliste saved and
// read with pdftotext.

#include "common/uhr.h"
#include "notenbuch/notenbuch_datei.h"
#include "pdf_lesen.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/notenbuch/leistung_dialog.h"
#include "ui/notenbuch/lerngruppe_dialog.h"
#include "ui/notenbuch/notenbuch_fenster.h"
#include "ui/notenbuch/notenbuch_modell.h"
#include "ui/notenbuch/notenbuch_tabelle.h"
#include "ui/uebersicht_menue.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

using namespace zw;
using Art = NotenbuchModell::Art;

class TestNotenbuchX11 : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        setze_uhr([] { return QDateTime(QDate(2026, 11, 20), QTime(10, 0)); });
        baue_auf(true);
    }
    void cleanup() {
        if (NotenbuchFenster* f = offenes_notenbuch())
            delete f;
        baue_ab();
        setze_uhr({});
    }
    void klassenliste_noten_entscheidung_konferenzliste();

private:
    // Runs `handlung` on the modal window of type T once it shows, while
    // `ausloesen` (a key press that opens it) waits in its event loop.
    template <typename T>
    static void mit_dialog(const std::function<void()>& ausloesen,
                           const std::function<void(T*)>& handlung) {
        QTimer warten;
        warten.setInterval(20);
        bool fertig = false;
        QObject::connect(&warten, &QTimer::timeout, &warten, [&] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || fertig)
                return;
            fertig = true;
            warten.stop();
            // Without a window manager a new window gets the keyboard when asked.
            dialog->activateWindow();
            QTRY_VERIFY(dialog->isActiveWindow());
            handlung(dialog);
        });
        warten.start();
        QWidget* zurueck = QApplication::activeWindow();
        ausloesen();
        QVERIFY(fertig);
        // Without a window manager nobody hands the keyboard back.
        if (zurueck) {
            zurueck->activateWindow();
            QTRY_VERIFY(zurueck->isActiveWindow());
        }
    }
    // Keys to whatever has the focus, as the keyboard sends them.
    static void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTRY_VERIFY2_WITH_TIMEOUT(QApplication::focusWidget(), qPrintable(QString::number(k)),
                                  3000);
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    static void tippe(const QString& text) {
        for (const QChar c : text) {
            QTRY_VERIFY(QApplication::focusWidget());
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }
    static bool fokus_ist(QWidget* w) { return QApplication::focusWidget() == w; }
    static bool bearbeitet(NotenbuchTabelle* t) {
        QWidget* f = QApplication::focusWidget();
        return f && f != t && t->viewport()->isAncestorOf(f);
    }
    // A cell typed: the first key opens it, Return or Tab ends it.
    static void zelle(NotenbuchTabelle* t, const QString& text, Qt::Key ende) {
        QTRY_VERIFY(fokus_ist(t));
        tippe(text.left(1));
        QTRY_VERIFY(bearbeitet(t));
        tippe(text.mid(1));
        taste(ende);
        QTRY_VERIFY(fokus_ist(t));
    }
};

void TestNotenbuchX11::klassenliste_noten_entscheidung_konferenzliste() {
    const QString liste = QDir::homePath() + QStringLiteral("/Klasse 7.xlsx");
    QFile::remove(liste);
    QVERIFY(QFile::copy(QStringLiteral(ZW_TESTDATEN "/klassenliste/zwei_klassen.xlsx"), liste));
    druecke(QStringLiteral("btn_punkte"));
    waehle(EINTRAG_NOTENBUCH);
    NotenbuchFenster* f = offenes_notenbuch();
    QVERIFY(f);
    QVERIFY(f->isWindow());
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->activateWindow();
    QTRY_VERIFY(f->isActiveWindow());
    QCOMPARE(f->windowTitle(), QStringLiteral("Notenbuch"));

    // "Neue Lerngruppe…": class and subject typed, the list loaded and its
    // class 7b chosen from the two, OK.
    f->btn_neue_lerngruppe->setFocus();
    QTRY_VERIFY(fokus_ist(f->btn_neue_lerngruppe));
    mit_dialog<LerngruppeDialog>(
        [] { taste(Qt::Key_Space); },
        [&](LerngruppeDialog* d) {
            QTRY_VERIFY(fokus_ist(d->e_schuljahr));
            QCOMPARE(d->e_schuljahr->text(), QStringLiteral("2026/27"));
            taste(Qt::Key_Tab);
            tippe(QStringLiteral("7b"));
            taste(Qt::Key_Tab);
            tippe(QStringLiteral("Englisch"));
            // The class choice, when it shows: "7a" first, one Down to "7b".
            QTimer klasse;
            klasse.setInterval(20);
            bool gewaehlt = false;
            QObject::connect(&klasse, &QTimer::timeout, &klasse, [&] {
                auto* wahl = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (!wahl || !wahl->isVisible() || gewaehlt)
                    return;
                gewaehlt = true;
                klasse.stop();
                wahl->activateWindow();
                QTRY_VERIFY(wahl->isActiveWindow());
                taste(Qt::Key_Down);
                taste(Qt::Key_Return);
            });
            klasse.start();
            d->btn_klassenliste->setFocus();
            QTRY_VERIFY(fokus_ist(d->btn_klassenliste));
            mit_dialog<QFileDialog>([] { taste(Qt::Key_Space); },
                                    [&](QFileDialog* datei) {
                                        auto* name = datei->findChild<QLineEdit*>(
                                            QStringLiteral("fileNameEdit"));
                                        QVERIFY(name);
                                        name->setText(liste);
                                        QTest::keyClick(name, Qt::Key_Return);
                                    });
            QTRY_COMPARE(d->tbl_schueler->rowCount(), 3);
            QVERIFY(gewaehlt);
            QCOMPARE(d->tbl_schueler->item(0, 0)->text(), QStringLiteral("Berit Lang"));
            d->findChild<QPushButton*>(QStringLiteral("btn_ok"))->setFocus();
            taste(Qt::Key_Space);
        });
    NotenbuchModell* m = f->modell();
    QTRY_COMPARE(m->rowCount(), 3);
    QCOMPARE(f->cmb_lerngruppe->currentText(), QStringLiteral("2026/27 · 7b · Englisch"));

    // Two oral columns through "+ Note": the kind "mündlich" is offered with
    // its area and weight; Return takes them.
    for (int i = 0; i < 2; ++i) {
        f->btn_note->setFocus();
        QTRY_VERIFY(fokus_ist(f->btn_note));
        mit_dialog<LeistungDialog>([] { taste(Qt::Key_Space); },
                                   [](LeistungDialog* d) {
                                       QCOMPARE(d->cmb_art->currentText(),
                                                QStringLiteral("mündlich"));
                                       QCOMPARE(d->cmb_bereich->currentIndex(), 1);
                                       QCOMPARE(d->e_gewicht->value(), 1);
                                       taste(Qt::Key_Return);
                                   });
    }
    QCOMPARE(int(m->gruppe().leistungen.size()), 2);
    NotenbuchTabelle* t = f->tabelle();
    const int a = m->spalte_der_leistung(0), b = m->spalte_der_leistung(1);
    QTRY_VERIFY(fokus_ist(t));

    // Typed down the first column, a block pasted into the second.
    t->setCurrentIndex(m->index(0, a));
    zelle(t, QStringLiteral("2"), Qt::Key_Return);
    zelle(t, QStringLiteral("3-"), Qt::Key_Return);
    zelle(t, QStringLiteral("1+"), Qt::Key_Return);
    t->setCurrentIndex(m->index(0, b));
    QGuiApplication::clipboard()->setText(QStringLiteral("2\r\n4+\r\n1\r\n"));
    taste(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->data(m->index(1, b)).toString(), QStringLiteral("4+"));
    // "1+" is no grade: kept as typed, marked, counted nowhere.
    QCOMPARE(m->data(m->index(2, a)).toString(), QStringLiteral("1+"));
    QVERIFY(!m->data(m->index(2, a), Qt::ToolTipRole).toString().isEmpty());
    // Berit: 2 and 2 → 2,00, suggestion 2; the teacher decides 1 with a reason.
    const int gesamt = m->spalte_der_art(Art::Gesamt);
    QCOMPARE(m->data(m->index(0, gesamt)).toString(), QStringLiteral("2,00"));
    const int entscheidung = m->spalte_der_art(Art::Entscheidung);
    t->setCurrentIndex(m->index(0, entscheidung));
    QTRY_VERIFY(fokus_ist(t));
    tippe(QStringLiteral("1"));
    QTRY_VERIFY(bearbeitet(t));
    taste(Qt::Key_Tab);
    const int hinweise = m->spalte_der_art(Art::Hinweise);
    QTRY_VERIFY(
        m->data(m->index(0, hinweise)).toString().contains(QStringLiteral("Begründung fehlt")));
    // Tab goes on into the reason, now open for typing.
    QTRY_COMPARE(t->currentIndex(), m->index(0, entscheidung + 1));
    QTRY_VERIFY(bearbeitet(t));
    tippe(QStringLiteral("Sehr starke Beitraege im Unterricht"));
    taste(Qt::Key_Return);
    QTRY_VERIFY(fokus_ist(t));
    QVERIFY(
        !m->data(m->index(0, hinweise)).toString().contains(QStringLiteral("Begründung fehlt")));
    QTRY_COMPARE_WITH_TIMEOUT(lade_notenbuch(notenbuch_pfad(m->gruppe())), m->gruppe(), 3000);

    const QString bild = qEnvironmentVariable("ZW_BILDSCHIRMFOTO");
    if (!bild.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(f->screen()->grabWindow(0).save(bild));
    }

    // The Konferenzliste where the teacher chooses.
    const QString pdf = QDir::homePath() + QStringLiteral("/konferenz.pdf");
    QFile::remove(pdf);
    f->btn_konferenzliste->setFocus();
    QTRY_VERIFY(fokus_ist(f->btn_konferenzliste));
    mit_dialog<QFileDialog>([] { taste(Qt::Key_Space); },
                            [&](QFileDialog* datei) {
                                QVERIFY(datei->selectedFiles().value(0).endsWith(
                                    QStringLiteral("Konferenzliste 7b Englisch Halbjahr.pdf")));
                                auto* name =
                                    datei->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                name->setText(pdf);
                                QTest::keyClick(name, Qt::Key_Return);
                            });
    QTRY_VERIFY(QFile::exists(pdf));
    const QString text = test::woerter(test::pdf_text_der_datei(pdf));
    for (const QString& teil :
         {QStringLiteral("Konferenzliste Halbjahr 2026/27"), QStringLiteral("Klasse: 7b"),
          QStringLiteral("Fach: Englisch"), QStringLiteral("Berit Lang – (0) 2,00 (2) 2,00 2 1"),
          QStringLiteral("Ayşe Yılmaz – (0) 3,50 (2) 3,50 4 Grenzfall"),
          QStringLiteral("Thomas Thomas – (0) 1,00 (1) 1,00 1"),
          QStringLiteral("Begründung: Sehr starke Beitraege im Unterricht"),
          QStringLiteral("Durchschnitt: 1,00 (1 von 3 entschieden)"),
          QStringLiteral("Seite 1 von 1")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral("\n") + text));

    // "Drucken…" through the print dialog into a PDF file, by keyboard; then
    // the chosen pupil's Leistungsstand the same way.
    const auto drucke_in = [&](const QString& ziel, const std::function<void()>& ausloesen) {
        QFile::remove(ziel);
        mit_dialog<QPrintDialog>(ausloesen, [&](QPrintDialog* dialog) {
            auto* datei = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            QVERIFY(datei);
            QTRY_VERIFY(datei->isEnabled());
            datei->setFocus();
            QTRY_VERIFY(fokus_ist(datei));
            datei->selectAll();
            tippe(ziel);
            taste(Qt::Key_Return);
        });
        QTRY_VERIFY(QFile::exists(ziel));
    };
    f->btn_drucken->setFocus();
    QTRY_VERIFY(fokus_ist(f->btn_drucken));
    const QString gedruckt_pdf = QDir::homePath() + QStringLiteral("/gedruckt.pdf");
    drucke_in(gedruckt_pdf, [] { taste(Qt::Key_Space); });
    const QString gedruckt = test::woerter(test::pdf_text_der_datei(gedruckt_pdf));
    QVERIFY2(gedruckt.contains(QStringLiteral("Konferenzliste Halbjahr 2026/27")),
             qPrintable(gedruckt));
    f->tabelle()->setCurrentIndex(f->modell()->index(0, 1));
    const QString ein_name = f->modell()->data(f->modell()->index(0, 0)).toString();
    // The menu's command itself; its print dialog by keyboard as above.
    const QString stand_pdf = QDir::homePath() + QStringLiteral("/stand.pdf");
    drucke_in(stand_pdf, [&] { f->act_leistungsstand_einer_drucken->trigger(); });
    const QString stand = test::woerter(test::pdf_text_der_datei(stand_pdf));
    QVERIFY2(stand.contains(ein_name) && stand.contains(QStringLiteral("vorläufig")),
             qPrintable(stand));

    // Escape in the table does not close the window; "Schließen" does.
    taste(Qt::Key_Escape);
    QVERIFY(f->isVisible());
    f->btn_schliessen->setFocus();
    taste(Qt::Key_Space);
    QTRY_VERIFY(!offenes_notenbuch());
}

ZW_TEST_MAIN(TestNotenbuchX11)
#include "test_notenbuch_x11.moc"
