/*
 * Runs two text helpers over tables of inputs: a strict UTF-8 decoder that returns an optional,
 * and a function that cuts long lines into pieces. Qt Test calls each slot once per row of the
 * slot with the same name plus _data. QFETCH finds a column by its name and type, so a change to a
 * column must be made in both slots.
 */
#include "common/text.h"
#include "test_umgebung.h"

class TestText : public QObject {
    Q_OBJECT

private slots:
    void utf8_text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<QString>("text");
        QTest::newRow("leer") << QByteArray() << true << QString();
        QTest::newRow("umlaute") << QByteArray("B\xC3\xA4ume") << true << QStringLiteral("Bäume");
        // The literal is split because a hex escape swallows every hex digit after it, and the
        // letter a is one. The mark decodes to U+FEFF and is kept.
        QTest::newRow("bom bleibt") << QByteArray("\xEF\xBB\xBF"
                                                  "a")
                                    << true << QStringLiteral("\uFEFFa");
        QTest::newRow("emoji") << QByteArray("\xF0\x9F\x93\x8B") << true << QStringLiteral("📋");
        QTest::newRow("latin1") << QByteArray("M\xFC"
                                              "ller")
                                << false << QString();
        // Two bytes for U+002F, which fits in one: an overlong form is invalid, as is the encoded
        // surrogate U+D800 in the next row.
        QTest::newRow("ueberlang") << QByteArray("\xC0\xAF") << false << QString();
        QTest::newRow("surrogat") << QByteArray("\xED\xA0\x80") << false << QString();
        QTest::newRow("abgeschnitten") << QByteArray("a\xC3") << false << QString();
        // These bytes would give U+110000, one past the last code point.
        QTest::newRow("jenseits U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << QString();
    }
    void utf8_text() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, gueltig);
        QFETCH(QString, text);
        const auto ergebnis = zw::utf8_text(bytes);
        QCOMPARE(ergebnis.has_value(), gueltig);
        // An empty optional must not be dereferenced, so rows with invalid bytes end at the check
        // above.
        if (gueltig)
            QCOMPARE(*ergebnis, text);
    }

    // Long lines cut into pieces, at white space where there is some; taking
    // out the added line feeds gives the text back.
    void breche_lange_zeilen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hoechstens");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("leer") << QString() << 4 << QString();
        QTest::newRow("kurz bleibt") << "abc\ndef\n" << 4 << "abc\ndef\n";
        // The first eight characters end with the second space; the cut comes after it, so the
        // space stays on the first piece.
        QTest::newRow("nach dem letzten leerzeichen") << "aaa bbb ccc" << 8 << "aaa bbb \nccc";
        QTest::newRow("ohne leerzeichen") << "abcdefghij" << 4 << "abcd\nefgh\nij";
        // A cut after the leading space would leave a piece of white space alone, so the line is
        // cut hard at four characters.
        QTest::newRow("leerzeichen am anfang zählt nicht") << " abcdefg" << 4 << " abc\ndefg";
        QTest::newRow("nur lange zeilen") << "ab\ncdefgh\n\nij" << 3 << "ab\ncde\nfgh\n\nij";
        QTest::newRow("leerraum des programms")
            << QStringLiteral("aaa\u3000bbb") << 5 << QStringLiteral("aaa\u3000\nbbb");
        // The limit counts UTF-16 units. Three units would end inside the emoji's pair, so the
        // first piece stops at two; the emoji and c then fill the next three.
        QTest::newRow("surrogatpaar bleibt ganz")
            << QStringLiteral("ab😀cd") << 3 << QStringLiteral("ab\n😀c\nd");
    }
    void breche_lange_zeilen() {
        QFETCH(QString, text);
        QFETCH(int, hoechstens);
        QFETCH(QString, erwartet);
        QCOMPARE(zw::breche_lange_zeilen(text, hoechstens), erwartet);
    }
};

ZW_TEST_MAIN(TestText)
#include "test_text.moc"
