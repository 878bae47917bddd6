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
        QTest::newRow("bom bleibt") << QByteArray("\xEF\xBB\xBF"
                                                  "a")
                                    << true << QStringLiteral("\uFEFFa");
        QTest::newRow("emoji") << QByteArray("\xF0\x9F\x93\x8B") << true << QStringLiteral("📋");
        QTest::newRow("latin1") << QByteArray("M\xFC"
                                              "ller")
                                << false << QString();
        QTest::newRow("ueberlang") << QByteArray("\xC0\xAF") << false << QString();
        QTest::newRow("surrogat") << QByteArray("\xED\xA0\x80") << false << QString();
        QTest::newRow("abgeschnitten") << QByteArray("a\xC3") << false << QString();
        QTest::newRow("jenseits U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << QString();
    }
    void utf8_text() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, gueltig);
        QFETCH(QString, text);
        const auto ergebnis = zw::utf8_text(bytes);
        QCOMPARE(ergebnis.has_value(), gueltig);
        if (gueltig)
            QCOMPARE(*ergebnis, text);
    }
};

ZW_TEST_MAIN(TestText)
#include "test_text.moc"
