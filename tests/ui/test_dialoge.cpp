/*
 * Drives the two dialogs that edit the percentage limits and the dictation limits, from typed text
 * to the saved JSON file. Each dialog gets a starting table and a callback; a successful save
 * writes the file, hands the new table to the callback and closes the dialog, while a rejected one
 * shows a message and leaves the dialog open. The tests therefore watch the file, the table
 * received by the callback, the captured messages and the life of the dialog together. init() and
 * cleanup() reset this shared state around each row. The last test runs the same path through
 * MainView.
 */
#include "ansicht_umgebung.h"
#include "common/pfade.h"
#include "grading/diktat.h"
#include "grading/punkte.h"
#include "test_umgebung.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/tabellen_dialoge.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

using namespace zw;

namespace {

// Types the values key by key as a user would, so anything that filters input in the field takes
// part, which setText() would bypass. An empty value leaves the field empty. `werte` needs at
// least as many entries as `felder`, in the same order.
void fuelle(const std::vector<QLineEdit*>& felder, const QStringList& werte) {
    for (std::size_t i = 0; i < felder.size(); ++i) {
        felder[i]->clear();
        QTest::keyClicks(felder[i], werte[static_cast<qsizetype>(i)]);
    }
}

// Grid row of a widget inside its dialog.
int zeile_von(QWidget* w) {
    auto* raster = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
    int zeile = -1, spalte = -1, zs = 0, ss = 0;
    raster->getItemPosition(raster->indexOf(w), &zeile, &spalte, &zs, &ss);
    return zeile;
}
} // namespace

class TestDialoge : public QObject, public test::MeldungsFang {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void prozent_speichern_data();
    void prozent_speichern();
    void grenzen_speichern_data();
    void grenzen_speichern();
    void abbrechen_und_schliessen_aendern_nichts();
    void unbeschreibbarer_datenordner();
    void anzeige_und_aufbau();
    void leere_grenzentabelle();
    void ansicht_uebernimmt_neue_tabelle();

private:
    // Parent of the dialogs. It is created anew for each test function and row.
    std::unique_ptr<QWidget> m_master;
    // Filled by the dialog's callback, so an empty optional means that nothing was handed over.
    std::optional<Schluessel> m_schluessel;
    std::optional<DiktatGrenzen> m_grenzen;
};

void TestDialoge::init() {
    test::leere_datenverzeichnis();
    m_schluessel.reset();
    m_grenzen.reset();
    fange();
    m_master = std::make_unique<QWidget>();
}

void TestDialoge::cleanup() {
    // The parent goes first and takes dialogs that are still open with it, so that none reaches
    // into the next test.
    m_master.reset();
    lass_los();
    // Removes the plain file that unbeschreibbarer_datenordner() puts in place of the data
    // directory. If a real directory is there, QFile::remove() fails and changes nothing.
    QFile::remove(config_dir());
}

void TestDialoge::prozent_speichern_data() {
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<QString>("meldung"); // empty: saved
    QTest::addColumn<QByteArray>("datei");
    const QString fallend = QStringLiteral("Grenzen müssen fallend sein (1 > 2 > 3 ...).");
    const QString zahlen = QStringLiteral("Bitte gültige Zahlen eingeben.");
    // A decimal comma and surrounding spaces are accepted; the file has a point and at least one
    // decimal place.
    QTest::newRow("komma und leerraum")
        << QStringList{"98,5", " 80 ", "65", "48", "21", "0"} << ""
        << QByteArray("{\n  \"1\": 98.5,\n  \"2\": 80.0,\n  \"3\": 65.0,\n  \"4\": 48.0,\n  \"5\": "
                      "21.0,\n  \"6\": 0.0\n}");
    // The values are checked for their order but not for a range from 0 to 100.
    QTest::newRow("ueber 100 und negativ")
        << QStringList{"120", "80", "65", "48", "21", "-5"} << ""
        << QByteArray("{\n  \"1\": 120.0,\n  \"2\": 80.0,\n  \"3\": 65.0,\n  \"4\": 48.0,\n  "
                      "\"5\": 21.0,\n  \"6\": -5.0\n}");
    // Equal neighbours are refused here, because the percentages must fall strictly. The dictation
    // limits below allow them.
    QTest::newRow("gleiche nachbarn")
        << QStringList{"98", "80", "50", "50", "21", "0"} << fallend << QByteArray("<fehlt>");
    QTest::newRow("abc") << QStringList{"98", "abc", "65", "48", "21", "0"} << zahlen
                         << QByteArray("<fehlt>");
    // Both rules are broken: 1 before 2 is not falling, and the third field is empty. The message
    // about numbers wins, so the fields are parsed before the order is checked.
    QTest::newRow("leer und falsche ordnung")
        << QStringList{"1", "2", "", "48", "21", "0"} << zahlen << QByteArray("<fehlt>");
    // "nan" can be parsed as a number, but any comparison with it is false. It therefore passes
    // the number check and fails the one for falling order.
    QTest::newRow("nan") << QStringList{"98", "nan", "65", "48", "21", "0"} << fallend
                         << QByteArray("<fehlt>");
}

void TestDialoge::prozent_speichern() {
    QFETCH(QStringList, werte);
    QFETCH(QString, meldung);
    QFETCH(QByteArray, datei);
    Schluessel mit_extra = DEFAULT_SCHLUESSEL;
    mit_extra[7] = -10.0; // saved with the grades 1 to 6 only
    // QPointer turns null when the dialog is deleted, which is how the test notices that it has
    // closed.
    QPointer<ProzentDialog> d = new ProzentDialog(
        m_master.get(), mit_extra, [this](const Schluessel& s) { m_schluessel = s; });
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    std::vector<QLineEdit*> felder;
    for (const auto& [note, feld] : d->entries())
        felder.push_back(feld);
    QCOMPARE(felder.size(), std::size_t(6));
    fuelle(felder, werte);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_speichern")), Qt::LeftButton);

    // The file is compared in both cases; for a rejected input the expected "<fehlt>" stands for
    // no file at all.
    QCOMPARE(test::lies_datendatei(CONFIG_FILE), datei);
    if (meldung.isEmpty()) {
        QVERIFY(m_meldungen.isEmpty());
        QVERIFY(m_schluessel.has_value());
        // The table handed over is the one built from the six fields, without the extra grade 7 of
        // the starting table.
        QCOMPARE(m_schluessel->size(), std::size_t(6));
        // The deletion may be left to the event loop, so the test waits for it.
        QTRY_VERIFY(d.isNull());
    } else {
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].titel, QStringLiteral("Fehler"));
        QCOMPARE(m_meldungen[0].text, meldung);
        QVERIFY(!m_schluessel.has_value());
        // `d &&` comes first because a deleted dialog would leave a null pointer here.
        QVERIFY(d && d->isVisible());
        QCOMPARE(felder[1]->text(), werte[1]); // fields as typed
    }
}

void TestDialoge::grenzen_speichern_data() {
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QByteArray>("datei");
    const QString steigend =
        QStringLiteral("Grenzen müssen aufsteigend sein (z. B. 0, 0.5, 1, 2, …).");
    const QString zahlen = QStringLiteral("Bitte gültige Zahlen eingeben (z. B. 1.5).");
    // Two equal limits are valid, and "1,0" and "1" give the same number. The file keeps the
    // table's own order, with "2+" before "2", where sorting by name would swap them.
    QTest::newRow("gleiche nachbarn")
        << QStringList{"0", "1,0", "1", "10.5"} << ""
        << QByteArray("{\n  \"1\": 0.0,\n  \"2+\": 1.0,\n  \"2\": 1.0,\n  \"4-\": 10.5\n}");
    QTest::newRow("fallend") << QStringList{"0", "2", "1", "3"} << steigend
                             << QByteArray("<fehlt>");
    // 5 before 1 is out of order as well, but the field that is not a number is reported first.
    QTest::newRow("abc trotz falscher ordnung")
        << QStringList{"5", "abc", "1", "0"} << zahlen << QByteArray("<fehlt>");
    QTest::newRow("leeres feld") << QStringList{"0", "", "1", "2"} << zahlen
                                 << QByteArray("<fehlt>");
}

void TestDialoge::grenzen_speichern() {
    QFETCH(QStringList, werte);
    QFETCH(QString, meldung);
    QFETCH(QByteArray, datei);
    const DiktatGrenzen alt = {{QStringLiteral("1"), 0.0},
                               {QStringLiteral("2+"), 1.0},
                               {QStringLiteral("2"), 2.0},
                               {QStringLiteral("4-"), 10.5}};
    QPointer<DiktatGrenzenDialog> d = new DiktatGrenzenDialog(
        m_master.get(), alt, [this](const DiktatGrenzen& g) { m_grenzen = g; });
    std::vector<QLineEdit*> felder;
    for (const auto& [code, feld] : d->entries())
        felder.push_back(feld);
    fuelle(felder, werte);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_speichern")), Qt::LeftButton);
    QCOMPARE(test::lies_datendatei(DIKTAT_CONFIG_FILE), datei);
    if (meldung.isEmpty()) {
        QVERIFY(m_meldungen.isEmpty());
        // The grades and their order stay as they were; the dialog changes the limits alone.
        QCOMPARE(m_grenzen->codes(), alt.codes());
        QTRY_VERIFY(d.isNull());
    } else {
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].text, meldung);
        QVERIFY(!m_grenzen.has_value());
        QVERIFY(d && d->isVisible());
    }
}

void TestDialoge::abbrechen_und_schliessen_aendern_nichts() {
    // A saved file has to exist first, so that an unwanted write can be noticed by comparing its
    // content.
    speichere_schluessel(DEFAULT_SCHLUESSEL);
    const QByteArray vorher = test::lies_datendatei(CONFIG_FILE);
    for (const bool per_knopf : {true, false}) {
        QPointer<ProzentDialog> d = new ProzentDialog(
            m_master.get(), DEFAULT_SCHLUESSEL, [this](const Schluessel& s) { m_schluessel = s; });
        // The edit makes the dialog differ from the file. Without it, saving by mistake would
        // write the same content and go unnoticed.
        d->entries().at(1)->setText(QStringLiteral("99"));
        if (per_knopf)
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_abbrechen")),
                              Qt::LeftButton);
        else
            d->close(); // the window's close control
        QTRY_VERIFY(d.isNull());
    }
    QVERIFY(!m_schluessel.has_value());
    QCOMPARE(test::lies_datendatei(CONFIG_FILE), vorher);
    // Return does not save and Escape does not close.
    QPointer<ProzentDialog> d = new ProzentDialog(m_master.get(), DEFAULT_SCHLUESSEL, {});
    // In a plain QDialog Return can press the default button and Escape rejects the dialog, so
    // both keys need a check. This dialog has no callback, which leaves its visibility and the
    // file as evidence.
    QTest::keyClick(d->entries().at(1), Qt::Key_Return);
    QTest::keyClick(d->entries().at(1), Qt::Key_Escape);
    QVERIFY(d && d->isVisible());
    QCOMPARE(test::lies_datendatei(CONFIG_FILE), vorher);
}

void TestDialoge::unbeschreibbarer_datenordner() {
    // The file occupies the path, so the directory cannot be created and saving fails. cleanup()
    // removes it again.
    QFile sperre(config_dir()); // a plain file where the data directory belongs
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    QPointer<DiktatGrenzenDialog> d = new DiktatGrenzenDialog(
        m_master.get(), DIKTAT_DEFAULT, [this](const DiktatGrenzen& g) { m_grenzen = g; });
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_speichern")), Qt::LeftButton);
    QCOMPARE(m_meldungen.size(), 1);
    // The fields hold the valid default values, so the message comes from the failed write, which
    // is reported with the same text as an invalid number.
    QCOMPARE(m_meldungen[0].text, QStringLiteral("Bitte gültige Zahlen eingeben (z. B. 1.5)."));
    QVERIFY(d && d->isVisible());
    QVERIFY(!m_grenzen.has_value());

    QPointer<ProzentDialog> p = new ProzentDialog(
        m_master.get(), DEFAULT_SCHLUESSEL, [this](const Schluessel& s) { m_schluessel = s; });
    QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("btn_speichern")), Qt::LeftButton);
    // The message of the first dialog is still in the list, hence last().
    QCOMPARE(m_meldungen.last().text, QStringLiteral("Bitte gültige Zahlen eingeben."));
    QVERIFY(p && p->isVisible());
    QVERIFY(!m_schluessel.has_value());
}

void TestDialoge::anzeige_und_aufbau() {
    Schluessel k = DEFAULT_SCHLUESSEL;
    // Grades 4 and 5 are lowered along with grade 3: the default of 48 for grade 4 lies above
    // 33.33, so the order would not be falling and _save() would refuse.
    k[3] = 33.33;
    k[4] = 20.0;
    k[5] = 10.0;
    auto* p =
        new ProzentDialog(m_master.get(), k, [this](const Schluessel& s) { m_schluessel = s; });
    QCOMPARE(p->windowTitle(), QStringLiteral("Prozente ändern"));
    QCOMPARE(p->findChild<QLabel*>(QStringLiteral("lbl_ueberschrift"))->text(),
             QStringLiteral("Prozentgrenzen (ab %):"));
    QCOMPARE(p->entries().at(1)->text(), QStringLiteral("98.0"));
    QCOMPARE(p->entries().at(3)->text(), QStringLiteral("33.3"));
    QVERIFY(!(p->entries().at(3)->alignment() & Qt::AlignRight));
    // The heading takes the first row, so the row of a grade equals its number.
    QCOMPARE(zeile_von(p->findChild<QLabel*>(QStringLiteral("lbl_note_6"))), 6);
    QCOMPARE(zeile_von(p->findChild<QPushButton*>(QStringLiteral("btn_speichern"))), 8);
    QCOMPARE(p->minimumSize(), p->maximumSize()); // not resizable
    p->_save();
    // Saving reads the text of the field, not the number behind it: 33.33 is shown as 33.3 and
    // comes back as 33.3.
    QCOMPARE(m_schluessel->at(3), 33.3);

    // Limits in falling order are shown as they stand; 0 typed as "0" is saved as 0.0.
    const DiktatGrenzen fallend = {{QStringLiteral("a"), 5.0}, {QStringLiteral("b"), 0.5}};
    auto* d = new DiktatGrenzenDialog(m_master.get(), fallend,
                                      [this](const DiktatGrenzen& g) { m_grenzen = g; });
    QCOMPARE(d->windowTitle(), QStringLiteral("Notengrenzen (Fehler)"));
    QCOMPARE(d->entries()[0].second->text(), QStringLiteral("5.0"));
    QCOMPARE(d->entries()[1].second->text(), QStringLiteral("0.5"));
    QVERIFY(d->entries()[0].second->alignment() & Qt::AlignRight);
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lbl_note_b"))->text(),
             QStringLiteral("Note b:"));
    // Replacing 5.0 by 0 also puts the table into rising order (0, 0.5), without which it could
    // not be saved.
    d->entries()[0].second->setText(QStringLiteral("0"));
    d->_save();
    QCOMPARE(test::lies_datendatei(DIKTAT_CONFIG_FILE),
             QByteArray("{\n  \"a\": 0.0,\n  \"b\": 0.5\n}"));

    auto* standard = new DiktatGrenzenDialog(m_master.get(), DIKTAT_DEFAULT, {});
    QCOMPARE(standard->entries().size(), std::size_t(15));
    QCOMPARE(standard->findChild<QLabel*>(QStringLiteral("lbl_hinweis"))->text(),
             QStringLiteral("Hinweis: Werte müssen aufsteigend sein (z. B. 0, 0.5, 1, 2, …)"));
    // The rows follow from the size of the table: 15 grades in rows 1 to 15, then the hint, then
    // the buttons.
    QCOMPARE(zeile_von(standard->findChild<QLabel*>(QStringLiteral("lbl_hinweis"))), 16);
    QCOMPARE(zeile_von(standard->findChild<QPushButton*>(QStringLiteral("btn_speichern"))), 17);
    // Keyboard traversal reaches "Speichern" before "Abbrechen".
    QCOMPARE(standard->findChild<QPushButton*>(QStringLiteral("btn_speichern"))->nextInFocusChain(),
             standard->findChild<QPushButton*>(QStringLiteral("btn_abbrechen")));
}

void TestDialoge::leere_grenzentabelle() {
    // A table without limits has no fields to edit, so the hint explains the effect and the way
    // back to the defaults instead.
    auto* d = new DiktatGrenzenDialog(m_master.get(), DiktatGrenzen(),
                                      [this](const DiktatGrenzen& g) { m_grenzen = g; });
    QVERIFY(d->entries().empty());
    QCOMPARE(
        d->findChild<QLabel*>(QStringLiteral("lbl_hinweis"))->text(),
        QStringLiteral("Die Tabelle enthält keine Notengrenzen: Jede Fehlerzahl ergibt die "
                       "Note 6.\nLösche die Datei „diktat_schluessel.json“ im Datenordner,\num "
                       "die Standardgrenzen wiederherzustellen."));
    // Saving still works with nothing to check: the callback receives an empty table and the file
    // becomes an empty object.
    d->_save();
    QVERIFY(m_meldungen.isEmpty());
    QVERIFY(m_grenzen && m_grenzen->leer());
    QCOMPARE(test::lies_datendatei(DIKTAT_CONFIG_FILE), QByteArray("{}"));
}

void TestDialoge::ansicht_uebernimmt_neue_tabelle() {
    // The view gets the resource folder as its base directory; the setting is global and is set
    // back at the end.
    setze_base_dir(QStringLiteral(ZW_RESSOURCEN));
    QWidget root;
    auto* view = new MainView(&root);
    root.show();
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_punkte")), Qt::LeftButton);
    root.findChild<QLineEdit*>(QStringLiteral("e_punkte"))->setText(QStringLiteral("42"));
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_berechnen")),
                      Qt::LeftButton);
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_prozente")), Qt::LeftButton);
    auto* d = view->content()->findChild<ProzentDialog*>();
    QVERIFY(d && d->isVisible());
    // 85 still lies between 98 and 65, so the dialog accepts it, and it is just above the 84 %
    // reached with the 42 points.
    d->entries().at(2)->setText(QStringLiteral("85"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_speichern")), Qt::LeftButton);
    auto* info = root.findChild<QLabel*>(QStringLiteral("lbl_info"));
    auto* note = root.findChild<QLabel*>(QStringLiteral("lbl_note"));
    // The line with the limits changes as soon as the dialog has saved, while the grade waits for
    // the next click on "btn_berechnen".
    QCOMPARE(info->text(), QStringLiteral("Prozentgrenzen:  1:98  2:85  3:65  4:48  5:21  6:0"));
    QCOMPARE(note->text(), QStringLiteral("gut (2-)")); // not recomputed
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_berechnen")),
                      Qt::LeftButton);
    QCOMPARE(note->text(),
             QStringLiteral("befriedigend (3+)")); // 84 % is below the new 85 % of grade 2

    // The dictation view the same way, and a fresh view reads the saved file.
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_diktat")), Qt::LeftButton);
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_grenzen")), Qt::LeftButton);
    auto* g = view->content()->findChild<DiktatGrenzenDialog*>();
    // The first limit may rise to 0.25 because the next one is 0.5.
    g->entries()[0].second->setText(QStringLiteral("0.25"));
    g->_save();
    QVERIFY(root.findChild<QLabel*>(QStringLiteral("lbl_info"))
                ->text()
                .startsWith(QStringLiteral("Fehlergrenzen:  1≤0.25   1-≤0.5")));
    QTest::mouseClick(root.findChild<QPushButton*>(QStringLiteral("btn_punkte")), Qt::LeftButton);
    // The label is looked up again, since `info` belongs to the view that was shown before the
    // switch. The 85 must now come from the saved file.
    QCOMPARE(root.findChild<QLabel*>(QStringLiteral("lbl_info"))->text(),
             QStringLiteral("Prozentgrenzen:  1:98  2:85  3:65  4:48  5:21  6:0"));
    setze_base_dir(QString());
}

ZW_TEST_MAIN(TestDialoge)
#include "test_dialoge.moc"
