// "Noten ausblenden" for the projector: F9 in every window and the menu
// entry hide every grade, point, percent and figure behind "•••"; names and
// head fields stay; entry fields still take input; files are unaffected.
// Offscreen, and once more on a real X server where the key comes from
// xdotool as a desktop sends it.

#include "ansicht_umgebung.h"

#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/noten_ausblenden.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

using namespace zw;

class TestNotenAusblenden : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

    static bool echtes_x() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    void tippe(const char* feld, const QString& text) {
        auto* e = finde<QLineEdit>(QString::fromLatin1(feld));
        e->clear();
        QTest::keyClicks(e, text);
    }
    QString note() { return finde<QLabel>(QStringLiteral("lbl_note"))->text(); }
    // Found by its text, which follows the state.
    QAction* ausblenden_eintrag() {
        for (QAction* a : menue()->actions())
            if (a->text() == EINTRAG_NOTEN_AUSBLENDEN || a->text() == EINTRAG_NOTEN_EINBLENDEN)
                return a;
        return nullptr;
    }

    // F9 to `fenster`: offscreen as a key event, on a real X server from
    // xdotool to the window that has the focus.
    void f9(QWidget* fenster) {
        if (!echtes_x()) {
            QTest::keyClick(fenster, Qt::Key_F9);
            return;
        }
        fenster->activateWindow();
        QTRY_VERIFY(fenster->isActiveWindow());
        const bool vorher = NotenAusblenden::instanz().aktiv();
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("key"), QStringLiteral("F9")}),
                 0);
        QTRY_VERIFY(NotenAusblenden::instanz().aktiv() != vorher);
    }

    KlassenarbeitFenster* klassenarbeit() {
        waehle(EINTRAG_KLASSENARBEIT);
        KlassenarbeitFenster* f = offene_klassenarbeit(Modus::Punkte);
        if (f && echtes_x())
            (void)QTest::qWaitForWindowExposed(f);
        return f;
    }

    // A picture of the window to look at (ZW_BILDER names a folder).
    static void bild(QWidget* fenster, const char* name) {
        const QString ordner = qEnvironmentVariable("ZW_BILDER");
        if (!ordner.isEmpty())
            fenster->grab().save(ordner + QLatin1Char('/') + QString::fromLatin1(name) +
                                 QStringLiteral(".png"));
    }

private slots:
    void init() {
        baue_auf(echtes_x());
        NotenAusblenden::instanz().setze(false);
    }
    void cleanup() {
        if (KlassenarbeitFenster* f = offene_klassenarbeit(Modus::Punkte))
            delete f;
        NotenAusblenden::instanz().setze(false);
        baue_ab();
    }

    // The result label and the points entry in the main window, by key and
    // by menu entry; a grading while hidden still logs the real grade.
    void hauptfenster() {
        // Before a view is chosen the key already switches; the view follows.
        f9(m_root.get());
        druecke(QStringLiteral("btn_punkte"));
        QCOMPARE(ausblenden_eintrag()->text(), EINTRAG_NOTEN_EINBLENDEN);
        QCOMPARE(note(), VERDECKT);
        f9(m_root.get());
        QCOMPARE(ausblenden_eintrag()->text(), EINTRAG_NOTEN_AUSBLENDEN);
        QCOMPARE(note(), QStringLiteral("–"));
        tippe("e_name", QStringLiteral("Lena"));
        tippe("e_max", QStringLiteral("40"));
        tippe("e_punkte", QStringLiteral("35"));
        QTest::keyClick(finde<QLineEdit>(QStringLiteral("e_punkte")), Qt::Key_Return);
        const QString gezeigt = note();
        QVERIFY2(gezeigt.contains(QStringLiteral("gut")), qPrintable(gezeigt));

        f9(m_root.get());
        QVERIFY(NotenAusblenden::instanz().aktiv());
        QCOMPARE(note(), VERDECKT);
        auto* punkte = finde<QLineEdit>(QStringLiteral("e_punkte"));
        QCOMPARE(punkte->echoMode(), QLineEdit::Password);
        QCOMPARE(punkte->text(), QStringLiteral("35"));
        QCOMPARE(finde<QLineEdit>(QStringLiteral("e_name"))->echoMode(), QLineEdit::Normal);
        QCOMPARE(ausblenden_eintrag()->text(), EINTRAG_NOTEN_EINBLENDEN);
        QVERIFY(menue_texte(menue()).contains(EINTRAG_NOTEN_EINBLENDEN));
        bild(m_root.get(), "hauptfenster_verdeckt");

        // Typing while hidden works; the log gets the real grade.
        tippe("e_punkte", QStringLiteral("12"));
        QCOMPARE(punkte->text(), QStringLiteral("12"));
        QTest::keyClick(punkte, Qt::Key_Return);
        QCOMPARE(note(), VERDECKT);
        const QByteArray log = test::lies_datendatei(EXPORT_FILE);
        QVERIFY2(log.contains(";Lena;-;35.0;") && log.contains(";Lena;-;12.0;"), log.constData());
        QVERIFY(!log.contains("\xE2\x80\xA2"));

        f9(m_root.get());
        QVERIFY(!NotenAusblenden::instanz().aktiv());
        QVERIFY2(note().contains(QStringLiteral("mangelhaft")) ||
                     note().contains(QStringLiteral("ungenügend")),
                 qPrintable(note()));
        QCOMPARE(punkte->echoMode(), QLineEdit::Normal);
        bild(m_root.get(), "hauptfenster_gezeigt");

        // The menu entry does the same, in the other view too: one state.
        ausblenden_eintrag()->trigger();
        QCOMPARE(note(), VERDECKT);
        druecke(QStringLiteral("btn_diktat"));
        QCOMPARE(ausblenden_eintrag()->text(), EINTRAG_NOTEN_EINBLENDEN);
        QCOMPARE(finde<QLineEdit>(QStringLiteral("e_fehler"))->echoMode(), QLineEdit::Password);
        ausblenden_eintrag()->trigger();
        QVERIFY(!NotenAusblenden::instanz().aktiv());
        QCOMPARE(ausblenden_eintrag()->text(), EINTRAG_NOTEN_AUSBLENDEN);
        QCOMPARE(finde<QLineEdit>(QStringLiteral("e_fehler"))->echoMode(), QLineEdit::Normal);
    }

    // F9 switches in the windows beside the main window too: the key window
    // and the table dialogs (which show no grades).
    void f9_in_jedem_fenster_data() {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("fenster_name");
        QTest::newRow("Prozente ändern") << "btn_prozente"
                                         << "ProzentDialog";
        QTest::newRow("Fehlergrenzen") << "btn_grenzen"
                                       << "DiktatGrenzenDialog";
    }
    void f9_in_jedem_fenster() {
        if (echtes_x())
            QSKIP("offscreen only");
        QFETCH(QString, knopf);
        QFETCH(QString, fenster_name);
        druecke(knopf == QLatin1String("btn_prozente") ? QStringLiteral("btn_punkte")
                                                       : QStringLiteral("btn_diktat"));
        druecke(knopf);
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == fenster_name && w->isVisible())
                dialog = w;
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_F9);
        QVERIFY(NotenAusblenden::instanz().aktiv());
        QTest::keyClick(dialog, Qt::Key_F9);
        QVERIFY(!NotenAusblenden::instanz().aktiv());
        // Shown grades stay shown: the dialog's grade names are no result.
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("lbl_ueberschrift")));
        dialog->close();
    }

    // The distribution window hides its counts, percents and figures.
    void notenspiegel() {
        if (echtes_x())
            QSKIP("offscreen only");
        druecke(QStringLiteral("btn_diktat"));
        tippe("e_fehler", QStringLiteral("3"));
        QTest::keyClick(finde<QLineEdit>(QStringLiteral("e_fehler")), Qt::Key_Return);
        waehle(EINTRAG_SPIEGEL);
        const QList<QWidget*> offen = fenster(QStringLiteral("notenspiegel"));
        QCOMPARE(offen.size(), qsizetype(1));
        QWidget* spiegel = offen.first();
        const auto zelle = [spiegel](int zeile, int spalte) {
            return spiegel->findChild<QLabel*>(QStringLiteral("zelle_%1_%2").arg(zeile).arg(spalte))
                ->text();
        };
        const QString anzahl = zelle(4, 1);
        QVERIFY(anzahl != VERDECKT);
        f9(spiegel);
        for (int note = 2; note <= 7; ++note) {
            QCOMPARE(zelle(note, 0), QString::number(note - 1));
            QCOMPARE(zelle(note, 1), VERDECKT);
            QCOMPARE(zelle(note, 2), VERDECKT);
        }
        f9(spiegel);
        QCOMPARE(zelle(4, 1), anzahl);
    }

    // The class sheet: values, grades, percents and the figures go, names
    // and head stay; a cell's editor masks and still enters; the file keeps
    // the real values.
    void klassenarbeit_verdeckt() {
        druecke(QStringLiteral("btn_punkte"));
        KlassenarbeitFenster* f = klassenarbeit();
        QVERIFY(f);
        KlassenarbeitModell* m = f->modell();
        m->setData(m->index(0, 0), QStringLiteral("Lena"));
        m->setData(m->index(0, m->wert_spalte()), QStringLiteral("45"));
        m->setData(m->index(m->haenge_zeile_an(), 0), QStringLiteral("Jonas"));
        m->setData(m->index(1, m->wert_spalte()), QStringLiteral("10"));
        const auto zeigt = [m](int zeile, int spalte) {
            return m->data(m->index(zeile, spalte)).toString();
        };
        const QString note = zeigt(0, m->note_spalte());
        QCOMPARE(note, QStringLiteral("2")); // 45 of 50
        auto* spiegel_2 = f->findChild<QLabel*>(QStringLiteral("lbl_spiegel_2"));
        auto* durchschnitt = f->findChild<QLabel*>(QStringLiteral("lbl_durchschnitt"));
        QCOMPARE(spiegel_2->text(), QStringLiteral("1"));
        bild(f, "klassenarbeit_gezeigt");

        f9(f);
        QCOMPARE(zeigt(0, 0), QStringLiteral("Lena"));
        for (int spalte = 1; spalte < m->columnCount(); ++spalte)
            QCOMPARE(zeigt(0, spalte), VERDECKT);
        QCOMPARE(m->data(m->index(0, m->wert_spalte()), Qt::EditRole).toString(),
                 QStringLiteral("45"));
        QCOMPARE(m->data(m->index(0, m->note_spalte()), Qt::AccessibleTextRole).toString(),
                 VERDECKT);
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lbl_spiegel_%1").arg(n))->text(),
                     VERDECKT);
        for (const auto& [name, text] : {std::pair{"lbl_durchschnitt", "Durchschnitt: "},
                                         {"lbl_anteil", "Anteil der Noten 5 und 6: "},
                                         {"lbl_zahlen", "Schüler: "},
                                         {"lbl_mittel", "Mittel: "}})
            QCOMPARE(f->findChild<QLabel*>(QString::fromLatin1(name))->text(),
                     QString::fromUtf8(text) + VERDECKT);
        QVERIFY(!f->findChild<QLabel*>(QStringLiteral("lbl_warnung"))->isVisible());
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("e_max"))->echoMode(), QLineEdit::Normal);
        bild(f, "klassenarbeit_verdeckt");

        // A cell edited while hidden: the editor masks, the value counts.
        auto* tabelle = f->findChild<KlassenTabelle*>(QStringLiteral("tbl_schueler"));
        const QModelIndex wert = m->index(1, m->wert_spalte());
        tabelle->setCurrentIndex(wert);
        tabelle->edit(wert);
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = tabelle->viewport()->findChild<QLineEdit*>()) != nullptr);
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        QCOMPARE(editor->text(), QStringLiteral("10"));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("44"));
        QCOMPARE(editor->text(), QStringLiteral("44"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(m->blatt().zeilen[1].wert, QStringLiteral("44")); // committed queued
        QCOMPARE(zeigt(1, m->note_spalte()), VERDECKT);
        QCOMPARE(spiegel_2->text(), VERDECKT);

        // The sheet's file holds the values, never the dots.
        QVERIFY(f->speichere_jetzt());
        QFile datei(klassenarbeit_pfad(m->blatt()));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray json = datei.readAll();
        QVERIFY(json.contains("\"44\"") && json.contains("\"45\""));
        QVERIFY(!json.contains("\xE2\x80\xA2"));

        // F9 in the main window shows the sheet's figures again too.
        f9(m_root.get());
        QCOMPARE(zeigt(0, m->note_spalte()), note);
        QCOMPARE(spiegel_2->text(), QStringLiteral("2"));
        QCOMPARE(durchschnitt->text().left(13), QStringLiteral("Durchschnitt:"));
    }
};

ZW_TEST_MAIN(TestNotenAusblenden)
#include "test_noten_ausblenden.moc"
