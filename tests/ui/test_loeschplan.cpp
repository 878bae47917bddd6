// The plans of the deleting commands, without widgets: what each would
// remove, how, and the exact question and texts; and the executor.

#include "common/pfade.h"
#include "test_umgebung.h"
#include "ui/loeschplan.h"

#include <QDir>
#include <QFile>

using namespace zw;

// Each test hands facts about files, a LoeschLage, to a plan function and checks the LoeschPlan
// that comes back, or passes that plan to fuehre_aus and looks at the disk and the returned
// messages. The facts are written by hand where the trash flag or the file list must be fixed, and
// gathered by erkunde where real files matter. A command word in a data row picks the plan
// function through plan_fuer, so the deleting and resetting commands share the same test bodies.
class TestLoeschplan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test pairs the slots by name: the one ending in _data builds the table, then the one
    // without the suffix runs once per row.
    void plaene_data();
    void plaene();
    void ausfuehren_data();
    void ausfuehren();
    void erkunden();
    void anzahl_data();
    void anzahl();
    void teilweise();
    void papierkorb_mit_totem_verweis();
};

namespace {
// Shared by the two rows without a trash. It ends the question of the first, while the overview's
// question goes on after it.
const QString OHNE_PAPIERKORB =
    QStringLiteral("Für den Datenordner gibt es keinen Papierkorb. Das Löschen kann nicht "
                   "rückgängig gemacht werden.");

LoeschPlan plan_fuer(const QString& befehl, const LoeschLage& lage) {
    if (befehl == QLatin1String("punkte"))
        return plane_ergebnis_loeschen(EXPORT_FILE, lage);
    if (befehl == QLatin1String("diktat"))
        return plane_ergebnis_loeschen(DIKTAT_EXPORT_FILE, lage);
    if (befehl == QLatin1String("gesamt"))
        return plane_gesamtuebersicht_loeschen(lage);
    // The last return takes every other word, here "zuruecksetzen". A new command needs its own
    // branch above it.
    return plane_diktat_zuruecksetzen(lage);
}
} // namespace

// Runs before each test function and again before each data row, so no row finds files left by the
// one before.
void TestLoeschplan::init() {
    test::leere_datenverzeichnis();
}

void TestLoeschplan::plaene_data() {
    QTest::addColumn<QString>("befehl");
    QTest::addColumn<bool>("papierkorb");
    QTest::addColumn<int>("art"); // MeldungsArt of the question
    QTest::addColumn<QString>("frage");
    QTest::addColumn<QString>("erfolg_titel");
    QTest::addColumn<QString>("erfolg");
    // Expected even though files are present: a plan carries this text in any case.
    QTest::addColumn<QString>("leer");

    // The enum travels through the table as int, and plaene casts the plan's value the same way
    // before comparing.
    const int ja_nein = int(MeldungsArt::JaNein), ok = int(MeldungsArt::OkAbbrechen);
    // Starts with the full stop because it closes the success sentence of the two deleted logs.
    // The overview and the reset don't promise a new table.
    const QString neue_tabelle =
        QStringLiteral(".\nDie nächste berechnete Note beginnt eine neue Tabelle.");
    QTest::newRow("Lernzielkontrollen, Papierkorb")
        << "punkte" << true << ja_nein
        << QStringLiteral("Sollen alle gespeicherten Ergebnisse der Lernzielkontrollen "
                          "(„noten_export_demo.csv“) in den Papierkorb verschoben werden?\n\n"
                          "Von dort lassen sie sich bei Bedarf wiederherstellen.")
        << QStringLiteral("In den Papierkorb verschoben")
        << QStringLiteral("Die gespeicherten Ergebnisse der Lernzielkontrollen "
                          "(„noten_export_demo.csv“) wurden in den Papierkorb verschoben") +
               neue_tabelle
        << QStringLiteral("Es sind keine Ergebnisse der Lernzielkontrollen gespeichert.");
    // With the flag false the question says "endgültig gelöscht" and the warning replaces the hint
    // about restoring.
    QTest::newRow("Diktate, ohne Papierkorb")
        << "diktat" << false << ja_nein
        << QStringLiteral("Sollen alle gespeicherten Ergebnisse der Diktate "
                          "(„diktat_export_demo.csv“) endgültig gelöscht werden?\n\n") +
               OHNE_PAPIERKORB
        << QStringLiteral("Gelöscht")
        << QStringLiteral("Die gespeicherten Ergebnisse der Diktate (%1) wurden gelöscht")
                   .arg(QStringLiteral("„diktat_export_demo.csv“")) +
               neue_tabelle
        << QStringLiteral("Es sind keine Ergebnisse der Diktate gespeichert.");
    const QString bleibt =
        QStringLiteral("Die Ergebnisse der Lernzielkontrollen und Diktate bleiben erhalten.");
    // The question names all three files although plaene passes only two made-up paths, so its
    // wording doesn't depend on the list of files found.
    QTest::newRow("Gesamtübersicht, ohne Papierkorb")
        << "gesamt" << false << ja_nein
        << QStringLiteral("Soll die gespeicherte Gesamtübersicht (%1, %2 und %3) endgültig "
                          "gelöscht werden?\n\n")
                   .arg(QStringLiteral("„") + QString::fromLatin1(GESAMT_CSV_FILE) +
                            QStringLiteral("“"),
                        QStringLiteral("„") + QString::fromLatin1(GESAMT_PDF_FILE) +
                            QStringLiteral("“"),
                        QStringLiteral("„") + QString::fromLatin1(GESAMT_XLSX_FILE) +
                            QStringLiteral("“")) +
               OHNE_PAPIERKORB + QStringLiteral("\n\n") + bleibt
        << QStringLiteral("Gelöscht") << QStringLiteral("Die Gesamtübersicht wurde gelöscht.")
        << QStringLiteral("Es ist keine Gesamtübersicht gespeichert.");
    // The reset announces what will happen instead of asking, hence OK and cancel rather than yes
    // and no.
    QTest::newRow("Notenspiegel zurücksetzen, Papierkorb")
        << "zuruecksetzen" << true << ok
        << QStringLiteral("Die gespeicherten Diktatergebnisse („diktat_export_demo.csv“) werden "
                          "in den Papierkorb verschoben, der Notenspiegel beginnt wieder bei "
                          "0.\n\nAus dem Papierkorb lassen sie sich bei Bedarf wiederherstellen.")
        << QStringLiteral("Zurückgesetzt")
        << QStringLiteral("Die bisherigen Diktatergebnisse wurden in den Papierkorb verschoben.\n"
                          "Der Notenspiegel steht wieder auf 0.")
        << QStringLiteral("Es sind keine Diktatergebnisse gespeichert.");
}

// The question and the texts follow the facts; nothing there, nothing planned.
void TestLoeschplan::plaene() {
    QFETCH(QString, befehl);
    QFETCH(bool, papierkorb);
    QFETCH(int, art);
    QFETCH(QString, frage);
    QFETCH(QString, erfolg_titel);
    QFETCH(QString, erfolg);
    QFETCH(QString, leer);
    // These paths need not exist: a plan takes the facts as given and must pass the list on
    // unchanged and in order.
    const QStringList dateien = {QStringLiteral("/daten/a.csv"), QStringLiteral("/daten/b.pdf")};
    const LoeschPlan plan = plan_fuer(befehl, {dateien, papierkorb});
    QCOMPARE(plan.dateien, dateien);
    QCOMPARE(plan.papierkorb, papierkorb);
    QCOMPARE(int(plan.frage.art), art);
    // The title's wording is left open; it only has to be there.
    QVERIFY(!plan.frage.titel.isEmpty());
    QCOMPARE(plan.frage.text, frage);
    QCOMPARE(plan.erfolg_titel, erfolg_titel);
    QCOMPARE(plan.erfolg_text, erfolg);
    QCOMPARE(plan.leer_text, leer);
    QVERIFY(plan_fuer(befehl, {}).dateien.isEmpty());
}

void TestLoeschplan::ausfuehren_data() {
    QTest::addColumn<QString>("befehl");
    QTest::addColumn<QByteArray>("danach"); // the log's bytes afterwards; empty: gone
    QTest::newRow("löschen") << "punkte" << QByteArray();
    // The file written by ausfuehren starts with the short header "Datum;Name", so finding seven
    // columns afterwards shows that the header is written anew, not kept from the old file.
    QTest::newRow("zurücksetzen") << "zuruecksetzen"
                                  << QByteArray("Datum;Name;Diktat-Thema;Art;Fehler;Note;"
                                                "Beschreibung\r\n");
}

// Without a trash: a deleted log is gone, a reset one keeps its header row.
void TestLoeschplan::ausfuehren() {
    QFETCH(QString, befehl);
    QFETCH(QByteArray, danach);
    // Must name the log that the plan stands for: "zuruecksetzen" works on the dictation log.
    const char* datei = befehl == QLatin1String("punkte") ? EXPORT_FILE : DIKTAT_EXPORT_FILE;
    test::lege_datendatei_an(datei, "Datum;Name\r\n01.02.2025 10:00;Lena\r\n");
    // The false is set by hand, so the file is deleted outright even where the machine has a
    // trash.
    const LoeschPlan plan = plan_fuer(befehl, {{datenpfad(datei)}, false});
    // An empty list means that every step succeeded.
    QCOMPARE(fuehre_aus(plan), QStringList());
    if (danach.isEmpty())
        QVERIFY(!QFile::exists(datenpfad(datei)));
    else
        QCOMPARE(test::lies_datendatei(datei), danach);
}

// The facts: only what exists, and a trash only where every file has one.
void TestLoeschplan::erkunden() {
    test::lege_datendatei_an(GESAMT_CSV_FILE, "x");
    const LoeschLage lage = erkunde({datenpfad(GESAMT_CSV_FILE), datenpfad(GESAMT_PDF_FILE)});
    QCOMPARE(lage.vorhanden, QStringList{datenpfad(GESAMT_CSV_FILE)});
    // With no existing file among those asked about, the answer is no trash.
    QVERIFY(!erkunde({datenpfad(GESAMT_PDF_FILE)}).papierkorb);
    QVERIFY(erkunde({}).vorhanden.isEmpty());
}

// The questions that move results say how many, counted in the logs: the
// records after the header row with the log's columns.
void TestLoeschplan::anzahl_data() {
    QTest::addColumn<QString>("befehl");
    QTest::addColumn<QByteArray>("protokoll"); // empty: not UTF-8
    QTest::addColumn<QString>("satz");         // empty: none
    const QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    const QByteArray zeile = "01.02.2025 10:00;Lena;-;42.0;2-;gut (2-)\r\n";
    // 1280 records take the count past a thousand, so the sentence must show the German separator,
    // "1.280", as well as the plural.
    QByteArray viele = noten;
    for (int i = 0; i < 1280; ++i)
        viele += zeile;
    QTest::newRow("eines") << "punkte" << noten + zeile << "\n\nDie Tabelle enthält 1 Ergebnis.";
    QTest::newRow("viele") << "punkte" << viele << "\n\nDie Tabelle enthält 1.280 Ergebnisse.";
    // Three lines follow the header, but the middle one has two fields instead of six, so 2 are
    // counted. Counting goes on after the short line.
    QTest::newRow("kurze zeilen zählen nicht")
        << "punkte" << noten + zeile + "01.02.2025 10:00;Lena\r\n" + zeile
        << "\n\nDie Tabelle enthält 2 Ergebnisse.";
    QTest::newRow("nur die kopfzeile")
        << "punkte" << noten << "\n\nDie Tabelle enthält keine Ergebnisse.";
    QTest::newRow("nicht lesbar") << "punkte" << QByteArray() << QString();
    // Here a record has seven fields, against six in the rows above: the columns are those of the
    // log in question.
    QTest::newRow("zurücksetzen") << "zuruecksetzen"
                                  << QByteArray(
                                         "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
                                         "01.02.2025 10:00;Lena;Igel;Diktat;1.0;2;gut (2)\r\n"
                                         "01.02.2025 10:00;Ben;Igel;Diktat;1.0;2;gut (2)\r\n")
                                  << "\n\nDie Tabelle enthält 2 Ergebnisse.";
}

void TestLoeschplan::anzahl() {
    QFETCH(QString, befehl);
    QFETCH(QByteArray, protokoll);
    QFETCH(QString, satz);
    const char* datei = befehl == QLatin1String("punkte") ? EXPORT_FILE : DIKTAT_EXPORT_FILE;
    // An empty cell stands for a log with the byte F6, which is not valid UTF-8 before "r". No
    // sentence is expected then, rather than a count of zero.
    test::lege_datendatei_an(datei, protokoll.isEmpty() ? QByteArray("J\xF6rg;") : protokoll);
    const LoeschLage lage = erkunde({datenpfad(datei)});
    const LoeschPlan plan = plan_fuer(befehl, lage);
    // Same files and trash flag, but the count is left out. Comparing against this plan works
    // whether or not the machine has a trash.
    const LoeschPlan ohne = plan_fuer(befehl, {lage.vorhanden, lage.papierkorb});
    // The sentence is added to the designed question, which stays as it is.
    QCOMPARE(plan.frage.text, ohne.frage.text + satz);
    // Counting and planning only read: the log keeps its bytes, even when it can't be decoded.
    QCOMPARE(test::lies_datendatei(datei),
             protokoll.isEmpty() ? QByteArray("J\xF6rg;") : protokoll);
}

// A step done in part says what it did before the failure: the table went,
// the document (a folder in its place) stayed.
void TestLoeschplan::teilweise() {
    test::lege_datendatei_an(GESAMT_CSV_FILE, "x");
    // A folder with something in it can't be removed as a file, so this step fails dependably.
    QVERIFY(QDir().mkpath(datenpfad(GESAMT_PDF_FILE) + QStringLiteral("/drin")));
    // The table comes first in the list, so it is already gone when the document fails.
    const LoeschPlan plan = plane_gesamtuebersicht_loeschen(
        {{datenpfad(GESAMT_CSV_FILE), datenpfad(GESAMT_PDF_FILE)}, false});
    const QStringList fehler = fuehre_aus(plan);
    // One entry for what was done, then one for the failure. Without the first, the user would not
    // learn that the table is gone.
    QCOMPARE(fehler.size(), 2);
    QCOMPARE(fehler[0], QStringLiteral("„gesamt_export_demo.csv“ wurde gelöscht."));
    QVERIFY2(fehler[1].contains(QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE))),
             qPrintable(fehler[1]));
    QVERIFY(!QFile::exists(datenpfad(GESAMT_CSV_FILE)));
}

// A trash whose "files" is a link that leads nowhere: the failure says so,
// and the file stays.
void TestLoeschplan::papierkorb_mit_totem_verweis() {
    const QString korb = QDir::homePath() + QStringLiteral("/.local/share/Trash");
    // Takes away the whole trash under the current home, here and at the end, so the test needs a
    // home of its own.
    QDir(korb).removeRecursively();
    QVERIFY(QDir().mkpath(korb));
    // The first argument is the target. It is never created, so "files" exists as a link but leads
    // to no folder.
    QVERIFY(QFile::link(korb + QStringLiteral("/nirgends"), korb + QStringLiteral("/files")));
    test::lege_datendatei_an(GESAMT_CSV_FILE, "x");
    const LoeschLage lage = erkunde({datenpfad(GESAMT_CSV_FILE)});
    // The dead link doesn't show yet: erkunde reports a trash, the plan chooses it, and the
    // failure comes only on execution.
    QVERIFY(lage.papierkorb);
    const QStringList fehler = fuehre_aus(plane_gesamtuebersicht_loeschen(lage));
    // Exactly one entry, since nothing was done before the failure.
    QCOMPARE(fehler,
             QStringList{QStringLiteral("Die Datei „%1“ konnte nicht in den Papierkorb verschoben "
                                        "werden: Der Ordner „%2“ des Papierkorbs ist ein Verweis "
                                        "(Link) auf einen Ordner, den es nicht gibt.")
                             .arg(QDir::toNativeSeparators(datenpfad(GESAMT_CSV_FILE)),
                                  QDir::toNativeSeparators(korb + QStringLiteral("/files")))});
    // A failed move must not turn into a final deletion, because the question promised the trash.
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("x"));
    // init empties only the data directory, so the broken trash has to be cleared here.
    QDir(korb).removeRecursively();
}

ZW_TEST_MAIN(TestLoeschplan)
#include "test_loeschplan.moc"
