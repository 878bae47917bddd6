// Whether the desktop's trash can take a file of the data folder, asked
// without changing anything.

#include "common/pfade.h"
#include "kleines_dateisystem.h"
#include "storage/papierkorb.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>

using namespace zw;

class TestPapierkorb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void papierkorb_moeglich_data();
    void papierkorb_moeglich();

private:
    // A failed QVERIFY in here returns from this helper alone, so the calling test marks itself
    // failed but runs on. The file is closed when the helper returns, so the bytes are on disk for
    // the check that follows.
    void schreibe(const QString& pfad, const QByteArray& inhalt) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
};

// Whether a file can go to the trash, decided before the question.
void TestPapierkorb::papierkorb_moeglich_data() {
    // The text picks the branch in papierkorb_moeglich. "anzulegen" matches none of them, so that
    // row runs with no Trash folder at all.
    QTest::addColumn<QString>("lage");
    QTest::addColumn<bool>("moeglich");
    QTest::newRow("Papierkorb noch anzulegen") << "anzulegen" << true;
    QTest::newRow("Papierkorb vorhanden") << "vorhanden" << true;
    QTest::newRow("XDG_DATA_HOME ist eine Datei") << "xdg datei" << false;
    QTest::newRow("Trash/files ist eine Datei") << "files datei" << false;
    QTest::newRow("Papierkorb auf anderem Dateisystem") << "anderes dateisystem" << false;
}

void TestPapierkorb::papierkorb_moeglich() {
    QFETCH(QString, lage);
    QFETCH(bool, moeglich);
    QTemporaryDir ort(QDir::homePath() + QStringLiteral("/korb-XXXXXX"));
    const QString daten = ort.filePath(QStringLiteral("daten"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(daten));
    // QVERIFY, QCOMPARE and QSKIP leave the function early; the guard clears the variable on those
    // paths too, so the next row does not inherit this trash location.
    const auto xdg_zurueck = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    erstelle_datenverzeichnis();
    const QString datei = datenpfad(EXPORT_FILE);
    schreibe(datei, "x\r\n");

    // Declared outside the branch so that it lives until the question has been asked, and after
    // `ort` so that it is destroyed before `ort` removes the directory it was set up on.
    std::optional<test::KleinesDateisystem> platte;
    if (lage == QLatin1String("vorhanden")) {
        QVERIFY(QDir().mkpath(daten + QStringLiteral("/Trash/files")));
        QVERIFY(QDir().mkpath(daten + QStringLiteral("/Trash/info")));
    } else if (lage == QLatin1String("xdg datei")) {
        schreibe(daten, "kein Ordner");
    } else if (lage == QLatin1String("files datei")) {
        QVERIFY(QDir().mkpath(daten + QStringLiteral("/Trash")));
        schreibe(daten + QStringLiteral("/Trash/files"), "kein Ordner");
    } else if (lage == QLatin1String("anderes dateisystem")) {
        // A move into the trash is a rename; it can't cross file systems.
        QVERIFY(QDir().mkpath(daten));
        platte.emplace(1 << 20, 0, daten);
        if (!platte->eingehaengt())
            QSKIP("Kein tmpfs einhängbar; das geht nur als root.");
    }
    // The file itself is the same in all rows; what differs is the state of `daten`. For
    // "anzulegen" the answer must be yes although Trash is missing, and the next check shows that
    // it was not created to find out.
    QCOMPARE(zw::papierkorb_moeglich(datei), moeglich);
    // Asking changes nothing.
    QCOMPARE(QFileInfo::exists(daten + QStringLiteral("/Trash")),
             lage == QLatin1String("vorhanden") || lage == QLatin1String("files datei"));
    QVERIFY(QFile::exists(datei));
}

ZW_TEST_MAIN(TestPapierkorb)
#include "test_papierkorb.moc"
