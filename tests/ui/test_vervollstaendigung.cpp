// The completion popup driven by keys, as a teacher types: which values it
// offers in which order, and what Tab, Return and Escape do with them.

#include "common/pfade.h"
#include "test_umgebung.h"
#include "ui/vervollstaendigung.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

using namespace zw;

class TestVervollstaendigung : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { test::leere_datenverzeichnis(); }
    void init();
    void cleanup() { m_fenster.reset(); }
    void tasten_data();
    void tasten();
    void neu_gelesen_bei_offenem_popup();

private:
    QAbstractItemView* popup() { return Vervollstaendigung::vervollstaendiger(m_name)->popup(); }
    // What the popup offers right now, top to bottom.
    QStringList angeboten() {
        QStringList l;
        if (!popup()->isVisible())
            return l;
        for (int r = 0; r < popup()->model()->rowCount(); ++r)
            l.append(popup()->model()->index(r, 0).data().toString());
        return l;
    }
    // Typed key by key; QTest::keyClicks takes ASCII only, so other
    // characters come as key events that carry just their text.
    void tippe(const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(m_name, char(c.unicode()));
                continue;
            }
            QKeyEvent druck(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(m_name, &druck);
        }
    }
    // A key as the user presses it: to the popup while it is open.
    void taste(Qt::Key k) {
        QTest::keyClick(popup()->isVisible() ? static_cast<QWidget*>(popup()) : m_name, k);
    }

    std::unique_ptr<QWidget> m_fenster;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_danach = nullptr;
    Vervollstaendigung* m_v = nullptr;
};

void TestVervollstaendigung::initTestCase() {
    test::lege_datendatei_an(
        EXPORT_FILE, QStringLiteral("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                    "01.03.2025 08:00;Lena Müller;Mathe;42.0;2-;gut (2-)\r\n"
                                    "02.03.2025 08:00;Samuel Roth;Mathe;42.0;2-;gut (2-)\r\n"
                                    "03.03.2025 08:00;Mia Mueller;Mathe;42.0;2-;gut (2-)\r\n"
                                    "04.03.2025 08:00;Jörg Schäfer;Mathe;42.0;2-;gut (2-)\r\n"
                                    "05.03.2025 08:00;Björn Köhler;Mathe;42.0;2-;gut (2-)\r\n"
                                    "06.03.2025 08:00;lena müller;Mathe;42.0;2-;gut (2-)\r\n")
                         .toUtf8());
}

void TestVervollstaendigung::init() {
    m_fenster = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_fenster.get());
    m_name = new QLineEdit(m_fenster.get());
    m_danach = new QLineEdit(m_fenster.get());
    layout->addWidget(m_name);
    layout->addWidget(m_danach);
    m_v = new Vervollstaendigung(m_fenster.get());
    m_v->verbinde(m_name, Vervollstaendigung::Art::Namen);
    QSignalSpy gelesen(m_v, &Vervollstaendigung::aktualisiert);
    m_fenster->show();
    QVERIFY(gelesen.wait(5000));
    QApplication::setActiveWindow(m_fenster.get());
    m_name->setFocus();
    QTRY_VERIFY(m_name->hasFocus());
}

void TestVervollstaendigung::tasten_data() {
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QStringList>("angebot");
    QTest::addColumn<QList<Qt::Key>>("tasten");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("weiter"); // the focus moved on to the next field

    const QStringList mu{"lena müller", "Mia Mueller", "Samuel Roth"};
    // "Lena Müller" and "lena müller" are offered once, in the spelling used
    // as often and more recently.
    QTest::newRow("tab nimmt den einzigen")
        << "len" << QStringList{"lena müller"} << QList{Qt::Key_Tab} << "lena müller" << true;
    QTest::newRow("tab ohne markierung bei mehreren")
        << "mu" << mu << QList{Qt::Key_Tab} << "mu" << true;
    QTest::newRow("tab nimmt den markierten")
        << "mu" << mu << QList{Qt::Key_Down, Qt::Key_Down, Qt::Key_Tab} << "Mia Mueller" << true;
    QTest::newRow("return nimmt den markierten")
        << "mu" << mu << QList{Qt::Key_Down, Qt::Key_Return} << "lena müller" << false;
    QTest::newRow("return ohne markierung schließt nur")
        << "mu" << mu << QList{Qt::Key_Return} << "mu" << false;
    QTest::newRow("escape schließt") << "mu" << mu << QList{Qt::Key_Escape} << "mu" << false;
    QTest::newRow("umlaut als ue")
        << "mue" << mu << QList{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Mia Mueller"
        << false;
    QTest::newRow("anfang vor innen")
        << "jör" << QStringList{"Jörg Schäfer", "Björn Köhler"}
        << QList{Qt::Key_Down, Qt::Key_Enter} << "Jörg Schäfer" << false;
    QTest::newRow("genau getippt bietet nichts an")
        << "Samuel Roth" << QStringList() << QList{Qt::Key_Tab} << "Samuel Roth" << true;
}

void TestVervollstaendigung::tasten() {
    QFETCH(QString, eingabe);
    QFETCH(QStringList, angebot);
    QFETCH(QList<Qt::Key>, tasten);
    QFETCH(QString, text);
    QFETCH(bool, weiter);
    QSignalSpy return_im_feld(m_name, &QLineEdit::returnPressed);
    tippe(eingabe);
    QTRY_COMPARE(angeboten(), angebot);
    for (const Qt::Key k : tasten)
        taste(k);
    QVERIFY(!popup()->isVisible());
    QCOMPARE(m_name->text(), text);
    QTRY_COMPARE(m_danach->hasFocus(), weiter);
    // A key the popup took never also reaches the field (where Return may grade).
    QCOMPARE(return_im_feld.count(), 0);
}

// Lists read anew (a result logged, a log deleted) show in an open popup at once.
void TestVervollstaendigung::neu_gelesen_bei_offenem_popup() {
    QTest::keyClicks(m_name, QStringLiteral("mu"));
    QTRY_COMPARE(angeboten().size(), 3);
    const QByteArray alt = test::lies_datendatei(EXPORT_FILE);
    QVERIFY(QFile::remove(datenpfad(EXPORT_FILE)));
    QSignalSpy gelesen(m_v, &Vervollstaendigung::aktualisiert);
    m_v->aktualisiere();
    QVERIFY(gelesen.wait(5000));
    QVERIFY(!popup()->isVisible());
    QVERIFY(m_v->werte(Vervollstaendigung::Art::Namen).isEmpty());
    test::lege_datendatei_an(EXPORT_FILE, alt);
}

ZW_TEST_MAIN(TestVervollstaendigung)
#include "test_vervollstaendigung.moc"
