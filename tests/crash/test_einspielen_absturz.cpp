// A restore killed with SIGKILL at any moment, then the next start: the data
// folder is complete, either the old one or the new one, never a mix, no
// file is lost (the old folder's files are counted where it went), and
// nothing of the restore is left beside it.

#include "common/pfade.h"
#include "sicherung/datenordner_sicherung.h"
#include "test_umgebung.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>

#include <thread>

namespace zw {

namespace {

constexpr int ALT = 40; // sheets in the old folder
constexpr int NEU = 60; // sheets in the backup

QMap<QString, QByteArray> dateien_in(const QString& ordner) {
    QMap<QString, QByteArray> aus;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QString name = QDir(ordner).relativeFilePath(pfad);
        if (name.endsWith(u".sperrdatei") || name == QLatin1String(INSTANZ_SPERRDATEI))
            continue;
        QFile f(pfad);
        if (f.open(QIODevice::ReadOnly))
            aus.insert(name, f.readAll());
    }
    return aus;
}

QMap<QString, QByteArray> satz(int anzahl, const QByteArray& art) {
    QMap<QString, QByteArray> aus;
    aus.insert(QStringLiteral("noten_export_demo.csv"), art + "-protokoll");
    for (int i = 0; i < anzahl; ++i)
        aus.insert(
            QStringLiteral("klassenarbeiten/2027-01-04_%1.json").arg(i, 8, 16, QLatin1Char('0')),
            art + '-' + QByteArray::number(i));
    return aus;
}

} // namespace

class TestEinspielenAbsturz : public QObject {
    Q_OBJECT

    QString korb() const { return QDir::homePath() + QStringLiteral("/.local/share/Trash"); }

    void lege_alten_ordner_an() {
        QDir(config_dir()).removeRecursively();
        QDir(korb()).removeRecursively();
        for (const QString& rest : QDir::home().entryList({QStringLiteral(".zensurwerk_demo-*")},
                                                          QDir::Dirs | QDir::Hidden))
            QDir(QDir::home().filePath(rest)).removeRecursively();
        erstelle_datenverzeichnis();
        QDir().mkpath(datenpfad(KLASSENARBEITEN_ORDNER));
        const QMap<QString, QByteArray> alt = satz(ALT, "alt");
        for (auto it = alt.cbegin(); it != alt.cend(); ++it) {
            QFile f(config_dir() + u'/' + it.key());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
    }

    QProcess* starte(const QStringList& zusatz = {}) {
        auto* kind = new QProcess(this);
        kind->start(QStringLiteral(ZW_EINSPIEL_KIND),
                    QStringList{QString::number(ALT), QString::number(NEU)} + zusatz);
        if (!kind->waitForStarted(10000))
            qFatal("Kind startet nicht");
        return kind;
    }

    // The state after the next start; returns whether the new folder is in place.
    bool pruefe_nach_start(sicherung::Nachlauf& nachlauf) {
        nachlauf = sicherung::vollende_einspielen(config_dir(), true);
        const QMap<QString, QByteArray> jetzt = dateien_in(config_dir());
        const bool neu = jetzt == satz(NEU, "neu");
        if (!neu && jetzt != satz(ALT, "alt")) {
            qWarning("Datenordner gemischt: %d Dateien", int(jetzt.size()));
            return false;
        }
        // Nothing beside the data folder but the old one where it went.
        QStringList daneben =
            QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        daneben.removeAll(QStringLiteral(".zensurwerk_demo"));
        daneben.removeAll(QStringLiteral(".local"));
        QMap<QString, QByteArray> altes;
        if (neu) {
            // The old folder's files, counted: in the trash or beside.
            const QStringList im_korb =
                QDir(korb() + QStringLiteral("/files"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
            if (im_korb.size() + daneben.size() != 1) {
                qWarning("alter Ordner %d-mal", int(im_korb.size() + daneben.size()));
                return false;
            }
            altes = dateien_in(im_korb.isEmpty()
                                   ? QDir::home().filePath(daneben.first())
                                   : korb() + QStringLiteral("/files/") + im_korb.first());
            altes.remove(QStringLiteral(".zw-einspielen"));
            if (altes != satz(ALT, "alt")) {
                qWarning("alter Ordner unvollständig: %d Dateien", int(altes.size()));
                return false;
            }
        } else if (!daneben.isEmpty()) {
            qWarning("Reste neben dem Datenordner: %s", qPrintable(daneben.join(u' ')));
            return false;
        }
        if (jetzt.contains(QStringLiteral(".zw-einspielen")))
            return false;
        return neu;
    }

private Q_SLOTS:
    // Killed after each step by itself: before the swap the old folder
    // stays (undone), from the swap on the new one (finished).
    void nach_jedem_schritt_data() {
        QTest::addColumn<int>("schritt");
        QTest::addColumn<bool>("neu");
        QTest::newRow("Journal geschrieben") << int(sicherung::Schritt::Journal) << false;
        QTest::newRow("bereitgestellt") << int(sicherung::Schritt::Bereitgestellt) << false;
        QTest::newRow("getauscht") << int(sicherung::Schritt::Getauscht) << true;
        QTest::newRow("alter Ordner weg") << int(sicherung::Schritt::AlterOrdnerWeg) << true;
        QTest::newRow("fertig") << int(sicherung::Schritt::Fertig) << true;
    }
    void nach_jedem_schritt() {
        QFETCH(int, schritt);
        QFETCH(bool, neu);
        lege_alten_ordner_an();
        QProcess* kind = starte({QString::number(schritt)});
        QVERIFY(kind->waitForFinished(30000));
        QCOMPARE(kind->exitStatus(), QProcess::CrashExit);
        sicherung::Nachlauf nachlauf{};
        const bool ist_neu = pruefe_nach_start(nachlauf);
        QCOMPARE(ist_neu, neu);
        QVERIFY(dateien_in(config_dir()) == satz(neu ? NEU : ALT, neu ? "neu" : "alt"));
        QCOMPARE(nachlauf, schritt == int(sicherung::Schritt::Fertig) ? sicherung::Nachlauf::Nichts
                           : neu ? sicherung::Nachlauf::Vollendet
                                 : sicherung::Nachlauf::Rueckgaengig);
        // A second start finds nothing more to do.
        QCOMPARE(sicherung::vollende_einspielen(config_dir(), true), sicherung::Nachlauf::Nichts);
    }

    // The program's own start finishes a restore cut after the swap and
    // undoes one cut before it, before the window shows anything, and says
    // so on the console.
    void programmstart_data() {
        QTest::addColumn<int>("schritt");
        QTest::addColumn<bool>("neu");
        QTest::addColumn<QString>("zeile");
        QTest::newRow("vor dem Tausch")
            << int(sicherung::Schritt::Bereitgestellt) << false << "wurde nicht eingespielt";
        QTest::newRow("nach dem Tausch")
            << int(sicherung::Schritt::Getauscht) << true << "wurde fertig eingespielt";
    }
    void programmstart() {
        QFETCH(int, schritt);
        QFETCH(bool, neu);
        QFETCH(QString, zeile);
        lege_alten_ordner_an();
        QProcess* kind = starte({QString::number(schritt)});
        QVERIFY(kind->waitForFinished(30000));
        const QString journal = sicherung::einspiel_journal(config_dir());
        QVERIFY(QFileInfo::exists(journal));

        QProcess programm;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programm.setProcessEnvironment(umgebung);
        programm.start(QStringLiteral(ZW_PROGRAMM), {});
        QVERIFY(programm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(journal), 20000);
        QByteArray konsole;
        const auto gesagt = [&] {
            konsole += programm.readAllStandardError();
            return konsole.contains(zeile.toUtf8());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(gesagt(), konsole.constData(), 10000);
        programm.kill();
        programm.waitForFinished();
        sicherung::Nachlauf nachlauf{};
        QCOMPARE(pruefe_nach_start(nachlauf), neu);
        QCOMPARE(nachlauf, sicherung::Nachlauf::Nichts); // the program did it
    }

    // A journal the program did not write, or one that names another folder
    // than a staging folder of the data folder, is removed and nothing it
    // names is touched.
    void fremdes_journal_data() {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("kein Journal") << QByteArray("irgendwas\n");
        QTest::newRow("anderer Ordner")
            << QByteArray("zensurwerk-einspielen 1\n.Dokumente.zw-tmp-Ab12Cd\n"
                          "0123456789abcdef0123456789abcdef\n");
        QTest::newRow("Pfad im Namen")
            << QByteArray("zensurwerk-einspielen 1\n../..zensurwerk_demo.zw-tmp-Ab12Cd\n"
                          "0123456789abcdef0123456789abcdef\n");
    }
    void fremdes_journal() {
        QFETCH(QByteArray, inhalt);
        lege_alten_ordner_an();
        const QString fremd = QDir::home().filePath(QStringLiteral(".Dokumente.zw-tmp-Ab12Cd"));
        QVERIFY(QDir().mkpath(fremd));
        QFile brief(fremd + QStringLiteral("/brief.txt"));
        QVERIFY(brief.open(QIODevice::WriteOnly));
        brief.close();
        const QString journal = sicherung::einspiel_journal(config_dir());
        QFile j(journal);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(inhalt);
        j.close();
        QCOMPARE(sicherung::vollende_einspielen(config_dir(), true), sicherung::Nachlauf::Nichts);
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(QFileInfo::exists(fremd + QStringLiteral("/brief.txt")));
        QVERIFY(dateien_in(config_dir()) == satz(ALT, "alt"));
        QDir(fremd).removeRecursively();
    }

    // A kill while the journal itself was written leaves its temporary file
    // beside the data folder; the next start removes it and nothing else.
    void rest_des_journals() {
        lege_alten_ordner_an();
        const QFileInfo journal(sicherung::einspiel_journal(config_dir()));
        const QString rest = journal.absolutePath() + QStringLiteral("/.") + journal.fileName() +
                             QStringLiteral(".zw-tmp-Ab12Cd");
        const QString kopie = journal.absoluteFilePath() + QStringLiteral(".Kopie1");
        for (const QString& pfad : {rest, kopie}) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("zensurwerk-einspielen 1\n");
        }
        QCOMPARE(sicherung::vollende_einspielen(config_dir(), true), sicherung::Nachlauf::Nichts);
        QVERIFY(!QFileInfo::exists(rest));
        QVERIFY(QFileInfo::exists(kopie)); // a name a person gives a copy stays
        QVERIFY(dateien_in(config_dir()) == satz(ALT, "alt"));
        QFile::remove(kopie);
    }

    // Real SIGKILLs at random moments of a whole restore.
    void zufaellig_getoetet() {
        lege_alten_ordner_an();
        // How long a whole restore takes from "bereit" on.
        QProcess* ganz = starte();
        QVERIFY(ganz->waitForReadyRead(10000));
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(ganz->waitForFinished(30000));
        QCOMPARE(ganz->exitCode(), 0);
        const qint64 dauer_us = std::max<qint64>(uhr.nsecsElapsed() / 1000, 2000);
        sicherung::Nachlauf nachlauf{};
        QVERIFY(pruefe_nach_start(nachlauf));

        int alt = 0, neu = 0;
        for (int lauf = 0; lauf < 40; ++lauf) {
            lege_alten_ordner_an();
            QProcess* kind = starte();
            QVERIFY(kind->waitForReadyRead(10000));
            std::this_thread::sleep_for(
                std::chrono::microseconds(QRandomGenerator::global()->bounded(dauer_us)));
            kind->kill();
            QVERIFY(kind->waitForFinished(10000));
            QMap<QString, QByteArray> vorher = dateien_in(config_dir());
            vorher.remove(QStringLiteral(".zw-einspielen")); // the restore's mark
            QVERIFY2(vorher == satz(ALT, "alt") || vorher == satz(NEU, "neu"),
                     qPrintable(QStringLiteral("Lauf %1: gemischt vor dem Start").arg(lauf)));
            const bool ist_neu = pruefe_nach_start(nachlauf);
            const QMap<QString, QByteArray> nachher = dateien_in(config_dir());
            QVERIFY2(nachher == satz(ist_neu ? NEU : ALT, ist_neu ? "neu" : "alt"),
                     qPrintable(QStringLiteral("Lauf %1").arg(lauf)));
            ++(ist_neu ? neu : alt);
            delete kind;
        }
        qInfo("alt: %d, neu: %d", alt, neu);
    }
};

} // namespace zw

ZW_TEST_MAIN_MIT(zw::TestEinspielenAbsturz, QCoreApplication)
#include "test_einspielen_absturz.moc"
