/*
 * Checks how raw bytes of an update file become an offer with version, notes and download URL, or
 * no offer. A data table pairs each input with the expected outcome, and one test body runs once
 * per row, passing the bytes to lies_update_datei and comparing the optional result. Rows without
 * an offer leave the three texts empty, since they are not compared then. Together the rows pin
 * down decoding, line splitting, trimming, key matching and which of several equal keys counts.
 */
#include "test_umgebung.h"
#include "update/update_datei.h"

using namespace zw;

namespace {

// The maker's example: six lines, CR LF between them.
QByteArray beispiel(const QByteArray& umbruch = "\r\n") {
    // With the default break the expected result is version 1.6.0, because "version = 1.7.0" has
    // the key "version " with a trailing blank and does not match. The second notes line replaces
    // the first, and the blank after "url=" is trimmed from the value.
    return QByteArrayList{"[update]",
                          "version=1.6.0",
                          "notes=Fehler behoben.",
                          "version = 1.7.0",
                          "notes=Neue Diktatarten, schnellerer Export.",
                          "url= https://zensurwerk.example/download"}
        .join(umbruch);
}

// Reads up to the terminating zero, so a text with U+0000 inside would be cut short there.
QByteArray utf8(const char16_t* text) {
    return QString::fromUtf16(text).toUtf8();
}

} // namespace

class TestUpdateDatei : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lesen_data();
    void lesen();
};

void TestUpdateDatei::lesen_data() {
    // The input column holds QByteArray, so its literals are wrapped explicitly; a bare literal
    // streamed into a row is stored as QString, which suits the text columns.
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<bool>("angebot");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("url");

    const QString hinweis = QStringLiteral("Neue Diktatarten, schnellerer Export.");
    const QString seite = QStringLiteral("https://zensurwerk.example/download");
    QTest::newRow("beispiel CR LF") << beispiel() << true << "1.6.0" << hinweis << seite;
    QTest::newRow("beispiel LF") << beispiel("\n") << true << "1.6.0" << hinweis << seite;
    QTest::newRow("beispiel CR") << beispiel("\r") << true << "1.6.0" << hinweis << seite;

    // Every other line break of the file splits too; U+001F is white space only.
    const char16_t umbrueche[] = {0x0B, 0x0C, 0x1C, 0x1D, 0x1E, 0x85, 0x2028, 0x2029};
    for (const char16_t u : umbrueche) {
        // Built as QString first so that U+0085 and above reach the parser as valid multi-byte
        // UTF-8 and not as a lone byte.
        const QString text = QStringLiteral("version=1.6.0") + QChar(u) + QStringLiteral("notes=N");
        QTest::addRow("umbruch U+%04X", unsigned(u)) << text.toUtf8() << true << "1.6.0"
                                                     << "N"
                                                     << "";
    }
    // With no split there is a single line, and trimming touches only the ends of a value, so the
    // separator and "notes=N" stay inside the version.
    QTest::newRow("U+001F trennt keine zeilen")
        << QByteArray("version=1.6.0\x1Fnotes=N") << true << "1.6.0\x1Fnotes=N"
        << ""
        << "";

    // The parser gets no version argument, so this literal must equal the one it compares with.
    // With the next two rows it demands a test for equality, not order: 1.5.2 without the suffix
    // and the older 1.4.0 are both offered.
    QTest::newRow("laufende version") << QByteArray("version=1.5.2 (Demo)") << false << ""
                                      << ""
                                      << "";
    QTest::newRow("ohne zusatz") << QByteArray("version=1.5.2") << true << "1.5.2"
                                 << ""
                                 << "";
    QTest::newRow("aeltere version") << QByteArray("version=1.4.0") << true << "1.4.0"
                                     << ""
                                     << "";
    QTest::newRow("leerzeichen um =") << QByteArray("version = 1.6.0") << false << ""
                                      << ""
                                      << "";
    QTest::newRow("wert getrimmt") << QByteArray("version=  1.6.0  ") << true << "1.6.0"
                                   << ""
                                   << "";
    // QString::trimmed alone would not pass this row, as QChar::isSpace does not count U+001F as a
    // space.
    QTest::newRow("trimmen mit U+001F, U+00A0, U+3000")
        << utf8(u"version=\u001F\u00A01.6.0\u3000") << true << "1.6.0"
        << ""
        << "";
    QTest::newRow("gross geschrieben") << QByteArray("Version=1.6.0") << false << ""
                                       << ""
                                       << "";
    QTest::newRow("version leer") << QByteArray("version=\nnotes=N") << false << ""
                                  << ""
                                  << "";
    QTest::newRow("nur leerraum als version") << utf8(u"version=\u2003\nnotes=N") << false << ""
                                              << ""
                                              << "";
    QTest::newRow("spaetere version zaehlt")
        << QByteArray("version=1.6.0\nversion=1.7.0") << true << "1.7.0"
        << ""
        << "";
    // The last line wins even when its value is empty; 1.6.0 is not kept as a fallback.
    QTest::newRow("spaetere leere version zaehlt")
        << QByteArray("version=1.6.0\nversion=") << false << ""
        << ""
        << "";
    // Only the first = separates key from value, so "notes=a=b==c" yields "a=b==c".
    QTest::newRow("= im wert") << QByteArray(
                                      "version=1.6.0\nnotes=a=b==c\nurl=https://x.example/?a=1&b=2")
                               << true << "1.6.0"
                               << "a=b==c"
                               << "https://x.example/?a=1&b=2";
    // The blank stands after a line break, out of reach of the trimming of the whole text, and so
    // remains part of the key " version".
    QTest::newRow("schluessel ungetrimmt") << QByteArray("[update]\n version=1.6.0") << false << ""
                                           << ""
                                           << "";
    QTest::newRow("ganzer text getrimmt") << QByteArray(" \t version=1.6.0") << true << "1.6.0"
                                          << ""
                                          << "";
    // U+FEFF is not white space, so it survives trimming and sticks to the key. In the next row it
    // spoils just the header line, which no offer depends on.
    QTest::newRow("BOM vor erstem schluessel")
        << QByteArray("\xEF\xBB\xBFversion=1.6.0") << false << ""
        << ""
        << "";
    QTest::newRow("BOM vor kopfzeile")
        << QByteArray("\xEF\xBB\xBF[update]\nversion=1.6.0") << true << "1.6.0"
        << ""
        << "";
    QTest::newRow("leer") << QByteArray() << false << ""
                          << ""
                          << "";
    QTest::newRow("nur leerraum") << utf8(u" \r\n\t\u3000\u2028 ") << false << ""
                                  << ""
                                  << "";
    QTest::newRow("ohne url und notes") << QByteArray("version=1.6.0") << true << "1.6.0"
                                        << ""
                                        << "";
    QTest::newRow("andere schluessel ignoriert")
        << QByteArray("version=1.6.0\nNotes=x\nURL=y\nurl =z") << true << "1.6.0"
        << ""
        << "";
    QTest::newRow("umlaut in den notes")
        << utf8(u"version=1.6.0\nnotes=Grüße, Maß") << true << "1.6.0"
        << "Grüße, Maß"
        << "";

    // Malformed UTF-8 anywhere ends the check, even with a good version line.
    QTest::newRow("latin-1") << QByteArray("version=1.6.0\nnotes=Gr\xFC\xDF"
                                           "e")
                             << false << ""
                             << ""
                             << "";
    // C0 AF is a two-byte spelling of "/", which UTF-8 allows only as the single byte 2F.
    QTest::newRow("ueberlange form") << QByteArray("version=1.6.0\nnotes=\xC0\xAF") << false << ""
                                     << ""
                                     << "";
    // ED A0 80 would decode to U+D800, a surrogate that UTF-8 must not encode.
    QTest::newRow("kodiertes surrogat")
        << QByteArray("version=1.6.0\nnotes=\xED\xA0\x80") << false << ""
        << ""
        << "";
    // E2 announces three bytes, but the input ends after two.
    QTest::newRow("abgeschnittene folge") << QByteArray("version=1.6.0\xE2\x82") << false << ""
                                          << ""
                                          << "";
}

void TestUpdateDatei::lesen() {
    QFETCH(QByteArray, datei);
    QFETCH(bool, angebot);
    QFETCH(QString, version);
    QFETCH(QString, notes);
    QFETCH(QString, url);

    const auto gelesen = lies_update_datei(datei);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced below only when
    // it holds a value.
    QCOMPARE(gelesen.has_value(), angebot);
    if (angebot) {
        QCOMPARE(gelesen->neue_version, version);
        QCOMPARE(gelesen->hinweis, notes);
        QCOMPARE(gelesen->download_url, url);
    }
}

ZW_TEST_MAIN(TestUpdateDatei)
#include "test_update_datei.moc"
