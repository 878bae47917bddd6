// Every window the program opens on a 1024x768 screen under a window manager
// (run by mit_fensterverwalter.sh on an X server of that size) that keeps
// strips for panels free, 24 pixels on the right and 68 at the bottom: each
// window, frame included, lies in the 1000x700 pixels left, and every button
// it shows lies wholly inside it, at its full size and clear of the others.
//
// With ZW_BILDER set to a folder, a picture of the screen is saved there for
// each window (to look at, not checked).

#include "common/uhr.h"
#include "klassenarbeit/klassenliste.h"
#include "notenbuch/notenbuch_aufbau.h"
#include "notenbuch/notenbuch_protokolle.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/datensicherung.h"
#include "ui/info_zeile.h"
#include "ui/klassen_auswahl.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/notenbuch/leistung_dialog.h"
#include "ui/notenbuch/lerngruppe_dialog.h"
#include "ui/notenbuch/notenbuch_fenster.h"
#include "ui/notenbuch/protokoll_dialog.h"
#include "ui/notenspiegel.h"
#include "ui/update_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>

#include <map>

using namespace zw;

// Data-driven: passt_data() turns the entries of faelle() into rows, and passt() runs the entry a
// row names. An entry either brings a window into the wanted state and hands it to pruefe(), or
// lets pruefe_neues_fenster() catch the window its action opens. A failed QVERIFY returns only
// from the function or lambda it stands in; Qt Test keeps the failure, and the caller goes on.
class TestKleinerBildschirm : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

    using Oeffnen = std::function<void(TestKleinerBildschirm&)>;

private Q_SLOTS:
    // The numbers follow from the reserved strips: 1024 - 24 = 1000 and 768 - 68 = 700. On another
    // screen, or before the window manager has reserved the strips, this fails and Qt Test runs
    // none of the rows.
    void initTestCase() {
        const QScreen* schirm = QGuiApplication::primaryScreen();
        QCOMPARE(schirm->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(schirm->availableGeometry(), QRect(0, 0, 1000, 700));
    }
    // Runs before each row. The clock is fixed before baue_auf(), so that whatever reads the time
    // while the views are built already gets 4 January 2027, 10:00.
    void init() {
        setze_uhr([] { return QDateTime(QDate(2027, 1, 4), QTime(10, 0)); });
        baue_auf(true);
    }
    // Runs after each row, failed ones too. Windows a case left open go first, while what
    // baue_auf() made still exists; deleting a null pointer does nothing, so a mode without an
    // open window needs no test. The clock is reset last, after the windows are gone.
    void cleanup() {
        for (Modus m : {Modus::Punkte, Modus::Diktat})
            delete offene_klassenarbeit(m);
        delete offenes_notenbuch();
        baue_ab();
        setze_uhr({});
    }
    void passt_data();
    void passt();

private:
    // A std::map is sorted by its keys, so the rows run in the order of their names, not as
    // written below; no case may count on another having run before it.
    static const std::map<QString, Oeffnen>& faelle();
    // The main window as it is shown now.
    void pruefe_hauptfenster() { pruefe(m_root.get(), QTest::currentDataTag()); }
    // Runs `oeffnen` and checks the first new window it shows (also while
    // `oeffnen` waits in that window's own loop), then closes it.
    void pruefe_neues_fenster(const std::function<void()>& oeffnen);
    static void pruefe(QWidget* fenster, const QString& name);
    // Takes a user's route: the view's button first, then the entry that opens the window for the
    // chosen view. A missing window ends the program, since the callers use the pointer at once
    // and QVERIFY, which returns without a value, cannot stand in a function with a result.
    KlassenarbeitFenster* klassenarbeit(Modus modus) {
        druecke(modus == Modus::Punkte ? QStringLiteral("btn_punkte")
                                       : QStringLiteral("btn_diktat"));
        waehle(EINTRAG_KLASSENARBEIT);
        KlassenarbeitFenster* f = offene_klassenarbeit(modus);
        if (!f)
            qFatal("keine Klassenarbeit");
        return f;
    }
    NotenbuchFenster* notenbuch() {
        waehle(EINTRAG_NOTENBUCH);
        NotenbuchFenster* f = offenes_notenbuch();
        if (!f)
            qFatal("kein Notenbuch");
        return f;
    }
};

// passt_data() and passt() both read this table, so a new case needs only an entry here. The
// lambdas get the test object as a parameter and capture none, so the static table holds no
// pointer to it.
const std::map<QString, TestKleinerBildschirm::Oeffnen>& TestKleinerBildschirm::faelle() {
    using T = TestKleinerBildschirm;
    static const std::map<QString, Oeffnen> tabelle{
        {QStringLiteral("hauptfenster_start"), [](T& t) { t.pruefe_hauptfenster(); }},
        {QStringLiteral("hauptfenster_punkte"),
         [](T& t) {
             t.druecke(QStringLiteral("btn_punkte"));
             t.pruefe_hauptfenster();
         }},
        {QStringLiteral("hauptfenster_diktat"),
         [](T& t) {
             t.druecke(QStringLiteral("btn_diktat"));
             t.pruefe_hauptfenster();
         }},
        {QStringLiteral("prozente_aendern"),
         [](T& t) { t.pruefe_neues_fenster([&t] { t.druecke(QStringLiteral("btn_prozente")); }); }},
        {QStringLiteral("fehlergrenzen_aendern"),
         [](T& t) {
             // passt() has already chosen the points view; this second press changes to the
             // dictation view.
             t.druecke(QStringLiteral("btn_diktat"));
             t.pruefe_neues_fenster([&t] { t.druecke(QStringLiteral("btn_grenzen")); });
         }},
        {QStringLiteral("notenschluessel_anzeigen"),
         [](T& t) {
             t.pruefe_neues_fenster([&t] { Q_EMIT t.m_root->findChild<InfoZeile*>()->geklickt(); });
         }},
        {QStringLiteral("fehlergrenzen_anzeigen"),
         [](T& t) {
             t.druecke(QStringLiteral("btn_diktat"));
             t.pruefe_neues_fenster([&t] { Q_EMIT t.m_root->findChild<InfoZeile*>()->geklickt(); });
         }},
        {QStringLiteral("notenspiegel"),
         [](T& t) {
             t.pruefe_neues_fenster([&t] {
                 zeige_notenspiegel(t.m_view->content(), {3, 7, 9, 5, 2, 1}, 3.1);
             });
         }},
        {QStringLiteral("aenderungen"),
         [](T& t) { t.pruefe_neues_fenster([&t] { t.waehle(EINTRAG_CHANGELOG); }); }},
        {QStringLiteral("datenschutz"),
         [](T& t) { t.pruefe_neues_fenster([&t] { t.waehle(EINTRAG_DATENSCHUTZ); }); }},
        {QStringLiteral("passphrase_neu"),
         [](T& t) { t.pruefe_neues_fenster([&t] { frage_passphrase(t.m_root.get(), true); }); }},
        {QStringLiteral("update"),
         [](T& t) {
             t.pruefe_neues_fenster([&t] {
                 const UpdateAngebot angebot{QStringLiteral("9.9"),
                                             QStringLiteral("Neue Papiere und ein schnellerer "
                                                            "Start."),
                                             QStringLiteral("https://zensurwerk.example/")};
                 (new UpdateDialog(t.m_root.get(), angebot))->show();
             });
         }},
        {QStringLiteral("frage"),
         [](T& t) {
             // Without this flag the test environment answers questions itself: no window would
             // appear, and the search for one would run into its timeout.
             t.m_fragen_zeigen = true;
             t.pruefe_neues_fenster([] {
                 frage_ja_nein(QStringLiteral("Löschen"),
                               QStringLiteral("Sollen alle Ergebnisse der Klassenarbeiten "
                                              "gelöscht werden? Das kann nicht rückgängig "
                                              "gemacht werden."));
             });
         }},
        {QStringLiteral("klassenarbeit_punkte"),
         [](T& t) { t.pruefe_neues_fenster([&t] { t.klassenarbeit(Modus::Punkte); }); }},
        {QStringLiteral("klassenarbeit_punkte_vier_aufgaben"),
         [](T& t) {
             // Opened outside pruefe_neues_fenster(), because the window must be filled before it
             // is measured; it stays open until cleanup() deletes it.
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             for (int i = 0; i < 4; ++i)
                 f->aufgabe_hinzufuegen(10);
             pruefe(f, QTest::currentDataTag());
         }},
        // A long test: a line per task beside the table, with the longest names.
        {QStringLiteral("klassenarbeit_zwoelf_aufgaben"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             // A task is renamed right after it is added, so index i is the new one. The number is
             // padded to two digits, from "Prozentrechnung 01" to "Prozentrechnung 12": 15 + 1 + 2
             // = 18 characters, within the limit. An empty result means the change was accepted,
             // so a refused name cannot pass unnoticed.
             for (int i = 0; i < 12; ++i) {
                 f->aufgabe_hinzufuegen(10);
                 // Task names have at most 20 characters.
                 QCOMPARE(f->aendere_aufgabe(
                              i,
                              QStringLiteral("Prozentrechnung %1").arg(i + 1, 2, 10, QChar(u'0')),
                              QStringLiteral("10")),
                          QString());
             }
             pruefe(f, QTest::currentDataTag());
         }},
        // The sheet's own key adds a line under the key's.
        {QStringLiteral("klassenarbeit_eigener_schluessel"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             Schluessel eigen = f->blatt().schluessel;
             eigen[1] = 95.5;
             eigen[2] = 81.25;
             f->setze_schluessel(eigen);
             // Proves that the extra line is there before the measuring; without it the case would
             // check just the ordinary layout. isVisible() is true only if the window around the
             // label is shown too.
             QVERIFY(f->findChild<QLabel*>(QStringLiteral("lbl_eigener_schluessel"))->isVisible());
             pruefe(f, QTest::currentDataTag());
         }},
        // A long maximum and fine cuts make the key's line longer than the window.
        {QStringLiteral("klassenarbeit_langer_schluessel"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             QLineEdit* max = f->findChild<QLineEdit*>(QStringLiteral("e_max"));
             max->clear();
             QTest::keyClicks(max, QStringLiteral("12345678,125"));
             f->setze_schluessel({{1, 97.123456},
                                  {2, 83.654321},
                                  {3, 66.987654},
                                  {4, 48.123456},
                                  {5, 21.654321},
                                  {6, 0.0}});
             QVERIFY(f->findChild<QLabel*>(QStringLiteral("lbl_schluessel"))
                         ->text()
                         .contains(QStringLiteral("Maximum 12345678,125 Punkte")));
             pruefe(f, QTest::currentDataTag());
         }},
        {QStringLiteral("klassenarbeit_drucken"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             t.pruefe_neues_fenster(
                 [f] { f->findChild<QAction*>(QStringLiteral("act_seite_drucken"))->trigger(); });
         }},
        // The sheet's group choice names the saved gradebook groups.
        {QStringLiteral("klassenarbeit_mit_lerngruppe"),
         [](T& t) {
             test::Aufbau gruppe(EIGENE_GEWICHTUNG, 3);
             gruppe.g.fach = QStringLiteral("Naturwissenschaften");
             gruppe.g.kurs = QStringLiteral("Leistungskurs Chemie und Biologie, Gruppe B");
             // The group has to be stored before the class test window opens, as that window's
             // choice is checked right after opening. The gradebook is then deleted so that it
             // does not lie on the screen as well.
             t.notenbuch()->uebernimm_gruppe(gruppe);
             delete offenes_notenbuch();
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             auto* wahl = f->findChild<QComboBox*>(QStringLiteral("cmb_lerngruppe"));
             // The group and one entry before it, so the long name is the item at index 1 read
             // below.
             QCOMPARE(wahl->count(), 2);
             pruefe(f, QTest::currentDataTag());
             // The list shows the long name whole.
             wahl->showPopup();
             QTRY_VERIFY(wahl->view()->isVisible());
             QVERIFY(wahl->view()->viewport()->width() >
                     wahl->view()->fontMetrics().horizontalAdvance(wahl->itemText(1)));
             wahl->hidePopup();
         }},
        {QStringLiteral("klassenarbeit_diktat"),
         [](T& t) { t.pruefe_neues_fenster([&t] { t.klassenarbeit(Modus::Diktat); }); }},
        {QStringLiteral("klassenarbeit_notenschluessel"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             t.pruefe_neues_fenster([f] { f->bearbeite_schluessel(); });
         }},
        {QStringLiteral("klassenarbeit_fehlergrenzen"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Diktat);
             t.pruefe_neues_fenster([f] { f->bearbeite_schluessel(); });
         }},
        {QStringLiteral("klassenarbeit_aufgabe"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             t.pruefe_neues_fenster([f] { f->aufgabe_erfragen(); });
         }},
        {QStringLiteral("fruehere_klassenarbeiten"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             t.pruefe_neues_fenster([f] { f->fruehere_klassenarbeiten(); });
         }},
        {QStringLiteral("klasse_waehlen"),
         [](T& t) {
             KlassenarbeitFenster* f = t.klassenarbeit(Modus::Punkte);
             Klassenliste liste;
             for (const char* klasse : {"7a", "7b", "7c"})
                 liste.eintraege.append({QStringLiteral("Richter"),
                                         QStringLiteral("Anton"),
                                         QStringLiteral("Anton Richter"),
                                         {},
                                         QString::fromLatin1(klasse),
                                         1});
             t.pruefe_neues_fenster([f, liste] {
                 waehle_klasse(f, liste, QStringLiteral("klassenliste.xlsx"), QStringLiteral("7b"));
             });
         }},
        {QStringLiteral("notenbuch"),
         [](T& t) { t.pruefe_neues_fenster([&t] { t.notenbuch(); }); }},
        {QStringLiteral("notenbuch_mit_lerngruppe"),
         [](T& t) {
             test::Aufbau gruppe(QStringLiteral("Bayern Gymnasium (GSO § 28)"), 3);
             gruppe.g.fach = QStringLiteral("Naturwissenschaften");
             gruppe.g.kurs = QStringLiteral("Leistungskurs Chemie und Biologie, Gruppe B");
             // The gradebook that took the group is deleted before the check. Otherwise it would
             // be among the windows already known, and pruefe_neues_fenster() would wait for a new
             // one in vain.
             t.notenbuch()->uebernimm_gruppe(gruppe);
             delete offenes_notenbuch();
             t.pruefe_neues_fenster([&t] { t.notenbuch(); });
         }},
        {QStringLiteral("lerngruppe_neu"),
         [](T& t) {
             NotenbuchFenster* f = t.notenbuch();
             t.pruefe_neues_fenster([f] { f->neue_lerngruppe(); });
         }},
        // A class list whose names lost their umlauts: the warning names five
        // of them, long ones, under the pupils.
        {QStringLiteral("lerngruppe_warnung"),
         [](T& t) {
             NotenbuchFenster* f = t.notenbuch();
             QTemporaryDir ordner;
             QFile liste(ordner.filePath(QStringLiteral("liste.csv")));
             QVERIFY(liste.open(QIODevice::WriteOnly));
             liste.write("Nachname;Vorname;Klasse\n");
             // Eight different names with question marks where the umlauts were. The warning names
             // five, and 8 - 5 = 3 are left for the "und 3 weitere" expected below; another number
             // of rows changes that text.
             for (int i = 0; i < 8; ++i)
                 liste.write(QStringLiteral("M?ller-L?denscheidt-Schwarzenbergerin %1;"
                                            "J?rg-Bj?rn-Kai-Uwe;7b\n")
                                 .arg(i)
                                 .toUtf8());
             // QFile buffers its writes; closing it hands over the rows before the dialog reads
             // the file by its name.
             liste.close();
             t.pruefe_neues_fenster([f, &liste] {
                 auto* d = new LerngruppeDialog(test::Aufbau(), true, f);
                 // Nobody keeps the pointer, so the dialog deletes itself once
                 // pruefe_neues_fenster() has rejected it.
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 QVERIFY(d->lade_klassenliste(liste.fileName()));
                 QVERIFY(d->findChild<QLabel*>(QStringLiteral("lbl_fehler"))
                             ->text()
                             .contains(QStringLiteral("und 3 weitere")));
                 d->open();
             });
         }},
        {QStringLiteral("leistung"),
         [](T& t) {
             NotenbuchFenster* f = t.notenbuch();
             t.pruefe_neues_fenster([f] {
                 auto* d =
                     new LeistungDialog(test::Aufbau(EIGENE_GEWICHTUNG, 3), QDate(2027, 1, 4), f);
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 d->open();
             });
         }},
        {QStringLiteral("protokolle"),
         [](T& t) {
             NotenbuchFenster* f = t.notenbuch();
             std::vector<ProtokollErgebnis> angebot;
             for (int i = 0; i < 3; ++i)
                 angebot.push_back({{Protokoll::Punkte, QStringLiteral("12.10.2026 09:15"),
                                     QStringLiteral("Kind %1").arg(i + 1), QStringLiteral("2")},
                                    i,
                                    QDate(2026, 10, 12),
                                    QStringLiteral("Mathematik"),
                                    {},
                                    QStringLiteral("2")});
             t.pruefe_neues_fenster([f, angebot] {
                 auto* d = new ProtokollDialog(test::Aufbau(EIGENE_GEWICHTUNG, 3), angebot, f);
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 d->open();
             });
         }},
    };
    return tabelle;
}

// The name serves twice: as the column passt() looks up, and as the row's tag, which
// currentDataTag() gives to the checks for the picture's name and the log line.
void TestKleinerBildschirm::passt_data() {
    QTest::addColumn<QString>("fall");
    for (const auto& [name, oeffnen] : faelle())
        QTest::newRow(qPrintable(name)) << name;
}

void TestKleinerBildschirm::passt() {
    QFETCH(QString, fall);
    // Past the start's choice, in the points view unless the case chooses.
    if (!fall.startsWith(u"hauptfenster_"))
        druecke(QStringLiteral("btn_punkte"));
    faelle().at(fall)(*this);
}

// The timer has to run before `oeffnen` is called. If the action blocks in a dialog's loop, the
// timer fires in that loop, checks the window and rejects it, and only then does the action
// return. If the action returns at once, as with show() or open(), the timer fires in the wait at
// the end.
void TestKleinerBildschirm::pruefe_neues_fenster(const std::function<void()>& oeffnen) {
    const QList<QWidget*> liste = QApplication::topLevelWidgets();
    // Built from one stored list, because topLevelWidgets() returns a new list at each call and
    // begin() and end() must belong to the same one. Hidden windows count as known too.
    const QSet<QWidget*> vorher(liste.begin(), liste.end());
    QPointer<QWidget> gefunden;
    // Says that the check has run, not that it succeeded; Qt Test records the failures.
    bool geprueft = false;
    QTimer suche;
    suche.setInterval(20);
    // The slot uses the locals by reference, which holds because the timer, declared after them,
    // is destroyed first and takes the connection along. pruefe() runs the event loop while it
    // waits, so `gefunden` is set and the timer stopped before it is called.
    connect(&suche, &QTimer::timeout, &suche, [&] {
        if (gefunden)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Popups and tooltips are top-level widgets too, but get no frame, and pruefe() would
            // wait for one in vain.
            if (vorher.contains(w) || !w->isVisible() || w->windowType() == Qt::Popup ||
                w->windowType() == Qt::ToolTip)
                continue;
            gefunden = w;
            suche.stop();
            pruefe(w, QTest::currentDataTag());
            geprueft = true;
            // A dialog's own loop, if any, ends with it.
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else if (gefunden)
                gefunden->close();
            return;
        }
    });
    suche.start();
    oeffnen();
    // Passes at once if the action blocked and the window was checked meanwhile; otherwise the
    // window is found during this wait.
    QTRY_VERIFY_WITH_TIMEOUT(geprueft, 10000);
}

// Waits until the window has settled, then checks its frame against the free area and its buttons
// against the window, the screen and one another. The first failed check returns, so the picture
// and the log line come before the checks and exist for a failing window too.
void TestKleinerBildschirm::pruefe(QWidget* fenster, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(fenster));
    // The window manager's frame arrives a moment after the window shows.
    QTRY_VERIFY_WITH_TIMEOUT(fenster->frameGeometry() != fenster->geometry(), 5000);
    // A moment more for the last moves and layouts.
    QTest::qWait(200);
    const QRect schirm = fenster->screen()->availableGeometry();
    if (const QString ordner = qEnvironmentVariable("ZW_BILDER"); !ordner.isEmpty())
        fenster->screen()->grabWindow(0).save(ordner + QLatin1Char('/') + name +
                                              QStringLiteral(".png"));

    const QSize groesse = fenster->size();
    qInfo("%s: %dx%d (kleinste %dx%d), Rahmen %d,%d %dx%d", qPrintable(name), groesse.width(),
          groesse.height(), fenster->minimumSizeHint().width(), fenster->minimumSizeHint().height(),
          fenster->frameGeometry().x(), fenster->frameGeometry().y(),
          fenster->frameGeometry().width(), fenster->frameGeometry().height());
    // QRect::contains() counts the edges as inside: the free area covers x from 0 to 999, so a
    // frame at x = 10 may be 990 wide (10 to 999), but not 991.
    QVERIFY2(schirm.contains(fenster->frameGeometry()),
             qPrintable(QStringLiteral("Rahmen %1,%2 %3x%4")
                            .arg(fenster->frameGeometry().x())
                            .arg(fenster->frameGeometry().y())
                            .arg(fenster->frameGeometry().width())
                            .arg(fenster->frameGeometry().height())));

    // The buttons the window shows itself; those in a table or list scroll
    // with it.
    const QRect innen(fenster->mapToGlobal(QPoint(0, 0)), groesse);
    QList<QPair<QAbstractButton*, QRect>> knoepfe;
    // The search also goes down into child dialogs, as they are children of their parent window;
    // comparing window() leaves their buttons out. isVisibleTo() also drops a button whose
    // container is hidden.
    for (QAbstractButton* k : fenster->findChildren<QAbstractButton*>()) {
        if (!k->isVisibleTo(fenster) || k->window() != fenster)
            continue;
        // Climbs from the button to the window; a scroll area on the way means the button may
        // rightly lie outside the visible part.
        bool gerollt = false;
        for (QWidget* w = k->parentWidget(); w && w != fenster; w = w->parentWidget())
            gerollt = gerollt || qobject_cast<QAbstractScrollArea*>(w);
        if (gerollt)
            continue;
        const QRect platz(k->mapToGlobal(QPoint(0, 0)), k->size());
        const QString wer = k->objectName().isEmpty() ? k->text() : k->objectName();
        QVERIFY2(innen.contains(platz) && schirm.contains(platz),
                 qPrintable(QStringLiteral("%1 liegt nicht ganz im Fenster").arg(wer)));
        // A layout short of room can squeeze a button below the width its content needs, and it
        // would still pass the check above.
        QVERIFY2(k->width() >= k->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 ist zu schmal: %2 statt %3")
                                .arg(wer)
                                .arg(k->width())
                                .arg(k->minimumSizeHint().width())));
        // Compares with the buttons seen before, so a pair is tested once: three buttons need 0 +
        // 1 + 2 = 3 comparisons. Buttons may touch: one over x 0 to 79 and one starting at 80 do
        // not intersect.
        for (const auto& [anderer, sein_platz] : knoepfe)
            QVERIFY2(!platz.intersects(sein_platz),
                     qPrintable(QStringLiteral("%1 überdeckt %2").arg(wer, anderer->text())));
        knoepfe.append({k, platz});
    }
    // With no button found, the loop would check nothing and the window would pass, so at least
    // one is required.
    QVERIFY(!knoepfe.isEmpty());
}

ZW_TEST_MAIN(TestKleinerBildschirm)
#include "test_kleiner_bildschirm.moc"
