/*
 * Checks that Qt's standard button labels and file error texts turn German once
 * lade_qt_uebersetzung() has run. The first test loads the translation and the second relies on it
 * still being active, so their order matters.
 */
#include "test_umgebung.h"
#include "ui/anwendung.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>

using namespace zw;

// Qt's own texts appear in German once the program's translator is set up.
class TestUebersetzung : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardknoepfe_deutsch();
    void qt_fehlertexte_deutsch();
};

void TestUebersetzung::standardknoepfe_deutsch() {
    // Built before the translation is loaded, to show that the English text is what Qt gives
    // without it.
    QDialogButtonBox vorher(QDialogButtonBox::Cancel);
    QCOMPARE(vorher.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    QVERIFY(lade_qt_uebersetzung());
    QDialogButtonBox knoepfe(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    QCOMPARE(knoepfe.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(knoepfe.button(QDialogButtonBox::Close)->text(), QStringLiteral("Schließen"));
}

void TestUebersetzung::qt_fehlertexte_deutsch() {
    // QFile's own reason when a copy would overwrite a file.
    const QString quelle = QDir::homePath() + QStringLiteral("/quelle.txt");
    const QString ziel = QDir::homePath() + QStringLiteral("/ziel.txt");
    // Each QFile closes at the end of its round, leaving two empty files, so the copy meets an
    // existing target.
    for (const QString& pfad : {quelle, ziel}) {
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::WriteOnly));
    }
    QFile datei(quelle);
    QVERIFY(!datei.copy(ziel));
    QCOMPARE(datei.errorString(), QStringLiteral("Die Zieldatei existiert bereits"));
}

ZW_TEST_MAIN(TestUebersetzung)
#include "test_uebersetzung.moc"
