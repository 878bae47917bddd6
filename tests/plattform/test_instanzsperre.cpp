// The instance lock: shared among running instances, alone only without
// another, and it follows a data folder that a restore swapped.

#include "plattform/instanz.h"
#include "plattform/ordnertausch.h"
#include "test_umgebung.h"

#include <QElapsedTimer>

namespace zw {

class TestInstanzsperre : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString pfad(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void init() {
        QVERIFY(QDir().mkpath(pfad(QStringLiteral("daten"))));
        QVERIFY(QDir().mkpath(pfad(QStringLiteral("neu"))));
    }
    void cleanup() {
        QDir(pfad(QStringLiteral("daten"))).removeRecursively();
        QDir(pfad(QStringLiteral("neu"))).removeRecursively();
    }

    // Two instances share it; neither may hold it alone while the other runs.
    void geteilt_und_allein() {
        const QString datei = pfad(QStringLiteral("daten/zensurwerk.laeuft"));
        plattform::InstanzSperre erste, zweite;
        QVERIFY(erste.nimm_geteilt(datei, 0));
        QVERIFY(erste.gehalten());
        QVERIFY(zweite.nimm_geteilt(datei, 0));
        QVERIFY(!erste.nimm_allein());
        QVERIFY(!zweite.nimm_allein());
        {
            plattform::InstanzSperre dritte; // a third starts and ends
            QVERIFY(dritte.nimm_geteilt(datei, 0));
        }
        // The second ends: the first is alone now.
        QVERIFY(zweite.nimm_geteilt(pfad(QStringLiteral("neu/anderswo")), 0));
        QVERIFY(erste.nimm_allein());
    }

    // While one holds it alone, a starting instance waits and then gives up
    // (Gesperrt); after "teile" it gets it at once.
    void wartet_auf_alleinige() {
        const QString datei = pfad(QStringLiteral("daten/zensurwerk.laeuft"));
        plattform::InstanzSperre laufend;
        QVERIFY(laufend.nimm_geteilt(datei, 0));
        QVERIFY(laufend.nimm_allein());
        plattform::InstanzSperre startend;
        QCOMPARE(startend.nimm_geteilt(datei, 100).art, plattform::Ergebnis::Art::Gesperrt);
        QVERIFY(!startend.gehalten());
        laufend.teile();
        QVERIFY(startend.nimm_geteilt(datei, 0));
        QVERIFY(!laufend.nimm_allein());
    }

    // A lock taken on the file of a folder that was swapped away meanwhile is
    // given back, and the file now at the path is taken.
    void folgt_dem_getauschten_ordner() {
        const QString datei = pfad(QStringLiteral("daten/zensurwerk.laeuft"));
        plattform::InstanzSperre alt;
        QVERIFY(alt.nimm_geteilt(datei, 0));
        QVERIFY(
            plattform::tausche_ordner(pfad(QStringLiteral("daten")), pfad(QStringLiteral("neu"))));
        // The old folder's file is now under "neu"; a new instance takes the new one.
        plattform::InstanzSperre neu;
        QVERIFY(neu.nimm_geteilt(datei, 0));
        QVERIFY(QFileInfo::exists(datei));
        // No other holds the new file: the old holder's lock stayed on the
        // old folder's file, now under "neu".
        QVERIFY(neu.nimm_allein());
        neu.teile();
        plattform::InstanzSperre am_alten;
        QVERIFY(am_alten.nimm_geteilt(pfad(QStringLiteral("neu/zensurwerk.laeuft")), 0));
        QVERIFY(!am_alten.nimm_allein());
        // Taken anew, the old holder moves to the file at the path.
        QVERIFY(alt.nimm_geteilt(datei, 0));
        QVERIFY(am_alten.nimm_allein());
        QVERIFY(!neu.nimm_allein());
    }
};

} // namespace zw

ZW_TEST_MAIN_MIT(zw::TestInstanzsperre, QCoreApplication)
#include "test_instanzsperre.moc"
