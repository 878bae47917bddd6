// Pupils' data is for its teacher's eyes only: what the program writes, in
// the data folder and where the teacher saves a workbook, no other account
// reads; files an earlier version left readable become the owner's at the
// start; a workbook leaves no copy in the temporary folder.

#include "test_umgebung.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "grading/diktat.h"
#include "grading/notenschluessel.h"
#include "grading/punkte.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "storage/mappe_schreiber.h"
#include "storage/datenschutz.h"
#include "storage/gesamtuebersicht.h"
#include "storage/result_logs.h"
#include "storage/schluessel_pdf.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zw;

namespace {

mode_t modus_von(const QString& pfad) {
    struct stat st {};
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

void setze_modus(const QString& pfad, mode_t modus) {
    QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), modus), 0);
}

void lege_an(const QString& pfad, mode_t modus) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Lena;2\n");
    f.close();
    setze_modus(pfad, modus);
}

// Whether the unprivileged account "nobody" can read `pfad` (a file's
// bytes, or a folder's list of names).
bool fremd_lesbar(const QString& pfad) {
    QProcess p;
    const QString befehl = QFileInfo(pfad).isDir() ? QStringLiteral("ls") : QStringLiteral("cat");
    p.start(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
             QStringLiteral("--clear-groups"), befehl, QStringLiteral("--"), pfad});
    if (!p.waitForFinished(10000))
        return true;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Klassenarbeit ein_blatt() {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, jetzt());
    b.titel = QStringLiteral("Klassenarbeit Nr. 2");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.maximalpunkte = QStringLiteral("40");
    b.schluessel = DEFAULT_SCHLUESSEL;
    b.zeilen = {{QStringLiteral("Lena"), QStringLiteral("35"), {}},
                {QStringLiteral("Jonas"), QStringLiteral("12"), {}}};
    return b;
}

// The events an inotify watch on a folder collected (the names created or
// opened for writing there).
class Beobachter {
public:
    explicit Beobachter(const QString& ordner) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(ordner).constData(),
                                          IN_CREATE | IN_MOVED_TO | IN_OPEN | IN_CLOSE_WRITE);
    }
    ~Beobachter() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool bereit() const { return m_fd >= 0 && m_watch >= 0; }
    QStringList namen() {
        QStringList gesehen;
        alignas(inotify_event) char puffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(puffer + i);
                gesehen << (e->len > 0 ? QString::fromUtf8(e->name) : QStringLiteral("."));
                i += ssize_t(sizeof(inotify_event)) + e->len;
            }
        }
        return gesehen;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

} // namespace

class TestDatenschutz : public QObject {
    Q_OBJECT

    QTemporaryDir m_anderswo;

private slots:
    void init() { test::leere_datenverzeichnis(); }

    // Run as root with a home folder of mode 0755 (as on a family computer):
    // every writer of the program, then another account tries to read.
    void kein_anderes_konto_liest() {
        if (::geteuid() != 0)
            QSKIP("needs root to read as a second account");
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv is missing");
        setze_modus(QDir::homePath(), 0755);
        setze_modus(m_anderswo.path(), 0755);
        // The test reads as "nobody": a file of mode 0644 is readable to it
        // (unless the temporary folder itself is closed to other accounts).
        const QString kontrolle = m_anderswo.filePath(QStringLiteral("kontrolle.txt"));
        lege_an(kontrolle, 0644);
        if (!fremd_lesbar(kontrolle))
            QSKIP("the temporary folder is closed to other accounts");

        speichere_schluessel(DEFAULT_SCHLUESSEL);
        speichere_diktat_schluessel(lade_diktat_schluessel());
        schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("Mathe"), 42, QStringLiteral("2"),
                           QStringLiteral("gut (2)"));
        diktat_csv_zeile(QStringLiteral("Jonas"), QStringLiteral("Igel"),
                         QStringLiteral("Schleichdiktat"), 3, QStringLiteral("3"),
                         QStringLiteral("befriedigend (3)"));
        QCOMPARE(combine_csvs_and_export_pdf_grouped_by_student().zeilen, qsizetype(2));
        speichere_schluessel_pdf(notenschluessel_tabelle(40, DEFAULT_SCHLUESSEL),
                                 NOTENSCHLUESSEL_PDF_FILE);
        const Klassenarbeit blatt = ein_blatt();
        speichere_klassenarbeit(blatt);
        speichere_genehmigungsgrenze(Genehmigungsgrenze::Drittel);
        speichere_klassenarbeit_pdf(blatt, Genehmigungsgrenze::Drittel);
        speichere_einleger_pdf(blatt);
        // Saved where the teacher chose, over an older file readable by all.
        const QString mappe = m_anderswo.filePath(QStringLiteral("7b.xlsx"));
        lege_an(mappe, 0644);
        speichere_klassenarbeit_mappe(mappe, blatt, bewerte_alle(blatt),
                                      Genehmigungsgrenze::Drittel);

        QStringList geschrieben{config_dir()};
        QDirIterator alle(config_dir(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (alle.hasNext())
            geschrieben << alle.next();
        QVERIFY2(geschrieben.size() >= 14, qPrintable(geschrieben.join(u'\n')));
        QVERIFY(geschrieben.contains(klassenarbeiten_ordner()));
        QVERIFY(geschrieben.contains(datenpfad(GESAMT_XLSX_FILE)));
        QVERIFY(geschrieben.contains(datenpfad(EXPORT_FILE) + QStringLiteral(".sperrdatei")));
        geschrieben << mappe;
        for (const QString& pfad : std::as_const(geschrieben)) {
            const mode_t soll = QFileInfo(pfad).isDir() ? 0700 : 0600;
            QVERIFY2(modus_von(pfad) == soll,
                     qPrintable(QStringLiteral("%1: %2").arg(pfad).arg(modus_von(pfad), 0, 8)));
            QVERIFY2(!fremd_lesbar(pfad), qPrintable(pfad));
        }
        // Even a file in the data folder that others could read stays
        // unreadable behind the folder.
        const QString offen = datenpfad(CONFIG_FILE);
        setze_modus(offen, 0644);
        QVERIFY(!fremd_lesbar(offen));
    }

    // A data folder that an earlier version left readable by all: after the
    // start's check only its owner gets in, and only the program's own files
    // are touched.
    void alte_dateien_nach_dem_start() {
        const QString ordner = config_dir();
        QVERIFY(QDir().mkpath(ordner + QStringLiteral("/klassenarbeiten")));
        setze_modus(ordner, 0755);
        setze_modus(klassenarbeiten_ordner(), 0755);
        const QString fremd_draussen = m_anderswo.filePath(QStringLiteral("draussen.txt"));
        lege_an(fremd_draussen, 0644);
        struct Fall {
            QString pfad;
            mode_t vorher, nachher;
        };
        const QString blatt =
            klassenarbeiten_ordner() + QStringLiteral("/2026-12-16_0a1b2c3d.json");
        const std::vector<Fall> faelle = {
            {datenpfad(EXPORT_FILE), 0644, 0600},
            {datenpfad(EXPORT_FILE) + QStringLiteral(".sperrdatei"), 0644, 0600},
            {datenpfad(CONFIG_FILE) + QStringLiteral(".Ab3dE9"), 0664, 0600},
            {datenpfad(GESAMT_PDF_FILE), 0666, 0600},
            {datenpfad(KLASSENARBEIT_EINSTELLUNGEN_FILE), 0644, 0600},
            // Made read-only by its owner: stays read-only.
            {datenpfad(DIKTAT_EXPORT_FILE), 0444, 0400},
            {blatt, 0644, 0600},
            // Not the program's: left as it is.
            {ordner + QStringLiteral("/notizen.txt"), 0644, 0644},
            {fremd_draussen, 0644, 0644},
        };
        for (const Fall& f : faelle)
            if (f.pfad != fremd_draussen)
                lege_an(f.pfad, f.vorher);
        // A link with an own file's name is not followed out of the folder.
        QVERIFY(QFile::link(fremd_draussen, datenpfad(GESAMT_CSV_FILE)));

        schuetze_datenverzeichnis();

        QCOMPARE(modus_von(ordner), mode_t(0700));
        QCOMPARE(modus_von(klassenarbeiten_ordner()), mode_t(0700));
        for (const Fall& f : faelle)
            QVERIFY2(modus_von(f.pfad) == f.nachher,
                     qPrintable(QStringLiteral("%1: %2").arg(f.pfad).arg(modus_von(f.pfad), 0, 8)));
    }

    // libxlsxwriter keeps each sheet in temporary files until it packs the
    // workbook: they go into the data folder, never into the temporary folder
    // (TMPDIR, or TMP and TEMP, which the library asks).
    void keine_kopie_im_temporaeren_ordner() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        Beobachter beobachter(tmp.path());
        QVERIFY(beobachter.bereit());
        const QByteArray alt_tmpdir = qgetenv("TMPDIR");
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})
            qputenv(name, QFile::encodeName(tmp.path()));

        const Klassenarbeit blatt = ein_blatt();
        speichere_klassenarbeit_mappe(m_anderswo.filePath(QStringLiteral("7b.xlsx")), blatt,
                                      bewerte_alle(blatt), Genehmigungsgrenze::Keine);
        schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("Mathe"), 42, QStringLiteral("2"),
                           QStringLiteral("gut (2)"));
        const auto ergebnis = combine_csvs_and_export_pdf_grouped_by_student();

        for (const char* name : {"TMP", "TEMP"})
            qunsetenv(name);
        qputenv("TMPDIR", alt_tmpdir);
        QCOMPARE(ergebnis.zeilen, qsizetype(1));
        QVERIFY(QFileInfo(datenpfad(GESAMT_XLSX_FILE)).isFile());
        QCOMPARE(beobachter.namen(), QStringList());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
};

ZW_TEST_MAIN(TestDatenschutz)
#include "test_datenschutz.moc"
