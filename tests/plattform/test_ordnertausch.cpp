// Swapping two folders in one step: contents trade places, every failure
// changes nothing, and a process watching both names never misses one.

#include "plattform/ordner.h"
#include "plattform/ordnertausch.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>

using zw::plattform::Ergebnis;
using zw::plattform::tausche_ordner;

namespace {

// A failed QVERIFY or QCOMPARE here marks the running test as failed but returns only from this
// helper, so the caller goes on to its next line. The file is closed, and its buffer written out,
// when f leaves scope, so a later lies sees the full content.
void schreibe(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that can't be opened gives the marker "<fehlt>" rather than empty bytes, so a comparison
// with the expected content fails and shows that the file was missing, not merely empty.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

class TestOrdnertausch : public QObject {
    Q_OBJECT

private slots:
    void tauscht_inhalte() {
        QTemporaryDir t;
        const QString alt = t.filePath(QStringLiteral("daten"));
        const QString neu = t.filePath(QStringLiteral("daten.neu"));
        QVERIFY(QDir().mkpath(alt + QStringLiteral("/klassenarbeiten")));
        QVERIFY(QDir().mkpath(neu));
        // The two folders hold differently named entries, so a merge or a copy would show: after a
        // real swap each name is found under the other folder only.
        schreibe(alt + QStringLiteral("/klassenarbeiten/a.json"), "alt");
        schreibe(neu + QStringLiteral("/b.log"), "neu");

        QVERIFY(tausche_ordner(alt, neu));
        QCOMPARE(lies(alt + QStringLiteral("/b.log")), QByteArray("neu"));
        QCOMPARE(lies(neu + QStringLiteral("/klassenarbeiten/a.json")), QByteArray("alt"));
        QVERIFY(!QFile::exists(alt + QStringLiteral("/klassenarbeiten")));
        // And back again: the swap is its own undo.
        QVERIFY(tausche_ordner(neu, alt));
        QCOMPARE(lies(alt + QStringLiteral("/klassenarbeiten/a.json")), QByteArray("alt"));
    }

    void verweigert_ohne_aenderung_data() {
        QTest::addColumn<QString>("zweites"); // what stands at the second name
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("systemfehler");
        // For "fehlt" the test creates nothing at the second name; the result has its own kind and
        // carries no errno, hence the 0.
        QTest::newRow("fehlt") << QStringLiteral("fehlt") << int(Ergebnis::Art::Fehlt) << 0;
        QTest::newRow("datei") << QStringLiteral("datei") << int(Ergebnis::Art::Systemfehler)
                               << ENOTDIR;
        // The link points to an existing folder and is still refused with ENOTDIR: the name itself
        // must be a folder, and a link isn't followed.
        QTest::newRow("verweis auf ordner")
            << QStringLiteral("verweis") << int(Ergebnis::Art::Systemfehler) << ENOTDIR;
    }
    void verweigert_ohne_aenderung() {
        QFETCH(QString, zweites);
        QFETCH(int, art);
        QFETCH(int, systemfehler);
        QTemporaryDir t;
        const QString a = t.filePath(QStringLiteral("a"));
        const QString b = t.filePath(QStringLiteral("b"));
        const QString ziel = t.filePath(QStringLiteral("ziel"));
        QVERIFY(QDir().mkpath(a));
        QVERIFY(QDir().mkpath(ziel));
        schreibe(a + QStringLiteral("/x"), "a");
        if (zweites == u"datei")
            schreibe(b, "b");
        else if (zweites == u"verweis")
            QVERIFY(QFile::link(ziel, b));

        // Both orders are tried, so the unsuitable name stands once as the second argument and
        // once as the first; the outcome must be the same.
        for (const auto& [erstes, anderes] : {std::pair(a, b), std::pair(b, a)}) {
            const Ergebnis e = tausche_ordner(erstes, anderes);
            QCOMPARE(int(e.art), art);
            QCOMPARE(e.systemfehler, systemfehler);
            QCOMPARE(lies(a + QStringLiteral("/x")), QByteArray("a"));
            // exists() follows a link to its target, so isSymLink() is asked too: a link whose
            // target had vanished would still count as present.
            QCOMPARE(QFileInfo(b).exists() || QFileInfo(b).isSymLink(), zweites != u"fehlt");
            if (zweites == u"datei")
                QCOMPARE(lies(b), QByteArray("b"));
            if (zweites == u"verweis")
                QCOMPARE(QFileInfo(b).symLinkTarget(), ziel);
        }
    }

    // Two file systems can't swap names: EXDEV, nothing changed.
    void verschiedene_dateisysteme() {
        QTemporaryDir hier;
        QTemporaryDir dort(QStringLiteral("/dev/shm/zw-tausch-XXXXXX"));
        // isValid() comes first, as without the folder there is no path to compare. Where both
        // folders lie on one file system the swap could succeed, so EXDEV can't be expected and
        // the test is skipped.
        if (!dort.isValid() || zw::plattform::dateisystem_von_ordner(hier.path()) ==
                                   zw::plattform::dateisystem_von_ordner(dort.path()))
            QSKIP("no second file system at /dev/shm");
        const Ergebnis e = tausche_ordner(hier.path(), dort.path());
        QCOMPARE(int(e.art), int(Ergebnis::Art::Systemfehler));
        QCOMPARE(e.systemfehler, EXDEV);
        QVERIFY(QFileInfo(hier.path()).isDir() && QFileInfo(dort.path()).isDir());
    }

    // While the folders are swapped over and over, a second thread looking
    // at both names never finds one missing (two renames through a third
    // name would leave such a moment every time).
    void kein_moment_ohne_namen() {
        QTemporaryDir t;
        // The names are encoded before the thread starts, so the observer needs nothing but stat
        // between two looks.
        const QByteArray a = QFile::encodeName(t.filePath(QStringLiteral("a")));
        const QByteArray b = QFile::encodeName(t.filePath(QStringLiteral("b")));
        QVERIFY(QDir().mkpath(QFile::decodeName(a)));
        QVERIFY(QDir().mkpath(QFile::decodeName(b)));
        std::atomic<bool> ende{false};
        std::atomic<long> blicke{0}, fehlend{0};
        std::thread beobachter([&] {
            struct stat info {};
            while (!ende.load()) {
                for (const QByteArray& name : {a, b})
                    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
                        fehlend.fetch_add(1);
                blicke.fetch_add(1);
            }
        });
        // Failures are gathered in a flag and checked after join(): a QVERIFY inside the loop
        // would return while the thread is still joinable, and its destructor would end the whole
        // program. The swap stands left of &&, so it still runs after an earlier one failed.
        bool alle = true;
        for (int i = 0; i < 1000; ++i)
            alle = tausche_ordner(QFile::decodeName(a), QFile::decodeName(b)) && alle;
        ende.store(true);
        beobachter.join();
        QVERIFY(alle);
        // Without a single completed look, zero missing names would prove nothing.
        QVERIFY(blicke.load() > 0);
        QCOMPARE(fehlend.load(), 0L);
    }
};

ZW_TEST_MAIN(TestOrdnertausch)
#include "test_ordnertausch.moc"
