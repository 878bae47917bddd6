// The window's commands: what its buttons do.

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "klassenarbeit/klassenliste.h"
#include "klassenarbeit/neue_aufgabe.h"
#include "notenbuch/notenbuch_datei.h"
#include "storage/dokument.h"
#include "ui/datum_feld.h"
#include "ui/klassen_auswahl.h"
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"
#include "ui/klassenarbeit/kennzahlen_tafel.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/schluessel_fenster.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace zw {

// Carries out the commands on the sheet that blatt() returns: starting a new one, filling it from
// a class list or a learning group, adding tasks, entering the results, and making papers, copies
// and workbooks. Changes go through m_modell, and questions and limits are settled before rows are
// touched, so a cancelled or refused command leaves them as they were. Commands that replace the
// sheet, enter it or put it on paper call speichere_jetzt() first. Failures arrive as Fehler and
// mostly end in a box, while successes are told in lbl_status or a box.
void KlassenarbeitFenster::neue_klassenarbeit() {
    // The sheet on show is saved before another takes its place.
    speichere_jetzt();
    Klassenarbeit neu = zw::neue_klassenarbeit(m_vorlage.modus, jetzt());
    // The tables in force now: a view's table is always the one in its file.
    if (m_vorlage.modus == Modus::Punkte) {
        // The maximum below comes from the view if it has one. Otherwise the old sheet's is taken
        // over, but only if that sheet had no tasks; with tasks the new maximum starts empty.
        neu.schluessel = lade_schluessel();
        // The view's subject and maximum; without them the sheet's.
        neu.maximalpunkte = !m_vorlage.maximalpunkte.isEmpty() ? m_vorlage.maximalpunkte
                            : blatt().aufgaben.empty()         ? blatt().maximalpunkte
                                                               : QString();
        neu.fach = m_vorlage.fach.isEmpty() ? blatt().fach : m_vorlage.fach;
    } else {
        neu.grenzen = lade_diktat_schluessel();
        neu.art = blatt().art;
    }
    // Whatever goes over from the old sheet has to be read before zeige_blatt() below puts the new
    // one in its place. The form of the average goes over, the limit is loaded afresh.
    neu.form = blatt().form;
    neu.grenze = lade_genehmigungsgrenze();
    zeige_blatt(neu);
    e_titel->setFocus();
}

void KlassenarbeitFenster::klassenliste_waehlen() {
    const QString pfad = QFileDialog::getOpenFileName(
        this, QStringLiteral("Klassenliste laden"), QString(),
        QStringLiteral("Klassenlisten (*.csv *.txt *.xlsx *.ods);;Alle Dateien (*)"));
    if (!pfad.isEmpty())
        klassenliste_laden(pfad);
}

namespace {

// The names a class list brings to the sheet, and the class it names.
struct ListenNamen {
    QString klasse; // empty when the list names none
    QStringList namen;
};

// A list of one class names the sheet's class; of several, the teacher
// chooses one (`vorschlag` first) and only its pupils come. Nothing when the
// choice is cancelled.
std::optional<ListenNamen> namen_der_klasse(QWidget* eltern, const Klassenliste& liste,
                                            const QString& datei, const QString& vorschlag) {
    const QStringList klassen = liste.klassen();
    ListenNamen ergebnis;
    // A list that names no class leaves this empty, and klassenliste_laden() then leaves the
    // sheet's class alone.
    ergebnis.klasse = klassen.size() == 1 ? klassen.first() : QString();
    // All entries come unless the list has several classes; only then are they narrowed to the
    // chosen one.
    QList<KlassenlistenEintrag> eintraege = liste.eintraege;
    if (klassen.size() > 1) {
        const std::optional<QString> gewaehlt = waehle_klasse(eltern, liste, datei, vorschlag);
        if (!gewaehlt)
            return std::nullopt;
        ergebnis.klasse = *gewaehlt;
        eintraege = liste.der_klasse(ergebnis.klasse);
    }
    for (const KlassenlistenEintrag& e : eintraege)
        ergebnis.namen << e.name;
    return ergebnis;
}

// Why the names can't come: one is longer than the sheet keeps. Empty when
// none is.
QString zu_langer_name(const QStringList& namen, const QString& datei) {
    for (const QString& name : namen) {
        // The first name that is too long refuses the whole list. The message shows its first 20
        // characters, put in together with the file's name so that a "%3" inside the name is not
        // taken for a placeholder.
        if (name.size() > KLASSENARBEIT_HOECHSTENS_ZEICHEN)
            return QStringLiteral("Ein Name hat höchstens %1 Zeichen: „%2…“ in „%3“. Es "
                                  "wurde nichts übernommen.")
                .arg(KLASSENARBEIT_HOECHSTENS_ZEICHEN)
                .arg(name.left(20), datei);
    }
    return {};
}

// Names already on the sheet: whether the list's `anzahl` names replace its
// rows (true) or are added below them (false); nothing when the teacher
// cancels. A sheet without names is filled without a question.
std::optional<bool> ersetzen_erfragen(QWidget* eltern, const Klassenarbeit& blatt, qsizetype anzahl,
                                      const QString& datei) {
    // Cells holding nothing but blanks count as empty, for the names as for the values.
    int namen_da = 0;
    bool eingaben_da = false;
    for (const Schueler& s : blatt.zeilen) {
        if (!trimme(s.name).isEmpty())
            ++namen_da;
        // A row has input when its own value or the points of at least one task are filled; this
        // only decides whether the question warns of the loss.
        if (!trimme(s.wert).isEmpty() ||
            std::any_of(s.aufgaben.begin(), s.aufgaben.end(),
                        [](const QString& a) { return !trimme(a).isEmpty(); }))
            eingaben_da = true;
    }
    if (namen_da == 0)
        return true;
    QString text = QStringLiteral("Die Klassenarbeit hat schon %1 Namen. Sollen die %2 "
                                  "Namen aus „%3“ die bisherigen Zeilen ersetzen oder "
                                  "unter ihnen angehängt werden?")
                       .arg(namen_da)
                       .arg(anzahl)
                       .arg(datei);
    if (eingaben_da)
        text += QStringLiteral(" Beim Ersetzen gehen die eingegebenen Punkte und Fehler der "
                               "bisherigen Zeilen verloren.");
    // The answer is the button's position in this list: 0 replaces, 1 appends, 2 cancels. Changing
    // the order of the buttons means changing the two tests below.
    const int antwort = frage_mit_knoepfen(
        eltern, QStringLiteral("Klassenliste laden"), text,
        {QStringLiteral("Ersetzen"), QStringLiteral("Anhängen"), QStringLiteral("Abbrechen")});
    if (antwort == 2)
        return std::nullopt;
    return antwort == 0;
}

// Why the rows don't fit: more than the sheet keeps, replaced or appended
// (then the names go into the empty name cells, the rest as new rows).
// Empty when they fit.
QString zu_viele_zeilen(const Klassenarbeit& blatt, const QStringList& namen, bool ersetzen,
                        const QString& datei) {
    // Replacing leaves exactly one row for each name.
    qsizetype zeilen = namen.size();
    if (!ersetzen) {
        qsizetype leer = 0;
        for (const Schueler& s : blatt.zeilen)
            leer += trimme(s.name).isEmpty() ? 1 : 0;
        // With 30 rows, 5 of them without a name, and 28 names, 5 names fill the gaps and 23 need
        // new rows, which makes 53. With fewer names than gaps the maximum with 0 keeps the count
        // at 30.
        zeilen = qsizetype(blatt.zeilen.size()) + std::max<qsizetype>(0, namen.size() - leer);
    }
    if (zeilen <= KLASSENARBEIT_HOECHSTENS_ZEILEN)
        return {};
    return QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen; mit den %2 "
                          "Namen aus „%3“ wären es %4. Es wurde nichts übernommen.")
        .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN))
        .arg(namen.size())
        .arg(datei)
        .arg(zeilen);
}

} // namespace

void KlassenarbeitFenster::klassenliste_laden(const QString& pfad) {
    // Asked before the first change, because the loading itself touches the sheet;
    // _merke_geladen() gets the answer at the end.
    const bool unberuehrt = _unberuehrt();
    const QString datei = QFileInfo(pfad).fileName();
    // Declared outside the try block because its warnings are still needed at the very end.
    Klassenliste liste;
    try {
        liste = lade_klassenliste_eintraege(pfad);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
        return;
    }
    // The class in the head's field is the suggestion when the list has several.
    const std::optional<ListenNamen> gewaehlt =
        namen_der_klasse(this, liste, datei, e_klasse->text());
    if (!gewaehlt)
        return;
    // Both are references into `gewaehlt`, which therefore has to live until the end of the
    // method.
    const QString& klasse = gewaehlt->klasse;
    const QStringList& namen = gewaehlt->namen;
    // Names as long as the sheet keeps them, checked before anything is asked.
    if (const QString grund = zu_langer_name(namen, datei); !grund.isEmpty()) {
        zeige_fehler(this, grund);
        return;
    }
    const std::optional<bool> ersetzen = ersetzen_erfragen(this, blatt(), namen.size(), datei);
    if (!ersetzen)
        return;
    // Only as many rows as the sheet keeps: refused before anything changes.
    if (const QString grund = zu_viele_zeilen(blatt(), namen, *ersetzen, datei); !grund.isEmpty()) {
        zeige_fehler(this, grund);
        return;
    }

    // Only the rows are cleared in the copy; head, key and tasks stay. uebernimm_namen() then
    // meets a sheet without rows and has no old ones to keep.
    if (*ersetzen && !blatt().zeilen.empty()) {
        Klassenarbeit leer = blatt();
        leer.zeilen.clear();
        m_modell->setze_blatt(leer);
    }
    m_modell->uebernimm_namen(namen);
    // The old rows are gone, so the selection goes to the first cell of the new ones.
    if (*ersetzen)
        m_tabelle->setCurrentIndex(m_modell->index(0, 0));
    // Appended to another class's names, the sheet keeps the class it has.
    if (!klasse.isEmpty() && (*ersetzen || trimme(blatt().klasse).isEmpty())) {
        m_modell->aendere_text([&klasse](Klassenarbeit& b) { b.klasse = klasse; });
        // The model's class was changed without the head's field, which has to be refreshed to
        // show it.
        _zeige_kopf();
    }
    _merke_geladen(unberuehrt);
    lbl_status->setText(
        klasse.isEmpty()
            ? QStringLiteral("%1 Namen aus „%2“ übernommen.").arg(namen.size()).arg(datei)
            : QStringLiteral("%1 Namen der Klasse %2 aus „%3“ übernommen.")
                  .arg(namen.size())
                  .arg(klasse, datei));
    // Names that lost letters are worth a box: the teacher would copy them on.
    if (!liste.warnungen.isEmpty())
        zeige_info(this, QStringLiteral("Klassenliste"),
                   liste.warnungen.join(QStringLiteral("\n\n")));
}

void KlassenarbeitFenster::aufgabe_erfragen() {
    // Asked first, so that nobody types a maximum for a task the sheet can't take.
    if (const QString grund = keine_weitere_aufgabe(blatt()); !grund.isEmpty()) {
        zeige_fehler(this, grund);
        return;
    }
    bool ok = false;
    // The number is the one aufgabe_hinzufuegen() will give: with three tasks it asks for task 4.
    const QString text = QInputDialog::getText(
        this, QStringLiteral("Aufgabe hinzufügen"),
        QStringLiteral("Höchstpunktzahl der Aufgabe %1:").arg(blatt().aufgaben.size() + 1),
        QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // Holds either the task or the reason why the text gives none.
    const NeueAufgabe neu = lese_neue_aufgabe(blatt(), text);
    if (neu.aufgabe)
        aufgabe_hinzufuegen(neu.aufgabe->max);
    else
        zeige_fehler(this, neu.grund);
}

// Adds without checks of its own; aufgabe_erfragen() has tested the count and the maximum before
// it calls this.
void KlassenarbeitFenster::aufgabe_hinzufuegen(double max) {
    m_modell->aendere_kopf([max](Klassenarbeit& b) {
        // The name is built before the task is added, hence the + 1. The rows are not touched
        // here, so they may hold fewer values than the sheet has tasks.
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
    if (!e_datum->ist_lesbar()) {
        zeige_fehler(this, QStringLiteral("Das Datum „%1“ ist kein gültiges Datum (TT.MM.JJJJ). "
                                          "Es wurde nichts eingetragen.")
                               .arg(e_datum->text()));
        e_datum->setFocus();
        return;
    }
    speichere_jetzt();
    // A working copy: the steps below work on it, and setze_eingetragen() hands its state back to
    // the model each time one is settled.
    Klassenarbeit b = blatt();
    try {
        // An entering cut short earlier is settled first.
        if (gleiche_ab(b))
            m_modell->setze_eingetragen(b);
        // Plan and entry share this one time, so they can't differ however long the questions stay
        // open.
        const QDateTime zeitpunkt = jetzt();
        const Eintragsplan plan = plane_eintrag(b, zeitpunkt);
        // An empty text means there is nothing to ask; a no ends the command before a record is
        // written. The second question below works the same way.
        const QString ungueltig = ungueltig_frage(plan);
        if (!ungueltig.isEmpty() && !frage_ja_nein(this, TITEL, ungueltig))
            return;
        if (plan.datensaetze.empty()) {
            // An empty plan has two causes: the sheet was entered before and nothing has changed
            // since, or no row has a grade.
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
        // trage_ein() gets the saving as a function, so it can write a state of the sheet to the
        // file while it works, without knowing the window. _nimm_sperre() follows each save made
        // this way.
        const auto speichere = [this](const Klassenarbeit& stand) {
            speichere_klassenarbeit(stand, m_datei);
            _nimm_sperre();
        };
        Eintragsergebnis ergebnis;
        // The inner try only puts the model right and throws on; the outer one shows the message,
        // as for the other failures.
        try {
            ergebnis = trage_ein(b, plan, zeitpunkt, speichere, nach_anhaengen);
        } catch (const Fehler&) {
            m_modell->setze_eingetragen(b); // the pending entry taken back
            throw;
        }
        m_modell->setze_eingetragen(b);
        // The mode decides which log the messages name: one for sheets with points, one for
        // dictations.
        const QString log =
            QString::fromUtf8(b.modus == Modus::Punkte ? EXPORT_FILE : DIKTAT_EXPORT_FILE);
        // The results are already in the log here and only the mark failed, so this is told apart
        // from a failed entry: a teacher who took it for one would enter everything again.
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
        // The mark was saved along with the sheet, so nothing waits to be saved any more.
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
    // A sheet that may be edited opens the key for editing; one that is read-only gets a plain
    // view of it.
    if (!m_nur_lesen) {
        bearbeite_schluessel();
        return;
    }
    // The table is made from the sheet's own key, not from the one the program has in force now.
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
    // The dialog reaches the window only through these three functions. They capture `this` and
    // ask for the path when called, so they give the file open at that moment, not the one open
    // when the dialog was made.
    FruehereKlassenarbeitenDialog::Fenster fenster;
    fenster.offener_pfad = [this] { return m_datei.pfad; };
    fenster.oeffne = [this](const QString& pfad) { zeige_datei(pfad); };
    fenster.offene_geloescht = [this] {
        // Cleared first, because neue_klassenarbeit() begins with speichere_jetzt(), and a sheet
        // that was just deleted must not count as one still to be saved.
        m_ungespeichert = false;
        neue_klassenarbeit();
    };
    auto* dialog = new FruehereKlassenarbeitenDialog(this, m_vorlage.modus, std::move(fenster));
    // open() returns at once and the dialog stays on screen after this method has ended. So it is
    // made with new, and the window as its parent owns it.
    dialog->open();
}

namespace {

// Opens a saved paper in the desktop's viewer; without one a box says where it is.
void _zeige_pdf(QWidget* eltern, const QString& titel, const QString& pfad) {
    // fromLocalFile() turns the path into a proper file address, also with blanks or a drive
    // letter in it.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
        return;
    zeige_info(eltern, titel,
               QStringLiteral("Kein Programm hat die PDF-Datei geöffnet. Sie liegt hier:\n%1")
                   .arg(QDir::toNativeSeparators(pfad)));
}

// The suggested name: the paper, the sheet's title, its class and date.
QStringList _namensteile(const QString& was, const Klassenarbeit& b) {
    const QString titel = trimme(b.titel);
    QStringList teile{was};
    // A title that equals the paper's own word is left out: the title "Klassenarbeit" on the paper
    // of that name would otherwise stand there twice.
    if (!titel.isEmpty() && titel != was)
        teile << titel;
    teile << trimme(b.klasse);
    // Year first, so that files with otherwise equal names sort by the day of the test.
    if (b.datum.isValid())
        teile << b.datum.toString(QStringLiteral("yyyy-MM-dd"));
    return teile;
}

} // namespace

// The paper made off the window's thread from the sheet as it stands now
// (the copy in `papier`), saved in the data folder as `datei` and opened;
// `befehl` titles the box when no viewer opens it.
void KlassenarbeitFenster::_oeffne_papier(const Papier& papier, const char* datei,
                                          const QString& befehl) {
    speichere_jetzt();
    try {
        // Filled by the function below once the finished PDF has been written. That function holds
        // references to local variables, so it has to run before pdf_im_hintergrund() returns.
        QString pfad;
        if (!pdf_im_hintergrund(this, papier.titel, papier.seiten, [&](const QByteArray& pdf) {
                pfad = dokument::ersetze_dokument(datei, pdf);
            }))
            return; // cancelled: nothing written
        _zeige_pdf(this, befehl, pfad);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::als_pdf_oeffnen() {
    _oeffne_papier(papier_seite(), KLASSENARBEIT_PDF_FILE, QStringLiteral("Als PDF öffnen"));
}

void KlassenarbeitFenster::einleger() {
    _oeffne_papier(papier_einleger(), EINLEGER_PDF_FILE, QStringLiteral("Einleger"));
}

Papier KlassenarbeitFenster::papier_seite() {
    // The sheet, the limit and the time stamp are read now and captured by value. `seiten` may run
    // later and on another thread, where it must not reach into the window, and edits made
    // meanwhile don't get into the paper.
    const Klassenarbeit b = blatt();
    const Genehmigungsgrenze grenze = m_tafel->grenze();
    const QString stempel = zeitstempel(jetzt());
    Papier p;
    p.titel = QStringLiteral("Klassenarbeit");
    p.zweck = QStringLiteral("klassenarbeit_pdf");
    p.dateiname = papier_dateiname(_namensteile(p.titel, b));
    p.seiten = [b, grenze, stempel] { return klassenarbeit_seiten(b, grenze, stempel); };
    return p;
}

Papier KlassenarbeitFenster::papier_einleger() {
    const Klassenarbeit b = blatt();
    const QString stempel = zeitstempel(jetzt());
    Papier p;
    p.titel = QStringLiteral("Einleger");
    p.zweck = QStringLiteral("klassenarbeit_pdf");
    p.dateiname = papier_dateiname(_namensteile(p.titel, b));
    // The slips need no limit, unlike the page, so only the sheet and the stamp are captured.
    p.seiten = [b, stempel] { return einleger_seiten(b, stempel); };
    return p;
}

void KlassenarbeitFenster::kopieren() {
    const SchluesselTabelle t = kopier_tabelle(blatt(), m_modell->bewertungen());
    // The same table goes out in two forms, and the program it is pasted into takes the one it
    // understands: HTML with its cells, or plain text with tabs between them.
    auto* daten = new QMimeData;
    daten->setHtml(tabelle_html(t));
    daten->setText(tabelle_tsv(t));
    // The clipboard takes ownership of `daten`, so it is not deleted here.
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
    // The remembered folder may be gone by now, or sit on a drive that is not connected. Then the
    // documents folder is tried, and the home folder last.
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
        // Returns the texts that had to be shortened for a cell; an empty list means that
        // everything went in whole.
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
        // A try of its own: in the outer one, a failure to remember the folder would be reported
        // as if the workbook had not been saved.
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

namespace zw {

void KlassenarbeitFenster::_zeige_lerngruppen() {
    const QString gewaehlt = blatt().lerngruppe;
    std::optional<Lerngruppe> gruppe;
    // Keeps the box from reporting a changed index while it is emptied and filled again.
    const QSignalBlocker still(cmb_lerngruppe);
    cmb_lerngruppe->clear();
    // The empty id stands for no group. A sheet without one has an empty id too, so findData()
    // below lands on this entry.
    cmb_lerngruppe->addItem(QStringLiteral("keine"), QString());
    for (const GespeichertesNotenbuch& n : liste_notenbuecher()) {
        if (!n.gruppe)
            continue;
        const Lerngruppe& g = *n.gruppe;
        // simplified() runs before the year is put in and closes the gap that an empty part
        // leaves: "7b", "Mathe" and no course give "7b Mathe (%4)", not two blanks before the
        // bracket.
        cmb_lerngruppe->addItem(QStringLiteral("%1 %2 %3 (%4)")
                                    .arg(g.klasse, g.fach, g.kurs)
                                    .simplified()
                                    .arg(g.schuljahr),
                                g.id);
        if (g.id == gewaehlt)
            gruppe = g;
    }
    int index = cmb_lerngruppe->findData(gewaehlt);
    if (index < 0) {
        // The group's file is gone or can't be read: the sheet keeps naming it.
        cmb_lerngruppe->addItem(QStringLiteral("Lerngruppe nicht gefunden"), gewaehlt);
        index = cmb_lerngruppe->count() - 1;
    }
    cmb_lerngruppe->setCurrentIndex(index);
    // Stays empty when the sheet names no group or its group was not found; the model is told in
    // either case, so it doesn't keep an earlier one.
    m_modell->setze_lerngruppe(gruppe);
}

void KlassenarbeitFenster::_lerngruppe_gewaehlt(int index) {
    const QString id = cmb_lerngruppe->itemData(index).toString();
    const QString bisher = blatt().lerngruppe;
    // The box also reports when the entry already shown is picked again; without this test the
    // rows would be replaced anew.
    if (id == bisher)
        return;
    // The box already shows the new choice when this method runs, so each way out without a change
    // has to set it back. If the former id is not in the list, it falls back to the first entry.
    const auto zurueck = [this, bisher] {
        const QSignalBlocker still(cmb_lerngruppe);
        cmb_lerngruppe->setCurrentIndex(std::max(0, cmb_lerngruppe->findData(bisher)));
    };
    if (id.isEmpty()) {
        m_modell->loese_lerngruppe();
        return;
    }
    // The groups are read again from their files, since one may have changed or gone after the box
    // was filled.
    std::optional<Lerngruppe> gruppe;
    try {
        for (const GespeichertesNotenbuch& n : liste_notenbuecher()) {
            if (n.gruppe && n.gruppe->id == id)
                gruppe = n.gruppe;
        }
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung(), QStringLiteral("Lerngruppe"));
        zurueck();
        return;
    }
    if (!gruppe) {
        zeige_fehler(this, QStringLiteral("Die Lerngruppe kann nicht mehr gelesen werden."),
                     QStringLiteral("Lerngruppe"));
        zurueck();
        return;
    }
    // As with a class list, this has to be known before the rows change.
    const bool unberuehrt = _unberuehrt();
    bool belegt = false;
    for (const Schueler& z : blatt().zeilen)
        belegt = belegt || !trimme(z.name).isEmpty() || !trimme(z.wert).isEmpty();
    // The question only comes when a row has a name or a value. An answer other than the first
    // button keeps the rows and the former group.
    if (belegt &&
        frage_mit_knoepfen(
            this, QStringLiteral("Lerngruppe"),
            QStringLiteral("Die Zeilen der Klassenarbeit werden durch die Schülerinnen und Schüler "
                           "der Lerngruppe ersetzt, in ihrer Reihenfolge. Die Werte einer Zeile, "
                           "deren Name zu jemandem der Lerngruppe passt, bleiben erhalten; die "
                           "übrigen Zeilen entfallen."),
            {QStringLiteral("Zeilen ersetzen"), QStringLiteral("Abbrechen")}) != 0) {
        zurueck();
        return;
    }
    m_modell->uebernimm_lerngruppe(*gruppe);
    _merke_geladen(unberuehrt);
}

} // namespace zw
