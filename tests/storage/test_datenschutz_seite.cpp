// The privacy page's text: every file of the data folder's list with what
// it is, the folder's real path and its permissions as they are now, whom
// the program contacts, and the backup's encryption in its own figures.

#include "test_umgebung.h"

#include "common/datenordner.h"
#include "common/einstellungen.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "sicherung/sicherung_konstanten.h"
#include "storage/datenschutz_seite.h"

#include <QUrl>

#include <sys/stat.h>

using namespace zw;

// Fixed DatenschutzLage values go through datenschutz_seite, and the paragraphs that come back are
// compared with the German wording, down to single sentences. A small hand-made page then goes
// through the text and HTML output, and last erkunde_datenschutz_lage reads a real folder. A slot
// with a partner ending in _data runs once for each row of that partner and fetches its values by
// column name. The optional mode travels through such columns, which is why it is declared as a
// metatype. Only lage touches the data folder and the program's clock.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Fixed input, so the expected wording does not depend on the computer. The path holds a space, an
// umlaut, < and & on purpose: seite expects them unchanged in the paragraph, since escaping
// belongs to datenschutz_html alone.
DatenschutzLage eine_lage() {
    DatenschutzLage lage;
    lage.datenordner = QStringLiteral("/home/frau <müller & co>/.zensurwerk_demo");
    lage.konto = QStringLiteral("lehrerin");
    lage.modus = 0700;
    lage.update_host = QStringLiteral("schule.example");
    lage.feedback_empfaenger = QStringLiteral("post@schule.example");
    lage.stand = QStringLiteral("04.01.2027");
    return lage;
}

} // namespace

// The class has no fields: each slot builds its own input, so a slot can also be run alone.
class TestDatenschutzSeite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The permissions line, for what a folder may have.
    void modus_zeile_data() {
        // Name and type must match the QFETCH in modus_zeile exactly, so the rows pass
        // std::optional(0700) and not a bare int.
        QTest::addColumn<std::optional<int>>("modus");
        QTest::addColumn<QString>("zeile");
        // The %1 stays open here and each row fills in its own mode, so the rows of one outcome
        // share one sentence.
        const QString fuer_sich = QStringLiteral("Jetzt geprüft: Der Datenordner hat die Rechte "
                                                 "%1; kein anderes Konto kann ihn öffnen.");
        const QString offen = QStringLiteral(
            "Jetzt geprüft: Der Datenordner hat die Rechte %1; andere Konten dieses Rechners "
            "können ihn öffnen. Zensurwerk setzt ihn beim nächsten Start wieder auf 0700.");
        QTest::newRow("wie gesetzt") << std::optional(0700) << fuer_sich.arg("0700 (rwx------)");
        QTest::newRow("nur lesbar für sich")
            << std::optional(0500) << fuer_sich.arg("0500 (r-x------)");
        QTest::newRow("von früher") << std::optional(0755) << offen.arg("0755 (rwxr-xr-x)");
        // One bit for group or others is enough for the second sentence: 0750 & 077 is 050, not
        // zero, while 0500 & 077 is 0.
        QTest::newRow("nur für die Gruppe") << std::optional(0750) << offen.arg("0750 (rwxr-x---)");
        // Entering without listing counts as open too: 0701 & 077 leaves 001.
        QTest::newRow("nur betretbar") << std::optional(0701) << offen.arg("0701 (rwx-----x)");
        // The digits show the set-group-ID bit as a leading 2, but the nine letters leave it out:
        // rwxrwx---, with no s.
        QTest::newRow("mit Gruppenbit") << std::optional(02770) << offen.arg("2770 (rwxrwx---)");
        // An empty optional stands for a missing folder and has a sentence of its own; it is not
        // the same as mode 0.
        QTest::newRow("fehlt") << std::optional<int>()
                               << QStringLiteral("Jetzt geprüft: Der Datenordner ist nicht "
                                                 "vorhanden; Zensurwerk legt ihn mit den Rechten "
                                                 "0700 an, sobald es etwas speichert.");
    }
    void modus_zeile() {
        QFETCH(std::optional<int>, modus);
        QFETCH(QString, zeile);
        // The zw:: is needed: inside the class the plain name would find this slot, which hides
        // the free function.
        QCOMPARE(zw::modus_zeile(modus), zeile);
    }

    // The page's order, and each paragraph names what it is about.
    void seite() {
        const DatenschutzLage lage = eine_lage();
        const QList<DatenschutzAbsatz> s = datenschutz_seite(lage);
        QStringList titel;
        for (const DatenschutzAbsatz& a : s)
            titel << a.titel;
        // This comes first because a failed QCOMPARE leaves the slot: once the seven titles match,
        // the fixed indices below are in range. The extra parentheses keep the macro from
        // splitting the list at its commas.
        QCOMPARE(titel, (QStringList{
                            QStringLiteral("Zensurwerk – Angaben zum Datenschutz"),
                            QStringLiteral("Wo die Daten liegen"), QStringLiteral("Welche Dateien"),
                            QStringLiteral("Wer sie lesen kann"),
                            QStringLiteral("Was den Rechner verlässt"),
                            QStringLiteral("Noten ausblenden"), QStringLiteral("Datensicherung")}));
        QVERIFY(s[0].text.contains(QStringLiteral("Stand 04.01.2027")));
        QVERIFY(s[1].text.contains(
            QStringLiteral("im Datenordner „/home/frau <müller & co>/.zensurwerk_demo“ des "
                           "Kontos „lehrerin“")));
        QVERIFY(s[3].text.startsWith(QStringLiteral("Nur das Konto „lehrerin“.")));
        QVERIFY(s[3].text.contains(QStringLiteral("0700")) &&
                s[3].text.contains(QStringLiteral("0600")));
        // The permissions line is the last line of the paragraph, after a line break of its own.
        QVERIFY(s[3].text.endsWith(QLatin1Char('\n') + zw::modus_zeile(0700)));
        QCOMPARE(s[4].zeilen.size(), 2);
        QCOMPARE(s[4].zeilen[0].first, QStringLiteral("Update-Prüfung"));
        QVERIFY(s[4].zeilen[0].second.contains(QStringLiteral("bei „schule.example“")));
        QCOMPARE(s[4].zeilen[1].first, QStringLiteral("Feedback"));
        QVERIFY(s[4].zeilen[1].second.contains(QStringLiteral("an „post@schule.example“")));
        QVERIFY(s[5].text.startsWith(QStringLiteral("F9 ")));
        // The last paragraph depends on a constant of the build, so the page is compared with the
        // function's result for that constant; sicherung checks both wordings.
        QCOMPARE(s.constLast(), sicherung_absatz(sicherung::SICHERUNG_EINGEBAUT));

        // A build without an update address says that nothing is asked.
        DatenschutzLage ohne = lage;
        ohne.update_host.clear();
        QCOMPARE(datenschutz_seite(ohne)[4].zeilen[0].second,
                 QStringLiteral("In diesem Build ist keine Adresse eingetragen; Zensurwerk fragt "
                                "nirgends nach."));
        // The line on the permissions follows the folder.
        ohne.modus = 0755;
        QVERIFY(datenschutz_seite(ohne)[3].text.endsWith(zw::modus_zeile(0755)));
    }

    // Every file and folder of the list, in its order, with its kind and a
    // German description of its own (a new row without one fails here).
    void dateien_aus_der_liste() {
        // Index 2 is the paragraph „Welche Dateien“, by the order that seite checks.
        const DatenschutzAbsatz a = datenschutz_seite(eine_lage())[2];
        const auto liste = datenordner_dateien();
        // Equal sizes must be certain before the loop, which indexes the list by the page's row
        // number.
        QCOMPARE(a.zeilen.size(), qsizetype(liste.size()));
        QSet<QString> beschreibungen;
        for (qsizetype i = 0; i < a.zeilen.size(); ++i) {
            const DatenordnerEintrag& e = liste[std::size_t(i)];
            const auto& [name, was] = a.zeilen[i];
            QCOMPARE(name, QString::fromUtf8(e.name) +
                               (e.art == DatenordnerEintrag::Art::Ordner ? "/" : ""));
            // Refuses a null pointer as well as an empty text, and does so before the pointer is
            // used below.
            QVERIFY2(e.inhalt && *e.inhalt, e.name);
            QVERIFY2(was.endsWith(QStringLiteral(" – ") + QString::fromUtf8(e.inhalt)),
                     qPrintable(was));
            beschreibungen.insert(was);
        }
        // A set keeps equal texts once, so two rows with the same kind and description would make
        // it smaller than the list.
        QCOMPARE(beschreibungen.size(), a.zeilen.size());
        // The loop takes its expectation from the list itself and would accept wrong wording
        // there; this row is therefore written out in full.
        QCOMPARE(a.zeilen[0], (std::pair{QStringLiteral("noten_schluessel.json"),
                                         QStringLiteral("Bewertungstabelle – der Notenschlüssel: "
                                                        "die Prozentgrenzen der Noten 1 bis 6 "
                                                        "(keine Schülerdaten)")}));
        QCOMPARE(a.zeilen[2].first, QStringLiteral("noten_export_demo.csv"));
        QVERIFY(a.zeilen[2].second.startsWith(QStringLiteral("Ergebnisprotokoll – ")));
    }

    // The backup's paragraph: the figures of the format, or no backup.
    void sicherung_data() {
        // The flag is passed as an argument, so both wordings are tested whichever way the program
        // was built.
        QTest::addColumn<bool>("eingebaut");
        QTest::addColumn<QString>("text");
        QTest::newRow("nicht eingebaut")
            << false
            << QStringLiteral("Zensurwerk legt keine Sicherungskopien an. Eine Kopie des "
                              "Datenordners enthält die Daten der Schülerinnen und Schüler "
                              "unverschlüsselt; sie gehört auf einen verschlüsselten "
                              "Datenträger.");
        // The figures are written out, not taken from the constants, so a changed figure on the
        // page fails here until this text is changed too.
        QTest::newRow("eingebaut")
            << true
            << QStringLiteral(
                   "Eine Datensicherung ist eine einzige Datei, verschlüsselt im offenen "
                   "age-Format (age-encryption.org/v1) mit einer Passphrase von mindestens 10 "
                   "Zeichen, die Zensurwerk nirgends speichert. Aus der Passphrase wird der "
                   "Schlüssel mit scrypt abgeleitet (Arbeitsfaktor 18, also N = 2^18, r = 8, "
                   "p = 1). Verschlüsselt wird mit ChaCha20-Poly1305 in Abschnitten zu 64 KiB, "
                   "jeder gegen Veränderung geschützt; die Schlüssel dazu bildet HKDF-SHA256 "
                   "aus einem zufälligen Dateischlüssel. Ohne die Passphrase lässt sich die "
                   "Sicherung nicht lesen; mit ihr öffnet sie auch das freie Programm „age“.");
    }
    void sicherung() {
        QFETCH(bool, eingebaut);
        QFETCH(QString, text);
        const DatenschutzAbsatz a = sicherung_absatz(eingebaut);
        QCOMPARE(a.titel, QStringLiteral("Datensicherung"));
        QCOMPARE(a.text, text);
        QVERIFY(a.zeilen.isEmpty());
    }

    // Plain text and HTML of a small page: headings, paragraphs (a line
    // break starts a new one), the list; HTML escapes what it must.
    void text_und_html() {
        // One paragraph for each case: characters to escape, a line break with a list whose second
        // value is empty, and a title with nothing below it.
        const QList<DatenschutzAbsatz> s = {
            {QStringLiteral("Kopf"), QStringLiteral("a <b> & c"), {}},
            {QStringLiteral("Liste"),
             QStringLiteral("eins\nzwei"),
             {{QStringLiteral("x.csv"), QStringLiteral("„x“ & y")}, {QStringLiteral("z/"), {}}}},
            {QStringLiteral("Leer"), QString(), {}},
        };
        // A blank line separates paragraphs but does not follow the last. List rows are indented
        // by two spaces, and an empty value still keeps its colon and space, as in "z/: ".
        QCOMPARE(datenschutz_text(s), QStringLiteral("Kopf\na <b> & c\n\n"
                                                     "Liste\neins\nzwei\n  x.csv: „x“ & y\n"
                                                     "  z/: \n\n"
                                                     "Leer\n"));
        // The first title becomes h2, the later ones h3. An empty text gives no p and an empty
        // list no table, but an empty value keeps its cell. The German quotation marks stay as
        // they are.
        QCOMPARE(datenschutz_html(s),
                 QStringLiteral("<html><body>\n<h2>Kopf</h2>\n<p>a &lt;b&gt; &amp; c</p>\n"
                                "<h3>Liste</h3>\n<p>eins</p>\n<p>zwei</p>\n"
                                "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n"
                                "<tr><td valign=\"top\" nowrap><b>x.csv</b></td><td>„x“ &amp; "
                                "y</td></tr>\n"
                                "<tr><td valign=\"top\" nowrap><b>z/</b></td><td></td></tr>\n"
                                "</table>\n<h3>Leer</h3>\n</body></html>\n"));
    }

    // What the page reads from the computer: the folder's real path (a link
    // in its place followed), its mode as it is now, its owner, the
    // build's addresses, the day from the program's clock.
    void lage_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<std::optional<int>>("modus");
        QTest::newRow("wie gesetzt") << "ordner" << std::optional(0700);
        QTest::newRow("von früher") << "ordner" << std::optional(0755);
        QTest::newRow("fehlt") << "fehlt" << std::optional<int>();
        // The mode belongs to the folder behind the link, not to the link.
        QTest::newRow("verknüpft") << "link" << std::optional(0750);
    }
    void lage() {
        QFETCH(QString, art);
        QFETCH(std::optional<int>, modus);
        test::leere_datenverzeichnis();
        const QString heim = QDir::homePath();
        const QString echt = heim + QStringLiteral("/anderswo");
        // A target left by an earlier run would make the mkdir below fail.
        QDir(echt).removeRecursively();
        // Removes a link left in the folder's place; QFile::remove does not delete a real
        // directory.
        QFile::remove(config_dir());
        QString erwartet = config_dir();
        if (art == QLatin1String("ordner")) {
            QVERIFY(QDir().mkdir(config_dir()));
            // Set by chmod after creation, because the umask would cut the mode given to a new
            // folder. The optional is read only in the two branches whose rows hold a value;
            // "fehlt" enters neither, so no folder is made.
            QCOMPARE(::chmod(QFile::encodeName(config_dir()).constData(), mode_t(*modus)), 0);
        } else if (art == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(echt));
            QCOMPARE(::chmod(QFile::encodeName(echt).constData(), mode_t(*modus)), 0);
            QVERIFY(QFile::link(echt, config_dir()));
            // Asked only once the target exists, since canonicalFilePath is empty for a missing
            // path.
            erwartet = QFileInfo(echt).canonicalFilePath();
        }
        setze_uhr([] { return QDateTime(QDate(2027, 1, 4), QTime(9, 30)); });
        const DatenschutzLage lage = erkunde_datenschutz_lage();
        // The clock is released before the comparisons: a failing QCOMPARE returns at once and
        // would leave the fixed day to later tests.
        setze_uhr({});
        QFile::remove(config_dir());

        QCOMPARE(lage.datenordner, erwartet);
        QCOMPARE(lage.modus, modus);
        // The owner is taken from the home folder because the "fehlt" row has no data folder to
        // ask. The next check is needed as two empty names would also be equal.
        QCOMPARE(lage.konto, QFileInfo(heim).owner());
        QVERIFY(!lage.konto.isEmpty());
        QCOMPARE(lage.update_host, QUrl(UPDATE_URL).host());
        // An address without a host would give two equal empty strings above, so the host must not
        // be empty; this slot therefore needs a build with an update address.
        QVERIFY(!lage.update_host.isEmpty() && UPDATE_URL.contains(lage.update_host));
        QCOMPARE(lage.feedback_empfaenger, FEEDBACK_EMPFAENGER);
        QCOMPARE(lage.stand, QStringLiteral("04.01.2027"));
    }
};

ZW_TEST_MAIN(TestDatenschutzSeite)
#include "test_datenschutz_seite.moc"
