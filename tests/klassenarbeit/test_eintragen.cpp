// Entering a class sheet into the result logs: only new and changed rows,
// invalid, emptied and deleted rows named, the test's date on every record,
// the pending entry that survives a kill, a full disk and a read-only folder,
// and the sheet file's identity, its copies and its limits.

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "kleines_dateisystem.h"
#include "storage/csv_lesen.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/mount.h>

using namespace zw;

using Aenderung = std::function<void(zw::Klassenarbeit&)>;
Q_DECLARE_METATYPE(Aenderung)
Q_DECLARE_METATYPE(zw::Modus)

namespace {

const QDateTime JETZT(QDate(2027, 1, 4), QTime(10, 15, 30));
const QDateTime SPAETER(QDate(2027, 1, 4), QTime(10, 16, 2));

// A dictation of 18.12.2026 taken through the sheet, entered on 4.1.2027.
Klassenarbeit klasse() {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.fach = QStringLiteral("Mathematik");
    b.datum = QDate(2026, 12, 18);
    b.maximalpunkte = QStringLiteral("40");
    for (const auto& [name, wert] : {std::pair{"Anton", "37"}, {"Berit", "29,5"}, {"Cem", "12"}})
        b.zeilen.push_back({QString::fromUtf8(name), QString::fromUtf8(wert), {}});
    return b;
}

QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

std::vector<QStringList> protokoll() {
    return lies_csv(lies_utf8_datei(datenpfad(EXPORT_FILE)));
}

// Saves to the window's file, as the window does.
std::function<void(const Klassenarbeit&)> in(KlassenarbeitDatei& datei) {
    return [&datei](const Klassenarbeit& b) { speichere_klassenarbeit(b, datei); };
}

// A sheet saved as a new window saves it, and its file.
KlassenarbeitDatei gespeichert(const Klassenarbeit& b) {
    KlassenarbeitDatei datei{klassenarbeit_pfad(b), {}};
    speichere_klassenarbeit(b, datei);
    return datei;
}

// Opens the file as the window does: read, then the pending entry settled.
Klassenarbeit geoeffnet(const QString& pfad) {
    KlassenarbeitDatei datei;
    Klassenarbeit b = oeffne_klassenarbeit_datei(pfad, datei);
    gleiche_ab(b);
    return b;
}

// A folder bound read-only onto itself for the life of the object (root).
class NurLesbar {
public:
    explicit NurLesbar(const QString& ordner) : m_ordner(QFile::encodeName(ordner)) {
        m_ok = ::mount(m_ordner.constData(), m_ordner.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_ok && ::mount(nullptr, m_ordner.constData(), nullptr,
                            MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(m_ordner.constData(), MNT_DETACH);
            m_ok = false;
        }
    }
    ~NurLesbar() { aufheben(); }
    void aufheben() {
        if (std::exchange(m_ok, false))
            ::umount2(m_ordner.constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_ordner;
    bool m_ok = false;
};

} // namespace

class TestEintragen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        test::leere_datenverzeichnis();
        setze_uhr([] { return JETZT; });
    }
    void korrektur_data();
    void korrektur();
    void frage_nennt_hoechstens_fuenf();
    void geloescht_und_geleert();
    void ungueltige_zeilen_zuerst();
    void datum_der_klassenarbeit();
    void abgleich_data();
    void abgleich();
    void abbruch_zwischen_anhaengen_und_vermerk();
    void voller_datentraeger();
    void nur_lesbarer_ordner();
    void alte_datei_ohne_kennungen();
    void kopie_einer_datei();
    void neuere_datei_bleibt();
    void groesste_klassenarbeit_data();
    void groesste_klassenarbeit();
    void ueber_den_grenzen_data();
    void ueber_den_grenzen();
};

// After a first entering, a change arrives alone (as a new record; the
// earlier one stays): what counts is the record a row would write now.
void TestEintragen::korrektur_data() {
    QTest::addColumn<Aenderung>("aendern");
    QTest::addColumn<QStringList>("neu");
    QTest::addColumn<QStringList>("geaendert");
    using F = Aenderung;
    QTest::newRow("ein Wert") << F([](Klassenarbeit& b) { b.zeilen[1].wert = "30"; })
                              << QStringList() << QStringList{"Berit"};
    QTest::newRow("ein Name") << F([](Klassenarbeit& b) { b.zeilen[0].name = "Anton Richter"; })
                              << QStringList() << QStringList{"Anton Richter"};
    QTest::newRow("eine neue Zeile") << F([](Klassenarbeit& b) {
        b.zeilen.push_back({"Dora", "20", {}});
    }) << QStringList{"Dora"} << QStringList();
    QTest::newRow("das Fach") << F([](Klassenarbeit& b) { b.fach = "Mathe"; }) << QStringList()
                              << QStringList{"Anton", "Berit", "Cem"};
    // 37 of 40 is a 1-, of 50 a 3+: every grade moves.
    QTest::newRow("das Maximum") << F([](Klassenarbeit& b) { b.maximalpunkte = "50"; })
                                 << QStringList() << QStringList{"Anton", "Berit", "Cem"};
    QTest::newRow("eine Aufgabe") << F([](Klassenarbeit& b) {
        b.aufgaben = {{"Aufgabe 1", 40}};
        for (Schueler& s : b.zeilen)
            s.aufgaben = {s.wert};
        b.zeilen[2].aufgaben = {"13"};
    }) << QStringList() << QStringList{"Cem"};
    QTest::newRow("nur das Datum") << F([](Klassenarbeit& b) { b.datum = QDate(2026, 12, 17); })
                                   << QStringList() << QStringList();
    QTest::newRow("nur der Titel und die Klasse") << F([](Klassenarbeit& b) {
        b.titel = "Klassenarbeit Nr. 2";
        b.klasse = "7b";
    }) << QStringList() << QStringList();
}

void TestEintragen::korrektur() {
    QFETCH(Aenderung, aendern);
    QFETCH(QStringList, neu);
    QFETCH(QStringList, geaendert);
    Klassenarbeit b = klasse();
    KlassenarbeitDatei datei = gespeichert(b);
    const Eintragsplan erster = plane_eintrag(b, JETZT);
    QVERIFY(eintrag_frage(b, erster).isEmpty()); // the first time asks nothing
    QCOMPARE(trage_ein(b, erster, JETZT, in(datei)).anzahl, 3);
    const QByteArray vorher = test::lies_datendatei(EXPORT_FILE);

    aendern(b);
    const Eintragsplan plan = plane_eintrag(b, SPAETER);
    QCOMPARE(plan.neu, neu);
    QCOMPARE(plan.geaendert, geaendert);
    if (neu.isEmpty() && geaendert.isEmpty()) {
        QCOMPARE(nichts_geaendert_text(b, plan),
                 QStringLiteral("Seit dem Eintragen am 04.01.2027 10:15 hat sich nichts "
                                "geändert."));
        QCOMPARE(trage_ein(b, plan, SPAETER, in(datei)).anzahl, 0);
        QCOMPARE(test::lies_datendatei(EXPORT_FILE), vorher);
        return;
    }
    if (neu.isEmpty() && geaendert.size() == 1)
        QCOMPARE(eintrag_frage(b, plan),
                 QStringLiteral("0 Ergebnisse sind neu, 1 hat sich seit dem Eintragen am "
                                "04.01.2027 10:15 geändert (%1); sie werden als neue Zeilen "
                                "eingetragen, die früheren bleiben im Protokoll.")
                     .arg(geaendert[0]));
    const Eintragsergebnis e = trage_ein(b, plan, SPAETER, in(datei));
    QCOMPARE(e.anzahl, int(neu.size() + geaendert.size()));
    QVERIFY(e.markierfehler.isEmpty());
    // Appended after the first records, which stay as they were.
    const QByteArray danach = test::lies_datendatei(EXPORT_FILE);
    QVERIFY(danach.startsWith(vorher));
    const std::vector<QStringList> log = protokoll();
    QCOMPARE(log.size(), std::size_t(4 + e.anzahl));
    QStringList angekommen;
    for (std::size_t i = 4; i < log.size(); ++i)
        angekommen << log[i][1];
    QCOMPARE(angekommen, neu + geaendert);
    // Entered: the file says so, and a third time has nothing to do.
    const Klassenarbeit wieder = geoeffnet(datei.pfad);
    QCOMPARE(wieder, b);
    QVERIFY(plane_eintrag(wieder, SPAETER).datensaetze.empty());
}

void TestEintragen::frage_nennt_hoechstens_fuenf() {
    Klassenarbeit b = klasse();
    for (int i = 0; i < 5; ++i)
        b.zeilen.push_back({QStringLiteral("Kind %1").arg(i + 1), "20", {}});
    QCOMPARE(trage_ergebnisse_ein(b, JETZT), 8);
    for (Schueler& s : b.zeilen)
        s.wert = "21";
    b.zeilen.push_back({"Neu 1", "3", {}});
    b.zeilen.push_back({"Neu 2", "4", {}});
    QCOMPARE(eintrag_frage(b, plane_eintrag(b, SPAETER)),
             QStringLiteral("2 Ergebnisse sind neu, 8 haben sich seit dem Eintragen am 04.01.2027 "
                            "10:15 geändert (Anton, Berit, Cem, Kind 1, Kind 2 und 3 weitere); "
                            "sie werden als neue Zeilen eingetragen, die früheren bleiben im "
                            "Protokoll."));
}

// A row emptied and a row deleted after entering are named and write nothing.
void TestEintragen::geloescht_und_geleert() {
    Klassenarbeit b = klasse();
    KlassenarbeitDatei datei = gespeichert(b);
    QCOMPARE(trage_ein(b, plane_eintrag(b, JETZT), JETZT, in(datei)).anzahl, 3);
    const QByteArray vorher = test::lies_datendatei(EXPORT_FILE);
    b.zeilen.erase(b.zeilen.begin()); // Anton
    b.zeilen[1].wert.clear();         // Cem
    Eintragsplan plan = plane_eintrag(b, SPAETER);
    QCOMPARE(plan.entfallen, (QStringList{"Cem", "Anton"}));
    QVERIFY(plan.datensaetze.empty());
    QCOMPARE(nichts_geaendert_text(b, plan),
             QStringLiteral("Seit dem Eintragen am 04.01.2027 10:15 hat sich nichts geändert. 2 "
                            "Zeilen sind seit dem Eintragen leer oder gelöscht (Cem, Anton); dafür "
                            "wird nichts eingetragen, die früheren Ergebnisse bleiben im "
                            "Protokoll."));
    QCOMPARE(trage_ein(b, plan, SPAETER, in(datei)).anzahl, 0);
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), vorher);

    // With a correction beside them: only the correction arrives.
    b.zeilen[0].wert = QStringLiteral("30");
    plan = plane_eintrag(b, SPAETER);
    QVERIFY(eintrag_frage(b, plan).endsWith(
        QStringLiteral("im Protokoll. 2 Zeilen sind seit dem Eintragen leer oder gelöscht (Cem, "
                       "Anton); dafür wird nichts eingetragen, die früheren Ergebnisse bleiben "
                       "im Protokoll.")));
    QCOMPARE(trage_ein(b, plan, SPAETER, in(datei)).anzahl, 1);
    QCOMPARE(protokoll().back()[1], QStringLiteral("Berit"));
    // The deleted row was named by that entering; the emptied one stays named.
    QCOMPARE(plane_eintrag(b, SPAETER).entfallen, QStringList{"Cem"});
}

void TestEintragen::ungueltige_zeilen_zuerst() {
    Klassenarbeit b = klasse();
    b.zeilen.push_back({QStringLiteral("Ida Lindqvist"), QStringLiteral("6..5"), {}});
    Eintragsplan plan = plane_eintrag(b, JETZT);
    QCOMPARE(ungueltig_frage(plan),
             QStringLiteral("1 Zeile ist ungültig und wird nicht eingetragen: Ida Lindqvist "
                            "(„6..5“). Trotzdem eintragen?"));
    QCOMPARE(trage_ein(b, plan, JETZT, [](const Klassenarbeit&) {}).anzahl, 3);
    QCOMPARE(protokoll().size(), std::size_t(4));
    b.zeilen.push_back({QString(), QStringLiteral("x"), {}});
    QCOMPARE(ungueltig_frage(plane_eintrag(b, SPAETER)),
             QStringLiteral("2 Zeilen sind ungültig und werden nicht eingetragen: Ida Lindqvist "
                            "(„6..5“), Zeile 5 („x“). Trotzdem eintragen?"));
    QVERIFY(ungueltig_frage(plane_eintrag(klasse(), JETZT)).isEmpty());
}

// The records carry the test's date with the time of entering.
void TestEintragen::datum_der_klassenarbeit() {
    Klassenarbeit b = klasse();
    QCOMPARE(trage_ergebnisse_ein(b, JETZT), 3);
    for (std::size_t i = 1; i < 4; ++i)
        QCOMPARE(protokoll()[i][0], QStringLiteral("18.12.2026 10:15"));
    QCOMPARE(*b.eingetragen_am, QDateTime(QDate(2027, 1, 4), QTime(10, 15, 30)));
    Klassenarbeit ohne = klasse();
    ohne.datum = QDate();
    try {
        plane_eintrag(ohne, JETZT);
        QFAIL("kein Fehler");
    } catch (const Fehler& f) {
        QCOMPARE(f.beschreibung(), QStringLiteral("Die Klassenarbeit hat kein gültiges Datum."));
    }
}

// A pending entry is settled against the log: a record there with the same
// stamp, name and value is entered, a missing one is not.
void TestEintragen::abgleich_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("eingetragen");
    const QByteArray kopf = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    QTest::newRow("kein Protokoll") << QByteArray() << QStringList();
    QTest::newRow("nichts angekommen")
        << kopf + "18.12.2026 10:14;Anton;Mathematik;37.0;1-;sehr gut (1-)\r\n" // another minute
        << QStringList();
    QTest::newRow("alles angekommen") << kopf + "18.12.2026 10:15;Anton;Mathematik;37.0;1-;x\r\n"
                                                "18.12.2026 10:15;Berit;Mathematik;29.5;3;x\r\n"
                                                "18.12.2026 10:15;Cem;Mathematik;12.0;6;x\r\n"
                                      << QStringList{"Anton", "Berit", "Cem"};
    QTest::newRow("anderer Wert, anderer Tag")
        << kopf + "18.12.2026 10:15;Anton;Mathematik;37.0;1-;x\r\n"
                  "18.12.2026 10:15;Berit;Mathematik;30.0;3;x\r\n"
                  "04.01.2027 10:15;Cem;Mathematik;12.0;6;x\r\n"
        << QStringList{"Anton"};
}

void TestEintragen::abgleich() {
    QFETCH(QByteArray, log);
    QFETCH(QStringList, eingetragen);
    if (!log.isEmpty())
        test::lege_datendatei_an(EXPORT_FILE, log);
    Klassenarbeit b = klasse();
    b.ausstehend = eintrags_datensaetze(b, eintrags_stempel(b, JETZT));
    b.ausstehend_am = JETZT;
    QVERIFY(gleiche_ab(b));
    QVERIFY(b.ausstehend.empty());
    QStringList namen;
    for (const auto& [id, d] : b.eingetragen)
        namen << d.name;
    namen.sort();
    QCOMPARE(namen, eingetragen);
    QCOMPARE(b.eingetragen_am.has_value(), !eingetragen.isEmpty());
    QCOMPARE(plane_eintrag(b, SPAETER).datensaetze.size(), std::size_t(3 - eingetragen.size()));
}

// A real SIGKILL between the append and the mark: the file holds the pending
// entry, and opening it settles that, so nothing is entered twice.
void TestEintragen::abbruch_zwischen_anhaengen_und_vermerk() {
    Klassenarbeit b = klasse();
    const KlassenarbeitDatei datei = gespeichert(b);
    QProcess kind;
    kind.start(QStringLiteral(ZW_EINTRAGEN_KIND), {QStringLiteral("eintragen"), datei.pfad});
    QVERIFY(kind.waitForStarted());
    QVERIFY2(kind.waitForReadyRead(20000), kind.readAllStandardError().constData());
    QCOMPARE(kind.readLine(), QByteArray("angehaengt\n"));
    kind.kill(); // SIGKILL
    QVERIFY(kind.waitForFinished());
    QCOMPARE(kind.exitStatus(), QProcess::CrashExit);
    QCOMPARE(protokoll().size(), std::size_t(4));
    const Klassenarbeit im_file = lade_klassenarbeit(datei.pfad);
    QCOMPARE(im_file.ausstehend.size(), std::size_t(3));
    QVERIFY(!im_file.eingetragen_am);

    Klassenarbeit wieder = geoeffnet(datei.pfad);
    QCOMPARE(wieder.eingetragen.size(), std::size_t(3));
    QVERIFY(wieder.eingetragen_am);
    const Eintragsplan plan = plane_eintrag(wieder, SPAETER);
    QVERIFY(plan.datensaetze.empty());
    // The helper ran on the real clock.
    QCOMPARE(nichts_geaendert_text(wieder, plan),
             QStringLiteral("Seit dem Eintragen am %1 hat sich nichts geändert.")
                 .arg(zeitstempel(*wieder.eingetragen_am)));
}

// The disk fills between the append and the mark: the mark's failure is
// reported, and the next opening settles the pending entry.
void TestEintragen::voller_datentraeger() {
    QVERIFY(QDir().mkpath(config_dir()));
    ZW_KLEINES_DATEISYSTEM(platte, 1024 * 1024, 0, config_dir());
    Klassenarbeit b = klasse();
    for (int i = 0; i < 37; ++i)
        b.zeilen.push_back({QStringLiteral("Kind %1").arg(i + 1), "20", {}});
    KlassenarbeitDatei datei = gespeichert(b);
    const Eintragsergebnis e = trage_ein(b, plane_eintrag(b, JETZT), JETZT, in(datei),
                                         [&platte] { QVERIFY(platte.fuelle() > 0); });
    QCOMPARE(e.anzahl, 40);
    QVERIFY2(!e.markierfehler.isEmpty(), "kein Fehler beim Vermerk");
    qInfo("%s", qPrintable(e.markierfehler));
    QVERIFY(b.eingetragen_am); // the sheet in memory is marked all the same
    QVERIFY(QFile::remove(config_dir() + QStringLiteral("/fueller")));
    QCOMPARE(lade_klassenarbeit(datei.pfad).ausstehend.size(), std::size_t(40));
    const Klassenarbeit wieder = geoeffnet(datei.pfad);
    QCOMPARE(wieder.eingetragen.size(), std::size_t(40));
    QVERIFY(plane_eintrag(wieder, SPAETER).datensaetze.empty());
    QCOMPARE(protokoll().size(), std::size_t(41));
}

// The sheets' folder read-only (a bind mount), the log writable: read-only
// from the start nothing is appended; turning read-only between the append
// and the mark, the mark fails, is reported, and the next opening settles.
void TestEintragen::nur_lesbarer_ordner() {
    Klassenarbeit b = klasse();
    KlassenarbeitDatei datei = gespeichert(b);
    {
        NurLesbar nur(klassenarbeiten_ordner());
        if (!nur.ok())
            QSKIP("Kein Bind-Mount möglich; das geht nur als root.");
        try {
            trage_ein(b, plane_eintrag(b, JETZT), JETZT, in(datei));
            QFAIL("kein Fehler");
        } catch (const Fehler& f) {
            QVERIFY2(f.beschreibung().endsWith(QStringLiteral("Es wurde nichts eingetragen.")),
                     qPrintable(f.beschreibung()));
        }
        QCOMPARE(test::lies_datendatei(EXPORT_FILE), QByteArray("<fehlt>"));
        QVERIFY(b.ausstehend.empty());
    }
    std::optional<NurLesbar> spaeter;
    const Eintragsergebnis e = trage_ein(b, plane_eintrag(b, JETZT), JETZT, in(datei),
                                         [&spaeter] { spaeter.emplace(klassenarbeiten_ordner()); });
    QVERIFY(spaeter->ok());
    QCOMPARE(e.anzahl, 3);
    QVERIFY2(!e.markierfehler.isEmpty(), "kein Fehler beim Vermerk");
    // Still read-only: the next opening settles in memory all the same.
    const Klassenarbeit wieder = geoeffnet(datei.pfad);
    QCOMPARE(wieder.eingetragen.size(), std::size_t(3));
    QVERIFY(plane_eintrag(wieder, SPAETER).datensaetze.empty());
    spaeter->aufheben();
    QCOMPARE(protokoll().size(), std::size_t(4));
}

// A file of the first version (no ids, no records) is still read: its rows
// get ids, and an entered one is settled against the log by its minute.
void TestEintragen::alte_datei_ohne_kennungen() {
    Klassenarbeit b = klasse();
    b.eingetragen_am = QDateTime(QDate(2026, 12, 20), QTime(9, 30, 12));
    QJsonObject o = QJsonDocument::fromJson(klassenarbeit_json(b)).object();
    o.insert(QStringLiteral("version"), 1);
    for (const char* neu : {"eingetragen", "ausstehend", "ausstehend_am"})
        o.remove(QString::fromUtf8(neu));
    QJsonArray zeilen = o.value(QStringLiteral("zeilen")).toArray();
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        QJsonObject zeile = zeilen[i].toObject();
        zeile.remove(QStringLiteral("id"));
        zeilen[i] = zeile;
    }
    o.insert(QStringLiteral("zeilen"), zeilen);
    const QString pfad = klassenarbeit_pfad(b);
    QVERIFY(QDir().mkpath(klassenarbeiten_ordner()));
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(o).toJson());
    f.close();
    // Entered then, by the version that stamped the moment of writing; Cem
    // was corrected since.
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "20.12.2026 09:30;Anton;Mathematik;37.0;1-;x\r\n"
                                          "20.12.2026 09:30;Berit;Mathematik;29.5;3;x\r\n"
                                          "20.12.2026 09:30;Cem;Mathematik;11.0;6;x\r\n");
    const Klassenarbeit wieder = geoeffnet(pfad);
    QCOMPARE(wieder.zeilen.size(), std::size_t(3));
    QVERIFY(wieder.zeilen[0].id != wieder.zeilen[1].id);
    QCOMPARE(wieder.eingetragen.size(), std::size_t(2));
    QCOMPARE(plane_eintrag(wieder, JETZT).neu, QStringList{"Cem"});
    // Saved again it is of the current version and keeps its ids.
    KlassenarbeitDatei datei;
    Klassenarbeit offen = oeffne_klassenarbeit_datei(pfad, datei);
    speichere_klassenarbeit(offen, datei);
    QCOMPARE(lade_klassenarbeit(pfad).zeilen, offen.zeilen);
}

// A copied sheet file is a sheet of its own: it gets a new id when opened
// and saves to itself, never over its original.
void TestEintragen::kopie_einer_datei() {
    Klassenarbeit b = klasse();
    const KlassenarbeitDatei original = gespeichert(b);
    const QString kopie = klassenarbeiten_ordner() + QStringLiteral("/2026-12-19_0123abcd.json");
    QVERIFY(QFile::copy(original.pfad, kopie));
    KlassenarbeitDatei datei;
    Klassenarbeit offen = oeffne_klassenarbeit_datei(kopie, datei);
    QCOMPARE(datei.pfad, kopie);
    QVERIFY(offen.id != b.id);
    offen.zeilen[0].wert = QStringLiteral("40");
    speichere_klassenarbeit(offen, datei);
    QCOMPARE(inhalt(original.pfad), original.zuletzt);
    QCOMPARE(lade_klassenarbeit(kopie).zeilen[0].wert, QStringLiteral("40"));
    // The original, opened now, keeps its id: no other file holds it.
    KlassenarbeitDatei zweite;
    QCOMPARE(oeffne_klassenarbeit_datei(original.pfad, zweite).id, b.id);
}

void TestEintragen::neuere_datei_bleibt() {
    Klassenarbeit b = klasse();
    KlassenarbeitDatei erste = gespeichert(b);
    KlassenarbeitDatei zweite;
    Klassenarbeit anders = oeffne_klassenarbeit_datei(erste.pfad, zweite);
    anders.zeilen[0].wert = QStringLiteral("38");
    speichere_klassenarbeit(anders, zweite);
    b.zeilen[0].wert = QStringLiteral("39");
    try {
        speichere_klassenarbeit(b, erste);
        QFAIL("überschrieben");
    } catch (const Fehler& f) {
        QVERIFY2(f.beschreibung().contains(QStringLiteral("inzwischen")),
                 qPrintable(f.beschreibung()));
    }
    QCOMPARE(inhalt(erste.pfad), zweite.zuletzt);
    // A file deleted meanwhile is written anew.
    QVERIFY(QFile::remove(erste.pfad));
    speichere_klassenarbeit(b, erste);
    QCOMPARE(lade_klassenarbeit(erste.pfad).zeilen[0].wert, QStringLiteral("39"));
}

// The largest sheet the window accepts, every text in its longest JSON form,
// is written and read back.
void TestEintragen::groesste_klassenarbeit_data() {
    QTest::addColumn<Modus>("modus");
    QTest::newRow("Punkte mit Aufgaben") << Modus::Punkte;
    QTest::newRow("Diktat mit langen Fehlergrenzen") << Modus::Diktat;
}

void TestEintragen::groesste_klassenarbeit() {
    QFETCH(Modus, modus);
    const QString text(KLASSENARBEIT_HOECHSTENS_ZEICHEN, QChar(1));
    const QString wert(KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT, QChar(1));
    const QString note(KLASSENARBEIT_HOECHSTENS_ZEICHEN_NOTE, QChar(1));
    Klassenarbeit b = neue_klassenarbeit(modus, JETZT);
    b.titel = b.fach = b.thema = b.art = b.klasse = text;
    b.maximalpunkte = wert;
    if (modus == Modus::Punkte) {
        for (int i = 0; i < KLASSENARBEIT_HOECHSTENS_AUFGABEN; ++i)
            b.aufgaben.push_back({text, 1.0 / 3});
    } else {
        b.grenzen = DiktatGrenzen();
        for (int i = 0; i < KLASSENARBEIT_HOECHSTENS_NOTEN; ++i)
            b.grenzen.setze(note.left(note.size() - 3) + QString::number(100 + i), 1.0 / 3 + i);
    }
    // The grade text follows from the code: "ungenügend (6)" and the like.
    const EintragsDatensatz d{text,
                              text,
                              text,
                              QStringLiteral("-1.2345678901234567e-300"),
                              note,
                              QStringLiteral("ungenügend (") + note + QStringLiteral(")"),
                              QStringLiteral("18.12.2026 10:15")};
    for (int i = 0; i < KLASSENARBEIT_HOECHSTENS_ZEILEN; ++i) {
        Schueler s{text, wert, QStringList(qsizetype(b.aufgaben.size()), wert)};
        b.eingetragen[s.id] = d;
        b.ausstehend[s.id] = d;
        b.zeilen.push_back(s);
    }
    b.ausstehend_am = JETZT;
    QCOMPARE(klassenarbeit_grenzen_fehler(b), QString());
    const QByteArray bytes = klassenarbeit_json(b);
    qInfo("%lld von höchstens %lld Bytes", qint64(bytes.size()), KLASSENARBEIT_HOECHSTENS);
    QVERIFY(bytes.size() <= KLASSENARBEIT_HOECHSTENS);
    speichere_klassenarbeit(b);
    QCOMPARE(lade_klassenarbeit(klassenarbeit_pfad(b)), b);
}

// One beyond any limit is refused before saving, with its reason.
void TestEintragen::ueber_den_grenzen_data() {
    QTest::addColumn<Aenderung>("aendern");
    QTest::addColumn<QString>("grund");
    using F = Aenderung;
    QTest::newRow("Zeilen") << F([](Klassenarbeit& b) {
        b.zeilen.resize(KLASSENARBEIT_HOECHSTENS_ZEILEN + 1);
        for (Schueler& s : b.zeilen)
            s.id = neue_zeilen_id();
    }) << "höchstens 1.000 Zeilen";
    QTest::newRow("Aufgaben") << F([](Klassenarbeit& b) {
        b.aufgaben.assign(KLASSENARBEIT_HOECHSTENS_AUFGABEN + 1, {"A", 1});
        for (Schueler& s : b.zeilen)
            s.aufgaben = QStringList(KLASSENARBEIT_HOECHSTENS_AUFGABEN + 1, QString());
    }) << "höchstens 100 Aufgaben";
    QTest::newRow("Name") << F([](Klassenarbeit& b) {
        b.zeilen[2].name = QString(KLASSENARBEIT_HOECHSTENS_ZEICHEN + 1, 'x');
    }) << "Ein Name hat höchstens 200 Zeichen (Zeile 3)";
    QTest::newRow("Titel") << F([](Klassenarbeit& b) {
        b.titel = QString(KLASSENARBEIT_HOECHSTENS_ZEICHEN + 1, 'x');
    }) << "Der Titel hat höchstens 200 Zeichen";
    QTest::newRow("Wert") << F([](Klassenarbeit& b) {
        b.zeilen[0].wert = QString(KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT + 1, '1');
    }) << "Ein Wert hat höchstens 20 Zeichen (Zeile 1)";
}

void TestEintragen::ueber_den_grenzen() {
    QFETCH(Aenderung, aendern);
    QFETCH(QString, grund);
    Klassenarbeit b = klasse();
    aendern(b);
    QVERIFY2(klassenarbeit_grenzen_fehler(b).contains(grund),
             qPrintable(klassenarbeit_grenzen_fehler(b)));
    KlassenarbeitDatei datei{klassenarbeit_pfad(b), {}};
    try {
        speichere_klassenarbeit(b, datei);
        QFAIL("gespeichert");
    } catch (const Fehler& f) {
        QVERIFY2(f.beschreibung().contains(grund), qPrintable(f.beschreibung()));
    }
    QVERIFY(!QFile::exists(datei.pfad));
}

ZW_TEST_MAIN(TestEintragen)
#include "test_eintragen.moc"
