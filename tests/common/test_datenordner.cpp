// The data directory's list of files against the README, the settings file,
// and the overview's journal, which names only what it may touch.

#include "common/datei.h"
#include "common/datenordner.h"
#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "test_umgebung.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zw;

namespace {

// What the console received while `schritt` ran.
QString konsole_von(const std::function<void()>& schritt) {
    std::fflush(stderr);
    QTemporaryFile datei;
    if (!datei.open())
        return QStringLiteral("<keine Datei>");
    const int alt = ::dup(STDERR_FILENO);
    ::dup2(datei.handle(), STDERR_FILENO);
    schritt();
    std::fflush(stderr);
    ::dup2(alt, STDERR_FILENO);
    ::close(alt);
    datei.seek(0);
    return QString::fromUtf8(datei.readAll());
}

// Everything below `ordner`: each entry's kind, identity and content (a
// link's target, a file's bytes), links not followed.
QMap<QString, QString> bestand(const QString& ordner) {
    QMap<QString, QString> alles;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        struct stat info {};
        ::lstat(QFile::encodeName(pfad).constData(), &info);
        QString inhalt = QStringLiteral("%1:%2:").arg(info.st_mode).arg(info.st_ino);
        if (S_ISLNK(info.st_mode)) {
            inhalt += it.fileInfo().symLinkTarget();
        } else if (S_ISREG(info.st_mode)) {
            QFile f(pfad);
            if (f.open(QIODevice::ReadOnly))
                inhalt += QString::fromUtf8(f.readAll().toHex());
        }
        alles.insert(pfad.mid(ordner.size()), inhalt);
    }
    return alles;
}

void schreibe(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString knoten(const QString& pfad) {
    struct stat info {};
    ::lstat(QFile::encodeName(pfad).constData(), &info);
    return QStringLiteral("%1\t%2").arg(info.st_dev).arg(info.st_ino);
}

QString art_im_readme(DatenordnerEintrag::Art art) {
    using Art = DatenordnerEintrag::Art;
    switch (art) {
    case Art::Tabelle:
        return QStringLiteral("table");
    case Art::Protokoll:
        return QStringLiteral("result log");
    case Art::Uebersicht:
        return QStringLiteral("overview");
    case Art::Journal:
        return QStringLiteral("journal");
    case Art::Dokument:
        return QStringLiteral("document");
    case Art::Einstellungen:
        return QStringLiteral("settings");
    case Art::Ordner:
        return QStringLiteral("folder");
    case Art::Sperrdateien:
        return QStringLiteral("lock files");
    case Art::Instanzsperre:
        return QStringLiteral("instance lock");
    }
    return {};
}

enum class Journal { Inhalt, Verweis, Pipe, Ordner };

} // namespace

Q_DECLARE_METATYPE(Journal)

class TestDatenordner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }
    void cleanup() { test::leere_datenverzeichnis(); }
    void readme_tabelle();
    void einstellungen_lesen_und_schreiben();
    void einstellungen_beschaedigt_data();
    void einstellungen_beschaedigt();
    void journal_fremd_data();
    void journal_fremd();
    void journal_frueherer_version();
};

// The README's table of the data directory names each file of the list, with
// its kind and whether the clean-up and a delete command know it.
void TestDatenordner::readme_tabelle() {
    QFile readme(QStringLiteral(ZW_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(readme.readAll()).split(u'\n');
    const qsizetype start = zeilen.indexOf(QStringLiteral("## Where the data lives"));
    QVERIFY(start >= 0);
    QStringList tabelle;
    for (qsizetype i = start + 1; i < zeilen.size() && !zeilen[i].startsWith(u"## "); ++i) {
        if (zeilen[i].startsWith(u'|'))
            tabelle << zeilen[i];
        else if (!tabelle.isEmpty())
            break;
    }
    QVERIFY(tabelle.size() > 2);
    QCOMPARE(tabelle[0], QStringLiteral("| File | Kind | Content | Start's clean-up | Deleted by a "
                                        "command |"));
    QStringList im_readme;
    for (const QString& zeile : tabelle.mid(2)) {
        const QStringList spalten = zeile.split(u'|');
        QCOMPARE(spalten.size(), 7);
        QString name = spalten[1].trimmed();
        QVERIFY2(name.startsWith(u'`') && name.endsWith(u'`'), qPrintable(zeile));
        name = name.mid(1, name.size() - 2);
        im_readme << QStringList{name, spalten[2].trimmed(), spalten[4].trimmed(),
                                 spalten[5].trimmed()}
                         .join(u'|');
    }
    QStringList in_der_liste;
    for (const DatenordnerEintrag& e : datenordner_dateien()) {
        const QString name =
            QString::fromUtf8(e.name) +
            (e.art == DatenordnerEintrag::Art::Ordner ? QStringLiteral("/") : QString());
        in_der_liste << QStringList{name, art_im_readme(e.art),
                                    e.aufraeumen ? QStringLiteral("yes") : QStringLiteral("no"),
                                    e.loeschbefehl ? QStringLiteral("yes") : QStringLiteral("no")}
                            .join(u'|');
    }
    QCOMPARE(im_readme, in_der_liste);
}

// Remembered texts and folders come back as saved, in the file's fixed form;
// a missing file is empty settings without a complaint.
void TestDatenordner::einstellungen_lesen_und_schreiben() {
    QCOMPARE(lade_einstellungen(), Einstellungen{});
    QCOMPARE(einstellung(QStringLiteral("schule"), QStringLiteral("-")), QStringLiteral("-"));
    setze_einstellung(QStringLiteral("schule"), QStringLiteral("Grundschule „Am Bach“\n"));
    merke_ordner(QStringLiteral("klassenarbeit_mappe"), QStringLiteral("/home/lehrerin/Dokumente"));
    setze_einstellung(QStringLiteral("lehrkraft"), QStringLiteral("Frau Öztürk"));
    QCOMPARE(test::lies_datendatei(EINSTELLUNGEN_FILE),
             QByteArray("{\n"
                        "    \"format\": \"zensurwerk-einstellungen\",\n"
                        "    \"version\": 1,\n"
                        "    \"ordner\": {\n"
                        "        \"klassenarbeit_mappe\": \"/home/lehrerin/Dokumente\"\n"
                        "    },\n"
                        "    \"werte\": {\n"
                        "        \"lehrkraft\": \"Frau \xC3\x96zt\xC3\xBCrk\",\n"
                        "        \"schule\": \"Grundschule \xE2\x80\x9E"
                        "Am Bach\xE2\x80\x9C\\n\"\n"
                        "    }\n"
                        "}\n"));
    QCOMPARE(einstellung(QStringLiteral("schule")), QStringLiteral("Grundschule „Am Bach“\n"));
    QCOMPARE(gemerkter_ordner(QStringLiteral("klassenarbeit_mappe")),
             QStringLiteral("/home/lehrerin/Dokumente"));
    setze_einstellung(QStringLiteral("schule"), QString()); // forgets it
    QCOMPARE(lade_einstellungen().werte.keys(), QStringList{QStringLiteral("lehrkraft")});
    QVERIFY(lade_einstellungen().schaden.isEmpty());
}

// A damaged settings file gives empty settings with the reason, and a change
// fails with that reason and leaves the file as it is.
void TestDatenordner::einstellungen_beschaedigt_data() {
    QTest::addColumn<QByteArray>("inhalt"); // "<ordner>", "<fifo>": that instead of a file
    QTest::addColumn<QString>("grund");
    const QByteArray kopf = "{\"format\": \"zensurwerk-einstellungen\", \"version\": 1, ";
    QTest::newRow("kein json") << QByteArray("{kaputt")
                               << QStringLiteral("sie ist kein gültiges JSON-Objekt");
    QTest::newRow("abgeschnitten")
        << kopf + "\"ordner\": {" << QStringLiteral("sie ist kein gültiges JSON-Objekt");
    QTest::newRow("anderes format")
        << QByteArray("{\"format\": \"x\", \"version\": 1, \"ordner\": {}, \"werte\": {}}")
        << QStringLiteral("Format oder Version sind nicht „zensurwerk-einstellungen“, 1");
    QTest::newRow("neuere version")
        << QByteArray("{\"format\": \"zensurwerk-einstellungen\", \"version\": 2, \"ordner\": {}, "
                      "\"werte\": {}}")
        << QStringLiteral("Format oder Version sind nicht „zensurwerk-einstellungen“, 1");
    QTest::newRow("unbekanntes feld") << kopf + "\"ordner\": {}, \"werte\": {}, \"x\": 1}"
                                      << QStringLiteral("sie enthält das unbekannte Feld „x“");
    QTest::newRow("wert keine zeichenkette")
        << kopf + "\"ordner\": {}, \"werte\": {\"breite\": 640}}"
        << QStringLiteral("„breite“ in „werte“ ist kein Text");
    QTest::newRow("ordner fehlt") << kopf + "\"werte\": {}}"
                                  << QStringLiteral("„ordner“ ist kein Objekt");
    QTest::newRow("kein utf-8") << kopf + "\"ordner\": {}, \"werte\": {\"a\": \"\xFF\"}}"
                                << QStringLiteral("sie ist nicht als UTF-8 kodiert");
    QTest::newRow("zu groß") << QByteArray(EINSTELLUNGEN_HOECHSTENS + 1, ' ')
                             << QStringLiteral("sie ist größer als 256 KB");
    QTest::newRow("ordner an ihrer stelle")
        << QByteArray("<ordner>") << QStringLiteral("Das Ziel ist ein Ordner");
    QTest::newRow("fifo an ihrer stelle")
        << QByteArray("<fifo>") << QStringLiteral("Das Ziel ist keine gewöhnliche Datei");
}

void TestDatenordner::einstellungen_beschaedigt() {
    QFETCH(QByteArray, inhalt);
    QFETCH(QString, grund);
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(EINSTELLUNGEN_FILE);
    if (inhalt == "<ordner>")
        QVERIFY(QDir().mkdir(pfad));
    else if (inhalt == "<fifo>")
        QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
    else
        schreibe(pfad, inhalt);
    const QMap<QString, QString> vorher = bestand(config_dir());
    const QString schaden =
        QStringLiteral("Die Einstellungsdatei „%1“ ist unbrauchbar (%2). Zensurwerk nimmt die "
                       "Vorgaben und überschreibt die Datei nicht; bitte sie umbenennen oder "
                       "löschen.")
            .arg(pfad, grund);

    const Einstellungen e = lade_einstellungen();
    QCOMPARE(e.schaden, schaden);
    QVERIFY(e.werte.isEmpty() && e.ordner.isEmpty());
    QString meldung;
    try {
        setze_einstellung(QStringLiteral("schule"), QStringLiteral("x"));
    } catch (const Fehler& f) {
        meldung = f.beschreibung();
    }
    QCOMPARE(meldung, schaden);
    QMap<QString, QString> nachher = bestand(config_dir());
    nachher.remove(QStringLiteral("/einstellungen.json.sperrdatei"));
    QCOMPARE(nachher, vorher);
    // The start says so on the console, and leaves it as well.
    QCOMPARE(konsole_von([] { entferne_temporaere_reste_im_datenverzeichnis(); }),
             QStringLiteral("Zensurwerk: ") + schaden + u'\n');
}

// The start completes a journal's set only when it names the overview's own
// files and the program's temporary names for them; anything else is left
// alone, the journal goes, and the console says so. A link, a FIFO or a
// folder where the journal goes is left alone too, and the overview's next
// save fails with a message that names the journal and what stands there.
void TestDatenordner::journal_fremd_data() {
    QTest::addColumn<Journal>("art");
    QTest::addColumn<QString>(
        "zeile");                    // the journal's line: source, target (+ the source's identity)
    QTest::addColumn<bool>("fremd"); // the journal is refused
    // A teacher's copy with the old pattern's name, by its real identity,
    // over the points log (which an earlier version let through).
    QTest::newRow("fremdes ziel") << Journal::Inhalt
                                  << "noten_export_demo.csv.Kopie1\tnoten_export_demo.csv" << true;
    // The dictation log over the overview's table.
    QTest::newRow("fremde quelle")
        << Journal::Inhalt << "diktat_export_demo.csv\tgesamt_export_demo.csv" << true;
    QTest::newRow("ziel außerhalb")
        << Journal::Inhalt << "../fremd.txt.Ab12Cd\t../fremd.txt" << true;
    QTest::newRow("eigener name, fremdes ziel")
        << Journal::Inhalt << ".noten_schluessel.json.zw-tmp-Ab12Cd\tnoten_schluessel.json" << true;
    // The target already is the file the journal names: a copy of the
    // teacher's under the old pattern's name is not taken for the old file
    // left by an exchange of names (an earlier version deleted it).
    QTest::newRow("ziel schon neu, kopie bleibt")
        << Journal::Inhalt << "gesamt_export_demo.csv.backup\tgesamt_export_demo.csv=" << false;
    QTest::newRow("link") << Journal::Verweis << QString() << false;
    QTest::newRow("fifo") << Journal::Pipe << QString() << false;
    QTest::newRow("ordner") << Journal::Ordner << QString() << false;
}

void TestDatenordner::journal_fremd() {
    QFETCH(Journal, art);
    QFETCH(QString, zeile);
    QFETCH(bool, fremd);
    erstelle_datenverzeichnis();
    const QString daten = config_dir() + u'/';
    const QString journal = datenpfad(GESAMT_JOURNAL_FILE);
    for (const char* datei : {EXPORT_FILE, DIKTAT_EXPORT_FILE, CONFIG_FILE, GESAMT_CSV_FILE,
                              GESAMT_PDF_FILE, GESAMT_XLSX_FILE})
        schreibe(daten + QString::fromUtf8(datei), QByteArray(datei) + " alt");
    for (const char* datei : {"noten_export_demo.csv.Kopie1", "gesamt_export_demo.csv.backup",
                              ".noten_schluessel.json.zw-tmp-Ab12Cd"})
        schreibe(daten + QString::fromUtf8(datei), QByteArray("Kopie ") + datei);
    schreibe(QDir::homePath() + QStringLiteral("/fremd.txt"), "fremd");
    schreibe(QDir::homePath() + QStringLiteral("/fremd.txt.Ab12Cd"), "fremd neu");
    // held, so the clean-up leaves this one of the program's names alone
    QFile gehalten(daten + QStringLiteral(".noten_schluessel.json.zw-tmp-Ab12Cd"));
    QVERIFY(gehalten.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(gehalten.handle(), LOCK_EX | LOCK_NB), 0);

    switch (art) {
    case Journal::Inhalt: {
        const QStringList teile = zeile.split(u'\t');
        QString ziel = teile[1];
        // "=": the identity of the target instead of the source's
        const bool des_ziels = ziel.endsWith(u'=');
        if (des_ziels)
            ziel.chop(1);
        const QString identitaet = knoten(daten + (des_ziels ? ziel : teile[0]));
        schreibe(journal, ("zensurwerk-satz 1\n" + teile[0] + u'\t' + ziel + u'\t' + identitaet +
                           QStringLiteral("\nende\n"))
                              .toUtf8());
        break;
    }
    case Journal::Verweis:
        QVERIFY(QFile::link(daten + QString::fromUtf8(EXPORT_FILE), journal));
        break;
    case Journal::Pipe:
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
        break;
    case Journal::Ordner:
        QVERIFY(QDir().mkpath(journal));
        schreibe(journal + QStringLiteral("/drin"), "drin");
        break;
    }
    QMap<QString, QString> vorher = bestand(QDir::homePath());
    if (art == Journal::Inhalt)
        vorher.remove(QStringLiteral("/.zensurwerk_demo/") +
                      QString::fromUtf8(GESAMT_JOURNAL_FILE));

    const QString konsole =
        konsole_von([] { QCOMPARE(entferne_temporaere_reste_im_datenverzeichnis(), 0); });
    QMap<QString, QString> nachher = bestand(QDir::homePath());
    QCOMPARE(nachher, vorher);
    QString erwartet;
    const QString was = art == Journal::Verweis ? QStringLiteral("ein symbolischer Link")
                        : art == Journal::Pipe  ? QStringLiteral("eine benannte Pipe (FIFO)")
                                                : QStringLiteral("ein Ordner");
    const QString pronomen = art == Journal::Pipe ? QStringLiteral("sie") : QStringLiteral("ihn");
    if (fremd)
        erwartet = QStringLiteral("Zensurwerk: Das Journal „%1“ nennt andere Dateien als die "
                                  "Gesamtübersicht und ihre vorläufigen Dateien. Es wurde "
                                  "entfernt; keine der genannten Dateien wurde umbenannt oder "
                                  "gelöscht.\n")
                       .arg(journal);
    else if (art != Journal::Inhalt)
        erwartet = QStringLiteral("Zensurwerk: An der Stelle des Journals „%1“ steht %2. "
                                  "Zensurwerk rührt %3 nicht an; eine Gesamtübersicht lässt sich "
                                  "erst wieder erstellen, wenn %4 entfernt oder umbenannt ist.\n")
                       .arg(journal, was, pronomen,
                            art == Journal::Pipe ? QStringLiteral("sie") : QStringLiteral("er"));
    QCOMPARE(konsole, erwartet);
    if (art == Journal::Inhalt)
        return;

    // The overview's save: it names the journal, says what stands there, and
    // changes nothing.
    const QByteArray neu = "neu";
    const NeuerInhalt satz[] = {{datenpfad(GESAMT_CSV_FILE), einmal(neu)},
                                {datenpfad(GESAMT_PDF_FILE), einmal(neu)}};
    QString meldung;
    try {
        schreibe_dateisatz(satz, journal);
    } catch (const Fehler& f) {
        meldung = f.beschreibung();
    }
    QCOMPARE(meldung, QStringLiteral("Das Journal „%1“ konnte nicht angelegt werden: An seiner "
                                     "Stelle steht %2, und Zensurwerk rührt %3 nicht an. Bitte %3 "
                                     "entfernen oder umbenennen; die bisherigen Dateien bleiben "
                                     "unverändert.")
                          .arg(journal, was, pronomen));
    QCOMPARE(bestand(QDir::homePath()), vorher);
}

// A journal that an earlier version left, killed after its first rename,
// names temporary files "<file>.XXXXXX": the start still completes that set
// once (all new), and removes the journal; a copy of the teacher's beside it
// stays.
void TestDatenordner::journal_frueherer_version() {
    erstelle_datenverzeichnis();
    const QString daten = config_dir() + u'/';
    schreibe(daten + QStringLiteral("gesamt_export_demo.csv"), "csv neu"); // renamed already
    schreibe(daten + QStringLiteral("gesamt_export_demo.pdf"), "pdf alt");
    schreibe(daten + QStringLiteral("gesamt_export_demo.xlsx"), "xlsx alt");
    schreibe(daten + QStringLiteral("gesamt_export_demo.pdf.Ab12Cd"), "pdf neu");
    schreibe(daten + QStringLiteral("gesamt_export_demo.xlsx.Ef34Gh"), "xlsx neu");
    schreibe(daten + QStringLiteral("gesamt_export_demo.pdf.Kopie1"), "Kopie");
    const QString inhalt = QStringLiteral("zensurwerk-satz 1\n") +
                           "gesamt_export_demo.csv.Xy56Zz\tgesamt_export_demo.csv\t" +
                           knoten(daten + QStringLiteral("gesamt_export_demo.csv")) + "\n" +
                           "gesamt_export_demo.pdf.Ab12Cd\tgesamt_export_demo.pdf\t" +
                           knoten(daten + QStringLiteral("gesamt_export_demo.pdf.Ab12Cd")) + "\n" +
                           "gesamt_export_demo.xlsx.Ef34Gh\tgesamt_export_demo.xlsx\t" +
                           knoten(daten + QStringLiteral("gesamt_export_demo.xlsx.Ef34Gh")) +
                           "\nende\n";
    schreibe(datenpfad(GESAMT_JOURNAL_FILE), inhalt.toUtf8());

    QCOMPARE(konsole_von([] { entferne_temporaere_reste_im_datenverzeichnis(); }), QString());
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("csv neu"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("pdf neu"));
    QCOMPARE(test::lies_datendatei(GESAMT_XLSX_FILE), QByteArray("xlsx neu"));
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"gesamt_export_demo.csv", "gesamt_export_demo.pdf",
                          "gesamt_export_demo.pdf.Kopie1", "gesamt_export_demo.xlsx"}));
}

ZW_TEST_MAIN(TestDatenordner)
#include "test_datenordner.moc"
