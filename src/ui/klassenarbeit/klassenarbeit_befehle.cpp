// The window's commands: what its buttons do.

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "klassenarbeit/klassenliste.h"
#include "klassenarbeit/neue_aufgabe.h"
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"
#include "ui/klassenarbeit/kennzahlen_tafel.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/schluessel_fenster.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace zw {

void KlassenarbeitFenster::neue_klassenarbeit() {
    speichere_jetzt();
    Klassenarbeit neu = zw::neue_klassenarbeit(m_vorlage.modus, jetzt());
    // The tables in force now: a view's table is always the one in its file.
    if (m_vorlage.modus == Modus::Punkte) {
        neu.schluessel = lade_schluessel();
        neu.maximalpunkte =
            blatt().aufgaben.empty() ? blatt().maximalpunkte : m_vorlage.maximalpunkte;
        neu.fach = blatt().fach;
    } else {
        neu.grenzen = lade_diktat_schluessel();
        neu.art = blatt().art;
    }
    neu.form = blatt().form;
    zeige_blatt(neu);
    e_titel->setFocus();
}

void KlassenarbeitFenster::klassenliste_waehlen() {
    const QString pfad = QFileDialog::getOpenFileName(
        this, QStringLiteral("Klassenliste laden"), QString(),
        QStringLiteral("Klassenlisten (*.txt *.csv);;Alle Dateien (*)"));
    if (!pfad.isEmpty())
        klassenliste_laden(pfad);
}

void KlassenarbeitFenster::klassenliste_laden(const QString& pfad) {
    try {
        const QStringList namen = lade_klassenliste(pfad);
        // Into the empty name cells, the rest as new rows: only as many as
        // the sheet keeps, and names as long as it keeps them.
        qsizetype leer = 0;
        for (const Schueler& s : blatt().zeilen)
            leer += trimme(s.name).isEmpty() ? 1 : 0;
        const qsizetype zeilen =
            qsizetype(blatt().zeilen.size()) + std::max<qsizetype>(0, namen.size() - leer);
        if (zeilen > KLASSENARBEIT_HOECHSTENS_ZEILEN)
            throw Fehler(
                QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen; mit den %2 "
                               "Namen aus „%3“ wären es %4. Es wurde nichts übernommen.")
                    .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN))
                    .arg(namen.size())
                    .arg(QFileInfo(pfad).fileName())
                    .arg(zeilen));
        for (const QString& name : namen)
            if (name.size() > KLASSENARBEIT_HOECHSTENS_ZEICHEN)
                throw Fehler(QStringLiteral("Ein Name hat höchstens %1 Zeichen: „%2…“ in „%3“. Es "
                                            "wurde nichts übernommen.")
                                 .arg(KLASSENARBEIT_HOECHSTENS_ZEICHEN)
                                 .arg(name.left(20), QFileInfo(pfad).fileName()));
        m_modell->uebernimm_namen(namen);
        lbl_status->setText(QStringLiteral("%1 Namen aus „%2“ übernommen.")
                                .arg(namen.size())
                                .arg(QFileInfo(pfad).fileName()));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::aufgabe_erfragen() {
    if (const QString grund = keine_weitere_aufgabe(blatt()); !grund.isEmpty()) {
        zeige_fehler(this, grund);
        return;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, QStringLiteral("Aufgabe hinzufügen"),
        QStringLiteral("Höchstpunktzahl der Aufgabe %1:").arg(blatt().aufgaben.size() + 1),
        QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    const NeueAufgabe neu = lese_neue_aufgabe(blatt(), text);
    if (neu.aufgabe)
        aufgabe_hinzufuegen(neu.aufgabe->max);
    else
        zeige_fehler(this, neu.grund);
}

void KlassenarbeitFenster::aufgabe_hinzufuegen(double max) {
    m_modell->aendere_kopf([max](Klassenarbeit& b) {
        b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(b.aufgaben.size() + 1), max});
    });
    _zeige_kopf();
}

void KlassenarbeitFenster::ergebnisse_eintragen() {
    static const QString TITEL = QStringLiteral("Klassenarbeit");
    if (m_nur_lesen)
        return;
    // The records carry the test's date: while the field can't be read,
    // nothing is entered.
    const QDate datum = QLocale::c().toDate(e_datum->text(), e_datum->displayFormat());
    if (!datum.isValid() || !e_datum->hasAcceptableInput()) {
        zeige_fehler(this, QStringLiteral("Das Datum „%1“ ist kein gültiges Datum (TT.MM.JJJJ). "
                                          "Es wurde nichts eingetragen.")
                               .arg(e_datum->text()));
        e_datum->setFocus();
        return;
    }
    speichere_jetzt();
    Klassenarbeit b = blatt();
    try {
        // An entering cut short earlier is settled first.
        if (gleiche_ab(b))
            m_modell->setze_eingetragen(b);
        const QDateTime zeitpunkt = jetzt();
        const Eintragsplan plan = plane_eintrag(b, zeitpunkt);
        const QString ungueltig = ungueltig_frage(plan);
        if (!ungueltig.isEmpty() && !frage_ja_nein(this, TITEL, ungueltig))
            return;
        if (plan.datensaetze.empty()) {
            zeige_info(this, TITEL,
                       b.eingetragen_am
                           ? nichts_geaendert_text(b, plan)
                           : QStringLiteral("Keine Zeile hat eine Note: Es wurde nichts "
                                            "eingetragen."));
            return;
        }
        const QString frage = eintrag_frage(b, plan);
        if (!frage.isEmpty() && !frage_ja_nein(this, TITEL, frage))
            return;
        const auto speichere = [this](const Klassenarbeit& stand) {
            speichere_klassenarbeit(stand, m_datei);
            _nimm_sperre();
        };
        Eintragsergebnis ergebnis;
        try {
            ergebnis = trage_ein(b, plan, zeitpunkt, speichere, nach_anhaengen);
        } catch (const Fehler&) {
            m_modell->setze_eingetragen(b); // the pending entry taken back
            throw;
        }
        m_modell->setze_eingetragen(b);
        const QString log =
            QString::fromUtf8(b.modus == Modus::Punkte ? EXPORT_FILE : DIKTAT_EXPORT_FILE);
        if (!ergebnis.markierfehler.isEmpty()) {
            // The file still holds the pending entry; the window keeps trying
            // to save the mark, and the next opening settles it.
            m_ungespeichert = true;
            m_speichern->start();
            lbl_status->setText(QStringLiteral("Nicht gespeichert: ") + ergebnis.markierfehler);
            zeige_fehler(this,
                         QStringLiteral("%1 Ergebnisse stehen in „%2“, aber der Vermerk, dass sie "
                                        "eingetragen sind, konnte nicht gespeichert werden:\n%3"
                                        "\n\nBeim nächsten Öffnen gleicht das Programm die "
                                        "Klassenarbeit mit „%2“ ab; nichts wird doppelt "
                                        "eingetragen.")
                             .arg(ergebnis.anzahl)
                             .arg(log, ergebnis.markierfehler),
                         QStringLiteral("Eingetragen, aber nicht vermerkt"));
            return;
        }
        m_ungespeichert = false;
        _zeige_kennzahlen();
        zeige_info(this, QStringLiteral("Eingetragen"),
                   QStringLiteral("%1 Ergebnisse wurden in „%2“ eingetragen.")
                       .arg(ergebnis.anzahl)
                       .arg(log));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::zeige_schluessel() {
    try {
        const bool punkte = blatt().modus == Modus::Punkte;
        zeige_schluessel_fenster(
            this, punkte ? QStringLiteral("Notenschlüssel") : QStringLiteral("Diktat-Notengrenzen"),
            QStringLiteral("klassenarbeit_schluessel"), schluessel_tabelle(blatt()),
            punkte ? NOTENSCHLUESSEL_PDF_FILE : DIKTATGRENZEN_PDF_FILE);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::fruehere_klassenarbeiten() {
    speichere_jetzt();
    FruehereKlassenarbeitenDialog::Fenster fenster;
    fenster.offener_pfad = [this] { return m_datei.pfad; };
    fenster.oeffne = [this](const QString& pfad) { zeige_datei(pfad); };
    fenster.offene_geloescht = [this] {
        m_ungespeichert = false;
        neue_klassenarbeit();
    };
    auto* dialog = new FruehereKlassenarbeitenDialog(this, m_vorlage.modus, std::move(fenster));
    dialog->open();
}

void KlassenarbeitFenster::als_pdf_oeffnen() {
    speichere_jetzt();
    try {
        const QString pfad = speichere_klassenarbeit_pdf(blatt(), m_tafel->grenze());
        QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::einleger() {
    speichere_jetzt();
    try {
        const QString pfad = speichere_einleger_pdf(blatt());
        QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::kopieren() {
    const SchluesselTabelle t = ergebnis_tabelle(blatt(), m_modell->bewertungen());
    auto* daten = new QMimeData;
    daten->setHtml(tabelle_html(t));
    daten->setText(tabelle_tsv(t));
    QGuiApplication::clipboard()->setMimeData(daten);
    lbl_status->setText(
        QStringLiteral("%1 Zeilen in die Zwischenablage kopiert.").arg(t.zeilen.size()));
}

void KlassenarbeitFenster::als_excel_speichern() {
    speichere_jetzt();
    static const QString TITEL = QStringLiteral("Als Excel-Datei speichern");
    // The folder chosen last (remembered in the settings file, so the start
    // can clear a kill's leftovers there), at first the documents.
    static const QString ZWECK = QStringLiteral("klassenarbeit_mappe");
    QString ordner = gemerkter_ordner(ZWECK);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
            ordner = QDir::homePath();
    }
    const QString gewaehlt = QFileDialog::getSaveFileName(
        this, TITEL, ordner + QLatin1Char('/') + klassenarbeit_mappen_name(blatt()),
        QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"));
    if (gewaehlt.isEmpty())
        return;
    const QString pfad = mit_xlsx_endung(gewaehlt);
    // The dialog asked about the name as typed, not about the one with ".xlsx".
    if (pfad != gewaehlt && QFileInfo::exists(pfad) &&
        !frage_ja_nein(this, TITEL,
                       QStringLiteral("Die Datei „%1“ gibt es schon. Ersetzen?")
                           .arg(QDir::toNativeSeparators(pfad))))
        return;
    try {
        const std::vector<mappe::Kuerzung> gekuerzt = speichere_klassenarbeit_mappe(
            pfad, blatt(), m_modell->bewertungen(), m_tafel->grenze());
        QString text =
            QStringLiteral("Die Klassenarbeit wurde als Excel-Arbeitsmappe gespeichert:\n%1")
                .arg(QDir::toNativeSeparators(pfad));
        if (!gekuerzt.empty())
            text +=
                QStringLiteral("\n\nHinweis: %1 mit „…“ gekürzt, weil eine Zelle höchstens %2 "
                               "Zeichen fasst (die Klassenarbeit selbst behält den ganzen "
                               "Text): %3.")
                    .arg(gekuerzt.size() == 1
                             ? QStringLiteral("Ein Text wurde")
                             : QStringLiteral("%1 Texte wurden").arg(gekuerzt.size()),
                         anzahl_text(mappe::HOECHSTE_TEXTLAENGE), mappe::kuerzungen_text(gekuerzt));
        try {
            merke_ordner(ZWECK, QFileInfo(pfad).absolutePath());
        } catch (const Fehler& f) {
            // The workbook is saved; only the folder is not remembered.
            QTextStream(stderr) << f.beschreibung() << Qt::endl;
        }
        lbl_status->setText(QStringLiteral("Als Excel-Arbeitsmappe gespeichert: %1")
                                .arg(QFileInfo(pfad).fileName()));
        zeige_info(this, QStringLiteral("Als Excel-Datei gespeichert"), text);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung() +
                               QStringLiteral("\n\nEine frühere Datei dieses Namens bleibt "
                                              "unverändert."));
    }
}

} // namespace zw
