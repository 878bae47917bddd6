// The one dialog module: the questions (their answers, keys and window) and
// the message boxes (built like the questions, their keys and extra button).

#include "ansicht_umgebung.h"
#include "test_umgebung.h"
#include "ui/meldungen.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

using namespace zw;

// The dialogs block until they are answered, so a case has to arrange the answer before it asks:
// test::beantworte() for questions, a zero timer for message boxes, both acting while the dialog
// waits. m_fragen_zeigen and m_meldungen_zeigen are set to get the real windows; without the
// first, the environment's hook answers, which the last case tests.
class TestMeldungen : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void frage_antworten_data();
    void frage_antworten();
    void frage_fenster();
    void meldungen_wie_fragen_data();
    void meldungen_wie_fragen();
    void meldung_tasten_data();
    void meldung_tasten();
    void echte_box_mit_knopf();
    void frage_mit_knoepfen_data();
    void frage_mit_knoepfen();
    void frage_mit_knoepfen_abfang();
};

void TestMeldungen::init() {
    baue_auf();
}

void TestMeldungen::cleanup() {
    baue_ab();
}

// `ja_nein` picks the question, true for yes/no and false for OK/cancel. `aktion` holds steps
// separated by spaces. The focus starts on the negative button, and with two buttons Tab goes
// round: one Tab and the space bar give the positive answer, two Tabs are back on the negative
// one.
void TestMeldungen::frage_antworten_data() {
    QTest::addColumn<bool>("ja_nein");
    QTest::addColumn<QString>("aktion"); // a button's name, "schliessen", or keys
    QTest::addColumn<bool>("antwort");
    QTest::newRow("Ja") << true << "btn_ja" << true;
    QTest::newRow("Nein") << true << "btn_nein" << false;
    QTest::newRow("OK") << false << "btn_ok" << true;
    QTest::newRow("Abbrechen") << false << "btn_abbrechen" << false;
    QTest::newRow("Fenstermanager ja/nein") << true << "schliessen" << false;
    QTest::newRow("Fenstermanager ok") << false << "schliessen" << false;
    QTest::newRow("Tab Leertaste") << true << "tab leer" << true;
    QTest::newRow("Tab Tab Leertaste") << false << "tab tab leer" << false;
    // Tries Return on the negative button and, after Tab, on the positive one; the question must
    // survive both and is then closed, which answers no.
    QTest::newRow("Eingabetaste antwortet nicht")
        << true << "eingabe tab eingabe schliessen" << false;
    QTest::newRow("Escape heißt nein") << true << "escape" << false;
    QTest::newRow("Escape heißt abbrechen") << false << "escape" << false;
    QTest::newRow("Leertaste trifft zuerst nein") << true << "leer" << false;
}

void TestMeldungen::frage_antworten() {
    QFETCH(bool, ja_nein);
    QFETCH(QString, aktion);
    QFETCH(bool, antwort);
    m_fragen_zeigen = true;
    // `zurueck` turns true only after the question has returned, so the flag below it shows that
    // the answer was given while the call was still waiting. It stays false, too, if the answering
    // code never ran.
    bool zurueck = false;
    bool offen_beim_antworten = false;
    test::beantworte([&](QWidget* w) {
        offen_beim_antworten = !zurueck;
        // Without an active window there is no focus widget, and the keys would go to the window
        // instead of the focused button.
        QApplication::setActiveWindow(w);
        for (const QString& schritt : aktion.split(QLatin1Char(' '))) {
            QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            if (schritt == QLatin1String("tab"))
                QTest::keyClick(ziel, Qt::Key_Tab);
            else if (schritt == QLatin1String("leer"))
                QTest::keyClick(ziel, Qt::Key_Space);
            else if (schritt == QLatin1String("eingabe")) {
                // Return and the number pad's Enter are two key codes, and both must leave the
                // question open.
                QTest::keyClick(ziel, Qt::Key_Return);
                QTest::keyClick(ziel, Qt::Key_Enter);
                QVERIFY(w->isVisible()); // still waiting for an answer
            } else if (schritt == QLatin1String("escape")) {
                QTest::keyClick(ziel, Qt::Key_Escape); // the negative answer
            } else if (schritt == QLatin1String("schliessen"))
                QVERIFY(w->close()); // what the window manager's close control sends
            else
                QTest::mouseClick(w->findChild<QPushButton*>(schritt), Qt::LeftButton);
        }
    });
    const bool ergebnis =
        ja_nein ? frage_ja_nein(QStringLiteral("Titel"), QStringLiteral("Text?"))
                : frage_ok_abbrechen(QStringLiteral("Titel"), QStringLiteral("Text?"));
    zurueck = true;
    QVERIFY(offen_beim_antworten);
    QCOMPARE(ergebnis, antwort);
    // The window is gone when the call returns.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("frage"));
}

void TestMeldungen::frage_fenster() {
    m_fragen_zeigen = true;
    const QString lang = QStringLiteral("Sollen wirklich alle gespeicherten Ergebnisse der "
                                        "Lernzielkontrollen endgültig gelöscht werden? Das kann "
                                        "nicht rückgängig gemacht werden.");
    test::beantworte([&](QWidget* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Löschen?"));
        QCOMPARE(w->parentWidget(), m_root.get()); // a window of the main window
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        QCOMPARE(w->minimumSize(), w->maximumSize()); // not resizable
        auto* label = w->findChild<QLabel*>(QStringLiteral("lbl_frage"));
        QCOMPARE(label->text(), lang);
        QVERIFY(label->wordWrap());
        // Wrapped at 320 pixels, plus 12 of padding on each side.
        QVERIFY(label->width() <= 320 + 24 + 1);
        // More than two lines of text plus 12 of padding above and below, so the text has really
        // wrapped: at a line height of 16 the label must be higher than 2 * 16 + 24 = 56.
        QVERIFY(label->height() > 2 * QFontMetrics(label->font()).height() + 24);
        QCOMPARE(label->contentsMargins(), QMargins(12, 12, 12, 12));
        const QList<QPushButton*> knoepfe = w->findChildren<QPushButton*>();
        QCOMPARE(knoepfe.size(), 2);
        for (QPushButton* k : knoepfe) {
            // In a dialog, Return presses the default button, and an auto-default one takes that
            // role when it has the focus. With both off, Return answers nothing.
            QVERIFY(!k->autoDefault() && !k->isDefault());
            QVERIFY(k->width() >= QFontMetrics(k->font()).horizontalAdvance(QLatin1Char('0')) * 10);
        }
        // The negative button has the focus at first, so no key deletes by accident.
        QApplication::setActiveWindow(w);
        QCOMPARE(QApplication::focusWidget(),
                 w->findChild<QPushButton*>(QStringLiteral("btn_nein")));
        // The main window takes no input meanwhile.
        QVERIFY(QApplication::activeModalWidget() == w);
        w->findChild<QPushButton*>(QStringLiteral("btn_ja"))->click();
    });
    QVERIFY(frage_ja_nein(QStringLiteral("Löschen?"), lang));
}

// Message boxes look like the question dialogs: plain buttons of the same
// size, the same space around the text and the buttons; the box keeps its
// own information or error symbol. Measured on the shown box, after the
// toolkit has polished it.
void TestMeldungen::meldungen_wie_fragen_data() {
    QTest::addColumn<QString>("art");
    QTest::newRow("info") << "info";
    QTest::newRow("fehler") << "fehler";
    QTest::newRow("info mit knopf") << "knopf";
}

// Works in two steps: a real question gives the button size, then a message box is measured
// against it. A change of font or style so moves both sides alike, and the fixed numbers left are
// the gaps of 10, 12 and 20.
void TestMeldungen::meldungen_wie_fragen() {
    QFETCH(QString, art);
    // The question's buttons as the yardstick.
    m_fragen_zeigen = true;
    QSize frage_knopf;
    int frage_mindestbreite = 0;
    test::beantworte([&](QWidget* w) {
        auto* ja = w->findChild<QPushButton*>(QStringLiteral("btn_ja"));
        frage_knopf = ja->size();
        frage_mindestbreite = ja->minimumWidth();
        // The room right of btn_nein, with the width of btn_ja standing for both buttons: a window
        // 200 wide with btn_nein at 110 and buttons of 80 leaves 200 - 110 - 80 = 10.
        const int rechts =
            w->width() -
            w->findChild<QPushButton*>(QStringLiteral("btn_nein"))->mapTo(w, QPoint(0, 0)).x() -
            ja->width();
        QCOMPARE(rechts, 10);
        ja->click();
    });
    QVERIFY(frage_ja_nein(QStringLiteral("Titel"), QStringLiteral("Text?")));
    // With no minimum width set, the comparison below could hold for 0 against 0 and prove
    // nothing.
    QVERIFY(frage_mindestbreite > 0);

    m_meldungen_zeigen = true;
    bool geprueft = false;
    // Queued before the box is opened, as the zeige_ calls return only when the box is closed; the
    // timer fires in the box's loop.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* box = QApplication::activeModalWidget();
        QCOMPARE(box->objectName(), QStringLiteral("meldung"));
        QTRY_VERIFY(box->isVisible());
        // A failed check leaves the lambda early, and the box would stay open and block the test.
        // The guard presses OK on that way out too, and it is also what closes the box when the
        // checks pass.
        const auto schliessen =
            qScopeGuard([box] { box->findChild<QPushButton*>(QStringLiteral("btn_ok"))->click(); });
        QVERIFY(!box->findChild<QLabel*>(QStringLiteral("lbl_symbol"))->pixmap().isNull());
        auto* text = box->findChild<QLabel*>(QStringLiteral("lbl_meldung"));
        QVERIFY(text);
        QCOMPARE(text->mapTo(box, QPoint(0, 0)).y(), 12);
        const QList<QPushButton*> knoepfe = box->findChildren<QPushButton*>();
        QCOMPARE(knoepfe.size(), art == QLatin1String("knopf") ? 2 : 1);
        int rechts = 0;
        for (QAbstractButton* k : knoepfe) {
            QVERIFY2(k->icon().isNull(), qPrintable(k->text()));
            QCOMPARE(k->minimumWidth(), frage_mindestbreite);
            QCOMPARE(k->height(), frage_knopf.height());
            const QRect r(k->mapTo(box, QPoint(0, 0)), k->size());
            // QRect::bottom() is the last row inside, hence + 1: a button at 100 with height 30
            // has bottom() 129, so the box must be 130 + 10 = 140 high.
            QCOMPARE(r.bottom() + 1, box->height() - 10);
            QVERIFY(r.top() >= text->mapTo(box, QPoint(0, text->height())).y());
            rechts = std::max(rechts, r.right() + 1);
        }
        QCOMPARE(rechts, box->width() - 10);
        if (knoepfe.size() == 2) {
            const int a = knoepfe[0]->mapTo(box, QPoint(0, 0)).x();
            const int b = knoepfe[1]->mapTo(box, QPoint(0, 0)).x();
            // The distance of the left edges is one button's width plus a gap of 20, so 100 for
            // buttons of 80. The absolute value leaves open which of them stands on the left.
            QCOMPARE(std::abs(a - b), knoepfe[0]->width() + 20);
        }
        // Text 12 above the buttons' row.
        QCOMPARE(
            knoepfe[0]->mapTo(box, QPoint(0, 0)).y() -
                text->mapTo(box, QPoint(0, text->height() - text->contentsMargins().bottom())).y(),
            12);
        // Reached only if no check above returned early, so the test after the box also catches a
        // timer that never ran.
        geprueft = true;
    });
    const QString text = QStringLiteral("Die gespeicherten Ergebnisse wurden in den Papierkorb "
                                        "verschoben.\nDie nächste berechnete Note beginnt eine "
                                        "neue Tabelle.");
    if (art == QLatin1String("info"))
        zeige_info(m_root.get(), QStringLiteral("Gelöscht"), text);
    else if (art == QLatin1String("fehler"))
        zeige_fehler(m_root.get(), text);
    else
        zeige_info_mit_knopf(m_root.get(), QStringLiteral("Erstellt"), text,
                             QStringLiteral("PDF öffnen"));
    QVERIFY(geprueft);

    // Every dialog button box of the program has plain buttons.
    QDialogButtonBox leiste(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                            QDialogButtonBox::Yes | QDialogButtonBox::No);
    for (QAbstractButton* k : leiste.buttons())
        QVERIFY2(k->icon().isNull(), qPrintable(k->text()));
}

// `knopf` is the expected return value as well. OK has the focus at first, so one Tab reaches the
// extra button; Return presses whatever is focused, unlike in the questions, where it answers
// nothing.
void TestMeldungen::meldung_tasten_data() {
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<bool>("knopf"); // the extra button was pressed
    QTest::newRow("Eingabetaste: OK") << "eingabe" << false;
    QTest::newRow("Escape: OK") << "escape" << false;
    QTest::newRow("Tab Leertaste: Knopf") << "tab leer" << true;
    QTest::newRow("Tab Eingabetaste: Knopf") << "tab eingabe" << true;
}

// A box answers the keys as a message box does: OK holds the focus, Return
// presses the focused button, Escape closes the box like OK.
void TestMeldungen::meldung_tasten() {
    QFETCH(QString, tasten);
    QFETCH(bool, knopf);
    m_meldungen_zeigen = true;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* box = QApplication::activeModalWidget();
        QTRY_VERIFY(box->isVisible());
        QApplication::setActiveWindow(box);
        // The steps count from here: if the focus started elsewhere, one Tab would not lead to the
        // extra button.
        QCOMPARE(QApplication::focusWidget(),
                 box->findChild<QPushButton*>(QStringLiteral("btn_ok")));
        for (const QString& taste : tasten.split(QLatin1Char(' '))) {
            QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QTest::keyClick(ziel, taste == QLatin1String("tab")       ? Qt::Key_Tab
                                  : taste == QLatin1String("leer")    ? Qt::Key_Space
                                  : taste == QLatin1String("eingabe") ? Qt::Key_Return
                                                                      : Qt::Key_Escape);
        }
    });
    QCOMPARE(zeige_info_mit_knopf(m_root.get(), QStringLiteral("Erstellt"), QStringLiteral("Text"),
                                  QStringLiteral("PDF öffnen")),
             knopf);
    QVERIFY(!QApplication::activeModalWidget());
}

// The real box (nothing captured): the extra button beside OK, and its answer.
void TestMeldungen::echte_box_mit_knopf() {
    m_meldungen_zeigen = true;
    for (const bool druecken : {true, false}) {
        QStringList knoepfe;
        // Captures the locals of this loop pass by reference, which holds because the call below
        // returns only after the box is answered.
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // Without a box the list stays empty, and the comparison at the end of the pass
            // reports it.
            if (!box)
                return;
            QPushButton* ziel = nullptr;
            for (QPushButton* k : box->findChildren<QPushButton*>()) {
                knoepfe.append(k->text());
                if (k->text() == (druecken ? QStringLiteral("PDF öffnen") : QStringLiteral("OK")))
                    ziel = k;
            }
            knoepfe.sort();
            QTest::mouseClick(ziel, Qt::LeftButton);
        });
        QCOMPARE(zeige_info_mit_knopf(m_root.get(), QStringLiteral("Gesamtübersicht erstellt"),
                                      QStringLiteral("Text"), QStringLiteral("PDF öffnen")),
                 druecken);
        QCOMPARE(knoepfe, (QStringList{QStringLiteral("OK"), QStringLiteral("PDF öffnen")}));
    }
}

// `antwort` is the position in the list of labels: 0 Ersetzen, 1 Anhängen, 2 Abbrechen. The focus
// starts on the last, so one Tab wraps round to 0 and two lead to 1. The name btn_knopf_1 counts
// from 0 as well, so it is the middle button.
void TestMeldungen::frage_mit_knoepfen_data() {
    QTest::addColumn<QString>("aktion");
    QTest::addColumn<int>("antwort");
    QTest::newRow("Escape: der letzte") << "escape" << 2;
    QTest::newRow("Fenstermanager: der letzte") << "schliessen" << 2;
    QTest::newRow("Leertaste trifft zuerst den letzten") << "leer" << 2;
    QTest::newRow("Tab Leertaste: der erste") << "tab leer" << 0;
    QTest::newRow("Tab Tab Leertaste: der mittlere") << "tab tab leer" << 1;
    QTest::newRow("Eingabetaste antwortet nicht") << "eingabe escape" << 2;
    QTest::newRow("Klick") << "btn_knopf_1" << 1;
}

// A question with buttons of its own behaves as the two questions do: no
// default button, Escape and closing answer the last, the focus starts
// there; it is a window of the widget that asks.
void TestMeldungen::frage_mit_knoepfen() {
    QFETCH(QString, aktion);
    QFETCH(int, antwort);
    // A second window under the main one, so that the parent compared later tells the asking
    // widget from the main window. The main window owns it and deletes it.
    auto* eltern = new QWidget(m_root.get(), Qt::Window);
    eltern->show();
    m_fragen_zeigen = true;
    QStringList knoepfe;
    QWidget* fenster_eltern = nullptr;
    test::beantworte([&](QWidget* w) {
        fenster_eltern = w->parentWidget();
        for (QPushButton* k : w->findChildren<QPushButton*>()) {
            QVERIFY(!k->autoDefault() && !k->isDefault());
            // Collected in the order of the window's children and compared unsorted, so the
            // buttons must follow the order of the labels given.
            knoepfe << k->text();
        }
        QApplication::setActiveWindow(w);
        for (const QString& schritt : aktion.split(QLatin1Char(' '))) {
            QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            if (schritt == QLatin1String("tab"))
                QTest::keyClick(ziel, Qt::Key_Tab);
            else if (schritt == QLatin1String("leer"))
                QTest::keyClick(ziel, Qt::Key_Space);
            else if (schritt == QLatin1String("eingabe")) {
                QTest::keyClick(ziel, Qt::Key_Return);
                QVERIFY(w->isVisible());
            } else if (schritt == QLatin1String("escape"))
                QTest::keyClick(ziel, Qt::Key_Escape);
            else if (schritt == QLatin1String("schliessen"))
                QVERIFY(w->close());
            else
                QTest::mouseClick(w->findChild<QPushButton*>(schritt), Qt::LeftButton);
        }
    });
    // The zw:: is needed: inside the class the plain name means the test method of the same name.
    const int ergebnis = zw::frage_mit_knoepfen(
        eltern, QStringLiteral("Klassenliste laden"), QStringLiteral("Ersetzen oder anhängen?"),
        {QStringLiteral("Ersetzen"), QStringLiteral("Anhängen"), QStringLiteral("Abbrechen")});
    QCOMPARE(ergebnis, antwort);
    QCOMPARE(fenster_eltern, eltern);
    QCOMPARE(knoepfe, QStringList({"Ersetzen", "Anhängen", "Abbrechen"}));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("frage"));
}

// The test hook answers such a question with a button's text; true is the
// first, false and an unknown text the last.
void TestMeldungen::frage_mit_knoepfen_abfang() {
    const QStringList knoepfe{"Ersetzen", "Anhängen", "Abbrechen"};
    const auto frage = [&knoepfe] {
        return zw::frage_mit_knoepfen(nullptr, QStringLiteral("T"), QStringLiteral("?"), knoepfe);
    };
    // The first three calls are answered by the environment's hook, which follows m_knopf_wahl and
    // records the question in m_fragen.
    m_knopf_wahl = QStringLiteral("Anhängen");
    QCOMPARE(frage(), 1);
    m_knopf_wahl = QStringLiteral("Gibt es nicht");
    QCOMPARE(frage(), 2);
    m_knopf_wahl.clear();
    QCOMPARE(frage(), 2);
    // Replaces the environment's hook, so the fourth question is answered true, which means the
    // first button, and is not recorded: m_fragen stays at 3 entries after four calls.
    setze_meldungs_abfang([](const Meldung&) -> std::optional<MeldungsAntwort> { return true; });
    QCOMPARE(frage(), 0);
    QCOMPARE(m_fragen.size(), 3);
    QCOMPARE(
        m_fragen[0],
        (Meldung{
            MeldungsArt::Knoepfe, QStringLiteral("T"), QStringLiteral("?"), {}, nullptr, knoepfe}));
}

ZW_TEST_MAIN(TestMeldungen)
#include "test_meldungen.moc"
