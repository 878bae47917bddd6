// Faults that a tmpfs can't produce (I/O errors in fsync, link or rename, a
// quota, short writes at a chosen byte) come from an LD_PRELOAD shim in a
// child process: every save and append reports the German reason and leaves
// the old file byte-identical and no temporary file behind.

#include "absturz_tabellen.h"
#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/datenordner.h"
#include "common/einstellungsdatei.h"
#include "common/pfade.h"
#include "shim/fehler_shim.h"
#include "test_umgebung.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <system_error>

using namespace zw;

namespace {

const QByteArray NOTEN_KOPF = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
const QByteArray ALTES_PROTOKOLL =
    NOTEN_KOPF + "06.03.2025 08:00;Lena;-;1.0;6;ungen\xC3\xBCgend (6)\r\n";
const QString EIO_TEXT = QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
const QString VOLL = QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr frei.");
const QString KONTINGENT = QStringLiteral("Das Speicherkontingent ist erschöpft.");
const QString EXDEV_TEXT = QStringLiteral(
    "Quelle und Ziel liegen auf verschiedenen Dateisystemen; dorthin kann nichts verschoben "
    "werden.");

enum class Fall { Tabelle, Protokoll, NeuesProtokoll };

} // namespace

Q_DECLARE_METATYPE(Fall)

class TestSystemfehler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }
    void cleanup() { test::leere_datenverzeichnis(); }
    void fehler_data();
    void fehler();
    void satz_data();
    void satz();
    void satz_nach_kill_data();
    void satz_nach_kill();
    void journal_nicht_zu_ende();
    void klassenarbeit_nach_kill_data();
    void klassenarbeit_nach_kill();
    void texte_data();
    void texte();
    void jeder_fehler_auf_deutsch();
};

void TestSystemfehler::fehler_data() {
    QTest::addColumn<Fall>("fall");
    QTest::addColumn<QString>("zw_fehler");
    QTest::addColumn<QString>("grund"); // empty: the operation succeeds

    QTest::newRow("tabelle, fsync EIO") << Fall::Tabelle << "fsync=EIO" << EIO_TEXT;
    QTest::newRow("tabelle, write EDQUOT") << Fall::Tabelle << "write=EDQUOT" << KONTINGENT;
    QTest::newRow("tabelle, write ENOSPC nach 20 bytes")
        << Fall::Tabelle << "write=ENOSPC@20" << VOLL;
    QTest::newRow("tabelle, einhaengen EIO")
        << Fall::Tabelle << "linkat=EIO,rename=EIO" << EIO_TEXT;
    QTest::newRow("tabelle, umbenennen EIO") << Fall::Tabelle << "rename=EIO" << EIO_TEXT;
    // A folder bound from another file system into the data folder.
    QTest::newRow("tabelle, umbenennen EXDEV") << Fall::Tabelle << "rename=EXDEV" << EXDEV_TEXT;
    QTest::newRow("tabelle, umbenennen ESTALE")
        << Fall::Tabelle << "rename=ESTALE"
        << QStringLiteral("Die Datei auf dem Netzlaufwerk ist nicht mehr gültig; bitte das "
                          "Laufwerk neu verbinden.");
    QTest::newRow("protokoll, fdatasync EIO") << Fall::Protokoll << "fdatasync=EIO" << EIO_TEXT;
    QTest::newRow("protokoll, write EIO nach 10 bytes")
        << Fall::Protokoll << "write=EIO@10" << EIO_TEXT;
    QTest::newRow("protokoll, write EDQUOT") << Fall::Protokoll << "write=EDQUOT" << KONTINGENT;
    QTest::newRow("neues protokoll, fsync EIO") << Fall::NeuesProtokoll << "fsync=EIO" << EIO_TEXT;
    QTest::newRow("neues protokoll, write ENOSPC nach 30 bytes")
        << Fall::NeuesProtokoll << "write=ENOSPC@30" << VOLL;
    QTest::newRow("neues protokoll, link EIO") << Fall::NeuesProtokoll << "link=EIO" << EIO_TEXT;
    QTest::newRow("neues protokoll, keine harten links")
        << Fall::NeuesProtokoll << "link=EPERM" << QString();
    // File systems without unnamed temporary files: the temporary file is
    // created under its name, and still removed after a failure.
    QTest::newRow("tabelle, ohne unbenannte dateien")
        << Fall::Tabelle << "tmpfile=EOPNOTSUPP" << QString();
    QTest::newRow("tabelle, ohne unbenannte dateien, umbenennen EIO")
        << Fall::Tabelle << "tmpfile=EOPNOTSUPP,rename=EIO" << EIO_TEXT;
    QTest::newRow("neues protokoll, ohne unbenannte dateien")
        << Fall::NeuesProtokoll << "tmpfile=EOPNOTSUPP" << QString();
    QTest::newRow("neues protokoll, ohne unbenannte dateien, link EIO")
        << Fall::NeuesProtokoll << "tmpfile=EOPNOTSUPP,link=EIO" << EIO_TEXT;
}

void TestSystemfehler::fehler() {
    QFETCH(Fall, fall);
    QFETCH(QString, zw_fehler);
    QFETCH(QString, grund);

    erstelle_datenverzeichnis();
    const char* datei = fall == Fall::Tabelle ? CONFIG_FILE : EXPORT_FILE;
    if (fall == Fall::Tabelle)
        speichere_schluessel(test::kandidat_schluessel(0));
    else if (fall == Fall::Protokoll) {
        QFile f(datenpfad(EXPORT_FILE));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ALTES_PROTOKOLL);
    }
    const QByteArray alt = test::lies_datendatei(datei);

    QProcess kind;
    kind.setProcessEnvironment(test::umgebung_mit_fehlern(zw_fehler));
    kind.start(QStringLiteral(ZW_ABSTURZ_KIND),
               {fall == Fall::Tabelle ? QStringLiteral("einmal-tabelle")
                                      : QStringLiteral("einmal-protokoll")});
    QVERIFY(kind.waitForFinished(10000));
    const QString meldung = QString::fromUtf8(kind.readAllStandardError());

    const QStringList im_ordner =
        test::ohne_sperrdateien(QDir(config_dir()).entryList(QDir::Files | QDir::Hidden));
    if (grund.isEmpty() && fall == Fall::Tabelle) {
        QCOMPARE(kind.exitCode(), 0);
        QCOMPARE(lade_schluessel(), test::kandidat_schluessel(1));
    } else if (grund.isEmpty()) {
        QCOMPARE(kind.exitCode(), 0);
        const QByteArray neu = test::lies_datendatei(datei);
        QVERIFY2(neu.startsWith(NOTEN_KOPF) && neu.endsWith(";Lena;-;42.0;2-;gut (2-)\r\n") &&
                     neu.count("\r\n") == 2,
                 neu.constData());
    } else {
        QCOMPARE(kind.exitCode(), 1);
        const QString verb =
            fall == Fall::Tabelle ? QStringLiteral("gespeichert") : QStringLiteral("geschrieben");
        QCOMPARE(meldung, QStringLiteral("Die Datei „%1“ konnte nicht %2 werden: %3")
                              .arg(QDir::toNativeSeparators(datenpfad(datei)), verb, grund));
        QCOMPARE(test::lies_datendatei(datei), alt);
    }
    QCOMPARE(im_ordner, fall == Fall::NeuesProtokoll && !grund.isEmpty()
                            ? QStringList()
                            : QStringList{QString::fromUtf8(datei)});
}

namespace {

// Runs the helper in `modus` under the shim with `zw_fehler`; its exit code
// and standard error.
std::pair<int, QString> unter_fehlern(const QString& modus, const QString& zw_fehler) {
    QProcess kind;
    kind.setProcessEnvironment(test::umgebung_mit_fehlern(zw_fehler));
    kind.start(QStringLiteral(ZW_ABSTURZ_KIND), {modus});
    if (!kind.waitForFinished(10000))
        return {-1, QStringLiteral("Das Hilfsprogramm endete nicht.")};
    if (kind.exitStatus() == QProcess::CrashExit)
        return {-2, QString::fromUtf8(kind.readAllStandardError())};
    return {kind.exitCode(), QString::fromUtf8(kind.readAllStandardError())};
}

} // namespace

namespace {

const QByteArray ALT_CSV = "Datum;Name\r\nalt;alt\r\n";
const QByteArray ALT_PDF = "%PDF-1.4 alt";
const QByteArray ALT_XLSX = "PK alt";
const QByteArray NEU_CSV = "Datum;Name\r\nneu;neu\r\n";
const QByteArray NEU_PDF = "%PDF-1.4 neu";
const QByteArray NEU_XLSX = "PK neu";

void lege_alten_satz_an() {
    erstelle_datenverzeichnis();
    test::lege_datendatei_an(GESAMT_CSV_FILE, ALT_CSV);
    test::lege_datendatei_an(GESAMT_PDF_FILE, ALT_PDF);
    test::lege_datendatei_an(GESAMT_XLSX_FILE, ALT_XLSX);
}

// "alt", "neu" or "gemischt".
QString stand_des_satzes() {
    const QByteArray csv = test::lies_datendatei(GESAMT_CSV_FILE);
    const QByteArray pdf = test::lies_datendatei(GESAMT_PDF_FILE);
    const QByteArray xlsx = test::lies_datendatei(GESAMT_XLSX_FILE);
    if (csv == ALT_CSV && pdf == ALT_PDF && xlsx == ALT_XLSX)
        return QStringLiteral("alt");
    if (csv == NEU_CSV && pdf == NEU_PDF && xlsx == NEU_XLSX)
        return QStringLiteral("neu");
    return QStringLiteral("gemischt: ") + QString::fromUtf8(csv + " | " + pdf + " | " + xlsx);
}

const QStringList DER_SATZ = {QString::fromUtf8(GESAMT_CSV_FILE),
                              QString::fromUtf8(GESAMT_PDF_FILE),
                              QString::fromUtf8(GESAMT_XLSX_FILE)};

QStringList im_datenverzeichnis() {
    return QDir(config_dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The overview's table, document and workbook are replaced as one set: a
// fault in any step, in any file, leaves all old files, and nothing else
// behind.
void TestSystemfehler::satz_data() {
    QTest::addColumn<QString>("zw_fehler");
    QTest::addColumn<QString>("datei"); // the file the failure names; empty: success
    QTest::addColumn<QString>("grund");
    const QString csv = QString::fromUtf8(GESAMT_CSV_FILE);
    const QString pdf = QString::fromUtf8(GESAMT_PDF_FILE);
    const QString xlsx = QString::fromUtf8(GESAMT_XLSX_FILE);
    QTest::newRow("ohne fehler") << QString() << QString() << QString();
    QTest::newRow("fsync EIO") << "fsync=EIO" << csv << EIO_TEXT;
    QTest::newRow("pdf schreiben ENOSPC") << "write=ENOSPC@30" << pdf << VOLL;
    QTest::newRow("mappe schreiben ENOSPC") << "write=ENOSPC@35" << xlsx << VOLL;
    QTest::newRow("einhaengen EIO") << "linkat=EIO" << csv << EIO_TEXT;
    // The last file is renamed plainly; the two before it swap back.
    QTest::newRow("mappe umbenennen EIO") << "rename=EIO" << xlsx << EIO_TEXT;
    QTest::newRow("ohne unbenannte dateien, mappe umbenennen EIO")
        << "tmpfile=EOPNOTSUPP,rename=EIO" << xlsx << EIO_TEXT;
}

void TestSystemfehler::satz() {
    QFETCH(QString, zw_fehler);
    QFETCH(QString, datei);
    QFETCH(QString, grund);
    lege_alten_satz_an();

    const auto [status, meldung] = unter_fehlern(QStringLiteral("einmal-satz"), zw_fehler);

    if (datei.isEmpty()) {
        QCOMPARE(status, 0);
        QCOMPARE(stand_des_satzes(), QStringLiteral("neu"));
    } else {
        QCOMPARE(status, 1);
        QCOMPARE(meldung, QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                              .arg(QDir::toNativeSeparators(config_dir() + u'/' + datei), grund));
        QCOMPARE(stand_des_satzes(), QStringLiteral("alt"));
    }
    QCOMPARE(im_datenverzeichnis(), DER_SATZ);
}

// A kill between the renames (forced by the shim at the n-th rename) leaves
// a journal; the next start completes the set, all new, and leaves nothing
// else. While another instance holds the journal, the start leaves it and
// the files it names alone.
void TestSystemfehler::satz_nach_kill_data() {
    QTest::addColumn<int>("umbenennung");
    QTest::newRow("vor der ersten") << 1;
    QTest::newRow("nach der ersten") << 2;
    QTest::newRow("nach der zweiten") << 3;
}

void TestSystemfehler::satz_nach_kill() {
    QFETCH(int, umbenennung);
    lege_alten_satz_an();
    const auto [status, meldung] =
        unter_fehlern(QStringLiteral("einmal-satz"), QStringLiteral("kill=%1").arg(umbenennung));
    QVERIFY2(status == -2, qPrintable(meldung)); // killed
    const QString journal = datenpfad(GESAMT_JOURNAL_FILE);
    QVERIFY(QFile::exists(journal));
    const QStringList nach_dem_kill = im_datenverzeichnis();
    QVERIFY2(nach_dem_kill.size() > DER_SATZ.size() + 1, qPrintable(nach_dem_kill.join(u' ')));

    {
        // Another running instance holds the journal: nothing is touched.
        QFile gesperrt(journal);
        QVERIFY(gesperrt.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(gesperrt.handle(), LOCK_EX | LOCK_NB), 0);
        entferne_temporaere_reste_im_datenverzeichnis();
        QCOMPARE(im_datenverzeichnis(), nach_dem_kill);
    }

    entferne_temporaere_reste_im_datenverzeichnis();
    QCOMPARE(stand_des_satzes(), QStringLiteral("neu"));
    QCOMPARE(im_datenverzeichnis(), DER_SATZ);
}

// A journal that a kill cut short stands for a set none of which was put in
// place: the start removes it and the temporary files, the old set stays.
void TestSystemfehler::journal_nicht_zu_ende() {
    lege_alten_satz_an();
    test::lege_datendatei_an(".gesamt_export_demo.csv.zw-tmp-AbCd01", NEU_CSV);
    test::lege_datendatei_an(".gesamt_export_demo.pdf.zw-tmp-AbCd02", NEU_PDF);
    test::lege_datendatei_an(
        GESAMT_JOURNAL_FILE,
        "zensurwerk-satz 1\n.gesamt_export_demo.csv.zw-tmp-AbCd01\tgesamt_export_demo.csv"
        "\t1\t2\n.gesamt_export_demo.pdf.zw-tm");
    entferne_temporaere_reste_im_datenverzeichnis();
    QCOMPARE(stand_des_satzes(), QStringLiteral("alt"));
    QCOMPARE(im_datenverzeichnis(), DER_SATZ);
}

namespace {

// The program's temporary files in `ordner` (see plattform/namen.h), by their targets.
QStringList temporaere_in(const QString& ordner) {
    QStringList ziele;
    for (const QString& name : QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (const auto ziel = plattform::ziel_des_temporaeren_namens(QFile::encodeName(name)))
            ziele << QFile::decodeName(*ziel);
    return ziele;
}

} // namespace

// The class sheet's saves, killed (a real SIGKILL from the shim) just before
// the rename of each in turn: the sheet, its settings file, the program's
// settings file, the page, the slips, and the workbook in the folder the
// teacher chose. The kill leaves that save's temporary file; the next start
// removes it, wherever it lies, and keeps the teacher's copies beside it.
void TestSystemfehler::klassenarbeit_nach_kill_data() {
    QTest::addColumn<int>("umbenennung");
    QTest::addColumn<QString>("ordner"); // where the leftover lies: "daten", "blaetter", "mappen"
    QTest::addColumn<QString>("ziel");   // its target; "*": a sheet
    QTest::newRow("blatt") << 1 << "blaetter"
                           << "*";
    QTest::newRow("klassenarbeit_einstellungen.json")
        << 2 << "daten" << QString::fromUtf8(KLASSENARBEIT_EINSTELLUNGEN_FILE);
    QTest::newRow("einstellungen.json") << 3 << "daten" << QString::fromUtf8(EINSTELLUNGEN_FILE);
    QTest::newRow("klassenarbeit.pdf") << 4 << "daten" << QString::fromUtf8(KLASSENARBEIT_PDF_FILE);
    QTest::newRow("klassenarbeit_einleger.pdf")
        << 5 << "daten" << QString::fromUtf8(EINLEGER_PDF_FILE);
    QTest::newRow("mappe im gewählten ordner") << 6 << "mappen"
                                               << "Klassenarbeit.xlsx";
}

void TestSystemfehler::klassenarbeit_nach_kill() {
    QFETCH(int, umbenennung);
    QFETCH(QString, ordner);
    QFETCH(QString, ziel);
    erstelle_datenverzeichnis();
    QTemporaryDir gewaehlt(QDir::homePath() + QStringLiteral("/Mappen-XXXXXX"));
    merke_ordner(QStringLiteral("klassenarbeit_mappe"), gewaehlt.path());
    const QString daten = config_dir();
    const QString blaetter = daten + QStringLiteral("/klassenarbeiten");
    QVERIFY(QDir().mkpath(blaetter));
    const QStringList kopien{daten + QStringLiteral("/klassenarbeit.pdf.Druck1"),
                             daten + QStringLiteral("/klassenarbeit_einstellungen.json.sicher"),
                             blaetter + QStringLiteral("/2026-12-16_0a1b2c3d.json.backup"),
                             gewaehlt.path() + QStringLiteral("/Klassenarbeit.xlsx.Kopie1")};
    for (const QString& kopie : kopien) {
        QFile f(kopie);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Kopie");
    }

    QProcess kind;
    QProcessEnvironment umgebung =
        test::umgebung_mit_fehlern(QStringLiteral("kill=%1").arg(umbenennung));
    umgebung.insert(QStringLiteral("ZW_FEHLER_AUCH"), gewaehlt.path());
    umgebung.insert(QStringLiteral("ZW_MAPPEN_ORDNER"), gewaehlt.path());
    kind.setProcessEnvironment(umgebung);
    kind.start(QStringLiteral(ZW_ABSTURZ_KIND), {QStringLiteral("einmal-klassenarbeit")});
    QVERIFY(kind.waitForFinished(20000));
    QVERIFY2(kind.exitStatus() == QProcess::CrashExit, kind.readAllStandardError().constData());

    const QString ort = ordner == u"daten"      ? daten
                        : ordner == u"blaetter" ? blaetter
                                                : gewaehlt.path();
    const QStringList reste = temporaere_in(ort);
    QCOMPARE(reste.size(), 1);
    if (ziel == u"*")
        QVERIFY2(QRegularExpression(QString::fromUtf8(KLASSENARBEIT_DATEI_MUSTER))
                     .match(reste[0])
                     .hasMatch(),
                 qPrintable(reste[0]));
    else
        QCOMPARE(reste[0], ziel);

    QCOMPARE(entferne_temporaere_reste_im_datenverzeichnis(), 1);
    for (const QString& o : {daten, blaetter, gewaehlt.path()})
        QCOMPARE(temporaere_in(o), QStringList());
    for (const QString& kopie : kopien)
        QVERIFY2(QFileInfo::exists(kopie), qPrintable(kopie));
}

// The texts that tell apart what the C library's names tell apart.
void TestSystemfehler::texte_data() {
    QTest::addColumn<int>("nummer");
    QTest::addColumn<QString>("text");
    QTest::newRow("EXDEV") << EXDEV << EXDEV_TEXT;
    QTest::newRow("EEXIST") << EEXIST << QStringLiteral("Die Datei gibt es schon.");
    QTest::newRow("ENOTDIR") << ENOTDIR
                             << QStringLiteral("Eine Datei steht an der Stelle eines Ordners.");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("Das Ziel ist ein Ordner.");
    QTest::newRow("ENOTEMPTY") << ENOTEMPTY << QStringLiteral("Der Ordner ist nicht leer.");
    QTest::newRow("EWOULDBLOCK")
        << EWOULDBLOCK
        << QStringLiteral("Die Datei ist gerade nicht verfügbar. Bitte versuche es gleich noch "
                          "einmal.");
    QTest::newRow("ENOTSUP") << ENOTSUP
                             << QStringLiteral("Das Dateisystem unterstützt diesen Vorgang nicht.");
    QTest::newRow("unbekannt") << 4711 << QStringLiteral("Systemfehler 4711.");
}

void TestSystemfehler::texte() {
    QFETCH(int, nummer);
    QFETCH(QString, text);
    QCOMPARE(systemfehler_text(nummer), text);
    QCOMPARE(systemfehler_text(std::make_error_code(std::errc(nummer))), text);
}

// Every error that opening, reading, writing, syncing, locking, linking,
// renaming, moving into the trash or creating a folder can end in has a
// German text of its own, never the number alone or the C library's English.
void TestSystemfehler::jeder_fehler_auf_deutsch() {
    const int nummern[] = {
        EACCES,       EPERM,     EEXIST,      ENOTDIR,      EISDIR,      ENOTEMPTY,    EXDEV,
        ENOSPC,       EFBIG,     EOVERFLOW,   EDQUOT,       EROFS,       ENOENT,       ENAMETOOLONG,
        EINVAL,       EIO,       EUCLEAN,     EBADMSG,      ELOOP,       EMLINK,       EBUSY,
        ETXTBSY,      EAGAIN,    ENOLCK,      EDEADLK,      EINTR,       ECANCELED,    EMFILE,
        ENFILE,       ENOMEM,    EOPNOTSUPP,  ENOSYS,       ENXIO,       ENODEV,       ENOMEDIUM,
        ESTALE,       ETIMEDOUT, ENOTCONN,    ECONNREFUSED, ECONNRESET,  ECONNABORTED, EHOSTDOWN,
        EHOSTUNREACH, ENETDOWN,  ENETUNREACH, ENOKEY,       EKEYEXPIRED, EKEYREVOKED,  EKEYREJECTED,
        EBADF};
    for (const int nummer : nummern) {
        const QString text = systemfehler_text(nummer);
        QVERIFY2(!text.startsWith(QStringLiteral("Systemfehler")), qPrintable(text));
        QVERIFY2(text != QString::fromLocal8Bit(std::strerror(nummer)), qPrintable(text));
    }
}

ZW_TEST_MAIN(TestSystemfehler)
#include "test_systemfehler.moc"
