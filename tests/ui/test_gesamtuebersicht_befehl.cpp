#include "ansicht_umgebung.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "test_umgebung.h"
#include "ui/gesamtuebersicht_befehl.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>

using namespace zw;

namespace {

// The text handed to the menu search, so the symbol and both spaces after it count.
const QString EINTRAG = QStringLiteral("📘  Gesamtübersicht (CSV + PDF) erstellen");

// Real input through the X server (xdotool): `argumente` as one call.
bool xdotool(const QStringList& argumente) {
    return QProcess::execute(QStringLiteral("xdotool"), argumente) == 0;
}

// Where to click `w` on the screen, for xdotool.
QStringList mitte(QWidget* w) {
    const QPoint p = w->mapToGlobal(w->rect().center());
    return {QString::number(p.x()), QString::number(p.y())};
}

} // namespace

// The command as a teacher uses it: from a view's menu, on a real X server.
class TestGesamtuebersichtBefehl : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void erfolg_data();
    void erfolg();
    void keine_ergebnisse();
    void fehler_laesst_alte_uebersicht();
    void fortschritt_und_abbruch_data();
    void fortschritt_und_abbruch();
    void hinweis_auf_aehnliche_namen();
    void gekuerzter_text_genannt();

private:
    // Opens `ansicht` ("btn_punkte" or "btn_diktat") and chooses the menu entry.
    void waehle_gesamtuebersicht(const QString& ansicht) {
        // The view has to be opened first, because the entry is chosen from that view's menu.
        druecke(ansicht);
        waehle(EINTRAG);
    }
};

void TestGesamtuebersichtBefehl::init() {
    // Set before the window is built, so that nothing made during the build can see the real time.
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
    baue_auf(true);
}

void TestGesamtuebersichtBefehl::cleanup() {
    setze_fortschritts_haken({});
    baue_ab();
    setze_uhr({});
}

void TestGesamtuebersichtBefehl::erfolg_data() {
    QTest::addColumn<QString>("ansicht");
    QTest::addColumn<bool>("pdf_oeffnen");
    // The two rows change the view and the answer together, so both menus and both answers are
    // covered by two runs rather than four.
    QTest::newRow("punkte, PDF öffnen") << "btn_punkte" << true;
    QTest::newRow("diktat, OK") << "btn_diktat" << false;
}

// Both files land in the data directory, the CSV byte for byte; the box
// names both, and its button opens the PDF. The view stays as it was.
void TestGesamtuebersichtBefehl::erfolg() {
    QFETCH(QString, ansicht);
    QFETCH(bool, pdf_oeffnen);
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                                          "07.03.2025 14:06;-;-;50.0;1;sehr gut (1)\r\n");
    test::lege_datendatei_an(
        DIKTAT_EXPORT_FILE,
        "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
        "07.03.2025 14:10;Jonas;\"B\xC3\xA4ume; im Herbst\";Schleichdiktat;3.0;3+;"
        "befriedigend (3+)\r\n"
        "01.03.2025 08:00;Lena;Igel;;1.0;1;sehr gut (1)\r\n");
    m_knopf_antwort = pdf_oeffnen;

    waehle_gesamtuebersicht(ansicht);
    const QString note = m_root->findChild<QLabel*>(QStringLiteral("lbl_note"))->text();

    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE),
             QByteArray("Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n"
                        "07.03.2025 14:10;Jonas;\"B\xC3\xA4ume; im Herbst\";Schleichdiktat;3.0;3+;"
                        "befriedigend (3+)\r\n"
                        "01.03.2025 08:00;Lena;Igel;Diktat;1.0;1;sehr gut (1)\r\n"
                        "07.03.2025 14:05;Lena;Mathematik;Lernzielkontrolle;42.0;2-;gut (2-)\r\n"
                        "07.03.2025 14:06;-;-;Lernzielkontrolle;50.0;1;sehr gut (1)\r\n"));
    QVERIFY(test::lies_datendatei(GESAMT_PDF_FILE).startsWith("%PDF-"));

    QCOMPARE(
        m_meldungen,
        (QList<Meldung>{{MeldungsArt::Info, QStringLiteral("Gesamtübersicht erstellt"),
                         QStringLiteral("Die Gesamtübersicht wurde erstellt.\n\nErgebnisse: 4\n"
                                        "Schülerinnen und Schüler: 2\nSeiten im PDF: 1\n\n"
                                        "Tabelle:\n%1\n\nArbeitsmappe:\n%2\n\nPDF:\n%3")
                             .arg(QDir::toNativeSeparators(datenpfad(GESAMT_CSV_FILE)),
                                  QDir::toNativeSeparators(datenpfad(GESAMT_XLSX_FILE)),
                                  QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE))),
                         QStringLiteral("PDF öffnen")}}));
    QCOMPARE(m_urls, pdf_oeffnen ? QList<QUrl>{QUrl::fromLocalFile(datenpfad(GESAMT_PDF_FILE))}
                                 : QList<QUrl>{});
    QCOMPARE(m_root->findChild<QLabel*>(QStringLiteral("lbl_note"))->text(), note);
}

void TestGesamtuebersichtBefehl::keine_ergebnisse() {
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n");
    test::lege_datendatei_an(GESAMT_CSV_FILE, "alte Tabelle");
    test::lege_datendatei_an(GESAMT_PDF_FILE, "altes PDF");
    waehle_gesamtuebersicht(QStringLiteral("btn_diktat"));
    QCOMPARE(m_meldungen,
             (QList<Meldung>{{MeldungsArt::Info, QStringLiteral("Gesamtübersicht"),
                              QStringLiteral("Es gibt noch keine gespeicherten Ergebnisse: Beide "
                                             "Ergebnistabellen fehlen oder sind leer.\n\nEs wurde "
                                             "keine Gesamtübersicht erstellt; eine frühere bleibt "
                                             "unverändert.")}}));
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alte Tabelle"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("altes PDF"));
}

// An unreadable log ends the command with the error box; the previous
// overview stays.
void TestGesamtuebersichtBefehl::fehler_laesst_alte_uebersicht() {
    test::lege_datendatei_an(DIKTAT_EXPORT_FILE,
                             "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
                             "07.03.2025 14:10;J\xF6rg;-;Diktat;3.0;3+;x\r\n");
    test::lege_datendatei_an(GESAMT_CSV_FILE, "alte Tabelle");
    test::lege_datendatei_an(GESAMT_PDF_FILE, "altes PDF");
    waehle_gesamtuebersicht(QStringLiteral("btn_punkte"));
    QCOMPARE(m_meldungen,
             (QList<Meldung>{{MeldungsArt::Fehler, QStringLiteral("Fehler"),
                              QStringLiteral("Gesamtübersicht fehlgeschlagen:\nDie Datei „%1“ "
                                             "konnte nicht gelesen werden: Sie ist nicht als UTF-8 "
                                             "gespeichert (ungültige Bytes in Zeile 2). Wurde sie "
                                             "in einem anderen Programm mit einer anderen "
                                             "Zeichenkodierung gespeichert?")
                                  .arg(QDir::toNativeSeparators(datenpfad(DIKTAT_EXPORT_FILE)))}}));
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alte Tabelle"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("altes PDF"));
}

void TestGesamtuebersichtBefehl::fortschritt_und_abbruch_data() {
    QTest::addColumn<int>("halt_bei");
    QTest::newRow("vor dem Lesen") << 0;
    QTest::newRow("beim Speichern der Dateien") << 960;
}

// The worker is held at a step (not left to be slow): the window takes no
// input from the first moment, the progress dialog (modal to the whole
// program) shows after half a second, a second overview can't start while it
// is up, and a cancel writes nothing and shows no box; the old files stay.
void TestGesamtuebersichtBefehl::fortschritt_und_abbruch() {
    QFETCH(int, halt_bei);
    QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    for (int i = 0; i < 50; ++i)
        noten += "07.03.2025 14:05;Sch\xC3\xBCler " + QByteArray::number(i % 5) +
                 ";Mathematik;42.0;2-;gut (2-)\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);
    for (const char* datei : {GESAMT_CSV_FILE, GESAMT_PDF_FILE, GESAMT_XLSX_FILE})
        test::lege_datendatei_an(datei, QByteArray("alt: ") + datei);

    druecke(QStringLiteral("btn_punkte"));
    auto* e_name = finde<QLineEdit>(QStringLiteral("e_name"));
    m_root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_root.get()));
    e_name->setFocus();
    // The way in works: a key typed now arrives.
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("a")}));
    QTRY_COMPARE(e_name->text(), QStringLiteral("a"));

    QSemaphore angehalten;
    QSemaphore weiter;
    std::atomic_bool gehalten = false;
    setze_fortschritts_haken([&](int promille) {
        if (promille >= halt_bei && !gehalten.exchange(true)) {
            angehalten.release();
            // Never forever: a failed test must still end.
            weiter.tryAcquire(1, 60000);
        }
    });

    // Steps, each on a timer tick of the command's own event loop.
    enum class Schritt { Halten, Dialog, Abbrechen, Fertig } schritt = Schritt::Halten;
    QElapsedTimer seit_start;
    qint64 erschienen_nach = -1;
    QString text_waehrenddessen;
    Qt::WindowModality modalitaet = Qt::NonModal;
    QWidget* eltern = nullptr;
    QString prozent;
    bool menue_offen = false;
    qsizetype dialoge = 0;
    QTimer takt;
    takt.setInterval(20);
    connect(&takt, &QTimer::timeout, this, [&] {
        auto* dialog =
            m_root->findChild<QProgressDialog*>(QStringLiteral("fortschritt_gesamtuebersicht"));
        switch (schritt) {
        case Schritt::Halten:
            if (!angehalten.tryAcquire())
                return;
            // Typed before the dialog is up: held back.
            xdotool({QStringLiteral("type"), QStringLiteral("b")});
            schritt = Schritt::Dialog;
            return;
        case Schritt::Dialog:
            if (!dialog || !dialog->isVisible())
                return;
            erschienen_nach = seit_start.elapsed();
            text_waehrenddessen = e_name->text();
            modalitaet = dialog->windowModality();
            eltern = dialog->parentWidget();
            prozent = dialog->findChild<QProgressBar*>()->text();
            // A click on the view's menu, then one on "Abbrechen": the menu
            // stays shut (a second overview can't start), the cancel works.
            xdotool(QStringList{QStringLiteral("mousemove")} +
                    mitte(finde<QToolButton>(QStringLiteral("btn_uebersicht"))) +
                    QStringList{QStringLiteral("click"), QStringLiteral("1")});
            xdotool(QStringList{QStringLiteral("mousemove")} +
                    mitte(dialog->findChild<QPushButton*>()) +
                    QStringList{QStringLiteral("click"), QStringLiteral("1")});
            schritt = Schritt::Abbrechen;
            return;
        case Schritt::Abbrechen:
            if (dialog && !dialog->wasCanceled() && seit_start.elapsed() < 30000)
                return;
            menue_offen = menue()->isVisible();
            dialoge = m_root->findChildren<QProgressDialog*>().size();
            schritt = Schritt::Fertig;
            weiter.release();
            return;
        case Schritt::Fertig:
            return;
        }
    });
    // Whatever happens, the worker is let go in the end.
    QTimer notbremse;
    notbremse.setSingleShot(true);
    connect(&notbremse, &QTimer::timeout, this, [&] { weiter.release(); });
    notbremse.start(60000);

    takt.start();
    seit_start.start();
    waehle(EINTRAG);
    takt.stop();
    notbremse.stop();
    setze_fortschritts_haken({});

    QCOMPARE(schritt, Schritt::Fertig);
    QVERIFY(erschienen_nach >= 0);
    // Coarse timers may fire a little early.
    QVERIFY2(erschienen_nach >= 450, qPrintable(QString::number(erschienen_nach)));
    QCOMPARE(text_waehrenddessen, QStringLiteral("a"));
    QCOMPARE(modalitaet, Qt::ApplicationModal);
    QCOMPARE(eltern, m_root.get());
    // German writes a space between the number and "%".
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}\u00A0%$")).match(prozent).hasMatch(),
             qPrintable(prozent));
    QVERIFY(!menue_offen);
    QCOMPARE(dialoge, 1);
    QVERIFY(m_meldungen.isEmpty());
    for (const char* datei : {GESAMT_CSV_FILE, GESAMT_PDF_FILE, GESAMT_XLSX_FILE})
        QCOMPARE(test::lies_datendatei(datei), QByteArray("alt: ") + datei);
    QVERIFY(!m_root->findChild<QProgressDialog*>());
}

// Names that differ only in case or white space stay apart, and the success
// box lists them, in the overview's order, so the teacher can correct the
// log (the hint's forms: tests/ui/test_gesamtuebersicht_text.cpp).
void TestGesamtuebersichtBefehl::hinweis_auf_aehnliche_namen() {
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                                          "07.03.2025 14:05;Jonas;Mathematik;42.0;2-;gut (2-)\r\n"
                                          "07.03.2025 14:05;lena;Mathematik;42.0;2-;gut (2-)\r\n");
    waehle_gesamtuebersicht(QStringLiteral("btn_punkte"));
    QCOMPARE(m_meldungen.size(), 1);
    const QString text = m_meldungen[0].text;
    QVERIFY(text.contains(QStringLiteral("Schülerinnen und Schüler: 3\n")));
    QVERIFY2(text.endsWith(QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE)) +
                           QStringLiteral("\n\nHinweis: Diese Namen unterscheiden sich nur in "
                                          "Groß- und Kleinschreibung oder in Leerzeichen und "
                                          "stehen deshalb getrennt:\n„lena“, „Lena“\nIst "
                                          "dieselbe Person gemeint, bitte den Namen in der "
                                          "Ergebnistabelle angleichen.")),
             qPrintable(text));
}

// A text longer than a cell of the workbook holds is cut there (the table
// keeps it whole), and the success box says where.
void TestGesamtuebersichtBefehl::gekuerzter_text_genannt() {
    const QByteArray lang(40000, 'x');
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "07.03.2025 14:05;Lena;Mathematik;42.0;2-;" +
                                              lang + "\r\n");
    waehle_gesamtuebersicht(QStringLiteral("btn_punkte"));
    QCOMPARE(m_meldungen.size(), 1);
    QVERIFY2(m_meldungen[0].text.endsWith(
                 QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE)) +
                 QStringLiteral("\n\nHinweis: In der Arbeitsmappe wurde ein Text mit „…“ gekürzt, "
                                "weil eine Zelle höchstens 32.767 Zeichen fasst (Tabelle und PDF "
                                "enthalten den ganzen Text): Blatt „Übersicht“, Zeile 2, "
                                "„Beschreibung“.")),
             qPrintable(m_meldungen[0].text));
    QVERIFY(test::lies_datendatei(GESAMT_CSV_FILE).contains(lang));
    QVERIFY(test::lies_datendatei(GESAMT_XLSX_FILE).startsWith("PK"));
}

// The include below brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file
// needs in order to link.
ZW_TEST_MAIN(TestGesamtuebersichtBefehl)
#include "test_gesamtuebersicht_befehl.moc"
