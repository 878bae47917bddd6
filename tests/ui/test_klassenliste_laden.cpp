// Loading a class list into the class sheet's window: the file dialog's
// filters, the class chosen from a list of several, the question before
// names already on the sheet, and the warning about names that lost letters.
// Offscreen, and once more on a real X server (test_klassenliste_laden_x11)
// where the keys in the class choice and the question come from xdotool as a
// desktop sends them.

#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "test_umgebung.h"
#include "ui/ansicht_umgebung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/uebersicht_menue.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace zw;

class TestKlassenlisteLaden : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void ueber_den_knopf();
    void klasse_waehlen_data();
    void klasse_waehlen();
    void eine_klasse_fuellt_das_feld();
    void ersetzen_anhaengen_abbrechen_data();
    void ersetzen_anhaengen_abbrechen();
    void frage_gehoert_zum_blatt();
    void zeilengrenze_data();
    void zeilengrenze();
    void warnung_bei_verlorenen_buchstaben();

private:
    KlassenarbeitFenster* oeffne() { return oeffne_klassenarbeit(); }
    static bool echtes_x() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
    static QStringList namen(KlassenarbeitFenster* f) {
        QStringList n;
        for (const Schueler& s : f->blatt().zeilen)
            n << s.name;
        return n;
    }
    static QString schreibe(const QString& name, const QByteArray& bytes) {
        const QString pfad = QDir::homePath() + QLatin1Char('/') + name;
        QFile datei(pfad);
        if (!datei.open(QIODevice::WriteOnly) || datei.write(bytes) != bytes.size())
            qFatal("%s nicht geschrieben", qPrintable(pfad));
        return pfad;
    }

    // Answers the class choice once it is shown: notes its entries and the
    // current one, then presses `tasten` ("runter", "hoch", "eingabe",
    // "escape", characters to type, or "doppelklick" on the second class) on
    // its list. A choice
    // nobody answers is cancelled after five seconds, so a test never hangs.
    void beantworte_auswahl(const QString& tasten) {
        m_angeboten.clear();
        m_zuerst.clear();
        m_auswahl_gesehen = false;
        auto* suche = new QTimer(this);
        auto frist = std::make_shared<QElapsedTimer>();
        QObject::connect(suche, &QTimer::timeout, this, [this, suche, tasten, frist] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("klassen_auswahl") ||
                !dialog->isVisible())
                return;
            // The keys go to the window that has the focus, once the window
            // system has given it (on a busy machine a moment after showing;
            // after two seconds the checks below say what is wrong).
            if (!frist->isValid())
                frist->start();
            if (!dialog->isActiveWindow() && frist->elapsed() < 2000) {
                dialog->activateWindow();
                return;
            }
            suche->deleteLater();
            m_auswahl_gesehen = true;
            QTimer::singleShot(5000, dialog, [dialog] {
                qWarning("Klassenauswahl blieb offen und wird abgebrochen");
                dialog->reject();
            });
            auto* liste = dialog->findChild<QListWidget*>(QStringLiteral("lst_klassen"));
            for (int i = 0; i < liste->count(); ++i)
                m_angeboten << liste->item(i)->text();
            m_zuerst = liste->currentItem() ? liste->currentItem()->text() : QString();
            m_fokus_auf_liste = QApplication::focusWidget() == liste;
            QPointer<QListWidget> ziel = liste;
            for (const QString& schritt : tasten.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!ziel)
                    return;
                if (echtes_x() && schritt != QLatin1String("doppelklick")) {
                    // Queued by the server, handled once this returns to the
                    // dialog's event loop, in order.
                    static const QHash<QString, QString> TASTEN{{"runter", "Down"},
                                                                {"hoch", "Up"},
                                                                {"eingabe", "Return"},
                                                                {"escape", "Escape"}};
                    const QStringList aufruf =
                        TASTEN.contains(schritt)
                            ? QStringList{QStringLiteral("key"), TASTEN.value(schritt)}
                            : QStringList{QStringLiteral("type"), schritt};
                    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), aufruf), 0);
                    continue;
                }
                if (schritt == QLatin1String("runter"))
                    QTest::keyClick(ziel, Qt::Key_Down);
                else if (schritt == QLatin1String("hoch"))
                    QTest::keyClick(ziel, Qt::Key_Up);
                else if (schritt == QLatin1String("eingabe"))
                    QTest::keyClick(ziel, Qt::Key_Return);
                else if (schritt == QLatin1String("escape"))
                    QTest::keyClick(ziel, Qt::Key_Escape);
                else if (schritt == QLatin1String("doppelklick")) {
                    // As a mouse sends it: a click, then the double click.
                    const QPoint stelle = ziel->visualItemRect(ziel->item(1)).center();
                    QTest::mouseClick(ziel->viewport(), Qt::LeftButton, {}, stelle);
                    QTest::mouseDClick(ziel->viewport(), Qt::LeftButton, {}, stelle);
                } else
                    QTest::keyClicks(ziel, schritt);
            }
        });
        suche->start(10);
    }

    QStringList m_angeboten;
    QString m_zuerst;
    bool m_auswahl_gesehen = false;
    bool m_fokus_auf_liste = false;
};

void TestKlassenlisteLaden::init() {
    setze_uhr({});
    baue_auf(true);
}

void TestKlassenlisteLaden::cleanup() {
    if (KlassenarbeitFenster* f = offene_klassenarbeit(Modus::Punkte))
        delete f;
    baue_ab();
}

// The button's road: the file dialog offers the class lists of every kind
// read, and all files; cancelled it loads nothing; a workbook named in it
// goes on to the class choice.
void TestKlassenlisteLaden::ueber_den_knopf() {
    KlassenarbeitFenster* f = oeffne();
    auto* knopf = f->findChild<QPushButton*>(QStringLiteral("btn_klassenliste"));
    QStringList filter;
    const auto beantworte_dateidialog = [&filter](const QString& antwort) {
        auto* warten = new QTimer;
        warten->setInterval(10);
        QObject::connect(warten, &QTimer::timeout, warten, [warten, &filter, antwort] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            warten->deleteLater();
            filter = dialog->nameFilters();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (antwort.isEmpty() || !name) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            name->setText(antwort);
            QTest::keyClick(name, Qt::Key_Return);
        });
        warten->start();
    };
    beantworte_dateidialog(QString());
    QTest::mouseClick(knopf, Qt::LeftButton);
    QCOMPARE(filter, QStringList({QStringLiteral("Klassenlisten (*.csv *.txt *.xlsx *.ods)"),
                                  QStringLiteral("Alle Dateien (*)")}));
    QCOMPARE(namen(f), QStringList{""}); // cancelled: nothing loaded

    beantworte_dateidialog(QStringLiteral(ZW_TESTDATEN "/klassenliste/zwei_klassen.ods"));
    beantworte_auswahl(QStringLiteral("runter eingabe"));
    QTest::mouseClick(knopf, Qt::LeftButton);
    QVERIFY(m_auswahl_gesehen);
    QCOMPARE(namen(f), QStringList({"Berit Lang", "Ayşe Yılmaz", "Thomas Thomas"}));
    QCOMPARE(f->blatt().klasse, QStringLiteral("7b"));
}

void TestKlassenlisteLaden::klasse_waehlen_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("klasse_vorher");
    QTest::addColumn<QString>("tasten");
    QTest::addColumn<QString>("zuerst");
    QTest::addColumn<QString>("klasse");
    QTest::addColumn<QStringList>("erwartet");
    const QStringList a{"Anton Richter", "Cem Arslan"};
    const QStringList b{"Berit Lang", "Ayşe Yılmaz", "Thomas Thomas"};
    const QString a_zeile = QStringLiteral("7a (2 Namen)"),
                  b_zeile = QStringLiteral("7b (3 Namen)");
    for (const char* datei : {"zwei_klassen.xlsx", "zwei_klassen.ods"}) {
        const QByteArray n(datei);
        QTest::newRow(n + ": runter, Eingabe") << datei << ""
                                               << "runter eingabe" << a_zeile << "7b" << b;
        QTest::newRow(n + ": Eingabe") << datei << ""
                                       << "eingabe" << a_zeile << "7a" << a;
        QTest::newRow(n + ": Klasse des Blatts zuerst") << datei << "7b"
                                                        << "eingabe" << b_zeile << "7b" << b;
        QTest::newRow(n + ": getippt, Doppelklick") << datei << ""
                                                    << "7b doppelklick" << a_zeile << "7b" << b;
        // Escape: neither names nor the class change.
        QTest::newRow(n + ": Escape") << datei << "8c"
                                      << "runter escape" << a_zeile << "8c" << QStringList{""};
    }
}

// An export with two classes: the teacher chooses one by keyboard; only its
// names come, in the list's order, and the sheet's class is set. Escape
// changes nothing.
void TestKlassenlisteLaden::klasse_waehlen() {
    QFETCH(QString, datei);
    QFETCH(QString, klasse_vorher);
    QFETCH(QString, tasten);
    QFETCH(QString, zuerst);
    QFETCH(QString, klasse);
    QFETCH(QStringList, erwartet);
    KlassenarbeitFenster* f = oeffne();
    auto* e_klasse = f->findChild<QLineEdit*>(QStringLiteral("e_klasse"));
    e_klasse->setText(klasse_vorher);
    Q_EMIT e_klasse->textEdited(klasse_vorher);
    const Klassenarbeit vorher = f->blatt();

    beantworte_auswahl(tasten);
    f->klassenliste_laden(QStringLiteral(ZW_TESTDATEN "/klassenliste/") + datei);
    QVERIFY(m_auswahl_gesehen);
    QCOMPARE(m_angeboten, QStringList({"7a (2 Namen)", "7b (3 Namen)"}));
    QCOMPARE(m_zuerst, zuerst);
    QVERIFY(m_fokus_auf_liste);
    QCOMPARE(namen(f), erwartet);
    QCOMPARE(f->blatt().klasse, klasse);
    QCOMPARE(e_klasse->text(), klasse);
    if (tasten.endsWith(QLatin1String("escape"))) {
        QCOMPARE(f->blatt(), vorher);
        QVERIFY(f->findChild<QLabel*>(QStringLiteral("lbl_status"))->text().isEmpty());
    } else {
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lbl_status"))->text(),
                 QStringLiteral("%1 Namen der Klasse %2 aus „%3“ übernommen.")
                     .arg(erwartet.size())
                     .arg(klasse, datei));
        QVERIFY(f->windowTitle().endsWith(QLatin1Char(' ') + klasse));
    }
    QVERIFY(m_fragen.isEmpty());    // an empty sheet: nothing to replace
    QVERIFY(m_meldungen.isEmpty()); // no warning for good names
}

// A list of one class fills the sheet's class without asking which; a list
// without a class column leaves it alone.
void TestKlassenlisteLaden::eine_klasse_fuellt_das_feld() {
    KlassenarbeitFenster* f = oeffne();
    beantworte_auswahl(QStringLiteral("escape"));
    f->klassenliste_laden(
        schreibe(QStringLiteral("9c.csv"), "Name;Klasse\r\nAnton Richter;9c\r\nBerit Lang;9c\r\n"));
    QVERIFY(!m_auswahl_gesehen);
    QCOMPARE(namen(f), QStringList({"Anton Richter", "Berit Lang"}));
    QCOMPARE(f->blatt().klasse, QStringLiteral("9c"));
    QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("e_klasse"))->text(), QStringLiteral("9c"));

    m_knopf_wahl = QStringLiteral("Ersetzen");
    f->klassenliste_laden(schreibe(QStringLiteral("namen.txt"), "Cem Arslan\nDana Ost\n"));
    QCOMPARE(namen(f), QStringList({"Cem Arslan", "Dana Ost"}));
    QCOMPARE(f->blatt().klasse, QStringLiteral("9c"));
    QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lbl_status"))->text(),
             QStringLiteral("2 Namen aus „namen.txt“ übernommen."));
}

void TestKlassenlisteLaden::ersetzen_anhaengen_abbrechen_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QStringList>("erwartet");
    QTest::addColumn<QString>("klasse");
    QTest::addColumn<QString>("punkte_erste_zeile");
    const QStringList neu{"Anton Richter", "Berit Lang"};
    QTest::newRow("Ersetzen") << "Ersetzen" << neu << "9c"
                              << "";
    QTest::newRow("Anhängen") << "Anhängen"
                              << QStringList{"Zoe Alt", "Yves Alt", "Anton Richter", "Berit Lang"}
                              << "8a"
                              << "12";
    QTest::newRow("Abbrechen") << "Abbrechen" << QStringList{"Zoe Alt", "Yves Alt"} << "8a"
                               << "12";
    // The question closed by its window (the hook answers nothing it knows).
    QTest::newRow("Geschlossen") << "" << QStringList{"Zoe Alt", "Yves Alt"} << "8a"
                                 << "12";
}

// Names on the sheet: the list replaces them (with their points) or comes
// below them, or nothing happens. The sheet's own class stays when the list
// is appended.
void TestKlassenlisteLaden::ersetzen_anhaengen_abbrechen() {
    QFETCH(QString, knopf);
    QFETCH(QStringList, erwartet);
    QFETCH(QString, klasse);
    QFETCH(QString, punkte_erste_zeile);
    KlassenarbeitFenster* f = oeffne();
    f->modell()->fuege_ein(0, 0, {{"Zoe Alt", "12"}, {"Yves Alt", ""}});
    f->modell()->aendere_text([](Klassenarbeit& b) { b.klasse = QStringLiteral("8a"); });
    const Klassenarbeit vorher = f->blatt();
    m_knopf_wahl = knopf;

    f->klassenliste_laden(
        schreibe(QStringLiteral("9c.csv"), "Name;Klasse\r\nAnton Richter;9c\r\nBerit Lang;9c\r\n"));
    QCOMPARE(m_fragen.size(), 1);
    QCOMPARE(m_fragen[0],
             (Meldung{MeldungsArt::Knoepfe,
                      QStringLiteral("Klassenliste laden"),
                      QStringLiteral("Die Klassenarbeit hat schon 2 Namen. Sollen die 2 Namen aus "
                                     "„9c.csv“ die bisherigen Zeilen ersetzen oder unter ihnen "
                                     "angehängt werden? Beim Ersetzen gehen die eingegebenen "
                                     "Punkte und Fehler der bisherigen Zeilen verloren."),
                      {},
                      f,
                      {"Ersetzen", "Anhängen", "Abbrechen"}}));
    QCOMPARE(namen(f), erwartet);
    QCOMPARE(f->blatt().klasse, klasse);
    QCOMPARE(f->blatt().zeilen.front().wert, punkte_erste_zeile);
    if (knopf == QLatin1String("Abbrechen") || knopf.isEmpty())
        QCOMPARE(f->blatt(), vorher);
    // Saved as shown: the file reopens with the same rows.
    QVERIFY(f->speichere_jetzt());
    QVERIFY(m_meldungen.isEmpty());
}

// The question is a window of the sheet, not of the main window; Escape
// answers "Abbrechen", and the focus goes back to where it was in the sheet.
void TestKlassenlisteLaden::frage_gehoert_zum_blatt() {
    KlassenarbeitFenster* f = oeffne();
    f->modell()->fuege_ein(0, 0, {{"Zoe Alt"}});
    auto* e_titel = f->findChild<QLineEdit*>(QStringLiteral("e_titel"));
    f->activateWindow();
    e_titel->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), e_titel);
    m_fragen_zeigen = true;
    QWidget* eltern = nullptr;
    QString fokus_anfangs; // the button's name: the window is gone afterwards
    test::beantworte([&](QWidget* w) {
        eltern = w->parentWidget();
        if (echtes_x()) {
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
            if (QApplication::focusWidget())
                fokus_anfangs = QApplication::focusWidget()->objectName();
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                       {QStringLiteral("key"), QStringLiteral("Escape")}),
                     0);
            return;
        }
        QApplication::setActiveWindow(w);
        QWidget* fokus = QApplication::focusWidget();
        if (fokus)
            fokus_anfangs = fokus->objectName();
        QTest::keyClick(fokus ? fokus : w, Qt::Key_Escape);
    });
    f->klassenliste_laden(schreibe(QStringLiteral("namen.txt"), "Cem Arslan\n"));
    QCOMPARE(eltern, f);
    QCOMPARE(fokus_anfangs, QStringLiteral("btn_knopf_2")); // "Abbrechen"
    QCOMPARE(namen(f), QStringList{"Zoe Alt"});
    QTRY_COMPARE(QApplication::focusWidget(), e_titel);
}

void TestKlassenlisteLaden::zeilengrenze_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<bool>("geladen");
    QTest::newRow("Anhängen: zu viele Zeilen") << "Anhängen" << false;
    QTest::newRow("Ersetzen: passt") << "Ersetzen" << true;
}

// A sheet keeps at most KLASSENARBEIT_HOECHSTENS_ZEILEN rows: appending a
// list past it is refused with nothing changed; the same list replacing the
// rows fits.
void TestKlassenlisteLaden::zeilengrenze() {
    QFETCH(QString, knopf);
    QFETCH(bool, geladen);
    KlassenarbeitFenster* f = oeffne();
    QList<QStringList> block;
    for (int i = 0; i < KLASSENARBEIT_HOECHSTENS_ZEILEN - 1; ++i)
        block.append({QStringLiteral("Kind %1").arg(i)});
    f->modell()->fuege_ein(0, 0, block);
    const Klassenarbeit vorher = f->blatt();
    m_knopf_wahl = knopf;
    f->klassenliste_laden(
        schreibe(QStringLiteral("9c.csv"), "Name\r\nAnton Richter\r\nBerit Lang\r\n"));
    QCOMPARE(m_fragen.size(), 1);
    if (geladen) {
        QCOMPARE(namen(f), QStringList({"Anton Richter", "Berit Lang"}));
        QVERIFY(m_meldungen.isEmpty());
    } else {
        QCOMPARE(f->blatt(), vorher);
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].art, MeldungsArt::Fehler);
        QVERIFY2(m_meldungen[0].text.endsWith(QStringLiteral("Es wurde nichts übernommen.")),
                 qPrintable(m_meldungen[0].text));
    }
}

// A list saved as Windows-1252 brought "?" for letters that encoding lacks:
// the names are loaded, and a box names them with the hint to save the list
// as "CSV UTF-8".
void TestKlassenlisteLaden::warnung_bei_verlorenen_buchstaben() {
    KlassenarbeitFenster* f = oeffne();
    f->klassenliste_laden(schreibe(
        QStringLiteral("7b.csv"), "Sch\xfcler;Klasse\r\nJ\xfcrgen \xd6z;7b\r\nAy?e Y?lmaz;7b\r\n"));
    QCOMPARE(namen(f), QStringList({"Jürgen Öz", "Ay?e Y?lmaz"}));
    QCOMPARE(f->blatt().klasse, QStringLiteral("7b"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Klassenliste"));
    QVERIFY2(m_meldungen[0].text.startsWith(
                 QStringLiteral("1 Name enthält „?“ oder „�“ statt eines Buchstabens: Ay?e "
                                "Y?lmaz")),
             qPrintable(m_meldungen[0].text));
    QVERIFY(m_meldungen[0].text.contains(QStringLiteral("„CSV UTF-8“")));
}

ZW_TEST_MAIN(TestKlassenlisteLaden)
#include "test_klassenliste_laden.moc"
