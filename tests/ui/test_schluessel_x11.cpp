#include "ansicht_umgebung.h"
#include "common/pfade.h"
#include "grading/notenschluessel.h"
#include "test_umgebung.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/noten_gui.h"
#include "ui/vervollstaendigung.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <memory>

using namespace zw;

// The grading key and the completion as a desktop has them: a real X server,
// its clipboard read by another program (xclip), the completion popup as a
// window of its own.
class TestSchluesselX11 : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void kopieren_in_die_zwischenablage();
    void name_aus_frueherer_sitzung();

private:
    // What xclip reads from the clipboard for `ziel`; the event loop runs
    // meanwhile, so this program can answer it.
    QByteArray xclip(const QString& ziel) {
        QProcess p;
        p.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-t"), ziel});
        if (!p.waitForStarted(5000))
            return "<xclip fehlt>";
        if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 10000))
            return "<xclip antwortet nicht>";
        return p.readAllStandardOutput();
    }
};

void TestSchluesselX11::init() {
    baue_auf(true);
}

void TestSchluesselX11::cleanup() {
    baue_ab();
}

// Another program pastes the table as a real HTML table and as
// tab-separated text.
void TestSchluesselX11::kopieren_in_die_zwischenablage() {
    QTest::mouseClick(m_root->findChild<QPushButton*>(QStringLiteral("btn_punkte")),
                      Qt::LeftButton);
    QTest::mouseClick(m_root->findChild<QLabel*>(QStringLiteral("lbl_info")), Qt::LeftButton);
    QWidget* fenster = m_view->content()->findChild<QWidget*>(QStringLiteral("notenschluessel"));
    QVERIFY(fenster);
    QVERIFY(QTest::qWaitForWindowExposed(fenster));
    QTest::mouseClick(fenster->findChild<QPushButton*>(QStringLiteral("btn_kopieren")),
                      Qt::LeftButton);

    const SchluesselTabelle t = notenschluessel_tabelle(50, DEFAULT_SCHLUESSEL);
    const QByteArray ziele = xclip(QStringLiteral("TARGETS"));
    QVERIFY2(ziele.contains("text/html"), ziele.constData());
    const QString html = QString::fromUtf8(xclip(QStringLiteral("text/html")));
    QCOMPARE(html, tabelle_html(t));
    QCOMPARE(html.count(QStringLiteral("<tr>")), 16);
    QCOMPARE(QString::fromUtf8(xclip(QStringLiteral("UTF8_STRING"))), tabelle_tsv(t));
    QVERIFY(m_meldungen.isEmpty());
}

// "le" typed into the name field offers "Lena" from an earlier session's
// log; choosing it fills in the name as logged.
void TestSchluesselX11::name_aus_frueherer_sitzung() {
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "01.03.2025 08:00;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                                          "02.03.2025 08:00;Jonas;Deutsch;42.0;2-;gut (2-)\r\n");
    QTest::mouseClick(m_root->findChild<QPushButton*>(QStringLiteral("btn_punkte")),
                      Qt::LeftButton);
    auto* vorschlaege = m_view->content()->findChild<Vervollstaendigung*>();
    QSignalSpy gelesen(vorschlaege, &Vervollstaendigung::aktualisiert);
    QVERIFY(gelesen.wait(5000));
    auto* name = m_root->findChild<QLineEdit*>(QStringLiteral("e_name"));
    m_root->activateWindow();
    QTRY_VERIFY(name->hasFocus());
    QTest::keyClicks(name, QStringLiteral("le"));
    QAbstractItemView* popup = Vervollstaendigung::vervollstaendiger(name)->popup();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 1);
    QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("Lena"));
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(name->text(), QStringLiteral("Lena"));
}

ZW_TEST_MAIN(TestSchluesselX11)
#include "test_schluessel_x11.moc"
