// The encrypted backup: the age format against RFC 5869 and against
// Debian's age itself (driven by expect), the refusals, the ZIP reader's
// hostile names, and the passphrase never showing up.

#include "sicherung/age.h"
#include "sicherung/sicherung.h"
#include "test_umgebung.h"

#include "common/konstanten.h"

#include <sodium.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace zw::sicherung;

namespace {

// starte() compares the program name with this constant: on a match it runs the script through
// expect, anything else is started directly. The macro has to be a string literal, since it is
// joined to the text at compile time.
const QString AGE_MIT_PASSPHRASE =
    QStringLiteral(ZW_TESTQUELLEN "/sicherung/age_mit_passphrase.exp");
// Keeps its trailing slash, because the tests append the bare file name.
const QString ZIPS = QStringLiteral(ZW_TESTDATEN "/sicherung/");
// Work factor of the tests' own files: fast, and still the real scrypt.
constexpr int NIEDRIG = 4;

// fromHex skips characters that are not hex digits, so a typo in a vector gives shorter bytes and
// not an error.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// The bytes from `von` up to but not including `bis`: folge(0xf0, 0xfa) gives the ten bytes f0 to
// f9, and an end of 0x100 is needed to include ff.
QByteArray folge(int von, int bis) {
    QByteArray b;
    for (int i = von; i < bis; ++i)
        b.append(char(i));
    return b;
}

// Fresh random bytes on every run, so a failure that depends on the content may not come back.
// Tests that need the content later keep the returned array.
QByteArray zufall(qsizetype n) {
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(QRandomGenerator::global()->generate());
    return b;
}

// Every message Qt's logging sees while the test runs.
QStringList g_meldungen;
// Passes nothing on to the handler it replaces, so Qt's messages are collected here and don't
// reach the console.
void _sammle(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_meldungen.append(text);
}

// A file that can't be opened reads as empty, just like a file of size 0. Tests that read a
// program's output therefore check its exit code first.
QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed and flushed when `f` goes out of scope, so a program started afterwards sees
// all the bytes. A failed check returns from this helper and marks the running test as failed, but
// by itself doesn't end the test.
void schreibe(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Runs a program, returns its exit code; output in `ausgabe`.
int starte(const QString& programm, const QStringList& argumente, const QByteArray& passphrase = {},
           QByteArray* ausgabe = nullptr) {
    QProcess p;
    // setProcessEnvironment replaces the whole environment, so it starts from a copy of our own;
    // otherwise PATH and the rest would be gone.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    // Tests for null, not for empty: with the default argument the variable is not set at all,
    // while an empty passphrase that isn't null would still be handed over.
    if (!passphrase.isNull())
        umgebung.insert(QStringLiteral("ZW_PASSPHRASE"), QString::fromUtf8(passphrase));
    p.setProcessEnvironment(umgebung);
    // Error output lands in `ausgabe` too, so the search for the passphrase covers both channels.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends expect's own options; without it expect could take the -d, -p and -o meant for
    // the script as its own.
    if (programm == AGE_MIT_PASSPHRASE)
        p.start(QStringLiteral("expect"),
                QStringList{QStringLiteral("-f"), programm, QStringLiteral("--")} + argumente);
    else
        p.start(programm, argumente);
    // False after three minutes and also when the program could not be started. `ausgabe` then
    // stays untouched, and the destructor of `p` kills a process that still runs.
    if (!p.waitForFinished(180000))
        return -1;
    if (ausgabe)
        *ausgabe = p.readAll();
    // After a crash exitCode() means nothing, so this gives -1, which can't be mistaken for the 0
    // the callers expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Takes the text by value because the constructor empties the string it is given, as
// passphrase_laenge checks. The caller's string stays usable for further calls and comparisons.
Passphrase pp(QString text) {
    return Passphrase(text);
}

// For tests where the sorting into known and unknown names doesn't matter: with this predicate no
// file counts as unknown.
bool bekannt_alles(const QString&) {
    return true;
}

// A small data folder's files.
QList<Eintrag> beispieldateien() {
    // Chosen for the edges: text with umlauts, a name in a subfolder, 70000 random bytes that
    // hardly compress and go past one 65536-byte chunk, and an empty file. The order matters,
    // since the list read back is compared as a whole.
    return {
        {QStringLiteral("ergebnisse_lernzielkontrollen.log"), "12.05.2026 08:15;Anna Öztürk;2\n"},
        {QStringLiteral("einstellungen.json"), "{\n  \"ordner\": \"/home/x\"\n}\n"},
        {QStringLiteral("klassenarbeiten/2026-12-16_ab12.json"), zufall(70000)},
        {QStringLiteral("leer.json"), QByteArray()}};
}

} // namespace

// Works upwards from the primitives (HKDF, base64, passphrase) over header and payload to the ZIP
// and the whole backup. Each slot builds its own files in a temporary folder, and a slot ending in
// _data fills the rows for the slot of the same name. The state they share is g_meldungen, which
// grows over the whole run. Most refusals are checked by the text of zw::Fehler, because the type
// alone wouldn't show which check refused.
class TestSicherung : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so the handler collects from the start. If a
    // check fails here, none of the tests run.
    void initTestCase() {
        qInstallMessageHandler(_sammle);
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/age")), "Debian's age is missing");
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/expect")), "expect is missing");
    }

    void hkdf_nach_rfc5869_data() {
        QTest::addColumn<QByteArray>("salz");
        QTest::addColumn<QByteArray>("eingabe");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("erwartet");
        // 42 bytes of output need two HMAC rounds of 32 bytes, the second one cut to 10.
        QTest::newRow("fall 1")
            << folge(0, 13) << QByteArray(22, 0x0b) << folge(0xf0, 0xfa)
            << hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5"
                   "bf34007208d5b887185865");
        // The 80-byte salt is longer than SHA-256's 64-byte block, so HMAC has to hash it first.
        // The 82 bytes of output take three rounds. The literals join into one hex string, so a
        // break in the middle of a byte does no harm.
        QTest::newRow("fall 2: lange Eingaben")
            << folge(0x60, 0xb0) << folge(0, 0x50) << folge(0xb0, 0x100)
            << hex("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827"
                   "2"
                   "71cb41c65e590e09da3275600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434"
                   "f"
                   "1d87");
        // An absent salt stands for 32 zero bytes. HMAC pads short keys with zeros, so an empty
        // key has to give the same result.
        QTest::newRow("fall 3: ohne Salz und Info")
            << QByteArray() << QByteArray(22, 0x0b) << QByteArray()
            << hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61"
                   "a"
                   "96c8");
    }
    void hkdf_nach_rfc5869() {
        QFETCH(QByteArray, salz);
        QFETCH(QByteArray, eingabe);
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, erwartet);
        // The length asked for comes from the expected value. Comparing as hex keeps a failure
        // readable.
        QCOMPARE(hkdf_sha256(salz, eingabe, info, erwartet.size()).toHex(), erwartet.toHex());
    }

    void base64_kanonisch_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("leer") << QByteArray() << true << QByteArray();
        // Two characters carry 12 bits: 8 for the byte and 4 left over, which must be zero.
        QTest::newRow("ein byte") << QByteArray("AA") << true << QByteArray(1, 0);
        // Three characters carry 18 bits. "E" is 000100, so its upper four bits end the second
        // byte as 01 and the two left over are zero.
        QTest::newRow("zwei bytes") << QByteArray("AAE") << true << hex("0001");
        QTest::newRow("mit füllung") << QByteArray("AA==") << false << QByteArray();
        // "B" is 000001, so the four left-over bits are not zero. A lenient decoder would read the
        // same byte as from "AA", and one value would then have two spellings.
        QTest::newRow("überzählige bits") << QByteArray("AB") << false << QByteArray();
        QTest::newRow("url-alphabet") << QByteArray("-_8") << false << QByteArray();
        // One character holds 6 bits, too few for a byte.
        QTest::newRow("ein zeichen") << QByteArray("A") << false << QByteArray();
        QTest::newRow("leerzeichen") << QByteArray("AA A") << false << QByteArray();
        // Where char is signed these bytes are negative, so a decoder that used them directly as a
        // table index would read outside its table.
        QTest::newRow("byte über 0x7f") << QByteArray("AA\xff\xff") << false << QByteArray();
    }
    void base64_kanonisch() {
        QFETCH(QByteArray, text);
        QFETCH(bool, gueltig);
        QFETCH(QByteArray, bytes);
        QByteArray gelesen;
        QCOMPARE(lies_base64_ohne_fuellung(text, gelesen), gueltig);
        // For refused text only the return value counts; what `gelesen` holds then is not checked.
        // For accepted text, encoding again must give the very same characters, which is what
        // makes the form canonical.
        if (gueltig) {
            QCOMPARE(gelesen, bytes);
            QCOMPARE(base64_ohne_fuellung(bytes), text);
        }
    }

    void passphrase_laenge_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("zeichen");
        QTest::newRow("neun") << QStringLiteral("123456789") << qsizetype(9);
        QTest::newRow("zehn") << QStringLiteral("1234567890") << qsizetype(10);
        // Ten characters but 21 bytes in UTF-8: seven of two bytes, "ẞ" and "€" of three, and the
        // "x".
        QTest::newRow("umlaute") << QStringLiteral("ÄÖÜäöüßẞ€x") << qsizetype(10);
        // Each emoji is two UTF-16 units and four UTF-8 bytes, so these are 20 units and 40 bytes,
        // yet must count as ten.
        QTest::newRow("zehn emoji") << QString(QStringLiteral("🔒")).repeated(10) << qsizetype(10);
        // 18 UTF-16 units, so a count by QString::size() would let this through. It has to be
        // refused as nine.
        QTest::newRow("neun emoji") << QString(QStringLiteral("🔒")).repeated(9) << qsizetype(9);
    }
    void passphrase_laenge() {
        QFETCH(QString, text);
        QFETCH(qsizetype, zeichen);
        // Taken before the Passphrase is built, because its constructor empties the string.
        const QByteArray utf8 = text.toUtf8();
        QString getippt = text;
        // Gives `getippt` a buffer of its own, so that emptying it can't touch the data it would
        // otherwise share with `text`.
        getippt.detach();
        const Passphrase p(getippt);
        QCOMPARE(p.zeichen(), zeichen);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(p.bytes()), qsizetype(p.laenge())), utf8);
        // The caller's typed text must be gone once the Passphrase holds it.
        QVERIFY(getippt.isEmpty());
        if (zeichen < MINDESTLAENGE_PASSPHRASE) {
            try {
                verschluessele("x", p, NIEDRIG);
                // Reached only if nothing was thrown.
                QFAIL("a short passphrase was taken");
            } catch (const zw::Fehler& f) {
                QCOMPARE(f.beschreibung(),
                         QStringLiteral("Die Passphrase muss mindestens 10 Zeichen lang sein."));
            }
        } else {
            QCOMPARE(entschluessele(verschluessele("x", p, NIEDRIG), p), QByteArray("x"));
        }
    }

    // The bytes as typed: a composed "é" and "e" with a combining accent are two passphrases.
    void passphrase_wird_nicht_normalisiert() {
        // The composed letter is the two bytes c3 a9, the other form the three bytes 65 cc 81.
        // Both texts are longer than ten characters, so the minimum length is not what separates
        // them.
        const QByteArray datei =
            verschluessele("x", pp(QStringLiteral("caf\u00e9 au lait")), NIEDRIG);
        QVERIFY_THROWS_EXCEPTION(zw::Fehler,
                                 entschluessele(datei, pp(QStringLiteral("cafe\u0301 au lait"))));
    }

    // The layout age prescribes, checked on the bytes: version line, the
    // stanza, the MAC line, then nonce and chunks of 64 KiB + 16.
    void aufbau_des_formats_data() {
        QTest::addColumn<qsizetype>("groesse");
        // An empty payload, one byte, one exactly full chunk, one byte more, and three full chunks
        // with a rest of 5. The loop variable is a qsizetype because the row's type must match the
        // column's.
        for (qsizetype n : {0, 1, 65536, 65537, 3 * 65536 + 5})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void aufbau_des_formats() {
        QFETCH(qsizetype, groesse);
        const QByteArray klartext = zufall(groesse);
        const QByteArray datei =
            verschluessele(klartext, pp(QStringLiteral("ein langes Geheimnis")), NIEDRIG);
        // The random payload may contain newlines as well, so only the first four pieces, the
        // header lines, can be relied on.
        const QList<QByteArray> zeilen = datei.split('\n');
        QCOMPARE(zeilen[0], QByteArray("age-encryption.org/v1"));
        const QList<QByteArray> stanza = zeilen[1].split(' ');
        QCOMPARE(stanza.size(), 4);
        QCOMPARE(stanza[0], QByteArray("->"));
        QCOMPARE(stanza[1], QByteArray("scrypt"));
        // 16 bytes are 128 bits; at 6 bits a character that makes 22 characters without padding.
        QCOMPARE(stanza[2].size(), 22); // 16 bytes of salt
        QCOMPARE(stanza[3], QByteArray::number(NIEDRIG));
        // The 16-byte file key plus a 16-byte tag; 256 bits need 43 characters.
        QCOMPARE(zeilen[2].size(), 43); // the wrapped key, 32 bytes
        QVERIFY(zeilen[3].startsWith("--- "));
        QCOMPARE(zeilen[3].size(), 4 + 43);
        // Parsing the header needs no passphrase. Its `laenge` counts the newline after the MAC,
        // so the payload starts exactly there.
        const Kopf k = lies_kopf(datei);
        QCOMPARE(k.arbeitsfaktor, NIEDRIG);
        // Rounds up, but never below one, because an empty payload still has one empty chunk: 0
        // gives 1, 65536 gives 1, 65537 gives 2 and 196613 gives 4.
        const qsizetype stuecke = std::max<qsizetype>(1, (groesse + 65535) / 65536);
        // A 16-byte nonce, the plaintext, and a 16-byte tag for each chunk. For 65537 bytes that
        // is 16 + 65537 + 32 = 65585.
        QCOMPARE(datei.size() - k.laenge, 16 + groesse + 16 * stuecke);
        QCOMPARE(entschluessele(datei, pp(QStringLiteral("ein langes Geheimnis"))), klartext);
    }

    // The payload sizes at the chunk edges both ways against Debian's age:
    // the program's file opens with `age -d`, age's file opens here.
    void nutzlast_gegen_age_data() {
        QTest::addColumn<qsizetype>("groesse");
        for (qsizetype n : {0, 1, 65536, 65537})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void nutzlast_gegen_age() {
        QFETCH(qsizetype, groesse);
        QTemporaryDir ordner;
        const QByteArray passphrase = "Kreide und Tafel 2027";
        const QByteArray klartext = zufall(groesse);

        // Uses ARBEITSFAKTOR and not NIEDRIG, so that age has to accept that factor too. This
        // makes the test slower than the others.
        schreibe(ordner.filePath(QStringLiteral("von_uns.age")),
                 verschluessele(klartext, pp(QString::fromUtf8(passphrase)), ARBEITSFAKTOR));
        // The plaintext goes to a file with -o, because the captured output also carries whatever
        // age and expect print.
        QCOMPARE(starte(AGE_MIT_PASSPHRASE,
                        {QStringLiteral("-d"), QStringLiteral("-o"),
                         ordner.filePath(QStringLiteral("von_uns")),
                         ordner.filePath(QStringLiteral("von_uns.age"))},
                        passphrase),
                 0);
        QCOMPARE(lies(ordner.filePath(QStringLiteral("von_uns"))), klartext);

        // The other direction: here age picks the salt, the work factor and the nonce, and the
        // program must cope with them.
        schreibe(ordner.filePath(QStringLiteral("klar")), klartext);
        QCOMPARE(starte(AGE_MIT_PASSPHRASE,
                        {QStringLiteral("-p"), QStringLiteral("-o"),
                         ordner.filePath(QStringLiteral("von_age.age")),
                         ordner.filePath(QStringLiteral("klar"))},
                        passphrase),
                 0);
        QCOMPARE(entschluessele(lies(ordner.filePath(QStringLiteral("von_age.age"))),
                                pp(QString::fromUtf8(passphrase))),
                 klartext);
    }

    // A backup made by the program: `age -d` and unzip give the same bytes,
    // in one top folder beside sicherung.json; the passphrase is nowhere.
    void sicherung_oeffnet_mit_age_und_unzip() {
        QTemporaryDir ordner;
        // The "✓" makes the passphrase go through the environment and the prompt as several UTF-8
        // bytes.
        const QString passphrase = QStringLiteral("Zeugnis-Konferenz 2027 ✓");
        const QList<Eintrag> dateien = beispieldateien();
        Beschreibung b;
        // A fixed date, because the file name, the top folder and the date shown on reading all
        // come from it.
        b.datum = QDateTime(QDate(2027, 1, 4), QTime(9, 30));
        b.anzahlen = {{QStringLiteral("ergebnisse"), 1}, {QStringLiteral("klassenarbeiten"), 1}};
        const QByteArray datei = erstelle_sicherung(dateien, b, pp(passphrase));
        const QString pfad = ordner.filePath(dateiname_fuer(b.datum->date()));
        QCOMPARE(QFileInfo(pfad).fileName(), QStringLiteral("Zensurwerk-Sicherung-2027-01-04.age"));
        schreibe(pfad, datei);

        QByteArray age_ausgabe;
        QCOMPARE(starte(AGE_MIT_PASSPHRASE,
                        {QStringLiteral("-d"), QStringLiteral("-o"),
                         ordner.filePath(QStringLiteral("s.zip")), pfad},
                        passphrase.toUtf8(), &age_ausgabe),
                 0);
        // The top folder carries the file's name without ".age".
        const QString ober = QStringLiteral("Zensurwerk-Sicherung-2027-01-04/");
        for (const Eintrag& e : dateien) {
            QByteArray entpackt;
            // With -p unzip writes just the file's content, so the output can be compared byte for
            // byte.
            QCOMPARE(starte(QStringLiteral("unzip"),
                            {QStringLiteral("-p"), ordner.filePath(QStringLiteral("s.zip")),
                             ober + e.name},
                            {}, &entpackt),
                     0);
            QCOMPARE(entpackt, e.inhalt);
        }
        QByteArray liste;
        // With -Z1 unzip lists one name per line in the order of the archive, which shows that the
        // description is the first entry.
        QCOMPARE(starte(QStringLiteral("unzip"),
                        {QStringLiteral("-Z1"), ordner.filePath(QStringLiteral("s.zip"))}, {},
                        &liste),
                 0);
        QCOMPARE(liste.split('\n').first(), (ober + BESCHREIBUNGSDATEI).toUtf8());

        // And back: the program reads its own backup with its description.
        const Inhalt inhalt = lies_sicherung(datei, pp(passphrase), bekannt_alles);
        // Same names, bytes and order as handed in; the description itself is not listed among the
        // files.
        QCOMPARE(inhalt.dateien, dateien);
        QCOMPARE(inhalt.datum_text(), QStringLiteral("04.01.2027"));
        QCOMPARE(inhalt.programmversion, zw::VERSION);
        // Two counts were given, and the number of files was put in front of them as "dateien".
        QCOMPARE(inhalt.anzahlen.size(), 3);
        QCOMPARE(inhalt.anzahlen[0].first, QStringLiteral("dateien"));
        QCOMPARE(inhalt.anzahlen[0].second, qint64(4));

        // The passphrase is in no file and in no output.
        for (const QByteArray& form :
             {passphrase.toUtf8(), QByteArray(reinterpret_cast<const char*>(passphrase.utf16()),
                                              passphrase.size() * 2)}) {
            // Looks for the UTF-8 bytes and for the UTF-16 bytes as a QString keeps them in
            // memory, since either could slip into a file.
            QVERIFY(!datei.contains(form));
            QVERIFY(!lies(ordner.filePath(QStringLiteral("s.zip"))).contains(form));
            QVERIFY(!age_ausgabe.contains(form));
        }
        // Holds the messages of all tests that ran before this one, too.
        for (const QString& meldung : std::as_const(g_meldungen))
            QVERIFY(!meldung.contains(passphrase));
        try {
            // The wrong passphrase starts with the right one, so searching the message for the
            // right one also finds a message that quotes the wrong one.
            lies_sicherung(datei, pp(passphrase + u'!'), bekannt_alles);
            QFAIL("a wrong passphrase opened the backup");
        } catch (const zw::Fehler& f) {
            QVERIFY(!f.beschreibung().contains(passphrase));
        }
    }

    // Files that `age -p` encrypted over a ZIP made by hand restore, with
    // the files at the top or in one folder; unknown names are listed.
    void zip_von_age_p_wird_gelesen_data() {
        QTest::addColumn<QString>("zip");
        QTest::newRow("dateien oben") << QStringLiteral("gut_oben.zip");
        QTest::newRow("ein oberordner mit ordnereinträgen") << QStringLiteral("gut_ordner.zip");
    }
    void zip_von_age_p_wird_gelesen() {
        QFETCH(QString, zip);
        QTemporaryDir ordner;
        // Exactly ten characters, the shortest length the program takes.
        const QByteArray passphrase = "0123456789";
        QCOMPARE(starte(AGE_MIT_PASSPHRASE,
                        {QStringLiteral("-p"), QStringLiteral("-o"),
                         ordner.filePath(QStringLiteral("x.age")), ZIPS + zip},
                        passphrase),
                 0);
        // Sees names without the top folder: for gut_ordner.zip the folder must already be
        // dropped, or neither name would match.
        const auto bekannt = [](const QString& name) {
            return name == u"ergebnisse.log" || name.startsWith(u"klassenarbeiten/");
        };
        const Inhalt inhalt = lies_sicherung(lies(ordner.filePath(QStringLiteral("x.age"))),
                                             pp(QString::fromUtf8(passphrase)), bekannt);
        QCOMPARE(inhalt.datum_text(), QStringLiteral("Datum unbekannt"));
        // Folder entries in the ZIP must turn up neither as files nor as unknown names.
        QCOMPARE(inhalt.dateien.size(), 2);
        QCOMPARE(inhalt.dateien[0], (Eintrag{QStringLiteral("ergebnisse.log"), "Zeile 1\n"}));
        QCOMPARE(inhalt.dateien[1], (Eintrag{QStringLiteral("klassenarbeiten/x.json"), "{}"}));
        QCOMPARE(inhalt.unbekannte_namen,
                 zip == u"gut_oben.zip" ? QStringList{QStringLiteral("fremd.txt")} : QStringList{});
    }

    // Each damage or foreign form is refused with its own German reason.
    void verweigert_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("passphrase");
        QTest::addColumn<QString>("grund");

        const QString richtig = QStringLiteral("richtig und lang genug");
        const QByteArray klein = verschluessele("kurz", pp(richtig), NIEDRIG);
        // 65537 bytes make two chunks, a full one and one with a single byte, so damage can be
        // placed in the first, in the last and at the edge between them.
        const QByteArray gross = verschluessele(zufall(65537), pp(richtig), NIEDRIG);
        // Where the payload starts: the nonce takes the next 16 bytes, the first chunk follows.
        const qsizetype kopf = lies_kopf(gross).laenge;
        // Works on a copy, so `klein` and `gross` stay intact for the following rows.
        const auto gekippt = [](QByteArray d, qsizetype stelle) {
            d[stelle] = char(d[stelle] ^ 0x01);
            return d;
        };
        // A base64 character of the header swapped for another valid one.
        const auto getauscht = [](QByteArray d, qsizetype stelle) {
            // The result stays valid base64, so the damage gets past the parser and must be
            // noticed by the cryptography.
            d[stelle] = d[stelle] == 'A' ? 'B' : 'A';
            return d;
        };
        const QString falsch = QStringLiteral("Die Passphrase ist falsch.");
        const QString veraendert = QStringLiteral("unvollständig oder wurde verändert");
        const QString kaputt = QStringLiteral("ihr Kopf ist beschädigt");

        QTest::newRow("falsche passphrase")
            << klein << QStringLiteral("falsch und lang genug") << falsch;
        // The version line with its newline takes 22 bytes and "-> scrypt " 10 more, so 32 is the
        // first character of the salt. Another salt gives another key, which looks just like a
        // wrong passphrase.
        QTest::newRow("byte im salz") << getauscht(klein, 32) << richtig << falsch;
        // The fifth character from the end of the wrapped key, clear of the last one with its
        // left-over bits. Unwrapping fails, and that can't be told from a wrong passphrase.
        QTest::newRow("byte im umschlag")
            << getauscht(klein, klein.indexOf("\n---") - 5) << richtig << falsch;
        // Here the file key still unwraps, so the passphrase is known to be right and the message
        // can name the header.
        QTest::newRow("byte im mac") << getauscht(klein, lies_kopf(klein).laenge - 5) << richtig
                                     << QStringLiteral("ihr Kopf wurde verändert");
        QTest::newRow("byte in der versionszeile")
            << gekippt(klein, 3) << richtig << QStringLiteral("keine Datensicherung im age-Format");
        // The payload key is derived from the nonce, so a changed nonce makes the first chunk
        // fail.
        QTest::newRow("byte in der nonce") << gekippt(gross, kopf + 3) << richtig << veraendert;
        QTest::newRow("byte im ersten block")
            << gekippt(gross, kopf + 100) << richtig << veraendert;
        QTest::newRow("byte im letzten block")
            << gekippt(gross, gross.size() - 1) << richtig << veraendert;
        QTest::newRow("ein byte zu kurz") << gross.chopped(1) << richtig << veraendert;
        // Nonce and first chunk are complete and the chunk's tag is genuine. Only the missing
        // last-chunk mark shows that the rest was cut off.
        QTest::newRow("nur der erste block")
            << gross.first(kopf + 16 + 65536 + 16) << richtig << veraendert;
        QTest::newRow("ohne nutzlast") << gross.first(kopf) << richtig << veraendert;
        QTest::newRow("im kopf abgeschnitten") << gross.first(kopf - 10) << richtig << kaputt;
        // The extra byte joins the short last chunk, whose tag then no longer fits.
        QTest::newRow("angehängtes byte") << gross + 'x' << richtig << veraendert;

        QByteArray armor = "-----BEGIN AGE ENCRYPTED FILE-----\n" + klein.toBase64() +
                           "\n-----END AGE ENCRYPTED FILE-----\n";
        QTest::newRow("textform") << armor << richtig << QStringLiteral("age -p -o sicherung.age");

        // Headers written by hand: one field off each.
        const QByteArray salz = base64_ohne_fuellung(QByteArray(16, 'S'));
        const QByteArray umschlag = base64_ohne_fuellung(QByteArray(32, 'U'));
        const QByteArray mac = "--- " + base64_ohne_fuellung(QByteArray(32, 'M')) + "\n";
        const auto kopf_mit = [&](const QByteArray& stanzas) {
            return "age-encryption.org/v1\n" + stanzas + mac + QByteArray(40, 'p');
        };
        // One above the limit. Each step doubles scrypt's memory; with age's block size of 8, a
        // factor of 23 would need 8 GiB, so it must be refused before scrypt runs.
        QTest::newRow("arbeitsfaktor 23")
            << kopf_mit("-> scrypt " + salz + " 23\n" + umschlag + "\n") << richtig
            << QStringLiteral("Arbeitsfaktor von 23; mehr als 22");
        // Doesn't fit into 64 bits. It must be reported as too large and not wrap round to some
        // small factor.
        QTest::newRow("arbeitsfaktor riesig")
            << kopf_mit("-> scrypt " + salz + " 99999999999999999999\n" + umschlag + "\n")
            << richtig << QStringLiteral("mehr als 22");
        // A leading zero would give the same number a second spelling.
        QTest::newRow("arbeitsfaktor mit null")
            << kopf_mit("-> scrypt " + salz + " 018\n" + umschlag + "\n") << richtig << kaputt;
        // A scrypt stanza has to be the only one, so this counts as a damaged header and not as a
        // file for another recipient.
        QTest::newRow("scrypt nicht allein")
            << kopf_mit("-> X25519 " + salz + "\n" + umschlag + "\n-> scrypt " + salz + " 10\n" +
                        umschlag + "\n")
            << richtig << kaputt;
        QTest::newRow("salz mit füllung")
            << kopf_mit("-> scrypt " + salz + "== 10\n" + umschlag + "\n") << richtig << kaputt;
        // 48 bytes are exactly 64 base64 characters, a full line. A stanza's body must end with a
        // shorter line, if need be an empty one, and that is missing here.
        QTest::newRow("körper ohne kurze schlusszeile")
            << kopf_mit("-> scrypt " + salz + " 10\n" + base64_ohne_fuellung(QByteArray(48, 'U')) +
                        "\n")
            << richtig << kaputt;
        QTest::newRow("anderer empfänger von hand")
            << kopf_mit("-> ssh-ed25519 abc " + salz + "\n" + umschlag + "\n") << richtig
            << QStringLiteral("anderen Empfänger (ssh-ed25519)");
        QTest::newRow("leer") << QByteArray() << richtig << QStringLiteral("keine Datensicherung");
    }
    void verweigert() {
        QFETCH(QByteArray, datei);
        QFETCH(QString, passphrase);
        QFETCH(QString, grund);
        try {
            entschluessele(datei, pp(passphrase));
            QFAIL("the file was taken");
        } catch (const zw::Fehler& f) {
            // Prints the message that did come, so a refusal for the wrong reason can be seen at
            // once.
            QVERIFY2(f.beschreibung().contains(grund), qPrintable(f.beschreibung()));
        }
    }

    // A file that age made for a key (age -r) is refused as another recipient.
    void anderer_empfaenger_von_age() {
        QTemporaryDir ordner;
        const QString schluessel = ordner.filePath(QStringLiteral("schluessel.txt"));
        QCOMPARE(starte(QStringLiteral("age-keygen"), {QStringLiteral("-o"), schluessel}), 0);
        QByteArray empfaenger;
        // With -y age-keygen prints the recipient belonging to the key file; the newline at its
        // end is trimmed before use.
        QCOMPARE(starte(QStringLiteral("age-keygen"), {QStringLiteral("-y"), schluessel}, {},
                        &empfaenger),
                 0);
        schreibe(ordner.filePath(QStringLiteral("klar")), "Noten");
        QCOMPARE(starte(QStringLiteral("age"),
                        {QStringLiteral("-r"), QString::fromLatin1(empfaenger.trimmed()),
                         QStringLiteral("-o"), ordner.filePath(QStringLiteral("x.age")),
                         ordner.filePath(QStringLiteral("klar"))}),
                 0);
        try {
            // The passphrase is long enough, so its length can't be the reason for the refusal.
            lies_sicherung(lies(ordner.filePath(QStringLiteral("x.age"))),
                           pp(QStringLiteral("irgendeine Passphrase")), bekannt_alles);
            QFAIL("a file for a key was taken");
        } catch (const zw::Fehler& f) {
            QVERIFY2(f.beschreibung().contains(QStringLiteral("anderen Empfänger (X25519)")),
                     qPrintable(f.beschreibung()));
        }
        // The same armored by age (-a): the armor is named first, with its hint.
        QCOMPARE(starte(QStringLiteral("age"),
                        {QStringLiteral("-a"), QStringLiteral("-r"),
                         QString::fromLatin1(empfaenger.trimmed()), QStringLiteral("-o"),
                         ordner.filePath(QStringLiteral("x.txt")),
                         ordner.filePath(QStringLiteral("klar"))}),
                 0);
        try {
            lies_sicherung(lies(ordner.filePath(QStringLiteral("x.txt"))),
                           pp(QStringLiteral("irgendeine Passphrase")), bekannt_alles);
            QFAIL("an armored file was taken");
        } catch (const zw::Fehler& f) {
            QVERIFY2(f.beschreibung().contains(QStringLiteral("in Textform verschlüsselt")),
                     qPrintable(f.beschreibung()));
        }
    }

    // Where the files of a ZIP stand: one top folder is dropped (the
    // program's, or any other by hand), unless it is one of the data
    // folder's own folders; sicherung.json gives the date.
    void ordne_ein_data() {
        QTest::addColumn<QStringList>("namen");
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QStringList>("unbekannt");
        QTest::addColumn<QString>("datum");
        QTest::newRow("vom programm")
            << QStringList{QStringLiteral("S/sicherung.json"), QStringLiteral("S/a.log"),
                           QStringLiteral("S/klassenarbeiten/b.json")}
            << QStringList{QStringLiteral("a.log"), QStringLiteral("klassenarbeiten/b.json")}
            << QStringList{} << QStringLiteral("04.01.2027");
        QTest::newRow("anderer oberordner")
            << QStringList{QStringLiteral("daten/a.log"), QStringLiteral("daten/fremd.txt")}
            << QStringList{QStringLiteral("a.log")} << QStringList{QStringLiteral("fremd.txt")}
            << QStringLiteral("Datum unbekannt");
        // Dropping the folder would leave "b.json" and "c.json", which the predicate below doesn't
        // know, and both files would be listed as unknown.
        QTest::newRow("nur ein eigener ordner oben")
            << QStringList{QStringLiteral("klassenarbeiten/b.json"),
                           QStringLiteral("klassenarbeiten/c.json")}
            << QStringList{QStringLiteral("klassenarbeiten/b.json"),
                           QStringLiteral("klassenarbeiten/c.json")}
            << QStringList{} << QStringLiteral("Datum unbekannt");
        // With files at the top there is no common folder to drop, so "x/y" keeps its full name in
        // the unknown list.
        QTest::newRow("oben, mit beschreibung")
            << QStringList{QStringLiteral("sicherung.json"), QStringLiteral("a.log"),
                           QStringLiteral("x/y")}
            << QStringList{QStringLiteral("a.log")} << QStringList{QStringLiteral("x/y")}
            << QStringLiteral("04.01.2027");
    }
    void ordne_ein() {
        QFETCH(QStringList, namen);
        QFETCH(QStringList, dateien);
        QFETCH(QStringList, unbekannt);
        QFETCH(QString, datum);
        QList<Eintrag> eintraege;
        // Each entry's content is its own full name, so the loop below can tell where the bytes
        // came from even after the top folder is gone. endsWith also catches the description
        // inside a folder.
        for (const QString& n : namen)
            eintraege.append({n, n.endsWith(BESCHREIBUNGSDATEI)
                                     ? QByteArray("{\"datum\": \"2027-01-04T09:30:00\"}")
                                     : n.toUtf8()});
        const auto bekannt = [](const QString& name) {
            return name == u"a.log" || name.startsWith(u"klassenarbeiten/");
        };
        // Needs the full qualification: inside the class the plain name finds this test slot,
        // which takes no arguments.
        const Inhalt inhalt = zw::sicherung::ordne_ein(eintraege, bekannt);
        QStringList gelesen;
        for (const Eintrag& e : inhalt.dateien) {
            gelesen.append(e.name);
            QVERIFY(namen.contains(QString::fromUtf8(e.inhalt))); // the bytes of that entry
        }
        QCOMPARE(gelesen, dateien);
        QCOMPARE(inhalt.unbekannte_namen, unbekannt);
        QCOMPARE(inhalt.datum_text(), datum);
    }

    // Hostile ZIPs (decrypted fine) are refused by the reader.
    void zip_verweigert_data() {
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("grund");
        QTest::newRow("..") << QStringLiteral("punkt_punkt.zip") << QStringLiteral("„..“");
        QTest::newRow(".. tiefer")
            << QStringLiteral("tief_punkt_punkt.zip") << QStringLiteral("„..“");
        QTest::newRow("absolut") << QStringLiteral("absolut.zip")
                                 << QStringLiteral("absoluter Name");
        QTest::newRow("laufwerk") << QStringLiteral("laufwerk.zip")
                                  << QStringLiteral("absoluter Name");
        // A backslash is refused with the same reason as an absolute path.
        QTest::newRow("rückstrich")
            << QStringLiteral("rueckstrich.zip") << QStringLiteral("absoluter Name");
        QTest::newRow("verknüpfung")
            << QStringLiteral("verknuepfung.zip") << QStringLiteral("Verknüpfung");
        QTest::newRow("bzip2") << QStringLiteral("bzip2.zip")
                               << QStringLiteral("unbekannten Kompression");
        QTest::newRow("doppelt") << QStringLiteral("doppelt.zip") << QStringLiteral("zweimal");
        QTest::newRow("crc") << QStringLiteral("crc.zip") << QStringLiteral("beschädigt");
    }
    void zip_verweigert() {
        QFETCH(QString, zip);
        QFETCH(QString, grund);
        const QString passphrase = QStringLiteral("lang genug, wirklich");
        // Encrypted here with the right passphrase, so decryption succeeds and the refusal has to
        // come from reading the ZIP.
        const QByteArray datei = verschluessele(lies(ZIPS + zip), pp(passphrase), NIEDRIG);
        try {
            lies_sicherung(datei, pp(passphrase), bekannt_alles);
            QFAIL("the hostile ZIP was taken");
        } catch (const zw::Fehler& f) {
            QVERIFY2(f.beschreibung().contains(grund), qPrintable(f.beschreibung()));
        }
    }

    // A ZIP that unpacks to more than the bound is refused while it is read.
    void zip_bombe_wird_begrenzt() {
        // 8 MiB of zeros, twice the bound used below.
        const QByteArray nullen(8 * 1024 * 1024, '\0');
        const QByteArray zip =
            erstelle_zip({{QStringLiteral("a.log"), nullen}}, Beschreibung{}, QStringLiteral("x"));
        // Makes sure the zeros really were compressed; otherwise the size of the ZIP alone would
        // give the content away.
        QVERIFY(zip.size() < 100 * 1024);
        QVERIFY_THROWS_EXCEPTION(zw::Fehler, lies_zip(zip, 4 * 1024 * 1024));
        // The default bound lets the same ZIP through. The second entry is the description, which
        // lies_zip returns like any other entry.
        QCOMPARE(lies_zip(zip).size(), 2);
    }

    // The writer refuses names the reader would refuse.
    void schreiber_verweigert_namen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("..") << QStringLiteral("../x");
        QTest::newRow("absolut") << QStringLiteral("/x");
        QTest::newRow("leer") << QString();
        QTest::newRow("ordner") << QStringLiteral("x/");
        // The writer adds the description itself, so a file of that name would stand in the ZIP
        // twice, which the reader refuses.
        QTest::newRow("beschreibung") << BESCHREIBUNGSDATEI;
    }
    void schreiber_verweigert_namen() {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(zw::Fehler,
                                 erstelle_zip({{name, "x"}}, Beschreibung{}, QStringLiteral("o")));
    }

    // Files that don't exist are left out; the others are read as they are.
    void dateien_lesen() {
        QTemporaryDir ordner;
        QVERIFY(QDir(ordner.path()).mkpath(QStringLiteral("klassenarbeiten")));
        schreibe(ordner.filePath(QStringLiteral("a.log")), "A");
        schreibe(ordner.filePath(QStringLiteral("klassenarbeiten/b.json")), "B");
        // The result follows the order of the names asked for and keeps them relative to the
        // folder.
        const QList<Eintrag> gelesen =
            lies_dateien(ordner.path(), {QStringLiteral("a.log"), QStringLiteral("fehlt.json"),
                                         QStringLiteral("klassenarbeiten/b.json")});
        QCOMPARE(gelesen, (QList<Eintrag>{{QStringLiteral("a.log"), "A"},
                                          {QStringLiteral("klassenarbeiten/b.json"), "B"}}));
        // A name that exists but can't be read as a file throws. Leaving it out like a missing
        // file would give a backup with an unnoticed gap.
        QVERIFY_THROWS_EXCEPTION(zw::Fehler,
                                 lies_dateien(ordner.path(), {QStringLiteral("klassenarbeiten")}));
    }

    // The format's last-chunk rules, on payloads built here from the
    // primitives: a full chunk marked last ends the payload; an empty last
    // chunk after a full one, or a full one not marked last at the end, is refused.
    void schlussblock_regeln() {
        // The other 13 bytes are zero; the value doesn't matter as long as both sides use the same
        // key.
        const Dateischluessel schluessel{1, 2, 3};
        const QByteArray nonce(16, 'n');
        // The payload key as the age format derives it: the nonce as salt, the file key as input,
        // "payload" as info.
        const QByteArray k =
            hkdf_sha256(nonce, QByteArrayView(reinterpret_cast<const char*>(schluessel.data()), 16),
                        "payload", 32);
        // Encrypts one chunk with any counter and any last-chunk mark, including combinations the
        // program's own writer wouldn't produce.
        const auto block = [&](const QByteArray& klar, quint64 zaehler, bool letztes) {
            unsigned char n[12] = {};
            // Puts the counter big-endian into bytes 3 to 10 and leaves the three above at zero:
            // counter 1 sets n[10] to 1, counter 256 sets n[9] to 1.
            for (int i = 0; i < 8; ++i)
                n[10 - i] = static_cast<unsigned char>(zaehler >> (8 * i));
            // The last byte of the nonce is the mark, so the same chunk marked differently fails
            // its tag.
            n[11] = letztes ? 1 : 0;
            QByteArray aus(klar.size() + 16, Qt::Uninitialized);
            unsigned long long laenge = 0;
            // libsodium writes the ciphertext followed by the 16-byte tag, hence the larger
            // buffer. No additional data is bound in, and the unused secret nonce is null.
            crypto_aead_chacha20poly1305_ietf_encrypt(
                reinterpret_cast<unsigned char*>(aus.data()), &laenge,
                reinterpret_cast<const unsigned char*>(klar.constData()), std::size_t(klar.size()),
                nullptr, 0, nullptr, n, reinterpret_cast<const unsigned char*>(k.constData()));
            return aus;
        };
        const QByteArray voll = zufall(65536);
        QCOMPARE(entschluessele_nutzlast(nonce + block(voll, 0, true), schluessel, 1 << 20), voll);
        // An empty last chunk is accepted only when it is the whole payload.
        QCOMPARE(entschluessele_nutzlast(nonce + block({}, 0, true), schluessel, 1 << 20),
                 QByteArray());
        QVERIFY_THROWS_EXCEPTION(
            zw::Fehler, entschluessele_nutzlast(nonce + block(voll, 0, false) + block({}, 1, true),
                                                schluessel, 1 << 20));
        QVERIFY_THROWS_EXCEPTION(zw::Fehler, entschluessele_nutzlast(nonce + block(voll, 0, false),
                                                                     schluessel, 1 << 20));
        // The same bytes as the program writes them, and the size bound.
        const std::array<std::uint8_t, 16> n16 = [&] {
            std::array<std::uint8_t, 16> a{};
            std::memcpy(a.data(), nonce.constData(), 16);
            return a;
        }();
        // With the same key and nonce the output is fixed, so the comparison also checks the
        // writer's counter and its mark on the second chunk.
        QCOMPARE(verschluessele_nutzlast(voll + "x", schluessel, n16),
                 nonce + block(voll, 0, false) + block("x", 1, true));
        // A genuine payload of 65536 bytes against a bound one byte lower: the limit applies even
        // when the tags are right.
        QVERIFY_THROWS_EXCEPTION(
            zw::Fehler, entschluessele_nutzlast(nonce + block(voll, 0, true), schluessel, 65535));
    }
};

// The class is defined in a .cpp file, so the code moc generates for it has to be included at the
// end.
ZW_TEST_MAIN(TestSicherung)
#include "test_sicherung.moc"
