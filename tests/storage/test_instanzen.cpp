// Two or more instances of the program on one data directory, as real
// processes (zw_instanz_kind): appends of both land as if one had written
// them, and one instance's start-up clean-up never fails another's save.
// ZW_INSTANZEN_ANZAHL multiplies the counts (tests/crash/instanzen_lang.sh).

#include "common/pfade.h"
#include "kleines_dateisystem.h"
#include "shim/fehler_shim.h"
#include "storage/csv_lesen.h"
#include "test_umgebung.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <memory>
#include <vector>

using namespace zw;

namespace {

const QByteArray NOTEN_KOPF = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";

int faktor() {
    bool ok = false;
    const int f = qEnvironmentVariableIntValue("ZW_INSTANZEN_ANZAHL", &ok);
    return ok && f > 0 ? f : 1;
}

// Started instances, all waiting for the word to begin.
class Instanzen {
public:
    ~Instanzen() {
        for (auto& p : m_prozesse) {
            p->kill();
            p->waitForFinished();
        }
    }

    // Starts one and waits for its "bereit". `zw_fehler` runs it under the
    // fault shim (see tests/shim).
    bool starte(const QStringList& argumente, const QString& zw_fehler = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        if (!zw_fehler.isEmpty())
            p->setProcessEnvironment(test::umgebung_mit_fehlern(zw_fehler));
        p->start(QStringLiteral(ZW_INSTANZ_KIND), argumente);
        if (!p->waitForStarted() || !p->waitForReadyRead(10000) ||
            p->readLine().trimmed() != "bereit")
            return false;
        m_prozesse.push_back(std::move(p));
        return true;
    }

    // All at once: QProcess sends buffered bytes only when waited for.
    void los() {
        for (auto& p : m_prozesse)
            p->write("los\n");
        for (auto& p : m_prozesse)
            p->waitForBytesWritten();
    }

    // Waits for instance `i` to end; its standard error when it failed, else empty.
    QString ergebnis(std::size_t i, int frist_ms = 600000) {
        QProcess& p = *m_prozesse[i];
        if (!p.waitForFinished(frist_ms))
            return QStringLiteral("Die Instanz endete nicht.");
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("Status %1: %2")
                .arg(p.exitCode())
                .arg(QString::fromUtf8(p.readAllStandardError()));
        return QString();
    }

    QProcess& prozess(std::size_t i) { return *m_prozesse[i]; }

private:
    std::vector<std::unique_ptr<QProcess>> m_prozesse;
};

// The name field of record `i` of instance `kennung` (see zw_instanz_kind).
QString name_von(const QString& kennung, int i, int laenge) {
    QString name = QStringLiteral("%1:%2:").arg(kennung).arg(i);
    if (name.size() < laenge)
        name += QString(laenge - name.size(), QChar(u'a' + i % 26));
    return name;
}

} // namespace

class TestInstanzen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }
    void cleanup() { test::leere_datenverzeichnis(); }
    void anhaengen_data();
    void anhaengen();
    void zuruecksetzen_beim_anhaengen_data();
    void zuruecksetzen_beim_anhaengen();
    void aufraeumen_beim_speichern_data();
    void aufraeumen_beim_speichern();
};

// Two instances append to one log at the same moment, the log created by
// whichever comes first: the header once, no empty line, every record of
// each exactly once and in its instance's order. Long records take several
// pages per write, so one instance's write is still landing while the other
// looks at the log's end.
void TestInstanzen::anhaengen_data() {
    QTest::addColumn<int>("anzahl"); // per instance
    QTest::addColumn<int>("laenge"); // of the name field
    QTest::addColumn<bool>("auf_tmpfs");
    QTest::newRow("kurz") << 400 * faktor() << 40 << false;
    QTest::newRow("lang, mehrere seiten") << 60 * faktor() << 100000 << false;
    QTest::newRow("lang, tmpfs") << 60 * faktor() << 100000 << true;
}

void TestInstanzen::anhaengen() {
    QFETCH(int, anzahl);
    QFETCH(int, laenge);
    QFETCH(bool, auf_tmpfs);
    ZW_HOME_AUF_TMPFS_WENN(platte, auf_tmpfs,
                           (qint64(2) * anzahl * laenge + (qint64(16) << 20)) & ~qint64(4095));

    Instanzen instanzen;
    for (const char* kennung : {"A", "B"})
        QVERIFY(instanzen.starte({QStringLiteral("anhaengen"), QString::fromLatin1(kennung),
                                  QString::number(anzahl), QString::number(laenge)}));
    instanzen.los();
    for (std::size_t i = 0; i < 2; ++i) {
        const QString problem = instanzen.ergebnis(i);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    const QByteArray bytes = test::lies_datendatei(EXPORT_FILE);
    QVERIFY(bytes.startsWith(NOTEN_KOPF));
    QCOMPARE(bytes.count("Datum;Name;"), 1);
    QCOMPARE(bytes.count("\r\n\r\n"), 0); // no empty line
    QVERIFY(bytes.endsWith("\r\n"));
    const std::vector<QStringList> datensaetze = lies_csv(bytes);
    QCOMPARE(qsizetype(datensaetze.size()), 1 + 2 * qsizetype(anzahl));
    int naechster[2] = {0, 0};
    for (std::size_t k = 1; k < datensaetze.size(); ++k) {
        const QStringList& d = datensaetze[k];
        QVERIFY2(d.size() == 6,
                 qPrintable(QStringLiteral("Datensatz %1 hat %2 Felder.").arg(k).arg(d.size())));
        const int wer = d[1].startsWith(u'A') ? 0 : 1;
        const int i = naechster[wer]++;
        const QString kennung = wer == 0 ? QStringLiteral("A") : QStringLiteral("B");
        // Exactly once and in order: the next one expected of its instance.
        QVERIFY2(d[1] == name_von(kennung, i, laenge),
                 qPrintable(QStringLiteral("Datensatz %1: %2 statt %3:%4")
                                .arg(k)
                                .arg(d[1].left(20), kennung)
                                .arg(i)));
        QCOMPARE(d.mid(2), (QStringList{QStringLiteral("-"), QString::number(i) + ".0",
                                        QStringLiteral("2-"), QStringLiteral("gut (2-)")}));
    }
    QCOMPARE(naechster[0], anzahl);
    QCOMPARE(naechster[1], anzahl);
    qInfo("%s: 2 × %d Datensätze, 0 Leerzeilen, 0 verloren, 0 doppelt", QTest::currentDataTag(),
          anzahl);
}

// Two instances append to the dictation log while a third resets it or
// deletes it, both to the trash, again and again: every record reported as
// saved is in the live log or in one of the trashed copies, exactly once.
void TestInstanzen::zuruecksetzen_beim_anhaengen_data() {
    QTest::addColumn<QString>("schritt");
    QTest::newRow("zurücksetzen") << QStringLiteral("zuruecksetzen");
    QTest::newRow("löschen") << QStringLiteral("loeschen");
}

void TestInstanzen::zuruecksetzen_beim_anhaengen() {
    QFETCH(QString, schritt);
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    QDir(trash).removeRecursively();
    const int anzahl = 1500 * faktor();
    Instanzen instanzen;
    for (const char* kennung : {"A", "B"})
        QVERIFY(instanzen.starte(
            {QStringLiteral("diktat"), QString::fromLatin1(kennung), QString::number(anzahl)}));
    QVERIFY(instanzen.starte({schritt, QString::number(anzahl / 4)}));
    instanzen.los();
    // A reset or delete that waited too long for the appends is reported as
    // failed and changes nothing: no loss, so the test only shows it.
    const QString problem = instanzen.ergebnis(2);
    if (!problem.isEmpty())
        qInfo("%s", qPrintable(problem.trimmed()));
    // The appends reported as failed (an append that waits too long for the
    // lock fails and says so: no loss).
    QSet<QString> fehlgeschlagen;
    for (std::size_t i = 0; i < 2; ++i) {
        instanzen.ergebnis(i);
        const QList<QByteArray> zeilen = instanzen.prozess(i).readAllStandardOutput().split('\n');
        for (const QByteArray& zeile : zeilen) {
            if (zeile.startsWith("fehlgeschlagen "))
                fehlgeschlagen.insert(name_von(i == 0 ? QStringLiteral("A") : QStringLiteral("B"),
                                               zeile.mid(15).toInt(), 40));
        }
    }

    // The live log and every copy in the trash.
    QStringList dateien{datenpfad(DIKTAT_EXPORT_FILE)};
    const QDir papierkorb(trash + QStringLiteral("/files"));
    for (const QString& name : papierkorb.entryList(QDir::Files))
        dateien.append(papierkorb.filePath(name));
    QVERIFY(dateien.size() > 2); // the third instance did its work
    QHash<QString, int> gefunden;
    for (const QString& pfad : std::as_const(dateien)) {
        QFile datei(pfad);
        if (!datei.open(QIODevice::ReadOnly))
            continue; // deleted last: no live log
        const std::vector<QStringList> datensaetze = lies_csv(datei.readAll());
        for (std::size_t k = 1; k < datensaetze.size(); ++k)
            ++gefunden[datensaetze[k].value(1)];
    }
    int verloren = 0, doppelt = 0;
    for (const QString& kennung : {QStringLiteral("A"), QStringLiteral("B")}) {
        for (int i = 0; i < anzahl; ++i) {
            const QString name = name_von(kennung, i, 40);
            const int n = gefunden.value(name);
            verloren += n == 0 && !fehlgeschlagen.contains(name);
            doppelt += n > 1;
        }
    }
    qInfo("%s: 2 × %d Datensätze, %lld Dateien, %lld fehlgeschlagen, %d verloren, %d doppelt",
          QTest::currentDataTag(), anzahl, qlonglong(dateien.size()),
          qlonglong(fehlgeschlagen.size()), verloren, doppelt);
    QCOMPARE(verloren, 0);
    QCOMPARE(doppelt, 0);
}

// A second instance starts again and again while the first saves: its
// clean-up of leftover temporary files never removes a live one (no save
// fails), and a real leftover of a crash is still removed. Also where the
// file system has no unnamed temporary files, so a save's temporary file is
// named a moment before it is locked.
void TestInstanzen::aufraeumen_beim_speichern_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QString>("zw_fehler");
    const QString ohne_unbenannte = QStringLiteral("tmpfile=EOPNOTSUPP");
    QTest::newRow("tabelle") << QStringLiteral("tabelle") << 200 * faktor() << QString();
    QTest::newRow("neues protokoll") << QStringLiteral("protokoll") << 200 * faktor() << QString();
    QTest::newRow("gesamtübersicht") << QStringLiteral("uebersicht") << 10 * faktor() << QString();
    QTest::newRow("tabelle, ohne unbenannte dateien")
        << QStringLiteral("tabelle") << 200 * faktor() << ohne_unbenannte;
    QTest::newRow("neues protokoll, ohne unbenannte dateien")
        << QStringLiteral("protokoll") << 200 * faktor() << ohne_unbenannte;
}

void TestInstanzen::aufraeumen_beim_speichern() {
    QFETCH(QString, art);
    QFETCH(int, anzahl);
    QFETCH(QString, zw_fehler);
    erstelle_datenverzeichnis();
    const QByteArray protokoll = NOTEN_KOPF + "07.03.2025 14:05;Lena;Mathe;42.0;2-;gut (2-)\r\n";
    test::lege_datendatei_an(EXPORT_FILE, protokoll);
    // Left by a save that was killed an hour ago.
    const QString rest =
        config_dir() + u'/' + test::temporaerer_name(QString::fromUtf8(GESAMT_PDF_FILE), "Rest01");
    {
        QFile f(rest);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-");
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                              QFileDevice::FileModificationTime));
    }

    Instanzen instanzen;
    QVERIFY(instanzen.starte({QStringLiteral("aufraeumen")}, zw_fehler));
    QVERIFY(
        instanzen.starte({QStringLiteral("speichern"), art, QString::number(anzahl)}, zw_fehler));
    instanzen.los();
    const QString problem = instanzen.ergebnis(1);
    instanzen.prozess(0).closeWriteChannel();
    QVERIFY(instanzen.ergebnis(0).isEmpty());
    const int entfernt = instanzen.prozess(0).readAllStandardOutput().trimmed().toInt();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QVERIFY(!QFileInfo::exists(rest));
    QVERIFY(entfernt >= 1);
    QStringList erwartet{QString::fromUtf8(EXPORT_FILE)};
    if (art == u"tabelle")
        erwartet << QString::fromUtf8(CONFIG_FILE);
    if (art == u"uebersicht")
        erwartet << QString::fromUtf8(GESAMT_CSV_FILE) << QString::fromUtf8(GESAMT_PDF_FILE)
                 << QString::fromUtf8(GESAMT_XLSX_FILE);
    if (art == u"protokoll") // the log's lock file stays (see plattform::PfadSperre)
        erwartet << QString::fromUtf8(EXPORT_FILE) + QStringLiteral(".sperrdatei");
    erwartet.sort();
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files | QDir::Hidden), erwartet);
    qInfo("%s: %d Speicherungen gegen das Aufräumen, 0 fehlgeschlagen; entfernt: %d",
          QTest::currentDataTag(), anzahl, entfernt);
}

ZW_TEST_MAIN(TestInstanzen)
#include "test_instanzen.moc"
