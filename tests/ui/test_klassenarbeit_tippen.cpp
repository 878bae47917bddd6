// Typing into the class sheet's table, offscreen: Escape restores a cell and
// never closes the sheet, a choice in a drop-down gives the keys back to the
// table, and Tab walks the input cells row by row, never into a computed
// column.

#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/datum_feld.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/uebersicht_menue.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QUndoStack>

using namespace zw;

class TestKlassenarbeitTippen : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void escape_schliesst_nie();
    void fokus_nach_auswahl();
    void datum_data();
    void datum();
    void namen_bleiben_sichtbar();
    void zeilen_loeschen_data();
    void zeilen_loeschen();
    void rueckgaengig_data();
    void rueckgaengig();
    void aufgaben_und_sortieren();
    void tab_data();
    void tab();

private:
    KlassenarbeitFenster* oeffne() {
        KlassenarbeitFenster* f = oeffne_klassenarbeit();
        if (f)
            f->activateWindow();
        return f;
    }
    static KlassenTabelle* tabelle(KlassenarbeitFenster* f) {
        return f->findChild<KlassenTabelle*>(QStringLiteral("tbl_schueler"));
    }
    static bool bearbeitet(KlassenTabelle* t) {
        return qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
               QApplication::focusWidget()->parentWidget() == t->viewport();
    }
    // The column whose header starts with `kopf`, -1 when none does.
    static int spalte(const KlassenarbeitModell* m, const QString& kopf) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().startsWith(kopf))
                return c;
        return -1;
    }
};

void TestKlassenarbeitTippen::init() {
    setze_uhr({});
    baue_auf(true);
}

void TestKlassenarbeitTippen::cleanup() {
    if (KlassenarbeitFenster* f = offene_klassenarbeit(Modus::Punkte))
        delete f;
    baue_ab();
}

// Escape in a cell restores the cell; once more, in the table or on the
// window, it leaves the sheet open (it closes with "Schließen" only).
void TestKlassenarbeitTippen::escape_schliesst_nie() {
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    m->setData(m->index(0, 0), QStringLiteral("Anna Berg"));
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    t->setCurrentIndex(m->index(0, 0));
    QTest::keyClicks(t, QStringLiteral("Xaver"));
    QTRY_VERIFY(bearbeitet(t));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!bearbeitet(t));
    QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Anna Berg"));
    QTest::keyClick(t, Qt::Key_Escape);
    QTest::keyClick(t, Qt::Key_Escape);
    QTest::keyClick(f, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(f->isVisible());
    QCOMPARE(offene_klassenarbeit(Modus::Punkte), f);
}

// A choice in the figures' drop-downs hands the keys back to the table.
void TestKlassenarbeitTippen::fokus_nach_auswahl() {
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    KlassenTabelle* t = tabelle(f);
    for (const char* name : {"cmb_grenze", "cmb_form"}) {
        auto* auswahl = f->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY2(auswahl, name);
        auswahl->setFocus();
        QTRY_VERIFY(auswahl->hasFocus());
        QTest::keyClick(auswahl, Qt::Key_Down);
        QTRY_VERIFY2(t->hasFocus(), name);
    }
}

void TestKlassenarbeitTippen::datum_data() {
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QDate>("datum"); // invalid: not readable, the sheet keeps its date
    QTest::newRow("18.12.2026") << "18.12.2026" << QDate(2026, 12, 18);
    QTest::newRow("18.12.26") << "18.12.26" << QDate(2026, 12, 18);
    QTest::newRow("18122026") << "18122026" << QDate(2026, 12, 18);
    QTest::newRow("31.02.2026") << "31.02.2026" << QDate();
    QTest::newRow("18.12.") << "18.12." << QDate();
}

// The date is typed as written, key by key, with no parts to jump between;
// what can't be read is marked and never becomes another date.
void TestKlassenarbeitTippen::datum() {
    QFETCH(QString, getippt);
    QFETCH(QDate, datum);
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    auto* feld = f->findChild<DatumFeld*>(QStringLiteral("e_datum"));
    QVERIFY(feld);
    const QDate vorher = f->blatt().datum;
    QVERIFY(vorher.isValid() && vorher != QDate(2026, 12, 18));
    feld->setFocus();
    QTRY_VERIFY(feld->hasFocus());
    feld->selectAll();
    QTest::keyClicks(feld, getippt);
    QCOMPARE(feld->text(), getippt);
    QCOMPARE(f->blatt().datum, datum.isValid() ? datum : vorher);
    QCOMPARE(feld->toolTip().isEmpty(), datum.isValid());
    if (!datum.isValid())
        QVERIFY(feld->toolTip().contains(getippt));
}

// Typed into the last of many tasks in a narrow window, the names stay in
// view beside the cell (a copy of the name column over the scrolled table);
// back at the name, the table shows its own column and the editor lies free.
void TestKlassenarbeitTippen::namen_bleiben_sichtbar() {
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    for (int i = 0; i < 12; ++i)
        f->aufgabe_hinzufuegen(10);
    f->resize(640, 500);
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    m->setData(m->index(0, 0), QStringLiteral("Anna Berg"));
    m->setData(m->index(1, 0), QStringLiteral("Cem Arslan"));
    auto* namen = t->findChild<QTableView*>(QStringLiteral("tbl_namen"));
    QVERIFY(namen);
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    t->setCurrentIndex(m->index(0, spalte(m, QStringLiteral("Aufgabe 1"))));
    QVERIFY(!namen->isVisible());
    // A point into each of the twelve tasks, Tab to the next (its editor
    // opens at once); the cell typed into is never beneath the names.
    QTest::keyClicks(t, QStringLiteral("5"));
    for (int i = 0; i < 12; ++i) {
        QTRY_VERIFY(bearbeitet(t));
        QWidget* editor = QApplication::focusWidget();
        if (i > 0)
            QTest::keyClicks(editor, QStringLiteral("5"));
        QVERIFY2(editor->geometry().left() >= t->columnWidth(0), qPrintable(QString::number(i)));
        if (i < 11)
            QTest::keyClick(editor, Qt::Key_Tab);
        else
            QTest::keyClick(editor, Qt::Key_Return);
    }
    QTRY_VERIFY(!bearbeitet(t));
    t->setCurrentIndex(m->index(0, spalte(m, QStringLiteral("Aufgabe 12"))));
    QCOMPARE(m->data(m->index(0, spalte(m, QStringLiteral("Aufgabe 12")))).toString(),
             QStringLiteral("5"));
    QVERIFY(t->horizontalScrollBar()->value() > 0);
    QVERIFY(namen->isVisible());
    QCOMPARE(namen->geometry().left(), t->verticalHeader()->width() + t->frameWidth());
    QCOMPARE(namen->columnWidth(0), t->columnWidth(0));
    QVERIFY(!namen->isColumnHidden(0));
    QVERIFY(namen->isColumnHidden(1));
    QCOMPARE(namen->visualRect(m->index(1, 0)).top(), t->visualRect(m->index(1, 0)).top());
    QVERIFY(namen->viewport()->rect().contains(namen->visualRect(m->index(1, 0))));
    QCOMPARE(namen->selectionModel(), t->selectionModel());
    // Back to the name: the table's own column, the copy away.
    t->setCurrentIndex(m->index(1, 0));
    QCOMPARE(t->horizontalScrollBar()->value(), 0);
    QVERIFY(!namen->isVisible());
}

void TestKlassenarbeitTippen::zeilen_loeschen_data() {
    QTest::addColumn<QString>("wie");
    QTest::addColumn<QList<int>>("auswahl"); // rows selected whole, or the cells' rows
    QTest::addColumn<QStringList>("bleiben");
    QTest::newRow("Entf auf zwei ganzen Zeilen")
        << "entf_zeilen" << QList<int>{1, 2} << QStringList{"Anna", "Dana"};
    QTest::newRow("Entf auf Zellen leert nur")
        << "entf_zellen" << QList<int>{1, 2} << QStringList{"Anna", "", "", "Dana"};
    QTest::newRow("Kontextbefehl, aktuelle Zeile")
        << "befehl" << QList<int>{3} << QStringList{"Anna", "Berit", "Cem"};
    QTest::newRow("Kontextbefehl, ausgewählte Zeilen")
        << "befehl_zeilen" << QList<int>{0, 3} << QStringList{"Berit", "Cem"};
}

// Rows selected whole go with Delete or "Zeilen löschen"; the rows left keep
// their ids (what was entered for them stays theirs); Delete on cells only
// empties them.
void TestKlassenarbeitTippen::zeilen_loeschen() {
    QFETCH(QString, wie);
    QFETCH(QList<int>, auswahl);
    QFETCH(QStringList, bleiben);
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    Klassenarbeit b = f->blatt();
    b.zeilen.clear();
    for (const char* name : {"Anna", "Berit", "Cem", "Dana"}) {
        Schueler s;
        s.name = QString::fromUtf8(name);
        b.zeilen.push_back(s);
    }
    QHash<QString, QString> ids;
    for (const Schueler& s : b.zeilen)
        ids.insert(s.name, s.id);
    f->zeige_blatt(b);
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    t->setCurrentIndex(m->index(auswahl.first(), 0));
    const bool ganz = wie != "entf_zellen" && wie != "befehl";
    t->clearSelection();
    for (const int r : auswahl) {
        if (ganz)
            t->selectionModel()->select(m->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        else if (wie == "entf_zellen")
            t->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select);
    }
    if (wie.startsWith("entf"))
        QTest::keyClick(t, Qt::Key_Delete);
    else
        t->findChild<QAction*>(QStringLiteral("act_zeilen_loeschen"))->trigger();
    QStringList namen;
    for (const Schueler& s : f->blatt().zeilen) {
        namen << s.name;
        if (!s.name.isEmpty())
            QCOMPARE(s.id, ids.value(s.name));
    }
    QCOMPARE(namen, bleiben);
    QCOMPARE(m->rowCount(), bleiben.size());
    QVERIFY(t->currentIndex().isValid());
}

void TestKlassenarbeitTippen::rueckgaengig_data() {
    QTest::addColumn<QString>("schritt");
    QTest::newRow("Zelle") << "zelle";
    QTest::newRow("Einfügen") << "einfuegen";
    QTest::newRow("Zeilen löschen") << "loeschen";
    QTest::newRow("Klassenliste") << "liste";
    QTest::newRow("Aufgabe") << "aufgabe";
}

// Each step of the table is one undo step: Ctrl+Z gives the table before it,
// Ctrl+Y and Ctrl+Shift+Z the table after it (rows with their ids).
void TestKlassenarbeitTippen::rueckgaengig() {
    QFETCH(QString, schritt);
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    Klassenarbeit b = f->blatt();
    b.zeilen.clear();
    for (const char* name : {"Anna", "Berit", "Cem"}) {
        Schueler s;
        s.name = QString::fromUtf8(name);
        b.zeilen.push_back(s);
    }
    f->zeige_blatt(b);
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    const auto vorher = std::make_pair(f->blatt().zeilen, f->blatt().aufgaben);
    if (schritt == "zelle") {
        t->setCurrentIndex(m->index(1, 1));
        QTest::keyClicks(t, QStringLiteral("12"));
        QTRY_VERIFY(bearbeitet(t));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!bearbeitet(t));
    } else if (schritt == "einfuegen") {
        t->setCurrentIndex(m->index(0, 0));
        QGuiApplication::clipboard()->setText(QStringLiteral("Dana\t3\r\nEmil\t4\r\n"));
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    } else if (schritt == "loeschen") {
        t->setCurrentIndex(m->index(1, 0));
        t->selectionModel()->select(m->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(t, Qt::Key_Delete);
    } else if (schritt == "liste") {
        m->uebernimm_namen({QStringLiteral("Dana"), QStringLiteral("Emil")});
    } else {
        f->aufgabe_hinzufuegen(10);
    }
    const auto nachher = std::make_pair(f->blatt().zeilen, f->blatt().aufgaben);
    QVERIFY(nachher != vorher);
    QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(std::make_pair(f->blatt().zeilen, f->blatt().aufgaben), vorher);
    QCOMPARE(m->rowCount(), int(vorher.first.size()));
    QTest::keyClick(t, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(std::make_pair(f->blatt().zeilen, f->blatt().aufgaben), nachher);
    QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(std::make_pair(f->blatt().zeilen, f->blatt().aufgaben), nachher);
    QCOMPARE(f->rueckgaengig()->count(), 1);
}

// A task typed wrong is changed or removed from the header, the rows are
// sorted by name or best first; each is one undo step. A wrong name or
// maximum changes nothing.
void TestKlassenarbeitTippen::aufgaben_und_sortieren() {
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    f->aufgabe_hinzufuegen(10);
    f->aufgabe_hinzufuegen(10);
    Klassenarbeit b = f->blatt();
    b.zeilen.clear();
    const QList<QStringList> zeilen{{"Cem", "5", "3"}, {"anna", "2", "1"}, {"Berit", "", ""}};
    for (const QStringList& z : zeilen) {
        Schueler s;
        s.name = z[0];
        s.aufgaben = {z[1], z[2]};
        b.zeilen.push_back(s);
    }
    f->zeige_blatt(b);
    KlassenarbeitModell* m = f->modell();
    const auto namen = [f] {
        QStringList n;
        for (const Schueler& s : f->blatt().zeilen)
            n << s.name;
        return n;
    };
    const Klassenarbeit vorher = f->blatt();
    for (const auto& [name, max] :
         {std::pair{"", "10"}, {"Rechnen", "0"}, {"Rechnen", "abc"}, {"Rechnen", "-2"}}) {
        QVERIFY2(!f->aendere_aufgabe(0, QString::fromUtf8(name), QString::fromUtf8(max)).isEmpty(),
                 max);
        QCOMPARE(f->blatt().aufgaben, vorher.aufgaben);
    }
    QCOMPARE(f->aendere_aufgabe(0, QStringLiteral(" Rechnen "), QStringLiteral("12,5")), QString());
    QCOMPARE(f->blatt().aufgaben[0].name, QStringLiteral("Rechnen"));
    QCOMPARE(f->blatt().aufgaben[0].max, 12.5);
    QVERIFY(m->headerData(1, Qt::Horizontal).toString().startsWith(QStringLiteral("Rechnen")));
    QTest::keyClick(tabelle(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->blatt().aufgaben, vorher.aufgaben);
    // By keyboard, the table's context menu acts on the current task column.
    auto* entfernen = tabelle(f)->findChild<QAction*>(QStringLiteral("act_aufgabe_entfernen"));
    QVERIFY(entfernen);
    tabelle(f)->setCurrentIndex(m->index(0, 0));
    QVERIFY(!entfernen->isEnabled());
    tabelle(f)->setCurrentIndex(m->index(0, spalte(m, QStringLiteral("Aufgabe 2"))));
    QVERIFY(entfernen->isEnabled());
    entfernen->trigger();
    QCOMPARE(f->blatt().aufgaben.size(), std::size_t(1));
    QCOMPARE(f->blatt().aufgaben[0].name, QStringLiteral("Aufgabe 1"));
    QTest::keyClick(tabelle(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->blatt().aufgaben, vorher.aufgaben);

    // Removed: its column and its cells go; undo brings both back.
    f->entferne_aufgabe(0);
    QCOMPARE(f->blatt().aufgaben.size(), std::size_t(1));
    QCOMPARE(f->blatt().zeilen[0].aufgaben, QStringList{QStringLiteral("3")});
    QCOMPARE(spalte(m, QStringLiteral("Aufgabe 1")), -1);
    QTest::keyClick(tabelle(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->blatt().zeilen, vorher.zeilen);
    QCOMPARE(f->blatt().aufgaben, vorher.aufgaben);

    f->sortiere_zeilen(true);
    QCOMPARE(namen(), (QStringList{"anna", "Berit", "Cem"}));
    f->sortiere_zeilen(false); // 8, 3 points, then the row without a grade
    QCOMPARE(namen(), (QStringList{"Cem", "anna", "Berit"}));
    QCOMPARE(f->blatt().zeilen[0].id, vorher.zeilen[0].id);
    QTest::keyClick(tabelle(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(namen(), (QStringList{"anna", "Berit", "Cem"}));
    QTest::keyClick(tabelle(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->blatt().zeilen, vorher.zeilen);
    // The same from the table's context menu, which the menu key opens.
    auto* nach_namen = tabelle(f)->findChild<QAction*>(QStringLiteral("act_nach_namen_sortieren"));
    auto* nach_punkten =
        tabelle(f)->findChild<QAction*>(QStringLiteral("act_nach_werten_sortieren"));
    QVERIFY(nach_namen && nach_punkten);
    QVERIFY(tabelle(f)->actions().contains(nach_namen));
    QCOMPARE(nach_punkten->text(), QStringLiteral("Nach Punkten sortieren"));
    nach_namen->trigger();
    QCOMPARE(namen(), (QStringList{"anna", "Berit", "Cem"}));
    nach_punkten->trigger();
    QCOMPARE(namen(), (QStringList{"Cem", "anna", "Berit"}));
}

void TestKlassenarbeitTippen::tab_data() {
    QTest::addColumn<int>("aufgaben");
    QTest::addColumn<int>("zeile");
    QTest::addColumn<QString>("von");
    QTest::addColumn<bool>("zurueck");
    QTest::addColumn<bool>("im_feld");
    QTest::addColumn<int>("nach_zeile");
    QTest::addColumn<QString>("nach");

    QTest::newRow("letzte Aufgabe: nächste Zeile, Name")
        << 4 << 0 << "Aufgabe 4" << false << false << 1 << "Name";
    QTest::newRow("letzte Aufgabe im Feld: nächste Zeile, Name")
        << 4 << 0 << "Aufgabe 4" << false << true << 1 << "Name";
    QTest::newRow("Name: erste Aufgabe") << 4 << 1 << "Name" << false << true << 1 << "Aufgabe 1";
    QTest::newRow("ohne Aufgaben: nach den Punkten der nächste Name")
        << 0 << 0 << "Punkte" << false << true << 1 << "Name";
    QTest::newRow("Shift+Tab am Namen: letzte Aufgabe davor")
        << 4 << 1 << "Name" << true << false << 0 << "Aufgabe 4";
    QTest::newRow("letzte Zeile: bleibt")
        << 4 << 2 << "Aufgabe 4" << false << false << 2 << "Aufgabe 4";
}

// Tab walks the input cells in reading order (in the table and while a cell
// is edited); the computed columns are never reached.
void TestKlassenarbeitTippen::tab() {
    QFETCH(int, aufgaben);
    QFETCH(int, zeile);
    QFETCH(QString, von);
    QFETCH(bool, zurueck);
    QFETCH(bool, im_feld);
    QFETCH(int, nach_zeile);
    QFETCH(QString, nach);
    KlassenarbeitFenster* f = oeffne();
    QVERIFY(f);
    for (int i = 0; i < aufgaben; ++i)
        f->aufgabe_hinzufuegen(10);
    KlassenTabelle* t = tabelle(f);
    KlassenarbeitModell* m = f->modell();
    while (m->rowCount() < 3)
        m->haenge_zeile_an();
    const int c_von = spalte(m, von);
    const int c_nach = spalte(m, nach);
    QVERIFY(c_von >= 0 && c_nach >= 0);
    t->setFocus();
    QTRY_VERIFY(t->hasFocus());
    t->setCurrentIndex(m->index(zeile, c_von));
    QWidget* ziel = t;
    if (im_feld) {
        QTest::keyClick(t, Qt::Key_F2);
        QTRY_VERIFY(bearbeitet(t));
        ziel = QApplication::focusWidget();
    }
    QTest::keyClick(ziel, zurueck ? Qt::Key_Backtab : Qt::Key_Tab,
                    zurueck ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_COMPARE(t->currentIndex(), m->index(nach_zeile, c_nach));
    QVERIFY(m->ist_eingabe_spalte(t->currentIndex().column()));
}

ZW_TEST_MAIN(TestKlassenarbeitTippen)
#include "test_klassenarbeit_tippen.moc"
