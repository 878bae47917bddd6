/*
 * Presses the window's buttons, types into its fields and reads labels, boxes, log files and
 * opened URLs back, so a grade is followed from input to result. Widgets are found by object name,
 * which ties the tests to those names. Every test begins by choosing a mode, except the one on the
 * start screen, since the mode's view has to exist before its fields can be found. Boxes collect
 * in m_meldungen over a whole test, so a later check counts the earlier boxes too. Tests that
 * touch the logs or the key use the data folder on disk, and some put a plain file in its place to
 * make saving fail.
 */
#include "ansicht_umgebung.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "grading/notenschluessel.h"
#include "grading/punkte.h"
#include "test_umgebung.h"
#include "ui/diktat_gui.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/noten_gui.h"
#include "ui/vervollstaendigung.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace zw;

// Drives the real main window and its two mode views offscreen.
class TestAnsichten : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after every test function, and again for every row
    // of a _data table. The exact counts of boxes and grades below rely on that fresh start.
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table, and
    // the test runs once per row. Renaming one of a pair means renaming both.
    void titel_und_start();
    void punkte_strasse_data();
    void punkte_strasse();
    void punkte_fehler_data();
    void punkte_fehler();
    void neuer_schluessel_gilt_ab_naechster_note();
    void notenspiegel_texte();
    void notenspiegel_leer_und_zuruecksetzen();
    void moduswechsel_ist_frisch();
    void diktat_strasse_data();
    void diktat_strasse();
    void diktat_info_und_art();
    void noten_landen_im_ergebnisprotokoll();
    void tastatur_reihenfolge();
    void protokollfehler_laesst_note_stehen();
    void notenschluessel_stimmt_mit_benotung();
    void notenschluessel_tastatur_und_vorleser();
    void notenschluessel_ungueltiges_maximum_data();
    void notenschluessel_ungueltiges_maximum();
    void notenschluessel_kopieren_und_pdf();
    void fehlergrenzen_fenster();
    void vervollstaendigung_aus_den_protokollen();
    void vervollstaendigung_ohne_lesbares_protokoll();

private:
    // Replaces the field's content instead of adding to it. With an empty text nothing is typed
    // after clear(), so the field stays empty, which the "leer" rows use.
    void tippe(const QString& feld, const QString& text) {
        auto* e = finde<QLineEdit>(feld);
        e->clear();
        // keyClicks types ASCII only; other text goes in as if pasted.
        bool ascii = true;
        // One character outside ASCII is enough to switch the whole text to insert(): "Bäume im
        // Herbst" is inserted because of the ä (0xE4), "zwei" is typed key by key.
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii && !text.isEmpty())
            QTest::keyClicks(e, text);
        else
            e->insert(text);
    }
    // The key goes straight to the named field, whichever widget has the focus, so a test can show
    // that Return does nothing in one field and grades in another.
    void return_in(const QString& feld) { QTest::keyClick(finde<QLineEdit>(feld), Qt::Key_Return); }
    QString note() { return finde<QLabel>(QStringLiteral("lbl_note"))->text(); }
    QString info() { return finde<QLabel>(QStringLiteral("lbl_info"))->text(); }
    // Looked up again at each call because a mode switch replaces the view. It is null while the
    // dictation view is shown, so call it only in points mode.
    NotenGUI* noten_gui() { return m_view->content()->findChild<NotenGUI*>(); }
    // The cells of a grading table window, row by row.
    QList<QStringList> zellen(QWidget* f) {
        // Reads the model, not the painted table, so rows scrolled out of sight count as well. The
        // window must contain tbl_schluessel; the result of the search is used unchecked.
        auto* tabelle = f->findChild<QTableView*>(QStringLiteral("tbl_schluessel"));
        QList<QStringList> z;
        for (int r = 0; r < tabelle->model()->rowCount(); ++r) {
            QStringList zeile;
            for (int s = 0; s < tabelle->model()->columnCount(); ++s)
                zeile.append(tabelle->model()->index(r, s).data().toString());
            z.append(zeile);
        }
        return z;
    }
    // The completions the field's popup offers right now.
    QStringList angeboten(const QString& feld) {
        // An empty list stands for no completer, a closed popup or no match alike. The popup opens
        // with some delay, so callers repeat this inside QTRY_COMPARE.
        QCompleter* c = Vervollstaendigung::vervollstaendiger(finde<QLineEdit>(feld));
        QStringList l;
        if (!c || !c->popup()->isVisible())
            return l;
        // completionModel() holds just the entries that match what is typed, in the order the
        // popup shows them; the completer's own model would give the whole list.
        for (int r = 0; r < c->completionModel()->rowCount(); ++r)
            l.append(c->completionModel()->index(r, 0).data().toString());
        return l;
    }
    // Waits until the view's completion lists are read.
    void warte_auf_vorschlaege(QObject* ansicht) {
        // Call it right after the mode switch, before anything else runs the event loop. The spy
        // sees only signals sent after it is set up, so a list read earlier would leave the wait
        // to run out after 5 seconds.
        auto* v = ansicht->findChild<Vervollstaendigung*>();
        QVERIFY(v);
        QSignalSpy spion(v, &Vervollstaendigung::aktualisiert);
        QVERIFY(spion.wait(5000));
    }
};

// The window, the box list and the other shared members are usable only after this.
void TestAnsichten::init() {
    baue_auf();
}

// Runs after a failed test too, so a check that stops a test early doesn't keep its window for the
// next one.
void TestAnsichten::cleanup() {
    baue_ab();
}

void TestAnsichten::titel_und_start() {
    // No mode has been chosen here, which is why the start prompt can still be found.
    QCOMPARE(m_root->windowTitle(), QStringLiteral("Zensurwerk - Kreidelicht  –  ") + VERSION);
    QVERIFY(m_root->findChild<QFrame*>(QStringLiteral("startaufforderung")));
    QVERIFY(finde<QLabel>(QStringLiteral("lbl_logo"))->pixmap().size() == QSize(100, 100));
    // Not resizable: the window's minimum and maximum size are its content's size.
    QCOMPARE(m_root->minimumSize(), m_root->maximumSize());
}

// The maximum and the points are kept as text, since reading commas and blanks is part of what the
// rows check.
void TestAnsichten::punkte_strasse_data() {
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("punkte");
    QTest::addColumn<QString>("erwartet");
    // 42 of 50 is 84 %: over the limit of 80 for a 2, below 98 for a 1, and in the lower part of
    // the 2, hence the minus.
    QTest::newRow("42 von 50") << "50"
                               << "42"
                               << "gut (2-)";
    // The comma is the decimal sign: 42.5 of 50 is 85 %, one point of percentage more than the row
    // above and already a plain 2.
    QTest::newRow("komma") << "50"
                           << "42,5"
                           << "gut (2)";
    // 110 % is no error: points over the maximum, as with bonus tasks, get the best grade.
    QTest::newRow("ueber maximum") << "50"
                                   << "55"
                                   << "sehr gut (1)";
    // Blanks around both numbers are ignored; 49.25 of 50 is 98.5 %, just over the limit of 98.
    QTest::newRow("leerraum") << " 50 "
                              << " 49,25 "
                              << "sehr gut (1)";
}

void TestAnsichten::punkte_strasse() {
    QFETCH(QString, max);
    QFETCH(QString, punkte);
    QFETCH(QString, erwartet);
    druecke(QStringLiteral("btn_punkte"));
    // A fresh view offers 50 as the maximum; other tests rely on this and fill in only the points.
    QCOMPARE(finde<QLineEdit>(QStringLiteral("e_max"))->text(), QStringLiteral("50"));
    tippe(QStringLiteral("e_max"), max);
    tippe(QStringLiteral("e_punkte"), punkte);
    return_in(QStringLiteral("e_max")); // Return only counts in the points field
    QCOMPARE(note(), QStringLiteral("–"));
    return_in(QStringLiteral("e_punkte"));
    QCOMPARE(note(), erwartet);
    QVERIFY(m_meldungen.isEmpty());
    // Kept as a reference on purpose: the check after the second grading reads it again and has to
    // see the new count, which a copy would not show.
    const auto& statistik = noten_gui()->statistik();
    QCOMPARE(std::accumulate(statistik.begin(), statistik.end(), 0), 1);
    // The digit after the bracket gives the place in the statistics: "gut (2-)" has the digit 2,
    // so index 1. The tendency plays no part.
    QCOMPARE(statistik[static_cast<std::size_t>(
                 erwartet.at(erwartet.indexOf(u'(') + 1).digitValue() - 1)],
             1);
    // Unchanged input is graded and counted again, so the sum goes from 1 to 2. The button and
    // Return lead to the same result.
    druecke(QStringLiteral("btn_berechnen"));
    QCOMPARE(std::accumulate(statistik.begin(), statistik.end(), 0), 2);
}

// Each row spoils one field and leaves the other valid, so the message can only come from the
// field it names.
void TestAnsichten::punkte_fehler_data() {
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("punkte");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("leer") << "50"
                          << ""
                          << "Erreichte Punkte: Bitte eine Zahl eingeben, das Feld ist leer.";
    QTest::newRow("zwei") << "50"
                          << "zwei"
                          << "Erreichte Punkte: „zwei“ ist keine gültige Zahl.";
    QTest::newRow("maximum text") << "viel"
                                  << "42"
                                  << "Maximalpunkte: „viel“ ist keine gültige Zahl.";
    QTest::newRow("maximum leer") << ""
                                  << "42"
                                  << "Maximalpunkte: Bitte eine Zahl eingeben, das Feld ist leer.";
    // Zero can be read as a number, so it gets past the check for valid numbers and is refused
    // with a message of its own.
    QTest::newRow("maximum null") << "0"
                                  << "42"
                                  << "Division durch null: Die Maximalpunktzahl darf nicht 0 sein.";
}

void TestAnsichten::punkte_fehler() {
    QFETCH(QString, max);
    QFETCH(QString, punkte);
    QFETCH(QString, meldung);
    druecke(QStringLiteral("btn_punkte"));
    // A valid grading comes first so that there is a grade and a count which the refused one could
    // damage. Without it, "unchanged" would only mean still empty.
    tippe(QStringLiteral("e_punkte"), QStringLiteral("42"));
    druecke(QStringLiteral("btn_berechnen"));
    QCOMPARE(note(), QStringLiteral("gut (2-)"));
    tippe(QStringLiteral("e_max"), max);
    tippe(QStringLiteral("e_punkte"), punkte);
    druecke(QStringLiteral("btn_berechnen"));
    // Comparing the whole list also shows that one mistake brings one box, not several, and that
    // the valid grading before it brought none.
    QCOMPARE(m_meldungen,
             (QList<Meldung>{{MeldungsArt::Fehler, QStringLiteral("Fehler"), meldung}}));
    QCOMPARE(note(), QStringLiteral("gut (2-)")); // unchanged
    QCOMPARE(noten_gui()->statistik()[1], 1);     // counted once, by the first grade
    QCOMPARE(finde<QLineEdit>(QStringLiteral("e_punkte"))->text(), punkte); // fields kept
}

void TestAnsichten::neuer_schluessel_gilt_ab_naechster_note() {
    druecke(QStringLiteral("btn_punkte"));
    QCOMPARE(info(), QStringLiteral("Prozentgrenzen:  1:98  2:80  3:65  4:48  5:21  6:0"));
    tippe(QStringLiteral("e_punkte"), QStringLiteral("42"));
    druecke(QStringLiteral("btn_berechnen"));
    // The two halves check the rounding in the info line: 97.5 is shown as 98 but 96.5 as 96, so a
    // half goes to the even neighbour. Only the display is rounded.
    Schluessel neu = {{1, 97.5}, {2, 96.5}, {3, 90}, {4, 85}, {5, 84}, {6, 0}};
    noten_gui()->_update_schluessel(neu);
    QCOMPARE(info(), QStringLiteral("Prozentgrenzen:  1:98  2:96  3:90  4:85  5:84  6:0"));
    QCOMPARE(note(), QStringLiteral("gut (2-)")); // not recomputed
    // The fields still hold 42 of 50. At 84 % this misses the new limit of 85 for a 4 and meets
    // the 84 for a 5 exactly, so a limit belongs to its grade.
    druecke(QStringLiteral("btn_berechnen"));
    QCOMPARE(note(), QStringLiteral("mangelhaft (5-)")); // 84 % with the new key
}

void TestAnsichten::notenspiegel_texte() {
    druecke(QStringLiteral("btn_punkte"));
    // 84 %, 88 % and 78 %. Two of them differ only in tendency, so the table must add them up
    // under the one grade 2.
    for (const char* punkte : {"42", "44", "39"}) { // 2-, 2, 3+
        tippe(QStringLiteral("e_punkte"), QString::fromLatin1(punkte));
        druecke(QStringLiteral("btn_berechnen"));
    }
    noten_gui()->_zeige_spiegel();
    // Although it is a window of its own, it is a child of the view's content, so it can be found
    // there and goes away with the view.
    auto* fenster = m_view->content()->findChild<QWidget*>(QStringLiteral("notenspiegel"));
    QVERIFY(fenster && fenster->isWindow() && fenster->isVisible());
    QCOMPARE(fenster->windowTitle(), QStringLiteral("Notenspiegel"));
    // Takes the grid row and column. Row 1 is the heading, so grade n is in row n + 1. The lambda
    // stays bound to the first window, even after a second one is opened.
    const auto zelle = [fenster](int z, int s) {
        return fenster->findChild<QLabel*>(QStringLiteral("zelle_%1_%2").arg(z).arg(s))->text();
    };
    QCOMPARE(zelle(1, 0) + zelle(1, 1) + zelle(1, 2), QStringLiteral("NoteAnzahlProzent"));
    // Two of three grades are 66.7 %, one of three is 33.3 %. Grades nobody got keep their row
    // with 0 and 0.0 %.
    const QStringList anzahl = {"0", "2", "1", "0", "0", "0"};
    const QStringList anteil = {"0.0 %", "66.7 %", "33.3 %", "0.0 %", "0.0 %", "0.0 %"};
    for (int note = 1; note <= 6; ++note) {
        QCOMPARE(zelle(note + 1, 0), QString::number(note));
        QCOMPARE(zelle(note + 1, 1), anzahl[note - 1]);
        QCOMPARE(zelle(note + 1, 2), anteil[note - 1]);
    }
    // A snapshot: later grades don't change the open window, a second call opens another.
    druecke(QStringLiteral("btn_berechnen"));
    // The press just before graded 39 points again, a second 3+. A live table would show 2 in the
    // row of grade 3; the snapshot keeps its 1.
    QCOMPARE(zelle(4, 1), QStringLiteral("1"));
    noten_gui()->_zeige_spiegel();
    QCOMPARE(m_view->content()->findChildren<QWidget*>(QStringLiteral("notenspiegel")).size(), 2);
    // A mode switch closes both.
    druecke(QStringLiteral("btn_punkte"));
    QVERIFY(m_view->content()->findChildren<QWidget*>(QStringLiteral("notenspiegel")).isEmpty());
}

void TestAnsichten::notenspiegel_leer_und_zuruecksetzen() {
    druecke(QStringLiteral("btn_punkte"));
    QMenu* menue = finde<QToolButton>(QStringLiteral("btn_uebersicht"))->menu();
    QList<QAction*> eintraege;
    // The texts are the outer loop, so the list follows their order and not the menu's: index 0
    // shows the table, index 1 resets it.
    for (const char* text : {"📊  Notenspiegel anzeigen", "🔁  Notenspiegel zurücksetzen"}) {
        for (QAction* aktion : menue->actions())
            if (aktion->text() == QString::fromUtf8(text))
                eintraege.append(aktion);
    }
    // Stops the test before the indexing below if an entry is missing, renamed or there twice.
    QCOMPARE(eintraege.size(), 2);

    // Without a grade the entry answers with a box and opens no window, instead of showing a table
    // of zeros.
    eintraege[0]->trigger();
    QCOMPARE(m_meldungen, (QList<Meldung>{{MeldungsArt::Info, QStringLiteral("Leer"),
                                           QStringLiteral("Noch keine Noten berechnet.")}}));
    QVERIFY(!m_view->content()->findChild<QWidget*>(QStringLiteral("notenspiegel")));

    tippe(QStringLiteral("e_punkte"), QStringLiteral("42"));
    druecke(QStringLiteral("btn_berechnen"));
    eintraege[1]->trigger();
    QCOMPARE(m_meldungen.size(), 2);
    QCOMPARE(m_meldungen[1].titel, QStringLiteral("Zurückgesetzt"));
    QCOMPARE(m_meldungen[1].text, QStringLiteral("Der Notenspiegel wurde auf 0 gesetzt."));
    // Asking for the table again shows that the counts are really gone: with the one grade still
    // counted a window would open and no box "Leer" would come.
    eintraege[0]->trigger();
    QCOMPARE(m_meldungen.last().titel, QStringLiteral("Leer"));
}

void TestAnsichten::moduswechsel_ist_frisch() {
    druecke(QStringLiteral("btn_punkte"));
    tippe(QStringLiteral("e_name"), QStringLiteral("Lena"));
    tippe(QStringLiteral("e_max"), QStringLiteral("40"));
    tippe(QStringLiteral("e_punkte"), QStringLiteral("30"));
    druecke(QStringLiteral("btn_berechnen"));
    QVERIFY(note() != QStringLiteral("–"));
    // Differs from the default only in the limit for a 1, 97 instead of 98. It is saved to disk
    // and handed to no view, so the check at the end shows that a new view reads the saved key.
    Schluessel gespeichert = DEFAULT_SCHLUESSEL;
    gespeichert[1] = 97.0;
    speichere_schluessel(gespeichert);

    // The first press chooses the mode that is already open: that too has to bring a new view. The
    // other two go to the dictation and back.
    for (const char* knopf : {"btn_punkte", "btn_diktat", "btn_punkte"}) {
        druecke(QString::fromLatin1(knopf));
        // The two counts are added because either view may be the current one. A sum of 2 would
        // mean that the old view outlived the switch.
        QCOMPARE(m_view->content()->findChildren<NotenGUI*>().size() +
                     m_view->content()->findChildren<DiktatGUI*>().size(),
                 1);
        QCOMPARE(m_view->content()->findChildren<QFrame*>(QStringLiteral("ansicht")).size(), 1);
    }
    QCOMPARE(finde<QLineEdit>(QStringLiteral("e_name"))->text(), QString());
    QCOMPARE(finde<QLineEdit>(QStringLiteral("e_max"))->text(), QStringLiteral("50"));
    QCOMPARE(finde<QLineEdit>(QStringLiteral("e_punkte"))->text(), QString());
    QCOMPARE(note(), QStringLiteral("–"));
    // The statistics belong to the view, so the grade counted before the switch is gone with it.
    QCOMPARE(std::accumulate(noten_gui()->statistik().begin(), noten_gui()->statistik().end(), 0),
             0);
    QCOMPARE(noten_gui()->schluessel().at(1), 97.0);
}

void TestAnsichten::diktat_strasse_data() {
    QTest::addColumn<QString>("fehler");
    QTest::addColumn<QString>("erwartet"); // empty: refused
    QTest::addColumn<QString>("meldung");
    // 2.5 errors meet the limit of the 2- exactly, and a limit still belongs to its grade. The
    // result is written with a point although a comma was typed.
    QTest::newRow("2,5") << "2,5"
                         << "gut (2-)  –  2.5 Fehler"
                         << "";
    QTest::newRow("vorgabe 0") << "0"
                               << "sehr gut (1)  –  0.0 Fehler"
                               << "";
    // More errors than the last limit of 16 still give a 6; there is no upper end.
    QTest::newRow("17") << "17" << QStringLiteral("ungenügend (6)  –  17.0 Fehler") << "";
    // Exponents are read as well: 1e1 is 10 errors, over the 9.5 of the plain 4 and within the
    // 10.5 of the 4-.
    QTest::newRow("1e1") << "1e1"
                         << "ausreichend (4-)  –  10.0 Fehler"
                         << "";
    // Minus zero is not less than zero, so it passes the check for negative numbers and gets a 1.
    // Its sign stays visible in the result.
    QTest::newRow("-0") << "-0"
                        << "sehr gut (1)  –  -0.0 Fehler"
                        << "";
    QTest::newRow("-1") << "-1"
                        << ""
                        << "Fehlerzahl darf nicht negativ sein.";
    QTest::newRow("leer") << ""
                          << ""
                          << "Fehlerzahl: Bitte eine Zahl eingeben, das Feld ist leer.";
    QTest::newRow("zwei") << "zwei"
                          << ""
                          << "Fehlerzahl: „zwei“ ist keine gültige Zahl.";
}

void TestAnsichten::diktat_strasse() {
    QFETCH(QString, fehler);
    QFETCH(QString, erwartet);
    QFETCH(QString, meldung);
    druecke(QStringLiteral("btn_diktat"));
    // The error field starts at 0, not empty as the points field does.
    QCOMPARE(finde<QLineEdit>(QStringLiteral("e_fehler"))->text(), QStringLiteral("0"));
    tippe(QStringLiteral("e_fehler"), fehler);
    return_in(QStringLiteral("e_name")); // Return only counts in the error field
    QCOMPARE(note(), QStringLiteral("–"));
    return_in(QStringLiteral("e_fehler"));
    // An empty expected grade marks a refused row: the label keeps its dash and there is exactly
    // one box.
    if (erwartet.isEmpty()) {
        QCOMPARE(note(), QStringLiteral("–"));
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].titel, QStringLiteral("Fehler"));
        // A message with its full stop must match the box word for word; a fragment without one
        // only has to occur in it.
        if (meldung.endsWith(u'.'))
            QCOMPARE(m_meldungen[0].text, meldung);
        else
            QVERIFY2(m_meldungen[0].text.contains(meldung), qPrintable(m_meldungen[0].text));
    } else {
        QVERIFY(m_meldungen.isEmpty());
        QCOMPARE(note(), erwartet);
    }
}

void TestAnsichten::diktat_info_und_art() {
    druecke(QStringLiteral("btn_diktat"));
    QCOMPARE(info(),
             QStringLiteral("Fehlergrenzen:  1≤0.0   1-≤0.5   2+≤1.0   2≤2.0   2-≤2.5   "
                            "3+≤3.0   3≤5.5   3-≤6.5   4+≤7.0   4≤9.5   4-≤10.5   5+≤11.5   "
                            "5≤14.5   5-≤15.5   6≤16.0"));
    auto* gui = m_view->content()->findChild<DiktatGUI*>();
    // Empty limits are allowed: the line keeps its heading and lists nothing.
    gui->_update_grenzen(DiktatGrenzen());
    QCOMPARE(info(), QStringLiteral("Fehlergrenzen:  "));
    auto* art = finde<QComboBox>(QStringLiteral("cmb_art"));
    QVERIFY(!art->isEditable());
    QCOMPARE(art->count(), 5);
    QCOMPARE(gui->art_var(), QStringLiteral("klassisches Diktat"));
    // The box is not editable, so the choice is by position; the fourth entry is the one the next
    // line names.
    art->setCurrentIndex(3);
    QCOMPARE(gui->art_var(), QStringLiteral("Hördiktat"));
    // Labels are the buddies of their fields, so screen readers announce them.
    QCOMPARE(finde<QLabel>(QStringLiteral("lbl_zeile_3"))->buddy(),
             finde<QLineEdit>(QStringLiteral("e_fehler")));
}

// Both views append their grade; failed gradings append nothing.
void TestAnsichten::noten_landen_im_ergebnisprotokoll() {
    // The log stamps each row with this clock. Only with a fixed time can the files be compared as
    // a whole.
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
    druecke(QStringLiteral("btn_punkte"));
    // Blanks around the name are cut off before logging, so the row has "Lena". A name of blanks
    // only and an empty subject both become "-" further down.
    tippe(QStringLiteral("e_name"), QStringLiteral("  Lena "));
    tippe(QStringLiteral("e_fach"), QStringLiteral("Mathematik"));
    tippe(QStringLiteral("e_punkte"), QStringLiteral("42"));
    return_in(QStringLiteral("e_punkte"));
    tippe(QStringLiteral("e_name"), QStringLiteral("   "));
    tippe(QStringLiteral("e_fach"), QString());
    tippe(QStringLiteral("e_punkte"), QStringLiteral("zwei"));
    return_in(QStringLiteral("e_punkte")); // refused: no row
    tippe(QStringLiteral("e_punkte"), QStringLiteral("50"));
    return_in(QStringLiteral("e_punkte"));
    // The whole file is compared: the heading stands there once, lines end in CR LF, 42 is written
    // as 42.0, and the refused "zwei" has left no row between the two grades.
    QCOMPARE(test::lies_datendatei(EXPORT_FILE),
             QByteArray("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                        "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                        "07.03.2025 14:05;-;-;50.0;1;sehr gut (1)\r\n"));

    druecke(QStringLiteral("btn_diktat"));
    tippe(QStringLiteral("e_name"), QStringLiteral("Jonas"));
    tippe(QStringLiteral("e_thema"), QStringLiteral("Bäume im Herbst"));
    // A box that is not editable takes only a text from its list; any other text would leave the
    // choice as it was.
    finde<QComboBox>(QStringLiteral("cmb_art"))->setCurrentText(QStringLiteral("Schleichdiktat"));
    tippe(QStringLiteral("e_fehler"), QStringLiteral("-1"));
    return_in(QStringLiteral("e_fehler")); // refused: no row
    // 3 errors lie over the 2.5 of the 2- and meet the 3.0 of the 3+, the grade in the row below.
    tippe(QStringLiteral("e_fehler"), QStringLiteral("3"));
    return_in(QStringLiteral("e_fehler"));
    // Compared as UTF-8 bytes because of the ä in the topic.
    QCOMPARE(
        test::lies_datendatei(DIKTAT_EXPORT_FILE),
        QStringLiteral(
            "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
            "07.03.2025 14:05;Jonas;Bäume im Herbst;Schleichdiktat;3.0;3+;befriedigend (3+)\r\n")
            .toUtf8());
    setze_uhr({});
}

void TestAnsichten::protokollfehler_laesst_note_stehen() {
    druecke(QStringLiteral("btn_punkte"));
    // With a file of that name in the way the folder can't be made, so the log can't be written,
    // while the grading itself has all it needs.
    QFile sperre(config_dir()); // a plain file where the data directory belongs
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    tippe(QStringLiteral("e_punkte"), QStringLiteral("42"));
    return_in(QStringLiteral("e_punkte"));
    // Grade and count are there although the row could not be saved; the one box reports the log,
    // not the grading.
    QCOMPARE(note(), QStringLiteral("gut (2-)"));
    QCOMPARE(noten_gui()->statistik()[1], 1);
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Fehler"));
    QVERIFY2(m_meldungen[0].text.contains(QStringLiteral(".zensurwerk_demo")),
             qPrintable(m_meldungen[0].text));

    druecke(QStringLiteral("btn_diktat"));
    tippe(QStringLiteral("e_fehler"), QStringLiteral("2,5"));
    return_in(QStringLiteral("e_fehler"));
    QCOMPARE(note(), QStringLiteral("gut (2-)  –  2.5 Fehler"));
    // The list goes on over the mode switch: the second box comes from the dictation log.
    QCOMPARE(m_meldungen.size(), 2);
    // Clears the way for the data folder in later tests. That remove() succeeds also shows that
    // the file was still there and had not been replaced.
    QVERIFY(QFile::remove(config_dir()));
}

// Tab walks the fields top to bottom, then the buttons; the first field starts with the focus.
void TestAnsichten::tastatur_reihenfolge() {
    // Only an active window hands out the keyboard focus; without this focusWidget() would give
    // nothing to check.
    QApplication::setActiveWindow(m_root.get());
    for (const auto& [knopf, reihe] :
         {std::pair{"btn_punkte",
                    QStringList{"e_name", "e_fach", "e_max", "e_punkte", "btn_prozente",
                                "btn_berechnen", "btn_uebersicht", "lbl_info"}},
          std::pair{"btn_diktat",
                    QStringList{"e_name", "e_thema", "cmb_art", "e_fehler", "btn_grenzen",
                                "btn_berechnen", "btn_uebersicht", "lbl_info"}}}) {
        druecke(QString::fromLatin1(knopf));
        // The focus arrives through the event loop, so the check is repeated until it is there.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), reihe.first());
        QTRY_VERIFY(
            finde<QWidget>(reihe.last())->isVisible()); // new widgets show from the event loop
        // Starts at 1 because the first field already has the focus.
        for (qsizetype i = 1; i < reihe.size(); ++i) {
            if (!finde<QWidget>(reihe[i])->isEnabled())
                continue; // a disabled button is skipped by Tab
            // Tab goes to the widget that really has the focus, not to the one expected, so every
            // step tests the chain as a user would walk it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), reihe[i]);
        }
    }
}

// The key for 50 points from a click on the info line: every half point from
// 0 to 50, graded by the view, lies in the row of the grade it got, and in
// no other row.
void TestAnsichten::notenschluessel_stimmt_mit_benotung() {
    // The limits in the window and the grading are two ways to the same answer; this test keeps
    // them from drifting apart.
    druecke(QStringLiteral("btn_punkte"));
    auto* info = finde<QLabel>(QStringLiteral("lbl_info"));
    const QString text = info->text();
    QTest::mouseClick(info, Qt::LeftButton);
    QCOMPARE(info->text(), text); // the line itself stays as it is
    QCOMPARE(fenster(QStringLiteral("notenschluessel")).size(), 1);
    QWidget* f = fenster(QStringLiteral("notenschluessel")).first();
    QVERIFY(f->isWindow() && f->isVisible() && !f->isModal());
    QCOMPARE(f->windowTitle(), QStringLiteral("Notenschlüssel"));
    QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lbl_titel"))->text(),
             QStringLiteral("Notenschlüssel – 50 Punkte"));
    const QList<QStringList> tabelle = zellen(f);
    QCOMPARE(tabelle.size(), 15);
    const auto zahl = [](QString t) { return t.replace(u',', u'.').toDouble(); };

    // Counts in half points to stay in whole numbers: 85 gives 42 by integer division and a
    // remainder, so "42,5" is typed and 42.5 compared.
    for (int halbe = 0; halbe <= 100; ++halbe) {
        const QString punkte =
            QString::number(halbe / 2) + (halbe % 2 ? QStringLiteral(",5") : QString());
        tippe(QStringLiteral("e_punkte"), punkte);
        return_in(QStringLiteral("e_punkte"));
        int treffer = 0;
        for (const QStringList& zeile : tabelle) {
            // A dash instead of a lower limit means that the row has no points to compare.
            if (zeile[1] == QStringLiteral("–"))
                continue;
            // Both ends belong to the row, so two neighbours sharing an end would both match.
            if (zahl(zeile[1]) <= halbe / 2.0 && halbe / 2.0 <= zahl(zeile[2])) {
                ++treffer;
                QVERIFY2(zeile[0] == note(), qPrintable(punkte + QStringLiteral(": ") + note()));
            }
        }
        // No match means a gap between two rows, two matches an overlap.
        QVERIFY2(treffer == 1, qPrintable(punkte));
    }
    QVERIFY(m_meldungen.isEmpty());

    // A changed maximum and key show at the next click, in the one window
    // of the view.
    tippe(QStringLiteral("e_max"), QStringLiteral("42,5"));
    // Between them the two changes touch the title and the note below the table, which are checked
    // separately.
    noten_gui()->_update_schluessel({{1, 95}, {2, 80}, {3, 65}, {4, 48}, {5, 21}, {6, 0}});
    QTest::mouseClick(info, Qt::LeftButton);
    QCOMPARE(fenster(QStringLiteral("notenschluessel")).size(), 1);
    // Fetched again instead of using f: the count of one doesn't tell whether the click refilled
    // the old window or replaced it.
    QWidget* neu = fenster(QStringLiteral("notenschluessel")).last();
    QCOMPARE(neu->findChild<QLabel*>(QStringLiteral("lbl_titel"))->text(),
             QStringLiteral("Notenschlüssel – 42,5 Punkte"));
    QVERIFY(neu->findChild<QLabel*>(QStringLiteral("lbl_hinweis_0"))
                ->text()
                .contains(QStringLiteral("1 ab 95 %")));

    // The windows close with the view.
    druecke(QStringLiteral("btn_diktat"));
    QVERIFY(fenster(QStringLiteral("notenschluessel")).isEmpty());
}

// Reachable without a mouse and named for screen readers.
void TestAnsichten::notenschluessel_tastatur_und_vorleser() {
    druecke(QStringLiteral("btn_punkte"));
    auto* info = finde<QLabel>(QStringLiteral("lbl_info"));
    QCOMPARE(info->toolTip(),
             QStringLiteral("Klicken: Notenschlüssel für die eingetragene Maximalpunktzahl"));
    QCOMPARE(info->cursor().shape(), Qt::PointingHandCursor);
    // The line can be reached with Tab but takes no focus from a mouse click, so clicking it
    // leaves the focus where the user was typing.
    QCOMPARE(info->focusPolicy(), Qt::TabFocus);
    // Space and Return both open the key, as on a button, and still there is just one window,
    // since the view keeps no second one.
    QTest::keyClick(info, Qt::Key_Space);
    QTest::keyClick(info, Qt::Key_Return);
    QTest::keyClick(info, Qt::Key_A); // other keys do nothing
    QCOMPARE(fenster(QStringLiteral("notenschluessel")).size(), 1);
    // Released outside the line: no click.
    QTest::mousePress(info, Qt::LeftButton);
    QTest::mouseRelease(info, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(fenster(QStringLiteral("notenschluessel")).size(), 1);

    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(info);
    QVERIFY(zugang);
    // A plain label would be announced as static text; the button role tells a screen reader's
    // user that it can be pressed.
    QCOMPARE(zugang->role(), QAccessible::Button);
    QCOMPARE(zugang->text(QAccessible::Name), QStringLiteral("Notenschlüssel anzeigen"));
    // The name says what pressing does, so the limits themselves have to be in the description to
    // be heard.
    QCOMPARE(zugang->text(QAccessible::Description), info->text());
    QVERIFY(zugang->actionInterface());
    zugang->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fenster(QStringLiteral("notenschluessel")).size(), 1);

    druecke(QStringLiteral("btn_diktat"));
    // The mode switch made a new line with the same object name, so the old pointer must not be
    // used any more.
    auto* diktat_info = finde<QLabel>(QStringLiteral("lbl_info"));
    QCOMPARE(diktat_info->toolTip(), QStringLiteral("Klicken: Fehlergrenzen als Tabelle"));
    QCOMPARE(QAccessible::queryAccessibleInterface(diktat_info)->text(QAccessible::Name),
             QStringLiteral("Fehlergrenzen als Tabelle anzeigen"));
}

void TestAnsichten::notenschluessel_ungueltiges_maximum_data() {
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("text") << "viel"
                          << QStringLiteral("Maximalpunkte: „viel“ ist keine gültige Zahl.");
    QTest::newRow("leer") << ""
                          << "Maximalpunkte: Bitte eine Zahl eingeben, das Feld ist leer.";
    QTest::newRow("null") << "0"
                          << "Division durch null: Die Maximalpunktzahl darf nicht 0 sein.";
    // This wording belongs to the key's own range, over 0 and up to a thousand million, so the
    // comparison with grading leaves the row out.
    QTest::newRow("negativ") << "-10"
                             << QStringLiteral("Maximalpunkte: Für den Notenschlüssel muss die "
                                               "Maximalpunktzahl größer als 0 und höchstens "
                                               "1.000.000.000 sein.");
}

// The same box as grading with that maximum, and no window.
void TestAnsichten::notenschluessel_ungueltiges_maximum() {
    QFETCH(QString, max);
    QFETCH(QString, meldung);
    druecke(QStringLiteral("btn_punkte"));
    tippe(QStringLiteral("e_max"), max);
    QTest::mouseClick(finde<QLabel>(QStringLiteral("lbl_info")), Qt::LeftButton);
    QVERIFY(fenster(QStringLiteral("notenschluessel")).isEmpty());
    QCOMPARE(m_meldungen,
             (QList<Meldung>{{MeldungsArt::Fehler, QStringLiteral("Fehler"), meldung}}));
    if (max != QStringLiteral("-10")) { // grading refuses the same maximum with the same words
        // The points need a valid number here, so that the maximum is the only thing grading can
        // refuse.
        tippe(QStringLiteral("e_punkte"), QStringLiteral("1"));
        druecke(QStringLiteral("btn_berechnen"));
        QCOMPARE(m_meldungen.size(), 2);
        QCOMPARE(m_meldungen[1].text, meldung);
    }
}

// "Kopieren" puts the table on the clipboard as HTML and as tab-separated
// text; "Als PDF öffnen" saves the document and hands it to the desktop.
void TestAnsichten::notenschluessel_kopieren_und_pdf() {
    druecke(QStringLiteral("btn_punkte"));
    noten_gui()->_zeige_notenschluessel();
    QWidget* f = fenster(QStringLiteral("notenschluessel")).first();
    // A fresh view has 50 points and the default key, so this is the table it must show. Whether
    // the table agrees with the grading is checked in notenschluessel_stimmt_mit_benotung().
    const SchluesselTabelle t = notenschluessel_tabelle(50, DEFAULT_SCHLUESSEL);
    QCOMPARE(zellen(f), t.zeilen);

    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_kopieren")), Qt::LeftButton);
    // The clipboard owns this object, and it is good only until the content changes, so both
    // formats are read at once.
    const QMimeData* daten = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(daten->html(), tabelle_html(t));
    QCOMPARE(daten->text(), tabelle_tsv(t));

    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_pdf")), Qt::LeftButton);
    // The full path is compared, so the document must be in the data folder under its own name,
    // and be opened once.
    QCOMPARE(m_urls, QList<QUrl>{QUrl::fromLocalFile(datenpfad(NOTENSCHLUESSEL_PDF_FILE))});
    // Every PDF begins with these characters; the rest of the document is not compared.
    QVERIFY(test::lies_datendatei(NOTENSCHLUESSEL_PDF_FILE).startsWith("%PDF-"));
    QVERIFY(m_meldungen.isEmpty());

    // The data directory can't be made: the box names it, nothing is opened.
    test::leere_datenverzeichnis();
    // The PDF saved above had made the folder, so it has to be gone before a file can take its
    // name.
    QFile sperre(config_dir());
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_pdf")), Qt::LeftButton);
    // Still the one URL of the first PDF: a failed save must not open anything, not even the
    // earlier document.
    QCOMPARE(m_urls.size(), 1);
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Fehler"));
    QVERIFY2(m_meldungen[0].text.contains(QStringLiteral(".zensurwerk_demo")),
             qPrintable(m_meldungen[0].text));
    QVERIFY(QFile::remove(config_dir()));

    // The window goes away in the event loop, so the check after the click is repeated until it is
    // gone.
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_schliessen")), Qt::LeftButton);
    QTRY_VERIFY(fenster(QStringLiteral("notenschluessel")).isEmpty());
}

// The dictation view's line opens the limits in table order; its PDF has a
// name of its own.
void TestAnsichten::fehlergrenzen_fenster() {
    druecke(QStringLiteral("btn_diktat"));
    auto* gui = m_view->content()->findChild<DiktatGUI*>();
    // The 2 is given before the 1 on purpose: the table must keep this order, where sorting by
    // grade would turn it round.
    gui->_update_grenzen(DiktatGrenzen{{"2", 4.0}, {"1", 1.5}});
    QTest::mouseClick(finde<QLabel>(QStringLiteral("lbl_info")), Qt::LeftButton);
    QWidget* f = fenster(QStringLiteral("fehlergrenzen")).first();
    QCOMPARE(f->windowTitle(), QStringLiteral("Fehlergrenzen"));
    // The limit stands first, then the grade, the other way round than in the points table. Whole
    // numbers lose their decimals: 4.0 is "4", 1.5 is "1,5".
    QCOMPARE(zellen(f), (QList<QStringList>{{"4", "gut (2)"}, {"1,5", "sehr gut (1)"}}));
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_pdf")), Qt::LeftButton);
    QCOMPARE(m_urls, QList<QUrl>{QUrl::fromLocalFile(datenpfad(DIKTATGRENZEN_PDF_FILE))});
    // Pressing the button of the current mode also replaces the view and takes its window along.
    druecke(QStringLiteral("btn_diktat"));
    QVERIFY(fenster(QStringLiteral("fehlergrenzen")).isEmpty());
}

// Names from an earlier session's logs complete: case-insensitive, anywhere
// in the name, those that begin with the text first, each group the most
// recent first; the choice is the name as logged. A new result is offered
// after it is logged.
void TestAnsichten::vervollstaendigung_aus_den_protokollen() {
    // Both logs must be there before the mode is chosen, since the view starts reading them when
    // it opens.
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "01.03.2025 08:00;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                                          "02.03.2025 08:00;Jonas;Deutsch;42.0;2-;gut (2-)\r\n");
    test::lege_datendatei_an(
        DIKTAT_EXPORT_FILE,
        QStringLiteral("Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
                       "03.03.2025 08:00;Helene;Der Igel;anderes;1.0;2+;gut (2+)\r\n")
            .toUtf8());
    // Later than every logged row, so the result added further down is the most recent one.
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
    druecke(QStringLiteral("btn_punkte"));
    warte_auf_vorschlaege(noten_gui());
    QApplication::setActiveWindow(m_root.get());
    auto* name = finde<QLineEdit>(QStringLiteral("e_name"));
    name->setFocus();
    // "le" begins Lena and is inside Helene. Helene's row is two days newer, yet Lena comes first,
    // because a match at the beginning counts for more than the date. Helene is known only from
    // the dictation log, so names come from both logs.
    QTest::keyClicks(name, QStringLiteral("le"));
    QTRY_COMPARE(angeboten(QStringLiteral("e_name")), (QStringList{"Lena", "Helene"}));
    QAbstractItemView* popup = Vervollstaendigung::vervollstaendiger(name)->popup();
    // An open popup takes the keyboard, so the keys go to it. The first Down marks Lena, the
    // second Helene, and Return replaces the typed "le" by the whole name.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(name->text(), QStringLiteral("Helene"));
    // Subjects come from the points log, MatchContains ignoring case.
    auto* fach = finde<QLineEdit>(QStringLiteral("e_fach"));
    fach->setFocus();
    // "THE" is in the middle of Mathematik and not in Deutsch, so exactly one subject is left.
    QTest::keyClicks(fach, QStringLiteral("THE"));
    QTRY_COMPARE(angeboten(QStringLiteral("e_fach")), QStringList{"Mathematik"});
    // Closes the popup so that it is out of the way of the input that follows.
    QTest::keyClick(Vervollstaendigung::vervollstaendiger(fach)->popup(), Qt::Key_Escape);

    // A new name is offered once its result is logged.
    tippe(QStringLiteral("e_name"), QStringLiteral("Olek"));
    tippe(QStringLiteral("e_punkte"), QStringLiteral("40"));
    // Set up before Return is pressed, or the signal for the new row could come before anyone
    // listens.
    QSignalSpy spion(noten_gui()->findChild<Vervollstaendigung*>(),
                     &Vervollstaendigung::aktualisiert);
    return_in(QStringLiteral("e_punkte"));
    QVERIFY(spion.wait(5000));
    // The whole list, not only the matches: Olek from 7 March, then Helene, Jonas and Lena from
    // the 3rd, 2nd and 1st.
    QCOMPARE(noten_gui()->findChild<Vervollstaendigung*>()->werte(Vervollstaendigung::Art::Namen),
             (QStringList{"Olek", "Helene", "Jonas", "Lena"}));

    // The dictation view completes topics from the dictation log.
    druecke(QStringLiteral("btn_diktat"));
    // The new view has a completion object of its own that reads the logs again, so the wait is
    // needed once more.
    warte_auf_vorschlaege(m_view->content()->findChild<DiktatGUI*>());
    auto* thema = finde<QLineEdit>(QStringLiteral("e_thema"));
    thema->setFocus();
    QTest::keyClicks(thema, QStringLiteral("igel"));
    QTRY_COMPARE(angeboten(QStringLiteral("e_thema")), QStringList{"Der Igel"});
    setze_uhr({});
    QVERIFY(m_meldungen.isEmpty());
}

// A log that is not UTF-8 (saved again by a spreadsheet) offers nothing from
// it, shows no box, and stays untouched.
void TestAnsichten::vervollstaendigung_ohne_lesbares_protokoll() {
    // The byte F6 is an ö in Latin-1 and can't occur in UTF-8. The escape ends before the r
    // because that is no hex digit.
    const QByteArray kaputt = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                              "01.03.2025 08:00;J\xF6rg;Mathematik;42.0;2-;gut (2-)\r\n";
    test::lege_datendatei_an(EXPORT_FILE, kaputt);
    druecke(QStringLiteral("btn_punkte"));
    // The signal comes although nothing could be read, so waiting for it also works with a broken
    // log.
    warte_auf_vorschlaege(noten_gui());
    auto* name = finde<QLineEdit>(QStringLiteral("e_name"));
    QVERIFY(noten_gui()
                ->findChild<Vervollstaendigung*>()
                ->werte(Vervollstaendigung::Art::Namen)
                .isEmpty());
    // The row's name begins with J, so a popup here would mean that the log had been read in spite
    // of the bad byte.
    QTest::keyClicks(name, QStringLiteral("j"));
    QVERIFY(!Vervollstaendigung::vervollstaendiger(name)->popup()->isVisible());
    QVERIFY(m_meldungen.isEmpty());
    // Compared byte by byte: reading must not repair, convert or rewrite the user's file.
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), kaputt);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end, after the class is complete.
ZW_TEST_MAIN(TestAnsichten)
#include "test_ansichten.moc"
