// The gradebook's file: the bytes of a small group, the largest group the
// limits allow written and read back, groups beyond them refused before
// anything is written, damaged and foreign files refused naming the file,
// and the list of saved gradebooks.

#include "common/fehler.h"
#include "common/pfade.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch_aufbau.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace zw;
using zw::test::Aufbau;
using zw::test::IM_ERSTEN;
using zw::test::IM_ZWEITEN;

using Aenderung = std::function<void(Lerngruppe&)>;
// QTest::addColumn and QFETCH carry values in a QVariant, which needs this declaration for a type
// Qt doesn't know. It stands outside any namespace and before the first use in
// jenseits_der_grenzen_data().
Q_DECLARE_METATYPE(Aenderung)

namespace {

// Returns "<fehlt>" for a file that can't be opened, so a missing file never compares equal to an
// empty one. The row "leer" of beschaedigt() needs that difference, as its expected bytes are
// empty.
QByteArray _inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// QFile::open doesn't create folders, so the parent is made first. A failed QVERIFY leaves only
// this helper: the test is marked as failed, but the calling function runs on.
void _schreibe(const QString& pfad, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // write() gives -1 or a smaller count when bytes are missing. The file is closed when `f` goes
    // out of scope, so the bytes are on disk before the caller reads them.
    QCOMPARE(f.write(bytes), bytes.size());
}

// A small group with every field in use.
Lerngruppe _klein() {
    // Three pupils, so the indexes 0 to 2 below are valid. The stored klein.json holds the bytes
    // of exactly this group, and the rows of beschaedigt_data() search its JSON for pieces of
    // text. Changing a value here means changing both.
    Aufbau a(QStringLiteral("Hessen Nebenfach (schriftlich ⅓)"), 3);
    a.g.kurs = QStringLiteral("Grundkurs „Ökologie“");
    a.g.regeln.rundung = Rundung::BessereNote;
    a.g.regeln.geaendert = true;
    NotenbuchSchueler& s = a.g.schueler[0];
    s.anzeigename = QStringLiteral("Zoë Müller");
    s.nachname = QStringLiteral("Müller");
    s.vorname = QStringLiteral("Zoë");
    s.schul_id = QStringLiteral("S-4711");
    // The line break and the emoji, which takes two UTF-16 units, put the escaping and the UTF-8
    // encoding of the writer to the test.
    s.bemerkung = QStringLiteral("Notenschutz: Rechtschreibung wird nicht bewertet\n🌱 seit 2025");
    s.mitteilung[0] = QDate(2026, 12, 3);
    a.g.schueler[2].ausgetreten = true;
    // One code per pupil in the order of the group, then weight, date and kind. An empty string is
    // a pupil without a grade: pupil 2 in the second column and pupil 0 in the third, which the
    // row "Herkunft ohne Note" relies on.
    a.spalte(0, {"2+", "5-", "3"}, 2, IM_ERSTEN, QStringLiteral("Klassenarbeit"))
        .spalte(1, {"1", "2x", ""}, 0, IM_ERSTEN, QStringLiteral("Gruppenpuzzle"))
        .spalte(1, {"", "6", "4"}, 1, IM_ZWEITEN, QStringLiteral("mündlich"));
    a.entscheide(0, Zeitpunkt::Halbjahr, 2, QStringLiteral("Referat \"sehr gut\""));
    // Index 0 is the half-year, and the entry exists only after the entscheide() call above. The
    // suggestion 3 differs from the decided grade 2, so a writer or reader that mixed up the two
    // would be noticed.
    a.g.entscheidungen[test::schueler_id(0)][0]->vorschlag = 3;
    a.entscheide(1, Zeitpunkt::Schuljahr, 5);
    return a;
}

// The default "ä" is one character but two bytes in UTF-8. 200 of them take 400 bytes, so a limit
// counted in bytes would refuse texts that the limit in characters allows.
QString _text(int laenge, QChar zeichen = QChar(u'ä')) {
    return QString(laenge, zeichen);
}

} // namespace

// The tests share the data folder on disk and no members. Each one builds its own group and needs
// the folder empty at its start, which init() sees to.
class TestNotenbuchDatei : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so no row finds the
    // files of the one before it.
    void init() { test::leere_datenverzeichnis(); }

    // The file of a small group byte for byte, and read back equal.
    void kleine_gruppe() {
        const Lerngruppe g = _klein();
        speichere_notenbuch(g);
        const QString pfad = config_dir() + QStringLiteral("/notenbuecher/0abc0def.json");
        QCOMPARE(notenbuch_pfad(g), pfad);
        const QByteArray bytes = _inhalt(pfad);
        // Comparing with stored bytes fixes the order of the fields, the spacing and the escapes.
        // The round trip below can't do that alone: a writer and a reader changed in the same way
        // would still agree with each other while older files became unreadable.
        QCOMPARE(bytes, _inhalt(QStringLiteral(ZW_TESTDATEN "/notenbuch/klein.json")));
        QCOMPARE(lade_notenbuch(pfad), g);
    }

    // The largest group the limits allow: 200 pupils, 500 columns, every
    // text at its longest (the characters of a name counted as a person
    // counts them: an emoji is one).
    void groesste_gruppe() {
        Aufbau a(EIGENE_GEWICHTUNG, NOTENBUCH_HOECHSTENS_SCHUELER);
        const int n = NOTENBUCH_HOECHSTENS_NAME, t = NOTENBUCH_HOECHSTENS_TEXT;
        a.g.klasse = a.g.fach = a.g.kurs = _text(n);
        a.g.regeln.vorlage = _text(n);
        // Three areas of weight 100 are the upper ends of both rules, one to three areas and
        // weights from 1 to 100.
        a.g.regeln.bereiche = {{_text(n), 100}, {_text(n), 100}, {_text(n), 100}};
        for (NotenbuchSchueler& s : a.g.schueler) {
            // The emoji is a surrogate pair, so with a limit of 200 the QString holds 199 + 2 =
            // 201 units but 200 characters as a person counts them. A check on QString::size()
            // would refuse this name.
            s.anzeigename = _text(n - 1) + QStringLiteral("🌱");
            s.nachname = s.vorname = s.schul_id = _text(n);
            s.bemerkung = _text(t);
            s.mitteilung = {QDate(2026, 12, 1), QDate(2027, 5, 1)};
        }
        const QStringList codes = {"1",  "1-", "2+", "2",  "2-", "3+", "3", "3-",
                                   "4+", "4",  "4-", "5+", "5",  "5-", "6"};
        // The codes shift by one from column to column: column 0 starts with "1", column 1 with
        // "1-", and pupil 14 of column 1 is back at "1" because (1 + 14) % 15 is 0. Each cell gets
        // a grade. The first 20000 / 200 = 100 columns also get a source for each pupil, which
        // reaches the limit for sources without passing it.
        for (int i = 0; i < NOTENBUCH_HOECHSTENS_LEISTUNGEN; ++i) {
            QStringList zeile;
            for (int s = 0; s < NOTENBUCH_HOECHSTENS_SCHUELER; ++s)
                zeile.append(codes[(i + s) % 15]);
            a.spalte(i % 3, zeile, 10, i % 2 ? IM_ERSTEN : IM_ZWEITEN, _text(n));
            // The title is set on the column just appended, so this has to follow spalte().
            a.g.leistungen.back().titel = _text(n);
            // As many grades taken from the logs as a group holds, each
            // source at its longest.
            for (int s = 0; s < NOTENBUCH_HOECHSTENS_SCHUELER &&
                            i < NOTENBUCH_HOECHSTENS_HERKUENFTE / NOTENBUCH_HOECHSTENS_SCHUELER;
                 ++s)
                a.g.leistungen.back().herkunft.insert(
                    test::schueler_id(s),
                    Herkunft{Protokoll::Diktat, _text(NOTENBUCH_HOECHSTENS_HERKUNFT), _text(n),
                             _text(NOTENBUCH_HOECHSTENS_HERKUNFT)});
        }
        // Both decisions of each pupil with the longest reason. 1 + s % 6 stays within 1 to 6:
        // pupil 5 gets 6, pupil 6 gets 1 again.
        for (int s = 0; s < NOTENBUCH_HOECHSTENS_SCHUELER; ++s) {
            a.entscheide(s, Zeitpunkt::Halbjahr, 1 + s % 6, _text(t));
            a.entscheide(s, Zeitpunkt::Schuljahr, 1 + s % 6, _text(t));
        }
        const Lerngruppe g = a;
        speichere_notenbuch(g);
        const QString pfad = notenbuch_pfad(g);
        const qint64 groesse = QFileInfo(pfad).size();
        qInfo("largest group: %lld bytes", groesse);
        // Ties the limits together: the counts and text lengths must never allow a group whose
        // file reaches NOTENBUCH_HOECHSTENS. Whoever raises one of them sees here whether the size
        // still fits.
        QVERIFY(groesse < NOTENBUCH_HOECHSTENS);
        QCOMPARE(lade_notenbuch(pfad), g);
    }

    // Beyond a limit or holding a value the file can't: refused before the
    // folder or a file is made, with the reason.
    void jenseits_der_grenzen_data() {
        QTest::addColumn<Aenderung>("aendern");
        QTest::addColumn<QString>("meldung");
        // The parameter type turns each plain lambda into an Aenderung, the type of the column.
        // Without it the row would be given the lambda's own type. fromUtf8 keeps the umlauts and
        // quotation marks of the messages.
        auto row = [](const char* name, Aenderung a, const char* meldung) {
            QTest::newRow(name) << a << QString::fromUtf8(meldung);
        };
        row(
            "201 Schüler",
            [](Lerngruppe& g) {
                // _klein() brings pupils 0 to 2, so the indexes 3 to 200 make 201. Their ids go on
                // from there, so the number is the broken rule and not a doubled id.
                for (int i = 3; i < 201; ++i) {
                    NotenbuchSchueler s;
                    s.id = test::schueler_id(i);
                    g.schueler.push_back(s);
                }
            },
            "Eine Lerngruppe hat höchstens 200 Schülerinnen und Schüler.");
        row(
            "501 Leistungen",
            [](Lerngruppe& g) {
                Aufbau a;
                // Each note() adds a column, and 498 with the three of _klein() make 501. The
                // grades are cleared so that only the number of columns is at fault.
                for (int i = 0; i < 498; ++i)
                    a.note(0, QStringLiteral("2"));
                for (Leistung& l : a.g.leistungen) {
                    l.noten.clear();
                    g.leistungen.push_back(l);
                }
            },
            "Eine Lerngruppe hat höchstens 500 Leistungen.");
        row(
            "Name mit 201 Zeichen", [](Lerngruppe& g) { g.schueler[1].anzeigename = _text(201); },
            "Ein Name ist länger als 200 Zeichen.");
        row(
            "Titel mit 201 Zeichen", [](Lerngruppe& g) { g.leistungen[0].titel = _text(201); },
            "Ein Titel ist länger als 200 Zeichen.");
        row(
            "Bemerkung mit 2001 Zeichen",
            [](Lerngruppe& g) { g.schueler[0].bemerkung = _text(2001); },
            "Eine Bemerkung ist länger als 2000 Zeichen.");
        row(
            "Begründung mit 2001 Zeichen",
            [](Lerngruppe& g) {
                // _klein() has decided the half-year of pupil 0, so the entry dereferenced here
                // exists.
                g.entscheidungen[test::schueler_id(0)][0]->begruendung = _text(2001);
            },
            "Eine Begründung ist länger als 2000 Zeichen.");
        // The same line break is allowed in a remark, as _klein() shows. Only the name refuses it.
        row(
            "Zeilenumbruch im Namen",
            [](Lerngruppe& g) { g.schueler[0].anzeigename = QStringLiteral("Zoë\nMüller"); },
            "Ein Name enthält ein Steuerzeichen.");
        row(
            "Herkunft ohne Note",
            [](Lerngruppe& g) {
                // Pupil 0 has an empty entry in the third column, so this source has no grade to
                // belong to.
                g.leistungen[2].herkunft.insert(test::schueler_id(0), Herkunft{});
            },
            "Eine Herkunft gehört zu keiner Note der Gruppe.");
        row(
            "Stempel der Herkunft mit 41 Zeichen",
            [](Lerngruppe& g) {
                // Pupil 0 has a "2+" in the first column, so the source belongs to a grade and
                // only its 41 characters break a rule.
                g.leistungen[0].herkunft.insert(test::schueler_id(0),
                                                Herkunft{Protokoll::Punkte, _text(41), {}, {}});
            },
            "Eine Herkunft ist länger als 40 Zeichen.");
        row(
            "20001 Noten aus den Protokollen",
            [](Lerngruppe& g) {
                // The number appended to the id makes 20001 different keys, since equal keys would
                // replace each other. These keys are no pupils of the group either, so the
                // expected message also fixes that the number is checked before the owners.
                for (int i = 0; i < 20001; ++i)
                    g.leistungen[0].herkunft.insert(
                        test::schueler_id(0) + QString::number(i),
                        Herkunft{Protokoll::Punkte, {}, {}, QString::number(i)});
            },
            "Eine Lerngruppe hält höchstens 20000 Noten aus den Protokollen.");
        row(
            "Gewicht 11", [](Lerngruppe& g) { g.leistungen[0].gewicht = 11; },
            "Das Gewicht einer Leistung muss eine ganze Zahl von 0 bis 10 sein.");
        row(
            "Bereichsgewicht 101", [](Lerngruppe& g) { g.regeln.bereiche[0].gewicht = 101; },
            "Das Gewicht eines Bereichs muss eine ganze Zahl von 1 bis 100 sein.");
        row(
            "vier Bereiche",
            [](Lerngruppe& g) {
                // resize() keeps the areas that are there and fills up to four with the given one.
                g.regeln.bereiche.resize(4, {QStringLiteral("x"), 1});
            },
            "Eine Lerngruppe hat einen bis drei Bereiche.");
        // Areas are counted from 0 and this preset has two, so 2 is the first index that doesn't
        // exist.
        row(
            "Leistung in einem Bereich, den es nicht gibt",
            [](Lerngruppe& g) { g.leistungen[0].bereich = 2; },
            "Eine Leistung nennt einen Bereich, den es nicht gibt.");
        row(
            "Zeugnisnote 7",
            [](Lerngruppe& g) { g.entscheidungen[test::schueler_id(0)][0]->note = 7; },
            "Eine Zeugnisnote muss eine ganze Note von 1 bis 6 sein.");
        row(
            "Schuljahr als freier Text", [](Lerngruppe& g) { g.schuljahr = QStringLiteral("26"); },
            "Das Schuljahr muss die Form „2026/27“ haben.");
        row(
            "Halbjahresende außerhalb des Schuljahres",
            [](Lerngruppe& g) { g.halbjahr_ende = QDate(2027, 8, 1); },
            "Das Ende des ersten Halbjahres muss im Schuljahr vor dem 31. Juli liegen.");
        row(
            "doppelte Kennung", [](Lerngruppe& g) { g.schueler[1].id = g.schueler[0].id; },
            "Die Kennung eines Schülers ist ungültig oder doppelt.");
        // The id becomes the file name, as in 0abc0def.json. With slashes and dots it would name a
        // place outside the folder.
        row(
            "Kennung mit Pfad", [](Lerngruppe& g) { g.id = QStringLiteral("../../x"); },
            "Die Kennung der Lerngruppe ist ungültig.");
        row(
            "GSO § 28 mit drei Bereichen",
            [](Lerngruppe& g) {
                // The third area is still within the general limit of three, so only the rule of
                // the GSO can refuse it.
                g.regeln.bayern_gso = true;
                g.regeln.bereiche.push_back({QStringLiteral("x"), 1});
            },
            "Die Regel nach GSO § 28 braucht genau zwei Bereiche.");
    }
    void jenseits_der_grenzen() {
        QFETCH(Aenderung, aendern);
        QFETCH(QString, meldung);
        // A fresh group for each row, so a row breaks just the rule it names and the message can
        // be compared whole.
        Lerngruppe g = _klein();
        aendern(g);
        try {
            speichere_notenbuch(g);
            QFAIL("saved");
        } catch (const Fehler& f) {
            QCOMPARE(f.beschreibung(), meldung);
        }
        // Not even the configuration folder may exist: the checks have to come before the first
        // step that writes. This holds only because init() has emptied the data folder.
        QVERIFY(!QDir(config_dir()).exists());
    }

    // A damaged or foreign file: refused naming it, and left as it is.
    void beschaedigt_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("grund");
        const QByteArray gut = notenbuch_json(_klein());
        // Replaces the first match only. A third argument takes bytes that are already changed, so
        // two changes can be nested; left out, it is empty and the sound file is used. Lengths
        // count bytes, so "ë" in a pattern is two. The assertion stops a debug build when a
        // pattern no longer occurs in the JSON.
        auto ersetzt = [&](const char* alt, const char* neu, QByteArray b = {}) {
            if (b.isEmpty())
                b = gut;
            const qsizetype i = b.indexOf(alt);
            Q_ASSERT(i >= 0);
            return b.replace(i, qsizetype(qstrlen(alt)), neu);
        };
        QTest::newRow("leer") << QByteArray() << "sie ist kein gültiges JSON (Zeichen 0)";
        QTest::newRow("abgeschnitten") << gut.left(gut.size() / 2) << "sie ist kein gültiges JSON";
        // "ë" is the bytes C3 AB. Without the second one the first starts a character that never
        // ends.
        QTest::newRow("ungültiges UTF-8")
            << ersetzt("Zo\xc3\xab", "Zo\xc3") << "sie ist kein gültiger UTF-8-Text";
        QTest::newRow("eine Liste") << QByteArray("[]") << "sie enthält kein JSON-Objekt";
        QTest::newRow("eine Klassenarbeit")
            << ersetzt("Zensurwerk-Notenbuch", "Zensurwerk-Klassenarbeit")
            << "sie ist kein Notenbuch dieses Programms";
        // The small group is written as version 1 and versions up to 3 are read, so 4 is the first
        // one refused.
        QTest::newRow("Version 4") << ersetzt("\"version\": 1", "\"version\": 4")
                                   << "sie hat eine andere Version (erwartet: 1 bis 3)";
        QTest::newRow("unbekanntes Feld") << ersetzt("\"kurs\"", "\"kurz\": \"\", \"kurs\"")
                                          << "Das Notenbuch hat das unbekannte Feld „kurz“";
        QTest::newRow("fehlendes Feld")
            << ersetzt("\"fach\": \"Mathematik\",", "") << "Das Notenbuch: das Feld „fach“ fehlt";
        // The expected range 0 to 10 is that of a column's weight, while an area's runs from 1 to
        // 100. The pattern with its comma therefore has to hit a column first.
        QTest::newRow("Gewicht als Text") << ersetzt("\"gewicht\": 2,", "\"gewicht\": \"2\",")
                                          << "das Feld „gewicht“ ist keine ganze Zahl von 0 bis 10";
        QTest::newRow("Gewicht 1,5") << ersetzt("\"gewicht\": 2,", "\"gewicht\": 1.5,")
                                     << "das Feld „gewicht“ ist keine ganze Zahl von 0 bis 10";
        QTest::newRow("Note als Zahl") << ersetzt("\"2+\"", "2") << "eine Note ist kein Text";
        QTest::newRow("Note eines fremden Schülers")
            << ersetzt("\"00000001\": \"2+\"", "\"0000000f\": \"2+\"")
            << "Eine Note gehört zu keinem Schüler der Gruppe";
        QTest::newRow("Datum ohne Tag")
            << ersetzt("\"2026-10-01\"", "\"2026-10\"") << "das Feld „datum“ ist kein Datum";
        QTest::newRow("unbekannte Tendenz") << ersetzt("\"drittel\"", "\"halb\"")
                                            << "das Feld „tendenz“ hat einen unbekannten Wert";
        // The inner call runs first and turns the year's decision of pupil 00000002 into one for
        // the half-year. The outer call then gives it to pupil 00000001, who already has one for
        // the half-year.
        QTest::newRow("Zeugnisnote doppelt")
            << ersetzt("\"schueler\": \"00000002\"", "\"schueler\": \"00000001\"",
                       ersetzt("\"zeitpunkt\": \"schuljahr\"", "\"zeitpunkt\": \"halbjahr\""))
            << "eine Zeugnisnote steht doppelt";
        // The escape is plain ASCII, so the file passes as UTF-8 and as JSON. Only the decoded
        // text holds half a surrogate pair, and the message names the field.
        QTest::newRow("ungepaartes Surrogat")
            << ersetzt("S-4711", "S-\\ud800") << "Eine Schul-ID enthält ein ungültiges Zeichen";
    }
    void beschaedigt() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, grund);
        const QString pfad = notenbuecher_ordner() + QStringLiteral("/0abc0def.json");
        _schreibe(pfad, bytes);
        try {
            lade_notenbuch(pfad);
            QFAIL("read");
        } catch (const Fehler& f) {
            const QString anfang =
                QStringLiteral("Das Notenbuch „%1“ kann nicht geöffnet werden: ").arg(pfad);
            // Only the start is compared, so a row can give the reason without what follows it,
            // such as the position in the cut-off file.
            QVERIFY2(f.beschreibung().startsWith(anfang + grund), qPrintable(f.beschreibung()));
            QVERIFY(f.beschreibung().endsWith(QStringLiteral(". Die Datei bleibt unverändert.")));
        }
        // Refusing to read must not repair, replace or empty the file.
        QCOMPARE(_inhalt(pfad), bytes);
    }

    // A second holder of the same group is refused; another group is free.
    void sperre() {
        // All three holders live in this process, so the lock has to work between two objects of
        // one program too, as with two windows.
        const Lerngruppe a = _klein();
        Lerngruppe b = _klein();
        b.id = QStringLiteral("00000bbb");
        NotenbuchSperre erste, zweite, andere;
        erste.nimm(a);
        QVERIFY(erste.gehalten());
        // Outside the try block: an exception for the other group would fail the test.
        andere.nimm(b);
        try {
            zweite.nimm(a);
            QFAIL("locked twice");
        } catch (const Fehler& f) {
            QCOMPARE(f.beschreibung(),
                     QStringLiteral("Das Notenbuch „%1“ ist schon geöffnet, in einem anderen "
                                    "Fenster oder einem zweiten Zensurwerk.")
                         .arg(notenbuch_pfad(a)));
        }
        // A refused nimm() must leave its object without the lock, and it must be able to take the
        // lock once gib_frei() has released it.
        QVERIFY(!zweite.gehalten());
        erste.gib_frei();
        zweite.nimm(a);
        QVERIFY(zweite.gehalten());
        // The lock files don't appear in the group choice.
        speichere_notenbuch(a);
        // Both groups are locked here but only the first is saved, so one entry means that no lock
        // file was listed.
        QCOMPARE(int(liste_notenbuecher().size()), 1);
    }

    // The group choice: readable files first, damaged ones with their reason,
    // other files ignored and the rests of killed saves cleared away.
    void liste() {
        QVERIFY(liste_notenbuecher().empty());
        Lerngruppe a = _klein();
        Lerngruppe b = _klein();
        b.id = QStringLiteral("00000bbb");
        b.schuljahr = QStringLiteral("2027/28");
        // The end of the half-year has to lie within the school year, so it moves along with it.
        // Otherwise speichere_notenbuch() would refuse this group.
        b.halbjahr_ende = QDate(2028, 1, 31);
        speichere_notenbuch(a);
        speichere_notenbuch(b);
        const QString ordner = notenbuecher_ordner();
        _schreibe(ordner + QStringLiteral("/00000aaa.json"), "{");
        _schreibe(ordner + QStringLiteral("/.0abc0def.json.zw-tmp-Ab12Cd"), "rest");
        // A name a person gives a copy stays.
        _schreibe(ordner + QStringLiteral("/0abc0def.json.Ab12Cd"), "kopie");
        _schreibe(ordner + QStringLiteral("/notizen.txt"), "bleibt");
        // A file renamed by hand would be saved under its id's name.
        QFile::copy(notenbuch_pfad(a), ordner + QStringLiteral("/00000ccc.json"));
        const std::vector<GespeichertesNotenbuch> liste = liste_notenbuecher();
        // The two saved groups, the damaged 00000aaa.json and the renamed 00000ccc.json. The
        // temporary file, the copy with the odd ending and the text file don't count.
        QCOMPARE(int(liste.size()), 4);
        QCOMPARE(liste[0].gruppe->id, b.id);
        QCOMPARE(liste[1].gruppe->id, a.id);
        // An entry that can't be used has no group. Its path and reason are filled instead.
        QVERIFY(!liste[2].gruppe);
        QVERIFY(liste[2].pfad.endsWith(QStringLiteral("00000aaa.json")));
        QVERIFY(liste[2].fehler.contains(QStringLiteral("kein gültiges JSON")));
        // The content of the copy is sound, but it holds the id 0abc0def under the name 00000ccc,
        // so it is listed with a reason among the damaged files.
        QVERIFY(liste[3].fehler.contains(QStringLiteral("ihr Name passt nicht zur Kennung")));
        // Only the name with the leading dot and "zw-tmp" is cleared away. The similar
        // 0abc0def.json.Ab12Cd below stays.
        QVERIFY(!QFile::exists(ordner + QStringLiteral("/.0abc0def.json.zw-tmp-Ab12Cd")));
        QVERIFY(QFile::exists(ordner + QStringLiteral("/0abc0def.json.Ab12Cd")));
        QVERIFY(QFile::exists(ordner + QStringLiteral("/notizen.txt")));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the output of moc is included after it.
ZW_TEST_MAIN(TestNotenbuchDatei)
#include "test_notenbuch_datei.moc"
