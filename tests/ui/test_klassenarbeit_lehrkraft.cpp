// The class sheet's "Lehrkraft" and "Schule": typed once in a sheet's head,
// remembered in the data folder's settings and shown by the next sheet.

#include "ansicht_umgebung.h"

#include "common/einstellungsdatei.h"
#include "notenbuch/konferenzliste.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace zw;

// Each round goes through the main window as a teacher would: open a sheet, type in its head,
// delete the window, open another. Only the stored settings link the two sheets.
class TestKlassenarbeitLehrkraft : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

    KlassenarbeitFenster* klassenarbeit() {
        // The mode comes first, since the sheet is then looked up as the open one for
        // Modus::Punkte.
        druecke(QStringLiteral("btn_punkte"));
        waehle(EINTRAG_KLASSENARBEIT);
        return offene_klassenarbeit(Modus::Punkte);
    }

private slots:
    void init() { baue_auf(); }
    void cleanup() {
        // A failed QVERIFY returns early from the test and leaves its sheet open, so the sheet is
        // deleted here, before the surroundings go.
        if (KlassenarbeitFenster* f = offene_klassenarbeit(Modus::Punkte))
            delete f;
        baue_ab();
    }

    void gemerkt_fuer_das_naechste_blatt() {
        KlassenarbeitFenster* f = klassenarbeit();
        QVERIFY(f);
        auto* lehrkraft = f->findChild<QLineEdit*>(QStringLiteral("e_lehrkraft"));
        auto* schule = f->findChild<QLineEdit*>(QStringLiteral("e_schule"));
        QVERIFY(lehrkraft && schule);
        QVERIFY(lehrkraft->text().isEmpty());
        QTest::keyClicks(lehrkraft, QStringLiteral("Frau Dr. Weber"));
        QTest::keyClick(lehrkraft, Qt::Key_Return);
        // The blanks at both ends must not be stored: " Gesamtschule am Hafen " is expected back
        // without them.
        QTest::keyClicks(schule, QStringLiteral(" Gesamtschule am Hafen "));
        QTest::keyClick(schule, Qt::Key_Return);
        // Read while the sheet is still open, so Return alone must have stored the values, not
        // closing.
        QCOMPARE(einstellung(EINSTELLUNG_LEHRKRAFT), QStringLiteral("Frau Dr. Weber"));
        QCOMPARE(einstellung(EINSTELLUNG_SCHULE), QStringLiteral("Gesamtschule am Hafen"));
        delete f;

        // The next sheet starts with them; emptied, they are forgotten.
        f = klassenarbeit();
        QVERIFY(f);
        // The old field died with its window, so the pointer is fetched anew.
        lehrkraft = f->findChild<QLineEdit*>(QStringLiteral("e_lehrkraft"));
        QCOMPARE(lehrkraft->text(), QStringLiteral("Frau Dr. Weber"));
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("e_schule"))->text(),
                 QStringLiteral("Gesamtschule am Hafen"));
        lehrkraft->clear();
        // clear() alone doesn't finish the editing; Return does.
        QTest::keyClick(lehrkraft, Qt::Key_Return);
        QCOMPARE(einstellung(EINSTELLUNG_LEHRKRAFT), QString());
        QVERIFY(m_meldungen.isEmpty());
    }
};

ZW_TEST_MAIN(TestKlassenarbeitLehrkraft)
#include "test_klassenarbeit_lehrkraft.moc"
