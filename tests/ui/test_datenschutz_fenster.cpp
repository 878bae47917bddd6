// "Datenschutz…" in both views' menu: the privacy page in a window of its
// own that names every file of the data folder's list, the folder's real
// path and its permissions as they are at that moment; "Kopieren" puts it
// on the clipboard; Escape and Ctrl+W close it.

#include "ansicht_umgebung.h"
#include "common/datenordner.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "storage/datenschutz_seite.h"
#include "test_umgebung.h"
#include "ui/emoji.h"
#include "ui/noten_ausblenden.h"
#include "ui/uebersicht_menue.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTextBrowser>

#include <sys/stat.h>

using namespace zw;

class TestDatenschutzFenster : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

    void modus(const char* knopf) { druecke(QString::fromLatin1(knopf)); }
    void setze_modus(int m) {
        QCOMPARE(::chmod(QFile::encodeName(config_dir()).constData(), mode_t(m)), 0);
    }
    QWidget* das_fenster() {
        const QList<QWidget*> offen = fenster(QStringLiteral("datenschutz"));
        return offen.size() == 1 ? offen[0] : nullptr;
    }
    QString text_von(QWidget* f) {
        return f->findChild<QTextBrowser*>(QStringLiteral("txt_datenschutz"))->toPlainText();
    }

private Q_SLOTS:
    void init() {
        baue_auf(QGuiApplication::platformName() == QLatin1String("xcb"));
        setze_uhr([] { return QDateTime(QDate(2027, 1, 4), QTime(9, 30)); });
    }
    void cleanup() {
        setze_uhr({});
        baue_ab();
    }

    // The entry follows the hide entry in both menus and opens the page; a second use
    // keeps one window and shows the permissions of that moment.
    void oeffnen_data() {
        QTest::addColumn<QString>("knopf");
        QTest::newRow("punkte") << "btn_punkte";
        QTest::newRow("diktat") << "btn_diktat";
    }
    void oeffnen() {
        QFETCH(QString, knopf);
        QVERIFY(QDir().mkpath(config_dir()));
        setze_modus(0755); // as an earlier version left it
        modus(qPrintable(knopf));
        const QStringList texte = menue_texte(menue());
        QCOMPARE(texte.indexOf(EINTRAG_DATENSCHUTZ), texte.indexOf(EINTRAG_NOTEN_AUSBLENDEN) + 1);
        waehle(EINTRAG_DATENSCHUTZ);
        QCOMPARE(m_meldungen.size(), 0);
        QWidget* f = das_fenster();
        QVERIFY(f);
        QVERIFY(f->isWindow() && f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("\U0001F512 Datenschutz"));
        QVERIFY(f->minimumSize() != f->maximumSize()); // resizable
        auto* bereich = f->findChild<QTextBrowser*>(QStringLiteral("txt_datenschutz"));
        QVERIFY(bereich->isReadOnly());

        const QString text = text_von(f);
        for (const DatenordnerEintrag& e : datenordner_dateien())
            QVERIFY2(text.contains(QString::fromUtf8(e.name)), e.name);
        QVERIFY(
            text.contains(QStringLiteral("„%1“").arg(QFileInfo(config_dir()).canonicalFilePath())));
        QVERIFY2(text.contains(modus_zeile(0755)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("0755 (rwxr-xr-x)")));
        // The page names the menu entries as the menu has them.
        for (const QString& eintrag : {EINTRAG_NOTEN_AUSBLENDEN, EINTRAG_FEEDBACK})
            QVERIFY2(text.contains(QStringLiteral("„%1“").arg(worte_von(eintrag))),
                     qPrintable(eintrag));
        QVERIFY(text.contains(QStringLiteral("F9")));
        // ZW_BILDER=<folder>: the window as painted, to look at.
        if (const QString bilder = qEnvironmentVariable("ZW_BILDER"); !bilder.isEmpty())
            f->grab().save(bilder + QStringLiteral("/datenschutz_%1.png").arg(knopf));

        setze_modus(0700);
        waehle(EINTRAG_DATENSCHUTZ);
        QWidget* neu = das_fenster();
        QVERIFY(neu);
        QVERIFY(text_von(neu).contains(modus_zeile(0700)));
        QVERIFY(!text_von(neu).contains(modus_zeile(0755)));

        // A mode button closes it with the view.
        modus(knopf == QLatin1String("btn_punkte") ? "btn_diktat" : "btn_punkte");
        QVERIFY(fenster(QStringLiteral("datenschutz")).isEmpty());
    }

    // Escape and Ctrl+W close the window; the focus starts on "Schließen".
    void schliessen_data() {
        QTest::addColumn<QKeySequence>("taste");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Strg+W") << QKeySequence(QKeySequence::Close);
    }
    void schliessen() {
        QFETCH(QKeySequence, taste);
        modus("btn_punkte");
        waehle(EINTRAG_DATENSCHUTZ);
        QPointer<QWidget> f = das_fenster();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(),
                 f->findChild<QPushButton*>(QStringLiteral("btn_schliessen")));
        QTest::keySequence(f.data(), taste);
        QTRY_VERIFY(f.isNull());
    }

    // "Kopieren": the page as plain text and as HTML with the file list as a table.
    void kopieren() {
        QGuiApplication::clipboard()->clear();
        modus("btn_diktat");
        waehle(EINTRAG_DATENSCHUTZ);
        QWidget* f = das_fenster();
        QVERIFY(f);
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_kopieren")),
                          Qt::LeftButton);
        const QList<DatenschutzAbsatz> seite = datenschutz_seite(erkunde_datenschutz_lage());
        const QMimeData* daten = QGuiApplication::clipboard()->mimeData();
        QVERIFY(daten);
        QCOMPARE(daten->text(), datenschutz_text(seite));
        QCOMPARE(daten->html(), datenschutz_html(seite));
        QVERIFY(daten->text().contains(
            QStringLiteral("  noten_export_demo.csv: Ergebnisprotokoll – ")));
        QVERIFY(daten->html().contains(
            QStringLiteral("<td valign=\"top\" nowrap><b>klassenarbeiten/</b></td>")));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lbl_status"))->text(),
                 QStringLiteral("Der Text ist in der Zwischenablage."));
    }
};

ZW_TEST_MAIN(TestDatenschutzFenster)
#include "test_datenschutz_fenster.moc"
