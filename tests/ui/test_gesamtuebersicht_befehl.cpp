/*
 * Checks the command that merges the grades log and the dictation log into one CSV table and one
 * PDF. The slots that run the command write their log files into the data directory first, then
 * choose the menu entry, and afterwards compare the files on disk with the messages and URLs
 * recorded by the shared environment. One slot skips the menu and calls the message box function
 * directly, with a real box on screen. The clock is fixed before the window is built and released
 * after it is torn down, around each test and each data row.
 */
#include "ansicht_umgebung.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "test_umgebung.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace zw;

namespace {

// The text handed to the menu search, so the symbol and both spaces after it count.
const QString EINTRAG = QStringLiteral("📘  Gesamtübersicht (CSV + PDF) erstellen");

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
    void fortschritt_und_abbruch();
    void echte_box_mit_knopf();
    void hinweis_auf_aehnliche_namen_data();
    void hinweis_auf_aehnliche_namen();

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

// Qt Test also calls this after a failed check, so a fixed clock does not leak into the next test.
// The empty function is set last, which keeps the fixed time in force during teardown.
void TestGesamtuebersichtBefehl::cleanup() {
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
    // The second row has "-" for name and subject. It must appear in the table and count as a
    // result, but not as a pupil.
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                          "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                                          "07.03.2025 14:06;-;-;50.0;1;sehr gut (1)\r\n");
    // The quoted topic holds a semicolon, which must not split the field. The Igel row has an
    // empty kind, expected as "Diktat" in the overview, and it is older than the row above it, so
    // copying the log in file order would fail.
    test::lege_datendatei_an(
        DIKTAT_EXPORT_FILE,
        "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
        "07.03.2025 14:10;Jonas;\"B\xC3\xA4ume; im Herbst\";Schleichdiktat;3.0;3+;"
        "befriedigend (3+)\r\n"
        "01.03.2025 08:00;Lena;Igel;;1.0;1;sehr gut (1)\r\n");
    // Has to be set before the command runs, since the box is answered while the menu call is
    // still in progress.
    m_knopf_antwort = pdf_oeffnen;

    waehle_gesamtuebersicht(ansicht);
    const QString note = m_root->findChild<QLabel*>(QStringLiteral("lbl_note"))->text();

    // The expected order goes by name, then by date: Jonas, Lena on 01.03., Lena on 07.03., and
    // the row without a name last. Rows from the grades log carry no kind of their own and get
    // "Lernzielkontrolle".
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE),
             QByteArray("Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n"
                        "07.03.2025 14:10;Jonas;\"B\xC3\xA4ume; im Herbst\";Schleichdiktat;3.0;3+;"
                        "befriedigend (3+)\r\n"
                        "01.03.2025 08:00;Lena;Igel;Diktat;1.0;1;sehr gut (1)\r\n"
                        "07.03.2025 14:05;Lena;Mathematik;Lernzielkontrolle;42.0;2-;gut (2-)\r\n"
                        "07.03.2025 14:06;-;-;Lernzielkontrolle;50.0;1;sehr gut (1)\r\n"));
    // Only the signature at the start is compared, not the content of the PDF.
    QVERIFY(test::lies_datendatei(GESAMT_PDF_FILE).startsWith("%PDF-"));

    QCOMPARE(m_meldungen.size(), 1);
    const Meldung& m = m_meldungen.front();
    QCOMPARE(m.art, MeldungsArt::Info);
    QCOMPARE(m.titel, QStringLiteral("Gesamtübersicht erstellt"));
    QCOMPARE(m.knopf, QStringLiteral("PDF öffnen"));
    // Two rows from each log make 4 results. Lena is in both logs but counts once, and "-" does
    // not count, which leaves 2 pupils. Passing both paths in one arg call keeps a percent sign in
    // the first path from being taken for a place marker.
    QCOMPARE(m.text, QStringLiteral("Die Gesamtübersicht wurde erstellt.\n\nErgebnisse: 4\n"
                                    "Schülerinnen und Schüler: 2\nSeiten im PDF: 1\n\n"
                                    "Tabelle:\n%1\n\nPDF:\n%2")
                         .arg(QDir::toNativeSeparators(datenpfad(GESAMT_CSV_FILE)),
                              QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE))));
    // With OK the list must be empty, so the PDF is opened only on request.
    QCOMPARE(m_urls, pdf_oeffnen ? QList<QUrl>{QUrl::fromLocalFile(datenpfad(GESAMT_PDF_FILE))}
                                 : QList<QUrl>{});
    QCOMPARE(m_root->findChild<QLabel*>(QStringLiteral("lbl_note"))->text(), note);
}

void TestGesamtuebersichtBefehl::keine_ergebnisse() {
    // This log has a header but no rows, and the dictation log is not created, so one run covers
    // both an empty and an absent table.
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n");
    test::lege_datendatei_an(GESAMT_CSV_FILE, "alte Tabelle");
    test::lege_datendatei_an(GESAMT_PDF_FILE, "altes PDF");
    waehle_gesamtuebersicht(QStringLiteral("btn_diktat"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Gesamtübersicht"));
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("Es gibt noch keine gespeicherten Ergebnisse: Beide Ergebnistabellen "
                            "fehlen oder sind leer.\n\nEs wurde keine Gesamtübersicht erstellt; "
                            "eine frühere bleibt unverändert."));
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
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Fehler);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Fehler"));
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("Gesamtübersicht fehlgeschlagen:\nDie Datei „%1“ konnte nicht gelesen "
                            "werden: Sie ist nicht als UTF-8 gespeichert (ungültige Bytes in Zeile "
                            "2). Wurde sie in einem anderen Programm mit einer anderen "
                            "Zeichenkodierung gespeichert?")
                 .arg(QDir::toNativeSeparators(datenpfad(DIKTAT_EXPORT_FILE))));
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alte Tabelle"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("altes PDF"));
}

// A long overview shows the window-modal progress dialog while the event
// loop goes on; cancelling it writes nothing and shows no box.
void TestGesamtuebersichtBefehl::fortschritt_und_abbruch() {
    QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    // 60000 rows over 500 names, 120 each, keep the command busy long enough for the dialog to
    // appear. With too few rows the observer might never see it and the test would fail.
    for (int i = 0; i < 60000; ++i)
        noten += "07.03.2025 14:05;Sch\xC3\xBCler " + QByteArray::number(i % 500) +
                 ";Mathematik;42.0;2-;gut (2-)\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);

    // The timer's lambda only records what it sees. A failed QVERIFY inside it would merely return
    // from the lambda, so the checks follow after the command.
    bool gesehen = false;
    Qt::WindowModality modalitaet = Qt::NonModal;
    QWidget* eltern = nullptr;
    QString prozent;
    QTimer beobachter;
    // The menu call does not return until the command has ended, so the dialog can only be
    // inspected and cancelled from a timer that fires meanwhile.
    beobachter.setInterval(20);
    connect(&beobachter, &QTimer::timeout, this, [&] {
        auto* dialog =
            m_root->findChild<QProgressDialog*>(QStringLiteral("fortschritt_gesamtuebersicht"));
        // A dialog object may exist before it is shown, hence the visibility test. The flag makes
        // sure the button is clicked just once.
        if (gesehen || !dialog || !dialog->isVisible())
            return;
        gesehen = true;
        modalitaet = dialog->windowModality();
        eltern = dialog->parentWidget();
        // Read before the click, because cancelling ends the dialog.
        prozent = dialog->findChild<QProgressBar*>()->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    beobachter.start();
    waehle_gesamtuebersicht(QStringLiteral("btn_punkte"));
    beobachter.stop();

    QVERIFY(gesehen);
    QCOMPARE(modalitaet, Qt::WindowModal);
    QCOMPARE(eltern, m_root.get());
    // German writes a space between the number and "%".
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}\u00A0%$")).match(prozent).hasMatch(),
             qPrintable(prozent));
    QVERIFY(m_meldungen.isEmpty());
    QVERIFY(!QFile::exists(datenpfad(GESAMT_CSV_FILE)));
    QVERIFY(!QFile::exists(datenpfad(GESAMT_PDF_FILE)));
    // findChild also finds hidden widgets, so this demands that the dialog is destroyed and not
    // merely closed.
    QVERIFY(!m_root->findChild<QProgressDialog*>());
}

// The real box (nothing captured): the extra button beside OK, and its answer.
void TestGesamtuebersichtBefehl::echte_box_mit_knopf() {
    m_meldungen_zeigen = true;
    for (const bool druecken : {true, false}) {
        QStringList knoepfe;
        // Queued before the call that blocks, so it runs inside the box's own event loop. The
        // references it captures stay valid because the call returns within the same loop pass.
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            QPushButton* ziel = nullptr;
            for (QPushButton* k : box->findChildren<QPushButton*>()) {
                knoepfe.append(k->text());
                if (k->text() == (druecken ? QStringLiteral("PDF öffnen") : QStringLiteral("OK")))
                    ziel = k;
            }
            // The order of buttons in a box depends on the platform, so the texts are sorted
            // before they are compared.
            knoepfe.sort();
            QTest::mouseClick(ziel, Qt::LeftButton);
        });
        // The function returns true for the extra button and false for OK, which is just the value
        // of the loop variable.
        QCOMPARE(zeige_info_mit_knopf(m_root.get(), QStringLiteral("Gesamtübersicht erstellt"),
                                      QStringLiteral("Text"), QStringLiteral("PDF öffnen")),
                 druecken);
        QCOMPARE(knoepfe, (QStringList{QStringLiteral("OK"), QStringLiteral("PDF öffnen")}));
    }
}

void TestGesamtuebersichtBefehl::hinweis_auf_aehnliche_namen_data() {
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QString>("hinweis");
    const QString anfang = QStringLiteral(
        "\n\nHinweis: Diese Namen unterscheiden sich nur in Groß- und Kleinschreibung oder in "
        "Leerzeichen und stehen deshalb getrennt:\n");
    const QString ende =
        QStringLiteral("\nIst dieselbe Person gemeint, bitte den Namen in der Ergebnistabelle "
                       "angleichen.");
    // Jonas has no similar name and must not be listed. The lower-case spelling is expected first.
    QTest::newRow("Lena und lena")
        << QStringList{"Lena", "Jonas", "lena"} << anfang + QStringLiteral("„lena“, „Lena“") + ende;
    QStringList viele;
    QStringList zeilen;
    // Twelve groups of three spellings each: "Kind 01", "kind 01" and "Kind  01" with two spaces.
    // Padding to two digits makes text order equal number order, so the ten groups listed are 01
    // to 10, and the last two are replaced by the line with the ellipsis.
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("Kind %1").arg(i, 2, 10, QLatin1Char('0'));
        viele << name << name.toLower()
              << QStringLiteral("Kind  %1").arg(i, 2, 10, QLatin1Char('0'));
        if (i <= 10)
            zeilen << QStringLiteral("„Kind  %1“, „kind %1“, „Kind %1“")
                          .arg(i, 2, 10, QLatin1Char('0'));
    }
    QTest::newRow("höchstens zehn Sätze")
        << viele << anfang + zeilen.join(u'\n') + QStringLiteral("\n…") + ende;
    // These differ in a letter, not in case or spaces, so the hint must be empty.
    QTest::newRow("keine ähnlichen Namen") << QStringList{"Lena", "Lene"} << QString();
}

// Names that differ only in case or white space stay apart, and the success
// box lists them, in the overview's order, so the teacher can correct the log.
void TestGesamtuebersichtBefehl::hinweis_auf_aehnliche_namen() {
    QFETCH(QStringList, namen);
    QFETCH(QString, hinweis);
    QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    // The names go in unquoted, so a name in the data rows must not contain a semicolon or a
    // quote.
    for (const QString& name : namen)
        noten += "07.03.2025 14:05;" + name.toUtf8() + ";Mathematik;42.0;2-;gut (2-)\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);
    waehle_gesamtuebersicht(QStringLiteral("btn_punkte"));
    QCOMPARE(m_meldungen.size(), 1);
    const QString text = m_meldungen[0].text;
    // The PDF path ends the fixed part of the message. What follows it is compared as a whole, so
    // an empty hint means that nothing may follow.
    const qsizetype pdf = text.indexOf(QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE)));
    QVERIFY(pdf > 0);
    QCOMPARE(text.mid(pdf + QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE)).size()), hinweis);
    // Similar spellings count as separate pupils, 36 in the long row. The line break in the
    // pattern keeps a 3 from matching the start of 36.
    QVERIFY(text.contains(QStringLiteral("Schülerinnen und Schüler: %1\n").arg(namen.size())));
}

// The include below brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file
// needs in order to link.
ZW_TEST_MAIN(TestGesamtuebersichtBefehl)
#include "test_gesamtuebersicht_befehl.moc"
