// The backup and the restore through the overview menu, with the passphrase
// and the file dialogs pre-answered and a low work factor; the reminder line
// under the footer.

#include "common/einstellungsdatei.h"
#include "common/uhr.h"
#include "grading/punkte.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "plattform/instanz.h"
#include "sicherung/datenordner_sicherung.h"
#include "storage/result_logs.h"
#include "ui/ansicht_umgebung.h"
#include "ui/datensicherung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/notenbuch/notenbuch_fenster.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressDialog>

#include <sys/stat.h>
#include <unistd.h>

namespace zw {

namespace {

// Drives backup, restore and reminder through the real menu entries and checks their effect on
// files, messages and widgets. Hooks installed in init answer the passphrase and file questions
// from m_passphrase and m_datei, so a test steers the program by setting these before it chooses
// an entry. The work runs beside the event loop, so a test waits for its end before it looks at
// results. Whole folders are compared as maps from relative path to bytes, taken before and after.
// The reminder is checked both as a plain function and as the label in the view.
const QString PASSPHRASE = QStringLiteral("Zitronenfalter-Über-7b");
// The clock stands still at this moment. The backup's file name, the stored date and the dates in
// the expected texts are written out for the same day, so a change here has to be made there too.
const QString HEUTE = QStringLiteral("2027-01-04T09:30:00");

// Every file below `ordner` with its bytes.
QMap<QString, QByteArray> schnappschuss(const QString& ordner) {
    QMap<QString, QByteArray> aus;
    // Hidden entries are included because the temporary file left in the data folder starts with a
    // dot; without the flag such leftovers, and the hidden folders in the home folder, would
    // escape the comparisons.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        QFile f(pfad);
        // A file that can't be opened gets no key, so in a comparison it looks like a missing
        // file.
        if (f.open(QIODevice::ReadOnly))
            aus.insert(QDir(ordner).relativeFilePath(pfad), f.readAll());
    }
    return aus;
}

// The marker for a file that can't be opened keeps it distinct from an empty one.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

// Qt Test runs init and cleanup around each data row, so every row starts with a new view, while
// the members themselves live as long as the test object. What a test leaves in them or on disk
// has to be reset there.
class TestDatensicherung : public QObject {
    Q_OBJECT

    test::AnsichtUmgebung u;
    QTemporaryDir m_ablage; // where the teacher keeps backups
    // The hook reads this when the program asks, not when the hook is installed. That lets a test
    // back up with one passphrase and restore with another.
    QString m_passphrase;
    // Answers only the question for a file; a question for a folder gets the path of m_ablage.
    // Empty after init, so a test that restores must set it first.
    std::optional<QString> m_datei;

    // A data folder with a table, both logs, a sheet, the settings, a lock
    // and a temporary file a kill left.
    void fuelle_datenordner() {
        speichere_schluessel(DEFAULT_SCHLUESSEL);
        // Two results in the points log and one in the dictation log make the 3 results that the
        // counts and questions below expect; the one sheet saved further down makes the 1.
        schreibe_csv_zeile(QStringLiteral("Lena Müller"), QStringLiteral("Mathe"), 35, "2",
                           QStringLiteral("gut"));
        schreibe_csv_zeile(QStringLiteral("Ömer Yılmaz"), QStringLiteral("Mathe"), 20, "4",
                           QStringLiteral("ausreichend"));
        diktat_csv_zeile(QStringLiteral("Lena Müller"), QStringLiteral("Herbst"),
                         QStringLiteral("Diktat"), 3, "2", QStringLiteral("gut"));
        Klassenarbeit blatt = neue_klassenarbeit(Modus::Punkte, jetzt());
        blatt.titel = QStringLiteral("Klassenarbeit Nr. 2");
        speichere_klassenarbeit(blatt);
        setze_einstellung(QStringLiteral("lehrkraft"), QStringLiteral("Frau Öztürk"));
        // This lock and the temporary file after it must stay out of a backup. They are put here
        // so that the tests can show they are left out.
        test::lege_datendatei_an("noten_export_demo.csv.sperrdatei", {});
        test::lege_datendatei_an(".noten_schluessel.json.zw-tmp-Ab12Cd", "halb");
    }

    // Runs a menu entry and waits for its work to end.
    void waehle_und_warte(const QString& eintrag) {
        // Choosing the entry returns while the work is still going on, so a check made directly
        // afterwards would see a half-finished state.
        u.waehle(eintrag);
        QTRY_VERIFY_WITH_TIMEOUT(!datensicherung_laeuft(), 30000);
        QCoreApplication::processEvents(); // the rebuild after a restore
    }

    // The date repeats the day of HEUTE, because the program builds the name from the clock.
    QString sicherungsdatei() const {
        return m_ablage.path() + u'/' + sicherung::dateiname_fuer(QDate(2027, 1, 4));
    }

    // Collects error messages only. Notices of success are in the same list but are skipped, so an
    // empty result means that no error was shown.
    QString fehlertexte() const {
        QStringList t;
        for (const Meldung& m : u.m_meldungen)
            if (m.art == MeldungsArt::Fehler)
                t << m.text;
        return t.join(u'\n');
    }

private Q_SLOTS:
    void init() {
        u.baue_auf();
        // Set before any test acts, so that the backup's name and the stored date don't depend on
        // the day of the run.
        setze_uhr([] { return QDateTime::fromString(HEUTE, Qt::ISODate); });
        erstelle_datenverzeichnis();
        nimm_instanz_und_vollende_einspielen();
        // The backups that tests build directly with erstelle_sicherung are given the same factor
        // of 10.
        setze_arbeitsfaktor(10);
        m_passphrase = PASSPHRASE;
        m_datei.reset();
        // Both hooks capture this and look the members up on each call, so they have to be taken
        // out again in cleanup.
        setze_passphrase_abfang([this](bool) -> std::optional<QString> { return m_passphrase; });
        setze_dateiwahl_abfang([this](bool ordner) -> std::optional<QString> {
            return ordner ? std::optional<QString>(m_ablage.path()) : m_datei;
        });
        // Opens the points view, whose menu, input field and reminder label the tests use.
        u.druecke(QStringLiteral("btn_punkte"));
    }
    void cleanup() {
        setze_passphrase_abfang({});
        setze_dateiwahl_abfang({});
        setze_uhr({});
        u.baue_ab();
        // The folder object outlives the single test, so its content is cleared and the path made
        // again. Otherwise a backup of the same day, and so of the same name, would still be there
        // for the next row.
        QDir(m_ablage.path()).removeRecursively();
        QDir().mkpath(m_ablage.path());
        // The trash lies below this folder. A data folder thrown away by one test would spoil the
        // count of trash entries and the listing of the home folder in the next.
        QDir(QDir::homePath() + QStringLiteral("/.local")).removeRecursively();
    }

    // A backup through the menu holds every file of the list and nothing
    // else; a restore after changes brings back the same bytes, puts the old
    // folder in the trash, rebuilds the view and tells the date and counts.
    // The passphrase appears in no file and in no console output.
    void rundreise() {
        fuelle_datenordner();
        // Taken before the backup, so that it shows the state the restore has to bring back.
        const QMap<QString, QByteArray> vorher = schnappschuss(config_dir());

        // The console (both streams) goes to a file during the round trip.
        QTemporaryFile konsole;
        QVERIFY(konsole.open());
        // Copies of the two descriptors, needed to put the console back after the restore.
        // Redirecting descriptors rather than stream objects also catches what libraries write
        // directly.
        const int alt_aus = ::dup(1), alt_fehler = ::dup(2);
        ::dup2(konsole.handle(), 1);
        ::dup2(konsole.handle(), 2);

        // The work runs off the GUI thread behind a busy indicator; the
        // event loop goes on meanwhile.
        u.waehle(EINTRAG_SICHERUNG_ERSTELLEN);
        // Checked before the event loop has turned again, which shows that the entry only started
        // the work.
        QVERIFY(datensicherung_laeuft());
        auto* anzeige = u.m_root->findChild<QProgressDialog*>(QStringLiteral("sicherung_laeuft"));
        QVERIFY(anzeige && anzeige->isVisible());
        // With minimum and maximum both 0 Qt shows a moving bar instead of a percentage.
        QCOMPARE(anzeige->maximum(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!datensicherung_laeuft(), 30000);
        QCOMPARE(fehlertexte(), QString());
        // Together with the empty error text this means that the one message is the notice of
        // success.
        QCOMPARE(u.m_meldungen.size(), 1);
        QVERIFY(u.m_meldungen[0].text.contains(QDir::toNativeSeparators(sicherungsdatei())));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(sicherungsdatei()).constData(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(einstellung(LETZTE_SICHERUNG), QStringLiteral("2027-01-04"));
        QCOMPARE(gemerkter_ordner(QStringLiteral("datensicherung")),
                 QFileInfo(m_ablage.path()).absoluteFilePath());
        QCOMPARE(u.finde<QLabel>(QStringLiteral("lbl_datensicherung"))->text(),
                 QStringLiteral("Letzte Datensicherung: 04.01.2027"));

        // What the file holds: the list's files, without the lock and the
        // temporary file, and the counts.
        QString kopie = PASSPHRASE;
        const sicherung::Passphrase p(kopie);
        const sicherung::Inhalt inhalt = sicherung::lies_sicherung(
            lies(sicherungsdatei()), p, [](const QString&) { return true; });
        QStringList namen;
        for (const sicherung::Eintrag& e : inhalt.dateien)
            namen << e.name;
        // Lists are compared with their order, so the backup has to hold the names in the same
        // sequence as zu_sichernde_namen gives them.
        QCOMPARE(namen, sicherung::zu_sichernde_namen(config_dir()));
        QVERIFY(!namen.join(u' ').contains(u"sperrdatei"));
        QVERIFY(!namen.join(u' ').contains(u"zw-tmp"));
        QVERIFY(!namen.join(u' ').contains(u"zensurwerk.laeuft"));
        // The pairs are compared in order as well. Here 3 is two points results plus one
        // dictation, and the file count has to match the names just read.
        QCOMPARE(inhalt.anzahlen,
                 (QList<std::pair<QString, qint64>>{{QStringLiteral("dateien"), namen.size()},
                                                    {QStringLiteral("ergebnisse"), 3},
                                                    {QStringLiteral("klassenarbeiten"), 1},
                                                    {QStringLiteral("lerngruppen"), 0}}));

        // Changes after the backup, then the restore.
        const QPointer<QObject> alte_ansicht =
            u.m_view->content()->findChild<QObject*>(QStringLiteral("NotenGUI"));
        // One file is missing and, with the next call, another has a line too many. The restore
        // has to undo both kinds of change.
        QVERIFY(QFile::remove(datenpfad(DIKTAT_EXPORT_FILE)));
        schreibe_csv_zeile(QStringLiteral("Neu"), QStringLiteral("Mathe"), 1, "6",
                           QStringLiteral("ungenügend"));
        // An open class sheet and an open gradebook are saved and closed first.
        u.waehle(EINTRAG_KLASSENARBEIT);
        QVERIFY(offene_klassenarbeit(Modus::Punkte));
        // The guarded pointer turns null when the window is destroyed, which is how its closing is
        // checked after the restore.
        const QPointer<QWidget> notenbuch = new NotenbuchFenster(u.m_root.get());
        notenbuch->show();
        // Drops the notice of the finished backup, so that the list holds only what the restore
        // reports.
        u.m_meldungen.clear();
        // Stands for a yes to the question that comes before the data is replaced.
        u.m_antwort = true;
        m_datei = sicherungsdatei();
        waehle_und_warte(EINTRAG_SICHERUNG_EINSPIELEN);

        ::dup2(alt_aus, 1);
        ::dup2(alt_fehler, 2);
        ::close(alt_aus);
        ::close(alt_fehler);

        QCOMPARE(fehlertexte(), QString());
        // Exactly one question for the whole restore; the backup before it asked none.
        QCOMPARE(u.m_fragen.size(), 1);
        // Only the start is compared, since more text may follow. The numbers are those of the
        // filled folder, with the singular for the one sheet.
        QVERIFY2(u.m_fragen[0].text.startsWith(
                     QStringLiteral("Die Datensicherung vom 04.01.2027 enthält %1 Dateien: 3 "
                                    "Ergebnisse, 1 Klassenarbeit, 0 Lerngruppen.")
                         .arg(namen.size())),
                 qPrintable(u.m_fragen[0].text));
        QMap<QString, QByteArray> nachher = schnappschuss(config_dir());
        QMap<QString, QByteArray> erwartet = vorher;
        // Locks and temporary files are not restored.
        erwartet.remove(QStringLiteral("noten_export_demo.csv.sperrdatei"));
        erwartet.remove(QStringLiteral(".noten_schluessel.json.zw-tmp-Ab12Cd"));
        // Lock files come and go with the running program, so they are taken out on both sides
        // before the comparison. erase returns the next position; stepping on from an erased one
        // would be invalid.
        for (auto it = nachher.begin(); it != nachher.end();)
            it = it.key().endsWith(u".sperrdatei") || it.key() == u"zensurwerk.laeuft"
                     ? nachher.erase(it)
                     : std::next(it);
        for (auto it = erwartet.begin(); it != erwartet.end();)
            it = it.key().endsWith(u".sperrdatei") || it.key() == u"zensurwerk.laeuft"
                     ? erwartet.erase(it)
                     : std::next(it);
        // Names are compared first, so that a missing or surplus file shows as such and not merely
        // as two unequal maps.
        QCOMPARE(nachher.keys(), erwartet.keys());
        QCOMPARE(nachher, erwartet);
        // The old folder is in the trash, nothing is left beside the data folder.
        const QString korb = QDir::homePath() + QStringLiteral("/.local/share/Trash/files");
        // One entry, because the replaced data folder went there as a whole and nothing else did.
        QCOMPARE(
            QDir(korb).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        QStringList daneben =
            QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Holds the trash just checked, so it is expected here. Anything else beside the data
        // folder would be a leftover of the restore.
        daneben.removeAll(QStringLiteral(".local"));
        QCOMPARE(daneben, QStringList{QStringLiteral(".zensurwerk_demo")});
        // The view was built anew.
        QTRY_VERIFY(alte_ansicht.isNull());
        QVERIFY(!offene_klassenarbeit(Modus::Punkte));
        QVERIFY(notenbuch.isNull());
        // The object of the same name found now has to be a new one, as the old one is gone.
        QVERIFY(u.m_view->content()->findChild<QObject*>(QStringLiteral("NotenGUI")));

        // The passphrase nowhere: not in HOME (data folder, trash), the
        // backup's folder or the console.
        const QByteArray geheim = PASSPHRASE.toUtf8();
        for (const QString& ordner : {QDir::homePath(), m_ablage.path()}) {
            const QMap<QString, QByteArray> alles = schnappschuss(ordner);
            for (auto it = alles.cbegin(); it != alles.cend(); ++it)
                QVERIFY2(!it.value().contains(geheim), qPrintable(it.key()));
        }
        // The redirected streams shared this file's position and left it at the end, so reading
        // has to go back to the start.
        konsole.seek(0);
        QVERIFY(!konsole.readAll().contains(geheim));
        // The message boxes are a further place where the passphrase could show, beside files and
        // console.
        for (const Meldung& m : u.m_meldungen + u.m_fragen)
            QVERIFY(!m.text.contains(PASSPHRASE));
    }

    // Each refusal shows a German message and changes nothing in the data
    // folder; no question is asked before everything was checked.
    void verweigerungen_data() {
        QTest::addColumn<QString>("fall");
        // Part of the error text that the row expects. The value "-" marks the row in which no
        // error may appear, because the user said no.
        QTest::addColumn<QString>("meldung");
        QTest::newRow("falsche Passphrase") << "falsch"
                                            << "Passphrase";
        QTest::newRow("abgeschnitten") << "abgeschnitten"
                                       << "";
        QTest::newRow("ein Byte verändert") << "veraendert"
                                            << "";
        QTest::newRow("ASCII-Hülle") << "armor"
                                     << "";
        QTest::newRow("keine Datensicherung") << "kein_age"
                                              << "";
        QTest::newRow("beschädigte Klassenarbeit") << "kaputtes_blatt"
                                                   << "Klassenarbeit";
        QTest::newRow("beschädigte Tabelle") << "kaputte_tabelle"
                                             << "noten_schluessel.json";
        QTest::newRow("andere Instanz läuft") << "instanz"
                                              << "zweites Mal";
        QTest::newRow("Abbrechen bei der Frage") << "nein"
                                                 << "-";
    }
    void verweigerungen() {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        fuelle_datenordner();
        // Every row starts from a backup that the program made itself, so that a refusal can only
        // come from the one thing changed afterwards.
        waehle_und_warte(EINTRAG_SICHERUNG_ERSTELLEN);
        QCOMPARE(fehlertexte(), QString());
        QByteArray datei = lies(sicherungsdatei());
        if (fall == u"kaputtes_blatt" || fall == u"kaputte_tabelle") {
            // Damage to the encrypted file would already be noticed while decrypting. To reach the
            // check of the contents, the files are read, cut short and then encrypted properly
            // with the right passphrase.
            QList<sicherung::Eintrag> dateien =
                sicherung::lies_dateien(config_dir(), sicherung::zu_sichernde_namen(config_dir()));
            for (sicherung::Eintrag& e : dateien)
                if ((fall == u"kaputtes_blatt" && e.name.startsWith(u"klassenarbeiten/")) ||
                    (fall == u"kaputte_tabelle" && e.name == u"noten_schluessel.json"))
                    e.inhalt.chop(5);
            QString kopie = PASSPHRASE;
            const sicherung::Passphrase p(kopie);
            datei = sicherung::erstelle_sicherung(dateien, {}, p, 10);
        } else if (fall == u"abgeschnitten") {
            // Cuts off the end, so the start of the file is still that of a real backup.
            datei.chop(20);
        } else if (fall == u"veraendert") {
            // Flips the lowest bit of one byte near the end and keeps the length. In a file of
            // 1000 bytes this is index 970.
            datei[datei.size() - 30] = char(datei[datei.size() - 30] ^ 1);
        } else if (fall == u"armor") {
            // The same backup as text between header and footer lines, so the content is intact
            // and only the wrapping differs.
            datei = "-----BEGIN AGE ENCRYPTED FILE-----\n" + datei.toBase64() +
                    "\n-----END AGE ENCRYPTED FILE-----\n";
        } else if (fall == u"kein_age") {
            datei = "PK\x03\x04 kein age";
        } else if (fall == u"falsch") {
            // Changed only after the backup was made with the right one; the two differ in the
            // last letter.
            m_passphrase = QStringLiteral("Zitronenfalter-Über-7c");
        }
        // A name of its own, so the backup from the menu stays beside it unchanged.
        const QString pfad = m_ablage.path() + QStringLiteral("/probe.age");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(datei);
        // Closing writes out what is still buffered, before the program reads the file.
        f.close();
        // Another instance holds its shared lock on the data folder.
        plattform::InstanzSperre andere;
        // Held by a local object until the test ends, so the restore meets it. It is taken before
        // the snapshot, which makes a lock file created by it part of the compared state.
        if (fall == u"instanz")
            QVERIFY(andere.nimm_geteilt(datenpfad(INSTANZ_SPERRDATEI), 0));

        // Taken after all preparations and directly before the restore, so any difference comes
        // from the restore.
        const QMap<QString, QByteArray> vorher = schnappschuss(config_dir());
        u.m_meldungen.clear();
        u.m_antwort = fall != u"nein";
        m_datei = pfad;
        waehle_und_warte(EINTRAG_SICHERUNG_EINSPIELEN);
        // Nothing is filtered here, unlike after a successful restore: lock and temporary files
        // must be the same as well.
        QCOMPARE(schnappschuss(config_dir()), vorher);
        if (meldung == u"-") {
            QCOMPARE(u.m_fragen.size(), 1);
            QCOMPARE(fehlertexte(), QString());
        } else {
            // The lock of the other instance comes into play only after the question was answered
            // with yes. The other refusals happen while the file is being checked, before anything
            // is asked.
            QCOMPARE(u.m_fragen.size(), fall == u"instanz" ? 1 : 0);
            const QString text = fehlertexte();
            QVERIFY2(text.contains(meldung), qPrintable(text));
            // Every error must also tell the teacher that the data is as it was, whatever the
            // cause.
            QVERIFY2(text.contains(QStringLiteral("nichts verändert")), qPrintable(text));
        }
        QStringList daneben =
            QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Here the folder with the trash isn't taken out of the list, so a refused restore must
        // not have thrown anything away either.
        QCOMPARE(daneben, QStringList{QStringLiteral(".zensurwerk_demo")});
    }

    // A backup without a date and with names the program doesn't know: the
    // question says "Datum unbekannt" and lists them, the restore skips them.
    void unbekannte_namen() {
        fuelle_datenordner();
        QList<sicherung::Eintrag> dateien =
            sicherung::lies_dateien(config_dir(), sicherung::zu_sichernde_namen(config_dir()));
        // One unknown name at the top and one inside a known subfolder, since a known folder must
        // not be enough to let a file through.
        dateien.append({QStringLiteral("notizen.txt"), "privat"});
        dateien.append({QStringLiteral("klassenarbeiten/kopie.json"), "{}"});
        QString kopie = PASSPHRASE;
        const sicherung::Passphrase p(kopie);
        const QString pfad = m_ablage.path() + QStringLiteral("/ohne_datum.age");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sicherung::erstelle_sicherung(dateien, {}, p, 10));
        f.close();
        m_datei = pfad;
        u.m_antwort = true;
        waehle_und_warte(EINTRAG_SICHERUNG_EINSPIELEN);
        QCOMPARE(fehlertexte(), QString());
        QCOMPARE(u.m_fragen.size(), 1);
        const QString frage = u.m_fragen[0].text;
        // The count leaves out the two names added above, so it tells how many files will really
        // be restored.
        QVERIFY2(frage.startsWith(QStringLiteral("Die Datensicherung (Datum unbekannt) enthält %1 "
                                                 "Dateien: 3 Ergebnisse, 1 Klassenarbeit, 0 "
                                                 "Lerngruppen.")
                                      .arg(dateien.size() - 2)),
                 qPrintable(frage));
        // The names come one to a line, in the order in which they were added to the backup.
        QVERIFY(frage.contains(QStringLiteral("nicht eingespielt:\nnotizen.txt\n"
                                              "klassenarbeiten/kopie.json")));
        QVERIFY(!QFileInfo::exists(config_dir() + QStringLiteral("/notizen.txt")));
        QVERIFY(!QFileInfo::exists(config_dir() + QStringLiteral("/klassenarbeiten/kopie.json")));
        // The last message is the notice at the end, which has to carry the same wording for the
        // missing date as the question.
        QVERIFY(u.m_meldungen.constLast().text.startsWith(
            QStringLiteral("Die Datensicherung (Datum unbekannt) wurde eingespielt.")));
    }

    // The dialog of a new backup: masked, asked twice, at least 10 code
    // points, and it says that a forgotten passphrase is lost.
    void passphrase_dialog() {
        QStringList gesehen;
        // Has to be set up before the dialog is opened, because frage_passphrase returns only when
        // the dialog is closed. The timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&gesehen] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                // Leaves a single entry in the list, so the size check after the call fails with a
                // clear cause.
                gesehen << QStringLiteral("kein Dialog");
                return;
            }
            auto* erste = dialog->findChild<QLineEdit*>(QStringLiteral("e_passphrase"));
            auto* zweite =
                dialog->findChild<QLineEdit*>(QStringLiteral("e_passphrase_wiederholung"));
            auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            gesehen << dialog->findChild<QLabel*>(QStringLiteral("lbl_passphrase_hinweis"))->text();
            // Truth values are stored as "1" or "0", so that all findings fit into one list and
            // are compared outside the timer's function.
            gesehen << QString::number(erste->echoMode() == QLineEdit::Password &&
                                       zweite->echoMode() == QLineEdit::Password);
            // Nine code points (one outside the BMP), then ten but different, then equal.
            erste->setText(QStringLiteral("Über\U0001F600abcd"));
            // Both fields are equal here, so only the length can keep the button off. The emoji
            // takes two UTF-16 units: the text has 10 units but 4 + 1 + 4 = 9 code points, and
            // counting units would wrongly accept it.
            zweite->setText(erste->text());
            gesehen << QString::number(ok->isEnabled());
            erste->setText(QStringLiteral("Über\U0001F600abcde"));
            // The first field now has ten code points while the second still holds the nine from
            // before, so the difference alone keeps the button off.
            gesehen << QString::number(ok->isEnabled());
            zweite->setText(QStringLiteral("Über\U0001F600abcde"));
            gesehen << QString::number(ok->isEnabled());
            // Ends the dialog and lets the waiting call return with the passphrase.
            ok->click();
        });
        // The value true asks for the form with the repeated entry, as for a new backup.
        const std::optional<QString> antwort = frage_passphrase(u.m_root.get(), true);
        QCOMPARE(gesehen.size(), 5);
        QVERIFY2(gesehen[0].contains(QStringLiteral("vergessene Passphrase lässt sich nicht "
                                                    "wiederherstellen")),
                 qPrintable(gesehen[0]));
        // In order: both fields masked, too short, different, accepted.
        QCOMPARE(gesehen.mid(1), (QStringList{"1", "0", "0", "1"}));
        QCOMPARE(antwort, std::optional<QString>(QStringLiteral("Über\U0001F600abcde")));
    }

    // The reminder: the last backup's date, and the call for a new one 30
    // days after it or, without one, once there are results.
    void erinnerung_data() {
        QTest::addColumn<QString>("letzte");
        QTest::addColumn<bool>("ergebnisse");
        QTest::addColumn<QString>("heute");
        QTest::addColumn<QString>("text");
        // The call is always appended to the same base text, so rows with and without it differ
        // only in this ending.
        const QString zeit = QStringLiteral(" – Zeit für eine neue Datensicherung");
        QTest::newRow("keine, keine Ergebnisse") << "" << false << "2027-01-04"
                                                 << "Noch keine Datensicherung";
        QTest::newRow("keine, Ergebnisse")
            << "" << true << "2027-01-04" << QStringLiteral("Noch keine Datensicherung") + zeit;
        // There are results here, yet no call: they count only as long as there is no backup.
        QTest::newRow("heute") << "2027-01-04" << true << "2027-01-04"
                               << "Letzte Datensicherung: 04.01.2027";
        // 27 days are left in January after the 4th, and 2 in February make 29, one short of the
        // limit.
        QTest::newRow("nach 29 Tagen") << "2027-01-04" << true << "2027-02-02"
                                       << "Letzte Datensicherung: 04.01.2027";
        // One day later the limit is reached. The row has no results, which shows that the age of
        // the backup is enough by itself.
        QTest::newRow("nach 30 Tagen")
            << "2027-01-04" << false << "2027-02-03"
            << QStringLiteral("Letzte Datensicherung: 04.01.2027") + zeit;
        // 21 days to the end of December and 9 in January make 30, so the days must be counted
        // across the year and not within it.
        QTest::newRow("über den Jahreswechsel")
            << "2026-12-10" << true << "2027-01-09"
            << QStringLiteral("Letzte Datensicherung: 10.12.2026") + zeit;
    }
    // The line follows the first result at once.
    void erinnerung_nach_erstem_ergebnis() {
        // The same label is read before and after the calculation, so its text has to change in
        // place without a new view.
        auto* zeile = u.finde<QLabel>(QStringLiteral("lbl_datensicherung"));
        QCOMPARE(zeile->text(), QStringLiteral("Noch keine Datensicherung"));
        QTest::keyClicks(u.finde<QLineEdit>(QStringLiteral("e_punkte")), QStringLiteral("35"));
        u.druecke(QStringLiteral("btn_berechnen"));
        // A rejected input would store no result, and the label would then stay as it was for the
        // wrong reason.
        QCOMPARE(fehlertexte(), QString());
        QCOMPARE(zeile->text(),
                 QStringLiteral("Noch keine Datensicherung – Zeit für eine neue Datensicherung"));
    }

    void erinnerung() {
        QFETCH(QString, letzte);
        QFETCH(bool, ergebnisse);
        QFETCH(QString, heute);
        QFETCH(QString, text);
        const QDate datum = QDate::fromString(letzte, Qt::ISODate);
        // The function is tested by itself first, with no value standing for a missing backup. If
        // only the later check fails, the fault lies in how the view gathers its inputs.
        QCOMPARE(erinnerung_text(datum.isValid() ? std::optional<QDate>(datum) : std::nullopt,
                                 ergebnisse, QDate::fromString(heute, Qt::ISODate)),
                 text);
        // The line under the footer, through the settings file, the logs and the clock.
        if (ergebnisse)
            schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("Mathe"), 35, "2",
                               QStringLiteral("gut"));
        setze_einstellung(LETZTE_SICHERUNG, letzte);
        // The day is captured by value because the clock stays installed until cleanup, when this
        // function's variables are gone.
        setze_uhr(
            [heute] { return QDateTime(QDate::fromString(heute, Qt::ISODate), QTime(8, 0)); });
        // The view from init was built before the settings, the log and the clock were changed.
        // Switching to the other mode shows the line with the new values.
        u.druecke(QStringLiteral("btn_diktat"));
        QCOMPARE(u.finde<QLabel>(QStringLiteral("lbl_datensicherung"))->text(), text);
    }
};

} // namespace zw

ZW_TEST_MAIN(zw::TestDatensicherung)
#include "test_datensicherung.moc"
