// The gradebook's window offscreen, driven as a teacher drives it: grades
// typed and pasted, undone and redone, a decision and its reason, saved as
// typed and read back; the lock of a second window; the Konferenzliste.

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/uhr.h"
#include "grading/notenschluessel.h"
#include "kleines_dateisystem.h"
#include "notenbuch/konferenzliste.h"
#include "notenbuch/notenbuch_aufbau.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch/notenbuch_papiere.h"
#include "pdf_lesen.h"
#include "storage/result_logs.h"
#include "test_umgebung.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/notenbuch/lerngruppe_dialog.h"
#include "ui/notenbuch/notenbuch_fenster.h"
#include "ui/notenbuch/notenbuch_modell.h"
#include "ui/notenbuch/notenbuch_tabelle.h"
#include "ui/notenbuch/protokoll_dialog.h"
#include "ui/papier.h"
#include "ui/papier_hintergrund.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <atomic>

using namespace zw;
using Art = NotenbuchModell::Art;

namespace {

// Three pupils, a class test in the written area and two oral columns.
Lerngruppe _gruppe() {
    test::Aufbau a(EIGENE_GEWICHTUNG, 3);
    a.spalte(0, {"2", "3", "4"}, 1, test::IM_ERSTEN, QStringLiteral("Klassenarbeit"));
    a.spalte(1, {}, 1, test::IM_ERSTEN.addDays(1), QStringLiteral("mündlich"));
    a.spalte(1, {}, 1, test::IM_ERSTEN.addDays(2), QStringLiteral("mündlich"));
    a.g.schueler[0].anzeigename = QStringLiteral("Anton Richter");
    a.g.schueler[1].anzeigename = QStringLiteral("Berit Lang");
    a.g.schueler[2].anzeigename = QStringLiteral("Cem Arslan");
    return a.g;
}

} // namespace

class TestNotenbuchFenster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        setze_uhr([] { return QDateTime(QDate(2027, 1, 20), QTime(9, 30)); });
        test::leere_datenverzeichnis();
        m_meldungen.clear();
        setze_meldungs_abfang([this](const Meldung& m) -> std::optional<bool> {
            m_meldungen << m.text;
            return false;
        });
        NotenAusblenden::instanz().setze(false);
    }
    void cleanup() {
        if (NotenbuchFenster* f = offenes_notenbuch())
            delete f;
        setze_meldungs_abfang({});
        setze_uhr({});
    }

    // Return moves down, Tab right; a wrong code is kept, marked red with its
    // reason; a pasted block fills from the current cell; Delete empties; each
    // is one step that Ctrl+Z takes back and Ctrl+Y or Ctrl+Shift+Z redoes.
    void tippen_einfuegen_rueckgaengig() {
        NotenbuchFenster* f = _oeffne(_gruppe());
        NotenbuchModell* m = f->modell();
        NotenbuchTabelle* t = f->tabelle();
        const int b = m->spalte_der_leistung(1), c = m->spalte_der_leistung(2);
        QCOMPARE(c, b + 1);
        QCOMPARE(m->headerData(b, Qt::Horizontal).toString(),
                 QStringLiteral("02.10.\nmündlich\n×1"));

        t->setCurrentIndex(m->index(0, b));
        _tippe(t, QStringLiteral("2+"), Qt::Key_Return);
        QCOMPARE(t->currentIndex(), m->index(1, b));
        _tippe(t, QStringLiteral("7"), Qt::Key_Tab);
        QCOMPARE(t->currentIndex(), m->index(1, c));
        QCOMPARE(m->data(m->index(0, b)).toString(), QStringLiteral("2+"));
        const QModelIndex falsch = m->index(1, b);
        QCOMPARE(m->data(falsch).toString(), QStringLiteral("7"));
        QCOMPARE(m->data(falsch, Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0xf8, 0xd7, 0xda));
        QCOMPARE(m->data(falsch, Qt::ToolTipRole).toString(),
                 notencode_fehler(QStringLiteral("7")));
        // The oral mean of Anton: 2+ at a third is 1,67 (one grade).
        const int mittel = m->spalte_der_leistung(2) + 1;
        QCOMPARE(m->spalte(mittel).art, Art::Mittel);
        QCOMPARE(m->data(m->index(0, mittel)).toString(), QStringLiteral("1,67 (1)"));
        QCOMPARE(m->data(m->index(1, mittel)).toString(), QString()); // "7" counts nowhere

        // A block of two rows and two columns from a spreadsheet, at Berit's oral cells.
        t->setCurrentIndex(m->index(1, b));
        QGuiApplication::clipboard()->setText(QStringLiteral("3\t3-\r\n 1 \t\r\n"));
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(_zeile(m, 1, b, c), (QStringList{"3", "3-"}));
        QCOMPARE(_zeile(m, 2, b, c), (QStringList{"1", ""}));
        QCOMPARE(m->undo()->count(), 3);

        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(_zeile(m, 1, b, c), (QStringList{"7", ""}));
        QCOMPARE(_zeile(m, 2, b, c), (QStringList{"", ""}));
        QTest::keyClick(t, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(_zeile(m, 1, b, c), (QStringList{"3", "3-"}));
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(_zeile(m, 2, b, c), (QStringList{"1", ""}));

        // Delete empties the selection in one step.
        t->selectionModel()->select(QItemSelection(m->index(1, b), m->index(2, c)),
                                    QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(t, Qt::Key_Delete);
        QCOMPARE(_zeile(m, 1, b, c), (QStringList{"", ""}));
        QCOMPARE(_zeile(m, 2, b, c), (QStringList{"", ""}));
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(_zeile(m, 1, b, c), (QStringList{"3", "3-"}));
        QVERIFY(f->isVisible()); // no key closed the window
        QVERIFY(m_meldungen.isEmpty());
    }

    // A decision that differs from the suggestion is flagged until a reason
    // is typed; names, grades and decisions hide behind "•••" on request.
    void entscheidung_mit_begruendung() {
        NotenbuchFenster* f = _oeffne(_gruppe());
        NotenbuchModell* m = f->modell();
        NotenbuchTabelle* t = f->tabelle();
        const int entscheidung = m->spalte_der_art(Art::Entscheidung);
        const int begruendung = m->spalte_der_art(Art::Begruendung);
        const int hinweise = m->spalte_der_art(Art::Hinweise);
        QCOMPARE(m->data(m->index(0, m->spalte_der_art(Art::Vorschlag))).toString(),
                 QStringLiteral("2"));
        QVERIFY(!(m->flags(m->index(0, begruendung)) & Qt::ItemIsEditable)); // no decision yet

        t->setCurrentIndex(m->index(0, entscheidung));
        _tippe(t, QStringLiteral("3"), Qt::Key_Return);
        QCOMPARE(m->data(m->index(0, entscheidung)).toString(), QStringLiteral("3"));
        QVERIFY(
            m->data(m->index(0, hinweise)).toString().contains(QStringLiteral("Begründung fehlt")));
        QCOMPARE(m->data(m->index(0, hinweise), Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(0xa1, 0x1d, 0x2a));
        // A decision is a whole grade: "2-" is refused and changes nothing.
        QVERIFY(!m->setData(m->index(1, entscheidung), QStringLiteral("2-")));
        QCOMPARE(m->data(m->index(1, entscheidung)).toString(), QString());

        t->setCurrentIndex(m->index(0, begruendung));
        _tippe(t, QStringLiteral("Im Januar deutlich verbessert"), Qt::Key_Return);
        QVERIFY(!m->data(m->index(0, hinweise))
                     .toString()
                     .contains(QStringLiteral("Begründung fehlt")));
        // The suggestion at the time of the decision is kept beside it.
        const Entscheidung e = *m->gruppe().entscheidungen.value(test::schueler_id(0))[0];
        QCOMPARE(e.note, 3);
        QCOMPARE(e.vorschlag, std::optional<int>(2));
        QCOMPARE(e.datum, QDate(2027, 1, 20));
        QCOMPARE(e.begruendung, QStringLiteral("Im Januar deutlich verbessert"));
        // Undo takes the reason back, and the flag returns.
        QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(
            m->data(m->index(0, hinweise)).toString().contains(QStringLiteral("Begründung fehlt")));

        // The year is a moment of its own: its decision is still open, and
        // the half-year's decided 3 is what enters it.
        f->cmb_zeitpunkt->setCurrentIndex(1);
        QCOMPARE(m->zeitpunkt(), Zeitpunkt::Schuljahr);
        QCOMPARE(m->data(m->index(0, entscheidung)).toString(), QString());
        QCOMPARE(m->ergebnis(0).halbjahresnote, std::optional<int>(3));
        f->cmb_zeitpunkt->setCurrentIndex(0);
        QCOMPARE(m->data(m->index(0, entscheidung)).toString(), QStringLiteral("3"));

        NotenAusblenden::instanz().setze(true);
        for (int s : {m->spalte_der_leistung(0), m->spalte_der_art(Art::Gesamt), entscheidung})
            QCOMPARE(m->data(m->index(0, s)).toString(), VERDECKT);
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Anton Richter"));
        NotenAusblenden::instanz().setze(false);
        QCOMPARE(m->data(m->index(0, entscheidung)).toString(), QStringLiteral("3"));
    }

    // Saved as typed (within about a second, and on close) with the core's
    // writer, read back whole by a new window.
    void gespeichert_und_wieder_geoeffnet() {
        NotenbuchFenster* f = _oeffne(_gruppe());
        NotenbuchModell* m = f->modell();
        const QString pfad = notenbuch_pfad(m->gruppe());
        const int b = m->spalte_der_leistung(1);
        f->tabelle()->setCurrentIndex(m->index(2, b));
        _tippe(f->tabelle(), QStringLiteral("1-"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            lade_notenbuch(pfad).leistungen[1].noten.value(test::schueler_id(2)),
            QStringLiteral("1-"), 3000);
        QCOMPARE(lade_notenbuch(pfad), m->gruppe());
        // Typed and closed at once: the close saves it.
        f->tabelle()->setCurrentIndex(m->index(0, m->spalte_der_art(Art::Entscheidung)));
        _tippe(f->tabelle(), QStringLiteral("2"), Qt::Key_Return);
        const Lerngruppe erwartet = m->gruppe();
        QVERIFY(f->close());
        QTRY_VERIFY(!offenes_notenbuch());
        QCOMPARE(lade_notenbuch(pfad), erwartet);

        NotenbuchFenster* neu = oeffne_notenbuch(nullptr);
        QCOMPARE(neu->modell()->gruppe(), erwartet);
        QCOMPARE(neu->cmb_lerngruppe->currentText(), QStringLiteral("2026/27 · 7b · Mathematik"));
        QVERIFY(neu->lbl_status->text().isEmpty());
    }

    // A save that fails says so in the window and is tried again.
    void speichern_fehlgeschlagen() {
        NotenbuchFenster* f = _oeffne(_gruppe());
        QFile::remove(notenbuch_pfad(f->modell()->gruppe()));
        QVERIFY(QDir().mkpath(notenbuch_pfad(f->modell()->gruppe()))); // a folder at its place
        f->modell()->setData(f->modell()->index(0, f->modell()->spalte_der_leistung(1)),
                             QStringLiteral("2"));
        QVERIFY(!f->speichere_jetzt());
        QVERIFY(f->lbl_status->text().startsWith(QStringLiteral("Nicht gespeichert: ")));
        QVERIFY(QDir().rmdir(notenbuch_pfad(f->modell()->gruppe())));
        QVERIFY(f->speichere_jetzt());
        QVERIFY(f->lbl_status->text().isEmpty());
    }

    // A group another window holds is shown read-only with a message.
    void zweites_fenster_nur_lesen() {
        const Lerngruppe g = _gruppe();
        speichere_notenbuch(g);
        NotenbuchSperre andere;
        andere.nimm(g);
        NotenbuchFenster* f = oeffne_notenbuch(nullptr);
        QCOMPARE(f->modell()->gruppe(), g);
        QVERIFY(f->modell()->nur_lesen());
        QVERIFY(f->lbl_status->text().startsWith(QStringLiteral("Nur zum Lesen: ")));
        QVERIFY(f->lbl_status->text().contains(QStringLiteral("schon geöffnet")));
        QVERIFY(!(f->modell()->flags(f->modell()->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!f->btn_note->isEnabled());
        const QByteArray vorher = _bytes(notenbuch_pfad(g));
        f->modell()->fuege_ein(0, 1, {{QStringLiteral("1")}});
        QVERIFY(f->close());
        QCOMPARE(_bytes(notenbuch_pfad(g)), vorher);
    }

    // Taking up a group another window holds is refused with a message; the
    // group shown stays, with its lock.
    void andere_gruppe_gesperrt() {
        NotenbuchFenster* f = _oeffne(_gruppe());
        Lerngruppe b = _gruppe();
        b.id = QStringLiteral("0000beef");
        NotenbuchSperre andere;
        andere.nimm(b);
        f->uebernimm_gruppe(b);
        QCOMPARE(m_meldungen.size(), 1);
        QVERIFY(m_meldungen[0].contains(QStringLiteral("schon geöffnet")));
        QCOMPARE(f->modell()->gruppe().id, _gruppe().id);
        QVERIFY(!f->modell()->nur_lesen());
        NotenbuchSperre dritte;
        QVERIFY_THROWS_EXCEPTION(Fehler, dritte.nimm(_gruppe()));
    }

    // A group made in the dialog from a class list of two classes (.xlsx):
    // the class chosen, its pupils in the list's order, saved at once.
    void neue_lerngruppe_aus_klassenliste() {
        NotenbuchFenster* f = oeffne_notenbuch(nullptr);
        QVERIFY(!f->btn_note->isEnabled());
        LerngruppeDialog d(neue_lerngruppe(QDate(2026, 9, 1)), true, f);
        QVERIFY(d.lade_klassenliste(QStringLiteral(ZW_TESTDATEN "/klassenliste/zwei_klassen.xlsx"),
                                    QStringLiteral("7b")));
        QCOMPARE(d.tbl_schueler->rowCount(), 3);
        QCOMPARE(d.tbl_schueler->item(1, 0)->text(), QStringLiteral("Ayşe Yılmaz"));
        QCOMPARE(d.e_klasse->text(), QStringLiteral("7b"));
        d.e_fach->setText(QStringLiteral("Englisch"));
        d.e_schuljahr->setText(QStringLiteral("2026-27"));
        d.accept();
        QVERIFY(d.lbl_fehler->text().contains(QStringLiteral("2026/27")));
        d.e_schuljahr->setText(QStringLiteral("2026/27"));
        d.cmb_vorlage->setCurrentText(QStringLiteral("Hessen Nebenfach (schriftlich ⅓)"));
        QCOMPARE(d.lbl_anteile->text(), QStringLiteral("Anteile: 33,3 % : 66,7 %"));
        d.e_bereich_gewicht[1]->setValue(3);
        QCOMPARE(d.lbl_vorlage->text(), QStringLiteral("(geändert)"));
        d.tbl_schueler->item(2, 1)->setText(
            QStringLiteral("Notenschutz: Rechtschreibung wird nicht bewertet"));
        d.tbl_schueler->item(0, 4)->setCheckState(Qt::Checked);
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        f->uebernimm_gruppe(d.gruppe());
        const Lerngruppe g = lade_notenbuch(notenbuch_pfad(d.gruppe()));
        QCOMPARE(g, d.gruppe());
        QCOMPARE(g.schueler[1].schul_id, QStringLiteral("1004"));
        QCOMPARE(g.regeln.bereiche[1].gewicht, 3);
        QVERIFY(g.regeln.geaendert);
        QCOMPARE(f->modell()->rowCount(), 2); // who left is not on the lists
        QCOMPARE(f->cmb_lerngruppe->currentText(), QStringLiteral("2026/27 · 7b · Englisch"));
        QVERIFY(f->btn_note->isEnabled());
    }

    // Renaming keeps the grades; a cleared name of a pupil with grades is
    // refused, an empty new row is dropped; who left keeps the grades.
    void umbenennen_behaelt_noten() {
        NotenbuchFenster* f = _oeffne(_gruppe());
        LerngruppeDialog d(f->modell()->gruppe(), false, f);
        d.tbl_schueler->item(0, 0)->setText(QStringLiteral("Anton Richter-Lang"));
        d.tbl_schueler->item(1, 0)->setText(QString());
        d.fuege_schueler_hinzu(QString());
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(d.lbl_fehler->text().startsWith(QStringLiteral("Zeile 2: Der Name fehlt.")));
        d.tbl_schueler->item(1, 0)->setText(QStringLiteral("Berit Lang"));
        d.tbl_schueler->item(2, 4)->setCheckState(Qt::Checked);
        // The parents' notice of the half-year: a date, or refused with its row.
        d.tbl_schueler->item(1, 2)->setText(QStringLiteral("15.1."));
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.lbl_fehler->text(),
                 QStringLiteral("Zeile 2: Das Datum der Mitteilung an die Eltern hat die Form "
                                "TT.MM.JJJJ."));
        d.tbl_schueler->item(1, 2)->setText(QStringLiteral("15.1.2027"));
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.gruppe().schueler[1].mitteilung[0], std::optional<QDate>(QDate(2027, 1, 15)));
        f->uebernimm_gruppe(d.gruppe());
        const Lerngruppe g = lade_notenbuch(notenbuch_pfad(d.gruppe()));
        QCOMPARE(int(g.schueler.size()), 3); // the empty row is gone
        QCOMPARE(g.schueler[0].anzeigename, QStringLiteral("Anton Richter-Lang"));
        QCOMPARE(g.leistungen[0].noten.value(test::schueler_id(0)), QStringLiteral("2"));
        QCOMPARE(g.leistungen[0].noten.value(test::schueler_id(2)), QStringLiteral("4"));
        QCOMPARE(f->modell()->rowCount(), 2);
        QCOMPARE(f->modell()->data(f->modell()->index(0, 0)).toString(),
                 QStringLiteral("Anton Richter-Lang"));
    }

    // The Konferenzliste: the head with teacher and school from the settings,
    // a row per pupil with means and counts, total, suggestion, decision and
    // flags, the distribution and average, the reasons; 0600, where chosen.
    void konferenzliste_pdf() {
        setze_einstellung(EINSTELLUNG_LEHRKRAFT, QStringLiteral("Frau Beispiel"));
        setze_einstellung(EINSTELLUNG_SCHULE, QStringLiteral("Schule am Park"));
        Lerngruppe g = _gruppe();
        g.leistungen[1].noten.insert(test::schueler_id(0), QStringLiteral("1"));
        entscheide(g, 0, Zeitpunkt::Halbjahr, 2, QDate(2027, 1, 20));
        entscheide(g, 1, Zeitpunkt::Halbjahr, 2, QDate(2027, 1, 20));
        begruende(g, 1, Zeitpunkt::Halbjahr, QStringLiteral("Deutliche Steigerung im Januar"));
        NotenbuchFenster* f = _oeffne(g);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("liste.pdf"));
        QVERIFY(f->speichere_konferenzliste(pfad));
        QCOMPARE(QFile(pfad).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(gemerkter_ordner(QStringLiteral("konferenzliste")), ordner.path());
        const QString text = test::woerter(test::pdf_text_der_datei(pfad));
        for (const char* teil :
             {"Konferenzliste Halbjahr 2026/27", "Schuljahr: 2026/27", "Klasse: 7b",
              "Fach: Mathematik", "Lehrkraft: Frau Beispiel", "Schule: Schule am Park",
              "Anton Richter 2,00 (1) 1,00 (1) 1,50 2 2", "Berit Lang 3,00 (1) – (0) 3,00 3 2",
              "Bereich ohne Note: mündlich und sonstige", "Cem Arslan 4,00 (1) – (0) 4,00 4",
              "1: 0 2: 2 3: 0", "Durchschnitt: 2,00 (2 von 3 entschieden)",
              "Deutliche Steigerung im Januar", "Seite 1 von 1"}) {
            QVERIFY2(text.contains(QString::fromUtf8(teil)),
                     qPrintable(QString::fromUtf8(teil) + QStringLiteral("\n") + text));
        }
    }

    // A long list runs over pages with its head on each; the printer gets
    // the same pages as the PDF (one painting, two devices).
    void konferenzliste_seiten_und_drucker() {
        test::Aufbau a(EIGENE_GEWICHTUNG, 80);
        QStringList codes;
        for (int i = 0; i < 80; ++i)
            codes << punkte_codes()[i % 15];
        a.spalte(0, codes);
        const dokument::Seitenmodell modell =
            konferenzliste_seiten(a.g, Zeitpunkt::Halbjahr, KonferenzKopf{});
        const QByteArray pdf = dokument::pdf_bytes(modell);
        const int seiten = test::pdf_seiten(pdf);
        QVERIFY(seiten >= 3);
        QVERIFY(test::woerter(test::pdf_text(pdf, 2)).contains(QStringLiteral("Kind 80 ")));
        for (int s = 1; s <= seiten; ++s) {
            const QString text = test::woerter(test::pdf_text(pdf, s));
            QVERIFY(text.contains(QStringLiteral("Seite %1 von %2").arg(s).arg(seiten)));
            // The table's pages: 80 rows run onto the second.
            if (s <= 2)
                QVERIFY2(text.contains(QStringLiteral("Gesamt Vorschlag Entscheidung Hinweise")),
                         qPrintable(text.left(400)));
        }
        QTemporaryDir ordner;
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(ordner.filePath(QStringLiteral("gedruckt.pdf")));
        dokument::male(modell, drucker);
        QCOMPARE(test::woerter(test::pdf_text_der_datei(drucker.outputFileName())),
                 test::woerter(test::pdf_text(pdf)));
    }

    // "Aus den Protokollen übernehmen…": a make-up result of the points view
    // for a pupil of the group is offered (a dictation and another subject's
    // record are not), "Abbrechen" changes nothing, taken it becomes a grade
    // of the chosen area, is saved, and is never offered again.
    void aus_den_protokollen() {
        schreibe_csv_zeile(QStringLiteral("anton  richter"), QStringLiteral("Mathematik"), 31,
                           QStringLiteral("2+"), QStringLiteral("gut"));
        schreibe_csv_zeile(QStringLiteral("Berit Lang"), QStringLiteral("Physik"), 20,
                           QStringLiteral("3"), QStringLiteral("befriedigend"));
        diktat_csv_zeile(QStringLiteral("Cem Arslan"), QStringLiteral("Herbst"),
                         QStringLiteral("Laufdiktat"), 3, QStringLiteral("2"),
                         QStringLiteral("gut"));
        NotenbuchFenster* f = _oeffne(_gruppe());
        const std::size_t vorher = f->modell()->gruppe().leistungen.size();
        int gezeigt = 0;
        bool annehmen = false;
        setze_protokoll_dialog_abfang([&](ProtokollDialog& d) {
            ++gezeigt;
            if (d.tbl_ergebnisse->rowCount() != 1)
                return false;
            [&] {
                QCOMPARE(d.tbl_ergebnisse->item(0, 0)->text(),
                         QStringLiteral("Anton Richter („anton  richter“)"));
                QCOMPARE(d.tbl_ergebnisse->item(0, 4)->text(), QStringLiteral("2+"));
                QCOMPARE(d.tbl_ergebnisse->item(0, 0)->checkState(), Qt::Checked);
                QCOMPARE(d.cmb_bereich->count(), 2);
            }();
            d.cmb_bereich->setCurrentIndex(1);
            return annehmen;
        });
        QVERIFY(f->btn_protokolle->isEnabled());
        f->btn_protokolle->click();
        QCOMPARE(gezeigt, 1);
        QCOMPARE(f->modell()->gruppe().leistungen.size(), vorher);

        annehmen = true;
        f->btn_protokolle->click();
        QCOMPARE(gezeigt, 2);
        const Lerngruppe g = lade_notenbuch(notenbuch_pfad(f->modell()->gruppe()));
        QCOMPARE(g.leistungen.size(), vorher + 1);
        const Leistung& neu = g.leistungen.back();
        QCOMPARE(neu.bereich, 1);
        QCOMPARE(neu.art, QStringLiteral("Lernzielkontrolle"));
        QCOMPARE(neu.noten.value(test::schueler_id(0)), QStringLiteral("2+"));
        QCOMPARE(neu.herkunft.value(test::schueler_id(0)).name, QStringLiteral("anton  richter"));
        QVERIFY(f->lbl_status->text().startsWith(QStringLiteral("1 Ergebnisse übernommen")));

        // Held: the next time nothing is offered, and a box says so.
        f->btn_protokolle->click();
        QCOMPARE(gezeigt, 2);
        QCOMPARE(m_meldungen.size(), 1);
        QVERIFY(m_meldungen[0].contains(QStringLiteral("keine Ergebnisse")));
        setze_protokoll_dialog_abfang({});
    }

    // "Kopieren" of the report table stays text in a spreadsheet (a reason
    // typed as a formula gets its apostrophe); the workbook is saved where
    // chosen, 0600, with ".xlsx" added to a name typed without it.
    void kopieren_und_mappe() {
        Lerngruppe g = _gruppe();
        entscheide(g, 0, Zeitpunkt::Halbjahr, 2, QDate(2027, 1, 20));
        begruende(g, 0, Zeitpunkt::Halbjahr, QStringLiteral("=HYPERLINK(\"x\")"));
        NotenbuchFenster* f = _oeffne(g);
        f->act_kopieren->trigger();
        const QMimeData* daten = QGuiApplication::clipboard()->mimeData();
        QVERIFY(daten->text().contains(QStringLiteral("'=HYPERLINK")));
        QVERIFY(!daten->text().contains(QStringLiteral("\t=HYPERLINK")));
        QVERIFY(daten->text().contains(QStringLiteral("Anton Richter")));
        QVERIFY(daten->html().contains(QStringLiteral("'=HYPERLINK")));

        QTemporaryDir ordner;
        QString start;
        setze_papier_speicher_abfang([&](const QString& s) -> std::optional<QString> {
            start = s;
            return ordner.filePath(QStringLiteral("mappe"));
        });
        f->act_excel->trigger();
        setze_papier_speicher_abfang({});
        QCOMPARE(start,
                 QDir::home().filePath(QStringLiteral("Notenbuch 7b Mathematik 2026-27.xlsx")));
        QFile mappe(ordner.filePath(QStringLiteral("mappe.xlsx")));
        QVERIFY(mappe.open(QIODevice::ReadOnly));
        QCOMPARE(mappe.read(2), QByteArray("PK"));
        QCOMPARE(mappe.permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(gemerkter_ordner(QStringLiteral("notenbuch_mappe")), ordner.path());
        QVERIFY(m_meldungen.isEmpty());
    }

    // The suggested file name keeps the paper's words and drops what no
    // file system takes; nothing else typed reaches the path.
    void papier_dateiname_data() {
        QTest::addColumn<QStringList>("teile");
        QTest::addColumn<QString>("name");
        QTest::newRow("woerter") << QStringList{"Konferenzliste", "7b", "Mathematik", "Halbjahr"}
                                 << QStringLiteral("Konferenzliste 7b Mathematik Halbjahr.pdf");
        QTest::newRow("schraegstrich_und_leer")
            << QStringList{"Gewichtung", "", "Deutsch", "2026/27"}
            << QStringLiteral("Gewichtung Deutsch 2026-27.pdf");
        QTest::newRow("ordner_und_zeichen")
            << QStringList{"../../etc", "a:b*c?\"d<e>f|g\\h", "x\ny\tz"}
            << QStringLiteral("-..-etc a-b-c--d-e-f-g-h x-y-z.pdf");
        QTest::newRow("punkt_vorn")
            << QStringList{"..", ".versteckt"} << QStringLiteral("versteckt.pdf");
        QTest::newRow("nichts") << QStringList{" ", ""} << QStringLiteral("Dokument.pdf");
        QTest::newRow("steuerzeichen")
            << QStringList{QStringLiteral("Anna\u202Eevil")} << QStringLiteral("Anna-evil.pdf");
    }
    void papier_dateiname() {
        QFETCH(QStringList, teile);
        QFETCH(QString, name);
        QCOMPARE(zw::papier_dateiname(teile), name);
    }

    // Every paper of the window printed through the print dialog's printer
    // and saved where the teacher chooses: 0600, the name suggested, the
    // folder remembered per paper, "Abbrechen" and a failed save writing
    // nothing; one pupil's Leistungsstand holds no other pupil.
    void papiere_drucken_und_speichern() {
        Lerngruppe g = _gruppe();
        g.leistungen[1].noten.insert(test::schueler_id(1), QStringLiteral("1"));
        NotenbuchFenster* f = _oeffne(g);
        QTemporaryDir ordner;
        QStringList startpfade;
        std::optional<QString> antwort;
        setze_papier_speicher_abfang([&](const QString& start) {
            startpfade << start;
            return antwort;
        });
        int gedruckt = 0;
        bool drucken = true;
        setze_papier_druck_abfang([&](QPrinter& drucker) {
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(
                ordner.filePath(QStringLiteral("druck%1.pdf").arg(++gedruckt)));
            return drucken;
        });
        const auto text = [](const QString& pfad) {
            return test::woerter(test::pdf_text_der_datei(pfad));
        };

        // Saved: the suggestion in the home folder first, then where chosen.
        antwort = ordner.filePath(QStringLiteral("liste.pdf"));
        f->act_konferenzliste_pdf->trigger();
        QCOMPARE(startpfade.value(0), QDir::home().filePath(QStringLiteral(
                                          "Konferenzliste 7b Mathematik Halbjahr.pdf")));
        QCOMPARE(QFile(*antwort).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(text(*antwort).contains(QStringLiteral("Konferenzliste Halbjahr 2026/27")));
        QVERIFY(f->lbl_status->text().contains(QStringLiteral("Konferenzliste gespeichert")));
        f->act_konferenzliste_pdf->trigger();
        QCOMPARE(startpfade.value(1),
                 ordner.filePath(QStringLiteral("Konferenzliste 7b Mathematik Halbjahr.pdf")));
        // Each paper remembers its own folder.
        antwort = ordner.filePath(QStringLiteral("gewichtung.pdf"));
        f->act_gewichtung_pdf->trigger();
        QCOMPARE(startpfade.value(2),
                 QDir::home().filePath(QStringLiteral("Gewichtung 7b Mathematik 2026-27.pdf")));
        QCOMPARE(QFile(*antwort).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(text(*antwort).contains(QStringLiteral("Bekanntgegeben am")));
        QCOMPARE(gemerkter_ordner(QStringLiteral("gewichtung")), ordner.path());

        // "Abbrechen" writes nothing and says nothing.
        antwort.reset();
        const QString status = f->lbl_status->text();
        f->act_leistungsstand_pdf->trigger();
        QCOMPARE(startpfade.value(3), QDir::home().filePath(QStringLiteral(
                                          "Leistungsstand 7b Mathematik 2027-01-20.pdf")));
        QCOMPARE(f->lbl_status->text(), status);
        // A folder that is not there: the reason in a box, no success.
        antwort = ordner.filePath(QStringLiteral("fehlt/ls.pdf"));
        f->act_leistungsstand_pdf->trigger();
        QCOMPARE(m_meldungen.size(), 1);
        QVERIFY(m_meldungen[0].contains(QStringLiteral("fehlt")));
        QVERIFY(!QFile::exists(*antwort));
        QCOMPARE(f->lbl_status->text(), status);

        // Printed: the same pages on the printer; into a file written whole,
        // 0600, over an earlier file of that name.
        {
            QFile alt(ordner.filePath(QStringLiteral("druck1.pdf")));
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        f->act_konferenzliste_drucken->trigger();
        QVERIFY(text(ordner.filePath(QStringLiteral("druck1.pdf")))
                    .contains(QStringLiteral("Berit Lang")));
        QCOMPARE(QFile(ordner.filePath(QStringLiteral("druck1.pdf"))).permissions() & 0x0077,
                 QFileDevice::Permissions());
        QCOMPARE(f->lbl_status->text(), QStringLiteral("Konferenzliste gedruckt."));
        f->act_leistungsstand_drucken->trigger();
        const QString alle = text(ordner.filePath(QStringLiteral("druck2.pdf")));
        for (const char* name : {"Anton Richter", "Berit Lang", "Cem Arslan"})
            QVERIFY2(alle.contains(QLatin1String(name)), qPrintable(alle));
        QVERIFY(alle.contains(QStringLiteral("vorläufig")));
        // One pupil: the chosen row's, and nobody else's.
        f->tabelle()->setCurrentIndex(f->modell()->index(1, 1));
        QCOMPARE(f->gewaehlter_schueler(), 1);
        f->act_leistungsstand_einer_drucken->trigger();
        const QString einer = text(ordner.filePath(QStringLiteral("druck3.pdf")));
        QVERIFY2(einer.contains(QStringLiteral("Berit Lang")), qPrintable(einer));
        QVERIFY(!einer.contains(QStringLiteral("Anton")) && !einer.contains(QStringLiteral("Cem")));
        f->act_gewichtung_drucken->trigger();
        QVERIFY(text(ordner.filePath(QStringLiteral("druck4.pdf")))
                    .contains(QStringLiteral("Bekanntgegeben am")));
        QCOMPARE(QFile(ordner.filePath(QStringLiteral("druck4.pdf"))).permissions() & 0x0077,
                 QFileDevice::Permissions());
        // Cancelled in the print dialog: nothing printed.
        drucken = false;
        f->act_gewichtung_drucken->trigger();
        QVERIFY(!QFile::exists(ordner.filePath(QStringLiteral("druck5.pdf"))));

        // Printed into a file on a full disk, a short paper and a long one:
        // the box, the earlier file as it was, never "gedruckt".
        test::KleinesDateisystem platte(256 * 1024);
        if (platte.eingehaengt()) {
            const QString ziel = platte.pfad() + QStringLiteral("/voll.pdf");
            {
                QFile alt(ziel);
                QVERIFY(alt.open(QIODevice::WriteOnly));
                alt.write("alt");
            }
            QVERIFY(platte.fuelle() > 0);
            setze_papier_druck_abfang([&](QPrinter& drucker) {
                drucker.setOutputFormat(QPrinter::PdfFormat);
                drucker.setOutputFileName(ziel);
                return true;
            });
            f->lbl_status->clear();
            for (QAction* aktion : {f->act_gewichtung_drucken, f->act_leistungsstand_drucken}) {
                const qsizetype vorher = m_meldungen.size();
                aktion->trigger();
                QCOMPARE(m_meldungen.size(), vorher + 1);
                QVERIFY2(m_meldungen.last().contains(QStringLiteral("voll.pdf")) &&
                             m_meldungen.last().contains(QStringLiteral(
                                 "Eine frühere Datei dieses Namens bleibt unverändert.")),
                         qPrintable(m_meldungen.last()));
                QFile d(ziel);
                QVERIFY(d.open(QIODevice::ReadOnly));
                QCOMPARE(d.readAll(), QByteArray("alt"));
                QVERIFY(f->lbl_status->text().isEmpty());
            }
        } else {
            qInfo("Kein tmpfs einhängbar (nur als root): der volle Datenträger bleibt ungeprüft.");
        }

        setze_papier_speicher_abfang({});
        setze_papier_druck_abfang({});
    }

    // The Leistungsstand of every pupil is made off the GUI thread: saved,
    // and printed into a file, it is the synchronous paper page for page;
    // "Abbrechen" in its progress dialog, while the pages are laid out or
    // painted, writes no file, leaves an earlier one as it was and reports
    // no success.
    void leistungsstand_im_hintergrund() {
        test::Aufbau a(EIGENE_GEWICHTUNG, 40);
        const QStringList& codes = punkte_codes();
        for (int s = 0; s < 25; ++s) {
            QStringList spalte;
            for (int i = 0; i < 40; ++i)
                spalte << ((i + s) % 7 == 0 ? QString() : codes[(i * 3 + s) % codes.size()]);
            a.spalte(s % 2, spalte, 1 + s % 3, test::IM_ERSTEN.addDays(s));
        }
        const Lerngruppe g = a.g;
        NotenbuchFenster* f = _oeffne(g);
        QTemporaryDir ordner;
        const QString gespeichert = ordner.filePath(QStringLiteral("stand.pdf"));
        const QString gedruckt = ordner.filePath(QStringLiteral("druck.pdf"));
        setze_papier_speicher_abfang(
            [&](const QString&) -> std::optional<QString> { return gespeichert; });
        // The worker waits at the chosen report until the test has pressed
        // "Abbrechen" in the dialog (once it shows).
        std::atomic<int> halte_bei{-1};
        std::atomic<bool> weiter{false};
        setze_papier_fortschritts_haken([&](int promille) {
            if (halte_bei < 0 || promille < halte_bei)
                return;
            halte_bei = -1;
            for (int i = 0; i < 1000 && !weiter; ++i)
                QThread::msleep(10);
        });
        QTimer abbrechen;
        abbrechen.setInterval(20);
        connect(&abbrechen, &QTimer::timeout, f, [&] {
            auto* d = f->findChild<QProgressDialog*>(QStringLiteral("fortschritt_papier"));
            auto* knopf = d ? d->findChild<QPushButton*>() : nullptr;
            if (!knopf || !d->isVisible())
                return;
            abbrechen.stop();
            QTest::mouseClick(knopf, Qt::LeftButton);
            weiter = true;
        });
        bool in_datei = true;
        setze_papier_druck_abfang([&](QPrinter& drucker) {
            if (in_datei) {
                drucker.setOutputFormat(QPrinter::PdfFormat);
                drucker.setOutputFileName(gedruckt);
            }
            return true;
        });

        const QByteArray erwartet =
            leistungsstand_pdf_bytes(g, Zeitpunkt::Halbjahr, QDate(2027, 1, 20));
        const int seiten = test::pdf_seiten(erwartet);
        QVERIFY(seiten >= 40);
        const auto gleich = [&](const QString& pfad) {
            QFile datei(pfad);
            QVERIFY(datei.open(QIODevice::ReadOnly));
            const QByteArray pdf = datei.readAll();
            QCOMPARE(test::pdf_seiten(pdf), seiten);
            for (int seite : {1, 2, seiten / 2, seiten})
                QCOMPARE(test::pdf_text(pdf, seite), test::pdf_text(erwartet, seite));
        };
        f->act_leistungsstand_pdf->trigger();
        gleich(gespeichert);
        QCOMPARE(QFile(gespeichert).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(f->lbl_status->text().startsWith(QStringLiteral("Leistungsstand gespeichert")));
        f->act_leistungsstand_drucken->trigger();
        gleich(gedruckt);
        QCOMPARE(f->lbl_status->text(), QStringLiteral("Leistungsstand gedruckt."));
        QVERIFY(m_meldungen.isEmpty());

        // Cancelled: while laid out (saving), while painted (saving the
        // second half, printing into a file), and before the print dialog.
        const QString nie = ordner.filePath(QStringLiteral("nie.pdf"));
        setze_papier_speicher_abfang([&](const QString&) -> std::optional<QString> { return nie; });
        f->lbl_status->clear();
        for (int bei : {1, 600}) {
            halte_bei = bei;
            weiter = false;
            abbrechen.start();
            f->act_leistungsstand_pdf->trigger();
            QVERIFY2(weiter, "der Fortschritt hat sich nicht gezeigt");
            QVERIFY(!QFile::exists(nie));
        }
        const QByteArray vorher = [&] {
            QFile d(gedruckt);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        }();
        // Printing lays out (reporting 0 to 1000), asks, then paints.
        int gefragt = 0;
        for (bool beim_malen : {false, true}) {
            halte_bei = beim_malen ? -1 : 1;
            weiter = false;
            gefragt = 0;
            abbrechen.start();
            setze_papier_druck_abfang([&](QPrinter& drucker) {
                ++gefragt;
                drucker.setOutputFormat(QPrinter::PdfFormat);
                drucker.setOutputFileName(gedruckt);
                halte_bei = 1;
                return true;
            });
            f->act_leistungsstand_drucken->trigger();
            QVERIFY2(weiter, "der Fortschritt hat sich nicht gezeigt");
            QCOMPARE(gefragt, beim_malen ? 1 : 0);
            QFile d(gedruckt);
            QVERIFY(d.open(QIODevice::ReadOnly));
            QCOMPARE(d.readAll(), vorher);
        }
        QVERIFY(f->lbl_status->text().isEmpty());
        QVERIFY(m_meldungen.isEmpty());
        QVERIFY(!f->findChild<QProgressDialog*>());

        in_datei = false;
        setze_papier_fortschritts_haken({});
        setze_papier_speicher_abfang({});
        setze_papier_druck_abfang({});
    }

private:
    NotenbuchFenster* _oeffne(const Lerngruppe& g) {
        speichere_notenbuch(g);
        NotenbuchFenster* f = oeffne_notenbuch(nullptr);
        QApplication::setActiveWindow(f);
        f->tabelle()->setFocus();
        return f;
    }
    // Types into the current cell as a teacher does, then leaves it with `taste`.
    static void _tippe(NotenbuchTabelle* t, const QString& text, Qt::Key taste) {
        QTest::keyClick(t, text[0].toLatin1());
        QWidget* editor = nullptr;
        for (QWidget* w : t->viewport()->findChildren<QWidget*>()) {
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) {
                editor = w;
                break;
            }
        }
        QVERIFY(editor);
        const QPointer<QWidget> zelle = editor;
        if (auto* wahl = qobject_cast<QComboBox*>(editor))
            editor = wahl->lineEdit();
        auto* feld = qobject_cast<QLineEdit*>(editor);
        QTest::keyClicks(feld, text.mid(1)); // the first key opened the cell and typed itself
        QCOMPARE(feld->text(), text);
        QTest::keyClick(feld, taste);
        // The delegate ends the cell from the event loop.
        QTRY_VERIFY(!zelle || !zelle->isVisible());
    }
    static QByteArray _bytes(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    static QStringList _zeile(NotenbuchModell* m, int zeile, int von, int bis) {
        QStringList texte;
        for (int s = von; s <= bis; ++s)
            texte << m->data(m->index(zeile, s)).toString();
        return texte;
    }

    QStringList m_meldungen;
};

ZW_TEST_MAIN(TestNotenbuchFenster)
#include "test_notenbuch_fenster.moc"
