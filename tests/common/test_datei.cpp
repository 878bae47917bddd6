#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/datenordner.h"
#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "grading/diktat.h"
#include "grading/punkte.h"
#include "kleines_dateisystem.h"
#include "plattform/plattform.h"
#include "sonderdateien.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace zw;

namespace {

const QString VOLL = QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr frei.");

QStringList eintraege(const QString& ordner) {
    QStringList namen = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    namen.sort();
    return namen;
}

// Runs `speichern`, which must fail; returns the failure's description.
template <typename F> QString fehler_von(F speichern) {
    try {
        speichern();
    } catch (const Fehler& f) {
        return f.beschreibung();
    }
    return QStringLiteral("<kein Fehler>");
}

enum class Ziel { Punkteschluessel, Diktatgrenzen, GrosseDatei, InStuecken };

} // namespace

Q_DECLARE_METATYPE(Ziel)

class TestDatei : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void volle_platte_data();
    void volle_platte();
    void keine_inodes_mehr();
    void dateigroessengrenze();
    void temporaere_namen_data();
    void temporaere_namen();
    void temporaerer_name_lang();
    void reste_aufraeumen();
    void programmstart();
    void relative_xdg_ordner_data();
    void relative_xdg_ordner();
    void begrenzt_lesen_data();
    void begrenzt_lesen();
    void begrenzt_lesen_gelingt();
};

// On a really full disk every whole-file save reports the German reason and
// leaves the old file byte-identical, with no temporary file beside it. The
// buffered QSaveFile reported success here and left an empty file.
void TestDatei::volle_platte_data() {
    QTest::addColumn<Ziel>("ziel");
    QTest::addColumn<bool>("ganz_voll"); // else some space is left, less than the new file needs
    QTest::newRow("punkteschluessel, platte voll") << Ziel::Punkteschluessel << true;
    QTest::newRow("diktatgrenzen, platte voll") << Ziel::Diktatgrenzen << true;
    QTest::newRow("große datei, platte voll") << Ziel::GrosseDatei << true;
    QTest::newRow("große datei, teils platz") << Ziel::GrosseDatei << false;
    // The piece that no longer fits is not the first (the overview CSV).
    QTest::newRow("in stücken, teils platz") << Ziel::InStuecken << false;
}

void TestDatei::volle_platte() {
    QFETCH(Ziel, ziel);
    QFETCH(bool, ganz_voll);
    ZW_KLEINES_DATEISYSTEM(platte, 64 * 1024);
    test::HomeAuf home(platte.pfad());

    const Schluessel anderer{{1, 97.5}, {2, 81.0}, {3, 66.0}, {4, 49.0}, {5, 22.0}, {6, 0.0}};
    const DiktatGrenzen andere{{QStringLiteral("1"), 0.0}, {QStringLiteral("6"), 9.5}};
    const QString pdf = datenpfad(GESAMT_PDF_FILE);
    const QString datei = ziel == Ziel::Punkteschluessel ? datenpfad(CONFIG_FILE)
                          : ziel == Ziel::Diktatgrenzen  ? datenpfad(DIKTAT_CONFIG_FILE)
                                                         : pdf;
    switch (ziel) {
    case Ziel::Punkteschluessel:
        speichere_schluessel(DEFAULT_SCHLUESSEL);
        break;
    case Ziel::Diktatgrenzen:
        speichere_diktat_schluessel(DIKTAT_DEFAULT);
        break;
    case Ziel::GrosseDatei:
    case Ziel::InStuecken:
        erstelle_datenverzeichnis();
        schreibe_datei(pdf, QByteArray(3000, 'a'));
        break;
    }
    const QByteArray alt = test::lies_datendatei(QFileInfo(datei).fileName().toUtf8().constData());
    if (ganz_voll)
        QVERIFY(platte.fuelle() > 0);
    const QStringList vorher = eintraege(config_dir());

    const QString meldung = fehler_von([&] {
        switch (ziel) {
        case Ziel::Punkteschluessel:
            speichere_schluessel(anderer);
            break;
        case Ziel::Diktatgrenzen:
            speichere_diktat_schluessel(andere);
            break;
        case Ziel::GrosseDatei:
            schreibe_datei(pdf, QByteArray(200 * 1024, 'b')); // like an overview PDF
            break;
        case Ziel::InStuecken: {
            const QByteArray stueck(16 * 1024, 'c');
            int stuecke = 0;
            schreibe_datei(pdf, [&]() -> QByteArrayView {
                return ++stuecke <= 12 ? stueck : QByteArrayView();
            });
            break;
        }
        }
    });

    QCOMPARE(meldung, QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                          .arg(QDir::toNativeSeparators(datei), VOLL));
    QCOMPARE(test::lies_datendatei(QFileInfo(datei).fileName().toUtf8().constData()), alt);
    QCOMPARE(eintraege(config_dir()), vorher);
    if (ziel == Ziel::Punkteschluessel)
        QCOMPARE(lade_schluessel(), DEFAULT_SCHLUESSEL);
}

// No room for the temporary file itself.
void TestDatei::keine_inodes_mehr() {
    ZW_KLEINES_DATEISYSTEM(platte, 64 * 1024, 4); // root, data directory, table, one more
    test::HomeAuf home(platte.pfad());
    speichere_schluessel(DEFAULT_SCHLUESSEL);
    const QByteArray alt = test::lies_datendatei(CONFIG_FILE);
    QFile belegt(config_dir() + QStringLiteral("/belegt"));
    QVERIFY(belegt.open(QIODevice::WriteOnly));
    belegt.close();

    const QString meldung = fehler_von([] { speichere_schluessel({{1, 90.0}, {6, 0.0}}); });
    QVERIFY2(meldung.endsWith(VOLL), qPrintable(meldung));
    QCOMPARE(test::lies_datendatei(CONFIG_FILE), alt);
    QCOMPARE(eintraege(config_dir()), (QStringList{QStringLiteral("belegt"), CONFIG_FILE}));
}

// A save across the file size limit fails with EFBIG (SIGXFSZ ignored, as the
// program does) and changes nothing.
void TestDatei::dateigroessengrenze() {
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(GESAMT_CSV_FILE);
    schreibe_datei(pfad, "alt\r\n");

    rlimit vorher{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    rlimit eng = vorher;
    eng.rlim_cur = 1000;
    const auto signal_vorher = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &eng), 0);
    const QString meldung = fehler_von([&] { schreibe_datei(pfad, QByteArray(5000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, signal_vorher);

    QVERIFY2(meldung.endsWith(QStringLiteral("Die Datei ist zu groß.")), qPrintable(meldung));
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alt\r\n"));
    QCOMPARE(eintraege(config_dir()), QStringList{GESAMT_CSV_FILE});
    test::leere_datenverzeichnis();
}

// The program's temporary names and nothing else: a teacher's copy of a file
// never looks like one.
void TestDatei::temporaere_namen_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("ziel"); // empty: not a temporary name of the program's
    QTest::newRow("eigener") << QByteArray(".noten_export_demo.csv.zw-tmp-Ab12Cd")
                             << QByteArray("noten_export_demo.csv");
    QTest::newRow("eigener, ziffern") << QByteArray(".a.zw-tmp-000000") << QByteArray("a");
    QTest::newRow("eigener einer mappe") << QByteArray(".Klassenarbeit – 7b.xlsx.zw-tmp-zzzzzz")
                                         << QByteArray("Klassenarbeit – 7b.xlsx");
    for (const char* kopie : {"noten_export_demo.csv.backup", "noten_export_demo.csv.Kopie1",
                              "noten_schluessel.json.sicher", "gesamt_export_demo.pdf.Druck1",
                              "diktat_export_demo.csv.alt123", "2026-12-16_0a1b2c3d.json.backup"})
        QTest::newRow(kopie) << QByteArray(kopie) << QByteArray();
    QTest::newRow("ohne punkt vorn") << QByteArray("noten.csv.zw-tmp-Ab12Cd") << QByteArray();
    QTest::newRow("endung zu kurz") << QByteArray(".noten.csv.zw-tmp-Ab12C") << QByteArray();
    QTest::newRow("endung zu lang") << QByteArray(".noten.csv.zw-tmp-Ab12Cd7") << QByteArray();
    QTest::newRow("endung mit strich") << QByteArray(".noten.csv.zw-tmp-Ab-2Cd") << QByteArray();
    QTest::newRow("ohne ziel") << QByteArray("..zw-tmp-Ab12Cd") << QByteArray();
    QTest::newRow("andere kennung") << QByteArray(".noten.csv.zw-tmq-Ab12Cd") << QByteArray();
    QTest::newRow("nur versteckt") << QByteArray(".noten.csv.Ab12Cd") << QByteArray();
}

void TestDatei::temporaere_namen() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, ziel);
    const std::optional<QByteArray> gefunden = plattform::ziel_des_temporaeren_namens(name);
    QCOMPARE(gefunden.value_or(QByteArray()), ziel);
    if (!ziel.isEmpty())
        QCOMPARE(plattform::temporaerer_name(ziel, name.right(6)), name);
    // What the program makes, it knows again.
    const QByteArray neu = plattform::temporaerer_name(name, plattform::zufallsendung());
    QCOMPARE(plattform::ziel_des_temporaeren_namens(neu).value_or(QByteArray()), name);
}

// A target's name so long that its temporary name would pass 255 bytes is
// cut before a character, and the name is still known as the program's.
void TestDatei::temporaerer_name_lang() {
    const QByteArray ziel = QString(QStringLiteral("ä")).repeated(127).toUtf8() + ".x"; // 256 bytes
    const QByteArray name = plattform::temporaerer_name(ziel, "Ab12Cd");
    QVERIFY(name.size() <= 255);
    const QByteArray gekuerzt = plattform::ziel_des_temporaeren_namens(name).value_or("-");
    QVERIFY(ziel.startsWith(gekuerzt));
    QVERIFY(QByteArrayView(gekuerzt).isValidUtf8());
    QCOMPARE(gekuerzt.size(), 240);
}

// Only the program's own temporary files go: those of the data directory's
// files, of the sheets, and any in a folder the program remembers; none that
// a running save holds, no link, no folder, and none of the teacher's copies.
void TestDatei::reste_aufraeumen() {
    test::leere_datenverzeichnis();
    erstelle_datenverzeichnis();
    QTemporaryDir gewaehlt(QDir::homePath() + QStringLiteral("/Mappen-XXXXXX"));
    QTemporaryDir anderer(QDir::homePath() + QStringLiteral("/Anderer-XXXXXX"));
    merke_ordner(QStringLiteral("klassenarbeit_mappe"), gewaehlt.path());
    const QDir ordner(config_dir());
    QVERIFY(ordner.mkpath(QString::fromUtf8(KLASSENARBEITEN_ORDNER)));
    const auto lege_an = [](const QString& pfad) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\n}");
    };
    const QString blaetter = ordner.filePath(QString::fromUtf8(KLASSENARBEITEN_ORDNER)) + u'/';
    const QString daten = config_dir() + u'/';
    QStringList weg;
    for (const DatenordnerEintrag& e : datenordner_dateien())
        if (e.aufraeumen && e.art != DatenordnerEintrag::Art::Ordner &&
            e.art != DatenordnerEintrag::Art::Journal)
            weg << daten + test::temporaerer_name(QString::fromUtf8(e.name));
    weg << blaetter + test::temporaerer_name(QStringLiteral("2026-12-16_0a1b2c3d.json"))
        << gewaehlt.path() + u'/' + test::temporaerer_name(QStringLiteral("Klasse 7b.xlsx"));
    QVERIFY(weg.contains(daten + test::temporaerer_name(QStringLiteral("klassenarbeit.pdf"))));
    QVERIFY(weg.contains(daten + test::temporaerer_name(QStringLiteral("einstellungen.json"))));
    const QStringList bleiben{
        // the teacher's copies, named as the pattern of earlier versions
        daten + QStringLiteral("noten_export_demo.csv.backup"),
        daten + QStringLiteral("noten_export_demo.csv.Kopie1"),
        daten + QStringLiteral("noten_schluessel.json.sicher"),
        daten + QStringLiteral("gesamt_export_demo.pdf.Druck1"),
        daten + QStringLiteral("diktat_export_demo.csv.alt123"),
        daten + QStringLiteral("klassenarbeit.pdf.Druck2"),
        blaetter + QStringLiteral("2026-12-16_0a1b2c3d.json.backup"),
        gewaehlt.path() + QStringLiteral("/Klasse 7b.xlsx.Kopie1"),
        // the program's name, but not of a file of the data directory's list
        daten + test::temporaerer_name(QStringLiteral("fremd.json")),
        blaetter + test::temporaerer_name(QStringLiteral("notizen.txt")),
        // a folder the program does not remember
        anderer.path() + u'/' + test::temporaerer_name(QStringLiteral("Klasse 7b.xlsx")),
        // held by a running save
        daten + test::temporaerer_name(QString::fromUtf8(EXPORT_FILE), "gesprt"),
    };
    for (const QString& pfad : weg + bleiben)
        lege_an(pfad);
    // A folder and a link with the program's names stay, and so does the link's target.
    QVERIFY(ordner.mkdir(test::temporaerer_name(QString::fromUtf8(DIKTAT_CONFIG_FILE), "ORDNER")));
    QVERIFY(QFile::link(bleiben[0],
                        daten + test::temporaerer_name(QString::fromUtf8(CONFIG_FILE), "LINK01")));
    const int gesperrt =
        ::open(QFile::encodeName(bleiben.last()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(gesperrt >= 0);
    QCOMPARE(::flock(gesperrt, LOCK_EX | LOCK_NB), 0);
    const QStringList vorher_daten = eintraege(config_dir());

    QCOMPARE(entferne_temporaere_reste_im_datenverzeichnis(), int(weg.size()));
    ::close(gesperrt);

    for (const QString& pfad : weg)
        QVERIFY2(!QFileInfo::exists(pfad), qPrintable(pfad));
    for (const QString& pfad : bleiben)
        QVERIFY2(QFileInfo::exists(pfad), qPrintable(pfad));
    QStringList erwartet = vorher_daten;
    for (const QString& pfad : weg)
        erwartet.removeOne(QFileInfo(pfad).fileName());
    QCOMPARE(eintraege(config_dir()), erwartet);
    QCOMPARE(entferne_temporaere_reste_im_datenverzeichnis(), 1); // now unlocked
    test::leere_datenverzeichnis();
}

// The program itself, started beside the teacher's copies of its files: it
// removes the leftovers of killed saves (of its tables, of the class sheet's
// files and of a workbook in the folder it remembers) and keeps every copy;
// and it ignores SIGXFSZ, so a write over the file size limit is a write
// error and not its end.
void TestDatei::programmstart() {
    QTemporaryDir home;
    const QString ordner = home.path() + QStringLiteral("/.zensurwerk_demo/");
    const QString mappen = home.path() + QStringLiteral("/Mappen/");
    QVERIFY(QDir().mkpath(ordner + QString::fromUtf8(KLASSENARBEITEN_ORDNER)));
    QVERIFY(QDir().mkpath(mappen));
    Einstellungen einstellungen;
    einstellungen.ordner.insert(QStringLiteral("klassenarbeit_mappe"), QDir(mappen).absolutePath());
    const QByteArray einstellungen_bytes = einstellungen_json(einstellungen);
    const QStringList kopien{
        ordner + QStringLiteral("noten_export_demo.csv.backup"),
        ordner + QStringLiteral("noten_export_demo.csv.Kopie1"),
        ordner + QStringLiteral("noten_schluessel.json.sicher"),
        ordner + QStringLiteral("gesamt_export_demo.pdf.Druck1"),
        ordner + QStringLiteral("diktat_export_demo.csv.alt123"),
        ordner + QStringLiteral("klassenarbeiten/2026-12-16_0a1b2c3d.json.backup"),
        ordner + QStringLiteral("noten_schluessel.json.kopie"),
        mappen + QStringLiteral("Klasse 7b.xlsx.backup"),
    };
    const QStringList reste{
        ordner + test::temporaerer_name(QStringLiteral("noten_schluessel.json")),
        ordner + test::temporaerer_name(QStringLiteral("klassenarbeit.pdf")),
        ordner + test::temporaerer_name(QStringLiteral("klassenarbeit_einleger.pdf")),
        ordner + test::temporaerer_name(QStringLiteral("klassenarbeit_einstellungen.json")),
        ordner + QStringLiteral("klassenarbeiten/") +
            test::temporaerer_name(QStringLiteral("2026-12-16_0a1b2c3d.json")),
        mappen + test::temporaerer_name(QStringLiteral("Klasse 7b.xlsx")),
    };
    for (const QString& pfad : kopien + reste) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pfad.toUtf8());
    }
    {
        QFile f(ordner + QStringLiteral("einstellungen.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(einstellungen_bytes);
    }

    QProcess programm;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), home.path());
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programm.setProcessEnvironment(umgebung);
    programm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programm.start(QStringLiteral(ZW_PROGRAMM), {});
    QVERIFY(programm.waitForStarted());
    for (const QString& rest : reste)
        QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(rest), qPrintable(rest), 10000);
    QFile status(QStringLiteral("/proc/%1/status").arg(programm.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    quint64 ignoriert = 0;
    for (const QByteArray& zeile : status.readAll().split('\n'))
        if (zeile.startsWith("SigIgn:"))
            ignoriert = zeile.mid(7).trimmed().toULongLong(nullptr, 16);
    programm.kill();
    programm.waitForFinished();

    QVERIFY(ignoriert & (quint64(1) << (SIGXFSZ - 1)));
    for (const QString& kopie : kopien) {
        QFile f(kopie);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(kopie));
        QCOMPARE(f.readAll(), kopie.toUtf8());
    }
    QCOMPARE(test::ohne_sperrdateien(eintraege(ordner)),
             (QStringList{"diktat_export_demo.csv.alt123", "einstellungen.json",
                          "gesamt_export_demo.pdf.Druck1", "klassenarbeiten",
                          "noten_export_demo.csv.Kopie1", "noten_export_demo.csv.backup",
                          "noten_schluessel.json.kopie", "noten_schluessel.json.sicher"}));
    QCOMPARE(eintraege(mappen), QStringList{QStringLiteral("Klasse 7b.xlsx.backup")});
    QCOMPARE(eintraege(ordner + QStringLiteral("klassenarbeiten")),
             QStringList{QStringLiteral("2026-12-16_0a1b2c3d.json.backup")});
    QFile f(ordner + QStringLiteral("einstellungen.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), einstellungen_bytes);
}

// A relative desktop folder is ignored, as the base directory rules ask:
// the data and the trash then lie below the home folder, never below the
// working directory.
void TestDatei::relative_xdg_ordner_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("wert");
    QTest::addColumn<QByteArray>("danach"); // empty: not set
    QTest::newRow("relativ") << QByteArray("XDG_DATA_HOME") << QByteArray("daten") << QByteArray();
    QTest::newRow("mit punkt") << QByteArray("XDG_CONFIG_HOME") << QByteArray("./einstellungen")
                               << QByteArray();
    QTest::newRow("absolut bleibt") << QByteArray("XDG_CACHE_HOME") << QByteArray("/tmp/zw-cache")
                                    << QByteArray("/tmp/zw-cache");
    QTest::newRow("liste ohne relative")
        << QByteArray("XDG_DATA_DIRS") << QByteArray("/usr/share:teile:/opt/share")
        << QByteArray("/usr/share:/opt/share");
    QTest::newRow("liste nur relativ")
        << QByteArray("XDG_CONFIG_DIRS") << QByteArray("a:b") << QByteArray();
}

void TestDatei::relative_xdg_ordner() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, wert);
    QFETCH(QByteArray, danach);
    const QByteArray vorher = qgetenv(name.constData());
    const bool war_gesetzt = qEnvironmentVariableIsSet(name.constData());
    qputenv(name.constData(), wert);
    ignoriere_relative_xdg_ordner();
    QCOMPARE(qEnvironmentVariableIsSet(name.constData()), !danach.isEmpty());
    QCOMPARE(qgetenv(name.constData()), danach);
    if (name == "XDG_DATA_HOME")
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                 QDir::homePath() + QStringLiteral("/.local/share"));
    if (war_gesetzt)
        qputenv(name.constData(), vorher);
    else
        qunsetenv(name.constData());
}

// The one bounded read: a FIFO, a device, a folder, a dangling link and a
// file above the bound give the German reason at once, no bytes, and leave
// the file as it was.
void TestDatei::begrenzt_lesen_data() {
    QTest::addColumn<test::Sonderdatei>("art");
    test::sonderdateien_zeilen();
}

void TestDatei::begrenzt_lesen() {
    QFETCH(test::Sonderdatei, art);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("liste.txt"));
    const test::SonderdateiAn sonderdatei(pfad, art, 1024);
    QVERIFY(sonderdatei.angelegt());
    const BegrenztGelesen g = lies_begrenzte_datei(pfad, 1024);
    QVERIFY(!g);
    QVERIFY(!g.fehlt());
    QCOMPARE(g.zu_gross(), art == test::Sonderdatei::UeberDerGrenze);
    QVERIFY(g.bytes.isEmpty());
    QCOMPARE(g.grund, art == test::Sonderdatei::UeberDerGrenze
                          ? QStringLiteral("Sie ist größer als 1 KB.")
                          : test::grund_fuer(art));
    QVERIFY(sonderdatei.unveraendert());
}

// A file of exactly the bound is read whole; nothing at the path is "fehlt".
void TestDatei::begrenzt_lesen_gelingt() {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("liste.txt"));
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    const QByteArray inhalt(1024, 'x');
    QCOMPARE(datei.write(inhalt), qint64(1024));
    datei.close();
    const BegrenztGelesen g = lies_begrenzte_datei(pfad, 1024);
    QVERIFY(bool(g));
    QCOMPARE(g.bytes, inhalt);
    QVERIFY(g.grund.isEmpty());
    const BegrenztGelesen fehlt =
        lies_begrenzte_datei(ordner.filePath(QStringLiteral("nichts")), 1);
    QVERIFY(fehlt.fehlt());
    QVERIFY(!fehlt.grund.isEmpty());
    QCOMPARE(zu_gross_text(1024 * 1024, QStringLiteral("Die Datei „a“"),
                           QStringLiteral(" und wird nicht angezeigt.")),
             QStringLiteral("Die Datei „a“ ist größer als 1 MB und wird nicht angezeigt."));
}

ZW_TEST_MAIN(TestDatei)
#include "test_datei.moc"
